// Runs two programs by turns and reports, for each, the median time from
// just before its start to the "shown NS CPU" line it writes (see
// platform/ui/shownprobe.h), the processor time it had used by then and its
// peak memory. Used by scripts/bench-startup; the environment passes on to
// both programs.
//
//   startup-runner N NAME1 PROGRAM1 NAME2 PROGRAM2
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// A program that has not shown its window by then is taken as hung.
constexpr int kTimeoutMs = 60000;

struct Sample {
    double ms = 0;
    double cpuMs = 0;
    double rssMb = 0;
};

struct Shown {
    long long ns = 0;
    long long cpuUs = 0;
};

long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

std::optional<Shown> ShownLine(const std::string& out) {
    const std::size_t at = out.rfind("shown ");
    if (at == std::string::npos) return std::nullopt;
    Shown s;
    if (std::sscanf(out.c_str() + at, "shown %lld %lld", &s.ns, &s.cpuUs) != 2) return std::nullopt;
    return s;
}

// Reads the child's output until it closes it; false on time-out.
bool ReadAll(int fd, std::string& out) {
    const long long deadline = Now() + kTimeoutMs * 1000000LL;
    char buf[4096];
    for (;;) {
        const long long left = (deadline - Now()) / 1000000LL;
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

std::optional<Sample> RunOnce(const char* program) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const long long start = Now();
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(program, program, static_cast<char*>(nullptr));
        std::fprintf(stderr, "cannot start %s: %s\n", program, std::strerror(errno));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    const bool finished = ReadAll(fds[0], out);
    close(fds[0]);
    if (!finished) {
        std::fprintf(stderr, "%s did not show its window within %d s; stopped\n", program, kTimeoutMs / 1000);
        kill(pid, SIGKILL);
    }
    int status = 0;
    rusage use{};
    while (wait4(pid, &status, 0, &use) < 0 && errno == EINTR) {
    }
    const std::optional<Shown> shown = ShownLine(out);
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !shown) {
        std::fprintf(stderr, "%s: no \"shown\" line, or it did not end cleanly (status %d)\n", program, status);
        return std::nullopt;
    }
    return Sample{static_cast<double>(shown->ns - start) / 1e6, static_cast<double>(shown->cpuUs) / 1e3,
                  static_cast<double>(use.ru_maxrss) / 1024.0};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: %s N NAME1 PROGRAM1 NAME2 PROGRAM2\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const char* names[2] = {argv[2], argv[4]};
    const char* programs[2] = {argv[3], argv[5]};
    std::vector<double> ms[2], cpu[2], rss[2];
    // One round first that is not counted: it fills the file caches.
    for (int round = -1; round < runs; ++round) {
        // Who goes first changes every round, so that neither always follows the other.
        for (int k = 0; k < 2; ++k) {
            const int which = (round + k + 2) % 2;
            const std::optional<Sample> s = RunOnce(programs[which]);
            if (!s) return 1;
            if (round < 0) continue;
            ms[which].push_back(s->ms);
            cpu[which].push_back(s->cpuMs);
            rss[which].push_back(s->rssMb);
        }
    }
    std::printf("%-8s %10s %10s %10s %12s %13s\n", "", "median ms", "min ms", "max ms", "median CPU ms", "peak RSS MB");
    for (int k = 0; k < 2; ++k)
        std::printf("%-8s %10.1f %10.1f %10.1f %12.1f %13.1f\n", names[k], Median(ms[k]),
                    *std::min_element(ms[k].begin(), ms[k].end()), *std::max_element(ms[k].begin(), ms[k].end()),
                    Median(cpu[k]), Median(rss[k]));
    std::printf("%s / %s, medians of %d runs each: time %.2f, CPU time %.2f, peak memory %.2f\n", names[1], names[0],
                runs, Median(ms[1]) / Median(ms[0]), Median(cpu[1]) / Median(cpu[0]), Median(rss[1]) / Median(rss[0]));
    return 0;
}

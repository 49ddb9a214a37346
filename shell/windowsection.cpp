/*
 * Writes and reads the tool-window places of the settings file through one table of key prefixes
 * and pointers to Settings members. Writing and reading therefore cover the same three windows, in
 * the same order.
 */
#include "shell/windowsection.h"

#include <cfloat>
#include <cmath>

#include "platform/numtext.h"

namespace mavrel {

namespace {

struct PlaceKey {
    const char* name;
    // The Place member of Settings that this prefix names.
    Settings::Place Settings::*place;
};

constexpr PlaceKey kPlaces[] = {
    {"LeastCost", &Settings::LeastCostPlace},
    {"Mixer", &Settings::MixerPlace},
    {"MilkSweep", &Settings::MilkSweepPlace},
};

}  // namespace

std::string formatWindowSection(const Settings& s) {
    std::string lines;
    for (const PlaceKey& k : kPlaces) {
        const Settings::Place& p = s.*k.place;
        // A place at 0,0 counts as never placed and writes no lines, so a window left exactly at
        // that corner is not written.
        if (p.left == 0 && p.top == 0) continue;
        lines += std::string(k.name) + "Left=" + PlainSingle(p.left) + "\r\n";
        lines += std::string(k.name) + "Top=" + PlainSingle(p.top) + "\r\n";
    }
    // With no lines nothing is returned, not even the section header.
    return lines.empty() ? lines : "\r\n[Tool windows]\r\n" + lines;
}

bool parseWindowLine(std::string_view line, Settings& s) {
    for (const PlaceKey& k : kPlaces) {
        const std::string_view name(k.name);
        // The line must start with the prefix. What follows it must be Left= or Top=, or else the
        // next prefix is tried.
        if (line.substr(0, name.size()) != name) continue;
        const std::string_view rest = line.substr(name.size());
        float Settings::Place::*edge = nullptr;
        std::string_view value;
        if (rest.starts_with("Left=")) {
            edge = &Settings::Place::left;
            value = rest.substr(5);
        } else if (rest.starts_with("Top=")) {
            edge = &Settings::Place::top;
            value = rest.substr(4);
        } else {
            continue;
        }
        // The value must parse as a whole and fit a float; for example, MixerTop=1e39 exceeds
        // FLT_MAX. A refused value still returns true, because the key belongs to this section,
        // and the place keeps what it held.
        if (const auto v = StrictNumber(value); v && std::isfinite(*v) && std::fabs(*v) <= FLT_MAX)
            (s.*k.place).*edge = static_cast<float>(*v);
        return true;
    }
    return false;
}

}  // namespace mavrel

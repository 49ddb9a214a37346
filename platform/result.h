// Outcome of a core operation that can fail: a value, or an error that says
// what kind of failure it was (so that callers choose the exit code or the
// next step from the kind) and why, in Japanese, ready for a message box.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace mavrel {

enum class ErrorKind {
    kNone,
    kFileMissing,   // the file is not there
    kUnreadable,    // there, but cannot be opened or read (permissions, a folder, a device)
    kBadFormat,     // read, but not what the format allows
    kNotWritable,   // cannot be written (protected file, full disk, no folder)
    kBadInput,      // a value the user or the command line gave is not acceptable
    kInfeasible,    // no solution meets every limit
    kUnbounded,     // the problem has no finite optimum
    kTimeOut,       // a computation was stopped at its time limit
    kSolverFailed,  // the solver stopped without an answer for another reason
    kRefused,       // every item of an input was refused, so nothing was taken
};

struct Error {
    ErrorKind kind = ErrorKind::kNone;
    std::string message;  // Japanese, names the file or value at fault
};

// A value or an Error. Test with `if (r)`, read with `*r` or `r->`, and the
// failure with `r.error()`.
template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}      // NOLINT: implicit by design
    Result(Error error) : error_(std::move(error)) {}  // NOLINT

    static Result failure(ErrorKind kind, std::string message) { return Result(Error{kind, std::move(message)}); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    const Error& error() const { return error_; }
    ErrorKind kind() const { return error_.kind; }
    const std::string& message() const { return error_.message; }

private:
    std::optional<T> value_;
    Error error_;
};

// The outcome of an operation that gives back nothing but success.
template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}  // NOLINT

    static Result failure(ErrorKind kind, std::string message) { return Result(Error{kind, std::move(message)}); }

    bool ok() const { return error_.kind == ErrorKind::kNone; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }
    ErrorKind kind() const { return error_.kind; }
    const std::string& message() const { return error_.message; }

private:
    Error error_;
};

using Status = Result<void>;

}  // namespace mavrel

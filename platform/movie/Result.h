#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace platform::movie {

/// A value or the reason there is none. Everything that reads outside input in this library
/// answers with a `Result` instead of throwing: a broken package is an error text for the caller
/// to log, never an exception or a crash.
///
///     auto package = MoviePackage::loadFromFile(path);
///     if (!package) { log::error("movie", package.error()); return; }
///     use(*package);
template <class T> class Result {
public:
    /// A successful result.
    Result(T value) : value_(std::move(value)) {} // NOLINT: implicit on purpose
    /// A failed result with a message meant for logs ("entry 'a/../b' leaves the package").
    [[nodiscard]] static Result failure(std::string message) {
        Result r;
        r.error_ = std::move(message);
        return r;
    }

    [[nodiscard]] bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    /// The value; only valid when `ok()`.
    [[nodiscard]] T& value() & {
        assert(ok());
        return *value_;
    }
    [[nodiscard]] const T& value() const& {
        assert(ok());
        return *value_;
    }
    [[nodiscard]] T&& value() && {
        assert(ok());
        return std::move(*value_);
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    /// Empty when `ok()`.
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

/// A result that carries no value: `Status::success()` or `Status::failure(message)`.
class Status {
public:
    [[nodiscard]] static Status success() { return Status(); }
    [[nodiscard]] static Status failure(std::string message) {
        Status s;
        s.failed_ = true;
        s.error_ = std::move(message);
        return s;
    }
    [[nodiscard]] bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    Status() = default;
    bool failed_ = false;
    std::string error_;
};

} // namespace platform::movie

#pragma once
// A tiny logger: one line per message, "[level] tag: text", written to stderr by default.
//
// Contract:
// - Never log secrets (keys, tokens, passwords, signed payloads). There is no filtering here: the
//   caller decides what is safe to print.
// - Messages below the current level are dropped before formatting cost is paid by the stream
//   helpers (QM_LOG_* macros); the plain functions always build their string.
// - The sink can be replaced (tests capture lines, a game may keep a ring buffer). The sink is
//   called on whatever thread logs; the default sink writes a whole line at once. Backend worker
//   threads may log; everything else runs on the frame thread.
//
// Usage:
//   platform::host::log::error("storage", "corrupt file " + path);
//   QM_LOG_WARN("loader", "status " << status << " for " << url);

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host::log {

enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

inline const char* levelName(Level level) {
    switch (level) {
    case Level::Debug:
        return "debug";
    case Level::Info:
        return "info";
    case Level::Warn:
        return "warn";
    case Level::Error:
        return "error";
    case Level::Off:
        return "off";
    }
    return "?";
}

/// Receives every message at or above the current level.
using Sink = std::function<void(Level level, std::string_view tag, std::string_view message)>;

namespace detail {
struct State {
    std::atomic<Level> level{Level::Info};
    std::mutex mutex; ///< guards sink
    Sink sink;
};
inline State& state() {
    static State s;
    return s;
}
inline void defaultSink(Level level, std::string_view tag, std::string_view message) {
    std::string line;
    line.reserve(tag.size() + message.size() + 16);
    line += '[';
    line += levelName(level);
    line += "] ";
    line += tag;
    line += ": ";
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}
} // namespace detail

inline void setLevel(Level level) {
    detail::state().level.store(level);
}
inline Level level() {
    return detail::state().level.load();
}
inline bool enabled(Level l) {
    return l != Level::Off && l >= level();
}

/// Replaces the sink; an empty function restores the default (stderr). Returns the previous sink
/// (empty when it was the default), so a test can put it back.
inline Sink setSink(Sink sink) {
    auto& s = detail::state();
    std::lock_guard lock(s.mutex);
    Sink previous = std::move(s.sink);
    s.sink = std::move(sink);
    return previous;
}

inline void write(Level l, std::string_view tag, std::string_view message) {
    if (!enabled(l)) return;
    auto& s = detail::state();
    std::lock_guard lock(s.mutex);
    if (s.sink)
        s.sink(l, tag, message);
    else
        detail::defaultSink(l, tag, message);
}

inline void debug(std::string_view tag, std::string_view message) {
    write(Level::Debug, tag, message);
}
inline void info(std::string_view tag, std::string_view message) {
    write(Level::Info, tag, message);
}
inline void warn(std::string_view tag, std::string_view message) {
    write(Level::Warn, tag, message);
}
inline void error(std::string_view tag, std::string_view message) {
    write(Level::Error, tag, message);
}

/// Captures log lines for the life of the object (tests). Restores the previous sink afterwards.
class Capture {
public:
    struct Line {
        Level level;
        std::string tag;
        std::string message;
    };
    Capture() {
        previous_ = setSink([this](Level l, std::string_view t, std::string_view m) {
            lines_.push_back({l, std::string(t), std::string(m)});
        });
    }
    ~Capture() { setSink(std::move(previous_)); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    /// Read only while no other thread logs (e.g. after pumping the host on the frame thread).
    const std::vector<Line>& lines() const { return lines_; }
    std::size_t count(Level l) const {
        std::size_t n = 0;
        for (const auto& line : lines_)
            n += line.level == l;
        return n;
    }
    bool contains(std::string_view needle) const {
        for (const auto& line : lines_)
            if (line.message.find(needle) != std::string::npos) return true;
        return false;
    }
    void clear() { lines_.clear(); }

private:
    Sink previous_;
    std::vector<Line> lines_;
};

} // namespace platform::host::log

#define QM_LOG_AT(lvl, tag, expr)                                                                            \
    do {                                                                                                     \
        if (::platform::host::log::enabled(lvl)) {                                                           \
            std::ostringstream qm_log_stream_;                                                               \
            qm_log_stream_ << expr;                                                                          \
            ::platform::host::log::write(lvl, tag, qm_log_stream_.str());                                    \
        }                                                                                                    \
    } while (0)
#define QM_LOG_DEBUG(tag, expr) QM_LOG_AT(::platform::host::log::Level::Debug, tag, expr)
#define QM_LOG_INFO(tag, expr) QM_LOG_AT(::platform::host::log::Level::Info, tag, expr)
#define QM_LOG_WARN(tag, expr) QM_LOG_AT(::platform::host::log::Level::Warn, tag, expr)
#define QM_LOG_ERROR(tag, expr) QM_LOG_AT(::platform::host::log::Level::Error, tag, expr)

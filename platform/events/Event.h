#pragma once

#include <any>
#include <string>
#include <utility>

namespace platform::events {

class EventDispatcher;

/// An event: a type text, a bubbles flag and a payload of any value.
///
/// While it is delivered, `target()` is the dispatcher it was dispatched on and `currentTarget()`
/// the dispatcher whose listeners are running; both stay alive for the whole delivery. Outside a
/// delivery both are null.
class Event {
public:
    explicit Event(std::string type, bool bubbles = false, std::any data = {})
        : type_(std::move(type)), bubbles_(bubbles), data_(std::move(data)) {}
    virtual ~Event() = default;

    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    [[nodiscard]] const std::string& type() const { return type_; }
    [[nodiscard]] bool bubbles() const { return bubbles_; }
    [[nodiscard]] const std::any& data() const { return data_; }
    void setData(std::any data) { data_ = std::move(data); }

    /// The payload as a T, or null when it holds something else (or nothing).
    template <class T> [[nodiscard]] const T* dataAs() const { return std::any_cast<T>(&data_); }

    [[nodiscard]] EventDispatcher* target() const { return target_; }
    [[nodiscard]] EventDispatcher* currentTarget() const { return currentTarget_; }

    /// Stops the event from reaching further parents; the current dispatcher's listeners still run.
    void stopPropagation() { stopped_ = true; }
    /// Stops the event at once: no further listener runs, not even on the current dispatcher.
    void stopImmediatePropagation() {
        stopped_ = true;
        stoppedImmediately_ = true;
    }
    [[nodiscard]] bool isPropagationStopped() const { return stopped_; }
    [[nodiscard]] bool isImmediatePropagationStopped() const { return stoppedImmediately_; }

private:
    friend class EventDispatcher;

    std::string type_;
    bool bubbles_ = false;
    std::any data_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopped_ = false;
    bool stoppedImmediately_ = false;
};

} // namespace platform::events

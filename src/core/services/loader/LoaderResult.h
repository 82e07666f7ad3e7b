#pragma once

#include <memory>
#include <string>
#include <variant>

namespace platform::display {
class DisplayObject;
class Texture;
} // namespace platform::display
namespace platform::host {
class Sound;
}
namespace platform::movie {
class MovieClass;
}

namespace game::core::services {

/// What a finished load hands its callback: null when the fetch failed, otherwise by load type
/// 1 a display object (an `Image` for a picture, the root `TimelineMovie` for a movie), 2 the body
/// text, 3 a sound, 4 a movie class. Copies share the object: every caller of a cached URL gets
/// the very same display object, sound or class.
class LoaderResult {
public:
    using Value = std::variant<std::monostate, std::shared_ptr<platform::display::DisplayObject>, std::string,
                               std::shared_ptr<platform::host::Sound>,
                               std::shared_ptr<const platform::movie::MovieClass>>;

    LoaderResult() = default;
    template <class T>
    LoaderResult(T value) : value_(std::move(value)) {} // NOLINT: a result is what it holds

    [[nodiscard]] bool isNull() const;
    explicit operator bool() const { return !isNull(); }

    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject> displayObject() const;
    /// The texture of a loaded picture (the `Image`'s); null for anything else.
    [[nodiscard]] std::shared_ptr<platform::display::Texture> texture() const;
    /// The body of a text document; empty for anything else.
    [[nodiscard]] const std::string& text() const;
    [[nodiscard]] bool isText() const { return std::holds_alternative<std::string>(value_); }
    [[nodiscard]] std::shared_ptr<platform::host::Sound> sound() const;
    [[nodiscard]] std::shared_ptr<const platform::movie::MovieClass> movieClass() const;
    [[nodiscard]] const Value& value() const { return value_; }

    /// True when both hold the same object (or equal texts).
    friend bool operator==(const LoaderResult& a, const LoaderResult& b) { return a.value_ == b.value_; }

private:
    Value value_;
};

} // namespace game::core::services

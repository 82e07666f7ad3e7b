#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::movie {

class TimelineMovie;

/// The behaviour of a timeline movie, compiled into the program. A movie file only names its
/// script; the name is looked up in a `ScriptRegistry`, so a downloaded movie never brings code.
///
/// A script is made for one movie and owned by it. `attach` runs once, after the movie is built
/// and before its first frame is entered: it registers frame scripts and click handlers and keeps
/// what state it needs.
///
///     class CinematicScript : public MovieScript {
///         void attach(TimelineMovie& movie) override {
///             movie.addFrameScript(1, [&movie] { movie.onClick("nextButton", [&movie] { movie.play(); });
///             });
///         }
///     };
class MovieScript {
public:
    virtual ~MovieScript() = default;
    virtual void attach(TimelineMovie& movie) = 0;
};

/// Script classes by name ("cinematic.v1", "cardpack.v1", ...).
class ScriptRegistry {
public:
    using Factory = std::function<std::unique_ptr<MovieScript>()>;

    /// The program's registry; the game registers its scripts into it at start-up.
    [[nodiscard]] static ScriptRegistry& global();

    /// Registers a script class; false (and nothing changes) when the name is taken or empty.
    bool add(std::string name, Factory factory);
    /// Registers `T` (default-constructible) under `name`.
    template <class T> bool add(std::string name) {
        return add(std::move(name), [] { return std::make_unique<T>(); });
    }
    [[nodiscard]] bool contains(std::string_view name) const;
    /// A new script of that class, or null for an unknown name.
    [[nodiscard]] std::unique_ptr<MovieScript> create(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

} // namespace platform::movie

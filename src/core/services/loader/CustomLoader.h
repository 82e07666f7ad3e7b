#pragma once

#include "core/services/loader/LoaderResult.h"
#include "platform/events/Owner.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::host {
struct UrlResponse;
}
namespace platform::movie {
class MoviePackage;
}

namespace game::core::services {

class CustomLoader;

/// The movie classes that type-1 and type-4 loads brought into the program, by name: every class
/// of a loaded package is findable here afterwards, not only the one asked for. The first
/// definition of a name stays (a later package with a class of the same name does not replace
/// it), as a class the program already uses must not change under it.
class MovieClassSpace {
public:
    /// Adds every class of `package` whose name is not defined yet.
    void define(const platform::movie::MoviePackage& package);
    /// The class of that name, or null.
    [[nodiscard]] std::shared_ptr<const platform::movie::MovieClass> find(const std::string& name) const;

private:
    std::map<std::string, std::shared_ptr<const platform::movie::MovieClass>, std::less<>> classes_;
};

/// One fetch of the loader service. The manager wires its hooks, then starts it.
class CustomLoaderInterface {
public:
    /// The manager's hooks: completion (the loader has its result, or none) and the HTTP status
    /// of the reply (sent before the completion). The runtime's open, init and progress
    /// notifications are not passed on: the manager has no use for them.
    struct ManagerListeners {
        std::function<void(CustomLoader&)> complete;
        std::function<void(CustomLoader&, int status)> httpStatus;
    };

    virtual ~CustomLoaderInterface() = default;
    /// Fetches `url` (the address as requested, cache-busting query included). The completion
    /// always comes later, on the frame thread, except when there is nothing to fetch with.
    virtual void startLoad(const std::string& url) = 0;
    virtual void addManagerLitseners(ManagerListeners listeners) = 0;
};

/// The common part of the four kinds: fetches the bytes through the runtime's URL loader and
/// turns them into the kind's result.
class CustomLoader : public CustomLoaderInterface, public std::enable_shared_from_this<CustomLoader> {
public:
    using Callback = std::function<void(const LoaderResult& result, const std::any& data)>;

    /// How a fetch ended.
    enum class Outcome {
        Pending,
        Loaded,  ///< `resourceContent` holds the result
        Failed,  ///< nothing usable: reported to analytics, the callback gets null
        Refused, ///< a security refusal: traced only, the callback gets null
        Absent,  ///< fetched, but the movie has no class of the name asked for: null, not reported
    };

    explicit CustomLoader(int type) : type(type) {}

    void startLoad(const std::string& url) override;
    void addManagerLitseners(ManagerListeners listeners) override { listeners_ = std::move(listeners); }
    /// Ends the fetch without fetching (nothing to fetch with, or an address the origin rule
    /// refuses): the completion runs now.
    void finishWithout(Outcome outcome, std::string why);

    const int type;
    std::string url;       ///< as requested: cache-busting query included
    std::string callerUrl; ///< as the caller gave it (the cache key)
    Callback callback;
    std::any callbackData; ///< the caller's data; empty when it gave none
    LoaderResult resourceContent;
    Outcome outcome = Outcome::Pending;
    std::string failure; ///< why, for logs
    /// The completion is dropped once this expires (the manager that started the load).
    platform::events::Owner owner = platform::events::Owner::none();

    /// True when the address is one of the game's own content locations: a relative path (the
    /// application and content folders), the application storage ("app-storage:"), or the
    /// content server's base reached over HTTPS (verified certificates). Movies, which the
    /// game builds display objects and resources from, are accepted only from there.
    [[nodiscard]] static bool isOwnContentLocation(const std::string& url);

protected:
    /// Turns the fetched bytes into the result; false (with `failure` set, or `outcome` changed)
    /// when they cannot be used.
    virtual bool makeContent(const platform::host::UrlResponse& response) = 0;

private:
    void finish(Outcome outcome);
    ManagerListeners listeners_;
};

/// Type 1: a picture (PNG, JPEG, GIF) as an `Image`, or a movie package as its main timeline's
/// root. A movie is accepted only from the game's own content locations; from anywhere else only
/// a picture is.
class AssetsLoader : public CustomLoader {
public:
    /// Loads a picture for a movie's script; its callback gets null when there is none.
    using PictureLoader = std::function<void(
        const std::string& url, std::function<void(std::shared_ptr<platform::display::DisplayObject>)> done)>;

    /// A loaded movie's classes go into `classes` (when given).
    explicit AssetsLoader(PictureLoader pictureLoader = {}, std::shared_ptr<MovieClassSpace> classes = {})
        : CustomLoader(1), pictureLoader_(std::move(pictureLoader)), classes_(std::move(classes)) {}

protected:
    bool makeContent(const platform::host::UrlResponse& response) override;

private:
    PictureLoader pictureLoader_;
    std::shared_ptr<MovieClassSpace> classes_;
};

/// Type 4: the class `className` of a movie package (null when the package has none of that name).
class EmbeddedAssetsLoader : public CustomLoader {
public:
    /// The loaded package's classes go into `classes` (when given), also when it lacks `className`.
    explicit EmbeddedAssetsLoader(std::string className, std::shared_ptr<MovieClassSpace> classes = {})
        : CustomLoader(4), className(std::move(className)), classes_(std::move(classes)) {}
    const std::string className;

protected:
    bool makeContent(const platform::host::UrlResponse& response) override;

private:
    std::shared_ptr<MovieClassSpace> classes_;
};

/// Type 2: the body as text.
class TextLoader : public CustomLoader {
public:
    TextLoader() : CustomLoader(2) {}

protected:
    bool makeContent(const platform::host::UrlResponse& response) override;
};

/// Type 3: the whole sound file, decoded.
class SoundLoader : public CustomLoader {
public:
    SoundLoader() : CustomLoader(3) {}

protected:
    bool makeContent(const platform::host::UrlResponse& response) override;
};

} // namespace game::core::services

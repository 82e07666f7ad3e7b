#pragma once

#include "core/di/Service.h"
#include "core/services/loader/CustomLoader.h"
#include "core/services/loader/LoaderResult.h"
#include "platform/events/Trackable.h"

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::core::services {

/// One entry of a list load (`loadResources`). The caller fills `type`, `url` and, for type 4,
/// `className`; the list loader writes `content` when the entry is done (a null result when the
/// fetch failed). An entry without a type or URL is not valid and gets no `content`.
struct ResourceEntry {
    std::optional<int> type;
    std::optional<std::string> url;
    std::optional<std::string> className;
    std::optional<LoaderResult> content;
};
using ResourceList = std::vector<ResourceEntry>;

class LoaderManager;

/// How `LoaderManager::load` treats one request (and, of these, `callbackData` and `cache` for a
/// list load).
///
///     loader->load(LoaderManager::SWF_EMBEDDED_RESOURCE, url, done,
///                  {.className = "GamePlaySounds", .cache = true});
struct LoadOptions {
    /// Handed back to the callback with the result.
    std::any callbackData = {};
    /// The class a type-4 request takes from the movie package (read for type 4 only).
    std::optional<std::string> className = std::nullopt;
    /// Keeps the finished load under its URL (see the contract).
    bool cache = false;
    /// Kept for the callers that give it; changes nothing.
    bool browserCache = true;
};

/// One list load: requests every valid entry and calls back once, when all are done.
class PackageManager {
public:
    using Callback = std::function<void(const std::shared_ptr<ResourceList>& list, const std::any& data)>;

    /// Of `options`, the callback data and `cache` count (for every entry of the list). `loader`
    /// is a borrowed reference and must outlive the list load.
    PackageManager(LoaderManager& loader, std::shared_ptr<ResourceList> resourceToLoad, Callback callback,
                   LoadOptions options);
    /// Starts the loads (the callback may run before this returns).
    static void start(const std::shared_ptr<PackageManager>& self);

    LoaderManager& loader;
    const std::shared_ptr<ResourceList> resourceToLoad;
    Callback callback;
    std::any callbackData;
    std::size_t loadedResources = 0;
    const bool cache;

private:
    void arrived(const std::string& url, const LoaderResult& result);
    void finishIfDone();
    bool starting_ = false;
    bool called_ = false;
};

/// Fetches every file the game reads at run time (service "loader"): pictures and movies (type 1),
/// text documents (2), sounds (3) and single classes of movie packages (4).
///
///     loader->load(LoaderManager::TEXT_BINARY_RESOURCE, "../global/conf/configuration.json",
///                  [](const LoaderResult& r, const std::any&) { if (r) use(r.text()); });
///
/// Contract:
/// - Every answer runs on the frame thread. A fetch answers later (after a host pump); a cache
///   hit answers at once, inside `load`, with the very object the first caller received. A
///   caller must be ready for its callback to run before `load` returns.
/// - Every started load is answered exactly once, with the result or with null (also when the
///   address is refused, a type-4 request names no class, or the type is unknown).
/// - The URL fetched is the caller's, with "?nf=<ms since 1970>" appended when it has no "?" of
///   its own (the platform drops queries of local files); a movie path without an extension gets
///   ".qmv". The cache key is always the caller's URL exactly.
/// - `cache` true keeps the finished load under the URL (at most MAX_LOADERS URLs, oldest out;
///   nothing that was handed out is unloaded). A cached load that failed, or whose result is
///   empty (an empty text), is fetched again next time.
/// - Type 1 (a movie) and type 4 bring every class of the loaded package into the program:
///   `getDefinition` finds any of them by name afterwards (the first definition of a name stays).
/// - Movies are taken only from the game's own content locations (CustomLoader::isOwnContentLocation):
///   a type-4 request elsewhere is answered null without fetching; a type-1 fetch from elsewhere
///   is accepted only when it delivers a picture. Packages are data: nothing in them runs.
/// - Failures are reported to analytics as "error" events, severity "warning": an HTTP status of
///   400 or above ("<HTTP-ERROR>: <status> y datos: <url>") first, then "Loader URL not found.
///   Url: <url>" for every load that yields nothing usable (missing file, network error, a
///   picture that does not decode, a sound or movie that does not load, a refused movie). The
///   reported URL never carries the caller's own query (it may hold tokens). A type-4 movie
///   without the class asked for is answered null without a report; a TLS / security refusal
///   of a picture or movie (types 1 and 4) is only logged (for a document or sound it is a
///   failed fetch).
class LoaderManager : public di::Service, public platform::events::Trackable {
public:
    /// What a request fetches; the values are the numbers the game's documents give.
    enum ResourceType : int {
        SWF_IMAGE_RESOURCE = 1,    ///< a picture, or a timeline movie shown as one display object
        TEXT_BINARY_RESOURCE = 2,  ///< a text document
        SOUND_RESOURCE = 3,        ///< a sound
        SWF_EMBEDDED_RESOURCE = 4, ///< one class of a movie package
    };
    static constexpr std::size_t MAX_LOADERS = 50;

    using Callback = CustomLoader::Callback;
    /// Sends one analytics event: type ("error"), event id (the message), value (the severity).
    using AnalyticsSender =
        std::function<void(const std::string& type, const std::string& eventId, const std::string& value)>;

    LoaderManager();
    ~LoaderManager() override;

    /// Starts a load; false (nothing done) when `url` is empty or `callback` missing. A type
    /// outside 1..4 (a document's number) is answered null.
    bool load(ResourceType type, const std::string& url, Callback callback, LoadOptions options = {});

    /// Loads every entry of `resources` and calls back once, with that same list, when all are
    /// done; at once for a list without valid entries or whose every URL is cached. Entries
    /// that name one URL share the first result that arrives for it. Nothing happens without a
    /// list or a callback.
    void loadResources(std::shared_ptr<ResourceList> resources, PackageManager::Callback callback,
                       LoadOptions options = {});

    /// A class that an earlier type-1 movie or type-4 load brought in, by name; null when none did.
    [[nodiscard]] std::shared_ptr<const platform::movie::MovieClass>
    getDefinition(const std::string& className) const {
        return classes_->find(className);
    }

    /// Drops the URL's cache entry (a display object it loaded is disposed first). Unknown URLs are ignored.
    void unLoad(const std::string& url);

    /// Where failure reports go: by default `Analytics::sendAnalyticsEvent` (tests record them).
    void setAnalyticsSender(AnalyticsSender sender) { analyticsSender_ = std::move(sender); }

    /// The cache (URL -> the loader that fetched it) and its URLs, oldest first.
    std::map<std::string, std::shared_ptr<CustomLoader>> loaders;
    std::deque<std::string> loadersOrder;

    /// The URL a request for `url` fetches at `nowMs` (see the contract); the cache key stays `url`.
    [[nodiscard]] static std::string requestUrl(ResourceType type, const std::string& url,
                                                std::int64_t nowMs);

private:
    std::shared_ptr<CustomLoader> makeLoader(ResourceType type, const std::optional<std::string>& className);
    void onComplete(CustomLoader& loader);
    void onHttpStatus(CustomLoader& loader, int status);
    void report(const std::string& message);
    [[nodiscard]] static std::string reportableUrl(const CustomLoader& loader);

    AnalyticsSender analyticsSender_;
    std::shared_ptr<MovieClassSpace> classes_ = std::make_shared<MovieClassSpace>();
};

} // namespace game::core::services

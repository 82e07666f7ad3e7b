/*
 * Turns a resource type and a URL into a fetch by a loader made for that type, and hands the
 * outcome to the caller's callback. `load` tries the cache first, then builds a loader, files it
 * under the caller's URL if asked, and starts it; the loader comes back through `onHttpStatus` and
 * `onComplete`, where failures are logged or reported. `loaders` and `loadersOrder` describe one
 * cache and have to change together. `PackageManager` sits on top: it passes the entries of a list
 * through `load`, counts the answers and calls back when the count reaches the list's size.
 */
#include "core/services/loader/LoaderManager.h"

#include "core/bootstrap/Runtime.h"
#include "core/services/analytics/Analytics.h"
#include "platform/display/DisplayObject.h"
#include "platform/events/Owner.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"

#include <algorithm>
#include <utility>

namespace game::core::services {

namespace {

constexpr const char* TAG = "loader";

// The last path segment of `url` (before any query) has no extension.
bool lacksExtension(const std::string& url) {
    // Without a "?" `find` gives npos, the largest size_t, so the minimum is the whole length. For
    // "levels/01/intro?v=2" `end` is 15, `slash` 9 and `start` 10: the segment "intro" has no dot,
    // so the answer is true.
    const auto end = std::min(url.find('?'), url.size());
    const auto slash = url.find_last_of("/:", end == 0 ? 0 : end - 1);
    const auto start = slash == std::string::npos ? 0 : slash + 1;
    // `start < end` rules out a URL that ends in a slash or is nothing but a query; there is no
    // name to which an extension could be added.
    return start < end && url.substr(start, end - start).find('.') == std::string::npos;
}

// What the cache does not hand out again: nothing, or an empty text.
bool isEmptyResult(const LoaderResult& result) {
    // A null result means the load failed or gave nothing; both cases make `load` fetch again
    // instead of repeating the miss.
    return result.isNull() || (result.isText() && result.text().empty());
}

} // namespace

LoaderManager::LoaderManager()
    : analyticsSender_([](const std::string& type, const std::string& eventId, const std::string& value) {
          Analytics::sendAnalyticsEvent(type, eventId, value);
      }) {}

LoaderManager::~LoaderManager() = default;

// Builds the fetched address in two steps, extension first and time stamp second. With type 4 and
// `nowMs` 1000, "a/intro" becomes "a/intro.qmv?nf=1000", while "a/intro?v=2" becomes
// "a/intro.qmv?v=2" and gets no stamp.
std::string LoaderManager::requestUrl(ResourceType type, const std::string& url, std::int64_t nowMs) {
    std::string out = url;
    // Type 1 may be a picture or a movie, so the extension is added to it only at the game's own
    // locations; an extensionless address elsewhere is fetched as given.
    const bool movie = type == SWF_EMBEDDED_RESOURCE ||
                       (type == SWF_IMAGE_RESOURCE && CustomLoader::isOwnContentLocation(url));
    if (movie && lacksExtension(url)) {
        // The extension belongs to the path, so it goes in front of an existing query and not at
        // the very end.
        const auto q = out.find('?');
        out.insert(q == std::string::npos ? out.size() : q, platform::movie::MoviePackage::EXTENSION);
    }
    if (url.find('?') == std::string::npos) out += "?nf=" + std::to_string(nowMs);
    return out;
}

// Picks the loader class for a type. Nothing is started here; `load` fills in the caller's data
// and the listeners first.
std::shared_ptr<CustomLoader> LoaderManager::makeLoader(ResourceType type,
                                                        const std::optional<std::string>& className) {
    switch (type) {
    case SWF_IMAGE_RESOURCE: {
        // A movie's script may show pictures: they come through this service (not cached).
        const platform::events::Owner manager(*this);
        return std::make_shared<AssetsLoader>(
            [this,
             manager](const std::string& url,
                      const std::function<void(std::shared_ptr<platform::display::DisplayObject>)>& done) {
                // The movie loader can outlive this service. The `Owner` token tells when `this`
                // is gone, and the picture request is then answered with null instead of touching
                // a dead object.
                if (manager.expired()) return done(nullptr);
                load(SWF_IMAGE_RESOURCE, url,
                     [done](const LoaderResult& r, const std::any&) { done(r.displayObject()); });
            },
            classes_);
    }
    case SWF_EMBEDDED_RESOURCE:
        return std::make_shared<EmbeddedAssetsLoader>(className.value_or(""), classes_);
    case TEXT_BINARY_RESOURCE:
        return std::make_shared<TextLoader>();
    case SOUND_RESOURCE:
        return std::make_shared<SoundLoader>();
    default:
        // `load` turns away types outside 1 to 4 before it calls this, which is why it uses the
        // returned pointer unchecked. A new type needs a case here as well as a wider range check
        // there.
        return nullptr;
    }
}

// Returns false only when nothing was done and the callback will not run; every other path returns
// true, even if the answer is null.
bool LoaderManager::load(ResourceType type, const std::string& url, Callback callback, LoadOptions options) {
    std::any callbackData = std::move(options.callbackData);
    const std::optional<std::string> className = std::move(options.className);
    const bool cache = options.cache;
    if (url.empty() || !callback) return false;

    // A cached result answers at once, whatever this request's `cache` says; an empty one (no
    // result, or an empty text) is fetched again.
    if (auto it = loaders.find(url); it != loaders.end() && !isEmptyResult(it->second->resourceContent)) {
        // This copy of the pointer keeps the loader and its result alive while the callback runs,
        // even if the callback unloads the same URL.
        auto entry = it->second;
        entry->callback = std::move(callback);
        entry->callbackData = std::move(callbackData);
        // The callback and its data leave the entry before the call, so a nested `load` of this
        // URL can store its own there, and captured objects do not stay in the cache.
        auto cb = std::exchange(entry->callback, nullptr);
        cb(entry->resourceContent, std::exchange(entry->callbackData, {}));
        return true;
    }

    // Has to come before `makeLoader`, which gives null for such a type. The callback has been
    // answered here, hence true.
    if (type < SWF_IMAGE_RESOURCE || type > SWF_EMBEDDED_RESOURCE) {
        platform::host::log::error(TAG, "unknown load type " + std::to_string(type) + " for " + url);
        callback(LoaderResult{}, callbackData);
        return true;
    }

    auto loader = makeLoader(type, className);
    // Kept apart from the fetched URL: `reportableUrl` looks here to see whether the query came
    // from the caller.
    loader->callerUrl = url;
    loader->callback = std::move(callback);
    loader->callbackData = std::move(callbackData);
    loader->owner = *this;
    if (cache) {
        // A URL cached again moves to the end instead of taking a second place.
        loadersOrder.erase(std::remove(loadersOrder.begin(), loadersOrder.end(), url), loadersOrder.end());
        // Runs after the URL's old place is removed. With 50 URLs held, a new one pushes out the
        // front; caching one of the 50 again leaves 49 at this point and pushes out nothing.
        if (loadersOrder.size() >= MAX_LOADERS) {
            loaders.erase(loadersOrder.front());
            loadersOrder.pop_front();
        }
        loadersOrder.push_back(url);
        // Replaces an earlier loader kept under this URL, for example one whose result was empty.
        loaders[url] = loader;
    }

    auto* runtime = bootstrap::Runtime::current();
    // Without a runtime there is no clock, and the stamp becomes "?nf=0".
    const std::string fetched = requestUrl(type, url, runtime ? runtime->host().clock().wallMs() : 0);
    // Attached before the loader is started or finished, since an outcome that is known at once
    // would otherwise find no listener.
    loader->addManagerLitseners({[this](CustomLoader& l) { onComplete(l); },
                                 [this](CustomLoader& l, int status) { onHttpStatus(l, status); }});
    // The missing class name is tested before the location: such a request ends as Absent, which
    // is only logged, even when its address would also be refused as Failed, which is reported.
    if (type == SWF_EMBEDDED_RESOURCE && (!className || className->empty())) {
        // `startLoad` is skipped on this path, so the address is set by hand for `reportableUrl`.
        loader->url = fetched;
        loader->finishWithout(CustomLoader::Outcome::Absent, "no class name given");
    } else if (type == SWF_EMBEDDED_RESOURCE && !CustomLoader::isOwnContentLocation(url)) {
        loader->url = fetched;
        loader->finishWithout(CustomLoader::Outcome::Failed,
                              "movies are only taken from the game's own content locations");
    } else {
        loader->startLoad(fetched);
    }
    return true;
}

void LoaderManager::onHttpStatus(CustomLoader& loader, int status) {
    // Lower statuses are no error: 304 is ignored, 404 is reported.
    if (status < 400) return;
    report("<HTTP-ERROR>: " + std::to_string(status) + " y datos: " + reportableUrl(loader));
}

void LoaderManager::onComplete(CustomLoader& loader) {
    using Outcome = CustomLoader::Outcome;
    // Only Failed reaches analytics from here; Refused and Absent stay in the debug log. Whatever
    // the outcome, control goes on to the callback below.
    switch (loader.outcome) {
    case Outcome::Loaded:
        break;
    case Outcome::Failed:
        platform::host::log::warn(TAG, reportableUrl(loader) + ": " + loader.failure);
        report("Loader URL not found. Url: " + reportableUrl(loader));
        break;
    case Outcome::Refused:
        platform::host::log::debug(TAG,
                                   "security refusal for " + reportableUrl(loader) + ": " + loader.failure);
        break;
    case Outcome::Absent:
        platform::host::log::debug(TAG, reportableUrl(loader) + ": " + loader.failure);
        break;
    case Outcome::Pending:
        break;
    }
    // The loader keeps its result (the cache hands it out again) but not its caller.
    auto keep = loader.shared_from_this();
    // Emptying the member first means a second completion would find no callback, so the caller is
    // not answered twice.
    auto cb = std::exchange(loader.callback, nullptr);
    auto data = std::exchange(loader.callbackData, {});
    if (cb) cb(loader.resourceContent, data);
}

void LoaderManager::report(const std::string& message) {
    // The sender can be replaced through `setAnalyticsSender`; an empty one switches the reports
    // off.
    if (analyticsSender_) analyticsSender_(Analytics::EVENT_TYPE_ERROR, message, Analytics::SEVERITY_WARNING);
}

std::string LoaderManager::reportableUrl(const CustomLoader& loader) {
    // The caller's own query may carry tokens or personal data: it never leaves the program.
    if (loader.callerUrl.find('?') != std::string::npos) return loader.url.substr(0, loader.url.find('?'));
    return loader.url;
}

void LoaderManager::unLoad(const std::string& url) {
    auto it = loaders.find(url);
    if (it == loaders.end()) return;
    // The display object is shared with everyone who received it from this URL, so it is disposed
    // for them too, not just for the cache.
    if (auto shown = it->second->resourceContent.displayObject()) shown->dispose();
    // The URL leaves both containers; a leftover in `loadersOrder` would take up one of the
    // MAX_LOADERS places.
    loadersOrder.erase(std::remove(loadersOrder.begin(), loadersOrder.end(), url), loadersOrder.end());
    loaders.erase(it);
}

void LoaderManager::loadResources(std::shared_ptr<ResourceList> resources, PackageManager::Callback callback,
                                  LoadOptions options) {
    if (!resources || !callback) return;
    // Shared, because each pending callback holds a reference: the list load lives until its last
    // answer.
    auto package = std::make_shared<PackageManager>(*this, std::move(resources), std::move(callback),
                                                    std::move(options));
    PackageManager::start(package);
}

// -- list loads ---------------------------------------------------------------------------------

PackageManager::PackageManager(LoaderManager& loader, std::shared_ptr<ResourceList> resourceToLoad,
                               Callback callback, LoadOptions options)
    : loader(loader), resourceToLoad(std::move(resourceToLoad)), callback(std::move(callback)),
      callbackData(std::move(options.callbackData)), cache(options.cache) {}

// Works in two passes: the first clears the valid entries and counts the others as done, the
// second requests the valid ones.
void PackageManager::start(const std::shared_ptr<PackageManager>& self) {
    // Holds back the final callback while the loop below runs. In a list naming one cached URL
    // twice, the first answer fills both entries and completes the count with the loop still under
    // way.
    self->starting_ = true;
    auto& list = *self->resourceToLoad;
    std::vector<std::size_t> valid;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto& entry = list[i];
        if (entry.className && entry.className->empty()) entry.className.reset();
        if (entry.url && entry.type) {
            // Old content is cleared so that a list used before is loaded afresh; `arrived` skips
            // entries that have content.
            entry.content.reset();
            valid.push_back(i);
        } else {
            // Invalid entries count at once. A list of three with one lacking a URL starts at 1
            // and waits for two more.
            ++self->loadedResources;
        }
    }
    // Entries are looked up again by index: a callback may run inside `load`.
    for (std::size_t i : valid) {
        // A copy, so the URL and class name stay valid if a callback changes the list during
        // `load`.
        const auto entry = list[i];
        if (entry.content) continue; // filled by an earlier entry's cached result
        const bool started = self->loader.load(
            static_cast<LoaderManager::ResourceType>(*entry.type), *entry.url,
            [self](const LoaderResult& result, const std::any& data) {
                // The data is the URL string given as `callbackData` below; any other type there
                // would make this cast throw.
                self->arrived(std::any_cast<std::string>(data), result);
            },
            {.callbackData = *entry.url, .className = entry.className, .cache = self->cache});
        // An entry whose URL is an empty text is refused by `load` without a callback. It is
        // counted here with a null result, or the list would never finish.
        if (!started) self->arrived(*entry.url, LoaderResult{});
    }
    self->starting_ = false;
    // Covers lists that were complete before the loop ended: no valid entries, or answers that all
    // came from the cache.
    self->finishIfDone();
}

void PackageManager::arrived(const std::string& url, const LoaderResult& result) {
    for (auto& entry : *resourceToLoad) {
        // The test for content makes each entry count once. Two uncached entries with one URL are
        // both fetched; the first answer fills both and the second changes nothing. A null result
        // is content too, so a failed fetch also counts.
        if (entry.url && entry.type && *entry.url == url && !entry.content) {
            entry.content = result;
            ++loadedResources;
        }
    }
    if (!starting_) finishIfDone();
}

void PackageManager::finishIfDone() {
    // `called_` keeps the callback to a single run, even if it causes another answer to arrive.
    if (called_ || loadedResources < resourceToLoad->size()) return;
    called_ = true;
    auto cb = std::exchange(callback, nullptr);
    if (cb) cb(resourceToLoad, callbackData);
}

} // namespace game::core::services

/*
 * Fetches bytes through the runtime's URL loader and converts them into a picture, movie, movie
 * class, text or sound. startLoad() sends the request, and its reply handler reports the HTTP
 * status, sorts out errors and hands good replies to the subclass's makeContent(). Every path ends
 * in finish(), which records the outcome before the completion hook runs. Hooks, owner and
 * callback data must therefore be set before startLoad(), which can complete at once when there is
 * no runtime.
 */
#include "core/services/loader/CustomLoader.h"

#include "core/bootstrap/Runtime.h"
#include "core/preferences/Preferences.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/TimelineMovie.h"

#include <cctype>
#include <span>

namespace game::core::services {

namespace {

using platform::host::ImageDecoder;
using platform::host::LoadError;
using platform::host::UrlResponse;

// Looked up afresh on each use, because the runtime may be gone by the time a reply arrives.
platform::host::Host* currentHost() {
    auto* runtime = bootstrap::Runtime::current();
    return runtime ? &runtime->host() : nullptr;
}

bool startsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Accepts a colon only if everything before it could belong to a scheme. "images/a:b.png" has none
// because of the slash, while "C:\a.png" counts as having the scheme "C" and so is not taken for a
// relative path.
bool hasScheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return false;
    }
    return true;
}

} // namespace

void MovieClassSpace::define(const platform::movie::MoviePackage& package) {
    // emplace leaves an existing entry untouched, which is what keeps the first definition of a
    // name.
    for (const auto& movieClass : package.classes())
        classes_.emplace(movieClass->name(), movieClass);
}

std::shared_ptr<const platform::movie::MovieClass> MovieClassSpace::find(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

bool CustomLoader::isOwnContentLocation(const std::string& url) {
    if (startsWith(url, "app-storage:")) return true;
    // Without a scheme only a relative path qualifies. A leading slash or backslash is refused,
    // which also rules out "//host/file", where a host name follows.
    if (!hasScheme(url)) return !url.empty() && url.front() != '/' && url.front() != '\\';
    // The order of the tests matters: the prefix test proves the base is not empty before back()
    // reads its last character.
    const std::string& server = preferences::Preferences::CONTENT_SERVER_URL;
    // An authenticated connection: HTTPS, whose certificates the platform always verifies. The
    // base ends in "/", so "https://host.evil" cannot pass for "https://host/".
    return startsWith(server, "https://") && server.back() == '/' && startsWith(url, server);
}

void CustomLoader::startLoad(const std::string& requestUrl) {
    url = requestUrl;
    auto* host = currentHost();
    if (!host) {
        finishWithout(Outcome::Failed, "no runtime to load with");
        return;
    }
    // Holding a shared pointer keeps the loader alive until the reply. The loader must already be
    // owned by a shared_ptr here, or shared_from_this() throws.
    auto done = [self = shared_from_this()](UrlResponse response) {
        if (self->listeners_.httpStatus && response.status != 0)
            self->listeners_.httpStatus(*self, response.status);
        // A refused picture or movie is only traced; for a document or a sound it is a failed fetch.
        if (response.error == LoadError::Security && (self->type == 1 || self->type == 4)) {
            self->failure = response.errorText;
            self->finish(Outcome::Refused);
            return;
        }
        if (!response.ok()) {
            self->failure = response.errorText.empty() ? platform::host::loadErrorName(response.error)
                                                       : response.errorText;
            self->finish(Outcome::Failed);
            return;
        }
        if (self->makeContent(response)) {
            self->finish(Outcome::Loaded);
        } else {
            // makeContent() may have chosen a more precise outcome, such as Absent, and that one
            // is kept. If it is still Pending, the failure is an ordinary one.
            self->finish(self->outcome == Outcome::Pending ? Outcome::Failed : self->outcome);
        }
    };
    host->loader().load(url, owner, std::move(done));
}

void CustomLoader::finishWithout(Outcome how, std::string why) {
    failure = std::move(why);
    finish(how);
}

void CustomLoader::finish(Outcome how) {
    outcome = how;
    // Clearing the content means the completion hook never sees a result alongside an unsuccessful
    // outcome.
    if (how != Outcome::Loaded) resourceContent = {};
    if (listeners_.complete) listeners_.complete(*this);
}

// -- the four kinds ------------------------------------------------------------------------------

bool AssetsLoader::makeContent(const UrlResponse& response) {
    auto* host = currentHost();
    if (!host) return false;
    const std::span<const std::uint8_t> bytes(response.body);
    // The bytes decide the kind, not the address or its extension. Pictures are handled before the
    // location test, so they may come from anywhere.
    if (ImageDecoder::sniff(bytes) != ImageDecoder::Format::Unknown) {
        auto bitmap = host->images().decode(bytes, url);
        if (!bitmap || !bitmap->isValid()) {
            failure = "the picture does not decode";
            return false;
        }
        const int w = bitmap->width, h = bitmap->height;
        resourceContent =
            std::static_pointer_cast<platform::display::DisplayObject>(platform::display::Image::create(
                platform::display::Texture::fromPixels(std::move(bitmap->pixels), w, h)));
        return true;
    }
    // Tested before the package is parsed, so bytes from elsewhere never reach the movie reader.
    if (!isOwnContentLocation(url)) {
        failure = "not a picture, and movies are only taken from the game's own content locations";
        return false;
    }
    auto package = platform::movie::MoviePackage::loadFromMemory(bytes);
    if (!package) {
        failure = "not a picture nor a movie: " + package.error();
        return false;
    }
    // Classes are registered before the timeline is looked for, so a package without one still
    // contributes its classes even though this load fails.
    if (classes_) classes_->define(*package);
    auto main = package->mainClass();
    if (!main) {
        failure = "the movie has no timeline to show";
        return false;
    }
    platform::movie::MovieContext context;
    context.decoder = &host->images();
    if (pictureLoader_) context.loadPicture = pictureLoader_;
    auto movie = platform::movie::TimelineMovie::create(main, std::move(context));
    if (!movie) {
        failure = "the movie cannot be built: " + movie.error();
        return false;
    }
    resourceContent = std::static_pointer_cast<platform::display::DisplayObject>(*movie);
    return true;
}

bool EmbeddedAssetsLoader::makeContent(const UrlResponse& response) {
    auto package =
        platform::movie::MoviePackage::loadFromMemory(std::span<const std::uint8_t>(response.body));
    if (!package) {
        failure = "not a movie: " + package.error();
        return false;
    }
    if (classes_) classes_->define(*package);
    auto found = package->getClass(className);
    if (!found) {
        failure = "the movie has no class \"" + className + "\"";
        // Set here so that the reply handler does not turn a missing class into Failed. The
        // package's classes have already been registered and stay available.
        outcome = Outcome::Absent;
        return false;
    }
    resourceContent = found;
    return true;
}

// Any body is accepted; an empty one gives an empty string and still counts as loaded.
bool TextLoader::makeContent(const UrlResponse& response) {
    resourceContent = response.text();
    return true;
}

bool SoundLoader::makeContent(const UrlResponse& response) {
    auto* host = currentHost();
    if (!host) return false;
    auto sound = host->audio().soundFromBytes(response.body, url);
    // A null sound means the bytes could not be decoded; the reason is recorded before the handler
    // marks the load as failed.
    if (!sound) {
        failure = "the sound does not decode";
        return false;
    }
    resourceContent = sound;
    return true;
}

} // namespace game::core::services

#pragma once
// The runtime host: everything the game gets from the machine, in one place.
//
// A backend (native SDL2, headless, later the browser) makes a Host and fills in its parts; game
// code and the platform libraries reach the machine only through it. All members are used on the
// frame thread. Backends may run workers internally (URL loading, audio mixing) but every result
// reaches the game inside pump().
//
// The frame loop (backends' AppRunner) calls pump() once at the start of each frame: it gathers
// input (takePointerEvents(), takeResize()), runs the completions of loads and audio, and
// re-checks reachability when its polling interval has passed.

#include "platform/host/AppStorage.h"
#include "platform/host/Audio.h"
#include "platform/host/Clock.h"
#include "platform/host/DeviceInfo.h"
#include "platform/host/Hmac.h"
#include "platform/host/ImageDecoder.h"
#include "platform/host/Input.h"
#include "platform/host/KeyValueStore.h"
#include "platform/host/Lifecycle.h"
#include "platform/host/PageBridge.h"
#include "platform/host/Random.h"
#include "platform/host/Reachability.h"
#include "platform/host/UrlLoader.h"
#include "platform/host/WebSocket.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::host {

class FontEngine;

class Host {
public:
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    [[nodiscard]] Clock& clock() { return *clock_; }
    [[nodiscard]] Random& random() { return *random_; }
    [[nodiscard]] KeyValueStore& storage() { return *storage_; }
    [[nodiscard]] AppStorage& appStorage() { return *appStorage_; }
    [[nodiscard]] UrlLoader& loader() { return *loader_; }
    [[nodiscard]] ImageDecoder& images() { return *images_; }
    [[nodiscard]] Audio& audio() { return *audio_; }
    [[nodiscard]] Reachability& reachability() { return *reachability_; }
    [[nodiscard]] PageBridge& bridge() { return *bridge_; }
    [[nodiscard]] Lifecycle& lifecycle() { return lifecycle_; }
    [[nodiscard]] const Hmac& hmac() const { return *hmac_; }
    /// The fonts by face name (the game's two faces registered); null only in a backend without text.
    [[nodiscard]] const std::shared_ptr<FontEngine>& fonts() const { return fonts_; }
    /// A new secure WebSocket. The host polls it in pump() as long as the caller holds it.
    [[nodiscard]] std::shared_ptr<WebSocket> createWebSocket();

    /// Screen, density, system text, language, full-screen state (updated by the backend).
    [[nodiscard]] const DeviceInfo& device() const { return device_; }
    /// The identifier of this installation, made once and kept (see DeviceId.h).
    [[nodiscard]] const std::string& deviceId();

    /// The folder the program's own data lives in (storage objects, app storage, caches).
    [[nodiscard]] const std::filesystem::path& dataFolder() const { return dataFolder_; }
    /// The application folder: relative file addresses are taken against it.
    [[nodiscard]] const std::filesystem::path& appFolder() const { return appFolder_; }

    /// The drawing surface in native pixels (the window's drawable, or the headless frame).
    [[nodiscard]] int viewWidth() const { return viewWidth_; }
    [[nodiscard]] int viewHeight() const { return viewHeight_; }

    /// Frames per second the loop aims at: 60, or 25 while a timeline movie shows. Values are
    /// clamped to 1..240; the change applies from the next frame.
    [[nodiscard]] int frameRate() const { return frameRate_; }
    void setFrameRate(int fps);

    /// Gathers input and delivers every pending completion (see above).
    void pump();

    /// Input gathered by the last pump(s), oldest first; taking empties the list.
    [[nodiscard]] std::vector<PointerEvent> takePointerEvents() { return std::exchange(pointerEvents_, {}); }
    /// The new view size if it changed since the last call.
    [[nodiscard]] std::optional<std::pair<int, int>> takeResize() {
        return std::exchange(resized_, std::nullopt);
    }

    /// The user asked to close the program (window closed, Ctrl+Q). The loop ends the frame, then stops.
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    /// Writes every storage object with unsaved changes (called on close and on deactivate).
    void flushStorage();

    /// How often reachability is looked at again when nobody asks (ms of the host clock).
    static constexpr std::int64_t kReachabilityPollMs = 2000;

protected:
    Host() = default;

    /// The backend's own part of pump(): read its event queue into pointerEvents_, resized_,
    /// lifecycle_ and quitRequested_.
    virtual void pumpInput() = 0;
    /// Backends call this when the surface size changes.
    void setViewSize(int width, int height);
    /// Backends override to make their WebSocket.
    [[nodiscard]] virtual std::shared_ptr<WebSocket> makeWebSocket() = 0;

    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<KeyValueStore> storage_;
    std::unique_ptr<AppStorage> appStorage_;
    std::unique_ptr<UrlLoader> loader_;
    std::unique_ptr<ImageDecoder> images_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Reachability> reachability_;
    std::unique_ptr<PageBridge> bridge_;
    std::unique_ptr<Hmac> hmac_;
    std::shared_ptr<FontEngine> fonts_;
    Lifecycle lifecycle_;
    DeviceInfo device_;
    std::filesystem::path dataFolder_;
    std::filesystem::path appFolder_;
    std::vector<PointerEvent> pointerEvents_;
    std::optional<std::pair<int, int>> resized_;
    bool quitRequested_ = false;

private:
    std::vector<std::weak_ptr<WebSocket>> sockets_;
    std::optional<std::string> deviceId_;
    std::int64_t lastReachabilityPoll_ = -1;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    int frameRate_ = 60;
};

} // namespace platform::host

#pragma once
// The deterministic host: a first-class backend for tests, screenshots and headless runs.
//
// - Time moves only when told: a ManualClock (HeadlessApp::step advances it with the frames).
// - Randomness is seeded (options.seed), so a run repeats exactly.
// - Input comes only from injectPointer() (HeadlessApp's tap helpers use it).
// - Reachability, device information, the page bridge and lifecycle are set by the test.
// - Audio records what would have been played (no device).
// - Loading is the real thing (files, HTTP(S) through libcurl), but completions arrive only when
//   the host is pumped; waitForLoads() blocks until the transfers in flight are done, so a test
//   can wait for the network without depending on timing.
// - Storage lives in options.dataFolder, or in a fresh temporary folder removed with the host.
// - Fonts and WebSockets are the native ones (they need no window).

#include "platform/backends/headless/RecordingAudio.h"
#include "platform/backends/headless/RecordingPageBridge.h"
#include "platform/host/Host.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace platform::backends::native {
class CurlUrlLoader;
}

namespace platform::backends::headless {

struct HeadlessHostOptions {
    int width = 1500; ///< the view (frame buffer) in pixels
    int height = 844;
    std::filesystem::path dataFolder; ///< empty: a temporary folder, removed with the host
    std::filesystem::path appFolder;  ///< empty: the current folder
    std::string caFile;
    std::uint64_t seed = 1;
    std::int64_t startWallMs = 1704110400000; ///< 2024-01-01T12:00:00Z
    bool connected = true;
    bool bridgeAvailable = false;
    std::string fontFolder;
    /// The device the game is told about; a screen size of 0 takes the view size.
    host::DeviceInfo device{0, 0, 96, "Headless", "en", false};
};

class HeadlessHost final : public host::Host {
public:
    explicit HeadlessHost(HeadlessHostOptions options = {});
    ~HeadlessHost() override;

    [[nodiscard]] host::ManualClock& manualClock() { return *manualClock_; }
    [[nodiscard]] host::FixedReachability& fixedReachability() { return *fixedReachability_; }
    [[nodiscard]] RecordingAudio& recordingAudio() { return *recordingAudio_; }
    [[nodiscard]] RecordingPageBridge& recordingBridge() { return *recordingBridge_; }
    [[nodiscard]] native::CurlUrlLoader& curlLoader() { return *curlLoader_; }

    /// Queues pointer input (native pixels), taken at the next pump.
    void injectPointer(host::PointerEvent event) { injected_.push_back(event); }
    /// Changes the view size (a RESIZE follows at the next frame).
    void resize(int width, int height) { setViewSize(width, height); }
    void setDevice(const host::DeviceInfo& device) { device_ = device; }
    /// Plays the application being activated or deactivated.
    void setActive(bool active) { lifecycle_.setActive(active); }

    /// Blocks until the loads in flight have finished their transfers (their completions then run
    /// at the next pump). False when `limit` passed first.
    bool waitForLoads(std::chrono::milliseconds limit = std::chrono::seconds(30));

protected:
    void pumpInput() override;
    [[nodiscard]] std::shared_ptr<host::WebSocket> makeWebSocket() override;

private:
    host::ManualClock* manualClock_ = nullptr;
    host::FixedReachability* fixedReachability_ = nullptr;
    RecordingAudio* recordingAudio_ = nullptr;
    RecordingPageBridge* recordingBridge_ = nullptr;
    native::CurlUrlLoader* curlLoader_ = nullptr;
    std::vector<host::PointerEvent> injected_;
    std::filesystem::path tempFolder_; // removed at the end when we made it
    struct SocketIo;
    std::shared_ptr<SocketIo> socketIo_;
};

} // namespace platform::backends::headless

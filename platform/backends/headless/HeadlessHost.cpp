/*
 * Assembles a host whose clock, randomness, audio, reachability and page bridge are under the
 * test's control, while loading, images, fonts, HMAC and sockets use the native implementations.
 * The constructor builds the services in dependency order, and the destructor takes the dependent
 * ones down first. Services a test needs to steer are also kept as typed raw pointers, while the
 * host's smart pointers own them.
 */
#include "platform/backends/headless/HeadlessHost.h"

#include "platform/backends/native/BeastWebSocket.h"
#include "platform/backends/native/CurlUrlLoader.h"
#include "platform/backends/native/OpenSslHmac.h"
#include "platform/backends/native/SdlFontEngine.h"
#include "platform/backends/native/SdlImageDecoder.h"
#include "platform/host/FontEngine.h"
#include "platform/host/Log.h"

#include <boost/asio/io_context.hpp>

#include <random>

namespace platform::backends::headless {

namespace fs = std::filesystem;

// Defined here so that the header needs no Boost include. The io_context is shared by the sockets
// this host makes.
struct HeadlessHost::SocketIo {
    std::shared_ptr<boost::asio::io_context> io = std::make_shared<boost::asio::io_context>();
};

HeadlessHost::HeadlessHost(HeadlessHostOptions options) {
    if (options.dataFolder.empty()) {
        // A random name keeps runs at the same time apart. tempFolder_ is set only in this branch,
        // and the destructor relies on that to leave a caller's folder alone.
        std::random_device rd;
        tempFolder_ =
            fs::temp_directory_path() / ("qm-headless-" + std::to_string(rd()) + std::to_string(rd()));
        dataFolder_ = tempFolder_;
    } else {
        dataFolder_ = options.dataFolder;
    }
    std::error_code ec;
    fs::create_directories(dataFolder_, ec);
    appFolder_ = options.appFolder.empty() ? fs::current_path() : options.appFolder;

    auto clock = std::make_unique<host::ManualClock>(options.startWallMs);
    // The typed pointer is taken before the move, which leaves `clock` null. The same pattern is
    // used for the loader, audio, reachability and bridge below.
    manualClock_ = clock.get();
    clock_ = std::move(clock);
    random_ = std::make_unique<host::SeededRandom>(options.seed);
    storage_ = std::make_unique<host::KeyValueStore>(dataFolder_ / "local");
    appStorage_ = std::make_unique<host::AppStorage>(dataFolder_ / "storage");

    native::CurlUrlLoaderOptions loaderOptions;
    loaderOptions.baseFolder = appFolder_;
    // The loader takes its storage root from appStorage_, which must therefore exist already.
    loaderOptions.appStorageRoot = appStorage_->root();
    loaderOptions.caFile = options.caFile;
    auto loader = std::make_unique<native::CurlUrlLoader>(loaderOptions);
    curlLoader_ = loader.get();
    loader_ = std::move(loader);
    images_ = std::make_unique<native::SdlImageDecoder>();
    // The audio keeps references to the loader and the clock, so both must be made before it and
    // outlive it.
    auto audio = std::make_unique<RecordingAudio>(*loader_, *clock_);
    recordingAudio_ = audio.get();
    audio_ = std::move(audio);
    auto reachability = std::make_unique<host::FixedReachability>(options.connected);
    fixedReachability_ = reachability.get();
    reachability_ = std::move(reachability);
    auto bridge = std::make_unique<RecordingPageBridge>(options.bridgeAvailable);
    recordingBridge_ = bridge.get();
    bridge_ = std::move(bridge);
    hmac_ = std::make_unique<native::OpenSslHmac>();
    auto fonts = std::make_shared<native::SdlFontEngine>();
    host::registerStandardFaces(*fonts, options.fontFolder);
    fonts_ = fonts;
    socketIo_ = std::make_shared<SocketIo>();

    setViewSize(options.width, options.height);
    device_ = options.device;
    // One missing dimension replaces both: a device of 0 x 900 with the default view becomes 1500
    // x 844. The view size has to be set before this.
    if (device_.screenWidth <= 0 || device_.screenHeight <= 0) {
        device_.screenWidth = viewWidth();
        device_.screenHeight = viewHeight();
    }
}

HeadlessHost::~HeadlessHost() {
    // Stored values are flushed while the data folder still exists. The audio goes before the
    // loader it refers to.
    storage_->flushAll();
    audio_.reset();
    loader_.reset();
    if (!tempFolder_.empty()) {
        // The error_code form reports a failed removal without throwing, since an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(tempFolder_, ec);
    }
}

// Injected events are appended in the order they were queued, then cleared so that each is
// delivered once.
void HeadlessHost::pumpInput() {
    pointerEvents_.insert(pointerEvents_.end(), injected_.begin(), injected_.end());
    injected_.clear();
}

std::shared_ptr<host::WebSocket> HeadlessHost::makeWebSocket() {
    return std::make_shared<native::BeastWebSocket>(socketIo_->io);
}

bool HeadlessHost::waitForLoads(std::chrono::milliseconds limit) {
    return curlLoader_->waitUntilReady(limit);
}

} // namespace platform::backends::headless

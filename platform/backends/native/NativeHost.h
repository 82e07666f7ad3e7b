#pragma once
// The desktop host: an SDL2 window with an OpenGL ES 2.0 context, SDL input, SDL_mixer audio,
// libcurl loading, SDL_ttf fonts, Beast WebSockets, storage under the user data folder and
// reachability from the network interfaces.
//
//     NativeHostOptions options;
//     auto host = NativeHost::create(options, &error);     // window open, context current
//     AppRunner runner(*host);
//     host->run(runner);                                   // until the window is closed
//
// Data folder: `dataFolder` when given (the --data-dir option), else SDL's preference folder
// ($XDG_DATA_HOME/quillmark/ or ~/.local/share/quillmark/). Inside it: "local/<name>.json" for
// storage objects and "storage/" as the application storage root.
//
// No display (SDL would fall back to its invisible "offscreen" or "dummy" driver): `create` fails
// with "no display found ...". Those drivers are used only when SDL_VIDEODRIVER names them.

#include "platform/backends/runner/AppRunner.h"
#include "platform/host/Host.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace platform::backends::native {

struct NativeHostOptions {
    std::string title = "Quillmark";
    int width = 1280; ///< window size in screen points
    int height = 720;
    bool fullScreen = false;
    std::filesystem::path dataFolder; ///< empty: SDL's preference folder
    std::filesystem::path appFolder;  ///< empty: the executable's folder
    std::string caFile;               ///< extra trusted CAs (PEM) for HTTPS and WebSockets
    /// Count the loopback interface as a network (a set-up whose servers all run on this machine).
    bool loopbackIsNetwork = false;
    /// A folder with the game's two font files; empty: the Debian font packages' files.
    std::string fontFolder;
};

class NativeHost final : public host::Host {
public:
    /// Opens the window and makes its GL context current. Null (reason in *error) on failure.
    [[nodiscard]] static std::unique_ptr<NativeHost> create(const NativeHostOptions& options,
                                                            std::string* error = nullptr);
    ~NativeHost() override;

    [[nodiscard]] SDL_Window* window() const { return window_; }
    [[nodiscard]] const NativeHostOptions& options() const { return options_; }

    /// Shows the frame just rendered.
    void present();
    /// Switches between full screen (desktop resolution) and a window; F11 does it too.
    void setFullScreen(bool fullScreen);

    /// Runs frames until the user closes the window: measures each frame's real seconds (at most
    /// 0.25, so a stall does not fast-forward the game), calls runner.frame(), then `afterFrame`
    /// (when given; the frame is still in the back buffer, so it may read it; returning false
    /// ends the loop), presents, and waits for the next frame time of frameRate(). Storage is
    /// flushed at the end.
    void run(backends::AppRunner& runner, const std::function<bool()>& afterFrame = {});

protected:
    void pumpInput() override;
    [[nodiscard]] std::shared_ptr<host::WebSocket> makeWebSocket() override;

private:
    explicit NativeHost(NativeHostOptions options);
    bool open(std::string* error);
    void refreshDevice();
    void refreshViewSize();
    [[nodiscard]] int fingerId(long long sdlFinger);

    NativeHostOptions options_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool sdlStarted_ = false;
    double pointScale_ = 1;          // drawable pixels per window point
    std::vector<long long> fingers_; // SDL finger ids; index + 1 is our pointer id
    struct SocketIo;
    std::shared_ptr<SocketIo> socketIo_;
};

} // namespace platform::backends::native

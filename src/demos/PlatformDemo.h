#pragma once
// The platform's demo scene, shown until the game itself starts: coloured quads, images from a
// generated texture, a 9-slice panel and a 3-slice bar, tweens, filtered objects, text, touch
// feedback (a button that lights up, ripples where the pointer goes down) and a spinner on the
// overlay layer in native pixels.
//
// Everything is drawn from textures made here from pixels, so the demo needs no content files.

#include "platform/backends/runner/AppRunner.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"
#include "platform/events/Trackable.h"

#include <memory>

namespace game::demos {

class PlatformDemo : public platform::events::Trackable {
public:
    /// Builds the scene on the runner's stage and overlay and starts its animations. `runner` is
    /// a borrowed reference and must outlive the demo.
    explicit PlatformDemo(platform::backends::AppRunner& runner);
    ~PlatformDemo() override;
    PlatformDemo(const PlatformDemo&) = delete;
    PlatformDemo& operator=(const PlatformDemo&) = delete;

    /// Taps on the button so far.
    [[nodiscard]] int taps() const { return taps_; }

private:
    void buildBackground();
    void buildImages();
    void buildPanel();
    void buildFiltered();
    void buildButton();
    void buildOverlay();
    void fitStage(int viewWidth, int viewHeight);
    void ripple(double stageX, double stageY);

    platform::backends::AppRunner& runner_;
    std::shared_ptr<platform::display::Sprite> root_;
    std::shared_ptr<platform::display::Texture> disc_;
    std::shared_ptr<platform::display::Texture> tile_;
    std::shared_ptr<platform::display::Quad> button_;
    std::shared_ptr<platform::display::TextField> counter_;
    std::shared_ptr<platform::display::Sprite> spinner_;
    int taps_ = 0;
    const void* lastRippleTouch_ = nullptr;
    double lastRippleTime_ = -1;
};

} // namespace game::demos

#pragma once

#include "platform/display/Sprite.h"

#include <memory>

namespace platform::display {
class Texture;
}

namespace game::core::services {

/// The "No internet" screen: a sprite for the overlay layer (native pixels) holding the built-in
/// picture `noNetwork` and, above it, the fixed text "No internet" (never translated: it is shown
/// exactly when the translations may not be reachable).
///
/// Its children are made when it reaches a stage: the picture, smoothed, scaled by the screen's
/// full height / (picture height x content scale factor), so it fills the screen's height; the
/// text white, size 60, "ComicGralNonCCF", centred over the picture and sized to its content.
/// Without the built-in picture a drawn stand-in is shown (one logged warning).
class NoNetworkView : public platform::display::Sprite {
public:
    static constexpr char NAME[] = "noNetworkView";
    static constexpr char TEXT[] = "No internet";
    static constexpr char PICTURE_NAME[] = "noNetwork";
    static constexpr char TEXT_NAME[] = "noNetworkText";

    NoNetworkView();
    [[nodiscard]] static std::shared_ptr<NoNetworkView> create() { return std::make_shared<NoNetworkView>(); }

    /// Texture pixels per point of the GPU display list. Our textures carry no scale of their own
    /// (one texture pixel is one point at every screen size: the display list stretches the
    /// design space instead), so this is 1 and the picture's scale is the screen height over the
    /// picture height.
    [[nodiscard]] static double contentScaleFactor() { return 1.0; }

    /// The built-in picture, or the drawn stand-in.
    [[nodiscard]] static std::shared_ptr<platform::display::Texture> picture();

private:
    void onAddedToStage();
    bool built_ = false;
};

} // namespace game::core::services

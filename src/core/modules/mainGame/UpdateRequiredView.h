#pragma once

#include "platform/display/Sprite.h"

#include <memory>

namespace platform::display {
class Texture;
}

namespace game::core::modules::mainGame {

/// The screen shown for good when this build is older than the lowest version the game still
/// accepts: a sprite for the overlay layer (native pixels), so it shows above everything and
/// needs no theme. It holds the built-in picture `genericInfo` and, above it, the fixed text
/// "App Update Required" (not translated: the translations may never have loaded).
///
/// Its children are made when it reaches a stage: the picture, smoothed, scaled by the screen's
/// full height / (picture height x content scale factor), so it fills the screen's height; the
/// text white, size 50, "ComicGralNonCCF", centred over the picture and sized to its content.
/// Without the built-in picture a drawn stand-in is shown (one logged warning). It has no other
/// operation and no way out.
class UpdateRequiredView : public platform::display::Sprite {
public:
    static constexpr char NAME[] = "updateRequiredView";
    static constexpr char TEXT[] = "App Update Required";
    static constexpr char PICTURE_NAME[] = "genericInfo";
    static constexpr char TEXT_NAME[] = "updateRequiredText";
    static constexpr double FONT_SIZE = 50;

    UpdateRequiredView();

    /// Texture pixels per point of the GPU display list: 1 (our textures carry no scale of their
    /// own), so the picture's scale is the screen height over the picture height.
    [[nodiscard]] static double contentScaleFactor() { return 1.0; }

    /// The built-in picture, or the drawn stand-in.
    [[nodiscard]] static std::shared_ptr<platform::display::Texture> picture();

private:
    void onAddedToStage();
    bool built_ = false;
};

} // namespace game::core::modules::mainGame

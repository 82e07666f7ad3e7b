#pragma once

#include "platform/display/Texture.h"

#include <memory>
#include <string>

namespace game::core::bootstrap {

/// The start-up screens' pictures, from the program's built-in files (StartupAssets.qmv).
///
/// When the program carries no such picture (a build without the content generator, a broken
/// package) a plain stand-in drawn here is used instead, with one logged warning: a dark
/// gradient for a splash, a dark disc for the circle's label, a yellow arc for the circle.
class StartupPictures {
public:
    StartupPictures() = delete;

    /// The splash picture `width` x 844 (width 1126, 1266 or 1500).
    [[nodiscard]] static std::shared_ptr<platform::display::Texture> splash(int width);
    /// The loading circle's label picture (drawn at the circle's origin).
    [[nodiscard]] static std::shared_ptr<platform::display::Texture> circleLabel();
    /// The loading circle's turning picture.
    [[nodiscard]] static std::shared_ptr<platform::display::Texture> circle();

    /// The stand-ins, also for tests.
    [[nodiscard]] static std::shared_ptr<platform::display::Texture> drawnSplash(int width, int height);
    [[nodiscard]] static std::shared_ptr<platform::display::Texture> drawnCircleLabel();
    [[nodiscard]] static std::shared_ptr<platform::display::Texture> drawnCircle();
};

} // namespace game::core::bootstrap

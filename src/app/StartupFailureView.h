#pragma once

#include "platform/display/Sprite.h"

#include <string>

namespace game::app {

/// What the player sees when the start-up fails: a dark veil over the whole screen with a title
/// and the error's text, drawn in native pixels on the overlay layer above the splash. The
/// program keeps running (the window can be closed as usual) instead of ending at once.
class StartupFailureView : public platform::display::Sprite {
public:
    static constexpr char NAME[] = "startupFailure";
    static constexpr char TITLE[] = "The game could not start";

    /// `width` x `height`: the screen in native pixels; `detail`: what went wrong.
    StartupFailureView(double width, double height, std::string detail);

    [[nodiscard]] const std::string& detail() const { return detail_; }

private:
    std::string detail_;
};

} // namespace game::app

#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <string>

namespace platform::display {
class Texture;
}
namespace game::core::services {
class AssetsManager;
}

namespace game::core::modules::gameplay {

/// A player's card of the challenge results: on a background cut in three (caps 57, centre 6),
/// the player's picture in a photo frame and, to its right, the result, the name and the points.
/// The panel sets the public fields, then calls `updateView` once.
class BreakDownChallengeItem : public platform::display::Sprite {
public:
    static constexpr char USER_IMG[] = "user_img";
    static constexpr char USER_IMG_FRAME[] = "user_frame";
    static constexpr char USER_STATUS[] = "user_status";
    static constexpr char USER_NAME[] = "user_name";
    static constexpr char USER_POINTS[] = "user_points";
    /// The picture's side.
    static constexpr double USER_IMG_SQUARE_DIMS = 110;

    /// Placed at (x, y); the background `itemTexture` (null: none) `itemWidth` wide.
    BreakDownChallengeItem(double x, double y, std::shared_ptr<platform::display::Texture> itemTexture,
                           double itemWidth, std::shared_ptr<services::AssetsManager> assetsManager);

    /// The player's picture (null: none is drawn).
    std::shared_ptr<platform::display::DisplayObject> user;
    std::string userStatus, userName, userPoints;

    /// Draws the picture in its frame, then each text that is not empty, each replacing an
    /// earlier label of its name.
    void updateView();

    void dispose() override;

private:
    double width_;
    double height_ = 0;
    std::shared_ptr<services::AssetsManager> assets_;
};

} // namespace game::core::modules::gameplay

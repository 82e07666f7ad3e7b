#pragma once

#include "platform/controls/Button.h"
#include "platform/controls/ImageLoader.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <memory>
#include <string>

namespace game::core::services {

/// Options of a `PromoPopupView`.
struct PromoPopupViewOptions {
    /// The picture's https address (empty: an empty picture box).
    std::string pictureUrl;
    /// "shop/energy", "shop/cards", "shop/packs", or "" for a picture that cannot be tapped.
    std::string clickAction;
    /// The text of the picture's button, shown only with a click action.
    std::string buttonLabel;
};

/// One promotion popup: the picture (778 x 749) from the content server; with a click action an
/// "invite_button" labelled `buttonLabel`, 0.4 of the picture wide, centred, its bottom 0.15 of
/// the picture's height above the picture's bottom and not touchable itself (the tap reaches the
/// picture under it); and a "close-rounded" button (68 x 63) centred on the picture's top right
/// corner.
///
/// It only reports: `onPictureTapped` when a touch ends on the picture, `onClose` when the close
/// button is triggered (once), `onPictureFailed` when the picture could not be loaded. The owner
/// decides and disposes the view.
class PromoPopupView : public platform::display::Sprite {
public:
    static constexpr double PICTURE_WIDTH = 778;
    static constexpr double PICTURE_HEIGHT = 749;
    static constexpr double CLOSE_WIDTH = 68;
    static constexpr double CLOSE_HEIGHT = 63;

    explicit PromoPopupView(PromoPopupViewOptions options);

    /// Builds the children; call once, after construction.
    void build();

    std::function<void(PromoPopupView&)> onPictureTapped;
    std::function<void(PromoPopupView&)> onClose;
    std::function<void(PromoPopupView&)> onPictureFailed;

    [[nodiscard]] const PromoPopupViewOptions& options() const { return options_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::ImageLoader>& picture() const { return picture_; }
    /// The picture's button; null without a click action.
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& actionButton() const {
        return actionButton_;
    }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& closeButton() const {
        return closeButton_;
    }

private:
    PromoPopupViewOptions options_;
    std::shared_ptr<platform::controls::ImageLoader> picture_;
    std::shared_ptr<platform::controls::Button> actionButton_;
    std::shared_ptr<platform::controls::Button> closeButton_;
};

} // namespace game::core::services

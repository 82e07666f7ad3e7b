#pragma once

#include "core/view/GenericView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::controls {
class Button;
}
namespace platform::display {
class DisplayObject;
class Image;
class Texture;
} // namespace platform::display
namespace game::core::bootstrap {
class MobileLoadingCircle;
}

namespace game::core::modules::mainGame {

/// The pre-menu: the first screen after start-up, where the player chooses between playing as a
/// guest and logging in through the social network.
///
/// It builds itself when it is added to the stage:
/// - a phone social session already open at launch (`FacebookMobile::hasOpenSesion`): nothing is
///   drawn; the view goes on at once as if the social login had been chosen;
/// - otherwise, from back to front: a 1500 x 844 block in 0x120D1F, the background picture that
///   suits the screen's shape (`backgroundWidthFor`), centred on the 1500 x 844 design, and the
///   play and social-login picture buttons, one above the other on the left part of the picture,
///   labelled in "ComicGralNonCCF" 80, white.
///
/// A choice takes the buttons off the view, puts a `MobileLoadingCircle` on the overlay layer
/// where the buttons were (in the middle of the screen when there were none) and dispatches
/// `PLAY_FROM_PRE_MENU` on the view, not bubbling, with a `bool` as data: true for the social
/// login, false for guest play. The view stays as it is until the next screen replaces it, or
/// until the flow gives the choice back (`giveChoiceBack`, after a login that came to nothing).
///
/// The circle stays on the overlay layer until someone clears the layer; the view tolerates that
/// it is already gone.
class MainPreMenuView : public view::GenericView {
public:
    static constexpr char NAME[] = "MainPreMenuView";
    /// The choice event; its data is a `bool` (true: social login).
    static constexpr char PLAY_FROM_PRE_MENU[] = "play_from_pre_menu";
    static constexpr char FONT[] = "ComicGralNonCCF";
    static constexpr double FONT_SIZE = 80;
    static constexpr unsigned BACKDROP_COLOR = 0x120D1F;
    static constexpr char PLAY_LABEL_KEY[] = "PreMenu_playButton";
    static constexpr char LOGIN_LABEL_KEY[] = "PreMenu_loginButton";
    /// The backgrounds' widths; all are 844 high.
    static constexpr int NARROW_BACKGROUND = 1126;
    static constexpr int MIDDLE_BACKGROUND = 1266;
    static constexpr int WIDE_BACKGROUND = 1500;

    MainPreMenuView();
    ~MainPreMenuView() override;

    /// The width of the background for a screen of aspect ratio `ratio` (full-screen width over
    /// height): 1126 up to 1126/844 x 1.1, 1266 up to 1.65 (1.5 x 1.1), 1500 above.
    [[nodiscard]] static int backgroundWidthFor(double ratio);

    /// Puts the two buttons back (drawing the screen first when it was never drawn) and takes
    /// its loading circle off the overlay layer, so the player can choose again. Nothing
    /// happens while no choice is pending.
    void giveChoiceBack();

    /// What the view shows, once built (null before, or when nothing was drawn).
    [[nodiscard]] const std::shared_ptr<platform::display::Image>& background() const { return background_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& playButton() const {
        return playButton_;
    }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& loginButton() const {
        return loginButton_;
    }
    /// The circle shown since the last choice; null before a choice and after `giveChoiceBack`.
    [[nodiscard]] const std::shared_ptr<bootstrap::MobileLoadingCircle>& loadingCircle() const {
        return loadingCircle_;
    }
    /// What the next choice takes away: the two buttons, and the circle once shown.
    [[nodiscard]] const std::vector<std::shared_ptr<platform::display::DisplayObject>>&
    buttonsToRemove() const {
        return buttonsToRemove_;
    }

private:
    void onAddedToStage();
    void draw();
    void choose(bool socialLogin);
    void removeLoadingCircle();
    [[nodiscard]] std::shared_ptr<platform::controls::Button>
    makeButton(const std::shared_ptr<platform::display::Texture>& picture, const std::string& labelKey,
               double labelLeft);
    [[nodiscard]] std::string text(const std::string& key) const;

    bool built_ = false;
    bool choicePending_ = false;
    std::shared_ptr<platform::display::Image> background_;
    std::shared_ptr<platform::controls::Button> playButton_;
    std::shared_ptr<platform::controls::Button> loginButton_;
    std::shared_ptr<bootstrap::MobileLoadingCircle> loadingCircle_;
    std::vector<std::shared_ptr<platform::display::DisplayObject>> buttonsToRemove_;
};

} // namespace game::core::modules::mainGame

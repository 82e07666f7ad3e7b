#pragma once

#include "core/view/GenericView.h"

#include <memory>
#include <string>

namespace platform::controls {
class Button;
}
namespace platform::display {
class Texture;
}

namespace game::core::services {

/// The game's own social login screen, shown when an operation needs a social session that is not
/// open: a full-screen background, a dialog box near the top with the title and a description,
/// the social login button at the bottom right ("login_from_view") and a back button at the
/// bottom left ("close_login_view"). Built from the program's built-in pictures when it is first
/// added to the stage; a missing picture is drawn as a plain stand-in.
class FacebookMobileLoginView : public view::GenericView {
public:
    static constexpr char NAME[] = "FacebookMobileLoginView";
    static constexpr char FONT[] = "ComicGralNonCCF";
    static constexpr double BOX_WIDTH = 525;
    static constexpr double BOX_HEIGHT = 115;
    static constexpr double LOGIN_TEXT_WIDTH = 405;

    FacebookMobileLoginView();

    /// The two buttons once built (null before).
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& loginButton() const {
        return loginButton_;
    }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& backButton() const {
        return backButton_;
    }

private:
    void build();
    std::string text(const std::string& key) const;
    static std::shared_ptr<platform::display::Texture> picture(const std::string& name, int width, int height,
                                                               unsigned color);

    bool built_ = false;
    std::shared_ptr<platform::controls::Button> loginButton_;
    std::shared_ptr<platform::controls::Button> backButton_;
};

} // namespace game::core::services

#pragma once

#include "platform/display/TextureAtlas.h"
#include "platform/events/Trackable.h"
#include "theme/ThemeExtension.h"

#include <memory>
#include <string>

namespace game::theme {

/// The extension "gameplay_extension": the gameplay atlas (registered as
/// "ui.theme.extensiongameplay_extension") and the styles of the level screens: the top and
/// bottom bars with their buttons and labels, the object counter, the results panel's secondary
/// button and the leaderboard's send-energy and invite buttons.
///
/// The close button's picture is the atlas region "Buttons/close_mobile". A picture or
/// description that does not load logs, sends the analytics error "Gameplay Assets not found"
/// and completes with false (the level can then go on with the plain skins).
class GamePlayExtension : public ThemeExtension, public platform::events::Trackable {
public:
    static constexpr char NAME[] = "gameplay_extension";
    static constexpr char ATLAS_ID[] = "ui.theme.extensiongameplay_extension";
    static constexpr char PICTURE_URL[] = "../global/ui/gameplay/atlas/gameplay_extension.png";
    static constexpr char XML_URL[] = "../global/ui/gameplay/atlas/gameplay_extension.xml";
    static constexpr char CLOSE_TEXTURE[] = "Buttons/close_mobile";
    static constexpr char FAILURE_EVENT[] = "Gameplay Assets not found";

    /// Starts loading; `completion` runs once, with the outcome.
    GamePlayExtension(BaseTheme& theme, ExtensionCompletion completion);
    ~GamePlayExtension() override;

    void unregister() override;
    /// The gameplay atlas once loaded, else null.
    std::shared_ptr<platform::display::TextureAtlas> atlas;

private:
    void registerInitializers();

    BaseTheme* theme_;
    ExtensionCompletion completion_;
    bool registered_ = false;
    bool released_ = false;
};

} // namespace game::theme

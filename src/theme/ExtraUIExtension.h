#pragma once

#include "platform/display/TextureAtlas.h"
#include "platform/events/Trackable.h"
#include "theme/ThemeExtension.h"

#include <map>
#include <memory>
#include <string>

namespace game::theme {

/// The colours of a card description: the text, its shadow copy and the highlighted words.
struct CardDescriptionStyle {
    unsigned front;
    unsigned shadow;
    unsigned highlight;
};

/// The extension "extra_ui_extension": the extra UI atlas (daily bonus, boosters selection,
/// card library, scoops), the game sounds for the whole game (the movie class "GamePlaySounds",
/// as the namespace "ui.theme.extensiongameplay_extension": "...sound.magia"), the card
/// description text style ("cd") and the card button styles ("cards").
///
/// It loads its three files as one package through the theme's loader. When one is missing it
/// sends the critical analytics error "Extra UI Assets not found", registers nothing and
/// completes with false, so the callers waiting for it can go on without it.
class ExtraUIExtension : public ThemeExtension, public platform::events::Trackable {
public:
    static constexpr char NAME[] = "extra_ui_extension";
    static constexpr char ATLAS_ID[] = "ui.theme.extensionextra_ui_extension";
    static constexpr char SOUNDS_NAMESPACE[] = "ui.theme.extensiongameplay_extension";
    static constexpr char PICTURE_URL[] = "../global/ui/extraUI/atlas/extra_ui.png";
    static constexpr char XML_URL[] = "../global/ui/extraUI/atlas/extra_ui.xml";
    static constexpr char SOUNDS_URL[] = "../global/ui/gameplay/atlas/../sound/GamePlaySounds";
    static constexpr char SOUNDS_CLASS[] = "GamePlaySounds";
    static constexpr char FAILURE_EVENT[] = "Extra UI Assets not found";

    /// Style names of the card descriptions.
    static constexpr char CARDS_DESC[] = "cd";
    static constexpr char CARDS_FRONT_FONT[] = "front";
    static constexpr char CARDS_SHADOW_FONT[] = "shadow";
    static constexpr char CARDS_HIGHLIGHT_FONT[] = "highlight";
    static constexpr char BOOSTER_STYLE_1[] = "booster_style_1";
    static constexpr char BOOSTER_STYLE_2[] = "booster_style_2";
    static constexpr char MAIN_STYLE_1[] = "main_style_1";
    static constexpr char MAIN_STYLE_2[] = "main_style_2";
    static constexpr char SEC_STYLE_1[] = "sec_style_1";
    static constexpr char SEC_STYLE_2[] = "sec_style_2";
    static constexpr double CARDS_DESC_SIZE = 30;

    static constexpr unsigned CARDS_FRONT_FONT_COLOR = 0x683E03;
    static constexpr unsigned CARDS_FRONT_FONT_COLOR_2 = 0x272727;
    static constexpr unsigned CARDS_FRONT_FONT_COLOR_3 = 0xFFE116;
    static constexpr unsigned CARDS_FRONT_FONT_COLOR_4 = 0x371403;
    static constexpr unsigned CARDS_SHADOW_FONT_COLOR = 0xFFBF65;
    static constexpr unsigned CARDS_SHADOW_FONT_COLOR_2 = 0xF0D6A8;
    static constexpr unsigned CARDS_SHADOW_FONT_COLOR_3 = 0xF6C372;
    static constexpr unsigned CARDS_SHADOW_FONT_COLOR_4 = 0xFFAB50;
    static constexpr unsigned CARDS_SHADOW_FONT_COLOR_5 = 0x00D767;
    static constexpr unsigned CARDS_HIGHLIGHT_FONT_COLOR = 0xFFFFFF;
    static constexpr unsigned CARDS_HIGHLIGHT_FONT_COLOR_2 = 0x000000;
    static constexpr unsigned CARDS_HIGHLIGHT_FONT_COLOR_3 = 0x3E7888;

    /// Starts loading; `completion` runs once, with the outcome.
    ExtraUIExtension(BaseTheme& theme, ExtensionCompletion completion);
    ~ExtraUIExtension() override;

    /// The colour style table.
    [[nodiscard]] static const std::map<std::string, CardDescriptionStyle>& getCardsDescriptionStyles();
    [[nodiscard]] static bool hasCardDescriptionStyle(const std::string& colourStyle);
    /// The text of a card description as shown: the "**" run of its first marked line bare, and
    /// (unless `role` is "shadow") wrapped in a font tag of the style's highlight colour.
    [[nodiscard]] static std::string
    cardDescriptionText(const std::string& text, const std::string& colourStyle, const std::string& role);
    /// The colour of `role` ("front", "shadow", "highlight") in `colourStyle`; 0x683E03 when
    /// either is unknown.
    [[nodiscard]] static unsigned cardDescriptionColour(const std::string& colourStyle,
                                                        const std::string& role);

    void unregister() override;
    /// The extra UI atlas once loaded, else null.
    std::shared_ptr<platform::display::TextureAtlas> atlas;

private:
    void registerInitializers();

    BaseTheme* theme_;
    ExtensionCompletion completion_;
    bool registered_ = false;
    bool released_ = false;
};

} // namespace game::theme

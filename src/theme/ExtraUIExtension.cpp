/*
 * Skins the card screens' buttons and formats card description text once its picture, atlas
 * description and sounds have arrived. The constructor starts one load, and its callback makes the
 * atlas, registers the assets, installs the initializers and only then reports success. The
 * initializers use the button table and the static text functions, which need no loaded files.
 * `released_` stops a late answer from installing anything, and `registered_` tells `unregister`
 * whether there are initializers to remove.
 */
#include "theme/ExtraUIExtension.h"

#include "core/services/assets/AssetTypes.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/controls/Button.h"
#include "platform/controls/TextFieldTextRenderer.h"
#include "platform/controls/ToggleButton.h"
#include "platform/host/FontEngine.h"
#include "theme/BaseTheme.h"
#include "theme/ExtensionFiles.h"

#include <cstdio>

namespace game::theme {

using core::services::LoaderManager;
using namespace platform::controls;

namespace {

struct CardButtonStyle {
    const char* name;
    const char* normal;
    const char* disabled; // null: as normal
    const char* selected; // null: as normal
};

// Rows are tried from top to bottom and the first name found wins, so a button carrying two of
// these names gets the upper row's skin.
constexpr CardButtonStyle kCardButtons[] = {
    {"pagination_next", "Cards/next_button", "Cards/next_button_off", nullptr},
    {"pagination_prev", "Cards/previous_button", "Cards/previous_button_off", nullptr},
    {"filter_all", "Cards/all_filter", nullptr, "Cards/all_filter_on"},
    {"filter_booster", "Cards/booster_filter", nullptr, "Cards/booster_filter_on"},
    {"filter_special", "Cards/special_filter", nullptr, "Cards/special_filter_on"},
    {"filter_exlusive", "Cards/exclusive_filter", nullptr, "Cards/exclusive_filter_on"},
    {"filter_time", "Boosters_Selection/Filters/time", nullptr, "Boosters_Selection/Filters/time_on"},
    {"filter_hint", "Boosters_Selection/Filters/clue", nullptr, "Boosters_Selection/Filters/clue_on"},
    {"filter_multiplier", "Boosters_Selection/Filters/x2", nullptr, "Boosters_Selection/Filters/x2_on"},
    {"close", "Cards/close_button", nullptr, nullptr},
};

// The result points into the static table, so it needs no owner; null means that the button
// carries none of the names.
const CardButtonStyle* cardButtonStyle(const Button& b) {
    for (const auto& s : kCardButtons)
        if (b.styleNameList().contains(s.name)) return &s;
    return nullptr;
}

// Gives lower-case digits without a prefix, so 0xFFAA00 becomes "ffaa00" and the caller adds the
// "#". Eight digits and the terminator fit the buffer.
std::string hex(unsigned colour) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", colour);
    return buffer;
}

} // namespace

ExtraUIExtension::ExtraUIExtension(BaseTheme& theme, ExtensionCompletion completion)
    : theme_(&theme), completion_(std::move(completion)) {
    // The positions are a contract with the callback below, which reads the picture at 0, the XML
    // at 1 and the sounds at 2.
    core::services::ResourceList files(3);
    files[0].type = LoaderManager::SWF_IMAGE_RESOURCE;
    files[0].url = PICTURE_URL;
    files[1].type = LoaderManager::TEXT_BINARY_RESOURCE;
    files[1].url = XML_URL;
    files[2].type = LoaderManager::SWF_EMBEDDED_RESOURCE;
    files[2].url = SOUNDS_URL;
    files[2].className = SOUNDS_CLASS;
    extension_files::load(theme, std::move(files), *this, [this](const core::services::ResourceList* loaded) {
        // The object can outlive its release while the load is still running; without this test
        // the styles would be installed after `unregister` had taken them back.
        if (released_) return;
        auto made = extension_files::atlas(loaded, 0, 1);
        const auto sounds = loaded && (*loaded)[2].content ? (*loaded)[2].content->movieClass() : nullptr;
        // Moved to a local because the callback may release this extension, which clears
        // `completion_`; it also ensures a single call.
        auto done = std::move(completion_);
        // Atlas and sounds stand or fall together: if either is missing, nothing is registered and
        // the callback gets false.
        if (!made || !sounds) {
            extension_files::reportFailure(NAME, FAILURE_EVENT);
            if (done) done(false);
            return;
        }
        atlas = std::move(made);
        if (auto& assets = theme_->assetsManager) {
            assets->registerAsset(core::services::AssetTypes::SWF, SOUNDS_NAMESPACE, sounds);
            assets->registerAsset(core::services::AssetTypes::ATLAS, ATLAS_ID, atlas);
        }
        // Needs `atlas` to be set, as the skin maker is built from it, and comes before
        // `done(true)` so that controls created in the callback already find their styles.
        registerInitializers();
        if (done) done(true);
    });
}

ExtraUIExtension::~ExtraUIExtension() = default;

const std::map<std::string, CardDescriptionStyle>& ExtraUIExtension::getCardsDescriptionStyles() {
    // Built on the first call and shared afterwards, so the returned reference stays usable.
    static const std::map<std::string, CardDescriptionStyle> styles = {
        {BOOSTER_STYLE_1, {CARDS_FRONT_FONT_COLOR, CARDS_SHADOW_FONT_COLOR, CARDS_HIGHLIGHT_FONT_COLOR}},
        {BOOSTER_STYLE_2,
         {CARDS_FRONT_FONT_COLOR_2, CARDS_SHADOW_FONT_COLOR_2, CARDS_HIGHLIGHT_FONT_COLOR_2}},
        {MAIN_STYLE_1, {CARDS_FRONT_FONT_COLOR_2, CARDS_SHADOW_FONT_COLOR_3, CARDS_HIGHLIGHT_FONT_COLOR_3}},
        {MAIN_STYLE_2, {CARDS_FRONT_FONT_COLOR_3, CARDS_SHADOW_FONT_COLOR_3, CARDS_HIGHLIGHT_FONT_COLOR}},
        {SEC_STYLE_1, {CARDS_FRONT_FONT_COLOR_2, CARDS_SHADOW_FONT_COLOR_5, CARDS_HIGHLIGHT_FONT_COLOR}},
        {SEC_STYLE_2, {CARDS_FRONT_FONT_COLOR_4, CARDS_SHADOW_FONT_COLOR_4, CARDS_HIGHLIGHT_FONT_COLOR}},
    };
    return styles;
}

bool ExtraUIExtension::hasCardDescriptionStyle(const std::string& colourStyle) {
    return getCardsDescriptionStyles().contains(colourStyle);
}

unsigned ExtraUIExtension::cardDescriptionColour(const std::string& colourStyle, const std::string& role) {
    auto it = getCardsDescriptionStyles().find(colourStyle);
    if (it == getCardsDescriptionStyles().end()) return CARDS_FRONT_FONT_COLOR;
    if (role == CARDS_FRONT_FONT) return it->second.front;
    if (role == CARDS_SHADOW_FONT) return it->second.shadow;
    if (role == CARDS_HIGHLIGHT_FONT) return it->second.highlight;
    // An unknown role gets the general front colour, not the `front` of the style that was found.
    return CARDS_FRONT_FONT_COLOR;
}

// Turns one `**` run into highlighted HTML. "Gain **two** extra" has marks at 5 and 10, so the run
// is the 7 characters "**two**" and only "two" is kept, inside a font tag. With several pairs on a
// line the run spans them all: "**b** c **d**" becomes one highlighted "b c d".
std::string ExtraUIExtension::cardDescriptionText(const std::string& text, const std::string& colourStyle,
                                                  const std::string& role) {
    static constexpr std::string_view mark = "**";
    // The run: from the first mark of a line that has a second one, to that line's last mark.
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        const auto newline = text.find('\n', lineStart);
        const std::size_t lineEnd = newline == std::string::npos ? text.size() : newline;
        const auto first = text.find(mark, lineStart);
        // The search for `first` is not bounded by the line, so this also rejects a mark on a
        // later line. Two marks need four characters, which keeps the subtraction below from
        // wrapping.
        if (first != std::string::npos && first + 2 * mark.size() <= lineEnd) {
            const auto last = text.rfind(mark, lineEnd - mark.size());
            // The marks must not overlap: in "***x" they are found at 0 and 1, so the text is left
            // alone.
            if (last != std::string::npos && last >= first + mark.size()) {
                const std::string run = text.substr(first, last + mark.size() - first);
                std::string bare;
                for (std::size_t i = 0; i < run.size();) {
                    if (run.compare(i, mark.size(), mark) == 0) {
                        i += mark.size();
                    } else {
                        bare += run[i++];
                    }
                }
                // The shadow copy gets the bare text, because a font tag would paint the highlight
                // colour over the shadow's own.
                const std::string shown =
                    role == CARDS_SHADOW_FONT
                        ? bare
                        : "<font color='#" + hex(cardDescriptionColour(colourStyle, CARDS_HIGHLIGHT_FONT)) +
                              "'>" + bare + "</font>";
                // Returns at the first line with a run; marks on later lines stay in the text.
                return text.substr(0, first) + shown + text.substr(first + run.size());
            }
        }
        if (newline == std::string::npos) break;
        lineStart = newline + 1;
    }
    return text;
}

void ExtraUIExtension::registerInitializers() {
    registered_ = true;
    // Shared by the copies of the lambda held in the watcher, so the skin maker lives as long as
    // an initializer uses it.
    auto skins = std::make_shared<SkinMaker>(atlas);
    auto cardButton = [skins](Button& b, ToggleButton* toggle) {
        const auto* style = cardButtonStyle(b);
        if (!style) return;
        b.setDefaultSkin(skins->make(SkinSpec::plain(style->normal)));
        b.setSkin(ButtonState::Disabled,
                  skins->make(SkinSpec::plain(style->disabled ? style->disabled : style->normal)));
        if (toggle)
            toggle->setDefaultSelectedSkin(
                skins->make(SkinSpec::plain(style->selected ? style->selected : style->normal)));
    };
    auto& watcher = theme_->watcher();
    watcher.registerInitializer<Button>([cardButton](Button& b) { cardButton(b, nullptr); },
                                        std::string("cards"));
    // The watcher matches the exact class, so toggles need their own entry besides the one for
    // `Button`.
    watcher.registerInitializer<ToggleButton>([cardButton](ToggleButton& t) { cardButton(t, &t); },
                                              std::string("cards"));
    watcher.registerInitializer<TextFieldTextRenderer>(
        [](TextFieldTextRenderer& r) {
            // Order matters: the colour style comes first and the role second, and a name added
            // ahead of them shifts both. With fewer than two names both stay empty and the general
            // front colour applies.
            const auto& names = r.styleNameList();
            const std::string colourStyle = names.size() >= 2 ? names[0] : std::string();
            const std::string role = names.size() >= 2 ? names[1] : std::string();
            r.setEmbedFonts(true);
            r.setWordWrap(true);
            r.setSnapToPixels(true);
            r.setIsHTML(true);
            platform::display::TextFormat format;
            format.font = platform::host::FontEngine::COMIC_FACE;
            format.size = CARDS_DESC_SIZE;
            format.color = cardDescriptionColour(colourStyle, role);
            format.hAlign = platform::display::HAlign::Center;
            r.setTextFormat(format);
            r.setText(cardDescriptionText(r.text(), colourStyle, role));
        },
        std::string(CARDS_DESC));
}

// Works in any state: during a load it only blocks the coming answer and drops the callback, and
// after a failure there are no initializers to remove.
void ExtraUIExtension::unregister() {
    released_ = true;
    completion_ = nullptr;
    if (registered_) {
        auto& watcher = theme_->watcher();
        watcher.removeInitializer<Button>(std::string("cards"));
        watcher.removeInitializer<ToggleButton>(std::string("cards"));
        watcher.removeInitializer<TextFieldTextRenderer>(std::string(CARDS_DESC));
        registered_ = false;
    }
    if (theme_->assetsManager) theme_->assetsManager->unregister(ATLAS_ID);
    // Disposed last, after the initializers and the asset entry are gone, so that no new skin is
    // cut from a dead atlas.
    if (atlas) atlas->dispose();
    atlas.reset();
}

} // namespace game::theme

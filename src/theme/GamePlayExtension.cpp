/*
 * Loads a picture and its XML description as one package, turns them into an atlas and styles the
 * controls of the level screens with it. The constructor starts the load; its callback registers
 * first the atlas and then the initializers before it reports success. The initializers share one
 * `SkinMaker`, from which they take the skins for a control with a matching style name.
 * `unregister` undoes this, led by two flags: `released_` stops a load still in flight and
 * `registered_` tells whether there are initializers to remove.
 */
#include "theme/GamePlayExtension.h"

#include "core/services/assets/AssetTypes.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/controls/Button.h"
#include "platform/controls/Header.h"
#include "platform/controls/Label.h"
#include "platform/display/Image.h"
#include "platform/host/FontEngine.h"
#include "theme/BaseTheme.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/ExtensionFiles.h"

namespace game::theme {

using core::services::LoaderManager;
using namespace platform::controls;

namespace {

// The name tables serve both `registerInitializers` and `unregister`, so a style listed here is
// also taken off the watcher again.
constexpr const char* kHeaderButtons[] = {"gameplay_header_close_button", "gameplay_header_sound_button",
                                          "gameplay_header_fullscreen_button"};
// `registerInitializers` picks these by index, so their order matters: 0 gets the bronze skin, 1
// the green skin with an icon, 2 the green skin alone.
constexpr const char* kShadowButtons[] = {"gameplay_secondary", "leaderboard_send_energy",
                                          "leaderboard_invite"};
constexpr const char* kHeaders[] = {"gameplay_header", "gameplay_header_bottom"};
// Paired by index with the `labels` table in `registerInitializers`: entry 1, for instance, gets
// the row with 40 and 0xFFFFFF. The loop there is bounded by this array, so a name added here
// needs a row in that table.
constexpr const char* kLabels[] = {"gameplay_header_label_orange", "gameplay_header_label_white",
                                   "gameplay_object_label"};
constexpr char kCounter[] = "gameplay_objects_counter";

// A skin for every state: the button falls back on its default skin in each of them.
void skinAllStates(Button& b, std::shared_ptr<platform::display::DisplayObject> skin) {
    b.setDefaultSkin(std::move(skin));
    b.setSkin(ButtonState::Disabled, nullptr);
}

} // namespace

GamePlayExtension::GamePlayExtension(BaseTheme& theme, ExtensionCompletion completion)
    : theme_(&theme), completion_(std::move(completion)) {
    // The order is fixed by the callback below, which builds the atlas from entry 0 as the picture
    // and entry 1 as the description.
    core::services::ResourceList files(2);
    files[0].type = LoaderManager::SWF_IMAGE_RESOURCE;
    files[0].url = PICTURE_URL;
    files[1].type = LoaderManager::TEXT_BINARY_RESOURCE;
    files[1].url = XML_URL;
    extension_files::load(theme, std::move(files), *this, [this](const core::services::ResourceList* loaded) {
        // After `unregister` a load that still ends must leave no trace: no atlas, no
        // registration, no failure report.
        if (released_) return;
        auto made = extension_files::atlas(loaded, 0, 1);
        // Moved to a local before any call, so the function being run stays alive even if it calls
        // `unregister`, which clears the member.
        auto done = std::move(completion_);
        if (!made) {
            extension_files::reportFailure(NAME, FAILURE_EVENT);
            if (done) done(false);
            return;
        }
        atlas = std::move(made);
        if (auto& assets = theme_->assetsManager)
            assets->registerAsset(core::services::AssetTypes::ATLAS, ATLAS_ID, atlas);
        registerInitializers();
        // Comes last, so the caller finds the atlas and the styles in place when it is told of the
        // success.
        if (done) done(true);
    });
}

GamePlayExtension::~GamePlayExtension() = default;

void GamePlayExtension::registerInitializers() {
    registered_ = true;
    // Every skin initializer copies this pointer, which keeps the maker and its atlas object alive
    // as long as the watcher holds them. Sharing one maker also means that a region missing for
    // several controls is reported once.
    auto skins = std::make_shared<SkinMaker>(atlas);
    auto& watcher = theme_->watcher();

    auto headerButton = [skins](Button& b) {
        // One initializer serves all three header buttons and tells them apart by style name; a
        // button with neither of the first two names gets the fullscreen picture.
        const char* texture = b.styleNameList().contains("gameplay_header_close_button") ? CLOSE_TEXTURE
                              : b.styleNameList().contains("gameplay_header_sound_button")
                                  ? "Buttons/sound_button"
                                  : "Buttons/fullscreen_button";
        skinAllStates(b, skins->make(SkinSpec::plain(texture)));
    };
    for (const char* name : kHeaderButtons)
        watcher.registerInitializer<Button>(headerButton, std::string(name));
    watcher.registerInitializer<Button>(
        [skins](Button& b) {
            // Cut into columns: the first 10 pixels stay fixed, the next 11 stretch and the rest
            // stays fixed.
            skinAllStates(b, skins->make(SkinSpec::slice3("Controls/sc3_boton_contador_inf", 10, 11)));
            b.setWidth(140);
            b.setVerticalAlign(VerticalAlign::Bottom);
            b.setPadding({.left = 0, .right = 0, .top = 0, .bottom = 10});
        },
        std::string(kCounter));

    watcher.registerInitializer<ButtonLabelShadow>(
        [skins](ButtonLabelShadow& b) {
            skinAllStates(b, skins->make(SkinSpec::slice3("Buttons/sc3_btn_bronce", 11, 6)));
        },
        std::string(kShadowButtons[0]));
    watcher.registerInitializer<ButtonLabelShadow>(
        [skins](ButtonLabelShadow& b) {
            skinAllStates(b, skins->make(SkinSpec::slice3("Buttons/sc3_boton_send_verde", 12, 6)));
            b.setDefaultIcon(skins->make(SkinSpec::plain("icons/rayo_send")));
        },
        std::string(kShadowButtons[1]));
    watcher.registerInitializer<ButtonLabelShadow>(
        [skins](ButtonLabelShadow& b) {
            skinAllStates(b, skins->make(SkinSpec::slice3("Buttons/sc3_boton_send_verde", 12, 6)));
        },
        std::string(kShadowButtons[2]));

    watcher.registerInitializer<Header>(
        [skins](Header& h) {
            h.setBackgroundSkin(skins->make(SkinSpec::slice3("Panels/sc3_barra_sup", 50, 33)));
        },
        std::string(kHeaders[0]));
    watcher.registerInitializer<Header>(
        [skins](Header& h) {
            h.setBackgroundSkin(skins->make(SkinSpec::slice3("Panels/sc3_barra_inf", 8, 8)));
        },
        std::string(kHeaders[1]));

    const TextStyle labels[] = {{platform::host::FontEngine::COMIC_FACE, 25, 0xD6A351, 5},
                                {platform::host::FontEngine::COMIC_FACE, 40, 0xFFFFFF, 2},
                                {platform::host::FontEngine::COMIC_FACE, 20, 0x332814, 2}};
    for (std::size_t i = 0; i < std::size(kLabels); ++i)
        watcher.registerInitializer<Label>(
            [factory = styledTextRenderer(labels[i])](Label& l) { l.setTextRendererFactory(factory); },
            std::string(kLabels[i]));
}

void GamePlayExtension::unregister() {
    // Set before anything else, and never cleared, so that a load ending later returns at once.
    released_ = true;
    completion_ = nullptr;
    // False while loading, after a failed load and after an earlier `unregister`; there are then
    // no initializers to remove. Each removal names the same control type as its registration.
    if (registered_) {
        auto& watcher = theme_->watcher();
        for (const char* name : kHeaderButtons)
            watcher.removeInitializer<Button>(std::string(name));
        watcher.removeInitializer<Button>(std::string(kCounter));
        for (const char* name : kShadowButtons)
            watcher.removeInitializer<ButtonLabelShadow>(std::string(name));
        for (const char* name : kHeaders)
            watcher.removeInitializer<Header>(std::string(name));
        for (const char* name : kLabels)
            watcher.removeInitializer<Label>(std::string(name));
        registered_ = false;
    }
    // Only the atlas itself: the game sounds below the same namespace belong to the extra UI extension.
    if (theme_->assetsManager)
        theme_->assetsManager->unregister(ATLAS_ID, core::services::AssetsManager::Unregister::ExactId);
    // Null unless a load has succeeded. The reset below makes a second call skip the disposal.
    if (atlas) atlas->dispose();
    atlas.reset();
}

} // namespace game::theme

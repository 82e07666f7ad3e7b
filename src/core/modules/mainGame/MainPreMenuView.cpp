/*
 * Draws the two-button choice on the first stage entry, or goes straight to the social choice when
 * a session is already open. The buttons and that shortcut all lead into `choose`, which clears
 * the buttons away, shows a loading circle and dispatches the event; `giveChoiceBack` reverses it.
 * `choicePending_` is the latch between the two: `choose` acts only while it is false,
 * `giveChoiceBack` only while it is true. `buttonsToRemove_` is rewritten at each switch, so it
 * follows what is on show, first the buttons and then the circle.
 */
#include "core/modules/mainGame/MainPreMenuView.h"

#include "core/bootstrap/MobileLoadingCircle.h"
#include "core/bootstrap/Runtime.h"
#include "core/services/display/Display.h"
#include "core/services/facebook/FacebookMobile.h"
#include "core/services/localization/LocalizationService.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/controls/Button.h"
#include "platform/controls/TextFieldTextRenderer.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace game::core::modules::mainGame {

namespace {
constexpr char TAG[] = "preMenu";
constexpr double DESIGN_WIDTH = services::Display::ASSETS_STAGE_WIDTH;
constexpr double DESIGN_HEIGHT = services::Display::ASSETS_STAGE_HEIGHT;
// The buttons stand in the left part of the picture, below its title.
constexpr double BUTTONS_LEFT = 0.07;   // of the picture's width, from its left edge
constexpr double PLAY_TOP = 318;        // design pixels
constexpr double BUTTONS_GAP = 40;      // between the two buttons
constexpr double ICON_RIGHT_EDGE = 128; // the social button's picture has its icon left of this

// A built-in picture of this screen, or a plain block of `color` (one warning) when the build
// has none.
std::shared_ptr<platform::display::Texture> picture(const std::string& name, int width, int height,
                                                    unsigned color) {
    // A missing runtime, class or texture each ends in the same fallback below, so callers get a
    // texture to lay out whichever lookup failed.
    if (auto* runtime = bootstrap::Runtime::current())
        if (auto cls = embedded::EmbeddedFiles::movieClass(embedded::EmbeddedFiles::STARTUP_ASSETS,
                                                           MainPreMenuView::NAME))
            if (auto texture = embedded::EmbeddedFiles::texture(*cls, name, runtime->host().images()))
                return texture;
    platform::host::log::warn(TAG, "no built-in \"" + name + "\" picture; drawing a stand-in");
    // `width` and `height` matter only for this block. A built-in picture keeps its own size, so
    // the layout code measures the texture instead of assuming these numbers.
    return platform::display::Texture::fromColor(width, height, color);
}

// Returns a factory, not a renderer: each call makes a new renderer, so the two buttons do not
// share one display object.
platform::controls::TextRendererFactory labelRenderer() {
    return [] {
        auto r = std::make_shared<platform::controls::TextFieldTextRenderer>();
        r->setEmbedFonts(true);
        r->setFont(MainPreMenuView::FONT, MainPreMenuView::FONT_SIZE, 0xFFFFFF);
        return r;
    };
}
} // namespace

MainPreMenuView::MainPreMenuView() {
    setName(NAME);
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, this, &MainPreMenuView::onAddedToStage);
}

MainPreMenuView::~MainPreMenuView() = default;

// Both limits are inclusive and carry a 10% margin, the first being about 1.4675. A 1024 x 768
// screen (1.33) gets 1126, 960 x 640 (1.5) gets 1266 and 1920 x 1080 (1.78) gets 1500.
int MainPreMenuView::backgroundWidthFor(double ratio) {
    if (ratio <= double(NARROW_BACKGROUND) / DESIGN_HEIGHT * 1.1) return NARROW_BACKGROUND;
    if (ratio <= 1.5 * 1.1) return MIDDLE_BACKGROUND;
    return WIDE_BACKGROUND;
}

// Without a localization service the key itself becomes the label.
std::string MainPreMenuView::text(const std::string& key) const {
    return localizationService ? localizationService->translate(key) : key;
}

void MainPreMenuView::onAddedToStage() {
    // Built once: the flow may take the view off and show it again.
    if (built_) return;
    // Set before `choose` runs, because a listener of its event may take the view off and add it
    // again, which must not build it twice.
    built_ = true;
    if (services::FacebookMobile::hasOpenSesion) {
        // The player logged in on an earlier run: straight on to the social login.
        choicePending_ = false;
        // No buttons exist yet, so the circle goes to the middle of the overlay. `background_`
        // stays null, which later tells `giveChoiceBack` that the screen still has to be drawn.
        choose(true);
        return;
    }
    draw();
}

void MainPreMenuView::draw() {
    // Added first so it lies behind everything and fills the strips a narrower background leaves:
    // 187 pixels on each side for the 1126 picture.
    addChild(platform::display::Quad::create(DESIGN_WIDTH, DESIGN_HEIGHT, BACKDROP_COLOR));

    auto* runtime = bootstrap::Runtime::current();
    const double screenWidth = runtime ? runtime->nativeWidth() : DESIGN_WIDTH;
    const double screenHeight = runtime ? runtime->nativeHeight() : DESIGN_HEIGHT;
    // The shape comes from the native screen, not from the fixed design size. A zero height is
    // passed on as ratio 0, which avoids the division and picks the narrow picture.
    const int width = backgroundWidthFor(screenHeight > 0 ? screenWidth / screenHeight : 0);
    background_ = platform::display::Image::create(
        picture("background_" + std::to_string(width) + "x844", width, int(DESIGN_HEIGHT), 0x2A2438));
    background_->setName("background");
    background_->setPosition(std::round((DESIGN_WIDTH - background_->width()) / 2),
                             std::round((DESIGN_HEIGHT - background_->height()) / 2));
    addChild(background_);

    // Measured from the picture's edge, so the buttons keep their place in the artwork: 187 + 79 =
    // 266 for the 1126 picture, 0 + 105 = 105 for the 1500 one.
    const double left = background_->x() + std::round(background_->width() * BUTTONS_LEFT);
    playButton_ = makeButton(picture("BOTON_PLAY", 560, 150, 0x3FA34D), PLAY_LABEL_KEY, 0);
    playButton_->setName("playButton");
    playButton_->setPosition(left, PLAY_TOP);
    playButton_->addEventListener(platform::controls::Button::TRIGGERED, *this, "play",
                                  [this] { choose(false); });
    loginButton_ =
        makeButton(picture("BOTON_FACEBOOK", 560, 150, 0x2F7BD6), LOGIN_LABEL_KEY, ICON_RIGHT_EDGE);
    loginButton_->setName("loginButton");
    // The height was set from the texture in `makeButton`, so the gap holds for a picture of
    // another height. With a 150-high picture this button starts at 318 + 150 + 40 = 508.
    loginButton_->setPosition(left, PLAY_TOP + playButton_->height() + BUTTONS_GAP);
    loginButton_->addEventListener(platform::controls::Button::TRIGGERED, *this, "login",
                                   [this] { choose(true); });
    addChild(playButton_);
    addChild(loginButton_);
    buttonsToRemove_ = {playButton_, loginButton_};
}

// `labelLeft` keeps the label clear of an icon: in a 560-wide picture, 128 moves the label's
// centre from 280 to 344. The button takes its size from the texture, whatever the length of the
// translated label.
std::shared_ptr<platform::controls::Button>
MainPreMenuView::makeButton(const std::shared_ptr<platform::display::Texture>& texture,
                            const std::string& labelKey, double labelLeft) {
    auto button = std::make_shared<platform::controls::Button>();
    button->setStyleName("no_bg");
    button->setDefaultSkin(platform::display::Image::create(texture));
    button->setWidth(texture->width());
    button->setHeight(texture->height());
    button->setLabelFactory(labelRenderer());
    button->setLabel(text(labelKey));
    // The label is centred in the part of the picture right of `labelLeft`.
    button->setPadding(platform::display::Padding{labelLeft, 0, 0, 0});
    return button;
}

void MainPreMenuView::choose(bool socialLogin) {
    // A second tap, or a tap on the other button, is dropped until the choice is given back, so
    // one choice sends one event.
    if (choicePending_) return;
    choicePending_ = true;

    // Where the buttons were, in native pixels: the circle goes on the overlay layer.
    std::optional<platform::display::Rectangle> area;
    auto* runtime = bootstrap::Runtime::current();
    for (const auto& object : buttonsToRemove_) {
        // The bounds have to be read before the removal below, since a removed object has no
        // stage. Objects on another stage are left out because the later conversion is valid only
        // for the runtime's main stage.
        if (object->stage() && runtime && object->stage() == runtime->stage().get()) {
            const auto bounds = object->getBounds(nullptr);
            area = area ? area->unionWith(bounds) : bounds;
        }
        object->removeFromParent();
    }
    buttonsToRemove_.clear();

    if (runtime && runtime->overlay()) {
        const auto& overlay = runtime->overlay();
        platform::display::Point centre{overlay->stageWidth() / 2, overlay->stageHeight() / 2};
        // The bounds are in main stage coordinates while the overlay works in native pixels, so
        // the centre of the joined area is converted before the circle is placed there.
        if (area)
            centre = runtime->stage()->stageToNative({area->x + area->width / 2, area->y + area->height / 2});
        loadingCircle_ = std::make_shared<bootstrap::MobileLoadingCircle>(runtime->juggler());
        loadingCircle_->setScale(1);
        loadingCircle_->setPosition(std::round(centre.x - loadingCircle_->width() / 2),
                                    std::round(centre.y - loadingCircle_->height() / 2));
        overlay->addChild(loadingCircle_);
        buttonsToRemove_.push_back(loadingCircle_);
    } else {
        platform::host::log::warn(TAG, "no overlay layer: the choice shows no loading circle");
    }

    // Dispatched last, when the latch, the list and the circle are all in place, so a listener may
    // call `giveChoiceBack` from within the event.
    dispatchEventWith(PLAY_FROM_PRE_MENU, false, socialLogin);
}

void MainPreMenuView::removeLoadingCircle() {
    if (!loadingCircle_) return;
    // The circle was built with the runtime's juggler, so its rotation is stopped explicitly and
    // not left to its removal from the overlay.
    loadingCircle_->stopRotation();
    // The overlay layer may have been cleared already: then this does nothing.
    loadingCircle_->removeFromParent();
    loadingCircle_.reset();
}

void MainPreMenuView::giveChoiceBack() {
    if (!choicePending_) return;
    removeLoadingCircle();
    buttonsToRemove_.clear();
    choicePending_ = false;
    // No background means the open-session shortcut was taken and the buttons were never made;
    // `draw` creates them and fills the list itself.
    if (!background_) {
        draw();
        return;
    }
    // `choose` only detached the buttons, so they come back with their positions, labels and
    // listeners intact.
    addChild(playButton_);
    addChild(loginButton_);
    buttonsToRemove_ = {playButton_, loginButton_};
}

} // namespace game::core::modules::mainGame

/*
 * Builds the map's no-energy, locked-level and level-up alerts and plays the entry of the last
 * one. The alerts go through one helper that needs the runtime's stage and gives null without it,
 * so callers must expect a null alert. Button handlers hold the controller by reference together
 * with an owner token, and test the token before they touch the controller. The level-up alert
 * lays its parts out at their final places but hidden; the animator then finds them by child name
 * and reveals them in a chain of tweens, so the names set in the builder and those looked up in
 * the steps must stay equal.
 */
#include "core/modules/map/popups/MapAlerts.h"

#include "core/bootstrap/Runtime.h"
#include "core/events/BusEvents.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/subviews/DisplayTweens.h"
#include "core/modules/map/subviews/FindChild.h"
#include "core/services/ads/Ads.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/backend/Backend.h"
#include "core/services/events/EventManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/popup/Popup.h"
#include "core/services/sound/Sound.h"
#include "core/view/DefaultView.h"
#include "platform/animation/Juggler.h"
#include "platform/controls/Alert.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextUtils.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/Audio.h"
#include "platform/host/Log.h"
#include "theme/BaseTheme.h"

#include <algorithm>
#include <numbers>

namespace game::core::modules::map {

using platform::controls::Alert;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Sprite;
using platform::display::TextField;

namespace {

constexpr char TAG[] = "map";
constexpr char FONT[] = "ComicGralNonCCF";

// Gives an empty string when the localization service is missing, so an alert can still be built,
// only without that text.
std::string translate(MapController& c, const std::string& key) {
    auto localization = c.getServiceAs<services::LocalizationService>("localization");
    return localization ? localization->translate(key) : std::string();
}

platform::display::Stage* stage() {
    auto* runtime = bootstrap::Runtime::current();
    return runtime && runtime->stage() ? runtime->stage().get() : nullptr;
}

std::shared_ptr<Alert> showStyled(const std::string& style, const std::string& message,
                                  const std::string& title,
                                  std::vector<platform::controls::ButtonGroupItem> buttons,
                                  std::shared_ptr<DisplayObject> icon = nullptr) {
    // The raw pointer is fetched anew for each alert and used only within this call, never kept.
    auto* onStage = stage();
    if (!onStage) {
        platform::host::log::warn(TAG, "no stage to show an alert on");
        return nullptr;
    }
    platform::controls::AlertOptions options;
    // With an empty style no factory is set and Alert::show makes the alert its own way. The
    // factory holds its own copy of the style name, so it doesn't depend on the caller's string.
    if (!style.empty())
        options.factory = [style] {
            auto alert = std::make_shared<Alert>();
            alert->styleNameList().add(style);
            return alert;
        };
    return Alert::show(*onStage, message, title, std::move(buttons), std::move(icon), options);
}

// Slides the popup on show out to the right, then does `then`.
std::function<void()> closingPopupThen(MapController& c, std::function<void()> then) {
    // The token is made now, while the controller exists, but tested at the tap, which may come
    // after the controller is gone. An empty `then` is allowed and leaves just the closing; a
    // missing popup service skips the closing but not `then`.
    const platform::events::Owner self(c);
    return [&c, self, then = std::move(then)] {
        if (self.expired()) return;
        if (auto popup = c.getServiceAs<services::Popup>("popup"))
            popup->close(services::Popup::ANIMATION_FROM_RIGHT);
        if (then) then();
    };
}

// Null when the theme, its atlas or the region is missing; callers must leave the picture out or
// use fallback sizes.
std::shared_ptr<DisplayObject> themePicture(const std::string& region) {
    const auto& theme = view::DefaultView::_theme;
    auto texture = theme && theme->getAtlas() ? theme->getAtlas()->getTexture(region) : nullptr;
    return texture ? platform::display::Image::create(texture) : nullptr;
}

// Starts at 0 x 0 and lets the field grow to its text on one line, so width() and height() can be
// read for layout right after creation.
std::shared_ptr<TextField> text(const std::string& value, double size, unsigned colour) {
    auto t = TextField::create(0, 0, value,
                               platform::display::TextFormat{.font = FONT, .size = size, .color = colour});
    t->setWordWrap(false);
    t->setAutoSize(platform::display::AutoSize::BothDirections);
    t->setTouchable(false);
    return t;
}

} // namespace

// The choice between two buttons and one is made once, when the alert is built. The handlers look
// their services up again at the tap instead of keeping them alive from here.
std::shared_ptr<Alert> MapAlerts::noEnergyAlert(MapController& c) {
    auto ads = c.getServiceAs<services::Ads>("ads");
    const platform::events::Owner self(c);
    auto openShop = [&c, self] {
        // Tested again although the wrapper has done so, because closing the popup runs between
        // the two tests.
        if (self.expired()) return;
        if (auto bus = c.getServiceAs<services::EventManager>("event_manager"))
            bus->dispatchEventWith(events::BusEvents::SHOP_SHOW_POPUP);
        platform::host::log::info(TAG, "no energy: the shop is asked to open");
    };
    const std::string title = translate(c, "SORRY");
    // Without an ads service, or with no video ready for this location, the alert falls through to
    // the single button that leads to the shop.
    if (ads && ads->hasVideoReward(MapController::VIDEO_LOCATION)) {
        auto watch = [&c, self] {
            if (self.expired()) return;
            if (auto a = c.getServiceAs<services::Ads>("ads"))
                a->showRewardedVideo(MapController::VIDEO_LOCATION);
        };
        return showStyled("negative", translate(c, "WATHC_VIDEO"), title,
                          {{translate(c, "shopBuy"), closingPopupThen(c, openShop)},
                           {VIDEO_LABEL, closingPopupThen(c, watch)}});
    }
    return showStyled("negative", translate(c, "BUY_BURGER"), title,
                      {{OK_LABEL, closingPopupThen(c, openShop)}});
}

// The button has an empty callback, so unlike the no-energy buttons it doesn't ask the popup
// service to close the popup on show.
std::shared_ptr<Alert> MapAlerts::lockedLevelAlert(MapController& c) {
    return showStyled("negative", translate(c, "LEVEL_LOCKED"), translate(c, "SORRY"), {{OK_LABEL, {}}});
}

// Reports the new level to the backend first, whether or not an alert can then be shown. Each call
// reports again, so it must not be used just to repeat the popup.
std::shared_ptr<Alert> MapAlerts::levelUpAlert(MapController& c) {
    if (auto backend = c.getServiceAs<services::Backend>("backend")) backend->newExpLevel();
    auto icon = themePicture("icons/levelUp");
    // The fallback of 160 keeps the layout below valid when the theme has no such picture.
    const double iconW = icon ? icon->width() : 160, iconH = icon ? icon->height() : 160;
    // The header over its shadow, each a tenth wider than the text and shifted left by half that.
    const std::string header = translate(c, "levelupHeader");
    auto success = Sprite::create();
    success->setName("success");
    success->setVisible(false);
    success->setTouchable(false);
    auto shadow = success->addChild(text(header, 112, 0x92630F));
    auto face = success->addChild(text(header, 112, 0xEBED00));
    // Measured while the field still fits its text; the loop below then fixes the size. With hw =
    // 400 both fields become 440 wide at x = -20, which keeps them centred on the measured 400.
    const double hw = face->width(), hh = face->height();
    for (const auto& t : {shadow, face}) {
        t->setAutoSize(platform::display::AutoSize::None);
        t->setWidth(hw * 1.1);
        t->setX(-hw / 20);
    }
    // The shadow was added first, so it lies behind the face and shows 2 to the right and 2 down.
    shadow->setPosition(shadow->x() + 2, 2);
    auto message = text(platform::display::toUpperCase(translate(c, "levelup")), 30, 0xFFFFFF);
    message->setName("message");
    message->setVisible(false);
    // The spacer fixes the content's size: 1.5 icons wide, or as wide as the texts when they are
    // wider, and as tall as the texts reach (the alert sizes itself on what shows when it lays
    // out, and the texts come in hidden).
    const double width = std::max({iconW * 1.5, hw * 1.15, message->width() * 1.1});
    // With an icon of 160, a header of 400 and a message of 300 the width is max(240, 460, 330) =
    // 460, so cx is 230, the header starts at x = 30 and the message at x = 80.
    const double cx = width / 2;
    const double successTop = iconH * 1.1;
    message->setPosition(cx - message->width() / 2, successTop + hh + message->height() / 10);
    success->setPosition(cx - hw / 2, successTop);

    // The content, back to front.
    auto container = Sprite::create();
    container->setName("container");
    auto spacer = container->addChild(
        platform::display::Quad::create(width, message->y() + message->height() * 1.2, 0x000000));
    // Hidden by alpha and not by setVisible(false), because it has to count as showing when the
    // alert measures its content.
    spacer->setAlpha(0);
    spacer->setTouchable(false);
    if (auto particle = themePicture("Apoyos/light_particle")) {
        particle->setName("spinningParticle");
        // The pivot goes to the middle so that the later spin turns the picture in place;
        // setPosition then places that middle. It is taken before the scale, while the size is
        // still the unscaled one.
        particle->setPivotX(particle->width() / 2);
        particle->setPivotY(particle->height() / 2);
        particle->setScale(0.85);
        particle->setVisible(false);
        particle->setTouchable(false);
        particle->setPosition(cx, iconH * 0.7 + particle->height() / 10);
        container->addChild(particle);
    }
    if (auto bright = themePicture("Apoyos/reward_bright")) {
        bright->setName("bright");
        bright->setPivotX(bright->width() / 2);
        bright->setPivotY(bright->height() / 2);
        bright->setVisible(false);
        bright->setTouchable(false);
        bright->setPosition(cx, iconH * 0.7);
        container->addChild(bright);
    }
    if (icon) {
        icon->setName("icon");
        icon->setX(cx - iconW / 2);
        icon->setVisible(false);
        icon->setAlpha(0);
        icon->setTouchable(false);
        container->addChild(icon);
    }
    container->addChild(success);
    container->addChild(message);

    // The whole layout travels as the alert's icon, with title and message left empty. The
    // animator can be a temporary, since the running steps hold the container and the owner token
    // themselves.
    auto alert =
        showStyled("", "", "", {{platform::display::toUpperCase(translate(c, "Accept")), {}}}, container);
    if (alert) LevelUpAnimator(alert).animate();
    return alert;
}

// --- level-up entry ---------------------------------------------------------------------------

LevelUpAnimator::LevelUpAnimator(std::shared_ptr<DisplayObjectContainer> alert) : alert_(std::move(alert)) {
    // `container_` stays empty for a null alert, or when no child named "container" is itself a
    // container; animating then does nothing.
    if (alert_)
        if (auto found = std::dynamic_pointer_cast<DisplayObjectContainer>(findChild(*alert_, "container")))
            container_ = found;
}

namespace {

// Runs the steps from `index` on; each step starts the next when its own part is done.
void levelUpStep(const std::shared_ptr<DisplayObjectContainer>& container,
                 const platform::events::Owner& owner, int index) {
    auto* runtime = bootstrap::Runtime::current();
    if (!runtime || !container || owner.expired()) return;
    auto& juggler = runtime->juggler();
    // Copies the container pointer, token and index, because it runs from a tween's completion,
    // long after this call's references are gone. `part` captures by reference and is used only
    // during this call.
    auto next = [container, owner, index] { levelUpStep(container, owner, index + 1); };
    auto part = [&container](const char* name) { return findChild(*container, name); };
    switch (index) {
    case 0: {
        auto icon = part("icon");
        // A picture the theme lacked was never added, so its step is skipped at once and the chain
        // goes on.
        if (!icon) return next();
        icon->setVisible(true);
        icon->setAlpha(0);
        juggler.tween(icon, 1.0, {{DisplayTweens::ALPHA, 1.0}}, {.owner = owner, .onComplete = next});
        return;
    }
    case 1:
    // The two backdrop pictures share the fade-in and differ in what follows: the first pulses in
    // scale, the second rotates. The sound goes with the second.
    case 2: {
        auto target = part(index == 1 ? "bright" : "spinningParticle");
        if (!target) return next();
        target->setVisible(true);
        target->setAlpha(0);
        if (index == 2) {
            const auto& view = view::DefaultView::_soundService;
            const auto& assets = view::DefaultView::_assetManager;
            if (view && assets)
                view->playFXSound(assets->getResourceAs<platform::host::Sound>(LevelUpAnimator::SOUND));
        }
        auto* r = runtime;
        juggler.tween(
            target, 0.1, {{DisplayTweens::ALPHA, 1.0}},
            {.owner = owner, .onComplete = [target, owner, index, next, r] {
                 if (owner.expired()) return;
                 if (index == 1)
                     r->juggler().tween(
                         target, 1.0, {{DisplayTweens::SCALE, 1.1}},
                         {.transition = "easeInOut", .repeatCount = 0, .reverse = true, .owner = owner});
                 else
                     r->juggler().tween(target, 20.0, {{DisplayTweens::ROTATION, 2 * std::numbers::pi}},
                                        {.repeatCount = 0, .owner = owner});
                 // Called right after the pulse or spin is started, not on its completion, so the
                 // header doesn't wait for a repeating tween. With all pictures present the steps
                 // start at about 0, 1, 1.1, 1.2 and 1.4 s.
                 next();
             }});
        return;
    }
    case 3: {
        auto success = part("success");
        if (!success) return;
        success->setVisible(true);
        success->setAlpha(0);
        // The final place and size are read before scaling, since they are the tween's targets. At
        // scale 0.7 the missing 0.3 is split over both sides: a width of 440 shrinks to 308 and
        // starts 66 further right.
        const double x = success->x(), y = success->y(), w = success->width(), h = success->height();
        // Springs in about its middle.
        success->setScale(0.7);
        success->setPosition(x + w * 0.15, y + h * 0.15);
        juggler.tween(success, 0.2,
                      {{DisplayTweens::ALPHA, 1.0},
                       {DisplayTweens::SCALE, 1.0},
                       {DisplayTweens::X, x},
                       {DisplayTweens::Y, y}},
                      {.transition = "easeInOutElastic", .owner = owner, .onComplete = next});
        return;
    }
    case 4: {
        auto message = part("message");
        if (!message) return;
        message->setVisible(true);
        message->setAlpha(0);
        // The final x is kept as the target, then the text starts 100 to its left: from -20 to 80,
        // say. No completion is set, so the chain ends here.
        const double x = message->x();
        message->setX(x - 100);
        juggler.tween(message, 0.2, {{DisplayTweens::X, x}, {DisplayTweens::ALPHA, 1.0}},
                      {.transition = "easeInOut", .owner = owner});
        return;
    }
    default:
        return;
    }
}

} // namespace

void LevelUpAnimator::animate() {
    if (!container_) return;
    // The token comes from the alert, so once it expires no further step starts.
    levelUpStep(container_, platform::events::Owner(alert_), 0);
}

// Enters the chain at `index` and carries on from there: 3 shows the header and then the message,
// while the pictures stay as they are. An index outside 0 to 4 does nothing.
void LevelUpAnimator::step(int index) {
    levelUpStep(container_, platform::events::Owner(alert_), index);
}

} // namespace game::core::modules::map

/*
 * Builds the pre-play popup the first time it reaches the stage and turns its two buttons into
 * bubbling map events that carry the level id. The picture, message and buttons are created with
 * alpha 0 and a name; the animator then finds them by that name in the panel and brings them in
 * one after another on the runtime's juggler. Play reports after the energy animation has run,
 * boosters at once. Listeners and tweens are tied to the view or its panel as owner, which lets
 * dispose cancel them before the children go.
 */
#include "core/modules/map/popups/PrePlayView.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/map/MapView.h"
#include "core/modules/map/events/MapEvent.h"
#include "core/modules/map/subviews/DisplayTweens.h"
#include "core/modules/map/subviews/FindChild.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/sound/Sound.h"
#include "platform/animation/Juggler.h"
#include "platform/controls/Button.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/Audio.h"
#include "theme/BaseTheme.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/components/GenericPanel.h"

#include <utility>

namespace game::core::modules::map {

using platform::controls::Button;
using platform::display::DisplayObject;
using platform::display::Point;

namespace {

constexpr char FONT[] = "ComicGralNonCCF";
constexpr double MESSAGE_SIZE = 48;
constexpr char ENERGY_SOUND[] = "ui.theme.extensiongameplay_extension.sound.energyDown";
// Each tag, together with the view as owner, picks out one listener, so dispose can take off what
// this class added and leave a user's own listeners in place.
constexpr char STAGE_TAG[] = "preplay.stage";
constexpr char PLAY_TAG[] = "preplay.play";
constexpr char BOOSTER_TAG[] = "preplay.booster";

} // namespace

PrePlayView::PrePlayView(std::string levelId) : levelId_(std::move(levelId)) {
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, STAGE_TAG, [this] { draw(); });
}

PrePlayView::~PrePlayView() = default;

// Gives an empty string when there is no localization service, so the popup still draws, without
// its words.
std::string PrePlayView::translated(const std::string& key) const {
    return localizationService ? localizationService->translate(key) : std::string();
}

void PrePlayView::draw() {
    // The view can reach the stage more than once; the flag keeps a second arrival from building a
    // second panel over the first.
    if (drawn_ || disposed_) return;
    drawn_ = true;
    // 1. The panel.
    panel_ = std::make_shared<theme::components::GenericPanel>(
        POPUP_WIDTH, POPUP_HEIGHT, translated("preplay_header"),
        theme::components::GenericPanelOptions{.className = "turquoise"});
    addChild(panel_);
    // 2. The help picture.
    double pictureBottom = POPUP_HEIGHT * 0.25;
    // The picture is optional: without a theme, an atlas or this texture, pictureBottom stays at
    // 430 * 0.25 = 107.5 and the message moves up to that height.
    auto texture = theme && theme->getAtlas() ? theme->getAtlas()->getTexture("icons/helpCards") : nullptr;
    if (texture) {
        auto picture = platform::display::Image::create(texture);
        picture->setName(APOYO);
        picture->setX(POPUP_WIDTH / 2.0 - picture->width() / 2);
        picture->setY(POPUP_HEIGHT * 0.25);
        picture->setAlpha(0);
        panel_->addChild(picture);
        // A fifth of the picture's height is left as a gap: a picture 100 high puts the message at
        // 107.5 + 120 = 227.5.
        pictureBottom = picture->y() + 1.2 * picture->height();
    }
    // 3. The message.
    auto message = platform::display::TextField::create(
        POPUP_WIDTH, 0, translated("preplay_message"),
        platform::display::TextFormat{.font = FONT, .size = MESSAGE_SIZE, .color = 0xFFFFFF});
    // The field is created with height 0 and grows downwards to fit the translated text.
    message->setAutoSize(platform::display::AutoSize::Vertical);
    message->setName(TEXT);
    message->setTouchable(false);
    message->setY(pictureBottom);
    message->setAlpha(0);
    panel_->addChild(message);
    // 4, 5. The buttons, in the panel's bottom row.
    play_ = std::make_shared<theme::ButtonLabelShadow>(translated("preplay_play_button"), 50,
                                                       "params-base-white", "big-dark");
    // The name is what the animator searches for. A button it does not find keeps the alpha 0 set
    // below and stays invisible.
    play_->setName(PLAY);
    play_->setAlpha(0);
    play_->addEventListener(Button::TRIGGERED, *this, PLAY_TAG, [this] { onPlay(); });
    panel_->addActionControl(play_);
    booster_ = std::make_shared<theme::ButtonLabelShadow>(translated("preplay_booster_button"), 50);
    booster_->setName(BOOSTER);
    booster_->setAlpha(0);
    booster_->addEventListener(Button::TRIGGERED, *this, BOOSTER_TAG, [this] { onBoosters(); });
    panel_->addActionControl(booster_);
    // 6. The staged entry.
    PrePlayViewAnimator(panel_).animate();
}

void PrePlayView::onPlay() {
    // play_ is null before draw and again after dispose, and the target point below is measured
    // from it.
    if (disposed_ || !play_) return;
    if (soundService && assetsManager)
        soundService->playFXSound(assetsManager->getResourceAs<platform::host::Sound>(ENERGY_SOUND));
    // From the energy pill (10 lower) to just above the play button, left of its middle.
    const Point from = globalToLocal(MapView::STATUS_POS + Point{0, 10});
    const auto box = play_->getBounds(this);
    // For a button at (200, 300) of 100 x 50 this gives x = 200 + 50 - 10 = 240 and y = 300 - 10 =
    // 290.
    const Point to{box.x + box.width / 2 - box.width * 0.1, box.y - box.height * 0.2};
    // The end callback holds a weak reference and tests disposed_ again, because the popup can be
    // closed while the energy is still flying.
    const std::weak_ptr<PrePlayView> self = std::static_pointer_cast<PrePlayView>(sharedFromThis());
    MapView::consumeEnergyAnimation(std::static_pointer_cast<PrePlayView>(sharedFromThis()), from, to,
                                    [self] {
                                        auto view = self.lock();
                                        if (!view || view->disposed_) return;
                                        MapEvent event(MapEvent::LOAD_LEVEL, true, view->levelId_);
                                        // The locked pointer keeps the view alive through the
                                        // dispatch, since the map's listener disposes the popup
                                        // from inside this event.
                                        view->dispatchEvent(event);
                                    });
}

void PrePlayView::onBoosters() {
    if (disposed_) return;
    MapEvent event(MapEvent::SELECT_BOOSTERS, true, levelId_);
    // The listener may dispose this view during the dispatch, so no member is used after it.
    dispatchEvent(event);
}

void PrePlayView::dispose() {
    if (disposed_) return;
    // Set before the teardown, so that draw, onPlay, onBoosters and the energy callback do nothing
    // if they are reached while it runs, and a second dispose returns at once.
    disposed_ = true;
    // A running energy-spend animation (and the entry) stop here, and send nothing.
    if (auto* runtime = bootstrap::Runtime::current()) {
        runtime->juggler().removeByOwner(*this);
        // The entry's tweens belong to the panel, the container given to the animator, so removing
        // by the view alone would leave them running. This has to happen while panel_ is still
        // set.
        if (panel_) runtime->juggler().removeByOwner(*panel_);
    }
    removeEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, STAGE_TAG);
    if (play_) play_->removeEventListener(Button::TRIGGERED, *this, PLAY_TAG);
    if (booster_) booster_->removeEventListener(Button::TRIGGERED, *this, BOOSTER_TAG);
    removeChildren(platform::display::Removal::Dispose);
    panel_.reset();
    play_.reset();
    booster_.reset();
    GenericView::dispose();
}

// --- entry ------------------------------------------------------------------------------------

PrePlayViewAnimator::PrePlayViewAnimator(std::shared_ptr<platform::display::DisplayObjectContainer> container)
    : container_(std::move(container)) {}

// The animator can be a temporary, as it is in draw: the tweens refer to the parts and to the
// container as owner, not to the animator.
void PrePlayViewAnimator::animate() {
    auto* runtime = bootstrap::Runtime::current();
    if (!container_ || !runtime) return;
    auto& juggler = runtime->juggler();
    const platform::events::Owner owner(container_);
    // Start time of the next step, in seconds. With all parts present the picture starts at 0, the
    // message at 0.1, play at 0.2 and boosters at 0.4, and the entry ends at 0.6.
    double at = 0;
    if (auto picture = findChild(*container_, PrePlayView::APOYO)) {
        juggler.tween(picture, STEP, {{DisplayTweens::ALPHA, 1.0}}, {.delay = at, .owner = owner});
        at += STEP;
    }
    if (auto text = findChild(*container_, PrePlayView::TEXT)) {
        // The resting place is read before the shift, so the tween ends exactly where the layout
        // had put the message.
        const double x = text->x();
        text->setX(x - 100);
        juggler.tween(text, STEP, {{DisplayTweens::X, x}, {DisplayTweens::ALPHA, 1.0}},
                      {.transition = "easeInOut", .delay = at, .owner = owner});
        at += STEP;
    }
    for (const char* name : {PrePlayView::PLAY, PrePlayView::BOOSTER}) {
        auto button = findChild(*container_, name);
        if (!button) continue;
        // The buttons stay where the bottom row put them (the row may lay itself out again), so
        // they grow from their corner.
        const double scale = button->scale();
        // Chained as nextTween, so it starts when the growth ends. Its goal is the scale read
        // before the growth: 1 goes to 1.2 and back to 1.
        auto shrink = std::make_shared<platform::animation::TweenOf<DisplayObject>>(
            button, STEP, platform::animation::TweenOf<DisplayObject>::Goals{{DisplayTweens::SCALE, scale}},
            platform::animation::TweenOptions{.transition = "easeInOut", .owner = owner});
        juggler.tween(button, STEP, {{DisplayTweens::ALPHA, 1.0}, {DisplayTweens::SCALE, scale * 1.2}},
                      {.transition = "easeInOut", .delay = at, .owner = owner, .nextTween = shrink});
        at += 2 * STEP;
    }
}

} // namespace game::core::modules::map

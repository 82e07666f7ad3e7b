/*
 * Carries the popup from its first appearance to a single START_GAME event by handing one listener
 * over to the next. Reaching the stage runs the drawing, which puts a touch listener on the
 * button; the first press swaps that for a release listener on the stage; the release removes it
 * and sends the event. Disposal can come at each of these points, so it takes down whichever
 * listeners are still in place.
 */
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"

#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/services/localization/LocalizationService.h"
#include "platform/display/EventType.h"
#include "platform/display/Stage.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/components/GenericPanel.h"

namespace game::core::modules::gameplay {

GameplayStartPopupView::GameplayStartPopupView(bool alreadyFullScreen)
    : alreadyFullScreen(alreadyFullScreen) {
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "draw", [this] { draw(); });
}

GameplayStartPopupView::~GameplayStartPopupView() = default;

void GameplayStartPopupView::draw() {
    // ADDED_TO_STAGE can arrive again if the popup is taken off and put back, and a second run
    // would add a second panel over the first.
    if (drawn_ || isDisposed()) return;
    drawn_ = true;
    const auto translate = [this](const char* key) {
        return localizationService ? localizationService->translate(key) : std::string();
    };
    container = std::make_shared<theme::components::GenericPanel>(
        int(POPUP_WIDTH), int(POPUP_HEIGHT), translate("START_PLAYING"),
        theme::components::GenericPanelOptions{.className = "turquoise"});
    addChild(container);
    container->isClosable(false);
    play_ = std::make_shared<theme::ButtonLabelShadow>(translate("PLAY"), BUTTON_PADDING);
    container->addActionControl(play_);
    play_->addEventListener(platform::display::EventType::TOUCH, this, &GameplayStartPopupView::onTouch);
}

void GameplayStartPopupView::onTouch(platform::display::TouchEvent& event) {
    // waiting_ is not lowered again in this class, so one popup object accepts one press in its
    // life.
    if (waiting_ || !event.getTouch(this, platform::display::TouchPhase::Began)) return;
    auto* on = stage();
    if (!on) return;
    waiting_ = true;
    if (play_)
        play_->removeEventListener(platform::display::EventType::TOUCH, this,
                                   &GameplayStartPopupView::onTouch);
    on->addEventListener(platform::display::EventType::NATIVE_POINTER_UP, *this, "release",
                         [this] { onRelease(); });
    // The stage is remembered weakly: the listener can still be taken off after the popup has left
    // the stage, and the popup does not keep the stage alive.
    waitingOn_ = on->shared_from_this();
}

void GameplayStartPopupView::onRelease() {
    // The listener goes before the event is sent, so a later release cannot send START_GAME again.
    // The dispatch stays last because its listeners may dispose the popup.
    if (const auto on = waitingOn_.lock())
        on->removeEventListener(platform::display::EventType::NATIVE_POINTER_UP, *this, "release");
    waitingOn_.reset();
    dispatchEventWith(GameplayEvent::START_GAME);
}

void GameplayStartPopupView::dispose() {
    removeEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "draw");
    // play_ is null when the popup is disposed before it was drawn. If the press already came, the
    // button's listener is gone and the stage's is the one to remove.
    if (play_)
        play_->removeEventListener(platform::display::EventType::TOUCH, this,
                                   &GameplayStartPopupView::onTouch);
    if (const auto on = waitingOn_.lock())
        on->removeEventListener(platform::display::EventType::NATIVE_POINTER_UP, *this, "release");
    waitingOn_.reset();
    play_.reset();
    container.reset();
    removeChildren(platform::display::Removal::Dispose);
    GenericView::dispose();
}

} // namespace game::core::modules::gameplay

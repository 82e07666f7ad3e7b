/*
 * Asks whether to quit the play and reports the choice as an event. The contents are built on the
 * first arrival on stage, not in the constructor, so `localizationService` has to be set before
 * then for the texts to be translated. Each button sends its own event, and closing the popup or
 * leaving the play is up to the listeners.
 */
#include "core/modules/gameplay/genericGameplay/popups/GameplayClosePopup.h"

#include "core/events/ViewEvent.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/services/localization/LocalizationService.h"
#include "platform/display/EventType.h"
#include "platform/display/TextField.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/components/GenericPanel.h"

namespace game::core::modules::gameplay {

GameplayClosePopup::GameplayClosePopup() {
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "draw", [this] { draw(); });
}

GameplayClosePopup::~GameplayClosePopup() = default;

void GameplayClosePopup::draw() {
    // ADDED_TO_STAGE can come again when the popup is put back on stage; the flag keeps a second
    // panel and second set of listeners from being built.
    if (drawn_ || isDisposed()) return;
    drawn_ = true;
    const auto translate = [this](const char* key) {
        return localizationService ? localizationService->translate(key) : std::string();
    };
    container = std::make_shared<theme::components::GenericPanel>(
        int(POPUP_WIDTH), int(POPUP_HEIGHT), translate("END_GAME"),
        theme::components::GenericPanelOptions{.className = "flamingo"});
    addChild(container);
    container->isClosable(false);
    question_ = platform::display::TextField::create(
        POPUP_WIDTH, POPUP_HEIGHT, translate("CLOSE_GAME"),
        {.font = "ComicGralNonCCF", .size = QUESTION_SIZE, .color = 0xFFFFFF});
    // The text field is as large as the whole popup, so it is kept out of touch handling.
    question_->setTouchable(false);
    container->addChild(question_);
    noButton =
        std::make_shared<theme::ButtonLabelShadow>("No", BUTTON_PADDING, "params-base-white", "big-dark");
    closeButton = std::make_shared<theme::ButtonLabelShadow>(translate("CLOSE"), BUTTON_PADDING);
    container->addActionControl(noButton);
    container->addActionControl(closeButton);
    noButton->addEventListener(platform::display::EventType::TOUCH, this, &GameplayClosePopup::onNo);
    closeButton->addEventListener(platform::display::EventType::TOUCH, this, &GameplayClosePopup::onQuit);
}

void GameplayClosePopup::onNo(platform::display::TouchEvent& event) {
    // Only a touch that ends on the button counts. The null check covers the time after `dispose`
    // has let the button go.
    if (!noButton || !event.getTouch(noButton.get(), platform::display::TouchPhase::Ended)) return;
    // Bubbles, so that a parent of the popup can hear the request.
    events::ViewEvent close(events::ViewEvent::CLOSE_POPUP, true);
    dispatchEvent(close);
}

void GameplayClosePopup::onQuit(platform::display::TouchEvent& event) {
    if (!closeButton || !event.getTouch(closeButton.get(), platform::display::TouchPhase::Ended)) return;
    dispatchEventWith(GameplayEvent::CLOSE);
}

void GameplayClosePopup::dispose() {
    // Removed first, so a later arrival on stage cannot start a build.
    removeEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "draw");
    if (noButton)
        noButton->removeEventListener(platform::display::EventType::TOUCH, this, &GameplayClosePopup::onNo);
    if (closeButton)
        closeButton->removeEventListener(platform::display::EventType::TOUCH, this,
                                         &GameplayClosePopup::onQuit);
    // The listeners are off by now, so the references can go; the children are then disposed
    // through the display list, and the base class finishes last.
    noButton.reset();
    closeButton.reset();
    question_.reset();
    container.reset();
    removeChildren(platform::display::Removal::Dispose);
    GenericView::dispose();
}

} // namespace game::core::modules::gameplay

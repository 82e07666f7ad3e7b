#include "core/services/promos/PromoPopupView.h"

#include "platform/display/TouchEvent.h"

#include <utility>

namespace game::core::services {

using platform::controls::Button;
using platform::controls::ImageLoader;

PromoPopupView::PromoPopupView(PromoPopupViewOptions options) : options_(std::move(options)) {}

void PromoPopupView::build() {
    picture_ = std::make_shared<ImageLoader>();
    picture_->setSize(PICTURE_WIDTH, PICTURE_HEIGHT);
    addChild(picture_);
    picture_->addEventListener(ImageLoader::ERROR, *this, "failed", [this] {
        if (onPictureFailed) onPictureFailed(*this);
    });
    if (!options_.pictureUrl.empty()) picture_->setSource(options_.pictureUrl);

    if (!options_.clickAction.empty()) {
        picture_->addEventListener(
            platform::display::EventType::TOUCH, *this, "tap", [this](platform::events::Event& e) {
                auto& touch = static_cast<platform::display::TouchEvent&>(e);
                if (!touch.getTouch(picture_.get(), platform::display::TouchPhase::Ended)) return;
                if (onPictureTapped) onPictureTapped(*this);
            });
        actionButton_ = std::make_shared<Button>();
        actionButton_->setStyleName("invite_button");
        actionButton_->setLabel(options_.buttonLabel);
        actionButton_->setWidth(PICTURE_WIDTH * 0.4);
        actionButton_->setTouchable(false);
        addChild(actionButton_);
        actionButton_->validate();
        actionButton_->setX((PICTURE_WIDTH - actionButton_->width()) / 2);
        actionButton_->setY(PICTURE_HEIGHT - PICTURE_HEIGHT * 0.15 - actionButton_->height());
    }

    closeButton_ = std::make_shared<Button>();
    closeButton_->setStyleName("close-rounded");
    closeButton_->setSize(CLOSE_WIDTH, CLOSE_HEIGHT);
    closeButton_->setX(PICTURE_WIDTH - CLOSE_WIDTH / 2);
    closeButton_->setY(-CLOSE_HEIGHT / 2);
    addChild(closeButton_);
    closeButton_->addEventListener(Button::TRIGGERED, *this, "close", [this] {
        closeButton_->removeEventListener(Button::TRIGGERED, *this, "close");
        if (onClose) onClose(*this);
    });
}

} // namespace game::core::services

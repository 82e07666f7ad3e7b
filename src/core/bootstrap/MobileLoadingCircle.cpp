/*
 * Shows a label picture with a second picture turning at its middle, driven by a repeating juggler
 * timer. The constructor starts the timer, which turns holder_ and with it circle_, until
 * stopRotation or the destructor cancels it.
 */
#include "core/bootstrap/MobileLoadingCircle.h"

#include "core/bootstrap/StartupPictures.h"
#include "platform/animation/Juggler.h"

#include <numbers>
#include <utility>

namespace game::core::bootstrap {

MobileLoadingCircle::MobileLoadingCircle(platform::animation::Juggler& juggler)
    : MobileLoadingCircle(juggler, StartupPictures::circleLabel(), StartupPictures::circle()) {}

MobileLoadingCircle::MobileLoadingCircle(platform::animation::Juggler& juggler,
                                         std::shared_ptr<platform::display::Texture> label,
                                         std::shared_ptr<platform::display::Texture> circle)
    : label_(platform::display::Image::create(std::move(label))),
      holder_(platform::display::Sprite::create()),
      circle_(platform::display::Image::create(std::move(circle))) {
    setName("loadingCircle");
    label_->setSmoothing(true);
    circle_->setSmoothing(true);
    addChild(label_);
    // A label of 100 by 40 puts the holder at 50, 20; the pivot below then makes the circle turn
    // about its own centre instead of its corner.
    holder_->setPosition(label_->width() / 2, label_->height() / 2);
    circle_->setPivotX(circle_->width() / 2);
    circle_->setPivotY(circle_->height() / 2);
    holder_->addChild(circle_);
    addChild(holder_);
    timer_ = juggler.repeatCall(
        [this] { holder_->setRotation(holder_->rotation() + DEGREES_PER_TICK * std::numbers::pi / 180); },
        TICK_SECONDS, 0, *this);
}

MobileLoadingCircle::~MobileLoadingCircle() {
    // The timer's callback uses this object, so it must not fire once the object is gone.
    if (timer_) timer_->cancel();
}

void MobileLoadingCircle::stopRotation() {
    if (timer_) timer_->cancel();
}

bool MobileLoadingCircle::isRotating() const {
    return timer_ && !timer_->isCancelled() && !timer_->isComplete();
}

} // namespace game::core::bootstrap

#pragma once

#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace platform::animation {
class DelayedCall;
class Juggler;
} // namespace platform::animation

namespace game::core::bootstrap {

/// The phone splash's turning loading circle, on the overlay layer: a label picture at the
/// circle's origin and a circle picture, centred on its own middle, inside a holder placed at
/// the centre of the label picture. From construction the holder turns by 1 degree every 20 ms
/// (50 degrees a second, one turn in 7.2 seconds) until `stopRotation`.
///
/// The 20 ms timer is a repeating call on the frame juggler: it runs on the frame clock (a
/// manual clock in tests), carries the time past each tick into the next one so the speed holds
/// at any frame rate (three ticks in a 60 ms frame, none in some 16 ms frames), and ends by
/// itself when the circle is destroyed.
class MobileLoadingCircle : public platform::display::Sprite {
public:
    static constexpr double TICK_SECONDS = 0.020;
    static constexpr double DEGREES_PER_TICK = 1;

    /// The built-in pictures, turning on `juggler` (a borrowed reference: the juggler must outlive
    /// the circle).
    explicit MobileLoadingCircle(platform::animation::Juggler& juggler);
    /// These pictures, turning on `juggler`.
    MobileLoadingCircle(platform::animation::Juggler& juggler,
                        std::shared_ptr<platform::display::Texture> label,
                        std::shared_ptr<platform::display::Texture> circle);
    ~MobileLoadingCircle() override;

    /// Stops the turning for good; the circle stays where it is.
    void stopRotation();
    [[nodiscard]] bool isRotating() const;

    /// The holder that turns (rotation in radians).
    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& holder() const { return holder_; }

private:
    std::shared_ptr<platform::display::Image> label_;
    std::shared_ptr<platform::display::Sprite> holder_;
    std::shared_ptr<platform::display::Image> circle_;
    std::shared_ptr<platform::animation::DelayedCall> timer_;
};

} // namespace game::core::bootstrap

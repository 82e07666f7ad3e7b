#pragma once

#include "platform/animation/Animatable.h"
#include "platform/display/Mesh.h"
#include "platform/events/Event.h"

#include <string>

namespace game::core::view {

/// Events of the UI components: LOADING_DONUT_ANIMATION_END, no data, not bubbling, on a
/// `LoadingDonut` whose fill is complete.
class UIEvent : public platform::events::Event {
public:
    static constexpr char LOADING_DONUT_ANIMATION_END[] = "ui.events.loading_donut_animation_end";
    explicit UIEvent(std::string type, bool bubbles = false, std::any data = {})
        : Event(std::move(type), bubbles, std::move(data)) {}
};

/// Colours and end angle of a `LoadingDonut` (24-bit RGB, degrees).
struct LoadingDonutStyle {
    /// The angle the fill reaches at the end.
    double angle = 360;
    unsigned fillColor = 0xDEA140;
    unsigned backgroundFillColor = 0x191F33;
    unsigned borderColor = 0xFFFFFF;
};

/// A ring that fills clockwise from twelve o'clock over `totalTime` seconds, then dispatches
/// `UIEvent::LOADING_DONUT_ANIMATION_END`, shows empty again and takes itself off the juggler
/// (its owner adds it to one; an inner radius of 0 makes a pie).
///
/// It is one untextured mesh: the background ring, the filled sector and the outer border
/// (2 px, 4 px above an outer radius of 80) as triangle strips with a half-pixel feather of
/// transparent vertices on every edge, so the edges are smooth without a texture. Each frame
/// it only rewrites its vertices; nothing is rasterised or uploaded. It measures a square of
/// side 2 x (outer radius + border), the circles' centre in its middle.
///
///     auto donut = std::make_shared<LoadingDonut>(46, 38, cooldown, LoadingDonutStyle{.fillColor =
///     0xF1E370}); juggler.add(donut);
class LoadingDonut : public platform::display::Mesh, public platform::animation::Animatable {
public:
    /// Outer radius above which the border is 4 px wide.
    static constexpr double BORDER_LIMIT = 80;

    LoadingDonut(double outerRadio, double innerRadio, double totalTime, const LoadingDonutStyle& style = {});

    void advanceTime(double seconds) override;
    /// Back to 0 seconds, drawn empty; it stays on (or off) the juggler.
    void reset();
    /// The duration of the next fills, in seconds.
    void setTotalTime(double totalTime) { totalTime_ = totalTime; }
    void dispose() override;

    [[nodiscard]] double outerRadio() const { return outer_; }
    [[nodiscard]] double innerRadio() const { return inner_; }
    [[nodiscard]] double totalTime() const { return totalTime_; }
    [[nodiscard]] double elapsedTime() const { return elapsed_; }
    [[nodiscard]] double borderSize() const { return border_; }
    /// The fill's angle on show, in degrees (0 when empty).
    [[nodiscard]] double shownAngle() const { return shownAngle_; }

protected:
    [[nodiscard]] platform::display::Rectangle localBounds() const override;

private:
    void draw(double angle);

    double outer_, inner_, totalTime_;
    double elapsed_ = 0;
    LoadingDonutStyle style_;
    double border_;
    double shownAngle_ = 0;
    bool disposed_ = false;
};

} // namespace game::core::view

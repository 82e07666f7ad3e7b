#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/BreakDownStep.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::animation {
class DelayedCall;
}
namespace platform::controls {
class Label;
}

namespace game::core::modules::gameplay {

/// The first step of the results: puts the headers at mid-height, counts the item, time and hint
/// points one after the other under their titles into the scene points (each count ticking up
/// 2243 points a tick, then sliding into the left header), paints the stars the level had and,
/// after a normal level, fills the stars this play added, one at a time with a sparkle.
class FirstStep : public BreakDownStep {
public:
    static constexpr double POINTS_ANIMATION_TIME = 0.01;
    static constexpr double POINTS_ANIMATION_INC = 2243;
    static constexpr double POINTS_ANIMATION_TRAVEL_TIME = 0.6;
    static constexpr double STARS_ANIMATION_TIME = 0.2;
    static constexpr double STARS_PARTICLE_ANIMATION_TIME = 0.2;
    /// The headers' middle while the points count.
    static constexpr double HEADERS_MIDDLE = 422;
    /// The star slots' scale.
    static constexpr double STAR_SCALE = 0.8;

    /// `translatedTexts`: the titles of the item, time and hint counts, in that order.
    FirstStep(BreakDownSubview& bdView, std::vector<std::string> translatedTexts);
    ~FirstStep() override;

    void start() override;

    /// The stars painted so far (starts at the level's stars before this play).
    double animatedStarsCounter = 0;

private:
    void count(int index);
    void tick();
    void countArrived();
    void paintPreviousStars();
    void fillNextStar();
    void sparkle(int index);

    std::vector<std::string> titles_;
    std::function<void()> stopLoop_;
    std::shared_ptr<platform::controls::Label> counting_;
    std::shared_ptr<platform::animation::DelayedCall> nextTick_;
    int index_ = 0;
    double shown_ = 0, target_ = 0;
};

} // namespace game::core::modules::gameplay

/*
 * Runs the first part of the results as a chain of callbacks. A count ticks up in the right
 * header, its label flies to the left header, and the arrival adds the amount to the screen's
 * scene points and dispatches POINTS_ANIMATION_ENDED, on which the constructor's listener starts
 * the next count. After the third count a challenge finishes at once, while a normal level fills
 * its new stars one by one before finishing. Without a juggler the counts and star fills follow
 * each other directly, with no waiting.
 */
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/FirstStep.h"

#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/BreakDownTweens.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownParts.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownRules.h"
#include "platform/animation/DelayedCall.h"
#include "platform/controls/Label.h"
#include "platform/display/EventType.h"
#include "platform/display/ParticleSystem.h"
#include "theme/components/HintBurst.h"
#include "theme/components/Panel.h"

#include <algorithm>
#include <cmath>

namespace game::core::modules::gameplay {

namespace {

using platform::display::Sprite;

constexpr char COUNT_LOOP[] = "loop_puntuacion_cash";
constexpr char COUNT_END[] = "fin_suma_puntos";
constexpr char STAR_SOUND[] = "magia_estrellas";
constexpr int COUNT_LOOPS = 100;
// Indexed by the count's number, so the order must match that of the titles given to the
// constructor.
constexpr const char* COUNT_KEYS[] = {"itemPoints", "timePoints", "hintPoints"};

std::string digits(double value) {
    return std::to_string((long long)std::llround(value));
}

// Centres `label` across the header `width` wide.
void centre(platform::controls::Label& label, double width) {
    label.setX(width / 2 - breakdown::labelWidth(label) / 2);
}

// The width of a filled star (the picture at its slot's scale).
double starWidth(const Sprite& clip) {
    return clip.numChildren() > 0 ? clip.getChildAt(0)->width() : 0;
}

} // namespace

FirstStep::FirstStep(BreakDownSubview& bdView, std::vector<std::string> translatedTexts)
    : BreakDownStep(bdView), titles_(std::move(translatedTexts)) {
    // A short list is padded with empty titles, so that count() can index 0 to 2 whatever was
    // passed.
    titles_.resize(3);
    animatedStarsCounter = std::clamp(breakdown::numberOf(bdView.pointsData, "previousStars"), 0.0, 5.0);
    addEventListener(GameplayEvent::POINTS_ANIMATION_ENDED, bdView.animationOwner(), "next", [this] {
        // start() launches count 0, so this runs counts 1 and 2 and takes one of the other
        // branches when the index reaches 3.
        if (++index_ < 3) {
            count(index_);
        } else if (this->bdView.isChallenge()) {
            finish();
        } else {
            fillNextStar();
        }
    });
}

FirstStep::~FirstStep() {
    // Silences the loop if the step is destroyed in the middle of a count.
    if (stopLoop_) stopLoop_();
}

void FirstStep::start() {
    // The headers straddle the container's line: its top at 422 minus half its height puts the
    // line itself at 422.
    if (auto& headers = bdView.headersContainer) headers->setY(HEADERS_MIDDLE);
    count(0);
    paintPreviousStars();
}

void FirstStep::count(int index) {
    const auto& header = bdView.rightHeader;
    // Without a right header there is nowhere to count, so the step ends here and the remaining
    // counts are skipped.
    if (!header) return finish();
    if (auto& title = bdView.rightHeaderTopLabel) {
        title->setText(titles_[std::size_t(index)]);
        centre(*title, bdView.headerWidth());
    }
    if (stopLoop_) stopLoop_();
    stopLoop_ = bdView.playSound(COUNT_LOOP, COUNT_LOOPS);
    counting_ = breakdown::makeLabel("params-giant-white", "0");
    header->addChild(counting_);
    counting_->setY(-breakdown::labelHeight(*counting_) / 2);
    centre(*counting_, bdView.headerWidth());
    shown_ = 0;
    // A negative amount becomes 0, which the first tick reaches at once, so the label still flies
    // and the chain goes on.
    target_ = std::max(0.0, breakdown::numberOf(bdView.pointsData, COUNT_KEYS[index]));
    tick();
}

void FirstStep::tick() {
    if (!counting_) return;
    // The cap makes the last tick land exactly on the target: 5000 is shown as 2243, 4486, then
    // 5000.
    shown_ = std::min(target_, shown_ + POINTS_ANIMATION_INC);
    counting_->setText(digits(shown_));
    centre(*counting_, bdView.headerWidth());
    if (shown_ < target_) {
        if (auto& juggler = bdView.juggler())
            nextTick_ =
                juggler->delayedCall([this] { tick(); }, POINTS_ANIMATION_TIME, bdView.animationOwner());
        else
            tick();
        return;
    }
    countArrived();
}

void FirstStep::countArrived() {
    // Cleared after the call, so that neither the next count nor the destructor stops the same
    // sound again.
    if (stopLoop_) stopLoop_();
    stopLoop_ = nullptr;
    bdView.playSound(COUNT_END);
    auto label = counting_;
    // The label stays a child of the right header while it flies, so its target x is shifted by
    // the gap between the headers. With the headers at 800 and 100 and the label at 50, it travels
    // to 50 - 700 = -650, which is the left header's own x of 50.
    const double dx = bdView.rightHeader->x() - (bdView.leftHeader ? bdView.leftHeader->x() : 0);
    const double toY = bdView.leftHeaderTopLabel ? bdView.leftHeaderTopLabel->y() : label->y();
    const auto arrived = [this, label] {
        bdView.scenePoints += target_;
        if (auto& value = bdView.leftHeaderTopValue) {
            value->setText(digits(bdView.scenePoints));
            centre(*value, bdView.headerWidth());
        }
        label->removeFromParent(platform::display::Removal::Dispose);
        // Cleared before the event goes out, because its listener may store the next count's label
        // here at once.
        if (counting_ == label) counting_.reset();
        GameplayEvent ended(GameplayEvent::POINTS_ANIMATION_ENDED);
        dispatchEvent(ended);
    };
    auto& juggler = bdView.juggler();
    if (!juggler) return arrived();
    juggler->tween(breakdown::asDisplay(label), POINTS_ANIMATION_TRAVEL_TIME,
                   {{breakdown::X, label->x() - dx}, {breakdown::Y, toY}},
                   {.owner = bdView.animationOwner(), .onComplete = arrived});
}

void FirstStep::paintPreviousStars() {
    const double counter = animatedStarsCounter;
    // A counter of 2.4 shows clips 0 and 1 with a share of 1 and clip 2 with a share of 0.4; the
    // later clips are not touched.
    for (int i = 0; i < int(bdView.starClips.size()) && i < counter; ++i) {
        auto& clip = *bdView.starClips[std::size_t(i)];
        const double w = starWidth(clip);
        clip.setClipRect(platform::display::Rectangle{
            0, 0, breakdown::starClipWidth(w, std::min(1.0, counter - i)), clip.height() + 2});
        clip.setVisible(true);
    }
    // Rounding down makes a partly painted star the next to fill: 2.4 becomes 2, and
    // fillNextStar() then widens clip 2.
    animatedStarsCounter = std::floor(counter);
}

void FirstStep::fillNextStar() {
    const double stars = std::clamp(breakdown::numberOf(bdView.pointsData, "stars"), 0.0, 5.0);
    const int index = int(animatedStarsCounter);
    // Ends when the earned stars are covered or the clips run out. With 2 painted and 3.5 earned,
    // clip 2 gets a share of 1, clip 3 a share of 0.5, and the counter, now 4, ends the step.
    if (!(animatedStarsCounter < stars) || index >= int(bdView.starClips.size())) return finish();
    bdView.playSound(STAR_SOUND);
    const auto clip = bdView.starClips[std::size_t(index)];
    const double w = starWidth(*clip);
    const double target = breakdown::starClipWidth(w, std::min(1.0, stars - animatedStarsCounter));
    // A star that is already partly shown grows from its present width; a hidden or unclipped one
    // starts at 1.
    const double from = clip->visible() && clip->clipRect() ? clip->clipRectWidth() : 1;
    clip->setClipRect(platform::display::Rectangle{0, 0, from, clip->height() + 2});
    clip->setVisible(true);
    // Advanced before the tween, so that the next call moves on to the following star; the
    // completion callback therefore captures the old index for its sparkle.
    animatedStarsCounter += 1;
    auto& juggler = bdView.juggler();
    if (!juggler) {
        clip->setClipRectWidth(target);
        return fillNextStar();
    }
    juggler->tween(clip, STARS_ANIMATION_TIME, {{breakdown::CLIP_WIDTH, target}},
                   {.owner = bdView.animationOwner(), .onComplete = [this, index] {
                        sparkle(index);
                        fillNextStar();
                    }});
}

void FirstStep::sparkle(int index) {
    auto burst = theme::components::makeHintBurst();
    auto& juggler = bdView.juggler();
    if (!burst || !juggler || !bdView.leftHeader) return;
    const auto& clip = bdView.starClips[std::size_t(index)];
    // Measured in the left header's coordinates, because the burst becomes a child of that header
    // and not of the clip.
    const auto centreOf = clip->getBounds(bdView.leftHeader.get());
    burst->setEmitterX(centreOf.x + centreOf.width / 2);
    burst->setEmitterY(centreOf.y + centreOf.height / 2);
    burst->setTouchable(false);
    bdView.leftHeader->addChild(burst);
    juggler->add(burst);
    // The listener belongs to the burst itself, so a strong pointer in it would keep the burst
    // alive through a cycle.
    const std::weak_ptr<platform::display::ParticleSystem> weak = burst;
    burst->addEventListener(platform::display::EventType::COMPLETE, bdView.animationOwner(), "sparkle",
                            [weak] {
                                if (const auto done = weak.lock())
                                    done->removeFromParent(platform::display::Removal::Dispose);
                            });
    burst->start(STARS_PARTICLE_ANIMATION_TIME);
}

} // namespace game::core::modules::gameplay

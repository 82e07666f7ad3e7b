/*
 * Carries out one use of each of the mode's booster cards. An `execute` gets the mode's model or
 * view by casting what the generic controller holds, reads the active targets through
 * `targetsOnShow` where it needs names, and hands the effect to the view. The hover glow is the
 * one with an end to manage: it schedules a timed end and checks the play's other boosters before
 * switching the glow off.
 */
#include "core/modules/gameplay/hiddenObject/boosters/HiddenObjectBoosters.h"

#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "platform/animation/DelayedCall.h"
#include "theme/components/Badge.h"

#include <algorithm>

#include <utility>

namespace game::core::modules::gameplay {

namespace {

constexpr char SILHOUETTE_MESSAGE[] = "BOOSTER_SILHOUETTE_MESSAGE";
constexpr char HOVERGLOW_MESSAGE[] = "BOOSTER_HOVERGLOW_MESSAGE";

// Null when the controller has no model or one of another mode, so each caller has to test it.
HiddenObjectModel* hoModelOf(const GameplayController& c) {
    return dynamic_cast<HiddenObjectModel*>(c.model.get());
}

HiddenObjectView* hoViewOf(const GameplayController& c) {
    return dynamic_cast<HiddenObjectView*>(c.view.get());
}

} // namespace

// Follows `randomObjects` and not `objects`, so the front name is the same target that
// `getNextActiveObject` would return.
std::vector<std::string> targetsOnShow(const HiddenObjectModel& model) {
    std::vector<std::string> names;
    for (const auto at : model.randomObjects)
        if (at < model.objects.size() && model.objects[at].active)
            names.push_back(model.objects[at].item.name);
    return names;
}

void HOHintBooster::execute() {
    playUseSound();
    const auto* m = hoModelOf(*myController);
    auto* v = hoViewOf(*myController);
    if (!m || !v) return;
    // The hint passes a single name, whereas the glow booster passes a list of names.
    if (const auto names = targetsOnShow(*m); !names.empty())
        v->activateBoosterHint(platform::Object(names.front()));
}

void HOGlowingBooster::execute() {
    const auto* m = hoModelOf(*myController);
    const auto names = m ? targetsOnShow(*m) : std::vector<std::string>{};
    playUseSound();
    auto* v = hoViewOf(*myController);
    if (!v || names.empty()) return;
    v->activateBoosterGlow(GLOW_SECONDS, platform::Object(names));
}

void HOSilhouetteBooster::execute() {
    playUseSound();
    if (auto* v = hoViewOf(*myController)) v->setSilhouetteTime(SILHOUETTE_TIME);
    showMessage(SILHOUETTE_MESSAGE);
}

// The base is built first, so `boosterTiming` can be read here; a value of 0 or less gives the
// default of 10 seconds.
HOGlowHoverBooster::HOGlowHoverBooster(GameplayController& controller, std::string shortCode,
                                       const platform::Object& params)
    : GenericBooster(controller, std::move(shortCode), params),
      hoverTime(boosterTiming > 0 ? boosterTiming : DEFAULT_HOVER_TIME) {}

void HOGlowHoverBooster::createBadge() {
    // Reads `hoverTime`, so it must not run before the constructor has set it.
    uses = std::make_shared<theme::components::BadgeTimer>(hoverTime, boosterUses);
}

bool HOGlowHoverBooster::effectRuns() const {
    // `delayDC` can still be set after its call has completed or been cancelled, so a non-null
    // pointer alone does not mean the glow is running.
    return delayDC && !delayDC->isComplete() && !delayDC->isCancelled();
}

// Two 10-second cards used at seconds 0 and 4 show the need: at 10 the first finds the second
// running and leaves the glow on, and at 14 the second finds no other running and ends it. Without
// a model the answer is false, so the glow is switched off.
bool HOGlowHoverBooster::anotherHoverGlowRuns() const {
    const auto* m = myController->model.get();
    if (!m) return false;
    return std::any_of(m->boostersInstances.begin(), m->boostersInstances.end(), [this](const auto& b) {
        const auto* other = dynamic_cast<const HOGlowHoverBooster*>(b.get());
        return other && other != this && other->effectRuns();
    });
}

void HOGlowHoverBooster::execute() {
    playUseSound();
    startCountDown(hoverTime);
    if (auto* v = hoViewOf(*myController)) v->checkObjectInHover();
    // The callback uses `this`, so the pending end must not outlive the booster. The view is
    // looked up again when the end comes, since it may be gone by then.
    setTimedEnd(hoverTime, [this] {
        // Another hover-glow card used meanwhile keeps the glow until its own end.
        if (anotherHoverGlowRuns()) return;
        if (auto* v = hoViewOf(*myController)) v->unCheckObjectInHover();
    });
    showMessage(HOVERGLOW_MESSAGE);
}

} // namespace game::core::modules::gameplay

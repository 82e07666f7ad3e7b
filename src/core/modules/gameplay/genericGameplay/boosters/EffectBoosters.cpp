/*
 * Carries out the booster cards: an `execute` changes the play's model or controller, or asks the
 * view to act, and the view is skipped when there is none. Boosters that work on the model return
 * before the sound if it is missing. Freeze-combo and anti-penalty change switches that must be
 * set back, so they register a timed end; stop-time needs none because it moves the clock's start
 * instead.
 */
#include "core/modules/gameplay/genericGameplay/boosters/EffectBoosters.h"

#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "platform/display/Sprite.h"
#include "theme/components/Badge.h"

#include <algorithm>

namespace game::core::modules::gameplay {

namespace {

constexpr char STOP_TIME_MESSAGE[] = "BOOSTER_STOP_TIME_MESSAGE";
constexpr char ZERO_TIME_MESSAGE[] = "BOOSTER_ZERO_TIME_MESSAGE";
constexpr char HINT_TIME_MESSAGE[] = "BOOSTER_HINT_TIME_MESSAGE";
constexpr char SLOW_COMBO_MESSAGE[] = "BOOSTER_SLOW_COMBO_MESSAGE";
constexpr char MAX_COMBO_MESSAGE[] = "BOOSTER_MAX_COMBO_MESSAGE";
constexpr char MIN_COMBO_MESSAGE[] = "BOOSTER_MIN_COMBO_MESSAGE";
constexpr char FREEZE_COMBO_MESSAGE[] = "BOOSTER_FREEZE_COMBO_MESSAGE";
constexpr char ANTIPENALTY_MESSAGE[] = "BOOSTER_ANTIPENALTY_MESSAGE";

} // namespace

void StopTimeBooster::createBadge() {
    uses = std::make_shared<theme::components::BadgeTimer>(boosterTiming, boosterUses);
}

void StopTimeBooster::execute() {
    auto* m = model();
    if (!m) return;
    playUseSound();
    startCountDown(boosterTiming);
    // The time played so far is banked (none while a freeze still holds the clock), and the
    // clock's start moves past the freeze.
    m->accumulatedTime += std::max(0.0, m->getTime());
    // `startedTime` is in milliseconds, so a 10 second freeze puts it 10000 past now. This has to
    // follow the banking above, which still needs the old start.
    m->startedTime = GameplayModel::now() + boosterTiming * 1000.0;
    if (auto* v = gameView()) {
        v->pauseTimer(boosterTiming);
        v->glowTimer(boosterTiming);
    }
    showMessage(STOP_TIME_MESSAGE, boosterTiming);
}

void ZeroTimeBooster::execute() {
    playUseSound();
    myController->reStartTimer();
    if (auto* v = gameView()) v->glowTimer();
    showMessage(ZERO_TIME_MESSAGE);
}

void HintBooster::execute() {
    // Works through the view alone: without one, nothing happens.
    if (auto* v = gameView()) v->activateBoosterHint();
}

void HintTimeBooster::execute() {
    playUseSound();
    // No timed end is set, so nothing here restores the earlier value.
    myController->TIME_HINT = HINT_TIME;
    if (auto* v = gameView()) v->glowMagnifier();
    showMessage(HINT_TIME_MESSAGE);
}

void SlowComboBooster::execute() {
    auto* m = model();
    if (!m) return;
    playUseSound();
    m->comboMultiplierTime = SLOW_COMBO_TIME;
    if (auto* v = gameView()) {
        // Passes the multiplier unchanged; only the time for it is new.
        v->updateCombo(SLOW_COMBO_TIME, m->comboMultiplier);
        v->glowCombo();
    }
    showMessage(SLOW_COMBO_MESSAGE);
}

void FixedComboBooster::execute() {
    auto* m = model();
    if (!m) return;
    playUseSound();
    m->comboMultiplierFixed = true;
    m->comboMultiplier = boosterMultiplier;
    if (auto* v = gameView()) v->fixCombo(boosterMultiplier);
    // Bad clicks are switched off with no timed end, unlike in the anti-penalty booster, which
    // switches them on again.
    myController->setBadClickOn(false);
}

void MaxComboBooster::execute() {
    auto* m = model();
    if (!m) return;
    playUseSound();
    m->comboMultiplier = m->MAX_COMBO_MULTIPLIER;
    if (auto* v = gameView()) {
        v->updateCombo(m->comboMultiplierTime, m->comboMultiplier);
        v->glowCombo();
    }
    showMessage(MAX_COMBO_MESSAGE);
}

void MinComboBooster::execute() {
    auto* m = model();
    if (!m) return;
    playUseSound();
    // A multiplier of zero or less leaves the model's minimum as it was.
    if (boosterMultiplier > 0) m->MIN_COMBO_MULTIPLIER = boosterMultiplier;
    // Raises the current multiplier to the minimum but never lowers it: with a minimum of 3, 2
    // becomes 3 and 5 stays 5.
    m->comboMultiplier = std::max<double>(m->MIN_COMBO_MULTIPLIER, m->comboMultiplier);
    if (auto* v = gameView()) {
        v->showMultiplier(true, m->MIN_COMBO_MULTIPLIER);
        v->updateCombo(m->comboMultiplierTime, m->comboMultiplier);
    }
    // So that the next find raises the multiplier.
    if (m->comboMultiplierClicks <= 1) m->comboMultiplierClicks += 1;
    if (auto* v = gameView()) v->glowCombo();
    showMessage(MIN_COMBO_MESSAGE);
}

void FreezeComboBooster::createBadge() {
    uses = std::make_shared<theme::components::BadgeTimer>(boosterTiming, boosterUses);
}

void FreezeComboBooster::execute() {
    auto* m = model();
    if (!m) return;
    // A missing or negative time becomes one second, and the same value feeds the countdown, the
    // timed end, the glow and the message.
    const int seconds = boosterTiming > 0 ? boosterTiming : 1;
    playUseSound();
    startCountDown(seconds);
    m->comboMultiplierFixed = true;
    if (auto* v = gameView()) v->fixCombo(int(m->comboMultiplier), false);
    // Copies the controller pointer instead of capturing `this`, and looks up model and view only
    // when the time ends, as either may be gone by then. The fixed flag is cleared before the view
    // is given the combo's time and multiplier again.
    setTimedEnd(seconds, [c = myController] {
        if (!c->model) return;
        c->model->comboMultiplierFixed = false;
        if (c->view) c->view->updateCombo(c->model->comboMultiplierTime, c->model->comboMultiplier);
    });
    if (auto* v = gameView()) v->glowCombo(seconds);
    showMessage(FREEZE_COMBO_MESSAGE, seconds);
}

void AntiPenaltyBooster::createBadge() {
    uses = std::make_shared<theme::components::BadgeTimer>(boosterTiming, boosterUses);
}

void AntiPenaltyBooster::execute() {
    const int seconds = effectSeconds();
    playUseSound();
    startCountDown(seconds);
    myController->setPenaltyOn(false);
    myController->setBadClickOn(false);
    setTimedEnd(seconds, [c = myController] {
        // Resets the run of bad clicks before penalties return, so that earlier misses do not
        // count towards the next one.
        if (c->model) c->model->numConsecutiveBadClicks = 0;
        c->setPenaltyOn(true);
        c->setBadClickOn(true);
    });
    showMessage(ANTIPENALTY_MESSAGE, seconds);
}

} // namespace game::core::modules::gameplay

/*
 * Slides the headers up while the main panel stretches open, then holds the step until leaderboard
 * data is there or the wait runs out. The open_ flag gates the data: showLeaderboard ignores a
 * reply that comes during the opening, and opened() picks it up from the decorator afterwards.
 * Without a juggler the end states are set at once and no wait takes place.
 */
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/SecondStep.h"

#include "core/modules/gameplay/genericGameplay/subviews/BreakDownDecorator.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/BreakDownTweens.h"
#include "platform/animation/DelayedCall.h"
#include "theme/components/GenericPanel.h"
#include "theme/components/Panel.h"

namespace game::core::modules::gameplay {

// The delayed call captures this step, so it is cancelled before the step goes away.
SecondStep::~SecondStep() {
    if (wait_) wait_->cancel();
}

void SecondStep::start() {
    auto& juggler = bdView.juggler();
    if (auto& headers = bdView.headersContainer) {
        if (juggler)
            juggler->tween(breakdown::asDisplay(headers), HEADER_ANIMATION_TIME,
                           {{breakdown::Y, bdView.MAIN_PANEL_Y_OFFSET}},
                           {.transition = "easeInOutBounce", .owner = bdView.animationOwner()});
        else
            headers->setY(bdView.MAIN_PANEL_Y_OFFSET);
    }
    auto& panel = bdView.panel;
    // Without a panel there is nothing to open, but the leaderboard still has to be handled and
    // the step ended.
    if (!panel) return opened();
    panel->setVisible(true);
    panel->setScaleX(0);
    if (!juggler) {
        panel->setScaleX(1);
        return opened();
    }
    juggler->tween(breakdown::asDisplay(panel), MAIN_PANEL_ANIMATION_TIME, {{breakdown::SCALE_X, 1.0}},
                   {.transition = "easeInOutElastic", .owner = bdView.animationOwner(), .onComplete = [this] {
                        opened();
                    }});
}

// Tries data that is already there first; the timer starts only if that did not end the step.
void SecondStep::opened() {
    open_ = true;
    bdView.mainPanelOpen = true;
    const auto decorator = bdView.leaderBoardDecorator;
    const platform::Object* data =
        decorator && !decorator->leaderBoardData.is_null() ? &decorator->leaderBoardData : nullptr;
    showLeaderboard(data);
    if (byLeaderboard_) return;
    if (auto& juggler = bdView.juggler())
        wait_ = juggler->delayedCall(
            [this] {
                if (!byLeaderboard_) finish();
            },
            LEADERBOARD_WAIT_TIME, bdView.animationOwner());
    else
        finish();
}

// Both opened() and a later reply come through here; byLeaderboard_ lets the panel be filled only
// once.
void SecondStep::showLeaderboard(const platform::Object* data) {
    if (!data || data->is_null() || !open_ || byLeaderboard_) return;
    byLeaderboard_ = true;
    if (wait_) wait_->cancel();
    bdView.setLeaderBoard();
    finish();
}

} // namespace game::core::modules::gameplay

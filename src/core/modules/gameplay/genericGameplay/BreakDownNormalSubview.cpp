/*
 * Keeps the latest leaderboard reply and turns it into two columns of rows on the results panel. A
 * reply enters through showLeaderboard, which stores its parts and then either hands it to the
 * running step or, with the panel open, fills the columns directly. setLeaderBoard does the
 * filling and leaves early until the entries, the panel and the left header are all there. It then
 * chains the entrances by events: left column, right column, results screen.
 */
#include "core/modules/gameplay/genericGameplay/BreakDownNormalSubview.h"

#include "core/events/ViewEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/BreakDownStep.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownRules.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/LeaderBoardFriendItem.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/LeaderBoardInviteItem.h"
#include "theme/components/GenericPanel.h"
#include "theme/components/Panel.h"

namespace game::core::modules::gameplay {

namespace {
using theme::components::Panel;
constexpr char ENTRANCE_TAG[] = "rows";
// The panel's bottom part that its action row takes.
constexpr double ACTION_ROW_SPACE = 96;
} // namespace

BreakDownNormalSubview::BreakDownNormalSubview(const std::shared_ptr<BreakDownSubview>& mainView)
    : mainView(mainView) {
    leaderBoardData = nullptr;
    if (mainView) translatedTexts = {mainView->translated("ASK"), mainView->translated("TIME_LEFT")};
    // Guarantees two texts even without a screen, so that readers can index both places.
    translatedTexts.resize(2);
}

void BreakDownNormalSubview::showLeaderboard(const platform::Object& data) {
    const auto screen = mainView.lock();
    if (!screen || screen->disposed()) return;
    if (data.is_object()) {
        const auto entries = data.find("data");
        // A reply without a proper list stores null rather than an empty array, and setLeaderBoard
        // then refuses to fill. An empty array does pass and gives ten invitation rows.
        leaderBoardData = entries != data.end() && entries->is_array() ? *entries : platform::Object();
        const auto script = data.find("scriptData");
        if (script != data.end() && script->is_object()) {
            const auto blocked = script->find("blockedFriends");
            if (blocked != script->end() && blocked->is_object()) blockedFriends = *blocked;
        }
        const auto mark = data.find("social");
        // Only an explicit false clears the mark; a missing or non-boolean "social" counts as
        // true.
        social_ = !(mark != data.end() && mark->is_boolean() && !mark->get<bool>());
    } else {
        // Only the entries are forgotten here; blockedFriends and social_ keep the values of the
        // last good reply.
        leaderBoardData = nullptr;
    }
    if (const auto step = screen->runningStep(); step && step->offersLeaderboard()) {
        step->showLeaderboard(&data);
        return;
    }
    // The panel opened and the wait is over: a reply that comes late still shows.
    if (screen->mainPanelOpen) setLeaderBoard();
}

void BreakDownNormalSubview::setLeaderBoard() {
    const auto screen = mainView.lock();
    if (!screen || filled_ || !leaderBoardData.is_array() || !screen->panel || !screen->leftHeader) return;
    // Set only after the checks have passed, so an attempt that came too early can be repeated
    // with a later reply.
    filled_ = true;
    auto& panel = *screen->panel;
    const double columnWidth = screen->headerWidth();
    const double top = screen->headerHeight() / 2 + 16;
    const double bottom = screen->MAIN_PANEL_HEIGHT - ACTION_ROW_SPACE;
    const auto column = [&](const std::shared_ptr<platform::display::Sprite>& header) {
        auto c = std::make_shared<Panel>(int(columnWidth), int(std::max(1.0, bottom - top)), true);
        c->setType(Panel::VERTICAL);
        c->setJuggler(screen->juggler());
        // The header may have another parent than the panel, so its origin goes through global
        // coordinates to give the column's x.
        const auto at = panel.globalToLocal(header->localToGlobal({0, 0}));
        c->setX(at.x);
        c->setY(top);
        panel.addChild(c);
        return c;
    };
    left_ = column(screen->leftHeader);
    right_ = column(screen->rightHeader ? screen->rightHeader : screen->leftHeader);

    const auto playerId = breakdown::textOf(screen->pointsData, "playerId");
    const auto invite = screen->translated("INVITE_FRIEND");
    const auto& entries = leaderBoardData;
    for (int i = 0; i < TOTAL_LEADERBOARD_ITEMS; ++i) {
        auto& target = i < ITEMS_PER_COLUMN ? left_ : right_;
        std::shared_ptr<platform::display::DisplayObject> row;
        // With three object entries, indexes 0 to 2 become friend rows for places 1 to 3, and 3 to
        // 9 become invitations. An entry that is not an object also yields an invitation, so its
        // place is never left out.
        if (i < int(entries.size()) && entries[std::size_t(i)].is_object())
            row = std::make_shared<LeaderBoardFriendItem>(screen, i + 1, columnWidth, entries[std::size_t(i)],
                                                          blockedFriends, playerId, translatedTexts, social_);
        else
            row = std::make_shared<LeaderBoardInviteItem>(screen, i + 1, columnWidth, invite);
        leaderBoardItems.push_back(row);
        target->addElement(row);
    }

    const auto owner = screen->animationOwner();
    const std::weak_ptr<BreakDownSubview> weakScreen = screen;
    left_->addEventListener(core::events::ViewEvent::ANIMATION_END, owner, ENTRANCE_TAG, [this] {
        if (right_) right_->starAnimation();
    });
    // The weak pointer keeps this listener from holding the results screen alive through its own
    // panel.
    right_->addEventListener(core::events::ViewEvent::ANIMATION_END, owner, ENTRANCE_TAG, [weakScreen] {
        if (const auto s = weakScreen.lock()) s->leaderBoardAnimationEnd();
    });
    // Started last, when both end listeners are in place, so that no end event can be missed.
    left_->starAnimation();
}

void BreakDownNormalSubview::dispose() {
    // With the screen reference gone, a later showLeaderboard or setLeaderBoard returns at its
    // first check.
    mainView.reset();
    leaderBoardItems.clear();
    left_.reset();
    right_.reset();
    BreakDownDecorator::dispose();
}

} // namespace game::core::modules::gameplay

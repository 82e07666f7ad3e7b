/*
 * Specializes the generic scrolling panel into four social panels that differ in the row renderer
 * they make and in how their list is laid out. The challenge list and the inbox give the list a
 * one-column layout and their own style name, then hand over to the base settings; the friend
 * picker and the invitation override the renderer factory alone. The settings work on the base's
 * `insideContainer`, which has to exist before they are applied.
 */
#include "theme/components/SocialListPanels.h"

#include "platform/controls/List.h"
#include "platform/controls/TiledRowsLayout.h"
#include "theme/components/ChallengeFriendItem.h"
#include "theme/components/ChallengeListItem.h"
#include "theme/components/FriendItem.h"
#include "theme/components/MessageItem.h"

namespace game::theme::components {

using namespace platform::controls;

namespace {

// The rows of the challenge list and of the inbox: one column of rows from the left, paged and
// scrolled vertically by touch when they exceed the list, with a fixed scroll bar on the right.
void setUpColumnList(List& list, const char* style) {
    auto layout = std::make_shared<TiledRowsLayout>();
    layout->setPaging(Paging::Vertical);
    layout->setHorizontalAlign(HorizontalAlign::Left);
    layout->setTileHorizontalAlign(HorizontalAlign::Left);
    layout->setPadding(0);
    // Cells keep separate widths and heights; square ones would make a wide row claim as much
    // height as width.
    layout->setUseSquareTiles(false);
    list.setLayout(layout);
    list.setHorizontalScrollPolicy(ScrollPolicy::Off);
    list.setVerticalScrollPolicy(ScrollPolicy::Auto);
    list.setScrollBarDisplayMode(ScrollBarDisplayMode::Fixed);
    list.setInteractionMode(ScrollInteractionMode::TouchAndScrollBars);
    list.styleNameList().add(style);
}

} // namespace

// Passes on the two options it has; any other field of the base's options keeps its default.
ChallengeListPanel::ChallengeListPanel(int width, int height, const std::string& headerText,
                                       const ChallengeListPanelOptions& options)
    : GenericScrollingPanel(width, height, headerText,
                            GenericScrollingPanelOptions{.hasPagination = options.hasPagination,
                                                         .className = options.className}) {}

void ChallengeListPanel::setItemRendererSettings() {
    // The column set-up goes first, so the base settings run on a list that already has its layout
    // and style.
    setUpColumnList(*insideContainer, LIST_STYLE);
    GenericScrollingPanel::setItemRendererSettings();
}

std::shared_ptr<ListItemRenderer> ChallengeListPanel::setItemRendererFactory() {
    return std::make_shared<ChallengeListItemRenderer>();
}

ChallengePanel::ChallengePanel(int width, int height, const std::string& headerText,
                               const GenericScrollingPanelOptions& options)
    : GenericScrollingPanel(width, height, headerText, options) {}

std::shared_ptr<ListItemRenderer> ChallengePanel::setItemRendererFactory() {
    return std::make_shared<ChallengeItemRenderer>();
}

// Takes `className` alone from the caller's options: `hasPagination = true` is dropped, because
// these rows scroll vertically instead of turning pages.
InboxPanel::InboxPanel(int width, int height, const std::string& headerText,
                       const GenericScrollingPanelOptions& options)
    : GenericScrollingPanel(
          width, height, headerText,
          GenericScrollingPanelOptions{.hasPagination = false, .className = options.className}) {}

void InboxPanel::setItemRendererSettings() {
    setUpColumnList(*insideContainer, LIST_STYLE);
    GenericScrollingPanel::setItemRendererSettings();
}

std::shared_ptr<ListItemRenderer> InboxPanel::setItemRendererFactory() {
    // The renderers live in the list; a renderer outliving it measures nothing.
    return std::make_shared<MessageItemRenderer>([list = std::weak_ptr<List>(insideContainer)] {
        // The width is read at each call, so a list resized later is measured at its new size. The
        // weak capture avoids a cycle in which list, renderer and callback keep one another alive.
        auto l = list.lock();
        return l ? l->width() : 0.0;
    });
}

InviteFriendsPanel::InviteFriendsPanel(int width, int height, const std::string& headerText,
                                       const GenericScrollingPanelOptions& options)
    : GenericScrollingPanel(width, height, headerText, options) {}

std::shared_ptr<ListItemRenderer> InviteFriendsPanel::setItemRendererFactory() {
    return std::make_shared<FriendItemRenderer>();
}

} // namespace game::theme::components

#pragma once

#include "theme/components/GenericScrollingPanel.h"

#include <memory>
#include <string>

namespace game::theme::components {

/// How a `ChallengeListPanel` looks: without arrows unless asked for.
struct ChallengeListPanelOptions {
    bool hasPagination = false;
    std::string className = BaseThemeConfig::GENERIC_PANEL_DEFAULT_CLASS;
};

/// The pending challenges: challenge rows in one column, scrolled vertically by touch or by a
/// scroll bar fixed to the list's right edge. The list's inner margins come from its "challengeList"
/// style when the list is first shown.
///
///     auto panel = std::make_shared<ChallengeListPanel>(900, 600, tr("challengeHeader"));
///     panel->setInsideContainerDimensions(840, 480);
///     panel->setInsideContainerPosition(30, 40);
///     panel->setItemRendererSettings();
///     panel->addData(challenges);
class ChallengeListPanel : public GenericScrollingPanel {
public:
    static constexpr char LIST_STYLE[] = "challengeList";

    ChallengeListPanel(int width, int height, const std::string& headerText,
                       const ChallengeListPanelOptions& options = {});
    void setItemRendererSettings() override;

protected:
    [[nodiscard]] std::shared_ptr<platform::controls::ListItemRenderer> setItemRendererFactory() override;
};

/// The friend picker of a new challenge: picker tiles in horizontal pages behind the arrows.
class ChallengePanel : public GenericScrollingPanel {
public:
    ChallengePanel(int width, int height, const std::string& headerText,
                   const GenericScrollingPanelOptions& options = {});

protected:
    [[nodiscard]] std::shared_ptr<platform::controls::ListItemRenderer> setItemRendererFactory() override;
};

/// The energy inbox: inbox rows in one column, scrolled vertically like `ChallengeListPanel`,
/// with the "inbox" list style. It never has arrows, whatever the options ask; each row is 90 %
/// of the inner list's width.
class InboxPanel : public GenericScrollingPanel {
public:
    static constexpr char LIST_STYLE[] = "inbox";

    InboxPanel(int width, int height, const std::string& headerText,
               const GenericScrollingPanelOptions& options = {});
    void setItemRendererSettings() override;

protected:
    [[nodiscard]] std::shared_ptr<platform::controls::ListItemRenderer> setItemRendererFactory() override;
};

/// The friend invitation and the energy request: friend tiles in horizontal pages behind the
/// arrows.
class InviteFriendsPanel : public GenericScrollingPanel {
public:
    InviteFriendsPanel(int width, int height, const std::string& headerText,
                       const GenericScrollingPanelOptions& options = {});

protected:
    [[nodiscard]] std::shared_ptr<platform::controls::ListItemRenderer> setItemRendererFactory() override;
};

} // namespace game::theme::components

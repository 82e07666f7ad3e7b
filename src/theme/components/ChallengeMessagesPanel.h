#pragma once

#include "theme/components/GenericPanel.h"
#include "theme/components/SocialItemData.h"

#include <memory>
#include <string>

namespace platform::controls {
class Label;
class LayoutGroup;
class VerticalLayout;
} // namespace platform::controls

namespace game::theme::components {

class ChallengeListItem;

/// The popup frame of a challenge just received, won or lost: a message line with a flag over
/// the challenge's row, in a "blue cantoso" frame with its header. Give the record (`addData`)
/// before the panel first reaches the stage; `refreshData` applies it again when a photo arrives.
class ChallengeMessagesPanel : public GenericPanel {
public:
    /// The fourth argument has no effect (the frame never pages).
    ChallengeMessagesPanel(int width, int height, const std::string& headerText, bool hasPagination = false,
                           const std::string& className = BaseThemeConfig::GENERIC_PANEL_BLUE_CANTOSO_CLASS);

    /// Sets the message from the record and builds the challenge row (once; a second record is
    /// given to the same row).
    void addData(const SocialItem& record);
    /// Gives the record to the row again.
    void refreshData(const SocialItem& record);
    /// Places the stack at (x, y + half the header strip).
    void setInsideContainerPosition(int x, int y);
    /// The stack's size; margins 5% of the width left and right, 2% of the height above and below.
    void setInsideContainerDimensions(int width, int height);
    void dispose() override;

    /// The stack of the message line and the row.
    std::shared_ptr<platform::controls::LayoutGroup> insideContainer;

    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& message() const { return message_; }
    [[nodiscard]] const std::shared_ptr<ChallengeListItem>& item() const { return item_; }

protected:
    void addChildrenFirstTime() override;

private:
    std::string challengedMessage_;
    std::shared_ptr<platform::controls::VerticalLayout> layout_;
    std::shared_ptr<platform::controls::Label> message_;
    std::shared_ptr<ChallengeListItem> item_;
};

} // namespace game::theme::components

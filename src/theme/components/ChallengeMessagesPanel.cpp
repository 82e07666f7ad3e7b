/*
 * Shows one challenge as a flag and message line stacked over a row with its details. The
 * constructor builds the line with a general text; addData then picks the text from the record and
 * creates the row on first use. Later records go through that same row, and dispose drops the
 * panel's references before the base class cleans up.
 */
#include "theme/components/ChallengeMessagesPanel.h"

#include "platform/controls/Label.h"
#include "platform/controls/LayoutGroup.h"
#include "platform/controls/LinearLayout.h"
#include "platform/display/Image.h"
#include "theme/components/ChallengeListItem.h"
#include "theme/components/SocialItemRenderer.h"

namespace game::theme::components {

ChallengeMessagesPanel::ChallengeMessagesPanel(int width, int height, const std::string& headerText,
                                               bool /*hasPagination*/, const std::string& className)
    : GenericPanel(width, height, headerText,
                   GenericPanelOptions{.className = className, .showHeader = true}) {
    challengedMessage_ = social::translate(*this, "challengedMessage");
    insideContainer = std::make_shared<platform::controls::LayoutGroup>();
    insideContainer->setStyleName("challengeList");
    layout_ = std::make_shared<platform::controls::VerticalLayout>();
    layout_->setHorizontalAlign(platform::controls::HorizontalAlign::Center);
    insideContainer->setLayout(layout_);
    auto line = std::make_shared<platform::controls::LayoutGroup>();
    auto row = std::make_shared<platform::controls::HorizontalLayout>();
    row->setGap(20);
    row->setHorizontalAlign(platform::controls::HorizontalAlign::Center);
    row->setVerticalAlign(platform::controls::VerticalAlign::Middle);
    line->setLayout(row);
    if (auto flag = socialIcon(*this, "icons/flag")) {
        flag->setScale(0.3);
        line->addChild(flag);
    }
    message_ = socialLabel("params-big-green", "Someone " + challengedMessage_);
    line->addChild(message_);
    insideContainer->addChild(line);
    addChild(insideContainer);
}

void ChallengeMessagesPanel::addData(const SocialItem& record) {
    if (!record) return;
    const auto& f = record->fields;
    // Without a resolution the message keeps its earlier text, while the row below is still
    // updated. 1 shows the won text, 2 the lost text, and another number, such as 0, puts the
    // challenger's label before the challenged text.
    if (auto resolution = social::number(f, "resolution")) {
        if (*resolution == 1)
            message_->setText(social::translate(*this, "challengeWonMessage"));
        else if (*resolution == 2)
            message_->setText(social::translate(*this, "challengeLostMessage"));
        else
            message_->setText(social::text(f, "challengerLabel").value_or("") + " " + challengedMessage_);
    }
    if (!item_) {
        item_ = std::make_shared<ChallengeListItem>();
        insideContainer->addChild(item_);
    }
    item_->updateData(record);
}

void ChallengeMessagesPanel::refreshData(const SocialItem& record) {
    // Until addData has made the row there is nothing to refresh; the message line stays as it is
    // either way.
    if (item_) item_->updateData(record);
}

void ChallengeMessagesPanel::setInsideContainerPosition(int x, int y) {
    insideContainer->setPosition(x, y + headerHeight() / 2);
}

void ChallengeMessagesPanel::setInsideContainerDimensions(int width, int height) {
    insideContainer->setSize(width, height);
    // A stack of 400 by 300 gets margins of 20 left and right and 6 above and below.
    layout_->setPadding(platform::display::Padding{
        .left = 0.05 * width, .right = 0.05 * width, .top = 0.02 * height, .bottom = 0.02 * height});
}

void ChallengeMessagesPanel::addChildrenFirstTime() {
    GenericPanel::addChildrenFirstTime();
    // Runs after the base class has had its turn, so the stack ends as the last child, drawn over
    // the others.
    setChildIndex(insideContainer, numChildren() - 1);
    if (item_) item_->updateView();
}

void ChallengeMessagesPanel::dispose() {
    if (item_) item_->removeFromParent(platform::display::Removal::Dispose);
    item_.reset();
    // insideContainer and layout_ are null once this is done, so the two setInsideContainer
    // methods must not be called after dispose.
    message_.reset();
    layout_.reset();
    insideContainer.reset();
    GenericPanel::dispose();
}

} // namespace game::theme::components

/*
 * Opens alerts on a stage's pop-up layer and follows them from layout to disposal. Each alert is
 * measured only after validate(), and injected taps leave their results in the fixture's recorded
 * events, where the order matters. Two tests hold the alert through a weak pointer and drop their
 * lock before checking that it expired, which shows that closing left no other owner. The alert
 * and overlay factories are static defaults, so a value set here applies to alerts opened later
 * too.
 */
#include "platform/controls/Alert.h"
#include "platform/controls/Button.h"
#include "platform/display/Quad.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using test_support::box;

class AlertTest : public test_support::ControlsFixture {};

TEST_F(AlertTest, AlertButtonsRunTheirActionAndCloseTheAlert) {
    PopUpManager::setDefaultOverlayFactory([] {
        auto q = display::Quad::create(1500, 844, 0x000000);
        q->setAlpha(0.75);
        q->setName("overlay");
        return q;
    });
    // As large as the overlay and lying under it, so a tap that got past the overlay would be
    // recorded as "beneath".
    auto beneath = std::make_shared<Button>();
    beneath->setHasLabelTextRenderer(false);
    beneath->setDefaultSkin(box(1500, 844));
    stage->addChild(beneath);
    recorded.record(*beneath, Button::TRIGGERED, "beneath");

    std::weak_ptr<Alert> weak = Alert::show(*stage, "Do you want to buy this item?", "SHOP",
                                            {{"OK", [this] { recorded.events.push_back("ok"); }},
                                             {"CANCEL", [this] { recorded.events.push_back("cancel"); }}});
    auto alert = weak.lock();
    ASSERT_TRUE(alert);
    auto page = stage->addChild(display::Sprite::create()); // opened after the alert: beneath it
    // Index numChildren() - 1 is the top, so the layer has to stay last even when a child is added
    // after it.
    EXPECT_EQ(stage->getChildIndex(PopUpManager::of(*stage).layer().get()), stage->numChildren() - 1);
    EXPECT_LT(stage->getChildIndex(page.get()), stage->numChildren() - 1);
    // The event's data is the item that was pressed; an event without such data records nothing.
    alert->addEventListener(Alert::CLOSE, owner, "close", [this](events::Event& e) {
        if (const auto* item = e.dataAs<ButtonGroupItem>()) recorded.events.push_back("close " + item->label);
    });
    validate();
    EXPECT_TRUE(PopUpManager::of(*stage).isPopUp(alert.get()));
    EXPECT_EQ(PopUpManager::of(*stage).layer()->numChildren(), 2); // overlay and alert
    // The alert is centred: its middle lies at 750, half of 1500, within one unit.
    EXPECT_NEAR(alert->x() + alert->width() / 2, 750, 1);
    auto group = alert->buttonGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->buttons().size(), 2u);
    EXPECT_EQ(group->buttons()[1]->label(), "CANCEL");

    touches.injectTap(5, 5); // the overlay takes it
    EXPECT_TRUE(recorded.events.empty());

    const auto centre = group->buttons()[1]->localToGlobal({5, 5});
    // The lock has to go before the tap, or the weak pointer could not expire when the alert
    // closes.
    alert.reset();
    touches.injectTap(centre.x, centre.y);
    // The button's own action runs first, and CLOSE is dispatched after it.
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"cancel", "close CANCEL"}));
    EXPECT_TRUE(weak.expired()); // removed and disposed
    EXPECT_EQ(PopUpManager::of(*stage).popUpCount(), 0);
    EXPECT_EQ(PopUpManager::of(*stage).layer()->numChildren(), 0); // its overlay went with it
    touches.injectTap(5, 5);
    EXPECT_EQ(recorded.events.back(), "beneath");
}

TEST_F(AlertTest, AnAlertWithoutButtonsWaitsForCode) {
    std::weak_ptr<Alert> weak = Alert::show(*stage, "...Waiting for the store...", "SHOP");
    auto alert = weak.lock();
    validate();
    // Without a button list no group is built, so the alert stays open until close() is called.
    EXPECT_EQ(alert->buttonGroup(), nullptr);
    EXPECT_GT(alert->height(), 0);
    alert->close();
    alert.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(PopUpManager::of(*stage).popUpCount(), 0);
}

TEST_F(AlertTest, AlertMessageWrapsWithinTheMaximumWidthAndTheFactoryIsUsed) {
    Alert::setDefaultAlertFactory([] {
        auto a = std::make_shared<Alert>();
        a->setMaxWidth(450);
        a->setPadding(20);
        a->styleNameList().add("negative");
        return a;
    });
    // The 200 letters have no space among them, so the message can stay narrow only if a line may
    // break inside a word. The empty action shows that a button needs only a label.
    auto alert =
        Alert::show(*stage, std::string(40, 'x') + " " + std::string(200, 'y') + " words that go on and on",
                    "FAILED", {{"OK", {}}});
    validate();
    EXPECT_LE(alert->width(), 450);
    // The message gets the maximum less the padding on both sides: 450 - 2 * 20 = 410.
    EXPECT_LE(alert->messageTextRenderer()->width(), 410);
    EXPECT_TRUE(alert->styleNameList().contains("negative"));
    // Without this reset, later tests would get the 450 wide alert with its "negative" style.
    Alert::setDefaultAlertFactory({});
}

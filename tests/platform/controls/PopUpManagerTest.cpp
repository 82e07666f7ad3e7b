/*
 * Checks that a pop-up manager without a root turns a pop-up away and logs one error.
 */
#include "platform/display/TouchProcessor.h"
#include "platform/host/Log.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using test_support::box;

class PopUpManagerTest : public test_support::ControlsFixture {};

TEST_F(PopUpManagerTest, PopUpsWithoutARootAreRefusedWithAnError) {
    // Must exist before the call under test, so that the error is captured.
    host::log::Capture log;
    auto q = box(10, 10);
    PopUpManager manager; // not a stage's: no root until one is set
    manager.addPopUp(q);
    EXPECT_FALSE(manager.isPopUp(q.get()));
    EXPECT_EQ(log.count(host::log::Level::Error), 1u);
}

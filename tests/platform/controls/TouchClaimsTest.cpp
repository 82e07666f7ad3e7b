// A touch claimed on one stage is claimed there only, and only while its claimant lives.
#include "platform/controls/TouchClaims.h"
#include "platform/display/Stage.h"
#include "platform/events/Trackable.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using namespace platform::controls;

TEST(TouchClaims, AClaimBelongsToItsStageAndEndsWithItsClaimant) {
    auto a = display::Stage::create(100, 100);
    auto b = display::Stage::create(100, 100);
    std::optional<events::Trackable> scroller{std::in_place};
    events::Trackable button;

    TouchClaims::of(*a).claim(1, *scroller);
    EXPECT_TRUE(TouchClaims::of(*a).isClaimedByOther(1, &button));
    EXPECT_FALSE(TouchClaims::of(*a).isClaimedByOther(1, &*scroller));
    EXPECT_FALSE(TouchClaims::of(*b).isClaimed(1)); // touch 1 of the other stage is another touch

    TouchClaims::of(*a).release(1, button); // not the claimant's: the claim stays
    EXPECT_TRUE(TouchClaims::of(*a).isClaimed(1));
    scroller.reset();
    EXPECT_FALSE(TouchClaims::of(*a).isClaimed(1));
}

/*
 * These tests run a whole application without a window and check that time, input, drawing and
 * resizing behave as in a real frame loop. Nothing moves until a test calls step or advance, which
 * push the manual clock and run frames, so counts and times can be compared exactly. Injected
 * pointer events reach display objects in a later step, passing from view coordinates to stage
 * coordinates, while tap and find address objects by name. Screenshots are read back pixel by
 * pixel. Each test makes its own small app and must check it before use.
 */
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/backends/native/SdlImageDecoder.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/Files.h"
#include "platform/host/Log.h"

#include "tests/support/SmallHeadlessApp.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace platform;
using display::Quad;
using display::Sprite;
using display::TouchPhase;
using platform::backends::headless::HeadlessApp;
using platform::backends::headless::HeadlessAppOptions;

namespace {

// Counts the touch phases an object hears as the target of its own touches.
struct TouchLog : events::Trackable {
    // In the order heard, over all touches.
    std::vector<TouchPhase> phases;
    void watch(display::DisplayObject& object) {
        object.addEventListener(display::EventType::TOUCH, *this, "log",
                                [this, &object](display::TouchEvent& e) {
                                    // Limits the event to touches on this object. Hover is left
                                    // out so that a tap reads as exactly Began and Ended.
                                    for (auto* t : e.getTouches(&object))
                                        if (t->phase() != TouchPhase::Hover) phases.push_back(t->phase());
                                });
    }
};

} // namespace

TEST(HeadlessApp, TimeAndFramesMoveOnlyWhenStepped) {
    auto app = test_support::smallHeadlessApp();
    ASSERT_TRUE(app);
    auto& clock = app->host().manualClock();
    // The wall clock may start at any value, so only the difference is compared; the monotonic one
    // starts at 0.
    const auto wall0 = clock.wallMs();
    EXPECT_EQ(clock.monotonicMs(), 0);
    EXPECT_EQ(app->runner().frameCount(), 0u);

    int delayedCalls = 0;
    // Held until the end of the test: the delayed call would be cancelled if its owner went away.
    auto owner = std::make_shared<int>(0);
    app->juggler().delayedCall([&] { ++delayedCalls; }, 0.5, owner);

    app->step(3); // 3 frames at 60 fps: 16.67 ms each, whole milliseconds on the clock
    EXPECT_EQ(app->runner().frameCount(), 3u);
    // The fractions carry over from frame to frame: rounding each 16.67 ms up to 17 would give 51.
    EXPECT_EQ(clock.monotonicMs(), 50);
    EXPECT_EQ(clock.wallMs(), wall0 + 50);
    EXPECT_NEAR(app->runner().elapsedSeconds(), 3.0 / 60, 1e-9);

    app->host().setFrameRate(25);
    app->advance(1000); // 25 frames of 40 ms
    // 3 earlier frames plus 1000 / 40 = 25. The clock goes from 50 to 1050 ms, which passes the
    // delay of 0.5 s once.
    EXPECT_EQ(app->runner().frameCount(), 28u);
    EXPECT_EQ(clock.monotonicMs(), 1050);
    EXPECT_EQ(delayedCalls, 1);
}

// The frame order: input and loads, juggler, frame hooks, enter-frame, render.
TEST(HeadlessApp, FrameRunsItsStepsInOrder) {
    auto app = test_support::smallHeadlessApp();
    ASSERT_TRUE(app);
    std::vector<std::string> order;
    struct Owner : events::Trackable {
    } owner;
    // The four recorders are set up in nearly the reverse of the expected order, so the result can
    // only come from the frame itself and not from the order of registration.
    auto quad = app->stage()->addChild(Quad::create(10, 10));
    quad->addEventListener(display::EventType::ENTER_FRAME, owner, "enter",
                           [&] { order.push_back("enterFrame"); });
    app->runner().addFrameHook(owner, "validate", [&] { order.push_back("hook"); });
    auto tweenTarget = std::make_shared<int>(0);
    app->juggler().delayedCall([&] { order.push_back("juggler"); }, 0, tweenTarget);
    test_support::TempFolder dir;
    host::files::writeAtomically(dir / "x.txt", std::string_view("x"));
    app->host().loader().load((dir / "x.txt").string(), platform::events::Owner::none(),
                              [&](const host::UrlResponse&) { order.push_back("load"); });
    // The load has to finish before the single step, or its response could arrive in a later
    // frame.
    ASSERT_TRUE(app->host().waitForLoads());
    app->step();
    EXPECT_EQ(order, (std::vector<std::string>{"load", "juggler", "hook", "enterFrame"}));

    // A hook whose owner is gone no longer runs; a removed one neither.
    order.clear();
    {
        // Destroyed at the end of this block, before the next step, while its hook is still
        // registered.
        struct Gone : events::Trackable {
        } gone;
        app->runner().addFrameHook(gone, "x", [&] { order.push_back("gone"); });
    }
    app->runner().removeFrameHook(owner, "validate");
    app->step();
    EXPECT_EQ(order, (std::vector<std::string>{"enterFrame"}));
}

TEST(HeadlessApp, TapReachesTheNamedObjectThroughTheViewport) {
    // The view is twice the stage: stage coordinates are scaled by 2 on the way in.
    auto app = test_support::smallHeadlessApp(640, 360, 320, 180);
    ASSERT_TRUE(app);
    auto panel = app->stage()->addChild(Sprite::create());
    panel->setName("panel");
    panel->setPosition(100, 50);
    auto ok = panel->addChild(Quad::create(40, 20, 0x00FF00));
    ok->setName("ok");
    auto cover = app->stage()->addChild(Quad::create(30, 30, 0xFF0000));
    cover->setName("cover");
    cover->setPosition(250, 120);
    auto hidden = panel->addChild(Quad::create(10, 10));
    hidden->setName("hidden");
    // Lands at (300, 50) on the stage, inside its 320 by 180 and clear of the other objects. Only
    // its visibility can make the tap fail.
    hidden->setPosition(200, 0);
    hidden->setVisible(false);

    TouchLog okLog, stageLog;
    okLog.watch(*ok);
    EXPECT_EQ(app->find("panel/ok"), ok.get());
    EXPECT_EQ(app->find("ok"), ok.get()); // a bare name is searched anywhere
    EXPECT_EQ(app->find("panel/missing"), nullptr);
    const auto centre = app->nativeCentreOf(*ok);
    EXPECT_DOUBLE_EQ(centre.x, (100 + 20) * 2);
    EXPECT_DOUBLE_EQ(centre.y, (50 + 10) * 2);

    ASSERT_TRUE(app->tap("panel/ok"));
    EXPECT_EQ(okLog.phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));

    // An object under another one, a hidden one and a missing one are not tapped.
    auto under = app->stage()->addChildAt(Quad::create(10, 10), 0);
    under->setName("under");
    // Covers 255 to 265 by 125 to 135, wholly inside `cover`, and index 0 puts it behind, so a tap
    // at its centre would hit `cover`.
    under->setPosition(255, 125);
    host::log::Capture logs;
    EXPECT_FALSE(app->tap("under"));
    EXPECT_FALSE(app->tap("hidden"));
    EXPECT_FALSE(app->tap("nobody"));
    // One warning for each refused tap.
    EXPECT_EQ(logs.count(host::log::Level::Warn), 3u);
    EXPECT_TRUE(app->tap("cover"));
    EXPECT_EQ(okLog.phases.size(), 2u);
}

TEST(HeadlessApp, FingersAreSeparateTouches) {
    auto app = test_support::smallHeadlessApp();
    ASSERT_TRUE(app);
    auto left = app->stage()->addChild(Quad::create(100, 100));
    auto right = app->stage()->addChild(Quad::create(100, 100));
    right->setX(200);
    TouchLog leftLog, rightLog;
    leftLog.watch(*left);
    rightLog.watch(*right);
    using Kind = host::PointerEvent::Kind;
    // The second value is the finger's id, followed by its position. Both fingers are down before
    // the first step, so one frame has to handle two touches.
    app->inject({Kind::Down, 1, 50, 50});
    app->inject({Kind::Down, 2, 250, 50});
    app->step();
    app->inject({Kind::Move, 2, 260, 60});
    app->step();
    app->inject({Kind::Up, 1, 50, 50});
    app->inject({Kind::Up, 2, 260, 60});
    app->step();
    // Finger 1 rests while finger 2 moves, so only its first and last phases are checked. The
    // right quad must hear exactly its own three.
    EXPECT_EQ(leftLog.phases.front(), TouchPhase::Began);
    EXPECT_EQ(leftLog.phases.back(), TouchPhase::Ended);
    EXPECT_EQ(rightLog.phases,
              (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
}

TEST(HeadlessApp, ScreenshotRoundTripsThroughPng) {
    // View and stage have the same size, so stage coordinates are also pixel positions.
    auto app = test_support::smallHeadlessApp(64, 32, 64, 32);
    ASSERT_TRUE(app);
    app->stage()->setColor(0x102030);
    auto red = app->stage()->addChild(Quad::create(16, 16, 0xFF0000));
    red->setPosition(8, 8);
    auto half = app->overlay()->addChild(Quad::create(8, 8, 0xFFFFFF));
    half->setPosition(40, 20);
    half->setAlpha(0.5);
    app->step();

    test_support::TempFolder dir;
    // The test does not create the "shots" folder, so saving has to.
    ASSERT_TRUE(app->saveScreenshot(dir / "shots/frame.png"));
    auto bytes = host::files::readBytes(dir / "shots/frame.png");
    ASSERT_TRUE(bytes);
    backends::native::SdlImageDecoder decoder;
    auto shot = decoder.decode(*bytes, "screenshot");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 64);
    EXPECT_EQ(shot->height, 32);
    EXPECT_EQ(shot->rgbaAt(0, 0), 0x102030FFu);       // top row is the top of the view
    EXPECT_EQ(shot->rgbaAt(12, 12), 0xFF0000FFu);     // the stage's quad
    // The point is the centre of the overlay's quad, which spans 40 to 48 by 20 to 28.
    const std::uint32_t blend = shot->rgbaAt(44, 24); // white at 0.5 over the clear colour
    // Red is the top byte: (16 + 255) / 2 = 135, with 2 allowed for rounding. Blue, the third
    // byte, is (48 + 255) / 2 = 151.
    EXPECT_NEAR(int(blend >> 24), (0x10 + 255) / 2, 2);
    EXPECT_NEAR(int((blend >> 8) & 0xFF), (0x30 + 255) / 2, 2);
    // No step lies between the two pictures, and PNG loses nothing, so the pixels must be
    // identical.
    EXPECT_EQ(shot->pixels, app->screenshot().pixels);
}

TEST(HeadlessApp, ResizeReachesTheStageAndTheOverlay) {
    auto app = test_support::smallHeadlessApp(200, 100, 200, 100);
    ASSERT_TRUE(app);
    struct Owner : events::Trackable {
    } owner;
    std::vector<std::pair<int, int>> sizes;
    app->stage()->addEventListener(display::EventType::RESIZE, owner, "r", [&](display::ResizeEvent& e) {
        sizes.emplace_back(e.width(), e.height());
    });
    app->resize(300, 120);
    app->step();
    // Exactly one event for one resize, carrying the new size.
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{300, 120}}));
    // The overlay is a separate root with its own size, so it is checked apart from the stage.
    EXPECT_EQ(app->overlay()->stageWidth(), 300);
    EXPECT_EQ(app->screenshot().width, 300);
}

// The host polls the sockets it made while someone holds them; a released socket is forgotten.

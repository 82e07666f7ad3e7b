#include "platform/backends/headless/HeadlessApp.h"
#include "platform/backends/native/SdlImageDecoder.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/Files.h"
#include "platform/host/Log.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace platform;
using display::Quad;
using display::Sprite;
using display::TouchPhase;
using platform::backends::headless::HeadlessApp;
using platform::backends::headless::HeadlessAppOptions;

namespace {

std::unique_ptr<HeadlessApp> makeApp(int width = 320, int height = 180, double stageW = 320,
                                     double stageH = 180) {
    HeadlessAppOptions o;
    o.host.width = width;
    o.host.height = height;
    o.runner.stageWidth = stageW;
    o.runner.stageHeight = stageH;
    std::string error;
    auto app = HeadlessApp::create(o, &error);
    EXPECT_TRUE(app) << error;
    return app;
}

// Counts the touch phases an object hears as the target of its own touches.
struct TouchLog : events::Trackable {
    std::vector<TouchPhase> phases;
    void watch(display::DisplayObject& object) {
        object.addEventListener(display::EventType::TOUCH, *this, "log",
                                [this, &object](display::TouchEvent& e) {
                                    for (auto* t : e.getTouches(&object))
                                        if (t->phase() != TouchPhase::Hover) phases.push_back(t->phase());
                                });
    }
};

} // namespace

TEST(HeadlessApp, TimeAndFramesMoveOnlyWhenStepped) {
    auto app = makeApp();
    ASSERT_TRUE(app);
    auto& clock = app->host().manualClock();
    const auto wall0 = clock.wallMs();
    EXPECT_EQ(clock.monotonicMs(), 0);
    EXPECT_EQ(app->runner().frameCount(), 0u);

    int delayedCalls = 0;
    auto owner = std::make_shared<int>(0);
    app->juggler().delayedCall([&] { ++delayedCalls; }, 0.5, owner);

    app->step(3); // 3 frames at 60 fps: 16.67 ms each, whole milliseconds on the clock
    EXPECT_EQ(app->runner().frameCount(), 3u);
    EXPECT_EQ(clock.monotonicMs(), 50);
    EXPECT_EQ(clock.wallMs(), wall0 + 50);
    EXPECT_NEAR(app->runner().elapsedSeconds(), 3.0 / 60, 1e-9);

    app->host().setFrameRate(25);
    app->advance(1000); // 25 frames of 40 ms
    EXPECT_EQ(app->runner().frameCount(), 28u);
    EXPECT_EQ(clock.monotonicMs(), 1050);
    EXPECT_EQ(delayedCalls, 1);
}

// The frame order: input and loads, juggler, frame hooks, enter-frame, render.
TEST(HeadlessApp, FrameRunsItsStepsInOrder) {
    auto app = makeApp();
    ASSERT_TRUE(app);
    std::vector<std::string> order;
    struct Owner : events::Trackable {
    } owner;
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
    ASSERT_TRUE(app->host().waitForLoads());
    app->step();
    EXPECT_EQ(order, (std::vector<std::string>{"load", "juggler", "hook", "enterFrame"}));

    // A hook whose owner is gone no longer runs; a removed one neither.
    order.clear();
    {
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
    auto app = makeApp(640, 360, 320, 180);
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
    under->setPosition(255, 125);
    host::log::Capture logs;
    EXPECT_FALSE(app->tap("under"));
    EXPECT_FALSE(app->tap("hidden"));
    EXPECT_FALSE(app->tap("nobody"));
    EXPECT_EQ(logs.count(host::log::Level::Warn), 3u);
    EXPECT_TRUE(app->tap("cover"));
    EXPECT_EQ(okLog.phases.size(), 2u);
}

TEST(HeadlessApp, FingersAreSeparateTouches) {
    auto app = makeApp();
    ASSERT_TRUE(app);
    auto left = app->stage()->addChild(Quad::create(100, 100));
    auto right = app->stage()->addChild(Quad::create(100, 100));
    right->setX(200);
    TouchLog leftLog, rightLog;
    leftLog.watch(*left);
    rightLog.watch(*right);
    using Kind = host::PointerEvent::Kind;
    app->inject({Kind::Down, 1, 50, 50});
    app->inject({Kind::Down, 2, 250, 50});
    app->step();
    app->inject({Kind::Move, 2, 260, 60});
    app->step();
    app->inject({Kind::Up, 1, 50, 50});
    app->inject({Kind::Up, 2, 260, 60});
    app->step();
    EXPECT_EQ(leftLog.phases.front(), TouchPhase::Began);
    EXPECT_EQ(leftLog.phases.back(), TouchPhase::Ended);
    EXPECT_EQ(rightLog.phases,
              (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
}

TEST(HeadlessApp, ScreenshotRoundTripsThroughPng) {
    auto app = makeApp(64, 32, 64, 32);
    ASSERT_TRUE(app);
    app->stage()->setColor(0x102030);
    auto red = app->stage()->addChild(Quad::create(16, 16, 0xFF0000));
    red->setPosition(8, 8);
    auto half = app->overlay()->addChild(Quad::create(8, 8, 0xFFFFFF));
    half->setPosition(40, 20);
    half->setAlpha(0.5);
    app->step();

    test_support::TempFolder dir;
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
    const std::uint32_t blend = shot->rgbaAt(44, 24); // white at 0.5 over the clear colour
    EXPECT_NEAR(int(blend >> 24), (0x10 + 255) / 2, 2);
    EXPECT_NEAR(int((blend >> 8) & 0xFF), (0x30 + 255) / 2, 2);
    EXPECT_EQ(shot->pixels, app->screenshot().pixels);
}

TEST(HeadlessApp, ResizeReachesTheStageAndTheOverlay) {
    auto app = makeApp(200, 100, 200, 100);
    ASSERT_TRUE(app);
    struct Owner : events::Trackable {
    } owner;
    std::vector<std::pair<int, int>> sizes;
    app->stage()->addEventListener(display::EventType::RESIZE, owner, "r", [&](display::ResizeEvent& e) {
        sizes.emplace_back(e.width(), e.height());
    });
    app->resize(300, 120);
    app->step();
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{300, 120}}));
    EXPECT_EQ(app->overlay()->stageWidth(), 300);
    EXPECT_EQ(app->screenshot().width, 300);
}

TEST(HeadlessHost, FakesAreDrivenByTheTest) {
    auto app = makeApp();
    ASSERT_TRUE(app);
    auto& host = app->host();
    struct Owner : events::Trackable {
    } owner;
    std::vector<bool> changes;
    std::vector<std::string> lifecycle;
    host.reachability().addEventListener(host::Reachability::CHANGE, owner, "n",
                                         [&](events::Event& e) { changes.push_back(*e.dataAs<bool>()); });
    host.lifecycle().addEventListener(host::Lifecycle::DEACTIVATE, owner, "d",
                                      [&] { lifecycle.push_back("off"); });
    host.lifecycle().addEventListener(host::Lifecycle::ACTIVATE, owner, "a",
                                      [&] { lifecycle.push_back("on"); });
    EXPECT_TRUE(host.reachability().isConnected());
    host.fixedReachability().setConnected(false);
    EXPECT_FALSE(host.reachability().isConnected()); // asked afresh
    app->step();                                     // the change event comes with the host's polling
    host.setActive(false);
    host.setActive(false);
    host.setActive(true);
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"off", "on"}));

    EXPECT_FALSE(host.bridge().isAvailable());
    EXPECT_FALSE(host.bridge().call("getAppVersion"));
    host.recordingBridge().setAvailable(true);
    host.recordingBridge().setResult("getAppVersion", "1.2.3");
    EXPECT_EQ(host.bridge().call("getAppVersion"), Object("1.2.3"));
    EXPECT_EQ(host.recordingBridge().calls().size(), 2u);

    const std::string id = host.deviceId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(host.deviceId(), id);
    EXPECT_EQ(host.device().screenWidth, 320);
    EXPECT_EQ(host.device().language, "en");
}

TEST(RecordingAudio, RecordsPlaysAndEndsSoundsOnTheManualClock) {
    auto app = makeApp();
    ASSERT_TRUE(app);
    auto& audio = app->host().recordingAudio();
    // 100 ms of 8 kHz 8-bit mono: a WAV header is enough to know the length.
    std::vector<std::uint8_t> wav = {'R', 'I', 'F',  'F',  0,   0,   0,    0,    'W',  'A', 'V',
                                     'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,    1,   0,
                                     1,   0,   0x40, 0x1F, 0,   0,   0x40, 0x1F, 0,    0,   1,
                                     0,   8,   0,    'd',  'a', 't', 'a',  0x20, 0x03, 0,   0};
    wav.resize(wav.size() + 800, 128);
    auto tick = audio.soundFromBytes(wav, "sound_tick");
    ASSERT_TRUE(tick);
    EXPECT_NEAR(tick->lengthMs(), 100, 1e-9);
    host::log::Capture logs;
    EXPECT_FALSE(audio.soundFromBytes(std::vector<std::uint8_t>{1, 2, 3, 4}, "junk"));
    EXPECT_EQ(logs.count(host::log::Level::Error), 1u);

    struct Owner : events::Trackable {
    } owner;
    int completes = 0;
    auto twice = audio.play(tick, 0, 2, 0.7);
    twice->addEventListener(host::SoundChannel::SOUND_COMPLETE, owner, "c", [&] { ++completes; });
    auto forever = audio.play(tick, 0, host::Audio::kForever);
    EXPECT_EQ(audio.plays().size(), 2u);
    EXPECT_EQ(audio.plays()[0].loops, 2);
    EXPECT_DOUBLE_EQ(audio.plays()[0].volume, 0.7);
    app->advance(150);
    EXPECT_EQ(completes, 0);
    app->advance(60);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(twice->isPlaying());
    EXPECT_EQ(audio.playing(), std::vector<std::string>{"sound_tick"}); // the endless one
    forever->stop();
    EXPECT_TRUE(audio.playing().empty());
}

TEST(HeadlessHost, ReachabilityIsPolledEveryTwoSecondsOfHostTime) {
    auto app = makeApp();
    ASSERT_TRUE(app);
    struct Owner : events::Trackable {
    } owner;
    int changes = 0;
    app->host().reachability().addEventListener(host::Reachability::CHANGE, owner, "n", [&] { ++changes; });
    app->step(); // the first pump looks at once
    app->host().fixedReachability().setConnected(false);
    app->advance(1900);
    EXPECT_EQ(changes, 0);
    app->advance(150);
    EXPECT_EQ(changes, 1);
}

// The host polls the sockets it made while someone holds them; a released socket is forgotten.
TEST(HeadlessHost, PollsTheWebSocketsItMade) {
    auto app = makeApp();
    ASSERT_TRUE(app);
    std::vector<std::string> seen;
    auto socket = app->host().createWebSocket();
    ASSERT_TRUE(socket);
    host::WebSocket::Callbacks callbacks;
    callbacks.onError = [&](const std::string&) { seen.push_back("error"); };
    callbacks.onClose = [&](int, const std::string&) { seen.push_back("close"); };
    socket->setCallbacks(platform::events::Owner::none(), callbacks);
    host::log::Capture quiet;
    socket->open("ws://127.0.0.1/not-secure", {});
    EXPECT_TRUE(seen.empty()); // reported at the next poll, which the frame's pump does
    app->step();
    EXPECT_EQ(seen, (std::vector<std::string>{"error", "close"}));
    socket.reset();
    app->step();
}

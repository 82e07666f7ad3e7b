// The browser host on the test page's canvas (640 x 360 CSS pixels): WebGL frames, view size,
// input, lifecycle, the frame loop, preparing storage, device and clock.
#include "WebTestSupport.h"

#include "platform/backends/web/IdbfsStorage.h"
#include "platform/backends/web/JsInterop.h"
#include "platform/backends/web/WebHost.h"
#include "platform/display/BlurFilter.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Quad.h"
#include "platform/host/Log.h"
#include "platform/host/Sha256.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <emscripten.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::backends::AppRunner;
using platform::backends::web::WebHost;
using platform::backends::web::WebHostOptions;
using platform::host::PointerEvent;
using Kind = platform::host::PointerEvent::Kind;

// clang-format off
EM_JS(void, qm_host_test_css, (int width, int height), {
    var c = document.querySelector("#canvas");
    c.style.width = width + "px";
    c.style.height = height + "px";
});
// clang-format on
// clang-format off
EM_JS(double, qm_host_test_dpr, (), { return window.devicePixelRatio || 1; });
// clang-format on
// clang-format off
EM_JS(int, qm_host_test_buffer_width, (), { return document.querySelector("#canvas").width; });
// clang-format on

// The canvas as the page sees it (drawn into a 2D canvas): RGBA at (x, y) from the top-left.
// clang-format off
EM_JS(int, qm_host_test_page_pixel, (int x, int y), {
    var c = document.querySelector("#canvas");
    var copy = document.createElement("canvas");
    copy.width = c.width;
    copy.height = c.height;
    var g = copy.getContext("2d");
    g.drawImage(c, 0, 0);
    var d = g.getImageData(x, y, 1, 1).data;
    return ((d[0] << 24) | (d[1] << 16) | (d[2] << 8) | d[3]) >>> 0;
});
// clang-format on

// Mouse and touch events as the browser would send them, at CSS offsets from the canvas corner.
// clang-format off
EM_JS(void, qm_host_test_mouse, (const char* type, double x, double y, int buttons, int onCanvas), {
    var c = document.querySelector("#canvas");
    var r = c.getBoundingClientRect();
    var e = new MouseEvent(UTF8ToString(type), { clientX: r.left + x, clientY: r.top + y, button: 0, buttons: buttons, bubbles: true });
    (onCanvas ? c : document.body).dispatchEvent(e);
});
// clang-format on
// clang-format off
EM_JS(void, qm_host_test_touch, (const char* type, int identifier, double x, double y), {
    var c = document.querySelector("#canvas");
    var r = c.getBoundingClientRect();
    var t = new Touch({ identifier: identifier, target: c, clientX: r.left + x, clientY: r.top + y });
    var kind = UTF8ToString(type);
    var ending = kind === "touchend" || kind === "touchcancel";
    c.dispatchEvent(new TouchEvent(kind, { touches: ending ? [] : [t], changedTouches: [t], bubbles: true, cancelable: true }));
});
// clang-format on
// clang-format off
EM_JS(void, qm_host_test_visibility, (int hidden), {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: function () { return hidden ? "hidden" : "visible"; } });
    document.dispatchEvent(new Event("visibilitychange"));
    if (!hidden) delete document.visibilityState;
});
// clang-format on

struct CanvasSize {
    // Runs on leaving the test, also when an ASSERT returns early. Other tests count on 640 x 360,
    // for instance when they divide the buffer width by 640.
    ~CanvasSize() { qm_host_test_css(640, 360); }
};

// A failure is recorded with EXPECT, since ASSERT can't be used in a function that returns a
// value. The result may therefore be null, and each caller asserts it before use. Tests that check
// stored data pass a folder of their own instead of the shared default.
std::unique_ptr<WebHost> makeHost(const std::string& dataFolder = "/quillmark") {
    WebHostOptions options;
    options.dataFolder = dataFolder;
    std::string error;
    auto host = WebHost::create(options, &error);
    EXPECT_TRUE(host) << error;
    return host;
}

// Records what reaches the console's methods (as "method|text" lines) until stopped.
// clang-format off
EM_JS(void, qm_host_test_console_record, (), {
    var record = window.qmConsoleRecord = { lines: [], saved: {} };
    ["error", "warn", "info", "debug", "log"].forEach(function (name) {
        // The real method is kept before it is replaced, so that qm_host_test_console_stop can put
        // it back. In between, lines are recorded and do not show in the console.
        record.saved[name] = console[name];
        console[name] = function (text) { record.lines.push(name + "|" + text); };
    });
});
// Restores the console first, then returns the lines that carry the probe text, so unrelated
// messages can't upset the comparison. The size has one byte more than the UTF-8 length for the
// closing zero, and the caller takes over the buffer.
EM_JS(char*, qm_host_test_console_stop, (), {
    var record = window.qmConsoleRecord;
    Object.keys(record.saved).forEach(function (name) { console[name] = record.saved[name]; });
    var s = record.lines.filter(function (l) { return l.indexOf("console-level-probe") >= 0; }).join("\n");
    var n = lengthBytesUTF8(s) + 1;
    var p = _qm_web_alloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

std::uint32_t rgba(const std::vector<std::uint8_t>& px) {
    // The bytes are widened to unsigned before the shift, because 255 << 24 does not fit a signed
    // int. {0, 255, 0, 255} gives 0x00FF00FF, the form in which the expected colours are written.
    return (std::uint32_t(px[0]) << 24) | (std::uint32_t(px[1]) << 16) | (std::uint32_t(px[2]) << 8) | px[3];
}

TEST(WebHost, RefusesACanvasThatIsNotThere) {
    WebHostOptions options;
    options.canvasSelector = "#no-such-canvas";
    std::string error;
    // Creation reports failure through a null result and the text in error, which has to name the
    // selector so that a wrong page setup can be recognised.
    EXPECT_FALSE(WebHost::create(options, &error));
    EXPECT_NE(error.find("#no-such-canvas"), std::string::npos);
}

TEST(WebHost, LogLinesReachTheConsoleAtTheirLevel) {
    auto host = makeHost();
    ASSERT_TRUE(host);
    // The level is shared by the whole program, so it is saved here and put back after the probes.
    // Debug is needed for the fourth line to get through.
    const auto previous = platform::host::log::level();
    platform::host::log::setLevel(platform::host::log::Level::Debug);
    qm_host_test_console_record();
    platform::host::log::error("test", "console-level-probe 1");
    platform::host::log::warn("test", "console-level-probe 2");
    platform::host::log::info("test", "console-level-probe 3");
    platform::host::log::debug("test", "console-level-probe 4");
    // Stopping before the EXPECT gives the console back first, so a failure message is printed and
    // not recorded.
    const std::string seen = platform::backends::web::takeJsString(qm_host_test_console_stop());
    platform::host::log::setLevel(previous);
    EXPECT_EQ(seen, "error|[error] test: console-level-probe 1\n"
                    "warn|[warn] test: console-level-probe 2\n"
                    "info|[info] test: console-level-probe 3\n"
                    "debug|[debug] test: console-level-probe 4");
}

TEST(WebHost, TheRendererDrawsAFrameIntoTheWebGlCanvas) {
    auto host = makeHost();
    ASSERT_TRUE(host);
    const int w = host->viewWidth(), h = host->viewHeight();
    // The view is in device pixels, not CSS pixels: at a devicePixelRatio of 1.5 it is 960 x 540.
    EXPECT_EQ(w, int(std::lround(640 * qm_host_test_dpr())));
    EXPECT_EQ(h, int(std::lround(360 * qm_host_test_dpr())));
    {
        AppRunner runner(*host);
        // The left half of the design space in red; a green box in the overlay's native pixels.
        runner.stage()->addChild(platform::display::Quad::create(750, 844, 0xFF0000));
        // With its position at (10, 10) the box covers x 10 to 109 and y 10 to 59, so the probe at
        // (50, 30) lies well inside.
        auto box = platform::display::Quad::create(100, 50, 0x00FF00);
        box->setX(10);
        box->setY(10);
        runner.overlay()->addChild(box);
        runner.frame(1.0 / 60);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        // Takes y from the top, while glReadPixels counts rows from the bottom: in a view 360
        // high, y = 30 reads row 329.
        auto pixel = [&](int x, int y) {
            std::vector<std::uint8_t> px(4);
            glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            return rgba(px);
        };
        EXPECT_EQ(pixel(50, 30), 0x00FF00FFu);           // the overlay box
        EXPECT_EQ(pixel(w / 4, h - 20), 0xFF0000FFu);    // the stage's red half
        EXPECT_EQ(pixel(w * 3 / 4, h / 2), 0x000000FFu); // the stage colour, opaque
        // The runner's own read-back agrees, top row first.
        const auto frame = runner.readFrame();
        // Asserted, not expected, because the next line reads a pixel out of the frame.
        ASSERT_TRUE(frame.isValid());
        EXPECT_EQ(frame.rgbaAt(50, 30), 0x00FF00FFu);

        // The drawing buffer is kept after the browser composited it: the page can read it.
        emscripten_sleep(50);
        EXPECT_EQ(qm_host_test_page_pixel(50, 30), 0x00FF00FFu);
        // The function returns a signed int, so a colour with red 255 comes back negative.
        // Comparing it with an unsigned constant converts it back to the same bits.
        EXPECT_EQ(qm_host_test_page_pixel(w / 4, h - 20), 0xFF0000FFu);
    }
}

// The filters' shader passes (offscreen framebuffers, GLSL ES 1.00) run on WebGL as natively.
TEST(WebHost, TheFilterPassesRunOnWebGl) {
    auto host = makeHost();
    ASSERT_TRUE(host);
    AppRunner runner(*host);
    const int h = host->viewHeight();
    // Returns the channels separately, unlike the packed colour of the frame test, because the
    // glow and the blur are checked against limits for single channels.
    auto at = [&](int x, int y) {
        std::vector<std::uint8_t> px(4);
        glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    auto inverted = platform::display::Quad::create(20, 20, 0xFF0000);
    inverted->setPosition(10, 10);
    auto invert = std::make_shared<platform::display::ColorMatrixFilter>();
    invert->invert();
    inverted->setFilter(invert);
    auto glowing = platform::display::Quad::create(20, 20, 0xFFFFFF);
    glowing->setPosition(100, 10);
    glowing->setFilter(std::make_shared<platform::display::GlowFilter>(0xFF0000, 4, 1));
    // The dot covers x 201 to 202 and y 21 to 22. The probe at (202, 22) is therefore inside it
    // and the one at (206, 22) is four pixels outside, where light can come from the blur alone.
    auto dot = platform::display::Quad::create(2, 2, 0xFFFFFF);
    dot->setPosition(201, 21);
    dot->setFilter(std::make_shared<platform::display::BlurFilter>(1, 1));
    for (auto& object : {inverted, glowing, dot})
        runner.overlay()->addChild(object);
    runner.frame(1.0 / 60);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(at(20, 20), std::vector<std::uint8_t>({0, 255, 255, 255}));    // red inverted
    EXPECT_EQ(at(110, 20), std::vector<std::uint8_t>({255, 255, 255, 255})); // the object above its glow
    // Two pixels left of the white square, which starts at x = 100. Strong red with hardly any
    // green means glow colour, not a white edge smeared outwards.
    const auto halo = at(98, 20);
    EXPECT_GT(halo[0], 60);
    EXPECT_LT(halo[1], 10);
    const auto centre = at(202, 22), aside = at(206, 22);
    EXPECT_LT(centre[0], 200); // the dot's light is spread
    EXPECT_GT(aside[0], 0);
    // Makes sure that the picture came from filter passes that were really counted by the
    // renderer.
    EXPECT_GT(runner.renderer().lastFrameStats().filterPasses, 0);
}

TEST(WebHost, TheViewFollowsTheCanvasCssSize) {
    // Declared before the host, so it is destroyed after it: the canvas gets its old size back
    // when the host is already gone.
    CanvasSize restore;
    auto host = makeHost();
    ASSERT_TRUE(host);
    host->pump();
    // A pump without a change of size reports no resize. This is the base for the check after the
    // style is changed.
    EXPECT_FALSE(host->takeResize());
    qm_host_test_css(320, 200);
    host->pump();
    const int w = int(std::lround(320 * qm_host_test_dpr())), h = int(std::lround(200 * qm_host_test_dpr()));
    // takeResize() hands a change over once, in device pixels. The pump further down finds the
    // size unchanged and so must not report it again.
    EXPECT_EQ(host->takeResize(), std::make_optional(std::make_pair(w, h)));
    EXPECT_EQ(host->viewWidth(), w);
    EXPECT_EQ(qm_host_test_buffer_width(), w); // the drawing buffer follows
    host->pump();
    EXPECT_FALSE(host->takeResize());
}

TEST(WebHost, MouseAndTouchesArriveInPumpInCanvasPixels) {
    auto host = makeHost();
    ASSERT_TRUE(host);
    host->pump();
    (void)host->takePointerEvents();
    // A drawing buffer twice the CSS size (as at devicePixelRatio 2): positions scale with it.
    const double scale = double(qm_host_test_buffer_width()) / 640.0;
    // The last argument picks the target, 1 for the canvas and 0 for the page body. An event sent
    // to the body does not pass through the canvas, so the drag and the release below arrive only
    // if the host listens beyond it.
    qm_host_test_mouse("mousemove", 10, 20, 0, 1);
    qm_host_test_mouse("mousedown", 11, 21, 1, 1);
    qm_host_test_mouse("mousemove", 30, 40, 1, 0); // dragged off the canvas: still a move
    qm_host_test_mouse("mouseup", 31, 41, 0, 0);   // released outside: up, then leave
    qm_host_test_mouse("mousemove", 50, 50, 0, 0); // not over the canvas: nothing
    // 7 and 9 are the browser's touch identifiers. The host gives them the pointer ids 1 and 2 in
    // order of arrival, 0 being the mouse.
    qm_host_test_touch("touchstart", 7, 100, 100);
    qm_host_test_touch("touchstart", 9, 200, 150);
    qm_host_test_touch("touchmove", 9, 210, 160);
    qm_host_test_touch("touchend", 7, 101, 101);
    // Identifier 7 has ended, so 11 becomes pointer 1, while 9 keeps id 2 although it is now the
    // older touch.
    qm_host_test_touch("touchstart", 11, 300, 50); // takes the freed first slot
    qm_host_test_touch("touchcancel", 9, 210, 160);
    EXPECT_TRUE(host->takePointerEvents().empty()); // queued until the pump

    host->pump();
    const auto events = host->takePointerEvents();
    // Positions are written in CSS pixels and multiplied by the scale in the loop: with a buffer
    // 1280 wide, the press at (11, 21) is expected at (22, 42).
    const std::vector<PointerEvent> expected = {
        {Kind::Hover, 0, 10, 20},  {Kind::Down, 0, 11, 21},     {Kind::Move, 0, 30, 40},
        {Kind::Up, 0, 31, 41},     {Kind::Leave, 0, 0, 0},      {Kind::Down, 1, 100, 100},
        {Kind::Down, 2, 200, 150}, {Kind::Move, 2, 210, 160},   {Kind::Up, 1, 101, 101},
        {Kind::Down, 1, 300, 50},  {Kind::Cancel, 2, 210, 160},
    };
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].id, expected[i].id);
        EXPECT_NEAR(events[i].x, expected[i].x * scale, 0.01);
        EXPECT_NEAR(events[i].y, expected[i].y * scale, 0.01);
    }
}

TEST(WebHost, InputPositionsScaleWithTheDrawingBuffer) {
    auto host = makeHost();
    ASSERT_TRUE(host);
    host->pump();
    (void)host->takePointerEvents();
    // Until the next pump resizes it, the buffer is twice the CSS size: pixels are buffer pixels.
    // clang-format off
    EM_ASM({ document.querySelector("#canvas").width *= 2; document.querySelector("#canvas").height *= 2; });
    // clang-format on
    qm_host_test_mouse("mousedown", 10, 20, 1, 1);
    qm_host_test_mouse("mouseup", 10, 20, 0, 1);
    host->pump();
    const auto events = host->takePointerEvents();
    ASSERT_EQ(events.size(), 2u);
    // With a devicePixelRatio of 1 the doubled buffer is 1280 wide over 640 CSS pixels, so x = 10
    // becomes 20. The position must be converted with the buffer's size before the pump sets it
    // back; otherwise it would be 10.
    EXPECT_NEAR(events[0].x, 20 * qm_host_test_dpr(), 0.01);
    EXPECT_NEAR(events[0].y, 40 * qm_host_test_dpr(), 0.01);
}

TEST(WebHost, PageVisibilityDrivesTheLifecycleAndSavesStorage) {
    // The random part keeps data from an earlier run out of the test, since IndexedDB outlives the
    // page.
    const std::string folder = "/qmtest-visibility-" + std::to_string(int(emscripten_random() * 1e9));
    auto host = makeHost(folder);
    ASSERT_TRUE(host);
    bool ready = false;
    host->prepare([&] { ready = true; });
    ASSERT_TRUE(webtest::waitUntil([&] { return ready; }, 20000));

    std::vector<std::string> heard;
    platform::events::Trackable owner;
    // The loop variable is captured by value because the listeners run long after the loop, in
    // pump(). The list is captured by reference so that both listeners add to the same one.
    for (const char* type : {platform::host::Lifecycle::ACTIVATE, platform::host::Lifecycle::DEACTIVATE})
        host->lifecycle().addEventListener(type, owner, "lifecycle",
                                           [&heard, type] { heard.push_back(type); });
    auto settings = host->storage().object("settings");
    settings->set("musicStatus", 1);
    // Without this the check after hiding the page would pass even if nothing had been written.
    ASSERT_TRUE(settings->hasUnsavedChanges());

    // The helper fakes the state and sends the event synchronously, so the save has already
    // happened when the call returns, with no pump in between.
    qm_host_test_visibility(1);
    EXPECT_FALSE(settings->hasUnsavedChanges()); // written at once: the page may go away
    EXPECT_TRUE(heard.empty());                  // the game hears it in the pump
    host->pump();
    EXPECT_EQ(heard, std::vector<std::string>({"deactivate"}));
    EXPECT_FALSE(host->lifecycle().isActive());
    qm_host_test_visibility(0);
    host->pump();
    EXPECT_EQ(heard, std::vector<std::string>({"deactivate", "activate"}));

    // What the hidden page wrote reaches IndexedDB: a fresh mount reads it.
    bool synced = false;
    // The result is not looked at here, as the fresh mount below proves the write. The wait is
    // what matters: unmounting sooner could leave the data out of IndexedDB.
    host->storageFiles().sync([&](bool) { synced = true; });
    ASSERT_TRUE(webtest::waitUntil([&] { return synced; }));
    // The files leave memory before the folder is mounted again, so the value read below has to
    // come from the database.
    host->storageFiles().unmount();
    host.reset();
    platform::backends::web::IdbfsStorage again(folder);
    bool loaded = false;
    again.load([&](bool) { loaded = true; });
    ASSERT_TRUE(webtest::waitUntil([&] { return loaded; }));
    platform::host::KeyValueStore fresh(std::filesystem::path(folder) / "local");
    EXPECT_EQ(fresh.object("settings")->get("musicStatus"), 1);
    again.unmount();
    bool deleted = false;
    platform::backends::web::IdbfsStorage::deleteDatabase(folder, [&](bool) { deleted = true; });
    // Waits so that the deletion has its chance to finish before the next test. The answer is
    // ignored, since a failed cleanup says nothing about the behaviour tested.
    webtest::waitUntil([&] { return deleted; });
}

TEST(WebHost, PrepareThenFramesOnAnimationFramesUntilStopped) {
    const std::string folder = "/qmtest-frames-" + std::to_string(int(emscripten_random() * 1e9));
    auto host = makeHost(folder);
    ASSERT_TRUE(host);
    bool ready = false;
    host->prepare([&] { ready = true; });
    EXPECT_FALSE(ready); // from the event loop, later
    ASSERT_TRUE(webtest::waitUntil([&] { return ready; }, 20000));
    EXPECT_TRUE(host->prepared());
    {
        // The runner refers to the host, so the inner block ends its life before host.reset().
        AppRunner runner(*host);
        int after = 0;
        host->run(runner, [&] { ++after; });
        EXPECT_TRUE(host->running());
        EXPECT_EQ(runner.frameCount(), 0u); // run() returns at once
        ASSERT_TRUE(webtest::waitUntil([&] { return runner.frameCount() >= 5; }, 10000));
        // The callback runs once for each frame. The poll looks between frames, so the two counts
        // agree at that point.
        EXPECT_EQ(std::uint64_t(after), runner.frameCount());
        EXPECT_GT(runner.elapsedSeconds(), 0.0);
        // A frame may add at most a quarter of a second to the elapsed time, however late it
        // comes: after 5 frames the limit is 1.25 s.
        EXPECT_LE(runner.elapsedSeconds(), 0.25 * double(runner.frameCount()));

        // A quit request ends the loop after its frame.
        host->requestQuit();
        // Unlike stop(), after which running() is false at once, a quit request takes effect later
        // and has to be waited for.
        ASSERT_TRUE(webtest::waitUntil([&] { return !host->running(); }, 5000));
        const auto frames = runner.frameCount();
        // The condition never holds, so this is a plain pause of 200 ms in which a loop still
        // alive would draw more frames and change the count.
        webtest::waitUntil([] { return false; }, 200);
        EXPECT_EQ(runner.frameCount(), frames);
    }
    host->storageFiles().unmount();
    host.reset();
    platform::backends::web::IdbfsStorage::deleteDatabase(folder);
}

TEST(WebHost, StopEndsTheFramesAndAStoppedHostCanRunAgain) {
    auto host = makeHost();
    ASSERT_TRUE(host);
    AppRunner runner(*host);
    host->run(runner);
    ASSERT_TRUE(webtest::waitUntil([&] { return runner.frameCount() >= 2; }, 10000));
    host->stop();
    EXPECT_FALSE(host->running());
    const auto frames = runner.frameCount();
    webtest::waitUntil([] { return false; }, 200);
    EXPECT_EQ(runner.frameCount(), frames);
    host->run(runner);
    // The same runner goes on counting from where it stopped, so the goal is two frames more than
    // before and not a fixed number.
    ASSERT_TRUE(webtest::waitUntil([&] { return runner.frameCount() >= frames + 2; }, 10000));
    host->stop();
}

// clang-format off
EM_JS(char*, qm_host_test_js, (const char* expression), {
    var v = "";
    switch (UTF8ToString(expression)) {
    case "ua": v = navigator.userAgent; break;
    case "lang": v = navigator.language; break;
    // Converted to device pixels and rounded, the unit in which the host reports the screen width.
    case "screen": v = String(Math.round(screen.width * (window.devicePixelRatio || 1))); break;
    // getTimezoneOffset() is UTC minus local time, so the sign is turned: one hour east of UTC
    // gives -60 there and 60 here.
    case "zone": v = String(-new Date().getTimezoneOffset()); break;
    case "now": v = String(Date.now()); break;
    }
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
// clang-format on

std::string js(const char* what) {
    // The script allocates the text with malloc, so it is copied into the string and then freed
    // here. An unknown key gives an empty text, which std::stoi would reject with an exception.
    char* p = qm_host_test_js(what);
    std::string s(p);
    free(p);
    return s;
}

TEST(WebHost, DeviceClockAndDigestsComeFromTheBrowserAndOurOwnCode) {
    auto host = makeHost();
    ASSERT_TRUE(host);
    const auto& device = host->device();
    EXPECT_NE(device.osText.find(js("ua")), std::string::npos);
    EXPECT_EQ(device.language, platform::host::languageFromLocale(js("lang")));
    EXPECT_EQ(device.screenWidth, std::stoi(js("screen")));
    // CSS defines an inch as 96 pixels, so a devicePixelRatio of 2 gives 192.
    EXPECT_DOUBLE_EQ(device.dpi, 96 * qm_host_test_dpr());
    EXPECT_FALSE(device.fullScreen);

    auto& clock = host->clock();
    EXPECT_EQ(clock.zoneOffsetMinutes(), std::stoi(js("zone")));
    // The page's clock is read before and after the host's, because time passes between the calls
    // and an exact match can't be expected.
    const std::int64_t before = std::stoll(js("now"));
    const std::int64_t wall = clock.wallMs();
    EXPECT_GE(wall, before);
    EXPECT_LE(wall, std::stoll(js("now")));
    const auto m1 = clock.monotonicMs();
    // Browsers coarsen their timers, so two readings taken directly after each other could be
    // equal. The pause makes the strict comparison hold.
    emscripten_sleep(20);
    EXPECT_GT(clock.monotonicMs(), m1);

    // A well-known published HMAC-SHA-256 example, so the digest is held against a fixed answer
    // and not against a second run of the same code.
    EXPECT_EQ(platform::host::hmacSha256Base64(host->hmac(), "Jefe", "what do ya want for nothing?"),
              "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
    const double a = host->random().next(), b = host->random().next();
    EXPECT_NE(a, b);
}

TEST(WebHost, PageQueryParameters) {
    // clang-format off
    EM_ASM({
        Module.qmSavedSearch = location.search;
        history.replaceState(null, "", location.pathname + "?demo&size=1280x720&name=a%20b&size=second");
    });
    // clang-format on
    const auto query = WebHost::pageQuery();
    // clang-format off
    EM_ASM({ history.replaceState(null, "", location.pathname + Module.qmSavedSearch); });
    // clang-format on
    const std::map<std::string, std::string> expected = {{"demo", ""}, {"size", "1280x720"}, {"name", "a b"}};
    // A parameter without "=" gives an empty value, %20 is decoded to a space, and of the two
    // values for size the first one counts. The address was put back before this check, so a
    // failure doesn't leave the test query behind.
    EXPECT_EQ(query, expected);
}

} // namespace

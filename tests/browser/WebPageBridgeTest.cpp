// The page bridge against functions the test puts on the page.
#include "WebTestSupport.h"

#include "platform/backends/web/WebHost.h"
#include "platform/backends/web/WebPageBridge.h"
#include "platform/host/Log.h"

#include <gtest/gtest.h>

#include <emscripten.h>

#include <string>
#include <vector>

namespace {

using platform::Object;
using platform::backends::web::WebPageBridge;

// clang-format off
EM_JS(void, qm_bridge_test_page, (), {
    window.qmBridgeTest = { calls: 0, warnings: [] };
    window.qmAdd = function (a, b) { window.qmBridgeTest.calls += 1; return a + b; };
    window.qmEcho = function () { window.qmBridgeTest.calls += 1; return Array.prototype.slice.call(arguments); };
    window.qmNothing = function () { window.qmBridgeTest.calls += 1; };
    window.qmGivesFunction = function () { return function () {}; };
    window.qmGivesCycle = function () { var o = { a: 1 }; o.self = o; return o; };
    window.qmGivesPromise = function () { return Promise.resolve(1); };
    window.qmThrows = function () { throw new Error("the page broke"); };
    window.qmNotAFunction = 42;
    window.qmCanary = 0;
    if (!window.qmSavedWarn) {
        // Saved a single time for the page's life. This setup runs again in each test, and a
        // second save would store the wrapper itself, which would then call itself without end.
        window.qmSavedWarn = console.warn;
        // The wrapper looks up qmBridgeTest at each warning, so after a new setup it fills the
        // new, empty list. The text still goes on to the real console.
        console.warn = function (t) { window.qmBridgeTest.warnings.push(String(t)); window.qmSavedWarn.apply(console, arguments); };
    }
});
// clang-format on
// clang-format off
EM_JS(int, qm_bridge_test_calls, (), { return window.qmBridgeTest.calls; });
// clang-format on
// clang-format off
EM_JS(int, qm_bridge_test_canary, (), { return window.qmCanary; });
// clang-format on
// clang-format off
EM_JS(int, qm_bridge_test_warnings, (), { return window.qmBridgeTest.warnings.length; });
// clang-format on

TEST(WebPageBridge, CallsPageFunctionsWithJsonArgumentsAndResults) {
    // Puts fresh functions and zeroed counters on the page, which outlives the test; the counts
    // checked below depend on it.
    qm_bridge_test_page();
    WebPageBridge bridge;
    EXPECT_TRUE(bridge.isAvailable());
    // The braces are the argument list: 2 and 3 reach qmAdd as numbers and give 5, while the
    // strings on the next line are joined, which shows the types survive both ways.
    EXPECT_EQ(bridge.call("qmAdd", {2, 3}), std::optional<Object>(5));
    EXPECT_EQ(bridge.call("qmAdd", {"a", "b"}), std::optional<Object>("ab"));
    const Object nested = Object::parse(R"({"name":"Ñandú","list":[1,null,true,{"x":2.5}]})");
    EXPECT_EQ(bridge.call("qmEcho", {nested, "two", false}),
              std::optional<Object>(Object::array({nested, "two", false})));
    // Without arguments the page function sees an empty list, and an empty array is still a
    // result, unlike undefined below.
    EXPECT_EQ(bridge.call("qmEcho"), std::optional<Object>(Object::array()));
    // Two calls of qmAdd and two of qmEcho, so each call ran its function exactly once.
    EXPECT_EQ(qm_bridge_test_calls(), 4);

    platform::host::log::Capture log;
    // Nothing comes back for: undefined, a function, a cycle, a promise, a throw, a non-function,
    // a missing name.
    for (const char* name : {"qmNothing", "qmGivesFunction", "qmGivesCycle", "qmGivesPromise", "qmThrows",
                             "qmNotAFunction", "qmMissing"})
        EXPECT_EQ(bridge.call(name, {1}), std::nullopt) << name;
    // Seven names were tried but one warning is allowed: the other six give nullopt without a
    // warning.
    EXPECT_EQ(log.count(platform::host::log::Level::Warn), 1u); // the throw
    EXPECT_TRUE(log.contains("the page broke"));
}

TEST(WebPageBridge, RefusesNamesThatAreNotPlainFunctionNames) {
    qm_bridge_test_page();
    WebPageBridge bridge;
    platform::host::log::Capture log;
    // Most entries break the form of a plain identifier: empty, brackets, a dot, a space, a
    // leading digit, a semicolon, a newline. eval, Function, setTimeout and setInterval are well
    // formed but can run a string as code, so form alone cannot refuse them.
    const char* refused[] = {"",           "qmAdd()",     "window.qmAdd", "qm Add",
                             "1qm",        "qmAdd;x",     "eval",         "Function",
                             "setTimeout", "setInterval", "qm\nAdd",      "globalThis[\"qmAdd\"]"};
    for (const char* name : refused) {
        EXPECT_FALSE(WebPageBridge::isCallableName(name)) << name;
        // The first argument is script text. If eval or a timer were reached with it, qmCanary
        // would turn to 1.
        EXPECT_EQ(bridge.call(name, {"window.qmCanary = 1", 1}), std::nullopt) << name;
    }
    EXPECT_EQ(qm_bridge_test_canary(), 0);
    EXPECT_EQ(qm_bridge_test_calls(), 0);
    // One error for each of the twelve refused calls; asking isCallableName adds none.
    EXPECT_EQ(log.count(platform::host::log::Level::Error), std::size(refused));
    // The setup defines only qmAdd of these four: the check looks at the name, not at whether the
    // page has such a function.
    for (const char* fine : {"qmAdd", "_private", "$jq", "a1_$"})
        EXPECT_TRUE(WebPageBridge::isCallableName(fine)) << fine;
}

TEST(WebPageBridge, PageCallbacksArriveInPumpForRegisteredNamesOnly) {
    qm_bridge_test_page();
    WebPageBridge bridge;
    // One inner list per delivered call, in order of arrival.
    std::vector<std::vector<Object>> paid;
    bridge.addCallback("onPaid", [&](const std::vector<Object>& args) { paid.push_back(args); });
    EXPECT_EQ(qm_bridge_test_warnings(), 0);
    // clang-format off
    EM_ASM({
        Module.quillmarkCallback("onPaid", 1, "two", { three: [3] });
        Module.quillmarkCallback("notRegistered", 1);
        Module.quillmarkCallback("onPaid", undefined, function () {});
        var live = { n: 1 };
        Module.quillmarkCallback("onPaid", live);
        live.n = 2; // taken as it was when called
        var cycle = {};
        cycle.self = cycle;
        Module.quillmarkCallback("onPaid", cycle);
    });
    // clang-format on
    EXPECT_TRUE(paid.empty());               // only in pump
    // Both are already counted before any pump, so a bad call is turned down while the page makes
    // it, not at delivery.
    EXPECT_EQ(qm_bridge_test_warnings(), 2); // the unknown name, the cycle
    bridge.pump();
    // Five calls were made; the unknown name and the cycle are gone, and the other three keep
    // their order.
    ASSERT_EQ(paid.size(), 3u);
    EXPECT_EQ(Object(paid[0]), Object::parse(R"([1,"two",{"three":[3]}])"));
    // Neither undefined nor a function exists in JSON; inside an array both become null, so the
    // argument positions hold.
    EXPECT_EQ(Object(paid[1]), Object::parse("[null,null]"));
    EXPECT_EQ(Object(paid[2]), Object::parse(R"([{"n":1}])"));
    // The first pump emptied the queue, so another one delivers nothing twice.
    bridge.pump();
    EXPECT_EQ(paid.size(), 3u);

    // A second registration replaces the first.
    int replaced = 0;
    bridge.addCallback("onPaid", [&](const std::vector<Object>&) { ++replaced; });
    // clang-format off
    EM_ASM({ Module.quillmarkCallback("onPaid"); });
    // clang-format on
    bridge.pump();
    EXPECT_EQ(replaced, 1);
    // Still three: the replaced callback no longer hears of the page's call.
    EXPECT_EQ(paid.size(), 3u);
}

TEST(WebPageBridge, TheHostDeliversCallbacksInsideItsPump) {
    qm_bridge_test_page();
    std::string error;
    auto host = platform::backends::web::WebHost::create({}, &error);
    ASSERT_TRUE(host) << error;
    std::vector<Object> got;
    host->bridge().addCallback("onShare", [&](const std::vector<Object>& args) { got = args; });
    // clang-format off
    EM_ASM({ Module.quillmarkCallback("onShare", "ok", 7); });
    // clang-format on
    EXPECT_TRUE(got.empty());
    // The test never pumps the bridge itself, so what arrives here shows that the host's pump does
    // it.
    host->pump();
    EXPECT_EQ(Object(got), Object::parse(R"(["ok",7])"));
    EXPECT_EQ(host->bridge().call("qmAdd", {1, 1}), std::optional<Object>(2));
}

} // namespace

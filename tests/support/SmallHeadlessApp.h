#pragma once
// A small headless app for the host's own tests.

#include "platform/backends/headless/HeadlessApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace test_support {

/// A headless app with a `width` x `height` view and a stage of `stageW` x `stageH`; a failure
/// to make one is a test failure (and null).
inline std::unique_ptr<platform::backends::headless::HeadlessApp>
smallHeadlessApp(int width = 320, int height = 180, double stageW = 320, double stageH = 180) {
    platform::backends::headless::HeadlessAppOptions o;
    o.host.width = width;
    o.host.height = height;
    o.runner.stageWidth = stageW;
    o.runner.stageHeight = stageH;
    std::string error;
    auto app = platform::backends::headless::HeadlessApp::create(o, &error);
    EXPECT_TRUE(app) << error;
    return app;
}

} // namespace test_support

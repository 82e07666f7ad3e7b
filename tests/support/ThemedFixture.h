#pragma once
// The controls' fixture with the game's theme over the base atlas built into the program
// (decoded through a headless runtime, current for the length of each test), made the views'
// shared theme (`DefaultView::_theme`), and a juggler the test advances.

#include "core/view/DefaultView.h"
#include "embedded/BuiltInFiles.h"
#include "platform/animation/Juggler.h"
#include "tests/support/ControlsFixture.h"
#include "tests/support/HeadlessRuntime.h"
#include "theme/BaseTheme.h"

#include <memory>

namespace test_support {

class ThemedFixture : public ControlsFixture {
protected:
    std::shared_ptr<platform::animation::Juggler> juggler = std::make_shared<platform::animation::Juggler>();
    std::unique_ptr<HeadlessRuntime> runtime;
    std::shared_ptr<game::theme::BaseTheme> theme;

    void SetUp() override {
        ControlsFixture::SetUp();
        game::embedded::registerBuiltInFiles();
        runtime = std::make_unique<HeadlessRuntime>();
        theme = std::make_shared<game::theme::BaseTheme>(stage, nullptr, nullptr,
                                                         game::theme::BaseTheme::Options{.juggler = juggler});
        game::core::view::DefaultView::_theme = theme;
    }
    void TearDown() override {
        stage->removeChildren(platform::display::Removal::Dispose);
        game::core::view::DefaultView::_theme.reset();
        theme.reset();
        runtime.reset();
        ControlsFixture::TearDown();
    }
};

} // namespace test_support

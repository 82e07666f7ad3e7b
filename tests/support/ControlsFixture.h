#pragma once
// What the controls' tests share: a stage with a touch processor, real fonts as the default font
// engine (measuring needs no GL), an event recorder, and helpers to validate, run frames, drag and
// make plain buttons and boxes. Every test leaves the validation queue and the pop-up layer empty
// (both belong to the fixture's stage).

#include "platform/backends/native/SdlFontEngine.h"
#include "platform/controls/Button.h"
#include "platform/controls/LinearLayout.h"
#include "platform/controls/PopUpManager.h"
#include "platform/controls/ScrollContainer.h"
#include "platform/controls/TextFieldTextRenderer.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchProcessor.h"
#include "platform/events/Trackable.h"
#include "platform/host/FontEngine.h"
#include "tests/support/EventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test_support {

/// A grey quad of the given size, as item or skin.
inline std::shared_ptr<platform::display::Quad> box(double w, double h) {
    return platform::display::Quad::create(w, h, 0x808080);
}

/// A button drawn as a plain quad, without a label.
inline std::shared_ptr<platform::controls::Button> plainButton(double w, double h) {
    auto b = std::make_shared<platform::controls::Button>();
    b->setHasLabelTextRenderer(false);
    b->setDefaultSkin(platform::display::Quad::create(w, h, 0x336699));
    return b;
}

/// The base of the controls' test fixtures.
class ControlsFixture : public ::testing::Test {
protected:
    std::shared_ptr<platform::backends::native::SdlFontEngine> fonts =
        std::make_shared<platform::backends::native::SdlFontEngine>();
    std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(1500, 844);
    platform::display::TouchProcessor touches{stage};
    platform::events::Trackable owner;
    EventRecorder recorded;

    void SetUp() override {
        platform::host::registerStandardFaces(*fonts);
        platform::display::TextField::setDefaultFontEngine(fonts);
        validate();
    }
    void TearDown() override {
        platform::controls::PopUpManager::of(*stage).removeAllPopUps(platform::display::Removal::Dispose);
        platform::controls::PopUpManager::setDefaultOverlayFactory({});
        validate();
        platform::display::TextField::setDefaultFontEngine(nullptr);
    }
    void validate() { platform::controls::ValidationQueue::of(*stage).validateNow(); }

    /// Frames of 1/60 s for `seconds`, validating before each "render".
    void run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            stage->advanceFrame(1.0 / 60);
            validate();
        }
    }
    /// One touch from (x0, y0) to (x1, y1) in `steps` moves, validating after each.
    void drag(double x0, double y0, double x1, double y1, int steps = 5) {
        using platform::display::TouchPhase;
        touches.injectTouch(1, TouchPhase::Began, x0, y0);
        for (int i = 1; i <= steps; ++i) {
            touches.injectTouch(1, TouchPhase::Moved, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            validate();
        }
        touches.injectTouch(1, TouchPhase::Ended, x1, y1);
        validate();
    }

    /// A sans text renderer on the stage showing `text`, validated.
    std::shared_ptr<platform::controls::TextFieldTextRenderer> renderer(const std::string& text) {
        auto r = std::make_shared<platform::controls::TextFieldTextRenderer>();
        r->setFont(platform::host::FontEngine::SANS_FACE, 24, 0xFFFFFF);
        r->setText(text);
        stage->addChild(r);
        r->validate();
        return r;
    }

    /// A vertically scrolling container 200x300 holding ten 200x100 buttons.
    std::shared_ptr<platform::controls::ScrollContainer>
    column(std::vector<std::shared_ptr<platform::controls::Button>>& buttons) {
        auto c = std::make_shared<platform::controls::ScrollContainer>();
        c->setLayout(std::make_shared<platform::controls::VerticalLayout>());
        c->setSize(200, 300);
        c->setHasElasticEdges(false);
        for (int i = 0; i < 10; ++i) {
            buttons.push_back(plainButton(200, 100));
            c->addItem(buttons.back());
        }
        stage->addChild(c);
        validate();
        return c;
    }
};

} // namespace test_support

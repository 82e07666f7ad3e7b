/*
 * Checks how a text renderer measures and draws its text, and where a control gets its renderer
 * from. Properties are set first and validate() is called before sizes or the text layout are
 * read. Markup, margins and wrapping are tested on single renderers, the factories on labels.
 */
#include "platform/controls/Label.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;

class TextFieldTextRendererTest : public test_support::ControlsFixture {};

TEST_F(TextFieldTextRendererTest, TextRendererShowsMarkupOnlyWhereEnabled) {
    const std::string marked = "<font color='#ff0000'>red</font> words";
    auto plain = renderer(marked);
    auto html = renderer(marked);
    html->setIsHTML(true);
    html->validate();
    EXPECT_GT(plain->width(), html->width()); // the tags are shown as text
    const auto& lines = html->textField()->layout().lines;
    // Stops the test here if there is no line, since the next checks index into it.
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_GE(lines[0].runs.size(), 2u);
    // The tagged word is a run of its own with its own colour; the remaining text needs at least
    // one more.
    EXPECT_EQ(lines[0].runs[0].text, "red");
    EXPECT_EQ(lines[0].runs[0].color, 0xFF0000u);
    EXPECT_EQ(plain->textField()->layout().lines[0].text, marked);
}

TEST_F(TextFieldTextRendererTest, TextRendererMarginsAndWrapping) {
    auto r = renderer("Share your progress with your friends");
    // Both sizes are kept from before the margins and the wrapping, as the measure for what
    // follows.
    const double oneLine = r->height();
    const double natural = r->width();
    r->setLeftMargin(5);
    r->setRightMargin(5);
    r->validate();
    EXPECT_DOUBLE_EQ(r->width(), natural + 10);

    r->setWordWrap(true);
    r->setWidth(150);
    r->validate();
    EXPECT_DOUBLE_EQ(r->width(), 150);
    // More than two lines' height, with one unit of tolerance.
    EXPECT_GT(r->height(), 2 * oneLine - 1); // several lines

    // A wrapping renderer with a maximum stays as narrow as a short text.
    auto shortText = renderer("OK");
    shortText->setWordWrap(true);
    // A maximum only caps the width, unlike the fixed width of 150 above.
    shortText->setMaxWidth(450);
    shortText->validate();
    EXPECT_LT(shortText->width(), 100);
}

TEST_F(TextFieldTextRendererTest, DefaultTextRendererFactoryIsUsedUnlessAControlHasItsOwn) {
    setDefaultTextRendererFactory([] {
        auto r = std::make_shared<TextFieldTextRenderer>();
        r->setName("default renderer");
        return r;
    });
    auto label = std::make_shared<Label>("Hello");
    auto own = std::make_shared<Label>("Hello");
    own->setTextRendererFactory([] {
        auto r = std::make_shared<TextFieldTextRenderer>();
        r->setName("own renderer");
        return r;
    });
    stage->addChild(label);
    stage->addChild(own);
    // The renderer is there as soon as the label is on the stage, without a validation.
    EXPECT_EQ(label->textRenderer()->name(), "default renderer");
    EXPECT_EQ(own->textRenderer()->name(), "own renderer");
    // Takes the default factory away again; the label keeps the renderer it already made and is
    // still measured by it.
    setDefaultTextRendererFactory({});
    validate();
    EXPECT_GT(label->width(), 0);
    EXPECT_DOUBLE_EQ(label->width(), label->textRenderer()->width());
}

/*
 * Builds the whole failure screen once, in the constructor, from the given size: a veil first,
 * then the title and the error text over it. Nothing here lays it out again after a resize.
 */
#include "app/StartupFailureView.h"

#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/host/FontEngine.h"

#include <algorithm>
#include <utility>

namespace game::app {

StartupFailureView::StartupFailureView(double width, double height, std::string detail)
    : detail_(std::move(detail)) {
    using namespace platform::display;
    setName(NAME);
    auto veil = Quad::create(width, height, 0x120A1E);
    veil->setAlpha(0.92);
    addChild(veil);

    // Sizes follow the screen's height so the text reads the same on a phone and a desktop.
    const double unit = std::max(8.0, height / 844 * 30);
    const double margin = width * 0.08;
    TextFormat titleFormat;
    titleFormat.font = platform::host::FontEngine::SANS_FACE;
    titleFormat.size = unit * 1.6;
    titleFormat.color = 0xFFD54A;
    titleFormat.hAlign = HAlign::Center;
    auto title = TextField::create(width - 2 * margin, unit * 2.4, TITLE, titleFormat);
    title->setPosition(margin, height * 0.32);
    addChild(title);

    TextFormat detailFormat = titleFormat;
    detailFormat.size = unit;
    detailFormat.color = 0xFFFFFF;
    detailFormat.vAlign = VAlign::Top;
    auto text = TextField::create(width - 2 * margin, height * 0.3, detail_, detailFormat);
    text->setWordWrap(true);
    text->setAutoScale(true);
    // The title's box is 2.4 units high, so starting 2.8 units below its top leaves a gap of 0.4
    // unit, 12 pixels at height 844.
    text->setPosition(margin, height * 0.32 + unit * 2.8);
    addChild(text);
}

} // namespace game::app

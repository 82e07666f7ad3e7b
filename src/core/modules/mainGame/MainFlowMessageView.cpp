/*
 * Builds the main flow's notice from a translucent band, a text field and an optional button, laid
 * out in the coordinates of a 1500-wide design. A press on the button becomes a RETRY event on the
 * view, so the view itself knows nothing of connections.
 */
#include "core/modules/mainGame/MainFlowMessageView.h"

#include "platform/controls/Button.h"
#include "platform/display/EventType.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/host/FontEngine.h"

namespace game::core::modules::mainGame {

namespace {
constexpr double DESIGN_WIDTH = 1500;
constexpr double BAND_Y = 300;
constexpr double BAND_HEIGHT = 240;
constexpr double BUTTON_WIDTH = 260;
constexpr double BUTTON_HEIGHT = 70;
} // namespace

MainFlowMessageView::MainFlowMessageView(const std::string& text, const std::string& buttonLabel) {
    setName(NAME);
    // Added first, so the text and the button lie above it.
    auto band = platform::display::Quad::create(DESIGN_WIDTH, BAND_HEIGHT, 0x120D1F);
    band->setAlpha(0.92);
    band->setY(BAND_Y);
    addChild(band);

    platform::display::TextFormat format;
    format.font = platform::host::FontEngine::COMIC_FACE;
    format.size = 44;
    format.color = 0xFFFFFF;
    format.hAlign = platform::display::HAlign::Center;
    text_ = platform::display::TextField::create(DESIGN_WIDTH - 100, 70, text, format);
    text_->setName(TEXT_NAME);
    // The field is 1400 wide at x 50, which centres it in 1500.
    text_->setPosition(50, BAND_Y + 30);
    addChild(text_);

    if (!buttonLabel.empty()) {
        button_ = std::make_shared<platform::controls::Button>();
        button_->setName(BUTTON_NAME);
        button_->setLabel(buttonLabel);
        button_->setSize(BUTTON_WIDTH, BUTTON_HEIGHT);
        // x is (1500 - 260) / 2 = 620; y runs from 430 to 500, inside the band's 300 to 540.
        button_->setPosition((DESIGN_WIDTH - BUTTON_WIDTH) / 2, BAND_Y + 130);
        button_->addEventListener(platform::display::EventType::TRIGGERED, *this, "retry",
                                  [this] { dispatchEventWith(RETRY); });
        addChild(button_);
    }
}

std::string MainFlowMessageView::text() const {
    return text_->text();
}

void MainFlowMessageView::setMessage(const std::string& text, bool showButton) {
    text_->setText(text);
    // A notice built without a label has no button, and showButton cannot bring one into being.
    if (button_) button_->setVisible(showButton);
}

} // namespace game::core::modules::mainGame

/*
 * Builds a popup frame in two stages: the constructor makes and configures the parts, and the
 * first arrival on the stage attaches them and lays them out. The strip's height, read through
 * headerHeight, ties the layout together, since the body starts half a strip down and the controls
 * row's box is lengthened by the same amount. Callers then fill the controls row and hook
 * callbacks to the latest action button, while the close button reports through an event. Whether
 * the parts were ever attached also decides who frees them in dispose.
 */
#include "theme/components/GenericPanel.h"

#include "core/events/ViewEvent.h"
#include "platform/controls/Button.h"
#include "platform/display/EventType.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/display/TextUtils.h"
#include "theme/BaseTheme.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/components/Panel.h"

#include <cmath>

namespace game::theme::components {

using platform::controls::Button;
using platform::display::DisplayObject;
using platform::display::EventType;
using platform::display::TextField;

namespace {

constexpr char kFont[] = "ComicGralNonCCF";
// The same owner and tag are passed when a listener is added and when it is removed, so both must
// stay in step.
constexpr char kCloseTag[] = "panel.close";
constexpr char kActionTag[] = "panel.action";
// Without a theme: a plain body and strip of these colours.
constexpr unsigned kPlainBody = 0x5B3F8C, kPlainHeader = 0x3B6FC0;
constexpr double kPlainHeaderHeight = 60;

// Title and shadow both come from here, so they share font, size and sizing and differ only in
// colour. The field grows with its unwrapped text, which gives updateView a text size to measure.
std::shared_ptr<TextField> titleField(const std::string& text, unsigned colour) {
    auto t = std::make_shared<TextField>(
        0, 0, text,
        platform::display::TextFormat{.font = kFont, .size = GenericPanel::TITLE_SIZE, .color = colour});
    t->setWordWrap(false);
    t->setAutoSize(platform::display::AutoSize::BothDirections);
    return t;
}

} // namespace

GenericPanel::GenericPanel(int width, int height, const std::string& headerText,
                           const GenericPanelOptions& options)
    : backgroundWidth(width), height_(height), showHeader_(options.showHeader) {
    // 1. Header strip and title.
    header_ = theme ? theme->getBaseContainerHeader(options.className) : nullptr;
    // The width of 120 is provisional, as updateView sets a shown strip's width from the title.
    if (!header_) header_ = std::make_shared<platform::display::Quad>(120, kPlainHeaderHeight, kPlainHeader);
    const std::string upper = platform::display::toUpperCase(headerText);
    title_ = titleField(upper, 0xFFFFFF);
    shadow_ = titleField(upper, 0x000000);
    shadow_->setAlpha(0.7);
    if (!showHeader_) {
        header_->setVisible(false);
        header_->setHeight(0);
        title_->setVisible(false);
        shadow_->setVisible(false);
    }
    // 2. Body.
    body_ = theme ? theme->getBaseContainerBg(options.className) : nullptr;
    if (!body_) body_ = std::make_shared<platform::display::Quad>(width, height, kPlainBody);
    // Applied to either kind of body, because a themed one does not receive the panel's size when
    // it is fetched.
    body_->setWidth(width);
    body_->setHeight(height);
    // 3. Close button.
    close_ = std::make_shared<Button>();
    close_->styleNameList().add("close-rounded");
    close_->setWidth(BaseThemeConfig::CLOSE_ROUND_BUTTON_SIZES.width);
    close_->setHeight(BaseThemeConfig::CLOSE_ROUND_BUTTON_SIZES.height);
    // 4. Controls row, at the bottom of the body.
    controls_ = std::make_shared<Panel>(width, CONTROLS_HEIGHT);
    controls_->setType(Panel::HORIZONTAL);
    controls_->setAlign(Panel::MIDDLE_ALIGN);
    controls_->setVerticalMargin(CONTROLS_MARGIN);
    // The body sits half a strip down, so the row's box must be that much taller for its bottom to
    // meet the body's bottom. With a height of 430 and a strip of 60 the box is 460, and the body
    // spans 30 to 460. This reads the strip's height, so the header has to be built first.
    controls_->setContainerSize(width, int(height + headerHeight() / 2));
    controls_->setCustomPosition(0, Panel::BOTTOM_ALIGN);
    controls_->setName(CONTROLS_PANEL);
    // 5. Closable.
    isClosable(true);
    // 6. The parts go on when the panel first reaches the stage.
    addEventListener(EventType::ADDED_TO_STAGE, platform::events::Owner(*this), "panel.stage", [this] {
        // The panel may leave the stage and come back; the parts are attached only the first time.
        if (attached_) return;
        attached_ = true;
        // This runs after construction, so the call reaches a derived class's override.
        addChildrenFirstTime();
    });
}

double GenericPanel::headerHeight() const {
    // The null test covers calls made after dispose has dropped the header.
    return showHeader_ && header_ ? header_->height() : 0;
}

void GenericPanel::addChildrenFirstTime() {
    // Children are added back to front: the shadow goes in before the title so that the title
    // covers it.
    addChild(body_);
    addChild(header_);
    addChild(shadow_);
    addChild(title_);
    addChild(close_);
    addChild(controls_);
    updateView();
}

void GenericPanel::updateView() {
    const double strip = headerHeight();
    body_->setY(strip / 2);
    // Two thirds of the button's width lie inside the body's right edge and two fifths of its
    // height above the top edge. A button 60 px square would stick out 20 px to the right and 24
    // px upwards.
    close_->setX(body_->width() - BaseThemeConfig::CLOSE_ROUND_BUTTON_SIZES.width / 1.5);
    close_->setY(body_->y() - BaseThemeConfig::CLOSE_ROUND_BUTTON_SIZES.height / 2.5);
    // The title's box is its text plus a tenth each way; the strip leaves half its height of room
    // on either side.
    const double tw = std::floor(title_->width()) * 1.1, th = std::floor(title_->height()) * 1.1;
    for (const auto& t : {title_, shadow_}) {
        t->setAutoSize(platform::display::AutoSize::None);
        t->setWidth(tw);
        t->setHeight(th);
    }
    // Title and strip are centred on the body separately. For a body 700 wide, a title box of 220
    // and a strip 60 high, the title starts at 240, while the strip is 280 wide and starts at 210.
    title_->setPosition(body_->width() / 2 - tw / 2, header_->y() + strip / 2 - th / 2);
    shadow_->setPosition(title_->x() + 1, title_->y() + 1);
    if (showHeader_) {
        header_->setWidth(tw + strip);
        header_->setX(body_->width() / 2 - header_->width() / 2);
    }
    controls_->setX(0);
    controls_->distributeElements();
}

std::shared_ptr<ButtonLabelShadow> GenericPanel::addActionButton(const std::string& text) {
    // A further call moves the role of action button to the new one; the earlier button stays in
    // the row, but the callback methods no longer reach it.
    action_ = std::make_shared<ButtonLabelShadow>(text, 50);
    controls_->addElement(action_);
    return action_;
}

void GenericPanel::addActionControl(const std::shared_ptr<DisplayObject>& control) {
    if (control) controls_->addElement(control);
}

void GenericPanel::isClosable(bool value) {
    close_->removeEventListener(Button::TRIGGERED, *this, kCloseTag);
    if (!value) {
        close_->setVisible(false);
        return;
    }
    close_->addEventListener(Button::TRIGGERED, *this, kCloseTag, [this] { onCloseClicked(); });
    close_->setVisible(true);
    // During construction the button has no parent yet, so there is no index to change. Once
    // attached, it is raised above the controls row, which was added after it.
    if (close_->parent() == this) setChildIndex(close_, numChildren() - 1);
}

void GenericPanel::onCloseClicked() {
    core::events::ViewEvent event(core::events::ViewEvent::CLOSE_POPUP, true);
    dispatchEvent(event);
}

void GenericPanel::addCallbackToActionButton(const platform::events::Owner& key,
                                             std::function<void()> callback) {
    // Without an action button the callback is dropped, not kept for later, so addActionButton has
    // to come first.
    if (action_) action_->addEventListener(Button::TRIGGERED, key, kActionTag, std::move(callback));
}

void GenericPanel::removeCallbackToActionButton(const platform::events::Owner& key) {
    if (action_) action_->removeEventListener(Button::TRIGGERED, key, kActionTag);
}

void GenericPanel::dispose() {
    // Once attached, the parts are children (the action button is in the controls row), which the
    // view frees; before that they are freed here.
    if (!attached_)
        for (const auto& part : std::initializer_list<std::shared_ptr<DisplayObject>>{
                 header_, title_, shadow_, body_, close_, controls_})
            part->dispose();
    // The members are cleared before the base class disposes the view; from here on the accessors
    // return null.
    header_.reset();
    title_.reset();
    shadow_.reset();
    body_.reset();
    close_.reset();
    action_.reset();
    controls_.reset();
    GenericView::dispose();
}

} // namespace game::theme::components

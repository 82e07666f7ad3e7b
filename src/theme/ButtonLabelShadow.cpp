#include "theme/ButtonLabelShadow.h"

#include "platform/display/EventType.h"
#include "platform/display/TextUtils.h"

#include <algorithm>

namespace game::theme {

namespace {
std::string secondPart(const std::string& className) {
    const auto first = className.find('-');
    if (first == std::string::npos) return {};
    const auto second = className.find('-', first + 1);
    return className.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}
} // namespace

ButtonLabelShadow::ButtonLabelShadow(const std::string& text, int extraWidth, const std::string& className,
                                     const std::optional<std::string>& buttonClass)
    : text_(platform::display::toUpperCase(text)), extraWidth_(extraWidth) {
    if (className.substr(0, className.find('-')) == "params") {
        labelStyle_ = className;
        shadowStyle_ = "params-" + secondPart(className) + "-shadow";
    } else {
        labelStyle_ = "params-base-white";
        shadowStyle_ = "params-base-shadow";
    }
    if (buttonClass) styleNameList().add(*buttonClass);
    setHasLabelTextRenderer(false);
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "shadowLayout",
                     [this] { layOut(); });
}

void ButtonLabelShadow::setText(const std::string& text) {
    text_ = platform::display::toUpperCase(text);
    if (label_) label_->setText(text_);
    if (shadow_) shadow_->setText(text_);
    if (stage()) layOut();
}

void ButtonLabelShadow::initialize() {
    Button::initialize();
    shadow_ = std::make_shared<platform::controls::Label>(text_);
    shadow_->styleNameList().add(shadowStyle_);
    shadow_->setTouchable(false);
    label_ = std::make_shared<platform::controls::Label>(text_);
    label_->styleNameList().add(labelStyle_);
    label_->setTouchable(false);
}

void ButtonLabelShadow::layOut() {
    // A label given through the toolkit (a button group's record) is the text.
    if (!label().empty()) {
        text_ = platform::display::toUpperCase(label());
        label_->setText(text_);
        shadow_->setText(text_);
    }
    // Taken over so that the button does not place it.
    if (defaultIcon()) {
        icon_ = defaultIcon();
        setDefaultIcon(nullptr);
    }
    for (const auto& part : {std::static_pointer_cast<platform::display::DisplayObject>(shadow_),
                             std::static_pointer_cast<platform::display::DisplayObject>(label_), icon_})
        if (part) addChild(part); // back to front: shadow, label, icon
    shadow_->validate();
    label_->validate();
    textBoxWidth_ = label_->width() + extraWidth_;
    setWidth(textBoxWidth_);
    validate();
    if (icon_) {
        setWidth(textBoxWidth_ + icon_->width());
        validate();
    }
    layoutContent();
}

void ButtonLabelShadow::layoutContent() {
    if (!label_) return;
    // The text box is the text plus its extra width, or more when a layout stretched the button
    // (an alert's button group): the text stays in its middle, the icon at its end.
    const double iconWidth = icon_ ? icon_->width() : 0;
    const double w = textBoxWidth_ > 0 ? std::max(textBoxWidth_, actualWidth() - iconWidth) : actualWidth();
    label_->setPosition((w - label_->width()) / 2, (actualHeight() - label_->height()) / 2);
    shadow_->setPosition(label_->x() + 1, label_->y() + 1);
    if (icon_) icon_->setPosition(w - 0.38 * actualHeight(), (actualHeight() - icon_->height()) / 2);
}

} // namespace game::theme

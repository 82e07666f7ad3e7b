#pragma once

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"

#include <memory>
#include <optional>
#include <string>

namespace game::theme {

/// The game's standard text button: its text upper-cased over a shadow copy 1 px right and
/// below, as wide as the text plus `extraWidth`; the height comes from the skin.
///
/// The label takes `className` when its first "-" part is "params" (the label style grammar of
/// `parseLabelStyle`), and the shadow the same size in the colour "shadow"; any other
/// `className` gives "params-base-white" and "params-base-shadow". A `buttonClass` is added to
/// the button's style names ("big-dark"); without one the theme's plain button skin applies.
///
/// Each time it reaches the stage it lays itself out: an icon set before is taken over and
/// placed at x = width - 0.38 x height, centred vertically, and the button widens by the icon.
/// A layout that makes the button wider (an alert's button group) keeps the text in its middle.
///
///     auto play = std::make_shared<ButtonLabelShadow>("play", 50, "params-base-white", "big-dark");
class ButtonLabelShadow : public platform::controls::Button {
public:
    explicit ButtonLabelShadow(const std::string& text, int extraWidth = 0,
                               const std::string& className = "params-base-white",
                               const std::optional<std::string>& buttonClass = std::nullopt);

    /// The upper-cased text shown by both labels.
    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(const std::string& text);
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& textLabel() const { return label_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& shadowLabel() const { return shadow_; }
    /// The icon taken over from the button, or null.
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& takenIcon() const { return icon_; }
    [[nodiscard]] int extraWidth() const { return extraWidth_; }
    /// The label styles the two labels carry.
    [[nodiscard]] const std::string& labelStyle() const { return labelStyle_; }
    [[nodiscard]] const std::string& shadowStyle() const { return shadowStyle_; }

protected:
    void initialize() override;
    void layoutContent() override;

private:
    void layOut();

    std::string text_;
    int extraWidth_;
    std::string labelStyle_, shadowStyle_;
    std::shared_ptr<platform::controls::Label> label_, shadow_;
    std::shared_ptr<platform::display::DisplayObject> icon_;
    double textBoxWidth_ = 0;
};

} // namespace game::theme

#pragma once

#include "platform/controls/Control.h"
#include "platform/controls/TextFieldTextRenderer.h"

#include <array>
#include <memory>
#include <string>

namespace platform::display {
class TouchEvent;
}

namespace platform::controls {

/// The states a button shows.
enum class ButtonState { Up, Down, Hover, Disabled };
/// Where a button's icon sits relative to its label.
enum class IconPosition { Top, Right, Bottom, Left };

/// A pressable control with a skin per state, an optional icon and an optional label.
///
/// - Tap: `TRIGGERED` is dispatched when a touch that began on the button ends on it (the end
///   point hits the button or one of its children), unless a scroller claimed the touch by
///   dragging meanwhile. While pressed the state is `Down`; a finger sliding off shows `Up`.
///   A disabled button ignores touches and shows `Disabled`.
/// - Skins: `setSkin(state, skin)`; a state without its own skin shows `defaultSkin`. The current
///   skin is sized to the button. Icons work the same way (`setIcon`), but keep their size.
/// - Label: made by `labelFactory` (else the global default text renderer) when the children are
///   created, unless `hasLabelTextRenderer` is false; it shows `label`.
/// - Size: without an explicit size the button measures the larger of its skin's own size and its
///   content (icon, gap, label) plus paddings. The content block is placed inside the paddings by
///   `horizontalAlign` and `verticalAlign`.
class Button : public Control {
public:
    static constexpr const char* TRIGGERED = "triggered";

    Button();
    ~Button() override;

    // -- label ------------------------------------------------------------------------------
    [[nodiscard]] const std::string& label() const { return label_; }
    virtual void setLabel(std::string label);
    [[nodiscard]] bool hasLabelTextRenderer() const { return hasLabelTextRenderer_; }
    /// Set before the children are created; false makes a button without any text.
    void setHasLabelTextRenderer(bool v);
    /// Makes the label's text renderer; replacing it after the children exist makes a new label.
    void setLabelFactory(TextRendererFactory factory);
    [[nodiscard]] const TextRendererFactory& labelFactory() const { return labelFactory_; }
    /// The label's renderer once the children exist (null without a label).
    [[nodiscard]] const std::shared_ptr<TextFieldTextRenderer>& labelTextRenderer() const {
        return labelRenderer_;
    }

    // -- skins and icons ------------------------------------------------------------------------
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& defaultSkin() const { return defaultSkin_; }
    void setDefaultSkin(std::shared_ptr<display::DisplayObject> skin);
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& skin(ButtonState state) const;
    void setSkin(ButtonState state, std::shared_ptr<display::DisplayObject> skin);
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& defaultIcon() const { return defaultIcon_; }
    void setDefaultIcon(std::shared_ptr<display::DisplayObject> icon);
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& icon(ButtonState state) const;
    void setIcon(ButtonState state, std::shared_ptr<display::DisplayObject> icon);
    /// The skin and icon shown now (after the last validation).
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& currentSkin() const { return currentSkin_; }
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& currentIcon() const { return currentIcon_; }

    [[nodiscard]] IconPosition iconPosition() const { return iconPosition_; }
    void setIconPosition(IconPosition p);
    /// Space between icon and label.
    [[nodiscard]] double gap() const { return gap_; }
    void setGap(double v);

    /// Space inside the edges.
    [[nodiscard]] const display::Padding& padding() const { return padding_; }
    void setPadding(const display::Padding& padding);
    /// The same space on all four sides.
    void setPadding(double all) { setPadding(display::Padding::all(all)); }
    [[nodiscard]] HorizontalAlign horizontalAlign() const { return horizontalAlign_; }
    void setHorizontalAlign(HorizontalAlign a);
    [[nodiscard]] VerticalAlign verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VerticalAlign a);

    // -- state ------------------------------------------------------------------------------
    [[nodiscard]] ButtonState currentState() const { return state_; }
    void setIsEnabled(bool value) override;
    /// Presses the button from code: as a tap would (a toggle button toggles), then `TRIGGERED`.
    void trigger();

    void dispose() override;

protected:
    void initialize() override;
    void draw() override;

    /// The skin and icon for a state; ToggleButton adds the selected ones.
    [[nodiscard]] virtual std::shared_ptr<display::DisplayObject> skinForState(ButtonState state) const;
    [[nodiscard]] virtual std::shared_ptr<display::DisplayObject> iconForState(ButtonState state) const;
    /// What a tap does before `TRIGGERED` goes out (ToggleButton toggles here).
    virtual void onTapped() {}
    /// Places label and icon inside the paddings; subclasses that lay out their own content
    /// (a label with a shadow) override it.
    virtual void layoutContent();
    /// The content's size (icon, gap, label) for measuring.
    [[nodiscard]] virtual display::Rectangle measureContent(double labelWidth);
    void changeState(ButtonState state);

private:
    void onTouch(display::TouchEvent& e);
    void refreshSkinAndIcon();
    void createLabel();
    [[nodiscard]] static std::size_t slot(ButtonState s) { return static_cast<std::size_t>(s); }
    static display::Rectangle naturalSize(display::DisplayObject& object);

    std::string label_;
    bool hasLabelTextRenderer_ = true;
    TextRendererFactory labelFactory_;
    std::shared_ptr<TextFieldTextRenderer> labelRenderer_;

    std::shared_ptr<display::DisplayObject> defaultSkin_, defaultIcon_;
    std::array<std::shared_ptr<display::DisplayObject>, 4> skins_, icons_;
    std::shared_ptr<display::DisplayObject> currentSkin_, currentIcon_;
    display::Rectangle skinNatural_; // the current skin's own size, read when it was put up

    IconPosition iconPosition_ = IconPosition::Left;
    double gap_ = 10;
    display::Padding padding_;
    HorizontalAlign horizontalAlign_ = HorizontalAlign::Center;
    VerticalAlign verticalAlign_ = VerticalAlign::Middle;

    ButtonState state_ = ButtonState::Up;
    int touchId_ = -1;
};

} // namespace platform::controls

#pragma once

#include "platform/controls/Button.h"

namespace platform::controls {

/// A button that stays selected or not: a tap toggles `isSelected` (when `isToggle`), then
/// `TRIGGERED` follows. `CHANGE` is dispatched whenever the selection changes, by tap or by code.
///
/// While selected, a state shows its selected skin, else `defaultSelectedSkin`, else the
/// unselected skin of that state (and the same for icons).
class ToggleButton : public Button {
public:
    static constexpr const char* CHANGE = "change";

    ToggleButton() = default;

    [[nodiscard]] bool isSelected() const { return selected_; }
    virtual void setIsSelected(bool v);
    /// False: taps do not change the selection (only code does).
    [[nodiscard]] bool isToggle() const { return isToggle_; }
    void setIsToggle(bool v) { isToggle_ = v; }

    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& defaultSelectedSkin() const {
        return defaultSelectedSkin_;
    }
    void setDefaultSelectedSkin(std::shared_ptr<display::DisplayObject> skin);
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& selectedSkin(ButtonState state) const;
    void setSelectedSkin(ButtonState state, std::shared_ptr<display::DisplayObject> skin);
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& defaultSelectedIcon() const {
        return defaultSelectedIcon_;
    }
    void setDefaultSelectedIcon(std::shared_ptr<display::DisplayObject> icon);
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& selectedIcon(ButtonState state) const;
    void setSelectedIcon(ButtonState state, std::shared_ptr<display::DisplayObject> icon);

    void dispose() override;

protected:
    [[nodiscard]] std::shared_ptr<display::DisplayObject> skinForState(ButtonState state) const override;
    [[nodiscard]] std::shared_ptr<display::DisplayObject> iconForState(ButtonState state) const override;
    void onTapped() override;

private:
    bool selected_ = false;
    bool isToggle_ = true;
    std::shared_ptr<display::DisplayObject> defaultSelectedSkin_, defaultSelectedIcon_;
    std::array<std::shared_ptr<display::DisplayObject>, 4> selectedSkins_, selectedIcons_;
};

/// A check box: a toggle button whose icon shows the state (the theme gives the two icons).
class Check : public ToggleButton {
public:
    Check();
};

/// A radio button: a tap selects it, but only code deselects it.
class Radio : public ToggleButton {
public:
    Radio();

protected:
    void onTapped() override;
};

} // namespace platform::controls

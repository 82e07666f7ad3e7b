#pragma once

#include "platform/controls/Button.h"

#include <memory>
#include <vector>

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

class Radio;

/// Radios of which at most one is selected: selecting one, by tap or by code, deselects the
/// others. Radios join with `Radio::setToggleGroup`; the group holds them weakly.
class ToggleGroup {
public:
    /// The selected radio of the group, or null.
    [[nodiscard]] std::shared_ptr<Radio> selectedItem() const;
    /// The radios of the group that still exist, in the order they joined.
    [[nodiscard]] std::vector<std::shared_ptr<Radio>> items() const;

private:
    friend class Radio;
    void add(Radio& radio);
    void remove(const Radio& radio);
    std::vector<std::weak_ptr<Radio>> items_;
};

/// A radio button: a tap selects it, but only code deselects it. Radios exclude each other:
/// those of one `ToggleGroup`, or, for radios given no group, those that share a parent. A radio
/// that becomes selected (by tap or code), or is added selected to a parent, deselects the
/// others of its group.
class Radio : public ToggleButton {
public:
    Radio();
    ~Radio() override;

    /// The group this radio belongs to (null: the ungrouped radios of its parent).
    [[nodiscard]] const std::shared_ptr<ToggleGroup>& toggleGroup() const { return group_; }
    void setToggleGroup(std::shared_ptr<ToggleGroup> group);
    void setIsSelected(bool v) override;

protected:
    void onTapped() override;

private:
    void deselectOthers();
    std::shared_ptr<ToggleGroup> group_;
};

} // namespace platform::controls

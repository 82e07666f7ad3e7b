#pragma once

#include "platform/controls/ButtonGroup.h"
#include "platform/controls/ListCollection.h"
#include "platform/controls/ToggleButton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::controls {

/// A row of tabs, one per record, exactly one of them selected while there are records.
///
/// Tabs are ToggleButtons from `tabFactory` (a plain ToggleButton without one), given
/// `customTabStyleName` before they reach the stage and the label `labelFunction` finds for the
/// record (default: `defaultItemLabel`); `tabInitializer` may set more per record. Tapping a tab
/// selects it; `CHANGE` is dispatched whenever `selectedIndex` changes (the first record is
/// selected when records arrive). With `distributeTabSizes` the tabs share the bar's width;
/// otherwise each keeps its measured width (a tab factory may set a minimum width) and the row is
/// placed by `horizontalAlign`; `verticalAlign` Justify stretches tabs to the bar's height.
class TabBar : public Control {
public:
    static constexpr const char* CHANGE = "change";
    using TabFactory = std::function<std::shared_ptr<ToggleButton>()>;
    using LabelFunction = std::function<std::string(const std::any&)>;
    using TabInitializer = std::function<void(ToggleButton&, const std::any&)>;

    TabBar() = default;

    [[nodiscard]] const std::shared_ptr<ListCollection>& dataProvider() const { return data_; }
    void setDataProvider(std::shared_ptr<ListCollection> data);
    void setTabFactory(TabFactory f);
    void setCustomTabStyleName(std::string name);
    void setLabelFunction(LabelFunction f);
    void setTabInitializer(TabInitializer f);

    [[nodiscard]] int selectedIndex() const { return selectedIndex_; }
    /// Out of range: ignored.
    void setSelectedIndex(int index);
    [[nodiscard]] const std::any& selectedItem() const;

    [[nodiscard]] Direction direction() const { return run_.direction; }
    void setDirection(Direction d);
    [[nodiscard]] double gap() const { return run_.gap; }
    void setGap(double v);
    [[nodiscard]] bool distributeTabSizes() const { return run_.distribute; }
    void setDistributeTabSizes(bool v);
    [[nodiscard]] HorizontalAlign horizontalAlign() const { return run_.horizontalAlign; }
    void setHorizontalAlign(HorizontalAlign a);
    [[nodiscard]] VerticalAlign verticalAlign() const { return run_.verticalAlign; }
    void setVerticalAlign(VerticalAlign a);
    /// Space inside the edges.
    [[nodiscard]] const display::Padding& padding() const { return run_.padding; }
    void setPadding(const display::Padding& padding);
    /// The same space on all four sides.
    void setPadding(double all) { setPadding(display::Padding::all(all)); }

    /// The tabs, in record order (after the last validation).
    [[nodiscard]] const std::vector<std::shared_ptr<ToggleButton>>& tabs() const { return tabs_; }

    void dispose() override;

protected:
    void draw() override;

private:
    void rebuild();
    void onDataChange();

    std::shared_ptr<ListCollection> data_;
    TabFactory tabFactory_;
    std::string customStyleName_;
    LabelFunction labelFunction_;
    TabInitializer tabInitializer_;
    RunLayout run_{Direction::Horizontal, 0, true, HorizontalAlign::Justify, VerticalAlign::Justify, {}};
    std::vector<std::shared_ptr<ToggleButton>> tabs_;
    int selectedIndex_ = -1;
    bool rebuildNeeded_ = true;
};

} // namespace platform::controls

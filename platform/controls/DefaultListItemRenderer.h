#pragma once

#include "platform/controls/ListItemRenderer.h"
#include "platform/controls/TextFieldTextRenderer.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::display {
class TouchEvent;
}

namespace platform::controls {

/// The row a List makes when given no renderer factory: a background and the record's label.
///
/// The label is `labelFunction(record)` (default: `defaultItemLabel`). A tap (a touch that began
/// on the row and ended on it, not taken over by a scrolling list) selects the row, or toggles it
/// when the list allows multiple selection. Skins: `defaultSkin`, and `selectedSkin` while
/// selected (default: none; the row is then only its label).
class DefaultListItemRenderer : public ListItemRenderer {
public:
    using LabelFunction = std::function<std::string(const std::any&)>;

    DefaultListItemRenderer();

    void setLabelFunction(LabelFunction f);
    void setLabelFactory(TextRendererFactory f) { labelFactory_ = std::move(f); }
    [[nodiscard]] const std::shared_ptr<TextFieldTextRenderer>& labelTextRenderer() const { return label_; }
    void setDefaultSkin(std::shared_ptr<display::DisplayObject> skin);
    void setSelectedSkin(std::shared_ptr<display::DisplayObject> skin);
    void setPadding(double v);
    /// The text shown now (after the last validation).
    [[nodiscard]] std::string labelText() const;

    void dispose() override;

protected:
    void initialize() override;
    void draw() override;

private:
    void onTouch(display::TouchEvent& e);

    LabelFunction labelFunction_;
    TextRendererFactory labelFactory_;
    std::shared_ptr<TextFieldTextRenderer> label_;
    std::shared_ptr<display::DisplayObject> defaultSkin_, selectedSkin_, currentSkin_;
    double padding_ = 10;
    int touchId_ = -1;
};

} // namespace platform::controls

#pragma once

#include "platform/controls/Control.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::display {
class TouchEvent;
}

namespace platform::controls {

/// A row (or column) of symbols, one per page, the selected page's symbol drawn differently.
///
/// Symbols come from `normalSymbolFactory` and `selectedSymbolFactory` (the theme gives them;
/// without factories small white quads, the selected one opaque, the others half transparent).
/// A tap on a symbol selects its page and dispatches `CHANGE`; set `touchable` false to keep it a
/// display only. `selectedIndex` stays within 0..pageCount-1 (a page count that cuts it off moves
/// it to the last page, with `CHANGE`).
class PageIndicator : public Control {
public:
    static constexpr const char* CHANGE = "change";
    using SymbolFactory = std::function<std::shared_ptr<display::DisplayObject>()>;

    PageIndicator();

    [[nodiscard]] int pageCount() const { return pageCount_; }
    void setPageCount(int count);
    [[nodiscard]] int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);

    void setNormalSymbolFactory(SymbolFactory f);
    void setSelectedSymbolFactory(SymbolFactory f);
    [[nodiscard]] double gap() const { return gap_; }
    void setGap(double v);
    [[nodiscard]] Direction direction() const { return direction_; }
    void setDirection(Direction d);
    [[nodiscard]] double padding() const { return padding_; }
    void setPadding(double v);

    /// The symbols shown, in page order (after the last validation).
    [[nodiscard]] const std::vector<std::shared_ptr<display::DisplayObject>>& symbols() const {
        return shown_;
    }

protected:
    void draw() override;

private:
    void onTouch(display::TouchEvent& e);
    void dropSymbols();

    int pageCount_ = 1;
    int selectedIndex_ = 0;
    double gap_ = 8;
    double padding_ = 0;
    Direction direction_ = Direction::Horizontal;
    SymbolFactory normalFactory_, selectedFactory_;
    std::vector<std::shared_ptr<display::DisplayObject>> normals_; // made so far, reused
    std::shared_ptr<display::DisplayObject> selected_;
    std::vector<std::shared_ptr<display::DisplayObject>> shown_;
};

} // namespace platform::controls

#pragma once

#include "platform/controls/Control.h"

#include <any>

namespace platform::controls {

class List;

/// The base of every row or tile a List shows. The list makes renderers only for the records in
/// view and reuses them as the view moves, so a renderer shows whatever record it is given now.
///
/// Contract with the list:
/// - `setIndex`, `setOwner`, `setData` and `setIsSelected` are called by the list before the
///   renderer validates. `setData` always invalidates `INVALIDATION_DATA`, even for the same
///   record: that is how an "item updated" announcement makes the row redraw. `setIsSelected`
///   invalidates `INVALIDATION_SELECTED` only when the value changes.
/// - Sizes: when the layout stretches rows (a justified column), the list gives the renderer an
///   explicit width and/or height; otherwise the renderer measures itself (`needsWidth()`).
/// - A renderer whose selection changes from inside (a tap) calls `setIsSelected`, which
///   dispatches `CHANGE`: the list hears it and updates its selection. A renderer may refuse a
///   selection by overriding `setIsSelected`.
/// - The list owns its renderers and disposes them with itself; a renderer must not keep the
///   record alive beyond what it shows (it is released when the renderer is reused).
class ListItemRenderer : public Control {
public:
    static constexpr const char* CHANGE = "change";

    [[nodiscard]] int index() const { return index_; }
    virtual void setIndex(int index);
    /// The list showing this renderer (null while pooled off a list).
    [[nodiscard]] List* owner() const { return owner_; }
    virtual void setOwner(List* owner);
    [[nodiscard]] const std::any& data() const { return data_; }
    template <class T> [[nodiscard]] const T* dataAs() const { return std::any_cast<T>(&data_); }
    virtual void setData(std::any data);
    [[nodiscard]] virtual bool isSelected() const { return selected_; }
    virtual void setIsSelected(bool selected);

protected:
    ListItemRenderer() = default;

    std::any data_;
    int index_ = -1;
    List* owner_ = nullptr;
    bool selected_ = false;
};

} // namespace platform::controls

#pragma once

#include "platform/controls/Layout.h"

namespace platform::controls {

/// Items in equal tiles, left to right in rows, rows top to bottom, optionally cut into pages.
///
/// - Tile size: the largest item width and the largest item height; with `useSquareTiles` both
///   become the larger of the two.
/// - Columns: as many tiles as fit the explicit width (or the maximum width) between the
///   paddings, counting `horizontalGap` between tiles; at least one. Without a known width every
///   item goes in one row.
/// - Paging `None`: the rows simply continue downwards.
///   Paging `Horizontal`: a page holds as many rows as fit the explicit height; pages sit side by
///   side, each as wide as the view port. Paging `Vertical`: the same pages stacked downwards,
///   each as tall as the view port. `pageCount` in the result gives the number of pages.
/// - `horizontalAlign` places the grid of a page (or of the whole content) across the free width,
///   `verticalAlign` places it in the free height; a page with fewer tiles than one row is as
///   wide as its tiles, so one short row centres as a whole.
/// - `tileHorizontalAlign`/`tileVerticalAlign` place an item inside its tile; `Justify` stretches
///   it to the tile.
/// - Gaps may be negative: rows (or columns) then overlap by that much.
///
///     auto tiles = std::make_shared<TiledRowsLayout>();
///     tiles->setPaging(Paging::Horizontal);
///     tiles->setHorizontalAlign(HorizontalAlign::Center);
///     tiles->setUseSquareTiles(false);
class TiledRowsLayout : public Layout {
public:
    [[nodiscard]] Paging paging() const { return paging_; }
    void setPaging(Paging v) { set(paging_, v); }

    [[nodiscard]] double horizontalGap() const { return horizontalGap_; }
    [[nodiscard]] double verticalGap() const { return verticalGap_; }
    void setHorizontalGap(double v) { set(horizontalGap_, v); }
    void setVerticalGap(double v) { set(verticalGap_, v); }
    /// Sets both gaps.
    void setGap(double v) {
        setHorizontalGap(v);
        setVerticalGap(v);
    }

    /// Space inside the edges.
    [[nodiscard]] const display::Padding& padding() const { return padding_; }
    void setPadding(const display::Padding& padding) { set(padding_, padding); }
    /// The same space on all four sides.
    void setPadding(double all) { setPadding(display::Padding::all(all)); }

    /// Where the grid sits across the free width: Left, Center or Right (Justify acts as Left).
    [[nodiscard]] HorizontalAlign horizontalAlign() const { return horizontalAlign_; }
    void setHorizontalAlign(HorizontalAlign v) { set(horizontalAlign_, v); }
    /// Where the grid sits in the free height: Top, Middle or Bottom (Justify acts as Top).
    [[nodiscard]] VerticalAlign verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VerticalAlign v) { set(verticalAlign_, v); }
    [[nodiscard]] HorizontalAlign tileHorizontalAlign() const { return tileHorizontalAlign_; }
    void setTileHorizontalAlign(HorizontalAlign v) { set(tileHorizontalAlign_, v); }
    [[nodiscard]] VerticalAlign tileVerticalAlign() const { return tileVerticalAlign_; }
    void setTileVerticalAlign(VerticalAlign v) { set(tileVerticalAlign_, v); }

    [[nodiscard]] bool useSquareTiles() const { return useSquareTiles_; }
    void setUseSquareTiles(bool v) { set(useSquareTiles_, v); }

    /// Columns per row when > 0, instead of as many as fit.
    [[nodiscard]] int requestedColumnCount() const { return requestedColumnCount_; }
    void setRequestedColumnCount(int v) { set(requestedColumnCount_, v); }

    [[nodiscard]] LayoutResult layout(std::span<LayoutItem> items, const LayoutBounds& bounds) const override;

private:
    Paging paging_ = Paging::None;
    double horizontalGap_ = 0, verticalGap_ = 0;
    display::Padding padding_;
    HorizontalAlign horizontalAlign_ = HorizontalAlign::Center;
    VerticalAlign verticalAlign_ = VerticalAlign::Top;
    HorizontalAlign tileHorizontalAlign_ = HorizontalAlign::Center;
    VerticalAlign tileVerticalAlign_ = VerticalAlign::Middle;
    bool useSquareTiles_ = true;
    int requestedColumnCount_ = 0;
};

} // namespace platform::controls

/*
 * Arranges items in a grid of equal tiles by writing positions, and sizes where justified,
 * straight into them. One pass over the items finds the tile size and count; from these come
 * columns, rows, pages and page size, and a second pass places each item by dividing its running
 * index. NaN stands for an unknown length and is carried through the arithmetic until fitCount
 * turns it into the fallback count. Both passes must skip the same excluded items, or the index
 * would run past the count.
 */
#include "platform/controls/TiledRowsLayout.h"

#include <algorithm>

namespace platform::controls {

namespace {

// How many tiles of `tile` with `gap` between them fit in `space`; at least one.
int fitCount(double space, double tile, double gap, int fallback) {
    // Subtracting paddings from an unknown length still gives NaN, which has to be caught here
    // because casting it to int would be undefined.
    if (std::isnan(space) || !std::isfinite(space)) return std::max(1, fallback);
    if (tile + gap <= 0) return std::max(1, fallback); // tiles of no extent: all in one line
    // The last tile needs no gap after it, so one gap is added to the space first: 320 with tiles
    // of 100 and a gap of 10 gives 330 / 110 = 3.
    return std::max(1, static_cast<int>(std::floor((space + gap) / (tile + gap))));
}

// Length of `count` tiles with gaps between them.
double runLength(int count, double tile, double gap) {
    // The trailing gap is taken off again: 3 tiles of 100 with a gap of 10 run 320. Zero tiles
    // give 0, not a negative gap.
    return count > 0 ? count * (tile + gap) - gap : 0;
}

} // namespace

LayoutResult TiledRowsLayout::layout(std::span<LayoutItem> items, const LayoutBounds& bounds) const {
    int count = 0;
    double tileW = 0, tileH = 0;
    for (const auto& it : items) {
        if (!it.includeInLayout) continue;
        tileW = std::max(tileW, it.width);
        tileH = std::max(tileH, it.height);
        ++count;
    }
    if (useSquareTiles_) tileW = tileH = std::max(tileW, tileH);

    const double knownWidth = !std::isnan(bounds.explicitWidth) ? bounds.explicitWidth
                              : std::isfinite(bounds.maxWidth)  ? bounds.maxWidth
                                                                : kNaN;
    const double knownHeight = !std::isnan(bounds.explicitHeight) ? bounds.explicitHeight
                               : std::isfinite(bounds.maxHeight)  ? bounds.maxHeight
                                                                  : kNaN;

    const int columns = requestedColumnCount_ > 0 ? requestedColumnCount_
                                                  : fitCount(knownWidth - padding_.left - padding_.right,
                                                             tileW, horizontalGap_, count);
    // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
    const int totalRows = count > 0 ? (count + columns - 1) / columns : 0;
    int rowsPerPage = std::max(1, totalRows);
    // Paging without a known height keeps all rows on one page.
    if (paging_ != Paging::None && !std::isnan(knownHeight))
        rowsPerPage = fitCount(knownHeight - padding_.top - padding_.bottom, tileH, verticalGap_, totalRows);
    // At least 1 in both cases, as the index and the count are divided by it.
    const int perPage = paging_ == Paging::None ? std::max(1, count) : columns * rowsPerPage;
    const int pages = paging_ == Paging::None ? 1 : std::max(1, (count + perPage - 1) / perPage);

    // With fewer items than columns the width shrinks to the items before clamping: 2 items where
    // 5 would fit make a page 2 tiles wide.
    const int usedColumns = std::min(columns, std::max(count, 0));
    const double pageWidth =
        !std::isnan(bounds.explicitWidth)
            ? bounds.explicitWidth
            : clampSize(padding_.left + runLength(usedColumns, tileW, horizontalGap_) + padding_.right,
                        bounds.minWidth, bounds.maxWidth);
    double pageHeight;
    if (paging_ == Paging::None) {
        // Not clamped here: rows beyond the maximum height stay in contentHeight, while
        // viewPortHeight is clamped below.
        pageHeight = padding_.top + runLength(totalRows, tileH, verticalGap_) + padding_.bottom;
    } else {
        const int usedRows = std::min(rowsPerPage, totalRows);
        pageHeight =
            !std::isnan(bounds.explicitHeight)
                ? bounds.explicitHeight
                : clampSize(padding_.top + runLength(usedRows, tileH, verticalGap_) + padding_.bottom,
                            bounds.minHeight, bounds.maxHeight);
    }
    // Free height the grid aligns in: the page, or for unpaged content the explicit height.
    const double alignHeight =
        paging_ == Paging::None && !std::isnan(bounds.explicitHeight) ? bounds.explicitHeight : pageHeight;
    const double freeW = pageWidth - padding_.left - padding_.right;
    const double freeH = alignHeight - padding_.top - padding_.bottom;

    int index = 0; // among included items
    for (auto& it : items) {
        if (!it.includeInLayout) continue;
        const int page = index / perPage;
        const int onPage = index % perPage;
        // The last page may be partly filled: with 10 items, 3 columns and 2 rows a page, page 1
        // holds 4, so its grid is 3 columns wide and 2 rows high.
        const int itemsOnPage = std::min(perPage, count - page * perPage);
        const int pageColumns = std::min(columns, itemsOnPage);
        const int pageRows = (itemsOnPage + columns - 1) / columns;
        const double gridW = runLength(pageColumns, tileW, horizontalGap_);
        const double gridH = runLength(pageRows, tileH, verticalGap_);
        const double pageX = paging_ == Paging::Horizontal ? page * pageWidth : 0;
        const double pageY = paging_ == Paging::Vertical ? page * pageHeight : 0;
        // A grid larger than the free space starts at the padding instead of being shifted before
        // it.
        const double startX = padding_.left + std::max(0.0, freeW - gridW) * alignFraction(horizontalAlign_);
        const double startY = padding_.top + std::max(0.0, freeH - gridH) * alignFraction(verticalAlign_);
        const double tileX = pageX + startX + (onPage % columns) * (tileW + horizontalGap_);
        const double tileY = pageY + startY + (onPage / columns) * (tileH + verticalGap_);

        if (tileHorizontalAlign_ == HorizontalAlign::Justify) {
            it.width = tileW;
            it.x = tileX;
        } else {
            it.x = tileX + (tileW - it.width) * alignFraction(tileHorizontalAlign_);
        }
        if (tileVerticalAlign_ == VerticalAlign::Justify) {
            it.height = tileH;
            it.y = tileY;
        } else {
            it.y = tileY + (tileH - it.height) * alignFraction(tileVerticalAlign_);
        }
        ++index;
    }

    LayoutResult r;
    r.pageCount = pages;
    switch (paging_) {
    case Paging::Horizontal:
        r.contentWidth = pages * pageWidth;
        r.contentHeight = pageHeight;
        break;
    case Paging::Vertical:
        r.contentWidth = pageWidth;
        r.contentHeight = pages * pageHeight;
        break;
    case Paging::None:
        r.contentWidth = pageWidth;
        r.contentHeight = pageHeight;
        break;
    }
    // The view port spans one page, whereas the content size above covers all pages.
    r.viewPortWidth = !std::isnan(bounds.explicitWidth)
                          ? bounds.explicitWidth
                          : clampSize(pageWidth, bounds.minWidth, bounds.maxWidth);
    r.viewPortHeight = !std::isnan(bounds.explicitHeight)
                           ? bounds.explicitHeight
                           : clampSize(paging_ == Paging::None ? r.contentHeight : pageHeight,
                                       bounds.minHeight, bounds.maxHeight);
    return r;
}

} // namespace platform::controls

/*
 * Places items one after another in a row or a column with a single piece of arithmetic. Width and
 * height are first mapped to a main axis, along the run, and a cross axis. One pass over the items
 * sums their sizes, the view port follows from that, and a second pass writes positions and, for
 * cross-axis justify, sizes. The result is mapped back to width and height at the end.
 */
#include "platform/controls/LinearLayout.h"

#include <algorithm>

namespace platform::controls {

namespace {

// The alignment of the run along the direction, and of each item across it, as fractions of the
// free space (0 start, 0.5 centre, 1 end); `justify` is reported apart.
struct Align {
    double fraction = 0;
    bool justify = false;
};

// Justify has fraction 0, so a run justified along its own direction begins at the start padding.
Align toAlign(HorizontalAlign a) {
    return {alignFraction(a), a == HorizontalAlign::Justify};
}

Align toAlign(VerticalAlign a) {
    return {alignFraction(a), a == VerticalAlign::Justify};
}

} // namespace

LayoutResult LinearLayout::layout(std::span<LayoutItem> items, const LayoutBounds& bounds) const {
    const bool row = direction_ == Direction::Horizontal;
    // Main axis: the direction of the run. Cross axis: across it.
    const double padStart = row ? padding_.left : padding_.top;
    const double padEnd = row ? padding_.right : padding_.bottom;
    const double crossPadStart = row ? padding_.top : padding_.left;
    const double crossPadEnd = row ? padding_.bottom : padding_.right;
    const double explicitMain = row ? bounds.explicitWidth : bounds.explicitHeight;
    const double explicitCross = row ? bounds.explicitHeight : bounds.explicitWidth;
    const double minMain = row ? bounds.minWidth : bounds.minHeight;
    const double maxMain = row ? bounds.maxWidth : bounds.maxHeight;
    const double minCross = row ? bounds.minHeight : bounds.minWidth;
    const double maxCross = row ? bounds.maxHeight : bounds.maxWidth;
    const Align mainAlign = row ? toAlign(horizontalAlign_) : toAlign(verticalAlign_);
    const Align crossAlign = row ? toAlign(verticalAlign_) : toAlign(horizontalAlign_);

    // These return references, so the same helpers both read the sizes and write the results.
    auto mainSize = [row](LayoutItem& it) -> double& { return row ? it.width : it.height; };
    auto crossSize = [row](LayoutItem& it) -> double& { return row ? it.height : it.width; };
    auto mainPos = [row](LayoutItem& it) -> double& { return row ? it.x : it.y; };
    auto crossPos = [row](LayoutItem& it) -> double& { return row ? it.y : it.x; };

    double total = 0;
    double largestCross = 0;
    int count = 0;
    for (auto& it : items) {
        if (!it.includeInLayout) continue;
        total += mainSize(it);
        largestCross = std::max(largestCross, crossSize(it));
        ++count;
    }
    // The check keeps an empty run from adding a negative gap.
    if (count > 1) total += gap_ * (count - 1);
    const double contentMain = padStart + total + padEnd;

    // The cross size items align in: the explicit one when given, else the largest item.
    double crossAvailable = largestCross;
    // Paddings larger than the explicit size leave 0, not a negative size. With explicit 15 and
    // paddings of 10 each, the content is 20 and exceeds the view port of 15.
    if (!std::isnan(explicitCross))
        crossAvailable = std::max(0.0, explicitCross - crossPadStart - crossPadEnd);
    const double contentCross =
        crossPadStart + (std::isnan(explicitCross) ? largestCross : crossAvailable) + crossPadEnd;

    // Minimum and maximum limit only a size taken from the content; an explicit size is used as
    // given.
    const double viewMain =
        std::isnan(explicitMain) ? clampSize(contentMain, minMain, maxMain) : explicitMain;
    const double viewCross =
        std::isnan(explicitCross) ? clampSize(contentCross, minCross, maxCross) : explicitCross;

    double position = padStart;
    // Only spare room shifts the run; content larger than the view starts at the padding. Items of
    // 50, 30 and 20 with gap 10 and paddings of 5 make 130; centred in 230 they start at 5 + 50 =
    // 55, then 115 and 155.
    if (viewMain > contentMain) position += (viewMain - contentMain) * mainAlign.fraction;
    for (auto& it : items) {
        if (!it.includeInLayout) continue;
        mainPos(it) = position;
        position += mainSize(it) + gap_;
        if (crossAlign.justify) {
            crossSize(it) = crossAvailable;
            crossPos(it) = crossPadStart;
        } else {
            // An item larger than the explicit space gives a negative offset: 60 centred in 40
            // starts 10 before the padding edge and overhangs equally on both sides.
            crossPos(it) = crossPadStart + (crossAvailable - crossSize(it)) * crossAlign.fraction;
        }
    }

    // `pageCount` keeps its default of 1, as this layout makes no pages.
    LayoutResult r;
    if (row) {
        r.contentWidth = contentMain;
        r.contentHeight = contentCross;
        r.viewPortWidth = viewMain;
        r.viewPortHeight = viewCross;
    } else {
        r.contentWidth = contentCross;
        r.contentHeight = contentMain;
        r.viewPortWidth = viewCross;
        r.viewPortHeight = viewMain;
    }
    return r;
}

} // namespace platform::controls

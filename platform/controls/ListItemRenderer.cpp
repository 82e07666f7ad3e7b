/*
 * Stores what the list assigns and marks the renderer for redrawing; a record counts as new each
 * time, since std::any offers no equality to compare by.
 */
#include "platform/controls/ListItemRenderer.h"

namespace platform::controls {

void ListItemRenderer::setIndex(int index) {
    setAndInvalidate(index_, index, INVALIDATION_DATA);
}

void ListItemRenderer::setOwner(List* owner) {
    setAndInvalidate(owner_, owner, INVALIDATION_DATA);
}

void ListItemRenderer::setData(std::any data) {
    data_ = std::move(data);
    invalidate(INVALIDATION_DATA);
}

void ListItemRenderer::setIsSelected(bool selected) {
    if (setAndInvalidate(selected_, selected, INVALIDATION_SELECTED)) dispatchEventWith(CHANGE);
}

} // namespace platform::controls

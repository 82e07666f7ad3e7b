#include "platform/controls/ListItemRenderer.h"

namespace platform::controls {

void ListItemRenderer::setIndex(int index) {
    if (index_ == index) return;
    index_ = index;
    invalidate(INVALIDATION_DATA);
}

void ListItemRenderer::setOwner(List* owner) {
    if (owner_ == owner) return;
    owner_ = owner;
    invalidate(INVALIDATION_DATA);
}

void ListItemRenderer::setData(std::any data) {
    data_ = std::move(data);
    invalidate(INVALIDATION_DATA);
}

void ListItemRenderer::setIsSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    invalidate(INVALIDATION_SELECTED);
    dispatchEventWith(CHANGE);
}

} // namespace platform::controls

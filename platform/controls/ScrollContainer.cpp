/*
 * Gives the scroller a LayoutViewPort, whose children are the scrolled items.
 */
#include "platform/controls/ScrollContainer.h"

namespace platform::controls {

ScrollContainer::ScrollContainer() : Scroller(std::make_shared<LayoutViewPort>()) {}

} // namespace platform::controls

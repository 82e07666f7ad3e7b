#pragma once

#include "core/view/DefaultView.h"

namespace game::core::view {

/// The base of the screens and popups. A view is laid out in a 1129 x 844 box, which stands
/// centred in the 1500 x 844 design space, at x 185.5.
class GenericView : public DefaultView {
public:
    static constexpr int VIEW_WIDTH = 1129;
    static constexpr int VIEW_HEIGHT = 844;
    /// The height of the gameplay screen's bottom bar.
    static constexpr int GAMEPLAY_DOWN_UI_HEIGHT = 124;
    /// The height of the gameplay screen's top bar.
    static constexpr int GAMEPLAY_TOP_UI_HEIGHT = 50;

    GenericView() = default;
};

} // namespace game::core::view

#pragma once

#include "core/view/GenericView.h"

#include <string>

namespace game::core::modules::mainGame {

/// A plain screen that says what it stands for: the design's dark background and one centred
/// caption. The stand-in screens of the map and of the level run show one until their own views
/// exist.
class HandOverScreen : public view::GenericView {
public:
    static constexpr char CAPTION_NAME[] = "handOverCaption";

    /// A screen named `name` (the display object's name) showing `caption`.
    HandOverScreen(const std::string& name, const std::string& caption);

    [[nodiscard]] const std::string& caption() const { return caption_; }

private:
    std::string caption_;
};

} // namespace game::core::modules::mainGame

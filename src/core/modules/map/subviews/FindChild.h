#pragma once

#include "platform/display/DisplayObjectContainer.h"

#include <memory>
#include <string>

namespace game::core::modules::map {

/// The first display object named `name` below `root` (depth first, children in order); null
/// when there is none. Views name what they build and find it again by name.
[[nodiscard]] inline std::shared_ptr<platform::display::DisplayObject>
findChild(const platform::display::DisplayObjectContainer& root, const std::string& name) {
    for (const auto& child : root.children()) {
        if (child->name() == name) return child;
        if (const auto* box = dynamic_cast<const platform::display::DisplayObjectContainer*>(child.get()))
            if (auto found = findChild(*box, name)) return found;
    }
    return nullptr;
}

} // namespace game::core::modules::map

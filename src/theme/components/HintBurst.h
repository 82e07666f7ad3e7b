#pragma once

#include <memory>

namespace platform::display {
class ParticleSystem;
class Texture;
} // namespace platform::display

namespace game::theme::components {

/// A sparkle of the embedded hint particle configuration ("HintConfig"), drawn with `texture`
/// (null: the embedded hint particle picture). Null when the program has no embedded content or
/// no runtime to decode it with (logged); callers then simply show no sparkle.
[[nodiscard]] std::shared_ptr<platform::display::ParticleSystem>
makeHintBurst(std::shared_ptr<platform::display::Texture> texture = nullptr);

} // namespace game::theme::components

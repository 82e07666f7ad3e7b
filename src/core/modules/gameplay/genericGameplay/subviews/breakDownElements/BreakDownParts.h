#pragma once

#include <memory>
#include <string>

namespace platform::controls {
class Label;
}
namespace platform::display {
class DisplayObject;
class Image;
class Scale3Image;
class Scale9Image;
} // namespace platform::display
namespace game::core::services {
class AssetsManager;
}

namespace game::core::modules::gameplay::breakdown {

/// A label of the theme's label style `style` ("" for the default) reading `text`; it takes no
/// touches and is measured at once when it is on a stage.
[[nodiscard]] std::shared_ptr<platform::controls::Label> makeLabel(const std::string& style,
                                                                   const std::string& text);

/// A label's size (validated first, so it is the size it shows).
[[nodiscard]] double labelWidth(platform::controls::Label& label);
[[nodiscard]] double labelHeight(platform::controls::Label& label);

/// The region `region` of the atlas `atlas` cut in three across (`first`, `middle` texture
/// pixels), `width` wide; null when the atlas or the region is missing.
[[nodiscard]] std::shared_ptr<platform::display::Scale3Image>
makeScale3(const services::AssetsManager* assets, const std::string& atlas, const std::string& region,
           double first, double middle, double width);

/// The photo frame "Panels/fotos" of the gameplay atlas cut in nine, `side` square; null without it.
[[nodiscard]] std::shared_ptr<platform::display::Scale9Image>
makePhotoFrame(const services::AssetsManager* assets, double side);

/// A new image of a region, or null.
[[nodiscard]] std::shared_ptr<platform::display::Image>
makeImage(const services::AssetsManager* assets, const std::string& atlas, const std::string& region);

} // namespace game::core::modules::gameplay::breakdown

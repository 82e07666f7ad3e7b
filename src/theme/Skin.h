#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/TextureAtlas.h"

#include <memory>
#include <set>
#include <string>

namespace game::theme {

/// How a skin is cut from an atlas region: drawn at its own size, in three columns (the first
/// `a` pixels fixed, the next `b` stretching, the rest fixed) or in nine parts around the
/// stretching centre (`x`, `y`, `w`, `h`, in texture pixels).
struct SkinSpec {
    enum class Kind { Plain, Slice3, Slice9 };
    Kind kind = Kind::Plain;
    /// The region's name in the atlas, matched exactly.
    std::string texture;
    double x = 0, y = 0, w = 0, h = 0;

    [[nodiscard]] static SkinSpec plain(std::string texture) { return {Kind::Plain, std::move(texture)}; }
    [[nodiscard]] static SkinSpec slice3(std::string texture, double a, double b) {
        return {Kind::Slice3, std::move(texture), a, b};
    }
    [[nodiscard]] static SkinSpec slice9(std::string texture, double x, double y, double w, double h) {
        return {Kind::Slice9, std::move(texture), x, y, w, h};
    }
    bool operator==(const SkinSpec&) const = default;
};

/// Makes the display objects of skins from one atlas. Every skin is a new image over the atlas's
/// shared texture, named after its region (`name()` is the region name, which the tests and the
/// gallery read).
///
/// A region the atlas lacks gives null (the caller then keeps its plain look): the first miss of
/// each region logs one error and sends one analytics error, later misses are silent.
class SkinMaker {
public:
    explicit SkinMaker(std::shared_ptr<platform::display::TextureAtlas> atlas) : atlas_(std::move(atlas)) {}

    /// A new image of `spec`, or null when its region is missing.
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject> make(const SkinSpec& spec) const;
    /// Whether the atlas holds the region.
    [[nodiscard]] bool has(const std::string& texture) const;
    [[nodiscard]] const std::shared_ptr<platform::display::TextureAtlas>& atlas() const { return atlas_; }

private:
    std::shared_ptr<platform::display::TextureAtlas> atlas_;
    mutable std::set<std::string> reported_;
};

} // namespace game::theme

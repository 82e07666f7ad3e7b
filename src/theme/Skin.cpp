/*
 * Turns a `SkinSpec` into a new display object: `make` looks the region up in the atlas, picks the
 * image class by the spec's kind and names the result. Without an atlas, every region counts as
 * missing.
 */
#include "theme/Skin.h"

#include "core/services/analytics/Analytics.h"
#include "platform/display/Image.h"
#include "platform/display/SliceImage.h"
#include "platform/host/Log.h"

namespace game::theme {

namespace {
constexpr char TAG[] = "theme";
}

bool SkinMaker::has(const std::string& texture) const {
    return atlas_ && atlas_->hasTexture(texture);
}

std::shared_ptr<platform::display::DisplayObject> SkinMaker::make(const SkinSpec& spec) const {
    using namespace platform::display;
    auto texture = atlas_ ? atlas_->getTexture(spec.texture) : nullptr;
    if (!texture) {
        // `second` is true only when the name was not in the set yet, which limits the report to
        // the first miss. The set belongs to this maker, so another maker reports the same region
        // again.
        if (reported_.insert(spec.texture).second) {
            platform::host::log::error(TAG, "the atlas has no region \"" + spec.texture +
                                                "\"; the control keeps its plain look");
            core::services::Analytics::sendAnalyticsEvent(core::services::Analytics::EVENT_TYPE_ERROR,
                                                          "Theme region missing: " + spec.texture,
                                                          core::services::Analytics::SEVERITY_WARNING);
        }
        return nullptr;
    }
    std::shared_ptr<DisplayObject> skin;
    switch (spec.kind) {
    case SkinSpec::Kind::Plain:
        skin = Image::create(std::move(texture));
        break;
    case SkinSpec::Kind::Slice3:
        // Here `x` and `y` are not a position but the widths of the fixed first and the stretching
        // second column.
        skin = Scale3Image::create(std::move(texture), spec.x, spec.y);
        break;
    case SkinSpec::Kind::Slice9:
        skin = Scale9Image::create(std::move(texture), {spec.x, spec.y, spec.w, spec.h});
        break;
    }
    skin->setName(spec.texture);
    return skin;
}

} // namespace game::theme

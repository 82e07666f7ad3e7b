#include "platform/display/FragmentFilter.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Painter.h"
#include "platform/display/Texture.h"

#include <algorithm>
#include <cmath>

namespace platform::display {

FragmentFilter::FragmentFilter() = default;
FragmentFilter::~FragmentFilter() = default;

void FragmentFilter::setResolution(double value) {
    value = std::clamp(std::isfinite(value) ? value : 1.0, 0.05, 1.0);
    if (resolution_ == value) return;
    resolution_ = value;
    markChanged();
}

void FragmentFilter::setPadding(double value) {
    value = std::max(0.0, std::isfinite(value) ? value : 0.0);
    if (padding_ == value) return;
    padding_ = value;
    markChanged();
}

void FragmentFilter::dispose() {
    cache_.reset();
    cacheKey_ = {};
}

std::shared_ptr<ConcreteTexture> FragmentFilter::makeTarget(int width, int height) {
    return std::make_shared<ConcreteTexture>(std::max(1, width), std::max(1, height), std::vector<std::uint8_t>{});
}

void FragmentFilter::renderObject(Painter& painter, DisplayObject& object) {
    const RenderState state = painter.state();
    const Rectangle local = object.getBounds(&object);
    const Rectangle bounds = state.matrix.transformBounds(local);
    const double pad = padding_ + requiredPadding();
    const Rectangle target{0, 0, double(painter.targetWidth()), double(painter.targetHeight())};
    // Only what can show on the target (plus the reach of the filter) is filtered.
    Rectangle area = bounds.inflated(pad, pad).intersection(target.inflated(pad, pad));
    if (area.isEmpty()) return;
    {
        const double l = std::floor(area.x), t = std::floor(area.y);
        area = {l, t, std::ceil(area.right()) - l, std::ceil(area.bottom()) - t};
    }

    const CacheKey key{&object, object.changeStamp(), version_, state.matrix, area, painter.targetWidth(),
                       painter.targetHeight()};
    if (!cache_ || cache_->isDisposed() || !(key == cacheKey_)) {
        FilterArea info;
        info.targetRect = area;
        info.resolution = resolution_;
        info.textureWidth = std::max(1, static_cast<int>(std::ceil(area.width * resolution_)));
        info.textureHeight = std::max(1, static_cast<int>(std::ceil(area.height * resolution_)));
        info.localBounds = local;
        // uv (0..1 over the area) -> target pixels -> object space.
        const Matrix uvToTarget{area.width, 0, 0, area.height, area.x, area.y};
        info.texToLocal = uvToTarget.then(state.matrix.inverted());

        auto input = makeTarget(info.textureWidth, info.textureHeight);
        painter.pushRenderTarget(*input, true);
        const double sx = info.textureWidth / area.width, sy = info.textureHeight / area.height;
        painter.setMatrix(state.matrix.then(Matrix::translation(-area.x, -area.y)).then(Matrix::scaling(sx, sy)));
        object.render(painter);
        painter.popRenderTarget();

        cache_ = process(painter, info, std::move(input));
        cacheKey_ = key;
        ++processCount_;
        // Changes from now on must look newer than the stamp just cached.
        DisplayObject::advanceRedrawEpoch();
    } else {
        ++painter.mutableStats().filterCacheHits;
    }
    if (!cache_) return;

    // Draw the result over the area in target pixels, keeping the object's alpha, tint, blend
    // mode and clip from the state.
    painter.pushState();
    painter.setMatrix(Matrix{});
    painter.batchQuad(cache_.get(), area, 0xFFFFFF, 1.0, true);
    painter.popState();
}

} // namespace platform::display

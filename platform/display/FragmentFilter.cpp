#include "platform/display/FragmentFilter.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Painter.h"
#include "platform/display/Texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::display {

namespace {
// While a filter runs its passes: textures of its previous run that may be reused, and the ones
// this run takes (the filter keeps them for its next run). Animated parameters re-run a filter
// every frame; reusing its textures avoids making and deleting GL objects each time.
std::vector<std::shared_ptr<ConcreteTexture>>* g_spares = nullptr;
std::vector<std::shared_ptr<ConcreteTexture>>* g_taken = nullptr;
} // namespace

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
    pool_.clear();
    cacheKey_ = {};
}

std::shared_ptr<ConcreteTexture> FragmentFilter::makeTarget(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    std::shared_ptr<ConcreteTexture> texture;
    if (g_spares != nullptr) {
        auto it = std::find_if(g_spares->begin(), g_spares->end(), [&](const auto& t) {
            return t.use_count() == 1 && !t->isDisposed() && t->pixelWidth() == width &&
                   t->pixelHeight() == height;
        });
        if (it != g_spares->end()) {
            texture = std::move(*it);
            g_spares->erase(it);
        }
    }
    if (!texture) texture = std::make_shared<ConcreteTexture>(width, height, std::vector<std::uint8_t>{});
    if (g_taken != nullptr) g_taken->push_back(texture);
    return texture;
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

    const CacheKey key{&object,
                       object.changeStamp(),
                       version_,
                       state.matrix,
                       area,
                       painter.targetWidth(),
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

        std::vector<std::shared_ptr<ConcreteTexture>> spares = std::move(pool_), taken;
        if (cache_) spares.push_back(std::move(cache_));
        g_spares = &spares;
        g_taken = &taken;
        auto input = makeTarget(info.textureWidth, info.textureHeight);
        painter.pushRenderTarget(*input, true);
        const double sx = info.textureWidth / area.width, sy = info.textureHeight / area.height;
        painter.setMatrix(
            state.matrix.then(Matrix::translation(-area.x, -area.y)).then(Matrix::scaling(sx, sy)));
        object.render(painter);
        painter.popRenderTarget();

        cache_ = process(painter, info, std::move(input));
        g_spares = nullptr;
        g_taken = nullptr;
        pool_ = std::move(taken);
        cacheKey_ = key;
        ++processCount_;
        // Changes from now on must look newer than the stamp just cached.
        DisplayObject::advanceRedrawEpoch();
    } else {
        ++painter.mutableStats().filterCacheHits;
        pool_.clear(); // no longer changing every frame: keep only the result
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

#pragma once

#include "platform/display/Geometry.h"
#include "platform/events/Trackable.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform::display {

class ConcreteTexture;
class DisplayObject;
class Painter;
class ShaderProgram;

/// What a filter's passes get to know about the area being filtered.
struct FilterArea {
    /// The filtered area in the render target's pixels (the object's bounds plus padding).
    Rectangle targetRect;
    /// Texture pixels per target pixel (the filter's resolution).
    double resolution = 1;
    /// Size of the input texture in texture pixels.
    int textureWidth = 1;
    int textureHeight = 1;
    /// The object's own bounds in its own space.
    Rectangle localBounds;
    /// Maps texture coordinates (0..1 over the area) to the object's own space: a point of the
    /// area at uv lies at texToLocal.transform({u, v}) of the object.
    Matrix texToLocal;
};

/// The base of filters: shader passes over an offscreen picture of an object.
///
/// When a filtered object is drawn, the painter renders it (and its subtree) into a texture the
/// size of its bounds in the render target plus `padding()`, at `resolution()` (0.5: half the
/// pixels), runs the filter's passes and draws the result in its place with the object's
/// alpha, blend mode, tint and clip.
///
/// Cache: the result is kept and drawn again, without re-running anything, as long as the
/// object and its subtree are unchanged (`DisplayObject::changeStamp`), its place on the render
/// target is the same and the filter's parameters are the same (`version()`). A change
/// elsewhere in the tree does not count. Content that changes without telling the display list
/// (a RenderTexture drawn into) needs `setRequiresRedraw()` on the object.
///
/// Parameters are plain getter/setter pairs, so tweens can drive them; every setter calls
/// `markChanged()`.
class FragmentFilter : public events::Trackable {
public:
    FragmentFilter();
    ~FragmentFilter() override;
    FragmentFilter(const FragmentFilter&) = delete;
    FragmentFilter& operator=(const FragmentFilter&) = delete;

    /// Texture pixels per target pixel, 0.05..1 (default 1).
    [[nodiscard]] double resolution() const { return resolution_; }
    void setResolution(double value);
    /// Extra margin around the object, in target pixels, added to what the filter needs itself.
    [[nodiscard]] double padding() const { return padding_; }
    void setPadding(double value);

    /// Grows whenever a parameter changes.
    [[nodiscard]] std::uint64_t version() const { return version_; }
    /// How many times the passes ran (cache misses); for tests and statistics.
    [[nodiscard]] int processCount() const { return processCount_; }
    /// Drops the cached result and GPU resources; the filter may still be used afterwards.
    virtual void dispose();

    /// Called by the painter in place of `object.render` (the painter's state already holds the
    /// object's transform).
    void renderObject(Painter& painter, DisplayObject& object);

protected:
    void markChanged() { ++version_; }
    /// The margin this filter needs (e.g. a blur's reach), in target pixels.
    [[nodiscard]] virtual double requiredPadding() const { return 0; }
    /// Runs the passes over `input` (the object drawn into the area) and returns the texture to
    /// show over the area (it may be `input` itself). Each pass: `painter.runFilterPass`.
    virtual std::shared_ptr<ConcreteTexture> process(Painter& painter, const FilterArea& area,
                                                     std::shared_ptr<ConcreteTexture> input) = 0;
    /// A render texture for a pass's output (during a run, one left over from the filter's
    /// previous run when the size matches; its old content is overwritten by the pass).
    static std::shared_ptr<ConcreteTexture> makeTarget(int width, int height);

private:
    struct CacheKey {
        const DisplayObject* object = nullptr;
        std::uint64_t stamp = 0;
        std::uint64_t version = 0;
        Matrix matrix;
        Rectangle area;
        int targetWidth = 0;
        int targetHeight = 0;
        bool operator==(const CacheKey&) const = default;
    };

    double resolution_ = 1;
    double padding_ = 0;
    std::uint64_t version_ = 1;
    int processCount_ = 0;
    std::shared_ptr<ConcreteTexture> cache_;
    std::vector<std::shared_ptr<ConcreteTexture>> pool_; // textures of the last run, for the next
    CacheKey cacheKey_;
};

} // namespace platform::display

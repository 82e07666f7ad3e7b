#pragma once

#include "platform/display/FragmentFilter.h"
#include "platform/display/ShaderProgram.h"

#include <map>
#include <memory>
#include <string>

namespace platform::display {

/// A filter running a game-defined GLSL ES 1.00 fragment shader in one pass: the base for the
/// game's own effects (the spotlight, ...).
///
/// The shader gets:
/// - `uniform sampler2D u_texture`: the object drawn into the filtered area (premultiplied);
/// - `varying vec2 v_texCoord`: 0..1 over the area;
/// - `uniform mat3 u_texToLocal`: maps (v_texCoord, 1) to the object's own space, so
///   `(u_texToLocal * vec3(v_texCoord, 1.0)).xy` is the fragment's point in object units;
/// - `uniform vec2 u_areaSize`: the object's own bounds (width, height) in object units;
/// - `uniform vec2 u_textureSize`: the area in texels;
/// - every float set with `setUniform(name, value)`, declared by the shader as `uniform float`.
/// It must write premultiplied colour. Padding adds room around the object (for effects that
/// draw outside it).
///
///     class SpotlightFilter : public ShaderFilter {
///     public:
///         SpotlightFilter() : ShaderFilter(kSource) { setUniform("radius", 100); }
///         double radius() const { return uniform("radius"); }
///         void setRadius(double r) { setUniform("radius", r); }
///     };
class ShaderFilter : public FragmentFilter {
public:
    explicit ShaderFilter(std::string fragmentSource);

    /// Sets a float uniform (kept until changed; a change re-runs the filter).
    void setUniform(const std::string& name, double value);
    /// The value set, or 0.
    [[nodiscard]] double uniform(const std::string& name) const;
    [[nodiscard]] const std::map<std::string, double>& uniforms() const { return values_; }
    /// The compile or link error of the last use, if any.
    [[nodiscard]] const std::string& error() const { return program_.error(); }

protected:
    std::shared_ptr<ConcreteTexture> process(Painter& painter, const FilterArea& area,
                                             std::shared_ptr<ConcreteTexture> input) override;

private:
    ShaderProgram program_;
    std::map<std::string, double> values_;
};

} // namespace platform::display

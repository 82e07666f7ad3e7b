/*
 * Puts a coloured halo behind an object by blurring its picture and compositing the tinted blur
 * under the original. The base class calls `process` when its cached result no longer fits, after
 * enlarging the area by `requiredPadding`. Setters clean their input and call `markChanged` only
 * on a real difference, so repeating a value keeps that cache usable.
 */
#include "platform/display/GlowFilter.h"

#include "platform/display/BlurFilter.h"
#include "platform/display/Painter.h"
#include "platform/display/Texture.h"

#include <algorithm>
#include <cmath>

namespace platform::display {

namespace {

// Only the blur's alpha is used; its colour is replaced by `u_color`. The glow fills what the
// original leaves uncovered: a glow of 0.5 under an original alpha of 0.5 adds 0.25, and under an
// opaque pixel nothing.
const char* kCompositeFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform sampler2D u_original;
uniform vec3 u_color;
uniform float u_factor;
varying vec2 v_texCoord;
void main() {
    vec4 original = texture2D(u_original, v_texCoord);
    float glow = clamp(texture2D(u_texture, v_texCoord).a * u_factor, 0.0, 1.0);
    gl_FragColor = original + vec4(u_color * glow, glow) * (1.0 - original.a);
}
)";

// Negative values become 0, while NaN and infinities give the fallback. Setters pass the current
// value as fallback, so such input changes nothing.
double sane(double v, double fallback) {
    return std::isfinite(v) ? std::max(0.0, v) : fallback;
}

} // namespace

GlowFilter::GlowFilter(unsigned color, double alpha, double blur, double resolution)
    : color_(color & 0xFFFFFF), alpha_(sane(alpha, 1)), blurX_(sane(blur, 0)), blurY_(sane(blur, 0)) {
    setResolution(resolution);
}

void GlowFilter::setColor(unsigned rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == color_) return;
    color_ = rgb;
    markChanged();
}
void GlowFilter::setAlpha(double value) {
    value = sane(value, alpha_);
    if (value == alpha_) return;
    alpha_ = value;
    markChanged();
}
void GlowFilter::setStrength(double value) {
    value = sane(value, strength_);
    if (value == strength_) return;
    strength_ = value;
    markChanged();
}
void GlowFilter::setBlur(double value) {
    setBlurX(value);
    setBlurY(value);
}
void GlowFilter::setBlurX(double value) {
    value = sane(value, blurX_);
    if (value == blurX_) return;
    blurX_ = value;
    markChanged();
}
void GlowFilter::setBlurY(double value) {
    value = sane(value, blurY_);
    if (value == blurY_) return;
    blurY_ = value;
    markChanged();
}

double GlowFilter::requiredPadding() const {
    // One margin serves both axes, so the larger reach decides.
    return std::max(BlurFilter::reach(blurX_), BlurFilter::reach(blurY_));
}

std::shared_ptr<ConcreteTexture> GlowFilter::process(Painter& painter, const FilterArea& area,
                                                     std::shared_ptr<ConcreteTexture> input) {
    if (!blurProgram_) blurProgram_ = BlurFilter::makeProgram();
    if (!compositeProgram_) {
        compositeProgram_ =
            std::make_unique<ShaderProgram>(ShaderProgram::standardVertexSource(), kCompositeFragment);
        // These units must match the order of `inputs` below: blurred picture first, original
        // second.
        compositeProgram_->setSampler("u_texture", 0);
        compositeProgram_->setSampler("u_original", 1);
    }
    // `input` is not moved away here, because the composite pass reads it again.
    auto blurred = BlurFilter::blur(painter, *blurProgram_, area, input, blurX_, blurY_);
    compositeProgram_->setUniform("u_color", static_cast<float>(colorRed(color_)),
                                  static_cast<float>(colorGreen(color_)),
                                  static_cast<float>(colorBlue(color_)));
    // The product may exceed 1: alpha 0.5 with strength 3 gives 1.5, turning a blurred alpha of
    // 0.4 into 0.6. The shader clamps the result.
    compositeProgram_->setUniform("u_factor", static_cast<float>(alpha_ * strength_));
    auto out = makeTarget(area.textureWidth, area.textureHeight);
    ConcreteTexture* inputs[] = {blurred.get(), input.get()};
    painter.runFilterPass(*compositeProgram_, inputs, *out);
    return out;
}

} // namespace platform::display

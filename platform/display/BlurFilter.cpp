/*
 * Blurs an image with up to two one-dimensional Gaussian passes, one along each axis with a
 * strength above 0. Each pass reads the result of the one before and draws it into a fresh target
 * of the same size. The instance keeps the strengths and its shader program, while the pass loop
 * is static and takes both as arguments, so another filter can run it with its own.
 */
#include "platform/display/BlurFilter.h"

#include "platform/display/Painter.h"
#include "platform/display/Texture.h"

#include <algorithm>
#include <cmath>

namespace platform::display {

namespace {

// Both the padding in reach() and the shader's sigma in blur() derive from this factor; if they
// used different ones, the blur could be cut off at the edge of the target.
constexpr double kSigmaPerBlur = 2.0;

// Pairs of neighbouring texels are read with one linear fetch between them, weighted by the sum
// of their two Gaussian weights.
const char* kBlurFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec2 u_direction;
uniform float u_sigma;
varying vec2 v_texCoord;
void main() {
    vec4 sum = texture2D(u_texture, v_texCoord);
    if (u_sigma < 0.05) {
        gl_FragColor = sum;
        return;
    }
    float twoSigma2 = 2.0 * u_sigma * u_sigma;
    float reach = ceil(3.0 * u_sigma);
    float total = 1.0;
    for (int k = 0; k < 64; k++) {
        float i = 1.0 + 2.0 * float(k);
        if (i > reach) break;
        float w1 = exp(-(i * i) / twoSigma2);
        float w2 = exp(-((i + 1.0) * (i + 1.0)) / twoSigma2);
        float w = w1 + w2;
        vec2 o = u_direction * ((i * w1 + (i + 1.0) * w2) / w);
        sum += (texture2D(u_texture, v_texCoord + o) + texture2D(u_texture, v_texCoord - o)) * w;
        total += 2.0 * w;
    }
    gl_FragColor = sum / total;
}
)";

// NaN must not get through: it never equals itself, so the setters' comparison would report a
// change on every call.
double finiteOrZero(double v) {
    return std::isfinite(v) ? std::max(0.0, v) : 0.0;
}

} // namespace

BlurFilter::BlurFilter(double blurX, double blurY, double resolution)
    : blurX_(finiteOrZero(blurX)), blurY_(finiteOrZero(blurY)) {
    setResolution(resolution);
}

void BlurFilter::setBlurX(double value) {
    value = finiteOrZero(value);
    if (value == blurX_) return;
    blurX_ = value;
    markChanged();
}

void BlurFilter::setBlurY(double value) {
    value = finiteOrZero(value);
    if (value == blurY_) return;
    blurY_ = value;
    markChanged();
}

double BlurFilter::reach(double blur) {
    // Three standard deviations plus one pixel: blur 0.5 gives sigma 1, so ceil(3) + 1 = 4. The
    // shader then reads texel pairs 1-2 and 3-4, and the extra pixel covers that last texel.
    return blur > 0 ? std::ceil(3 * kSigmaPerBlur * blur) + 1 : 0;
}

std::unique_ptr<ShaderProgram> BlurFilter::makeProgram() {
    auto program = std::make_unique<ShaderProgram>(ShaderProgram::standardVertexSource(), kBlurFragment);
    program->setSampler("u_texture", 0);
    return program;
}

std::shared_ptr<ConcreteTexture> BlurFilter::blur(Painter& painter, ShaderProgram& program,
                                                  const FilterArea& area,
                                                  std::shared_ptr<ConcreteTexture> input, double blurX,
                                                  double blurY) {
    // When both strengths are 0 no pass runs and the caller gets the input texture itself back.
    auto current = std::move(input);
    const double sigmas[2] = {blurX * kSigmaPerBlur * area.resolution,
                              blurY * kSigmaPerBlur * area.resolution};
    for (int axis = 0; axis < 2; ++axis) {
        if (sigmas[axis] <= 0) continue;
        auto out = makeTarget(area.textureWidth, area.textureHeight);
        program.setUniform("u_direction", axis == 0 ? 1.0f / area.textureWidth : 0.0f,
                           axis == 1 ? 1.0f / area.textureHeight : 0.0f);
        // Sigma 42 reaches 126 texels, whose last pair is 125-126, just within the shader's loop
        // of 64 pairs.
        program.setUniform("u_sigma", static_cast<float>(std::min(sigmas[axis], 42.0)));
        ConcreteTexture* inputs[] = {current.get()};
        painter.runFilterPass(program, inputs, *out);
        // Replaced only after the pass, because `inputs` holds a raw pointer to the texture that
        // `current` keeps alive.
        current = std::move(out);
    }
    return current;
}

std::shared_ptr<ConcreteTexture> BlurFilter::process(Painter& painter, const FilterArea& area,
                                                     std::shared_ptr<ConcreteTexture> input) {
    if (!program_) program_ = makeProgram();
    return blur(painter, *program_, area, std::move(input), blurX_, blurY_);
}

} // namespace platform::display

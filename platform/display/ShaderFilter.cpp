/*
 * Runs a single fragment shader over a texture that holds the filtered object. Values set by name
 * are kept as doubles for reading back and handed as floats to the program, which uploads them at
 * its next use. For each pass, process adds the uniforms that depend on the area, then has the
 * painter draw the input into a target from makeTarget and returns that target.
 */
#include "platform/display/ShaderFilter.h"

#include "platform/display/Painter.h"
#include "platform/display/Texture.h"

#include <cmath>

namespace platform::display {

ShaderFilter::ShaderFilter(std::string fragmentSource)
    : program_(ShaderProgram::standardVertexSource(), std::move(fragmentSource)) {
    program_.setSampler("u_texture", 0);
}

void ShaderFilter::setUniform(const std::string& name, double value) {
    // NaN and infinities are dropped and the earlier value stays. NaN would also defeat the
    // equality test below, as it is unequal even to itself.
    if (!std::isfinite(value)) return;
    auto it = values_.find(name);
    if (it != values_.end() && it->second == value) return;
    values_[name] = value;
    program_.setUniform(name, static_cast<float>(value));
    markChanged();
}

double ShaderFilter::uniform(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? 0 : it->second;
}

std::shared_ptr<ConcreteTexture> ShaderFilter::process(Painter& painter, const FilterArea& area,
                                                       std::shared_ptr<ConcreteTexture> input) {
    const Matrix& m = area.texToLocal;
    // Column-major, as GL expects: each source line is one column, with the translation last.
    const float texToLocal[9] = {static_cast<float>(m.a),  static_cast<float>(m.b),  0,
                                 static_cast<float>(m.c),  static_cast<float>(m.d),  0,
                                 static_cast<float>(m.tx), static_cast<float>(m.ty), 1};
    program_.setUniformMatrix3("u_texToLocal", texToLocal);
    program_.setUniform("u_areaSize", static_cast<float>(area.localBounds.width),
                        static_cast<float>(area.localBounds.height));
    program_.setUniform("u_textureSize", static_cast<float>(area.textureWidth),
                        static_cast<float>(area.textureHeight));
    auto out = makeTarget(area.textureWidth, area.textureHeight);
    ConcreteTexture* inputs[] = {input.get()};
    painter.runFilterPass(program_, inputs, *out);
    return out;
}

} // namespace platform::display

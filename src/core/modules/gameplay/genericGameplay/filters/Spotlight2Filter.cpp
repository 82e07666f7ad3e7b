/*
 * Supplies the spotlight's fragment shader, its starting uniform values and the same falloff rule
 * as a plain function. The shader and `brightness` must be changed together.
 */
#include "core/modules/gameplay/genericGameplay/filters/Spotlight2Filter.h"

#include <algorithm>

namespace game::core::modules::gameplay {

// The uniform names must match those the header's setters use. Each lit channel is capped at the
// pixel's alpha, so a tint above 1 cannot push colour past its coverage.
const char* const Spotlight2Filter::SOURCE = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform mat3 u_texToLocal;
uniform vec2 u_areaSize;
uniform float x;
uniform float y;
uniform float radius;
uniform float corona;
uniform float red;
uniform float green;
uniform float blue;
varying vec2 v_texCoord;
void main() {
    vec2 p = (u_texToLocal * vec3(v_texCoord, 1.0)).xy;
    // Scaled down before squaring: a distance of a few hundred units squared is beyond the
    // range of a medium-precision float.
    float mean = max(sqrt(u_areaSize.x) * sqrt(u_areaSize.y), 1.0);
    float d = length((p - vec2(x, y)) / mean);
    float b = radius > 0.0 ? clamp((1.0 + corona) * (1.0 - d / radius), 0.0, 1.0) : 0.0;
    vec4 c = texture2D(u_texture, v_texCoord);
    vec3 lit = clamp(c.rgb * b * vec3(red, green, blue), vec3(0.0), vec3(c.a));
    gl_FragColor = vec4(lit, c.a);
}
)";

Spotlight2Filter::Spotlight2Filter(double x, double y, double radius, double corona) : ShaderFilter(SOURCE) {
    setX(x);
    setY(y);
    setRadius(radius);
    setCorona(corona);
    setRed(1);
    setGreen(1);
    setBlue(1);
}

double Spotlight2Filter::brightness(double d, double radius, double corona) {
    // Avoids dividing by zero; no radius means no light. With radius 0.25 and corona 2, d = 0.2
    // gives 3 × 0.2 = 0.6, and d = 0.1 gives 1.8, held at 1.
    if (radius <= 0) return 0;
    return std::clamp((1 + corona) * (1 - d / radius), 0.0, 1.0);
}

} // namespace game::core::modules::gameplay

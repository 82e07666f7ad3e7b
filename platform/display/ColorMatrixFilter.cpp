/*
 * Recolours an image in one shader pass driven by a 4 x 5 matrix. Each adjustment builds a small
 * matrix of its own and folds it into the current one through concat(), so any number of them
 * still costs a single pass. Every later change ends in setMatrix(), which marks the filter
 * changed only if the values differ. Order can matter: brightness followed by contrast scales the
 * added brightness too, the reverse does not.
 */
#include "platform/display/ColorMatrixFilter.h"

#include "platform/display/Painter.h"
#include "platform/display/Texture.h"

#include <cmath>
#include <numbers>

namespace platform::display {

namespace {

// The weights sum to 1, so a grey pixel's luma is its own value; the saturation and hue matrices
// rely on this to leave greys unchanged.
constexpr double kLumaR = 0.299, kLumaG = 0.587, kLumaB = 0.114;

constexpr ColorMatrixFilter::Matrix20 kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                   0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// Colour is divided by alpha before the matrix and multiplied by the new alpha after it, with a
// guard against dividing by 0. Clamping happens once, after the whole combined matrix, so
// intermediate adjustments may leave 0..1 without losing detail.
const char* kFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_rows[4];
uniform vec4 u_offset;
varying vec2 v_texCoord;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (c.a > 0.0) c.rgb /= c.a;
    vec4 r = clamp(vec4(dot(u_rows[0], c), dot(u_rows[1], c), dot(u_rows[2], c), dot(u_rows[3], c)) + u_offset, 0.0, 1.0);
    gl_FragColor = vec4(r.rgb * r.a, r.a);
}
)";

} // namespace

ColorMatrixFilter::ColorMatrixFilter() : matrix_(kIdentity) {}
ColorMatrixFilter::ColorMatrixFilter(const Matrix20& matrix) : matrix_(matrix) {}

void ColorMatrixFilter::setMatrix(const Matrix20& matrix) {
    if (matrix == matrix_) return;
    matrix_ = matrix;
    markChanged();
}

double ColorMatrixFilter::matrixValue(int index) const {
    return index >= 0 && index < 20 ? matrix_[static_cast<size_t>(index)] : 0;
}

void ColorMatrixFilter::setMatrixValue(int index, double value) {
    if (index < 0 || index >= 20 || !std::isfinite(value)) return;
    // Edits a copy, so that setMatrix() can still compare the old values with the new ones.
    Matrix20 m = matrix_;
    m[static_cast<size_t>(index)] = value;
    setMatrix(m);
}

void ColorMatrixFilter::reset() {
    setMatrix(kIdentity);
}

// The result is collected in `r` because every entry reads a whole column of the old matrix.
void ColorMatrixFilter::concat(const Matrix20& m) {
    // result = m x current, treating each as 5x5 with a last row (0 0 0 0 1).
    Matrix20 r{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            double v = 0;
            for (int k = 0; k < 4; ++k)
                v += m[static_cast<size_t>(row * 5 + k)] * matrix_[static_cast<size_t>(k * 5 + col)];
            // Only the offset column picks up m's own offset: a current offset of 10 under a scale
            // of 2 and an offset of 5 becomes 2 * 10 + 5 = 25.
            if (col == 4) v += m[static_cast<size_t>(row * 5 + 4)];
            r[static_cast<size_t>(row * 5 + col)] = v;
        }
    }
    setMatrix(r);
}

// Mixes the pixel's own colour, weighted by 1 - amount, with its luma times `color`. Amount 0
// therefore gives the identity, and pure red at amount 1 leaves only a red channel holding the
// luma.
void ColorMatrixFilter::tint(unsigned color, double amount) {
    const double r = colorRed(color), g = colorGreen(color), b = colorBlue(color);
    const double q = 1 - amount;
    const double rA = amount * r, gA = amount * g, bA = amount * b;
    concat({q + rA * kLumaR,
            rA * kLumaG,
            rA * kLumaB,
            0,
            0,
            gA * kLumaR,
            q + gA * kLumaG,
            gA * kLumaB,
            0,
            0,
            bA * kLumaR,
            bA * kLumaG,
            q + bA * kLumaB,
            0,
            0,
            0,
            0,
            0,
            1,
            0});
}

// Each row sums to 1, which keeps greys in place. At -1 all three rows become the luma weights; at
// 1 the red row is 1.701, -0.587, -0.114.
void ColorMatrixFilter::adjustSaturation(double amount) {
    const double s = amount + 1, inv = 1 - s;
    const double ir = inv * kLumaR, ig = inv * kLumaG, ib = inv * kLumaB;
    concat({ir + s, ig, ib, 0, 0, ir, ig + s, ib, 0, 0, ir, ig, ib + s, 0, 0, 0, 0, 0, 1, 0});
}

void ColorMatrixFilter::adjustBrightness(double amount) {
    const double o = amount * 255;
    concat({1, 0, 0, 0, o, 0, 1, 0, 0, o, 0, 0, 1, 0, o, 0, 0, 0, 1, 0});
}

// The offset keeps 128 fixed: amount 0.5 gives scale 1.5 and offset -64, so 128 stays 128 while
// 200 becomes 236.
void ColorMatrixFilter::adjustContrast(double amount) {
    const double s = amount + 1, o = 128 * (1 - s);
    concat({s, 0, 0, 0, o, 0, s, 0, 0, o, 0, 0, s, 0, o, 0, 0, 0, 1, 0});
}

// In each row the cosine factors cancel out, and so do the sine factors, leaving a sum of 1 at any
// angle. Keep that balance when changing a coefficient, or greys will take on a colour.
void ColorMatrixFilter::adjustHue(double amount) {
    const double angle = amount * std::numbers::pi;
    const double c = std::cos(angle), s = std::sin(angle);
    concat({kLumaR + c * (1 - kLumaR) + s * -kLumaR,
            kLumaG + c * -kLumaG + s * -kLumaG,
            kLumaB + c * -kLumaB + s * (1 - kLumaB),
            0,
            0,
            kLumaR + c * -kLumaR + s * 0.143,
            kLumaG + c * (1 - kLumaG) + s * 0.140,
            kLumaB + c * -kLumaB + s * -0.283,
            0,
            0,
            kLumaR + c * -kLumaR + s * -(1 - kLumaR),
            kLumaG + c * -kLumaG + s * kLumaG,
            kLumaB + c * (1 - kLumaB) + s * kLumaB,
            0,
            0,
            0,
            0,
            0,
            1,
            0});
}

// Maps a channel value v to 255 - v, so 200 becomes 55; alpha is left alone.
void ColorMatrixFilter::invert() {
    concat({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0});
}

std::shared_ptr<ConcreteTexture> ColorMatrixFilter::process(Painter& painter, const FilterArea& area,
                                                            std::shared_ptr<ConcreteTexture> input) {
    if (!program_) {
        program_ = std::make_unique<ShaderProgram>(ShaderProgram::standardVertexSource(), kFragment);
        program_->setSampler("u_texture", 0);
    }
    // The shader takes the four factors of each row apart from the offsets, so the fifth column is
    // skipped here: matrix entry 7 lands in rows[6]. Offsets are divided by 255 to match the
    // shader's 0..1 colours.
    float rows[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r * 4 + c] = static_cast<float>(matrix_[static_cast<size_t>(r * 5 + c)]);
    program_->setUniformArray("u_rows[0]", rows, 4);
    program_->setUniform("u_offset", static_cast<float>(matrix_[4] / 255),
                         static_cast<float>(matrix_[9] / 255), static_cast<float>(matrix_[14] / 255),
                         static_cast<float>(matrix_[19] / 255));
    auto out = makeTarget(area.textureWidth, area.textureHeight);
    ConcreteTexture* inputs[] = {input.get()};
    painter.runFilterPass(*program_, inputs, *out);
    return out;
}

} // namespace platform::display

#pragma once

#include "platform/display/FragmentFilter.h"
#include "platform/display/ShaderProgram.h"

#include <array>
#include <memory>

namespace platform::display {

/// Transforms every pixel's colour by a 4 x 5 matrix, row by row, on straight (not premultiplied)
/// colour:
///
///     R' = m[0]*R  + m[1]*G  + m[2]*B  + m[3]*A  + m[4]
///     G' = m[5]*R  + ...                         + m[9]
///     B' = m[10]*R + ...                         + m[14]
///     A' = m[15]*R + ...                         + m[19]
///
/// with R, G, B, A in 0..1 and the offsets (m[4], m[9], m[14], m[19]) in 0..255. The helpers
/// combine an adjustment with the current matrix (applied after it).
class ColorMatrixFilter : public FragmentFilter {
public:
    using Matrix20 = std::array<double, 20>;

    ColorMatrixFilter();
    explicit ColorMatrixFilter(const Matrix20& matrix);

    [[nodiscard]] const Matrix20& matrix() const { return matrix_; }
    void setMatrix(const Matrix20& matrix);
    /// One entry, for tweens (index 0..19).
    [[nodiscard]] double matrixValue(int index) const;
    void setMatrixValue(int index, double value);

    /// Back to identity.
    void reset();
    /// Towards `color` by `amount` (0..1), keeping the picture's brightness: a grey 0x999999 at
    /// amount 1 shows everything in shades of that grey.
    void tint(unsigned color, double amount = 1);
    /// -1 (grey) .. 0 (unchanged) .. 1 (double saturation).
    void adjustSaturation(double amount);
    /// -1 .. 1, added to every channel.
    void adjustBrightness(double amount);
    /// -1 .. 1.
    void adjustContrast(double amount);
    /// -1 .. 1 for a hue rotation of -180 .. 180 degrees.
    void adjustHue(double amount);
    void invert();
    /// Multiplies `m` after the current matrix.
    void concat(const Matrix20& m);

protected:
    std::shared_ptr<ConcreteTexture> process(Painter& painter, const FilterArea& area,
                                             std::shared_ptr<ConcreteTexture> input) override;

private:
    Matrix20 matrix_;
    std::unique_ptr<ShaderProgram> program_;
};

} // namespace platform::display

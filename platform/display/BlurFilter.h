#pragma once

#include "platform/display/FragmentFilter.h"
#include "platform/display/ShaderProgram.h"

#include <algorithm>
#include <memory>

namespace platform::display {

/// A Gaussian blur. `blurX` / `blurY` are the blur's strength along each axis: the Gaussian's
/// standard deviation is 2 x blur target pixels (blur 1 spreads a sharp edge over about 12
/// pixels), 0 leaves that axis sharp. One shader pass per blurred axis, at most 64 texel pairs
/// each side (a standard deviation of ~42 texels; larger values are clamped).
class BlurFilter : public FragmentFilter {
public:
    explicit BlurFilter(double blurX = 1, double blurY = 1, double resolution = 1);

    [[nodiscard]] double blurX() const { return blurX_; }
    void setBlurX(double value);
    [[nodiscard]] double blurY() const { return blurY_; }
    void setBlurY(double value);

    /// Blurs `input` into a new texture (both directions); used by GlowFilter too.
    static std::shared_ptr<ConcreteTexture> blur(Painter& painter, ShaderProgram& program,
                                                 const FilterArea& area,
                                                 std::shared_ptr<ConcreteTexture> input, double blurX,
                                                 double blurY);
    /// Target pixels a blur of `blur` reaches beyond the object.
    static double reach(double blur);
    /// The blur pass program (one per filter; compiled on first use).
    static std::unique_ptr<ShaderProgram> makeProgram();

protected:
    [[nodiscard]] double requiredPadding() const override { return std::max(reach(blurX_), reach(blurY_)); }
    std::shared_ptr<ConcreteTexture> process(Painter& painter, const FilterArea& area,
                                             std::shared_ptr<ConcreteTexture> input) override;

private:
    double blurX_;
    double blurY_;
    std::unique_ptr<ShaderProgram> program_;
};

} // namespace platform::display

#pragma once

#include "platform/display/FragmentFilter.h"
#include "platform/display/ShaderProgram.h"

#include <memory>

namespace platform::display {

/// A coloured halo behind the object: its shape blurred, coloured and put beneath it.
///
/// The glow's opacity at a pixel is min(1, blurred coverage x alpha x strength): `alpha` is a
/// factor (values above 1 make a denser glow, e.g. 10), `strength` another one, `blur` as in
/// BlurFilter (both axes; blurX/blurY may differ).
class GlowFilter : public FragmentFilter {
public:
    explicit GlowFilter(unsigned color = 0xFFFF00, double alpha = 1, double blur = 1, double resolution = 1);

    [[nodiscard]] unsigned color() const { return color_; }
    void setColor(unsigned rgb);
    [[nodiscard]] double alpha() const { return alpha_; }
    void setAlpha(double value);
    [[nodiscard]] double strength() const { return strength_; }
    void setStrength(double value);
    /// Both axes (reads blurX).
    [[nodiscard]] double blur() const { return blurX_; }
    void setBlur(double value);
    [[nodiscard]] double blurX() const { return blurX_; }
    void setBlurX(double value);
    [[nodiscard]] double blurY() const { return blurY_; }
    void setBlurY(double value);

protected:
    [[nodiscard]] double requiredPadding() const override;
    std::shared_ptr<ConcreteTexture> process(Painter& painter, const FilterArea& area,
                                             std::shared_ptr<ConcreteTexture> input) override;

private:
    unsigned color_;
    double alpha_;
    double strength_ = 1;
    double blurX_;
    double blurY_;
    std::unique_ptr<ShaderProgram> blurProgram_;
    std::unique_ptr<ShaderProgram> compositeProgram_;
};

} // namespace platform::display

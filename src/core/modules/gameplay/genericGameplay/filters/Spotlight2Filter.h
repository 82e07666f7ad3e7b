#pragma once

#include "platform/display/ShaderFilter.h"

namespace game::core::modules::gameplay {

/// A spotlight over the filtered object: full light inside a circle, fading to black at its edge,
/// the lit picture tinted by three channel factors. The time attack's red lights and the special
/// event's purple look are made of it.
///
/// For a point at distance d from the centre (x, y), divided by the geometric mean of the filtered
/// area's sides √(W × H) (so the light is a circle whatever the area's aspect), the brightness is
/// b = min(1, (1 + corona) × (1 − d / radius)) held at 0 and above, and each colour channel
/// becomes source × b × its factor, limited to 0..1; alpha stays. The picture is fully lit for
/// d ≤ radius × corona / (1 + corona) and black from d = radius on.
///
/// Coordinates are the filtered object's own units, the area is the object's bounds; the play
/// area's content starts at its origin, so (x, y) is measured from its top-left corner. The
/// properties may change at any time (tweens drive them); the next frame draws with them. The GPU
/// program is built on first use (the same GLSL ES 1.00 source in every build) and freed by
/// `dispose`.
class Spotlight2Filter : public platform::display::ShaderFilter {
public:
    /// The fragment shader.
    static const char* const SOURCE;

    explicit Spotlight2Filter(double x = 0, double y = 0, double radius = 0.25, double corona = 2);

    /// The brightness factor b for a normalised distance `d` (the shader's rule, for callers and
    /// tests that need the number).
    [[nodiscard]] static double brightness(double d, double radius, double corona);

    [[nodiscard]] double x() const { return uniform("x"); }
    void setX(double value) { setUniform("x", value); }
    [[nodiscard]] double y() const { return uniform("y"); }
    void setY(double value) { setUniform("y", value); }
    /// Distance, as a fraction of √(W × H), at which the picture is black.
    [[nodiscard]] double radius() const { return uniform("radius"); }
    void setRadius(double value) { setUniform("radius", value); }
    /// How far the full light reaches inside `radius`.
    [[nodiscard]] double corona() const { return uniform("corona"); }
    void setCorona(double value) { setUniform("corona", value); }
    [[nodiscard]] double red() const { return uniform("red"); }
    void setRed(double value) { setUniform("red", value); }
    [[nodiscard]] double green() const { return uniform("green"); }
    void setGreen(double value) { setUniform("green", value); }
    [[nodiscard]] double blue() const { return uniform("blue"); }
    void setBlue(double value) { setUniform("blue", value); }
};

} // namespace game::core::modules::gameplay

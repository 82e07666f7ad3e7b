#pragma once
// The emitter configuration of a particle system, read from our XML format (PARTICLES.md beside
// this file documents every element, its units and its default).

#include "platform/display/DisplayObject.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::display {

/// A value with a symmetric random spread: each particle takes value + variance * r, r in [-1, 1).
struct Varying {
    double value = 0;
    double variance = 0;
    bool operator==(const Varying&) const = default;
};

/// Colour components 0..1, straight (not premultiplied) alpha.
struct ParticleColor {
    double red = 1, green = 1, blue = 1, alpha = 1;
    bool operator==(const ParticleColor&) const = default;
};

struct ParticleConfig {
    /// At most this many particles live at once (clamped to 0..MAX_PARTICLES).
    int maxParticles = 100;
    Varying lifespan{1, 0};      ///< seconds
    double emitterXVariance = 0; ///< pixels around emitterX
    double emitterYVariance = 0;
    Varying speed{100, 0}; ///< pixels per second
    Varying angle{270, 0}; ///< degrees; 0 = +x, 90 = +y (down), 270 = up
    double gravityX = 0;   ///< pixels per second squared
    double gravityY = 0;
    Varying radialAcceleration{0, 0}; ///< away from the emission point (negative: towards)
    Varying tangentialAcceleration{0, 0};
    Varying startSize{32, 0}; ///< pixels (the particle's width)
    Varying endSize{32, 0};
    Varying startRotation{0, 0}; ///< degrees, clockwise
    Varying endRotation{0, 0};
    ParticleColor startColor{1, 1, 1, 1};
    ParticleColor startColorVariance{0, 0, 0, 0};
    ParticleColor endColor{1, 1, 1, 0};
    ParticleColor endColorVariance{0, 0, 0, 0};
    BlendMode blendMode = BlendMode::Normal;
    /// Particles per second; none means maxParticles / lifespan.
    std::optional<double> emissionRate;

    static constexpr int MAX_PARTICLES = 16383; ///< four vertices each must stay below 65536
    /// The fastest emission a configuration may ask for (particles per second), given or made
    /// from maxParticles / lifespan; faster is slowed to it.
    static constexpr double MAX_EMISSION_RATE = 1e6;

    /// The rate particles are emitted at (particles per second, > 0 unless maxParticles is 0;
    /// at most MAX_EMISSION_RATE).
    [[nodiscard]] double effectiveEmissionRate() const;

    /// Parses the XML document. On any error (not XML, wrong root element, a value that is not a
    /// number, an unknown blend mode) returns none and puts a one-line reason in `*error`.
    /// Unknown elements are ignored, so newer files still load.
    [[nodiscard]] static std::optional<ParticleConfig> parse(std::string_view xml,
                                                             std::string* error = nullptr);

    bool operator==(const ParticleConfig&) const = default;
};

} // namespace platform::display

#pragma once

#include "platform/animation/Animatable.h"
#include "platform/display/Mesh.h"
#include "platform/display/ParticleConfig.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace platform::display {

/// Particles emitted from a point, moved by the configuration's forces, drawn as textured quads
/// in one batch (it is a Mesh of four vertices a live particle).
///
/// Lifecycle:
/// - `start(duration)` emits for `duration` seconds of advanced time (forever by default);
///   `stop()` ends emission now (live particles play out unless asked to be cleared); `clear()`
///   removes the live particles without ending emission.
/// - After a `start`, once emission has ended (the duration ran out or `stop`) and no particle is
///   left, the system dispatches `EventType::COMPLETE` once, from `advanceTime`. This holds for a
///   system that never emits anything too (a broken configuration), so callers waiting for the
///   end always hear it.
/// - Time moves only through `advanceTime` (add the system to a juggler). Particles live in the
///   system's own space: moving the system moves them; `emitterX/Y` moves where new ones appear.
/// - Randomness comes from `setRandomSource`/`setRandomSeed`, so tests are deterministic. By
///   default each system seeds its own generator from std::random_device.
/// - `dispose()` takes the system off every juggler holding it (REMOVE_FROM_JUGGLER), drops the
///   particles and lets go of the texture (disposing it too when `setOwnsTexture(true)`).
///
///     auto hint = ParticleSystem::fromXml(hintXml, hintTexture, "HintConfig");
///     hint->setEmitterX(40);
///     juggler.add(hint);
///     hint->addEventListener(EventType::COMPLETE, *this, "hint", [this] { ... });
///     hint->start(2.0);
class ParticleSystem : public Mesh, public animation::Animatable {
public:
    /// One live particle, in the system's space.
    struct Particle {
        double x = 0, y = 0;
        double startX = 0, startY = 0; ///< the emitter position it left from (radial forces)
        double velocityX = 0, velocityY = 0;
        double radialAcceleration = 0, tangentialAcceleration = 0;
        double size = 0, sizeDelta = 0;         ///< pixels, per second
        double rotation = 0, rotationDelta = 0; ///< radians, per second
        ParticleColor color, colorDelta;
        double age = 0, lifespan = 0; ///< seconds
    };

    /// Uniform numbers in [0, 1).
    using RandomSource = std::function<double()>;
    static constexpr double FOREVER = std::numeric_limits<double>::infinity();

    /// `texture` may be null: particles are then plain coloured squares.
    ParticleSystem(ParticleConfig config, std::shared_ptr<Texture> texture);
    /// A system from our XML emitter format. A broken document logs one error (naming
    /// `sourceName`) and gives a system that emits nothing but still completes.
    [[nodiscard]] static std::shared_ptr<ParticleSystem>
    fromXml(std::string_view xml, std::shared_ptr<Texture> texture,
            std::string_view sourceName = "particle config");

    [[nodiscard]] const ParticleConfig& config() const { return config_; }
    /// False for a system made from a broken document.
    [[nodiscard]] bool hasValidConfig() const { return validConfig_; }

    [[nodiscard]] double emitterX() const { return emitterX_; }
    void setEmitterX(double value) { emitterX_ = value; }
    [[nodiscard]] double emitterY() const { return emitterY_; }
    void setEmitterY(double value) { emitterY_ = value; }

    /// Emits for `duration` seconds (<= 0 emits nothing, but completes). Restarting while running
    /// sets a new duration.
    void start(double duration = FOREVER);
    /// Ends emission; with `clearParticles` also removes the live particles.
    void stop(bool clearParticles = false);
    /// Removes the live particles.
    void clear();
    [[nodiscard]] bool isEmitting() const { return emissionLeft_ > 0; }
    [[nodiscard]] int numParticles() const { return int(particles_.size()); }
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }

    void setRandomSource(RandomSource source);
    void setRandomSeed(std::uint32_t seed);

    /// Dispose the texture with the system (for a texture made only for it).
    void setOwnsTexture(bool owns) { ownsTexture_ = owns; }

    void advanceTime(double seconds) override;
    void dispose() override;

private:
    double random(); // [0, 1)
    double spread(); // [-1, 1)
    void emitParticle(double age);
    static void advanceParticle(Particle& p, double seconds, const ParticleConfig& c);
    void rebuildVertices();

    ParticleConfig config_;
    bool validConfig_ = true;
    double emitterX_ = 0, emitterY_ = 0;
    double emissionLeft_ = 0; // seconds of emission left (infinite: forever)
    double emissionDebt_ = 0; // particles owed to the emission rate, fractional
    bool completePending_ = false;
    bool ownsTexture_ = false;
    std::vector<Particle> particles_;
    RandomSource randomSource_;
    std::mt19937 generator_;
};

} // namespace platform::display

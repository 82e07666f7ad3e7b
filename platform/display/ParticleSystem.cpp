/*
 * Simulates particles on the CPU and turns them into one indexed triangle mesh. `start` and `stop`
 * just set how much emission time is left; the work happens in `advanceTime`, which moves the live
 * particles, removes the expired, emits what the rate owes, rebuilds the mesh and finally reports
 * completion. A fractional debt of particles carries over between frames, so the rate holds at any
 * frame length. New particles are aged by the same step function that moves live ones. Random
 * values come from either a caller's source or the built-in generator, drawn in a fixed order so
 * that a seed reproduces a run.
 */
#include "platform/display/ParticleSystem.h"

#include "platform/host/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::display {

namespace {
constexpr const char* kTag = "particles";
constexpr double kDegrees = std::numbers::pi / 180.0;

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Each component takes its own random factor and is clamped, so 0.9 with variance 0.3 and factor
// 0.5 gives 1, not 1.05.
ParticleColor varied(const ParticleColor& base, const ParticleColor& variance, double r, double g, double b,
                     double a) {
    return {clamp01(base.red + variance.red * r), clamp01(base.green + variance.green * g),
            clamp01(base.blue + variance.blue * b), clamp01(base.alpha + variance.alpha * a)};
}
} // namespace

ParticleSystem::ParticleSystem(ParticleConfig config, std::shared_ptr<Texture> texture)
    : config_(std::move(config)), generator_(std::random_device{}()) {
    // A config can be built without `parse`, so the cap is enforced again here; the 16-bit indices
    // in `rebuildVertices` depend on it.
    config_.maxParticles = std::clamp(config_.maxParticles, 0, ParticleConfig::MAX_PARTICLES);
    texture_ = std::move(texture);
    setBlendMode(config_.blendMode);
    setTouchable(false); // effects never take touches
    particles_.reserve(std::size_t(config_.maxParticles));
}

std::shared_ptr<ParticleSystem>
ParticleSystem::fromXml(std::string_view xml, std::shared_ptr<Texture> texture, std::string_view sourceName) {
    std::string error;
    if (auto config = ParticleConfig::parse(xml, &error))
        return std::make_shared<ParticleSystem>(std::move(*config), std::move(texture));
    QM_LOG_ERROR(kTag,
                 "broken particle configuration \"" << sourceName << "\": " << error << "; it emits nothing");
    // With a cap of 0 nothing is emitted, yet the emission time still counts down, so a finite
    // `start` reaches COMPLETE.
    ParticleConfig empty;
    empty.maxParticles = 0;
    auto system = std::make_shared<ParticleSystem>(std::move(empty), std::move(texture));
    system->validConfig_ = false;
    return system;
}

void ParticleSystem::setRandomSource(RandomSource source) {
    randomSource_ = std::move(source);
}

void ParticleSystem::setRandomSeed(std::uint32_t seed) {
    // A custom source takes precedence in `random`, so it must go for the seed to have an effect.
    randomSource_ = nullptr;
    generator_.seed(seed);
}

double ParticleSystem::random() {
    if (randomSource_) {
        const double r = randomSource_();
        // Keeps a custom source within [0, 1): a value of 1 or more becomes the largest double
        // below 1, and NaN or infinity becomes 0.
        return std::isfinite(r) ? std::clamp(r, 0.0, std::nextafter(1.0, 0.0)) : 0.0;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator_);
}

double ParticleSystem::spread() {
    return random() * 2.0 - 1.0;
}

void ParticleSystem::start(double duration) {
    emissionLeft_ = std::isnan(duration) ? 0.0 : std::max(0.0, duration);
    // Set even for a duration of 0; the event itself waits for the next `advanceTime`.
    completePending_ = true;
}

// Leaves the pending completion alone, so COMPLETE still follows once the last particle is gone.
void ParticleSystem::stop(bool clearParticles) {
    emissionLeft_ = 0;
    emissionDebt_ = 0;
    if (clearParticles) clear();
}

void ParticleSystem::clear() {
    particles_.clear();
    rebuildVertices();
}

void ParticleSystem::emitParticle(double age) {
    const ParticleConfig& c = config_;
    Particle p;
    p.lifespan = c.lifespan.value + c.lifespan.variance * spread();
    p.x = emitterX_ + c.emitterXVariance * spread();
    p.y = emitterY_ + c.emitterYVariance * spread();
    // Stores the emitter's centre, not the scattered position, so radial forces act along the
    // offset between the two.
    p.startX = emitterX_;
    p.startY = emitterY_;
    const double angle = (c.angle.value + c.angle.variance * spread()) * kDegrees;
    const double speed = c.speed.value + c.speed.variance * spread();
    // With y pointing down, the default 270 degrees and speed 100 give a velocity of about (0,
    // -100), straight up.
    p.velocityX = std::cos(angle) * speed;
    p.velocityY = std::sin(angle) * speed;
    p.radialAcceleration = c.radialAcceleration.value + c.radialAcceleration.variance * spread();
    p.tangentialAcceleration = c.tangentialAcceleration.value + c.tangentialAcceleration.variance * spread();
    const double startSize = std::max(0.1, c.startSize.value + c.startSize.variance * spread());
    const double endSize = std::max(0.1, c.endSize.value + c.endSize.variance * spread());
    const double startRotation = (c.startRotation.value + c.startRotation.variance * spread()) * kDegrees;
    const double endRotation = (c.endRotation.value + c.endRotation.variance * spread()) * kDegrees;
    // Drawn into locals because the evaluation order of function arguments is unspecified, and the
    // random sequence must not depend on it.
    const double r0 = spread(), g0 = spread(), b0 = spread(), a0 = spread();
    const ParticleColor startColor = varied(c.startColor, c.startColorVariance, r0, g0, b0, a0);
    const double r1 = spread(), g1 = spread(), b1 = spread(), a1 = spread();
    const ParticleColor endColor = varied(c.endColor, c.endColorVariance, r1, g1, b1, a1);
    if (p.lifespan <= 0) return; // drawn the same numbers anyway, so the sequence stays aligned

    // Changes are stored per second: shrinking from 32 to 8 pixels over 2 seconds is a `sizeDelta`
    // of -12.
    const double inv = 1.0 / p.lifespan;
    p.size = startSize;
    p.sizeDelta = (endSize - startSize) * inv;
    p.rotation = startRotation;
    p.rotationDelta = (endRotation - startRotation) * inv;
    p.color = startColor;
    p.colorDelta = {(endColor.red - startColor.red) * inv, (endColor.green - startColor.green) * inv,
                    (endColor.blue - startColor.blue) * inv, (endColor.alpha - startColor.alpha) * inv};
    if (age > 0) advanceParticle(p, age, c);
    if (p.age >= p.lifespan) return;
    particles_.push_back(p);
}

void ParticleSystem::advanceParticle(Particle& p, double seconds, const ParticleConfig& c) {
    // Cut to the life left, so size, rotation and colour don't run past their end values on a long
    // frame.
    const double dt = std::min(seconds, p.lifespan - p.age);
    if (dt <= 0) return;
    p.age += dt;

    const double dx = p.x - p.startX, dy = p.y - p.startY;
    // The floor avoids dividing by zero. A particle exactly on its start point gets a zero
    // direction, so only gravity accelerates it.
    const double distance = std::max(0.01, std::hypot(dx, dy));
    const double radialX = dx / distance, radialY = dy / distance;
    // The tangential direction is the radial one turned by 90 degrees: for a particle to the right
    // of its start point, a positive value pushes down.
    const double ax = c.gravityX + radialX * p.radialAcceleration - radialY * p.tangentialAcceleration;
    const double ay = c.gravityY + radialY * p.radialAcceleration + radialX * p.tangentialAcceleration;
    // Velocity is updated before position, so the move uses the new velocity: gravity 100 over 0.1
    // seconds from rest gives speed 10 and a move of 1 pixel.
    p.velocityX += ax * dt;
    p.velocityY += ay * dt;
    p.x += p.velocityX * dt;
    p.y += p.velocityY * dt;

    p.size = std::max(0.0, p.size + p.sizeDelta * dt);
    p.rotation += p.rotationDelta * dt;
    p.color.red += p.colorDelta.red * dt;
    p.color.green += p.colorDelta.green * dt;
    p.color.blue += p.colorDelta.blue * dt;
    p.color.alpha += p.colorDelta.alpha * dt;
}

void ParticleSystem::advanceTime(double seconds) {
    if (isDisposed()) return;
    // An unusable step counts as 0; the mesh is still rebuilt and a pending completion can still
    // fire.
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 0;

    // Live particles move on; the dead leave (order is not kept: one batch, one blend mode).
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        advanceParticle(p, seconds, config_);
        if (p.age >= p.lifespan) {
            // The last particle fills the gap and `i` stays put, so the moved one gets its own
            // step next.
            p = particles_.back();
            particles_.pop_back();
        } else {
            ++i;
        }
    }

    if (emissionLeft_ > 0 && seconds > 0) {
        // When emission ends inside this frame, only the part before the end earns particles.
        const double emitTime = std::min(seconds, emissionLeft_);
        const double rate = config_.effectiveEmissionRate();
        if (rate > 0 && config_.maxParticles > 0) {
            emissionDebt_ += emitTime * rate;
            // No more can live at once than the cap: those owed beyond it (a long frame, a high
            // rate) are the oldest, and are dropped rather than made and killed one by one.
            const double room = double(config_.maxParticles - numParticles()) + 1.0;
            // With a cap of 100 and 95 alive, a debt of 20 is cut to 6: five are emitted and the
            // sixth finds the system full.
            if (emissionDebt_ > room) emissionDebt_ = room;
            // Each owed particle was due some time ago within this frame: it starts that much aged,
            // so a burst spreads out as if emitted continuously.
            while (emissionDebt_ >= 1.0 - 1e-9) {
                emissionDebt_ = std::max(0.0, emissionDebt_ - 1.0);
                // At rate 10, a 0.25 second frame owes 2.5 particles: they start aged 0.15 and
                // 0.05 seconds, and 0.5 carries over. Time since emission ended within the frame
                // is added on top.
                const double age = emissionDebt_ / rate + (seconds - emitTime);
                if (numParticles() < config_.maxParticles) emitParticle(age);
            }
        }
        if (std::isfinite(emissionLeft_)) emissionLeft_ = std::max(0.0, emissionLeft_ - seconds);
        if (emissionLeft_ == 0) emissionDebt_ = 0;
    }

    rebuildVertices();

    if (completePending_ && emissionLeft_ == 0 && particles_.empty()) {
        // Cleared before dispatching, so a listener that calls `start` again keeps its new pending
        // completion.
        completePending_ = false;
        dispatchEventWith(EventType::COMPLETE);
    }
}

void ParticleSystem::rebuildVertices() {
    vertices_.clear();
    indices_.clear();
    if (particles_.empty()) {
        setRequiresRedraw();
        return;
    }
    double aspect = 1;
    // Particle size is a width; the height follows the texture, so size 32 with a 64 by 32 texture
    // is 16 high.
    if (texture_ && texture_->width() > 0) aspect = texture_->height() / texture_->width();
    vertices_.reserve(particles_.size() * 4);
    indices_.reserve(particles_.size() * 6);
    static constexpr float kCornerU[4] = {0, 1, 0, 1};
    static constexpr float kCornerV[4] = {0, 0, 1, 1};
    for (const Particle& p : particles_) {
        const double halfW = p.size * 0.5, halfH = p.size * aspect * 0.5;
        const double cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        // Stepping leaves colours unclamped, so they are limited here before packing as 0xRRGGBB:
        // (1, 0.5, 0) becomes 0xFF8000.
        const unsigned rgb = (unsigned(std::lround(clamp01(p.color.red) * 255)) << 16) |
                             (unsigned(std::lround(clamp01(p.color.green) * 255)) << 8) |
                             unsigned(std::lround(clamp01(p.color.blue) * 255));
        const float alpha = float(clamp01(p.color.alpha));
        // The cap of 16383 particles makes the highest index 65531, which fits 16 bits.
        const auto base = std::uint16_t(vertices_.size());
        for (int k = 0; k < 4; ++k) {
            const double lx = kCornerU[k] == 0 ? -halfW : halfW;
            const double ly = kCornerV[k] == 0 ? -halfH : halfH;
            MeshVertex v;
            // Rotates the corner about the particle's centre.
            v.x = float(p.x + lx * cs - ly * sn);
            v.y = float(p.y + lx * sn + ly * cs);
            v.u = kCornerU[k];
            v.v = kCornerV[k];
            v.color = rgb;
            v.alpha = alpha;
            vertices_.push_back(v);
        }
        for (std::uint16_t i : {0, 1, 2, 1, 3, 2})
            indices_.push_back(std::uint16_t(base + i));
    }
    setRequiresRedraw();
}

void ParticleSystem::dispose() {
    if (isDisposed()) return;
    auto self = events::EventDispatcher::weak_from_this().lock(); // juggler removal may drop the last owner
    dispatchEventWith(animation::Animatable::REMOVE_FROM_JUGGLER);
    particles_.clear();
    vertices_.clear();
    indices_.clear();
    // Disposing cancels a pending completion, so waiting listeners get no COMPLETE from it.
    completePending_ = false;
    emissionLeft_ = 0;
    if (ownsTexture_ && texture_) texture_->dispose();
    Mesh::dispose();
}

} // namespace platform::display

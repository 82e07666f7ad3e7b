/*
 * Checks particle effects from the XML config to the drawn batch. A config is parsed or filled in
 * by hand and given to a ParticleSystem, which is started and then advanced in fixed steps while
 * the tests look at particles, vertices and complete events. Randomness is pinned by a seed or an
 * injected source. Most expected counts are simply rate times emission time, limited by the
 * particle cap. The last test draws through real GL and inspects the frame.
 */
#include "platform/display/ParticleSystem.h"

#include "platform/animation/Juggler.h"
#include "platform/display/Texture.h"
#include "platform/host/Log.h"
#include "tests/support/GlTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace platform::display {
namespace {

using host::log::Level;

// Dyadic steps keep the emission arithmetic exact.
constexpr double kStep = 0.125;

// A config with long-lived, motionless particles and an exact rate: counts are easy to predict.
ParticleConfig steadyConfig(int maxParticles = 1000, double rate = 10) {
    ParticleConfig c;
    c.maxParticles = maxParticles;
    // At 100 s no particle dies within the few seconds a test runs, so the count only grows.
    c.lifespan = {100, 0};
    c.speed = {0, 0};
    c.emissionRate = rate;
    return c;
}

// Advances in whole steps of dt, rounding up: 0.375 s at 0.125 makes three calls. The small slack
// absorbs rounding, so a sum such as 45 times 1/60 landing just under 0.75 does not cause an extra
// step.
void step(ParticleSystem& system, double seconds, double dt = kStep) {
    for (double t = 0; t < seconds - 1e-9; t += dt)
        system.advanceTime(dt);
}

// Counts complete events over all runs of a system, so tests with several starts expect a running
// total. It is the listener's owner and is captured by raw pointer, so it must stay in place while
// in use.
struct CompleteCounter : events::Trackable {
    int count = 0;
    void listen(ParticleSystem& system) {
        system.addEventListener(EventType::COMPLETE, *this, "count", [this] { ++count; });
    }
};

// A file that cannot be opened gives an empty string, not an exception; the caller notices when
// parsing fails.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ParticleConfig, ReadsEveryElement) {
    const char* xml = R"(<?xml version="1.0"?>
        <particleEmitter>
          <maxParticles value="77"/>
          <lifespan value="1.5" variance="0.25"/>
          <emissionRate value="33"/>
          <emitterPositionVariance x="4" y="-6"/>
          <speed value="120" variance="12"/>
          <angle value="90" variance="45"/>
          <gravity x="1.5" y="-98"/>
          <radialAcceleration value="-10" variance="2"/>
          <tangentialAcceleration value="20" variance="3"/>
          <startSize value="16" variance="4"/>
          <endSize value="2" variance="1"/>
          <startRotation value="10" variance="5"/>
          <endRotation value="720" variance="90"/>
          <startColor red="1" green="0.5" blue="0.25" alpha="0.75"/>
          <startColorVariance red="0.1" green="0.2" blue="0.3" alpha="0.4"/>
          <endColor red="0" green="0.125" blue="1" alpha="0"/>
          <endColorVariance red="0.5" green="0" blue="0" alpha="0.05"/>
          <blendMode value="add"/>
          <somethingNew value="ignored"/>
        </particleEmitter>)";
    std::string error;
    const auto c = ParticleConfig::parse(xml, &error);
    // Stops the test on failure, because the lines below dereference the result. An element the
    // parser does not know, such as somethingNew, must not count as an error.
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->maxParticles, 77);
    EXPECT_EQ(c->lifespan, (Varying{1.5, 0.25}));
    EXPECT_EQ(c->emissionRate, 33);
    EXPECT_EQ(c->emitterXVariance, 4);
    // The document says -6; the sign is dropped for a variance, while plain values such as gravity
    // keep theirs.
    EXPECT_EQ(c->emitterYVariance, 6) << "a spread is a distance";
    EXPECT_EQ(c->speed, (Varying{120, 12}));
    EXPECT_EQ(c->angle, (Varying{90, 45}));
    EXPECT_EQ(c->gravityX, 1.5);
    EXPECT_EQ(c->gravityY, -98);
    EXPECT_EQ(c->radialAcceleration, (Varying{-10, 2}));
    EXPECT_EQ(c->tangentialAcceleration, (Varying{20, 3}));
    EXPECT_EQ(c->startSize, (Varying{16, 4}));
    EXPECT_EQ(c->endSize, (Varying{2, 1}));
    EXPECT_EQ(c->startRotation, (Varying{10, 5}));
    EXPECT_EQ(c->endRotation, (Varying{720, 90}));
    EXPECT_EQ(c->startColor, (ParticleColor{1, 0.5, 0.25, 0.75}));
    EXPECT_EQ(c->startColorVariance, (ParticleColor{0.1, 0.2, 0.3, 0.4}));
    EXPECT_EQ(c->endColor, (ParticleColor{0, 0.125, 1, 0}));
    EXPECT_EQ(c->endColorVariance, (ParticleColor{0.5, 0, 0, 0.05}));
    EXPECT_EQ(c->blendMode, BlendMode::Add);
}

TEST(ParticleConfig, MissingElementsKeepDefaultsAndRangesAreClamped) {
    const auto empty = ParticleConfig::parse("<particleEmitter/>");
    ASSERT_TRUE(empty);
    // Compares whole configs, so an element that is absent cannot quietly set a field to something
    // other than its default.
    EXPECT_EQ(*empty, ParticleConfig{});
    // No rate is given, so it is derived: 100 particles living 1 s need 100 per second to stay at
    // the cap.
    EXPECT_DOUBLE_EQ(empty->effectiveEmissionRate(), 100 / 1.0) << "maxParticles / lifespan";

    // Out-of-range numbers are pulled to the nearest limit and the document is still accepted,
    // unlike the malformed numbers in the next test.
    const auto clamped = ParticleConfig::parse(R"(<particleEmitter><maxParticles value="1e9"/>
        <lifespan value="-2"/><emissionRate value="-5"/></particleEmitter>)");
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->maxParticles, ParticleConfig::MAX_PARTICLES);
    EXPECT_EQ(clamped->lifespan.value, 0);
    EXPECT_EQ(clamped->effectiveEmissionRate(), 0);
}

TEST(ParticleConfig, RefusesBrokenDocumentsWithAReason) {
    // reason is a piece of text the error message must contain, mostly the offending value, so
    // that whoever wrote the file can find it.
    struct Case {
        const char* xml;
        const char* reason;
    };
    // These include 'nan', which C number parsing accepts, and '1x', which starts like a number;
    // both must be refused.
    const Case cases[] = {
        {"", "not XML"},
        {"<particleEmitter><speed value='1'></particleEmitter>", "not XML"},
        {"<emitter/>", "<emitter>"},
        {"<particleEmitter><speed value='fast'/></particleEmitter>", "fast"},
        {"<particleEmitter><angle value='90' variance='1x'/></particleEmitter>", "1x"},
        {"<particleEmitter><lifespan value='nan'/></particleEmitter>", "nan"},
        {"<particleEmitter><gravity x='' y='1'/></particleEmitter>", "gravity"},
        {"<particleEmitter><blendMode value='glow'/></particleEmitter>", "glow"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParticleConfig::parse(c.xml, &error)) << c.xml;
        // Searches for a fragment, so the wording around it may change freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.xml << " -> " << error;
    }
}

TEST(ParticleSystem, BrokenConfigLogsOnceAndStillCompletes) {
    // Created before the system, so the error logged while parsing is captured.
    host::log::Capture log;
    // Parsing fails, yet a usable object comes back. Code that waits for the complete event would
    // otherwise hang on a bad file.
    auto system = ParticleSystem::fromXml("<particleEmitter><speed value='?'/>", nullptr, "SmokeConfig");
    EXPECT_EQ(log.count(Level::Error), 1u);
    EXPECT_TRUE(log.contains("SmokeConfig"));
    EXPECT_FALSE(system->hasValidConfig());

    CompleteCounter done;
    done.listen(*system);
    system->start(0.5);
    step(*system, 0.375);
    EXPECT_EQ(system->numParticles(), 0);
    EXPECT_EQ(done.count, 0) << "not before the duration ends";
    // The total is now 0.625 s, past the duration of 0.5 s. No particle is alive, so nothing
    // delays completion.
    step(*system, 0.25);
    EXPECT_EQ(done.count, 1);
    step(*system, 1);
    EXPECT_EQ(done.count, 1) << "once per start";
    // Running the system adds no further errors to the one from loading.
    EXPECT_EQ(log.count(Level::Error), 1u);
}

TEST(ParticleSystem, EmitsAtTheConfiguredRate) {
    // expected is the rate times the shorter of duration and elapsed, limited by maxParticles. For
    // the burst that is 2000 * 0.05 = 100 particles, all from one step of 0.125 s.
    struct Case {
        int maxParticles;
        double rate, duration, elapsed;
        int expected;
    };
    const Case cases[] = {
        {1000, 10, ParticleSystem::FOREVER, 1.0, 10},
        {1000, 10, ParticleSystem::FOREVER, 2.5, 25},
        {1000, 10, 0.5, 2.0, 5},                  // emission stops with the duration
        {5, 10, ParticleSystem::FOREVER, 2.0, 5}, // capped
        {1000, 2000, 0.05, 0.125, 100},           // a burst inside one frame
        {1000, 10, 0, 1.0, 0},
    };
    for (const auto& c : cases) {
        ParticleSystem system(steadyConfig(c.maxParticles, c.rate), nullptr);
        system.setRandomSeed(1);
        system.start(c.duration);
        step(system, c.elapsed);
        EXPECT_EQ(system.numParticles(), c.expected) << c.rate << " per s for " << c.elapsed << " s";
        // Each particle is a quad: four corners, and six indices for its two triangles.
        EXPECT_EQ(system.vertices().size(), std::size_t(c.expected) * 4);
        EXPECT_EQ(system.indices().size(), std::size_t(c.expected) * 6);
    }
}

// A file may ask for an absurd rate, directly or through a tiny lifespan, and a frame may be very
// long: every frame still ends, with no more particles than the cap.
TEST(ParticleSystem, AbsurdRatesAndLongFramesStillEnd) {
    struct Case {
        const char* xml;
        double frame;
    };
    // Extreme rates come in directly or by division: the default cap of 100 divided by a lifespan
    // of 4.9e-324 is beyond the largest double. An emission loop that simply counted such a rate
    // down would not finish.
    const Case cases[] = {
        {"<particleEmitter><emissionRate value='1e300'/><lifespan value='5'/></particleEmitter>", kStep},
        {"<particleEmitter><emissionRate value='1.7e308'/></particleEmitter>", kStep},
        {"<particleEmitter><lifespan value='1e-300'/></particleEmitter>", kStep},
        {"<particleEmitter><lifespan value='4.9e-324' variance='1'/></particleEmitter>", kStep},
        {"<particleEmitter><maxParticles value='16383'/><lifespan value='1e-9'/></particleEmitter>", kStep},
        {"<particleEmitter><emissionRate value='1e6'/><lifespan value='1e300'/></particleEmitter>", 1e300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto system = ParticleSystem::fromXml(c.xml, nullptr, "test");
        ASSERT_TRUE(system->hasValidConfig());
        system->setRandomSeed(3);
        system->start(ParticleSystem::FOREVER);
        // Several frames, so that anything left over from one absurd frame is carried into the
        // next.
        for (int frame = 0; frame < 4; ++frame) {
            system->advanceTime(c.frame);
            EXPECT_LE(system->numParticles(), system->config().maxParticles);
        }
    }
}

TEST(ParticleSystem, SameSeedSameParticles) {
    const std::string xml = readFile(std::string(QM_SOURCE_DIR) + "/platform/display/particles/Hint.pex.xml");
    // Builds a fresh system for each call; the seed is the one thing that differs between runs.
    auto run = [&](std::uint32_t seed) {
        auto system = ParticleSystem::fromXml(xml, nullptr);
        system->setRandomSeed(seed);
        system->setEmitterX(50);
        system->start();
        step(*system, 0.75, 1.0 / 60);
        return system;
    };
    const auto a = run(42), b = run(42), c = run(43);
    // Makes sure there is something to compare; with no particles the loop below would pass
    // without checking anything.
    ASSERT_GT(a->numParticles(), 10);
    ASSERT_EQ(a->numParticles(), b->numParticles());
    // One difference is enough, be it the number of particles or a single x position.
    bool differs = c->numParticles() != a->numParticles();
    for (int i = 0; i < a->numParticles(); ++i) {
        const auto& p = a->particles()[std::size_t(i)];
        const auto& q = b->particles()[std::size_t(i)];
        // Exact equality is intended: the same seed and the same steps must repeat the same
        // arithmetic.
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
        EXPECT_EQ(p.size, q.size);
        EXPECT_EQ(p.color.alpha, q.color.alpha);
        // The third run may hold fewer particles, so its index is checked before use.
        if (!differs && i < c->numParticles()) differs = p.x != c->particles()[std::size_t(i)].x;
    }
    EXPECT_TRUE(differs) << "another seed, other particles";
}

TEST(ParticleSystem, InjectedRandomSourceDrivesTheVariances) {
    // Rate 8 times a step of 0.125 s gives exactly one new particle per step.
    ParticleConfig c = steadyConfig(10, 8);
    c.emitterXVariance = 10;
    c.startSize = {20, 10};
    ParticleSystem system(c, nullptr);
    system.setRandomSource([] { return 0.5; }); // spread 0: every particle gets the plain values
    system.setEmitterX(100);
    system.start();
    step(system, 0.125);
    ASSERT_EQ(system.numParticles(), 1);
    EXPECT_DOUBLE_EQ(system.particles()[0].x, 100);
    EXPECT_DOUBLE_EQ(system.particles()[0].size, 20);

    // A random number r becomes a spread of 2r - 1, so 0 is the lowest end: x is 100 - 10 = 90 and
    // size 20 - 10 = 10.
    system.setRandomSource([] { return 0.0; }); // spread -1: value - variance
    step(system, 0.125);
    ASSERT_EQ(system.numParticles(), 2);
    // The new particle is appended, so the one checked earlier stays at index 0.
    EXPECT_DOUBLE_EQ(system.particles()[1].x, 90);
    EXPECT_DOUBLE_EQ(system.particles()[1].size, 10);
}

TEST(ParticleSystem, ParticlesMoveAndChangeAsConfigured) {
    ParticleConfig c;
    c.maxParticles = 1;
    c.lifespan = {2, 0};
    c.emissionRate = 1000; // the first one at once
    c.speed = {100, 0};
    c.angle = {90, 0}; // down
    c.gravityX = 50;
    c.startSize = {40, 0};
    c.endSize = {20, 0};
    c.startColor = {1, 1, 1, 1};
    c.endColor = {0, 0, 0, 0};
    ParticleSystem system(c, nullptr);
    system.setRandomSeed(3);
    // 1000 per second for 0.001 s emits one particle. Emission then ends, so nothing takes its
    // place and the count can reach 0 at the end.
    system.start(0.001);
    system.advanceTime(0.001);
    ASSERT_EQ(system.numParticles(), 1);
    step(system, 1.0, 1.0 / 64);
    // This reference points into the system's own storage. It is read before the next step, after
    // which the particle is gone.
    const auto& p = system.particles()[0];
    // Uses the particle's own age, because the moment of birth within the first frame would make
    // an assumed 1.0 slightly wrong.
    const double t = p.age;
    EXPECT_NEAR(p.y, 100 * t, 1) << "moves down at its speed";
    EXPECT_NEAR(p.x, 0.5 * 50 * t * t, 1.5) << "gravity pulls it right";
    // Size goes evenly from 40 to 20 over the 2 s life, about 30 at half time. It follows from age
    // directly, so it gets a much tighter margin than the positions, which are built up step by
    // step.
    EXPECT_NEAR(p.size, 40 - 20 * t / 2, 1e-6);
    EXPECT_NEAR(p.color.alpha, 1 - t / 2, 1e-6);
    step(system, 1.0, 1.0 / 64);
    EXPECT_EQ(system.numParticles(), 0) << "gone after its lifespan";
}

TEST(ParticleSystem, RadialAndTangentialAccelerationActAroundTheEmitter) {
    ParticleConfig c;
    c.maxParticles = 1;
    c.lifespan = {10, 0};
    c.emissionRate = 1000;
    c.speed = {10, 0};
    c.angle = {0, 0}; // starts moving right, away from the emitter
    // Both copies start from the same base, so any difference in the path comes from the one
    // acceleration set below.
    ParticleConfig outward = c, spinning = c;
    outward.radialAcceleration = {100, 0};
    spinning.tangentialAcceleration = {100, 0};
    for (const auto& [config, name] : {std::pair{outward, "radial"}, std::pair{spinning, "tangential"}}) {
        ParticleSystem system(config, nullptr);
        system.setRandomSeed(1);
        system.start(0.001);
        system.advanceTime(0.001);
        step(system, 0.5, 1.0 / 64);
        // at() throws if no particle was emitted, where plain indexing would read past the end.
        const auto& p = system.particles().at(0);
        if (std::string(name) == "radial") {
            // Speed alone gives 10 * 0.5 = 5, and the acceleration ideally adds 0.5 * 100 * 0.25 =
            // 12.5. Asking for 80% of that, 15 in all, leaves room for the stepping error.
            EXPECT_GT(p.x, 10 * 0.5 + 0.5 * 100 * 0.25 * 0.8);
            EXPECT_NEAR(p.y, 0, 1e-9);
        } else {
            EXPECT_GT(p.y, 1) << "clockwise on screen: from moving right it curves down";
        }
    }
}

TEST(ParticleSystem, CompletesOnceWhenTheLastParticleDiesAfterStop) {
    ParticleConfig c = steadyConfig(100, 8);
    // A life of 1 s means particles die during the 2 s run, so the count of 0 below also covers
    // deaths while emission goes on.
    c.lifespan = {1, 0};
    ParticleSystem system(c, nullptr);
    system.setRandomSeed(5);
    CompleteCounter done;
    done.listen(system);
    system.start();
    step(system, 2);
    EXPECT_EQ(done.count, 0) << "never while emitting";
    EXPECT_GT(system.numParticles(), 0);
    system.stop();
    EXPECT_FALSE(system.isEmitting());
    step(system, 0.5);
    EXPECT_GT(system.numParticles(), 0) << "live particles play out";
    EXPECT_EQ(done.count, 0);
    // Together with the 0.5 s above this makes 1.125 s since stop(), more than the 1 s the
    // youngest particle can live.
    step(system, 0.625);
    EXPECT_EQ(system.numParticles(), 0);
    EXPECT_EQ(done.count, 1);
    step(system, 1);
    EXPECT_EQ(done.count, 1);

    system.start(0.25); // a new run completes again
    step(system, 0.25);
    EXPECT_GT(system.numParticles(), 0);
    // Emission lasted 0.25 s; a further 1.125 s outlives the last particle of this run.
    step(system, 1.125);
    EXPECT_EQ(done.count, 2);

    system.start();
    step(system, 0.5);
    system.stop(/*clearParticles*/ true);
    EXPECT_EQ(system.numParticles(), 0);
    // A step of zero length suffices for the event to have arrived: with the particles cleared
    // there is nothing left to wait for.
    system.advanceTime(0);
    EXPECT_EQ(done.count, 3);
}

TEST(ParticleSystem, ClearKeepsEmitting) {
    ParticleSystem system(steadyConfig(), nullptr);
    system.setRandomSeed(1);
    system.start();
    step(system, 1);
    system.clear();
    EXPECT_EQ(system.numParticles(), 0);
    EXPECT_TRUE(system.vertices().empty());
    EXPECT_TRUE(system.isEmitting());
    step(system, 0.5);
    // Half a second at 10 per second gives 5 new particles. The earlier ones do not come back, and
    // the emission rate is not disturbed.
    EXPECT_EQ(system.numParticles(), 5);
}

TEST(ParticleSystem, RunsInAJugglerAndDisposeTakesItOff) {
    animation::Juggler juggler;
    auto texture = Texture::fromColor(8, 8, 0xFFFFFF);
    // Shared, because the juggler and the test both hold the system.
    auto system = std::make_shared<ParticleSystem>(steadyConfig(), texture);
    system->setRandomSeed(1);
    // Hands the texture over to the system, so that dispose() below disposes it too.
    system->setOwnsTexture(true);
    juggler.add(system);
    system->start();
    for (int i = 0; i < 8; ++i)
        juggler.advanceTime(kStep);
    // Eight steps of 0.125 s make one second, hence 10 particles.
    EXPECT_EQ(system->numParticles(), 10);
    system->dispose();
    // The test never calls remove on the juggler; disposing the system is what takes it off.
    EXPECT_FALSE(juggler.contains(system.get()));
    EXPECT_TRUE(texture->isDisposed());
    EXPECT_EQ(system->numParticles(), 0);
    system->advanceTime(1); // harmless after dispose
    EXPECT_EQ(system->numParticles(), 0);
}

TEST(ParticleSystem, ShippedConfigsLoadAndBehave) {
    // The configs are read from the source tree through a path macro, so the test checks the very
    // files kept there.
    const std::string dir = std::string(QM_SOURCE_DIR) + "/platform/display/particles/";
    host::log::Capture log;
    auto hint = ParticleSystem::fromXml(readFile(dir + "Hint.pex.xml"), nullptr, "Hint");
    auto smoke = ParticleSystem::fromXml(readFile(dir + "Smoke.pex.xml"), nullptr, "Smoke");
    EXPECT_EQ(log.count(Level::Error), 0u);
    ASSERT_TRUE(hint->hasValidConfig());
    ASSERT_TRUE(smoke->hasValidConfig());
    EXPECT_EQ(hint->blendMode(), BlendMode::Add);

    // Pairs each effect with a duration: 2 s of steady emission for one and a very short burst for
    // the other.
    for (auto& [system, duration] : {std::pair{hint, 2.0}, std::pair{smoke, 0.05}}) {
        CompleteCounter done;
        done.listen(*system);
        system->setRandomSeed(9);
        system->start(duration);
        int peak = 0;
        double t = 0;
        // Runs until the effect completes. The 10 s limit keeps a system that never completes from
        // looping forever, and the count check after the loop then fails.
        for (; t < 10 && done.count == 0; t += 1.0 / 60) {
            system->advanceTime(1.0 / 60);
            peak = std::max(peak, system->numParticles());
        }
        EXPECT_EQ(done.count, 1);
        EXPECT_GT(peak, 20);
        // t stops at the frame that completed, so this bounds how long the last particles linger
        // after emission ends.
        EXPECT_LT(t, duration + 2.5) << "the effect ends soon after emission";
    }
}

// Real GL: every particle in one draw call.
using ParticleRenderTest = test_support::GlTest;

TEST_F(ParticleRenderTest, DrawsAllParticlesInOneBatch) {
    stage_->setColor(0x000000);
    // 400 per second for 0.25 s gives exactly 100 particles, below the cap of 200.
    ParticleConfig c = steadyConfig(200, 400);
    c.emitterXVariance = 20;
    c.emitterYVariance = 15;
    c.startSize = {4, 0};
    // End size and colour equal the start values, so age has no effect on the pixels that are
    // counted.
    c.endSize = {4, 0};
    c.startColor = {1, 0, 0, 1};
    c.endColor = {1, 0, 0, 1};
    auto system = stage_->addChild(std::make_shared<ParticleSystem>(c, Texture::fromColor(4, 4, 0xFFFFFF)));
    system->setRandomSeed(11);
    // Centres the emitter. Particles spread up to 20 units sideways and 15 up or down from there,
    // and the corner pixel checked last should stay untouched.
    system->setPosition(kWidth / 2.0, kHeight / 2.0);
    system->start();
    step(*system, 0.25);
    ASSERT_EQ(system->numParticles(), 100);
    render();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
    // Counts strongly red pixels. The comparison adds 1 for each match, and the particles overlap
    // at random, so only a lower bound is checked.
    int red = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            red += pixel(x, y)[0] > 200;
    EXPECT_GT(red, 100);
    EXPECT_TRUE(test_support::near(pixel(0, 0), {0, 0, 0, 255}, 0)) << "outside the emitter's spread";
}

} // namespace
} // namespace platform::display

#pragma once
// The random source of the program. Game code never calls rand() or std::random_device itself:
// it asks the host's Random, so a test can seed it (or replace it) and get the same run again.

#include <cstdint>
#include <random>

namespace platform::host {

class Random {
public:
    virtual ~Random() = default;

    /// Uniform in [0, 1).
    [[nodiscard]] virtual double next() = 0;

    /// Uniform integer in [low, high] (both included); low when high < low.
    [[nodiscard]] virtual std::int64_t nextInt(std::int64_t low, std::int64_t high) = 0;
};

/// A Mersenne Twister. Seeded from the system's entropy unless a seed is given.
class SeededRandom final : public Random {
public:
    SeededRandom() : engine_(std::random_device{}()) {}
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}

    void seed(std::uint64_t value) { engine_.seed(value); }

    [[nodiscard]] double next() override {
        // 53 random bits over 2^53: every value is exact and strictly below 1.
        return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
    }

    [[nodiscard]] std::int64_t nextInt(std::int64_t low, std::int64_t high) override {
        if (high <= low) return low;
        std::uniform_int_distribution<std::int64_t> dist(low, high);
        return dist(engine_);
    }

private:
    std::mt19937_64 engine_;
};

} // namespace platform::host

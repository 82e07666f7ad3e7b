#pragma once
// Sounds made in memory for the audio tests: mono 16-bit PCM WAV files of silence or a tone.

#include <cmath>
#include <cstdint>
#include <vector>

namespace test_support {

/// What `wav` writes.
struct WavOptions {
    /// Length of the sound.
    int milliseconds = 100;
    int sampleRate = 8000;
    /// 0: silence; otherwise a sine tone of this frequency.
    double toneHz = 0;
};

/// A mono 16-bit PCM WAV file.
///
///     audio.soundFromBytes(test_support::wav({.milliseconds = 150, .toneHz = 440}), "tone");
inline std::vector<std::uint8_t> wav(const WavOptions& options = {}) {
    const auto samples = std::uint32_t(std::int64_t(options.sampleRate) * options.milliseconds / 1000);
    const std::uint32_t dataBytes = samples * 2;
    std::vector<std::uint8_t> out;
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    tag("RIFF"), u32(36 + dataBytes), tag("WAVE");
    tag("fmt "), u32(16), u16(1), u16(1), u32(std::uint32_t(options.sampleRate)),
        u32(std::uint32_t(options.sampleRate) * 2), u16(2), u16(16);
    tag("data"), u32(dataBytes);
    const double step = 2 * 3.141592653589793 * options.toneHz / options.sampleRate;
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(std::uint16_t(std::int16_t(options.toneHz > 0 ? 8000 * std::sin(step * i) : 0)));
    return out;
}

} // namespace test_support

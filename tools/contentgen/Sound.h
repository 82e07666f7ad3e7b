#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen::sound {

/// Placeholder sounds: short synthesised effects and looping tunes, written as 16-bit PCM WAV or
/// as MP3 (LAME, constant bit rate, no tags).

constexpr int SAMPLE_RATE = 22050;

enum class Wave { Sine, Triangle, Square, Noise };

struct Note {
    double frequency = 440; ///< Hz (ignored for noise)
    double start = 0;       ///< seconds
    double duration = 0.2;  ///< seconds
    double volume = 0.5;    ///< 0..1
    Wave wave = Wave::Sine;
    double slide = 0; ///< frequency change over the note, in Hz
};

/// Mixes the notes into `seconds` of mono samples in -1..1 (each note with a short attack and an
/// exponential release, so nothing clicks).
[[nodiscard]] std::vector<float> render(const std::vector<Note>& notes, double seconds,
                                        int rate = SAMPLE_RATE);

/// A sound effect by its game name ("objectFoundSound3", "aplausos", "magia", ...): a tone or a
/// burst that fits what the name does. Unknown names give a neutral blip.
[[nodiscard]] std::vector<float> effect(const std::string& name, int rate = SAMPLE_RATE);
/// A looping tune of `seconds`, its key and tempo chosen from `seed`.
[[nodiscard]] std::vector<float> tune(int seed, double seconds, int rate = SAMPLE_RATE);

[[nodiscard]] std::vector<std::uint8_t> wav(const std::vector<float>& samples, int rate = SAMPLE_RATE);
[[nodiscard]] std::vector<std::uint8_t> mp3(const std::vector<float>& samples, int rate = SAMPLE_RATE);

} // namespace contentgen::sound

/*
 * Turns lists of notes into mono float samples and packs such samples as WAV or MP3 bytes.
 * effect() picks notes by name and tune() composes them from a seed; both leave the synthesis and
 * mixing to render(). Its result can go to wav() or mp3(), which need the rate used for rendering,
 * since the samples carry none. The noise starts from a fixed state, so equal arguments give equal
 * samples.
 */
#include "tools/contentgen/Sound.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace contentgen::sound {

namespace {
constexpr double PI = 3.14159265358979323846;

// Equal temperament: twelve steps double the frequency, so -12 gives 220 Hz, 0 gives 440 and 3
// about 523.25.
double noteHz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Low byte first, as RIFF wants, whatever the byte order of the machine; bits above the lowest 16
// are dropped.
void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, unsigned v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
} // namespace

// Returns at least one sample, even for zero seconds. Notes add up where they overlap, and
// whatever runs past the end is cut off. A note of zero duration gets no samples, so the divisions
// by its duration are not reached.
std::vector<float> render(const std::vector<Note>& notes, double seconds, int rate) {
    std::vector<float> out(std::size_t(std::max(1.0, seconds * rate)), 0.0f);
    // Shared by all notes of one call, so later bursts continue the sequence instead of repeating
    // the first one.
    unsigned noise = 12345;
    for (const auto& n : notes) {
        const auto first = std::size_t(std::max(0.0, n.start * rate));
        const auto count = std::size_t(n.duration * rate);
        double phase = 0;
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double t = double(i) / rate;
            const double f = n.frequency + n.slide * (t / n.duration);
            // Phase counts cycles and is summed sample by sample, so a slide bends the pitch
            // without a jump in the wave. With frequency 440 and slide 600 the note climbs towards
            // 1040 Hz.
            phase += f / rate;
            double v = 0;
            switch (n.wave) {
            case Wave::Sine:
                v = std::sin(2 * PI * phase);
                break;
            case Wave::Triangle:
                // The distance to the nearest whole cycle runs from 0 to 0.5, which this stretches
                // to -1..1.
                v = 4 * std::abs(phase - std::floor(phase + 0.5)) - 1;
                break;
            case Wave::Square:
                v = (phase - std::floor(phase)) < 0.5 ? 0.6 : -0.6;
                break;
            case Wave::Noise:
                noise = noise * 1103515245u + 12345u;
                v = double((noise >> 16) & 0x7FFF) / 16384.0 - 1.0;
                break;
            }
            const double attack = std::min(1.0, t / 0.008);
            // The exponential has dropped to about 0.018 at the end of the note; the linear factor
            // takes the last 10 ms down to zero, which the exponential alone would not reach.
            const double release = std::exp(-4.0 * t / n.duration) * std::min(1.0, (n.duration - t) / 0.01);
            out[first + i] += float(v * n.volume * attack * release);
        }
    }
    // Overlapping notes can sum beyond full scale; wav() needs the range kept here for its 16-bit
    // conversion.
    for (auto& s : out)
        s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

std::vector<float> effect(const std::string& name, int rate) {
    auto starts = [&](const char* p) { return name.rfind(p, 0) == 0; };
    std::vector<Note> notes;
    double seconds = 0.5;
    if (starts("objectFoundSound")) {
        // A two-note chime, a step higher for each numbered variant.
        int n = 1;
        // The prefix is 16 characters long, so the number starts there. "objectFoundSound3" gives
        // n = 3 and a base of noteHz(7), about 659 Hz; a suffix that is not a number counts as 1.
        if (name.size() > 16) n = std::max(1, std::atoi(name.c_str() + 16));
        const double base = noteHz(3 + 2 * (n - 1));
        notes = {{base, 0, 0.25, 0.45, Wave::Sine},
                 {base * 1.5, 0.08, 0.35, 0.4, Wave::Sine},
                 {base * 2, 0.08, 0.3, 0.12, Wave::Triangle}};
    } else if (name == "aplausos" || name == "vitores") {
        seconds = 1.6;
        for (int i = 0; i < 40; ++i)
            notes.push_back({0, i * 0.035, 0.08, name == "aplausos" ? 0.35 : 0.25, Wave::Noise});
        if (name == "vitores")
            for (int i = 0; i < 3; ++i)
                notes.push_back({noteHz(i * 4), 0.1 + i * 0.3, 0.5, 0.25, Wave::Triangle, 80});
    } else if (starts("magia")) {
        seconds = 0.9;
        for (int i = 0; i < 8; ++i)
            notes.push_back({noteHz(12 + i * 3), i * 0.07, 0.3, 0.3, Wave::Sine});
        if (name == "magia_estrellas") notes.push_back({noteHz(36), 0.55, 0.35, 0.25, Wave::Sine});
    } else if (name == "booster") {
        seconds = 0.7;
        notes = {{noteHz(0), 0, 0.6, 0.4, Wave::Triangle, 600}};
    } else if (name == "2sg") {
        notes = {{noteHz(15), 0, 0.08, 0.5, Wave::Square}};
        seconds = 0.2;
    } else if (name == "objeto_malo" || name == "energyDown") {
        seconds = 0.6;
        notes = {{noteHz(-12), 0, 0.25, 0.5, Wave::Square, -40},
                 {noteHz(-17), 0.22, 0.35, 0.5, Wave::Square, -40}};
    } else if (name == "cuenta_atras_time_attack") {
        seconds = 1.0;
        for (int i = 0; i < 4; ++i)
            notes.push_back({noteHz(i == 3 ? 12 : 7), i * 0.25, 0.12, 0.45, Wave::Square});
    } else if (name == "maquina_registradora" || name == "fin_suma_puntos") {
        seconds = 0.8;
        notes = {{0, 0, 0.05, 0.4, Wave::Noise},
                 {noteHz(19), 0.06, 0.5, 0.45, Wave::Sine},
                 {noteHz(24), 0.06, 0.5, 0.25, Wave::Sine}};
    } else if (name == "loop_puntuacion_cash") {
        seconds = 1.0;
        for (int i = 0; i < 10; ++i)
            notes.push_back({noteHz(17 + (i % 2) * 5), i * 0.1, 0.07, 0.3, Wave::Square});
    } else if (name == "loop_bg_breakdown") {
        // Returned directly, because tune() has already rendered its notes.
        return tune(7, 8.0, rate);
    } else if (starts("slots_")) {
        seconds = 0.6;
        // The pitch comes from the length of the name: "slots_spin_mov" has 14 characters, so k %
        // 12 is 2 and the notes are noteHz(2) and noteHz(9).
        const int k = int(name.size());
        notes = {{noteHz(k % 12), 0, 0.15, 0.4, Wave::Square},
                 {noteHz(k % 12 + 7), 0.12, 0.3, 0.35, Wave::Triangle}};
        if (name == "slots_spin_mov")
            for (int i = 0; i < 6; ++i)
                notes.push_back({0, i * 0.09, 0.04, 0.3, Wave::Noise});
    } else if (name == "dados_largos") {
        seconds = 1.0;
        for (int i = 0; i < 12; ++i)
            notes.push_back({0, i * 0.07, 0.05, 0.35, Wave::Noise});
    } else if (name == "puntuacion_final" || name == "seleccion_escenas" || name == "popup") {
        seconds = 0.6;
        notes = {{noteHz(4), 0, 0.2, 0.4, Wave::Triangle}, {noteHz(11), 0.1, 0.4, 0.4, Wave::Triangle}};
    } else {
        notes = {{noteHz(7), 0, 0.2, 0.4, Wave::Sine}};
        seconds = 0.3;
    }
    return render(notes, seconds, rate);
}

std::vector<float> tune(int seed, double seconds, int rate) {
    // I - vi - IV - V in a key picked by the seed, bass plus an arpeggio.
    const int key = (seed * 5) % 12 - 9;
    const double beat = 0.32 + 0.04 * (seed % 3);
    const int chords[4][3] = {{0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}};
    std::vector<Note> notes;
    int step = 0;
    // Eight steps per chord, so the progression repeats after 32. The 0.01 margin keeps rounding
    // in the summed t from starting one more note right at the end.
    for (double t = 0; t < seconds - 0.01; t += beat, ++step) {
        const auto& chord = chords[(step / 8) % 4];
        if (step % 4 == 0)
            notes.push_back({noteHz(key + chord[0] - 24), t, beat * 3.8, 0.28, Wave::Triangle});
        // Three chord tones, then the same three an octave higher: a six-step figure that runs on
        // across the eight-step chord changes.
        notes.push_back(
            {noteHz(key + chord[step % 3] + (step % 6 >= 3 ? 12 : 0)), t, beat * 0.9, 0.18, Wave::Sine});
    }
    return render(notes, seconds, rate);
}

std::vector<std::uint8_t> wav(const std::vector<float>& samples, int rate) {
    std::vector<std::uint8_t> out;
    const unsigned dataBytes = unsigned(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes - 8 = 36, plus the data.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, unsigned(rate));
    put32(out, unsigned(rate) * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    // Samples must lie in -1..1 to fit 16 bits. The casts keep the two's complement pattern: -1.0
    // becomes -32767, written as the bytes 01 80.
    for (float s : samples)
        put16(out, unsigned(std::uint16_t(std::int16_t(std::lround(s * 32767.0f)))));
    return out;
}

std::vector<std::uint8_t> mp3(const std::vector<float>& samples, int rate) {
    lame_t lame = lame_init();
    if (!lame) throw std::runtime_error("the MP3 encoder cannot start");
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 5);
    lame_set_write_id3tag_automatic(lame, 0);
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("the MP3 encoder refused its settings");
    }
    // LAME's worst case for one encode call: 1.25 bytes per sample plus 7200.
    std::vector<std::uint8_t> out(samples.size() * 5 / 4 + 7200);
    const int written = lame_encode_buffer_ieee_float(lame, samples.data(), samples.data(),
                                                      int(samples.size()), out.data(), int(out.size()));
    if (written < 0) {
        lame_close(lame);
        throw std::runtime_error("the MP3 encoder failed");
    }
    // The encoder holds back samples until a frame is full; without the flush the end of the sound
    // would be missing. The output goes right behind the bytes already written.
    const int flushed = lame_encode_flush(lame, out.data() + written, int(out.size()) - written);
    lame_close(lame);
    out.resize(std::size_t(written + std::max(0, flushed)));
    return out;
}

} // namespace contentgen::sound

// The leak checker's suppressions (tests/LeakSuppressions.cpp) hide what SDL and the system
// libraries keep for the life of the process, never a leak of ours in their calls: a copy of this
// program that opens a font, a picture or a music with SDL_ttf, SDL_image or SDL_mixer and never
// closes it must fail its leak check, and one that closes them must pass.
#include "tests/support/SampleSounds.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char* kProbeVariable = "QM_LEAK_PROBE";
constexpr const char* kFontFile = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";

// A 4x4 picture as a BMP file in memory.
std::vector<std::uint8_t> tinyBmp() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    std::vector<std::uint8_t> out(4096);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    SDL_SaveBMP_RW(surface, rw, 0);
    out.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return out;
}

// In the copy of the program: opens what the probe names, closing it only when asked.
// "font", "picture", "music", each optionally followed by "+close".
void runProbe(const std::string& probe) {
    const bool close = probe.find("+close") != std::string::npos;
    if (probe.rfind("font", 0) == 0) {
        TTF_Init();
        TTF_Font* font = TTF_OpenFont(kFontFile, 24);
        if (!font) std::exit(3);
        if (close) TTF_CloseFont(font);
        TTF_Quit();
    } else if (probe.rfind("picture", 0) == 0) {
        const auto bmp = tinyBmp();
        SDL_Surface* picture = IMG_Load_RW(SDL_RWFromConstMem(bmp.data(), int(bmp.size())), 1);
        if (!picture) std::exit(3);
        if (close) SDL_FreeSurface(picture);
    } else if (probe.rfind("music", 0) == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (Mix_OpenAudio(8000, AUDIO_U8, 1, 512) != 0) std::exit(3);
        const auto wav = test_support::wav({.milliseconds = 2});
        Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
        if (!music) std::exit(3);
        if (close) Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
    }
    SDL_Quit();
}

// Runs before main in the copy, which then runs no test and ends, leak check included.
const bool probed = [] {
    if (const char* probe = std::getenv(kProbeVariable)) runProbe(probe);
    return true;
}();

struct ProbeResult {
    int status = -1;
    std::string output;
};

ProbeResult runCopy(const std::string& probe) {
    const std::string command = std::string(kProbeVariable) + "=" + probe +
                                " ASAN_OPTIONS=detect_leaks=1 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=-* 2>&1";
    ProbeResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        result.output.append(buffer.data(), n);
    result.status = pclose(pipe);
    return result;
}

TEST(LibraryLeaks, OurLeakInAnSdlLibraryCallFailsTheRunAndAClosedOnePasses) {
    ASSERT_TRUE(probed);
    for (const char* probe : {"font", "picture", "music"}) {
        SCOPED_TRACE(probe);
        const ProbeResult leaked = runCopy(probe);
        EXPECT_NE(leaked.status, 0) << leaked.output;
        EXPECT_NE(leaked.output.find("detected memory leaks"), std::string::npos) << leaked.output;

        const ProbeResult closed = runCopy(std::string(probe) + "+close");
        EXPECT_EQ(closed.status, 0) << closed.output;
    }
}

} // namespace

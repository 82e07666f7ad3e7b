#pragma once

#include "tools/contentgen/Generator.h"

#include <cstdint>
#include <vector>

namespace contentgen {

/// Movie packages (platform/movie/FORMAT.md), as bytes.

/// The embedded loading animation `Loading_Quenra`: a looping 1500 x 844 timeline, no script.
[[nodiscard]] std::vector<std::uint8_t> loadingMovie();
/// A story cinematic driven by the script "cinematic.v1": balloons `bocadillo1..n` shown from
/// their frames, a `nextButton`, root property `textos`; scriptData {"balloonFrames", "endFrame"}.
[[nodiscard]] std::vector<std::uint8_t> cinematicMovie(const LevelPlan& level,
                                                       const CinematicPlan& cinematic);
/// The padlock movie "Candado", driven by the script "padlock.v1": the unlock animation of 78
/// frames (the shackle lifts and swings open, then the padlock fades); scriptData {"endFrame": 78}.
[[nodiscard]] std::vector<std::uint8_t> padlockMovie();
/// A level movie: one class per name (the plan's class and `alsoClasses`) with the level
/// contract's constants. `screenshot` receives a small picture of the scene with its items.
[[nodiscard]] std::vector<std::uint8_t> levelMovie(const MoviePlan& plan, Output& out,
                                                   std::vector<std::uint8_t>* screenshot);
/// The game sounds movie: class "GamePlaySounds" with a `sound_<name>` constant per game sound.
[[nodiscard]] std::vector<std::uint8_t> gamePlaySoundsMovie();

} // namespace contentgen

#pragma once

namespace game::embedded {

/// Adds to `EmbeddedFiles` every file this build compiled in (defined by the generated
/// library `game_builtin_files`; it adds nothing when the build had no content generator).
/// Call it once, first thing in main().
void registerBuiltInFiles();

} // namespace game::embedded

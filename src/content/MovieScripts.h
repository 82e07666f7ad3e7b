#pragma once
// The compiled scripts the content movies name (README.md beside this file).

namespace platform::movie {
class ScriptRegistry;
}

namespace game::content {

/// Registers every script of the content movies: the story cinematics' "cinematic.v1", the
/// card-pack openings' "cardpack.v1" and the padlock's "padlock.v1". A name already registered
/// keeps its script, so a second call changes nothing.
void registerMovieScripts(platform::movie::ScriptRegistry& registry);

} // namespace game::content

/*
 * Ties each script class to the name the class itself declares, so that a movie naming a script
 * can be given the matching class.
 */
#include "content/MovieScripts.h"

#include "content/CardPackScript.h"
#include "content/CinematicScript.h"
#include "platform/movie/MovieScript.h"

namespace game::content {

void registerMovieScripts(platform::movie::ScriptRegistry& registry) {
    registry.add<CinematicScript>(CinematicScript::NAME);
    registry.add<CardPackScript>(CardPackScript::NAME);
    registry.add<LegacyCardPackScript>(LegacyCardPackScript::NAME);
    registry.add<PadlockScript>(PadlockScript::NAME);
}

} // namespace game::content

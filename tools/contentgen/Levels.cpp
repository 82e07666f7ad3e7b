// Level content: the level movies and screenshots on the content server, the level folders of
// the content folder (item names, music), the chapter covers, the cinematics, and the sounds.
#include "tools/contentgen/Art.h"
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/Movies.h"
#include "tools/contentgen/Sound.h"

#include <map>

namespace contentgen {

void writeLevels(Output& out) {
    std::map<std::string, std::vector<std::uint8_t>> screenshots; // by movie class
    int seed = 0;
    for (const auto& chapter : chapterPlans()) {
        Canvas cover(600, 400);
        art::scene(cover.cr(), chapter.levels.front().movie->scene, 600, 400);
        art::text(cover.cr(), "Chapter " + std::to_string(std::stoi(chapter.id) + 1), {0, 300, 600, 90}, 60,
                  art::WHITE, art::Align::Center, true, "Comic Neue", 5, art::DARK);
        out.game("levels/" + chapter.id + "/img/mapSelection.jpg", cover.jpeg());

        for (const auto& level : chapter.levels) {
            const MoviePlan& movie = *level.movie;
            if (!screenshots.contains(movie.className)) {
                const auto bytes = levelMovie(movie, out, &screenshots[movie.className]);
                out.server("qmk/assets/" + movie.assetsPath(), bytes);
            }
            out.server("qmk/assets/" + level.folder() + "/img/shareScreenShot.jpg",
                       screenshots[movie.className]);
            const auto music = sound::mp3(sound::tune(++seed, 12.0));
            out.game(level.folder() + "/sound/bg_loop.mp3", music);
            out.server("qmk/assets/" + level.folder() + "/sound/bg_loop.mp3", music);
            for (const auto& cinematic : level.cinematics)
                out.server("qmk/assets/" + level.cinematicPath(cinematic.kind),
                           cinematicMovie(level, cinematic));
        }
    }
    // Nothing plays it: the locks of the map animate from the embedded padlock atlas.
    out.game("global/ui/animations/Candado.qmv", padlockMovie());
}

void writeSounds(Output& out) {
    out.game("global/sound/MainMenuLoop.mp3", sound::mp3(sound::tune(0, 16.0)));
    out.game("global/ui/gameplay/sound/GamePlaySounds.qmv", gamePlaySoundsMovie());
}

} // namespace contentgen

// The levels, chapters and scenes the generator makes. One plan feeds the configuration document,
// the level movies, the translations and the cinematics, so that they always agree.
#include "tools/contentgen/Art.h"
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/SevenDiffArt.h"

#include "platform/movie/MoviePackage.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace contentgen {

namespace {

struct Area {
    int x, y, w, h;
};

// Places items inside `area` without overlaps, deterministically (a small LCG from `seed`).
void place(std::vector<ItemPlan>& items, std::size_t from, std::size_t to, Area area, unsigned seed,
           const std::vector<ItemPlan>& existing = {}) {
    unsigned state = seed * 2654435761u + 1;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (std::size_t i = from; i < to; ++i) {
        auto& it = items[i];
        bool done = false;
        for (int attempt = 0; attempt < 4000 && !done; ++attempt) {
            const int maxX = std::max(0, area.w - it.size), maxY = std::max(0, area.h - it.size);
            it.x = area.x + int(next() % unsigned(maxX + 1));
            it.y = area.y + int(next() % unsigned(maxY + 1));
            done = true;
            auto clash = [&](const ItemPlan& o) {
                return it.x < o.x + o.size + 6 && o.x < it.x + it.size + 6 && it.y < o.y + o.size + 6 &&
                       o.y < it.y + it.size + 6;
            };
            for (std::size_t k = 0; k < i && done; ++k)
                if (clash(items[k])) done = false;
            for (const auto& o : existing)
                if (done && clash(o)) done = false;
        }
        if (!done) throw std::runtime_error("cannot place item '" + it.name + "' in its scene");
    }
}

ItemPlan item(const std::string& kind, int variant, std::optional<int> difficulty, int size = 96,
              std::string type = {}) {
    ItemPlan p;
    p.name = kind;
    p.kind = kind;
    p.variant = variant;
    p.difficulty = difficulty;
    p.size = size;
    p.type = std::move(type);
    return p;
}

std::vector<MoviePlan> makeMovies() {
    const auto& kinds = art::objectKinds();
    std::vector<MoviePlan> movies;

    // Table scene: hidden objects (00_01) and seven differences (00_04, window x 200..764.5).
    // Every touchable item is of class 0; the first four are the first tutorial's targets.
    {
        MoviePlan m{"LevelData_MESA", "levels/00/01", "mesa", {}, {"LevelData_00_01"}};
        for (int i = 0; i < 20; ++i)
            m.items.push_back(item(kinds[std::size_t(i)], i, 0, 84 + (i * 7) % 30));
        for (int i = 0; i < 4; ++i)
            m.items[std::size_t(i)].type = "tutorial";
        m.items[18].type = "notouch";
        m.items[18].difficulty.reset();
        m.items[19].type = "notouch";
        m.items[19].difficulty.reset();
        m.items[2].shadow = true;
        m.items[12].shadow = true;
        place(m.items, 0, 10, {204, 330, 556, 480}, 11);
        place(m.items, 10, 18, {800, 330, 660, 480}, 12);
        place(m.items, 18, 20, {40, 40, 1400, 240}, 13);
        movies.push_back(std::move(m));
    }
    // Town hall: classes 0..4, shadows (one with the "y," spelling), specials, two animations.
    {
        MoviePlan m{"LevelData_AYTO", "levels/00/02", "ayto", {}, {"LevelData_00_02"}};
        const int classes[] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4};
        for (int i = 0; i < 18; ++i)
            m.items.push_back(item(kinds[std::size_t(i + 4)], i + 2, classes[i], 80 + (i * 11) % 34));
        m.items.push_back(item("llave", 1, 1, 86, "special"));
        m.items.back().virtualGood = "BOOSTER_HINT_2";
        m.items.push_back(item("anillo", 2, 2, 80, "special")); // rewards the default card
        m.items.push_back(item("ancla", 3, 1, 96, "specialPlot"));
        m.items.back().message = "ancla_message";
        m.items.push_back(item("taza", 4, std::nullopt, 90, "notouch"));
        m.items[3].shadow = true;
        m.items[8].shadow = true;
        m.items[8].shadowTypo = true;
        m.items[14].shadow = true;
        m.items[5].message = m.items[5].name + "_message";
        place(m.items, 0, m.items.size(), {40, 380, 1420, 440}, 21);
        // The animations fly over the upper hall; they are drawn from their own atlases.
        ItemPlan bird = item("Pajaro1", 0, std::nullopt, 120, "animation");
        bird.x = 300;
        bird.y = 120;
        ItemPlan butterfly = item("Mariposa1", 1, std::nullopt, 90, "animation");
        butterfly.x = 1100;
        butterfly.y = 200;
        m.items.push_back(bird);
        m.items.push_back(butterfly);
        movies.push_back(std::move(m));
    }
    // Street: a time-attack hidden-object scene, four items of each class.
    {
        MoviePlan m{"LevelData_CALLE", "levels/00/03", "calle", {}, {}};
        for (int i = 0; i < 20; ++i)
            m.items.push_back(item(kinds[std::size_t((i + 9) % 24)], i + 5, i / 4, 80 + (i * 5) % 30));
        place(m.items, 0, 20, {30, 420, 1440, 400}, 31);
        movies.push_back(std::move(m));
    }
    // Garden: the puzzle scene (the mode uses the picture only; a few decorations).
    {
        MoviePlan m{"LevelData_VERT", "levels/01/01", "vert", {}, {}};
        for (int i = 0; i < 3; ++i)
            m.items.push_back(item(kinds[std::size_t(i + 13)], i, std::nullopt, 90, "notouch"));
        place(m.items, 0, 3, {100, 500, 1300, 300}, 41);
        movies.push_back(std::move(m));
    }
    // Square: the hidden-star scene (any drawn item with difficulty up to the stars may hide it).
    {
        MoviePlan m{"LevelData_PLAZA", "levels/01/02", "plaza", {}, {}};
        const int classes[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 4};
        for (int i = 0; i < 11; ++i)
            m.items.push_back(item(kinds[std::size_t(i * 2 + 1)], i + 7, classes[i], 90 + (i * 9) % 30));
        m.items.push_back(item(kinds[4], 0, std::nullopt, 90, "notouch"));
        place(m.items, 0, m.items.size(), {40, 440, 1420, 380}, 51);
        movies.push_back(std::move(m));
    }
    // The seven-differences levels' own scenes.
    for (auto& m : sevendiff::moviePlans())
        movies.push_back(std::move(m));
    return movies;
}

Json steps(std::initializer_list<std::pair<long, std::vector<int>>> list) {
    Json out = Json::array();
    for (const auto& [points, counts] : list) {
        Json objects = Json::array();
        for (int c = 0; c < 5; ++c)
            objects.push_back(c < int(counts.size()) ? counts[std::size_t(c)] : 0);
        out.push_back({{"points", points}, {"objects", objects}});
    }
    return out;
}

const MoviePlan* movie(const std::vector<MoviePlan>& movies, const std::string& name) {
    for (const auto& m : movies)
        if (m.className == name) return &m;
    throw std::runtime_error("no movie plan " + name);
}

} // namespace

std::string MoviePlan::assetsPath() const {
    return folder + "/swf/" + className + platform::movie::MoviePackage::EXTENSION;
}

std::string LevelPlan::cinematicPath(const std::string& kind) const {
    return folder() + "/cinematics/" + kind + platform::movie::MoviePackage::EXTENSION;
}

const std::vector<MoviePlan>& moviePlans() {
    static const std::vector<MoviePlan> movies = makeMovies();
    return movies;
}

const std::vector<ChapterPlan>& chapterPlans() {
    static const std::vector<ChapterPlan> chapters = [] {
        const auto& movies = moviePlans();
        const Json sharedSteps = steps({{0, {6}},
                                        {6000, {8}},
                                        {200000, {8, 2}},
                                        {400000, {6, 4}},
                                        {850000, {6, 4, 2}},
                                        {1500000, {5, 4, 4}},
                                        {2000000, {6, 4, 4, 1}},
                                        {3500000, {4, 4, 4, 2, 1}}});
        std::vector<ChapterPlan> out;
        ChapterPlan c0{"00", "LAYOUT_TYPE_4_1", {}};
        LevelPlan l1{
            "00_01", "ho", movie(movies, "LevelData_MESA"), {{"post_cinematic", {43, 73, 83, 90, 94}, 100}}};
        l1.rewards = {{"2", "BOOSTER_GLOW_1"}, {"5", "BOOSTER_COMBO_FIXED_3"}};
        l1.difficulty = steps({{0, {4}}, {6000, {8}}, {210000, {10}}, {2000000, {12}}, {3500000, {15}}});
        LevelPlan l2{"00_02",
                     "ho",
                     movie(movies, "LevelData_AYTO"),
                     {{"pre_cinematic", {29, 30, 56, 57}, 59}, {"post_cinematic", {26, 57}, 61}}};
        l2.minStars = 1;
        l2.rewards = {{"5", "BOOSTER_HINT_4"}};
        l2.difficulty = sharedSteps;
        l2.titleY = "down";
        LevelPlan l3{"00_03", "ho", movie(movies, "LevelData_CALLE"), {{"post_cinematic", {20, 40, 60}, 70}}};
        l3.timeAttack = true;
        l3.minStars = 2;
        l3.rewards = {{"5", "BOOSTER_SLOW_COMBO"}};
        l3.difficulty = steps({{0, {50}},
                               {200000, {50, 50}},
                               {850000, {50, 50, 50}},
                               {2000000, {50, 50, 50, 50}},
                               {3500000, {50, 50, 50, 50, 50}}});
        LevelPlan l4{
            "00_04", "7Diff", movie(movies, "LevelData_DIFF_MESA"), {{"pre_cinematic", {25, 45}, 55}}};
        l4.minStars = 3;
        l4.rewards = {{"5", "BOOSTER_GLOW_1"}, {"3", "BOOSTER_ANTIPENALTY_20_1"}};
        l4.difficulty = sharedSteps;
        l4.extraData = {{"bgXOffset", sevendiff::WINDOW_LEFT}};
        l4.titleY = "down";
        c0.levels = {l1, l2, l3, l4};
        out.push_back(std::move(c0));

        // A placeholder second chapter with a level of every mode.
        ChapterPlan c1{"01", "LAYOUT_TYPE_7_2", {}};
        LevelPlan p1{"01_01", "puzzle", movie(movies, "LevelData_VERT"), {}};
        p1.difficulty = Json::array({{{"points", 0}, {"pieces", 6}, {"columns", 12}, {"rows", 6}},
                                     {{"points", 10000}, {"pieces", 12}, {"columns", 12}, {"rows", 6}},
                                     {{"points", 20000}, {"pieces", 16}, {"columns", 12}, {"rows", 6}}});
        p1.rewards = {{"5", "BOOSTER_STOP_TIME_5_1"}};
        LevelPlan p2{"01_02", "hstars", movie(movies, "LevelData_PLAZA"), {}};
        p2.minStars = 4;
        p2.difficulty = steps({{0, {1}}});
        p2.rewards = {{"5", "BOOSTER_HOVERGLOW_5_1"}};
        p2.titleY = "down";
        LevelPlan p3{"01_03", "ho", movie(movies, "LevelData_PLAZA"), {}};
        p3.minStars = 5;
        p3.difficulty = sharedSteps;
        p3.rewards = {{"3", "BOOSTER_HINT_4"}};
        LevelPlan p4{"01_04", "7Diff", movie(movies, "LevelData_DIFF_CALLE"), {}};
        p4.minStars = 6;
        p4.difficulty = sharedSteps;
        p4.extraData = {{"bgXOffset", sevendiff::WINDOW_LEFT}};
        p4.rewards = {{"5", "BOOSTER_ANTIPENALTY_20_1"}};
        p4.titleY = "down";
        c1.levels = {p1, p2, p3, p4};
        out.push_back(std::move(c1));
        return out;
    }();
    return chapters;
}

std::pair<std::string, std::string> objectLabels(const std::string& kind) {
    static const std::map<std::string, std::pair<std::string, std::string>> labels = {
        {"llave", {"Key", "Llave"}},       {"taza", {"Cup", "Taza"}},
        {"libro", {"Book", "Libro"}},      {"vela", {"Candle", "Vela"}},
        {"reloj", {"Clock", "Reloj"}},     {"sombrero", {"Hat", "Sombrero"}},
        {"gafas", {"Glasses", "Gafas"}},   {"botella", {"Bottle", "Botella"}},
        {"manzana", {"Apple", "Manzana"}}, {"paraguas", {"Umbrella", "Paraguas"}},
        {"tetera", {"Teapot", "Tetera"}},  {"campana", {"Bell", "Campana"}},
        {"pez", {"Fish", "Pez"}},          {"hoja", {"Leaf", "Hoja"}},
        {"corona", {"Crown", "Corona"}},   {"seta", {"Mushroom", "Seta"}},
        {"jarron", {"Vase", "Jarrón"}},    {"pelota", {"Ball", "Pelota"}},
        {"lapiz", {"Pencil", "Lápiz"}},    {"lampara", {"Lamp", "Lámpara"}},
        {"bota", {"Boot", "Bota"}},        {"pluma", {"Feather", "Pluma"}},
        {"anillo", {"Ring", "Anillo"}},    {"ancla", {"Anchor", "Ancla"}},
    };
    auto it = labels.find(kind);
    return it == labels.end() ? std::pair{kind, kind} : it->second;
}

const std::vector<std::string>& gamePlaySoundNames() {
    static const std::vector<std::string> names = {"objectFoundSound",
                                                   "objectFoundSound2",
                                                   "objectFoundSound3",
                                                   "objectFoundSound4",
                                                   "objectFoundSound5",
                                                   "objectFoundSound6",
                                                   "objectFoundSound7",
                                                   "objectFoundSound8",
                                                   "objectFoundSound9",
                                                   "aplausos",
                                                   "vitores",
                                                   "magia",
                                                   "magia_estrellas",
                                                   "dados_largos",
                                                   "booster",
                                                   "2sg",
                                                   "objeto_malo",
                                                   "maquina_registradora",
                                                   "puntuacion_final",
                                                   "loop_puntuacion_cash",
                                                   "cuenta_atras_time_attack",
                                                   "fin_suma_puntos",
                                                   "seleccion_escenas",
                                                   "loop_bg_breakdown",
                                                   "popup",
                                                   "energyDown",
                                                   "slots_item_sound",
                                                   "slots_prize_animation",
                                                   "slots_prize",
                                                   "slots_stop_item",
                                                   "slots_yeah",
                                                   "slots_spin_mov"};
    return names;
}

} // namespace contentgen

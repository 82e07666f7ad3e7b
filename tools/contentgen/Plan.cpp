// The levels, chapters and scenes the generator makes. One plan feeds the configuration document,
// the level movies, the translations and the cinematics, so that they always agree.
#include "tools/contentgen/Art.h"
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/SceneArt.h"
#include "tools/contentgen/SevenDiffArt.h"

#include "platform/movie/MoviePackage.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace contentgen {

namespace {

struct Area {
    int x, y, w, h;
};

// How items may lie in one area of a scene.
struct PlaceRules {
    double maxBoxOverlap = 0.3; ///< of the smaller item's square that another item's square may cover
    double maxHidden = 0.4;     ///< of an item's shape that foreground pieces and items above may hide
    int hiddenEvery = 2;        ///< every n-th item is placed partly hidden (0: none asked for)
    Area keepOut{0, 0, 0, 0};   ///< no item's square touches this part of the scene
};

// Places a scene's items, front to back (the list's order, the head on top), deterministically (a
// small LCG from the seed). Items may overlap and lie behind the scene's foreground pieces, but
// every item keeps most of its shape, and at least MIN_OWN pixels of it, uncovered: a tap finds it.
class Layout {
public:
    static constexpr int W = 1500, H = 844;
    static constexpr int MIN_OWN = 320;

    explicit Layout(std::string scene)
        : scene_(std::move(scene)), fg_(std::size_t(W) * H, 0), above_(std::size_t(W) * H, 0) {
        Canvas mask(W, H);
        foregroundPath(mask.cr(), scene_);
        cairo_set_source_rgba(mask.cr(), 0, 0, 0, 1);
        cairo_set_line_width(mask.cr(), 5);
        cairo_fill_preserve(mask.cr());
        cairo_stroke(mask.cr());
        const auto rgba = mask.rgba();
        for (std::size_t p = 0; p < fg_.size(); ++p)
            fg_[p] = rgba[p * 4 + 3] > 96 ? 1 : 0;
        // What the level's bars cover on a 16:9 screen hides an item as a foreground piece does:
        // the top bar, its clock and close button, the heroine's portrait, the label panel with
        // its counter and the bottom bar.
        for (const Area& bar : {Area{230, 0, 1045, 52}, Area{630, 0, 165, 155}, Area{840, 5, 90, 85},
                                Area{140, 610, 140, 140}, Area{630, 645, 240, 60}, Area{0, 700, W, H - 700}})
            for (int y = bar.y; y < bar.y + bar.h; ++y)
                for (int x = bar.x; x < bar.x + bar.w; ++x)
                    fg_[std::size_t(y) * W + std::size_t(x)] = 1;
    }

    void place(std::vector<ItemPlan>& items, std::size_t from, std::size_t to, Area area, unsigned seed,
               PlaceRules rules = {}) {
        unsigned state = seed * 2654435761u + 1;
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (std::size_t i = from; i < to; ++i) {
            auto& it = items[i];
            const auto shape = shapeOf(it);
            const bool wantHidden = rules.hiddenEvery > 0 && i % std::size_t(rules.hiddenEvery) == 1;
            int checked = 0;
            bool done = false;
            for (int attempt = 0; attempt < 6000 && !done; ++attempt) {
                const int maxX = std::max(0, area.w - it.size), maxY = std::max(0, area.h - it.size);
                it.x = area.x + int(next() % unsigned(maxX + 1));
                it.y = area.y + int(next() % unsigned(maxY + 1));
                bool fits = !(it.x < rules.keepOut.x + rules.keepOut.w && rules.keepOut.x < it.x + it.size &&
                              it.y < rules.keepOut.y + rules.keepOut.h && rules.keepOut.y < it.y + it.size);
                for (std::size_t k = 0; k < items.size() && fits; ++k)
                    if (placed_.count(k) && boxOverlap(it, items[k]) > rules.maxBoxOverlap) fits = false;
                if (!fits) continue;
                ++checked;
                int hidden = 0;
                for (const auto& [px, py] : shape) {
                    const std::size_t at = std::size_t(it.y + py) * W + std::size_t(it.x + px);
                    hidden += (fg_[at] | above_[at]) ? 1 : 0;
                }
                const int total = int(shape.size()), own = total - hidden;
                if (own < std::min(MIN_OWN, total) || hidden > rules.maxHidden * total) continue;
                if (wantHidden && checked < 400 && hidden < 0.15 * total) continue;
                done = true;
            }
            if (!done) throw std::runtime_error("cannot place item '" + it.name + "' in scene " + scene_);
            for (const auto& [px, py] : shape)
                above_[std::size_t(it.y + py) * W + std::size_t(it.x + px)] = 1;
            placed_.insert(i);
        }
    }

private:
    static double boxOverlap(const ItemPlan& a, const ItemPlan& b) {
        const int w = std::min(a.x + a.size, b.x + b.size) - std::max(a.x, b.x);
        const int h = std::min(a.y + a.size, b.y + b.size) - std::max(a.y, b.y);
        if (w <= -6 || h <= -6) return -1;
        const int smaller = std::min(a.size, b.size);
        return double(std::max(w, 0)) * std::max(h, 0) / (double(smaller) * smaller);
    }

    std::vector<std::pair<int, int>> shapeOf(const ItemPlan& item) const {
        const Canvas picture = itemPicture(scene_, item, {.cutForeground = false});
        const auto rgba = picture.rgba();
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (rgba[std::size_t(y * picture.width() + x) * 4 + 3] > 96) out.emplace_back(x, y);
        return out;
    }

    std::string scene_;
    std::vector<std::uint8_t> fg_;    // foreground pieces
    std::vector<std::uint8_t> above_; // shapes of the items placed so far (all above the next)
    std::set<std::size_t> placed_;
};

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

// Gives the items their sizes (from `sizes`, in turn), turns some of them and pulls the colours of
// others towards `tint`, the scene's own colour where they lie.
void dress(std::vector<ItemPlan>& items, const std::vector<int>& sizes, unsigned tint, bool turn = true) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto& it = items[i];
        if (it.type == "animation") continue;
        it.size = sizes[i % sizes.size()];
        if (turn && i % 4 == 1)
            it.rotation = (i % 8 == 1) ? 0.42 : -0.38;
        else if (turn && i % 5 == 3)
            it.rotation = 1.15; // lying on its side
        if (i % 3 == 2) {
            it.tint = tint;
            it.tintAmount = 0.3;
        }
    }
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
        dress(m.items,
              {118, 62, 96, 50, 140, 78, 56, 108, 70, 132, 48, 92, 64, 150, 54, 102, 74, 124, 100, 96},
              0x8A5A30);
        Layout layout(m.scene);
        layout.place(m.items, 0, 10, {204, 330, 556, 480}, 11);
        layout.place(m.items, 10, 18, {800, 330, 660, 480}, 12);
        layout.place(m.items, 18, 20, {480, 128, 380, 104}, 13,
                     {.maxHidden = 0.6, .hiddenEvery = 0}); // the wall shelf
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
        m.items.push_back(item("libro", 9, 0)); // the eighth of class 0 that the difficulty steps ask for
        m.items[3].shadow = true;
        m.items[8].shadow = true;
        m.items[8].shadowTypo = true;
        m.items[14].shadow = true;
        m.items[5].message = m.items[5].name + "_message";
        dress(m.items, {64,  120, 52,  96, 140, 74, 58, 110, 84,  48, 130, 68,
                        100, 56,  146, 80, 60,  92, 70, 62,  104, 90, 76},
              0x8C7A5A);
        // Above the play's bottom bar and the portrait and counter standing on it (from y 620):
        // an object under them could not be tapped.
        Layout(m.scene).place(m.items, 0, m.items.size(), {40, 330, 1420, 290}, 21);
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
        dress(m.items,
              {90, 56, 128, 70, 48, 112, 64, 146, 80, 52, 100, 60, 136, 74, 50, 118, 66, 96, 58, 124},
              0x6A6A72);
        // Above the play's bottom bar, its portrait and its counter, as in the hall.
        Layout(m.scene).place(m.items, 0, 20, {30, 360, 1440, 260}, 31);
        movies.push_back(std::move(m));
    }
    // Garden: the puzzle scene (the mode uses the picture only; a few decorations).
    {
        MoviePlan m{"LevelData_VERT", "levels/01/01", "vert", {}, {}};
        for (int i = 0; i < 3; ++i)
            m.items.push_back(item(kinds[std::size_t(i + 13)], i, std::nullopt, 90, "notouch"));
        Layout(m.scene).place(m.items, 0, 3, {100, 500, 1300, 300}, 41,
                              {.maxBoxOverlap = -0.5, .maxHidden = 1, .hiddenEvery = 0});
        movies.push_back(std::move(m));
    }
    // Square: the hidden-star scene (any drawn item with difficulty up to the stars may hide it).
    {
        MoviePlan m{"LevelData_PLAZA", "levels/01/02", "plaza", {}, {}};
        const int classes[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 4};
        for (int i = 0; i < 11; ++i)
            m.items.push_back(item(kinds[std::size_t(i * 2 + 1)], i + 7, classes[i], 90 + (i * 9) % 30));
        m.items.push_back(item(kinds[4], 0, std::nullopt, 90, "notouch"));
        // More goods, so that every class holds as many targets as the difficulty steps ask for.
        const std::pair<const char*, int> more[] = {{"gafas", 0}, {"manzana", 0}, {"tetera", 0},
                                                    {"pez", 0},   {"corona", 1},  {"jarron", 2},
                                                    {"bota", 2},  {"ancla", 3}};
        for (const auto& [kind, cls] : more)
            m.items.push_back(item(kind, int(m.items.size()), cls));
        // Big crates and baskets (a star fits beneath each), stacked over each other, never turned.
        dress(m.items, {150, 112, 136, 104, 144, 120, 130, 108, 148, 116,
                        126, 96,  118, 140, 106, 132, 110, 146, 124, 102},
              0xA89474, false);
        Layout(m.scene).place(
            m.items, 0, m.items.size(), {30, 340, 1440, 490}, 51,
            {.maxBoxOverlap = 0.45, .maxHidden = 0.45, .hiddenEvery = 2, .keepOut = {540, 400, 420, 240}});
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

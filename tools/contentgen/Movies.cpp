/*
 * Builds the generator's movie packages in memory: it draws pictures with cairo, describes
 * timelines as Json, and hands both to a MoviePackageWriter whose finished bytes are returned. The
 * timeline movies (loading, cinematic, padlock) set a main class and one timeline, while the level
 * and sound movies hold constants alone. Each builder owns its writer, so no state passes between
 * calls, and constants and timelines have to be added before finish() is called. A failure
 * reported by the writer becomes a std::runtime_error. The level movie also sends sheets to Output
 * and can write a full-size picture to disk.
 */
#include "tools/contentgen/Movies.h"

#include "tools/contentgen/Art.h"
#include "tools/contentgen/Documents.h"
#include "tools/contentgen/PuzzleArt.h"
#include "tools/contentgen/SceneArt.h"
#include "tools/contentgen/Sound.h"

#include "platform/movie/MoviePackageWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace contentgen {

namespace {

using platform::movie::MoviePackageWriter;
constexpr double PI = 3.14159265358979323846;

// Turns a failed writer status into an exception, so a builder stops at the first constant that is
// refused instead of returning a package that lacks it.
void check(const platform::movie::Status& s) {
    if (!s) throw std::runtime_error(s.error());
}

// Ends a package and moves its bytes out. `what` goes in front of the writer's error, so a failed
// run names the movie concerned.
std::vector<std::uint8_t> finish(const MoviePackageWriter& w, const std::string& what) {
    auto bytes = w.finish();
    if (!bytes) throw std::runtime_error(what + ": " + bytes.error());
    return std::move(bytes.value());
}

// Runs `draw` on a fresh canvas of w x h pixels. The callback uses plain pixel coordinates from
// the top left corner, because no scale is set beforehand.
Canvas picture(int w, int h, const std::function<void(cairo_t*)>& draw) {
    Canvas c(w, h);
    draw(c.cr());
    return c;
}

// Builds one keyframe record holding the frame number and just the fields passed in. A field left
// out gets no key at all, which the timelines below use to state x and y once and later change
// only rotation, scale or alpha.
Json keyframe(int frame, std::initializer_list<std::pair<const char*, Json>> fields) {
    Json k = {{"frame", frame}};
    for (const auto& [key, value] : fields)
        k[key] = value;
    return k;
}

// A bird (wings up and down) or a butterfly, frame `f` of `count`.
Canvas animationFrame(const std::string& name, int f, int count, int size) {
    // The phase follows a sine over the whole cycle, so the frame after the last would equal frame
    // 0 and the loop closes without a jump. With a count of 8, t is 0 at f = 0, 1 at f = 2, 0 at f
    // = 4 and -1 at f = 6.
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double t = std::sin(2 * PI * f / count);
    // The shapes below are laid out in a 100 x 100 square and scaled to the requested size; a size
    // of 120 gives a factor of 1.2, which widens the outlines too.
    const double s = size / 100.0;
    cairo_scale(cr, s, s);
    // The name alone picks the drawing: one that starts with "Pajaro" gives the bird, and any
    // other name gives the butterfly.
    if (name.rfind("Pajaro", 0) == 0) {
        // `side` mirrors the wing about x = 50. The sign of t matters here: a positive t raises
        // the wing tips and a negative one lowers them, so the bird beats its wings once per
        // cycle.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, 50, 55);
            cairo_curve_to(cr, 50 + side * 20, 40 - 30 * t, 50 + side * 38, 45 - 35 * t, 50 + side * 46,
                           50 - 30 * t);
            cairo_curve_to(cr, 50 + side * 30, 58, 50 + side * 14, 62, 50, 60);
            art::shadeAndOutline(cr, art::BLUE.darker(0.1), 2);
        }
        cairo_arc(cr, 50, 60, 12, 0, 2 * PI);
        art::shadeAndOutline(cr, art::BLUE, 2);
        cairo_move_to(cr, 60, 58);
        cairo_line_to(cr, 70, 61);
        cairo_line_to(cr, 60, 64);
        art::shadeAndOutline(cr, art::ORANGE, 1.5);
    } else {
        // Wing width runs from 0.35 to 1. Taking the absolute value makes the butterfly open twice
        // per cycle, at f = 2 and f = 6 of 8. The lower bound also keeps the factor away from 0,
        // which cairo_scale would reject as a matrix that cannot be inverted.
        const double open = 0.35 + 0.65 * std::abs(t);
        for (int side : {-1, 1}) {
            // The squeeze applies while the path is being built. Cairo keeps path points already
            // transformed, so restoring the matrix before the outline is drawn leaves the wing
            // narrow but its line evenly thick.
            cairo_save(cr);
            cairo_translate(cr, 50, 50);
            cairo_scale(cr, side * open, 1);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, 30, -40, 48, -20, 40, 0);
            cairo_curve_to(cr, 46, 20, 26, 40, 0, 6);
            cairo_restore(cr);
            art::shadeAndOutline(cr, art::PINK, 2);
        }
        cairo_rectangle(cr, 47, 30, 6, 40);
        art::shadeAndOutline(cr, art::DARK, 1.5);
    }
    return c;
}

Canvas shadowPicture(const std::string& scene, const ItemPlan& item, ItemPictureOptions options) {
    // The object's silhouette, dark and soft.
    Canvas src = itemPicture(scene, item, options);
    Canvas c(item.size, item.size);
    // The item's picture serves as a mask, so just its alpha counts and its colours are lost:
    // black at 45% goes wherever the item is opaque. Blurring comes last, to soften the finished
    // edge.
    cairo_set_source_rgba(c.cr(), 0, 0, 0, 0.45);
    cairo_mask_surface(c.cr(), src.surface(), 0, 0);
    c.blur(2);
    return c;
}

} // namespace

std::vector<std::uint8_t> loadingMovie() {
    MoviePackageWriter w;
    const std::string L = "Loading_Quenra";
    w.setMain(L);
    check(w.addConstant(L, "texture_magnifier", "img/magnifier.png",
                        picture(220, 220, [](cairo_t* cr) {
                            art::icon(cr, "magnifier", {0, 0, 220, 220}, art::GOLD);
                        }).png()));
    check(w.addConstant(L, "texture_dot", "img/dot.png", picture(40, 40, [](cairo_t* cr) {
                                                             cairo_arc(cr, 20, 20, 16, 0, 2 * PI);
                                                             art::shadeAndOutline(cr, art::YELLOW, 3);
                                                         }).png()));
    Json instances = Json::array();
    // The magnifier circles the centre once every two seconds.
    Json path = Json::array();
    // Eight steps of 45 degrees give nine keyframes, the last at the same position as the first so
    // that the loop joins up. Integer division puts them at frames 1, 7, 13, 19, 26, 32, 38 and
    // 44; the ninth would fall on 51, so 1 is taken off to keep it within the 50 frames. It has no
    // tween because nothing follows it.
    for (int i = 0; i <= 8; ++i) {
        const double a = 2 * PI * i / 8;
        path.push_back(keyframe(1 + i * 50 / 8 - (i == 8 ? 1 : 0), {{"x", 750 + 90 * std::cos(a)},
                                                                    {"y", 380 + 60 * std::sin(a)},
                                                                    {"rotation", 15 * std::sin(a)},
                                                                    {"tween", i < 8}}));
    }
    instances.push_back({{"name", "magnifier"},
                         {"type", "picture"},
                         {"texture", "texture_magnifier"},
                         {"pivotX", 110},
                         {"pivotY", 110},
                         {"keyframes", path}});
    // The dots light up one after another, 8 frames apart. The first brightens over frames 2 to 9
    // and dims until 17, the second does so over 10 to 17 and 25, the third over 18 to 25 and 33.
    // All three then stay dim until the loop restarts.
    for (int d = 0; d < 3; ++d) {
        Json frames = Json::array();
        const int start = 1 + d * 8;
        // Frame 1 sets the position, which later keyframes don't repeat. The next one is at start
        // + 1, so even for the first dot, where start is 1, it doesn't collide with this one.
        frames.push_back(keyframe(1, {{"x", 690 + d * 60}, {"y", 560}, {"alpha", 0.3}}));
        frames.push_back(
            keyframe(start + 1, {{"alpha", 0.3}, {"scaleX", 1.0}, {"scaleY", 1.0}, {"tween", true}}));
        frames.push_back(
            keyframe(start + 8, {{"alpha", 1.0}, {"scaleX", 1.3}, {"scaleY", 1.3}, {"tween", true}}));
        frames.push_back(keyframe(start + 16, {{"alpha", 0.3}, {"scaleX", 1.0}, {"scaleY", 1.0}}));
        instances.push_back({{"name", "dot" + std::to_string(d + 1)},
                             {"type", "picture"},
                             {"texture", "texture_dot"},
                             {"pivotX", 20},
                             {"pivotY", 20},
                             {"keyframes", frames}});
    }
    w.setTimeline(L, {{"width", 1500},
                      {"height", 844},
                      {"fps", 25},
                      {"frames", 50},
                      {"loop", true},
                      {"instances", instances}});
    return finish(w, "Loading_Quenra");
}

// Any kind other than "pre_cinematic" is named "post", so a level id of "00_01" with
// "post_cinematic" gives "Cinematic_00_01_post". `level.movie` must point to a plan, because its
// scene is painted as the background.
std::vector<std::uint8_t> cinematicMovie(const LevelPlan& level, const CinematicPlan& cinematic) {
    MoviePackageWriter w;
    const std::string name =
        "Cinematic_" + level.id + "_" + (cinematic.kind == "pre_cinematic" ? "pre" : "post");
    w.setMain(name);
    Canvas bg(1500, 844);
    art::scene(bg.cr(), level.movie->scene, 1500, 844);
    check(w.addConstant(name, "texture_background", "img/background.jpg", bg.jpeg(80)));
    check(w.addConstant(name, "texture_heroine", "img/heroine.png",
                        picture(360, 600, [](cairo_t* cr) {
                            art::icon(cr, "mujer", {0, 0, 360, 360}, art::PURPLE);
                            art::roundedRect(cr, {70, 330, 220, 270}, 60);
                            art::shadeAndOutline(cr, art::PURPLE, 5);
                            art::icon(cr, "magnifier", {200, 380, 140, 140}, art::GOLD);
                        }).png()));
    check(w.addConstant(name, "texture_balloon", "img/balloon.png",
                        picture(560, 260, [](cairo_t* cr) {
                            art::icon(cr, "balloon_plain", {0, 0, 560, 260}, art::WHITE);
                        }).png()));
    check(w.addConstant(name, "texture_next", "img/next.png",
                        picture(130, 130, [](cairo_t* cr) {
                            art::icon(cr, "arrow_right", {0, 0, 130, 130}, art::GREEN);
                        }).png()));

    const int end = cinematic.endFrame;
    // Without balloons the end frame stands in for the first one, so that the heroine's entry
    // still has a limit to work with.
    const int first = cinematic.balloonFrames.empty() ? end : cinematic.balloonFrames.front();
    Json instances = Json::array();
    instances.push_back({{"name", "background"}, {"type", "picture"}, {"texture", "texture_background"}});
    // The heroine starts at x = -380, wholly outside the left edge since her picture is 360 wide.
    // She arrives by the first balloon or by frame 20, whichever is earlier; the minimum of 2
    // keeps the second keyframe after the first.
    instances.push_back(
        {{"name", "heroine"},
         {"type", "picture"},
         {"texture", "texture_heroine"},
         {"keyframes", Json::array({keyframe(1, {{"x", -380}, {"y", 230}, {"tween", true}}),
                                    keyframe(std::max(2, std::min(first, 20)), {{"x", 80}})})}});
    // These lines are handed out in turn and start again after the fifth balloon.
    static const char* OWN[] = {"Hmm... what happened here?", "Look closer!", "A clue!", "Let's keep going.",
                                "Done!"};
    for (std::size_t i = 0; i < cinematic.balloonFrames.size(); ++i) {
        const int from = cinematic.balloonFrames[i];
        // A balloon stays until the frame before the next one, and the last until the frame before
        // the end. Starts 29, 30, 56, 57 with end 59 give 29-29, 30-55, 56-56 and 57-58. The
        // std::max(from, to) below keeps a range at least one frame long if two starts coincide or
        // one lies at the end.
        const int to = i + 1 < cinematic.balloonFrames.size() ? cinematic.balloonFrames[i + 1] - 1 : end - 1;
        // Columns alternate between x = 430 and 690 while y steps through 80, 120 and 160, so a
        // position repeats after six balloons. The text is 480 wide and set in by 40, which leaves
        // equal margins in the 560-wide balloon.
        const int x = 430 + int(i % 2) * 260, y = 80 + int(i % 3) * 40;
        instances.push_back({{"name", "balloon" + std::to_string(i + 1)},
                             {"type", "picture"},
                             {"texture", "texture_balloon"},
                             {"from", from},
                             {"to", std::max(from, to)},
                             {"keyframes", Json::array({keyframe(from, {{"x", x}, {"y", y}})})}});
        instances.push_back({{"name", "bocadillo" + std::to_string(i + 1)},
                             {"type", "text"},
                             {"text", OWN[i % 5]},
                             {"font", "ComicGralNonCCF"},
                             {"size", 30},
                             {"color", "#2A2438"},
                             {"width", 480},
                             {"height", 130},
                             {"align", "center"},
                             {"from", from},
                             {"to", std::max(from, to)},
                             {"keyframes", Json::array({keyframe(from, {{"x", x + 40}, {"y", y + 24}})})}});
    }
    // Inside the middle 1129 units that every screen shape shows (a 4:3 screen cuts the sides).
    instances.push_back({{"name", "nextButton"},
                         {"symbol", "NextButton"},
                         {"button", true},
                         {"keyframes", Json::array({keyframe(1, {{"x", 1160}, {"y", 680}})})}});
    // The clip behind the button's "NextButton" symbol; the two names must match. At x = 1160 and
    // 130 wide, the button ends at 1290, short of 1314.5 where the middle 1129 units stop.
    Json library = {{"NextButton",
                     {{"type", "clip"},
                      {"frames", 1},
                      {"instances", Json::array({{{"type", "picture"}, {"texture", "texture_next"}}})}}}};
    // Starting from an explicit array makes a cinematic without balloons yield an empty list
    // rather than null.
    Json frames = Json::array();
    for (int f : cinematic.balloonFrames)
        frames.push_back(f);
    w.setTimeline(name, {{"width", 1500},
                         {"height", 844},
                         {"fps", 25},
                         {"frames", end},
                         {"loop", false},
                         {"script", "cinematic.v1"},
                         {"scriptData", {{"balloonFrames", frames}, {"endFrame", end}}},
                         {"properties", {{"textos", nullptr}}},
                         {"library", library},
                         {"instances", instances}});
    return finish(w, name);
}

std::vector<std::uint8_t> padlockMovie() {
    MoviePackageWriter w;
    const std::string P = "Candado";
    // One constant sets the timeline length, the final keyframes and the script's endFrame, so the
    // fade finishes exactly on the frame the script is given.
    constexpr int FRAMES = 78;
    w.setMain(P);
    check(w.addConstant(P, "texture_body", "img/body.png", picture(160, 130, [](cairo_t* cr) {
                                                               art::roundedRect(cr, {4, 4, 152, 122}, 20);
                                                               art::shadeAndOutline(cr, art::GOLD, 5);
                                                               cairo_arc(cr, 80, 55, 14, 0, 2 * PI);
                                                               art::shadeAndOutline(cr, art::DARK, 2);
                                                           }).png()));
    check(w.addConstant(P, "texture_shackle", "img/shackle.png", picture(120, 110, [](cairo_t* cr) {
                                                                     // The shackle is one thick open stroke: up the left
                                                                     // leg, over the top and down the right. With y
                                                                     // pointing down, the arc from PI to 2 PI passes
                                                                     // through the upper half. The left leg ends at (15,
                                                                     // 110), the same point the instance uses as its
                                                                     // pivot, so changing this shape means moving the
                                                                     // pivot too.
                                                                     cairo_set_line_width(cr, 18);
                                                                     cairo_move_to(cr, 15, 110);
                                                                     cairo_line_to(cr, 15, 60);
                                                                     cairo_arc(cr, 60, 60, 45, PI, 2 * PI);
                                                                     cairo_line_to(cr, 105, 110);
                                                                     cairo_set_source_rgb(cr, 0.7, 0.72,
                                                                                          0.75);
                                                                     cairo_stroke(cr);
                                                                 }).png()));
    Json instances = Json::array();
    // The shackle lifts (frames 1-30), swings open around its left leg (30-55), then all fades.
    instances.push_back(
        {{"name", "shackle"},
         {"type", "picture"},
         {"texture", "texture_shackle"},
         {"pivotX", 15},
         {"pivotY", 110},
         {"keyframes", Json::array({keyframe(1, {{"x", 75}, {"y", 120}, {"tween", true}}),
                                    keyframe(30, {{"y", 85}, {"rotation", 0}, {"tween", true}}),
                                    keyframe(55, {{"rotation", -40}, {"alpha", 1.0}, {"tween", true}}),
                                    keyframe(FRAMES, {{"alpha", 0.0}})})}});
    // The body has no tween until frame 55, so it stays solid while the shackle moves. The alpha
    // of 1.0 there gives the fade its starting value and keeps it in step with the shackle's.
    instances.push_back({{"name", "body"},
                         {"type", "picture"},
                         {"texture", "texture_body"},
                         {"keyframes", Json::array({keyframe(1, {{"x", 40}, {"y", 110}, {"tween", false}}),
                                                    keyframe(55, {{"alpha", 1.0}, {"tween", true}}),
                                                    keyframe(FRAMES, {{"alpha", 0.0}})})}});
    w.setTimeline(P, {{"width", 240},
                      {"height", 250},
                      {"fps", 25},
                      {"frames", FRAMES},
                      {"loop", false},
                      {"script", "padlock.v1"},
                      {"scriptData", {{"endFrame", FRAMES}}},
                      {"instances", instances}});
    return finish(w, P);
}

std::vector<std::uint8_t> levelMovie(const MoviePlan& plan, Output& out,
                                     std::vector<std::uint8_t>* screenshot) {
    MoviePackageWriter w;
    // The plan's own class and its other names receive identical constants below, so a lookup by
    // any of these names finds the same level.
    std::vector<std::string> classes = {plan.className};
    classes.insert(classes.end(), plan.alsoClasses.begin(), plan.alsoClasses.end());

    Canvas bg(1500, 844);
    if (puzzle::drawsScene(plan.scene))
        puzzle::scene(bg.cr(), plan.scene, 1500, 844);
    else
        art::scene(bg.cr(), plan.scene, 1500, 844);
    const auto backgroundJpeg = bg.jpeg();
    // The blur works on a copy, because the sharp background is needed again for the scene picture
    // further down.
    Canvas blurred(1500, 844);
    blurred.draw(bg, 0, 0);
    blurred.blur(6);
    const auto blurJpeg = blurred.jpeg();

    // The same options go to the atlas pictures, the shadows and the scene picture, so an item is
    // cut the same way in all three.
    const ItemPictureOptions pictures{.cutForeground = plan.itemsBehindForeground};
    AtlasBuilder atlas;
    Json items = Json::array();
    // Points into plan.items, which stays unchanged and outlives this call; the frames are drawn
    // after the main atlas is done.
    std::vector<const ItemPlan*> animations;
    for (const auto& item : plan.items) {
        Json rec = {{"name", item.name}, {"x", item.x}, {"y", item.y}};
        if (item.difficulty) rec["difficulty"] = *item.difficulty;
        if (!item.type.empty()) rec["type"] = item.type;
        // An animation keeps its name, position, type and optional difficulty in the item list,
        // but skips the level atlas, the shadow, the message and the virtual good.
        if (item.type == "animation") {
            animations.push_back(&item);
            items.push_back(rec);
            continue;
        }
        atlas.add(item.name, itemPicture(plan.scene, item, pictures));
        if (item.shadow) {
            const std::string shadowName = item.name + "Sombra";
            atlas.add(shadowName, shadowPicture(plan.scene, item, pictures));
            // The shadow lies 8 right of and 10 below its item: an item at (300, 400) gets (308,
            // 410). With shadowTypo set, the vertical value is stored under the key "y," and the
            // record has no "y" key.
            Json shadow = {{"name", shadowName}, {"x", item.x + 8}};
            shadow[item.shadowTypo ? "y," : "y"] = item.y + 10;
            rec["shadow"] = shadow;
        }
        if (!item.message.empty()) rec["message"] = item.message;
        if (!item.virtualGood.empty()) rec["VirtualGoodShortCode"] = item.virtualGood;
        items.push_back(rec);
    }
    // Packing waits until every item and shadow has been added, since the picture, the mask and
    // the XML are all taken from the finished layout.
    atlas.build();
    const auto atlasPng = atlas.picture().png();
    const auto maskPng = atlas.mask().png();
    out.sheet(plan.className, atlas.picture());

    for (const auto& cls : classes) {
        check(w.addConstant(cls, "texture_background", "img/background.jpg", backgroundJpeg));
        check(w.addConstant(cls, "texture_backgroundBlur", "img/background_blur.jpg", blurJpeg));
        check(w.addConstant(cls, "json_gameObjects", "data/level_items.json", items.dump(1)));
        check(w.addConstant(cls, "atlas_gameObjects", "img/level_atlas.png", atlasPng));
        check(w.addConstant(cls, "xml_gameObjects", "data/level_atlas.xml", atlas.xml("level_atlas.png")));
        check(w.addConstant(cls, "bitmap_gameObjects", "img/level_atlas_shapes.png", maskPng));
    }
    for (const ItemPlan* anim : animations) {
        AtlasBuilder frames;
        constexpr int COUNT = 8;
        for (int f = 0; f < COUNT; ++f) {
            char suffix[16];
            // Frame names count from 1 with two digits, for example "Pajaro1_01" to "Pajaro1_08",
            // so sorting by name keeps playing order.
            std::snprintf(suffix, sizeof suffix, "_%02d", f + 1);
            frames.add(anim->name + suffix, animationFrame(anim->name, f, COUNT, anim->size));
        }
        frames.build();
        std::string lower = anim->name;
        // File paths use the lower-case name while constants keep the original: "anim/pajaro1.png"
        // belongs to "atlas_animationPajaro1". The unsigned char parameter matters because
        // std::tolower is undefined for negative values.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        const auto png = frames.picture().png();
        const auto xml = frames.xml(lower + ".png");
        for (const auto& cls : classes) {
            check(w.addConstant(cls, "atlas_animation" + anim->name, "anim/" + lower + ".png", png));
            check(w.addConstant(cls, "xml_animation" + anim->name, "anim/" + lower + ".xml", xml));
        }
        out.sheet(plan.className + " " + anim->name, frames.picture());
    }

    // The scene as a player sees it: the background with every item at its place, the head on top.
    Canvas shot(1500, 844);
    shot.draw(bg, 0, 0);
    // The list runs front to back, so painting goes in reverse and the first item ends up
    // uncovered. Animations and the separate shadow pictures are not painted here.
    for (auto it = plan.items.rbegin(); it != plan.items.rend(); ++it)
        if (it->type != "animation") shot.draw(itemPicture(plan.scene, *it, pictures), it->x, it->y);
    out.sheet(plan.className + " scene with its items", shot.scaled(0.6));
    if (const auto& sheet = out.options().contactSheet; !sheet.empty()) {
        // Also at full size beside the contact sheet ("sheet-LevelData_MESA.png"), to look at closely.
        const auto png = shot.png();
        // "sheet.png" becomes "sheet" before the class name is appended. The length test leaves a
        // bare ".png" whole instead of cutting it to an empty stem.
        const std::string stem =
            sheet.size() > 4 && sheet.ends_with(".png") ? sheet.substr(0, sheet.size() - 4) : sheet;
        std::ofstream file(stem + "-" + plan.className + ".png", std::ios::binary);
        file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // A file that could not be opened leaves the stream in a failed state, so this test
        // catches that case as well.
        if (!file) throw std::runtime_error("cannot write the scene picture beside " + sheet);
    }
    if (screenshot) {
        Canvas small(600, 338);
        // The scale has to be set before the source, because cairo fixes a source to the matrix in
        // force when it is set. The axes are scaled separately: 0.4 in both would give 337.6 rows,
        // leaving the last of the 338 partly uncovered.
        cairo_scale(small.cr(), 600.0 / 1500, 338.0 / 844);
        cairo_set_source_surface(small.cr(), shot.surface(), 0, 0);
        cairo_paint(small.cr());
        *screenshot = small.jpeg(85);
    }
    return finish(w, plan.className);
}

std::vector<std::uint8_t> gamePlaySoundsMovie() {
    MoviePackageWriter w;
    const std::string G = "GamePlaySounds";
    for (const auto& name : gamePlaySoundNames()) {
        // Long loops as MP3, short effects as WAV: both play through the sound service.
        const auto samples = sound::effect(name);
        // The prefix decides both encoding and extension: "loop_bg_breakdown" becomes
        // "sound/loop_bg_breakdown.mp3" and "popup" becomes "sound/popup.wav". Either way the
        // constant is "sound_" plus the name, so callers need not know the format.
        if (name.rfind("loop_", 0) == 0)
            check(w.addConstant(G, "sound_" + name, "sound/" + name + ".mp3", sound::mp3(samples)));
        else
            check(w.addConstant(G, "sound_" + name, "sound/" + name + ".wav", sound::wav(samples)));
    }
    return finish(w, G);
}

} // namespace contentgen

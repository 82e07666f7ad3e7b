// What the program carries inside itself: the `EmbeddedAssets` movie class (registered as "ui"),
// and the pictures and font of the start-up screens, packed as classes of a second package.
#include "tools/contentgen/Art.h"
#include "tools/contentgen/Documents.h"
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/HiddenObjectArt.h"
#include "tools/contentgen/Movies.h"
#include "tools/contentgen/ThemeAtlases.h"

#include "platform/movie/MoviePackageWriter.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace contentgen {

namespace {

using platform::movie::MoviePackageWriter;

// Draws the built-in pictures and packs them, with fonts, particle settings, the loading movie and
// the loading texts, into two movie packages. writeEmbedded() drives it all: it reads the fonts,
// fills one MoviePackageWriter with addConstant() calls, finishes it and hands the bytes to
// Output, then does the same for the start-up screens. The helpers above it each produce one
// picture, atlas or file content. Failures become exceptions, so a package is written only after
// all its constants were accepted and finish() succeeded.
std::vector<std::uint8_t> readFontFile(const std::vector<std::string>& candidates) {
    // Candidates are tried in order of preference and the first that opens is used, so the bold
    // Comic Neue wins over the regular one when both are installed.
    for (const auto& path : candidates) {
        std::ifstream in(path, std::ios::binary);
        if (in) return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Only the first candidate is named in the message, even when several were tried. The list
    // must not be empty, since front() needs an element.
    throw std::runtime_error("font file not found: " + candidates.front() +
                             " (install fonts-lato and fonts-comic-neue)");
}

// Turns a failed status from the package writer into an exception. Wrapping each addConstant()
// call in it stops the run at the first constant that is refused, before the package is finished.
void check(const platform::movie::Status& s) {
    if (!s) throw std::runtime_error(s.error());
}

// A start-up background of any width at the fixed height of 844. The logo is placed relative to
// the width: at 1126 the 300-pixel icon starts at 563 - 150 = 413 and so sits in the middle, and
// the title gets a box as wide as the picture to be centred in.
Canvas splash(int width, const std::string& title, bool withLogo) {
    Canvas c(width, 844);
    art::scene(c.cr(), "splash", width, 844);
    if (withLogo) {
        art::icon(c.cr(), "magnifier", {width / 2.0 - 150, 120, 300, 300}, art::GOLD);
        art::text(c.cr(), title, {0, 430, double(width), 140}, 110, art::YELLOW, art::Align::Center, true,
                  "Comic Neue", 8, art::DARK);
    }
    return c;
}

// A soft white dot whose opacity falls from the centre to nothing at the edge. Smoke is 64 pixels
// wide and starts at 0.8 opacity; the hint particle is 32 wide, starts fully opaque and gets a
// star on top with radius 16 * 0.8 = 12.8.
Canvas particle(bool smoke) {
    Canvas c(smoke ? 64 : 32, smoke ? 64 : 32);
    cairo_t* cr = c.cr();
    const double r = c.width() / 2.0;
    cairo_pattern_t* g = cairo_pattern_create_radial(r, r, 0, r, r, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, smoke ? 0.8 : 1);
    // The outer stop is fully transparent and Cairo extends a gradient's last colour beyond its
    // end, so the corners outside the circle stay clear and the square picture shows no edge.
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the pattern; this releases the one from the create
    // call, which would otherwise leak.
    cairo_pattern_destroy(g);
    if (!smoke) art::star(cr, r, r, r * 0.8, art::WHITE, 0);
    return c;
}

// The particle configurations are the display list's shipped examples (platform/display/particles),
// copied as they are.
std::string particleConfig(bool smoke) {
    // The directory is a macro supplied by the build. The file is opened in binary mode so that
    // its bytes reach the package unchanged.
    const std::string path = std::string(QM_PARTICLES_DIR) + (smoke ? "/Smoke.pex.xml" : "/Hint.pex.xml");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("particle configuration not found: " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The side of the hidden star's picture: at most 64, the corner its cover object hides.
constexpr int STAR_SIZE = 60;

AtlasBuilder padlockAtlas() {
    // The padlock opens over 24 frames: the shackle lifts and swings, then everything fades.
    AtlasBuilder atlas;
    // One canvas per frame, in three phases: the shackle rises during frames 0 to 10, turns during
    // 10 to 16 and the whole lock fades from 16 on. The min() calls hold each movement at its end
    // value during the later phases.
    for (int f = 0; f < 24; ++f) {
        Canvas c(140, 160);
        cairo_t* cr = c.cr();
        // Reaches 26 pixels at frame 10; frame 5 gives 0.5 * 26 = 13. The divisor is a double
        // because integer division would keep the lift at 0 until frame 10.
        const double lift = std::min(1.0, f / 10.0) * 26;
        // An angle in radians, 0 up to frame 10, then 0.35 at frame 13 and 0.7 from frame 16.
        const double swing = f > 10 ? std::min(1.0, (f - 10) / 6.0) * 0.7 : 0;
        // Frame 20 has opacity 0.5 and the last one, 23, still has 1 - 7 / 8 = 0.125, so the
        // animation does not end on an empty picture.
        const double fade = f > 16 ? 1 - (f - 16) / 8.0 : 1;
        // The lock is first drawn opaque into a group and then painted once with the frame's
        // opacity. Fading each part by itself would let the shackle show through the body where
        // they overlap.
        cairo_push_group(cr);
        cairo_save(cr);
        // Moving to the pivot, rotating and moving back turns the shackle about (100, 70), the
        // right end of its arc, which is raised by the lift. The save and restore around this keep
        // the body and the keyhole in place.
        cairo_translate(cr, 100, 70 - lift);
        cairo_rotate(cr, -swing);
        cairo_translate(cr, -100, -70);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 70, 70, 30, 3.14159265, 2 * 3.14159265);
        // The right leg ends at 82, six pixels below the top of the body at 76. The body is
        // painted later and covers that end while the lock is closed; raised by 26, the leg ends
        // at 56, clear of the body.
        cairo_line_to(cr, 100, 82);
        art::strokeDevice(cr, art::SILVER.darker(0.35), 12);
        cairo_restore(cr);
        art::roundedRect(cr, {20, 76, 100, 78}, 14);
        art::shadeAndOutline(cr, art::GOLD, 4);
        cairo_arc(cr, 70, 108, 9, 0, 2 * 3.14159265);
        art::setColor(cr, art::DARK);
        cairo_fill(cr);
        cairo_rectangle(cr, 66, 110, 8, 22);
        cairo_fill(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, fade);
        char name[32];
        // The two escaped bytes are the UTF-8 form of an accented i, and the escape ends before
        // the m because that is no hexadecimal digit. The names run from 300000 to 300023 after
        // the word; the zero padding makes alphabetical order equal to frame order.
        std::snprintf(name, sizeof name, "S\xC3\xADmbolo 30%04d", f);
        // The canvas is moved into the atlas, so neither it nor the context taken from it may be
        // used after this.
        atlas.add(name, std::move(c));
    }
    // Comes after the last add(), since the callers go on to read the picture and the XML from the
    // returned atlas.
    atlas.build();
    return atlas;
}

// Makes a canvas, lets the callback draw on it and returns it, so that a picture can be drawn and
// encoded inside a single addConstant() call. The callback gets the context only for the duration
// of the call and must not keep or destroy it.
Canvas simplePicture(int w, int h, const std::function<void(cairo_t*)>& draw) {
    Canvas c(w, h);
    draw(c.cr());
    return c;
}

} // namespace

// Both fonts are read first, so a missing font ends the run before anything is drawn or written.
// The packages are then built and written one after the other; an error in the second leaves the
// first already written.
void writeEmbedded(Output& out) {
    const std::vector<std::uint8_t> lato = readFontFile({"/usr/share/fonts/truetype/lato/Lato-Regular.ttf"});
    const std::vector<std::uint8_t> comic =
        readFontFile({"/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
                      "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"});

    // -- EmbeddedAssets: registered as the "ui" namespace ---------------------------------------
    MoviePackageWriter assets;
    // All constants of this package belong to the one class, which is also set as its main class.
    // The constant names are what the game's code asks for: texture_tutorial_down_arrow is the
    // asset "ui.texture.tutorial_down_arrow" of the content check, so renaming one here breaks the
    // lookup.
    const std::string E = "EmbeddedAssets";
    assets.setMain(E);
    {
        Canvas home(1500, 844);
        art::scene(home.cr(), "home", 1500, 844);
        check(assets.addConstant(E, "bitmap_home_bg", "img/home_bg.jpg", home.jpeg()));
        Canvas halloween(1500, 844);
        art::scene(halloween.cr(), "halloween", 1500, 844);
        check(
            assets.addConstant(E, "bitmap_home_halloween_bg", "img/home_halloween_bg.jpg", halloween.jpeg()));
        check(assets.addConstant(E, "texture_tutorial_down_arrow", "img/tutorial_down_arrow.png",
                                 simplePicture(120, 150, [](cairo_t* cr) {
                                     art::icon(cr, "arrow_down", {0, 0, 120, 150}, art::YELLOW);
                                 }).png()));
        check(assets.addConstant(E, "texture_tutorial_right_arrow", "img/tutorial_right_arrow.png",
                                 simplePicture(150, 120, [](cairo_t* cr) {
                                     art::icon(cr, "arrow_right", {0, 0, 150, 120}, art::YELLOW);
                                 }).png()));
        check(assets.addConstant(E, "texture_ObjectLabelsContainerBgMovil", "img/object_labels_movil.png",
                                 smallPhoneLabelsPaper().png()));
        check(assets.addConstant(E, "SmokeConfig", "particles/smoke.pex.xml", particleConfig(true)));
        check(assets.addConstant(E, "SmokeParticle", "particles/smoke.png", particle(true).png()));
        check(assets.addConstant(E, "HintConfig", "particles/hint.pex.xml", particleConfig(false)));
        check(assets.addConstant(E, "HintParticle", "particles/hint.png", particle(false).png()));
        // Picture and XML must come from the same atlas object, or the regions would not match the
        // pixels. The name given to xml() is the picture's file name inside the package folder, so
        // it has to change together with the path on the line before. The padlock and breakdown
        // atlases follow the same pattern.
        auto base = uiAtlas(baseUiRegions());
        check(assets.addConstant(E, "BaseUiAtlas", "atlas/base_ui.png", base.picture().png()));
        check(assets.addConstant(E, "BaseUiAtlasXML", "atlas/base_ui.xml", base.xml("base_ui.png")));
        out.sheet("BaseUiAtlas", base.picture());
        check(assets.addConstant(E, "XQFONT_SANS_NOCFF", "fonts/LatoRegularNonCCF.ttf", lato));
        check(assets.addConstant(E, "Loading_Quenra", "movies/Loading_Quenra.qmv", loadingMovie()));
        auto padlock = padlockAtlas();
        check(assets.addConstant(E, "CandadoAtlasPng", "atlas/candado.png", padlock.picture().png()));
        check(assets.addConstant(E, "CandadoAtlasXML", "atlas/candado.xml", padlock.xml("candado.png")));
        out.sheet("CandadoAtlas", padlock.picture());
        // The results' pictures: the hidden-star mode's star, small enough (60 px) to lie wholly
        // under the 64-pixel corner of a square object that covers it.
        AtlasBuilder breakdown;
        breakdown.add("star_full", simplePicture(STAR_SIZE, STAR_SIZE, [](cairo_t* cr) {
                          // 6 px clear all round: the rounded and sewn edges of the baskets and
                          // sacks stay outside it.
                          art::star(cr, STAR_SIZE / 2.0 + 1, STAR_SIZE / 2.0 + 2, STAR_SIZE * 0.4,
                                    art::YELLOW, 3);
                      }));
        breakdown.build();
        check(assets.addConstant(E, "atlas_breakdown", "atlas/breakdown.png", breakdown.picture().png()));
        check(assets.addConstant(E, "xml_breakdown", "atlas/breakdown.xml", breakdown.xml("breakdown.png")));
        // Packed as text with both locales, so these messages can be read without the content
        // folder.
        check(assets.addConstant(E, "LoadingTranslations", "locale/loading_translations.json",
                                 loadingTranslations().dump(2)));
    }
    // finish() returns either the bytes or an error, so the result is tested before it is
    // dereferenced.
    auto assetBytes = assets.finish();
    if (!assetBytes) throw std::runtime_error("EmbeddedAssets: " + assetBytes.error());
    out.embedded("EmbeddedAssets.qmv", *assetBytes);

    // -- The start-up screens' own pictures, one class per screen ---------------------------------
    MoviePackageWriter startup;
    {
        const std::string M = "QuillmarkMobile";
        // The same picture in three widths at one height. The size string goes into both the
        // constant name and the path, as in "splash_1126x844", and the pre-menu backgrounds below
        // use the same widths and the same form, so a new size should be added to both loops.
        for (int w : {1126, 1266, 1500}) {
            const std::string size = std::to_string(w) + "x844";
            const Canvas picture = splash(w, "THE QUILLMARK", true);
            check(startup.addConstant(M, "splash_" + size, "splash/splash_" + size + ".jpg", picture.jpeg()));
            if (w == 1500) out.sheet("splash", picture.scaled(0.4));
        }
        // The start-up package carries the Comic Neue bytes and EmbeddedAssets the Lato ones. The
        // path stays the same whichever of the two Comic Neue files was found.
        check(startup.addConstant(M, "XQFONTNONCCF", "fonts/ComicGralNonCCF.otf", comic));

        const std::string C = "MobileLoadingCircle";
        check(startup.addConstant(C, "label", "circle/label.png",
                                  simplePicture(160, 160, [](cairo_t* cr) {
                                      cairo_arc(cr, 80, 80, 74, 0, 2 * 3.14159265);
                                      art::shadeAndOutline(cr, art::DARK.lighter(0.2), 5);
                                      art::icon(cr, "magnifier", {40, 40, 80, 80}, art::GOLD);
                                  }).png()));
        check(startup.addConstant(C, "circle", "circle/circle.png",
                                  simplePicture(150, 150, [](cairo_t* cr) {
                                      // Starts a fresh sub-path, because cairo_arc() first draws a
                                      // straight line from the current point when there is one.
                                      cairo_new_sub_path(cr);
                                      cairo_arc(cr, 75, 75, 66, 0, 1.6 * 3.14159265);
                                      art::strokeDevice(cr, art::YELLOW, 10);
                                  }).png()));

        const std::string P = "MainPreMenuView";
        for (int w : {1126, 1266, 1500}) {
            const std::string size = std::to_string(w) + "x844";
            Canvas bg(w, 844);
            art::scene(bg.cr(), "calle", w, 844);
            art::text(bg.cr(), "THE QUILLMARK", {0, 40, double(w), 150}, 100, art::YELLOW, art::Align::Center,
                      true, "Comic Neue", 8, art::DARK);
            check(startup.addConstant(P, "background_" + size, "premenu/background_" + size + ".jpg",
                                      bg.jpeg()));
            // Only the widest version goes to the sheets, scaled to 0.4; the others show the same
            // scene at other widths.
            if (w == 1500) out.sheet("pre-menu", bg.scaled(0.4));
        }
        check(startup.addConstant(P, "BOTON_PLAY", "premenu/boton_play.png",
                                  simplePicture(560, 150, [](cairo_t* cr) {
                                      // The call passes no caption, so one picture serves both
                                      // languages. The login button below adds only an icon, in a
                                      // square of 106 with 22 pixels above and below it in the
                                      // height of 150.
                                      art::button(cr, {0, 0, 560, 150}, art::GREEN);
                                  }).png()));
        check(startup.addConstant(P, "BOTON_FACEBOOK", "premenu/boton_facebook.png",
                                  simplePicture(560, 150, [](cairo_t* cr) {
                                      art::button(cr, {0, 0, 560, 150}, art::BLUE);
                                      art::icon(cr, "person", {22, 22, 106, 106}, art::WHITE);
                                  }).png()));

        check(startup.addConstant("UpdateRequiredView", "genericInfo", "screens/generic_info.png",
                                  simplePicture(1500, 844, [](cairo_t* cr) {
                                      art::scene(cr, "splash", 1500, 844);
                                      // The panel spans 300 to 1200 and the arrow 650 to 850, both
                                      // centred on 750, half the picture's width. The arrow ends
                                      // at 430, which leaves the lower part of the panel, down to
                                      // 670, free.
                                      art::panel(cr, {300, 170, 900, 500}, art::PURPLE, 40, 6);
                                      art::icon(cr, "arrow_down", {650, 230, 200, 200}, art::YELLOW);
                                  }).png()));
        check(startup.addConstant("NetworkStatus", "noNetwork", "screens/no_network.png",
                                  simplePicture(600, 400, [](cairo_t* cr) {
                                      art::panel(cr, {0, 0, 600, 400}, art::DARK.lighter(0.2), 30, 6);
                                      // Three arcs about the point (300, 300) with radii 60, 120
                                      // and 180, each running from 225 to 315 degrees. As y grows
                                      // downwards, that quarter faces up and gives the usual
                                      // wireless sign.
                                      for (int i = 1; i <= 3; ++i) {
                                          cairo_new_sub_path(cr);
                                          cairo_arc(cr, 300, 300, 60.0 * i, 3.14159265 * 1.25,
                                                    3.14159265 * 1.75);
                                          art::strokeDevice(cr, art::WHITE, 16);
                                      }
                                      // Drawn after the arcs so that the red stroke lies across
                                      // them.
                                      cairo_move_to(cr, 180, 80);
                                      cairo_line_to(cr, 420, 320);
                                      art::strokeDevice(cr, art::RED, 22);
                                  }).png()));
    }
    // -- The social login view: background, dialog box (3-slice, caps 30 and 44), login button and
    //    the back button's orange skin (3-slice, caps 35 and 26) ----------------------------------
    {
        const std::string L = "FacebookMobileLoginView";
        Canvas bg(1500, 844);
        art::scene(bg.cr(), "plaza", 1500, 844);
        check(startup.addConstant(L, "background", "social/background.jpg", bg.jpeg()));
        // The picture is stretched between its two caps, which take 30 + 44 = 74 pixels, so it
        // must stay larger than that along the stretched side. The panel is inset by 2 pixels on
        // each side to leave room at the border.
        check(startup.addConstant(L, "dialogBox", "social/dialog_box.png",
                                  simplePicture(120, 115, [](cairo_t* cr) {
                                      art::panel(cr, {2, 2, 116, 111}, art::DARK.lighter(0.15), 24, 4);
                                  }).png()));
        check(startup.addConstant(L, "loginButton", "social/login_button.png",
                                  simplePicture(520, 130, [](cairo_t* cr) {
                                      art::button(cr, {0, 0, 520, 130}, art::BLUE);
                                      art::icon(cr, "person", {20, 20, 90, 90}, art::WHITE);
                                  }).png()));
        // The caps take 35 + 26 = 61 pixels here, which leaves a middle part to stretch at this
        // size of 100 by 110. Changing the size or the corners means checking the caps again.
        check(startup.addConstant(L, "backButton", "social/back_button.png",
                                  simplePicture(100, 110, [](cairo_t* cr) {
                                      art::button(cr, {0, 0, 100, 110}, art::ORANGE);
                                  }).png()));
    }
    auto startupBytes = startup.finish();
    if (!startupBytes) throw std::runtime_error("StartupAssets: " + startupBytes.error());
    out.embedded("StartupAssets.qmv", *startupBytes);
}

} // namespace contentgen

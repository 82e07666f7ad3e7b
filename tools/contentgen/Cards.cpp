// Cards and card packs: a picture per booster card (medium and thumbnail sizes) and the three
// pack-opening movies of the shop, driven by the script "cardpack.v1" (the older bronze one by
// "cardpack.legacy").
#include "tools/contentgen/Art.h"
#include "tools/contentgen/BoosterArt.h"
#include "tools/contentgen/Generator.h"

#include "platform/movie/MoviePackageWriter.h"

#include <cctype>
#include <map>
#include <stdexcept>

namespace contentgen {

namespace {

using platform::movie::MoviePackageWriter;

// Turns a failed writer result into an exception carrying its message, so that each step of
// building a movie can be wrapped in one call and the first failure stops it.
void check(const platform::movie::Status& s) {
    if (!s) throw std::runtime_error(s.error());
}

// Makes a blank picture, lets the callback draw on it and moves it out. The context belongs to the
// picture, so the callback must not keep it.
Canvas picture(int w, int h, const std::function<void(cairo_t*)>& draw) {
    Canvas c(w, h);
    draw(c.cr());
    return c;
}

// What a booster does, as an icon and a colour.
std::pair<std::string, art::Color> boosterLook(const std::string& code) {
    auto has = [&](const char* k) { return code.find(k) != std::string::npos; };
    // The first match wins, so the order decides for codes holding two of these words:
    // BOOSTER_HINT_TIME_1 gets the magnifier, not the clock. The words are broader than those used
    // for the thumbnails, so BOOSTER_ZERO_TIME and BOOSTER_STOP_TIME_5_1 share one orange clock
    // here.
    if (has("HINT")) return {"magnifier", art::BLUE};
    if (has("TIME")) return {"clock", art::ORANGE};
    if (has("COMBO")) return {"x2", art::PURPLE};
    if (has("GLOW")) return {"star", art::GOLD};
    if (has("ANTIPENALTY")) return {"heart", art::RED};
    if (has("SILHOUETTE")) return {"person", art::TURQUOISE};
    return {"gift", art::GREEN};
}

// Positions and text sizes are fractions of w and h, so the layout follows the size asked for. The
// code must begin with the eight characters of "BOOSTER_": they are cut off unchecked, and a
// shorter code makes substr throw.
Canvas cardPicture(const std::string& code, int w, int h) {
    return picture(w, h, [&](cairo_t* cr) {
        const auto [iconName, color] = boosterLook(code);
        // The outline grows with the card but stays at least 3: a width of 130 gives 3.25, while
        // 65 would give 1.6 and is raised to 3.
        art::panel(cr, {0, 0, double(w), double(h)}, color, w * 0.1, std::max(3.0, w / 40.0));
        art::roundedRect(cr, {w * 0.1, h * 0.1, w * 0.8, h * 0.55}, w * 0.06);
        art::shadeAndOutline(cr, art::WHITE.withAlpha(0.9), 2);
        art::icon(cr, iconName, {w * 0.2, h * 0.14, w * 0.6, h * 0.47}, color);
        // The number at the end of the code (a duration or a count), when there is one.
        std::string tail = code.substr(code.find_last_of('_') + 1);
        // Codes that end in a word have no number: BOOSTER_ZERO_TIME leaves "TIME", which is
        // dropped. The first character alone is tested.
        if (tail.empty() || !std::isdigit(static_cast<unsigned char>(tail[0]))) tail = "";
        // Keeps just the first word after the prefix: BOOSTER_STOP_TIME_10_2 is labelled "STOP".
        // With no further underscore, as in BOOSTER_SILHOUETTE, find returns npos and the whole
        // rest is kept.
        std::string label = code.substr(8); // after "BOOSTER_"
        label = label.substr(0, label.find('_'));
        art::text(cr, label, {w * 0.06, h * 0.68, w * 0.88, h * 0.14}, h * 0.1, art::WHITE,
                  art::Align::Center, true, "Comic Neue", 2, color.darker(0.6));
        // This is the last number of the code, unlike the first one on the thumbnail:
        // BOOSTER_STOP_TIME_5_4 reads "x4" here and "5s" there.
        if (!tail.empty())
            art::text(cr, "x" + tail, {w * 0.06, h * 0.82, w * 0.88, h * 0.12}, h * 0.09, art::YELLOW,
                      art::Align::Center, true, "Comic Neue", 2, color.darker(0.6));
    });
}

// A collectable card: its name under a picture of what it shows.
Canvas collectablePicture(const std::string& code, const std::string& label, int w, int h) {
    // Uses the same panel, plate and icon proportions as the booster cards, but the caller
    // supplies the label, so the code needs no particular form.
    return picture(w, h, [&](cairo_t* cr) {
        static const std::map<std::string, std::string> icons = {
            {"CARD_LENS", "magnifier"}, {"CARD_CLOCK", "clock"},  {"CARD_KEY", "padlock"},
            {"CARD_MAP", "flag"},       {"CARD_COMPASS", "star"}, {"CARD_LANTERN", "lightning"}};
        // A code without an entry still gets a card, with the gift icon, so a new collectable that
        // is missing from the table goes unnoticed.
        const auto found = icons.find(code);
        const std::string iconName = found != icons.end() ? found->second : "gift";
        art::panel(cr, {0, 0, double(w), double(h)}, art::TURQUOISE, w * 0.1, std::max(3.0, w / 40.0));
        art::roundedRect(cr, {w * 0.1, h * 0.1, w * 0.8, h * 0.55}, w * 0.06);
        art::shadeAndOutline(cr, art::WHITE.withAlpha(0.9), 2);
        art::icon(cr, iconName, {w * 0.2, h * 0.14, w * 0.6, h * 0.47}, art::TURQUOISE);
        art::text(cr, label, {w * 0.06, h * 0.7, w * 0.88, h * 0.2}, h * 0.11, art::WHITE, art::Align::Center,
                  true, "Comic Neue", 2, art::TURQUOISE.darker(0.6));
    });
}

// Builds one keyframe object holding the frame number and just the fields given. A field left out
// is absent from the result, not zero, as with x in the second keyframes of the envelope parts
// below.
Json keyframe(int frame, std::initializer_list<std::pair<const char*, Json>> fields) {
    Json k = {{"frame", frame}};
    for (const auto& [key, value] : fields)
        k[key] = value;
    return k;
}

// Builds a whole movie in memory: first the pictures as named constants, then the instances that
// refer to them by name, then the library and timeline that tie these together. The names are
// plain strings repeated across the steps, so renaming one means changing it everywhere it occurs.
// The result is the finished package's bytes; any failure throws.
std::vector<std::uint8_t> cardPackMovie(const std::string& pack) {
    MoviePackageWriter w;
    const std::string name = "apertura_" + pack;
    w.setMain(name);
    // Parallel to kindNames, with k indexing both. The kind names become part of texture, file and
    // instance names, so the two lists must keep the same order and length.
    const art::Color kinds[] = {art::BRONZE, art::SILVER, art::GOLD};
    const char* kindNames[] = {"Bronze", "Silver", "Gold"};
    // Every movie carries the envelope pictures of all three kinds, whichever pack it is for; the
    // pack's own kind is passed separately in scriptData.
    for (int k = 0; k < 3; ++k) {
        const art::Color c = kinds[k];
        check(w.addConstant(name, std::string("texture_front") + kindNames[k],
                            std::string("img/front_") + kindNames[k] + ".png",
                            picture(520, 300, [&](cairo_t* cr) {
                                art::panel(cr, {0, 0, 520, 300}, c, 24, 5);
                                art::star(cr, 260, 150, 70, art::YELLOW, 4);
                            }).png()));
        check(w.addConstant(name, std::string("texture_top") + kindNames[k],
                            std::string("img/top_") + kindNames[k] + ".png",
                            picture(520, 180, [&](cairo_t* cr) {
                                // The open flap is a triangle with its tip at (260, 10). Keeping
                                // its corners 6 pixels from the sides leaves room for the 5-pixel
                                // outline, half of which falls outside the path.
                                cairo_move_to(cr, 6, 174);
                                cairo_line_to(cr, 260, 10);
                                cairo_line_to(cr, 514, 174);
                                cairo_close_path(cr);
                                art::shadeAndOutline(cr, c.darker(0.15), 5);
                            }).png()));
        check(w.addConstant(name, std::string("texture_bottom") + kindNames[k],
                            std::string("img/bottom_") + kindNames[k] + ".png",
                            picture(520, 320, [&](cairo_t* cr) {
                                art::panel(cr, {0, 0, 520, 320}, c.darker(0.3), 24, 5);
                            }).png()));
    }
    // The pictures from here on do not depend on the kind, so they are added once, outside the
    // loop.
    check(w.addConstant(name, "texture_back", "img/back.png",
                        picture(195, 270, [](cairo_t* cr) {
                            art::panel(cr, {0, 0, 195, 270}, art::PURPLE, 18, 5);
                            art::icon(cr, "magnifier", {40, 70, 115, 115}, art::GOLD);
                        }).png()));
    check(w.addConstant(name, "texture_surpriseCard", "img/surprise_card.png",
                        picture(130, 180, [](cairo_t* cr) {
                            art::panel(cr, {0, 0, 130, 180}, art::PINK, 14, 4);
                            art::text(cr, "?", {0, 20, 130, 140}, 110, art::WHITE, art::Align::Center, true,
                                      "Comic Neue", 5, art::PINK.darker(0.6));
                        }).png()));
    // Drawn without a label; the words come from the separate buttonText instance.
    check(w.addConstant(name, "texture_button", "img/button.png",
                        picture(300, 100, [](cairo_t* cr) {
                            art::button(cr, {0, 0, 300, 100}, art::GREEN);
                        }).png()));

    Json instances = Json::array();
    for (int k = 0; k < 3; ++k)
        instances.push_back({{"name", std::string("bottom") + kindNames[k]},
                             {"type", "picture"},
                             {"texture", std::string("texture_bottom") + kindNames[k]},
                             {"keyframes", Json::array({keyframe(1, {{"x", 490}, {"y", 420}})})}});
    // Five card backs start small at one common point and end in a row. Their final frames run
    // from 20 to 24, so they arrive one after another.
    for (int i = 0; i < 5; ++i) {
        // Gives x = 90, 360, 630, 900 and 1170. The step of 270 against a card width of 195 leaves
        // 75 between neighbours.
        const double x = 90 + i * 270, y = 190;
        instances.push_back(
            {{"name", "BACK" + std::to_string(i)},
             {"symbol", "CardBack"},
             {"from", 2},
             {"keyframes",
              Json::array(
                  {keyframe(2, {{"x", 650}, {"y", 450}, {"scaleX", 0.3}, {"scaleY", 0.3}, {"tween", true}}),
                   keyframe(20 + i, {{"x", x}, {"y", y}, {"scaleX", 1.0}, {"scaleY", 1.0}})})}});
    }
    // For each kind the front goes down from y 440 to 900 by frame 18, and the flap goes up from
    // 270 to -200 by frame 12, both ending at alpha 0. The stage is 844 high, so 900 lies below
    // it.
    for (int k = 0; k < 3; ++k) {
        instances.push_back(
            {{"name", std::string("sobre") + kindNames[k] + "Front"},
             {"type", "picture"},
             {"texture", std::string("texture_front") + kindNames[k]},
             {"keyframes",
              Json::array({keyframe(1, {{"x", 490}, {"y", 440}, {"alpha", 1.0}, {"tween", true}}),
                           keyframe(18, {{"y", 900}, {"alpha", 0.0}})})}});
        instances.push_back(
            {{"name", std::string("topAnimation") + kindNames[k]},
             {"type", "picture"},
             {"texture", std::string("texture_top") + kindNames[k]},
             {"keyframes",
              Json::array({keyframe(1, {{"x", 490}, {"y", 270}, {"alpha", 1.0}, {"tween", true}}),
                           keyframe(12, {{"y", -200}, {"alpha", 0.0}})})}});
    }
    // Makes a text instance with a single keyframe. Its frame is the same value as the start of
    // the instance, so the position is defined from the first frame the text exists.
    auto text = [](const char* n, const char* own, double x, double y, double w, double h, double size,
                   int from, int to) {
        return Json{{"name", n},         {"type", "text"},
                    {"text", own},       {"font", "ComicGralNonCCF"},
                    {"size", size},      {"color", "#FFFFFF"},
                    {"width", w},        {"height", h},
                    {"align", "center"}, {"from", from},
                    {"to", to},          {"keyframes", Json::array({keyframe(from, {{"x", x}, {"y", y}})})}};
    };
    // Exists on frame 1 alone; the message below starts at frame 21 and lasts to 60, the final
    // frame of the timeline.
    instances.push_back(text("loadingControl", "LOADING...", 350, 330, 800, 90, 44, 1, 1));
    instances.push_back(text("mensajes", "NEW CARDS!", 250, 40, 1000, 110, 40, 21, 60));
    instances.push_back({{"name", "btnAceptar"},
                         {"symbol", "AcceptButton"},
                         {"from", 20},
                         {"keyframes", Json::array({keyframe(20, {{"x", 600}, {"y", 620}})})}});
    // Same position, size and starting frame as the button, whose picture is 300x100, so the
    // centred word sits on it.
    instances.push_back(text("buttonText", "OK", 600, 620, 300, 100, 44, 20, 60));

    // The keys here are what the instances name as their symbol: CardBack for the five backs and
    // AcceptButton for btnAceptar. Both are one-frame clips around a single picture.
    Json library = {{"SurpriseCard", {{"type", "picture"}, {"texture", "texture_surpriseCard"}}},
                    {"CardBack",
                     {{"type", "clip"},
                      {"frames", 1},
                      {"instances", Json::array({{{"type", "picture"}, {"texture", "texture_back"}}})}}},
                    {"AcceptButton",
                     {{"type", "clip"},
                      {"frames", 1},
                      {"instances", Json::array({{{"type", "picture"}, {"texture", "texture_button"}}})}}}};
    // Sixty frames at 25 a second play for 2.4 seconds, without looping. The kind is chosen by
    // exact pack name, with both bronze movies mapped to "Bronze"; any name that is not matched
    // becomes "Gold" without an error.
    w.setTimeline(
        name,
        {{"width", 1500},
         {"height", 844},
         {"fps", 25},
         {"frames", 60},
         {"loop", false},
         {"script", pack == "bronce_new" ? "cardpack.legacy" : "cardpack.v1"},
         {"scriptData",
          {{"kind", pack == "bronze" || pack == "bronce_new" ? "Bronze"
                    : pack == "silver"                       ? "Silver"
                                                             : "Gold"}}},
         {"properties",
          {{"cards", nullptr}, {"loadingText", nullptr}, {"mensaje", nullptr}, {"cardsButtonText", nullptr}}},
         {"library", library},
         {"instances", instances}});
    // The result holds either bytes or an error, so it is tested here instead of through check,
    // and the movie's name is put before the message.
    auto bytes = w.finish();
    if (!bytes) throw std::runtime_error(name + ": " + bytes.error());
    return std::move(bytes.value());
}

} // namespace

// The list is built on the first call and shared afterwards, so the reference stays valid. Each
// entry starts with "BOOSTER_", as cardPicture requires, and also serves as a file name and a
// sheet region name; a repeated entry would make the sheet throw.
const std::vector<std::string>& boosterCodes() {
    static const std::vector<std::string> codes = {
        "BOOSTER_HINT_2",           "BOOSTER_HINT_4",           "BOOSTER_HINT_TIME_1",
        "BOOSTER_STOP_TIME_5_1",    "BOOSTER_STOP_TIME_5_2",    "BOOSTER_STOP_TIME_5_4",
        "BOOSTER_STOP_TIME_10_1",   "BOOSTER_STOP_TIME_10_2",   "BOOSTER_STOP_TIME_10_4",
        "BOOSTER_ZERO_TIME",        "BOOSTER_SLOW_COMBO",       "BOOSTER_MAX_COMBO",
        "BOOSTER_MIN_COMBO_2",      "BOOSTER_MIN_COMBO_3",      "BOOSTER_COMBO_FIXED_2",
        "BOOSTER_COMBO_FIXED_3",    "BOOSTER_FREEZE_COMBO_8_1", "BOOSTER_FREEZE_COMBO_12_1",
        "BOOSTER_GLOW_1",           "BOOSTER_HOVERGLOW_5_1",    "BOOSTER_HOVERGLOW_10_1",
        "BOOSTER_HOVERGLOW_20_1",   "BOOSTER_ANTIPENALTY_5_2",  "BOOSTER_ANTIPENALTY_10_1",
        "BOOSTER_ANTIPENALTY_20_1", "BOOSTER_SILHOUETTE"};
    return codes;
}

// Writes the card pictures, then the contact sheet, then the pack movies. The sheet holds 26
// booster and 6 collectable cards at 78x108, for which the packer picks a width of 1024: twelve to
// a row, three rows, 962x332 in the end. All are equally high, so they appear in the order added.
void writeCards(Output& out) {
    AtlasBuilder sheet(1600); // only for the contact sheet
    for (const auto& code : boosterCodes()) {
        const Canvas medium = cardPicture(code, 130, 180);
        out.game("global/cards/img/medium/" + code + ".png", medium.png());
        out.game("global/cards/img/thumb/" + code + ".png", boosterThumb(code).png());
        sheet.add(code, medium.scaled(0.6));
    }
    // The collectable cards that the card packs grant (the local backend's catalogue).
    static const std::pair<const char*, const char*> collectables[] = {
        {"CARD_LENS", "Lens"}, {"CARD_CLOCK", "Clock"},     {"CARD_KEY", "Key"},
        {"CARD_MAP", "Map"},   {"CARD_COMPASS", "Compass"}, {"CARD_LANTERN", "Lantern"}};
    for (const auto& [code, label] : collectables) {
        const Canvas medium = collectablePicture(code, label, 130, 180);
        out.game(std::string("global/cards/img/medium/") + code + ".png", medium.png());
        // Drawn anew at half size instead of scaled down, so the outline stays 3 wide. Booster
        // thumbnails come from boosterThumb and have a different size and design.
        out.game(std::string("global/cards/img/thumb/") + code + ".png",
                 collectablePicture(code, label, 65, 90).png());
        sheet.add(code, medium.scaled(0.6));
    }
    // Has to come after the last add and before picture(), which dereferences the sheet made here.
    sheet.build();
    out.sheet("cards", sheet.picture());
    // "bronce_new": the older bronze movie, with the reduced script.
    for (const char* pack : {"bronze", "silver", "gold", "bronce_new"})
        out.game(std::string("shop/card/animations/apertura_") + pack + ".qmv", cardPackMovie(pack));
}

} // namespace contentgen

/*
 * Draws a booster card's small picture from nothing but the words and numbers in its code. The
 * code is matched against known words to choose an icon, a colour and an optional overlay, and is
 * split at underscores to find the number for the corner. The drawing then goes from back to
 * front: coloured panel, pale inner plate, icon, overlay, number.
 */
#include "tools/contentgen/BoosterArt.h"

#include "tools/contentgen/Art.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace contentgen {

namespace {

struct Look {
    const char* icon;
    art::Color color;
    // Drawn over the icon: "" (nothing), or a short text ("0", "5").
    const char* overlay;
};

// Each booster type's look, by the words of its short code (the longer names first).
Look lookOf(const std::string& code) {
    // Matching is by substring and the first hit wins, so a word containing another must be tested
    // before it: HINT_TIME before HINT, HOVERGLOW before GLOW. The other way round,
    // BOOSTER_HOVERGLOW_5_1 would get the star instead of the pointer.
    const auto has = [&code](const char* word) { return code.find(word) != std::string::npos; };
    if (has("HINT_TIME")) return {"magnifier", art::TURQUOISE, ""};
    if (has("HINT")) return {"magnifier", art::BLUE, ""};
    if (has("ZERO_TIME")) return {"clock", art::RED, "0"};
    if (has("STOP_TIME")) return {"clock", art::ORANGE, ""};
    if (has("SLOW_COMBO")) return {"x2", art::TURQUOISE, ""};
    if (has("FREEZE_COMBO")) return {"x2", art::BLUE, ""};
    if (has("MAX_COMBO")) return {"x2", art::GOLD, "5"};
    if (has("MIN_COMBO")) return {"x2", art::GREEN, ""};
    if (has("COMBO_FIXED")) return {"x2", art::PURPLE, ""};
    if (has("ANTIPENALTY")) return {"heart", art::RED, ""};
    if (has("HOVERGLOW")) return {"pointer", art::GOLD, ""};
    if (has("GLOW")) return {"star", art::GOLD, ""};
    if (has("SILHOUETTE")) return {"person", art::TURQUOISE, ""};
    return {"gift", art::GREEN, ""};
}

// The card's number: the seconds of a timed card ("10s"), the multiplier of a fixed or minimum
// combo card ("x3"); empty for the others (the uses show on the badge in play).
std::string numberOf(const std::string& code) {
    std::vector<std::string> numbers;
    std::string part;
    // Runs one step past the end so that the last part, which has no underscore after it, is
    // collected as well.
    for (std::size_t i = 0; i <= code.size(); ++i) {
        if (i == code.size() || code[i] == '_') {
            if (!part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c)) != 0;
                }))
                numbers.push_back(part);
            part.clear();
        } else {
            part += code[i];
        }
    }
    if (numbers.empty()) return {};
    const auto has = [&code](const char* word) { return code.find(word) != std::string::npos; };
    // The first number is the one shown: BOOSTER_STOP_TIME_10_2 yields "10" and "2" and gives
    // "10s", while BOOSTER_COMBO_FIXED_3 gives "x3". BOOSTER_HINT_2 has a number but matches
    // neither test, so its corner stays empty.
    if (has("STOP_TIME") || has("FREEZE_COMBO") || has("ANTIPENALTY") || has("HOVERGLOW"))
        return numbers[0] + "s";
    if (has("COMBO_FIXED") || has("MIN_COMBO")) return "x" + numbers[0];
    return {};
}

} // namespace

Canvas boosterThumb(const std::string& code) {
    const double w = BOOSTER_THUMB_WIDTH, h = BOOSTER_THUMB_HEIGHT;
    Canvas canvas(BOOSTER_THUMB_WIDTH, BOOSTER_THUMB_HEIGHT);
    cairo_t* cr = canvas.cr();
    const Look look = lookOf(code);
    art::panel(cr, {0.5, 0.5, w - 1, h - 1}, look.color, 7, 2);
    art::roundedRect(cr, {4, 4, w - 8, h - 8}, 5);
    art::shadeAndOutline(cr, art::WHITE.withAlpha(0.92), 1.5);
    art::icon(cr, look.icon, {7, 7, w - 14, h - 14}, look.color);
    // The overlay's box is the middle 40% of the card both ways, which puts the text over the
    // centre of the icon.
    if (*look.overlay != '\0')
        art::text(cr, look.overlay, {w * 0.3, h * 0.3, w * 0.4, h * 0.4}, h * 0.34, art::WHITE,
                  art::Align::Center, true, "Comic Neue", 2, look.color.darker(0.5));
    const std::string number = numberOf(code);
    if (!number.empty())
        art::text(cr, number, {w * 0.42, 0, w * 0.58, h * 0.34}, h * 0.3, art::YELLOW, art::Align::Right,
                  true, "Comic Neue", 2, art::DARK);
    return canvas;
}

} // namespace contentgen

/*
 * Rules of the results view that need no display objects: sizes, texts, address checks, tolerant
 * reading of loosely typed records and the settling of a challenge. The record readers numberOf,
 * textOf and flagOf return a fallback for missing or mistyped fields, and settleChallenge builds
 * on them. It is the one function here that changes its input, writing the new points and the win
 * count back into the challenge data.
 */
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownRules.h"

#include "core/settings/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace game::core::modules::gameplay::breakdown {

// Scales down to fit a square and keeps the proportions, never enlarging. With a side of 100,
// 400x200 becomes 100x50, and 100x400 becomes 25x100. Rounding up keeps a very thin picture at
// least 1 pixel wide or high.
PictureSize fitPicture(int width, int height, int side) {
    if (width <= 0 || height <= 0 || side <= 0) return {std::max(width, 0), std::max(height, 0)};
    if (width <= side && height <= side) return {width, height};
    const double byWidth = double(side) / width * height;
    if (byWidth < side) return {side, int(std::ceil(byWidth))};
    return {int(std::ceil(double(side) / height * width)), side};
}

// A partly filled star is cut by a linear rule: with a width of 45, a fraction of 0.5 gives 30 *
// 0.5 + 6 = 21, and 0 or less gives 6. From 1 on the whole width shows.
double starClipWidth(double starWidth, double fraction) {
    if (fraction >= 1) return starWidth;
    return (starWidth - 15) * std::max(0.0, fraction) + 6;
}

// A started step counts as a whole one: 1.0 in steps of 0.3 gives 4. The negated tests also catch
// NaN, and the result is at least 1.
int countTicks(double value, double step) {
    if (!(value > 0) || !(step > 0)) return 1;
    return std::max(1, int(std::ceil(value / step)));
}

std::string shopTabOf(const std::string& tab) {
    if (tab == "energyScreen" || tab == "cardsScreen" || tab == "packsScreen") return tab;
    return "energyScreen";
}

// Leftover seconds are dropped and negative times show as zero: 3,725,000 ms is 62 minutes, so
// "01H:02M". Hours do not roll over into days.
std::string timeLeftText(std::chrono::milliseconds left) {
    const auto minutes =
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::minutes>(left).count());
    char text[32];
    std::snprintf(text, sizeof text, "%02lldH:%02lldM", minutes / 60, minutes % 60);
    return text;
}

// Without a space, find returns npos and substr gives the whole name.
std::string firstWord(const std::string& name) {
    return name.substr(0, name.find(' '));
}

namespace {

// "https://host:port" of an address, or "" when it is not an https address with a host.
std::string httpsOrigin(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.substr(0, scheme.size()) != scheme) return {};
    const auto rest = url.substr(scheme.size());
    const auto end = rest.find_first_of("/?#");
    const auto authority = rest.substr(0, end);
    // Text before an '@' is user information and not the host, so such an address yields no
    // origin.
    if (authority.empty() || authority.find('@') != std::string_view::npos) return {};
    std::string origin(scheme);
    // Host names ignore case, so lower case makes two origins comparable. The port stays part of
    // the text.
    for (const char c : authority)
        origin += char(std::tolower(static_cast<unsigned char>(c)));
    return origin;
}

double countOf(const platform::Object& record, const char* key) {
    return numberOf(record, key, 0);
}

} // namespace

bool isTrustedPictureUrl(const std::string& url, const std::string& socialEndpoint) {
    const auto origin = httpsOrigin(url);
    if (origin.empty()) return false;
    if (socialEndpoint.empty()) return true;
    // Compares scheme, host and port and leaves out the path. An endpoint that is not https has an
    // empty origin, which cannot match here.
    return origin == httpsOrigin(socialEndpoint);
}

std::string socialEndpoint() {
    const auto settings = settings::Settings::currentOrNull();
    return settings ? settings->getString("social.endpoint", "") : std::string();
}

// An address that already has a '?' gets the new part joined with '&'.
std::string withQuery(const std::string& url, const std::string& query) {
    if (query.empty()) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

// Accepts numbers and numeric strings. strtod reads as far as it can, so "12px" gives 12; text
// without a leading number, or one that is not finite, gives the fallback.
double numberOf(const platform::Object& record, const char* key, double fallback) {
    if (!record.is_object()) return fallback;
    const auto it = record.find(key);
    if (it == record.end()) return fallback;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        const auto& text = it->get_ref<const std::string&>();
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (end != text.c_str() && std::isfinite(v)) return v;
    }
    return fallback;
}

std::string textOf(const platform::Object& record, const char* key) {
    if (!record.is_object()) return {};
    const auto it = record.find(key);
    if (it == record.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    if (it->is_number()) {
        const double v = it->get<double>();
        // A whole number held as a double prints without a fraction, so 3.0 reads "3". The limit
        // keeps the cast within the range of long long; other values are dumped as they are.
        if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string((long long)v);
        return it->dump();
    }
    return {};
}

// Only a real boolean counts: 1 or "true" reads as false.
bool flagOf(const platform::Object& record, const char* key) {
    if (!record.is_object()) return false;
    const auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

// Stores the local player's points, then derives the statuses, the win board and the share result.
// A call that finds two different non-zero scores adds a win to the stored record, so settle each
// result only once.
ChallengeOutcome settleChallenge(platform::Object& challengeData, double scenePoints,
                                 const std::string& waitingText) {
    ChallengeOutcome out;
    if (!challengeData.is_object()) return out;
    const auto isRecord = [&challengeData](const char* key) {
        const auto it = challengeData.find(key);
        return it != challengeData.end() && it->is_object();
    };
    if (!isRecord("player1") || !isRecord("player2")) return out;
    // Every key is in place before references are taken: adding one moves the others.
    if (!isRecord("historic")) challengeData["historic"] = platform::Object::object();
    auto& one = challengeData["player1"];
    auto& two = challengeData["player2"];
    auto& historic = challengeData["historic"];
    // Taken before the local points are overwritten, since the waiting status and "undo" depend on
    // the earlier values.
    const double before1 = countOf(one, "points"), before2 = countOf(two, "points");
    // Player 2 is local only when flagged alone; with both or neither flagged, player 1 is taken.
    const bool localIsTwo = flagOf(two, "isPlayer") && !flagOf(one, "isPlayer");
    auto& local = localIsTwo ? two : one;
    auto& opponent = localIsTwo ? one : two;
    const double opponentBefore = localIsTwo ? before1 : before2;
    local["points"] = scenePoints;
    const double p1 = countOf(one, "points"), p2 = countOf(two, "points");

    if (before1 == 0 && before2 == 0) {
        out.status1 = out.status2 = waitingText;
    } else if (p1 > p2) {
        out.status1 = CHALLENGE_WIN, out.status2 = CHALLENGE_LOSE;
    } else if (p2 > p1) {
        out.status1 = CHALLENGE_LOSE, out.status2 = CHALLENGE_WIN;
    } else {
        out.status1 = out.status2 = CHALLENGE_DRAW;
    }

    // The keys are crossed, on reading and writing alike: player 1's wins are stored under
    // "player2". With 500 against 300 and "player2" at 2, it becomes 3 and the board shows 3 for
    // player 1. A draw or a score of 0 adds nothing.
    double wins1 = countOf(historic, "player2"), wins2 = countOf(historic, "player1");
    if (p1 != 0 && p2 != 0 && p1 != p2) {
        if (p1 > p2)
            historic["player2"] = ++wins1;
        else
            historic["player1"] = ++wins2;
    }
    std::string board = CHALLENGE_BOARD_PATTERN;
    // Replaces the first occurrence of the mark; a pattern without it is left as it is.
    const auto put = [&board](std::string_view mark, double value) {
        if (const auto at = board.find(mark); at != std::string::npos)
            board.replace(at, mark.size(), std::to_string((long long)value));
    };
    put("##Player1##", wins1);
    put("##Player2##", wins2);
    out.board = board;

    const double mine = countOf(local, "points");
    const double theirs = countOf(opponent, "points");
    // An opponent who had no points yet gives "undo", whatever the local score is.
    out.shareResult = opponentBefore == 0 ? "undo" : mine > theirs ? "win" : mine < theirs ? "lose" : "draw";
    out.opponent = textOf(opponent, "name");
    out.points = mine;
    return out;
}

} // namespace game::core::modules::gameplay::breakdown

#pragma once

#include "platform/host/Object.h"

#include <chrono>
#include <string>

namespace game::core::modules::gameplay::breakdown {

/// The size a picture is drawn at inside a square.
struct PictureSize {
    int width = 0;
    int height = 0;
};

/// A picture of `width` x `height` fitted into a square of side `side`: kept when both fit; else
/// the longer side becomes `side` and the other is scaled in proportion, rounded up (200 x 100 in
/// 50 gives 50 x 25).
[[nodiscard]] PictureSize fitPicture(int width, int height, int side);

/// The visible width of a star `starWidth` wide filled to `fraction` (1 or more: the whole star;
/// else (w - 15) x fraction + 6, so that a sliver of a star still shows its point).
[[nodiscard]] double starClipWidth(double starWidth, double fraction);

/// The number of ticks that count `value` up by `step` a tick: at least one.
[[nodiscard]] int countTicks(double value, double step);

/// The shop tab a top-bar pill asks for: "energyScreen", "cardsScreen" and "packsScreen" pass
/// unchanged, anything else (the coins pill's own tab, none) opens "energyScreen".
[[nodiscard]] std::string shopTabOf(const std::string& tab);

/// The time left before a friend may be asked again, as shown on a leaderboard row: whole hours
/// and the remaining whole minutes, two digits each ("17H:05M"); below zero shows "00H:00M".
[[nodiscard]] std::string timeLeftText(std::chrono::milliseconds left);

/// The first word of a name (up to its first blank).
[[nodiscard]] std::string firstWord(const std::string& name);

/// Whether the results screen loads a picture from `url`: only https addresses, and, when the
/// game knows its social network (`socialEndpoint`, its https base), only that network's host
/// and port. Pictures come from other players' records: an address a player typed into their
/// own entry must not make every friend's game fetch from anywhere.
[[nodiscard]] bool isTrustedPictureUrl(const std::string& url, const std::string& socialEndpoint);

/// The social network's base address of the settings ("social.endpoint"), "" without one.
[[nodiscard]] std::string socialEndpoint();

/// `url` with the query `query` ("type=normal&width=110&height=110") added after "?" or "&".
[[nodiscard]] std::string withQuery(const std::string& url, const std::string& query);

/// What the challenge panel shows and shares, worked out from the challenge record.
struct ChallengeOutcome {
    /// The result texts of player 1's and player 2's cards.
    std::string status1, status2;
    /// The score board text ("1 - 2": player 1's wins, then player 2's).
    std::string board;
    /// The share's result from the local player's side: "undo" (the opponent has not played),
    /// "win", "lose" or "draw".
    std::string shareResult;
    /// The opponent's name and the local player's points, for the share.
    std::string opponent;
    double points = 0;
};

/// Texts of the challenge results that are not the translation's.
inline constexpr char CHALLENGE_WIN[] = "You Win!";
inline constexpr char CHALLENGE_LOSE[] = "You Lose!";
inline constexpr char CHALLENGE_DRAW[] = "Draw!";
inline constexpr char CHALLENGE_BOARD_PATTERN[] = "##Player1## - ##Player2##";

/// Settles a challenge as the results show it, writing into `challengeData`:
/// - the local player's side (`isPlayer`) gets `scenePoints` as its `points`;
/// - nobody had a score before this game: both cards read `waitingText`;
/// - otherwise the card with more points reads "You Win!", the other "You Lose!", and equal
///   points read "Draw!" on both;
/// - once both have played, the game counts on the board: the winner's count in `historic` grows
///   by one (player 1's wins are `historic.player2`, player 2's `historic.player1`; a missing
///   count is 0), the first game between the two included; a draw counts for nobody.
/// A record without players gives empty texts and changes nothing.
ChallengeOutcome settleChallenge(platform::Object& challengeData, double scenePoints,
                                 const std::string& waitingText);

/// A number of the results data (a number or a numeric text); `fallback` otherwise.
[[nodiscard]] double numberOf(const platform::Object& record, const char* key, double fallback = 0);

/// A text of the results data (a text, or a number written out); "" otherwise.
[[nodiscard]] std::string textOf(const platform::Object& record, const char* key);

/// True only for a key holding the boolean true.
[[nodiscard]] bool flagOf(const platform::Object& record, const char* key);

} // namespace game::core::modules::gameplay::breakdown

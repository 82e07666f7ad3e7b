/*
 * Turns the loosely typed start payload of a level into typed fields in one constructor pass, then
 * answers small questions from them. Payload-wide values (challenge flag, chosen boosters) are
 * taken before the level entry is looked for, so a payload without that entry still keeps them.
 * The id text is split into two numbers and rebuilt from them on demand, not stored. The tutorial
 * choice is a separate later step that depends on the boosters present at that moment.
 */
#include "core/modules/gameplay/GameLevelStateModel.h"

#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"

#include <charconv>

namespace game::core::modules::gameplay {

namespace {

using platform::Object;

// The field as a non-empty text; nothing when it is missing, not a text or "".
std::optional<std::string> textOf(const Object& entry, const char* key) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string()) return std::nullopt;
    auto text = found->get<std::string>();
    if (text.empty()) return std::nullopt;
    return text;
}

// The whole text must be a number: "07" gives 7, while "7a" stops before the end and gives
// nothing, as do an empty text and a value too large for int. The sign test is needed because
// from_chars accepts a leading minus.
std::optional<int> numberOf(std::string_view digits) {
    int value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [at, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || at != end || value < 0) return std::nullopt;
    return value;
}

std::string twoDigits(const std::optional<int>& n) {
    if (!n) return {};
    return (*n < 10 ? "0" : "") + std::to_string(*n);
}

} // namespace

GameLevelStateModel::GameLevelStateModel(const Object& levelInfoAndBoosters) {
    if (!levelInfoAndBoosters.is_object()) return;
    if (const auto challenge = levelInfoAndBoosters.find("isChallenge");
        challenge != levelInfoAndBoosters.end() && challenge->is_boolean())
        isChallenge = challenge->get<bool>();
    if (const auto boosters = levelInfoAndBoosters.find("boosters");
        boosters != levelInfoAndBoosters.end() && boosters->is_array())
        for (const auto& entry : *boosters) {
            // A bad entry is logged and skipped, so the good ones keep their relative order but
            // move up a slot.
            if (auto card = boosterOf(entry))
                selectedBoosters.push_back(std::move(*card));
            else
                platform::host::log::warn("gameplay", "a chosen booster that is no card: " + entry.dump());
        }

    const auto data = levelInfoAndBoosters.find("levelData");
    if (data == levelInfoAndBoosters.end() || !data->is_object()) return;
    const Object& entry = *data;
    // Cut at the first underscore: "00_01" gives chapter 0 and level 1. With "1_2_3" the rest is
    // "2_3", which is no number, so the chapter is 1 and the level stays unset.
    if (const auto id = textOf(entry, "id"); id && id->find('_') != std::string::npos) {
        const auto cut = id->find('_');
        chapter = numberOf(std::string_view(*id).substr(0, cut));
        level = numberOf(std::string_view(*id).substr(cut + 1));
    }
    levelName = textOf(entry, "name");
    cinematic = textOf(entry, "cinematic");
    postCinematic = textOf(entry, "postCinematic");
    assets = textOf(entry, "assets");
    type = textOf(entry, "type");
    if (const auto d = entry.find("difficulty"); d != entry.end() && !(d->is_string() && d->empty()))
        difficulty = *d;
    levelScreenshot = textOf(entry, "screenshot");
    if (const auto t = entry.find("timeAttack"); t != entry.end() && t->is_boolean())
        timeAttack = t->get<bool>();
    // Null, false, 0 and "" count as no challenge and leave the field null.
    if (const auto c = entry.find("challengeData");
        c != entry.end() && !c->is_null() && *c != false && *c != 0 && *c != "")
        challengeData = *c;
    if (const auto x = entry.find("extraData"); x != entry.end() && x->is_object()) extraData = *x;
    if (const auto r = entry.find("virtualGoodsRewards"); r != entry.end() && !r->is_null())
        virtualGoodsRewards = *r;
    if (auto name = textOf(entry, "className")) className = std::move(*name);
}

std::string GameLevelStateModel::getChapter() const {
    return twoDigits(chapter);
}

std::string GameLevelStateModel::getLevel() const {
    return twoDigits(level);
}

// Tests presence, not value, so chapter 0 is valid. An entry id of "0_1" comes back as "00_01",
// which need not match the entry's own spelling.
std::string GameLevelStateModel::levelId() const {
    if (!chapter || !level) return {};
    return getChapter() + "_" + getLevel();
}

// An id stored with false counts as not done. With the first two done and no booster chosen, the
// mode ends up false while the number may still hold 2 from an earlier call, so read the mode
// first.
void GameLevelStateModel::setTutorial(const std::map<std::string, bool>& tutorialState) {
    const auto done = [&tutorialState](const char* id) {
        const auto found = tutorialState.find(id);
        return found != tutorialState.end() && found->second;
    };
    tutorialMode = false;
    int due = 0;
    if (!done("game_play_1"))
        due = 1;
    else if (!done("game_play_2"))
        due = 2;
    else if (!done("game_play_3") && !selectedBoosters.empty())
        due = 3;
    if (due == 0) return;
    tutorialMode = true;
    tutorialNumber = due;
}

std::optional<services::Card> GameLevelStateModel::boosterOf(const Object& entry) {
    services::Card card;
    if (entry.is_string()) {
        card.shortCode = entry.get<std::string>();
    } else if (entry.is_object()) {
        card.shortCode = entry.value("shortCode", std::string());
        card.name = entry.value("name", std::string());
        if (const auto q = entry.find("quantity"); q != entry.end() && q->is_number_integer())
            card.quantity = q->get<int>();
        if (const auto tags = entry.find("tags"); tags != entry.end() && tags->is_array())
            for (const auto& tag : *tags)
                if (tag.is_string()) card.tags.push_back(tag.get<std::string>());
    }
    // One test serves each shape: an entry that is neither text nor object arrives here with its
    // code still empty.
    if (card.shortCode.empty()) return std::nullopt;
    return card;
}

} // namespace game::core::modules::gameplay

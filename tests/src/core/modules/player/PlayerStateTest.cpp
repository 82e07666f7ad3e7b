// The player state's own rules: experience levels, the energy cost under promotions, the
// player's row in a leaderboard, the local use of a booster, and the service's answers.

#include "core/modules/player/PlayerController.h"
#include "core/services/player/Player.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using game::core::modules::player::PlayerController;
using game::core::modules::player::PlayerStateModel;
using platform::Object;

// Checks the level and the distance to the next one from chosen totals, then the two edges of each
// of the first 2000 levels, then the same figures through the service.
TEST(PlayerState, ExperienceLevelsAndWhatTheNextNeeds) {
    struct Case {
        std::int64_t experience;
        int level;
        std::int64_t needed;
    };
    // Level L begins at 15 x L x (L + 1). For 1000 that is level 7, which begins at 840, and level
    // 8 begins at 1080, so 80 are needed. A negative total stays at level 0 and its debt is added:
    // 30 + 5 = 35. At the very start of a level the whole step is needed, 30 x (L + 1), as with
    // 180: level 3, 120.
    const Case cases[] = {
        {0, 0, 30},  {29, 0, 1},    {30, 1, 60},     {89, 1, 1},
        {90, 2, 90}, {180, 3, 120}, {300, 4, 150},   {1000, 7, 80},
        {-5, 0, 35}, {4589, 16, 1}, {4590, 17, 540}, {15LL * 3000 * 3001, 3000, 30LL * 3001},
    };
    for (const auto& c : cases) {
        PlayerStateModel model;
        model.experience = c.experience;
        EXPECT_EQ(model.playerLevel(), c.level) << c.experience;
        EXPECT_EQ(model.nextLevelExp(), c.needed) << c.experience;
    }
    // Every level begins where the formula says, at 15 x L x (L + 1).
    for (int level = 0; level < 2000; ++level) {
        // The first and the last total of a level must both give that level; for level 1 these are
        // 30 and 89. A rounding error in the inverse formula would show at one of the two.
        EXPECT_EQ(PlayerStateModel::levelForExperience(PlayerStateModel::levelStart(level)), level);
        EXPECT_EQ(PlayerStateModel::levelForExperience(PlayerStateModel::levelStart(level + 1) - 1), level);
    }
    // The service reports the total experience, not the part within the level.
    auto controller = std::make_shared<PlayerController>();
    game::core::services::Player player;
    // The service keeps no experience of its own here: the three answers below follow from the
    // 1000 set through it. The part within level 7 would be 160, which is what the first check
    // rules out.
    player.setPlayerController(controller);
    player.setPlayerExperience(1000);
    EXPECT_EQ(player.getCurrentLevelExperience(), 1000);
    EXPECT_EQ(player.getPlayerLevel(), 7);
    EXPECT_EQ(player.getExperienceNeeded(), 80);
}

TEST(PlayerState, EnergyCostUnderPromotions) {
    // Makes one promotion. A null `discount` leaves the key out altogether, which is how the case
    // without a discount value is built.
    const auto energy = [](Object discount, const char* action = "discount", const char* type = "energy") {
        Object data{{"action", action}};
        if (!discount.is_null()) data["discount"] = std::move(discount);
        return Object{{"type", type}, {"data", data}};
    };
    struct Case {
        const char* what;
        Object promos;
        double needed;
    };
    // The cost is 20 times the lowest usable discount: 0.5 and 0.25 together give 20 x 0.25 = 5,
    // not 20 x 0.125. A usable discount is a number below 1, with action `discount` and type
    // `energy`; below zero it counts as 0. Entries that do not qualify are passed over, and with
    // none left the factor is 1.
    const Case cases[] = {
        {"no list", Object(), 20},
        {"no promotion", Object::array(), 20},
        {"half", Object::array({energy(0.5)}), 10},
        {"the lowest wins", Object::array({energy(0.5), energy(0.25)}), 5},
        {"free", Object::array({energy(0)}), 0},
        {"negative counts as free", Object::array({energy(-2)}), 0},
        {"one or more is ignored", Object::array({energy(1), energy(1.5)}), 20},
        {"no discount value", Object::array({energy(Object())}), 20},
        {"another action", Object::array({energy(0.5, "double")}), 20},
        {"another type", Object::array({energy(0.5, "discount", "virtualMoney")}), 20},
        {"a discount as text", Object::array({energy("0.5")}), 20},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PlayerStateModel::MINIMUM_ENERGY * PlayerController::energyFactor(c.promos),
                         c.needed)
            << c.what;

    // The limit is inclusive: 20 is enough for the default cost of 20 and 19 is not, though 19
    // covers a promoted cost of 10.
    PlayerStateModel model;
    model.energy = 19;
    EXPECT_FALSE(model.isThereEnoughEnergy());
    EXPECT_TRUE(model.isThereEnoughEnergy(10));
    model.energy = 20;
    EXPECT_TRUE(model.isThereEnoughEnergy());
}

// `withOwnEntry` takes the top list, the rows around the player and the player's id, and returns
// the list to show.
TEST(PlayerState, PlayersOwnRowInALeaderboard) {
    const auto row = [](const std::string& id, int rank) {
        return Object{{"userId", id}, {"userName", id + " Name"}, {"rank", rank}, {"SCORE", 1000 - rank}};
    };
    const auto board = [&](int rows) {
        Object data = Object::array();
        for (int i = 1; i <= rows; ++i)
            data.push_back(row("p" + std::to_string(i), i));
        return Object{{"data", data}};
    };
    // The player stands between two neighbours, so the row has to be found by its id and not by
    // its place.
    const Object around{{"data", Object::array({row("p40", 40), row("me", 41), row("p42", 42)})}};

    // A full list: the player's row takes the tenth.
    Object full = PlayerController::withOwnEntry(board(10), around, "me");
    // The row p10 gives way, so the list stays at ten. The size is asserted because the lines
    // below index into it.
    ASSERT_EQ(full["data"].size(), 10u);
    EXPECT_EQ(full["data"][9], row("me", 41));
    EXPECT_EQ(full["data"][8], row("p9", 9));
    // A shorter list keeps every other player's row and gains the player's.
    Object shorter = PlayerController::withOwnEntry(board(3), around, "me");
    ASSERT_EQ(shorter["data"].size(), 4u);
    EXPECT_EQ(shorter["data"][2], row("p3", 3));
    EXPECT_EQ(shorter["data"][3], row("me", 41));
    // No row of the player around, or unusable replies: the first reply unchanged.
    EXPECT_EQ(PlayerController::withOwnEntry(board(10), Object{{"data", Object::array()}}, "me"), board(10));
    EXPECT_EQ(PlayerController::withOwnEntry(board(10), Object{{"error", "x"}}, "me"), board(10));
    // An error in place of the top list comes back as it is, even though the player's row could be
    // found in the other reply.
    EXPECT_EQ(PlayerController::withOwnEntry(Object{{"error", "x"}}, around, "me"), (Object{{"error", "x"}}));
}

// A held booster is counted twice in the model, in `virtualGoods` and as the quantity of its card.
// `deleteLocalBooster` has to change both together.
TEST(PlayerState, LocalBoosterUse) {
    const auto card = [](const std::string& code, std::vector<std::string> tags, int quantity) {
        auto c = std::make_shared<game::core::services::Card>();
        c->shortCode = code;
        c->tags = std::move(tags);
        c->quantity = quantity;
        return c;
    };
    PlayerController controller;
    // A reference, so the checks below see what the controller changes.
    auto& m = controller.playerStateModel;
    m.virtualGoods = Object{{"BOOSTER_GLOW_1", 1}, {"BOOSTER_HINT_4", 2}, {"CARD_KEY", 1}};
    m.cards = PlayerStateModel::CardList{card("CARD_KEY", {"card"}, 1),
                                         card("BOOSTER_GLOW_1", {"card", "booster"}, 1),
                                         card("BOOSTER_HINT_4", {"card", "booster"}, 2)};
    // A second, untouched controller shows the state before any load: the cards are unset, which
    // differs from an empty list, while the boosters come back as an empty list.
    game::core::services::Player player;
    player.setPlayerController(std::make_shared<PlayerController>());
    EXPECT_FALSE(player.getPlayerCards().has_value()); // before the first load
    EXPECT_TRUE(player.getPlayerBoosters().empty());

    controller.deleteLocalBooster("BOOSTER_HINT_4");
    EXPECT_EQ(m.virtualGoods["BOOSTER_HINT_4"], 1);
    EXPECT_EQ((*m.cards)[2]->quantity, 1);
    // The entry in `virtualGoods` stays, with 0, but the card leaves the list, so BOOSTER_HINT_4
    // moves from index 2 to 1.
    controller.deleteLocalBooster("BOOSTER_GLOW_1"); // the last one: the card goes
    EXPECT_EQ(m.virtualGoods["BOOSTER_GLOW_1"], 0);
    ASSERT_EQ(m.cards->size(), 2u);
    EXPECT_EQ((*m.cards)[1]->shortCode, "BOOSTER_HINT_4");
    // Not a booster, not held, or none left: nothing changes.
    for (const char* code : {"CARD_KEY", "BOOSTER_COMBO_FIXED_3", "BOOSTER_GLOW_1"})
        controller.deleteLocalBooster(code);
    // Comparing the whole object also shows that an unknown code adds no entry and that a count of
    // 0 does not go below zero. CARD_KEY is held but lacks the `booster` tag.
    EXPECT_EQ(m.virtualGoods, (Object{{"BOOSTER_GLOW_1", 0}, {"BOOSTER_HINT_4", 1}, {"CARD_KEY", 1}}));
    EXPECT_EQ(m.cards->size(), 2u);
}

} // namespace

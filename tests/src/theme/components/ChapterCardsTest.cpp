// The carousel's cards made from the game progress: names, stars out of five per level, which
// chapters are open, the unlock animation once per run, and the tap that asks for a chapter.
#include "theme/components/ChapterCards.h"

#include "core/bootstrap/RuntimeScope.h"
#include "core/modules/gameState/GameStateController.h"
#include "core/services/gameState/GameState.h"
#include "core/settings/Settings.h"
#include "platform/display/Touch.h"
#include "tests/support/ThemedFixture.h"
#include "theme/components/ChapterSelector.h"
#include "tools/contentgen/Documents.h"

#include <gtest/gtest.h>

namespace {

using game::core::controller::Controller;
using game::core::di::ServiceContainerBuilder;
using game::core::modules::gameState::GameStateController;
using game::theme::components::ChapterCardsOptions;
using game::theme::components::ChapterItem;
using game::theme::components::LOAD_CHAPTER;
using game::theme::components::makeChapterCards;
using platform::Object;

// Builds chapter cards from a GameState backed by a real controller that has read the generated
// configuration. Tests write scores straight into the controller's model and call cards() again,
// since a card shows the progress as it was when it was made. The service container has to be in
// place before the controller is created, and teardown undoes the setup in reverse. Taps are
// injected as touches at a card's own coordinates.
class ChapterCardsTest : public test_support::ThemedFixture {
protected:
    void SetUp() override {
        ThemedFixture::SetUp();
        auto sc = std::make_shared<ServiceContainerBuilder>();
        sc->setSettings(std::make_shared<game::core::settings::Settings>(Object::object(), nullptr));
        // The container gets empty settings and a single service, the event manager, which is
        // marked to load on its own.
        sc->setServicesData(Object::array({{{"id", "event_manager"},
                                            {"className", "com.Orvanta.core.services.events.EventManager"},
                                            {"unique", true},
                                            {"autoload", true}}}));
        sc->init();
        // The container is set through a static call and so is shared by controllers in general.
        // TearDown() sets it back to null so that it does not leak into the next test.
        Controller::setServiceContainer(sc);
        controller = std::make_shared<GameStateController>();
        ASSERT_TRUE(controller->readConfiguration(contentgen::configuration().dump()));
        progress.setGameStateController(controller);
    }
    void TearDown() override {
        // The progress lets go of the controller first, then the controller is released, and the
        // container it was created under goes last.
        progress.setGameStateController(nullptr);
        controller.reset();
        Controller::setServiceContainer(nullptr);
        ThemedFixture::TearDown();
    }
    // The translation puts "T:" before its key, so a label proves that its name went through
    // translate. The animated set belongs to the caller and carries the ids already animated from
    // one call to the next.
    std::vector<std::shared_ptr<ChapterItem>> cards(std::set<std::string>* animated = nullptr) {
        return makeChapterCards(progress, {.translate = [](const std::string& key) { return "T:" + key; },
                                           .unlockAnimated = animated,
                                           .juggler = juggler});
    }
    // x and y are in the object's own space and are converted to global ones, so the same numbers
    // hit the same spot on a card wherever it stands.
    void tap(const platform::display::DisplayObject& on, double x, double y) {
        const auto at = on.localToGlobal({x, y});
        touches.injectTouch(1, platform::display::TouchPhase::Began, at.x, at.y);
        touches.injectTouch(1, platform::display::TouchPhase::Ended, at.x, at.y);
    }
    std::shared_ptr<GameStateController> controller;
    game::core::services::GameState progress;
};

TEST_F(ChapterCardsTest, OneCardPerChapterWithItsNameAndStars) {
    // Score keys join the chapter id and the level number. Two of the four levels in chapter 00
    // are scored here, which yields 3 stars out of 4 * 5 = 20 and is not enough to open the next
    // chapter.
    controller->model().levelsScore = {{"00_01", 850000}, {"00_02", 200000}};
    auto made = cards();
    const auto& chapters = *progress.getAllChaptersData();
    ASSERT_EQ(made.size(), chapters.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        const auto id = chapters[i]["id"].get<std::string>();
        EXPECT_EQ(made[i]->chapterId, id);
        EXPECT_EQ(made[i]->nameLabel()->text(), "T:" + chapters[i]["name"].get<std::string>());
        EXPECT_EQ(made[i]->starsLabel()->text(), std::to_string(progress.getChapterStars(id)) + "/" +
                                                     std::to_string(5 * chapters[i]["levels"].size()));
        // The placeholder carries the chapter id as its name, so a touch that lands on it can be
        // traced back to the chapter.
        EXPECT_EQ(made[i]->placeholder()->name(), id);
    }
    EXPECT_EQ(made[0]->starsLabel()->text(), "3/20");
    EXPECT_FALSE(made[0]->locked());
    EXPECT_TRUE(made[1]->locked());
}

TEST_F(ChapterCardsTest, AChapterJustOpenedPlaysItsUnlockOncePerRun) {
    std::set<std::string> animated;
    auto first = cards(&animated);
    EXPECT_TRUE(first[0]->toUnlock()) << "one playable level, not yet scored";
    EXPECT_FALSE(first[1]->toUnlock());
    // Building the cards records the id in the set, which is why the second build below no longer
    // asks for the animation.
    EXPECT_EQ(animated, std::set<std::string>{"00"});
    auto again = cards(&animated);
    EXPECT_FALSE(again[0]->toUnlock());

    // Now all four levels of chapter 00 have an entry, the last with a score of 0, and chapter 01
    // counts as open. Its id is not in the set yet, so its own unlock is due.
    controller->model().levelsScore = {{"00_01", 850000}, {"00_02", 200000}, {"00_03", 10}, {"00_04", 0}};
    auto opened = cards(&animated);
    EXPECT_FALSE(opened[1]->locked());
    EXPECT_TRUE(opened[1]->toUnlock());
    EXPECT_FALSE(opened[0]->toUnlock()) << "more than one level playable";
}

TEST_F(ChapterCardsTest, ATapOnAnOpenCardAsksForItsChapter) {
    auto made = cards();
    std::vector<std::string> asked;
    // Listens on the stage, not on the cards, so the request has to travel up from the tapped
    // card. Its data is the chapter id.
    stage->addEventListener(LOAD_CHAPTER, owner, "asked",
                            [&](platform::events::Event& e) { asked.push_back(*e.dataAs<std::string>()); });
    made[0]->setX(0);
    // Moves the second card to 400 so that the two do not overlap and each tap can reach just one
    // of them.
    made[1]->setX(400);
    stage->addChild(made[0]);
    stage->addChild(made[1]);
    tap(*made[0], 143, 200);
    tap(*made[1], 143, 200); // locked: nothing
    EXPECT_EQ(asked, std::vector<std::string>{"00"});

    // A touch that leaves the card before it ends is no tap.
    const auto start = made[0]->localToGlobal({143, 200});
    touches.injectTouch(2, platform::display::TouchPhase::Began, start.x, start.y);
    touches.injectTouch(2, platform::display::TouchPhase::Moved, start.x + 600, start.y);
    touches.injectTouch(2, platform::display::TouchPhase::Ended, start.x + 600, start.y);
    // The single entry is still the one from the first tap.
    EXPECT_EQ(asked.size(), 1U);
}

TEST_F(ChapterCardsTest, NoProgressMeansNoCards) {
    // A GameState without a controller has no chapter data. The result is an empty list, and the
    // options can be left out too.
    game::core::services::GameState empty;
    EXPECT_TRUE(makeChapterCards(empty).empty());
}

} // namespace

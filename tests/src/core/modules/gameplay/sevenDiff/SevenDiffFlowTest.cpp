// A whole seven-differences play on the generated level 00_04 as the player makes it, drawn
// headless with the game's theme: the start popup, taps on the pictures (on an item and on the
// empty place of its mirror), beside them and on the frame, the hint, and the finish with its
// results. The pair at start, with differences found, and the results go to <build>/screenshots/.
#include "content/LevelMovie.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffController.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffModel.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffView.h"
#include "core/modules/gameplay/sevenDiff/states/SevenDiffStates.h"
#include "core/modules/gameplay/sevenDiff/subviews/SevenDiffBottomSubview.h"
#include "core/modules/gameplay/sevenDiff/subviews/SevenDiffGamePlaySubview.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/ImageDecoder.h"
#include "tests/support/GameplayScreenshots.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace gameplay = game::core::modules::gameplay;
using platform::Object;

Object levelEntry(const std::string& id) {
    std::ifstream in(std::filesystem::path(QM_BINARY_DIR) / "game/global/conf/configuration.json");
    const auto configuration = Object::parse(in, nullptr, false);
    if (configuration.is_array())
        for (const auto& chapter : configuration)
            for (const auto& level : chapter.value("levels", Object::array()))
                if (level.value("id", "") == id) return level;
    return {};
}

class SevenDiffFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
        game = std::make_unique<test_support::ThemedGameplay>(shot);
        ASSERT_TRUE(game->ready()) << "the theme's extensions and the interface texts";
    }
    void TearDown() override {
        if (controller) controller->dispose();
        controller.reset();
        game.reset();
    }
    void startLevel(const std::string& id, const std::string& folder, const std::string& className) {
        const auto entry = levelEntry(id);
        ASSERT_TRUE(entry.is_object()) << id << " in the generated configuration";
        gameplay::ModeStartData data;
        data.chapter = id.substr(0, 2);
        data.level = id.substr(3, 2);
        data.gametype = entry.value("type", "");
        data.difficulty = entry.value("difficulty", Object());
        data.extraData = entry.value("extraData", Object::object());
        controller = gameplay::GameplayController::create<gameplay::SevenDiffController>(data);
        game->root->addChild(controller->view);
        controller->start(test_support::generatedLevelClass(folder, className));
        shot.app->step(2);
    }
    gameplay::SevenDiffGamePlaySubview& area() const { return *controller->diffView()->diffArea(); }
    gameplay::SevenDiffModel& model() const { return *controller->diffModel(); }
    void tapStage(platform::display::Point p) {
        const auto native = shot.app->stage()->stageToNative(p);
        shot.app->tapAt(native.x, native.y);
    }
    // A point of the play area inside item `name`'s shape in picture `picture` (its mask says so).
    std::optional<platform::display::Point> insideItem(const std::string& name, int picture) const {
        const auto ns = controller->view->getAssetsNamespace();
        const auto atlas = game->assets->getAtlas(ns + ".atlas.gameObjects");
        const auto mask = game->assets->getBitmap(ns + ".bitmap.gameObjects");
        const auto entry = atlas ? atlas->getEntry(name) : std::nullopt;
        if (!entry || !mask) return std::nullopt;
        const auto& record = [&]() -> const gameplay::SevenDiffModel& { return model(); }();
        for (const auto& item : record.objects) {
            if (item.name != name) continue;
            const double layerX = area().itemLayers()[std::size_t(picture)]->x();
            // From the centre outwards, the first pixel inside the shape.
            const int w = int(entry->region.width), h = int(entry->region.height);
            for (int r = 0; r < std::max(w, h) / 2; ++r)
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const int px = w / 2 + dx, py = h / 2 + dy;
                        if (game::content::isInsideObject(*mask, int(entry->region.x), int(entry->region.y),
                                                          px, py))
                            return platform::display::Point{layerX + item.x + px + 0.5, item.y + py + 0.5};
                    }
        }
        return std::nullopt;
    }

    test_support::ScreenshotApp shot{1500, 844, {}, test_support::generatedAppFolder()};
    std::unique_ptr<test_support::ThemedGameplay> game;
    std::shared_ptr<gameplay::SevenDiffController> controller;
};

TEST_F(SevenDiffFlowTest, Level0004FromTheStartPopupToTheResults) {
    startLevel("00_04", "00/04", "LevelData_DIFF_MESA");
    ASSERT_TRUE(controller->unplayableReason.empty()) << controller->unplayableReason;
    ASSERT_EQ(model().numObjectsToFind, 6) << "score 0: the entry of six";
    EXPECT_EQ(model().differences[0].size(), 3u);
    EXPECT_EQ(model().differences[1].size(), 3u);
    EXPECT_NEAR(area().borderWidth() * 2 + 1129, 1500, 1) << "the frame fills the sides";
    ASSERT_TRUE(shot.save("seven_differences_start_popup.png"));

    controller->view->startPopup->dispatchEventWith(gameplay::GameplayEvent::START_GAME);
    shot.app->step(2);
    ASSERT_TRUE(dynamic_cast<gameplay::SevenDiffPlayingState*>(controller->currentState().get()));
    shot.app->step(2);
    ASSERT_TRUE(shot.save("seven_differences_start.png"));

    // The frame, far from the pictures, and a bare spot of the table: wrong taps.
    tapStage(area().localToGlobal({area().borderWidth() / 2, 400}));
    EXPECT_EQ(model().numConsecutiveBadClicks, 1);
    EXPECT_EQ(model().numObjectsFound, 0);

    // The differences: those missing on the left tapped at their empty place there, those
    // missing on the right tapped on the item itself (left picture).
    std::vector<std::string> toTap;
    for (const auto& set : model().differences)
        for (const auto& [name, record] : set.items())
            toTap.push_back(name);
    int found = 0;
    for (const auto& name : toTap) {
        // Set 0's items are drawn on the right: their empty place on the left is the mirror of it.
        const bool missingHere = model().differences[0].contains(name);
        auto inside = insideItem(name, missingHere ? 1 : 0);
        ASSERT_TRUE(inside) << name;
        if (missingHere) inside->x -= gameplay::SevenDiffGamePlaySubview::WINDOW_WIDTH;
        tapStage(area().localToGlobal(*inside));
        ++found;
        EXPECT_EQ(model().numObjectsFound, found) << name;
        if (found == 3) {
            shot.app->advance(1200);
            controller->showHint();
            shot.app->advance(300);
            EXPECT_EQ(controller->diffView()->diffBottom()->counter()->text(), "3 de 6");
            ASSERT_TRUE(shot.save("seven_differences_found.png"));
            shot.app->advance(1300); // the hinted item is back to its size
        }
    }
    EXPECT_TRUE(model().hasCompleted());
    shot.app->advance(1600);
    ASSERT_TRUE(dynamic_cast<gameplay::SevenDiffFinishState*>(controller->currentState().get()));
    controller->postCinematicEnd();
    EXPECT_GT(model().itemPoints, 6 * 5000.0) << "a combo raised the later finds";
    EXPECT_EQ(model().finalPoints, model().timePoints + model().itemPoints) << "the hint button was used";
    shot.app->advance(8000);
    ASSERT_TRUE(shot.save("seven_differences_results.png"));
}

TEST_F(SevenDiffFlowTest, Level0104PicksItsDifferencesFromTheStreetsWindow) {
    game->progress->model().levelsScore["01_04"] = 3500000; // the hardest entry: every class
    startLevel("01_04", "01/04", "LevelData_DIFF_CALLE");
    ASSERT_TRUE(controller->unplayableReason.empty()) << controller->unplayableReason;
    EXPECT_EQ(model().numObjectsToFind, 15);
    controller->view->startPopup->dispatchEventWith(gameplay::GameplayEvent::START_GAME);
    shot.app->step(4);
    ASSERT_TRUE(shot.save("seven_differences_street.png"));
}

} // namespace

#pragma once

#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorialState.h"

#include <deque>
#include <memory>
#include <string>

namespace game::core::modules::gameplay {

class HiddenObjectFinishState;

/// The first play's tutorial: four guided finds (the first two only of the object the arrow
/// marks), the label's silhouette, the hint at its step, then the finish with the results'
/// message and the way back to the map.
///
/// The finish is handed to `myFinishState` while this state stays the controller's state, so that
/// the results screen's buttons still land here: again and share do nothing, and the back button
/// (as the close popup's quit) leaves the level only at the tutorial's last step.
///
/// A play that finishes before the fourth guided find (a level with fewer targets) leaves the
/// tutorial not done, closes its message and arrows and lets the finish run as any other; the
/// tutorial runs again at the next start.
class HiddenObjectTutorial1State : public HiddenObjectTutorialState {
public:
    /// The tutorial's find steps.
    static constexpr int NUM_OBJ_TO_FIND = 4;
    /// The least item points once the last find step is reached.
    static constexpr double LAST_FIND_ITEM_POINTS = 200000;
    /// Where the arrow of the hint step points when the hint button is not on show (it points at
    /// the button's top edge).
    static constexpr double HINT_ARROW_X = 1180;
    static constexpr double HINT_ARROW_Y = 680;
    /// Where the last arrow points when the results screen's back button is not on show (it
    /// points at the button's top edge).
    static constexpr double BACK_ARROW_X = 1052;
    static constexpr double BACK_ARROW_Y = 725;
    /// The tutorial's id in the game state.
    static constexpr char TUTORIAL_ID[] = "game_play_1";

    /// Fills the step queue.
    explicit HiddenObjectTutorial1State(GameplayController& controller);

    /// The play's entry, then "tutorial:gameplay1:begins" and the first step.
    void enter() override;
    /// One find: taken only when the current find step accepts it (see the class).
    void objectFound(const platform::Object& data) override;
    /// Makes `myFinishState` and asks it for the closing cinematic; this state stays current.
    void goFinishState() override;
    void postCinematicEnd() override;
    /// The results' leaderboard, then the results' message.
    void showLeaderboard(const platform::Object& data) override;
    /// Leaves for the map only at the tutorial's last step (or once the tutorial is over).
    void goToMap() override;
    void replay() override {}
    void shareScene(const platform::Object& data) override { (void)data; }
    void shareChallengeScene(const platform::Object& data) override { (void)data; }
    void inviteFriends() override;
    void sendEnergy(const std::string& friendFBId) override;
    void breakDownOnUpdatedPlayerData(platform::events::Event& event) override;
    /// Nothing once the play has finished (the results are on show).
    void badClick() override;
    void showHint() override;
    void showClosePopup(const std::shared_ptr<platform::display::DisplayObject>& view) override;
    void timeAttackEnd() override;
    void showRedLights(int duration = 5) override;

    /// The actions of the find steps still to come, next first.
    [[nodiscard]] const std::deque<std::string>& objectsFoundActions() const { return objectsFoundActions_; }
    /// The finish the results are handed to (null before the finish).
    [[nodiscard]] const std::shared_ptr<HiddenObjectFinishState>& myFinishState() const {
        return myFinishState_;
    }

protected:
    /// Only at the hint step: a press before it reveals nothing (its time still starts the
    /// cool-down).
    void activateHint() override;

private:
    static constexpr char OBJECT_1_FOUND[] = "object_1_found";
    static constexpr char OBJECT_2_FOUND[] = "object_2_found";
    static constexpr char OBJECT_3_FOUND[] = "object_3_found";
    static constexpr char OBJECT_4_FOUND[] = "object_4_found";
    static constexpr char HINT_ACTIVATED[] = "hint_activated";
    static constexpr char BREAK_DOWN_ENDED[] = "break_down_ended";
    static constexpr char GO_TO_MAIN_MENU[] = "go_to_main_menu";

    void markFirstTarget();
    void abandon();

    std::deque<std::string> objectsFoundActions_;
    std::shared_ptr<HiddenObjectFinishState> myFinishState_;
    bool finishing_ = false;
    bool finishSent_ = false;
    bool abandoned_ = false;
};

} // namespace game::core::modules::gameplay

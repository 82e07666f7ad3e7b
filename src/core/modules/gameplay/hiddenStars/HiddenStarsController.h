#pragma once

#include "core/modules/gameplay/GameplayTypes.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"

#include <string>

namespace game::core::modules::gameplay {

class HiddenStarsModel;
class HiddenStarsView;

/// The hidden-star mode ("hstars" levels): a star lies, unseen, under one object of the scene;
/// the player drags the objects about, and letting go of the one that covers it shows the star,
/// which flies away, and the level ends a second later. Made through `GameplayController::create`.
///
/// It uses the framework's boosters as they are and makes no special-event check: the halloween
/// look and music never apply here.
class HiddenStarsController : public GameplayController {
public:
    /// The booster codes a hidden-star level takes. Inline, so that it is made before the level
    /// types' table that copies it (that table's file includes this header).
    inline static const AcceptedBoosters acceptedBoosters = {
        {"BOOSTER_HINT_4", true},         {"BOOSTER_HINT_2", true},         {"BOOSTER_STOP_TIME_10_1", true},
        {"BOOSTER_STOP_TIME_10_2", true}, {"BOOSTER_STOP_TIME_10_4", true}, {"BOOSTER_STOP_TIME_5_1", true},
        {"BOOSTER_STOP_TIME_5_2", true},  {"BOOSTER_STOP_TIME_5_4", true},
    };

    using GameplayController::GameplayController;

    /// An object was let go (HiddenStarsEvent::OBJECT_MOVED); only the playing state acts on it.
    void objectMoved(const std::string& objectName);

    /// The mode's model and view (null after `dispose`).
    [[nodiscard]] HiddenStarsModel* starsModel() const;
    [[nodiscard]] HiddenStarsView* starsView() const;

protected:
    /// Model from the start record (chapter, level, names, type, challenge), view, view controller.
    void initializeMVC(const ModeStartData& data) override;
    std::shared_ptr<GameplayState> makeSetUpState() override;
};

} // namespace game::core::modules::gameplay

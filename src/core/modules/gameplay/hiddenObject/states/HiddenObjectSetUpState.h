#pragma once

#include "core/modules/gameplay/genericGameplay/states/SetUpState.h"
#include "platform/host/Object.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class TextureAtlas;
}
namespace platform::host {
struct Bitmap;
}

namespace game::core::modules::gameplay {

class HiddenObjectModel;

/// The hidden-object set-up: the difficulty entry of the level's score, the label count, the
/// level's items and special objects, the targets, the set-up render with the scene's items, and
/// the request for the items' translated names.
class HiddenObjectSetUpState : public SetUpState {
public:
    /// The stars a challenge is drawn with.
    static constexpr double MAX_LEVEL_STARS = 4;
    /// The score a challenge picks its difficulty entry with.
    static constexpr double MAX_LEVEL_SCORE = 10000000;
    /// Draws made for one target before the choice gives up.
    static constexpr int DRAWS_PER_TARGET = 999;
    /// Targets of the first gameplay tutorial.
    static constexpr std::size_t TUTORIAL_TARGETS = 4;

    /// Only the controller; `init` does the work.
    explicit HiddenObjectSetUpState(GameplayController& controller) : SetUpState(controller) {}

    /// The difficulty entry of the level's score (`MAX_LEVEL_SCORE` in a challenge), the label
    /// count, then the base set-up.
    void init() override;
    /// The hidden-object playing state (a tutorial number plays through `startTutorial`).
    void startPlaying() override;

    /// The first `numObjects` items of type "tutorial", in list order, as places in `objects`.
    [[nodiscard]] static std::vector<std::size_t>
    generateTutorialObjectsVector(const HiddenObjectModel& model, std::size_t numObjects);
    /// The target choice over the model's items and special objects: first every one-time special
    /// object not found before whose difficulty the stars reach, then up to `toFind` in all by
    /// draws (`random` gives a fraction in [0, 1)) against the counts of each difficulty class.
    /// An item that is an animation, untouchable, a collectable, already chosen, of a class with
    /// no count left or of a difficulty above the stars (the scene does not draw it) is passed
    /// over; after `DRAWS_PER_TARGET` passed draws the choice ends with what it has. An item
    /// without a difficulty counts as class 0. In a challenge no special item is chosen.
    [[nodiscard]] static std::vector<std::size_t> chooseTargets(const HiddenObjectModel& model,
                                                                std::array<int, 5> counts, int toFind,
                                                                double stars,
                                                                const std::function<double()>& random);
    /// Marks every item whose picture has no pixel inside the hit `mask` as not findable (logged).
    static void markUnfindable(HiddenObjectModel& model,
                               const std::shared_ptr<platform::display::TextureAtlas>& atlas,
                               const std::shared_ptr<platform::host::Bitmap>& mask);
    /// Labels every item from the items translation `document` ({locale: {key: text}}) for
    /// `locale`, or "en_EN" when it lacks that locale; the messages of items too. False (nothing
    /// changed) when the document has neither.
    static bool applyTranslation(HiddenObjectModel& model, const platform::Object& document,
                                 const std::string& locale);

protected:
    void setupModel(const std::shared_ptr<const platform::movie::MovieClass>& levelClass) override;
    void updateView() override;
    /// Play of a tutorial level: the tutorial state of `number` (1 to 3); another number plays as
    /// an ordinary play (logged).
    virtual void startTutorial(int number);

private:
    [[nodiscard]] double levelStars() const;
    void requestTranslation() const;
};

} // namespace game::core::modules::gameplay

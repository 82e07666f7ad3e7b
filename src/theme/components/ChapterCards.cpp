/*
 * Turns the chapter list in the game progress into cards for the carousel, keeping the list's
 * order. A card starts out locked and is opened when the progress allows at least one of its
 * levels; opening also attaches the tap listener that sends the chapter id up the display tree.
 * The caller's set of animated chapters is both read and extended here, so it carries over between
 * calls.
 */
#include "theme/components/ChapterCards.h"

#include "core/services/gameState/GameState.h"
#include "platform/display/EventType.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/Object.h"
#include "theme/components/ChapterSelector.h"

namespace game::theme::components {

namespace {

constexpr char kTapTag[] = "chapter.tap";
constexpr int kStarsPerLevel = 5;

std::string textOf(const platform::Object& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

std::vector<std::shared_ptr<ChapterItem>> makeChapterCards(const core::services::GameState& progress,
                                                           const ChapterCardsOptions& options) {
    std::vector<std::shared_ptr<ChapterItem>> cards;
    const platform::Object* chapters = progress.getAllChaptersData();
    if (!chapters || !chapters->is_array()) return cards;
    cards.reserve(chapters->size());
    for (const auto& chapter : *chapters) {
        if (!chapter.is_object()) continue;
        const std::string id = textOf(chapter, "id");
        // An id that is missing or not a string reads as empty, and the chapter gets no card,
        // since progress, scores and taps go by the id.
        if (id.empty()) continue;
        const std::string key = textOf(chapter, "name");
        const auto levels = chapter.find("levels");
        const std::size_t levelCount = levels != chapter.end() && levels->is_array() ? levels->size() : 0;
        const std::string stars =
            std::to_string(progress.getChapterStars(id)) + "/" + std::to_string(kStarsPerLevel * levelCount);
        const int playable = progress.getChapterLastAllowedLevel(id);
        // For a chapter "3" with one allowed level this looks up the score of "3_01"; a score of 0
        // and an id not yet in the set mean the unlock animation is due.
        const bool justOpened = playable == 1 && progress.getLevelScore(id + "_01") == 0 &&
                                !(options.unlockAnimated && options.unlockAnimated->contains(id));
        auto card = std::make_shared<ChapterItem>(
            options.atlas,
            ChapterItemOptions{.locked = true,
                               .toUnlock = false,
                               .id = id,
                               .name = options.translate ? options.translate(key) : key,
                               .stars = stars},
            options.juggler);
        card->setQuadName(id);
        card->setImageName(id);
        if (playable > 0) {
            card->setLocked(false);
            listenToChapterTaps(card);
            if (justOpened) {
                card->setToUnlock(true);
                // Recorded when the card is built, not when the animation runs, so a second build
                // with the same set leaves it out.
                if (options.unlockAnimated) options.unlockAnimated->insert(id);
            }
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

void listenToChapterTaps(const std::shared_ptr<ChapterItem>& card) {
    if (!card) return;
    // The listener belongs to the card, so it captures a raw pointer; a shared one would make the
    // card keep itself alive.
    ChapterItem* self = card.get();
    card->addEventListener(platform::display::EventType::TOUCH, platform::events::Owner(*self), kTapTag,
                           [self](platform::display::TouchEvent& e) {
                               auto* touch = e.getTouch(self, platform::display::TouchPhase::Ended);
                               if (!touch) return;
                               // Measured in the card's own coordinates: a finger lifted outside
                               // its box opens nothing, while the edges count as inside.
                               const auto at = touch->getLocation(self);
                               if (at.x < 0 || at.y < 0 || at.x > self->width() || at.y > self->height())
                                   return;
                               self->dispatchEventWith(LOAD_CHAPTER, true, self->chapterId);
                           });
}

} // namespace game::theme::components

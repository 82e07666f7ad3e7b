#pragma once

#include "core/view/DefaultView.h"
#include "theme/components/RowFade.h"
#include "theme/components/SocialItemRenderer.h"

#include <chrono>
#include <memory>
#include <string>

namespace platform::animation {
class Juggler;
} // namespace platform::animation
namespace platform::controls {
class Button;
class Label;
} // namespace platform::controls

namespace game::theme::components {

class FocusItem;
class FocusItemContainer;
class HeaderItemContainer;

/// One challenge between two players: both photos and first names, the record between them
/// (wins, losses, their difference), the reward, the time until it expires and two buttons.
///
/// Open (no "resolution", or 0): play sends "modules.challenges.events.pending_challenge_accepted"
/// with the challenge id at once; decline fades the row out over half a second and then sends
/// "modules.challenges.events.discard_challenge" with the id. Resolved (1 won, 2 lost; the row
/// stays resolved): the buttons read "viewresults" and "CLOSE" and send
/// "modules.challenges.events.goto_pending_challenges" and the close request of the popup; the
/// expiry goes, and a lost challenge shows the score difference in place of the reward. All
/// events bubble. `ownChallenge` hides both buttons.
///
/// Record fields read: "id", "challengerLabel", "challengedLabel", "win", "loose", "endDate",
/// "reward" {"currency", "amount"}, "ownChallenge", "resolution", "challengerScore",
/// "challengedScore" and both photos.
class ChallengeListItem : public core::view::DefaultView {
public:
    static constexpr double WIDTH = 945, DESIGN_HEIGHT = 844;
    static constexpr double FADE_SECONDS = 0.5;

    /// Both photos may be null (every caller passes none).
    explicit ChallengeListItem(const std::shared_ptr<platform::display::Texture>& challengerPhoto = nullptr,
                               const std::shared_ptr<platform::display::Texture>& challengedPhoto = nullptr);

    /// Applies a record (null changes nothing).
    void updateData(const SocialItem& record);
    /// Lays the parts out, measuring the labels first.
    void updateView();
    /// The frame-loop scheduler of the decline fade (null: the current runtime's).
    void setJuggler(std::shared_ptr<platform::animation::Juggler> juggler) {
        fade_.setJuggler(std::move(juggler));
    }
    void dispose() override;

    /// The expiry text of `minutesLeft` whole minutes ("2 DAYS", "1 HOUR", "-5 MINUTES"), in the
    /// row's translations.
    [[nodiscard]] std::string expiryText(long long minutesLeft) const;
    /// Whole minutes from `now` until the ISO 8601 UTC stamp `endDate` (rounded down; the
    /// fraction of a second is ignored), or nothing for a stamp that does not read as a date.
    [[nodiscard]] static std::optional<long long>
    minutesLeft(const std::string& endDate, std::chrono::sys_time<std::chrono::milliseconds> now);

    [[nodiscard]] const std::string& challengeId() const { return id_; }
    [[nodiscard]] bool isResolved() const { return resolved_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& challengerName() const {
        return challengerName_;
    }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& challengedName() const {
        return challengedName_;
    }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& winValue() const { return values_[0]; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& lostValue() const { return values_[1]; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& scoreValue() const { return values_[2]; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& expiryValue() const {
        return expiryValue_;
    }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& expiryCaption() const {
        return expiryCaption_;
    }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& rewardCaption() const {
        return rewardCaption_;
    }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& rewardValue() const {
        return rewardValue_;
    }
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& rewardIcon() const {
        return rewardIcon_;
    }
    /// The atlas region the reward icon shows ("icons/coins" or "icons/energy").
    [[nodiscard]] const std::string& rewardIconRegion() const { return rewardRegion_; }
    [[nodiscard]] const std::shared_ptr<HeaderItemContainer>& rewardFrame() const { return rewardFrame_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& playButton() const { return play_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& declineButton() const {
        return decline_;
    }
    [[nodiscard]] const std::shared_ptr<FocusItem>& challengerPhoto() const { return challengerPhoto_; }
    [[nodiscard]] const std::shared_ptr<FocusItem>& challengedPhoto() const { return challengedPhoto_; }

private:
    void onPlay();
    void onDecline();
    void setRewardIcon(const std::string& region);
    void resolve(const SocialItem& record, int resolution);

    std::string id_;
    bool resolved_ = false;
    std::string rewardRegion_;
    RowFade fade_;
    std::shared_ptr<HeaderItemContainer> header_, rewardFrame_;
    std::shared_ptr<FocusItemContainer> body_;
    std::shared_ptr<FocusItem> challengerPhoto_, challengedPhoto_;
    std::shared_ptr<platform::controls::Label> expiryCaption_, expiryValue_, challengerName_, challengedName_,
        vs_, statsHeading_, rewardCaption_, rewardValue_;
    std::shared_ptr<platform::controls::Label> captions_[3], values_[3];
    std::shared_ptr<platform::display::DisplayObject> strips_[3], separators_[3];
    std::shared_ptr<platform::display::DisplayObject> rewardIcon_;
    std::shared_ptr<platform::controls::Button> play_, decline_;
};

/// The list renderer of the pending challenges. Its selected flag starts set; setting it while
/// a record is held writes "selected" into the record and sends the bubbling
/// "modules.challenges.events.item_checked" with the whole record.
class ChallengeListItemRenderer : public SocialItemRenderer {
public:
    explicit ChallengeListItemRenderer(std::shared_ptr<platform::animation::Juggler> juggler = nullptr);
    void setIsSelected(bool selected) override;
    /// The row (null until the renderer is initialized).
    [[nodiscard]] const std::shared_ptr<ChallengeListItem>& friendItem() const { return row_; }
    void dispose() override;

protected:
    void createRow() override;
    [[nodiscard]] core::view::DefaultView* rowView() const override { return row_.get(); }
    void commitRecord(const SocialItem& record) override;
    void layoutRow() override;

private:
    std::shared_ptr<platform::animation::Juggler> juggler_;
    std::shared_ptr<ChallengeListItem> row_;
};

} // namespace game::theme::components

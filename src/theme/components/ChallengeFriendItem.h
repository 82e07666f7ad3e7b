#pragma once

#include "core/view/DefaultView.h"
#include "theme/components/SocialItemRenderer.h"

#include <memory>
#include <string>

namespace platform::display {
class TouchEvent;
}
namespace platform::controls {
class Label;
class Radio;
} // namespace platform::controls

namespace game::theme::components {

class FocusItem;
class FocusItemContainer;

/// A tile of the challenge-a-friend picker: the friend's photo, first name in capitals, the
/// player's wins and losses against the friend and a radio mark. Chosen, everything turns green
/// and the radio is on; a friend who cannot be picked (`selectable` false) is covered by a grey
/// cover with a "challenged" ribbon and receives no touches.
///
/// Record fields read: "label", "selected", "selectable", "win", "loose" and the thumbnail.
class ChallengeFriendItem : public core::view::DefaultView {
public:
    /// `photo` and `caption` may be empty (the renderer passes none).
    explicit ChallengeFriendItem(const std::shared_ptr<platform::display::Texture>& photo = nullptr,
                                 const std::string& caption = {});

    /// Applies a record (null: the name is emptied, nothing else changes).
    void updateData(const SocialItem& record);
    /// Lays the parts out; an untouchable tile also shows its cover and ribbon.
    void updateView();
    /// The green look while selected; the plain one otherwise.
    void toogleSelect(bool select);
    /// Sets the radio mark.
    void check(bool checked);
    [[nodiscard]] const std::shared_ptr<platform::controls::Radio>& getCheckElement() const {
        return selector_;
    }
    void dispose() override;

    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& nameLabel() const { return name_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& winValue() const { return winValue_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& lostValue() const { return lostValue_; }
    [[nodiscard]] const std::shared_ptr<FocusItem>& photoFrame() const { return photo_; }
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& cover() const { return cover_; }
    /// Whether the green look is on.
    [[nodiscard]] bool isGreen() const { return green_; }
    /// The frame on show (the plain one or the green one).
    [[nodiscard]] std::shared_ptr<FocusItemContainer> currentFrame() const;

private:
    bool green_ = false;
    std::shared_ptr<FocusItemContainer> frame_, greenFrame_;
    std::shared_ptr<FocusItem> photo_;
    std::shared_ptr<platform::controls::Label> name_, winCaption_, winCaptionGreen_, winValue_, lostCaption_,
        lostCaptionGreen_, lostValue_, ribbonText_;
    std::shared_ptr<platform::controls::Radio> selector_;
    std::shared_ptr<platform::display::DisplayObject> winStrip_, lostStrip_, winStripGreen_, lostStripGreen_;
    std::shared_ptr<platform::display::Sprite> coverLayer_;
    std::shared_ptr<platform::display::DisplayObject> cover_, ribbon_;
};

/// The list renderer of the picker's tiles. Its selected flag always reads set and ignores the
/// list: a tile shows its record's "selected". A tap (a touch that began on the tile ends) while
/// it holds a record sends the bubbling "modules.challenges.events.item_checked" with the
/// record's "index" (-1 for the random opponent).
class ChallengeItemRenderer : public SocialItemRenderer {
public:
    ChallengeItemRenderer();
    [[nodiscard]] bool isSelected() const override { return true; }
    void setIsSelected(bool selected) override;
    /// The tile (null until the renderer is initialized).
    [[nodiscard]] const std::shared_ptr<ChallengeFriendItem>& friendItem() const { return tile_; }
    void dispose() override;

protected:
    void createRow() override;
    [[nodiscard]] core::view::DefaultView* rowView() const override { return tile_.get(); }
    void commitRecord(const SocialItem& record) override;
    void layoutRow() override;

private:
    void onTouch(platform::display::TouchEvent& e);

    std::shared_ptr<ChallengeFriendItem> tile_;
};

} // namespace game::theme::components

#pragma once

#include "core/view/DefaultView.h"
#include "theme/components/SocialItemRenderer.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::display {
class TouchEvent;
}
namespace platform::controls {
class Check;
class Label;
} // namespace platform::controls

namespace game::theme::components {

class FocusItem;
class FocusItemContainer;

/// A friend tile of the invite and ask-for-energy grids: photo, first name in capitals and a
/// check box. A friend asked for energy less than 18 hours ago (a record with "date", the
/// seconds left until it may be asked again) is covered by a grey cover with a ribbon showing
/// "timeLeft" and the time left as "hh:mm h", and stays unchecked.
///
/// Record fields read: "label", "selected", "date" and the thumbnail.
class FriendItem : public core::view::DefaultView {
public:
    /// `photo` and `caption` may be empty (the renderer passes none).
    explicit FriendItem(const std::shared_ptr<platform::display::Texture>& photo = nullptr,
                        const std::string& caption = {}, bool selected = false);

    /// Applies a record (null: the name is emptied, nothing else changes).
    void updateData(const SocialItem& record);
    /// Lays the parts out; a tile with a time left also shows its cover and ribbon.
    void updateView();
    /// Sets the check box.
    void check(bool checked);
    [[nodiscard]] const std::shared_ptr<platform::controls::Check>& getCheckElement() const {
        return checkBox_;
    }
    /// Whether the tile shows a time left.
    [[nodiscard]] bool timeLeftOn() const;
    void dispose() override;

    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& nameLabel() const { return name_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& timeLeftLabel() const {
        return timeLeft_;
    }
    [[nodiscard]] const std::shared_ptr<FocusItem>& photoFrame() const { return photo_; }
    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& cover() const { return coverLayer_; }
    [[nodiscard]] const std::shared_ptr<FocusItemContainer>& frame() const { return frame_; }

    /// "hh:mm h" of a time left in seconds (5 h 7 min 59 s gives "05:07 h"; below 0 counts as 0).
    [[nodiscard]] static std::string formatTimeLeft(double seconds);
    /// The record's time left in seconds, when it carries one.
    [[nodiscard]] static std::optional<double> timeLeftOf(const SocialItem& record);

private:
    std::shared_ptr<FocusItemContainer> frame_;
    std::shared_ptr<FocusItem> photo_;
    std::shared_ptr<platform::controls::Label> name_, ribbonCaption_, timeLeft_;
    std::shared_ptr<platform::controls::Check> checkBox_;
    std::shared_ptr<platform::display::Sprite> coverLayer_;
    std::shared_ptr<platform::display::DisplayObject> cover_, ribbon_;
};

/// The list renderer of the friend tiles. Its selected flag (unset at first) is the friend's
/// check: it writes "selected" into the record, shows it on the check box and tells the list;
/// unchecking also sends the bubbling "modules.facebookInvite.events.item_unchecked". A friend
/// with a time left refuses to be checked, and its taps are ignored. A tap anywhere on the tile
/// (the check box included) toggles the flag.
class FriendItemRenderer : public SocialItemRenderer {
public:
    FriendItemRenderer();
    void setIsSelected(bool selected) override;
    /// The tile (null until the renderer is initialized).
    [[nodiscard]] const std::shared_ptr<FriendItem>& friendItem() const { return tile_; }
    void dispose() override;

protected:
    void createRow() override;
    [[nodiscard]] core::view::DefaultView* rowView() const override { return tile_.get(); }
    void commitRecord(const SocialItem& record) override;
    void layoutRow() override;
    void draw() override;

private:
    void onTouch(platform::display::TouchEvent& e);

    bool refusalPending_ = false;
    std::shared_ptr<FriendItem> tile_;
};

} // namespace game::theme::components

#pragma once

#include "core/view/DefaultView.h"
#include "theme/components/RowFade.h"
#include "theme/components/SocialItemRenderer.h"

#include <functional>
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

/// A row of the energy inbox: the sender's photo, the energy icon with "+amount", the sender's
/// name and the message in capitals, and a discard button. Discarding fades the row to
/// transparent over half a second, then sends the bubbling
/// "modules.message.events.discard_message" with the message id; disposing the row during the
/// fade cancels it and nothing is sent.
///
/// Record fields read: "messageId", "who", "text", "quantity" and the thumbnail.
class MessageItem : public core::view::DefaultView {
public:
    static constexpr double FADE_SECONDS = 0.5;

    /// `listWidth`: the width of the inbox's inner list (the row is 90% of it). The other
    /// arguments may be empty (the renderer passes none).
    explicit MessageItem(double listWidth, const std::shared_ptr<platform::display::Texture>& photo = nullptr,
                         const std::string& text = {}, const std::string& sender = {},
                         const std::string& amount = {});

    /// Applies a record (null: the text is emptied, nothing else changes). A new record makes a
    /// faded row visible again.
    void updateData(const SocialItem& record);
    void updateView();
    /// The frame-loop scheduler of the fade (null: the current runtime's).
    void setJuggler(std::shared_ptr<platform::animation::Juggler> juggler) {
        fade_.setJuggler(std::move(juggler));
    }
    void dispose() override;

    [[nodiscard]] const std::string& messageId() const { return messageId_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& textLabel() const { return text_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& senderLabel() const { return sender_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& amountLabel() const { return amount_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& discardButton() const {
        return discard_;
    }
    [[nodiscard]] const std::shared_ptr<FocusItemContainer>& frame() const { return frame_; }

private:
    void onDiscard();

    std::string messageId_;
    bool discarded_ = false;
    RowFade fade_;
    std::shared_ptr<FocusItemContainer> frame_;
    std::shared_ptr<FocusItem> photo_;
    std::shared_ptr<platform::display::DisplayObject> icon_;
    std::shared_ptr<platform::controls::Label> amount_, sender_, text_;
    std::shared_ptr<platform::controls::Button> discard_;
    std::shared_ptr<platform::display::DisplayObject> separators_[3];
};

/// The list renderer of the inbox rows. Its selected flag (unset at first) only follows the
/// list: a change is written into the record's "selected" and reported to the list.
class MessageItemRenderer : public SocialItemRenderer {
public:
    /// `listWidth`: asked when the row is made, for the inner list's width.
    explicit MessageItemRenderer(std::function<double()> listWidth,
                                 std::shared_ptr<platform::animation::Juggler> juggler = nullptr);
    void setIsSelected(bool selected) override;
    /// The row (null until the renderer is initialized).
    [[nodiscard]] const std::shared_ptr<MessageItem>& messageItem() const { return row_; }
    void dispose() override;

protected:
    void createRow() override;
    [[nodiscard]] core::view::DefaultView* rowView() const override { return row_.get(); }
    void commitRecord(const SocialItem& record) override;
    void layoutRow() override;

private:
    std::function<double()> listWidth_;
    std::shared_ptr<platform::animation::Juggler> juggler_;
    std::shared_ptr<MessageItem> row_;
};

} // namespace game::theme::components

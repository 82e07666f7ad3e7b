#pragma once

#include "platform/controls/ButtonGroup.h"
#include "platform/controls/Panel.h"
#include "platform/controls/PopUpManager.h"
#include "platform/controls/TextFieldTextRenderer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::controls {

class Alert;

/// How `Alert::show` makes and shows an alert.
///
///     Alert::show(stage, "Saved.", "", {{"OK", {}}}, nullptr, {.isModal = false});
struct AlertOptions {
    /// Over an overlay that takes every touch aimed beneath it.
    bool isModal = true;
    /// In the middle of the stage, and again whenever it resizes.
    bool isCentered = true;
    /// Makes the alert; empty: the default alert factory, else a plain Alert.
    std::function<std::shared_ptr<Alert>()> factory = {};
    /// Makes the modal overlay; empty: the pop-up manager's default.
    OverlayFactory overlayFactory = {};
};

/// A message panel with a title, an optional icon and a row of buttons, shown as a pop-up.
///
/// - `Alert::show` makes one (through the factory given, else the default alert factory, else a
///   plain Alert), fills it and adds it to the pop-up manager of the stage it is given
///   (`PopUpManager::of(stage)`), modal and centred by default.
/// - Every button closes the alert: the record's own `triggered` runs, then `CLOSE` is dispatched
///   with the record as data, then the alert leaves the pop-ups and is disposed. An alert without
///   buttons (a "please wait") stays until code calls `close()`.
/// - Content: the icon left of the message, both in the scrolled area; the message wraps within
///   the alert's maximum width. The buttons are the footer, a ButtonGroup from
///   `buttonGroupFactory` (default: a plain ButtonGroup). `addRawChild` adds decorations above
///   everything (a theme's own title strip).
///
///     Alert::show(stage, "Do you want to buy this item?", "SHOP",
///                 {{"OK", [this] { buy(); }}, {"CANCEL", [this] { unblock(); }}}, picture);
class Alert : public Panel {
public:
    static constexpr const char* CLOSE = "close";
    using AlertFactory = std::function<std::shared_ptr<Alert>()>;
    using ButtonGroupFactory = std::function<std::shared_ptr<ButtonGroup>()>;

    Alert();

    /// Makes an alert and shows it through `stage`'s pop-up manager.
    static std::shared_ptr<Alert> show(display::Stage& stage, const std::string& message,
                                       const std::string& title = {},
                                       std::vector<ButtonGroupItem> buttons = {},
                                       std::shared_ptr<display::DisplayObject> icon = nullptr,
                                       const AlertOptions& options = {});
    static void setDefaultAlertFactory(AlertFactory factory);
    [[nodiscard]] static const AlertFactory& defaultAlertFactory();

    [[nodiscard]] const std::string& message() const { return message_; }
    void setMessage(std::string message);
    /// Makes the message's text renderer (set before the children are created).
    void setMessageFactory(TextRendererFactory f) { messageFactory_ = std::move(f); }
    [[nodiscard]] const std::shared_ptr<TextFieldTextRenderer>& messageTextRenderer() const {
        return messageRenderer_;
    }

    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& icon() const { return icon_; }
    void setIcon(std::shared_ptr<display::DisplayObject> icon);
    /// Space between the icon and the message.
    [[nodiscard]] double gap() const { return gap_; }
    void setGap(double v);

    [[nodiscard]] const std::shared_ptr<ListCollection>& buttonsDataProvider() const { return buttons_; }
    void setButtonsDataProvider(std::shared_ptr<ListCollection> buttons);
    void setButtonGroupFactory(ButtonGroupFactory f) { buttonGroupFactory_ = std::move(f); }
    [[nodiscard]] std::shared_ptr<ButtonGroup> buttonGroup() const;

    /// Takes the alert off the pop-ups (or its parent) and disposes it.
    void close();

protected:
    void initialize() override;
    void draw() override;

private:
    void refreshButtonGroup();

    std::string message_;
    TextRendererFactory messageFactory_;
    std::shared_ptr<TextFieldTextRenderer> messageRenderer_;
    std::shared_ptr<display::DisplayObject> icon_;
    double gap_ = 16;
    std::shared_ptr<ListCollection> buttons_;
    ButtonGroupFactory buttonGroupFactory_;
};

} // namespace platform::controls

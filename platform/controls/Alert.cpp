/*
 * Builds a pop-up panel and takes it from creation to disposal. The static show picks a factory,
 * fills the alert and hands it to the stage's pop-up manager. Icon, message and button records set
 * before initialization are stored, and initialize turns them into children. A press in the
 * footer's button group is passed on as CLOSE and ends in close. Icon and message share one
 * horizontal row, so draw works out the message's wrap width before the panel draws.
 */
#include "platform/controls/Alert.h"

#include "platform/controls/LinearLayout.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace platform::controls {

namespace {
Alert::AlertFactory& alertFactoryStorage() {
    static Alert::AlertFactory factory;
    return factory;
}
} // namespace

Alert::Alert() {
    setVerticalScrollPolicy(ScrollPolicy::Auto);
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setGap(gap_);
    setLayout(layout);
}

void Alert::setDefaultAlertFactory(AlertFactory factory) {
    alertFactoryStorage() = std::move(factory);
}
const Alert::AlertFactory& Alert::defaultAlertFactory() {
    return alertFactoryStorage();
}

std::shared_ptr<Alert> Alert::show(display::Stage& stage, const std::string& message,
                                   const std::string& title, std::vector<ButtonGroupItem> buttons,
                                   std::shared_ptr<display::DisplayObject> icon,
                                   const AlertOptions& options) {
    // A factory may return null: the next choice is then tried, and the plain Alert at the end
    // guarantees an object to fill.
    std::shared_ptr<Alert> alert = options.factory ? options.factory() : nullptr;
    if (!alert && defaultAlertFactory()) alert = defaultAlertFactory()();
    if (!alert) alert = std::make_shared<Alert>();
    alert->setTitle(title);
    alert->setMessage(message);
    alert->setIcon(std::move(icon));
    // Wrapped in std::any as ButtonGroupItem, the exact type ButtonGroup casts back to for label,
    // enabled flag and callback.
    std::vector<std::any> records(buttons.begin(), buttons.end());
    alert->setButtonsDataProvider(std::make_shared<ListCollection>(std::move(records)));
    PopUpManager::of(stage).addPopUp(alert, {.isModal = options.isModal,
                                             .isCentered = options.isCentered,
                                             .overlayFactory = options.overlayFactory});
    return alert;
}

void Alert::setMessage(std::string message) {
    setAndInvalidate(message_, std::move(message), INVALIDATION_DATA);
}

void Alert::setIcon(std::shared_ptr<display::DisplayObject> icon) {
    if (icon_ == icon) return;
    // An icon that has since moved to another parent is left there. Index 0 below keeps the new
    // one in front of the message; before initialization, initialize sets that order.
    if (icon_ && icon_->parent() == viewPort().get()) removeItem(icon_.get());
    icon_ = std::move(icon);
    if (icon_ && isInitialized()) addItemAt(icon_, 0);
    invalidate(INVALIDATION_DATA);
}

void Alert::setGap(double v) {
    gap_ = v;
    // The cast skips a layout that is not horizontal; gap_ is still needed by draw.
    if (auto* l = dynamic_cast<HorizontalLayout*>(layout().get())) l->setGap(v);
    invalidate(INVALIDATION_LAYOUT);
}

void Alert::setButtonsDataProvider(std::shared_ptr<ListCollection> buttons) {
    buttons_ = std::move(buttons);
    if (isInitialized()) refreshButtonGroup();
    invalidate(INVALIDATION_DATA);
}

std::shared_ptr<ButtonGroup> Alert::buttonGroup() const {
    return std::dynamic_pointer_cast<ButtonGroup>(footer());
}

void Alert::refreshButtonGroup() {
    if (!buttons_ || buttons_->empty()) {
        setFooter(nullptr);
        return;
    }
    // An existing group is reused along with its listener, so a press is not handled twice after
    // the data changes.
    auto group = buttonGroup();
    if (!group) {
        group = buttonGroupFactory_ ? buttonGroupFactory_() : nullptr;
        if (!group) group = std::make_shared<ButtonGroup>();
        group->addEventListener(ButtonGroup::TRIGGERED, *this, "close", [this](events::Event& e) {
            // Holds the alert through the dispatch and close, either of which may release its last
            // owner.
            auto self = sharedFromThis();
            dispatchEventWith(CLOSE, false, e.data());
            close();
        });
        setFooter(group);
    }
    group->setDataProvider(buttons_);
}

void Alert::initialize() {
    Panel::initialize();
    messageRenderer_ = createTextRenderer(messageFactory_);
    messageRenderer_->setWordWrap(true);
    if (icon_) addItem(icon_);
    addItem(messageRenderer_);
    refreshButtonGroup();
}

void Alert::draw() {
    messageRenderer_->setText(message_);
    // The message wraps within what the alert's width leaves it.
    double width = needsWidth() ? maxWidth() : explicitWidth();
    // With a width of 400, paddings of 20, an icon of 64 and a gap of 16, the message may take 400
    // - 40 - 80 = 280.
    if (std::isfinite(width)) {
        width -= padding().left + padding().right;
        if (icon_) {
            validateIfControl(icon_.get());
            width -= icon_->width() + gap_;
        }
        messageRenderer_->setMaxWidth(std::max(0.0, width));
    }
    Panel::draw();
}

void Alert::close() {
    auto self = sharedFromThis();
    auto* stage = this->stage();
    auto* manager = stage != nullptr ? stage->findAttachment<PopUpManager>() : nullptr;
    if (manager != nullptr && manager->isPopUp(this))
        manager->removePopUp(this, display::Removal::Dispose);
    else
        removeFromParent(display::Removal::Dispose);
    dispose();
}

} // namespace platform::controls

/*
 * Keeps a list of shown pop-ups, bottom to top, and mirrors it as children of one layer inside the
 * root container. addPopUp() puts the overlay, then the pop-up, on that layer and records both in
 * an entry. Each removal path ends in forget(), either called by removePopUp() or fired by the
 * pop-up leaving the stage, and it drops the entry together with its overlay. Entries hold the
 * pop-up weakly and the overlay strongly.
 */
#include "platform/controls/PopUpManager.h"

#include "platform/controls/Control.h"
#include "platform/display/EventType.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/host/Log.h"

#include <algorithm>

namespace platform::controls {

namespace {
// Shared by all managers. As a function-local static it is built on first use, so a factory can be
// set before any manager exists.
PopUpManager::OverlayFactory& overlayFactoryStorage() {
    static PopUpManager::OverlayFactory factory;
    return factory;
}
} // namespace

PopUpManager::PopUpManager() : layer_(display::Sprite::create()) {
    layer_->setName("popUpLayer");
}

PopUpManager::~PopUpManager() {
    // Listeners on the pop-ups and the root are keyed by this manager and expire with it.
    entries_.clear();
    if (layer_) layer_->removeFromParent();
}

PopUpManager& PopUpManager::of(display::Stage& stage) {
    if (auto* found = stage.findAttachment<PopUpManager>()) return *found;
    auto& made = stage.attachment<PopUpManager>();
    // Done only for a new manager, so later calls do not overwrite a container chosen with
    // setRoot().
    made.setRoot(std::dynamic_pointer_cast<display::DisplayObjectContainer>(stage.weak_from_this().lock()));
    return made;
}

void PopUpManager::setDefaultOverlayFactory(OverlayFactory factory) {
    overlayFactoryStorage() = std::move(factory);
}

const PopUpManager::OverlayFactory& PopUpManager::defaultOverlayFactory() {
    return overlayFactoryStorage();
}

void PopUpManager::setRoot(const std::shared_ptr<display::DisplayObjectContainer>& root) {
    if (auto old = root_.lock()) old->removeEventListener(display::EventType::ADDED, *this, "keepOnTop");
    root_ = root;
    if (!root) return;
    // Whatever the game adds to the root later (a page opened right after an alert) goes beneath
    // the pop-up layer: the layer moves back to the top.
    root->addEventListener(display::EventType::ADDED, *this, "keepOnTop", [this](events::Event& e) {
        auto r = root_.lock();
        auto* added = dynamic_cast<display::DisplayObject*>(e.target());
        // Only direct children of the root count, not objects added deeper in the tree. Skipping
        // the layer itself keeps the move below from triggering this listener again.
        if (!r || added == nullptr || added == layer_.get() || added->parent() != r.get()) return;
        if (layer_->parent() == r.get() && !entries_.empty()) r->addChild(layer_);
    });
}

void PopUpManager::centerPopUp(display::DisplayObject& popUp) const {
    validateIfControl(&popUp);
    const auto* stage = layer_->stage();
    if (stage == nullptr) return;
    // The layer may sit anywhere in the root: centre in stage space, then convert.
    const display::Point topLeft = layer_->globalToLocal({0, 0});
    const display::Point bottomRight = layer_->globalToLocal({stage->stageWidth(), stage->stageHeight()});
    // With a 1500 wide stage and the layer shifted right by 100, the corners convert to -100 and
    // 1400; a 500 wide pop-up gets x = (1300 - 500) / 2 = 400, which is 500 on the stage.
    popUp.setPosition((topLeft.x + bottomRight.x - popUp.width()) / 2,
                      (topLeft.y + bottomRight.y - popUp.height()) / 2);
}

void PopUpManager::addPopUp(const std::shared_ptr<display::DisplayObject>& popUp,
                            const PopUpOptions& options) {
    const bool isModal = options.isModal;
    const bool isCentered = options.isCentered;
    if (!popUp) return;
    auto root = root_.lock();
    if (!root) {
        host::log::error("controls", "PopUpManager: no root container set; the pop-up is not shown");
        return;
    }
    // Adding a shown pop-up again starts over: its old overlay goes and the key stays unique in
    // entries_.
    if (isPopUp(popUp.get())) removePopUp(popUp.get());
    root->addChild(layer_); // back to the top: above the game's own popups

    std::shared_ptr<display::DisplayObject> overlay;
    if (isModal) {
        const auto& factory = options.overlayFactory ? options.overlayFactory : defaultOverlayFactory();
        if (factory) overlay = factory();
        // Reached when no factory is set and also when the chosen one returns null, so a modal
        // pop-up has an overlay in either case.
        if (!overlay) {
            const auto* stage = root->stage();
            auto quad = display::Quad::create(stage ? stage->stageWidth() : 1,
                                              stage ? stage->stageHeight() : 1, 0x000000);
            quad->setAlpha(0);
            overlay = quad;
        }
        layer_->addChild(overlay);
    }
    entries_.push_back({popUp, popUp.get(), overlay, isCentered});
    // The listeners capture a plain pointer used only for comparison. Capturing the shared pointer
    // would make the pop-up own itself through its own listener.
    const display::DisplayObject* key = popUp.get();
    popUp->addEventListener(display::EventType::REMOVED_FROM_STAGE, *this, "popUp",
                            [this, key] { forget(key); });
    if (isCentered) {
        popUp->addEventListener(Control::RESIZE, *this, "centre", [this, key] {
            for (const auto& e : entries_)
                if (e.key == key)
                    if (auto p = e.popUp.lock()) centerPopUp(*p);
        });
    }
    layer_->addChild(popUp);
    if (isCentered) centerPopUp(*popUp);
}

void PopUpManager::forget(const display::DisplayObject* popUp) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == popUp; });
    if (it == entries_.end()) return;
    // The entry is taken out of the list before listeners and overlay are touched, so anything
    // that runs during the overlay's disposal finds the list already updated.
    Entry entry = std::move(*it);
    entries_.erase(it);
    if (auto p = entry.popUp.lock()) {
        p->removeEventListener(display::EventType::REMOVED_FROM_STAGE, *this, "popUp");
        p->removeEventListener(Control::RESIZE, *this, "centre");
    }
    if (entry.overlay) entry.overlay->removeFromParent(display::Removal::Dispose);
}

void PopUpManager::removePopUp(const display::DisplayObject* popUp, display::Removal how) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == popUp; });
    if (it == entries_.end()) return;
    // Holding the pop-up keeps it alive through the removal. forget() runs first and takes off the
    // REMOVED_FROM_STAGE listener, so leaving the stage does not call it a second time.
    auto held = it->popUp.lock();
    forget(popUp);
    if (held) held->removeFromParent(how);
}

void PopUpManager::removeAllPopUps(display::Removal how) {
    while (!entries_.empty())
        removePopUp(entries_.back().key, how);
}

bool PopUpManager::isPopUp(const display::DisplayObject* popUp) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == popUp; });
}

bool PopUpManager::isTopLevelPopUp(const display::DisplayObject* popUp) const {
    // Walks from the top down and stops below the first overlay. With A modal, B modal and C not
    // modal on top, C and B give true; B's overlay ends the search before A, which gives false.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->key == popUp) return true;
        if (it->overlay) return false;
    }
    return false;
}

} // namespace platform::controls

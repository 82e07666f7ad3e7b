#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/Trackable.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::display {
class Sprite;
class Stage;
} // namespace platform::display

namespace platform::controls {

/// Makes the overlay beneath a modal pop-up.
using OverlayFactory = std::function<std::shared_ptr<display::DisplayObject>()>;

/// How `PopUpManager::addPopUp` shows a pop-up.
///
///     PopUpManager::of(stage).addPopUp(toast, {.isModal = false});
struct PopUpOptions {
    /// Over an overlay that takes every touch aimed beneath it.
    bool isModal = true;
    /// In the middle of the stage, and again whenever it resizes.
    bool isCentered = true;
    /// Makes the modal overlay; empty: the default overlay factory.
    OverlayFactory overlayFactory = {};
};

/// Shows pop-ups (modal alerts) on a layer of their own above everything else of a root
/// container, each modal one over an overlay that takes every touch aimed beneath it.
///
/// Each stage owns one manager (`PopUpManager::of(stage)`), whose root is that stage until
/// `setRoot` names another container; the manager keeps its layer as the
/// root's top child while pop-ups show (moving it back to the top when a pop-up is added and when
/// anything else is added to the root), so that alerts sit above the game's own popups. A modal pop-up gets
/// an overlay just beneath it, made by the factory given with it, else by the global default
/// (`setDefaultOverlayFactory`; without one, a transparent quad of the stage's size, which still blocks
/// touches). A centred pop-up is placed in the middle of the stage (validated first when it is a control) and
/// again whenever it resizes. A pop-up removed by any means takes its overlay with it.
///
///     PopUpManager::setDefaultOverlayFactory([] {
///         auto q = Quad::create(1500, 844, 0);
///         q->setAlpha(0.75);
///         return q;
///     });
///     PopUpManager::of(stage).addPopUp(alert); // modal and centred
class PopUpManager : public events::Trackable {
public:
    using OverlayFactory = controls::OverlayFactory;

    PopUpManager();
    ~PopUpManager() override;
    PopUpManager(const PopUpManager&) = delete;
    PopUpManager& operator=(const PopUpManager&) = delete;

    /// The manager of `stage` (Alert::show uses it), made on first use with the stage as root.
    [[nodiscard]] static PopUpManager& of(display::Stage& stage);

    static void setDefaultOverlayFactory(OverlayFactory factory);
    [[nodiscard]] static const OverlayFactory& defaultOverlayFactory();

    /// The container whose top layer holds the pop-ups (held weakly). Pop-ups already shown stay
    /// where they are.
    void setRoot(const std::shared_ptr<display::DisplayObjectContainer>& root);
    [[nodiscard]] std::shared_ptr<display::DisplayObjectContainer> root() const { return root_.lock(); }
    /// The layer the pop-ups and overlays are children of.
    [[nodiscard]] const std::shared_ptr<display::Sprite>& layer() const { return layer_; }

    /// Shows `popUp` on top. Without a root it logs an error and shows nothing.
    void addPopUp(const std::shared_ptr<display::DisplayObject>& popUp, const PopUpOptions& options = {});
    /// Removes a pop-up and its overlay (disposing the pop-up if asked); not a pop-up: no effect.
    void removePopUp(const display::DisplayObject* popUp, display::Removal how = display::Removal::Keep);
    void removeAllPopUps(display::Removal how = display::Removal::Keep);
    [[nodiscard]] bool isPopUp(const display::DisplayObject* popUp) const;
    /// True for the top pop-up and any above the topmost overlay's pop-up.
    [[nodiscard]] bool isTopLevelPopUp(const display::DisplayObject* popUp) const;
    [[nodiscard]] int popUpCount() const { return static_cast<int>(entries_.size()); }
    /// Places `popUp` in the middle of the stage.
    void centerPopUp(display::DisplayObject& popUp) const;

private:
    struct Entry {
        std::weak_ptr<display::DisplayObject> popUp;
        const display::DisplayObject* key;
        std::shared_ptr<display::DisplayObject> overlay;
        bool centered;
    };
    void forget(const display::DisplayObject* popUp);

    std::weak_ptr<display::DisplayObjectContainer> root_;
    std::shared_ptr<display::Sprite> layer_;
    std::vector<Entry> entries_;
};

} // namespace platform::controls

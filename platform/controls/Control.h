#pragma once

#include "platform/controls/Layout.h"
#include "platform/controls/StyleNameList.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <utility>

namespace platform::controls {

class ValidationQueue;

/// The base of every UI control: a sprite with sizes, style names, an enabled flag and an
/// invalidate/validate cycle.
///
/// Lifecycle, in order:
/// 1. Construction: set properties and style names (the theme reads the names only once).
/// 2. First insertion under a stage (the control or a container holding it is added): the theme
///    watcher of that stage runs the control's initializer (ThemeWatcher.h); then, as the very
///    first `ADDED_TO_STAGE` listener of the control, `initialize()` creates its children; only
///    then do the control's other added-to-stage listeners run.
/// 3. Any property change calls `invalidate(flags)`; an invalid control on a stage waits in the
///    `ValidationQueue`, which validates it once a frame before rendering. `validate()` does it at
///    once (creating the children first if that has not happened yet); `draw()` then commits the
///    properties, measures and lays out.
/// 4. `dispose()` releases children and skins; the object goes with its last reference.
///
/// Sizes: an explicit width or height (NaN: none) wins; otherwise the control measures itself in
/// `draw()` and calls `saveMeasurements`. Either way the size is kept within the minimum and
/// maximum. `width()`/`height()` read the actual size (times the scale), `setWidth`/`setHeight`
/// set the explicit size (they do not scale the control, unlike other display objects). Bounds
/// and hit area are the rectangle (0, 0, actualWidth, actualHeight), not the children's union.
class Control : public display::Sprite {
public:
    /// Dispatched on the control when its actual size changed (no data).
    static constexpr const char* RESIZE = "resize";
    /// Dispatched on the control once its children have been created (after `initialize()`).
    static constexpr const char* INITIALIZE = "initialize";

    /// What changed, for `invalidate`; subclasses test them in `draw()`.
    enum Invalidation : std::uint32_t {
        INVALIDATION_DATA = 1u << 0,
        INVALIDATION_SIZE = 1u << 1,
        INVALIDATION_STATE = 1u << 2,
        INVALIDATION_STYLES = 1u << 3,
        INVALIDATION_LAYOUT = 1u << 4,
        INVALIDATION_SELECTED = 1u << 5,
        INVALIDATION_SCROLL = 1u << 6,
        INVALIDATION_SKIN = 1u << 7,
        INVALIDATION_TEXT_RENDERER = 1u << 8,
        INVALIDATION_ALL = 0xFFFFFFFFu,
    };

    Control();
    ~Control() override;

    // -- style names ------------------------------------------------------------------------
    [[nodiscard]] StyleNameList& styleNameList() { return styleNames_; }
    [[nodiscard]] const StyleNameList& styleNameList() const { return styleNames_; }
    /// Replaces the style names by this one name.
    void setStyleName(const std::string& name) {
        styleNames_.clear();
        styleNames_.add(name);
    }
    /// True once a theme watcher has looked at this control (whether or not an initializer ran).
    [[nodiscard]] bool isStyleApplied() const { return styleApplied_; }

    // -- size -------------------------------------------------------------------------------
    [[nodiscard]] double explicitWidth() const { return explicitWidth_; }
    [[nodiscard]] double explicitHeight() const { return explicitHeight_; }
    /// The control's own width (explicit or measured), without the scale.
    [[nodiscard]] double actualWidth() const { return actualWidth_; }
    [[nodiscard]] double actualHeight() const { return actualHeight_; }
    /// actualWidth times scaleX.
    [[nodiscard]] double width() const override;
    [[nodiscard]] double height() const override;
    /// Sets the explicit width in the parent's units (divided by scaleX); NaN returns to measuring.
    void setWidth(double value) override;
    void setHeight(double value) override;
    void setSize(double width, double height) {
        setWidth(width);
        setHeight(height);
    }
    /// Explicit minimum (NaN: the control's measured minimum, 0 for most).
    [[nodiscard]] double minWidth() const { return explicitMinWidth_; }
    [[nodiscard]] double minHeight() const { return explicitMinHeight_; }
    void setMinWidth(double value);
    void setMinHeight(double value);
    [[nodiscard]] double maxWidth() const { return maxWidth_; }
    [[nodiscard]] double maxHeight() const { return maxHeight_; }
    void setMaxWidth(double value);
    void setMaxHeight(double value);
    /// The minimum in force: the explicit one, else the measured one.
    [[nodiscard]] double actualMinWidth() const { return actualMinWidth_; }
    [[nodiscard]] double actualMinHeight() const { return actualMinHeight_; }

    // -- state ------------------------------------------------------------------------------
    [[nodiscard]] bool isEnabled() const { return isEnabled_; }
    /// A disabled control shows its disabled look and ignores touches (its children included).
    virtual void setIsEnabled(bool value);

    // -- validation -------------------------------------------------------------------------
    /// Marks what changed and queues the control for the next validation pass (when on a stage).
    /// Flags raised while the control draws are kept for its next validation.
    void invalidate(std::uint32_t flags = INVALIDATION_ALL);
    /// The setters' one pattern: stores `value` in `field` and invalidates `flags`, unless they
    /// are already equal. True when the value changed (for a setter that does more then).
    template <class T, class V> bool setAndInvalidate(T& field, V&& value, std::uint32_t flags) {
        if (field == value) return false;
        field = std::forward<V>(value);
        invalidate(flags);
        return true;
    }
    /// Whether any of `flags` waits for validation.
    [[nodiscard]] bool isInvalid(std::uint32_t flags = INVALIDATION_ALL) const {
        return (invalid_ & flags) != 0;
    }
    /// Creates the children if needed, then draws now when anything is invalid. Safe to call from
    /// anywhere except the control's own `draw()`.
    void validate();
    /// The children have been created (`initialize()` ran).
    [[nodiscard]] bool isInitialized() const { return initialized_; }
    /// Depth below the root, for the validation order.
    [[nodiscard]] int depth() const;

    // -- display overrides ------------------------------------------------------------------
    [[nodiscard]] display::Rectangle getBounds(const display::DisplayObject* targetSpace) const override;
    [[nodiscard]] display::DisplayObject* hitTest(display::Point localPoint) override;
    void dispose() override;

protected:
    /// Creates the children. Runs once, at the first insertion under a stage or the first
    /// validation, whichever comes first (and after the theme at the first insertion).
    virtual void initialize() {}
    /// Commits invalid properties, measures, lays out. Called by `validate()` with the flags of
    /// this pass readable through `isInvalid`.
    virtual void draw() {}
    /// Records a measured size (used where no explicit size is set) and a measured minimum; keeps
    /// the result within min/max. Returns true when the actual size changed (then `RESIZE` has
    /// been dispatched).
    bool saveMeasurements(double width, double height, double minWidth = 0, double minHeight = 0);
    /// Whether the explicit width (height) is unset, so the control must measure it.
    [[nodiscard]] bool needsWidth() const { return std::isnan(explicitWidth_); }
    [[nodiscard]] bool needsHeight() const { return std::isnan(explicitHeight_); }
    /// When true, a touch on an empty part of the control's rectangle hits the control (buttons,
    /// scrollers); otherwise only its children are hit.
    void setHitsOwnArea(bool value) { hitsOwnArea_ = value; }
    /// For containers that lay out their children, from their ADDED / REMOVED listeners: a direct
    /// child's arrival or departure, and a direct child control's later RESIZE, invalidate the layout.
    void layoutOnChildAdded(events::Event& e);
    void layoutOnChildRemoved(events::Event& e);

private:
    friend class ThemeWatcher;
    friend class ValidationQueue;
    void onAddedToStage();
    void initializeNow();

    StyleNameList styleNames_;
    bool styleApplied_ = false;
    bool initialized_ = false;
    bool initializing_ = false;
    bool validating_ = false;
    bool isEnabled_ = true;
    bool hitsOwnArea_ = false;
    /// The queue holding the control, if any (a control that moved to another stage may still be
    /// in its old stage's queue, which then skips it).
    const ValidationQueue* queuedIn_ = nullptr;
    std::uint32_t invalid_ = INVALIDATION_ALL;
    std::uint32_t delayedInvalid_ = 0;
    double explicitWidth_ = kNaN, explicitHeight_ = kNaN;
    double explicitMinWidth_ = kNaN, explicitMinHeight_ = kNaN;
    double maxWidth_ = kInfinity, maxHeight_ = kInfinity;
    double actualWidth_ = 0, actualHeight_ = 0;
    double actualMinWidth_ = 0, actualMinHeight_ = 0;
};

/// Sizes any display object: a control gets an explicit size, anything else is scaled.
void setObjectSize(display::DisplayObject& object, double width, double height);
/// Validates `object` when it is a control (so its size is measured); no effect otherwise.
void validateIfControl(display::DisplayObject* object);

} // namespace platform::controls

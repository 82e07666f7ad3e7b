#pragma once

#include "platform/events/Trackable.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform::display {
class DisplayObject;
class Stage;
} // namespace platform::display

namespace platform::controls {

class Control;

/// The theme's watcher on a stage: initializers per exact control class, plain or keyed by a style
/// name, run once per control when it first reaches that stage.
///
/// Timing (kept by `Control`): the initializer runs when the control, or a container holding it, is
/// first added anywhere under the stage, before the control's own added-to-stage listeners and
/// before its children are created and first laid out. Controls made inside other controls (list
/// rows, scroll-bar parts, alert buttons, tabs) reach the stage the same way and are themed the
/// same way. Style names given after that moment change nothing.
///
/// The watcher hooks the stage's added-to-stage watch (which runs just before an object receives
/// `ADDED_TO_STAGE`); it stops watching when destroyed. It keeps the stage only weakly.
///
///     ThemeWatcher theme(*stage);
///     theme.registerInitializer<Button>([](Button& b) { b.setDefaultSkin(greenSkin()); });
///     theme.registerInitializer<Button>([](Button& b) { b.setDefaultSkin(darkSkin()); }, "big-dark");
class ThemeWatcher : public events::Trackable {
public:
    using Initializer = std::function<void(Control&)>;

    /// Watches `stage` (a borrowed reference: the stage must outlive the watcher).
    explicit ThemeWatcher(display::Stage& stage);
    ~ThemeWatcher();
    ThemeWatcher(const ThemeWatcher&) = delete;
    ThemeWatcher& operator=(const ThemeWatcher&) = delete;

    /// Registers `init` as the plain initializer of controls whose exact class is `C` (replacing an
    /// earlier one). `init` takes a `C&`.
    template <class C, class Fn> void registerInitializer(Fn&& init) {
        static_assert(std::is_base_of_v<Control, C>, "initializers are registered for control classes");
        setInitializer(typeid(C), nullptr, wrap<C>(std::forward<Fn>(init)));
    }
    /// Registers `init` for controls of exact class `C` carrying `styleName` (replacing an earlier
    /// entry for that pair).
    template <class C, class Fn> void registerInitializer(Fn&& init, const std::string& styleName) {
        static_assert(std::is_base_of_v<Control, C>, "initializers are registered for control classes");
        setInitializer(typeid(C), &styleName, wrap<C>(std::forward<Fn>(init)));
    }
    /// Removes the plain initializer of `C`, or the one for `styleName`; absent entries are ignored.
    template <class C> void removeInitializer() { removeInitializer(typeid(C), nullptr); }
    template <class C> void removeInitializer(const std::string& styleName) {
        removeInitializer(typeid(C), &styleName);
    }

    /// The untyped forms: `styleName` null means the plain initializer.
    void setInitializer(std::type_index exactClass, const std::string* styleName, Initializer init);
    void removeInitializer(std::type_index exactClass, const std::string* styleName);
    [[nodiscard]] bool hasInitializer(std::type_index exactClass,
                                      const std::string* styleName = nullptr) const;

    /// The selection rule, in one place:
    /// First, only entries registered for the control's exact class count: a subclass inherits
    /// nothing from its base class.
    /// Then, the control's style names are tried in the control's own list order; the first one
    /// with an entry for that class wins, and the plain initializer does not run.
    /// Otherwise the plain initializer of the class is chosen, if there is one.
    /// Returns null when nothing applies.
    [[nodiscard]] const Initializer* select(std::type_index exactClass,
                                            const std::vector<std::string>& styleNames) const;

    /// Runs the initializer `select` picks for `control` (its dynamic class and style names),
    /// unless the control was initialized before. Called for every object reaching the stage.
    void initialize(Control& control) const;

private:
    template <class C, class Fn> static Initializer wrap(Fn&& init) {
        return [fn = std::forward<Fn>(init)](Control& c) { fn(static_cast<C&>(c)); };
    }

    struct Entries {
        std::optional<Initializer> plain;
        std::map<std::string, Initializer> byStyleName;
    };

    void onAddedToStage(display::DisplayObject& object) const;

    std::weak_ptr<display::Stage> stage_;
    std::map<std::type_index, Entries> entries_;
};

} // namespace platform::controls

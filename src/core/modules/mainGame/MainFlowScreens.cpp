/*
 * Supplies the factories for the pre-menu and the update-required screen, so the flow makes a view
 * only when it calls one.
 */
#include "core/modules/mainGame/MainFlowScreens.h"

#include "core/modules/mainGame/MainPreMenuView.h"
#include "core/modules/mainGame/UpdateRequiredView.h"

#include <memory>

namespace game::core::modules::mainGame {

MainFlowScreens defaultMainFlowScreens() {
    MainFlowScreens screens;
    screens.preMenu = [] {
        auto view = std::make_shared<MainPreMenuView>();
        // The closure may outlive the menu: holding it weakly keeps the closure from prolonging
        // the view's life, and a late call does nothing.
        std::weak_ptr<MainPreMenuView> weak = view;
        return PreMenuScreen{view, [weak] {
                                 if (auto menu = weak.lock()) menu->giveChoiceBack();
                             }};
    };
    screens.updateRequired = [] { return std::make_shared<UpdateRequiredView>(); };
    return screens;
}

} // namespace game::core::modules::mainGame

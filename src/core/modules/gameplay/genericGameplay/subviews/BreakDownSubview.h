#pragma once

#include "core/view/GenericView.h"
#include "platform/host/Object.h"

#include <string>

namespace game::core::modules::gameplay {

class GameplayView;
struct RenderData;

/// The results screen, the "breakdown" slot of the gameplay view. It stays empty and invisible
/// until the finish renders the results; the results screen's own work fills it.
class BreakDownSubview : public core::view::GenericView {
public:
    /// `mainView` = `view`; invisible.
    explicit BreakDownSubview(GameplayView* view);

    /// The view that owns it; null after `dispose`.
    GameplayView* mainView;

    virtual void showResume(const RenderData& pointsData) { (void)pointsData; }
    virtual void showLeaderboard(const platform::Object& data) { (void)data; }
    virtual void updateTopBar(const std::string& energy, const std::string& dollars,
                              const std::string& coinsv, const std::string& level, const std::string& nextExp,
                              const std::string& currExp, const std::string& stars) {
        (void)energy, (void)dollars, (void)coinsv, (void)level, (void)nextExp, (void)currExp, (void)stars;
    }
    virtual void notTouchableBreakDownTopBar() {}

    /// Forgets `mainView`, removes and disposes the children, then the base dispose.
    void dispose() override;
};

} // namespace game::core::modules::gameplay

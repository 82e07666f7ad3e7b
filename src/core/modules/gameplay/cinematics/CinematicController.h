#pragma once

#include "core/controller/Controller.h"

#include <memory>
#include <string>

namespace platform::animation {
class DelayedCall;
}
namespace platform::movie {
class TimelineMovie;
}

namespace game::core::modules::gameplay {

class CinematicView;

/// Plays one story cinematic of a level: the opening one ("pre_cinematic") before its first
/// play, the closing one ("post_cinematic") after it.
///
/// At construction it asks the localization service for the cinematic's balloon texts in the
/// player's language; nothing is shown before they (or their failure) arrive. Then the texts go
/// unparsed into the movie's root property `textos` (null when there are none), a
/// `CinematicView` plays the movie without veil, shown with the display service's
/// `cleanAndShow` (every screen and popup under it goes first) or, with `cleanBgView` false,
/// above the current screen with `show`. When the view's `CINEMATIC_END` comes, the view is
/// taken off the screen and disposed, movie and view are dropped, and `CINEMATIC_END`
/// ("modules.gameplay.cinematics.end", not bubbling) is dispatched on the controller, once.
///
/// The caller always hears the end, also when the cinematic cannot play: without a movie,
/// with a movie that has no script to drive it, when the view cannot show it, or when the
/// movie stands still on its last frame without announcing its end. Each of these is reported
/// once to analytics (an "error" event, severity "warning") and the end follows on the next
/// frame.
///
/// A controller serves one cinematic. `dispose()` ends everything at whatever point it stands:
/// the movie and the view go without `CINEMATIC_END`, and no late answer (the texts, a frame)
/// touches the controller afterwards.
class CinematicController : public controller::Controller {
public:
    static constexpr char PRE_CINEMATIC_TYPE[] = "pre_cinematic";
    static constexpr char POST_CINEMATIC_TYPE[] = "post_cinematic";

    struct Options {
        /// Empties the screen before the cinematic shows (the opening cinematic); false shows
        /// it above the current screen (the closing one).
        bool cleanBgView = true;
    };

    /// `chapter` and `level` as two-digit texts ("00", "02"); `cinematicType` one of the two
    /// kinds above. Default options.
    CinematicController(std::shared_ptr<platform::movie::TimelineMovie> mc, std::string chapter,
                        std::string level, std::string cinematicType);
    CinematicController(std::shared_ptr<platform::movie::TimelineMovie> mc, std::string chapter,
                        std::string level, std::string cinematicType, Options options);
    ~CinematicController() override;

    void dispose() override;

    [[nodiscard]] const std::shared_ptr<platform::movie::TimelineMovie>& movie() const { return mc_; }
    /// The view while the cinematic shows; null before the texts arrived and after the end.
    [[nodiscard]] const std::shared_ptr<CinematicView>& view() const { return view_; }
    [[nodiscard]] bool cleanBgView() const { return options_.cleanBgView; }
    [[nodiscard]] const std::string& cinematicType() const { return cinematicType_; }
    /// True once the end has been dispatched (or is due on the next frame).
    [[nodiscard]] bool hasEnded() const { return ended_; }
    [[nodiscard]] bool isDisposed() const { return disposed_; }

private:
    void onTexts(const std::optional<std::string>& text);
    void show();
    void watchMovie();
    void onViewEnded();
    void failed(const std::string& why);
    void finish();
    void stopWatching();

    std::shared_ptr<platform::movie::TimelineMovie> mc_;
    std::string chapter_;
    std::string level_;
    std::string cinematicType_;
    Options options_;
    std::shared_ptr<CinematicView> view_;
    std::shared_ptr<platform::animation::DelayedCall> watch_;
    std::shared_ptr<platform::animation::DelayedCall> pendingEnd_;
    bool ended_ = false;
    bool finished_ = false;
    bool disposed_ = false;
};

} // namespace game::core::modules::gameplay

#pragma once

#include "core/bootstrap/Runtime.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/events/Trackable.h"

#include <functional>
#include <memory>
#include <vector>

namespace game::core::bootstrap {
class MobileLoadingCircle;
}

namespace game::app {

using core::bootstrap::MobileLoadingCircle;

/// The entry of the phone and desktop build: prepares what the player sees while the program
/// starts (a splash picture and the turning loading circle on the overlay layer, in native
/// pixels), then starts the GPU display list with the root `Game`.
///
/// The splash stays until the main flow sends "Hide_splash_event" (the pre-menu shows) or
/// "Hide_splash_event_from_tutorial" (the first level starts) on the overlay layer, the native
/// stage. Either one removes what of the splash is still on show, stops the circle and clears
/// the whole overlay layer; the first removes its own listener, the tutorial's stays, so in the
/// usual order the second event only clears the overlay (taking the pre-menu's circle away).
///
/// On a desktop the window may change size while the splash shows: the splash is then laid out
/// again for the new size (as it would have been at launch).
///
/// The face of the embedded font `XQFONTNONCCF` ("ComicGralNonCCF") is registered by the host
/// with the program's other face.
class QuillmarkMobile : public platform::events::Trackable {
public:
    static constexpr char HIDE_SPLASH_EVENT[] = "Hide_splash_event";
    static constexpr char HIDE_SPLASH_EVENT_FROM_TUTORIAL[] = "Hide_splash_event_from_tutorial";
    static constexpr int SPLASH_HEIGHT = 844;

    /// Where the splash goes on a screen of W x H native pixels.
    struct SplashLayout {
        /// The picture chosen by the screen's aspect ratio r = W / H: 1126 wide up to 1126 / 844,
        /// 1266 wide up to 1.5, else 1500 wide (the thresholds are the pictures' own ratios).
        int pictureWidth = 0;
        int pictureHeight = SPLASH_HEIGHT;
        /// Uniform, to fit inside the screen: H / 844 when the picture's ratio is at most r,
        /// else W / picture width.
        double scale = 1;
        /// Centred.
        double x = 0;
        double y = 0;
        /// The loading circle: at (0.2 W, 2 H / 3), scaled as the picture.
        double circleX = 0;
        double circleY = 0;
    };
    [[nodiscard]] static SplashLayout layoutSplash(double screenWidth, double screenHeight);

    using RootFactory = std::function<std::shared_ptr<platform::display::DisplayObjectContainer>()>;

    /// Shows the splash on `runtime`'s overlay, listens for the two hide events there and starts
    /// the display list with the root `makeRoot` makes (by default a `Game`), whose start-up runs
    /// inside this call. `runtime` must be current (a `RuntimeScope`) and outlive this object.
    explicit QuillmarkMobile(core::bootstrap::Runtime& runtime, RootFactory makeRoot = {});
    ~QuillmarkMobile() override;
    QuillmarkMobile(const QuillmarkMobile&) = delete;
    QuillmarkMobile& operator=(const QuillmarkMobile&) = delete;

    /// The picture on show.
    [[nodiscard]] const std::shared_ptr<platform::display::Image>& splash() const { return splash_; }
    [[nodiscard]] const std::shared_ptr<MobileLoadingCircle>& loadingCircle() const { return loadingCircle_; }
    /// What the splash put on the screen: the picture and the circle.
    [[nodiscard]] const std::vector<std::shared_ptr<platform::display::DisplayObject>>&
    objectToRemove() const {
        return objectToRemove_;
    }
    [[nodiscard]] const SplashLayout& layout() const { return layout_; }

private:
    void placeSplash(double width, double height);
    void onResize(platform::display::ResizeEvent& event);
    void hideSplash();

    core::bootstrap::Runtime& runtime_;
    SplashLayout layout_;
    int shownPicture_ = 0; // the width of the splash picture on show
    std::shared_ptr<platform::display::Image> splash_;
    std::shared_ptr<MobileLoadingCircle> loadingCircle_;
    std::vector<std::shared_ptr<platform::display::DisplayObject>> objectToRemove_;
};

} // namespace game::app

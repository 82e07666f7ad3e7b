#pragma once

#include "platform/animation/Animatable.h"
#include "platform/display/Sprite.h"
#include "platform/movie/MovieObject.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/MovieScript.h"
#include "platform/movie/MovieText.h"
#include "platform/movie/Result.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::host {
class ImageDecoder;
}
namespace platform::display {
class Texture;
class TextureAtlas;
} // namespace platform::display

namespace platform::movie {

/// Loads a picture by URL for a script; the callback gets the picture as a display object, or
/// null when it cannot be had. It may be called later (asynchronously) or before it returns.
using PictureLoader = std::function<void(const std::string& url,
                                         std::function<void(std::shared_ptr<display::DisplayObject>)> done)>;

/// What a movie needs from the program when it is built.
struct MovieContext {
    /// Where its script is looked up (null: the global registry).
    const ScriptRegistry* scripts = nullptr;
    /// Decodes the class's pictures. Without one every picture shows the placeholder texture
    /// (enough for tests of timeline logic).
    host::ImageDecoder* decoder = nullptr;
    /// For scripts' `loadPicture`; without one every load answers null.
    PictureLoader loadPicture;
    /// Draws text instances (empty: `textFieldViews()`).
    TextViewFactory makeTextView;
};

/// A timeline movie: frames counted from 1 at `fps()`, named child instances placed frame by frame
/// from keyframes, library symbols, dynamic root properties, frame scripts and clicks, driven by a
/// compiled script (platform/movie/FORMAT.md).
///
/// Playback: `advanceTime` (it is an Animatable: add it to a juggler) moves the clock and steps
/// whole frames; `step()` moves exactly one frame. Entering a frame places the instances (keyframe
/// values, tweens in between), adds and removes instances whose frame range begins or ends, steps
/// nested clips, and runs that frame's scripts in the order they were added. After the last frame
/// a looping timeline goes on at frame 1, any other stops on it. The first advance enters frame 1
/// (its scripts see properties set after the movie was built); `gotoAndPlay(1)` does the same at
/// once.
///
/// Instances are made once, with the movie, and live as long as it does: a script can hold one,
/// set its text or properties, or replace its children, and what it set stays until a keyframe
/// sets it again. An instance outside its frame range is off the display list but can still be
/// looked up.
///
/// Nested clips are TimelineMovies too (same class and context). Scripts, timers, picture loads
/// and "MOVIE_ENDED" belong to the root movie; `rootMovie()` reaches it from any clip.
///
/// Callbacks (frame scripts, clicks, timers, loads) never run after `dispose()`.
class TimelineMovie : public display::Sprite, public animation::Animatable {
public:
    /// The bubbling event a movie dispatches from its root (or a child) when it has ended.
    static constexpr const char* MOVIE_ENDED = "MOVIE_ENDED";

    /// Builds the movie of a class with a timeline. Refused (with the reason) when the class has
    /// no timeline, names a script the registry does not know, or holds a picture that cannot
    /// be decoded or a region its atlas lacks. The script is attached before this returns.
    [[nodiscard]] static Result<std::shared_ptr<TimelineMovie>>
    create(std::shared_ptr<const MovieClass> movieClass, MovieContext context = {});

    // -- playback -------------------------------------------------------------------------------
    [[nodiscard]] int currentFrame() const { return currentFrame_; }
    [[nodiscard]] int totalFrames() const { return timeline_->frames; }
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] double fps() const;
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    /// Jumps to `frame` (clamped to 1..totalFrames), enters it, and plays / stops from there.
    void gotoAndPlay(int frame);
    void gotoAndStop(int frame);

    /// Moves the movie's clock on by `seconds`: whole frames at fps() (at most 8 in one call: a
    /// longer pause skips frames rather than racing through them), then due timers. Nested clips
    /// move with their parent's frames.
    void advanceTime(double seconds) override;
    /// Advances exactly one frame's time (1 / fps seconds).
    void step();

    // -- content --------------------------------------------------------------------------------
    /// The named instance of this timeline, or null.
    [[nodiscard]] std::shared_ptr<display::DisplayObject> getInstance(const std::string& name) const;
    [[nodiscard]] std::shared_ptr<TimelineMovie> getClip(const std::string& name) const;
    [[nodiscard]] std::shared_ptr<MovieText> getText(const std::string& name) const;
    /// Sets the text of a text instance; false when there is none of that name.
    bool setText(const std::string& name, std::string text);
    /// A new display object of the library symbol `name` (a picture, text, shape or clip), or null.
    [[nodiscard]] std::shared_ptr<display::DisplayObject> createSymbol(const std::string& name) const;

    // -- dynamic properties (root or any clip) -----------------------------------------------------
    /// The property's value; null when it was never set.
    [[nodiscard]] const Object& property(const std::string& name) const;
    [[nodiscard]] bool hasProperty(const std::string& name) const { return properties_.contains(name); }
    void setProperty(const std::string& name, Object value) { properties_[name] = std::move(value); }

    // -- frame scripts ----------------------------------------------------------------------------
    /// Runs `fn` each time `frame` is entered (after placement). Several run in the order added.
    void addFrameScript(int frame, std::function<void()> fn);
    void clearFrameScripts(int frame);

    // -- clicks -----------------------------------------------------------------------------------
    /// Sets what a click (a touch ending on it) on the named instance does, and enables it.
    /// An empty name means this clip itself.
    void onClick(const std::string& name, std::function<void()> handler);
    /// Enables or disables clicks on the named instance (its handler stays).
    void setClickEnabled(const std::string& name, bool enabled);
    [[nodiscard]] bool isClickEnabled(const std::string& name) const;
    /// Clicks the named instance as a tap would (headless tests, keyboard): runs its handler when
    /// it is enabled, visible and on the display list. True when the handler ran.
    bool click(const std::string& name);

    // -- script services (root movie) ----------------------------------------------------------------
    [[nodiscard]] TimelineMovie* rootMovie();
    /// Loads a picture through the context's loader; `done` gets null on failure and is never
    /// called once the movie is disposed.
    void loadPicture(const std::string& url,
                     std::function<void(std::shared_ptr<display::DisplayObject>)> done);
    /// Calls `fn` once after `milliseconds` of the movie's clock; returns an id for clearTimeout.
    int setTimeout(double milliseconds, std::function<void()> fn);
    void clearTimeout(int id);
    /// Seconds advanced since the movie was built (the root's clock).
    [[nodiscard]] double clock() const;
    /// Dispatches the bubbling "MOVIE_ENDED" on this movie.
    void dispatchMovieEnded();
    [[nodiscard]] MovieScript* script() const { return script_.get(); }
    [[nodiscard]] const TimelineDefinition& definition() const;
    [[nodiscard]] const std::shared_ptr<const MovieClass>& movieClass() const;

    void dispose() override;

    struct Resources; ///< shared by a movie and its nested clips
    TimelineMovie(std::shared_ptr<Resources> resources, const Timeline* timeline);

private:
    struct Slot {
        const Instance* def;
        std::shared_ptr<display::DisplayObject> object;
        bool present = false;
    };
    struct Click {
        std::function<void()> handler;
        bool enabled = false;
        bool listening = false;
    };
    struct Timer {
        int id;
        double due;
        std::function<void()> fn;
    };

    [[nodiscard]] Status build();
    [[nodiscard]] Result<std::shared_ptr<display::DisplayObject>> makeObject(const Symbol& symbol) const;
    void enterFrame(int frame, bool jump);
    void jumpTo(int frame, bool play);
    void runFrameScripts(int frame);
    void stepFrame();
    void place(Slot& slot, int frame, bool jump);
    void updatePresence(int frame);
    [[nodiscard]] int insertionIndex(std::size_t slotIndex) const;
    [[nodiscard]] display::DisplayObject* clickTarget(const std::string& name) const;
    void listenForClicks(const std::string& name);
    void runTimers();

    std::shared_ptr<Resources> resources_;
    const Timeline* timeline_;
    std::weak_ptr<TimelineMovie> root_;
    std::vector<Slot> slots_;
    std::map<std::string, std::size_t, std::less<>> byName_;
    int currentFrame_ = 1;
    bool playing_ = true;
    bool entered_ = false; // frame 1 has been entered (scripts ran)
    int depth_ = 0;        // nested frame entries (scripts calling goto)
    Object properties_ = Object::object();
    std::map<int, std::vector<std::function<void()>>> frameScripts_;
    std::map<std::string, Click, std::less<>> clicks_;
    // Root only.
    std::unique_ptr<MovieScript> script_;
    double clock_ = 0;
    long long framesDone_ = 0;
    int nextTimerId_ = 1;
    std::vector<Timer> timers_;
};

} // namespace platform::movie

/*
 * Plays a TimelineMovie: builds its display objects from the parsed timeline, moves them frame by
 * frame and runs the script's callbacks. create loads the pictures, builds the tree of nested
 * clips and attaches the script last, when the instances can be found by name. After that,
 * advanceTime turns elapsed seconds into calls of stepFrame, which places the instances, steps the
 * nested clips and then runs frame scripts. Clips share one Resources object with the root and
 * leave timers and the clock to it. Callbacks may dispose the movie, so the code checks for that
 * after running them.
 */
#include "platform/movie/TimelineMovie.h"

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/ImageDecoder.h"
#include "platform/host/Log.h"

#include <algorithm>
#include <cmath>

namespace platform::movie {

namespace {
// Bounds the recursion when frame scripts jump to frames whose scripts jump again. The count is
// kept per movie object.
constexpr int MAX_NESTED_ENTRIES = 32;
// Frames one advance may step; a longer pause (a hitch, the app in the background) skips the
// rest, as a movie advanced once per program frame would.
constexpr long long MAX_CATCH_UP = 8;
constexpr double PI = 3.14159265358979323846;

struct Placement {
    std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
    std::optional<bool> visible;
    // Overwrites just the fields the keyframe sets. Taking keyframes in order therefore leaves the
    // latest value of each field, whichever keyframe it came from.
    void take(const Keyframe& k) {
        if (k.x) x = k.x;
        if (k.y) y = k.y;
        if (k.scaleX) scaleX = k.scaleX;
        if (k.scaleY) scaleY = k.scaleY;
        if (k.rotation) rotation = k.rotation;
        if (k.alpha) alpha = k.alpha;
        if (k.visible) visible = k.visible;
    }
};

// A value that first appears in the next keyframe has no starting point, so it stays unset during
// the tween and is applied when that keyframe is reached.
void lerp(std::optional<double>& a, const std::optional<double>& b, double t) {
    if (a && b) a = *a + (*b - *a) * t;
}

// Visits a symbol before what it contains. A library clip placed twice is visited twice, which
// costs little, as prepare skips pictures it has already loaded.
void forEachSymbol(const Timeline& t, const std::function<void(const Symbol&)>& fn) {
    for (const auto& inst : t.instances) {
        fn(*inst.symbol);
        if (inst.symbol->timeline) forEachSymbol(*inst.symbol->timeline, fn);
    }
}
} // namespace

// What the root and its nested clips share. It keeps the definition alive, and with it the
// Timeline and Instance objects to which movies and slots hold plain pointers.
struct TimelineMovie::Resources {
    std::shared_ptr<const MovieClass> movieClass;
    std::shared_ptr<const TimelineDefinition> definition;
    MovieContext context;
    std::map<std::string, std::shared_ptr<display::Texture>, std::less<>> textures;
    std::map<std::string, std::shared_ptr<display::TextureAtlas>, std::less<>> atlases;

    // The picture of a symbol, made ready when the movie is built.
    [[nodiscard]] Status prepare(const Symbol& s) {
        if (s.type != SymbolType::Picture) return Status::success();
        const std::string kind = splitConstantName(s.texture).kind;
        if (kind == ConstantKind::ATLAS) {
            // The atlas is decoded once, for the first symbol that uses it, and serves later
            // symbols with other regions.
            if (!atlases.contains(s.texture)) {
                auto texture = decode(s.texture);
                if (!texture) return Status::failure(texture.error());
                const auto* xml = movieClass->constant(atlasPartnerConstant(s.texture));
                if (!xml) return Status::failure("atlas '" + s.texture + "' has no description");
                auto atlas = display::TextureAtlas::fromXml(*texture, xml->text());
                if (!atlas) return Status::failure("atlas '" + s.texture + "' has a broken description");
                atlases.emplace(s.texture, std::move(atlas));
            }
            // Checked for each symbol, also when the atlas was already there, since the region
            // differs from symbol to symbol. A wrong name thus fails the build instead of showing
            // up during play.
            if (!atlases[s.texture]->getTexture(s.region))
                return Status::failure("atlas '" + s.texture + "' has no region '" + s.region + "'");
        } else if (!textures.contains(s.texture)) {
            auto texture = decode(s.texture);
            if (!texture) return Status::failure(texture.error());
            textures.emplace(s.texture, std::move(*texture));
        }
        return Status::success();
    }

    [[nodiscard]] Result<std::shared_ptr<display::Texture>> decode(const std::string& constant) const {
        using R = Result<std::shared_ptr<display::Texture>>;
        const auto* file = movieClass->constant(constant);
        if (!file) return R::failure("picture constant '" + constant + "' is missing");
        // Without a decoder the movie can still be built and run, with placeholders for its
        // pictures. The embedded file must exist all the same.
        if (!context.decoder) return display::Texture::placeholder();
        auto bitmap = context.decoder->decode(file->bytes(), file->path());
        if (!bitmap || !bitmap->isValid())
            return R::failure("picture '" + file->path() + "' cannot be decoded");
        return display::Texture::fromPixels(std::move(bitmap->pixels), bitmap->width, bitmap->height);
    }

    [[nodiscard]] std::shared_ptr<display::Texture> texture(const Symbol& s) const {
        // Cannot report an error: prepare has already loaded what the definition's symbols need,
        // so the placeholder is just a last resort.
        if (auto it = atlases.find(s.texture); it != atlases.end()) return it->second->getTexture(s.region);
        if (auto it = textures.find(s.texture); it != textures.end()) return it->second;
        return display::Texture::placeholder();
    }
};

Result<std::shared_ptr<TimelineMovie>> TimelineMovie::create(std::shared_ptr<const MovieClass> movieClass,
                                                             MovieContext context) {
    using R = Result<std::shared_ptr<TimelineMovie>>;
    if (!movieClass) return R::failure("no movie class");
    const auto& definition = movieClass->timeline();
    if (!definition) return R::failure("class '" + movieClass->name() + "' has no timeline");

    const ScriptRegistry& registry = context.scripts ? *context.scripts : ScriptRegistry::global();
    std::unique_ptr<MovieScript> script;
    if (!definition->script.empty()) {
        // Looked up before any picture is decoded, so an unknown script name fails early.
        script = registry.create(definition->script);
        if (!script)
            return R::failure("class '" + movieClass->name() + "' names the script '" + definition->script +
                              "', which is not one of the program's scripts");
    }

    auto resources = std::make_shared<Resources>();
    resources->movieClass = movieClass;
    resources->definition = definition;
    resources->context = std::move(context);
    if (!resources->context.makeTextView) resources->context.makeTextView = textFieldViews();
    Status prepared = Status::success();
    // Keeps the first failure: once it is set, later symbols are skipped and the message stays
    // that of the first broken picture.
    auto prepare = [&](const Symbol& s) {
        if (prepared) prepared = resources->prepare(s);
    };
    forEachSymbol(definition->root, prepare);
    // Library symbols are prepared even if no instance shows them, because createSymbol can make
    // them at any later time and has no loading step of its own.
    for (const auto& [name, symbol] : definition->library) {
        prepare(*symbol);
        if (symbol->timeline) forEachSymbol(*symbol->timeline, prepare);
    }
    if (!prepared) return R::failure("class '" + movieClass->name() + "': " + prepared.error());

    auto movie = std::make_shared<TimelineMovie>(resources, &definition->root);
    // Must come before build: makeObject copies root_ into each nested clip, and a clip without it
    // would take itself for the root and keep timers that stepFrame does not run.
    movie->root_ = movie;
    movie->properties_ = definition->properties.is_object() ? definition->properties : Object::object();
    if (auto built = movie->build(); !built)
        return R::failure("class '" + movieClass->name() + "': " + built.error());
    if (script) {
        // The movie owns the script before attach runs. attach comes after build because click
        // handlers need their targets: listenForClicks does nothing for a name that has no object
        // yet.
        movie->script_ = std::move(script);
        movie->script_->attach(*movie);
    }
    return movie;
}

// Leaves the movie without children; build must follow. The timeline is a plain pointer into the
// definition that the resources hold.
TimelineMovie::TimelineMovie(std::shared_ptr<Resources> resources, const Timeline* timeline)
    : resources_(std::move(resources)), timeline_(timeline), playing_(timeline->autoplay) {}

double TimelineMovie::fps() const {
    return resources_->definition->fps;
}
const TimelineDefinition& TimelineMovie::definition() const {
    return *resources_->definition;
}
const std::shared_ptr<const MovieClass>& TimelineMovie::movieClass() const {
    return resources_->movieClass;
}

// Makes the objects of all instances at once, also of those that appear on later frames. Scripts
// can thus find and change an instance before it is shown, and it is the same object each time it
// returns to the display list.
Status TimelineMovie::build() {
    slots_.reserve(timeline_->instances.size());
    for (const auto& def : timeline_->instances) {
        auto object = makeObject(*def.symbol);
        if (!object) return Status::failure(object.error());
        auto& o = *object;
        o->setPivotX(def.pivotX);
        o->setPivotY(def.pivotY);
        if (!def.name.empty()) {
            o->setName(def.name);
            // The index is taken before the slot is appended, so it is the position the new slot
            // is about to get.
            byName_.emplace(def.name, slots_.size());
        }
        slots_.push_back({&def, o, false});
    }
    // A second pass, because setClickEnabled finds its target through byName_ and slots_. Unnamed
    // instances are left out: the empty name stands for the movie itself.
    for (const auto& def : timeline_->instances)
        if (def.button && !def.name.empty()) setClickEnabled(def.name, true);
    // Frame 1 is shown at once; its scripts run when it is entered.
    updatePresence(currentFrame_);
    // Placed as a jump, so that each object gets the full state of its keyframes rather than just
    // changes.
    for (auto& slot : slots_)
        if (slot.present) place(slot, currentFrame_, true);
    return Status::success();
}

Result<std::shared_ptr<display::DisplayObject>> TimelineMovie::makeObject(const Symbol& symbol) const {
    using R = Result<std::shared_ptr<display::DisplayObject>>;
    switch (symbol.type) {
    case SymbolType::Picture:
        return std::shared_ptr<display::DisplayObject>(display::Image::create(resources_->texture(symbol)));
    case SymbolType::Text: {
        // MovieText wants shared ownership of its style, and just a reference is at hand here, so
        // it gets its own copy.
        auto style = std::make_shared<Symbol>(symbol);
        return std::shared_ptr<display::DisplayObject>(
            MovieText::create(std::move(style), resources_->context.makeTextView));
    }
    case SymbolType::Shape: {
        // Each side is at least 1, so a shape without a size becomes a 1 x 1 quad.
        auto quad =
            display::Quad::create(std::max(1.0, symbol.width), std::max(1.0, symbol.height), symbol.color);
        // The fill's alpha goes to the corners, which leaves the object's own alpha free for
        // keyframes and scripts.
        for (int corner = 0; corner < 4; ++corner)
            quad->setVertexAlpha(corner, symbol.fillAlpha);
        return std::shared_ptr<display::DisplayObject>(quad);
    }
    case SymbolType::Clip: {
        // A clip gets the shared resources and the root before it builds its own children, which
        // copy both in turn.
        auto clip = std::make_shared<TimelineMovie>(resources_, symbol.timeline.get());
        clip->root_ = root_;
        if (auto built = clip->build(); !built) return R::failure(built.error());
        return std::shared_ptr<display::DisplayObject>(clip);
    }
    }
    return R::failure("unknown symbol type");
}

// -- frames -----------------------------------------------------------------------------------------

void TimelineMovie::updatePresence(int frame) {
    // Compares each slot with the frame and touches just those whose presence changes. The slot
    // goes on holding an object taken off the list, so a later frame can put it back.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        auto& slot = slots_[i];
        const bool should = slot.def->from <= frame && frame <= slot.def->to;
        if (should && !slot.present) {
            slot.present = true;
            addChildAt(slot.object, insertionIndex(i));
        } else if (!should && slot.present) {
            slot.present = false;
            removeChild(slot.object.get());
        }
    }
}

int TimelineMovie::insertionIndex(std::size_t slotIndex) const {
    // Below the first later instance that is on the display list; else on top.
    for (std::size_t k = slotIndex + 1; k < slots_.size(); ++k)
        if (slots_[k].present) {
            // With A and C shown at 0 and 1, B between them goes in at 1 and moves C to 2. The
            // index is negative when a script has taken that object off the list; the search then
            // goes on to the next one.
            const int at = getChildIndex(slots_[k].object.get());
            if (at >= 0) return at;
        }
    return numChildren();
}

void TimelineMovie::place(Slot& slot, int frame, bool jump) {
    // Finds k, the last keyframe at or before the frame. With keyframes at 1, 10 and 20, frame 15
    // gives the one at 10.
    const auto& kfs = slot.def->keyframes;
    auto after =
        std::upper_bound(kfs.begin(), kfs.end(), frame, [](int f, const Keyframe& k) { return f < k.frame; });
    // Before the first keyframe nothing is prescribed, and the object keeps what it has.
    if (after == kfs.begin()) return;
    const std::size_t k = std::size_t(after - kfs.begin()) - 1;
    const bool exact = kfs[k].frame == frame;
    const bool tweening = kfs[k].tween && k + 1 < kfs.size();
    // On a plain step between keyframes the object is left alone, so a position set by a script
    // lasts until the next keyframe. A jump does not stop here and applies the keyframed state
    // again.
    if (!jump && !exact && !tweening) return;

    // Starts from the first keyframe because each one may set just some fields. With x = 10 at
    // frame 1 and y = 20 at frame 5, a jump to frame 7 yields both.
    Placement p;
    for (std::size_t i = 0; i <= k; ++i)
        p.take(kfs[i]);
    if (tweening && !exact) {
        Placement next = p;
        next.take(kfs[k + 1]);
        // Between keyframes at 10 and 20, frame 15 gives t = 0.5, so x from 100 to 200 is placed
        // at 150. Visibility is not blended and holds until the next keyframe.
        const double t = double(frame - kfs[k].frame) / double(kfs[k + 1].frame - kfs[k].frame);
        lerp(p.x, next.x, t);
        lerp(p.y, next.y, t);
        lerp(p.scaleX, next.scaleX, t);
        lerp(p.scaleY, next.scaleY, t);
        lerp(p.rotation, next.rotation, t);
        lerp(p.alpha, next.alpha, t);
    }
    auto& o = *slot.object;
    if (p.x) o.setX(*p.x);
    if (p.y) o.setY(*p.y);
    if (p.scaleX) o.setScaleX(*p.scaleX);
    if (p.scaleY) o.setScaleY(*p.scaleY);
    // Keyframes use degrees, display objects radians: 90 becomes about 1.571.
    if (p.rotation) o.setRotation(*p.rotation * PI / 180.0);
    if (p.alpha) o.setAlpha(*p.alpha);
    if (p.visible) o.setVisible(*p.visible);
}

// Frames outside the timeline are clamped: in a movie of 10 frames, 0 becomes 1 and 99 becomes 10.
// Presence is settled first, as just the objects on the list are placed.
void TimelineMovie::enterFrame(int frame, bool jump) {
    currentFrame_ = std::clamp(frame, 1, totalFrames());
    updatePresence(currentFrame_);
    for (auto& slot : slots_)
        if (slot.present) place(slot, currentFrame_, jump);
}

void TimelineMovie::gotoAndPlay(int frame) {
    jumpTo(frame, true);
}

void TimelineMovie::gotoAndStop(int frame) {
    jumpTo(frame, false);
}

void TimelineMovie::jumpTo(int frame, bool play) {
    if (isDisposed()) return;
    if (depth_ >= MAX_NESTED_ENTRIES) {
        host::log::error("movie",
                         "frame scripts of '" + movieClass()->name() + "' jump in a loop; jump ignored");
        return;
    }
    // Holds the movie through the call, since a frame script may drop the last other reference to
    // it.
    auto self = std::static_pointer_cast<TimelineMovie>(sharedFromThis());
    // Playing state first: the frame's scripts may stop it again.
    playing_ = play;
    // The target frame counts as entered, so the next stepFrame moves on from it instead of
    // entering it again and repeating its scripts.
    entered_ = true;
    enterFrame(frame, true);
    runFrameScripts(currentFrame_);
}

void TimelineMovie::runFrameScripts(int frame) {
    auto it = frameScripts_.find(frame);
    if (it == frameScripts_.end()) return;
    // jumpTo reads this count. A script that jumps runs the target frame's scripts within its own
    // call, before the remaining scripts of this frame.
    ++depth_;
    const auto scripts = it->second; // scripts may add or clear frame scripts while they run
    for (const auto& fn : scripts) {
        fn();
        // dispose clears the registered scripts but not the copy being walked, so the loop has to
        // stop itself.
        if (isDisposed()) break;
    }
    --depth_;
}

void TimelineMovie::stepFrame() {
    if (isDisposed()) return;
    auto self = std::static_pointer_cast<TimelineMovie>(sharedFromThis());
    // Stays 0 when no frame is entered in this step, and then no frame scripts run at the end.
    int arrived = 0;
    // The first step enters the frame already on show instead of moving on, so that its scripts
    // run. A fresh movie is on frame 1 after one step and on frame 2 after two.
    if (!entered_) {
        entered_ = true;
        enterFrame(currentFrame_, true);
        arrived = currentFrame_;
    } else if (playing_ && totalFrames() > 1) {
        // A timeline of one frame does not get here, so its scripts are not repeated by looping.
        // With 10 frames, 11 wraps to 1 as a jump, because objects must go back to their early
        // keyframes.
        int next = currentFrame_ + 1;
        if (next > totalFrames()) {
            if (timeline_->loop) {
                enterFrame(1, true);
                arrived = 1;
            } else {
                // The movie rests on its last frame. arrived stays 0, so that frame's scripts do
                // not run a second time.
                playing_ = false;
            }
        } else {
            enterFrame(next, false);
            arrived = next;
        }
    }
    // Nested clips move with this timeline's frames (a clip added just now starts at its frame 1).
    std::vector<std::shared_ptr<TimelineMovie>> clips;
    // Collected first because the clips' scripts may change the display list during the loop
    // below. Clips that a script has moved to another parent are passed over. Clips step even
    // while this timeline is stopped.
    for (const auto& slot : slots_)
        if (slot.present)
            if (auto clip = std::dynamic_pointer_cast<TimelineMovie>(slot.object);
                clip && clip->parent() == this)
                clips.push_back(std::move(clip));
    for (const auto& clip : clips) {
        clip->stepFrame();
        if (isDisposed()) return;
    }
    // Comes after the clips have stepped, so a frame script finds them at their new frames.
    if (arrived != 0) runFrameScripts(arrived);
}

void TimelineMovie::advanceTime(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (isDisposed() || !(seconds > 0)) return;
    auto self = std::static_pointer_cast<TimelineMovie>(sharedFromThis());
    clock_ += seconds;
    // Counts frames from the total time, so fractions carry over: at 25 fps, advances of 0.05 s
    // reach 1.25, 2.5, 3.75 and 5, giving 1, 1, 1 and 2 steps. The small addition lets a sum that
    // rounds to 2.9999999 count as 3.
    const auto target = static_cast<long long>(std::floor(clock_ * fps() + 1e-6));
    // After a pause of 2 s at 25 fps the target is 50; a movie at frame count 0 is set to 42 and
    // takes 8 steps. The clock keeps the whole 2 s, so timers still see the full time.
    if (target - framesDone_ > MAX_CATCH_UP) framesDone_ = target - MAX_CATCH_UP;
    while (framesDone_ < target && !isDisposed()) {
        ++framesDone_;
        stepFrame();
    }
    if (!isDisposed()) runTimers();
}

void TimelineMovie::step() {
    advanceTime(1.0 / fps());
}

// -- content ------------------------------------------------------------------------------------------

std::shared_ptr<display::DisplayObject> TimelineMovie::getInstance(const std::string& name) const {
    // Finds instances that are off the display list too. The two typed getters below return null
    // for a missing name and for an object of another kind alike.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : slots_[it->second].object;
}

std::shared_ptr<TimelineMovie> TimelineMovie::getClip(const std::string& name) const {
    return std::dynamic_pointer_cast<TimelineMovie>(getInstance(name));
}

std::shared_ptr<MovieText> TimelineMovie::getText(const std::string& name) const {
    return std::dynamic_pointer_cast<MovieText>(getInstance(name));
}

bool TimelineMovie::setText(const std::string& name, std::string text) {
    auto field = getText(name);
    if (!field) return false;
    field->setText(std::move(text));
    return true;
}

// Makes a new object at each call and does not add it to the display list. It has no slot, so the
// frames do not place it and stepFrame does not step it if it is a clip.
std::shared_ptr<display::DisplayObject> TimelineMovie::createSymbol(const std::string& name) const {
    const auto& library = resources_->definition->library;
    auto it = library.find(name);
    if (it == library.end()) return nullptr;
    auto object = makeObject(*it->second);
    return object ? *object : nullptr;
}

const Object& TimelineMovie::property(const std::string& name) const {
    // A static null value, so that a reference can be returned for an unknown name too.
    static const Object none;
    auto it = properties_.find(name);
    return it == properties_.end() ? none : *it;
}

void TimelineMovie::addFrameScript(int frame, std::function<void()> fn) {
    // Empty functions are dropped here, which lets runFrameScripts call what it finds without a
    // test. A frame outside the timeline is accepted, but its scripts are not reached.
    if (fn) frameScripts_[frame].push_back(std::move(fn));
}

void TimelineMovie::clearFrameScripts(int frame) {
    frameScripts_.erase(frame);
}

// -- clicks -------------------------------------------------------------------------------------------

display::DisplayObject* TimelineMovie::clickTarget(const std::string& name) const {
    // The empty name makes the movie itself clickable.
    if (name.empty()) return const_cast<TimelineMovie*>(this);
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : slots_[it->second].object.get();
}

void TimelineMovie::onClick(const std::string& name, std::function<void()> handler) {
    // One handler per name: a second call replaces the first.
    auto& c = clicks_[name];
    c.handler = std::move(handler);
    setClickEnabled(name, true);
}

void TimelineMovie::setClickEnabled(const std::string& name, bool enabled) {
    // Disabling keeps both handler and listener, and click tests the flag, so a button can be
    // switched back on without registering again.
    auto& c = clicks_[name];
    c.enabled = enabled;
    if (auto* target = clickTarget(name)) target->setUseHandCursor(enabled);
    if (enabled) listenForClicks(name);
}

bool TimelineMovie::isClickEnabled(const std::string& name) const {
    auto it = clicks_.find(name);
    return it != clicks_.end() && it->second.enabled;
}

void TimelineMovie::listenForClicks(const std::string& name) {
    auto& c = clicks_[name];
    auto* target = clickTarget(name);
    // One listener per name, however often it is enabled; a second one would run the handler twice
    // for one touch. Without a target, listening stays false.
    if (c.listening || !target) return;
    c.listening = true;
    // The listener goes through click, so the flag and the handler are those of the moment of the
    // touch. The target is a plain pointer to an object held by a slot, or to this movie.
    target->addEventListener(display::EventType::TOUCH, *this, "click:" + name,
                             [this, name, target](events::Event& e) {
                                 auto* touch = dynamic_cast<display::TouchEvent*>(&e);
                                 if (touch && touch->getTouch(target, display::TouchPhase::Ended))
                                     click(name);
                             });
}

bool TimelineMovie::click(const std::string& name) {
    if (isDisposed()) return false;
    auto it = clicks_.find(name);
    if (it == clicks_.end() || !it->second.enabled || !it->second.handler) return false;
    auto* target = clickTarget(name);
    if (!target) return false;
    // Only what the player can see: visible all the way up, and on this movie's display list.
    for (const display::DisplayObject* o = target; o; o = o->parent()) {
        // The walk ends at this movie, so whether its own parents are visible is not asked. An
        // instance outside its frames has no parent and is refused.
        if (!o->visible()) return false;
        if (o == this) break;
        if (!o->parent()) return false;
    }
    auto self = std::static_pointer_cast<TimelineMovie>(sharedFromThis());
    auto handler = it->second.handler; // the handler may replace itself
    handler();
    return true;
}

// -- script services ------------------------------------------------------------------------------------

TimelineMovie* TimelineMovie::rootMovie() {
    // A movie whose root is gone acts as its own root.
    auto root = root_.lock();
    return root ? root.get() : this;
}

void TimelineMovie::loadPicture(const std::string& url,
                                std::function<void(std::shared_ptr<display::DisplayObject>)> done) {
    if (!done) return;
    TimelineMovie* root = rootMovie();
    const auto& loader = root->resources_->context.loadPicture;
    if (!loader || isDisposed()) {
        // Without a loader the callback still runs, at once and with null, so a script can carry
        // on without the picture.
        if (!isDisposed()) done(nullptr);
        return;
    }
    // A weak reference, so a pending load does not keep the movie alive. It refers to the clip
    // that asked, not the root: if that clip is disposed meanwhile, the picture is dropped.
    std::weak_ptr<TimelineMovie> weak = std::static_pointer_cast<TimelineMovie>(sharedFromThis());
    loader(url, [weak, done = std::move(done)](std::shared_ptr<display::DisplayObject> picture) {
        auto movie = weak.lock();
        if (!movie || movie->isDisposed()) return;
        done(std::move(picture));
    });
}

// Timers live in the root because it is the one whose clock is advanced; nested clips move by
// stepFrame alone. At clock 2.0 a delay of 500 ms is due at 2.5, and a negative delay counts as 0.
// Ids come from the root too, so any clip can clear them.
int TimelineMovie::setTimeout(double milliseconds, std::function<void()> fn) {
    TimelineMovie* root = rootMovie();
    if (root != this) return root->setTimeout(milliseconds, std::move(fn));
    const int id = nextTimerId_++;
    timers_.push_back({id, clock_ + std::max(0.0, milliseconds) / 1000.0, std::move(fn)});
    return id;
}

void TimelineMovie::clearTimeout(int id) {
    TimelineMovie* root = rootMovie();
    if (root != this) return root->clearTimeout(id);
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

double TimelineMovie::clock() const {
    auto root = root_.lock();
    return root && root.get() != this ? root->clock_ : clock_;
}

void TimelineMovie::runTimers() {
    const int newest = nextTimerId_; // timers set while these run wait for the next advance
    for (;;) {
        // Searches afresh for the earliest due timer after each call, since a callback may add or
        // clear timers. At clock 3, one due at 2.2 runs before one due at 2.5; of equal ones, the
        // first set goes first.
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->id < newest && it->due <= clock_ + 1e-9 && (due == timers_.end() || it->due < due->due))
                due = it;
        if (due == timers_.end()) return;
        // Taken out and erased before the call: the callback may change timers_, which would leave
        // the iterator invalid.
        auto fn = std::move(due->fn);
        timers_.erase(due);
        if (fn) fn();
        if (isDisposed()) return;
    }
}

void TimelineMovie::dispatchMovieEnded() {
    // Bubbles, so a listener on a parent hears it when a nested clip ends.
    dispatchEventWith(MOVIE_ENDED, /*bubbles*/ true);
}

void TimelineMovie::dispose() {
    // A second call does nothing. Stored callbacks are released here because they may hold
    // references to the movie or its script. One that is running now is not destroyed by this, as
    // click, runFrameScripts and runTimers each call a copy or a moved-out function.
    if (isDisposed()) return;
    timers_.clear();
    frameScripts_.clear();
    clicks_.clear();
    script_.reset();
    Sprite::dispose();
}

} // namespace platform::movie

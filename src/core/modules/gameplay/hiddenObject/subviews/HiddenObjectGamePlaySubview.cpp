/*
 * Draws a hidden-object scene in three stacked layers and turns taps into found or wrong-click
 * events on the main view. renderSetup loads the background, the blurred cover, the objects atlas
 * and its hit mask; drawObjects places the items and starts listening for touches; renderPlaying
 * lifts the cover, which is what lets a tap reach a picture. A tap is looked up against the mask,
 * then matched with the labels or the special objects, and the picture stays in place until
 * removeObject is called for it. The hints, the hover glow, the tutorial arrow and the removal all
 * find their picture by item name in one shared map. On small phones the whole subview is also
 * dragged and pinched, always held so that it fills the scene area.
 */
#include "core/modules/gameplay/hiddenObject/subviews/HiddenObjectGamePlaySubview.h"

#include "content/LevelMovie.h"
#include "core/bootstrap/Runtime.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/gameplay/hiddenObject/SmallPhone.h"
#include "core/modules/gameplay/hiddenObject/events/HiddenObjectEvent.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/assets/EmbeddedAssets.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/animation/Juggler.h"
#include "platform/animation/Tween.h"
#include "platform/display/EventType.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/ParticleSystem.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"
#include "theme/components/HintBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game::core::modules::gameplay {

namespace {

constexpr char TAG[] = "hiddenObject";
constexpr double ANIMATION_FPS = 25;
// A hint pulse grows the picture to 1.5 times its size in half a second and brings it back over
// one second.
constexpr double PULSE_SCALE = 1.5;
constexpr double PULSE_GROW = 0.5;
constexpr double PULSE_SHRINK = 1;
constexpr double SMOKE_SECONDS = 0.05;
constexpr double SPARKLE_SECONDS = 2;
// Serves both as the space between the arrow and the picture's top and as the distance the arrow
// travels, so at its lowest the arrow just touches the picture.
constexpr double ARROW_GAP = 40;
constexpr double ARROW_LEG = 0.4;
constexpr unsigned HOVER_COLOUR = 0xFFCC00;
constexpr double HOVER_ALPHA = 10, HOVER_BLUR = 5, HOVER_RESOLUTION = 0.8;
// A hit under a transparent part is looked for beneath it at most this deep.
constexpr int MAX_HIT_DEPTH = 64;

using platform::display::DisplayObject;
using platform::display::Point;
namespace anim = platform::animation;

// Getter and setter pairs that tell a tween which value to read at its start and which to write as
// it runs.
const anim::Property<DisplayObject> SCALE_X{&DisplayObject::scaleX, &DisplayObject::setScaleX};
const anim::Property<DisplayObject> SCALE_Y{&DisplayObject::scaleY, &DisplayObject::setScaleY};
const anim::Property<DisplayObject> Y{&DisplayObject::y, &DisplayObject::setY};

} // namespace

HiddenObjectGamePlaySubview::HiddenObjectGamePlaySubview(GameplayView* view)
    : GamePlaySubview(view), smallPhone_(SmallPhone::current()) {
    // The order of this list is the stacking order: background at the bottom, items over it, cover
    // on top.
    for (auto* layer : {&bg_, &items_, &cover_}) {
        *layer = platform::display::Sprite::create();
        addChild(*layer);
    }
    bg_->setName("bg");
    items_->setName("items");
    cover_->setName("cover");
}

HiddenObjectGamePlaySubview::~HiddenObjectGamePlaySubview() = default;

// Both layers are emptied before they are filled, so a repeated set-up does not pile up pictures.
// The atlas and the mask are kept as members because the hit test needs them at every tap, long
// after this call.
void HiddenObjectGamePlaySubview::renderSetup(const RenderData& /*setUpData*/) {
    if (!mainView || !mainView->assetsManager) return;
    const auto& assets = *mainView->assetsManager;
    const std::string ns = mainView->getAssetsNamespace();
    cover_->removeChildren(platform::display::Removal::Dispose);
    bg_->removeChildren(platform::display::Removal::Dispose);
    if (auto blurred = assets.getImage(ns + ".texture.backgroundBlur")) cover_->addChild(blurred);
    if (auto sharp = assets.getImage(ns + ".texture.background")) bg_->addChild(sharp);
    atlas_ = assets.getAtlas(ns + ".atlas.gameObjects");
    mask_ = assets.getBitmap(ns + ".bitmap.gameObjects");
    if (!atlas_ || !mask_)
        platform::host::log::error(TAG, "the level's objects atlas or hit mask is missing: " + ns);
}

// Emptying the cover does more than show the sharp scene: covered() turns false, and from then on
// handleTap looks for objects.
void HiddenObjectGamePlaySubview::renderPlaying(const RenderData& /*playingData*/) {
    cover_->removeChildren(platform::display::Removal::Dispose);
}

// Builds the item layer from the level data, leaving out used specials, items above the player's
// stars, repeated names and items without a picture. Needs the assets to be loaded. The special
// objects are copied first because handleTap consults them later.
void HiddenObjectGamePlaySubview::drawObjects(const platform::Object& objects,
                                              const platform::Object& specialObjects, double actualStars) {
    if (!mainView || !mainView->assetsManager) return;
    specialObjects_ = specialObjects.is_object() ? specialObjects : platform::Object::object();
    // Taking the listener off before adding it keeps a single one when this is called again; two
    // would handle one tap twice.
    removeEventListener(platform::display::EventType::TOUCH, *this, "scene");
    addEventListener(platform::display::EventType::TOUCH, *this, "scene",
                     [this](platform::display::TouchEvent& e) { onTouch(e); });
    const auto items = content::readLevelItems(objects);
    if (!items) {
        platform::host::log::error(TAG, "the scene's items do not read: " + items.error());
        return;
    }
    const auto& assets = *mainView->assetsManager;
    const std::string ns = mainView->getAssetsNamespace();
    // Special-object ids are "CC_LL_<name>"; the namespace is "level.CC.LL".
    idPrefix_ = ns.size() > 6 ? ns.substr(6) : std::string();
    // With the namespace "level.03.12" the prefix becomes "03_12", so an item called "key" has the
    // id "03_12_key". handleTap builds its ids the same way.
    std::replace(idPrefix_.begin(), idPrefix_.end(), '.', '_');
    auto* juggler = this->juggler();
    // Walked from last to first, so the first item of the list is added last and lies on top. For
    // the same reason, of two items with one name it is the later in the list that gets drawn.
    for (auto it = items->rbegin(); it != items->rend(); ++it) {
        const auto& item = *it;
        if (item.type == content::LevelItemType::ANIMATION) {
            const auto atlas = assets.getAtlas(content::LevelMovie::animationAtlasKey(ns, item.name));
            // A missing atlas gives an empty frame list, so it ends in the same warning as an
            // atlas without these frames.
            const auto frames = atlas ? atlas->getTextures(item.name) : decltype(atlas->getTextures()){};
            if (frames.empty()) {
                platform::host::log::warn(TAG, "no frames for the animation " + item.name);
                continue;
            }
            auto clip = platform::display::MovieClip::create(frames, ANIMATION_FPS);
            clip->setX(item.x);
            clip->setY(item.y);
            // Animations are scenery: untouchable, they let a tap through to the objects behind
            // them.
            clip->setTouchable(false);
            items_->addChild(clip);
            if (juggler) juggler->add(clip);
            // Remembered because dispose has to take the clips off the juggler one by one.
            clips_.push_back(clip);
            continue;
        }
        if (item.type == content::LevelItemType::SPECIAL ||
            item.type == content::LevelItemType::SPECIAL_PLOT) {
            const std::string id = idPrefix_ + "_" + item.name;
            // A special item is drawn only while the data lists it and does not mark it used; a
            // missing "used" counts as not used.
            if (!specialObjects_.contains(id) || specialObjects_[id].value("used", false)) continue;
        }
        // An item of difficulty 2 is left out at 1 star and drawn at 2. No difficulty, or 0,
        // passes at any number of stars.
        if (item.difficulty && *item.difficulty > 0 && *item.difficulty > actualStars) continue;
        auto picture = assets.getImageFromAtlas(ns + ".atlas.gameObjects", item.name);
        if (!picture) {
            platform::host::log::warn(TAG, "the objects atlas has no picture of " + item.name);
            continue;
        }
        // Names are the keys of pictures_, by which taps, hints and removal find a picture, so a
        // second one under the same name could not be told apart.
        if (pictures_.count(item.name)) {
            platform::host::log::warn(TAG, "a second item named " + item.name + " is not drawn");
            continue;
        }
        // The shadow is added before its picture, so it lies beneath it, and is filed under the
        // item's name rather than its own so that removeObject can take both away. Being
        // untouchable, it never takes a tap meant for an object.
        if (item.shadow && !item.shadow->name.empty())
            if (auto shadow = assets.getImageFromAtlas(ns + ".atlas.gameObjects", item.shadow->name)) {
                shadow->setX(item.shadow->x);
                shadow->setY(item.shadow->y);
                shadow->setTouchable(false);
                items_->addChild(shadow);
                shadows_[item.name] = shadow;
            }
        picture->setX(item.x);
        picture->setY(item.y);
        picture->setName(item.name);
        // Such an item is still drawn and can be revealed by name, but the hit test passes through
        // it.
        if (item.type == content::LevelItemType::NOTOUCH) picture->setTouchable(false);
        items_->addChild(picture);
        pictures_[item.name] = picture;
    }
}

// Judged by the cover's children, so a level whose blurred picture did not load counts as
// uncovered from the start.
bool HiddenObjectGamePlaySubview::covered() const {
    return cover_ && cover_->numChildren() > 0;
}

std::shared_ptr<platform::display::Image>
HiddenObjectGamePlaySubview::objectPicture(const std::string& name) const {
    const auto found = pictures_.find(name);
    return found == pictures_.end() ? nullptr : found->second;
}

// Finds the topmost thing at q, given in background units, treating the masked-out parts of a
// picture as holes. On a hole it makes the picture untouchable, asks again to see what lies
// beneath, then restores it. The result may be something other than an object's picture, so
// callers check its name against pictures_.
DisplayObject* HiddenObjectGamePlaySubview::maskAwareHit(Point q, int depth) {
    const auto global = bg_->localToGlobal(q);
    auto* hit = items_->hitTest(items_->globalToLocal(global));
    if (!hit || hit->name().empty() || !pictures_.count(hit->name())) return hit;
    // Without an atlas entry or a mask the picture's whole rectangle counts as a hit.
    const auto entry = atlas_ ? atlas_->getEntry(hit->name()) : std::nullopt;
    if (!entry || !mask_) return hit;
    // The point within the picture's own pixels, also while a hint pulse has it grown.
    const auto within = hit->globalToLocal(global);
    // The bounds check comes first because the atlas packs pictures side by side: a point outside
    // this region would read a neighbour's part of the mask.
    const bool onPicture =
        within.x >= 0 && within.y >= 0 && within.x < entry->region.width && within.y < entry->region.height;
    if (onPicture &&
        content::isInsideObject(*mask_, int(entry->region.x), int(entry->region.y), within.x, within.y))
        return hit;
    if (depth >= MAX_HIT_DEPTH) return nullptr;
    hit->setTouchable(false);
    auto* beneath = maskAwareHit(q, depth + 1);
    // Setting true is a correct restore, since an untouchable picture would not have been returned
    // by the hit test in the first place.
    hit->setTouchable(true);
    return beneath;
}

// Forgives a near miss: the exact point is tried first, then rings of evenly spaced points, each
// PROBE_STEP wider than the last. The first picture met wins, so a nearer ring beats a farther
// one, and within a ring the search starts to the right of the tap. Null when nothing is met.
DisplayObject* HiddenObjectGamePlaySubview::probe(Point p) {
    const auto named = [this](DisplayObject* o) {
        return o && !o->name().empty() && pictures_.count(o->name());
    };
    if (auto* hit = maskAwareHit(p); named(hit)) return hit;
    for (int k = 1; k <= PROBE_RINGS; ++k) {
        const double radius = PROBE_STEP * k;
        for (int i = 0; i < PROBE_POINTS; ++i) {
            const double angle = double(i) * 2 * std::numbers::pi / PROBE_POINTS;
            if (auto* hit = maskAwareHit({p.x + radius * std::cos(angle), p.y + radius * std::sin(angle)});
                named(hit))
                return hit;
        }
    }
    return nullptr;
}

// Hover is served first, then small-phone gestures, and what remains is a tap, taken when the
// finger lifts. An event with a hover touch goes no further.
void HiddenObjectGamePlaySubview::onTouch(platform::display::TouchEvent& event) {
    if (hover_) {
        handleHover(event);
        if (event.getTouch(this, platform::display::TouchPhase::Hover)) return;
    }
    if (smallPhone_ && handleGesture(event)) return;
    const auto* touch = event.getTouch(this, platform::display::TouchPhase::Ended);
    // touching_ is set while handleTap runs, so a touch arriving from inside the event handlers it
    // triggers is not taken as a second tap.
    if (!touch || touching_) return;
    moves_ = 0;
    // The lift that ends a drag or pinch clears the flag and is not read as a tap, which would
    // otherwise count as a wrong click.
    if (gesture_) {
        gesture_ = false;
        return;
    }
    touching_ = true;
    handleTap(touch->getLocation(bg_.get()));
    touching_ = false;
}

// Ends in exactly one event when there is a main view: OBJECT_FOUND for a picture that a label
// asks for or that is a collectable special, BAD_CLICK for anything else.
void HiddenObjectGamePlaySubview::handleTap(Point point) {
    if (!mainView) return;
    // Until play begins the blurred cover lies over everything: a wrong tap (the set-up ignores it).
    DisplayObject* found = covered() ? nullptr : probe(point);
    if (!found) {
        mainView->dispatchEventWith(HiddenObjectEvent::BAD_CLICK, true);
        return;
    }
    const std::string name = found->name();
    const auto* view = dynamic_cast<HiddenObjectView*>(mainView);
    // The label slot asking for this object, or -1. A collectable special can be reported with
    // index -1, so receivers of OBJECT_FOUND must not use it as a slot unchecked.
    const int index = view ? view->hasClickableItem(name) : -1;
    const std::string id = idPrefix_ + "_" + name;
    const bool collectable =
        specialObjects_.contains(id) &&
        specialObjects_[id].value("type", std::string()) != HiddenObjectModel::SPECIAL_ONE_TIME;
    if (index == -1 && !collectable) {
        mainView->dispatchEventWith(HiddenObjectEvent::BAD_CLICK, true);
        return;
    }
    mainView->dispatchEventWith(
        HiddenObjectEvent::OBJECT_FOUND, true,
        platform::Object{{"index", index}, {"x", found->x()}, {"y", found->y()}, {"name", name}});
}

// Returns true when the event was used up as a drag or pinch. One moving finger pans, two zoom,
// and more are left alone.
bool HiddenObjectGamePlaySubview::handleGesture(platform::display::TouchEvent& event) {
    const auto moving = event.getTouches(this, platform::display::TouchPhase::Moved);
    auto* parentObject = parent();
    if (moving.empty() || !parentObject) return false;
    if (moving.size() == 1) {
        // The first few moves are swallowed without shifting the scene or setting gesture_, so a
        // slightly shaky tap still counts as a tap.
        if (++moves_ <= PAN_SLOP_MOVES) return true;
        gesture_ = true;
        // Measured in the parent's units, because this subview is itself what moves and its own
        // coordinates would shift along with it.
        const auto now = moving[0]->getLocation(parentObject),
                   before = moving[0]->getPreviousLocation(parentObject);
        setX(x() + now.x - before.x);
        setY(y() + now.y - before.y);
        applyZoomLimits();
        return true;
    }
    if (moving.size() == 2) {
        gesture_ = true;
        const auto a = moving[0]->getLocation(parentObject), b = moving[1]->getLocation(parentObject);
        // Read in local units before any setter runs, since changing the pivot, position or scale
        // would alter the conversion.
        const auto pa = moving[0]->getPreviousLocation(this), pb = moving[1]->getPreviousLocation(this);
        const auto qa = moving[0]->getPreviousLocation(parentObject),
                   qb = moving[1]->getPreviousLocation(parentObject);
        const double before = std::hypot(qa.x - qb.x, qa.y - qb.y), now = std::hypot(a.x - b.x, a.y - b.y);
        // The scene point that was midway between the fingers becomes the pivot and is placed at
        // their new midpoint, so it stays under them while the scale changes. Fingers going from
        // 100 to 150 apart multiply the scale by 1.5, before the limits.
        setPivotX((pa.x + pb.x) / 2);
        setPivotY((pa.y + pb.y) / 2);
        setX((a.x + b.x) / 2);
        setY((a.y + b.y) / 2);
        // Two fingers previously at the same spot would mean a division by zero; the scale is then
        // left as it was.
        if (before > 0) {
            setScaleX(scaleX() * now / before);
            setScaleY(scaleY() * now / before);
        }
        applyZoomLimits();
        return true;
    }
    return false;
}

// Keeps the zoom between 1 and MAX_ZOOM and leaves no empty strip at an edge. The scale is clamped
// first because the edges are computed from it. For a scene 1000 wide at scale 2 with its left
// edge at -1200, the right edge is at 800, so x grows by 200.
void HiddenObjectGamePlaySubview::applyZoomLimits() {
    setScaleX(std::clamp(scaleX(), 1.0, MAX_ZOOM));
    setScaleY(std::clamp(scaleY(), 1.0, MAX_ZOOM));
    const double w = content::LevelMovie::SCENE_WIDTH, h = content::LevelMovie::SCENE_HEIGHT;
    const double left = x() - pivotX() * scaleX(), top = y() - pivotY() * scaleY();
    if (left > 0)
        setX(x() - left);
    else if (left + w * scaleX() < w)
        setX(x() + w - (left + w * scaleX()));
    if (top > 0)
        setY(y() - top);
    else if (top + h * scaleY() < h)
        setY(y() + h - (top + h * scaleY()));
}

void HiddenObjectGamePlaySubview::checkObjectInHover() {
    hover_ = true;
}

// Takes off the glow still showing as well, since no later hover event would clear it once the
// flag is down.
void HiddenObjectGamePlaySubview::unCheckObjectInHover() {
    hover_ = false;
    if (auto picture = objectPicture(hovered_)) picture->setFilter(nullptr);
    hovered_.clear();
}

void HiddenObjectGamePlaySubview::handleHover(platform::display::TouchEvent& event) {
    const auto* touch = event.getTouch(this, platform::display::TouchPhase::Hover);
    if (!touch) return;
    auto* hit = maskAwareHit(touch->getLocation(bg_.get()));
    const std::string name = hit && pictures_.count(hit->name()) ? hit->name() : std::string();
    // Nothing to do while the pointer stays on the same picture, which saves building a new filter
    // at every mouse move.
    if (name == hovered_) return;
    if (auto old = objectPicture(hovered_)) old->setFilter(nullptr);
    hovered_ = name;
    const auto* view = dynamic_cast<HiddenObjectView*>(mainView);
    // The glow goes only to objects a label currently asks for; other pictures are remembered as
    // hovered but stay plain.
    if (auto picture = objectPicture(name); picture && view && view->hasClickableItem(name) >= 0)
        picture->setFilter(std::make_shared<platform::display::GlowFilter>(HOVER_COLOUR, HOVER_ALPHA,
                                                                           HOVER_BLUR, HOVER_RESOLUTION));
}

// Draws attention to an object with a sparkle and a pulse; a name without a picture does nothing.
void HiddenObjectGamePlaySubview::revealObject(const std::string& objectToShowName) {
    const auto picture = objectPicture(objectToShowName);
    if (!picture) return;
    if (smallPhone_) {
        // Zooms fully out so the object is on screen. At scale 1 the limits leave a single
        // position: a left edge at -300 is moved by 300 back to 0.
        setScaleX(1);
        setScaleY(1);
        applyZoomLimits();
    }
    // The sparkle at the centre of the picture as drawn, not as a pulse under way has grown it.
    const double sx = picture->scaleX(), sy = picture->scaleY();
    // width() includes the scale: a picture 80 wide, caught at scale 1.25, reads 100, and 100 /
    // 1.25 / 2 gives the true half of 40.
    particle(false, {picture->x() + picture->width() / sx / 2, picture->y() + picture->height() / sy / 2},
             SPARKLE_SECONDS);
    auto* j = juggler();
    if (!j) return;
    // A new pulse takes over from one under way (hint cards used in a row, a hint during a glow),
    // so the picture always ends at the size it is drawn at.
    j->removeTweens(*picture);
    // The object may be found and removed while the pulse grows; the weak pointer lets the second
    // half be dropped instead of keeping the picture alive.
    const std::weak_ptr<platform::display::Image> weak = picture;
    j->tween(picture, PULSE_GROW, {{SCALE_X, PULSE_SCALE}, {SCALE_Y, PULSE_SCALE}},
             {.transition = "easeIn", .owner = *this, .onComplete = [this, weak] {
                  auto* now = juggler();
                  if (const auto p = weak.lock(); p && now)
                      now->tween(p, PULSE_SHRINK, {{SCALE_X, 1.0}, {SCALE_Y, 1.0}},
                                 {.transition = "easeOut", .owner = *this});
              }});
}

// Takes either a bare name or an object with a "name" field; anything else is ignored.
void HiddenObjectGamePlaySubview::activateBoosterHint(const platform::Object& data) {
    if (data.is_string())
        revealObject(data.get<std::string>());
    else if (data.is_object())
        revealObject(data.value("name", std::string()));
}

// Pulses every named object at once, one pulse each; the duration passed in has no effect on it.
void HiddenObjectGamePlaySubview::activateBoosterGlow(double /*seconds*/, const platform::Object& data) {
    if (!data.is_array()) return;
    for (const auto& name : data)
        if (name.is_string()) revealObject(name.get<std::string>());
}

// Takes a found object off the scene with a puff of smoke, along with its shadow and any tutorial
// arrow. An unknown name changes nothing, not even the arrow.
void HiddenObjectGamePlaySubview::removeObject(const std::string& objectName, bool /*special*/) {
    const auto found = pictures_.find(objectName);
    if (found == pictures_.end()) return;
    // This copy keeps the picture alive after the map entry is erased, as its position is still
    // needed for the smoke.
    const auto picture = found->second;
    pictures_.erase(found);
    picture->setTouchable(false);
    if (auto* j = juggler()) j->removeTweens(*picture);
    particle(true, {picture->x() + picture->width() / 2, picture->y() + picture->height() / 2},
             SMOKE_SECONDS);
    if (const auto shadow = shadows_.find(objectName); shadow != shadows_.end()) {
        shadow->second->removeFromParent(platform::display::Removal::Dispose);
        shadows_.erase(shadow);
    }
    removeArrow();
    // Forgets the removed picture so that handleHover does not treat it as the one still under the
    // pointer.
    if (hovered_ == objectName) hovered_.clear();
    picture->removeFromParent(platform::display::Removal::Dispose);
}

// Puts the bobbing tutorial arrow over an object, replacing an earlier one, so at most one is
// shown.
void HiddenObjectGamePlaySubview::markObject(const std::string& objectName) {
    const auto picture = objectPicture(objectName);
    if (!picture || !mainView || !mainView->assetsManager) return;
    removeArrow();
    arrow_ = mainView->assetsManager->getImage(GameplayView::ARROW_TEXTURE);
    if (!arrow_) return;
    arrow_->setName("tutorial_down_arrow");
    arrow_->setTouchable(false);
    // Centred over the picture: at x 200 and 80 wide, with an arrow 50 wide, it stands at 200 + 40
    // - 25 = 215.
    arrow_->setX(picture->x() + picture->width() / 2 - arrow_->width() / 2);
    arrow_->setY(picture->y() - ARROW_GAP - arrow_->height());
    items_->addChild(arrow_);
    // This tween runs on the Runtime's juggler, so its handle is kept for removeArrow to stop it.
    // Without a Runtime the arrow simply stands still.
    if (const auto* runtime = bootstrap::Runtime::current())
        arrowTween_ = runtime->juggler().tween(arrow_, ARROW_LEG, {{Y, arrow_->y() + ARROW_GAP}},
                                               {.repeatCount = 0, .reverse = true, .owner = *this});
}

void HiddenObjectGamePlaySubview::removeArrow() {
    if (arrowTween_) arrowTween_->stop();
    arrowTween_.reset();
    if (arrow_) arrow_->removeFromParent(platform::display::Removal::Dispose);
    arrow_.reset();
}

// Plays a one-off effect, smoke or the hint sparkle, above all three layers. It moves and zooms
// with the scene because it is a child of this subview. Without a juggler, a Runtime or the
// effect's data it does nothing.
void HiddenObjectGamePlaySubview::particle(bool smoke, Point at, double seconds) {
    auto* j = juggler();
    const auto* runtime = bootstrap::Runtime::current();
    if (!j || !runtime) return;
    std::shared_ptr<platform::display::ParticleSystem> system;
    if (smoke) {
        using services::EmbeddedAssets;
        const auto assets = EmbeddedAssets::movieClass();
        const auto* config = assets ? assets->constant(EmbeddedAssets::SmokeConfig) : nullptr;
        if (!config) return;
        system = platform::display::ParticleSystem::fromXml(
            config->text(),
            embedded::EmbeddedFiles::texture(*assets, EmbeddedAssets::SmokeParticle,
                                             runtime->host().images()),
            EmbeddedAssets::SmokeConfig);
    } else {
        system = theme::components::makeHintBurst();
    }
    if (!system) return;
    system->setX(at.x);
    system->setY(at.y);
    system->setTouchable(false);
    addChild(system);
    j->add(system);
    // Captured weakly because the system holds this listener: a strong pointer would make it keep
    // itself alive.
    const std::weak_ptr<platform::display::ParticleSystem> weak = system;
    system->addEventListener(platform::display::EventType::COMPLETE, *this, "particle", [weak] {
        if (const auto done = weak.lock()) done->removeFromParent(platform::display::Removal::Dispose);
    });
    system->start(seconds);
}

// Stops what could still call back into this object, then drops the references, and leaves the
// base class for last. A second call returns at once.
void HiddenObjectGamePlaySubview::dispose() {
    if (isDisposed()) return;
    removeEventListener(platform::display::EventType::TOUCH, *this, "scene");
    if (auto* j = juggler()) {
        // Drops the tweens started with this object as owner, whose completion callback uses this.
        // The clips were added without an owner, so they are removed individually.
        j->removeByOwner(*this);
        for (const auto& clip : clips_)
            j->remove(clip);
    }
    clips_.clear();
    // Has to be called here as well, since the arrow's tween was started on the Runtime's juggler.
    removeArrow();
    pictures_.clear();
    shadows_.clear();
    hovered_.clear();
    atlas_.reset();
    mask_.reset();
    bg_.reset();
    items_.reset();
    cover_.reset();
    GamePlaySubview::dispose();
}

} // namespace game::core::modules::gameplay

/*
 * Draws the hidden-star scene in three layers and lets the player drag its objects. `renderSetup`
 * loads the pictures, the atlas and the hit mask; `drawHiddenStar` and `drawObjects` then fill the
 * items layer, and `renderPlaying` takes the cover away. `objects` holds each drawn picture by
 * name, while `movingObjects` holds only those that can be dragged, which are also the ones that
 * glow. A touch that starts on the solid part of a picture drags it, and its release is sent as an
 * event on the main view.
 */
#include "core/modules/gameplay/hiddenStars/subviews/HiddenStarsGamePlaySubview.h"

#include "content/LevelMovie.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/hiddenStars/events/HiddenStarsEvent.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/animation/Juggler.h"
#include "platform/animation/TweenOf.h"
#include "platform/display/EventType.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/ImageDecoder.h"
#include "platform/host/Log.h"

#include <utility>

namespace game::core::modules::gameplay {

namespace {

constexpr char TAG[] = "hiddenStars";
// The listeners are added and removed by this key together with the owner, so `drawObjects` and
// `dispose` must use the same one.
constexpr char DRAG_KEY[] = "drag";

using platform::display::DisplayObject;
using platform::display::GlowFilter;
using platform::display::Point;
using platform::display::TouchPhase;
namespace anim = platform::animation;

const anim::Property<DisplayObject> X{&DisplayObject::x, &DisplayObject::setX};
const anim::Property<DisplayObject> Y{&DisplayObject::y, &DisplayObject::setY};
const anim::Property<GlowFilter> BLUR{&GlowFilter::blur, &GlowFilter::setBlur};

} // namespace

HiddenStarsGamePlaySubview::HiddenStarsGamePlaySubview(GameplayView* view) : GamePlaySubview(view) {
    // The order of the names is the stacking order: each layer is added over the one before, so
    // the cover ends on top.
    for (const char* name : {LAYER_BACKGROUND, LAYER_ITEMS, LAYER_COVER}) {
        auto layer = platform::display::Sprite::create();
        layer->setName(name);
        addChild(layer);
        layers[name] = std::move(layer);
    }
}

HiddenStarsGamePlaySubview::~HiddenStarsGamePlaySubview() = default;

std::shared_ptr<platform::display::Sprite> HiddenStarsGamePlaySubview::layer(const std::string& name) const {
    // Gives null for an unknown name and, once `dispose` has emptied the map, for the three layers
    // too; callers that can run that late test for it.
    const auto found = layers.find(name);
    return found == layers.end() ? nullptr : found->second;
}

std::shared_ptr<DisplayObject> HiddenStarsGamePlaySubview::objectPicture(const std::string& name) const {
    const auto found = objects.find(name);
    return found == objects.end() ? nullptr : found->second;
}

void HiddenStarsGamePlaySubview::renderSetup(const RenderData& /*setUpData*/) {
    // The three layers are made together and cleared together, so a map that is not empty lets the
    // lines below use `layer` without a null test.
    if (!mainView || !mainView->assetsManager || layers.empty()) return;
    const auto& assets = *mainView->assetsManager;
    const std::string ns = mainView->getAssetsNamespace();
    // The old pictures go first, so that a repeated set-up does not stack new ones on them.
    layer(LAYER_COVER)->removeChildren(platform::display::Removal::Dispose);
    layer(LAYER_BACKGROUND)->removeChildren(platform::display::Removal::Dispose);
    backgrounds.clear();
    if (auto blurred = assets.getImage(ns + ".texture.backgroundBlur")) {
        layer(LAYER_COVER)->addChild(blurred);
        backgrounds[BACKGROUND_SETUP] = std::move(blurred);
    }
    if (auto sharp = assets.getImage(ns + ".texture.background")) {
        layer(LAYER_BACKGROUND)->addChild(sharp);
        backgrounds[BACKGROUND_PLAYING] = std::move(sharp);
    }
    objectsAtlas = assets.getAtlas(ns + ".atlas.gameObjects");
    objectsHitAtlas = assets.getBitmap(ns + ".bitmap.gameObjects");
    // Only logged: the scene goes on, and `insideShape` falls back to the picture's rectangle.
    if (!objectsAtlas || !objectsHitAtlas)
        platform::host::log::error(TAG, "the level's objects atlas or hit mask is missing: " + ns);
}

void HiddenStarsGamePlaySubview::renderPlaying(const RenderData& /*playingData*/) {
    if (auto cover = layer(LAYER_COVER)) cover->removeChildren(platform::display::Removal::Dispose);
    backgrounds.erase(BACKGROUND_SETUP);
    // Shows the player at the start which objects can be moved.
    glowObjects(START_GLOW_TIME);
}

void HiddenStarsGamePlaySubview::drawHiddenStar(const platform::Object& coverObject) {
    if (!coverObject.is_object() || !coverObject.contains("name") || !mainView || !mainView->assetsManager)
        return;
    auto items = layer(LAYER_ITEMS);
    if (!items) return;
    // A second call replaces the star instead of leaving two in the layer.
    if (hiddenStar) hiddenStar->removeFromParent(platform::display::Removal::Dispose);
    hiddenStar = mainView->assetsManager->getImageFromAtlas(STAR_ATLAS, STAR_TEXTURE);
    if (!hiddenStar) {
        platform::host::log::error(TAG, std::string("the star's picture is missing: ") + STAR_ATLAS + " " +
                                            STAR_TEXTURE);
        return;
    }
    hiddenStar->setName(STAR_TEXTURE);
    // The star takes the cover's own position, so the cover's picture starts out over it.
    hiddenStar->setX(coverObject.value("x", 0.0));
    hiddenStar->setY(coverObject.value("y", 0.0));
    // Transparent and untouchable until the find: it is not seen when its cover is dragged aside,
    // and it takes no touches meant for the objects.
    hiddenStar->setAlpha(0);
    hiddenStar->setTouchable(false);
    // Index 0 is the bottom of the layer, so the star lies under the objects even if they were
    // drawn before it.
    items->addChildAt(hiddenStar, 0);
}

void HiddenStarsGamePlaySubview::drawObjects(const platform::Object& list, double actualStars) {
    // A second drawing would double the pictures and their listeners. The flag is set only once
    // the list has been read, so a call that failed on a bad list can be repeated.
    if (drawn_ || !mainView || !mainView->assetsManager) return;
    auto items = layer(LAYER_ITEMS);
    if (!items) return;
    const auto read = content::readLevelItems(list);
    if (!read) {
        platform::host::log::error(TAG, "the scene's items do not read: " + read.error());
        return;
    }
    drawn_ = true;
    const auto& assets = *mainView->assetsManager;
    const std::string ns = mainView->getAssetsNamespace();
    auto* juggler = this->juggler();
    // Backwards, because the list runs from front to back and the last child added is on top: for
    // A, B, C the order of adding is C, B, A, and A ends in front.
    for (auto it = read->rbegin(); it != read->rend(); ++it) {
        const auto& item = *it;
        // The same limit as in `canCover`: at 2.5 stars a difficulty of 2.5 is drawn and 3 is left
        // out. This keeps the chosen cover among the drawn objects.
        if (item.difficulty && *item.difficulty > actualStars) continue;
        if (item.type == content::LevelItemType::ANIMATION) {
            // Scenery that plays its frames; it never moves, so no star lies under it.
            const auto atlas = assets.getAtlas(content::LevelMovie::animationAtlasKey(ns, item.name));
            // The `decltype` only names the type of the empty list and is not evaluated, so a null
            // atlas is not dereferenced.
            auto frames = atlas ? atlas->getTextures(item.name) : decltype(atlas->getTextures()){};
            if (frames.empty()) {
                platform::host::log::warn(TAG, "no frames for the animation " + item.name);
                continue;
            }
            auto clip = platform::display::MovieClip::create(std::move(frames), ANIMATION_FPS);
            clip->setName(item.name);
            clip->setX(item.x);
            clip->setY(item.y);
            clip->setTouchable(false);
            items->addChild(clip);
            // The juggler moves the clip's frames on; without one the clip stands still.
            if (juggler) juggler->add(clip);
            // Copied here before the next line moves `clip` away; `dispose` needs the list to take
            // the clips off the juggler.
            clips_.push_back(clip);
            objects[item.name] = std::move(clip);
            continue;
        }
        auto picture = assets.getImageFromAtlas(ns + ".atlas.gameObjects", item.name);
        if (!picture) {
            platform::host::log::warn(TAG, "the objects atlas has no picture of " + item.name);
            continue;
        }
        picture->setName(item.name);
        picture->setX(item.x);
        picture->setY(item.y);
        items->addChild(picture);
        objects[item.name] = picture;
        if (item.type == content::LevelItemType::NOTOUCH) {
            // Left out of `movingObjects` as well, so it neither drags nor glows.
            picture->setTouchable(false);
            continue;
        }
        movingObjects[item.name] = MovingObject{};
        // The name is captured by value because `item` belongs to the list read in this call,
        // which is gone when a touch arrives.
        picture->addEventListener(
            platform::display::EventType::TOUCH, *this, DRAG_KEY,
            [this, name = item.name](platform::display::TouchEvent& e) { onObjectTouch(name, e); });
    }
}

bool HiddenStarsGamePlaySubview::insideShape(const std::string& name, Point local) const {
    const auto picture = objectPicture(name);
    if (!picture) return false;
    const auto entry = objectsAtlas ? objectsAtlas->getEntry(name) : std::nullopt;
    // Without a mask or an atlas entry the whole rectangle counts, its right and bottom edges
    // excluded: at a width of 40, x = 39.9 is inside and x = 40 is not.
    if (!entry || !objectsHitAtlas)
        return local.x >= 0 && local.y >= 0 && local.x < picture->width() && local.y < picture->height();
    // The region's corner says where this picture lies in the shared sheet, since the mask covers
    // the whole atlas and not one object.
    return content::isInsideObject(*objectsHitAtlas, int(entry->region.x), int(entry->region.y), local.x,
                                   local.y);
}

void HiddenStarsGamePlaySubview::onObjectTouch(const std::string& name,
                                               platform::display::TouchEvent& event) {
    const auto picture = objectPicture(name);
    const auto record = movingObjects.find(name);
    const auto items = layer(LAYER_ITEMS);
    if (!picture || record == movingObjects.end() || !items) return;
    auto& moving = record->second;
    if (auto* touch = event.getTouch(picture.get(), TouchPhase::Began)) {
        const Point local = touch->getLocation(picture.get());
        // A transparent part of the picture: the touch is for nothing, not for what lies below.
        if (!insideShape(name, local)) return;
        // Adding a child again moves it to the front, so the held object is drawn over the others
        // and stays there after its release.
        items->addChild(picture);
        moving.hitted = true;
        // Remembers where in the picture it was grabbed, so that it does not jump to put its
        // corner under the finger.
        moving.offset = local;
        return;
    }
    // A touch that began on a transparent part never set the flag, so its moves and its release
    // are ignored here and send no event.
    if (!moving.hitted) return;
    if (auto* touch = event.getTouch(picture.get(), TouchPhase::Moved)) {
        // Measured in the layer, whose units the picture's position uses. Grabbed at (10, 5) in
        // the picture, a finger now at (110, 65) puts the picture at (100, 60).
        const Point at = touch->getLocation(items.get());
        picture->setX(at.x - moving.offset.x);
        picture->setY(at.y - moving.offset.y);
        return;
    }
    if (event.getTouch(picture.get(), TouchPhase::Ended)) {
        // Cleared before the event goes out, so the drag is already over when the listeners run,
        // and also when there is no view to tell.
        moving.hitted = false;
        if (!mainView) return;
        HiddenStarsEvent moved(HiddenStarsEvent::OBJECT_MOVED, false, name);
        mainView->dispatchEvent(moved);
    }
}

void HiddenStarsGamePlaySubview::showHiddenStar() {
    const auto items = layer(LAYER_ITEMS);
    if (!hiddenStar || !items) return;
    hiddenStar->setAlpha(1);
    // Moves the star from the bottom of the layer to the front, so that it flies over the objects.
    items->addChild(hiddenStar);
    auto* j = juggler();
    // With nothing to run the flight, the star is put at its end point at once.
    if (!j) {
        hiddenStar->setX(STAR_AWAY);
        hiddenStar->setY(STAR_AWAY);
        return;
    }
    // Drops a flight already under way, so that two tweens do not both set the position.
    j->removeTweens(hiddenStar);
    // The cast is needed because the `X` and `Y` properties are defined for `DisplayObject`, not
    // for the star's own type.
    j->tween(std::static_pointer_cast<DisplayObject>(hiddenStar), STAR_FLY_TIME,
             {{X, STAR_AWAY}, {Y, STAR_AWAY}}, {.transition = "easeIn", .owner = *this});
}

// Walks `movingObjects`, not `objects`, which leaves out animations and pictures that cannot be
// touched.
void HiddenStarsGamePlaySubview::glowObjects(double time) {
    for (const auto& [name, record] : movingObjects)
        if (const auto picture = objectPicture(name)) glow(picture, time);
}

void HiddenStarsGamePlaySubview::glow(const std::shared_ptr<DisplayObject>& picture, double time) {
    auto* j = juggler();
    // A glow still running is ended first, its tweens before its filter, so the new one starts
    // from the full blur.
    if (auto old = std::dynamic_pointer_cast<GlowFilter>(picture->filter())) {
        if (j) j->removeTweens(old);
        picture->setFilter(nullptr);
    }
    auto filter = std::make_shared<GlowFilter>(GLOW_COLOR, 1, GLOW_BLUR);
    filter->setStrength(GLOW_STRENGTH);
    picture->setFilter(filter);
    // Without a juggler nothing would ever take the filter off, so the picture is left without a
    // glow.
    if (!j) {
        picture->setFilter(nullptr);
        return;
    }
    // Weak, so that the completion callback does not keep a removed picture or a replaced filter
    // alive.
    const std::weak_ptr<DisplayObject> weakPicture = picture;
    const std::weak_ptr<GlowFilter> weakFilter = filter;
    // The second half of the pulse, made first because the first half names it as `nextTween`. For
    // a time of 2 s the blur falls to 0 in 1 s and returns to `GLOW_BLUR` in the next, and then
    // the filter is removed.
    auto back = std::make_shared<anim::TweenOf<GlowFilter>>(
        filter, time / 2,
        anim::TweenOptions{
            .transition = "easeOutBounce", .owner = *this, .onComplete = [weakPicture, weakFilter] {
                const auto done = weakPicture.lock();
                // Only the glow this tween ran: a newer one stays.
                if (done && done->filter() == weakFilter.lock()) done->setFilter(nullptr);
            }});
    back->animate(BLUR, GLOW_BLUR);
    j->tween(filter, time / 2, {{BLUR, 0.0}},
             {.transition = "easeInBounce", .owner = *this, .nextTween = back});
}

// The data is ignored: this hint glows the movable objects as a group and singles none out.
void HiddenStarsGamePlaySubview::activateBoosterHint(const platform::Object& /*data*/) {
    glowObjects(HINT_GLOW_TIME);
}

void HiddenStarsGamePlaySubview::dispose() {
    if (isDisposed()) return;
    if (auto* j = juggler()) {
        // Ends the star's flight and the glow tweens, which were started with this owner. The
        // clips were added without one, so they are taken off one by one.
        j->removeByOwner(*this);
        for (const auto& clip : clips_)
            j->remove(clip);
    }
    // Must come before the maps are cleared, since the pictures are looked up through both of
    // them.
    for (const auto& [name, record] : movingObjects)
        if (const auto picture = objectPicture(name))
            picture->removeEventListener(platform::display::EventType::TOUCH, *this, DRAG_KEY);
    for (const auto& [name, layerSprite] : layers)
        layerSprite->removeChildren(platform::display::Removal::Dispose);
    clips_.clear();
    movingObjects.clear();
    objects.clear();
    backgrounds.clear();
    hiddenStar.reset();
    objectsAtlas.reset();
    objectsHitAtlas.reset();
    // From here on `layer` gives null, which makes late calls such as `showHiddenStar` return
    // early.
    layers.clear();
    GamePlaySubview::dispose();
}

} // namespace game::core::modules::gameplay

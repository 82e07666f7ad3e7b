/*
 * Draws the level's scene twice, side by side, and turns taps into find or wrong-tap events.
 * renderSetup must come first: it builds the frames, the two pictures, one clipped item layer per
 * picture and the cover, and sets the left border and scene offset that the later geometry relies
 * on. drawObjects then fills the item layers, leaving a difference out of one picture. A finished
 * tap is tested at its own point and at the mirror point in the other picture, and the candidates
 * go out as an event on the main view. hideObject and revealObject later animate the drawn items
 * by name.
 */
#include "core/modules/gameplay/sevenDiff/subviews/SevenDiffGamePlaySubview.h"

#include "content/LevelMovie.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/subviews/BarExtent.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffView.h"
#include "core/modules/gameplay/sevenDiff/events/SevenDiffEvent.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/animation/Juggler.h"
#include "platform/animation/TweenOf.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/ParticleSystem.h"
#include "platform/display/Quad.h"
#include "platform/display/SliceImage.h"
#include "platform/display/Sprite.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/ImageDecoder.h"
#include "theme/components/HintBurst.h"

#include <cmath>
#include <numbers>

namespace game::core::modules::gameplay {

namespace {

using platform::display::DisplayObject;
using platform::display::Point;
using Object = platform::display::DisplayObject;
const platform::animation::Property<Object> ALPHA{&Object::alpha, &Object::setAlpha};
const platform::animation::Property<Object> SCALE_X{&Object::scaleX, &Object::setScaleX};
const platform::animation::Property<Object> SCALE_Y{&Object::scaleY, &Object::setScaleY};
const platform::animation::Property<Object> X{&Object::x, &Object::setX};
const platform::animation::Property<Object> Y{&Object::y, &Object::setY};

constexpr double VIEW_WIDTH = 1129;
constexpr unsigned COVER_COLOR = 0x000022;
constexpr double COVER_ALPHA = 0.85;
constexpr double FIND_GROWTH = 1.5;
constexpr double FIND_GROW_TIME = 0.4;
constexpr double FIND_FADE_TIME = 0.5;
// A target coordinate in the item's layer, used for x and y alike, not a distance to travel.
constexpr double FIND_AWAY = -200;
constexpr double HINT_GROWTH = 1.5;
constexpr double HINT_GROW_TIME = 0.5;
constexpr double HINT_SHRINK_TIME = 1;
constexpr double HINT_PARTICLE_SECONDS = 2;
constexpr char PICTURE_NAME[] = "background";

// The names background0 and background1 serve both a picture and its item layer, which is why
// isItem rules them out.
std::string pictureName(int index) {
    return PICTURE_NAME + std::to_string(index);
}

std::shared_ptr<platform::display::Texture> gameplayTexture(const char* name) {
    const auto& assets = core::view::DefaultView::_assetManager;
    return assets ? assets->getTextureFromAtlas(bars::GAMEPLAY_ATLAS, name) : nullptr;
}

// The slices are stretched to the window's height. A missing texture gives null, and the panel is
// then left out.
std::shared_ptr<platform::display::Scale3Image> verticalSlices(const char* name, double first,
                                                               double second) {
    auto texture = gameplayTexture(name);
    if (!texture) return nullptr;
    auto image = platform::display::Scale3Image::create(std::move(texture), first, second,
                                                        platform::display::Scale3Image::Direction::Vertical);
    image->setHeight(SevenDiffGamePlaySubview::WINDOW_HEIGHT);
    return image;
}

} // namespace

SevenDiffGamePlaySubview::SevenDiffGamePlaySubview(GameplayView* view) : GamePlaySubview(view) {
    // The order is the drawing order, items above background. What renderSetup later adds directly
    // to this subview lies above all three layers.
    for (const char* name : {LAYER_BACKGROUND, LAYER_ITEMS, LAYER_COVER}) {
        auto layer = platform::display::Sprite::create();
        layer->setName(name);
        addChild(layer);
        layers[name] = std::move(layer);
    }
}

SevenDiffGamePlaySubview::~SevenDiffGamePlaySubview() = default;

void SevenDiffGamePlaySubview::renderSetup(const RenderData& /*setUpData*/) {
    // Builds only once. Missing assets return before built_ is set, so a later call can still
    // build.
    if (built_ || !mainView || !mainView->assetsManager) return;
    built_ = true;
    const auto& assets = *mainView->assetsManager;
    const std::string ns = mainView->getAssetsNamespace();
    if (const auto* mode = dynamic_cast<const SevenDiffView*>(mainView)) bgXOffset_ = mode->bgXOffset;
    const double w = WINDOW_WIDTH;

    backgrounds = platform::display::Sprite::create();
    backgrounds->setName("playing");
    auto left = verticalSlices("Panels/sc3_7diff_cliparea_left", 10, 6);
    auto right = verticalSlices("Panels/sc3_7diff_cliparea_right", 10, 6);
    // The left frame's width shifts everything to its right. Without the frame it is 0 and the
    // pictures start at the edge.
    border_ = left ? left->width() : 0;
    if (left) backgrounds->addChild(left);
    if (right) {
        right->setX(VIEW_WIDTH + border_);
        backgrounds->addChild(right);
    }
    for (int i = 0; i < 2; ++i) {
        // Both pictures show the same texture; they differ only in the items laid over them. If it
        // is missing, the item layers below are still made.
        auto picture = assets.getImage(ns + ".texture.background");
        if (!picture) break;
        // A new image has its texture's size.
        const double textureWidth = picture->width();
        if (textureWidth > 0) {
            // Shows only the window's part of the scene: with an offset of 200, a window 500 wide
            // and a texture 1000 wide, u runs from 0.2 to 0.7. The vertices go top left, top
            // right, bottom left, bottom right, and v covers the full height.
            const double u0 = bgXOffset_ / textureWidth, u1 = (bgXOffset_ + w) / textureWidth;
            picture->setTexCoords(0, {u0, 0});
            picture->setTexCoords(1, {u1, 0});
            picture->setTexCoords(2, {u0, 1});
            picture->setTexCoords(3, {u1, 1});
        }
        picture->readjustSize(w, WINDOW_HEIGHT);
        picture->setX(border_ + i * w);
        picture->setName(pictureName(i));
        backgrounds->addChild(picture);
        diffBackgrounds[std::size_t(i)] = std::move(picture);
    }
    layers[LAYER_BACKGROUND]->addChild(backgrounds);
    for (int i = 0; i < 2; ++i) {
        auto items = platform::display::Sprite::create();
        items->setName(pictureName(i));
        // Shifted back by the offset so items can keep their scene coordinates: an item at
        // bgXOffset_ + 30 appears 30 pixels inside its picture.
        items->setX(border_ + i * w - bgXOffset_);
        // The clip is in the layer's own coordinates, so it starts at the offset and not at 0.
        items->setClipRect(platform::display::Rectangle{bgXOffset_, 0, w, WINDOW_HEIGHT});
        layers[LAYER_ITEMS]->addChild(items);
        diffItems[std::size_t(i)] = std::move(items);
    }

    if (auto marker = gameplayTexture("icons/7diff_pointer")) {
        cloneCursor = platform::display::Image::create(std::move(marker));
        cloneCursor->setPivotX(cloneCursor->width() / 2);
        cloneCursor->setPivotY(cloneCursor->height() / 2);
        cloneCursor->setTouchable(false);
        cloneCursor->setVisible(false);
        addChild(cloneCursor);
    }
    if (auto separator = verticalSlices("Panels/sc3_7diff_separator", 26, 6)) {
        // Centred on the seam between the pictures and not touchable, so taps there reach the
        // items beneath it.
        separator->setX(border_ + w - separator->width() / 2);
        separator->setTouchable(false);
        middleBar = separator;
        addChild(separator);
    }
    coverQuad = platform::display::Quad::create(bars::DESIGN_WIDTH, WINDOW_HEIGHT, COVER_COLOR);
    coverQuad->setAlpha(COVER_ALPHA);
    // Added last, so it covers pictures, items and separator until removeCoverQuad.
    addChild(coverQuad);

    // The atlas gives an item's region and the bitmap its pixels. directTest needs both to tell an
    // item's shape from its rectangle.
    objectsAtlas = assets.getAtlas(ns + ".atlas.gameObjects");
    objectsHitAtlas = assets.getBitmap(ns + ".bitmap.gameObjects");
}

void SevenDiffGamePlaySubview::removeCoverQuad() {
    if (!coverQuad) return;
    coverQuad->removeFromParent(platform::display::Removal::Dispose);
    coverQuad.reset();
}

void SevenDiffGamePlaySubview::drawObjects(const platform::Object& objects,
                                           const platform::Object& differences, double actualStars) {
    if (!listening_) {
        // The listener is added once, and before the checks below, so taps are reported even when
        // no item can be drawn.
        listening_ = true;
        addEventListener(platform::display::EventType::TOUCH, *this, "tap",
                         [this](platform::display::TouchEvent& e) { onTouch(e); });
    }
    if (!objects.is_array() || !mainView || !mainView->assetsManager || !diffItems[0] || !diffItems[1])
        return;
    const auto& assets = *mainView->assetsManager;
    const std::string atlasKey = mainView->getAssetsNamespace() + ".atlas.gameObjects";
    // Set 0 holds the names missing from picture 0, and set 1 those missing from picture 1. A cup
    // in set 0 is therefore drawn only in picture 1.
    const auto inSet = [&differences](std::size_t set, const std::string& name) {
        return differences.is_array() && differences.size() > set && differences[set].is_object() &&
               differences[set].contains(name);
    };
    // Drawn from last to first, so the item listed first ends up on top.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const auto& item = *it;
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) continue;
        const auto name = item["name"].get<std::string>();
        // An item of difficulty 2 is left out of both pictures for a player with 1 star. An item
        // without a difficulty is not held back.
        if (item.contains("difficulty") && item["difficulty"].is_number() &&
            item["difficulty"].get<double>() > actualStars)
            continue;
        for (std::size_t picture = 0; picture < 2; ++picture) {
            if (inSet(picture, name)) continue;
            auto image = assets.getImageFromAtlas(atlasKey, name);
            // Both pictures take the same image, so if it is missing for one there is no point in
            // trying the other.
            if (!image) break;
            image->setName(name);
            image->setX(item.value("x", 0.0));
            image->setY(item.value("y", 0.0));
            diffItems[picture]->addChild(image);
        }
    }
}

double SevenDiffGamePlaySubview::mirrorX(double x) const {
    // With a border of 20 and a window 500 wide, 100 maps to 600 and 600 back to 100. The seam at
    // 520 belongs to the right picture and maps to 20.
    return x >= border_ + WINDOW_WIDTH ? x - WINDOW_WIDTH : x + WINDOW_WIDTH;
}

void SevenDiffGamePlaySubview::onTouch(platform::display::TouchEvent& event) {
    auto* touch = event.getTouch(this);
    if (!touch) return;
    const Point p = touch->getLocation(this);
    if (cloneCursor) {
        // The marker follows the mirror point; it stays hidden (the pictures say enough).
        cloneCursor->setPosition(mirrorX(p.x), p.y);
        cloneCursor->setVisible(false);
    }
    // Only the lifted finger counts, so a tap yields one event however far it moved before.
    if (touch->phase() != platform::display::TouchPhase::Ended || !mainView) return;
    auto candidates = candidatesAt(p, touch->globalX());
    if (candidates.empty()) {
        mainView->dispatchEventWith(SevenDiffEvent::BAD_CLICK);
        return;
    }
    SevenDiffEvent found(SevenDiffEvent::OBJECT_FOUND, true, std::move(candidates));
    mainView->dispatchEvent(found);
}

bool SevenDiffGamePlaySubview::isItem(const DisplayObject* hit) const {
    if (!hit || hit->name().empty() || hit->name() == pictureName(0) || hit->name() == pictureName(1))
        return false;
    const auto* layer = hit->parent();
    // What makes an object an item is its parent, one of the two item layers, and not its name
    // alone.
    return layer && (layer == diffItems[0].get() || layer == diffItems[1].get());
}

// Gives the topmost object whose shape, not just its rectangle, holds the point. The result can be
// a background picture, so callers check it with isItem.
DisplayObject* SevenDiffGamePlaySubview::directTest(Point q) {
    auto* hit = hitTest(q);
    if (!hit) return nullptr;
    const auto entry = objectsAtlas && isItem(hit) ? objectsAtlas->getEntry(hit->name()) : std::nullopt;
    // Anything that is not an item with an atlas entry has no shape to test: a named image answers
    // as it is, and all else counts as nothing.
    if (!entry) return dynamic_cast<platform::display::Image*>(hit) && !hit->name().empty() ? hit : nullptr;
    // The point is converted to the item's own coordinates, which are then read relative to the
    // item's region in the atlas bitmap. Without the bitmap no item counts as hit.
    const Point local = hit->globalToLocal(localToGlobal(q));
    const bool inside = objectsHitAtlas && content::isInsideObject(*objectsHitAtlas, int(entry->region.x),
                                                                   int(entry->region.y), local.x, local.y);
    if (inside) return hit;
    // Outside the item's shape: what lies beneath it answers.
    hit->setTouchable(false);
    auto* below = directTest(q);
    hit->setTouchable(true);
    return below;
}

DisplayObject* SevenDiffGamePlaySubview::pointTest(Point p) {
    if (auto* hit = directTest(p)) return hit;
    // Inner rings come first, so the nearest hit wins. A background picture already answers the
    // direct test, so the rings are probed only where the tap itself meets nothing.
    for (int ring = 1; ring <= PROBE_RINGS; ++ring)
        for (int j = 0; j < PROBES_PER_RING; ++j) {
            // Steps of 45 degrees: j = 0 probes to the right of the tap and j = 2 straight below
            // it, since y grows downward.
            const double a = std::numbers::pi / 4 * j;
            const double r = PROBE_STEP * ring;
            if (auto* hit = directTest({p.x + std::cos(a) * r, p.y + std::sin(a) * r})) return hit;
        }
    return nullptr;
}

platform::Object SevenDiffGamePlaySubview::candidatesAt(Point p, double globalX) {
    auto list = platform::Object::array();
    // Taps on the frames have no mirror point, so only the tapped spot is tested.
    const bool onPicture = p.x >= border_ && p.x < border_ + 2 * WINDOW_WIDTH;
    auto* c1 = pointTest(p);
    auto* c2 = onPicture ? pointTest({mirrorX(p.x), p.y}) : nullptr;
    const bool item1 = isItem(c1), item2 = isItem(c2);
    if (!item1 && !item2) return list;
    // Works out on which side the tap fell from the item that was hit. When only the mirror point
    // meets an item and that item is in the left picture, the tap was on the right, and the item
    // is recorded with background 0. The index thus names the picture holding the drawn item, as
    // hideObject expects.
    const bool firstInRight = (item1 && c1->parent() == diffItems[1].get()) ||
                              (!item1 && item2 && c2->parent() == diffItems[0].get());
    const auto add = [&list, globalX](const DisplayObject* hit, int background) {
        list.push_back({{"name", hit->name()},
                        {"background", background},
                        {"x", hit->x()},
                        {"y", hit->y()},
                        {"globalX", globalX}});
    };
    if (item1) add(c1, firstInRight ? 1 : 0);
    if (item2) add(c2, firstInRight ? 0 : 1);
    return list;
}

std::shared_ptr<DisplayObject> SevenDiffGamePlaySubview::itemImage(int index, const std::string& name) const {
    // An index other than 0 or 1, such as the -1 used for a missing background, gives null and
    // ends the caller's work.
    if ((index != 0 && index != 1) || !diffItems[std::size_t(index)]) return nullptr;
    return diffItems[std::size_t(index)]->getChildByName(name);
}

void SevenDiffGamePlaySubview::hideObject(const platform::Object& candidate) {
    if (!candidate.is_object() || !candidate.contains("name") || !candidate["name"].is_string()) return;
    auto image = itemImage(candidate.value("background", -1), candidate["name"].get<std::string>());
    if (!image) return;
    // Taken out of hit testing at once, so the item cannot answer taps while it is leaving.
    image->setTouchable(false);
    auto* j = juggler();
    if (!j) {
        image->removeFromParent(platform::display::Removal::Dispose);
        return;
    }
    // The second half of the exit, chained to the growth below: 0.4 seconds growing, then 0.5
    // fading and moving away. The callback holds the image and removes it at the end.
    auto away = std::make_shared<platform::animation::TweenOf<Object>>(
        image, FIND_FADE_TIME,
        platform::animation::TweenOptions{.owner = *this, .onComplete = [image] {
                                              image->removeFromParent(platform::display::Removal::Dispose);
                                          }});
    away->animate(ALPHA, 0.0).animate(X, FIND_AWAY).animate(Y, FIND_AWAY);
    j->tween(image, FIND_GROW_TIME, {{SCALE_X, FIND_GROWTH}, {SCALE_Y, FIND_GROWTH}},
             {.owner = *this, .nextTween = away});
}

void SevenDiffGamePlaySubview::revealObject(const std::string& name, int setIndex) {
    if (setIndex != 0 && setIndex != 1) return;
    // The set lists what its own picture lacks, so the item to pulse is in the other one.
    const int picture = 1 - setIndex;
    auto image = itemImage(picture, name);
    if (!image) return;
    const double w = image->width(), h = image->height();
    // Taken before the pivot moves, while x and y are still the item's top left corner. Adding the
    // layer's x turns scene coordinates into this subview's: -180 + 300 + 40 / 2 = 140.
    hintParticle(diffItems[std::size_t(picture)]->x() + image->x() + w / 2, image->y() + h / 2);
    auto* j = juggler();
    if (!j || j->removeTweens(image) > 0) return; // a pulse already running keeps its own pivot
    // Pivot and position move by the same half size, so the item grows about its centre without
    // jumping: at x 300 and 40 wide, the pivot moves by 20 and x becomes 320. The callback below
    // takes both back.
    image->setPivotX(image->pivotX() + w / 2);
    image->setPivotY(image->pivotY() + h / 2);
    image->setX(image->x() + w / 2);
    image->setY(image->y() + h / 2);
    auto back = std::make_shared<platform::animation::TweenOf<Object>>(
        image, HINT_SHRINK_TIME,
        platform::animation::TweenOptions{
            .transition = "easeOut", .owner = *this, .onComplete = [image, w, h] {
                image->setPivotX(image->pivotX() - w / 2);
                image->setPivotY(image->pivotY() - h / 2);
                image->setX(image->x() - w / 2);
                image->setY(image->y() - h / 2);
            }});
    back->animate(SCALE_X, 1.0).animate(SCALE_Y, 1.0);
    // Half a second growing, then one second back to scale 1, as the chained tween starts when
    // this one ends.
    j->tween(image, HINT_GROW_TIME, {{SCALE_X, HINT_GROWTH}, {SCALE_Y, HINT_GROWTH}},
             {.transition = "easeIn", .owner = *this, .nextTween = back});
}

void SevenDiffGamePlaySubview::hintParticle(double x, double y) {
    auto* j = juggler();
    auto burst = theme::components::makeHintBurst();
    if (!burst || !j) return;
    burst->setX(x);
    burst->setY(y);
    burst->setTouchable(false);
    addChild(burst);
    // The display list only draws the burst; the juggler is what advances it, so it needs both.
    j->add(burst);
    // The listener is stored in the burst itself, so capturing a shared pointer would keep the
    // burst alive through its own listener.
    const std::weak_ptr<platform::display::ParticleSystem> weak = burst;
    burst->addEventListener(platform::display::EventType::COMPLETE, *this, "burst", [weak] {
        if (const auto done = weak.lock()) done->removeFromParent(platform::display::Removal::Dispose);
    });
    // Started only after the listener is in place, so its end cannot be missed.
    burst->start(HINT_PARTICLE_SECONDS);
}

void SevenDiffGamePlaySubview::dispose() {
    if (isDisposed()) return;
    if (listening_) removeEventListener(platform::display::EventType::TOUCH, *this, "tap");
    listening_ = false;
    // Stops the tweens owned by this subview before the images go, so none goes on moving an item
    // that has been disposed.
    if (auto* j = juggler()) j->removeByOwner(*this);
    for (auto& items : diffItems)
        if (items) items->removeChildren(platform::display::Removal::Dispose);
    // These are further references to objects in the display tree; they are dropped before the
    // base disposes the rest.
    layers.clear();
    backgrounds.reset();
    diffBackgrounds = {};
    diffItems = {};
    cloneCursor.reset();
    middleBar.reset();
    coverQuad.reset();
    objectsAtlas.reset();
    objectsHitAtlas.reset();
    GamePlaySubview::dispose();
}

} // namespace game::core::modules::gameplay

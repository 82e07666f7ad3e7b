/*
 * Runs the board of a tile-swapping puzzle: it builds the picture, margins and tiles, sends the
 * misplaced tiles to their shuffled places, then turns drags into swaps. Control passes from
 * renderSetup to renderPlaying, and the countdown in movingPieces_ keeps touches off until the
 * last flight lands. A drag runs through onPieceTouch into drop, which swaps two tiles or sends
 * the held one back. The logical place, actualPosition, changes at once while the tiles follow by
 * tween.
 */
#include "core/modules/gameplay/puzzle/subviews/PuzzleGamePlaySubview.h"

#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/puzzle/PuzzleTile.h"
#include "core/modules/gameplay/puzzle/PuzzleView.h"
#include "core/modules/gameplay/puzzle/events/PuzzleEvent.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/animation/Juggler.h"
#include "platform/animation/Property.h"
#include "platform/display/EventType.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/SubTexture.h"
#include "platform/display/TouchEvent.h"

#include <algorithm>
#include <cmath>

namespace game::core::modules::gameplay {

namespace {

using platform::animation::Property;
using platform::display::DisplayObject;
using platform::display::GlowFilter;
using platform::display::Point;

// Getter and setter pairs through which a tween reads and writes a value. The blur pair is typed
// on the filter, so a glow is itself the target of its tween, not the tile that wears it.
const Property<DisplayObject> X{&DisplayObject::x, &DisplayObject::setX};
const Property<DisplayObject> Y{&DisplayObject::y, &DisplayObject::setY};
const Property<GlowFilter> BLUR_X{&GlowFilter::blurX, &GlowFilter::setBlurX};
const Property<GlowFilter> BLUR_Y{&GlowFilter::blurY, &GlowFilter::setBlurY};

// The board's size in its own units. It sizes the backdrop, caps the height of the margin strips
// and bounds how far a finger can drag a tile.
constexpr double DESIGN_WIDTH = 1500;
constexpr double DESIGN_HEIGHT = 844;
constexpr unsigned BACKDROP_COLOR = 0x0B0B0D;
// The shuffle flight's start delay and its steps: 0.2 s while the delay is at most 1.5 s, then 0.1 s.
constexpr double FIRST_DELAY = 0.3;
constexpr double EARLY_STEP = 0.2;
constexpr double LATE_STEP = 0.1;
constexpr double EARLY_UNTIL = 1.5;

} // namespace

PuzzleGamePlaySubview::~PuzzleGamePlaySubview() = default;

// Uses find because operator[] would insert a null entry, which the loop in dispose would then
// dereference.
std::shared_ptr<platform::display::Sprite> PuzzleGamePlaySubview::layer(const std::string& name) const {
    const auto found = layers_.find(name);
    return found == layers_.end() ? nullptr : found->second;
}

void PuzzleGamePlaySubview::renderSetup(const RenderData& /*setUpData*/) {
    // The backdrop doubles as the mark that the board is built, so a second call adds nothing
    // twice.
    if (!mainView || backdrop_) return;
    backdrop_ = platform::display::Quad::create(DESIGN_WIDTH, DESIGN_HEIGHT, BACKDROP_COLOR);
    addChild(backdrop_);
    for (const char* name : {LAYER_BACKGROUND, LAYER_COVER})
        layers_[name] = addChild(platform::display::Sprite::create());

    const auto texture = mainView->assetsManager
                             ? mainView->assetsManager->getResourceAs<platform::display::Texture>(
                                   mainView->getAssetsNamespace() + ".texture.background")
                             : nullptr;
    if (texture) {
        auto whole = platform::display::Image::create(texture);
        backgrounds_["setup"] = whole;
        layers_[LAYER_COVER]->addChild(whole);
        const double w = texture->width(), h = std::min(DESIGN_HEIGHT, texture->height());
        const auto strip = [&](platform::display::Rectangle region, double x) {
            if (region.width <= 0 || region.height <= 0) return;
            auto image =
                platform::display::Image::create(platform::display::SubTexture::create(texture, region));
            image->setX(x);
            layers_[LAYER_BACKGROUND]->addChild(image);
            margins_.push_back(std::move(image));
        };
        // With a texture 1500 wide, the left strip covers x 0 to 185.5, the right one 1314.5 to
        // 1500, and the top one runs from 185.5 to the right edge. Each image sits at the x it was
        // cut from, so it lines up with the whole picture on the cover.
        strip({0, 0, std::min(SIDE_MARGIN, w), h}, 0);
        strip({w - SIDE_MARGIN, 0, SIDE_MARGIN, h}, w - SIDE_MARGIN);
        strip({SIDE_MARGIN, 0, w - SIDE_MARGIN, std::min(TOP_MARGIN, h)}, SIDE_MARGIN);
    }
    if (const auto* view = dynamic_cast<const PuzzleView*>(mainView)) pieces_ = view->pieces();
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it)
        if (*it) layers_[LAYER_BACKGROUND]->addChild(*it);
}

// Expects renderSetup to have run, since that is what puts the tiles on the board. The list read
// here is also the one dispose frees.
void PuzzleGamePlaySubview::renderPlaying(const RenderData& /*playingData*/) {
    if (const auto cover = layer(LAYER_COVER)) cover->removeChildren(platform::display::Removal::Dispose);
    backgrounds_.erase("setup");
    if (const auto* view = dynamic_cast<const PuzzleView*>(mainView)) pieces_ = view->pieces();
    initializePuzzle(pieces_);
}

// Works in two passes: every destination is read before the first flight starts. Without a juggler
// a flight ends at once, so a single pass would read the places of tiles that had already moved.
void PuzzleGamePlaySubview::initializePuzzle(const std::vector<std::shared_ptr<PuzzlePiece>>& pieces) {
    std::vector<std::pair<std::shared_ptr<PuzzlePiece>, Point>> flights;
    for (const auto& piece : pieces) {
        if (!piece || piece->isCorrect()) continue;
        // A tile with actualPosition 7 flies to where the tile with correctPosition 7 stands. This
        // gives the grid place only while the tiles still stand unshuffled.
        const auto home = std::find_if(pieces.begin(), pieces.end(), [&piece](const auto& other) {
            return other && other->correctPosition == piece->actualPosition;
        });
        if (home == pieces.end()) continue;
        flights.emplace_back(piece, Point{(*home)->x(), (*home)->y()});
    }
    // Set before the first flight, as a landing that happens at once already counts it down.
    movingPieces_ = int(flights.size());
    double delay = FIRST_DELAY;
    // The delays run 0.3, 0.5, 0.7 and so on up to about 1.7, then 1.8, 1.9 and onwards.
    for (const auto& [piece, destination] : flights) {
        initializeToPosition(piece, destination, delay);
        delay += delay <= EARLY_UNTIL ? EARLY_STEP : LATE_STEP;
    }
    // With no flight there is no landing to announce the start, so it is announced here.
    if (movingPieces_ == 0) dispatchEventWith(GameplayEvent::RESTART_TIMER, true);
}

// A tile gets its touch listener only on landing, so one that never flew cannot be dragged. The
// callbacks hold the tile weakly: the listener is registered on the tile itself, and a strong
// pointer in it could keep the tile alive through itself.
void PuzzleGamePlaySubview::initializeToPosition(const std::shared_ptr<PuzzlePiece>& piece, Point destination,
                                                 double delay) {
    auto* j = juggler();
    const std::weak_ptr<PuzzlePiece> weak = piece;
    const auto landed = [this, weak] {
        const auto landedPiece = weak.lock();
        if (!landedPiece) return;
        landedPiece->addEventListener(platform::display::EventType::TOUCH, *this, "drag",
                                      [this, weak](platform::display::TouchEvent& e) {
                                          if (const auto p = weak.lock()) onPieceTouch(p, e);
                                      });
        landedPiece->changeCursor();
        // The last landing brings the count to 0, the value at which onPieceTouch starts to react.
        if (--movingPieces_ == 0) dispatchEventWith(GameplayEvent::RESTART_TIMER, true);
    };
    if (!j) {
        piece->setX(destination.x);
        piece->setY(destination.y);
        landed();
        return;
    }
    // The owner is what lets dispose find and remove this tween; landed uses a raw pointer to the
    // board and must not run after that.
    j->tween(piece, FLIGHT_TIME, {{X, destination.x}, {Y, destination.y}},
             {.transition = "easeInOutElastic", .delay = delay, .owner = *this, .onComplete = landed});
}

void PuzzleGamePlaySubview::moveToTop(const std::shared_ptr<PuzzlePiece>& piece) {
    if (!piece) return;
    // The global position is read before addChild, since a new parent changes what x and y are
    // relative to. Converting it back afterwards keeps the tile from jumping.
    const auto at = piece->parent() ? piece->parent()->localToGlobal({piece->x(), piece->y()})
                                    : Point{piece->x(), piece->y()};
    addChild(piece);
    const auto local = globalToLocal(at);
    piece->setX(local.x);
    piece->setY(local.y);
}

void PuzzleGamePlaySubview::onPieceTouch(const std::shared_ptr<PuzzlePiece>& piece,
                                         platform::display::TouchEvent& event) {
    using platform::display::TouchPhase;
    // Any count but 0 blocks touches, which covers both the −1 before the shuffle and the flights
    // themselves.
    if (movingPieces_ != 0 || !mainView) return;
    if (auto* began = event.getTouch(piece.get(), TouchPhase::Began)) {
        // One tile at a time: a second finger on another tile does nothing.
        if (held_ || !piece->touchable()) return;
        held_ = piece;
        // The origin is cut to whole units, so a tile at 185.5 gets 185. A swap sends the other
        // tile there, and a return sends this one.
        dragX_ = std::int32_t(piece->x());
        dragY_ = std::int32_t(piece->y());
        piece->hitted = true;
        // Subtracting this grab point later keeps it under the finger: grabbed at (20, 10) with
        // the finger now at (500, 300), the tile is set to (480, 290).
        piece->offset = began->getLocation(piece.get());
        moveToTop(piece);
        return;
    }
    // Ignores the later phases of a finger whose Began was refused.
    if (!piece->hitted || held_ != piece) return;
    // A finger that leaves the window drags the tile no further than the board's edge.
    const auto onBoard = [this](const platform::display::Touch& t) {
        const auto at = t.getLocation(this);
        return Point{std::clamp(at.x, 0.0, DESIGN_WIDTH), std::clamp(at.y, 0.0, DESIGN_HEIGHT)};
    };
    if (auto* moved = event.getTouch(piece.get(), TouchPhase::Moved)) {
        const auto at = onBoard(*moved);
        piece->setX(at.x - piece->offset.x);
        piece->setY(at.y - piece->offset.y);
        return;
    }
    // Passes the raw location, not the clamped one, so that a release outside the board does not
    // count as one at its edge.
    if (auto* ended = event.getTouch(piece.get(), TouchPhase::Ended)) drop(piece, ended->getLocation(this));
}

std::shared_ptr<PuzzlePiece> PuzzleGamePlaySubview::pieceUnder(Point boardPoint) {
    // The hit may be a part inside a tile, so the search climbs the parents until it meets one.
    // Reaching the board itself means no tile was hit.
    for (auto* hit = hitTest(boardPoint); hit && hit != this; hit = hit->parent())
        if (auto* piece = dynamic_cast<PuzzlePiece*>(hit))
            return std::static_pointer_cast<PuzzlePiece>(piece->sharedFromThis());
    return nullptr;
}

void PuzzleGamePlaySubview::drop(const std::shared_ptr<PuzzlePiece>& piece, Point boardPoint) {
    piece->hitted = false;
    // Let go before the tween starts, so another tile can be grabbed while this one still travels.
    held_.reset();
    piece->setFilter(nullptr);
    // The held tile lets the look-up through to what lies under it.
    piece->setTouchable(false);
    const auto target = pieceUnder(boardPoint);
    if (!target || target == piece || target->isCorrect()) {
        returnToPreviousPosition(piece);
        return;
    }
    // Copied before the swap, because without a juggler switchPieces moves the target at once.
    const Point targetAt{target->x(), target->y()};
    switchPieces(piece, target);
    // The swap has already exchanged the logical places, though the tiles may still be travelling.
    // Both can come right together, and then two PIECE_ORDERED events go out.
    const bool heldRight = piece->isCorrect(), targetRight = target->isCorrect();
    if (heldRight) {
        piece->setImage();
        dispatchOrdered(targetAt.x, targetAt.y);
    }
    if (targetRight) {
        target->setImage();
        dispatchOrdered(dragX_, dragY_);
    }
    if (!heldRight && !targetRight) dispatchEventWith(PuzzleEvent::BAD_MOVEMENT, true);
}

void PuzzleGamePlaySubview::dispatchOrdered(double x, double y) {
    dispatchEventWith(PuzzleEvent::PIECE_ORDERED, true, platform::Object{{"x", x}, {"y", y}});
}

// Callers switch touch off first. It comes back on arrival, except for a tile that is right, which
// stays out of reach of further drags.
void PuzzleGamePlaySubview::moveTo(const std::shared_ptr<PuzzlePiece>& piece, Point to, double time,
                                   bool touchableAfter) {
    const std::weak_ptr<PuzzlePiece> weak = piece;
    const auto arrived = [weak, touchableAfter] {
        if (const auto p = weak.lock()) p->setTouchable(touchableAfter && !p->isCorrect());
    };
    auto* j = juggler();
    if (!j) {
        piece->setX(to.x);
        piece->setY(to.y);
        arrived();
        return;
    }
    j->tween(piece, time, {{X, to.x}, {Y, to.y}},
             {.transition = "easeOutBounce", .owner = *this, .onComplete = arrived});
}

void PuzzleGamePlaySubview::switchPieces(const std::shared_ptr<PuzzlePiece>& pieceDrag,
                                         const std::shared_ptr<PuzzlePiece>& pieceDrop) {
    if (!pieceDrag || !pieceDrop || pieceDrop->isCorrect()) return;
    std::swap(pieceDrag->actualPosition, pieceDrop->actualPosition);
    pieceDrag->setTouchable(false);
    pieceDrop->setTouchable(false);
    // The held tile goes first because its destination is read from the drop tile's present place.
    // The drop tile's destination is the noted origin, since the held tile has been dragged away
    // from it.
    moveTo(pieceDrag, {pieceDrop->x(), pieceDrop->y()}, SWAP_TIME, true);
    moveTo(pieceDrop, {double(dragX_), double(dragY_)}, SWAP_TIME, true);
}

// Leaves actualPosition alone, as the tile keeps its logical place.
void PuzzleGamePlaySubview::returnToPreviousPosition(const std::shared_ptr<PuzzlePiece>& piece) {
    if (!piece) return;
    piece->setTouchable(false);
    moveTo(piece, {double(dragX_), double(dragY_)}, RETURN_TIME, true);
}

void PuzzleGamePlaySubview::glowingPieces(const std::shared_ptr<PuzzlePiece>& piece,
                                          const std::shared_ptr<PuzzlePiece>& destinyPiece) {
    if (!piece || !destinyPiece) return;
    auto* j = juggler();
    for (const auto& p : {piece, destinyPiece}) {
        moveToTop(p);
        auto glow = std::make_shared<GlowFilter>(GLOW_COLOR, 1, GLOW_START_BLUR);
        glow->setStrength(1);
        p->setFilter(glow);
        // Without a juggler the glow keeps its start blur until something replaces or clears the
        // filter, as drop does for the held tile.
        if (!j) continue;
        const std::weak_ptr<PuzzlePiece> weak = p;
        const std::weak_ptr<GlowFilter> weakGlow = glow;
        j->tween(glow, GLOW_TIME, {{BLUR_X, GLOW_END_BLUR}, {BLUR_Y, GLOW_END_BLUR}},
                 {.transition = "easeInOutElastic", .owner = *this, .onComplete = [weak, weakGlow] {
                      const auto target = weak.lock();
                      // A newer glow on the same tile stays.
                      if (target && target->filter() == weakGlow.lock()) target->setFilter(nullptr);
                  }});
    }
}

// Tweens go first, so none completes on a tile being freed. The tiles are then taken out one by
// one, because a raised tile hangs on the board itself and disposing the layers would not reach
// it.
void PuzzleGamePlaySubview::dispose() {
    if (auto* j = juggler()) j->removeByOwner(*this);
    held_.reset();
    for (const auto& piece : pieces_)
        if (piece) {
            piece->removeEventListeners();
            piece->removeFromParent();
            piece->dispose();
        }
    pieces_.clear();
    for (auto& [name, sprite] : layers_)
        sprite->removeFromParent(platform::display::Removal::Dispose);
    layers_.clear();
    backgrounds_.clear();
    margins_.clear();
    backdrop_.reset();
    GamePlaySubview::dispose();
}

} // namespace game::core::modules::gameplay

/*
 * Draws the map screen and turns taps into events for the map controller. Being added to the stage
 * starts a rendering, which stacks background, top bar, chapter carousel and bottom bar, then asks
 * for the chapter pictures, which arrive later. Player values are stored first and shown only
 * while the view is on the stage, so a later rendering can build from them. A tapped element is
 * locked before its event goes out and stays locked until the shared list is released. Disposal
 * empties the screen but keeps the stored values, and the next addition to the stage renders
 * again.
 */
#include "core/modules/map/MapView.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/events/MapEvent.h"
#include "core/modules/map/popups/LevelSelectionView.h"
#include "core/modules/map/subviews/DisplayTweens.h"
#include "core/modules/map/subviews/EnergySpendAnimation.h"
#include "core/preferences/Preferences.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/localData/LocalData.h"
#include "core/services/localization/LocalizationService.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/ImageDecoder.h"
#include "platform/host/Log.h"
#include "theme/BaseTheme.h"
#include "theme/components/Badge.h"
#include "theme/components/ChapterCards.h"
#include "theme/components/ChapterSelector.h"
#include "theme/components/Panel.h"
#include "theme/components/Status.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace game::core::modules::map {

using platform::display::DisplayObject;
using platform::display::EventType;
using platform::display::Point;
using platform::display::Removal;
using platform::display::Sprite;
using theme::components::Panel;
using theme::components::Status;
using theme::components::StatusBasic;

namespace {

constexpr char TAG[] = "map";
constexpr char TAP_TAG[] = "map.tap";
constexpr double BADGE_SCALE = 1.2;
constexpr double BADGE_FADE = 0.5;

// Reads the leading whole number: "12.7" gives 12. Text without a leading number and a number too
// large for long long both make stoll throw, and count as 0, so a bad value never stops the bar
// from being drawn.
long long wholeNumber(const std::string& text) {
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// Rounds down and gives text back: "12.7" becomes "12". Unlike wholeNumber, text that is no number
// is returned as it came, because the result is shown to the player and not calculated with.
std::string wholePart(const std::string& text) {
    try {
        return std::to_string(static_cast<long long>(std::floor(std::stod(text))));
    } catch (const std::exception&) {
        return text;
    }
}

std::shared_ptr<platform::display::TextureAtlas> baseAtlas() {
    const auto& theme = view::DefaultView::_theme;
    return theme ? theme->getAtlas() : nullptr;
}

std::shared_ptr<DisplayObject> atlasPicture(const std::string& region, double w, double h,
                                            unsigned fallback) {
    auto atlas = baseAtlas();
    if (auto texture = atlas ? atlas->getTexture(region) : nullptr)
        return platform::display::Image::create(texture);
    return platform::display::Quad::create(w, h, fallback);
}

// A missing key and a value that is not a string both give an empty text, which loadScreenshots
// takes as "no picture".
std::string textOf(const platform::Object& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

// Nothing is drawn here: rendering waits for the stage, and by then the view is held by a shared
// pointer, which addTopBar needs for sharedFromThis. The controller is kept as a plain reference,
// so it has to outlive the events this view handles.
MapView::MapView(MapController& controller) : myController_(controller) {
    setName(MapController::SCREEN_NAME);
    addEventListener(EventType::ADDED_TO_STAGE, *this, "map.stage", [this] {
        if (!rendered_) renderView();
    });
    addEventListener(Status::LEVEL_UP, *this, "map.levelup", [this] { myController_.showNewLevel(); });
}

MapView::~MapView() = default;

// Anything but an array is stored as an empty one, so loadScreenshots can loop over the records
// without checking the container. A carousel already on screen does not change.
void MapView::setLevelsData(platform::Object levelsData) {
    levelsData_ = levelsData.is_array() ? std::move(levelsData) : platform::Object::array();
}

void MapView::setChaptersStarsData(std::vector<int> data) {
    chaptersStars_ = std::move(data);
}

std::string MapView::levelsBase() {
    using core::preferences::Preferences;
    return Preferences::LEVELS_BASE_URL.empty() ? std::string(Preferences::ASSETS_BASE_URL)
                                                : Preferences::LEVELS_BASE_URL;
}

// --- rendering --------------------------------------------------------------------------------

void MapView::renderView() {
    // Set before anything is built, so that the stage listener cannot start a second rendering
    // from within this one. The new rendering number makes picture answers requested by an earlier
    // rendering recognisable as stale.
    rendered_ = true;
    ++rendering_;
    setPosition(VIEW_X, 0);
    setBackground();
    addTopBar();
    loadScreenshots();
    buildBottomBar();
}

// Also runs on a view that is already rendered, when the special event starts. The old texture
// belongs to this view alone, so it is freed here before its image goes.
void MapView::setBackground() {
    if (background_) {
        if (const auto& texture = background_->texture()) texture->dispose();
        background_->removeFromParent(Removal::Dispose);
    }
    background_.reset();
    // The embedded picture is a bitmap: each rendering makes its texture, and disposal frees it.
    auto bitmap =
        assetsManager ? assetsManager->getBitmap(specialEvent_ ? SPECIAL_BACKGROUND : BACKGROUND) : nullptr;
    if (bitmap && bitmap->isValid())
        background_ = platform::display::Image::create(
            platform::display::Texture::fromPixels(bitmap->pixels, bitmap->width, bitmap->height));
    if (!background_) {
        platform::host::log::warn(TAG, "no map background picture: a plain one stands in");
        background_ = platform::display::Image::create(platform::display::Texture::fromColor(4, 4, 0x1D3557));
    }
    background_->setWidth(1500);
    background_->setHeight(844);
    background_->setX(-VIEW_X);
    background_->setTouchable(false);
    // Index 0 keeps the picture beneath the bars and the carousel when it is replaced after they
    // were added.
    addChildAt(background_, 0);
}

void MapView::addTopBar() {
    if (topPanel_) return;
    TopBarData data{.energyValue = energy_,
                    .currExpValue = currExp_.value_or("0"),
                    .levelValue = level_,
                    .starValue = stars_,
                    .coinsValue = coins_,
                    .dollarsValue = dollars_};
    // The pills own the listeners that call these callbacks, so the listeners do not end with the
    // view. The expiry check has to come before any use of a member.
    const platform::events::Owner self(*this);
    data.callback = [this, self](platform::display::TouchEvent& e, const std::string& tab) {
        if (self.expired() || !topPanel_) return;
        auto pill = topPanel_->getChildByName(ENERGY_STATUS);
        if (!pill || !e.getTouch(pill.get(), platform::display::TouchPhase::Ended)) return;
        // Locking comes before the dispatch: if a handler opens a popup at once and that leads to
        // unlockButtons, the pill is already on the list. Locked afterwards, it would stay
        // untouchable until the next unlock.
        lock(pill);
        platform::Object request = {{"tab", tab}};
        MapEvent event(MapEvent::SHOW_SHOP, false, request);
        dispatchEvent(event);
    };
    data.callback_scoops = [this, self](platform::display::TouchEvent& e) {
        if (self.expired() || !topPanel_) return;
        auto pill = topPanel_->getChildByName(LEVEL_STATUS);
        if (!pill || !e.getTouch(pill.get(), platform::display::TouchPhase::Ended)) return;
        lock(pill);
        MapEvent event(MapEvent::SHOW_SCOOP);
        dispatchEvent(event);
    };
    topPanel_ = generateTopBar(data);
    if (auto level = std::dynamic_pointer_cast<Status>(topPanel_->getChildByName(LEVEL_STATUS)))
        level->setMapView(std::static_pointer_cast<MapView>(sharedFromThis()));
    // At the first layout: where the energy pill stands on the stage.
    topPanel_->addEventListener(
        theme::components::PanelEvent::ELEMENTS_DISTRIBUTED, *this, "map.bar", [this] {
            // Runs once for each bar, as the listener takes itself off. The pill's coordinates are
            // relative to the bar and the bar's to the view, so both are added before
            // localToGlobal brings in the view's own place.
            if (!topPanel_) return;
            topPanel_->removeEventListener(theme::components::PanelEvent::ELEMENTS_DISTRIBUTED, *this,
                                           "map.bar");
            if (auto pill = topPanel_->getChildByName(ENERGY_STATUS))
                STATUS_POS =
                    localToGlobal({topPanel_->x() + pill->x(), topPanel_->y() + pill->y() - TOP_MARGIN});
        });
    addChild(topPanel_);
}

void MapView::loadScreenshots() {
    // Without a game state there are no cards, but the empty carousel is still built and shown.
    auto gameState = myController_.getServiceAs<services::GameState>("gameState");
    chapterSelector_ = std::make_shared<theme::components::ChapterSelector>(
        baseAtlas(), CAROUSEL_WIDTH, CAROUSEL_HEIGHT,
        localizationService ? localizationService->translate("SELECT_CHAPTER")
                            : std::string("Select Chapter"),
        theme::components::ChapterSelectorOptions{.specialEvent = specialEvent_});
    chapterSelector_->setPosition(CAROUSEL_X, CAROUSEL_Y);
    chapters_.clear();
    if (gameState) {
        auto localization = localizationService;
        chapters_ = theme::components::makeChapterCards(
            *gameState, {.translate =
                             [localization](const std::string& key) {
                                 return localization ? localization->translate(key) : key;
                             },
                         .unlockAnimated = &unlockAnimatedChapters,
                         .atlas = baseAtlas()});
    }
    for (const auto& card : chapters_) {
        // Locked chapters get no tap listener. For the others the card is captured as a raw
        // pointer, because the card holds the listener and a shared pointer to itself would keep
        // it alive for ever.
        if (card->locked()) continue;
        // The card is locked before its request reaches the view controller.
        card->addEventListener(theme::components::LOAD_CHAPTER, *this, TAP_TAG,
                               [this, raw = card.get()] { lock(raw->sharedFromThis()); });
    }
    chapterSelector_->addChapters(chapters_);
    if (specialEvent_) chapterSelector_->activateSpecialEvent();
    addChild(chapterSelector_);

    // One batch for every chapter's picture.
    auto list = std::make_shared<services::ResourceList>();
    // Runs parallel to the request list: entry i of the answer belongs to ids[i]. Both grow
    // together, so a chapter without a picture takes no place in either. With chapters A, B and C
    // where B has none, ids is {A, C} and the second answer goes to C.
    std::vector<std::string> ids;
    for (const auto& chapter : levelsData_) {
        if (!chapter.is_object()) continue;
        const std::string screenshot = textOf(chapter, "screenshot");
        if (screenshot.empty()) continue;
        services::ResourceEntry entry;
        entry.type = services::LoaderManager::SWF_IMAGE_RESOURCE;
        // The two parts are joined as they are, so the base path has to end with its own
        // separator.
        entry.url = levelsBase() + screenshot;
        list->push_back(std::move(entry));
        ids.push_back(textOf(chapter, "id"));
    }
    if (!list->empty() && loaderService) {
        const platform::events::Owner self(*this);
        // Copied now and compared when the answer comes. If the view was emptied and drawn again
        // meanwhile, rendering_ has gone from 1 to 2, say, and the answer for 1 must not touch the
        // new cards.
        const unsigned rendering = rendering_;
        loaderService->loadResources(
            list, [this, self, rendering, ids](const std::shared_ptr<services::ResourceList>& done,
                                               const std::any&) {
                // A late answer for an earlier rendering (or a gone view) is dropped.
                if (self.expired() || rendering != rendering_ || !rendered_ || !done) return;
                // Bounded by both lists, so an answer longer than the request cannot read past
                // ids. An entry that brought no texture is skipped and its card stays as it was.
                for (std::size_t i = 0; i < done->size() && i < ids.size(); ++i) {
                    const auto& entry = (*done)[i];
                    auto texture = entry.content ? entry.content->texture() : nullptr;
                    if (!texture) continue;
                    for (const auto& card : chapters_) {
                        if (card->chapterId != ids[i]) continue;
                        // Kept so that dispose can free the texture once the cards that show it
                        // are gone.
                        screenshots_.push_back(texture);
                        card->updateImage(texture);
                        card->setImageName(ids[i]);
                    }
                }
            });
    }
    // The cards have to be in the carousel before it can move to one of them; their pictures may
    // still be loading. Without local data the chapter "00" is chosen.
    auto localData = myController_.getServiceAs<services::LocalData>("local_data");
    chapterSelector_->navigateToChapter(localData ? localData->getLastChapterPlayed() : std::string("00"));
}

void MapView::buildBottomBar() {
    bottomPanel_ = std::make_shared<Panel>(VIEW_WIDTH, 150);
    bottomPanel_->setName(BOTTOM_PANEL);
    bottomPanel_->setType(Panel::HORIZONTAL);
    bottomPanel_->setAlign(Panel::BOTTOM_ALIGN);
    bottomPanel_->setVerticalMargin(BOTTOM_MARGIN);
    bottomPanel_->setPosition(Panel::NONE, Panel::BOTTOM_ALIGN);
    // Makes the picture and its tap in one step. The picture itself is the touch target and the
    // thing that gets locked, even when it sits in a holder.
    auto button = [this](const std::string& region, const std::string& name, const std::string& type,
                         const std::any& data = {}) {
        auto picture = atlasPicture(region, 110, 110, 0x3C6E71);
        picture->setName(name);
        onTapOf(picture, type, data);
        return picture;
    };
    // The extra sprite lets a badge lie over the picture and lets the wake animation tilt and
    // scale both together, around a pivot of its own, without changing the picture.
    auto holder = [](const std::shared_ptr<DisplayObject>& content) {
        auto box = Sprite::create();
        box->addChild(content);
        return box;
    };
    slotsHolder_ = holder(button("icons/slots", "slots", MapEvent::SHOW_SLOTS));
    challengesHolder_ = holder(button("icons/challenge", "challenges", MapEvent::SHOW_CHALLENGES));
    scoopsHolder_ = holder(button("icons/exclusives", "exclusives", MapEvent::SHOW_SCOOP));
    bottomPanel_->addElement(slotsHolder_);
    bottomPanel_->addElement(challengesHolder_);
    bottomPanel_->addElement(button("icons/leaderboard", "leaderboard", MapEvent::SHOW_LEADERBOARDS));
    // Carries the same tab as the energy pill of the top bar, so both open the shop with the same
    // request.
    bottomPanel_->addElement(
        button("icons/shop", "shop", MapEvent::SHOW_SHOP, platform::Object{{"tab", "energyScreen"}}));
    bottomPanel_->addElement(scoopsHolder_);
    addChild(bottomPanel_);
}

// The list holds shared pointers, so an element stays alive until unlockButtons or dispose clears
// the list. Locking one twice merely lists it twice, which unlocking tolerates.
void MapView::lock(const std::shared_ptr<DisplayObject>& element) {
    if (!element) return;
    element->setTouchable(false);
    blockedButtons.push_back(element);
}

void MapView::onTapOf(const std::shared_ptr<DisplayObject>& element, const std::string& type,
                      const std::any& data) {
    // A touch event arrives for every phase, and only the end of a touch on this element counts as
    // a tap. The raw pointer avoids a cycle, since the element holds this listener.
    element->addEventListener(EventType::TOUCH, *this, TAP_TAG,
                              [this, raw = element.get(), type, data](platform::display::TouchEvent& e) {
                                  if (!e.getTouch(raw, platform::display::TouchPhase::Ended)) return;
                                  lock(raw->sharedFromThis());
                                  MapEvent event(type, false, data);
                                  dispatchEvent(event);
                              });
}

void MapView::unlockButtons() {
    for (const auto& element : blockedButtons)
        if (element) element->setTouchable(true);
    blockedButtons.clear();
}

// --- the player's values ----------------------------------------------------------------------

void MapView::updatePlayer(const std::optional<std::string>& energy,
                           const std::optional<std::string>& dollars, const std::optional<std::string>& coins,
                           const std::optional<std::string>& level, const std::optional<std::string>& nextExp,
                           const std::optional<std::string>& currExp,
                           const std::optional<std::string>& stars) {
    // Everything given is stored before the check for the bar and the stage, so a value that
    // arrives during a level is not lost: addTopBar builds the next bar from these fields.
    if (energy) energy_ = *energy;
    if (dollars) dollars_ = *dollars;
    if (coins) coins_ = *coins;
    if (level) level_ = *level;
    if (nextExp) nextExp_ = *nextExp;
    if (currExp) currExp_ = *currExp;
    if (stars) stars_ = wholePart(*stars);
    // Off the screen (a level plays) the values wait: the return to the map shows them, and a
    // new level's alert comes over the map, never over the level.
    if (!topPanel_ || !stage()) return;
    if (energy)
        if (auto pill = std::dynamic_pointer_cast<Status>(topPanel_->getChildByName(ENERGY_STATUS))) {
            pill->setProgressValue(wholeNumber(energy_), {.animated = true, .particlesAnimate = true});
            pill->setInfo(energy_);
        }
    if (dollars)
        if (auto pill = std::dynamic_pointer_cast<StatusBasic>(topPanel_->getChildByName(DOLLARS_STATUS)))
            pill->setInfo(dollars_);
    if (coins)
        if (auto pill = std::dynamic_pointer_cast<StatusBasic>(topPanel_->getChildByName(COINS_STATUS)))
            pill->setInfo(coins_);
    // The level and star pills are refreshed on every call from the stored values, whether or not
    // this call gave new ones. A call with only coins "250" therefore sets the coins pill and
    // repeats the last experience and stars.
    if (auto pill = std::dynamic_pointer_cast<Status>(topPanel_->getChildByName(LEVEL_STATUS)))
        pill->setProgressValue(wholeNumber(currExp_.value_or("0")),
                               {.animated = true, .particlesAnimate = true});
    if (auto pill = std::dynamic_pointer_cast<StatusBasic>(topPanel_->getChildByName(STAR_STATUS)))
        pill->setInfo(stars_);
}

std::shared_ptr<Panel> MapView::generateTopBar(const TopBarData& data) {
    auto bar = std::make_shared<Panel>(VIEW_WIDTH, 80);
    bar->setType(Panel::HORIZONTAL);
    bar->setAlign(Panel::TOP_ALIGN);
    bar->setVerticalMargin(TOP_MARGIN);
    bar->setPosition(Panel::NONE, Panel::TOP_ALIGN);
    const auto atlas = baseAtlas();
    const long long experience = wholeNumber(data.currExpValue);
    // Solves the total experience for the level, where level L begins at 15 * L * (L + 1): 0, 30,
    // 90, 180. For 100 the root of 6225 is about 78.9, less 15 and divided by 30 gives 2.13, so
    // level 2. Negative experience counts as 0, which keeps the root real and the level at 0 or
    // above.
    const int level =
        int(std::floor((std::sqrt(225.0 + 60.0 * double(std::max(0LL, experience))) - 15) / 30));

    auto energy =
        std::make_shared<Status>(atlas, Status::ENERGY, core::preferences::Preferences::MAX_ENERGY, 140);
    energy->setName(ENERGY_STATUS);
    energy->setInfo(data.energyValue);
    energy->setProgressValue(wholeNumber(data.energyValue));
    // This method is static and knows no view, so the pill is made the owner of its own listener.
    // disposeTopBar takes the listener off again.
    if (data.callback)
        energy->addEventListener(
            EventType::TOUCH, *energy, "topbar.energy",
            [callback = data.callback](platform::display::TouchEvent& e) { callback(e, "energyScreen"); });

    // The maximum is the experience between this level and the next: at level 2 it is 30 * 3 = 90,
    // the distance from 90 to 180.
    auto levelPill = std::make_shared<Status>(atlas, Status::LEVEL, 30.0 * (level + 1), 140);
    levelPill->setName(LEVEL_STATUS);
    levelPill->setInfo(data.levelValue, false);
    levelPill->setProgressValue(experience);
    if (data.callback_scoops)
        levelPill->addEventListener(
            EventType::TOUCH, *levelPill, "topbar.level",
            [callback = data.callback_scoops](platform::display::TouchEvent& e) { callback(e); });

    auto starPill = std::make_shared<StatusBasic>(atlas, StatusBasic::STAR, 100, false);
    starPill->setName(STAR_STATUS);
    starPill->setInfo(data.starValue);
    auto coinsPill = std::make_shared<StatusBasic>(atlas, StatusBasic::CASH, 160, false);
    coinsPill->setName(COINS_STATUS);
    coinsPill->setInfo(data.coinsValue);
    auto dollarsPill = std::make_shared<StatusBasic>(atlas, StatusBasic::MONEY, 150, false);
    dollarsPill->setName(DOLLARS_STATUS);
    dollarsPill->setInfo(data.dollarsValue);

    bar->addElement(energy);
    bar->addElement(levelPill);
    bar->addElement(starPill);
    bar->addElement(coinsPill);
    bar->addElement(dollarsPill);
    return bar;
}

void MapView::disposeTopBar(const std::shared_ptr<Panel>& topBar) {
    if (!topBar) return;
    // The touch listeners go first, so no callback of the bar's user can be reached while the
    // pills are being taken apart.
    for (const char* name : {ENERGY_STATUS, LEVEL_STATUS, COINS_STATUS, DOLLARS_STATUS})
        if (auto pill = topBar->getChildByName(name)) pill->removeEventListeners();
    topBar->removeChildren(Removal::Dispose);
    topBar->removeFromParent();
    topBar->dispose();
}

// --- seasonal event, badges -------------------------------------------------------------------

void MapView::activateSpecialEvent() {
    // The flag outlives dispose and is read by setBackground and loadScreenshots, so a view that
    // is not rendered needs nothing more. A rendered one changes its background and carousel in
    // place.
    specialEvent_ = true;
    if (!rendered_) return;
    setBackground();
    if (chapterSelector_) chapterSelector_->activateSpecialEvent();
}

void MapView::addScoopsBadge(const platform::Object& results) {
    if (results.is_array()) addBadge(scoopsHolder_, SCOOPS_BADGE, results.size(), scoopsDC_);
}

void MapView::addChallengesBadge(const platform::Object& results) {
    if (results.is_array()) addBadge(challengesHolder_, CHALLENGES_BADGE, results.size(), challengesDC_);
}

// The timer is passed by reference so that the scoops and the challenges button each keep their
// own, while everything else is shared.
void MapView::addBadge(const std::shared_ptr<Sprite>& holder, const char* name, std::size_t count,
                       std::shared_ptr<platform::animation::DelayedCall>& timer) {
    if (count == 0 || !showScoopsBadge_ || !rendered_ || !holder) return;
    auto badge = std::make_shared<theme::components::Badge>(int(count));
    badge->setName(name);
    badge->setScale(BADGE_SCALE);
    badge->setTouchable(false);
    badge->setAlpha(0);
    holder->addChild(badge);
    // Measured while the badge is still at x 0, where it does not widen the holder, and after
    // scaling, so the width is the final one. With a holder of 110 and a badge of 30 it lands at
    // 86 and sticks out 6 at the right.
    badge->setX(holder->width() - badge->width() * 0.8);
    badges_.push_back(badge);
    auto* runtime = bootstrap::Runtime::current();
    // Without a runtime nothing could fade the badge in, so it is made fully visible at once and
    // the button gets no wake animation.
    if (!runtime) {
        badge->setAlpha(1);
        return;
    }
    runtime->juggler().tween(std::static_pointer_cast<DisplayObject>(badge), BADGE_FADE,
                             {{DisplayTweens::ALPHA, 1.0}}, {.owner = *this});
    // One timer per button is enough, however many badges are added; a second would start
    // overlapping animations that each take a moving place for the resting one.
    if (timer) return;
    // Held weakly, so the repeating call does not keep a button alive after its bar is gone.
    const std::weak_ptr<Sprite> weakHolder = holder;
    timer = runtime->juggler().repeatCall(
        [this, weakHolder] {
            if (auto h = weakHolder.lock()) startWakeAnimation(h);
        },
        WAKE_INTERVAL, 0, *this);
}

// addBadge reads the flag for both buttons, but only scoops badges already on screen are switched
// here. The flag survives dispose and so also holds for later renderings.
void MapView::canShowScoopsBadge(bool value) {
    showScoopsBadge_ = value;
    if (!rendered_ || !scoopsHolder_) return;
    for (const auto& child : scoopsHolder_->children())
        if (child->name() == SCOOPS_BADGE) child->setVisible(value);
}

void MapView::startWakeAnimation(const std::shared_ptr<Sprite>& holder) {
    auto* runtime = bootstrap::Runtime::current();
    if (!runtime || !rendered_) return;
    auto& juggler = runtime->juggler();
    // The resting place, to which the end of the animation returns. It is right only if no earlier
    // run is still moving the holder: a run takes about 2.1 seconds and WAKE_INTERVAL is 5.
    const Point place{holder->x(), holder->y()};
    const double w = holder->width() / holder->scale(), h = holder->height() / holder->scale();
    // Moves the pivot to the centre, so the holder turns and grows around its middle, and shifts
    // the position by the same amount so that nothing jumps. At x 40 and 110 wide, the pivot is 55
    // and the new x 95, and the left edge stays at 40.
    holder->setPivotX(w / 2);
    holder->setPivotY(h / 2);
    holder->setPosition(place.x + w / 2, place.y + h / 2);
    const double tilt = 5 * std::numbers::pi / 180;
    using TweenOf = platform::animation::TweenOf<DisplayObject>;
    const auto target = std::static_pointer_cast<DisplayObject>(holder);
    // Back to rest: the pivot and the place it had.
    auto reset = [weak = std::weak_ptr<Sprite>(holder), place] {
        if (auto hld = weak.lock()) {
            hld->setPivotX(0);
            hld->setPivotY(0);
            hld->setPosition(place.x, place.y);
        }
    };
    // The chain is built from its end, because each tween has to name the one that follows: the
    // shaking leads to the growing and that to the settling, whose completion restores pivot and
    // place.
    auto settle =
        std::make_shared<TweenOf>(target, 1.0, TweenOf::Goals{{DisplayTweens::SCALE, 1.0}},
                                  platform::animation::TweenOptions{
                                      .transition = "easeOutElastic", .owner = *this, .onComplete = reset});
    auto grow = std::make_shared<TweenOf>(
        target, 0.1, TweenOf::Goals{{DisplayTweens::SCALE, 1.1}, {DisplayTweens::ROTATION, 0.0}},
        platform::animation::TweenOptions{.owner = *this, .nextTween = settle});
    holder->setRotation(0);
    // Each repeat starts from 0 again and turns 5 degrees to the same side, which gives a twitch.
    // The last one ends tilted, so the growing tween also brings the rotation back to 0.
    juggler.tween(target, 0.1, {{DisplayTweens::ROTATION, tilt}},
                  {.repeatCount = 10,
                   .owner = *this,
                   .onRepeat =
                       [weak = std::weak_ptr<Sprite>(holder)] {
                           if (auto hld = weak.lock()) hld->setRotation(0);
                       },
                   .nextTween = grow});
}

// --- tutorial arrows --------------------------------------------------------------------------

void MapView::showArrow(std::shared_ptr<platform::display::Image>& arrow,
                        std::shared_ptr<platform::animation::Tween>& tween, const char* texture, double x,
                        double y, platform::display::DisplayObjectContainer* parent, bool down) {
    // Takes away the arrow of this direction first, so a second call moves it instead of leaving
    // the old one bobbing.
    hideArrow(arrow, tween);
    arrow = assetsManager ? assetsManager->getImage(texture) : nullptr;
    if (!arrow) {
        platform::host::log::error(TAG, std::string("no tutorial arrow: ") + texture + " is not registered");
        return;
    }
    arrow->setTouchable(false);
    // The point is what the arrow points at. For (500, 300), a down arrow 60 wide and 80 high goes
    // to (470, 180), its tip 40 above the point; the right arrow stands to the left in the same
    // way.
    if (down) {
        arrow->setPosition(x - arrow->width() / 2, y - arrow->height() - ARROW_GAP);
    } else {
        arrow->setPosition(x - arrow->width() - ARROW_GAP, y - arrow->height() / 2);
    }
    (parent ? parent : this)->addChild(arrow);
    auto* runtime = bootstrap::Runtime::current();
    if (!runtime) return;
    const auto& axis = down ? DisplayTweens::Y : DisplayTweens::X;
    // One leg covers exactly the gap, so the tip just reaches the point: in that example y runs
    // from 180 to 220 and the lower edge from 260 to 300. Reversing without a repeat limit keeps
    // it bobbing until hideArrow stops the tween.
    const double end = (down ? arrow->y() : arrow->x()) + ARROW_GAP;
    tween = runtime->juggler().tween(std::static_pointer_cast<DisplayObject>(arrow), ARROW_LEG, {{axis, end}},
                                     {.repeatCount = 0, .reverse = true, .owner = *this});
}

void MapView::hideArrow(std::shared_ptr<platform::display::Image>& arrow,
                        std::shared_ptr<platform::animation::Tween>& tween) {
    // The tween is stopped before its image is disposed, so it cannot go on moving a dead object.
    // With no arrow shown, both pointers are null and nothing happens.
    if (tween) tween->stop();
    tween.reset();
    if (arrow) arrow->removeFromParent(Removal::Dispose);
    arrow.reset();
}

void MapView::showTutorialDownArrow(double x, double y, platform::display::DisplayObjectContainer* parent) {
    showArrow(downArrow_, downTween_, DOWN_ARROW, x, y, parent, true);
}

void MapView::hideTutorialDownArrow() {
    hideArrow(downArrow_, downTween_);
}

void MapView::showTutorialRigthArrow(double x, double y, platform::display::DisplayObjectContainer* parent) {
    showArrow(rightArrow_, rightTween_, RIGHT_ARROW, x, y, parent, false);
}

void MapView::hideTutorialRigthArrow() {
    hideArrow(rightArrow_, rightTween_);
}

void MapView::consumeEnergyAnimation(
    const std::shared_ptr<platform::display::DisplayObjectContainer>& canvasView, Point initialCoords,
    Point finalCoords, std::function<void()> callback) {
    EnergySpendAnimation::play(canvasView, initialCoords, finalCoords, std::move(callback));
}

// --- disposal ---------------------------------------------------------------------------------

void MapView::dispose() {
    // Tweens and repeating calls go first, as they work on the buttons, badges and arrows that are
    // taken apart below.
    if (auto* runtime = bootstrap::Runtime::current()) runtime->juggler().removeByOwner(*this);
    if (background_) {
        if (const auto& texture = background_->texture()) texture->dispose();
        background_->removeFromParent(Removal::Dispose);
    }
    background_.reset();
    if (chapterSelector_) {
        chapterSelector_->removeFromParent();
        chapterSelector_->dispose();
    }
    chapterSelector_.reset();
    chapters_.clear();
    // Freed only after the carousel and the cards drawing these textures have gone.
    for (const auto& texture : screenshots_)
        if (texture) texture->dispose();
    screenshots_.clear();
    disposeTopBar(topPanel_);
    // Has to become null, since addTopBar returns early while a bar exists and the next rendering
    // would get none.
    topPanel_.reset();
    if (scoopsDC_) scoopsDC_->cancel();
    if (challengesDC_) challengesDC_->cancel();
    // addBadge starts a timer only when the pointer is null, so a cancelled one left here would
    // keep the next rendering's button from waking.
    scoopsDC_.reset();
    challengesDC_.reset();
    for (const auto& badge : badges_) {
        badge->removeFromParent();
        badge->dispose();
    }
    badges_.clear();
    // An arrow may sit in another parent than this view, where removing the view's own children
    // would not reach it.
    hideTutorialDownArrow();
    hideTutorialRigthArrow();
    blockedButtons.clear();
    removeChildren(Removal::Dispose);
    bottomPanel_.reset();
    scoopsHolder_.reset();
    challengesHolder_.reset();
    slotsHolder_.reset();
    levelSelectionView.reset();
    // Lets the next addition to the stage render again, and until then makes late picture answers
    // and new badges do nothing.
    rendered_ = false;
    // The view stays whole: its services, its listeners and its stored values serve the next
    // rendering (the base dispose would drop them).
}

} // namespace game::core::modules::map

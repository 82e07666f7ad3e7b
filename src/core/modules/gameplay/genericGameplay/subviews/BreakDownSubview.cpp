/*
 * Runs the results screen after a level or challenge. showResume stores the data, picks the
 * decorator that will fill the main panel and queues four steps; the display is built only when
 * the screen is on the stage, and then the first step starts. The bar, panel and buttons are built
 * hidden, as shared parts the steps reach through public fields. animationStep retires the front
 * step and starts the next. The leave and replay buttons send events on the gameplay view, while
 * shop taps send one on the screen itself. dispose raises disposed_ first, and the entry points
 * check that flag.
 */
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"

#include "core/bootstrap/Runtime.h"
#include "core/events/ViewEvent.h"
#include "core/modules/gameplay/genericGameplay/BreakDownNormalSubview.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownChallengeSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/FirstStep.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/FourthStep.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/SecondStep.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/ThirdStep.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownParts.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownRules.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownTopBar.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/facebook/FacebookMobile.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/sound/Sound.h"
#include "platform/animation/Juggler.h"
#include "platform/controls/Label.h"
#include "platform/controls/ToggleButton.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/SliceImage.h"
#include "platform/display/Sprite.h"
#include "platform/display/Touch.h"
#include "platform/host/Host.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/components/GenericPanel.h"
#include "theme/components/Panel.h"
#include "theme/components/Status.h"

#include <cmath>

namespace game::core::modules::gameplay {

namespace {

using platform::display::DisplayObject;
using platform::display::Sprite;
using theme::components::Panel;

// Listeners are added and removed by event type, owner and tag, so the removals in dispose must
// name the same tags as the registrations.
constexpr char TRIGGER_TAG[] = "results";
constexpr char STAGE_TAG[] = "build";
constexpr char SOUND_PREFIX[] = "ui.theme.extensiongameplay_extension.sound.";
// Both shares are fractions of the view width. Two headers take 0.86 of it inside a container of
// 0.92, which leaves 0.06 for distributeElements to spread around them.
constexpr double HEADER_SHARE = 0.43;
constexpr double HEADERS_SHARE = 0.92;
constexpr double HEADER_FALLBACK_HEIGHT = 190;
constexpr double STAR_ROW_SHARE = 0.62;
constexpr double STAR_SCALE = 0.8;
constexpr int STAR_COUNT = 5;
constexpr double TOP_BAR_MARGIN = 16;

double viewWidth() {
    return core::view::GenericView::VIEW_WIDTH;
}

void centreLabel(platform::controls::Label& label, double width) {
    label.setX(width / 2 - breakdown::labelWidth(label) / 2);
}

} // namespace

BreakDownSubview::BreakDownSubview(GameplayView* view) : mainView(view) {
    setVisible(false);
    if (const auto* runtime = bootstrap::Runtime::current()) juggler_ = runtime->jugglerPtr();
}

BreakDownSubview::~BreakDownSubview() = default;

void BreakDownSubview::setJuggler(std::shared_ptr<platform::animation::Juggler> juggler) {
    juggler_ = std::move(juggler);
}

// Wraps the tracker held in animations_. Tweens registered under this owner can be removed
// together, and they lose their owner when dispose resets the tracker.
platform::events::Owner BreakDownSubview::animationOwner() const {
    return platform::events::Owner(animations_);
}

// Reads pointsData at each call, so the answer means something only after showResume has stored
// the results.
bool BreakDownSubview::isChallenge() const {
    return breakdown::flagOf(pointsData, "isChallenge");
}

std::string BreakDownSubview::translated(const std::string& key) const {
    return localizationService ? localizationService->translate(key) : std::string();
}

// Without the services or the sound, the result is an empty std::function. Callers must test it
// before calling it, because calling an empty one throws.
std::function<void()> BreakDownSubview::playSound(const std::string& name, int loops) {
    if (!soundService || !assetsManager) return {};
    const auto sound = assetsManager->getResourceAs<platform::host::Sound>(SOUND_PREFIX + name);
    if (!sound) return {};
    return soundService->playFXSound(sound, loops);
}

double BreakDownSubview::headerWidth() const {
    return std::floor(viewWidth() * HEADER_SHARE);
}

// Measures the left header's background, for the right header too, so the left one must be built
// first. Without that picture both headers fall back to 190.
double BreakDownSubview::headerHeight() const {
    if (leftHeader)
        if (auto bg = leftHeader->getChildByName("header_bg")) return bg->height();
    return HEADER_FALLBACK_HEIGHT;
}

std::shared_ptr<DisplayObject> BreakDownSubview::rightHeaderPart(const std::string& name) const {
    return rightHeader ? rightHeader->getChildByName(name) : nullptr;
}

std::shared_ptr<DisplayObject> BreakDownSubview::topBarPill(const std::string& name) const {
    return topBar ? topBar->getChildByName(name) : nullptr;
}

// Works once: a second call, or one after dispose, changes nothing. The screen must already be
// owned by a shared_ptr, since shared_from_this is used here and in buildDisplay.
void BreakDownSubview::showResume(const RenderData& data) {
    if (disposed_ || shown_) return;
    shown_ = true;
    // Anything that is not an object becomes an empty one, so later lookups by key have an object
    // to work on. This has to come before isChallenge() and before the decorator is made, as both
    // depend on these results.
    pointsData = data.data.is_object() ? data.data : platform::Object::object();
    setVisible(true);
    const auto self = std::static_pointer_cast<BreakDownSubview>(shared_from_this());
    if (isChallenge()) {
        // The size must change before buildDisplay, which sizes and places the panel from these
        // fields. A challenge gets a lower panel that starts further down: 464.2 high from 253.2,
        // instead of 590.8 from 219.44.
        MAIN_PANEL_WIDTH = BreakDownChallengeSubview::MAIN_VIEW_WIDTH;
        MAIN_PANEL_HEIGHT = BreakDownChallengeSubview::MAIN_VIEW_HEIGHT;
        MAIN_PANEL_Y_OFFSET = BreakDownChallengeSubview::MAIN_VIEW_Y_OFFSET;
        leaderBoardDecorator = std::make_shared<BreakDownChallengeSubview>(self);
    } else {
        leaderBoardDecorator = std::make_shared<BreakDownNormalSubview>(self);
    }
    std::vector<std::string> titles{translated("ITEMS"), translated("TIME"), translated("HINT")};
    const auto rewards = translated("REWARDS");
    // List order is playing order. Nothing starts here: only the front step is started, once the
    // display exists, because the steps work on the parts built by buildDisplay.
    animationsSteps = {std::make_shared<FirstStep>(*this, std::move(titles)),
                       std::make_shared<SecondStep>(*this), std::make_shared<ThirdStep>(*this, rewards),
                       std::make_shared<FourthStep>(*this)};
    const auto run = [this] {
        buildDisplay();
        if (!animationsSteps.empty()) animationsSteps.front()->start();
    };
    // Already on the stage, ADDED_TO_STAGE would not come for this screen, so the build runs at
    // once.
    if (stage()) return run();
    // The parts take their looks from the theme when they reach the stage: build then.
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, STAGE_TAG, [this, run] {
        // Listens for the first arrival only; otherwise leaving the stage and coming back would
        // build a second set of parts.
        removeEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, STAGE_TAG);
        if (!disposed_) run();
    });
}

// Child order is drawing order: the dimmer goes in first and lies under the rest, then the panel,
// the headers over it, and the currency bar on top.
void BreakDownSubview::buildDisplay() {
    auto dimmer = platform::display::Quad::create(DESIGN_WIDTH, DESIGN_HEIGHT, 0x000000);
    dimmer->setAlpha(0.8);
    dimmer->setName("dimmer");
    addChild(dimmer);

    // The currency bar, from the record the finish built, with this screen's handlers.
    auto& barData = pointsData["topBarData"];
    // barData is a reference into pointsData, so a missing record is created there as an empty
    // object and generateTopBar still gets one to work with.
    if (!barData.is_object()) barData = platform::Object::object();
    // The tap handler holds the screen weakly: the screen owns the bar, so a strong pointer kept
    // by the bar would close a cycle and neither would be freed.
    const std::weak_ptr<BreakDownSubview> weak =
        std::static_pointer_cast<BreakDownSubview>(shared_from_this());
    topBar = breakdown::generateTopBar(
        barData, {.callback =
                      [weak](const platform::display::Touch* touch, const std::string& tab) {
                          if (const auto screen = weak.lock()) screen->onShopTap(touch, tab);
                      },
                  .callbackScoops = [](const platform::display::Touch*) {}});
    for (const char* name : {breakdown::ENERGY_PILL, breakdown::LEVEL_PILL})
        if (auto pill = std::dynamic_pointer_cast<theme::components::Status>(topBar->getChildByName(name))) {
            pill->setTextColor(0xFFFFFF);
            pill->setTextShadowColor(0x000000);
        }
    topBar->setX(DESIGN_WIDTH / 2 - topBar->desireWidth / 2.0);
    topBar->setY(TOP_BAR_MARGIN);
    topBar->setVisible(false);

    panel = std::make_shared<theme::components::GenericPanel>(
        int(MAIN_PANEL_WIDTH), int(MAIN_PANEL_HEIGHT), "",
        theme::components::GenericPanelOptions{.className = "yellow", .showHeader = false});
    panel->setName("main_panel");
    // With the pivot at half the width, x is the panel's middle: 1038.68 wide at 750 spans 230.66
    // to 1269.34, and any scaling in width spreads evenly to both sides.
    panel->setPivotX(MAIN_PANEL_WIDTH / 2);
    panel->setPosition(DESIGN_WIDTH / 2, MAIN_PANEL_Y_OFFSET);
    addChild(panel);
    panel->isClosable(false);
    panel->setVisible(false);

    buildHeaders();
    buildButtons();
    // The bar was made before the panel but joins the display list last, so neither the panel nor
    // the headers cover it.
    addChild(topBar);
}

// The container goes on the screen, and each header into the container, before the header is
// filled. Its labels therefore join a parent that is already on the stage and have their theme
// looks when they are measured.
void BreakDownSubview::buildHeaders() {
    headersContainer = std::make_shared<Panel>(int(viewWidth() * HEADERS_SHARE), int(DESIGN_HEIGHT));
    headersContainer->setName("headers");
    headersContainer->setX(DESIGN_WIDTH / 2 - viewWidth() * HEADERS_SHARE / 2);
    headersContainer->setY(MAIN_PANEL_Y_OFFSET);
    addChild(headersContainer);
    leftHeader = headersContainer->addElement(Sprite::create());
    leftHeader->setName("leftHeader");
    // Must run before buildRightHeader, which takes its height from the background added here.
    buildLeftHeader();
    rightHeader = headersContainer->addElement(Sprite::create());
    rightHeader->setName("rightHeader");
    buildRightHeader();
    // Comes last because the headers are placed by the width they span, which their area quads
    // set.
    headersContainer->distributeElements();
}

namespace {

// Each header spans its whole area whatever it shows, so the two lay out side by side the same
// way with or without their pictures.
void addHeaderArea(Sprite& header, double width, double height) {
    auto area = platform::display::Quad::create(width, height, 0x000000);
    area->setName("header_area");
    area->setAlpha(0);
    area->setTouchable(false);
    // A header's y origin is its vertical middle, so the area starts half a height above it, like
    // the backgrounds.
    area->setY(-height / 2);
    header.addChild(area);
}

} // namespace

// Stacks the labels downwards from the top edge, each placed by the measured height of the one
// above. With the fallback height of 190 the top is -95 and the first label sits at -95 + 11.4 =
// -83.6.
void BreakDownSubview::buildLeftHeader() {
    const double w = headerWidth();
    if (auto bg = breakdown::makeScale3(assetsManager.get(), GAMEPLAY_ATLAS, "Panels/sc3_pastilla_superior",
                                        75, 6, w)) {
        bg->setName("header_bg");
        bg->setY(-bg->height() / 2);
        leftHeader->addChild(bg);
    }
    const double h = headerHeight(), top = -h / 2;
    addHeaderArea(*leftHeader, w, h);
    leftHeaderTopLabel = breakdown::makeLabel("params-base-bright_green", translated("SCENE_POINTS"));
    leftHeader->addChild(leftHeaderTopLabel);
    leftHeaderTopLabel->setY(top + h * 0.06);
    centreLabel(*leftHeaderTopLabel, w);
    leftHeaderTopValue = breakdown::makeLabel("params-giant-white", "0");
    leftHeader->addChild(leftHeaderTopValue);
    leftHeaderTopValue->setY(leftHeaderTopLabel->y() + breakdown::labelHeight(*leftHeaderTopLabel));
    centreLabel(*leftHeaderTopValue, w);

    // The shadow is a second label with the same text, added first so that it is drawn beneath and
    // set 1 unit right and down. Text, position and visibility must be changed on both together.
    leftHeaderBottomShadow = breakdown::makeLabel("params-base-shadow", translated("STARS"));
    leftHeaderBottomLabel = breakdown::makeLabel("params-base-dark_yellow", translated("STARS"));
    leftHeader->addChild(leftHeaderBottomShadow);
    leftHeader->addChild(leftHeaderBottomLabel);
    leftHeaderBottomLabel->setY(leftHeaderTopValue->y() + breakdown::labelHeight(*leftHeaderTopValue) - 6);
    centreLabel(*leftHeaderBottomLabel, w);
    leftHeaderBottomShadow->setPosition(leftHeaderBottomLabel->x() + 1, leftHeaderBottomLabel->y() + 1);

    // Five star slots over 62 % of the header: an empty star under its (hidden) filled one.
    auto row = Sprite::create();
    row->setName("stars");
    leftHeader->addChild(row);
    // For a header 485 wide a slot is 485 * 0.62 / 5 = 60.14. The first star is centred at 92.15 +
    // 30.07 = 122.22 and the last at 362.78, equally far from the two edges.
    const double slot = w * STAR_ROW_SHARE / STAR_COUNT;
    const double rowY = leftHeaderBottomLabel->y() + breakdown::labelHeight(*leftHeaderBottomLabel);
    starClips.clear();
    for (int i = 0; i < STAR_COUNT; ++i) {
        const double cx = w * (1 - STAR_ROW_SHARE) / 2 + slot * (i + 0.5);
        if (auto off = breakdown::makeImage(assetsManager.get(), BASE_ATLAS, "icons/star_off")) {
            // The scale is set before the width is read, so that the centring uses the size
            // actually drawn.
            off->setScale(STAR_SCALE);
            off->setPosition(cx - off->width() / 2, rowY);
            row->addChild(off);
        }
        auto clip = Sprite::create();
        clip->setName("star" + std::to_string(i));
        if (auto on = breakdown::makeImage(assetsManager.get(), BASE_ATLAS, "icons/star_on")) {
            on->setScale(STAR_SCALE);
            clip->addChild(on);
            clip->setPosition(cx - on->width() / 2, rowY);
        }
        clip->setVisible(false);
        row->addChild(clip);
        // Added even when the picture is missing, so starClips has STAR_COUNT entries and the
        // index is the star's number; such a clip is just empty.
        starClips.push_back(clip);
    }
    // A challenge hides the star parts instead of leaving them out, so the label pointers and
    // starClips stay valid in both modes.
    if (isChallenge()) {
        row->setVisible(false);
        leftHeaderBottomLabel->setVisible(false);
        leftHeaderBottomShadow->setVisible(false);
    }
}

void BreakDownSubview::buildRightHeader() {
    const double w = headerWidth();
    // Both backgrounds share the same place and only header_bg2 starts visible. Their names let
    // rightHeaderPart find either one, and a picture that cannot be made is skipped, so a lookup
    // may give null.
    for (const auto& [name, region, shown] :
         {std::tuple{"header_bg2", "Panels/sc3_pastilla_logros", true},
          std::tuple{"header_bg1", "Panels/sc3_pastilla_superior", false}}) {
        auto bg = breakdown::makeScale3(assetsManager.get(), GAMEPLAY_ATLAS, region, 75, 6, w);
        if (!bg) continue;
        bg->setName(name);
        bg->setY(-bg->height() / 2);
        bg->setVisible(shown);
        rightHeader->addChild(bg);
    }
    const double h = headerHeight(), top = -h / 2;
    addHeaderArea(*rightHeader, w, h);
    rightHeaderTopLabel = breakdown::makeLabel("params-base-bright_green", "");
    rightHeader->addChild(rightHeaderTopLabel);
    rightHeaderTopLabel->setY(top + h * 0.06);

    // The reward row is centred, with margins of 0.12 on either side of 0.76. At a height of 190
    // it covers -7.6 to about 54, and the "YOU_FOUND" line at 22.8 falls inside that band, so
    // showing both at once would draw one over the other.
    auto rewards = std::make_shared<Panel>(int(w * 0.76), int(h * 0.33), true);
    rewards->setName("rewardsItemContainer");
    rewards->setJuggler(juggler_);
    rewards->setX(w * 0.12);
    rewards->setY(top + h * 0.46);
    rightHeader->addChild(rewards);

    rightHeaderRewardsShadow = breakdown::makeLabel("params-base-shadow", translated("YOU_FOUND"));
    rightHeaderRewards = breakdown::makeLabel("params-base-dark_yellow", translated("YOU_FOUND"));
    rightHeader->addChild(rightHeaderRewardsShadow);
    rightHeader->addChild(rightHeaderRewards);
    const double labelY = top + h * 0.62;
    rightHeaderRewards->setPosition(w * 0.08, labelY);
    rightHeaderRewardsShadow->setPosition(w * 0.08 + 1, labelY + 1);
    rightHeaderRewards->setVisible(false);
    rightHeaderRewardsShadow->setVisible(false);

    // The objects found start 8 units after the measured label and end at 0.9 of the width. In a
    // 485 wide header, a label 100 wide gives a start of 146.8 and a width of 289. A long
    // translation could leave no room, so the width is kept at 1 or more.
    const double foundX = w * 0.08 + breakdown::labelWidth(*rightHeaderRewards) + 8;
    auto found = std::make_shared<Panel>(int(std::max(1.0, w * 0.9 - foundX)), int(h * 0.3), true);
    found->setName("specialObjectsContainer");
    found->setJuggler(juggler_);
    found->setX(foundX);
    // Half the panel's height, 0.15 of 0.3, is taken off the label's middle, which puts the row
    // and the text on one centre line.
    found->setY(labelY + breakdown::labelHeight(*rightHeaderRewards) / 2 - h * 0.15);
    rightHeader->addChild(found);
}

void BreakDownSubview::buildButtons() {
    shareButton = std::make_shared<platform::controls::Check>();
    shareButton->setLabel(SHARE_LABEL);
    shareButton->setName("shareButton");
    // The box starts checked when a Facebook session is already open, and the player can still
    // change it.
    shareButton->setIsSelected(services::FacebookMobile::hasOpenSesion);
    shareButton->setVisible(false);

    mapButton = std::make_shared<theme::ButtonLabelShadow>(translated("BACK"), 50, "params-base-white",
                                                           std::string("gameplay_secondary"));
    mapButton->setName("mapButton");
    mapButton->setVisible(false);
    // Default way out, kept in a member so that a decorator can replace it without touching the
    // button. The share goes first because GO_TO_MAP may end this screen; mainView is tested after
    // it, since dispose clears that pointer.
    leave_ = [this] {
        if (shareChecked()) sendShareRequest();
        if (mainView) {
            GameplayEvent e(GameplayEvent::GO_TO_MAP);
            mainView->dispatchEvent(e);
        }
    };
    mapButton->addEventListener(platform::display::EventType::TRIGGERED, *this, TRIGGER_TAG, [this] {
        // Handlers of the events sent from here may drop the last outside reference to the screen;
        // this copy keeps it alive until the tap has been handled.
        const auto keep = shared_from_this();
        if (leave_) leave_();
    });

    // A challenge has no replay, so replayButton stays null there and every use has to test it.
    if (!isChallenge()) {
        replayButton = std::make_shared<theme::ButtonLabelShadow>(translated("AGAIN"), 50);
        replayButton->setName("replayButton");
        replayButton->setVisible(false);
        replayButton->addEventListener(platform::display::EventType::TRIGGERED, *this, TRIGGER_TAG, [this] {
            const auto keep = shared_from_this();
            if (shareChecked()) sendShareRequest();
            if (mainView) {
                GameplayEvent e(GameplayEvent::REPLAY);
                mainView->dispatchEvent(e);
            }
        });
    }
    panel->addActionControl(shareButton);
    if (replayButton) panel->addActionControl(replayButton);
    panel->addActionControl(mapButton);
}

// Call it after buildButtons, which sets the default and would overwrite an earlier handler. An
// empty function turns the leave button into a no-op.
void BreakDownSubview::setLeaveHandler(std::function<void()> handler) {
    leave_ = std::move(handler);
}

bool BreakDownSubview::shareChecked() const {
    return shareButton && shareButton->isSelected();
}

void BreakDownSubview::sendShareRequest() {
    // mainView is null after dispose, so a late request is dropped.
    if (!mainView) return;
    GameplayEvent share(GameplayEvent::SHARE_SCENE_ENDED, true,
                        platform::Object{{"scene", breakdown::textOf(pointsData, "level")},
                                         {"chapter", breakdown::textOf(pointsData, "chapter")}});
    mainView->dispatchEvent(share);
}

void BreakDownSubview::onShopTap(const platform::display::Touch* touch, const std::string& tab) {
    // A touch reports several phases; acting only on Ended opens the shop once per tap, on
    // release.
    if (disposed_ || !touch || touch->phase() != platform::display::TouchPhase::Ended) return;
    platform::events::Event show(
        SHOW_SHOP, true,
        platform::Object{{"tab", breakdown::shopTabOf(tab)}, {"popupQueue", "gameplay_queue"}});
    dispatchEvent(show);
}

void BreakDownSubview::showLeaderboard(const platform::Object& data) {
    if (!disposed_ && leaderBoardDecorator) leaderBoardDecorator->showLeaderboard(data);
}

void BreakDownSubview::setLeaderBoard() {
    if (!disposed_ && leaderBoardDecorator) leaderBoardDecorator->setLeaderBoard();
}

void BreakDownSubview::leaderBoardAnimationEnd() {
    if (disposed_) return;
    core::events::ViewEvent end(core::events::ViewEvent::ANIMATION_END);
    dispatchEvent(end);
}

// The front of the queue, which already holds the first step while the screen still waits for the
// stage.
std::shared_ptr<BreakDownStep> BreakDownSubview::runningStep() const {
    return animationsSteps.empty() ? nullptr : animationsSteps.front();
}

void BreakDownSubview::animationStep() {
    if (disposed_ || animationsSteps.empty()) return;
    // The finished step is usually the caller, so it is moved to doneSteps_ instead of being
    // freed: dropping its last reference here would destroy it in the middle of its own method.
    // After the last step the queue is empty and nothing starts.
    doneSteps_.push_back(animationsSteps.front());
    animationsSteps.erase(animationsSteps.begin());
    if (!animationsSteps.empty()) animationsSteps.front()->start();
}

void BreakDownSubview::updateTopBar(const std::string& energy, const std::string& dollars,
                                    const std::string& coinsv, const std::string& level,
                                    const std::string& nextExp, const std::string& currExp,
                                    const std::string& stars) {
    (void)level, (void)nextExp, (void)currExp;
    if (disposed_ || !topBar) return;
    if (!energy.empty())
        if (auto pill =
                std::dynamic_pointer_cast<theme::components::Status>(topBarPill(breakdown::ENERGY_PILL))) {
            // The energy comes as text, so it is wrapped in a one-key object to let numberOf read
            // it as a number; the progress bar gets that number and the label keeps the text as
            // given.
            pill->setProgressValue((long long)breakdown::numberOf(platform::Object{{"v", energy}}, "v"),
                                   {.animated = true, .particlesAnimate = true});
            pill->setInfo(energy);
        }
    // These three pills show plain text only. An empty text leaves its pill as it is, and a pill
    // the bar does not have is skipped.
    const std::pair<const char*, const std::string*> texts[] = {{breakdown::DOLLARS_PILL, &dollars},
                                                                {breakdown::COINS_PILL, &coinsv},
                                                                {breakdown::STAR_PILL, &stars}};
    for (const auto& [name, text] : texts)
        if (!text->empty())
            if (auto pill = std::dynamic_pointer_cast<theme::components::StatusBasic>(topBarPill(name)))
                pill->setInfo(*text);
}

void BreakDownSubview::notTouchableBreakDownTopBar() {
    if (topBar) topBar->setTouchable(false);
}

// Also works on a screen that was never shown, where most parts are still null.
void BreakDownSubview::dispose() {
    if (disposed_) return;
    // Raised before anything is torn down, so a callback fired during the teardown finds the
    // screen closed and neither starts a step nor reaches the decorator.
    disposed_ = true;
    removeEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, STAGE_TAG);
    if (mapButton)
        mapButton->removeEventListener(platform::display::EventType::TRIGGERED, *this, TRIGGER_TAG);
    if (replayButton)
        replayButton->removeEventListener(platform::display::EventType::TRIGGERED, *this, TRIGGER_TAG);
    leave_ = nullptr;
    // The tweens go first, while animations_ still exists to identify them; after the reset below
    // the owner no longer matches anything.
    if (juggler_) juggler_->removeByOwner(animationOwner());
    animations_.reset();
    // The decorator draws into the main panel, so it is disposed while the panel and headers are
    // still held.
    if (leaderBoardDecorator) leaderBoardDecorator->dispose();
    leaderBoardDecorator.reset();
    breakdown::disposeTopBar(topBar);
    topBar.reset();
    animationsSteps.clear();
    doneSteps_.clear();
    panel.reset();
    headersContainer.reset();
    leftHeader.reset();
    rightHeader.reset();
    leftHeaderTopLabel.reset();
    leftHeaderTopValue.reset();
    leftHeaderBottomLabel.reset();
    leftHeaderBottomShadow.reset();
    rightHeaderTopLabel.reset();
    rightHeaderRewards.reset();
    rightHeaderRewardsShadow.reset();
    starClips.clear();
    shareButton.reset();
    replayButton.reset();
    mapButton.reset();
    mainView = nullptr;
    // By now the fields no longer hold the parts, so the children are disposed through the display
    // list, and the base class finishes last.
    removeChildren(platform::display::Removal::Dispose);
    GenericView::dispose();
}

} // namespace game::core::modules::gameplay

/*
 * Builds two top-bar pills, a plain one and one with a progress bar. Both make their parts in the
 * constructor, then attach and arrange them when they first reach the stage, so a background or
 * part has to be swapped before that. In the progress pill, `setProgressValue` moves the bar and
 * may start a text count and a particle burst, while `setInfo` writes the text and places it
 * again. Delayed counts run on the juggler with the pill as owner and the bar's tween with the bar
 * as owner, so `dispose` cancels both.
 */
#include "theme/components/Status.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/player/PlayerStateModel.h"
#include "core/view/DefaultView.h"
#include "platform/animation/Juggler.h"
#include "platform/controls/Button.h"
#include "platform/controls/ProgressBar.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/ParticleSystem.h"
#include "platform/display/Quad.h"
#include "platform/display/SliceImage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "theme/BaseTheme.h"
#include "theme/components/HintBurst.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace game::theme::components {

using platform::display::EventType;
using platform::display::TextField;
using platform::display::TextFormat;
using Model = core::modules::player::PlayerStateModel;

namespace {

constexpr char kFont[] = "ComicGralNonCCF";
constexpr double kFontSize = 30;
constexpr char kPlusStyle[] = "plus";
constexpr char kBackground[] = "Controls/sc3_progressBg";
// The strip is cut at 20 and at 26: the first 20 and whatever follows 26 keep their size, and the
// 6 between them stretch.
constexpr double kBackgroundCap = 20, kBackgroundCentre = 6;

// An atlas given by the caller wins over the theme's. With neither, the result is null, `iconOf`
// then finds no icon, and a pill without an icon is not arranged.
std::shared_ptr<platform::display::TextureAtlas>
atlasOrTheme(std::shared_ptr<platform::display::TextureAtlas> atlas) {
    if (atlas) return atlas;
    const auto& theme = core::view::DefaultView::_theme;
    return theme ? theme->getAtlas() : nullptr;
}

std::shared_ptr<platform::display::Image> iconOf(const platform::display::TextureAtlas* atlas,
                                                 const std::string& region) {
    auto texture = atlas ? atlas->getTexture(region) : nullptr;
    if (!texture) return nullptr;
    auto icon = platform::display::Image::create(std::move(texture));
    return icon;
}

std::shared_ptr<platform::controls::Button> plusButton() {
    auto b = std::make_shared<platform::controls::Button>();
    b->styleNameList().add(kPlusStyle);
    return b;
}

// A value as the pills write it: whole numbers without a fraction.
std::string wholeText(double v) {
    // Rounds to the nearest whole number, halves away from zero: 110.5 is written "111".
    return std::to_string(static_cast<long long>(std::llround(v)));
}

// `barStyle` must not be null, since its first character is read to tell an empty style from a
// real one.
struct LevelKind {
    const char* icon;
    const char* barStyle; // "" for none
};

// Built on first use, so the table is ready whenever a pill is made, even during static
// initialization.
const std::map<std::string, LevelKind>& progressKinds() {
    static const std::map<std::string, LevelKind> kinds = {
        {Status::ENERGY, {"icons/energy", "green"}}, {Status::LEVEL, {"icons/level", "pink"}},
        {Status::MONEY, {"icons/notes", ""}},        {Status::CASH, {"icons/coins", ""}},
        {Status::STAR, {"icons/star_home", ""}},
    };
    return kinds;
}

const std::map<std::string, const char*>& basicKinds() {
    static const std::map<std::string, const char*> kinds = {
        {StatusBasic::MONEY, "icons/notes"},
        {StatusBasic::CASH, "icons/coins"},
        {StatusBasic::STAR, "icons/star_home"},
    };
    return kinds;
}

} // namespace

// -- StatusBasic --------------------------------------------------------------------------------

StatusBasic::StatusBasic(std::shared_ptr<platform::display::TextureAtlas> atlas, std::string type,
                         int desireWidth, bool hasAction)
    : atlas_(atlasOrTheme(std::move(atlas))), type_(std::move(type)), desireWidth_(std::max(desireWidth, 0)) {
    auto texture = atlas_ ? atlas_->getTexture(kBackground) : nullptr;
    if (texture)
        bg_ = platform::display::Scale3Image::create(std::move(texture), kBackgroundCap, kBackgroundCentre);
    else
        bg_ = platform::display::Quad::create(double(desireWidth_), 36, 0x3A3150);
    bg_->setName(BG);
    if (hasAction) {
        action_ = plusButton();
        action_->setName(ACTION);
    }
    // The height of 36 is provisional: `updateView` gives the text the background's height and the
    // room left beside the icon and button.
    text_ = std::make_shared<TextField>(double(desireWidth_), 36, "",
                                        TextFormat{.font = kFont, .size = kFontSize, .color = 0xFFFFFF});
    text_->setWordWrap(false);
    text_->setAutoScale(true);
    text_->setTouchable(false);
    text_->setName(TEXT);
    // Called from the constructor, this runs the version in this class, not a subclass's override.
    initSettings();
    addEventListener(EventType::ADDED_TO_STAGE, platform::events::Owner(*this), "status.stage", [this] {
        // The event comes again each time the pill returns to the stage; the flag keeps the parts
        // from being attached twice. It also closes `setBackgroundImage`.
        if (attached_) return;
        attached_ = true;
        addChildrenFirstTime();
    });
}

void StatusBasic::initSettings() {
    setType();
}

bool StatusBasic::hasType() const {
    return basicKinds().contains(type_);
}

void StatusBasic::setType() {
    // Cleared first, so an unknown kind ends with no icon rather than an earlier one. A subclass
    // that widens `hasType` also has to override this method, because `at` throws for a kind
    // missing from the table.
    icon_.reset();
    if (!hasType()) return;
    icon_ = iconOf(atlas_.get(), basicKinds().at(type_));
    if (icon_) icon_->setName(ICON);
}

void StatusBasic::addChildrenFirstTime() {
    // Later children lie on top. The text comes last but is not touchable, so it does not take
    // taps meant for the button.
    for (const auto& part :
         std::initializer_list<std::shared_ptr<platform::display::DisplayObject>>{bg_, icon_, action_, text_})
        if (part) addChild(part);
    updateView();
}

// Centres the background on the icon vertically and starts it at the icon's middle, so the icon
// overlaps its left end. With an icon 40 wide, a pill width of 160 and a button 30 wide, the
// background runs from 20 to 180, the button sits at 146, and the text gets 126 - 20 = 106 from x
// 40, ending where the button starts.
void StatusBasic::updateView() {
    arranged_ = false;
    if (!bg_ || !icon_ || !text_) return;
    icon_->setPosition(0, 0);
    bg_->setWidth(desireWidth_);
    bg_->setX(icon_->width() / 2);
    bg_->setY(icon_->height() / 2 - bg_->height() / 2);
    double textRoom = desireWidth_;
    if (action_) {
        // The button has to be validated before its size is read, as a toolkit control settles its
        // size only then.
        action_->validate();
        action_->setX(bg_->x() + desireWidth_ - action_->width() - PADDING_ACTION);
        action_->setY(bg_->y() + bg_->height() / 2 - action_->height() / 2);
        textRoom = std::max(0.0, desireWidth_ - action_->width() - PADDING_ACTION);
    }
    // The text keeps inside the background, between the icon and the button: a long value
    // shrinks.
    const double iconPart = icon_->width() / 2;
    // At least 1 wide, so a very narrow pill does not give the text a zero or negative width.
    text_->setWidth(std::max(textRoom - iconPart, 1.0));
    text_->setHeight(bg_->height());
    text_->setX(bg_->x() + iconPart);
    text_->setY(bg_->y() + bg_->height() / 2 - text_->height() / 2);
    arranged_ = true;
    // Sent after the flag is set, so a listener that asks `arranged()` gets true.
    dispatchEventWith(ARRANGED);
}

void StatusBasic::setInfo(const std::string& info) {
    text_->setText(info);
    if (bg_ && icon_) text_->setX(bg_->x() + icon_->width() / 2);
}

void StatusBasic::setTextColor(unsigned colour) {
    text_->setColor(colour);
}

void StatusBasic::setBackgroundImage(std::shared_ptr<platform::display::DisplayObject> background) {
    // Once the parts are attached the old background is already a child, so a replacement is
    // ignored, as is null.
    if (!background || attached_) return;
    background->setName(BG);
    bg_ = std::move(background);
}

// -- Status -------------------------------------------------------------------------------------

Status::Status(std::shared_ptr<platform::display::TextureAtlas> atlas, std::string type, double maxValue,
               int progressWidth, std::shared_ptr<platform::animation::Juggler> juggler)
    : value(std::max(maxValue, 0.0)), atlas_(atlasOrTheme(std::move(atlas))), juggler_(std::move(juggler)),
      type_(std::move(type)), textMax_(std::max(maxValue, 0.0)), progressWidth_(std::max(progressWidth, 0)) {
    // Without a juggler from the caller or a current runtime, the pill still works, but new values
    // are applied at once even when animation is asked for.
    if (!juggler_)
        if (auto* runtime = core::bootstrap::Runtime::current()) juggler_ = runtime->jugglerPtr();
    const auto kind = progressKinds().find(type_);
    bar_ = std::make_shared<platform::controls::ProgressBar>();
    bar_->setMinimum(0);
    // The bar's maximum is at least 1, so a pill made with maximum 0 still has a range to show.
    bar_->setMaximum(std::max(textMax_, 1.0));
    bar_->setValue(textMax_);
    bar_->setWidth(progressWidth_);
    bar_->setHeight(BAR_HEIGHT);
    bar_->setName(PROGRESS);
    if (kind != progressKinds().end()) {
        if (*kind->second.barStyle) bar_->styleNameList().add(kind->second.barStyle);
        icon_ = iconOf(atlas_.get(), kind->second.icon);
        if (icon_) icon_->setName(ICON);
    }
    action_ = plusButton();
    action_->setName(ACTION);
    const TextFormat format{.font = kFont, .size = kFontSize, .color = 0x92630F};
    text_ = std::make_shared<TextField>(0, 0, "", format);
    shadow_ = std::make_shared<TextField>(0, 0, "",
                                          TextFormat{.font = kFont, .size = kFontSize, .color = 0xFFFFFF});
    for (const auto& t : {text_, shadow_}) {
        t->setWordWrap(false);
        // Made with no size, both texts grow with their content; `placeText` steps in when that
        // exceeds the bar.
        t->setAutoSize(platform::display::AutoSize::BothDirections);
        t->setTouchable(false);
    }
    text_->setName(TEXT);
    shadow_->setName(TEXT_SHADOW);
    addEventListener(EventType::ADDED_TO_STAGE, platform::events::Owner(*this), "status.stage", [this] {
        if (attached_) return;
        attached_ = true;
        addChildrenFirstTime();
    });
}

Status::~Status() {
    // The delayed counts capture a raw `this`, so they must not outlive the pill.
    if (juggler_) juggler_->removeByOwner(platform::events::Owner(*this));
}

void Status::addChildrenFirstTime() {
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::display::DisplayObject>>{
             bar_, icon_, action_, shadow_, text_})
        if (part) addChild(part);
    // The theme skins a bar when it first shows and leaves it a minimum of 1; a pill's bar runs
    // from 0, so that an empty energy bar is empty and a level bar at half its span shows half.
    if (bar_) bar_->setMinimum(0);
    updateView();
}

// Places the bar from the icon's middle and the button inside the bar's right end. With an icon 50
// wide, a bar 140 wide and a button 30 wide, the bar runs from 25 to 165 and the button from 131
// to 161. The right padding of 30 - 4 = 26 ends the fill at 139, a little way under the button, so
// no gap shows between them.
void Status::updateView() {
    arranged_ = false;
    if (!bar_ || !icon_ || !action_ || !text_ || !shadow_) return;
    icon_->setPosition(0, 0);
    bar_->setX(icon_->width() / 2);
    bar_->setY(icon_->height() / 2 - BAR_HEIGHT / 2);
    action_->validate();
    action_->setX(bar_->x() + bar_->width() - action_->width() - PADDING_ACTION);
    action_->setY(bar_->y() + BAR_HEIGHT / 2 - action_->height() / 2);
    auto padding = bar_->padding();
    padding.right = action_->width() - PADDING_ACTION;
    bar_->setPadding(padding);
    placeText();
    arranged_ = true;
    dispatchEventWith(ARRANGED);
}

void Status::placeText() {
    if (!bar_) return;
    // Each pass returns to automatic size first; otherwise a short text following a long one would
    // keep the fixed box.
    for (const auto& t : {text_, shadow_}) {
        // Sized to the text, but never wider than the bar: a long value shrinks to fit.
        t->setAutoSize(platform::display::AutoSize::BothDirections);
        // A progress width of 0 means no limit.
        if (progressWidth_ > 0 && t->width() > progressWidth_) {
            // The height is read while the size still follows the text, then fixed together with
            // the width.
            const double h = t->height();
            t->setAutoSize(platform::display::AutoSize::None);
            t->setAutoScale(true);
            t->setWidth(progressWidth_);
            t->setHeight(h);
        }
    }
    // The right edges of text and bar meet: in a bar from 25 to 165, a text 60 wide starts at 105.
    // The position depends on the text's width, so `setInfo` has to come back here after every
    // change.
    text_->setX(bar_->x() + bar_->width() - text_->width());
    text_->setY(bar_->y() + BAR_HEIGHT);
    shadow_->setPosition(text_->x() + 1, text_->y() + 1);
}

void Status::setInfo(const std::string& info, bool maxValueFlag) {
    std::string shown = info;
    if (type_ == LEVEL)
        shown = "LEVEL " + info;
    else if (textMax_ != 0 && maxValueFlag)
        shown += " / " + wholeText(textMax_);
    text_->setText(shown);
    shadow_->setText(shown);
    placeText();
}

// Clamps the value, turns experience into progress within the level on the level pill, then moves
// the bar either by tween or at once.
void Status::setProgressValue(long long newValue, const StatusProgressOptions& options) {
    double v = double(std::max(newValue, 0LL));
    if (type_ == LEVEL) {
        textMax_ = 0;
        const int level = Model::levelForExperience(std::int64_t(v));
        // The first value sets the level to compare with, so a player who already has a high level
        // is not congratulated on showing the pill.
        if (!announced_) announced_ = level;
        v -= double(Model::levelStart(level));
        // A jump of several levels sends one event, for the level reached. The text and the bar's
        // maximum change even if the map view is gone; level 4 gives a maximum of 30 * 5 = 150.
        if (level > *announced_) {
            setInfo(std::to_string(level));
            if (auto view = mapView_.lock()) view->dispatchEventWith(LEVEL_UP);
            bar_->setMaximum(30.0 * (level + 1));
            announced_ = level;
        }
    }
    // On the level pill this compares progress within the level, after the level check above has
    // run.
    if (v == value) return;
    // Leaving the maximum is not a rise: with a maximum of 110, going from 85 to 110 counts, from
    // 110 to 120 does not. The level pill has a maximum of 0 here, so a step up from 0 does not
    // count either.
    const bool rises = value != textMax_ && value < v;
    // An earlier tween is dropped, or two would drive the same bar towards different values.
    if (juggler_) juggler_->removeTweens(platform::events::Owner(*bar_));
    if (options.animated && juggler_) {
        juggler_->tween(bar_, TWEEN_TIME, {{platform::controls::ProgressBar::VALUE, v}});
        if (options.textAnimate && rises) countUp(bar_->value(), v);
        if (options.particlesAnimate && rises) startParticles();
    } else {
        bar_->setValue(v);
    }
    // Holds the target at once, while the bar may still be on its way; the next call compares with
    // this, not with what the bar shows.
    value = v;
}

// Writes one number now and schedules the next. From 85 to 88 it shows 86 at once, then 87 and 88
// at steps of 0.05 s. A fractional start such as 85.4 also goes to 86, and a start above the
// target goes straight to the target.
void Status::countUp(double shown, double target) {
    const double next = std::min(target, std::floor(shown) + 1);
    setInfo(wholeText(next));
    if (next < target && juggler_)
        juggler_->delayedCall([this, next, target] { countUp(next, target); }, COUNT_STEP_TIME,
                              platform::events::Owner(*this));
}

void Status::startParticles() {
    if (!juggler_) return;
    // One burst at a time: a new rise replaces a burst that is still running.
    if (particles_) {
        particles_->removeFromParent(platform::display::Removal::Dispose);
        particles_.reset();
    }
    particles_ = makeHintBurst(icon_ ? icon_->texture() : nullptr);
    if (!particles_) return;
    // The centre is taken before the burst becomes a child, so the burst's own extent does not
    // shift it.
    particles_->setEmitterX(width() / 2);
    particles_->setEmitterY(height() / 2);
    addChild(particles_);
    juggler_->add(particles_);
    // A burst that has stopped is taken off the pill.
    particles_->addEventListener(EventType::COMPLETE, platform::events::Owner(*this), "status.burst", [this] {
        if (!particles_) return;
        // Moving the pointer out empties `particles_` before the removal and keeps the burst alive
        // until this handler ends.
        auto done = std::move(particles_);
        done->removeFromParent(platform::display::Removal::Dispose);
    });
    particles_->start(PARTICLES_TIME);
}

void Status::setMapView(const std::shared_ptr<platform::events::EventDispatcher>& mapView) {
    // Held weakly, so the pill does not keep the view alive; null turns the announcement off.
    mapView_ = mapView;
}

void Status::setTextColor(unsigned colour) {
    text_->setColor(colour);
}

void Status::setTextShadowColor(unsigned colour) {
    shadow_->setColor(colour);
}

void Status::dispose() {
    if (juggler_) {
        // Counts and the bar's tween are cancelled before the base disposes of the sprite, so
        // neither touches a disposed part.
        juggler_->removeByOwner(platform::events::Owner(*this));
        if (bar_) juggler_->removeTweens(platform::events::Owner(*bar_));
    }
    particles_.reset();
    Sprite::dispose();
}

} // namespace game::theme::components

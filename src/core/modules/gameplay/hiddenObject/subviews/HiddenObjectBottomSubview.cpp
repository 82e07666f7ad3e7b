/*
 * Builds the bottom bar of the hidden-object play: the paper with the target labels, the found
 * counter, and the revealer that uncovers a target's silhouette while its label is touched. The
 * two draw methods create the parts, generateObjectLabels() fills the paper, and later calls
 * address a label by its slot index. A label's display name holds its target's name, which both
 * the silhouette's lookup and hasClickableItem() use. Label fades run on the juggler, or are
 * applied at once when there is none.
 */
#include "core/modules/gameplay/hiddenObject/subviews/HiddenObjectBottomSubview.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/subviews/BarExtent.h"
#include "core/modules/gameplay/hiddenObject/SmallPhone.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/animation/Juggler.h"
#include "platform/animation/Tween.h"
#include "platform/display/BlurFilter.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace game::core::modules::gameplay {

namespace {

constexpr char GAMEPLAY_ATLAS[] = "ui.theme.extensiongameplay_extension";
constexpr unsigned LABEL_COLOUR = 0x4A2A12;
constexpr double PAPER_WIDTH = 640, PAPER_HEIGHT = 104;
constexpr double COUNTER_WIDTH = 200, COUNTER_HEIGHT = 56;
constexpr double REVEALER_SCALE = 0.8;
// Share of the silhouette's width that is open at the start: a picture 120 wide begins as a strip
// 12 wide.
constexpr double FIRST_CLIP_SHARE = 0.1;
// The revealer's place: left of the bar's centre, and its gap to what it stands beside.
constexpr double REVEALER_LEFT_OF_CENTRE = 420, REVEALER_GAP = 6;
constexpr double ARROW_GAP = 40, ARROW_LEG = 0.4;
constexpr double TUTORIAL_SILHOUETTE_TIME = 0.25;

namespace anim = platform::animation;
using platform::display::DisplayObject;
const anim::Property<DisplayObject> ALPHA{&DisplayObject::alpha, &DisplayObject::setAlpha};
const anim::Property<DisplayObject> SCALE_X{&DisplayObject::scaleX, &DisplayObject::setScaleX};
const anim::Property<DisplayObject> SCALE_Y{&DisplayObject::scaleY, &DisplayObject::setScaleY};
const anim::Property<DisplayObject> Y{&DisplayObject::y, &DisplayObject::setY};
const anim::Property<platform::display::Sprite> CLIP_WIDTH{&platform::display::Sprite::clipRectWidth,
                                                           &platform::display::Sprite::setClipRectWidth};

std::string upper(std::string text) {
    // The cast is needed because toupper is undefined for negative values, which a plain char
    // above 127 can be.
    for (auto& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Gives null without a view or an assets manager, so callers test the picture before placing it.
std::shared_ptr<platform::display::Image> gameplayPicture(const GameplayView* view, const char* name) {
    return view && view->assetsManager ? view->assetsManager->getImageFromAtlas(GAMEPLAY_ATLAS, name)
                                       : nullptr;
}

} // namespace

HiddenObjectBottomSubview::HiddenObjectBottomSubview(GameplayView* view)
    : GamePlayBottomSubview(view), smallPhone_(SmallPhone::current()) {}

HiddenObjectBottomSubview::~HiddenObjectBottomSubview() = default;

std::shared_ptr<DisplayObject> HiddenObjectBottomSubview::drawBottomPanelLeftArea() {
    auto left = GamePlayBottomSubview::drawBottomPanelLeftArea();
    // The revealer is not part of the returned area: showSilhouette() adds it to the bar when it
    // is needed, and dispose() has to remove it separately.
    revealer_ = platform::display::Sprite::create();
    revealer_->setName("object_revealer");
    if (auto frame = gameplayPicture(mainView, "Panels/object_revealer")) revealer_->addChild(frame);
    silhouetteHolder_ = platform::display::Sprite::create();
    silhouetteHolder_->setName("silouetteContainer");
    revealer_->addChild(silhouetteHolder_);
    // Scaled before it is placed, since the height read below includes the scale.
    revealer_->setScale(REVEALER_SCALE);
    revealer_->setX(bars::DESIGN_WIDTH / 2 - REVEALER_LEFT_OF_CENTRE);
    revealer_->setY(-revealer_->height() - REVEALER_GAP);
    // Untouchable, so that it cannot take the touch away from a label it covers.
    revealer_->setTouchable(false);
    revealer_->setVisible(false);
    return left;
}

std::shared_ptr<DisplayObject> HiddenObjectBottomSubview::drawBottomPanelCenterArea() {
    auto centre = GamePlayBottomSubview::drawBottomPanelCenterArea();
    // Unchecked cast: the base class must return a Sprite here, as the parts below are added to
    // it.
    auto group = std::static_pointer_cast<platform::display::Sprite>(centre);
    // 512 wide on a small phone, 640 otherwise; the counter and the challenge's pictures are
    // placed from this width.
    const double paperWidth = smallPhone_ ? PAPER_WIDTH * 0.8 : PAPER_WIDTH;
    paperBox_ = platform::display::Sprite::create();
    paperBox_->setName("objectsLabelsContainer");
    paper_ = smallPhone_ && mainView && mainView->assetsManager
                 ? mainView->assetsManager->getImage(ObjectLabelsContainerBgMovil)
                 : gameplayPicture(mainView, "Panels/papel_inf");
    if (paper_) {
        paper_->setName("background");
        paper_->setWidth(paperWidth);
        paper_->setHeight(PAPER_HEIGHT);
        paperBox_->addChild(paper_);
    }
    counter_ = platform::display::Sprite::create();
    counter_->setName("objectsFoundCounter");
    if (auto picture = gameplayPicture(mainView, "Controls/sc3_boton_contador_inf")) {
        picture->setWidth(COUNTER_WIDTH);
        picture->setHeight(COUNTER_HEIGHT);
        counter_->addChild(picture);
    }
    counterText_ = platform::display::TextField::create(
        COUNTER_WIDTH, COUNTER_HEIGHT, "0 DE 0", {.font = "ComicGralNonCCF", .size = 25, .color = 0xFFFFFF});
    counterText_->setName("counter_text");
    counterText_->setTouchable(false);
    counter_->addChild(counterText_);
    // Centred on the paper, at x 220 for a width of 640, with 42 of its 56 units standing above
    // the paper's top edge.
    counter_->setX((paperWidth - COUNTER_WIDTH) / 2);
    counter_->setY(-COUNTER_HEIGHT * 0.75);
    counter_->setTouchable(false);
    // A challenge adds a bar reaching 40 beyond the paper on each side, with a laurel at each end.
    // The laurels are tried only when the bar's picture exists, and all of it is added before the
    // paper so that it lies behind.
    if (mainView && mainView->isChallange) {
        if (auto bar = gameplayPicture(mainView, "Panels/barra_dorada_inf")) {
            bar->setWidth(paperWidth + 80);
            bar->setX(-40);
            bar->setY(PAPER_HEIGHT / 2 - bar->height() / 2);
            group->addChild(bar);
            if (auto laurel = gameplayPicture(mainView, "icons/laurel_izq")) {
                laurel->setX(-40 - laurel->width());
                laurel->setY(PAPER_HEIGHT / 2 - laurel->height() / 2);
                group->addChild(laurel);
            }
            if (auto laurel = gameplayPicture(mainView, "icons/laurel_der")) {
                laurel->setX(paperWidth + 40);
                laurel->setY(PAPER_HEIGHT / 2 - laurel->height() / 2);
                group->addChild(laurel);
            }
        }
    }
    group->addChild(paperBox_);
    group->addChild(counter_);
    return centre;
}

// Replaces the whole set of labels. The number of slots is capped by the targets, so 12 labels
// asked for with 5 targets gives 5, while the counter's total is the number of targets, even those
// without a slot yet.
void HiddenObjectBottomSubview::generateObjectLabels(const platform::Object& data) {
    if (!paperBox_) return;
    removeObjectLabels();
    const auto targets = data.value("randomObjects", platform::Object::array());
    const int count = std::min<int>(data.value("numLabels", 0), int(targets.size()));
    const double paperWidth = paper_ ? paper_->width() : PAPER_WIDTH;
    // Three columns, with two rows to the paper's height, or one on a small phone. On a paper 640
    // wide slot 4 falls in column 1, row 1, at about x 217 and y 54.
    const double columnWidth = paperWidth / 3, rowHeight = smallPhone_ ? PAPER_HEIGHT : PAPER_HEIGHT / 2;
    for (int i = 0; i < count; ++i) {
        const auto& target = targets[std::size_t(i)];
        const std::string name = target.value("name", std::string());
        const std::string text = target.value("label", std::string());
        auto label = platform::display::TextField::create(
            columnWidth - 8, rowHeight - 4, upper(text.empty() ? name : text),
            {.font = "ComicGralNonCCF",
             .size = smallPhone_ ? SMALL_PHONE_LABEL_SIZE : LABEL_SIZE,
             .color = LABEL_COLOUR});
        // The name, not the shown text, identifies the target, so translating the text later does
        // not disturb the lookups.
        label->setName(name);
        label->setX(4 + columnWidth * (i % 3));
        const int row = i / 3;
        label->setY(2 + rowHeight * row);
        // The listener captures the slot and not the target, so it stays right when
        // updateObjectLabel() puts another target in the same slot.
        label->addEventListener(platform::display::EventType::TOUCH, *this, "label",
                                [this, i](platform::display::TouchEvent& e) { onLabelTouch(i, e); });
        paperBox_->addChild(label);
        labels_.push_back(std::move(label));
    }
    if (counter_) counter_->setVisible(true);
    updateObjectsFoundCounter(0, int(targets.size()));
}

// Labels are matched by target name; one with no entry, or an empty one, keeps the text it has.
void HiddenObjectBottomSubview::setObjectLabelsLocaleText(const std::map<std::string, std::string>& names) {
    for (const auto& label : labels_)
        if (const auto found = names.find(label->name()); found != names.end() && !found->second.empty())
            label->setText(upper(found->second));
}

void HiddenObjectBottomSubview::updateObjectsFoundCounter(int objectsFound, int totalObjectsToFind) {
    if (counterText_)
        counterText_->setText(std::to_string(objectsFound) + " DE " + std::to_string(totalObjectsToFind));
}

std::string HiddenObjectBottomSubview::counterText() const {
    return counterText_ ? counterText_->text() : std::string();
}

// Fades a slot out. With a callback the label stays touchable, as its slot is about to be used
// again; without one it stops taking touches. An index outside the slots returns without running
// the callback.
void HiddenObjectBottomSubview::hideObjectLabel(int index, std::function<void()> callback) {
    if (index < 0 || index >= int(labels_.size())) return;
    const auto label = labels_[std::size_t(index)];
    auto* j = juggler();
    // Running tweens go first, so that an unfinished fade-in does not work against this fade-out.
    if (j) j->removeTweens(*label);
    if (!callback) label->setTouchable(false);
    if (!j) {
        label->setAlpha(0);
        if (callback) callback();
        return;
    }
    j->tween(label, FADE_OUT, {{ALPHA, 0.0}},
             {.transition = "easeOut", .owner = *this, .onComplete = std::move(callback)});
}

// Gives a slot its next target in two stages: the old label fades out, then its text and name
// change while it is invisible and it fades in. Until the first fade ends, hasClickableItem()
// still finds the old name.
void HiddenObjectBottomSubview::updateObjectLabel(int index, const std::string& objectLabel,
                                                  int /*foundItems*/, int /*toFindItems*/,
                                                  const std::string& objectName) {
    if (index < 0 || index >= int(labels_.size())) return;
    // Held weakly because the labels may be removed during the fade; the callback then changes
    // nothing.
    const std::weak_ptr<platform::display::TextField> weak = labels_[std::size_t(index)];
    hideObjectLabel(index, [this, weak, index, text = upper(objectLabel), objectName] {
        const auto label = weak.lock();
        if (!label) return;
        label->setText(text);
        label->setName(objectName);
        showObjectLabel(index);
    });
}

void HiddenObjectBottomSubview::showObjectLabel(int index) {
    if (index < 0 || index >= int(labels_.size())) return;
    const auto label = labels_[std::size_t(index)];
    label->setTouchable(true);
    if (auto* j = juggler())
        j->tween(label, FADE_IN, {{ALPHA, 1.0}, {SCALE_X, 1.0}, {SCALE_Y, 1.0}},
                 {.transition = "easeOut", .owner = *this});
    else
        label->setAlpha(1);
}

// The result is in global coordinates, so a caller must convert it to its own space; an index
// outside the slots gives a default Point.
platform::display::Point HiddenObjectBottomSubview::getObjectLabelCenterCoords(int index) const {
    if (index < 0 || index >= int(labels_.size())) return {};
    const auto& label = labels_[std::size_t(index)];
    return label->localToGlobal({label->width() / 2, label->height() / 2});
}

// Returns the slot, or -1. An empty name is refused so that it cannot match a label without a
// name, and of equal names the lowest slot wins.
int HiddenObjectBottomSubview::hasClickableItem(const std::string& name) const {
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < labels_.size(); ++i)
        if (labels_[i]->name() == name) return int(i);
    return -1;
}

// Any phase but Ended shows the silhouette; an ended touch, or none left on the label, hides it.
// Hiding is limited to the slot on show, so a touch leaving one label does not close the
// silhouette of another.
void HiddenObjectBottomSubview::onLabelTouch(int slot, platform::display::TouchEvent& event) {
    if (slot < 0 || slot >= int(labels_.size())) return;
    const auto* touch = event.getTouch(labels_[std::size_t(slot)].get());
    if (touch && touch->phase() != platform::display::TouchPhase::Ended)
        showSilhouette(slot);
    else if (shown_ == slot)
        hideSilhouette();
}

void HiddenObjectBottomSubview::showSilhouette(int slot) {
    if (!revealer_ || !silhouetteHolder_ || !mainView || !mainView->assetsManager) return;
    addChild(revealer_);
    // Repeated touch events on the same label stop here, so the uncovering is not restarted while
    // the touch goes on.
    if (shown_ == slot) return;
    if (shown_ >= 0) hideSilhouette();
    const auto picture = mainView->assetsManager->getImageFromAtlas(
        mainView->getAssetsNamespace() + ".atlas.gameObjects", labels_[std::size_t(slot)]->name());
    // Without a picture shown_ remains -1 and the revealer stays hidden, since any earlier
    // silhouette was hidden above.
    if (!picture) return;
    placeRevealer();
    const auto size = getResizeDimensions(picture->width(), picture->height(), REVEALER_WINDOW);
    picture->setWidth(size.width);
    picture->setHeight(size.height);
    picture->setFilter(std::make_shared<platform::display::BlurFilter>(1, 1, 0.5));
    auto holder = platform::display::Sprite::create();
    holder->addChild(picture);
    holder->setClipRect(platform::display::Rectangle{0, 0, size.width * FIRST_CLIP_SHARE, size.height});
    // Measured before the new holder is added, so the picture cannot affect the frame's size.
    // Dividing by the scale gives the revealer's inner units: a measured width of 120 means 150
    // inside, and a picture 100 wide then starts at x 25.
    const double frameWidth = revealer_->width() / REVEALER_SCALE,
                 frameHeight = revealer_->height() / REVEALER_SCALE;
    holder->setX((frameWidth - size.width) / 2);
    holder->setY((frameHeight - size.height) / 2);
    silhouetteHolder_->addChild(holder);
    shown_ = slot;
    revealer_->setVisible(true);
    // The tween's callback holds both weakly, since hideSilhouette() may dispose of them before it
    // ends. On completion the clip and the blur are lifted, leaving the plain picture.
    const std::weak_ptr<platform::display::Sprite> weakHolder = holder;
    const std::weak_ptr<platform::display::Image> weakPicture = picture;
    if (auto* j = juggler())
        uncover_ = j->tween(holder, std::max(0.0, silhouetteTime), {{CLIP_WIDTH, size.width}},
                            {.owner = *this, .onComplete = [weakHolder, weakPicture] {
                                 if (const auto h = weakHolder.lock()) h->setClipRect(std::nullopt);
                                 if (const auto p = weakPicture.lock()) p->setFilter(nullptr);
                             }});
}

// Starts from the default place, moves right past the balloon if that reaches further, and rises
// above the counter if the revealer would run past the counter's left edge. With the counter's top
// at -42 the revealer's bottom goes from -6 to -48. The order matters, because the counter's test
// uses the x already moved by the balloon.
void HiddenObjectBottomSubview::placeRevealer() {
    double x = bars::DESIGN_WIDTH / 2 - REVEALER_LEFT_OF_CENTRE, bottom = -REVEALER_GAP;
    if (const auto& b = balloon()) {
        const auto bounds = b->getBounds(this);
        x = std::max(x, bounds.x + bounds.width + REVEALER_GAP);
    }
    if (counter_) {
        const auto bounds = counter_->getBounds(this);
        if (x + revealer_->width() > bounds.x) bottom = std::min(bottom, bounds.y - REVEALER_GAP);
    }
    revealer_->setX(std::round(x));
    revealer_->setY(std::round(bottom - revealer_->height()));
}

void HiddenObjectBottomSubview::hideSilhouette() {
    if (shown_ < 0) return;
    // The tween is stopped before its target is disposed of below.
    if (uncover_) uncover_->stop();
    uncover_.reset();
    shown_ = -1;
    if (revealer_) revealer_->setVisible(false);
    if (silhouetteHolder_) silhouetteHolder_->removeChildren(platform::display::Removal::Dispose);
}

// Fits a size into a square of maxSize with its proportions kept, enlarging small pictures as
// well. For a maxSize of 100, 50 by 25 becomes 100 by 50, and 100 by 300 becomes 34 by 100, the
// shorter side being rounded up.
HiddenObjectBottomSubview::ResizeDimensions
HiddenObjectBottomSubview::getResizeDimensions(double width, double height, int maxSize) {
    const double w = std::trunc(width), h = std::trunc(height), s = maxSize;
    // A side below 1 truncates to 0; the full square is returned instead of dividing by it.
    if (w <= 0 || h <= 0) return {s, s};
    if (w <= s && h <= s) return w > h ? ResizeDimensions{s, h * s / w} : ResizeDimensions{w * s / h, s};
    // Tries the full width first; if the height would then reach or pass the limit, the height is
    // set to it and the width follows.
    if (h * s / w < s) return {s, std::ceil(h * s / w)};
    return {std::ceil(w * s / h), s};
}

// Also shortens the uncovering for later silhouettes, even when no arrow can be shown. The arrow
// marks the last label at full alpha, so labels that are hidden or still fading are passed over.
void HiddenObjectBottomSubview::markLabel() {
    setSilhouetteTime(TUTORIAL_SILHOUETTE_TIME);
    hideMarkSilhouette();
    std::shared_ptr<platform::display::TextField> last;
    for (const auto& label : labels_)
        if (label->alpha() >= 1) last = label;
    if (!last || !mainView || !mainView->assetsManager) return;
    arrow_ = mainView->assetsManager->getImage(GameplayView::ARROW_TEXTURE);
    if (!arrow_) return;
    arrow_->setName("tutorial_down_arrow");
    arrow_->setTouchable(false);
    // Over the middle of the label, whose text stands centred in its column.
    const auto at = globalToLocal(last->localToGlobal({last->width() / 2, 0}));
    // With the label's top at 50 and an arrow 80 high, the arrow starts at y -70 and moves down to
    // -30, where its tip touches the label.
    arrow_->setX(at.x - arrow_->width() / 2);
    arrow_->setY(at.y - ARROW_GAP - arrow_->height());
    addChild(arrow_);
    if (auto* j = juggler())
        arrowTween_ = j->tween(arrow_, ARROW_LEG, {{Y, arrow_->y() + ARROW_GAP}},
                               {.repeatCount = 0, .reverse = true, .owner = *this});
}

void HiddenObjectBottomSubview::hideMarkSilhouette() {
    if (arrowTween_) arrowTween_->stop();
    arrowTween_.reset();
    if (arrow_) arrow_->removeFromParent(platform::display::Removal::Dispose);
    arrow_.reset();
}

void HiddenObjectBottomSubview::activateEvent() {
    if (!paper_ || !mainView || !mainView->assetsManager) return;
    if (auto texture =
            mainView->assetsManager->getTextureFromAtlas(GAMEPLAY_ATLAS, "Panels/papel_inf_halloween")) {
        // readjustSize() takes the new texture's own size, so the paper's size is kept here and
        // put back afterwards.
        const double w = paper_->width(), h = paper_->height();
        paper_->setTexture(texture);
        paper_->readjustSize();
        paper_->setWidth(w);
        paper_->setHeight(h);
    }
}

void HiddenObjectBottomSubview::removeObjectLabels() {
    // Comes first because shown_ is an index into labels_, which is about to be emptied.
    hideSilhouette();
    auto* j = juggler();
    for (const auto& label : labels_) {
        // Tweens and listener are taken off before the label is disposed of, so that neither acts
        // on it afterwards.
        if (j) j->removeTweens(*label);
        label->removeEventListener(platform::display::EventType::TOUCH, *this, "label");
        label->removeFromParent(platform::display::Removal::Dispose);
    }
    labels_.clear();
}

// Clears this class's parts before the base class disposes of the bar, and a second call does
// nothing. Labels and arrow go first, while their tweens can still be stopped. The emptied
// pointers make later calls such as generateObjectLabels() return early.
void HiddenObjectBottomSubview::dispose() {
    if (isDisposed()) return;
    removeObjectLabels();
    hideMarkSilhouette();
    if (revealer_) revealer_->removeFromParent(platform::display::Removal::Dispose);
    revealer_.reset();
    silhouetteHolder_.reset();
    counter_.reset();
    counterText_.reset();
    paper_.reset();
    paperBox_.reset();
    GamePlayBottomSubview::dispose();
}

} // namespace game::core::modules::gameplay

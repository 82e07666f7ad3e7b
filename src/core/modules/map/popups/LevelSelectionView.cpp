/*
 * Shows a chapter's levels as picture strips that fly into place, and a simpler coming-soon panel.
 * The constructor requests the strip picture and its atlas description; onFiles then calls build,
 * which creates strips with hidden overlays, or a notice if something is lacking. When the last
 * strip's flight ends, landed adds the close button, fades in the overlays and schedules the
 * padlock movie. In pieces_, levelStrips_ and masks_ the same index means the same level. Tweens,
 * delayed calls and file loads can outlast the popup, so dispose cancels them or their callbacks
 * check disposed_.
 */
#include "core/modules/map/popups/LevelSelectionView.h"

#include "core/bootstrap/Runtime.h"
#include "core/events/ViewEvent.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/MapView.h"
#include "core/modules/map/events/MapEvent.h"
#include "core/modules/map/subviews/DisplayTweens.h"
#include "core/preferences/Preferences.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/assets/EmbeddedAssets.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/popup/Popup.h"
#include "core/services/sound/Sound.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageLoader.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/Audio.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"
#include "theme/BaseTheme.h"

#include <cctype>
#include <cmath>
#include <utility>

namespace game::core::modules::map {

using platform::display::DisplayObject;
using platform::display::EventType;
using platform::display::Image;
using platform::display::Quad;
using platform::display::Removal;
using platform::display::Sprite;
using platform::display::TextField;

namespace {

constexpr char TAG[] = "map";
constexpr char FONT[] = "ComicGralNonCCF";
constexpr char TITLE_FONT[] = "LatoRegularNonCCF";
constexpr double INSET = 4;
constexpr double TITLE_W = 280, TITLE_H = 75;
// Shared by the rating rows on a strip and the star beside the padlock, so both show the same star
// size.
constexpr double STAR_SCALE = 0.7;
constexpr double OVERLAY_ALPHA = 0.8;

// The theme may not be set; callers then get null here or from baseTexture and leave out the icon
// or draw a plain quad.
std::shared_ptr<platform::display::TextureAtlas> baseAtlas() {
    const auto& theme = view::DefaultView::_theme;
    return theme ? theme->getAtlas() : nullptr;
}

std::shared_ptr<platform::display::Texture> baseTexture(const std::string& region) {
    auto atlas = baseAtlas();
    return atlas ? atlas->getTexture(region) : nullptr;
}

std::string textOf(const platform::Object& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A value of the wrong type counts as missing, so a number written as a string gives the fallback.
double numberOf(const platform::Object& record, const char* key, double fallback = 0) {
    const auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<double>() : fallback;
}

// Returns a reference into the chapter, valid only as long as the chapter itself. The static empty
// array lets the fallback be returned by reference too.
const platform::Object& levelsOf(const platform::Object& chapter) {
    static const platform::Object none = platform::Object::array();
    const auto it = chapter.find("levels");
    return it != chapter.end() && it->is_array() ? *it : none;
}

} // namespace

LevelSelectionView::LevelSelectionView(const std::shared_ptr<MapView>& mapView, platform::Object chapter,
                                       MapController& controller)
    : mapView_(mapView), controller_(controller), chapter_(std::move(chapter)) {
    if (!chapter_.is_object()) chapter_ = platform::Object::object();
    // A count, not an index: with 3, the strips 0 to 2 can be played and those from 3 on are
    // locked.
    lastAllowed_ = int(numberOf(chapter_, "lastAllowedLevel", 0));
    // The popup service tells the content when it took it off.
    addEventListener(core::events::ViewEvent::CLOSE_POPUP, *this, "chapter.closed",
                     [this](platform::events::Event& e) {
                         // CLOSE_POPUP travels both ways. The close button dispatches it bubbling
                         // on this same view as a request, and that one must pass on to the
                         // parents without disposing the view here; only the non-bubbling notice
                         // ends it.
                         if (!e.bubbles()) dispose();
                     });
    const std::string id = textOf(chapter_, "id");
    // A chapter id becomes part of a path: only the two-digit ids the configuration uses.
    const bool twoDigits = id.size() == 2 && std::isdigit(static_cast<unsigned char>(id[0])) != 0 &&
                           std::isdigit(static_cast<unsigned char>(id[1])) != 0;
    auto loader = controller_.getServiceAs<services::LoaderManager>("loader");
    if (!loader || !twoDigits) {
        platform::host::log::warn(TAG, "chapter '" + id + "': no strip files to load");
        // Built on the next frame, as if the files had failed (not inside the constructor).
        if (auto* runtime = bootstrap::Runtime::current())
            runtime->juggler().delayedCall([this] { onFiles(nullptr, {}); }, 0, *this);
        return;
    }
    // For the id "07" the files are levels/07/atlas/SelectionLevel.jpg and .xml below the levels
    // base.
    const std::string base = MapView::levelsBase() + "levels/" + id + "/atlas/SelectionLevel";
    // The callback reads the entries by position, so the picture must stay first and the XML
    // second.
    auto list = std::make_shared<services::ResourceList>();
    for (const auto& [type, url] :
         {std::pair{int(services::LoaderManager::SWF_IMAGE_RESOURCE), base + ".jpg"},
          std::pair{int(services::LoaderManager::TEXT_BINARY_RESOURCE), base + ".xml"}}) {
        services::ResourceEntry entry;
        entry.type = type;
        entry.url = url;
        list->push_back(std::move(entry));
    }
    // The load can finish after this view has been destroyed. The callback holds this token beside
    // the raw pointer to find that out.
    const platform::events::Owner self(*this);
    loader->loadResources(list,
                          [this, self](const std::shared_ptr<services::ResourceList>& done, const std::any&) {
                              // The order matters: disposed_ is a member and may be read only once
                              // the token shows that the view still exists.
                              if (self.expired() || disposed_) return;
                              std::shared_ptr<platform::display::Texture> picture;
                              std::string xml;
                              if (done && done->size() == 2) {
                                  if ((*done)[0].content) picture = (*done)[0].content->texture();
                                  if ((*done)[1].content) xml = (*done)[1].content->text();
                              }
                              onFiles(picture, xml);
                          });
}

LevelSelectionView::~LevelSelectionView() = default;

std::string LevelSelectionView::translated(const std::string& key) const {
    auto localization = controller_.getServiceAs<services::LocalizationService>("localization");
    return localization ? localization->translate(key) : std::string();
}

// An index out of range or a level without a textual id gives an empty string, which onStripTap
// takes as nothing to open.
std::string LevelSelectionView::levelIdAt(int index) const {
    const auto& levels = levelsOf(chapter_);
    if (index < 0 || index >= int(levels.size()) || !levels[index].is_object()) return {};
    return textOf(levels[index], "id");
}

void LevelSelectionView::onFiles(const std::shared_ptr<platform::display::Texture>& picture,
                                 const std::string& xml) {
    if (picture && !xml.empty()) {
        // Kept apart from the atlas so that dispose can release the texture even if no atlas came
        // out of the XML.
        stripPicture_ = picture;
        stripAtlas_ = platform::display::TextureAtlas::fromXml(picture, xml);
    }
    if (!stripAtlas_)
        platform::host::log::warn(TAG, "chapter '" + textOf(chapter_, "id") + "': its strips did not load");
    // Runs on failure as well: without stripAtlas_ the build step shows the notice, so the popup
    // does not stay empty.
    build();
}

void LevelSelectionView::build() {
    // Content is built at most once, and not for a view that was closed while its files were
    // loading.
    if (built_ || disposed_) return;
    built_ = true;
    const auto& levels = levelsOf(chapter_);
    area_ = addChild(Sprite::create());
    area_->setY(AREA_Y);
    // The strips start far outside: the area keeps its own size for the popup's centring.
    area_->setClipRect(platform::display::Rectangle{0, 0, AREA_WIDTH, AREA_HEIGHT});
    // The area measures its whole size whatever the strips in flight cover (the popup is centred
    // on it); taps on its empty parts reach the backdrop.
    auto extent = area_->addChild(Quad::create(AREA_WIDTH, AREA_HEIGHT, 0x000000));
    extent->setAlpha(0);
    extent->setTouchable(false);
    const int id = LevelSelectionConfig::layoutId(textOf(chapter_, "layout"));
    pieces_ = LevelSelectionConfig().getAnimationScript(id);
    // An unknown or missing layout name leaves pieces_ empty through layout id 0. That case and a
    // missing atlas share one message, while a chapter without levels gets its own.
    if (pieces_.empty() || levels.empty() || !stripAtlas_) {
        pieces_.clear();
        buildNotice(levels.empty() ? "chapter_no_levels" : "chapter_levels_unavailable");
    } else {
        // The level that has just become playable opens its padlock once per run.
        const int last = lastAllowed_ - 1;
        // With lastAllowedLevel 3 the candidate is index 2. It qualifies only if it has a strip,
        // no stars earned yet and an id not yet in unlockAnimatedLevels; otherwise no level is
        // marked for opening.
        if (last >= 0 && last < int(levels.size()) && last < int(pieces_.size()) &&
            levels[last].is_object() && numberOf(levels[last], "earnedStars") == 0 &&
            !unlockAnimatedLevels.contains(levelIdAt(last)))
            levelToOpen_ = last;
        // Layout and level list may differ in length. Seven pieces with five levels give five
        // strips, and the two spare pieces are never read.
        const int strips = std::min(int(pieces_.size()), int(levels.size()));
        for (int i = 0; i < strips; ++i) {
            const auto& piece = pieces_[i];
            // The conditional makes a copy of the level, whose life the reference extends to the
            // end of this pass. A level that is not an object is drawn with default values.
            const auto& level = levels[i].is_object() ? levels[i] : platform::Object::object();
            auto strip = Sprite::create();
            strip->setName(levelIdAt(i));
            double w = piece.width, h = LevelSelectionConfig::PIECE_HEIGHT;
            // The atlas regions are named from "1", so strip 0 takes region "1". The real picture
            // size then replaces the layout's width and height for the overlay and the
            // decorations.
            if (auto texture = stripAtlas_->getTexture(std::to_string(i + 1))) {
                auto picture = strip->addChild(Image::create(texture));
                w = picture->width();
                h = picture->height();
            } else {
                strip->addChild(Quad::create(w, h, 0x33415C));
            }
            strip->setPosition(piece.startX, piece.startY);
            auto overlay = makeOverlay(level, w, h);
            // The overlay does not fly: it waits at the strip's landing place, and its parts have
            // alpha 0 until landed fades them in.
            overlay->setPosition(piece.endX, piece.endY);
            area_->addChild(strip);
            const bool locked = i >= lastAllowed_;
            // Added right after its own strip so that it is drawn over it. Other playable levels
            // have an overlay too, but it never joins the display list.
            if (locked || i == levelToOpen_) area_->addChild(overlay);
            decorate(*strip, level, w, h);
            // Locked strips get no tap listener. The listener keeps a raw pointer because a shared
            // one, stored in the strip's own listener, would keep the strip alive for good.
            if (!locked)
                strip->addEventListener(EventType::TOUCH, *this, "chapter.strip",
                                        [this, i, raw = strip.get()](platform::display::TouchEvent& e) {
                                            if (e.getTouch(raw, platform::display::TouchPhase::Ended))
                                                onStripTap(i);
                                        });
            levelStrips_.push_back(strip);
            // Stored even when it was not added to the area, or the indexes of masks_ and
            // levelStrips_ would drift apart.
            masks_.push_back(overlay);
        }
        animateLevelStrips();
    }
    // Centred again on the size it has only now (the popup service centred it while it was
    // empty).
    if (auto* item = dynamic_cast<services::PopupItem*>(parent())) item->centre();
    // MapViewController hears this on the map view and calls subviewInitialized, so it is sent for
    // the notice as well as for the strips.
    if (auto map = mapView_.lock()) map->dispatchEventWith(core::events::ViewEvent::VIEW_ON_STAGE, true);
}

void LevelSelectionView::buildNotice(const std::string& key) {
    auto box = Sprite::create();
    box->setName(NOTICE);
    box->addChild(Quad::create(640, 220, 0x1B2440))->setAlpha(0.92);
    std::string text = translated(key);
    // Covers both a missing localization service and an empty translation.
    if (text.empty()) text = "These levels are not ready yet.";
    auto message = TextField::create(
        600, 180, text, platform::display::TextFormat{.font = FONT, .size = 34, .color = 0xFFFFFF});
    message->setPosition(20, 20);
    message->setTouchable(false);
    box->addChild(message);
    box->setPosition(AREA_WIDTH / 2 - 320, AREA_HEIGHT / 2 - 110);
    area_->addChild(box);
    // No strips fly in this case, so landed will not run and the close button has to be added
    // here.
    addCloseButton();
}

void LevelSelectionView::decorate(Sprite& strip, const platform::Object& level, double width, double height) {
    // 1. The title box, by the level's corner, with a black edge along its inner sides.
    const bool down = textOf(level, "titleYPosition") == "down";
    const bool right = textOf(level, "titleXPosition") == "right";
    // On a strip 334 wide, the box starts at 334 - 4 - 280 = 50 on the right side or at 4 on the
    // left. Vertically, a height of 238 gives 238 - 4 - 75 = 159 at the bottom or 4 at the top.
    const double bx = right ? width - INSET - TITLE_W : INSET;
    const double by = down ? height - INSET - TITLE_H : INSET;
    // The black quad is 2 larger each way and lies under the white box. Shifting it by 2 only for
    // right or down makes the surplus show on the sides that face the middle of the strip.
    auto edge = strip.addChild(Quad::create(TITLE_W + 2, TITLE_H + 2, 0x000000));
    edge->setPosition(right ? bx - 2 : bx, down ? by - 2 : by);
    edge->setTouchable(false);
    auto box = strip.addChild(Quad::create(TITLE_W, TITLE_H, 0xFFFFFF));
    box->setPosition(bx, by);
    box->setTouchable(false);
    // 2. The title.
    const std::string id = textOf(level, "id");
    auto title = TextField::create(260, TITLE_H - 10, translated("levelName" + id),
                                   platform::display::TextFormat{.font = TITLE_FONT,
                                                                 .size = 22,
                                                                 .color = 0x000000,
                                                                 .hAlign = platform::display::HAlign::Left,
                                                                 .vAlign = platform::display::VAlign::Top,
                                                                 .bold = true});
    title->setPosition(bx + 5, by + 7);
    title->setTouchable(false);
    strip.addChild(title);
    // 3. The stars: empty ones, and over them the earned ones (the last cut to its fraction).
    auto off = baseTexture("icons/star_off");
    auto on = baseTexture("icons/star_on");
    if (off && on) {
        const int total = int(numberOf(level, "totalStars", 5));
        // Keeps the rating between 0 and the total, so the loops below cannot draw more filled
        // stars than empty ones.
        const double earned = std::clamp(numberOf(level, "earnedStars", 0), 0.0, double(total));
        auto empty = Sprite::create();
        auto full = Sprite::create();
        const double starW = off->width();
        for (int k = 0; k < total; ++k)
            empty->addChild(Image::create(off))->setX(k * starW + 3);
        const int whole = int(std::floor(earned));
        for (int k = 0; k < whole; ++k)
            full->addChild(Image::create(on))->setX(k * starW + 3);
        // For 3.4 stars of 5, three whole ones are drawn and a fourth with part 0.4.
        if (const double part = earned - whole; part > 0 && whole < total) {
            auto cut = Image::create(on);
            // Corners 1 and 3 are the right-hand ones. Moving their texture coordinate to the
            // fraction and narrowing the image by the same fraction cuts the star off instead of
            // squeezing it.
            cut->setTexCoords(1, {part, 0});
            cut->setTexCoords(3, {part, 1});
            cut->setWidth(on->width() * part);
            cut->setX(whole * starW + 3);
            full->addChild(cut);
        }
        for (const auto& row : {empty, full}) {
            row->setScale(STAR_SCALE);
            row->setTouchable(false);
        }
        const double rowW = empty->width(), rowH = empty->height();
        // Both rows take their place from the empty row. The earned row is usually narrower, and
        // centring it by its own width would shift its stars off the empty ones beneath.
        const double x = width / 2 - rowW / 2, y = height / 2 - rowH / 2;
        empty->setPosition(x, y);
        full->setPosition(x, y);
        strip.addChild(empty);
        strip.addChild(full);
    }
    // 4. The mode's badge (none for the hidden-star mode).
    const std::string type = textOf(level, "type");
    if (type == "ho" || type == "puzzle" || type == "7Diff") {
        const bool timeAttack = level.contains("timeAttack") && level["timeAttack"].is_boolean() &&
                                level["timeAttack"].get<bool>();
        auto frame = baseTexture("icons/gameplay_icon_container");
        // The time-attack icon replaces the icon of the level's type. If the icon is missing the
        // frame is shown alone; without the frame there is no badge.
        auto icon = baseTexture(timeAttack ? "icons/timeAttack_icon" : "icons/" + type + "_icon");
        if (frame) {
            auto badge = Sprite::create();
            badge->setName("typeBadge");
            badge->addChild(Image::create(frame));
            if (icon) {
                auto picture = badge->addChild(Image::create(icon));
                picture->setPosition(frame->width() / 2 - picture->width() / 2,
                                     frame->height() / 2 - picture->height() / 2);
            }
            badge->setTouchable(false);
            badge->setPosition(width - INSET - frame->width(), INSET);
            strip.addChild(badge);
        }
    }
}

// Builds the cover of one level with all parts at alpha 0. The child names are a contract:
// fadeOverlay finds the parts to show by them, and the end of the padlock movie looks up "lock"
// and "shade" again.
std::shared_ptr<Sprite> LevelSelectionView::makeOverlay(const platform::Object& level, double width,
                                                        double height) {
    auto overlay = Sprite::create();
    // Leaves a border of 4 on each side, so a 334 by 238 strip gets a shade of 326 by 230. The
    // lower bound of 1 keeps the quad's size positive for a tiny strip.
    auto shade = overlay->addChild(
        Quad::create(std::max(1.0, width - 2 * INSET), std::max(1.0, height - 2 * INSET), 0x000000));
    shade->setName("shade");
    shade->setPosition(INSET, INSET);
    shade->setAlpha(0);
    if (auto lockTexture = baseTexture("icons/lock")) {
        auto padlock = overlay->addChild(Image::create(lockTexture));
        padlock->setName("lock");
        // Centred on the point a third of the way down the shade: for a strip 238 high that is 4 +
        // 230 / 3, about 80.7.
        padlock->setPosition(width / 2 - padlock->width() / 2,
                             INSET + shade->height() / 3 - padlock->height() / 2);
        padlock->setAlpha(0);
        padlock->setTouchable(false);
        const double below = padlock->y() + padlock->height() + 6;
        // Read only if the rules are an object; otherwise the level shows 0 as the stars it needs.
        // A fraction is cut off when the number becomes text.
        const auto minStars = level.contains("rulesToPlay") && level["rulesToPlay"].is_object()
                                  ? numberOf(level["rulesToPlay"], "minStars", 0)
                                  : 0.0;
        auto number = TextField::create(
            70, 40, std::to_string(int(minStars)),
            platform::display::TextFormat{
                .font = FONT, .size = 34, .color = 0xFFFFFF, .hAlign = platform::display::HAlign::Left});
        number->setName("numStarsText");
        number->setAlpha(0);
        number->setTouchable(false);
        std::shared_ptr<DisplayObject> star;
        double starW = 0;
        if (auto starTexture = baseTexture("icons/star_on")) {
            star = Image::create(starTexture);
            star->setScale(STAR_SCALE);
            star->setName("numStarsImg");
            star->setAlpha(0);
            star->setTouchable(false);
            starW = star->width();
        }
        // The 70 is the width of the number's text field, so star and number are centred together.
        // Without a star texture starW stays 0 and the number takes its place.
        const double pairW = starW + 70;
        const double left = width / 2 - pairW / 2;
        if (star) {
            star->setPosition(left, below);
            overlay->addChild(star);
        }
        // Half the field's height of 40 is 20, which puts the number level with the middle of the
        // star.
        number->setPosition(left + starW + 4, below + (star ? star->height() / 2 - 20 : 0));
        overlay->addChild(number);
    }
    return overlay;
}

void LevelSelectionView::animateLevelStrips() {
    auto* runtime = bootstrap::Runtime::current();
    if (auto map = mapView_.lock(); map && map->soundService && map->assetsManager)
        map->soundService->playFXSound(
            map->assetsManager->getResourceAs<platform::host::Sound>(STRIPS_SOUND));
    // Without a runtime there is no juggler to move anything, so the strips jump to their end
    // positions and landed follows at once.
    if (!runtime) {
        for (std::size_t i = 0; i < levelStrips_.size(); ++i)
            levelStrips_[i]->setPosition(pieces_[i].endX, pieces_[i].endY);
        landed();
        return;
    }
    auto& juggler = runtime->juggler();
    for (std::size_t i = 0; i < levelStrips_.size(); ++i) {
        const auto& piece = pieces_[i];
        // One axis is enough, since the strip's start position already holds the final value of
        // the other.
        const auto& axis = piece.animation == "x" ? DisplayTweens::X : DisplayTweens::Y;
        // All strips share the same delay and duration, so the last one's end stands for the whole
        // flight and landed runs once. The build step gets here only with at least one strip.
        const bool last = i + 1 == levelStrips_.size();
        juggler.tween(
            std::static_pointer_cast<DisplayObject>(levelStrips_[i]), FLY_TIME, {{axis, piece.endValue}},
            {.transition = "easeOutElastic",
             .delay = FLY_DELAY,
             .owner = *this,
             .onComplete = last ? std::function<void()>([this] { landed(); }) : std::function<void()>()});
    }
}

void LevelSelectionView::landed() {
    if (disposed_) return;
    if (auto map = mapView_.lock()) map->dispatchEventWith(core::events::ViewEvent::ANIMATION_END, true);
    // A listener of the event just sent may have closed the popup, in which case masks_ is already
    // empty and no button should be added.
    if (disposed_) return;
    addCloseButton();
    // The overlays follow one another by 0.1 s. With three playable levels of five and index 2
    // about to open, its shade starts after 0.2 s and the locked ones after 0.3 and 0.4 s.
    for (int i = 0; i < int(masks_.size()); ++i) {
        if (i >= lastAllowed_)
            fadeOverlay(i, true, 0.1 * i);
        else if (i == levelToOpen_)
            fadeOverlay(i, false, 0.1 * i);
    }
    if (levelToOpen_ < 0) return;
    // PADLOCK_DELAY counts from the start of the flight. This code runs when the flight has ended,
    // so the flight's delay and duration are taken off.
    if (auto* runtime = bootstrap::Runtime::current())
        padlockStart_ = runtime->juggler().delayedCall([this] { startPadlock(); },
                                                       PADLOCK_DELAY - FLY_DELAY - FLY_TIME, *this);
}

// Darkens one overlay and, for a locked level, then reveals padlock, number and star one by one.
// The level about to open gets the shade only, because the padlock movie takes the place of the
// still icon.
void LevelSelectionView::fadeOverlay(int index, bool withPadlock, double delay) {
    auto* runtime = bootstrap::Runtime::current();
    const auto& overlay = masks_[index];
    if (!runtime || !overlay) return;
    auto& juggler = runtime->juggler();
    using TweenOf = platform::animation::TweenOf<DisplayObject>;
    auto part = [&overlay](const char* name) { return overlay->getChildByName(name); };
    std::shared_ptr<platform::animation::Tween> next;
    if (withPadlock) {
        // Back to front: the star after the number after the padlock.
        for (const char* name : {"numStarsImg", "numStarsText", "lock"}) {
            auto target = part(name);
            // Parts depend on the textures that were found, so a missing one is left out and the
            // chain closes over the gap.
            if (!target) continue;
            next = std::make_shared<TweenOf>(
                target, 0.1, TweenOf::Goals{{DisplayTweens::ALPHA, 1.0}},
                platform::animation::TweenOptions{.owner = *this, .nextTween = next});
        }
    }
    // The shade's tween heads the chain. With all parts present the whole reveal takes 0.5 + 3 *
    // 0.1 = 0.8 s after the delay.
    if (auto shade = part("shade"))
        juggler.tween(shade, 0.5, {{DisplayTweens::ALPHA, OVERLAY_ALPHA}},
                      {.delay = delay, .owner = *this, .nextTween = next});
}

void LevelSelectionView::addCloseButton() {
    // Looked up by name, so a second call does not add a second button.
    if (getChildByName(CLOSE)) return;
    std::shared_ptr<DisplayObject> close;
    if (auto texture = baseTexture("Buttons/closeButton"))
        close = Image::create(texture);
    else
        close = Quad::create(60, 60, 0xC0392B);
    close->setName(CLOSE);
    close->setPosition(AREA_WIDTH * 0.94, AREA_HEIGHT * 0.01);
    // A real close control: a tap on it closes the popup instead of reaching the strip beneath.
    close->addEventListener(EventType::TOUCH, *this, "chapter.close",
                            [this, raw = close.get()](platform::display::TouchEvent& e) {
                                // Reacts to the release of the touch, not to its start. The event
                                // sent next bubbles, which makes it a request to the parents; the
                                // listener from the constructor lets it pass.
                                if (!e.getTouch(raw, platform::display::TouchPhase::Ended)) return;
                                core::events::ViewEvent event(core::events::ViewEvent::CLOSE_POPUP, true);
                                dispatchEvent(event);
                            });
    addChild(close);
}

// Plays the opening padlock over the newly playable level, then clears away its overlay. Each
// early return before the movie exists leaves the level out of unlockAnimatedLevels, so the movie
// can still be tried when the chapter is opened again.
void LevelSelectionView::startPadlock() {
    if (disposed_ || levelToOpen_ < 0 || levelToOpen_ >= int(masks_.size())) return;
    auto* runtime = bootstrap::Runtime::current();
    auto assets = services::EmbeddedAssets::movieClass();
    const auto* xml = assets ? assets->constant(services::EmbeddedAssets::CandadoAtlasXML) : nullptr;
    if (!runtime || !xml) {
        platform::host::log::error(TAG, "no padlock atlas: the level opens without its padlock");
        return;
    }
    auto texture = embedded::EmbeddedFiles::texture(*assets, services::EmbeddedAssets::CandadoAtlasPng,
                                                    runtime->host().images());
    if (!texture) return;
    padlockAtlas_ = platform::display::TextureAtlas::fromXml(texture, xml->text());
    auto frames =
        padlockAtlas_ ? padlockAtlas_->getTextures(PADLOCK_FRAMES) : decltype(padlockAtlas_->getTextures()){};
    if (frames.empty()) return;
    padlock_ = platform::display::MovieClip::create(std::move(frames), PADLOCK_FPS);
    // The movie must run once only, since its COMPLETE event starts the clean-up below.
    padlock_->setLoop(false);
    padlock_->setTouchable(false);
    const auto& piece = pieces_[levelToOpen_];
    const auto& strip = levelStrips_[levelToOpen_];
    const double cx = piece.endX + strip->width() / 2, cy = piece.endY + strip->height() / 4;
    padlock_->setPosition(cx - padlock_->width() / 2, cy - padlock_->height() / 2);
    addChild(padlock_);
    // Recorded as the movie is about to start, so closing the popup halfway does not bring it back
    // next time.
    unlockAnimatedLevels.insert(levelIdAt(levelToOpen_));
    padlock_->addEventListener(EventType::COMPLETE, *this, "chapter.padlock", [this] {
        if (disposed_) return;
        auto* r = bootstrap::Runtime::current();
        if (padlock_) {
            // The clip was handed to the juggler directly, so it has to be taken out by hand
            // before it is dropped.
            if (r) r->juggler().remove(padlock_.get());
            padlock_->removeFromParent(Removal::Dispose);
            padlock_.reset();
        }
        const auto& overlay = masks_[levelToOpen_];
        // The hidden still icon goes first; the shade then fades alone.
        if (auto icon = overlay->getChildByName("lock")) icon->removeFromParent(Removal::Dispose);
        if (!r) return;
        // The completion callback captures its own shared pointer to the overlay, so it does not
        // depend on masks_ still holding it.
        if (auto shade = overlay->getChildByName("shade"))
            r->juggler().tween(shade, 0.5, {{DisplayTweens::ALPHA, 0.0}},
                               {.delay = 0.1, .owner = *this, .onComplete = [overlay] {
                                    overlay->removeFromParent(Removal::Dispose);
                                }});
    });
    runtime->juggler().add(padlock_);
    padlock_->play();
}

void LevelSelectionView::onStripTap(int index) {
    if (disposed_) return;
    const std::string id = levelIdAt(index);
    if (id.empty()) return;
    // Listeners of the event below may destroy this view. The token tells whether dispose can
    // still be called on it.
    const platform::events::Owner self(*this);
    if (auto map = mapView_.lock()) {
        // The id travels as a std::string, the exact type that the view controller reads back from
        // the event.
        MapEvent event(MapEvent::SHOW_PRE_PLAY_POPUP, true, id);
        map->dispatchEvent(event);
    }
    if (!self.expired()) dispose();
}

void LevelSelectionView::dispose() {
    if (disposed_) return;
    // Set before anything is torn down, so a nested call returns at once and late callbacks see
    // that the view has ended.
    disposed_ = true;
    if (auto* runtime = bootstrap::Runtime::current()) {
        // Drops the tweens and delayed calls registered with this view as owner, whose callbacks
        // use its members. The padlock clip was added without an owner and needs its own removal.
        runtime->juggler().removeByOwner(*this);
        if (padlock_) runtime->juggler().remove(padlock_.get());
    }
    if (padlockStart_) padlockStart_->cancel();
    padlockStart_.reset();
    removeEventListeners();
    // The children draw from the textures released further down, so they go first.
    removeChildren(Removal::Dispose);
    levelStrips_.clear();
    masks_.clear();
    area_.reset();
    padlock_.reset();
    if (padlockAtlas_ && padlockAtlas_->texture()) padlockAtlas_->texture()->dispose();
    padlockAtlas_.reset();
    stripAtlas_.reset();
    if (stripPicture_) stripPicture_->dispose();
    stripPicture_.reset();
    Sprite::dispose();
}

// --- coming soon ------------------------------------------------------------------------------

LevelSelectionDisabledView::LevelSelectionDisabledView(platform::Object chapter)
    : chapter_(std::move(chapter)) {
    // Drawing waits for the stage; drawn_ keeps a second arrival there from adding everything
    // twice.
    addEventListener(EventType::ADDED_TO_STAGE, *this, "soon.stage", [this] { draw(); });
    // This view sends no close request of its own, so unlike the strips' popup it disposes on the
    // event without looking at whether it bubbles.
    addEventListener(core::events::ViewEvent::CLOSE_POPUP, *this, "soon.closed", [this] { dispose(); });
}

LevelSelectionDisabledView::~LevelSelectionDisabledView() = default;

void LevelSelectionDisabledView::draw() {
    if (drawn_ || disposed_) return;
    drawn_ = true;
    const auto& localization = view::DefaultView::_localizationService;
    const std::string locale = localization ? localization->getLocale() : std::string("en_EN");
    std::string url;
    // The chapter maps locale codes to picture addresses. With no entry for the current locale the
    // address stays empty, and only the backing and the button are shown.
    if (const auto it = chapter_.find("comingSoonUrl"); it != chapter_.end() && it->is_object())
        url = textOf(*it, locale.c_str());
    auto backing = addChild(Quad::create(WIDTH, HEIGHT, 0x16213E));
    backing->setTouchable(false);
    if (!url.empty()) {
        auto picture = std::make_shared<platform::controls::ImageLoader>();
        picture->setSize(WIDTH, HEIGHT);
        picture->setTouchable(false);
        picture->setSource(url);
        addChild(picture);
    }
    auto close = std::make_shared<platform::controls::Button>();
    close->setStyleName("invite_button");
    close->setLabel(localization ? localization->translate("CLOSE") : std::string("Quit"));
    close->setWidth(120);
    close->setTouchable(false);
    addChild(close);
    // Lays the button out now, because the next line needs its final width and height to place it.
    close->validate();
    // Keeps the button's right edge 6% of the width and its lower edge 15% of the height away from
    // the panel's borders.
    close->setPosition(WIDTH - 0.06 * WIDTH - close->width(), HEIGHT - 0.15 * HEIGHT - close->height());
}

void LevelSelectionDisabledView::dispose() {
    if (disposed_) return;
    // Guards against a second run, and also stops draw if the view reaches the stage afterwards.
    disposed_ = true;
    removeEventListeners();
    removeChildren(Removal::Dispose);
    Sprite::dispose();
}

} // namespace game::core::modules::map

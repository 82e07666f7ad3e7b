/*
 * Builds one scene that shows the theme's components in their ordinary and awkward states: empty,
 * overfull, negative, disabled, still loading. The constructor sets up a runtime, its scope and a
 * theme, publishes the theme, runs the build methods in turn and then shows page 0. Sections added
 * straight to the root sprite make up that first page, while page() registers further sprites
 * which showPage() switches by visibility. Timers on the shared juggler feed the live status bar
 * and deliver the late records of the loading panels. The destructor undoes the setup in a fixed
 * order, feeds and display tree before theme and scope.
 */
#include "theme/components/ComponentsGallery.h"

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/modules/player/PlayerEvent.h"
#include "core/modules/player/PlayerStateModel.h"
#include "core/services/promos/PromoPopupView.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/controls/Button.h"
#include "platform/controls/DefaultListItemRenderer.h"
#include "platform/controls/List.h"
#include "platform/controls/ListCollection.h"
#include "platform/controls/ProgressBar.h"
#include "platform/display/EventType.h"
#include "platform/display/Quad.h"
#include "platform/display/SliceImage.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/Log.h"
#include "platform/host/Object.h"
#include "theme/BaseTheme.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/components/Badge.h"
#include "theme/components/ChallengeFriendItem.h"
#include "theme/components/ChallengeListItem.h"
#include "theme/components/ChapterSelector.h"
#include "theme/components/FriendItem.h"
#include "theme/components/GenericPanel.h"
#include "theme/components/GenericScrollingPanel.h"
#include "theme/components/MessageItem.h"
#include "theme/components/Panel.h"
#include "theme/components/SocialListPanels.h"
#include "theme/components/Status.h"
#include "theme/components/StatusFeed.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace game::theme::components {

using platform::display::Quad;
using platform::display::Sprite;

namespace {

// The scene's own coordinate space. The sections are placed by absolute numbers inside it, so a
// smaller size would push the right and lower ones off the background.
constexpr double kWidth = 1500, kHeight = 844;

// The box is 26 high, which is why sections start their content at y 34: that clears the caption
// by 8.
std::shared_ptr<platform::display::TextField> caption(const std::string& text, double width) {
    auto t = std::make_shared<platform::display::TextField>(
        width, 26, text,
        platform::display::TextFormat{.font = "ComicGralNonCCF",
                                      .size = 18,
                                      .color = 0xFFFFFF,
                                      .hAlign = platform::display::HAlign::Left});
    t->setAutoScale(true);
    return t;
}

} // namespace

// Members are initialised in the order the class declares them, not in the order written here. The
// runtime reads juggler_ and the scope reads *runtime_, so the class must declare them in that
// sequence. The juggler must not be null, because buildStatusPills() calls it directly.
ComponentsGallery::ComponentsGallery(platform::host::Host& host,
                                     const std::shared_ptr<platform::display::Stage>& stage,
                                     const std::shared_ptr<platform::display::Stage>& overlay,
                                     std::shared_ptr<platform::animation::Juggler> juggler)
    : stage_(stage), juggler_(std::move(juggler)),
      runtime_(std::make_unique<core::bootstrap::Runtime>(host, stage, overlay, juggler_)),
      scope_(std::make_unique<core::bootstrap::RuntimeScope>(*runtime_)),
      theme_(std::make_shared<BaseTheme>(stage, nullptr, nullptr)), root_(Sprite::create()) {
    // Published before the first build method runs, because components are created below with a
    // null atlas and then take their pictures from the theme.
    core::bootstrap::ViewServices services;
    services.theme = theme_;
    core::bootstrap::RuntimeScope::publishViewServices(services);
    root_->setName("componentsGallery");
    // Must stay the first child: showPage() starts its loop at child 1, so the background keeps
    // showing whichever page is open.
    root_->addChild(Quad::create(kWidth, kHeight, 0x1B2340));
    stage->addChild(root_);
    buildRows();
    buildBadges();
    buildFrames();
    buildPromotion();
    buildStatusPills();
    buildScrollingPanels();
    buildChapters();
    buildSocialRows();
    buildSocialPanels();
    // Comes after the build methods because it is what hides the other pages; until then the new
    // sprites all overlap.
    showPage(0);
    // Fits once by hand with the present size, since the listener below hears about later changes
    // only.
    stage->fitViewport(int(stage->viewport().width), int(stage->viewport().height));
    stage->addEventListener(platform::display::EventType::RESIZE, *this, "fit",
                            [weak = stage_](platform::display::ResizeEvent& e) {
                                // The listener is stored in the stage itself, so it holds the
                                // stage weakly; a strong pointer would make the stage keep itself
                                // alive.
                                if (auto s = weak.lock()) s->fitViewport(e.width(), e.height());
                            });
}

// The order matters. The feeds go first, so none is left to write to a pill once the display tree
// is disposed. The theme is released after the published services are emptied, and the scope goes
// before the runtime it was built from, which is destroyed with the members after this body.
ComponentsGallery::~ComponentsGallery() {
    feeds_.clear();
    // The stage may already be gone, as it is held weakly here. The owner and the key "fit" have
    // to match those given when the listener was added.
    if (auto stage = stage_.lock())
        stage->removeEventListener(platform::display::EventType::RESIZE, *this, "fit");
    root_->removeFromParent(platform::display::Removal::Dispose);
    core::bootstrap::RuntimeScope::publishViewServices(core::bootstrap::ViewServices());
    theme_.reset();
    scope_.reset();
}

// The sprite goes on the root without being entered in pages_, and that is what makes it part of
// page 0. Callers place their content relative to the sprite, not to the scene.
std::shared_ptr<Sprite> ComponentsGallery::section(const char* title, double x, double y) {
    auto s = Sprite::create();
    s->setPosition(x, y);
    s->addChild(caption(title, 440));
    root_->addChild(s);
    return s;
}

void ComponentsGallery::buildRows() {
    auto s = section("LAYOUT ROWS: empty, one, many (fixed first gap), a column, entering", 20, 16);
    struct Row {
        int children;
        int firstGap;
        bool animated;
    };
    double y = 34;
    // Each row is 60 high and the step is 70, so the four rows sit at y 34, 104, 174 and 244. A
    // plain quad of the row's size lies behind each one, so that the empty row can be seen too.
    for (const auto& r : {Row{0, 0, false}, Row{1, 0, false}, Row{5, 24, false}, Row{4, 0, true}}) {
        s->addChild(Quad::create(440, 60, 0x2A3560))->setY(y);
        auto row = std::make_shared<Panel>(440, 60, r.animated);
        row->firstGap = r.firstGap;
        row->setJuggler(juggler_);
        row->setY(y);
        // Size and colour repeat every three children: 40x30, 50x38, 60x46. Taking away 0x101000
        // lowers red and green by 0x10 a step, so 0xE0A526 becomes 0xD09526 and then 0xC08526.
        for (int i = 0; i < r.children; ++i)
            row->addElement(Quad::create(40 + 10 * (i % 3), 30 + 8 * (i % 3), 0xE0A526 - 0x101000 * (i % 3)));
        s->addChild(row);
        if (r.animated) row->starAnimation(Panel::ANIMATION_FORM_RIGHT, 0.4);
        y += 70;
    }
    auto column = std::make_shared<Panel>(60, 200);
    column->setType(Panel::VERTICAL);
    column->setAlign(Panel::CENTER_ALIGN);
    column->setX(450);
    column->setY(34);
    // The widths are 20, 40 and 60. The last fills the panel's width of 60 and the narrower two
    // make the centring visible.
    for (int i = 0; i < 3; ++i)
        column->addElement(Quad::create(20 + 20 * i, 40, 0x4DAA3A));
    s->addChild(column);
}

void ComponentsGallery::buildBadges() {
    auto s =
        section("BADGES: 1, many, 0, huge, negative, black, stretched green, timed, missing style", 20, 340);
    struct Shown {
        int count;
        const char* style;
        bool scale9;
    };
    double x = 0;
    for (const auto& b :
         {Shown{1, Badge::RED, false}, Shown{27, Badge::RED, false}, Shown{0, Badge::RED, false},
          Shown{1234567, Badge::RED, false}, Shown{-3, Badge::GREEN, false}, Shown{9, Badge::BLACK, false},
          Shown{5, Badge::GREEN, true}, Shown{2, "purple", false}}) {
        // background() is used for each entry, the "purple" one included, so Badge has to supply a
        // background even for a style it does not know.
        auto badge = std::make_shared<Badge>(b.count, b.style, b.scale9);
        // Has to happen before x advances below, since that step reads the background's width: a
        // badge stretched to 64 moves the next one on by 64 + 14 = 78.
        if (b.scale9) badge->background()->setWidth(64);
        badge->setPosition(x, 34);
        s->addChild(badge);
        x += badge->background()->width() + 14;
    }
    auto timed = std::make_shared<BadgeTimer>(20.0, 3, nullptr, juggler_);
    timed->setPosition(x, 34);
    s->addChild(timed);
    timed->performAction();
}

void ComponentsGallery::buildFrames() {
    struct Frame {
        const char* title;
        const char* className;
        bool header;
        bool closable;
        int actions;
        bool disabled;
        double x, y, w, h;
    };
    // The last four numbers are x, y, width and height. Two columns start at 540 and 1000, and the
    // bottom panel spans both: 540 + 860 = 1400, the right edge of the second column.
    const Frame frames[] = {
        {"Level start", "turquoise", true, false, 1, false, 540, 60, 400, 200},
        {"Leave level", "flamingo", true, false, 2, false, 1000, 60, 400, 200},
        {"", "yellow", false, false, 1, true, 540, 330, 400, 200},
        {"Shop", "blue cantoso", true, true, 0, false, 1000, 330, 400, 200},
        {"Pre-play with a long title", "default", true, true, 1, false, 540, 590, 860, 220},
    };
    for (const auto& f : frames) {
        auto p = std::make_shared<GenericPanel>(
            int(f.w), int(f.h), f.title,
            GenericPanelOptions{.className = f.className, .showHeader = f.header});
        p->setPosition(f.x, f.y);
        root_->addChild(p);
        // Despite its name this call is a setter here: it passes the flag in and no answer is
        // used.
        p->isClosable(f.closable);
        // The count adds up over the two tests: 1 gives just the main button, 2 gives "later"
        // first and then the main one, and 0 gives none.
        if (f.actions == 2) p->addActionButton("later");
        if (f.actions >= 1) p->addActionButton(f.disabled ? "collect (disabled)" : "play");
        if (f.disabled && p->actionButton()) p->actionButton()->setIsEnabled(false);
    }
}

// The local backend's first promotion as its popup shows it, at a third of its size: the picture
// from the content server the settings name ("content.server_url"), with its button and its
// close button. Without a content server the picture box stays empty.
void ComponentsGallery::buildPromotion() {
    auto s = section("PROMOTION POPUP: the content server's picture, its button, close", 20, 440);
    // An absent setting comes back as the empty string, which leads to the warning and to an empty
    // picture address instead of a relative path.
    const auto server = core::settings::Settings::fromDefaultLocation().getString(
        core::settings::keys::CONTENT_SERVER_URL, "");
    if (server.empty())
        platform::host::log::warn("gallery", "no content server: the promotion has no picture");
    // The path is joined to the server setting with no separator in between, so the setting must
    // end in a slash.
    auto promotion = std::make_shared<core::services::PromoPopupView>(core::services::PromoPopupViewOptions{
        .pictureUrl = server.empty() ? "" : server + "promos/discount_en_EN.png",
        .clickAction = "shop/packs",
        .buttonLabel = "Get it!"});
    promotion->build();
    promotion->setScale(1.0 / 3);
    promotion->setPosition(10, 50);
    s->addChild(promotion);
}

} // namespace game::theme::components

namespace game::theme::components {

namespace {

// Tiles of a gallery list: a framed label per record.
class GalleryTilesPanel : public GenericScrollingPanel {
public:
    using GenericScrollingPanel::GenericScrollingPanel;

protected:
    // Each call builds a new renderer with two new skins. Skins are display objects, so tiles must
    // not share them.
    std::shared_ptr<platform::controls::ListItemRenderer> setItemRendererFactory() override {
        auto r = std::make_shared<platform::controls::DefaultListItemRenderer>();
        r->setDefaultSkin(tile("Panels/sc9_itemBg_blue", 0x3B6FC0));
        r->setSelectedSkin(tile("Panels/sc9_itemBg_green", 0x4DAA3A));
        r->setSize(150, 96);
        return r;
    }

private:
    // Gives the stretched atlas region when there is a theme, an atlas and that region, and
    // otherwise a plain quad in the given colour. Both are 150x96, the renderer's size, so the
    // list's layout does not depend on the pictures being there.
    std::shared_ptr<platform::display::DisplayObject> tile(const char* region, unsigned plain) const {
        auto t = theme && theme->getAtlas() ? theme->getAtlas()->getTexture(region) : nullptr;
        if (!t) return Quad::create(150, 96, plain);
        auto skin = platform::display::Scale9Image::create(std::move(t), {33, 41, 4, 4});
        skin->setWidth(150);
        skin->setHeight(96);
        return skin;
    }
};

// A cover picture as the map would feed it: a dusk sky over a hill.
std::shared_ptr<platform::display::Texture> galleryCover() {
    // Half a chapter card: 266 / 2 = 133 and 347 / 2 rounded up = 174.
    constexpr int w = 133, h = 174;
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double t = double(y) / h;
            // The hill's edge lies around row 0.62 * 174, about 108, and swings 14 rows either
            // way. Over the 133 columns the sine's argument runs from 0 to 6.6, a little more than
            // one full wave.
            const bool hill = y > h * 0.62 + 14 * std::sin(x * 0.05);
            auto* p = &rgba[(std::size_t(y) * w + x) * 4];
            // t runs from 0 at the top to just under 1, which keeps the channels between 40 and
            // 240. Keep new factors within 0 to 255, because converting a double outside that
            // range to a byte is undefined.
            p[0] = std::uint8_t(hill ? 40 : 240 - 150 * t);
            p[1] = std::uint8_t(hill ? 110 - 30 * t : 150 - 90 * t);
            p[2] = std::uint8_t(hill ? 60 : 90 + 120 * t);
            p[3] = 255;
        }
    return platform::display::Texture::fromPixels(std::move(rgba), w, h);
}

// Shapes the balances as the event carries them, each under its own key with a nested total: 40
// energy becomes {"energy": {"total": 40}}.
platform::Object currencies(long long energy, long long experience, long long coins, long long dollars) {
    auto entry = [](long long total) { return platform::Object{{"total", total}}; };
    return platform::Object{{"energy", entry(energy)},
                            {"experience", entry(experience)},
                            {"coins", entry(coins)},
                            {"dollars", entry(dollars)}};
}

} // namespace

// Creates a page sprite, puts it on the root and enters it in pages_, where its index is its page
// number. Page numbers therefore follow the order in which the constructor calls the build
// methods.
std::shared_ptr<Sprite> ComponentsGallery::page(const char* title) {
    auto p = Sprite::create();
    p->setName(std::string("page.") + title);
    auto t = caption(title, 600);
    t->setPosition(20, 10);
    p->addChild(t);
    root_->addChild(p);
    // Runs for the first registered page only. The null entry takes index 0 for the sections that
    // lie directly on the root, so the first sprite made here becomes page 1.
    if (pages_.empty()) {
        // The first page is everything else on the root; the button turns the pages.
        pages_.push_back(nullptr);
        auto turn = std::make_shared<ButtonLabelShadow>("page", 20);
        turn->setName("gallery.page");
        turn->setPosition(kWidth - 150, 6);
        // The modulo leads from the last page back to page 0.
        turn->addEventListener(platform::controls::Button::TRIGGERED, *this, "gallery.page",
                               [this] { showPage((shown_ + 1) % pageCount()); });
        root_->addChild(turn);
    }
    pages_.push_back(p);
    return p;
}

// An index out of range is ignored and leaves the shown page as it was.
void ComponentsGallery::showPage(int index) {
    if (index < 0 || index >= pageCount()) return;
    shown_ = index;
    for (int i = 1; i < root_->numChildren(); ++i) {
        const auto child = root_->getChildAt(i);
        const auto it = std::find(pages_.begin(), pages_.end(), child);
        // The button is a child of the root but not a page, so without this test it would be
        // hidden with the page 0 content and there would be no way back. The name must match the
        // one given in page().
        if (child->name() == "gallery.page") continue;
        // A child that is not in pages_ belongs to page 0; a registered one shows when its
        // position in the vector is the wanted index.
        if (it == pages_.end())
            child->setVisible(index == 0);
        else
            child->setVisible(int(it - pages_.begin()) == index);
    }
}

void ComponentsGallery::buildStatusPills() {
    auto p = page("TOP-BAR PILLS: a bar following currency updates; every pill state below");
    // The live bar: the pills follow the player's currency updates (here a timer sends them, as
    // the backend's reads would).
    playerEvents_ = std::make_shared<platform::events::EventDispatcher>();
    auto bar = std::make_shared<Panel>(1129, 90);
    bar->setType(Panel::HORIZONTAL);
    auto barRow = Sprite::create();
    barRow->setPosition(185, 50);
    p->addChild(barRow);
    StatusPills pills{.energy = std::make_shared<Status>(nullptr, Status::ENERGY, 110, 140, juggler_),
                      .level = std::make_shared<Status>(nullptr, Status::LEVEL, 30, 140, juggler_),
                      .stars = std::make_shared<StatusBasic>(nullptr, StatusBasic::STAR, 100, false),
                      .coins = std::make_shared<StatusBasic>(nullptr, StatusBasic::CASH, 160, false),
                      .dollars = std::make_shared<StatusBasic>(nullptr, StatusBasic::MONEY, 150, false)};
    // A braced list in a range-for needs elements of one type, so the Status and StatusBasic
    // pointers are cast to their common base first.
    for (const std::shared_ptr<platform::display::DisplayObject>& pill :
         {std::static_pointer_cast<platform::display::DisplayObject>(pills.energy),
          std::static_pointer_cast<platform::display::DisplayObject>(pills.level),
          std::static_pointer_cast<platform::display::DisplayObject>(pills.stars),
          std::static_pointer_cast<platform::display::DisplayObject>(pills.coins),
          std::static_pointer_cast<platform::display::DisplayObject>(pills.dollars)})
        bar->addElement(pill);
    barRow->addChild(bar);
    // Shared because two closures outlive this method: the feed's source reads the number and the
    // timer's function writes it.
    auto stars = std::make_shared<long long>(7);
    feeds_.push_back(std::make_unique<StatusFeed>(
        playerEvents_, pills, StatusFeedSources{.player = nullptr, .stars = [stars] { return *stars; }}));
    // Also shared, since repeatCall() gets its own copy of the function: the direct send() below
    // and the timed ones then go on with one count.
    auto tick = std::make_shared<int>(0);
    // Holds the dispatcher weakly, so a call that comes after the gallery has let it go does
    // nothing.
    auto send = [events = std::weak_ptr(playerEvents_), tick, stars] {
        auto bus = events.lock();
        if (!bus) return;
        // The star count is written before the event goes out, so a feed that reads it while
        // handling the event gets the new one. At t = 0 the bar gets 7 stars and 40 energy; at t =
        // 8 energy is 40 + 72 = 112, over the pill's maximum of 110, and at t = 9 it drops to 41.
        const int t = (*tick)++;
        *stars = 7 + t / 3;
        bus->dispatchEventWith(core::modules::player::PlayerEvent::UPDATED_PLAYER_DATA, true,
                               currencies(40 + (t * 9) % 80, 20 + t * 11, 1250 + t * 25, 12 + t));
    };
    // The feed exists by now, so this first event fills the pills at once instead of after the
    // timer's first 1.5 seconds.
    send();
    juggler_->repeatCall(send, 1.5, 0, *this);

    // Every state, each with its caption.
    struct Shown {
        const char* caption;
        const char* kind;
        // Chooses the class: true builds a Status with a progress bar, false a StatusBasic.
        bool progress;
        long long value;
        // The plus flag matters for StatusBasic alone; the Status branch below does not read it.
        bool plus, disabled;
    };
    const Shown states[] = {
        {"energy empty", Status::ENERGY, true, 0, true, false},
        {"energy 1", Status::ENERGY, true, 1, true, false},
        {"energy 85 of 110", Status::ENERGY, true, 85, true, false},
        {"energy over (130)", Status::ENERGY, true, 130, true, false},
        {"energy negative", Status::ENERGY, true, -5, true, false},
        {"energy huge", Status::ENERGY, true, 123456789012, true, false},
        {"level 0", Status::LEVEL, true, 0, true, false},
        {"level 2 (100 exp)", Status::LEVEL, true, 100, true, false},
        {"plus disabled", Status::ENERGY, true, 60, true, true},
        {"stars 0", StatusBasic::STAR, false, 0, false, false},
        {"stars 1", StatusBasic::STAR, false, 1, false, false},
        {"coins many", StatusBasic::CASH, false, 98765, true, false},
        {"coins huge", StatusBasic::CASH, false, 987654321098765, false, false},
        {"dollars negative", StatusBasic::MONEY, false, -3, true, false},
        {"dollars plus disabled", StatusBasic::MONEY, false, 42, true, true},
        {"loading (no value yet)", StatusBasic::MONEY, false, 0, false, false},
        {"unknown kind (not arranged)", "", false, 5, false, false},
    };
    double x = 20, y = 170;
    for (const auto& st : states) {
        auto cell = Sprite::create();
        cell->setPosition(x, y);
        cell->addChild(caption(st.caption, 330));
        // The state is recognised by its caption, so rewording that caption would turn the cell
        // into an ordinary one showing 0.
        const bool loading = std::string(st.caption).starts_with("loading");
        if (st.progress) {
            auto pill = std::make_shared<Status>(
                nullptr, st.kind, st.kind == std::string(Status::LEVEL) ? 30 : 110, 140, juggler_);
            pill->setY(30);
            cell->addChild(pill);
            // Compares the text and not the pointers, as both sides would otherwise be const
            // char*. A level pill shows the level as its text while the bar receives the raw
            // experience.
            if (st.kind == std::string(Status::LEVEL)) {
                const int level = core::modules::player::PlayerStateModel::levelForExperience(st.value);
                // Set before the progress value, so the value is measured against this level's
                // maximum and not the initial 30. Level 0 gives 30 * 1 = 30 and level 1 gives 60.
                pill->getProgress()->setMaximum(30.0 * (level + 1));
                pill->setInfo(std::to_string(level));
            } else {
                pill->setInfo(StatusFeed::balanceText(st.value));
            }
            pill->setProgressValue(st.value);
            if (st.disabled) pill->getAction()->setIsEnabled(false);
        } else {
            auto pill = std::make_shared<StatusBasic>(nullptr, st.kind, 160, st.plus);
            pill->setY(30);
            cell->addChild(pill);
            // The loading cell skips this call, so the pill stays as it was built, which differs
            // from showing a balance of 0.
            if (!loading) pill->setInfo(StatusFeed::balanceText(st.value));
            // A pill built without a plus may have no action button, hence the null test.
            if (st.disabled && pill->action()) pill->action()->setIsEnabled(false);
        }
        p->addChild(cell);
        x += 360;
        // Cells start at x 20, 380, 740 and 1100; the next would be 1460, past the limit of 1200,
        // so a row holds four. The 17 states take five rows, the last at y 690.
        if (x > kWidth - 300) {
            x = 20;
            y += 130;
        }
    }
}

void ComponentsGallery::buildScrollingPanels() {
    auto p = page("SCROLLING PANELS: empty, one, many (paged), without arrows, disabled");
    struct Shown {
        const char* title;
        int records;
        bool arrows, disabled;
        const char* className;
        double x, y;
    };
    const Shown panels[] = {
        {"Empty", 0, true, false, "default", 70, 60},
        {"One friend", 1, true, false, "turquoise", 560, 60},
        {"Many friends", 23, true, false, "blue cantoso", 1050, 60},
        {"No arrows", 9, false, false, "golden", 70, 460},
        {"Disabled", 5, true, true, "flamingo", 560, 460},
    };
    for (const auto& s : panels) {
        auto panel = std::make_shared<GalleryTilesPanel>(
            400, 330, s.title,
            GenericScrollingPanelOptions{.hasPagination = s.arrows, .className = s.className});
        panel->setPosition(s.x, s.y);
        panel->setInsideContainerDimensions(360, 240);
        panel->setInsideContainerPosition(20, 30);
        // The container's size and place and the renderer are settled before any data arrives;
        // buildSocialPanels() keeps to the same order.
        panel->setItemRendererSettings();
        std::vector<std::any> records;
        records.reserve(std::size_t(s.records));
        // The records are wrapped as std::string and not as const char*, because std::any gives a
        // value back only under the exact type it was stored with.
        for (int i = 0; i < s.records; ++i)
            records.emplace_back(std::string("Friend ") + std::to_string(i + 1));
        panel->addData(std::make_shared<platform::controls::ListCollection>(std::move(records)));
        p->addChild(panel);
        // The panel is picked by its record count, so changing the 23 in the table above means
        // changing it here too. Indices 0 and 3 are "Friend 1" and "Friend 4".
        if (s.records == 23) panel->insideContainer->setSelectedIndices({0, 3});
        if (s.disabled) panel->insideContainer->setIsEnabled(false);
    }
}

void ComponentsGallery::buildChapters() {
    auto p = page("CHAPTER CAROUSELS: empty, one, many (locked, opening, with a cover), seasonal");
    struct Card {
        const char* id;
        const char* name;
        const char* stars;
        bool locked, toUnlock, picture;
    };
    // Also serves the seasonal carousel at the end of this method, which takes the cards from the
    // fourth on, so reordering the list changes both.
    const std::vector<Card> many = {
        {"00", "The Kitchen", "15/15", false, false, true},
        {"01", "Town Hall", "7/30", false, false, false},
        {"02", "Old Street With A Very Long Name", "0/25", false, true, false},
        {"03", "The Garden", "0/30", true, false, true},
        {"04", "The Square", "0/30", true, false, false},
        {"05", "Attic", "0/20", true, false, false},
        {"06", "Harbour", "0/5", true, false, false},
    };
    auto carousel = [&](const std::vector<Card>& cards, double x, double y, double scale, bool seasonal) {
        auto c = std::make_shared<ChapterSelector>(nullptr, 1028, 515, "Select Chapter",
                                                   ChapterSelectorOptions{.specialEvent = seasonal});
        std::vector<std::shared_ptr<ChapterItem>> items;
        items.reserve(cards.size());
        for (const auto& card : cards) {
            auto item = std::make_shared<ChapterItem>(nullptr,
                                                      ChapterItemOptions{.locked = card.locked,
                                                                         .toUnlock = card.toUnlock,
                                                                         .id = card.id,
                                                                         .name = card.name,
                                                                         .stars = card.stars},
                                                      juggler_);
            // Names the placeholder after the chapter, so a touch on a card without a picture can
            // still be traced to its id.
            item->setQuadName(card.id);
            items.push_back(item);
        }
        // Must come before the carousel joins the page below: the page already hangs on the stage
        // through the root, so that addChild() is what sets off the layout.
        c->addChapters(items);
        c->setPosition(x, y);
        c->setScale(scale);
        p->addChild(c);
        // The pictures are handed over after the cards are on the stage, as on a map where they
        // load late. Items and cards share their indices because the loop above adds one item per
        // card.
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (cards[i].picture) items[i]->updateImage(galleryCover());
        if (seasonal) c->activateSpecialEvent();
        return c;
    };
    // At the map's size (1028 x 515), scaled down to share the page.
    carousel({}, 1000, 50, 0.45, false);
    carousel({{"00", "The Kitchen", "3/15", false, false, true}}, 1000, 320, 0.45, false);
    // At 0.92 the width is about 946, which ends at x 966 and leaves the column from 1000 free for
    // the small ones. The height is about 474, ending at y 524, above the seasonal carousel at
    // 540.
    carousel(many, 20, 50, 0.92, false);
    // Four cards remain, "03" to "06". With three to a page "06" is alone on the second, so the
    // call really has to scroll.
    carousel({many.begin() + 3, many.end()}, 20, 540, 0.55, true)->navigateToChapter("06");
}

} // namespace game::theme::components

namespace game::theme::components {

void ComponentsGallery::buildSocialRows() {
    auto s = page("SOCIAL ROWS: challenge open / lost / own, picker tiles, friend tiles, inbox");
    auto rows = Sprite::create();
    rows->setScale(0.45);
    rows->setPosition(20, 50);
    s->addChild(rows);
    auto nobody = theme_->getAtlas() ? theme_->getAtlas()->getTexture("icons/fb/nobody") : nullptr;
    auto record = [&](platform::Object fields) {
        auto r = std::make_shared<SocialItemData>();
        r->fields = std::move(fields);
        r->thumbnail = nobody;
        r->myThumbnail = nobody;
        return r;
    };
    auto open = std::make_shared<ChallengeListItem>();
    open->setJuggler(juggler_);
    rows->addChild(open);
    open->updateData(record({{"id", "c1"},
                             {"challengerLabel", "Ana"},
                             {"challengedLabel", "Bartholomew-Maximilian"},
                             {"win", 3},
                             {"loose", 5},
                             {"reward", {{"currency", 1}, {"amount", 20}}}}));
    open->updateView();
    auto lost = std::make_shared<ChallengeListItem>();
    lost->setY(240);
    rows->addChild(lost);
    // The resolution and the two scores are what set this record apart from the open challenge
    // above, which has none of them.
    lost->updateData(record({{"id", "c2"},
                             {"challengerLabel", "Ana"},
                             {"challengedLabel", "Luis"},
                             {"win", 1},
                             {"loose", 0},
                             {"resolution", 2},
                             {"challengerScore", 1200},
                             {"challengedScore", 3400}}));
    lost->updateView();
    struct Tile {
        const char* label;
        bool selected, selectable;
    };
    double x = 0;
    for (const auto& t : {Tile{"Random", false, true}, Tile{"ana", true, true}, Tile{"", false, false}}) {
        auto tile = std::make_shared<ChallengeFriendItem>();
        tile->setPosition(x, 490);
        rows->addChild(tile);
        tile->updateData(record({{"label", t.label},
                                 {"selected", t.selected},
                                 {"selectable", t.selectable},
                                 {"win", 4},
                                 {"loose", 1}}));
        tile->updateView();
        x += 180;
    }
    // x is carried over from the loop above, so the friend tiles go on at 540, 720 and 900 in the
    // same line.
    for (int i = 0; i < 3; ++i) {
        auto tile = std::make_shared<FriendItem>();
        tile->setPosition(x, 490);
        rows->addChild(tile);
        platform::Object f = {{"label", i == 1 ? "Maximiliano-Alejandro" : "carmen"}, {"selected", i == 0}};
        // Despite its key the value is a length of time in seconds: 5 hours and 7 minutes, 18000 +
        // 420 = 18420.
        if (i == 2) f["date"] = 5 * 3600 + 7 * 60;
        tile->updateData(record(std::move(f)));
        tile->updateView();
        x += 180;
    }
    auto inbox = std::make_shared<MessageItem>(1110);
    inbox->setY(770);
    rows->addChild(inbox);
    inbox->updateData(
        record({{"messageId", "m1"}, {"who", "ana"}, {"text", "sent you energy"}, {"quantity", "1"}}));
    inbox->updateView();
}

} // namespace game::theme::components

namespace game::theme::components {

namespace {

// A friend's profile picture: a head and shoulders on a coloured ground.
std::shared_ptr<platform::display::Texture> galleryPhoto(std::uint32_t ground) {
    constexpr int size = 83;
    std::vector<std::uint8_t> rgba(std::size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double hx = x - 41.5, hy = y - 32, bx = x - 41.5, by = y - 95;
            // The head is a circle of radius 16 around (41.5, 32). The shoulders are an ellipse
            // centred at row 95, below the picture's last row 82, so just its upper part from row
            // 55 down is seen; at the bottom it is wider than the picture.
            const bool figure = hx * hx + hy * hy < 16 * 16 || bx * bx / 1.6 + by * by < 40 * 40;
            auto* px = &rgba[(std::size_t(y) * size + x) * 4];
            // Outside the figure the ground is taken apart as 0xRRGGBB: 0x4A90D9 gives 0x4A, 0x90
            // and 0xD9.
            px[0] = std::uint8_t(figure ? 250 : (ground >> 16) & 0xFF);
            px[1] = std::uint8_t(figure ? 220 : (ground >> 8) & 0xFF);
            px[2] = std::uint8_t(figure ? 180 : ground & 0xFF);
            px[3] = 255;
        }
    return platform::display::Texture::fromPixels(std::move(rgba), size, size);
}

// Selects both the fields of a record and the panel class. A new value needs a case in
// socialRecords() and in buildSocialPanels(); without the second the panel pointer stays null and
// is then used.
enum class SocialKind { Challenges, Picker, Inbox, Invite };

// The records each screen gives its panel.
std::vector<std::any> socialRecords(SocialKind kind, int count,
                                    const std::shared_ptr<platform::display::Texture>& nobody, bool loading) {
    static const char* const names[] = {
        "ana",  "Bartholomew-Maximilian", "carmen", "david", "elena", "fermín", "gloria", "hugo", "inés",
        "jorge"};
    std::vector<std::any> out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        auto r = std::make_shared<SocialItemData>();
        // The ten names repeat with a number after the first round: i = 2 gives the third name
        // alone and i = 12 the same name followed by " 1". The 10 must match the length of the
        // table.
        const std::string name = names[i % 10] + (i >= 10 ? " " + std::to_string(i / 10) : std::string());
        switch (kind) {
        case SocialKind::Challenges:
            r->fields = {{"id", "c" + std::to_string(i)},
                         {"challengerLabel", name},
                         {"challengedLabel", "me"},
                         {"win", i % 4},
                         {"loose", i % 3},
                         {"reward", {{"currency", 1}, {"amount", 20}}}};
            break;
        case SocialKind::Picker:
            // The first record is the random opponent with index -1, so the friends after it count
            // from 0. Records 3, 8, 13 and so on cannot be selected.
            r->fields = {{"label", i == 0 ? std::string("Random") : name},
                         {"selected", i == 0},
                         {"selectable", i % 5 != 3},
                         {"win", i % 4},
                         {"loose", i % 3},
                         {"index", i - 1}};
            break;
        case SocialKind::Inbox:
            r->fields = {{"messageId", "m" + std::to_string(i)},
                         {"who", name},
                         {"text", "sent you energy"},
                         {"quantity", "1"}};
            break;
        case SocialKind::Invite:
            r->fields = {{"id", std::to_string(1000 + i)}, {"label", name}, {"selected", true}};
            // Every fourth record from i = 2 on carries a time in seconds: for i = 2 it is 10800 +
            // 1200 + 120 = 12120, or 3 hours 22 minutes.
            if (i % 4 == 2) r->fields["date"] = 3 * 3600 + 20 * 60 + i * 60;
            break;
        }
        static const std::uint32_t grounds[] = {0x4A90D9, 0xD96A4A, 0x5FB85F, 0xB05FC0};
        // The placeholder stays while photos are pending. If there is no placeholder either, the
        // record gets a null picture and no photo is drawn.
        r->thumbnail = loading || !nobody ? nobody : galleryPhoto(grounds[i % 4]);
        r->myThumbnail = loading || !nobody ? nobody : galleryPhoto(0x888888);
        // Converted to SocialItem before it is wrapped, since a reader of the std::any has to ask
        // for exactly the stored type.
        out.emplace_back(SocialItem(r));
    }
    return out;
}

} // namespace

void ComponentsGallery::buildSocialPanels() {
    struct Screen {
        const char* title;
        SocialKind kind;
        const char* header;
        const char* className;
    };
    const Screen screens[] = {
        {"CHALLENGE LIST PANEL: empty, one, many (scroll bar), loading, disabled", SocialKind::Challenges,
         "Challenges", "default"},
        {"CHALLENGE PANEL (friend picker): empty, one, many (paged), loading, disabled", SocialKind::Picker,
         "Challenge a friend", "default"},
        {"INBOX PANEL: empty, one, many (scroll bar), loading, disabled", SocialKind::Inbox, "Messages",
         "flamingo"},
        {"INVITE FRIENDS PANEL: empty, one, many (paged), loading, disabled", SocialKind::Invite,
         "Invite friends", "default"},
    };
    struct State {
        const char* caption;
        int records;
        bool loading, disabled;
    };
    const State states[] = {{"Empty", 0, false, false},
                            {"One", 1, false, false},
                            {"Many", 40, false, false},
                            {"Loading: records after showing, photos pending", 12, true, false},
                            {"Disabled", 40, false, true}};
    constexpr double kScale = 0.42, kPanelW = 1100, kPanelH = 640;
    auto nobody = theme_->getAtlas() ? theme_->getAtlas()->getTexture("icons/fb/nobody") : nullptr;
    for (const auto& screen : screens) {
        auto p = page(screen.title);
        for (std::size_t i = 0; i < std::size(states); ++i) {
            const auto& state = states[i];
            // Three columns, then a new row: i = 4 lands in column 1, row 1, at x 510 and y 450. A
            // scaled panel is 1100 * 0.42 = 462 wide and about 269 high, which fits the steps of
            // 490 and 390 with room for the caption.
            const std::size_t column = i % 3, row = i / 3;
            const double x = 20 + double(column) * 490, y = 60 + double(row) * 390;
            auto label = caption(state.caption, 460);
            label->setPosition(x, y);
            p->addChild(label);
            std::shared_ptr<GenericScrollingPanel> panel;
            const GenericScrollingPanelOptions options{.className = screen.className};
            switch (screen.kind) {
            case SocialKind::Challenges:
                // Takes no options, so the class name in the table above has no effect on this
                // screen.
                panel = std::make_shared<ChallengeListPanel>(int(kPanelW), int(kPanelH), screen.header);
                break;
            case SocialKind::Picker:
                panel = std::make_shared<ChallengePanel>(int(kPanelW), int(kPanelH), screen.header, options);
                break;
            case SocialKind::Inbox:
                panel = std::make_shared<InboxPanel>(int(kPanelW), int(kPanelH), screen.header, options);
                break;
            case SocialKind::Invite:
                panel =
                    std::make_shared<InviteFriendsPanel>(int(kPanelW), int(kPanelH), screen.header, options);
                break;
            }
            panel->setScale(kScale);
            panel->setPosition(x + 10, y + 50);
            // Given in the panel's unscaled coordinates: 40 + 1020 = 1060 stays within the width
            // of 1100, and 40 + 520 = 560 within the height of 640.
            panel->setInsideContainerDimensions(1020, 520);
            panel->setInsideContainerPosition(40, 40);
            panel->setItemRendererSettings();
            // Shared so that the delayed call can keep the records after this loop step ends, and
            // so that copying the closure does not copy the list. The vector is moved out once,
            // either just below or in the delayed call, as the two paths exclude each other.
            auto records = std::make_shared<std::vector<std::any>>(
                socialRecords(screen.kind, state.records, nobody, state.loading));
            if (!state.loading)
                panel->addData(std::make_shared<platform::controls::ListCollection>(std::move(*records)));
            p->addChild(panel);
            // A loading panel has no records at this point, so the delayed call selects again once
            // they are in.
            if (screen.kind == SocialKind::Invite) panel->selectAllItems();
            if (state.disabled) panel->insideContainer->setIsEnabled(false);
            // Only a loading panel with a juggler goes on to the delayed call. Without a juggler
            // it stays without records.
            if (!state.loading || !juggler_) continue;
            // The screen's records come once the friends are known, after the panel is shown.
            juggler_->delayedCall(
                [weak = std::weak_ptr<GenericScrollingPanel>(panel), records, kind = screen.kind] {
                    // The panel is held weakly, so if it is destroyed before the 0.25 delay is
                    // over the call ends here and the records are dropped.
                    auto shown = weak.lock();
                    if (!shown) return;
                    shown->addData(std::make_shared<platform::controls::ListCollection>(std::move(*records)));
                    if (kind == SocialKind::Invite) shown->selectAllItems();
                },
                0.25, *this);
        }
    }
}

} // namespace game::theme::components

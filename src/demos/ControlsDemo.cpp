/*
 * Builds an interactive show screen of the platform's controls: a header, buttons, a long list,
 * tabs, a paged shelf and an alert. The constructor installs the theme first, then has one method
 * per section create its controls and hang them under a shared root sprite, except the alert,
 * which is opened through the stage. Listeners of several controls write the latest choice to
 * lastAction_. The stage and the alert are held weakly, so the code locks them before use. The
 * destructor undoes the stage listener, the alert, the tree and the default factories.
 */
#include "demos/ControlsDemo.h"

#include "demos/Painting.h"
#include "platform/controls/Alert.h"
#include "platform/controls/Button.h"
#include "platform/controls/DefaultListItemRenderer.h"
#include "platform/controls/Header.h"
#include "platform/controls/ImageLoader.h"
#include "platform/controls/Label.h"
#include "platform/controls/LayoutGroup.h"
#include "platform/controls/LinearLayout.h"
#include "platform/controls/List.h"
#include "platform/controls/PageIndicator.h"
#include "platform/controls/Panel.h"
#include "platform/controls/PopUpManager.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/ScreenNavigator.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/ScrollContainer.h"
#include "platform/controls/TabBar.h"
#include "platform/controls/TextFieldTextRenderer.h"
#include "platform/controls/TiledRowsLayout.h"
#include "platform/controls/ToggleButton.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/SliceImage.h"
#include "platform/display/Texture.h"
#include "platform/host/FontEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game::demos {

using namespace platform;
using namespace platform::controls;
using display::DisplayObject;
using display::Quad;
using display::Scale9Image;
using display::Texture;

namespace {

// Positions and sizes in the build methods are pixels of this 1500 x 844 space; the constructor
// leaves fitting it to the real viewport to the stage.
constexpr double kWidth = 1500;
constexpr double kHeight = 844;
constexpr unsigned kGold = 0xFFB300;

// -- painted textures -------------------------------------------------------------------------

using painting::paint;
using painting::roundedBoxDistance;

// Scales the three 8-bit channels separately and clamps them at 255, so a bright channel cannot
// carry into its neighbour. Fractions are cut: 0x43A047 by 1.12 gives 75, 179 and 79, that is
// 0x4BB34F.
unsigned shadeColor(unsigned rgb, double f) {
    auto c = [&](int shift) {
        return unsigned(std::clamp(((rgb >> shift) & 0xFF) * f, 0.0, 255.0)) << shift;
    };
    return c(16) | c(8) | c(0);
}

// A rounded box with a border 2 px wide and a light top half, as 9-slice material.
std::shared_ptr<Texture> roundedBox(int size, double radius, unsigned fill, unsigned border) {
    // The distance d is negative inside the outline. Alpha falls from 1 at d = -0.5 to 0 at d =
    // 0.5, which smooths the edge; the border colour starts at -2.5, leaving 2 solid pixels before
    // the fade.
    return paint(size, size, [=](double x, double y) -> std::pair<unsigned, double> {
        const double d = roundedBoxDistance(x, y, size, size, radius);
        const double alpha = std::clamp(0.5 - d, 0.0, 1.0);
        const unsigned body = y < size / 2.0 ? shadeColor(fill, 1.12) : fill;
        return {d > -2.5 ? border : body, alpha};
    });
}

// The rectangle is the stretchable middle: a 40 px texture with corner 12 gives {12, 12, 16, 16}.
// The corner should match the radius the texture was painted with, or the curve is stretched too,
// and it must stay below half the texture's size to leave a middle at all.
std::shared_ptr<DisplayObject> slice(const std::shared_ptr<Texture>& t, double corner) {
    return Scale9Image::create(t, {corner, corner, t->width() - 2 * corner, t->height() - 2 * corner});
}

// A filled circle with a smooth rim and, when dot is above 0, a gold centre of that radius. For
// size 30 the radius is 15: the border colour starts beyond 12.5 and alpha fades from 14.5 to
// 15.5.
std::shared_ptr<Texture> disc(int size, unsigned fill, unsigned border, double dot = 0) {
    return paint(size, size, [=](double x, double y) -> std::pair<unsigned, double> {
        const double r = size / 2.0;
        const double d = std::hypot(x - r, y - r);
        const double alpha = std::clamp(r - d + 0.5, 0.0, 1.0);
        if (dot > 0 && d < dot) return {kGold, 1.0};
        return {d > r - 2.5 ? border : fill, alpha};
    });
}

std::shared_ptr<Texture> checkBox(bool checked) {
    return paint(30, 30, [=](double x, double y) -> std::pair<unsigned, double> {
        const double d = roundedBoxDistance(x, y, 30, 30, 6);
        const double alpha = std::clamp(0.5 - d, 0.0, 1.0);
        // The tick: two strokes, from (7,15) to (13,22) and on to (24,8).
        auto segment = [&](double ax, double ay, double bx, double by) {
            const double vx = bx - ax, vy = by - ay;
            // Projects the point onto the stroke and clamps to its ends, so distances past an end
            // are measured to the end point and the stroke gets round caps. For (10, 18.5) on the
            // first stroke, t = (18 + 24.5) / 85 = 0.5 and the distance is 0.
            const double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
            return std::hypot(x - ax - t * vx, y - ay - t * vy);
        };
        const double tick = std::min(segment(7, 15, 13, 22), segment(13, 22, 24, 8));
        // The tick wins over border and body, but keeps the box's alpha so that it cannot show
        // outside the outline. A reach of 2.6 to both sides makes the strokes about 5 px thick.
        if (checked && tick < 2.6) return {kGold, alpha};
        return {d > -2.5 ? 0xECEFF1 : 0x263238, alpha};
    });
}

// The textures the theme's initializers share. installTheme fills this by position, so a member
// added, removed or moved here needs the same change in the list there.
struct Skins {
    std::shared_ptr<Texture> green, greenDown, dark, grey, toggleOn, panel, header, list, thumb, track, barBg,
        barFill, alert, tile;
};

// Returns a factory rather than a renderer, since every text needs a renderer of its own. The face
// is captured as a bare pointer and must outlive the factory; the calls here pass FontEngine
// constants.
TextRendererFactory font(double size, unsigned color, const char* face = host::FontEngine::COMIC_FACE) {
    return [=] {
        auto r = std::make_shared<TextFieldTextRenderer>();
        r->setFont(face, size, color);
        r->setLeftMargin(5);
        r->setRightMargin(5);
        return r;
    };
}

// A non-empty style is the name under which installTheme registered a look, such as "dark"; an
// empty one adds no name.
std::shared_ptr<Button> button(const std::string& label, const std::string& style = {}) {
    auto b = std::make_shared<Button>();
    b->setLabel(label);
    if (!style.empty()) b->styleNameList().add(style);
    return b;
}

std::shared_ptr<Label> label(const std::string& text, const std::string& style = {}) {
    auto l = std::make_shared<Label>(text);
    if (!style.empty()) l->styleNameList().add(style);
    return l;
}

std::shared_ptr<LayoutGroup> group(std::shared_ptr<Layout> layout) {
    auto g = std::make_shared<LayoutGroup>();
    g->setLayout(std::move(layout));
    return g;
}

std::shared_ptr<LinearLayout> column(double gap) {
    auto l = std::make_shared<VerticalLayout>();
    l->setGap(gap);
    return l;
}

// Centres the items vertically, so that items of different heights, such as an icon button beside
// a plain one, line up along their middles.
std::shared_ptr<LinearLayout> row(double gap) {
    auto l = std::make_shared<HorizontalLayout>();
    l->setGap(gap);
    l->setVerticalAlign(VerticalAlign::Middle);
    return l;
}

} // namespace

ControlsDemo::ControlsDemo(const std::shared_ptr<display::Stage>& stage,
                           std::shared_ptr<animation::Juggler> juggler)
    : stage_(stage), juggler_(std::move(juggler)), theme_(*stage), root_(display::Sprite::create()) {
    // Comes before the sections, so the initializers and default factories are in place when the
    // first control is created.
    installTheme();
    root_->setName("controlsDemo");
    // The background is the first child, which puts it behind the sections added after it.
    root_->addChild(Quad::create(kWidth, kHeight, 0x1E272C));
    stage->addChild(root_);
    buildHeader();
    buildButtons();
    buildList();
    buildTabs();
    buildShelf();
    showAlert();
    // The whole screen stays visible, scaled evenly, whatever the window's or page's shape, also
    // after it changes size.
    stage->fitViewport(int(stage->viewport().width), int(stage->viewport().height));
    // The listener captures the stage weakly; a strong pointer would let the stage keep itself
    // alive through its own listener. The pair of this and "fit" identifies the listener for
    // removal in the destructor.
    stage->addEventListener(display::EventType::RESIZE, *this, "fit",
                            [stage = stage_](display::ResizeEvent& e) {
                                if (auto s = stage.lock()) s->fitViewport(e.width(), e.height());
                            });
}

ControlsDemo::~ControlsDemo() {
    // The stage may live on after the demo, so its listener must be taken off here; if the stage
    // is already gone there is nothing to remove.
    if (auto stage = stage_.lock()) stage->removeEventListener(display::EventType::RESIZE, *this, "fit");
    // The alert is not a child of root_, so disposing the tree would not reach it, and its button
    // callbacks capture this. The lock fails when the alert no longer exists.
    if (auto a = alert_.lock()) a->close();
    root_->removeFromParent(display::Removal::Dispose);
    // Both defaults reach beyond this object, so they are cleared here; otherwise controls created
    // after the demo would still get its font and overlay.
    setDefaultTextRendererFactory({});
    PopUpManager::setDefaultOverlayFactory({});
}

// The demo's theme: one initializer per control class (and a few style names), as the game's
// theme does it with its atlas.
void ControlsDemo::installTheme() {
    // The initializers capture this pointer by value, so the textures live as long as one of those
    // functions does, even after installTheme has returned.
    auto skins = std::make_shared<Skins>(
        Skins{roundedBox(40, 12, 0x43A047, 0x1B5E20), roundedBox(40, 12, 0x2E7D32, 0x1B5E20),
              roundedBox(40, 12, 0x455A64, 0x263238), roundedBox(40, 12, 0x9E9E9E, 0x616161),
              roundedBox(40, 12, kGold, 0xE65100), roundedBox(64, 20, 0x3949AB, 0x9FA8DA),
              roundedBox(40, 8, 0x263238, 0x37474F), roundedBox(40, 10, 0x263238, 0x455A64),
              roundedBox(20, 9, 0xB0BEC5, 0x78909C), roundedBox(20, 9, 0x1C262B, 0x1C262B),
              roundedBox(40, 16, 0x1C262B, 0x37474F), roundedBox(40, 14, 0x8BC34A, 0x558B2F),
              roundedBox(64, 20, 0x5E35B1, 0xEDE7F6), roundedBox(64, 18, 0x00897B, 0x004D40)});

    setDefaultTextRendererFactory(font(24, 0xFFFFFF));
    // The overlay covers the whole design space in black at 35 percent, so the screen behind a
    // popup is dimmed but still visible.
    PopUpManager::setDefaultOverlayFactory([] {
        auto q = Quad::create(kWidth, kHeight, 0x000000);
        q->setAlpha(0.35);
        return q;
    });

    // Makes new slices for each button, because a display object can have just one parent, while
    // the textures underneath stay shared. Callers choose the normal and pressed textures; the
    // disabled one is the same grey for all.
    auto buttonLook = [skins](Button& b, const std::shared_ptr<Texture>& up,
                              const std::shared_ptr<Texture>& down) {
        b.setDefaultSkin(slice(up, 12));
        b.setSkin(ButtonState::Down, slice(down, 12));
        b.setSkin(ButtonState::Disabled, slice(skins->grey, 12));
        b.setPadding(14);
        b.setMinWidth(120);
        b.setMinHeight(56);
    };
    theme_.registerInitializer<Button>([=](Button& b) { buttonLook(b, skins->green, skins->greenDown); });
    // The dark style turns green while pressed, where the plain green button turns a deeper green.
    theme_.registerInitializer<Button>([=](Button& b) { buttonLook(b, skins->dark, skins->green); },
                                       std::string("dark"));
    theme_.registerInitializer<ToggleButton>([=](ToggleButton& t) {
        buttonLook(t, skins->dark, skins->green);
        t.setDefaultSelectedSkin(slice(skins->toggleOn, 12));
    });
    // Checks and radios get icons and no background skin. Their textures are painted inside the
    // initializer, so these two capture nothing and have no entry in Skins.
    theme_.registerInitializer<Check>([](Check& c) {
        c.setDefaultIcon(display::Image::create(checkBox(false)));
        c.setDefaultSelectedIcon(display::Image::create(checkBox(true)));
        c.setHorizontalAlign(HorizontalAlign::Left);
    });
    theme_.registerInitializer<Radio>([](Radio& r) {
        // The two radio icons differ just in the gold dot of radius 7 that marks the selected one.
        r.setDefaultIcon(display::Image::create(disc(30, 0x263238, 0xECEFF1)));
        r.setDefaultSelectedIcon(display::Image::create(disc(30, 0x263238, 0xECEFF1, 7)));
    });
    theme_.registerInitializer<Label>([](Label& l) { l.setTextRendererFactory(font(24, 0xFFFFFF)); });
    theme_.registerInitializer<Label>(
        [](Label& l) { l.setTextRendererFactory(font(18, 0xB0BEC5, host::FontEngine::SANS_FACE)); },
        std::string("small"));
    theme_.registerInitializer<Label>([](Label& l) { l.setTextRendererFactory(font(30, kGold)); },
                                      std::string("heading"));
    theme_.registerInitializer<Header>([=](Header& h) {
        h.setBackgroundSkin(slice(skins->header, 8));
        h.setTitleFactory(font(36, 0xFFFFFF));
        h.setPadding(12);
        h.setGap(12);
    });
    // The headers inside panels and alerts: a smaller gold title and no bar of their own.
    theme_.registerInitializer<Header>(
        [](Header& h) {
            h.setTitleFactory(font(30, kGold));
            h.setPadding(10);
        },
        std::string("part-header"));
    theme_.registerInitializer<Panel>([=](Panel& p) {
        p.setBackgroundSkin(slice(skins->panel, 20));
        p.setPadding(20);
        p.setHeaderFactory([] {
            auto h = std::make_shared<Header>();
            // The name selects the smaller header look registered above, so both spellings must
            // agree; the alert's header factory relies on the same name.
            h->styleNameList().add("part-header");
            return h;
        });
    });
    theme_.registerInitializer<List>([=](List& l) {
        l.setBackgroundSkin(slice(skins->list, 10));
        l.setPadding(6);
    });
    theme_.registerInitializer<Button>(
        [=](Button& b) {
            b.setDefaultSkin(slice(skins->thumb, 9));
            b.setMinHeight(60); // a thumb long enough to grab over a thousand rows
        },
        std::string(ScrollBar::DEFAULT_CHILD_STYLE_NAME_THUMB));
    theme_.registerInitializer<Button>([=](Button& b) { b.setDefaultSkin(slice(skins->track, 9)); },
                                       std::string(ScrollBar::DEFAULT_CHILD_STYLE_NAME_MINIMUM_TRACK));
    // The scroll bar's end buttons stay bare: the plain button look must not reach them.
    for (const char* name : {ScrollBar::DEFAULT_CHILD_STYLE_NAME_DECREMENT_BUTTON,
                             ScrollBar::DEFAULT_CHILD_STYLE_NAME_INCREMENT_BUTTON})
        theme_.registerInitializer<Button>([](Button&) {}, std::string(name));
    // The slices need room for their corners: a 45 px high bar less 5 px of padding above and
    // below leaves 35 px for the fill, more than its two 14 px corners take.
    theme_.registerInitializer<ProgressBar>([=](ProgressBar& p) {
        p.setBackgroundSkin(slice(skins->barBg, 16));
        p.setFillSkin(slice(skins->barFill, 14));
        p.setPadding(5);
    });
    theme_.registerInitializer<PageIndicator>([](PageIndicator& p) {
        // Symbols come from factories because the indicator shows one per page, and each must be
        // its own display object.
        p.setNormalSymbolFactory([] {
            auto i = display::Image::create(disc(16, 0x78909C, 0x78909C));
            return i;
        });
        p.setSelectedSymbolFactory([] { return display::Image::create(disc(16, kGold, kGold)); });
        p.setGap(10);
    });
    theme_.registerInitializer<TabBar>([](TabBar& t) {
        t.setDistributeTabSizes(false);
        t.setHorizontalAlign(HorizontalAlign::Left);
        t.setGap(6);
    });
    theme_.registerInitializer<Alert>([=](Alert& a) {
        a.setBackgroundSkin(slice(skins->alert, 20));
        a.setPadding(20);
        a.setMaxWidth(450);
        a.setHeaderFactory([] {
            auto h = std::make_shared<Header>();
            h->styleNameList().add("part-header");
            return h;
        });
        a.setButtonGroupFactory([] {
            auto g = std::make_shared<ButtonGroup>();
            g->setGap(10);
            g->setPadding({.left = 10, .right = 10, .top = 0, .bottom = 10});
            // Singles out the last button of the group: in showAlert that is CANCEL, which turns
            // dark while OK keeps the green look. It is created without a text, since the texts
            // come with the list given to Alert::show.
            g->setLastButtonFactory([] { return button("", "dark"); });
            return g;
        });
    });
}

void ControlsDemo::buildHeader() {
    auto header = std::make_shared<Header>();
    header->setTitle("CONTROLS");
    header->setSize(kWidth, 80);
    auto back = button("BACK", "dark");
    // The callback captures this, as the other sections' listeners do, so the controls must not
    // outlive the demo; the destructor disposes the tree they hang in.
    back->addEventListener(Button::TRIGGERED, *this, "back", [this] { lastAction_ = "BACK triggered"; });
    auto sound = std::make_shared<Check>();
    sound->setLabel("SOUND");
    sound->setIsSelected(true);
    header->setLeftItems({back});
    header->setRightItems({sound});
    root_->addChild(header);
}

void ControlsDemo::buildButtons() {
    auto panel = std::make_shared<Panel>();
    panel->setTitle("BUTTONS");
    panel->setPosition(30, 100);
    // The three columns share a bottom edge at y 664 (100 + 564, 144 + 520 and 172 + 492), 20 px
    // above the shelf. Across, they span 30 to 460, 490 to 950 and 980 to 1470, with 30 px between
    // them and at both sides.
    panel->setSize(430, 564);
    panel->setLayout(column(14));

    auto play = button("PLAY");
    play->addEventListener(Button::TRIGGERED, *this, "play", [this] { lastAction_ = "PLAY triggered"; });
    auto toggle = std::make_shared<ToggleButton>();
    toggle->setLabel("TOGGLE");
    toggle->setIsSelected(true);
    auto share = std::make_shared<Check>();
    share->setLabel("Share your progress");
    share->setIsSelected(true);
    auto radios = group(row(24));
    for (const char* name : {"EASY", "HARD"}) {
        auto r = std::make_shared<Radio>();
        r->setLabel(name);
        r->setName(name);
        // The conversion to std::string compares the text; comparing the two char pointers would
        // depend on where the literals are stored.
        r->setIsSelected(std::string(name) == "EASY");
        radios->addChild(r);
    }
    auto disabled = button("DISABLED");
    disabled->setIsEnabled(false);
    auto withIcon = button("WITH ICON", "dark");
    withIcon->setDefaultIcon(display::Image::create(disc(28, kGold, 0xE65100)));
    withIcon->setIconPosition(IconPosition::Right);
    auto pair = group(row(12));
    pair->addChild(disabled);
    pair->addChild(withIcon);

    panel->addItem(play);
    panel->addItem(button("BIG DARK", "dark"));
    panel->addItem(toggle);
    panel->addItem(share);
    panel->addItem(radios);
    panel->addItem(pair);
    panel->addItem(label("Buttons, toggles, checks and radios", "small"));
    root_->addChild(panel);
}

void ControlsDemo::buildList() {
    auto caption = label("LIST OF 1000 ROWS", "heading");
    caption->setPosition(490, 100);
    root_->addChild(caption);

    list_ = std::make_shared<List>();
    list_->setPosition(490, 144);
    list_->setSize(460, 520);
    list_->setScrollBarDisplayMode(ScrollBarDisplayMode::Fixed);
    list_->setInteractionMode(ScrollInteractionMode::TouchAndScrollBars);
    list_->setHasElasticEdges(false);
    // Skins are created inside the factory, so each row renderer owns its quads and can show its
    // selection independently of the others.
    list_->setItemRendererFactory([] {
        auto r = std::make_shared<DefaultListItemRenderer>();
        r->setDefaultSkin(Quad::create(10, 10, 0x2F3E46));
        r->setSelectedSkin(Quad::create(10, 10, 0x00897B));
        r->setPadding(12);
        return r;
    });
    std::vector<std::any> rows;
    for (int i = 1; i <= 1000; ++i)
        rows.emplace_back("Row " + std::to_string(i));
    list_->setDataProvider(std::make_shared<ListCollection>(std::move(rows)));
    auto gaps = std::make_shared<VerticalLayout>();
    gaps->setGap(2);
    gaps->setHorizontalAlign(HorizontalAlign::Justify);
    list_->setLayout(gaps);
    // Indices start at 0, so this selects "Row 3", and the listener below adds 1 to name the row
    // as it is labelled. The listener is attached afterwards, so this first choice does not write
    // lastAction_.
    list_->setSelectedIndex(2);
    list_->addEventListener(List::CHANGE, *this, "row", [this] {
        lastAction_ = "row " + std::to_string(list_->selectedIndex() + 1) + " selected";
    });
    root_->addChild(list_);
}

void ControlsDemo::buildTabs() {
    tabs_ = std::make_shared<TabBar>();
    tabs_->setPosition(980, 100);
    // The items are wrapped as std::string on purpose: the tab listener casts the selected item to
    // that type, and a plain literal would be stored as a char pointer and fail the cast. The
    // texts also serve as screen ids and must match the addScreen calls.
    std::vector<std::any> items{std::string("STATUS"), std::string("TEXT")};
    tabs_->setDataProvider(std::make_shared<ListCollection>(std::move(items)));

    auto screens = std::make_shared<ScreenNavigator>();
    screens->setPosition(980, 172);
    screens->setSize(490, 492);

    // STATUS: two bars (the first grows by a tween), a loaded picture and a row of icons.
    auto status = group(column(16));
    progress_ = std::make_shared<ProgressBar>();
    progress_->setMaximum(100);
    progress_->setSize(460, 45);
    auto level = std::make_shared<ProgressBar>();
    level->setMaximum(30);
    level->setValue(9);
    level->setSize(300, 45);
    auto picture = std::make_shared<ImageLoader>();
    picture->setSize(220, 110);
    // A colour gradient packed without masks, which works because x stays within 160 and y within
    // 100, so red reaches at most 220 and green 190. At (100, 50) the result is 0xA08CC8.
    picture->setSource(paint(160, 100, [](double x, double y) -> std::pair<unsigned, double> {
        const unsigned r = unsigned(60 + x), g = unsigned(90 + y), b = 200;
        return {(r << 16) | (g << 8) | b, 1.0};
    }));
    auto icons = group(row(20));
    for (unsigned c : {0xE53935u, 0xFB8C00u, 0xFDD835u, 0x43A047u, 0x1E88E5u})
        icons->addChild(display::Image::create(disc(36, c, 0xFFFFFF)));
    status->addChild(label("ENERGY"));
    status->addChild(progress_);
    status->addChild(label("LEVEL 3"));
    status->addChild(level);
    status->addChild(picture);
    status->addChild(icons);

    // TEXT: a renderer reading colour spans, a wrapping label.
    auto text = group(column(16));
    auto rich = std::make_shared<TextFieldTextRenderer>();
    rich->setFont(host::FontEngine::COMIC_FACE, 26, 0xFFFFFF);
    rich->setIsHTML(true);
    rich->setText("A <font color='#ffb300'>golden</font> word among plain ones");
    auto wrapped = label("Labels wrap their words at the width they are given, growing downwards.", "small");
    wrapped->setWordWrap(true);
    wrapped->setWidth(440);
    text->addChild(rich);
    text->addChild(wrapped);

    screens->addScreen("STATUS", status);
    screens->addScreen("TEXT", text);
    // Shows the first tab's screen by hand, because the listener that links tabs to screens is
    // attached after this.
    screens->showScreen("STATUS");
    // The navigator is captured weakly, so the tab bar's listener does not keep it alive. The
    // pointer form of any_cast yields null for an item that is not a string, and then the current
    // screen stays.
    tabs_->addEventListener(TabBar::CHANGE, *this, "tab", [this, nav = std::weak_ptr(screens)] {
        if (auto n = nav.lock())
            if (const auto* id = std::any_cast<std::string>(&tabs_->selectedItem())) n->showScreen(*id);
    });
    root_->addChild(tabs_);
    root_->addChild(screens);
    // Moves the bar evenly to 60 of 100 within 2 seconds; the juggler has to be advanced by its
    // owner for the bar to grow.
    juggler_->tween(progress_, 2.0, {{ProgressBar::VALUE, 60.0}}, {.transition = "linear"});
}

void ControlsDemo::buildShelf() {
    shelf_ = std::make_shared<ScrollContainer>();
    shelf_->setPosition(112, 684);
    shelf_->setSize(1000, 120);
    auto tiles = std::make_shared<TiledRowsLayout>();
    tiles->setPaging(Paging::Horizontal);
    tiles->setHorizontalGap(20);
    tiles->setUseSquareTiles(false);
    shelf_->setLayout(tiles);
    shelf_->setSnapToPages(true);
    shelf_->setScrollBarDisplayMode(ScrollBarDisplayMode::None);
    // With 110 px discs and 20 px gaps, seven fit across the 1000 px shelf (890 px; an eighth
    // would need 1020), and the 120 px height holds one row. The 17 tiles thus make three pages of
    // 7, 7 and 3, enough to show the paging.
    for (int i = 0; i < 17; ++i) {
        auto tile = display::Sprite::create();
        tile->setName("tile" + std::to_string(i));
        const unsigned colours[] = {0x00897B, 0x5E35B1, 0xD81B60, 0xF4511E, 0x3949AB};
        tile->addChild(display::Image::create(disc(110, colours[i % 5], 0xFFFFFF)));
        shelf_->addItem(tile);
    }
    root_->addChild(shelf_);

    auto pages = std::make_shared<PageIndicator>();
    pages->setTouchable(false);
    root_->addChild(pages);
    // Forces the layout now, because the page count read on the next line depends on the tiles
    // having been arranged.
    shelf_->validate();
    pages->setPageCount(shelf_->horizontalPageCount());
    // The width is needed at once for centring, so the indicator is laid out before it is placed.
    // Three 16 px dots with two 10 px gaps measure 68, which puts it at x 578, centred under the
    // shelf.
    pages->validate();
    pages->setPosition(112 + (1000 - pages->width()) / 2, 812);

    auto previous = button("<", "dark");
    auto next = button(">", "dark");
    previous->setPosition(30, 710);
    next->setPosition(1130, 710);
    // The theme's minimum of 120 would take the left button from x 30 to 150, over the shelf that
    // begins at 112; a 66 px button ends at 96.
    for (auto* b : {&previous, &next})
        (*b)->setMinWidth(66);
    // Scrolls by whole pages over one second. The indicator is set from the shelf's own page
    // index, here and again when a scroll completes, so a swipe updates it just as the buttons do.
    auto turn = [this, pages](int by) {
        shelf_->scrollToPageIndex(shelf_->horizontalPageIndex() + by, 0, 1.0);
        pages->setSelectedIndex(shelf_->horizontalPageIndex());
    };
    previous->addEventListener(Button::TRIGGERED, *this, "previous", [turn] { turn(-1); });
    next->addEventListener(Button::TRIGGERED, *this, "next", [turn] { turn(+1); });
    shelf_->addEventListener(Scroller::SCROLL_COMPLETE, *this, "pages",
                             [this, pages] { pages->setSelectedIndex(shelf_->horizontalPageIndex()); });
    root_->addChild(previous);
    root_->addChild(next);
}

void ControlsDemo::showAlert() {
    auto stage = stage_.lock();
    // Without a stage no alert is opened and alert_ stays empty, which the destructor's lock
    // allows for.
    if (!stage) return;
    auto icon = display::Image::create(disc(64, kGold, 0xE65100));
    alert_ = Alert::show(
        *stage, "Do you want to buy this item? It costs 120 coins.", "SHOP",
        {{"OK", [this] { lastAction_ = "alert OK"; }}, {"CANCEL", [this] { lastAction_ = "alert CANCEL"; }}},
        icon);
}

} // namespace game::demos

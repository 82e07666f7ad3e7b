/*
 * Shows the theme's controls in their styles on one screen, as titled sections in two columns. The
 * constructor sets up the runtime, the services and the theme, builds the base sections at once
 * and then requests two extensions, whose callbacks add a section each. `section` places a block
 * below the last one in its column, and `Flow` arranges most of the samples inside it.
 * `lastInColumn_` links the steps: `section` reads it to find the next free place and `fit` to
 * find the lowest edge, so `fit` has to run after each build step.
 */
#include "theme/ThemeGallery.h"

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/loader/LoaderManager.h"
#include "core/view/LoadingDonut.h"
#include "platform/controls/Alert.h"
#include "platform/controls/Button.h"
#include "platform/controls/ButtonGroup.h"
#include "platform/controls/Header.h"
#include "platform/controls/Label.h"
#include "platform/controls/List.h"
#include "platform/controls/ListCollection.h"
#include "platform/controls/PageIndicator.h"
#include "platform/controls/Panel.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/ScrollContainer.h"
#include "platform/controls/TextFieldTextRenderer.h"
#include "platform/controls/ToggleButton.h"
#include "platform/display/EventType.h"
#include "platform/display/Quad.h"
#include "theme/BaseTheme.h"
#include "theme/BaseThemeConfig.h"
#include "theme/ButtonLabelShadow.h"

#include <algorithm>
#include <vector>

namespace game::theme {

using namespace platform::controls;
using platform::display::DisplayObject;
using platform::display::Sprite;

namespace {

// The design screen: the background quad has this size, and `fit` scales and centres the content
// within it.
constexpr double kWidth = 1500, kHeight = 844;
constexpr double kGap = 8;

// Adds the style names while the control has no parent yet: it is themed when it is added, so
// names set later would come too late for that.
template <class C>
std::shared_ptr<C> styled(std::shared_ptr<C> control, std::initializer_list<const char*> names) {
    for (const char* n : names)
        control->styleNameList().add(n);
    return control;
}

std::shared_ptr<Button> button(const std::string& label, std::initializer_list<const char*> names) {
    auto b = styled(std::make_shared<Button>(), names);
    b->setLabel(label);
    return b;
}

std::shared_ptr<Label> label(const std::string& text, std::initializer_list<const char*> names) {
    return styled(std::make_shared<Label>(text), names);
}

// Lays items out left to right in `area`, wrapping at its width; each is added (so themed) and
// validated first, so its real size counts. `size`: an explicit size for controls (0: their own).
class Flow {
public:
    Flow(Sprite& area, double width, double y) : area_(area), width_(width), y_(y) {}
    // The order of steps matters: the item is added first so that it gets its theme, then sized
    // and validated, and only then measured and placed. Measuring earlier would use a size from
    // before the styling.
    template <class T> std::shared_ptr<T> add(std::shared_ptr<T> item, double w = 0, double h = 0) {
        area_.addChild(item);
        if (auto* c = dynamic_cast<Control*>(item.get())) {
            if (w > 0) c->setWidth(w);
            if (h > 0) c->setHeight(h);
            c->validate();
        } else if (auto* box = dynamic_cast<platform::display::DisplayObjectContainer*>(item.get())) {
            // A plain container is no control and has nothing to validate itself, so its direct
            // children are validated instead; controls nested deeper are not reached.
            for (int i = 0; i < box->numChildren(); ++i)
                validateIfControl(box->getChildAt(i).get());
        }
        // With a width of 700 and the next free place at 650, an item 100 wide would end at 750
        // and moves to a new row. The test on `x_` keeps an item wider than the whole row from
        // leaving an empty row above it.
        if (x_ > 0 && x_ + item->width() > width_) newLine();
        item->setPosition(x_, y_);
        x_ += item->width() + kGap;
        rowHeight_ = std::max(rowHeight_, item->height());
        return item;
    }
    // Drops by the tallest item of the row: from y 26, a row 60 high puts the next one at 26 + 60
    // + 8 = 94.
    void newLine() {
        x_ = 0;
        y_ += rowHeight_ + kGap;
        rowHeight_ = 0;
    }
    [[nodiscard]] double bottom() const { return y_ + rowHeight_; }

private:
    // Only a reference, so the area must outlive the flow; the callers keep both as locals of the
    // same block, the area declared first.
    Sprite& area_;
    double width_;
    double y_;
    double x_ = 0;
    double rowHeight_ = 0;
};

// The rows are stored as `std::string`, not as `const char*`, so whoever reads them back with
// `any_cast` has to ask for that type.
std::shared_ptr<List> list(std::initializer_list<const char*> names) {
    auto l = styled(std::make_shared<List>(), names);
    std::vector<std::any> rows;
    for (const char* r : {"Anna", "Ben", "Chloe"})
        rows.emplace_back(std::string(r));
    l->setDataProvider(std::make_shared<ListCollection>(std::move(rows)));
    return l;
}

} // namespace

// The base sections stand when the constructor returns. The two extension sections both go to the
// right column, in the order in which their callbacks run.
ThemeGallery::ThemeGallery(platform::host::Host& host, const std::shared_ptr<platform::display::Stage>& stage,
                           const std::shared_ptr<platform::display::Stage>& overlay,
                           std::shared_ptr<platform::animation::Juggler> juggler)
    : stage_(stage), juggler_(std::move(juggler)),
      runtime_(std::make_unique<core::bootstrap::Runtime>(host, stage, overlay, juggler_)),
      scope_(std::make_unique<core::bootstrap::RuntimeScope>(*runtime_)),
      loader_(std::make_shared<core::services::LoaderManager>()),
      assets_(std::make_shared<core::services::AssetsManager>()),
      theme_(std::make_unique<BaseTheme>(stage, assets_, loader_)), root_(Sprite::create()),
      content_(Sprite::create()) {
    root_->setName("themeGallery");
    root_->addChild(platform::display::Quad::create(kWidth, kHeight, 0x1B2340));
    root_->addChild(content_);
    stage->addChild(root_);
    buildBase();
    // Fitted here already, so the base sections are laid out properly however long the extensions
    // take or if they fail.
    fit();
    // The callback holds a bare `this`, which is why the destructor calls `endLifetime` before it
    // takes anything apart. It runs on failure too, with `ok` false.
    theme_->useThemeExtension(BaseThemeConfig::EXTRA_UI_EXTENSION, [this](bool ok) {
        buildExtraUi(ok);
        fit();
    });
    theme_->useThemeExtension(BaseThemeConfig::GAMEPLAY_EXTENSION, [this](bool ok) {
        buildGameplay(ok);
        fit();
    });
    // Applies the size the stage has now; the listener below deals with later changes.
    stage->fitViewport(int(stage->viewport().width), int(stage->viewport().height));
    stage->addEventListener(platform::display::EventType::RESIZE, *this, "fit",
                            [stage = stage_](platform::display::ResizeEvent& e) {
                                if (auto s = stage.lock()) s->fitViewport(e.width(), e.height());
                            });
}

ThemeGallery::~ThemeGallery() {
    endLifetime(); // the extensions' callbacks must not reach a half-destroyed gallery
    // The gallery does not own the stage through this pointer, so the stage may already be gone;
    // its listener list went with it.
    if (auto stage = stage_.lock())
        stage->removeEventListener(platform::display::EventType::RESIZE, *this, "fit");
    root_->removeFromParent(platform::display::Removal::Dispose);
    // The theme goes while the runtime scope still stands, and the scope goes before the runtime
    // it was made from, which is left to the member destruction after this body.
    theme_.reset();
    scope_.reset();
}

void ThemeGallery::fit() {
    // Everything on the 1500 x 844 design screen: shrunk evenly when the columns grew taller,
    // centred across.
    double bottom = 0;
    // A column without sections holds null and is skipped. The bounds are taken in the parent's
    // own coordinates, which the parent's scale does not change, so repeated calls do not shrink
    // the content further each time. The 6 leaves a margin below the lowest section.
    for (const auto& last : lastInColumn_)
        if (last) bottom = std::max(bottom, last->y() + last->getBounds(last->parent()).height + 6);
    // A lowest edge of 1055 gives 844 / 1055 = 0.8; the content is then 1200 wide and starts at
    // (1500 - 1200) / 2 = 150. Content that fits keeps scale 1 and is never enlarged.
    const double scale = bottom > kHeight ? kHeight / bottom : 1;
    content_->setScale(scale);
    content_->setX((kWidth - kWidth * scale) / 2);
}

// Starts a titled block in column 0 or 1 and returns its empty area for the caller to fill. A
// section must be filled before the next one in the same column is started, since its height is
// measured only at that moment.
std::shared_ptr<Sprite> ThemeGallery::section(const std::string& title, int column) {
    ++sections_;
    // Below the column's last section, now that it is built.
    double y = 6;
    // A section at y 6 that is 200 high puts the next one at 6 + 200 + 10 = 216; the first one in
    // a column stays at 6.
    if (auto& last = lastInColumn_[column]) y = last->y() + last->getBounds(last->parent()).height + 10;
    auto area = Sprite::create();
    area->setName(title);
    // The left column's flows wrap at 700 or 720, so from 16 they reach 736 at most and stay clear
    // of the right column at 790.
    area->setPosition(column == 0 ? 16 : 790, y);
    lastInColumn_[column] = area;
    content_->addChild(area);
    auto caption = label(title, {"params-mini-cream"});
    area->addChild(caption);
    // Validated at once, so that the caption already has its real size when the section is
    // measured.
    caption->validate();
    return area;
}

// Fills the left column from the buttons to the panels, then the right one from the panel colours
// to the donuts. The blocks are scopes of their own, so each has its own `area` and `flow`.
void ThemeGallery::buildBase() {
    // -- buttons ------------------------------------------------------------------------------
    {
        auto area =
            section("BUTTONS: plain, big-green, no_bg, plus, close, close-rounded, big-dark, small-dark, "
                    "big-bronce, shop arrows, disabled",
                    0);
        // Starting at 26 leaves the top of the area to the caption that `section` has put there.
        Flow flow(*area, 700, 26);
        // A width of 0 leaves the button as wide as its label and skin make it; just the height is
        // forced.
        flow.add(button("PLAY", {}), 0, 60);
        flow.add(button("GREEN", {"big-green"}), 0, 60);
        flow.add(button("NO BG", {"no_bg"}));
        flow.add(button("", {"plus"}));
        flow.add(button("", {"close"}));
        flow.add(button("", {"close-rounded"}));
        flow.add(button("DARK", {"big-dark"}), 0, 60);
        flow.add(button("SMALL", {"small-dark"}), 0, 48);
        flow.add(button("BRONZE", {"big-bronce"}), 0, 60);
        flow.add(button("", {"shop_navigation_left"}), 0, 110);
        flow.add(button("", {"shop_navigation_right"}), 0, 110);
        auto disabled = button("OFF", {});
        // Disabled before it is added, so it is laid out in the disabled state from the start.
        disabled->setIsEnabled(false);
        flow.add(disabled, 0, 60);
        auto disabledArrow = button("", {"shop_navigation_right"});
        disabledArrow->setIsEnabled(false);
        flow.add(disabledArrow, 0, 110);
    }
    // -- shadowed buttons, toggles, tabs --------------------------------------------------------
    {
        auto area = section("SHADOWED BUTTONS, CHECKS, RADIOS, SHOP TABS", 0);
        Flow flow(*area, 700, 26);
        flow.add(std::make_shared<ButtonLabelShadow>("ok", 50), 0, 60);
        flow.add(std::make_shared<ButtonLabelShadow>("cancel", 50, "params-base-white", "big-dark"), 0, 60);
        flow.add(std::make_shared<ButtonLabelShadow>("invite", 30, "params-medium-white", "big-dark"), 0, 50);
        // One sample unchecked and one checked, to show both looks side by side.
        for (bool on : {false, true}) {
            auto c = std::make_shared<Check>();
            c->setIsSelected(on);
            flow.add(c);
        }
        // Both radios join one group, which makes them alternatives; they join before their
        // selection is set.
        auto group = std::make_shared<ToggleGroup>();
        for (bool on : {true, false}) {
            auto r = std::make_shared<Radio>();
            r->setToggleGroup(group);
            r->setIsSelected(on);
            flow.add(r);
        }
        for (const char* tab : {"ENERGY", "CARDS", "PACKS"}) {
            auto t = styled(std::make_shared<ToggleButton>(), {"shop_tab"});
            t->setLabel(tab);
            // Compared as a `std::string`, since `==` on two `const char*` would compare
            // addresses. Just the middle tab is selected, so it can be seen between two unselected
            // ones.
            t->setIsSelected(std::string(tab) == "CARDS");
            flow.add(t, 150, 56);
        }
    }
    // -- progress bars and pages --------------------------------------------------------------------
    {
        auto area = section("PROGRESS BARS (plain, yellow, pink, green) AND PAGE INDICATOR", 0);
        Flow flow(*area, 700, 26);
        // Rises by 20 for each bar, so the four stand at 30, 50, 70 and 90 of 100.
        double value = 30;
        for (const char* style : {"", "yellow", "pink", "green"}) {
            auto bar = std::make_shared<ProgressBar>();
            // The empty entry stands for the plain look: no style name is added for it.
            if (*style) bar->styleNameList().add(style);
            bar->setMaximum(100);
            bar->setValue(value);
            value += 20;
            flow.add(bar, 160, 30);
        }
        auto pages = std::make_shared<PageIndicator>();
        pages->setPageCount(5);
        pages->setSelectedIndex(1);
        flow.add(pages);
    }
    // -- labels -----------------------------------------------------------------------------------
    {
        auto area = section("LABELS  (params-size-colour-font)", 0);
        Flow flow(*area, 700, 26);
        // The caption of each sample is its style name without the first seven characters,
        // "params-": "params-mini-white" shows as "mini-white".
        for (const char* style :
             {"params-mini-white", "params-small-cyan", "params-medium_small-yellow",
              "params-medium-turquoise", "params-base-green", "params-base_big-bright_blue",
              "params-pre_big-bright_green", "params-big-cream", "params-giant-dark_yellow",
              "params-small-grey-gral", "params-medium-black-gral", "params-base-brown",
              "params-base-chicken_yellow", "params-base-orange", "params-medium-shadow"})
            flow.add(label(std::string(style).substr(7), {style}));
        flow.add(label("plain label", {}));
    }
    // -- panels -----------------------------------------------------------------------------------
    {
        auto area = section(
            "PANELS (plain, item_image, shop_items_panel, shop_items_most_sold_panel, insideItemsPanel, "
            "shopBg)",
            0);
        Flow flow(*area, 720, 26);
        for (const char* style : {"", "item_image", "shop_items_panel", "shop_items_most_sold_panel",
                                  "insideItemsPanel", "shopBg"}) {
            auto p = std::make_shared<Panel>();
            if (*style) p->styleNameList().add(style);
            // Six panels of 110 with five gaps of 8 take 700, so they share one row of the 720
            // available.
            flow.add(p, 110, 110);
        }
    }
    // -- panel colour classes and an alert ----------------------------------------------------------
    {
        auto area = section("PANEL COLOUR CLASSES", 1);
        Flow flow(*area, 720, 22);
        for (const char* cls : {"default", "turquoise", "yellow", "flamingo", "blue cantoso", "golden"}) {
            // Each sample is put together by hand: the body starts at 12 and the strip at 0 with a
            // height of 30, so the strip covers the top 18 units of the body.
            auto box = Sprite::create();
            auto body = theme_->getBaseContainerBg(cls);
            auto strip = theme_->getBaseContainerHeader(cls);
            // Body and strip are each optional: a class for which the theme gives none of one
            // still shows its name and the other part.
            if (body) {
                body->setWidth(104);
                body->setHeight(80);
                body->setY(12);
                box->addChild(body);
            }
            auto name = label(cls, {"params-mini-white"});
            box->addChild(name);
            // The strip's width depends on the name's, so the name is validated first. A name 60
            // wide leaves the strip at its minimum of 90; one 85 wide makes it 105 and sits at x
            // 10.
            name->validate();
            if (strip) {
                strip->setWidth(std::max(90.0, name->width() + 20));
                strip->setHeight(30);
                // The name is the last child at this point, so this index slips the strip in just
                // below it: over the body, if there is one, and under the text.
                box->addChildAt(strip, box->numChildren() - 1);
                name->setPosition((strip->width() - name->width()) / 2, (30 - name->height()) / 2);
            }
            flow.add(box);
        }
    }
    {
        auto area = section("ALERT (negative) AND LISTS (plain, inbox, challengeList)", 1);
        auto alert = styled(std::make_shared<Alert>(), {"negative"});
        alert->setTitle("NO ENERGY");
        alert->setMessage("You need more energy to play this level.");
        alert->setButtonsDataProvider(std::make_shared<ListCollection>(
            std::vector<std::any>{ButtonGroupItem{"LATER", {}}, ButtonGroupItem{"BUY", {}}}));
        // Alert and lists are placed by hand, without a `Flow`. The limit of 320 keeps the alert
        // clear of the first list, which starts at 330.
        alert->setMaxWidth(320);
        alert->setPosition(0, 54);
        area->addChild(alert);
        double x = 330;
        // The first, empty set of names gives the plain list. Each list is 120 wide and the step
        // is 128, so they start at 330, 458 and 586.
        for (auto names : {std::initializer_list<const char*>{}, {"inbox"}, {"challengeList"}}) {
            auto l = list(names);
            l->setPosition(x, 30);
            l->setSize(120, 180);
            area->addChild(l);
            x += 128;
        }
    }
    // -- a shelf of tiles ---------------------------------------------------------------------------
    {
        auto area =
            section("SCROLL CONTAINER (tiles, insideItemsPanel) AND LOADING DONUTS (ring, hint, pie)", 1);
        auto shelf = styled(std::make_shared<ScrollContainer>(), {"insideItemsPanel"});
        // A fixed size of 300 by 130, so that the container has an area of its own to scroll the
        // six tiles in and ends before the donuts at 330.
        shelf->setSize(300, 130);
        shelf->setPosition(0, 26);
        for (int i = 0; i < 6; ++i)
            shelf->addItem(button(std::to_string(i + 1), {}));
        area->addChild(shelf);
        const struct {
            double outer, inner, shown;
            core::view::LoadingDonutStyle style;
        } donuts[] = {
            {30, 15, 0.25, {}},
            {46, 38, 0.6, {.fillColor = 0xF1E370, .backgroundFillColor = 0x828594, .borderColor = 0x736D45}},
            {40, 0, 0.85, {.fillColor = 0x259C05, .backgroundFillColor = 0x134F03}}};
        double x = 330;
        for (const auto& d : donuts) {
            auto donut = std::make_shared<core::view::LoadingDonut>(d.outer, d.inner, 1.0, d.style);
            // Advanced by hand by a different amount for each donut, so that the three are seen at
            // different stages.
            donut->advanceTime(d.shown);
            donut->setPosition(x, 30);
            area->addChild(donut);
            // Moves on by the measured width, as the donuts differ in size.
            x += donut->width() + 20;
        }
    }
}

// Runs once the load has ended, with its outcome. The section is created in both cases, so a
// failed load shows as a note in the gallery and not as a gap nobody notices.
void ThemeGallery::buildExtraUi(bool loaded) {
    auto area = section("EXTRA UI: CARD BUTTONS (cards + pagination, filters, close) AND CARD TEXT (cd)", 1);
    if (!loaded) {
        // `addChild` hands back the label, so `setY` moves the note to where the samples would
        // have started.
        area->addChild(label("the extra UI extension did not load", {"params-small-white"}))->setY(26);
        return;
    }
    Flow flow(*area, 720, 26);
    for (const char* style : {"pagination_prev", "pagination_next", "close"})
        flow.add(button("", {"cards", style}));
    for (const char* style : {"filter_all", "filter_booster", "filter_special", "filter_exlusive",
                              "filter_time", "filter_hint", "filter_multiplier"}) {
        auto t = styled(std::make_shared<ToggleButton>(), {"cards", style});
        // The filters are shown by their skins alone, so they get no text renderer.
        t->setHasLabelTextRenderer(false);
        // Two of the seven are selected, so that both states can be compared in the same row.
        t->setIsSelected(std::string(style) == "filter_booster" || std::string(style) == "filter_time");
        flow.add(t, 60, 60);
    }
    // Gives the card text a row of its own, even if there is room left beside the filters.
    flow.newLine();
    auto card = Sprite::create();
    card->addChild(platform::display::Quad::create(380, 44, 0xF3E5C0));
    // The shadow is added first because later children are drawn on top. It sits one unit right
    // and down of the front text: 11 and 3 against 10 and 2.
    for (const char* role : {"shadow", "front"}) {
        auto text = std::make_shared<TextFieldTextRenderer>();
        // The three names work together: the colour style, the role within it and the card
        // description style itself. All are set before the card is added and themed.
        text->styleNameList().add("main_style_1");
        text->styleNameList().add(role);
        text->styleNameList().add("cd");
        // The stars mark the run to highlight and are not meant to be shown; both copies get the
        // same raw text, so that their letters line up.
        text->setText("Find **two** objects");
        text->setWidth(360);
        text->setPosition(std::string(role) == "shadow" ? 11 : 10, std::string(role) == "shadow" ? 3 : 2);
        card->addChild(text);
    }
    flow.add(card);
}

// The counterpart of `buildExtraUi` for the styles that `GamePlayExtension` registers; it too
// leaves a note when the load has failed.
void ThemeGallery::buildGameplay(bool loaded) {
    auto area =
        section("GAMEPLAY: bars, header buttons, counter, results and leaderboard buttons, labels", 1);
    if (!loaded) {
        area->addChild(label("the gameplay extension did not load", {"params-small-white"}))->setY(26);
        return;
    }
    Flow flow(*area, 720, 26);
    auto top = styled(std::make_shared<Header>(), {"gameplay_header"});
    top->setTitle("");
    flow.add(top, 240, 50);
    auto bottom = styled(std::make_shared<Header>(), {"gameplay_header_bottom"});
    flow.add(bottom, 140, 60);
    for (const char* style : {"gameplay_header_close_button", "gameplay_header_sound_button",
                              "gameplay_header_fullscreen_button"}) {
        auto b = button("", {style});
        // Their skins are complete pictures, so no label is wanted.
        b->setHasLabelTextRenderer(false);
        flow.add(b, 50, 50);
    }
    // Passing 0 as the width keeps the 140 that the counter's initializer sets; the height is
    // given here.
    flow.add(button("12/20", {"gameplay_objects_counter"}), 0, 60);
    flow.newLine();
    // The style name is added on top of those the constructor arguments bring, and before the
    // button is added, so that the extension's initializer finds it.
    flow.add(styled(std::make_shared<ButtonLabelShadow>("again", 50), {"gameplay_secondary"}), 0, 56);
    flow.add(styled(std::make_shared<ButtonLabelShadow>("send", 30, "params-medium-white"),
                    {"leaderboard_send_energy"}),
             0, 50);
    flow.add(styled(std::make_shared<ButtonLabelShadow>("invite", 30, "params-medium-white"),
                    {"leaderboard_invite"}),
             0, 50);
    flow.add(label("SCORE", {"gameplay_header_label_orange"}));
    flow.add(label("1250", {"gameplay_header_label_white"}));
    // This label's colour, 0x332814, is dark and would hardly show on the gallery's dark blue
    // background, so it gets a light quad beneath it. The sprite makes both one item for the flow.
    auto paper = Sprite::create();
    paper->addChild(platform::display::Quad::create(90, 34, 0xF3E5C0));
    paper->addChild(label("Lamp", {"gameplay_object_label"}))->setPosition(8, 4);
    flow.add(paper);
}

} // namespace game::theme

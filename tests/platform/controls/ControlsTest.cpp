// The controls one by one: text renderer, label, button, progress bar, page indicator, tab bar with
// a screen navigator, alerts on the pop-up layer, image loader, header, a list's fixed scroll bar
// and its default rows. Real fonts (measuring needs no GL).
#include "platform/animation/Juggler.h"
#include "platform/backends/native/SdlFontEngine.h"
#include "platform/controls/Alert.h"
#include "platform/controls/DefaultListItemRenderer.h"
#include "platform/controls/Header.h"
#include "platform/controls/ImageLoader.h"
#include "platform/controls/Label.h"
#include "platform/controls/List.h"
#include "platform/controls/PageIndicator.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/ScreenNavigator.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/TabBar.h"
#include "platform/controls/ThemeWatcher.h"
#include "platform/controls/ToggleButton.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"
#include "platform/display/TouchProcessor.h"
#include "platform/host/FontEngine.h"
#include "platform/host/Log.h"
#include "platform/host/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using display::TouchPhase;

namespace {

// Gives each test a stage and a real font engine. The queue, the pop-up manager and the default
// font engine are shared by the whole process, so SetUp and TearDown bring them to a known state;
// a test that sets another global default has to clear it itself.
class ControlsTest : public ::testing::Test {
protected:
    std::shared_ptr<backends::native::SdlFontEngine> fonts =
        std::make_shared<backends::native::SdlFontEngine>();
    std::shared_ptr<display::Stage> stage = display::Stage::create(1500, 844);
    // Built from the stage, so it has to be declared after it: members are initialised in the
    // order of declaration.
    display::TouchProcessor touches{stage};
    events::Trackable owner;
    // What the listeners and button actions report, in the order in which it happened.
    std::vector<std::string> events;

    // The faces are registered before the engine becomes the default, so a text field that picks
    // it up finds them. The last call clears controls still queued from earlier.
    void SetUp() override {
        host::registerStandardFaces(*fonts);
        display::TextField::setDefaultFontEngine(fonts);
        ValidationQueue::main().validateNow();
    }
    // Pop-ups go while the manager still has its root. The queue is emptied before the font engine
    // is withdrawn, because a control that is still waiting may have text to measure.
    void TearDown() override {
        PopUpManager::main().removeAllPopUps(true);
        PopUpManager::main().setRoot(nullptr);
        PopUpManager::setDefaultOverlayFactory({});
        ValidationQueue::main().validateNow();
        display::TextField::setDefaultFontEngine(nullptr);
    }
    void validate() { ValidationQueue::main().validateNow(); }
    // Appends the given word to events at each dispatch. The word is captured by value, since the
    // listener lives on after this call returns.
    void record(events::EventDispatcher& d, const std::string& type, const std::string& as) {
        d.addEventListener(type, owner, "record " + as, [this, as] { events.push_back(as); });
    }
    // Returns a text renderer that is on the stage and validated, so its width and height can be
    // read at once. Later changes to it need another validate().
    std::shared_ptr<TextFieldTextRenderer> renderer(const std::string& text) {
        auto r = std::make_shared<TextFieldTextRenderer>();
        r->setFont(host::FontEngine::SANS_FACE, 24, 0xFFFFFF);
        r->setText(text);
        stage->addChild(r);
        r->validate();
        return r;
    }
};

// A grey quad with a size of its own, used wherever a skin, icon or screen is needed.
std::shared_ptr<display::Quad> box(double w, double h) {
    return display::Quad::create(w, h, 0x808080);
}

} // namespace

// -- text -------------------------------------------------------------------------------------

TEST_F(ControlsTest, TextRendererShowsMarkupOnlyWhereEnabled) {
    const std::string marked = "<font color='#ff0000'>red</font> words";
    auto plain = renderer(marked);
    auto html = renderer(marked);
    // Markup is off by default; switching it on changes the layout only with the next validation.
    html->setIsHTML(true);
    html->validate();
    EXPECT_GT(plain->width(), html->width()); // the tags are shown as text
    const auto& lines = html->textField()->layout().lines;
    ASSERT_EQ(lines.size(), 1u);
    // The colour changes after the first word, so the line splits into at least two runs, and the
    // first holds the word without its tags.
    ASSERT_GE(lines[0].runs.size(), 2u);
    EXPECT_EQ(lines[0].runs[0].text, "red");
    EXPECT_EQ(lines[0].runs[0].color, 0xFF0000u);
    EXPECT_EQ(plain->textField()->layout().lines[0].text, marked);
}

TEST_F(ControlsTest, TextRendererMarginsAndWrapping) {
    auto r = renderer("Share your progress with your friends");
    // Taken while the text is still on one line, as the measure for the checks below.
    const double oneLine = r->height();
    const double natural = r->width();
    r->setLeftMargin(5);
    r->setRightMargin(5);
    r->validate();
    // Margins are added to the measured text: 5 on the left and 5 on the right make 10.
    EXPECT_DOUBLE_EQ(r->width(), natural + 10);

    r->setWordWrap(true);
    r->setWidth(150);
    r->validate();
    EXPECT_DOUBLE_EQ(r->width(), 150);
    // Two full lines already pass; the 1 leaves room for rounding.
    EXPECT_GT(r->height(), 2 * oneLine - 1); // several lines

    // A wrapping renderer with a maximum stays as narrow as a short text.
    auto shortText = renderer("OK");
    shortText->setWordWrap(true);
    // The maximum is a limit and not a target, so two letters do not spread to 450.
    shortText->setMaxWidth(450);
    shortText->validate();
    EXPECT_LT(shortText->width(), 100);
}

TEST_F(ControlsTest, DefaultTextRendererFactoryIsUsedUnlessAControlHasItsOwn) {
    // Applies to every control without a factory of its own, so it is set before the labels need
    // their renderers.
    setDefaultTextRendererFactory([] {
        auto r = std::make_shared<TextFieldTextRenderer>();
        r->setName("default renderer");
        return r;
    });
    auto label = std::make_shared<Label>("Hello");
    auto own = std::make_shared<Label>("Hello");
    own->setTextRendererFactory([] {
        auto r = std::make_shared<TextFieldTextRenderer>();
        r->setName("own renderer");
        return r;
    });
    stage->addChild(label);
    stage->addChild(own);
    // The renderers are already there before the queue has run.
    EXPECT_EQ(label->textRenderer()->name(), "default renderer");
    EXPECT_EQ(own->textRenderer()->name(), "own renderer");
    // Clears the shared default for later tests. The labels keep the renderers they have, so the
    // validation below still measures with them.
    setDefaultTextRendererFactory({});
    validate();
    EXPECT_GT(label->width(), 0);
    EXPECT_DOUBLE_EQ(label->width(), label->textRenderer()->width());
}

// -- buttons ----------------------------------------------------------------------------------

TEST_F(ControlsTest, ButtonMeasuresSkinOrContentAndPlacesTheIcon) {
    auto b = std::make_shared<Button>();
    b->setDefaultSkin(box(200, 66));
    b->setLabel("GO");
    b->setPadding(10);
    stage->addChild(b);
    b->validate();
    // The short label with its 20 of padding needs less than 200, so the skin decides.
    EXPECT_DOUBLE_EQ(b->width(), 200); // the skin is larger than the content
    EXPECT_DOUBLE_EQ(b->height(), 66);
    EXPECT_DOUBLE_EQ(b->currentSkin()->width(), 200);

    b->setLabel("A MUCH LONGER LABEL THAN THE SKIN");
    b->validate();
    // Here the label is the wider one: its own width plus 10 of padding on each side.
    EXPECT_DOUBLE_EQ(b->width(), b->labelTextRenderer()->width() + 20);

    struct Case {
        IconPosition position;
        // Tells in the trace which position failed.
        const char* what;
    };
    for (const Case c : {Case{IconPosition::Top, "top"}, Case{IconPosition::Right, "right"},
                         Case{IconPosition::Bottom, "bottom"}, Case{IconPosition::Left, "left"}}) {
        SCOPED_TRACE(c.what);
        auto icon = box(20, 20);
        // A fresh icon takes the place of the last one, so each round starts with an icon that has
        // not been placed yet.
        b->setDefaultIcon(icon);
        b->setIconPosition(c.position);
        b->validate();
        const auto& l = *b->labelTextRenderer();
        // Compares the edges that face each other: the icon's far edge lies 20 from its origin,
        // the label's at its own width or height. Touching is allowed, overlapping is not.
        switch (c.position) {
        case IconPosition::Top:
            EXPECT_LE(icon->y() + 20, l.y());
            break;
        case IconPosition::Bottom:
            EXPECT_GE(icon->y(), l.y() + l.height());
            break;
        case IconPosition::Left:
            EXPECT_LE(icon->x() + 20, l.x());
            break;
        case IconPosition::Right:
            EXPECT_GE(icon->x(), l.x() + l.width());
            break;
        }
    }
}

TEST_F(ControlsTest, SkinsFollowStateSelectionAndEnabled) {
    // All the same size, because the checks compare which object is shown and not how large it is.
    auto up = box(100, 50), down = box(100, 50), off = box(100, 50), selected = box(100, 50);
    auto b = std::make_shared<ToggleButton>();
    // Without a label the skin alone gives the button its size and its touch area.
    b->setHasLabelTextRenderer(false);
    b->setDefaultSkin(up);
    b->setSkin(ButtonState::Down, down);
    b->setSkin(ButtonState::Disabled, off);
    b->setDefaultSelectedSkin(selected);
    stage->addChild(b);
    validate();
    EXPECT_EQ(b->currentSkin(), up);
    touches.injectTouch(1, TouchPhase::Began, 50, 25);
    validate();
    EXPECT_EQ(b->currentSkin(), down);
    touches.injectTouch(1, TouchPhase::Ended, 50, 25);
    validate();
    // The touch that showed the down skin ends as a tap, and that toggles the selection.
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(b->currentSkin(), selected);
    b->setIsEnabled(false);
    validate();
    EXPECT_EQ(b->currentSkin(), selected); // no selected-disabled skin: the selected default
    // The selection can be changed from code while the button is disabled. Once it is off, the
    // skin for the disabled state applies again.
    b->setIsSelected(false);
    validate();
    EXPECT_EQ(b->currentSkin(), off);
    EXPECT_EQ(up->parent(), nullptr); // only the current skin is a child
}

// -- progress bar -----------------------------------------------------------------------------

TEST_F(ControlsTest, ProgressBarFillFollowsTheTweenedValue) {
    auto bar = std::make_shared<ProgressBar>();
    bar->setBackgroundSkin(box(10, 45));
    // Its own width of 10 does not matter later, since the bar sets the width from the value.
    auto fill = box(10, 35);
    bar->setFillSkin(fill);
    bar->setMaximum(100);
    // With 5 of padding on each side, 210 leaves 200 for a full fill.
    bar->setSize(210, 45);
    bar->setPadding(5);
    stage->addChild(bar);
    validate();
    EXPECT_FALSE(fill->visible()); // at the minimum

    auto juggler = std::make_shared<animation::Juggler>();
    // Animates the property by name from 0 to 50 over two seconds; linear makes half the time half
    // the way.
    juggler->tween(bar, 2.0, {{ProgressBar::VALUE, 50.0}}, {.transition = "linear"});
    juggler->advanceTime(1.0);
    validate();
    EXPECT_DOUBLE_EQ(bar->value(), 25);
    EXPECT_TRUE(fill->visible());
    // A value of 25 out of 100 is a quarter of the 200 available, so the fill is 50 wide and
    // starts behind the padding.
    EXPECT_DOUBLE_EQ(fill->width(), 200 * 0.25);
    EXPECT_DOUBLE_EQ(fill->x(), 5);
    // Brings the total to 2.5 seconds, past the end of the tween, and the value stops at 50
    // exactly.
    juggler->advanceTime(1.5);
    validate();
    EXPECT_DOUBLE_EQ(bar->value(), 50);
    // The limit applies in the setter itself, so no validation is needed before reading the value.
    bar->setValue(500);
    EXPECT_DOUBLE_EQ(bar->value(), 100); // clamped
}

// -- page indicator, tab bar, screens ----------------------------------------------------------

TEST_F(ControlsTest, PageIndicatorSymbolsAndTaps) {
    auto pages = std::make_shared<PageIndicator>();
    pages->setNormalSymbolFactory([] { return box(10, 10); });
    // Larger than the normal symbol and named, so both the total width and the name tell which
    // symbol is selected.
    pages->setSelectedSymbolFactory([] {
        auto q = box(14, 14);
        q->setName("selected");
        return q;
    });
    pages->setGap(6);
    pages->setPageCount(3);
    stage->addChild(pages);
    validate();
    // Two normal symbols, one selected symbol and two gaps: 10 + 10 + 14 + 12 = 46.
    EXPECT_DOUBLE_EQ(pages->width(), 10 + 10 + 14 + 2 * 6);
    EXPECT_EQ(pages->symbols()[0]->name(), "selected");
    record(*pages, PageIndicator::CHANGE, "change");
    // Hits the middle of the third symbol, which is 10 wide; 7 is half the height of the tallest
    // one.
    touches.injectTap(pages->symbols()[2]->x() + 5, 7);
    EXPECT_EQ(pages->selectedIndex(), 2);
    // The index changes with the tap, but the symbols are exchanged only in the next validation.
    validate();
    EXPECT_EQ(pages->symbols()[2]->name(), "selected");
    pages->setPageCount(2); // the selection follows into range
    EXPECT_EQ(pages->selectedIndex(), 1);
    // The tap below is on the first symbol and would otherwise select page 0.
    pages->setTouchable(false);
    touches.injectTap(5, 7);
    EXPECT_EQ(pages->selectedIndex(), 1);
    // One change came from the tap and one from the smaller page count; the tap on the untouchable
    // indicator added none.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ControlsTest, TabBarSelectsTabsAndDrivesAScreenNavigator) {
    ThemeWatcher theme(*stage);
    // Reaches only toggle buttons that carry the style name below, which the tab bar gives its
    // tabs. The watcher is in place before the bar is added to the stage.
    theme.registerInitializer<ToggleButton>(
        [](ToggleButton& t) {
            t.setDefaultSkin(box(100, 40));
            t.setMinWidth(181);
        },
        std::string("shop_tab"));
    auto tabs = std::make_shared<TabBar>();
    tabs->setCustomTabStyleName("shop_tab");
    // The tabs keep their own width instead of sharing the 600, which leaves space for the
    // centring to divide.
    tabs->setDistributeTabSizes(false);
    tabs->setHorizontalAlign(HorizontalAlign::Center);
    tabs->setSize(600, 40);
    std::vector<std::any> items;
    for (const char* id : {"energyScreen", "cardsScreen"})
        items.emplace_back(Object{{"label", id}, {"id", id}});
    tabs->setDataProvider(std::make_shared<ListCollection>(items));
    // Setting the data provider selects the first item at once, before the CHANGE listener below
    // exists. That is why the first screen has to be shown by hand further down.
    EXPECT_EQ(tabs->selectedIndex(), 0);

    auto nav = std::make_shared<ScreenNavigator>();
    nav->addScreen("energyScreen", box(300, 200));
    nav->addScreen("cardsScreen", box(300, 200));
    tabs->addEventListener(TabBar::CHANGE, owner, "show", [&] {
        // The pointer form of any_cast gives null instead of throwing when the selected item holds
        // no Object.
        const auto* item = std::any_cast<Object>(&tabs->selectedItem());
        if (item) nav->showScreen((*item)["id"].get<std::string>());
    });
    nav->addEventListener(ScreenNavigator::CHANGE, owner, "nav",
                          [&] { events.push_back(nav->activeScreenID()); });
    // Moves the screens below the bar, which is 40 high. The navigator is added last and would
    // otherwise lie over the tabs and take their taps.
    nav->setY(100);
    stage->addChild(tabs);
    stage->addChild(nav);
    nav->showScreen("energyScreen");
    validate();
    ASSERT_EQ(tabs->tabs().size(), 2u);
    EXPECT_DOUBLE_EQ(tabs->tabs()[0]->width(), 181); // the minimum wins over the skin
    // Two tabs of 181 take 362 of the 600, so the first starts at 238 / 2 = 119.
    EXPECT_DOUBLE_EQ(tabs->tabs()[0]->x(), (600 - 362) / 2.0);
    EXPECT_TRUE(tabs->tabs()[0]->isSelected());

    touches.injectTap(tabs->tabs()[1]->x() + 50, 20);
    validate();
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_TRUE(tabs->tabs()[1]->isSelected());
    EXPECT_FALSE(tabs->tabs()[0]->isSelected());
    touches.injectTap(tabs->tabs()[1]->x() + 50, 20); // the selected tab again: no change
    EXPECT_EQ(nav->activeScreenID(), "cardsScreen");
    // The first entry comes from the direct call and the second from the first tap; tapping the
    // selected tab again adds nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"energyScreen", "cardsScreen"}));
    // The screen that was shown before has been taken out, so only the active one is a child.
    EXPECT_EQ(nav->numChildren(), 1);

    host::log::Capture log;
    // An unknown id gives null and a log entry that names it, with no exception.
    EXPECT_EQ(nav->showScreen("nope"), nullptr);
    EXPECT_TRUE(log.contains("nope"));
}

// -- alerts and pop-ups ------------------------------------------------------------------------

TEST_F(ControlsTest, AlertButtonsRunTheirActionAndCloseTheAlert) {
    // This form of show() is given no stage, so the shared manager must know its root first.
    PopUpManager::main().setRoot(stage);
    PopUpManager::setDefaultOverlayFactory([] {
        auto q = display::Quad::create(1500, 844, 0x000000);
        q->setAlpha(0.75);
        q->setName("overlay");
        return q;
    });
    // Fills the whole stage under the overlay, to reveal any tap that is let through.
    auto beneath = std::make_shared<Button>();
    beneath->setHasLabelTextRenderer(false);
    beneath->setDefaultSkin(box(1500, 844));
    stage->addChild(beneath);
    record(*beneath, Button::TRIGGERED, "beneath");

    // Held weakly, so that the test can tell when the alert is really gone.
    std::weak_ptr<Alert> weak = Alert::show(
        "Do you want to buy this item?", "SHOP",
        {{"OK", [this] { events.push_back("ok"); }}, {"CANCEL", [this] { events.push_back("cancel"); }}});
    auto alert = weak.lock();
    ASSERT_TRUE(alert);
    auto page = stage->addChild(display::Sprite::create()); // opened after the alert: beneath it
    // The layer has to remain the topmost child although the page was added after it.
    EXPECT_EQ(stage->getChildIndex(PopUpManager::main().layer().get()), stage->numChildren() - 1);
    EXPECT_LT(stage->getChildIndex(page.get()), stage->numChildren() - 1);
    // Records the label of the pressed button, which travels as the event's data.
    alert->addEventListener(Alert::CLOSE, owner, "close", [this](events::Event& e) {
        if (const auto* item = e.dataAs<ButtonGroupItem>()) events.push_back("close " + item->label);
    });
    validate();
    EXPECT_TRUE(PopUpManager::main().isPopUp(alert.get()));
    EXPECT_EQ(PopUpManager::main().layer()->numChildren(), 2); // overlay and alert
    EXPECT_NEAR(alert->x() + alert->width() / 2, 750, 1);
    auto group = alert->buttonGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->buttons().size(), 2u);
    EXPECT_EQ(group->buttons()[1]->label(), "CANCEL");

    touches.injectTap(5, 5); // the overlay takes it
    EXPECT_TRUE(events.empty());

    // A point 5 units inside the second button, turned into stage coordinates because touches are
    // injected there.
    const auto centre = group->buttons()[1]->localToGlobal({5, 5});
    // Gives up the test's own reference; if it were kept, the alert would outlive its closing and
    // the expiry check would fail.
    alert.reset();
    touches.injectTap(centre.x, centre.y);
    // Shows the order: the action of the button first, then the CLOSE event.
    EXPECT_EQ(events, (std::vector<std::string>{"cancel", "close CANCEL"}));
    EXPECT_TRUE(weak.expired()); // removed and disposed
    EXPECT_EQ(PopUpManager::main().popUpCount(), 0);
    EXPECT_EQ(PopUpManager::main().layer()->numChildren(), 0); // its overlay went with it
    // The same point that the overlay blocked before now reaches the button.
    touches.injectTap(5, 5);
    EXPECT_EQ(events.back(), "beneath");
}

TEST_F(ControlsTest, AnAlertWithoutButtonsWaitsForCode) {
    PopUpManager::main().setRoot(stage);
    std::weak_ptr<Alert> weak = Alert::show("...Waiting for the store...", "SHOP");
    auto alert = weak.lock();
    validate();
    // No buttons were passed, so there is no group, and the height comes from the title and
    // message alone.
    EXPECT_EQ(alert->buttonGroup(), nullptr);
    EXPECT_GT(alert->height(), 0);
    // Nothing in the alert can be pressed to end it, so the code that opened it has to do so.
    alert->close();
    alert.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(PopUpManager::main().popUpCount(), 0);
}

TEST_F(ControlsTest, AlertMessageWrapsWithinTheMaximumWidthAndTheFactoryIsUsed) {
    PopUpManager::main().setRoot(stage);
    // Used by the next show(), which is how the width limit, padding and style name reach an alert
    // the test does not build itself.
    Alert::setDefaultAlertFactory([] {
        auto a = std::make_shared<Alert>();
        a->setMaxWidth(450);
        a->setPadding(20);
        a->styleNameList().add("negative");
        return a;
    });
    // The long run of letters offers no space to break at, so it tests breaking inside a word.
    auto alert = Alert::show(std::string(40, 'x') + " " + std::string(200, 'y') + " words that go on and on",
                             "FAILED", {{"OK", {}}});
    validate();
    EXPECT_LE(alert->width(), 450);
    // What is left for the text: 450 less 20 of padding on each side.
    EXPECT_LE(alert->messageTextRenderer()->width(), 410);
    EXPECT_TRUE(alert->styleNameList().contains("negative"));
    // The factory is static and TearDown does not clear it, so it is cleared here.
    Alert::setDefaultAlertFactory({});
}

TEST_F(ControlsTest, PopUpsWithoutARootAreRefusedWithAnError) {
    host::log::Capture log;
    auto q = box(10, 10);
    // No root has been set in this test, and TearDown takes away the one an earlier test used.
    PopUpManager::main().addPopUp(q);
    EXPECT_FALSE(PopUpManager::main().isPopUp(q.get()));
    EXPECT_EQ(log.count(host::log::Level::Error), 1u);
}

// -- image loader -----------------------------------------------------------------------------

TEST_F(ControlsTest, ImageLoaderFitsTexturesAndIgnoresStaleLoads) {
    auto loader = std::make_shared<ImageLoader>();
    // Requests wait here with their completions, so the test decides when, and in which order,
    // they finish.
    std::vector<std::pair<std::string, ImageLoader::Completion>> pending;
    loader->setUrlLoader(
        [&](const std::string& url, ImageLoader::Completion done) { pending.emplace_back(url, done); });
    loader->setSize(100, 100);
    stage->addChild(loader);
    record(*loader, ImageLoader::COMPLETE, "complete");
    record(*loader, ImageLoader::ERROR, "error");

    loader->setSource("https://pictures/a.png");
    // Replaces the source while the first load is still open; from here on only the second result
    // counts.
    loader->setSource("https://pictures/b.png");
    ASSERT_EQ(pending.size(), 2u);
    pending[0].second(display::Texture::fromColor(10, 10, 0xFF0000)); // a, too late: ignored
    EXPECT_FALSE(loader->isLoaded());
    pending[1].second(display::Texture::fromColor(200, 100, 0x00FF00));
    validate();
    EXPECT_TRUE(loader->isLoaded());
    EXPECT_EQ(events, (std::vector<std::string>{"complete"}));
    auto* image = dynamic_cast<display::Image*>(loader->getChildAt(0).get());
    ASSERT_NE(image, nullptr);
    // The 200 by 100 texture is scaled by one half to fit the 100 by 100 loader, which gives 100
    // by 50. The remaining 50 is split above and below, so y is 25.
    EXPECT_DOUBLE_EQ(image->width(), 100); // fitted, centred
    EXPECT_DOUBLE_EQ(image->height(), 50);
    EXPECT_DOUBLE_EQ(image->y(), 25);

    loader->setSource("https://pictures/missing.png");
    // A null texture reports that the load failed.
    pending.back().second(nullptr);
    EXPECT_EQ(events.back(), "error");

    loader->setSource("https://pictures/late.png");
    // Copied out so that it can be called after the loader has been destroyed, as a slow download
    // would do.
    auto late = pending.back().second;
    loader->dispose();
    loader.reset();
    late(display::Texture::fromColor(1, 1, 0)); // the loader is gone: nothing happens
}

// -- header -----------------------------------------------------------------------------------

TEST_F(ControlsTest, HeaderPlacesLeftCentreAndRightItems) {
    auto header = std::make_shared<Header>();
    auto left = box(40, 20), right = box(30, 40), centre = box(100, 10);
    header->setLeftItems({left});
    header->setRightItems({right});
    header->setCenterItems({centre});
    header->setPaddingLeft(150);
    header->setPaddingRight(150);
    header->setVerticalAlign(VerticalAlign::Bottom);
    header->setSize(1000, 88);
    stage->addChild(header);
    validate();
    // The left item starts right after the padding, and the right one ends 150 before the edge, at
    // 820. The centre item sits in the middle of the full width: (1000 - 100) / 2 = 450.
    EXPECT_DOUBLE_EQ(left->x(), 150);
    EXPECT_DOUBLE_EQ(right->x(), 1000 - 150 - 30);
    EXPECT_DOUBLE_EQ(centre->x(), 450);
    // Bottom alignment puts each item's lower edge at 88: 88 - 20 = 68 here and 88 - 40 = 48 for
    // the taller one.
    EXPECT_DOUBLE_EQ(left->y(), 68);
    EXPECT_DOUBLE_EQ(right->y(), 48);
}

// -- list parts -------------------------------------------------------------------------------

TEST_F(ControlsTest, AFixedScrollBarNarrowsTheViewAndItsThumbScrollsTheList) {
    auto list = std::make_shared<List>();
    // A fixed bar takes its width away from the rows, as the visibleWidth() check below shows.
    list->setScrollBarDisplayMode(ScrollBarDisplayMode::Fixed);
    list->setInteractionMode(ScrollInteractionMode::TouchAndScrollBars);
    list->setVerticalScrollBarFactory([] {
        auto bar = std::make_shared<ScrollBar>();
        // The thumb is 100 high, which matters below: the distance it can travel is the bar's
        // height less its own.
        bar->setThumbFactory([] {
            auto b = std::make_shared<Button>();
            b->setDefaultSkin(box(20, 100));
            return b;
        });
        return bar;
    });
    // Far more rows than fit into 400, so that the bar is needed and there is a long way to
    // scroll.
    std::vector<std::any> rows;
    for (int i = 0; i < 1000; ++i)
        rows.emplace_back(std::to_string(i));
    list->setDataProvider(std::make_shared<ListCollection>(rows));
    list->setSize(400, 400);
    stage->addChild(list);
    validate();
    auto bar = list->verticalScrollBar();
    ASSERT_TRUE(bar && bar->visible());
    // Scrolling settles in one pass: the bar's room is not measured again and again.
    list->setVerticalScrollPosition(500);
    validate();
    EXPECT_LE(ValidationQueue::main().lastPassRounds(), 2);
    // Back to the top, so that the thumb starts at the beginning of its travel and the drag alone
    // gives the final position.
    list->setVerticalScrollPosition(0);
    validate();
    EXPECT_DOUBLE_EQ(bar->x(), 400 - bar->width());
    EXPECT_DOUBLE_EQ(list->visibleWidth(), 400 - bar->width());
    EXPECT_DOUBLE_EQ(list->itemToItemRenderer(0)->width(), list->visibleWidth());

    const auto thumb = bar->thumb()->localToGlobal({10, 10});
    touches.injectTouch(1, TouchPhase::Began, thumb.x, thumb.y);
    touches.injectTouch(1, TouchPhase::Moved, thumb.x, thumb.y + 150);
    touches.injectTouch(1, TouchPhase::Ended, thumb.x, thumb.y + 150);
    validate();
    const double travel = bar->height() - bar->thumb()->height();
    // The thumb's share of its travel equals the list's share of its scroll range. With a bar of
    // 400 and a thumb of 100, a drag of 150 out of 300 would scroll halfway.
    EXPECT_NEAR(list->verticalScrollPosition(), 150 / travel * list->maxVerticalScrollPosition(), 1e-6);
    EXPECT_EQ(list->selectedIndex(), -1); // dragging the thumb selects nothing
}

TEST_F(ControlsTest, DefaultRowsShowTheirLabelAndSelectOnATapButNotOnADrag) {
    auto list = std::make_shared<List>();
    std::vector<std::any> rows;
    for (int i = 0; i < 50; ++i)
        rows.emplace_back(Object{{"label", "row " + std::to_string(i)}});
    list->setDataProvider(std::make_shared<ListCollection>(rows));
    list->setSize(300, 300);
    stage->addChild(list);
    validate();
    // No renderer factory was set, so the cast succeeds only if the list made its default rows.
    auto first = std::dynamic_pointer_cast<DefaultListItemRenderer>(list->itemToItemRenderer(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->labelText(), "row 0");
    const double rowH = first->height();

    // One and a half rows down is the middle of the second row, index 1.
    touches.injectTap(100, rowH * 1.5);
    EXPECT_EQ(list->selectedIndex(), 1);

    // Begins in the middle of the third row, so a drag taken for a tap would select index 2.
    touches.injectTouch(1, TouchPhase::Began, 100, rowH * 2.5);
    // Moves up by 80 in steps of 20 and validates after each, so the list lays out its rows
    // between the moves.
    for (int i = 1; i <= 4; ++i) {
        touches.injectTouch(1, TouchPhase::Moved, 100, rowH * 2.5 - 20 * i);
        validate();
    }
    touches.injectTouch(1, TouchPhase::Ended, 100, rowH * 2.5 - 80);
    validate();
    // Still the row from the tap: the drag scrolled the list and left the selection alone.
    EXPECT_EQ(list->selectedIndex(), 1);
    EXPECT_GT(list->verticalScrollPosition(), 0);
}

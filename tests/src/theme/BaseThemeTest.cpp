// The base theme on a headless stage: which skin, font and inset every control class receives
// for its style names, the label style grammar, the alert colours and title strip, the shadowed
// button, and the order in which extension callbacks run.
#include "theme/BaseTheme.h"
#include "theme/ButtonLabelShadow.h"

#include "platform/animation/Juggler.h"
#include "platform/controls/Alert.h"
#include "platform/controls/Label.h"
#include "platform/controls/List.h"
#include "platform/controls/Panel.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/ScrollContainer.h"
#include "platform/controls/TiledRowsLayout.h"
#include "platform/controls/ToggleButton.h"
#include "platform/display/SliceImage.h"
#include "platform/display/Texture.h"
#include "platform/host/FontEngine.h"
#include "platform/host/Log.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::controls;
using game::theme::BaseTheme;
using game::theme::ButtonLabelShadow;
using game::theme::ExtensionCompletion;
using game::theme::parseLabelStyle;
using game::theme::TextStyle;
using platform::display::Scale3Image;
using platform::display::Scale9Image;
using platform::host::FontEngine;

// Every region the base theme asks for, each a 120 x 120 square of one plain texture.
const std::vector<std::string> kRegions = {"Buttons/Big/sc3_btn_green",
                                           "Buttons/Big/sc3_btn_grey",
                                           "Buttons/Big/sc3_btn_dark",
                                           "Buttons/Big/sc3_btn_bronce",
                                           "Buttons/btn_add_green",
                                           "Panels/btn_close_red",
                                           "Buttons/closeButton",
                                           "Buttons/Big/flecha_on_left",
                                           "Buttons/Big/flecha_off_left",
                                           "Buttons/Big/flecha_on_right",
                                           "Buttons/Big/flecha_off_right",
                                           "Controls/sc3_scrollBg_blue",
                                           "Controls/sc3_scrollHandler_green",
                                           "base_scroll_container_bg",
                                           "Panels/sc9_insidePhoto",
                                           "Panels/sc9_insidePhoto_green",
                                           "Panels/sc9_bg_blue_remain",
                                           "Panels/sc9_bg_orange_remain",
                                           "Panels/sc9_insidebg_grey",
                                           "Panels/sc9_itemBg_blue",
                                           "Panels/sc9_itemBg_green",
                                           "Controls/sc3_progressBg",
                                           "Controls/sc3_progressBar_green",
                                           "Controls/sc3_progressBar_yellow",
                                           "Controls/sc3_progressBar_pink",
                                           "Controls/pager_off",
                                           "Controls/pager_on",
                                           "Buttons/checkbox_uncheck",
                                           "Buttons/checkbox_check",
                                           "Buttons/radio_unselected",
                                           "Buttons/radio_selected",
                                           "Controls/sc3_tab_off",
                                           "Controls/sc3_tab_on",
                                           "Panels/sc9_bg_purple",
                                           "Panels/sc9_bg_turquesa",
                                           "Panels/sc9_bg_amarillo",
                                           "Panels/sc9_bg_red",
                                           "Panels/sc9_bg_blue",
                                           "Panels/sc9_bg_golden",
                                           "Panels/sc3_header_purple",
                                           "Panels/sc3_header_turquesa",
                                           "Panels/sc3_header_red",
                                           "Panels/sc3_header_blue",
                                           "Panels/sc3_header_golden"};

// Every region covers the same square, so skins from this atlas differ by name and by cut but not
// by their pixels. Passing a region name in `without` leaves that one out, which is how a test
// provokes the theme's handling of a missing region.
std::shared_ptr<platform::display::TextureAtlas> testAtlas(const std::string& without = {}) {
    auto atlas = std::make_shared<platform::display::TextureAtlas>(
        platform::display::Texture::fromColor(120, 120, 0x808080));
    for (const auto& name : kRegions)
        if (name != without) atlas->addRegion(name, {0, 0, 120, 120});
    return atlas;
}

// The comparison works because the theme's skins carry the name of their region. A missing skin
// gives the text "(none)", so the tables below can expect it like any other name and no test
// dereferences a null skin.
std::string skinName(const std::shared_ptr<platform::display::DisplayObject>& skin) {
    return skin ? skin->name() : "(none)";
}

// What kind of image a skin is: "9(x,y,w,h)", "3(a,b)" or "plain".
std::string skinCut(const std::shared_ptr<platform::display::DisplayObject>& skin) {
    // A null skin fails both casts and reaches the last line, where it becomes "(none)". The sizes
    // are cut down to whole numbers: a grid at 15, 33 with a size of 2 by 2 reads "9(15,33,2,2)".
    if (auto s9 = std::dynamic_pointer_cast<Scale9Image>(skin)) {
        const auto& g = s9->grid();
        return "9(" + std::to_string(int(g.x)) + "," + std::to_string(int(g.y)) + "," +
               std::to_string(int(g.width)) + "," + std::to_string(int(g.height)) + ")";
    }
    if (auto s3 = std::dynamic_pointer_cast<Scale3Image>(skin))
        return "3(" + std::to_string(int(s3->firstRegionSize())) + "," +
               std::to_string(int(s3->secondRegionSize())) + ")";
    return skin ? "plain" : "(none)";
}

// Puts a theme with the full test atlas on the fixture's stage before each test. A test that needs
// another atlas or extension classes calls makeTheme again, and one that needs a styled control
// passes it through added.
class BaseThemeTest : public test_support::ControlsFixture {
protected:
    // Handed to every theme made here, so a test moves the theme's animations on by advancing this
    // juggler itself and does not wait for real time.
    std::shared_ptr<platform::animation::Juggler> juggler = std::make_shared<platform::animation::Juggler>();
    std::unique_ptr<BaseTheme> theme;

    void SetUp() override {
        ControlsFixture::SetUp();
        makeTheme(testAtlas());
    }
    void TearDown() override {
        // The theme was built on the fixture's stage, so it goes first, while that stage is still
        // there.
        theme.reset();
        ControlsFixture::TearDown();
    }
    void makeTheme(std::shared_ptr<platform::display::TextureAtlas> atlas,
                   std::map<std::string, game::theme::ThemeExtensionClass> classes = {}) {
        // The old theme must be gone before the next one is built. The assignment alone would
        // construct the new theme first, and for that moment two themes would be attached to the
        // same stage.
        theme.reset();
        theme = std::make_unique<BaseTheme>(stage, nullptr, nullptr,
                                            BaseTheme::Options{.atlas = std::move(atlas),
                                                               .juggler = juggler,
                                                               .themeClasses = std::move(classes)});
    }
    // Adds the style names before the control reaches the stage, because the theme reads them at
    // that point and ignores names that come later. The validation afterwards lets the control
    // apply what it was given, so the caller can inspect skins, sizes and text renderers at once.
    template <class C>
    std::shared_ptr<C> added(std::shared_ptr<C> control, const std::vector<std::string>& names) {
        for (const auto& n : names)
            control->styleNameList().add(n);
        stage->addChild(control);
        validate();
        return control;
    }
};

// Checks the skin, its cut, the disabled skin and the label format for each style name. Unknown
// names such as "neutral" fall back to the green look. For "close" together with "plus" the plus
// skin wins although "close" was added first, so the theme's own order decides and not the order
// in the list.
TEST_F(BaseThemeTest, ButtonSkinsFollowTheFirstStyleNameTheResolverKnows) {
    struct Case {
        std::vector<std::string> names;
        std::string normal, normalCut, disabled;
        // The value selects the expected margin as well as the size. For "big-dark" the 30 equals
        // the default size, yet it is written out because a styled label has a left margin of 20,
        // where 0 stands for the default margin of 5.
        double labelSize; // 0: the default text renderer's 30
    };
    const std::string green = "Buttons/Big/sc3_btn_green", grey = "Buttons/Big/sc3_btn_grey";
    const Case cases[] = {
        {{}, green, "9(15,33,2,2)", grey, 0},
        {{"big-green"}, green, "9(15,33,2,2)", grey, 0},
        {{"neutral", ""}, green, "9(15,33,2,2)", grey, 0},
        {{"plus"}, "Buttons/btn_add_green", "plain", grey, 0},
        {{"close", "plus"}, "Buttons/btn_add_green", "plain", grey, 0},
        {{"close"}, "Panels/btn_close_red", "plain", grey, 0},
        {{"close-rounded"}, "Buttons/closeButton", "plain", grey, 0},
        {{"big-dark"}, "Buttons/Big/sc3_btn_dark", "3(14,6)", grey, 30},
        {{"small-dark"}, "Buttons/Big/sc3_btn_dark", "3(14,6)", grey, 24},
        {{"big-bronce"}, "Buttons/Big/sc3_btn_bronce", "3(14,6)", grey, 30},
        {{"shop_navigation_left"},
         "Controls/sc3_scrollBg_blue",
         "9(28,57,1,6)",
         "Controls/sc3_scrollBg_blue",
         30},
        {{"shop_navigation_right"},
         "Controls/sc3_scrollBg_blue",
         "9(28,57,1,6)",
         "Controls/sc3_scrollBg_blue",
         30},
        {{"no_bg"}, "(none)", "(none)", "(none)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.names));
        auto b = std::make_shared<Button>();
        b->setLabel("GO");
        added(b, c.names);
        EXPECT_EQ(skinName(b->defaultSkin()), c.normal);
        EXPECT_EQ(skinCut(b->defaultSkin()), c.normalCut);
        EXPECT_EQ(skinName(b->skin(ButtonState::Disabled)), c.disabled);
        // Stops the test here if there is no text renderer, since the next lines dereference it.
        ASSERT_TRUE(b->labelTextRenderer());
        EXPECT_EQ(b->labelTextRenderer()->textFormat().size, c.labelSize ? c.labelSize : 30);
        EXPECT_EQ(b->labelTextRenderer()->leftMargin(), c.labelSize ? 20 : 5);
        // Each case leaves the stage as it found it, so buttons of earlier cases do not pile up
        // under the next one.
        b->removeFromParent(platform::display::Removal::Dispose);
    }
}

// The background of these buttons is the same for both states, as the table above shows, so the
// icon is what tells an enabled arrow from a disabled one.
TEST_F(BaseThemeTest, ShopArrowsShowTheirArrowIconsAboveTheLabel) {
    auto b = added(std::make_shared<Button>(), {"shop_navigation_right"});
    EXPECT_EQ(skinName(b->defaultIcon()), "Buttons/Big/flecha_on_right");
    EXPECT_EQ(skinName(b->icon(ButtonState::Disabled)), "Buttons/Big/flecha_off_right");
    EXPECT_EQ(b->iconPosition(), IconPosition::Top);
}

TEST_F(BaseThemeTest, OnlyTheExactClassAndTheNamesGivenBeforeAddingCount) {
    // The subclass adds nothing, so its type is the only difference from a plain button. It gets
    // no skin at all, not even the default green one: the theme looks up the exact class and does
    // not fall back to the base class.
    struct DerivedButton : Button {};
    auto derived = added(std::make_shared<DerivedButton>(), {});
    EXPECT_EQ(derived->defaultSkin(), nullptr);

    // This button is styled as green on its first visit to the stage. Adding "plus" and putting it
    // back would give the add button's skin if the theme styled it anew, but the green skin stays.
    auto late = added(std::make_shared<Button>(), {});
    late->styleNameList().add("plus");
    stage->removeChild(late);
    stage->addChild(late);
    validate();
    EXPECT_EQ(skinName(late->defaultSkin()), "Buttons/Big/sc3_btn_green");
}

// A label style is "params-" followed by size, colour and face, separated by dashes.
// "params-mini-cyan-gral" gives the sans face at 14 in 0xB9C8FE. A part that is absent or unknown
// takes its default: 30 for the size, white for the colour, the comic face for the font. Parts
// after the face are ignored.
TEST_F(BaseThemeTest, LabelStyleGrammar) {
    struct Case {
        std::string name;
        // Empty means that the name is no label style at all. "params-" is still one, made up of
        // defaults only, while "params" without the dash and "paramsx-big" are not.
        std::optional<TextStyle> style;
    };
    const std::string comic = FontEngine::COMIC_FACE, lato = FontEngine::SANS_FACE;
    const Case cases[] = {
        {"params-base-white", TextStyle{comic, 30, 0xFFFFFF, 5}},
        {"params-mini-cyan-gral", TextStyle{lato, 14, 0xB9C8FE, 5}},
        {"params-medium", TextStyle{comic, 24, 0xFFFFFF, 5}},
        {"params-base-shadow", TextStyle{comic, 30, 0x303030, 5}},
        {"params-close_big", TextStyle{comic, 30, 0xFFFFFF, 5}},
        {"params-giant-nocolour", TextStyle{comic, 56, 0xFFFFFF, 5}},
        {"params-small-orange-comic-extra-parts", TextStyle{comic, 18, 0x92630F, 5}},
        {"params-", TextStyle{comic, 30, 0xFFFFFF, 5}},
        {"params", std::nullopt},
        {"big", std::nullopt},
        {"", std::nullopt},
        {"paramsx-big", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares two optionals, so a case that expects no style fails if the parser returns one
        // made of defaults.
        EXPECT_EQ(parseLabelStyle(c.name), c.style);
    }
}

// A label is styled only if it has exactly one style name and that name parses.
// "params-big-yellow" alone gives 48 in 0xD1B025, but "params-big" next to "other" drops back to
// 30 and white, as if neither name were there.
TEST_F(BaseThemeTest, LabelsTakeAStyleOnlyFromTheirOnlyStyleName) {
    struct Case {
        std::vector<std::string> names;
        double size;
        unsigned color;
    };
    const Case cases[] = {
        {{"params-big-yellow"}, 48, 0xD1B025},
        {{"params-big", "other"}, 30, 0xFFFFFF},
        {{"params"}, 30, 0xFFFFFF},
        {{"gameplay_animated_points_label"}, 30, 0xFFFFFF},
        {{}, 30, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.names));
        auto l = added(std::make_shared<Label>("Text"), c.names);
        ASSERT_TRUE(l->textRenderer());
        EXPECT_EQ(l->textRenderer()->textFormat().size, c.size);
        EXPECT_EQ(l->textRenderer()->textFormat().color, c.color);
        EXPECT_EQ(l->textRenderer()->textFormat().font, FontEngine::COMIC_FACE);
    }
}

TEST_F(BaseThemeTest, PanelColourClassesAndAlertColours) {
    struct ColourCase {
        std::string colourClass, body, header;
    };
    // Body and header are chosen separately: "yellow" has a body of its own but shares the purple
    // header. A class the theme does not know gets the same pair as "default". The cuts do not
    // depend on the colour, so they are checked against one value for all rows.
    const ColourCase colours[] = {
        {"default", "Panels/sc9_bg_purple", "Panels/sc3_header_purple"},
        {"turquoise", "Panels/sc9_bg_turquesa", "Panels/sc3_header_turquesa"},
        {"yellow", "Panels/sc9_bg_amarillo", "Panels/sc3_header_purple"},
        {"flamingo", "Panels/sc9_bg_red", "Panels/sc3_header_red"},
        {"blue cantoso", "Panels/sc9_bg_blue", "Panels/sc3_header_blue"},
        {"golden", "Panels/sc9_bg_golden", "Panels/sc3_header_golden"},
        {"no such class", "Panels/sc9_bg_purple", "Panels/sc3_header_purple"},
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c.colourClass);
        EXPECT_EQ(skinName(theme->getBaseContainerBg(c.colourClass)), c.body);
        EXPECT_EQ(skinCut(theme->getBaseContainerBg(c.colourClass)), "9(52,50,6,6)");
        EXPECT_EQ(skinName(theme->getBaseContainerHeader(c.colourClass)), c.header);
        EXPECT_EQ(skinCut(theme->getBaseContainerHeader(c.colourClass)), "3(43,4)");
    }

    struct AlertCase {
        std::vector<std::string> names;
        std::string body;
    };
    // "negative" wins wherever it stands in the list: after "positive" in one row and before
    // "tutorial" in another, both giving the red body. "positive" and "tutorial" share the purple
    // body, and an alert without a known name is blue.
    const AlertCase alerts[] = {
        {{}, "Panels/sc9_bg_blue"},
        {{"neutral"}, "Panels/sc9_bg_blue"},
        {{"positive"}, "Panels/sc9_bg_purple"},
        {{"tutorial"}, "Panels/sc9_bg_purple"},
        {{"negative"}, "Panels/sc9_bg_red"},
        {{"positive", "negative"}, "Panels/sc9_bg_red"},
        {{"negative", "tutorial"}, "Panels/sc9_bg_red"},
    };
    for (const auto& c : alerts) {
        SCOPED_TRACE(testing::PrintToString(c.names));
        // The factory is the place to give the alert its style names, because show creates the
        // alert and puts it on the stage in one call. Names added to the returned alert would come
        // too late for the theme.
        auto alert = Alert::show(*stage, "Hello", "TITLE", {{"OK", {}}}, nullptr, {.factory = [&] {
            auto a = std::make_shared<Alert>();
            for (const auto& n : c.names)
                a->styleNameList().add(n);
            return a;
        }});
        validate();
        EXPECT_EQ(skinName(alert->backgroundSkin()), c.body);
        alert->close();
        validate();
    }
}

TEST_F(BaseThemeTest, AlertsCarryTheirTitleStripAndAShadowedLastButton) {
    auto titled = Alert::show(*stage, "You have no energy left.", "ENERGY", {{"LATER", {}}, {"OK", {}}});
    validate();
    auto strip = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
        titled->getChildByName("alertTitle"));
    // The strip is looked up by its name among the alert's children, so a renamed or missing strip
    // ends the test here, before its children are read.
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->numChildren(), 2);
    EXPECT_EQ(strip->getChildAt(0)->name(), "Panels/sc3_header_blue");
    EXPECT_LT(strip->getChildAt(0)->y(), 0); // straddles the top edge
    EXPECT_EQ(titled->messageTextRenderer()->name(), "message");
    ASSERT_EQ(titled->buttonGroup()->buttons().size(), 2u);
    // Only the last button is the shadowed kind; the one before it stays a plain button and keeps
    // the green default skin.
    EXPECT_TRUE(std::dynamic_pointer_cast<ButtonLabelShadow>(titled->buttonGroup()->buttons().back()));
    EXPECT_FALSE(std::dynamic_pointer_cast<ButtonLabelShadow>(titled->buttonGroup()->buttons().front()));
    EXPECT_EQ(titled->buttonGroup()->buttons().front()->defaultSkin()->name(), "Buttons/Big/sc3_btn_green");
    // The group stretches the shadowed button beyond its text: the text stays in its middle.
    auto last = std::dynamic_pointer_cast<ButtonLabelShadow>(titled->buttonGroup()->buttons().back());
    // The centring check below means something only if the button is clearly wider than its text,
    // so this has to hold first. With a button 200 wide and a label 80 wide, the label must start
    // at 60, since 60 + 40 is half of 200.
    ASSERT_GT(last->width(), last->textLabel()->width() + 50);
    EXPECT_NEAR(last->textLabel()->x() + last->textLabel()->width() / 2, last->width() / 2, 0.5);
    titled->close();

    auto untitled = Alert::show(*stage, "Saved.", "", {{"OK", {}}});
    validate();
    auto empty = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
        untitled->getChildByName("alertTitle"));
    ASSERT_TRUE(empty);
    // An alert without a title still has the strip container, but with no header image in it. Code
    // that looks the strip up by name has to expect an empty container, not a null one.
    EXPECT_EQ(empty->numChildren(), 0);
    untitled->close();

    auto tutorial = Alert::show(*stage, "Tap the magnifier.", "", {{"OK", {}}}, nullptr, {.factory = [] {
        auto a = std::make_shared<Alert>();
        a->styleNameList().add("tutorial");
        return a;
    }});
    validate();
    // In a tutorial alert the message claims at least 45 percent of the alert's height. The 1
    // taken off allows for rounding: at a height of 400 the minimum must be 179 or more.
    EXPECT_GE(tutorial->messageTextRenderer()->minHeight(), 0.45 * tutorial->height() - 1);
    tutorial->close();
    validate();
}

// Covers the controls whose look depends on a background, a padding or a fill. Several names may
// lead to the same skin, as "insideItemsPanel" and "shopBg" do.
TEST_F(BaseThemeTest, ContainersListsAndBars) {
    auto panel = added(std::make_shared<Panel>(), {});
    EXPECT_EQ(skinName(panel->backgroundSkin()), "base_scroll_container_bg");
    EXPECT_EQ(skinCut(panel->backgroundSkin()), "9(13,14,9,6)");
    EXPECT_EQ(skinName(added(std::make_shared<Panel>(), {"insideItemsPanel"})->backgroundSkin()),
              "Panels/sc9_insidebg_grey");
    EXPECT_EQ(skinName(added(std::make_shared<Panel>(), {"shopBg"})->backgroundSkin()),
              "Panels/sc9_insidebg_grey");
    EXPECT_EQ(skinName(added(std::make_shared<Panel>(), {"item_image"})->backgroundSkin()),
              "Panels/sc9_insidePhoto");
    EXPECT_EQ(skinName(added(std::make_shared<Panel>(), {"shop_items_most_sold_panel"})->backgroundSkin()),
              "Panels/sc9_bg_orange_remain");

    auto shelf = added(std::make_shared<ScrollContainer>(), {});
    // Unlike a panel, a plain scroll container receives no background. What the theme sets here is
    // its behaviour: snapping to pages and a layout in tiled rows.
    EXPECT_EQ(shelf->backgroundSkin(), nullptr);
    EXPECT_TRUE(shelf->snapToPages());
    EXPECT_TRUE(std::dynamic_pointer_cast<TiledRowsLayout>(shelf->layout()));

    struct ListCase {
        std::vector<std::string> names;
        platform::display::Padding padding;
    };
    // The paddings are not merged: with both names present "inbox" replaces all four sides, so the
    // left 10 and right 5 of "challengeList" become 10 everywhere.
    const ListCase lists[] = {
        {{}, {}},
        {{"inbox"}, platform::display::Padding::all(10)},
        {{"challengeList"}, {.left = 10, .right = 5, .top = 5, .bottom = 5}},
        {{"challengeList", "inbox"}, platform::display::Padding::all(10)},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(testing::PrintToString(c.names));
        EXPECT_EQ(added(std::make_shared<List>(), c.names)->padding(), c.padding);
    }

    struct BarCase {
        std::vector<std::string> names;
        std::string fill;
    };
    // The last two rows show the ranking: yellow comes before pink, and pink before green, which
    // is also what a bar without a name gets. The position in the list does not matter for "green"
    // and "pink", where the second name wins.
    const BarCase bars[] = {
        {{}, "Controls/sc3_progressBar_green"},
        {{"pink"}, "Controls/sc3_progressBar_pink"},
        {{"green", "pink"}, "Controls/sc3_progressBar_pink"},
        {{"yellow", "pink"}, "Controls/sc3_progressBar_yellow"},
    };
    for (const auto& c : bars) {
        SCOPED_TRACE(testing::PrintToString(c.names));
        EXPECT_EQ(skinName(added(std::make_shared<ProgressBar>(), c.names)->fillSkin()), c.fill);
    }
}

TEST_F(BaseThemeTest, AProgressBarGrowsFromEmptyToItsValueInTwoSeconds) {
    auto bar = std::make_shared<ProgressBar>();
    // The target value has to be set before the bar is added, because the theme takes it over at
    // that moment, sets the bar back to its minimum and lets it grow from there.
    bar->setMaximum(100);
    bar->setValue(50);
    added(bar, {});
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_LE(bar->value(), 1);
    juggler->advanceTime(1.0);
    // Halfway through the two seconds the bar has covered half the way from 1 to 50: 1 + 49 / 2 =
    // 25.5. The end value below is compared exactly, so the growth must land on 50 and not merely
    // near it.
    EXPECT_NEAR(bar->value(), 25.5, 1.0);
    juggler->advanceTime(1.0);
    EXPECT_DOUBLE_EQ(bar->value(), 50);
}

TEST_F(BaseThemeTest, ChecksRadiosAndShopTabs) {
    auto check = added(std::make_shared<Check>(), {});
    EXPECT_EQ(skinName(check->defaultIcon()), "Buttons/checkbox_uncheck");
    EXPECT_EQ(skinName(check->defaultSelectedIcon()), "Buttons/checkbox_check");
    auto radio = added(std::make_shared<Radio>(), {});
    EXPECT_EQ(skinName(radio->defaultSelectedIcon()), "Buttons/radio_selected");

    auto tab = added(std::make_shared<ToggleButton>(), {"shop_tab"});
    EXPECT_EQ(skinName(tab->defaultSkin()), "Controls/sc3_tab_off");
    // A tab that is being pressed already shows the selected look. A tab that is selected but
    // disabled goes back to the unselected one, which is why the two sets of skins are checked
    // apart.
    EXPECT_EQ(skinName(tab->skin(ButtonState::Down)), "Controls/sc3_tab_on");
    EXPECT_EQ(skinName(tab->defaultSelectedSkin()), "Controls/sc3_tab_on");
    EXPECT_EQ(skinName(tab->selectedSkin(ButtonState::Disabled)), "Controls/sc3_tab_off");
}

TEST_F(BaseThemeTest, AMissingRegionLeavesThePlainLookAndIsReportedOnce) {
    std::vector<std::string> errors;
    // Collects only the messages of level Error while the theme works. The sink that was there
    // before is kept, so that it can be put back.
    auto previous = platform::host::log::setSink(
        [&](platform::host::log::Level level, std::string_view, std::string_view message) {
            if (level == platform::host::log::Level::Error) errors.emplace_back(message);
        });
    // The theme is rebuilt after the sink is in place, so an error raised while it is being
    // constructed would be counted too.
    makeTheme(testAtlas("Buttons/Big/sc3_btn_dark"));
    auto a = added(std::make_shared<Button>(), {"big-dark"});
    auto b = added(std::make_shared<Button>(), {"big-dark"});
    // Has to come before the assertions: the collecting sink refers to a local vector, and a
    // failing ASSERT leaves the test at once, which would keep that sink installed after the
    // vector is gone.
    platform::host::log::setSink(previous);
    EXPECT_EQ(skinName(a->defaultSkin()), "Buttons/Big/sc3_btn_green");
    EXPECT_EQ(skinName(b->defaultSkin()), "Buttons/Big/sc3_btn_green");
    // Two buttons asked for the missing region, but one error is expected. The message must
    // contain the region's name, so that the gap in the atlas can be found from the log.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Buttons/Big/sc3_btn_dark"), std::string::npos);
}

TEST_F(BaseThemeTest, ShadowedButtonShowsItsTextTwiceUpperCased) {
    struct Case {
        std::string className, label, shadow;
    };
    // The shadow style is the label style with its colour part replaced by "shadow", so both texts
    // keep the same size. A class name that is no label style, such as "big", is replaced by the
    // base white style.
    const Case cases[] = {
        {"params-base-white", "params-base-white", "params-base-shadow"},
        {"params-medium-white", "params-medium-white", "params-medium-shadow"},
        {"big", "params-base-white", "params-base-shadow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        auto b = std::make_shared<ButtonLabelShadow>("play", 50, c.className, "big-dark");
        // No style names are passed here, so the dark skin checked below results from the
        // constructor's last argument.
        added(b, {});
        EXPECT_EQ(b->labelStyle(), c.label);
        EXPECT_EQ(b->shadowStyle(), c.shadow);
        EXPECT_EQ(b->textLabel()->text(), "PLAY");
        EXPECT_EQ(b->shadowLabel()->text(), "PLAY");
        EXPECT_EQ(b->shadowLabel()->textRenderer()->textFormat().color, 0x303030u);
        // The shadow is the same text shifted by one unit to the right and one down. If the label
        // moves, the shadow has to move with it, or this distance breaks.
        EXPECT_DOUBLE_EQ(b->shadowLabel()->x(), b->textLabel()->x() + 1);
        EXPECT_DOUBLE_EQ(b->shadowLabel()->y(), b->textLabel()->y() + 1);
        // The constructor's 50 is the total extra width and not the space on each side: a text 70
        // wide gives a button of 120, with the text starting at 25.
        EXPECT_NEAR(b->width(), b->textLabel()->width() + 50, 0.01);
        EXPECT_NEAR(b->textLabel()->x() + b->textLabel()->width() / 2, b->width() / 2, 0.01);
        EXPECT_EQ(skinName(b->defaultSkin()), "Buttons/Big/sc3_btn_dark");
        // Back to front: skin, shadow, label.
        EXPECT_LT(b->getChildIndex(b->shadowLabel().get()), b->getChildIndex(b->textLabel().get()));
        b->removeFromParent(platform::display::Removal::Dispose);
    }
}

// -- extensions --------------------------------------------------------------------------------

struct FakeExtension : game::theme::ThemeExtension {
    // Kept instead of being called, so the test decides when loading ends, with what result and
    // how many times it is reported.
    ExtensionCompletion completion;
    int unregistered = 0;
    void unregister() override { ++unregistered; }
};

// Replaces the plain theme with one that knows a single extension class. Its factory only records
// what it makes, which leaves each extension in the loading state until a test calls the stored
// completion.
class ThemeExtensionsTest : public BaseThemeTest {
protected:
    // Holds the extensions in the order they were made, so its size tells how often the factory
    // ran. It also keeps them alive after the theme has released them, which lets a test still
    // read their counters.
    std::vector<std::shared_ptr<FakeExtension>> made;
    std::vector<std::string> calls;

    void SetUp() override {
        // The base class has already made a theme without extension classes; the call below
        // discards it and builds the one used here.
        BaseThemeTest::SetUp();
        makeTheme(testAtlas(), {{"extra_ui_extension", [this](BaseTheme&, ExtensionCompletion done) {
                                     auto e = std::make_shared<FakeExtension>();
                                     e->completion = std::move(done);
                                     made.push_back(e);
                                     return e;
                                 }}});
    }
    // The name is captured by value, because the callback may run long after this call has
    // returned. Each run appends one entry such as "first ready" or "first failed", so the list
    // shows the order and the number of calls together.
    BaseTheme::ExtensionCallback record(const std::string& who) {
        return [this, who](bool ready) { calls.push_back(who + (ready ? " ready" : " failed")); };
    }
};

TEST_F(ThemeExtensionsTest, CallbacksRunOnceEachInCallOrder) {
    EXPECT_FALSE(theme->useThemeExtension("extra_ui_extension", record("first")));
    EXPECT_FALSE(theme->useThemeExtension("extra_ui_extension", record("second")));
    // The second request came while the first was still loading. It joins the waiting callbacks
    // and does not start another load, so there is one extension.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(theme->getExtension("extra_ui_extension"), made[0]);
    EXPECT_TRUE(calls.empty());
    made[0]->completion(true);
    made[0]->completion(true); // a second completion changes nothing
    EXPECT_EQ(calls, (std::vector<std::string>{"first ready", "second ready"}));

    // Ready: the callback runs before the use answers true.
    bool ranBeforeReturn = false;
    EXPECT_TRUE(theme->useThemeExtension("extra_ui_extension", [&](bool) { ranBeforeReturn = true; }));
    EXPECT_TRUE(ranBeforeReturn);
    EXPECT_EQ(made.size(), 1u);
}

TEST_F(ThemeExtensionsTest, AFailedLoadCallsBackWithAFailureUntilReleased) {
    theme->useThemeExtension("extra_ui_extension", record("waiting"));
    made[0]->completion(false);
    // A failed extension stays stored. A later request is told of the failure at once and does not
    // trigger a new attempt; only a release clears the way for one.
    EXPECT_FALSE(theme->useThemeExtension("extra_ui_extension", record("later")));
    EXPECT_EQ(calls, (std::vector<std::string>{"waiting failed", "later failed"}));
    EXPECT_FALSE(theme->isExtensionReady("extra_ui_extension"));

    theme->releaseThemeExtension("extra_ui_extension");
    EXPECT_EQ(made[0]->unregistered, 1);
    EXPECT_EQ(theme->getExtension("extra_ui_extension"), nullptr);
    EXPECT_FALSE(theme->useThemeExtension("extra_ui_extension", record("again")));
    // The release forgot the failed extension, so this request ran the factory again and the new
    // instance can succeed.
    ASSERT_EQ(made.size(), 2u);
    made[1]->completion(true);
    EXPECT_EQ(calls.back(), "again ready");
}

TEST_F(ThemeExtensionsTest, ReleasingALoadingExtensionFailsItsWaitersAndIgnoresItsLateCompletion) {
    theme->useThemeExtension("extra_ui_extension", record("waiting"));
    // Holds the released extension, so its completion can still be called once the theme has
    // dropped it.
    auto first = made[0];
    theme->releaseThemeExtension("extra_ui_extension");
    // The waiting callback is not simply dropped: the release itself reports the failure, so
    // whoever asked for the extension still gets exactly one answer.
    EXPECT_EQ(calls, (std::vector<std::string>{"waiting failed"}));
    first->completion(true);
    EXPECT_FALSE(theme->isExtensionReady("extra_ui_extension"));
    // Still one entry: the late success reaches neither the theme's state nor the callback that
    // was already told of the failure.
    EXPECT_EQ(calls.size(), 1u);
    theme->releaseThemeExtension("extra_ui_extension"); // nothing stored: nothing happens
    EXPECT_EQ(first->unregistered, 1);
}

// No factory exists for this name, so the callback runs before the call returns and nothing is
// stored under the name.
TEST_F(ThemeExtensionsTest, AnUnknownNameCallsBackWithAFailureAtOnce) {
    EXPECT_FALSE(theme->useThemeExtension("no_such_extension", record("unknown")));
    EXPECT_EQ(calls, (std::vector<std::string>{"unknown failed"}));
    EXPECT_EQ(theme->getExtension("no_such_extension"), nullptr);
}

} // namespace

/*
 * Gives the game's controls their look: skins come from one texture atlas, and an initializer
 * registered per control type, sometimes per style name, dresses the controls. Many initializers
 * propose a skin spec, let ownExtension replace it, and have the skin maker build the result.
 * Separately, the theme loads named extensions on demand, follows each one through loading, ready
 * or failed, and queues callbacks until the load completes. Constructing the theme also sets the
 * default text renderer and pop-up overlay, and destroying it clears both.
 */
#include "theme/BaseTheme.h"

#include "core/bootstrap/Runtime.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/animation/TweenOf.h"
#include "platform/controls/Alert.h"
#include "platform/controls/ButtonGroup.h"
#include "platform/controls/Header.h"
#include "platform/controls/Label.h"
#include "platform/controls/List.h"
#include "platform/controls/PageIndicator.h"
#include "platform/controls/Panel.h"
#include "platform/controls/PopUpManager.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/ScrollContainer.h"
#include "platform/controls/TabBar.h"
#include "platform/controls/TextFieldTextRenderer.h"
#include "platform/controls/TiledRowsLayout.h"
#include "platform/controls/ToggleButton.h"
#include "platform/display/EventType.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/host/FontEngine.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/ExtraUIExtension.h"
#include "theme/GamePlayExtension.h"

#include <utility>

namespace game::theme {

using namespace platform::controls;
using platform::display::DisplayObject;

namespace {
constexpr char TAG[] = "theme";
constexpr double kOverlayWidth = 1500, kOverlayHeight = 844, kOverlayAlpha = 0.75;

// Needs a current Runtime, because the picture is decoded with the host's image decoder. The atlas
// takes both the XML and the picture; if either is missing the result is null and
// atlasOrEmbedded() falls back to an empty atlas.
std::shared_ptr<platform::display::TextureAtlas> buildBaseAtlas() {
    auto* runtime = core::bootstrap::Runtime::current();
    if (!runtime) {
        platform::host::log::error(TAG, "no runtime to decode the base atlas with");
        return nullptr;
    }
    auto assets =
        embedded::EmbeddedFiles::movieClass(embedded::EmbeddedFiles::EMBEDDED_ASSETS, "EmbeddedAssets");
    if (!assets) return nullptr; // logged
    const auto* xml = assets->constant("BaseUiAtlasXML");
    auto texture = embedded::EmbeddedFiles::texture(*assets, "BaseUiAtlas", runtime->host().images());
    if (!xml || !texture) {
        platform::host::log::error(TAG, "the base atlas is incomplete; the theme has no atlas");
        return nullptr;
    }
    return platform::display::TextureAtlas::fromXml(std::move(texture), xml->text());
}

// Tries the caller's atlas, then the built-in one, then an atlas without a texture. The result is
// never null, so the skin code has an atlas object to ask even when nothing could be loaded.
std::shared_ptr<platform::display::TextureAtlas>
atlasOrEmbedded(std::shared_ptr<platform::display::TextureAtlas> given) {
    if (given) return given;
    if (auto built = buildBaseAtlas()) return built;
    // Every control then keeps its plain look; the missing regions are reported as they are asked for.
    return std::make_shared<platform::display::TextureAtlas>(nullptr);
}

// May return null when no juggler was given and no runtime exists. Code that animates must check
// for that, as the progress bar initializer does.
std::shared_ptr<platform::animation::Juggler>
jugglerOrRuntime(std::shared_ptr<platform::animation::Juggler> given) {
    if (given) return given;
    auto* runtime = core::bootstrap::Runtime::current();
    return runtime ? runtime->jugglerPtr() : nullptr;
}

TextStyle defaultTextStyle() {
    return {platform::host::FontEngine::COMIC_FACE, BaseThemeConfig::FONT_BASE_SIZE,
            BaseThemeConfig::FONT_BASE_COLOR, BaseThemeConfig::LABEL_DEFAULT_MARGIN};
}

// -- the fixed skins of the initializer table ----------------------------------------------------

SkinSpec greenButton() {
    return SkinSpec::slice9("Buttons/Big/sc3_btn_green", 15, 33, 2, 2);
}
SkinSpec greyButton() {
    return SkinSpec::slice9("Buttons/Big/sc3_btn_grey", 15, 33, 2, 2);
}
SkinSpec scrollContainerBg() {
    return SkinSpec::slice9("base_scroll_container_bg", 13, 14, 9, 6);
}
SkinSpec tabOff() {
    return SkinSpec::slice3("Controls/sc3_tab_off", 18, 6);
}
SkinSpec tabOn() {
    return SkinSpec::slice3("Controls/sc3_tab_on", 18, 6);
}

struct ColourClass {
    const char* name;
    const char* body;
    const char* header;
};
constexpr ColourClass kColourClasses[] = {
    {BaseThemeConfig::GENERIC_PANEL_DEFAULT_CLASS, "Panels/sc9_bg_purple", "Panels/sc3_header_purple"},
    {BaseThemeConfig::GENERIC_PANEL_TURQUOISE_CLASS, "Panels/sc9_bg_turquesa", "Panels/sc3_header_turquesa"},
    {BaseThemeConfig::GENERIC_PANEL_YELLOW_CLASS, "Panels/sc9_bg_amarillo", "Panels/sc3_header_purple"},
    {BaseThemeConfig::GENERIC_PANEL_RED_FLAMINGO_CLASS, "Panels/sc9_bg_red", "Panels/sc3_header_red"},
    {BaseThemeConfig::GENERIC_PANEL_BLUE_CANTOSO_CLASS, "Panels/sc9_bg_blue", "Panels/sc3_header_blue"},
    {BaseThemeConfig::GENERIC_PANEL_GOLDEN_CLASS, "Panels/sc9_bg_golden", "Panels/sc3_header_golden"},
};
// An unknown name gets the first row, so the default class must stay at the top of the table. The
// returned reference points into static data and stays valid for the whole run.
const ColourClass& colourClassOf(const std::string& name) {
    for (const auto& c : kColourClasses)
        if (name == c.name) return c;
    return kColourClasses[0];
}

} // namespace

// The extensions a theme knows when its options name none. Each entry builds its extension and
// passes on the completion, through which the extension reports true or false to
// onExtensionComplete(). A non-empty map in the options replaces this one entirely; the two are
// not merged.
std::map<std::string, ThemeExtensionClass> BaseTheme::defaultThemeClasses() {
    return {{BaseThemeConfig::GAMEPLAY_EXTENSION,
             [](BaseTheme& theme, ExtensionCompletion done) {
                 return std::make_shared<GamePlayExtension>(theme, std::move(done));
             }},
            {BaseThemeConfig::EXTRA_UI_EXTENSION, [](BaseTheme& theme, ExtensionCompletion done) {
                 return std::make_shared<ExtraUIExtension>(theme, std::move(done));
             }}};
}

// `root` must not be null, since the watcher is built from *root. atlas_ is read back from
// ownExtension, so ownExtension has to be declared before it in the class: members are initialized
// in declaration order, not in the order written here. The same goes for juggler_, which must be
// set before registerInitializers() copies it.
BaseTheme::BaseTheme(const std::shared_ptr<platform::display::Stage>& root,
                     std::shared_ptr<core::services::AssetsManager> assets,
                     std::shared_ptr<core::services::LoaderManager> loader, Options options)
    : assetsManager(std::move(assets)), loaderManager(std::move(loader)),
      ownExtension(atlasOrEmbedded(std::move(options.atlas))), root_(root),
      atlas_(ownExtension.skins().atlas()), juggler_(jugglerOrRuntime(std::move(options.juggler))),
      themeClasses_(options.themeClasses.empty() ? defaultThemeClasses() : std::move(options.themeClasses)),
      watcher_(*root) {
    setDefaultTextRendererFactory(styledTextRenderer(defaultTextStyle()));
    registerInitializers();
    // The factory captures nothing, so it does not depend on this theme's lifetime, and it makes a
    // new quad on each call.
    PopUpManager::setDefaultOverlayFactory([] {
        auto overlay = platform::display::Quad::create(kOverlayWidth, kOverlayHeight, 0x000000);
        overlay->setAlpha(kOverlayAlpha);
        return overlay;
    });
}

// Both defaults are stored outside this object and would outlast it, so they are replaced with
// empty factories here.
BaseTheme::~BaseTheme() {
    setDefaultTextRendererFactory({});
    PopUpManager::setDefaultOverlayFactory({});
}

// -- panel colour classes ----------------------------------------------------------------------

SkinSpec BaseTheme::containerBgSpec(const std::string& colourClass) {
    return SkinSpec::slice9(colourClassOf(colourClass).body, 52, 50, 6, 6);
}

SkinSpec BaseTheme::containerHeaderSpec(const std::string& colourClass) {
    return SkinSpec::slice3(colourClassOf(colourClass).header, 43, 4);
}

// Null when the skin maker cannot build the skin, so callers test the result before using it, as
// the alert initializer does.
std::shared_ptr<DisplayObject> BaseTheme::getBaseContainerBg(const std::string& colourClass) const {
    return skins().make(containerBgSpec(colourClass));
}

std::shared_ptr<DisplayObject> BaseTheme::getBaseContainerHeader(const std::string& colourClass) const {
    return skins().make(containerHeaderSpec(colourClass));
}

// The order of the tests is the priority: "negative" wins over the others. An alert named both
// "tutorial" and "negative" gets the red flamingo class, one named "positive" or "tutorial" the
// default class, and one with none of these names the blue one.
std::string BaseTheme::alertColourClass(const std::vector<std::string>& names) {
    auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    if (has("negative")) return BaseThemeConfig::GENERIC_PANEL_RED_FLAMINGO_CLASS;
    if (has("positive") || has("tutorial")) return BaseThemeConfig::GENERIC_PANEL_DEFAULT_CLASS;
    return BaseThemeConfig::GENERIC_PANEL_BLUE_CANTOSO_CLASS;
}

// -- the initializer table -----------------------------------------------------------------------

void BaseTheme::registerInitializers() {
    // The initializers below hold raw pointers to this theme's own member and its skins, so the
    // theme must stay at the same address for as long as they can run.
    const UIMinExtension* resolver = &ownExtension;
    const SkinMaker* skins = &ownExtension.skins();

    // 1, 2: buttons. "no_bg" stays bare; the resolver may replace the green and grey skins.
    auto baseButtonInitializer = [resolver, skins](Button& b) {
        if (b.styleNameList().contains("no_bg")) return;
        const auto normal = resolver->setDefaultStateButtonByClass(b, greenButton());
        const auto disabled = resolver->setDisabledStateButtonByClass(b, greyButton());
        auto skin = skins->make(normal);
        // If the resolver picked a skin that cannot be made, the green one is used instead. The
        // comparison avoids asking for green a second time when green was what failed. The
        // disabled skin has no such fallback.
        if (!skin && normal != greenButton()) skin = skins->make(greenButton());
        b.setDefaultSkin(std::move(skin));
        b.setSkin(ButtonState::Disabled, skins->make(disabled));
    };
    watcher_.registerInitializer<Button>(baseButtonInitializer);
    watcher_.registerInitializer<ButtonLabelShadow>(baseButtonInitializer);

    // 3-6: panels.
    auto containerBackground = [resolver, skins](Scroller& s, std::optional<SkinSpec> proposed) {
        if (auto spec = resolver->setBackgroundByClass(s, std::move(proposed)))
            if (auto skin = skins->make(*spec)) s.setBackgroundSkin(std::move(skin));
    };
    watcher_.registerInitializer<Panel>([=](Panel& p) {
        // The resolver's panel style runs after the background is set, so whatever it changes has
        // the last word.
        containerBackground(p, scrollContainerBg());
        resolver->setPanelStyleByClass(p);
    });
    const std::pair<const char*, SkinSpec> panelStyles[] = {
        {"item_image", SkinSpec::slice9("Panels/sc9_insidePhoto", 52, 52, 1, 1)},
        {"shop_items_panel", SkinSpec::slice9("Panels/sc9_bg_blue_remain", 52, 52, 1, 1)},
        {"shop_items_most_sold_panel", SkinSpec::slice9("Panels/sc9_bg_orange_remain", 31, 39, 6, 6)},
    };
    // `spec` is copied into each lambda because panelStyles is a local array that is gone once
    // this method returns, while the initializers run later.
    for (const auto& style : panelStyles)
        watcher_.registerInitializer<Panel>(
            [skins, spec = style.second](Panel& p) {
                if (auto skin = skins->make(spec)) p.setBackgroundSkin(std::move(skin));
            },
            std::string(style.first));

    // 7: labels.
    watcher_.registerInitializer<Label>([resolver](Label& l) {
        // The default renderer comes first so that the resolver can replace it for labels with a
        // style of their own.
        l.setTextRendererFactory(styledTextRenderer(defaultTextStyle()));
        resolver->setLabelClassInitializer(l);
    });

    // 8: scroll containers: a paged grid of square tiles unless the caller gave a layout.
    watcher_.registerInitializer<ScrollContainer>([=](ScrollContainer& c) {
        // Snapping to pages is switched on only together with the paged grid made here. A
        // container that came with its own layout keeps its own snapping setting too.
        if (!c.layout()) {
            auto tiles = std::make_shared<TiledRowsLayout>();
            tiles->setHorizontalAlign(HorizontalAlign::Center);
            tiles->setTileHorizontalAlign(HorizontalAlign::Justify);
            tiles->setUseSquareTiles(true);
            tiles->setPaging(Paging::Vertical);
            c.setLayout(std::move(tiles));
            c.setSnapToPages(true);
        }
        containerBackground(c, std::nullopt);
    });

    // 9: lists.
    watcher_.registerInitializer<List>([=](List& l) {
        containerBackground(l, scrollContainerBg());
        resolver->setListStyleByClass(l);
    });

    // 10: progress bars grow from empty to their value over 2 s; their minimum is 1 from then on.
    watcher_.registerInitializer<ProgressBar>([resolver, skins, juggler = juggler_](ProgressBar& p) {
        p.setBackgroundSkin(skins->make(SkinSpec::slice3("Controls/sc3_progressBg", 20, 6)));
        p.setBackgroundDisabledSkin(skins->make(SkinSpec::slice3("Controls/sc3_progressBg", 20, 6)));
        p.setFillSkin(skins->make(resolver->setStateProgressFillByClass(
            p, SkinSpec::slice3("Controls/sc3_progressBar_green", 10, 6))));
        p.setPadding(5);
        // The value is read before the bar is reset, because it is the end point of the tween. A
        // bar created with 40 remembers 40, is set to 0, and then runs linearly to 40 in two
        // seconds. Without a juggler it is set to 40 at once.
        const double value = p.value();
        p.setValue(0);
        p.setMinimum(1);
        if (juggler)
            juggler->tween(p, 2.0, {{ProgressBar::VALUE, value}}, {.transition = "linear"});
        else
            p.setValue(value);
    });

    // 11: page indicators.
    watcher_.registerInitializer<PageIndicator>([skins](PageIndicator& p) {
        // Symbols come from factories, so each call makes a new skin object. A display object has
        // a single parent and could not be shared by several symbols.
        p.setNormalSymbolFactory([skins] { return skins->make(SkinSpec::plain("Controls/pager_off")); });
        p.setSelectedSymbolFactory([skins] { return skins->make(SkinSpec::plain("Controls/pager_on")); });
    });

    // 12, 13: check boxes and radio buttons.
    auto iconToggle = [skins](ToggleButton& t, const char* off, const char* on) {
        t.setDefaultIcon(skins->make(SkinSpec::plain(off)));
        t.setDefaultSelectedIcon(skins->make(SkinSpec::plain(on)));
        t.setPadding(0);
        t.setHorizontalAlign(HorizontalAlign::Center);
        t.setVerticalAlign(VerticalAlign::Middle);
    };
    watcher_.registerInitializer<Check>(
        [=](Check& c) { iconToggle(c, "Buttons/checkbox_uncheck", "Buttons/checkbox_check"); });
    watcher_.registerInitializer<Radio>(
        [=](Radio& r) { iconToggle(r, "Buttons/radio_unselected", "Buttons/radio_selected"); });

    // 14-18: scroll bars. The end buttons stay bare, and the plain button skin does not reach them.
    watcher_.registerInitializer<Button>(
        [skins](Button& b) {
            b.setDefaultSkin(skins->make(SkinSpec::slice9("Controls/sc3_scrollHandler_green", 10, 55, 1, 7)));
            b.setPadding({.left = 0, .right = 0, .top = 100, .bottom = 0});
            b.setHasLabelTextRenderer(false);
        },
        std::string(ScrollBar::DEFAULT_CHILD_STYLE_NAME_THUMB));
    watcher_.registerInitializer<Button>(
        [skins](Button& b) {
            b.setDefaultSkin(skins->make(SkinSpec::slice9("Controls/sc3_scrollBg_blue", 28, 57, 1, 6)));
            b.setHasLabelTextRenderer(false);
        },
        std::string(ScrollBar::DEFAULT_CHILD_STYLE_NAME_MINIMUM_TRACK));
    for (const char* bare : {ScrollBar::DEFAULT_CHILD_STYLE_NAME_DECREMENT_BUTTON,
                             ScrollBar::DEFAULT_CHILD_STYLE_NAME_INCREMENT_BUTTON})
        watcher_.registerInitializer<Button>([](Button&) {}, std::string(bare));
    watcher_.registerInitializer<ScrollBar>([](ScrollBar&) {});

    // 19, 20: headers and tab bars.
    watcher_.registerInitializer<Header>([](Header&) {});
    watcher_.registerInitializer<TabBar>([](TabBar& t) {
        t.setDistributeTabSizes(false);
        t.setHorizontalAlign(HorizontalAlign::Center);
        t.setVerticalAlign(VerticalAlign::Justify);
        t.setGap(0);
    });

    // 21: shop tabs.
    watcher_.registerInitializer<ToggleButton>(
        [skins](ToggleButton& t) {
            // The "on" skin is used while the tab is pressed and while it is selected. A tab that
            // is both selected and disabled goes back to the "off" skin.
            t.setDefaultSkin(skins->make(tabOff()));
            t.setSkin(ButtonState::Down, skins->make(tabOn()));
            t.setDefaultSelectedSkin(skins->make(tabOn()));
            t.setSelectedSkin(ButtonState::Disabled, skins->make(tabOff()));
            t.setPadding(0);
            t.setGap(0);
        },
        std::string("shop_tab"));

    // 22: alerts.
    watcher_.registerInitializer<Alert>([this](Alert& a) {
        const auto names = a.styleNameList().names();
        const std::string colourClass = alertColourClass(names);
        // True only when "tutorial" stands without "negative" or "positive". An alert named
        // "tutorial" and "positive" still gets the default colours, but its message gets the fixed
        // minimum height of 60 instead of the 45% share.
        const bool tutorial = std::find(names.begin(), names.end(), "tutorial") != names.end() &&
                              std::find(names.begin(), names.end(), "negative") == names.end() &&
                              std::find(names.begin(), names.end(), "positive") == names.end();
        a.setMessageFactory([] {
            // styledTextRenderer() returns a factory, and the second pair of parentheses calls it
            // at once to get the renderer that is then adjusted.
            auto r = styledTextRenderer(defaultTextStyle())();
            r->setName("message");
            r->setWordWrap(true);
            return r;
        });
        if (auto bg = getBaseContainerBg(colourClass)) a.setBackgroundSkin(std::move(bg));
        a.setPadding(20);
        a.setButtonGroupFactory([] {
            auto g = std::make_shared<ButtonGroup>();
            g->setGap(0);
            g->setPadding({.left = 10, .right = 10, .top = 0, .bottom = 10});
            g->setLastButtonFactory(
                [] { return std::make_shared<ButtonLabelShadow>("", 50, "params-base-white", "big-dark"); });
            return g;
        });
        // The alert's own header is kept invisible, because the title is drawn by the strip added
        // once the alert is on the stage.
        a.setHeaderFactory([] {
            auto h = std::make_shared<Header>();
            h->setVisible(false);
            return h;
        });
        // Once its content exists: its size, the message's least height and the title strip.
        std::weak_ptr<Alert> weak = std::static_pointer_cast<Alert>(a.shared_from_this());
        // The listener is held by the alert itself, so it captures a weak pointer: a strong one
        // would form a cycle and keep the alert alive for good. The colour class and the tutorial
        // flag are copied, which fixes them at initialization; style names added afterwards do not
        // change them.
        a.addEventListener(
            platform::display::EventType::ADDED_TO_STAGE, *this, "alertTitle",
            [this, weak, colourClass, tutorial] {
                auto alert = weak.lock();
                if (!alert || alert->getChildByName("alertTitle")) return;
                // Sizes are only meaningful after validation, and the heights read next depend on
                // it.
                alert->validate();
                if (const auto& message = alert->messageTextRenderer()) {
                    // A tutorial's message takes 45% of the alert's height, the
                    // height it has once the message has grown to it.
                    const double rest = alert->height() - message->height();
                    message->setMinHeight(tutorial ? std::max(0.45 * alert->height(), 0.45 * rest / 0.55)
                                                   : 60);
                    // The taller message makes the alert taller: measured again,
                    // the message keeps within the background.
                    alert->invalidate(Control::INVALIDATION_SIZE | Control::INVALIDATION_LAYOUT);
                    alert->validate();
                }
                // The sprite is added even when the title is empty. Its name is what the check at
                // the top looks for, so an alert that comes onto the stage again is not measured
                // and decorated twice.
                auto title = platform::display::Sprite::create();
                title->setName("alertTitle");
                if (!alert->title().empty()) {
                    auto strip = getBaseContainerHeader(colourClass);
                    auto label = std::make_shared<Label>(alert->title());
                    title->addChild(label);
                    // The label is validated now because its width and height decide the size and
                    // position of everything below.
                    label->validate();
                    const double h = strip ? strip->height() : label->height();
                    if (strip) {
                        // The strip is one strip height wider than the label, half on each side,
                        // and is centred on the alert's top edge. With a label 200 wide and a
                        // strip 60 high, the strip is 260 wide at y -30 and the label starts at x
                        // 30. In an alert 800 wide the title then sits at x 270. Without a strip
                        // the label's own height takes the place of h, which leaves the label
                        // centred in the same way.
                        strip->setWidth(label->width() + h);
                        strip->setY(-h / 2);
                        // Index 0 puts the strip behind the label, which was added first so that
                        // it could be measured.
                        title->addChildAt(strip, 0);
                    }
                    label->setPosition(h / 2, -label->height() / 2);
                    title->setX((alert->width() - (label->width() + h)) / 2);
                }
                alert->addRawChild(title);
            });
    });
}

// -- extensions --------------------------------------------------------------------------------

bool BaseTheme::useThemeExtension(const std::string& name, ExtensionCallback callback) {
    // The name is recorded before any check, so failed and unknown names are in the set as well,
    // until they are released.
    requested_.insert(name);
    auto it = extensions_.find(name);
    if (it != extensions_.end()) {
        switch (it->second.state) {
        case ExtensionState::Ready:
            if (callback) callback(true);
            return true;
        case ExtensionState::Loading:
            it->second.waiting.push_back(std::move(callback));
            return false;
        case ExtensionState::Failed:
            if (callback) callback(false);
            return false;
        }
    }
    auto cls = themeClasses_.find(name);
    if (cls == themeClasses_.end() || !cls->second) {
        platform::host::log::error(TAG, "no theme extension is called \"" + name + "\"");
        if (callback) callback(false);
        return false;
    }
    auto& entry = extensions_[name];
    // The number tells two loads of the same name apart. If load 1 is released and the name is
    // requested again as load 2, a late completion of load 1 finds 2 in the entry and is ignored.
    entry.generation = ++generations_;
    entry.waiting.push_back(std::move(callback));
    // Copied out of the entry, because a callback that runs during the construction may release
    // the extension and leave `entry` dangling.
    const int generation = entry.generation;
    // The completion may come during the construction (a file that fails at once).
    auto object = cls->second(*this, [this, token = lifetime(), name, generation](bool loaded) {
        if (token.expired()) return;
        onExtensionComplete(name, generation, loaded);
    });
    // Looked up again for the same reason: the entry may have been erased or replaced meanwhile.
    // The object is stored only in the entry it was made for; otherwise this reference to it is
    // dropped on return. The result is false even if the load has already completed, because the
    // callback has then reported it.
    it = extensions_.find(name);
    if (it != extensions_.end() && it->second.generation == generation) it->second.object = std::move(object);
    return false;
}

void BaseTheme::onExtensionComplete(const std::string& name, int generation, bool loaded) {
    auto it = extensions_.find(name);
    if (it == extensions_.end() || it->second.generation != generation ||
        it->second.state != ExtensionState::Loading)
        return; // released, or a load that was replaced
    it->second.state = loaded ? ExtensionState::Ready : ExtensionState::Failed;
    if (!loaded) platform::host::log::error(TAG, "theme extension " + name + " failed to load");
    // The state is set and the list moved out before any callback runs. A callback may call
    // useThemeExtension() and get the final answer at once, or release the extension and erase the
    // entry, without disturbing this loop. `it` must therefore not be used after the loop has
    // started.
    auto waiting = std::move(it->second.waiting);
    it->second.waiting.clear();
    for (auto& callback : waiting)
        if (callback) callback(loaded);
}

// Returns the object whatever its state, so it may still be loading or have failed;
// isExtensionReady() tells. It is null until the constructor call in useThemeExtension() has
// returned, which includes callbacks that run during that call.
std::shared_ptr<ThemeExtension> BaseTheme::getExtension(const std::string& name) const {
    auto it = extensions_.find(name);
    return it == extensions_.end() ? nullptr : it->second.object;
}

bool BaseTheme::isExtensionReady(const std::string& name) const {
    auto it = extensions_.find(name);
    return it != extensions_.end() && it->second.state == ExtensionState::Ready;
}

void BaseTheme::releaseThemeExtension(const std::string& name) {
    auto it = extensions_.find(name);
    requested_.erase(name);
    if (it == extensions_.end()) return;
    // The entry is moved out and erased first, so a completion that arrives later finds nothing to
    // act on, and a waiting callback may request the same name again and start a new load.
    // Callbacks still waiting are told false, so no request is left without an answer.
    auto entry = std::move(it->second);
    extensions_.erase(it);
    if (entry.object) entry.object->unregister();
    for (auto& callback : entry.waiting)
        if (callback) callback(false);
}

} // namespace game::theme

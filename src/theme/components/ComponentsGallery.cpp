#include "theme/components/ComponentsGallery.h"

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/services/promos/PromoPopupView.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/display/EventType.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/host/Log.h"
#include "theme/BaseTheme.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/components/Badge.h"
#include "theme/components/GenericPanel.h"
#include "theme/components/Panel.h"

namespace game::theme::components {

using platform::display::Quad;
using platform::display::Sprite;

namespace {

constexpr double kWidth = 1500, kHeight = 844;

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

ComponentsGallery::ComponentsGallery(platform::host::Host& host,
                                     const std::shared_ptr<platform::display::Stage>& stage,
                                     const std::shared_ptr<platform::display::Stage>& overlay,
                                     std::shared_ptr<platform::animation::Juggler> juggler)
    : stage_(stage), juggler_(std::move(juggler)),
      runtime_(std::make_unique<core::bootstrap::Runtime>(host, stage, overlay, juggler_)),
      scope_(std::make_unique<core::bootstrap::RuntimeScope>(*runtime_)),
      theme_(std::make_shared<BaseTheme>(stage, nullptr, nullptr)), root_(Sprite::create()) {
    core::bootstrap::ViewServices services;
    services.theme = theme_;
    core::bootstrap::RuntimeScope::publishViewServices(services);
    root_->setName("componentsGallery");
    root_->addChild(Quad::create(kWidth, kHeight, 0x1B2340));
    stage->addChild(root_);
    buildRows();
    buildBadges();
    buildFrames();
    buildPromotion();
    stage->fitViewport(int(stage->viewport().width), int(stage->viewport().height));
    stage->addEventListener(platform::display::EventType::RESIZE, *this, "fit",
                            [weak = stage_](platform::display::ResizeEvent& e) {
                                if (auto s = weak.lock()) s->fitViewport(e.width(), e.height());
                            });
}

ComponentsGallery::~ComponentsGallery() {
    if (auto stage = stage_.lock())
        stage->removeEventListener(platform::display::EventType::RESIZE, *this, "fit");
    root_->removeFromParent(platform::display::Removal::Dispose);
    core::bootstrap::RuntimeScope::publishViewServices(core::bootstrap::ViewServices());
    theme_.reset();
    scope_.reset();
}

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
    for (const auto& r : {Row{0, 0, false}, Row{1, 0, false}, Row{5, 24, false}, Row{4, 0, true}}) {
        s->addChild(Quad::create(440, 60, 0x2A3560))->setY(y);
        auto row = std::make_shared<Panel>(440, 60, r.animated);
        row->firstGap = r.firstGap;
        row->setJuggler(juggler_);
        row->setY(y);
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
        auto badge = std::make_shared<Badge>(b.count, b.style, b.scale9);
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
        p->isClosable(f.closable);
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
    const auto server = core::settings::Settings::fromDefaultLocation().getString(
        core::settings::keys::CONTENT_SERVER_URL, "");
    if (server.empty())
        platform::host::log::warn("gallery", "no content server: the promotion has no picture");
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

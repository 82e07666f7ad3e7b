#include "theme/components/ComponentsGallery.h"

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "platform/display/EventType.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "theme/BaseTheme.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/components/Badge.h"
#include "theme/components/ChallengeFriendItem.h"
#include "theme/components/ChallengeListItem.h"
#include "theme/components/FriendItem.h"
#include "theme/components/GenericPanel.h"
#include "theme/components/MessageItem.h"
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
    buildSocialRows();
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

} // namespace game::theme::components

namespace game::theme::components {

void ComponentsGallery::buildSocialRows() {
    auto s = section("SOCIAL ROWS: challenge open / lost / own, picker tiles, friend tiles, inbox", 20, 420);
    auto rows = Sprite::create();
    rows->setScale(0.45);
    rows->setY(30);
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
    for (int i = 0; i < 3; ++i) {
        auto tile = std::make_shared<FriendItem>();
        tile->setPosition(x, 490);
        rows->addChild(tile);
        platform::Object f = {{"label", i == 1 ? "Maximiliano-Alejandro" : "carmen"}, {"selected", i == 0}};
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

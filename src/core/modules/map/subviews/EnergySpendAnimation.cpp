/*
 * Plays the spending of energy in three chained steps: the icons fly one after another, each fades
 * out where it landed, and the last one gone starts the label's rise. The steps outlive the call
 * that starts them, so they share their progress through a counted `Flight` and look up the canvas
 * and the runtime again each time. If either has gone by then, the chain stops there and `done` is
 * not called.
 */
#include "core/modules/map/subviews/EnergySpendAnimation.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/map/subviews/DisplayTweens.h"
#include "core/preferences/Preferences.h"
#include "core/view/DefaultView.h"
#include "platform/animation/Juggler.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "theme/BaseTheme.h"

#include <string>

namespace game::core::modules::map {

using platform::display::DisplayObject;
using platform::display::Point;
using platform::display::Removal;

namespace {

constexpr char FONT[] = "ComicGralNonCCF";
constexpr unsigned ENERGY_COLOUR = 0x2FB8F0;

// The field sizes itself to its text without wrapping, so the label's width and height, used later
// to centre it, are those of the text.
std::shared_ptr<platform::display::TextField> labelText(const std::string& text, unsigned colour) {
    auto t = platform::display::TextField::create(
        0, 0, text,
        platform::display::TextFormat{
            .font = FONT, .size = EnergySpendAnimation::LABEL_SIZE, .color = colour});
    t->setWordWrap(false);
    t->setAutoSize(platform::display::AutoSize::BothDirections);
    return t;
}

// The theme and its atlas are both checked before use, so an icon comes back even when the texture
// can't be had.
std::shared_ptr<DisplayObject> energyIcon() {
    const auto& theme = view::DefaultView::_theme;
    auto texture = theme && theme->getAtlas() ? theme->getAtlas()->getTexture("icons/energy") : nullptr;
    std::shared_ptr<DisplayObject> icon;
    if (texture)
        icon = platform::display::Image::create(texture);
    else
        icon = platform::display::Quad::create(60, 60, ENERGY_COLOUR); // the atlas is missing: a plain token
    icon->setScale(EnergySpendAnimation::ICON_SCALE);
    icon->setName(EnergySpendAnimation::ICON_NAME);
    icon->setTouchable(false);
    return icon;
}

// What the icons share while they fly: how many have gone, and where the last one landed.
struct Flight {
    // Counts the icons that have faded, not those that have landed; reaching `ICONS` starts the
    // label.
    int gone = 0;
    Point landed;
    // Width of an icon after scaling, needed to centre the label once the icons themselves are
    // gone.
    double iconWidth = 0;
};

} // namespace

void EnergySpendAnimation::play(const std::shared_ptr<platform::display::DisplayObjectContainer>& canvas,
                                Point from, Point to, std::function<void()> done) {
    auto* runtime = bootstrap::Runtime::current();
    if (!canvas || !runtime) {
        if (done) done();
        return;
    }
    auto& juggler = runtime->juggler();
    // The callbacks hold the canvas weakly, so a waiting tween does not keep it alive through
    // them.
    const std::weak_ptr<platform::display::DisplayObjectContainer> weakCanvas = canvas;

    // The label: "-cost" in white over a black copy, hidden until the icons have landed.
    auto label = platform::display::Sprite::create();
    label->setName(LABEL_NAME);
    label->setTouchable(false);
    const std::string text = "-" + std::to_string(core::preferences::Preferences::levelEnergyCost());
    auto shadow = label->addChild(labelText(text, 0x000000));
    shadow->setAlpha(0.8);
    shadow->setPosition(2, 2);
    label->addChild(labelText(text, 0xFFFFFF));
    label->setVisible(false);
    canvas->addChild(label);

    auto flight = std::make_shared<Flight>();
    // Centres the label on the landed icon: landing at x 100 with an icon 36 wide and a label 50
    // wide gives 100 + 18 - 25 = 93. It then rises by a tenth of its height while fading, and is
    // removed before `done` runs.
    auto finish = [weakCanvas, label, flight, done = std::move(done)]() {
        auto c = weakCanvas.lock();
        auto* r = bootstrap::Runtime::current();
        if (!c || !r) return;
        label->setX(flight->landed.x + flight->iconWidth / 2 - label->width() / 2);
        label->setY(flight->landed.y - label->height() / 2);
        label->setVisible(true);
        r->juggler().tween(
            std::static_pointer_cast<DisplayObject>(label), LABEL_TIME,
            {{DisplayTweens::Y, label->y() - label->height() / 10}, {DisplayTweens::ALPHA, 0.0}},
            {.transition = "easeInOut", .owner = c, .onComplete = [label, done] {
                 label->removeFromParent(Removal::Dispose);
                 if (done) done();
             }});
    };

    for (int i = 0; i < ICONS; ++i) {
        auto icon = energyIcon();
        icon->setPosition(from.x, from.y);
        canvas->addChild(icon);
        flight->iconWidth = icon->width();
        // Each icon starts 0.02 s after the one before: the last (i = 19) leaves at 0.38 s and
        // lands at about 0.98 s.
        juggler.tween(icon, FLIGHT_TIME, {{DisplayTweens::X, to.x}, {DisplayTweens::Y, to.y}},
                      {.transition = "easeInOut",
                       .delay = ICON_STAGGER * i,
                       .owner = canvas,
                       .onComplete = [weakCanvas, icon, flight, finish] {
                           auto c = weakCanvas.lock();
                           auto* r = bootstrap::Runtime::current();
                           if (!c || !r) return;
                           flight->landed = {icon->x(), icon->y()};
                           r->juggler().tween(icon, ICON_FADE, {{DisplayTweens::ALPHA, 0.0}},
                                              {.owner = c, .onComplete = [icon, flight, finish] {
                                                   icon->removeFromParent(Removal::Dispose);
                                                   // Every icon carries a copy of `finish`, but the
                                                   // shared count lets just the twentieth call it.
                                                   if (++flight->gone == ICONS) finish();
                                               }});
                       }});
    }
}

} // namespace game::core::modules::map

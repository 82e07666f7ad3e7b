/*
 * Builds an animated showcase screen and wires it to touch, resize and frame events. The
 * constructor paints two shared textures, then runs the build steps, which hang their objects
 * under one root sprite, except for a spinner that goes on the runner's overlay. Movement comes
 * from tweens on the runner's juggler, each tagged with this object as owner so that the
 * destructor can drop them together. Touches take two paths: the button handles its own, while a
 * stage listener turns each press into a short-lived ripple.
 */
#include "demos/PlatformDemo.h"

#include "demos/Painting.h"
#include "platform/animation/Property.h"
#include "platform/display/BlurFilter.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Image.h"
#include "platform/display/SliceImage.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/FontEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game::demos {

using namespace platform;
using display::DisplayObject;
using display::EventType;
using display::Image;
using display::Quad;
using display::Sprite;
using display::TextField;
using display::Texture;
using display::TouchEvent;
using display::TouchPhase;

namespace {

// The design space that the positions under the root are written in. The background quad fills
// exactly this area, and the stage's fitting scales it to the real view.
constexpr double kWidth = 1500;
constexpr double kHeight = 844;
constexpr unsigned kButtonColor = 0xD9534F;
constexpr unsigned kButtonHover = 0xE8716D;
constexpr unsigned kButtonPressed = 0xFFB0A0;

// Getter and setter pairs that tell a tween which value to read and write.
const animation::Property<DisplayObject> X{&DisplayObject::x, &DisplayObject::setX};
const animation::Property<DisplayObject> Y{&DisplayObject::y, &DisplayObject::setY};
const animation::Property<DisplayObject> ALPHA{&DisplayObject::alpha, &DisplayObject::setAlpha};
const animation::Property<DisplayObject> SCALE{&DisplayObject::scale, &DisplayObject::setScale};
const animation::Property<DisplayObject> ROTATION{&DisplayObject::rotation, &DisplayObject::setRotation};
// setSize takes both dimensions, so the setter hands back the current height to change the width
// alone. Tweening the scale instead would stretch the end caps as well.
const animation::Property<display::SliceImage> SLICE_WIDTH{
    [](const display::SliceImage& s) { return s.sliceWidth(); },
    [](display::SliceImage& s, double w) { s.setSize(w, s.sliceHeight()); }};

// Eases from 0 at e0 to 1 at e1, flat at both ends and clamped outside. For example,
// smoothstep(24, 31, 27.5) has t = 0.5 and returns 0.5. The two edges must differ, since their
// distance is the divisor.
double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

using painting::paint;
using painting::roundedBoxDistance;

// Labels take no touches, so a press on a label lying over something else reaches what is below.
// The button depends on this, because its caption covers it completely.
std::shared_ptr<TextField> label(double w, double h, const std::string& text, double size,
                                 unsigned color = 0xFFFFFF, const char* face = host::FontEngine::COMIC_FACE) {
    display::TextFormat format;
    format.font = face;
    format.size = size;
    format.color = color;
    auto field = TextField::create(w, h, text, format);
    field->setTouchable(false);
    return field;
}

} // namespace

// The order matters: the textures must exist before the build steps that make images from them,
// and the overlay step must have made the spinner before the final fit can place it.
PlatformDemo::PlatformDemo(backends::AppRunner& runner) : runner_(runner), root_(Sprite::create()) {
    root_->setName("demo");
    runner_.stage()->addChild(root_);
    runner_.stage()->setColor(0x0B1020);

    // Painted white so that each image can give it its own tint. It is solid up to radius 24 and
    // fades to nothing at 31, just inside the 32-pixel half width, so the rim is never cut off by
    // the texture's edge.
    disc_ = paint(64, 64, [](double x, double y) {
        const double d = std::hypot(x - 32, y - 32);
        return std::pair{0xFFFFFFu, 1 - smoothstep(24, 31, d)};
    });
    tile_ = paint(64, 64, [](double x, double y) {
        // Integer division gives 16-pixel cells, and the parity of their sum picks the shade.
        // Pixel (20, 5) is in cell (1, 0), sum 1, so it is light.
        const bool dark = (int(x) / 16 + int(y) / 16) % 2 == 0;
        // Shading is sampled at pixel centres, so these limits give a border two pixels wide on
        // each side: 0.5 and 1.5, then 62.5 and 63.5.
        const bool edge = x < 2 || y < 2 || x > 62 || y > 62;
        return std::pair{edge ? 0xFFFFFFu : dark ? 0x3A7BD5u : 0x8EC5FCu, 1.0};
    });

    buildBackground();
    buildImages();
    buildPanel();
    buildFiltered();
    buildButton();
    buildOverlay();

    // Ripples wherever a pointer goes down (every touch event bubbles up to the stage).
    runner_.stage()->addEventListener(EventType::TOUCH, *this, "ripple", [this](TouchEvent& e) {
        for (const auto& t : e.touches())
            if (t->phase() == TouchPhase::Began) {
                // The same began touch arrives in every event of its batch: ripple once.
                if (t.get() == lastRippleTouch_ && t->timestamp() == lastRippleTime_) continue;
                lastRippleTouch_ = t.get();
                lastRippleTime_ = t->timestamp();
                ripple(t->globalX(), t->globalY());
            }
    });
    runner_.stage()->addEventListener(EventType::RESIZE, *this, "fit",
                                      [this](display::ResizeEvent& e) { fitStage(e.width(), e.height()); });
    // Applies the current view size at once, as the listener only hears of later changes.
    fitStage(runner_.host().viewWidth(), runner_.host().viewHeight());
}

// Tweens go first so that none goes on driving an object that has been disposed. The spinner needs
// its own removal because it hangs on the overlay, not under the root.
PlatformDemo::~PlatformDemo() {
    runner_.juggler().removeByOwner(*this);
    root_->removeFromParent(display::Removal::Dispose);
    if (spinner_) spinner_->removeFromParent(display::Removal::Dispose);
}

void PlatformDemo::fitStage(int viewWidth, int viewHeight) {
    // Letterboxed: the whole design space visible, centred, aspect kept.
    runner_.stage()->fitViewport(viewWidth, viewHeight);
    // The overlay works in view pixels, so the spinner has to be moved whenever the width changes.
    // In a view 1500 wide its centre sits at (1456, 44).
    if (spinner_) spinner_->setPosition(viewWidth - 44, 44);
}

void PlatformDemo::buildBackground() {
    auto sky = root_->addChild(Quad::create(kWidth, kHeight, 0x22335C));
    sky->setVertexColor(2, 0x0B1020);
    sky->setVertexColor(3, 0x140B24);
    sky->setName("background");

    auto title = root_->addChild(label(kWidth, 90, "Quillmark \xC2\xB7 platform demo", 58));
    title->setY(18);
    auto subtitle = root_->addChild(label(
        kWidth, 40,
        "quads \xC2\xB7 images \xC2\xB7 slices \xC2\xB7 tweens \xC2\xB7 filters \xC2\xB7 text \xC2\xB7 touch",
        26, 0x9FB4E0, host::FontEngine::SANS_FACE));
    subtitle->setY(100);

    // Four spinning quads with a colour per corner.
    const unsigned colors[][4] = {{0xFF5E62, 0xFF9966, 0xFFC371, 0xFF5E62},
                                  {0x43CEA2, 0x185A9D, 0x43CEA2, 0x185A9D},
                                  {0xF7971E, 0xFFD200, 0xFFD200, 0xF7971E},
                                  {0xDA22FF, 0x9733EE, 0x6A82FB, 0xFC5C7D}};
    for (int i = 0; i < 4; ++i) {
        auto q = root_->addChild(Quad::create(90, 90));
        for (int c = 0; c < 4; ++c)
            q->setVertexColor(c, colors[i][c]);
        // Half of the 90-pixel side, so the quad turns about its centre.
        q->setPivotX(45);
        q->setPivotY(45);
        q->setPosition(120 + (i % 2) * 150, 260 + (i / 2) * 150);
        q->setName("quad" + std::to_string(i));
        // Even quads turn one way and odd ones the other, each slower than the one before. A full
        // turn ends at the angle it began with, so the linear repeat shows no jump.
        runner_.juggler().tween(q, 3.0 + i, {{ROTATION, (i % 2 ? -2 : 2) * std::numbers::pi}},
                                {.transition = "linear", .repeatCount = 0, .owner = *this});
    }
}

void PlatformDemo::buildImages() {
    // A row of tinted discs bobbing up and down, one after the other.
    const unsigned tints[] = {0xFF6B6B, 0xFFD93D, 0x6BCB77, 0x4D96FF, 0xC77DFF};
    for (int i = 0; i < 5; ++i) {
        auto disc = root_->addChild(Image::create(disc_));
        disc->setColor(tints[i]);
        disc->setPivotX(32);
        disc->setPivotY(32);
        disc->setPosition(90 + i * 64, 640);
        disc->setTouchable(false);
        // The growing delay turns the row into a wave: the first disc starts at once, the last
        // after 4 * 0.15 = 0.6. Y runs downwards, so going from 640 to 580 lifts the disc.
        runner_.juggler().tween(disc, 0.9, {{Y, 580.0}},
                                {.transition = "easeInOut",
                                 .delay = i * 0.15,
                                 .repeatCount = 0,
                                 .reverse = true,
                                 .owner = *this});
    }
    // The checker texture, plain, scaled and rotated (images share one texture).
    for (int i = 0; i < 3; ++i) {
        auto img = root_->addChild(Image::create(tile_));
        img->setPosition(90 + i * 110, 720);
        img->setScale(0.8 + 0.2 * i);
        img->setRotation(-0.15 * i);
        img->setTouchable(false);
    }
}

void PlatformDemo::buildPanel() {
    // The distance is negative inside the shape, so everything shallower than 3.5 pixels is border
    // and the rest a slightly see-through fill. The corner radius of 14 fits in the outer 16
    // pixels that the 9-slice leaves unstretched, which keeps the curves round.
    auto panelSkin = paint(48, 48, [](double x, double y) {
        const double d = roundedBoxDistance(x, y, 48, 48, 14);
        // Spreads the edge over one pixel: a sample exactly on the outline gets half alpha.
        const double inside = 1 - smoothstep(-0.5, 0.5, d);
        const bool border = d > -3.5;
        return std::pair{border ? 0xE8C66Au : 0x2E3B63u, inside * (border ? 1.0 : 0.92)};
    });
    auto pill = paint(48, 24, [](double x, double y) {
        const double d = roundedBoxDistance(x, y, 48, 24, 12);
        const double shine = 1 - y / 24;
        // Green fades from about 222 in the top row to about 130 in the bottom one. It cannot pass
        // 0xE0, so it stays within its byte when shifted into the colour.
        const unsigned g = 0x80 + unsigned(shine * 0x60);
        return std::pair{0x40u << 16 | g << 8 | 0x60u, 1 - smoothstep(-0.5, 0.5, d)};
    });

    auto panel = root_->addChild(Sprite::create());
    panel->setName("panel");
    panel->setPosition(480, 180);
    auto frame = panel->addChild(display::Scale9Image::create(panelSkin, {16, 16, 16, 16}));
    frame->setSize(540, 330);
    panel->addChild(label(540, 60, "A 9-slice panel", 36))->setY(14);
    auto text =
        panel->addChild(label(480, 120,
                              "Corners keep their size while the edges and the centre stretch. The bar below "
                              "is a 3-slice whose width is tweened.",
                              22, 0xDDE6F7, host::FontEngine::SANS_FACE));
    text->setPosition(30, 80);
    // The 12-pixel caps match the pill's radius, so only the straight middle stretches.
    auto bar = panel->addChild(display::Scale3Image::create(pill, 12, 24));
    bar->setSize(120, 36);
    bar->setPosition(40, 240);
    // The bar starts at x 40, so its full width of 460 ends at 500 and leaves the same 40-pixel
    // margin on the right of the 540-wide panel.
    runner_.juggler().tween(
        bar, 1.6, {{SLICE_WIDTH, 460.0}},
        {.transition = "easeInOutElastic", .repeatCount = 0, .reverse = true, .owner = *this});
}

void PlatformDemo::buildFiltered() {
    auto glow = root_->addChild(Image::create(disc_));
    glow->setColor(0xFFF3B0);
    glow->setPosition(1140, 200);
    // Scaled, the disc is 64 * 1.4 = 89.6 wide, which puts its centre near x 1185, the middle of
    // the caption's box.
    glow->setScale(1.4);
    glow->setFilter(std::make_shared<display::GlowFilter>(0xFFCC00, 1.5, 1.2));
    glow->setTouchable(false);
    root_->addChild(label(200, 30, "glow", 24, 0xFFFFFF, host::FontEngine::SANS_FACE))
        ->setPosition(1085, 300);

    auto blurred = root_->addChild(Image::create(tile_));
    blurred->setPosition(1300, 200);
    blurred->setScale(1.4);
    blurred->setFilter(std::make_shared<display::BlurFilter>(1.0, 1.0));
    blurred->setTouchable(false);
    root_->addChild(label(200, 30, "blur", 24, 0xFFFFFF, host::FontEngine::SANS_FACE))
        ->setPosition(1245, 300);

    // A picture whose hue turns: the colour matrix is rebuilt every frame.
    auto turning = root_->addChild(Image::create(tile_));
    turning->setPosition(1180, 380);
    turning->setScale(2);
    turning->setTouchable(false);
    auto matrix = std::make_shared<display::ColorMatrixFilter>();
    turning->setFilter(matrix);
    // Held weakly so that the listener does not keep the filter alive by itself.
    std::weak_ptr<display::ColorMatrixFilter> weak = matrix;
    turning->addEventListener(EventType::ENTER_FRAME, *this, "hue", [this, weak] {
        if (auto m = weak.lock()) {
            // Starts again from a neutral matrix, so the hue follows the sine directly instead of
            // adding each frame's turn to the last. The angle swings between -1 and 1, once in
            // about 7.9 seconds.
            m->reset();
            m->adjustHue(std::sin(runner_.elapsedSeconds() * 0.8));
        }
    });
    root_->addChild(label(300, 30, "colour matrix", 24, 0xFFFFFF, host::FontEngine::SANS_FACE))
        ->setPosition(1160, 520);
}

void PlatformDemo::buildButton() {
    auto holder = root_->addChild(Sprite::create());
    holder->setName("buttonHolder");
    holder->setPosition(620, 600);
    button_ = holder->addChild(Quad::create(300, 90, kButtonColor));
    button_->setName("button");
    button_->setUseHandCursor(true);
    holder->addChild(label(300, 90, "Tap me", 40));
    counter_ = holder->addChild(label(300, 40, "taps: 0", 26, 0xFFFFFF, host::FontEngine::SANS_FACE));
    counter_->setY(100);

    // The branches run from press to release to hover to no touch at all. A finger dragged while
    // down matches none of them, so the button keeps its pressed colour until the release.
    button_->addEventListener(EventType::TOUCH, *this, "button", [this](TouchEvent& e) {
        if (e.getTouch(button_.get(), TouchPhase::Began)) {
            button_->setColor(kButtonPressed);
        } else if (auto* t = e.getTouch(button_.get(), TouchPhase::Ended)) {
            button_->setColor(kButtonColor);
            const auto p = t->getLocation(button_.get());
            // A release counts only inside the button, measured in its own coordinates, which stay
            // valid while the holder is scaled. Letting go at x = 310 restores the colour but adds
            // no tap.
            if (p.x >= 0 && p.y >= 0 && p.x < button_->quadWidth() && p.y < button_->quadHeight()) {
                ++taps_;
                counter_->setText("taps: " + std::to_string(taps_));
                // Scales the holder rather than the button so that the captions grow with it. The
                // two reversed runs go up to 1.06 and back.
                runner_.juggler().tween(
                    button_->parent()->sharedFromThis(), 0.12, {{SCALE, 1.06}},
                    {.transition = "easeOut", .repeatCount = 2, .reverse = true, .owner = *this});
            }
        } else if (e.getTouch(button_.get(), TouchPhase::Hover)) {
            button_->setColor(kButtonHover);
        } else if (!e.getTouch(button_.get())) {
            button_->setColor(kButtonColor); // the pointer left
        }
    });
}

void PlatformDemo::buildOverlay() {
    // A spinner drawn in native pixels above everything, whatever the stage's fitting.
    spinner_ = runner_.overlay()->addChild(Sprite::create());
    spinner_->setName("spinner");
    spinner_->setTouchable(false);
    for (int i = 0; i < 8; ++i) {
        auto dot = spinner_->addChild(Image::create(disc_));
        // Eight dots an eighth of a turn apart on a circle of radius 22; dot 2, for instance,
        // lands at (0, 22).
        const double a = i * std::numbers::pi / 4;
        dot->setPivotX(32);
        dot->setPivotY(32);
        dot->setScale(0.16);
        dot->setPosition(std::cos(a) * 22, std::sin(a) * 22);
        // Opacity climbs from 0.25 on the first dot to 1 on the last, which gives the ring a
        // fading tail.
        dot->setAlpha(0.25 + 0.75 * i / 7.0);
    }
    runner_.juggler().tween(spinner_, 1.2, {{ROTATION, 2 * std::numbers::pi}},
                            {.transition = "linear", .repeatCount = 0, .owner = *this});
}

void PlatformDemo::ripple(double stageX, double stageY) {
    auto ring = root_->addChild(Image::create(disc_));
    ring->setColor(0x9FE7FF);
    ring->setPivotX(32);
    ring->setPivotY(32);
    // The constructor leaves the root unmoved and unscaled, so stage coordinates can be used in it
    // directly.
    ring->setPosition(stageX, stageY);
    ring->setScale(0.2);
    ring->setAlpha(0.8);
    ring->setTouchable(false);
    // The tween's callback takes a weak reference, so it does nothing if the ring has already
    // gone.
    std::weak_ptr<Image> weak = ring;
    // The disc's half width grows from 32 * 0.2 = 6.4 to about 70 while it fades out. Removing it
    // at the end matters, since otherwise every press would leave an invisible image under the
    // root.
    runner_.juggler().tween(ring, 0.6, {{SCALE, 2.2}, {ALPHA, 0.0}},
                            {.transition = "easeOut", .owner = *this, .onComplete = [weak] {
                                 if (auto r = weak.lock()) r->removeFromParent(display::Removal::Dispose);
                             }});
}

} // namespace game::demos

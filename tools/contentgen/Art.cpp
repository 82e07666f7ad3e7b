#include "tools/contentgen/Art.h"

#include "tools/contentgen/SceneArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace contentgen::art {

namespace {

constexpr double PI = 3.14159265358979323846;

const Color PALETTE[] = {RED, ORANGE, YELLOW, GREEN, TURQUOISE, BLUE, PURPLE, PINK, BROWN, GOLD};
constexpr int PALETTE_SIZE = sizeof(PALETTE) / sizeof(PALETTE[0]);

Color pick(int index) {
    return PALETTE[((index % PALETTE_SIZE) + PALETTE_SIZE) % PALETTE_SIZE];
}

// Runs `draw` in a 100 x 100 unit space centred in `b` (uniform scale).
void inUnitBox(cairo_t* cr, Box b, const std::function<void()>& draw) {
    const double s = std::min(b.w, b.h) / 100.0;
    cairo_save(cr);
    cairo_translate(cr, b.cx() - 50 * s, b.cy() - 50 * s);
    cairo_scale(cr, s, s);
    draw();
    cairo_restore(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
}

void shine(cairo_t* cr, double cx, double cy, double rx, double ry) {
    ellipse(cr, cx, cy, rx, ry);
    setColor(cr, WHITE.withAlpha(0.45));
    cairo_fill(cr);
}

void fillFlat(cairo_t* cr, Color c) {
    setColor(cr, c);
    cairo_fill(cr);
}

} // namespace

Color colorFromName(const std::string& name, Color fallback) {
    static const std::pair<const char*, Color> NAMES[] = {
        {"turquesa", TURQUOISE}, {"amarillo", YELLOW}, {"yellow", YELLOW}, {"golden", GOLD},
        {"dorad", GOLD},         {"gold", GOLD},       {"green", GREEN},   {"verde", GREEN},
        {"blue", BLUE},          {"azul", BLUE},       {"red", RED},       {"rojo", RED},
        {"purple", PURPLE},      {"pink", PINK},       {"orange", ORANGE}, {"bronce", BRONZE},
        {"bronze", BRONZE},      {"silver", SILVER},   {"grey", GREY},     {"dark", DARK},
    };
    for (const auto& [key, color] : NAMES)
        if (name.find(key) != std::string::npos) return color;
    return fallback;
}

void setColor(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, Box b, double radius) {
    radius = std::max(0.0, std::min({radius, b.w / 2, b.h / 2}));
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x + b.w - radius, b.y + radius, radius, -PI / 2, 0);
    cairo_arc(cr, b.x + b.w - radius, b.y + b.h - radius, radius, 0, PI / 2);
    cairo_arc(cr, b.x + radius, b.y + b.h - radius, radius, PI / 2, PI);
    cairo_arc(cr, b.x + radius, b.y + radius, radius, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

void strokeDevice(cairo_t* cr, Color c, double px) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    setColor(cr, c);
    cairo_set_line_width(cr, px);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void shadeAndOutline(cairo_t* cr, Color base, double outline) {
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t* g = cairo_pattern_create_linear(x1, y1, x1 + (x2 - x1) * 0.35, y2);
    const Color top = base.lighter(0.35), bottom = base.darker(0.25);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, base.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, base.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (outline > 0)
        strokeDevice(cr, base.darker(0.6).withAlpha(1), outline);
    else
        cairo_new_path(cr);
}

void panel(cairo_t* cr, Box b, Color base, double radius, double outline) {
    // Soft drop shadow.
    roundedRect(cr, {b.x + outline, b.y + outline * 1.5, b.w - outline, b.h - outline * 1.5}, radius);
    setColor(cr, Color{0, 0, 0, 0.25});
    cairo_fill(cr);
    const Box body = {b.x + outline / 2, b.y + outline / 2, b.w - outline * 1.5, b.h - outline * 1.5};
    roundedRect(cr, body, radius);
    shadeAndOutline(cr, base, outline);
    roundedRect(cr, body.inset(outline * 1.5), std::max(2.0, radius - outline * 1.5));
    strokeDevice(cr, base.lighter(0.55).withAlpha(0.8), std::max(1.5, outline / 2));
}

void button(cairo_t* cr, Box b, Color base, const std::string& label, double fontSize) {
    const double radius = b.h / 2.2;
    panel(cr, b, base, radius, std::max(3.0, b.h / 18));
    // Gloss over the top half.
    cairo_save(cr);
    roundedRect(cr, {b.x + b.h * 0.15, b.y + b.h * 0.1, b.w - b.h * 0.4, b.h * 0.38}, radius * 0.8);
    setColor(cr, WHITE.withAlpha(0.28));
    cairo_fill(cr);
    cairo_restore(cr);
    if (!label.empty()) {
        const double size = fontSize > 0 ? fontSize : b.h * 0.45;
        text(cr, label, b.inset(b.h * 0.2), size, WHITE, Align::Center, true, "Comic Neue",
             std::max(2.0, size / 9), base.darker(0.65));
    }
}

void text(cairo_t* cr, const std::string& s, Box box, double size, Color color, Align align, bool bold,
          const char* family, double outlinePx, Color outline) {
    if (s.empty()) return;
    cairo_save(cr);
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_text_extents_t ext;
    for (;;) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, s.c_str(), &ext);
        if ((ext.x_advance <= box.w && ext.height <= box.h * 1.2) || size <= 6) break;
        size *= 0.92;
    }
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    double x = box.x;
    if (align == Align::Center)
        x = box.cx() - ext.x_advance / 2;
    else if (align == Align::Right)
        x = box.x + box.w - ext.x_advance;
    const double y = box.cy() + (fe.ascent - fe.descent) / 2;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
    if (outlinePx > 0) {
        cairo_save(cr);
        setColor(cr, outline);
        cairo_set_line_width(cr, outlinePx * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_restore(cr);
    }
    setColor(cr, color);
    cairo_fill(cr);
    cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double radius, Color fill, double outline) {
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? radius : radius * 0.45;
        const double a = -PI / 2 + i * PI / 5;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    shadeAndOutline(cr, fill, outline);
}

void icon(cairo_t* cr, const std::string& name, Box b, Color tint) {
    const double s = std::min(b.w, b.h);
    const double cx = b.cx(), cy = b.cy();
    const double ol = std::max(2.0, s / 22);
    auto has = [&](const char* key) { return name.find(key) != std::string::npos; };

    if (has("star")) {
        const bool off = has("off");
        star(cr, cx, cy, s * 0.46, off ? GREY.darker(0.2) : YELLOW, ol);
        if (!off) shine(cr, cx - s * 0.08, cy - s * 0.12, s * 0.1, s * 0.06);
    } else if (has("coin")) {
        circle(cr, cx, cy, s * 0.44);
        shadeAndOutline(cr, GOLD, ol);
        circle(cr, cx, cy, s * 0.3);
        strokeDevice(cr, GOLD.darker(0.4), ol * 0.8);
        text(cr, "$", {b.x, b.y, b.w, b.h}, s * 0.42, GOLD.darker(0.5));
    } else if (has("heart") || has("level_units")) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy + s * 0.38);
        cairo_curve_to(cr, cx - s * 0.55, cy - s * 0.05, cx - s * 0.28, cy - s * 0.5, cx, cy - s * 0.18);
        cairo_curve_to(cr, cx + s * 0.28, cy - s * 0.5, cx + s * 0.55, cy - s * 0.05, cx, cy + s * 0.38);
        cairo_close_path(cr);
        shadeAndOutline(cr, has("level_units") ? ORANGE : RED, ol);
        shine(cr, cx - s * 0.18, cy - s * 0.16, s * 0.08, s * 0.05);
    } else if (has("flag")) {
        // A pennant on its pole.
        cairo_rectangle(cr, cx - s * 0.3, cy - s * 0.44, s * 0.07, s * 0.88);
        shadeAndOutline(cr, BROWN, ol * 0.8);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - s * 0.23, cy - s * 0.42);
        cairo_curve_to(cr, cx, cy - s * 0.5, cx + s * 0.15, cy - s * 0.3, cx + s * 0.42, cy - s * 0.36);
        cairo_line_to(cr, cx + s * 0.42, cy + s * 0.02);
        cairo_curve_to(cr, cx + s * 0.15, cy + s * 0.08, cx, cy - s * 0.12, cx - s * 0.23, cy - s * 0.04);
        cairo_close_path(cr);
        shadeAndOutline(cr, has("green") ? GREEN : RED, ol);
        shine(cr, cx - s * 0.08, cy - s * 0.3, s * 0.07, s * 0.04);
    } else if (has("lightning") || has("rayo") || has("energy")) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + s * 0.12, cy - s * 0.46);
        cairo_line_to(cr, cx - s * 0.28, cy + s * 0.06);
        cairo_line_to(cr, cx - s * 0.02, cy + s * 0.06);
        cairo_line_to(cr, cx - s * 0.14, cy + s * 0.46);
        cairo_line_to(cr, cx + s * 0.3, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.04, cy - s * 0.1);
        cairo_close_path(cr);
        shadeAndOutline(cr, YELLOW, ol);
    } else if (has("lupa") || has("magnifier") || has("clue")) {
        circle(cr, cx - s * 0.08, cy - s * 0.08, s * 0.28);
        shadeAndOutline(cr, Color::hex(0xBFE6FF), ol);
        circle(cr, cx - s * 0.08, cy - s * 0.08, s * 0.28);
        strokeDevice(cr, BROWN.darker(0.3), ol * 2.2);
        cairo_move_to(cr, cx + s * 0.13, cy + s * 0.13);
        cairo_line_to(cr, cx + s * 0.4, cy + s * 0.4);
        strokeDevice(cr, BROWN, ol * 3.2);
        shine(cr, cx - s * 0.17, cy - s * 0.17, s * 0.08, s * 0.05);
    } else if (has("clock") || has("time") || has("tiempo")) {
        circle(cr, cx, cy, s * 0.44);
        shadeAndOutline(cr, tint, ol);
        circle(cr, cx, cy, s * 0.34);
        shadeAndOutline(cr, WHITE, ol * 0.7);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - s * 0.26);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + s * 0.18, cy + s * 0.05);
        strokeDevice(cr, DARK, ol * 1.2);
    } else if (has("nobody") || has("person") || has("mujer") || has("player")) {
        circle(cr, cx, cy - s * 0.16, s * 0.18);
        shadeAndOutline(cr, has("mujer") ? Color::hex(0xF2C09B) : Color::hex(0xC9C9D6), ol);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy + s * 0.42, s * 0.36, PI, 2 * PI);
        cairo_close_path(cr);
        shadeAndOutline(cr, has("mujer") ? PURPLE : Color::hex(0x9A9AB0), ol);
        if (has("mujer")) {
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy - s * 0.2, s * 0.2, PI, 2 * PI);
            cairo_close_path(cr);
            shadeAndOutline(cr, BROWN, ol);
        }
    } else if (has("close") || has("cerrar")) {
        circle(cr, cx, cy, s * 0.44);
        shadeAndOutline(cr, has("red") ? RED : tint, ol);
        const double d = s * 0.18;
        cairo_move_to(cr, cx - d, cy - d);
        cairo_line_to(cr, cx + d, cy + d);
        cairo_move_to(cr, cx + d, cy - d);
        cairo_line_to(cr, cx - d, cy + d);
        strokeDevice(cr, WHITE, ol * 2.4);
    } else if (has("checkbox") || has("check")) {
        roundedRect(cr, b.inset(s * 0.1), s * 0.15);
        shadeAndOutline(cr, WHITE, ol);
        if (!has("uncheck")) {
            cairo_move_to(cr, cx - s * 0.22, cy);
            cairo_line_to(cr, cx - s * 0.05, cy + s * 0.18);
            cairo_line_to(cr, cx + s * 0.26, cy - s * 0.22);
            strokeDevice(cr, GREEN.darker(0.2), ol * 2.5);
        }
    } else if (has("radio")) {
        circle(cr, cx, cy, s * 0.4);
        shadeAndOutline(cr, WHITE, ol);
        if (has("selected") && !has("unselected")) {
            circle(cr, cx, cy, s * 0.2);
            shadeAndOutline(cr, BLUE, ol * 0.6);
        }
    } else if (has("add") || has("plus")) {
        circle(cr, cx, cy, s * 0.44);
        shadeAndOutline(cr, tint, ol);
        cairo_move_to(cr, cx - s * 0.22, cy);
        cairo_line_to(cr, cx + s * 0.22, cy);
        cairo_move_to(cr, cx, cy - s * 0.22);
        cairo_line_to(cr, cx, cy + s * 0.22);
        strokeDevice(cr, WHITE, ol * 2.4);
    } else if (has("flecha") || has("arrow") || has("next") || has("previous") || has("pointer")) {
        const bool left = has("left") || has("previous");
        const bool down = has("down") || has("pointer");
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, down ? PI / 2 : (left ? PI : 0));
        cairo_new_path(cr);
        cairo_move_to(cr, -s * 0.38, -s * 0.14);
        cairo_line_to(cr, s * 0.02, -s * 0.14);
        cairo_line_to(cr, s * 0.02, -s * 0.36);
        cairo_line_to(cr, s * 0.42, 0);
        cairo_line_to(cr, s * 0.02, s * 0.36);
        cairo_line_to(cr, s * 0.02, s * 0.14);
        cairo_line_to(cr, -s * 0.38, s * 0.14);
        cairo_close_path(cr);
        cairo_restore(cr);
        shadeAndOutline(cr, (has("off")) ? GREY : tint, ol);
    } else if (has("sound")) {
        roundedRect(cr, b.inset(s * 0.04), s * 0.2);
        shadeAndOutline(cr, tint, ol);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - s * 0.26, cy - s * 0.1);
        cairo_line_to(cr, cx - s * 0.12, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.04, cy - s * 0.26);
        cairo_line_to(cr, cx + s * 0.04, cy + s * 0.26);
        cairo_line_to(cr, cx - s * 0.12, cy + s * 0.1);
        cairo_line_to(cr, cx - s * 0.26, cy + s * 0.1);
        cairo_close_path(cr);
        fillFlat(cr, WHITE);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + s * 0.06, cy, s * 0.2, -PI / 4, PI / 4);
        strokeDevice(cr, WHITE, ol * 1.4);
    } else if (has("fullscreen")) {
        roundedRect(cr, b.inset(s * 0.04), s * 0.2);
        shadeAndOutline(cr, tint, ol);
        const double d = s * 0.26, e = s * 0.1;
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                cairo_move_to(cr, cx + sx * d, cy + sy * (d - e));
                cairo_line_to(cr, cx + sx * d, cy + sy * d);
                cairo_line_to(cr, cx + sx * (d - e), cy + sy * d);
            }
        strokeDevice(cr, WHITE, ol * 1.6);
    } else if (has("medal")) {
        const Color c = has("1") ? GOLD : has("2") ? SILVER : BRONZE;
        cairo_new_path(cr);
        cairo_move_to(cr, cx - s * 0.2, cy - s * 0.46);
        cairo_line_to(cr, cx - s * 0.02, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.02, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.2, cy - s * 0.46);
        cairo_close_path(cr);
        shadeAndOutline(cr, BLUE, ol);
        circle(cr, cx, cy + s * 0.14, s * 0.3);
        shadeAndOutline(cr, c, ol);
        text(cr,
             has("1")   ? "1"
             : has("2") ? "2"
                        : "3",
             {cx - s * 0.3, cy - s * 0.16, s * 0.6, s * 0.6}, s * 0.36, c.darker(0.55));
    } else if (has("laurel")) {
        // Leaves along a C-shaped branch, opening to the right (left laurel) or to the left.
        const bool right = has("der") || has("right");
        const double ax = cx + (right ? -1 : 1) * s * 0.22, r = s * 0.36;
        cairo_new_sub_path(cr);
        if (right)
            cairo_arc(cr, ax, cy, r, -PI * 0.4, PI * 0.4);
        else
            cairo_arc(cr, ax, cy, r, PI * 0.6, PI * 1.4);
        strokeDevice(cr, GOLD.darker(0.45), ol * 1.2);
        for (int i = 0; i < 7; ++i) {
            const double t = i / 6.0;
            const double a = right ? -PI * 0.4 + t * PI * 0.8 : PI * 0.6 + t * PI * 0.8;
            const double lx = ax + r * std::cos(a), ly = cy + r * std::sin(a);
            cairo_save(cr);
            cairo_translate(cr, lx, ly);
            cairo_rotate(cr, a + (right ? 0.6 : -0.6));
            ellipse(cr, 0, 0, s * 0.11, s * 0.05);
            cairo_restore(cr);
            shadeAndOutline(cr, GOLD, ol * 0.7);
        }
    } else if (has("balloon") || has("bocadillo")) {
        roundedRect(cr, {b.x + s * 0.05, b.y + s * 0.1, b.w - s * 0.1, b.h * 0.65}, s * 0.2);
        cairo_move_to(cr, cx - s * 0.1, b.y + s * 0.1 + b.h * 0.64);
        cairo_line_to(cr, cx - s * 0.22, b.y + b.h * 0.95);
        cairo_line_to(cr, cx + s * 0.08, b.y + s * 0.1 + b.h * 0.64);
        shadeAndOutline(cr, WHITE, ol);
        for (int i = -1; i <= 1 && !has("plain"); ++i) {
            circle(cr, cx + i * s * 0.16, b.y + s * 0.1 + b.h * 0.32, s * 0.05);
            fillFlat(cr, DARK);
        }
    } else if (has("telarana") || has("web")) {
        const bool right = has("der");
        const double ox = right ? b.x + b.w : b.x, oy = b.y;
        for (int i = 0; i <= 6; ++i) {
            const double a = (right ? PI / 2 : 0) + i * (PI / 2) / 6;
            cairo_move_to(cr, ox, oy);
            cairo_line_to(cr, ox + std::cos(a) * s, oy + std::sin(a) * s);
        }
        for (int k = 1; k <= 4; ++k) {
            for (int i = 0; i <= 6; ++i) {
                const double a = (right ? PI / 2 : 0) + i * (PI / 2) / 6;
                const double r = s * k / 4.5;
                if (i == 0)
                    cairo_move_to(cr, ox + std::cos(a) * r, oy + std::sin(a) * r);
                else
                    cairo_line_to(cr, ox + std::cos(a) * r, oy + std::sin(a) * r);
            }
        }
        strokeDevice(cr, WHITE.withAlpha(0.9), ol * 0.7);
    } else if (has("padlock") || has("candado")) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy - s * 0.08, s * 0.2, PI, 2 * PI);
        strokeDevice(cr, SILVER.darker(0.3), ol * 3);
        roundedRect(cr, {cx - s * 0.3, cy - s * 0.08, s * 0.6, s * 0.46}, s * 0.08);
        shadeAndOutline(cr, GOLD, ol);
        circle(cr, cx, cy + s * 0.12, s * 0.06);
        fillFlat(cr, DARK);
    } else if (has("gift") || has("cards") || has("filter")) {
        roundedRect(cr, b.inset(s * 0.12), s * 0.08);
        shadeAndOutline(cr, tint, ol);
        cairo_rectangle(cr, cx - s * 0.06, b.y + s * 0.12, s * 0.12, b.h - s * 0.24);
        fillFlat(cr, WHITE.withAlpha(0.8));
    } else if (has("burger")) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, s * 0.38, PI, 2 * PI);
        cairo_close_path(cr);
        shadeAndOutline(cr, ORANGE, ol);
        roundedRect(cr, {cx - s * 0.4, cy + s * 0.02, s * 0.8, s * 0.1}, s * 0.05);
        shadeAndOutline(cr, GREEN, ol * 0.7);
        roundedRect(cr, {cx - s * 0.38, cy + s * 0.14, s * 0.76, s * 0.14}, s * 0.06);
        shadeAndOutline(cr, BROWN, ol);
    } else if (has("camera") || has("fotos")) {
        roundedRect(cr, {b.x + s * 0.08, cy - s * 0.24, s * 0.84, s * 0.52}, s * 0.08);
        shadeAndOutline(cr, DARK.lighter(0.3), ol);
        circle(cr, cx, cy + s * 0.02, s * 0.17);
        shadeAndOutline(cr, BLUE, ol);
    } else if (has("x2")) {
        circle(cr, cx, cy, s * 0.44);
        shadeAndOutline(cr, tint, ol);
        text(cr, "x2", b, s * 0.45, WHITE, Align::Center, true, "Comic Neue", ol, tint.darker(0.6));
    } else {
        circle(cr, cx, cy, s * 0.44);
        shadeAndOutline(cr, tint, ol);
        std::string letter =
            name.empty() ? "?"
                         : name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1, 1);
        text(cr, letter, b, s * 0.5, WHITE, Align::Center, true, "Comic Neue", ol, tint.darker(0.6));
    }
}

const std::vector<std::string>& objectKinds() {
    static const std::vector<std::string> kinds = {
        "llave",   "taza",     "libro",  "vela",    "reloj", "sombrero", "gafas",  "botella",
        "manzana", "paraguas", "tetera", "campana", "pez",   "hoja",     "corona", "seta",
        "jarron",  "pelota",   "lapiz",  "lampara", "bota",  "pluma",    "anillo", "ancla"};
    return kinds;
}

void object(cairo_t* cr, const std::string& kind, Box b, int variant) {
    const Color c1 = pick(variant), c2 = pick(variant + 3), c3 = pick(variant + 6);
    inUnitBox(cr, b, [&] {
        if (kind == "llave") {
            circle(cr, 26, 50, 18);
            circle(cr, 26, 50, 8);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            shadeAndOutline(cr, GOLD);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_rectangle(cr, 42, 45, 50, 10);
            cairo_rectangle(cr, 74, 55, 6, 12);
            cairo_rectangle(cr, 84, 55, 6, 16);
            shadeAndOutline(cr, GOLD);
        } else if (kind == "taza") {
            ellipse(cr, 50, 86, 40, 8);
            shadeAndOutline(cr, c2);
            circle(cr, 78, 56, 13);
            circle(cr, 78, 56, 7);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            shadeAndOutline(cr, c1);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_move_to(cr, 20, 34);
            cairo_line_to(cr, 80, 34);
            cairo_curve_to(cr, 80, 70, 70, 84, 50, 84);
            cairo_curve_to(cr, 30, 84, 20, 70, 20, 34);
            cairo_close_path(cr);
            shadeAndOutline(cr, c1);
            ellipse(cr, 50, 34, 30, 5);
            fillFlat(cr, BROWN.darker(0.3));
            shine(cr, 34, 52, 4, 10);
        } else if (kind == "libro") {
            cairo_save(cr);
            cairo_translate(cr, 50, 50);
            cairo_rotate(cr, -0.25);
            cairo_rectangle(cr, -32, -40, 64, 80);
            shadeAndOutline(cr, c1);
            cairo_rectangle(cr, -32, -40, 10, 80);
            shadeAndOutline(cr, c1.darker(0.3));
            cairo_rectangle(cr, -12, -24, 36, 14);
            shadeAndOutline(cr, YELLOW.lighter(0.4), 2);
            cairo_restore(cr);
        } else if (kind == "vela") {
            ellipse(cr, 50, 88, 26, 7);
            shadeAndOutline(cr, GOLD);
            cairo_rectangle(cr, 38, 36, 24, 52);
            shadeAndOutline(cr, Color::hex(0xF4EEDC));
            cairo_move_to(cr, 50, 4);
            cairo_curve_to(cr, 62, 20, 60, 32, 50, 33);
            cairo_curve_to(cr, 40, 32, 38, 20, 50, 4);
            shadeAndOutline(cr, ORANGE, 2);
            ellipse(cr, 50, 25, 4, 6);
            fillFlat(cr, YELLOW.lighter(0.5));
        } else if (kind == "reloj") {
            circle(cr, 50, 52, 40);
            shadeAndOutline(cr, c1);
            circle(cr, 50, 52, 31);
            shadeAndOutline(cr, Color::hex(0xFFF8E6), 2);
            for (int i = 0; i < 12; ++i) {
                const double a = i * PI / 6;
                cairo_move_to(cr, 50 + 26 * std::cos(a), 52 + 26 * std::sin(a));
                cairo_line_to(cr, 50 + 30 * std::cos(a), 52 + 30 * std::sin(a));
            }
            strokeDevice(cr, DARK, 2);
            cairo_move_to(cr, 50, 52);
            cairo_line_to(cr, 50, 30);
            cairo_move_to(cr, 50, 52);
            cairo_line_to(cr, 66, 58);
            strokeDevice(cr, DARK, 3);
            cairo_rectangle(cr, 44, 4, 12, 10);
            shadeAndOutline(cr, c1);
        } else if (kind == "sombrero") {
            ellipse(cr, 50, 72, 46, 12);
            shadeAndOutline(cr, c1.darker(0.2));
            cairo_move_to(cr, 26, 72);
            cairo_curve_to(cr, 24, 40, 30, 22, 50, 22);
            cairo_curve_to(cr, 70, 22, 76, 40, 74, 72);
            cairo_close_path(cr);
            shadeAndOutline(cr, c1);
            cairo_rectangle(cr, 26, 58, 48, 9);
            shadeAndOutline(cr, c2, 2);
        } else if (kind == "gafas") {
            circle(cr, 28, 52, 17);
            circle(cr, 72, 52, 17);
            shadeAndOutline(cr, Color::hex(0xBFE6FF, 0.85));
            circle(cr, 28, 52, 17);
            circle(cr, 72, 52, 17);
            strokeDevice(cr, c1.darker(0.3), 5);
            cairo_move_to(cr, 44, 50);
            cairo_curve_to(cr, 48, 44, 52, 44, 56, 50);
            cairo_move_to(cr, 11, 48);
            cairo_line_to(cr, 2, 40);
            cairo_move_to(cr, 89, 48);
            cairo_line_to(cr, 98, 40);
            strokeDevice(cr, c1.darker(0.3), 4);
            shine(cr, 22, 46, 4, 3);
            shine(cr, 66, 46, 4, 3);
        } else if (kind == "botella") {
            cairo_move_to(cr, 42, 4);
            cairo_line_to(cr, 58, 4);
            cairo_line_to(cr, 58, 28);
            cairo_curve_to(cr, 74, 36, 74, 44, 74, 52);
            cairo_line_to(cr, 74, 92);
            cairo_line_to(cr, 26, 92);
            cairo_line_to(cr, 26, 52);
            cairo_curve_to(cr, 26, 44, 26, 36, 42, 28);
            cairo_close_path(cr);
            shadeAndOutline(cr, c3.withAlpha(0.95));
            cairo_rectangle(cr, 30, 56, 40, 22);
            shadeAndOutline(cr, Color::hex(0xF4EEDC), 2);
            cairo_rectangle(cr, 42, 2, 16, 8);
            shadeAndOutline(cr, BROWN, 2);
            shine(cr, 34, 46, 3, 10);
        } else if (kind == "manzana") {
            cairo_move_to(cr, 50, 30);
            cairo_curve_to(cr, 20, 14, 4, 44, 18, 70);
            cairo_curve_to(cr, 28, 92, 44, 94, 50, 88);
            cairo_curve_to(cr, 56, 94, 72, 92, 82, 70);
            cairo_curve_to(cr, 96, 44, 80, 14, 50, 30);
            cairo_close_path(cr);
            shadeAndOutline(cr, (variant % 2) ? GREEN : RED);
            cairo_move_to(cr, 50, 30);
            cairo_curve_to(cr, 50, 20, 52, 12, 56, 6);
            strokeDevice(cr, BROWN, 4);
            cairo_move_to(cr, 54, 18);
            cairo_curve_to(cr, 64, 6, 76, 10, 78, 14);
            cairo_curve_to(cr, 70, 22, 60, 22, 54, 18);
            shadeAndOutline(cr, GREEN, 2);
            shine(cr, 32, 46, 6, 9);
        } else if (kind == "paraguas") {
            cairo_move_to(cr, 4, 50);
            cairo_curve_to(cr, 8, 14, 92, 14, 96, 50);
            for (int i = 4; i >= 0; --i) {
                const double x0 = 4 + i * 18.4;
                cairo_curve_to(cr, x0 + 14, 42, x0 + 4, 42, x0, 50);
            }
            cairo_close_path(cr);
            shadeAndOutline(cr, c1);
            cairo_move_to(cr, 50, 48);
            cairo_line_to(cr, 50, 84);
            cairo_curve_to(cr, 50, 94, 38, 94, 38, 86);
            strokeDevice(cr, BROWN.darker(0.3), 5);
        } else if (kind == "tetera") {
            cairo_move_to(cr, 78, 58);
            cairo_curve_to(cr, 88, 50, 92, 38, 98, 32);
            cairo_line_to(cr, 96, 44);
            cairo_curve_to(cr, 90, 56, 86, 66, 76, 72);
            shadeAndOutline(cr, c1);
            circle(cr, 20, 58, 14);
            circle(cr, 20, 58, 7);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            shadeAndOutline(cr, c1);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            ellipse(cr, 50, 62, 32, 26);
            shadeAndOutline(cr, c1);
            ellipse(cr, 50, 38, 18, 5);
            shadeAndOutline(cr, c1.darker(0.15));
            circle(cr, 50, 30, 5);
            shadeAndOutline(cr, GOLD, 2);
            shine(cr, 38, 54, 6, 9);
        } else if (kind == "campana") {
            cairo_move_to(cr, 50, 10);
            cairo_curve_to(cr, 74, 10, 76, 40, 78, 60);
            cairo_curve_to(cr, 80, 74, 92, 78, 92, 82);
            cairo_line_to(cr, 8, 82);
            cairo_curve_to(cr, 8, 78, 20, 74, 22, 60);
            cairo_curve_to(cr, 24, 40, 26, 10, 50, 10);
            cairo_close_path(cr);
            shadeAndOutline(cr, GOLD);
            circle(cr, 50, 88, 7);
            shadeAndOutline(cr, BROWN);
            circle(cr, 50, 8, 5);
            shadeAndOutline(cr, GOLD, 2);
            shine(cr, 36, 36, 4, 12);
        } else if (kind == "pez") {
            cairo_move_to(cr, 70, 50);
            cairo_line_to(cr, 96, 30);
            cairo_line_to(cr, 92, 50);
            cairo_line_to(cr, 96, 70);
            cairo_close_path(cr);
            shadeAndOutline(cr, c1.darker(0.2));
            ellipse(cr, 44, 50, 34, 20);
            shadeAndOutline(cr, c1);
            circle(cr, 24, 45, 5);
            fillFlat(cr, WHITE);
            circle(cr, 23, 45, 2.5);
            fillFlat(cr, DARK);
            cairo_move_to(cr, 44, 32);
            cairo_curve_to(cr, 50, 44, 50, 56, 44, 68);
            strokeDevice(cr, c1.darker(0.5), 2);
        } else if (kind == "hoja") {
            cairo_move_to(cr, 10, 90);
            cairo_curve_to(cr, 10, 40, 40, 8, 92, 8);
            cairo_curve_to(cr, 92, 60, 60, 90, 10, 90);
            cairo_close_path(cr);
            shadeAndOutline(cr, (variant % 2) ? ORANGE : GREEN);
            cairo_move_to(cr, 12, 88);
            cairo_curve_to(cr, 40, 60, 60, 40, 86, 14);
            strokeDevice(cr, GREEN.darker(0.5), 2.5);
        } else if (kind == "corona") {
            cairo_move_to(cr, 10, 80);
            cairo_line_to(cr, 6, 28);
            cairo_line_to(cr, 30, 52);
            cairo_line_to(cr, 50, 18);
            cairo_line_to(cr, 70, 52);
            cairo_line_to(cr, 94, 28);
            cairo_line_to(cr, 90, 80);
            cairo_close_path(cr);
            shadeAndOutline(cr, GOLD);
            for (double x : {30.0, 50.0, 70.0}) {
                circle(cr, x, 68, 6);
                shadeAndOutline(cr, x == 50 ? RED : BLUE, 2);
            }
        } else if (kind == "seta") {
            cairo_rectangle(cr, 38, 50, 24, 40);
            shadeAndOutline(cr, Color::hex(0xF4EEDC));
            cairo_move_to(cr, 6, 56);
            cairo_curve_to(cr, 6, 6, 94, 6, 94, 56);
            cairo_close_path(cr);
            shadeAndOutline(cr, RED);
            for (auto [x, y] : {std::pair{30.0, 30.0}, {56.0, 22.0}, {74.0, 40.0}, {20.0, 46.0}}) {
                circle(cr, x, y, 6);
                fillFlat(cr, WHITE);
            }
        } else if (kind == "jarron") {
            cairo_move_to(cr, 36, 6);
            cairo_line_to(cr, 64, 6);
            cairo_curve_to(cr, 60, 20, 60, 26, 74, 40);
            cairo_curve_to(cr, 92, 62, 78, 94, 50, 94);
            cairo_curve_to(cr, 22, 94, 8, 62, 26, 40);
            cairo_curve_to(cr, 40, 26, 40, 20, 36, 6);
            cairo_close_path(cr);
            shadeAndOutline(cr, c2);
            cairo_move_to(cr, 20, 60);
            cairo_curve_to(cr, 40, 52, 60, 68, 82, 60);
            strokeDevice(cr, WHITE.withAlpha(0.8), 4);
        } else if (kind == "pelota") {
            circle(cr, 50, 50, 42);
            shadeAndOutline(cr, c1);
            cairo_save(cr);
            circle(cr, 50, 50, 42);
            cairo_clip(cr);
            cairo_rectangle(cr, 0, 40, 100, 20);
            fillFlat(cr, WHITE.withAlpha(0.85));
            cairo_restore(cr);
            circle(cr, 50, 50, 42);
            strokeDevice(cr, c1.darker(0.6), 3);
            shine(cr, 34, 30, 9, 6);
        } else if (kind == "lapiz") {
            cairo_save(cr);
            cairo_translate(cr, 50, 50);
            cairo_rotate(cr, -PI / 4);
            cairo_rectangle(cr, -36, -8, 60, 16);
            shadeAndOutline(cr, YELLOW);
            cairo_move_to(cr, 24, -8);
            cairo_line_to(cr, 44, 0);
            cairo_line_to(cr, 24, 8);
            cairo_close_path(cr);
            shadeAndOutline(cr, Color::hex(0xF2C09B), 2);
            cairo_rectangle(cr, -46, -8, 10, 16);
            shadeAndOutline(cr, PINK, 2);
            cairo_restore(cr);
        } else if (kind == "lampara") {
            cairo_rectangle(cr, 46, 46, 8, 36);
            shadeAndOutline(cr, GOLD, 2);
            ellipse(cr, 50, 88, 24, 7);
            shadeAndOutline(cr, GOLD);
            cairo_move_to(cr, 30, 10);
            cairo_line_to(cr, 70, 10);
            cairo_line_to(cr, 86, 50);
            cairo_line_to(cr, 14, 50);
            cairo_close_path(cr);
            shadeAndOutline(cr, c2);
        } else if (kind == "bota") {
            cairo_move_to(cr, 30, 6);
            cairo_line_to(cr, 60, 6);
            cairo_line_to(cr, 60, 60);
            cairo_curve_to(cr, 80, 62, 96, 70, 96, 84);
            cairo_line_to(cr, 96, 92);
            cairo_line_to(cr, 24, 92);
            cairo_line_to(cr, 30, 6);
            cairo_close_path(cr);
            shadeAndOutline(cr, BROWN);
            cairo_rectangle(cr, 22, 86, 76, 8);
            shadeAndOutline(cr, DARK, 2);
        } else if (kind == "pluma") {
            cairo_move_to(cr, 14, 92);
            cairo_curve_to(cr, 20, 50, 50, 10, 90, 6);
            cairo_curve_to(cr, 86, 46, 56, 82, 14, 92);
            cairo_close_path(cr);
            shadeAndOutline(cr, c3);
            cairo_move_to(cr, 10, 96);
            cairo_curve_to(cr, 36, 66, 60, 36, 88, 8);
            strokeDevice(cr, WHITE, 2.5);
        } else if (kind == "anillo") {
            circle(cr, 50, 60, 32);
            circle(cr, 50, 60, 24);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            shadeAndOutline(cr, GOLD);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_move_to(cr, 50, 10);
            cairo_line_to(cr, 66, 24);
            cairo_line_to(cr, 50, 38);
            cairo_line_to(cr, 34, 24);
            cairo_close_path(cr);
            shadeAndOutline(cr, Color::hex(0x9FE3FF), 2);
        } else if (kind == "ancla") {
            circle(cr, 50, 14, 8);
            strokeDevice(cr, Color::hex(0x3A4A6A), 7);
            cairo_move_to(cr, 50, 22);
            cairo_line_to(cr, 50, 86);
            cairo_move_to(cr, 30, 36);
            cairo_line_to(cr, 70, 36);
            strokeDevice(cr, Color::hex(0x3A4A6A), 9);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 50, 54, 36, PI * 0.15, PI * 0.85);
            strokeDevice(cr, Color::hex(0x3A4A6A), 9);
            cairo_move_to(cr, 50, 22);
            cairo_line_to(cr, 50, 86);
            strokeDevice(cr, GREY.lighter(0.3), 3);
        } else {
            circle(cr, 50, 50, 40);
            shadeAndOutline(cr, c1);
        }
    });
}

namespace {

void gradientRect(cairo_t* cr, Box b, Color top, Color bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void vignette(cairo_t* cr, double w, double h) {
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, h * 0.35, w / 2, h / 2, w * 0.62);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.45);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void window(cairo_t* cr, Box b, Color sky) {
    roundedRect(cr, b, 6);
    shadeAndOutline(cr, Color::hex(0xE8DCC0), 4);
    gradientRect(cr, b.inset(10), sky.lighter(0.3), sky);
    cairo_rectangle(cr, b.cx() - 4, b.y + 10, 8, b.h - 20);
    cairo_rectangle(cr, b.x + 10, b.cy() - 4, b.w - 20, 8);
    fillFlat(cr, Color::hex(0xE8DCC0));
}

void house(cairo_t* cr, Box b, Color wall, Color roof) {
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    shadeAndOutline(cr, wall, 4);
    cairo_move_to(cr, b.x - 14, b.y + 2);
    cairo_line_to(cr, b.cx(), b.y - b.w * 0.35);
    cairo_line_to(cr, b.x + b.w + 14, b.y + 2);
    cairo_close_path(cr);
    shadeAndOutline(cr, roof, 4);
    const int cols = std::max(1, int(b.w / 70));
    const int rows = std::max(1, int((b.h - 90) / 90));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double ww = b.w / cols;
            window(cr, {b.x + c * ww + ww * 0.22, b.y + 24 + r * 90, ww * 0.56, 60}, Color::hex(0x8FC7EA));
        }
    cairo_rectangle(cr, b.cx() - 22, b.y + b.h - 80, 44, 80);
    shadeAndOutline(cr, BROWN, 3);
}

} // namespace

void scene(cairo_t* cr, const std::string& name, double w, double h) {
    if (isHiddenObjectScene(name)) {
        drawHiddenObjectScene(cr, name, w, h);
        return;
    }
    cairo_save(cr);
    if (name == "mesa") {
        // A wall with striped paper, a window, and a wooden table top across the lower two thirds.
        gradientRect(cr, {0, 0, w, h * 0.38}, Color::hex(0x7C5A8C), Color::hex(0x5C3F6C));
        for (double x = 0; x < w; x += 60) {
            cairo_rectangle(cr, x, 0, 24, h * 0.38);
            fillFlat(cr, WHITE.withAlpha(0.07));
        }
        window(cr, {w * 0.62, h * 0.04, w * 0.22, h * 0.28}, Color::hex(0x3E6FA8));
        gradientRect(cr, {0, h * 0.38, w, h * 0.62}, Color::hex(0xB07A45), Color::hex(0x6E4522));
        for (int i = 0; i < 6; ++i) {
            const double y = h * 0.38 + i * h * 0.62 / 6;
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
            strokeDevice(cr, Color::hex(0x4E2F14, 0.7), 3);
            for (int k = 0; k < 5; ++k) {
                cairo_move_to(cr, (k * 331 + i * 97) % int(w), y + 18 + k * 6 % 40);
                cairo_rel_curve_to(cr, 80, -6, 160, 6, 240, 0);
                strokeDevice(cr, Color::hex(0x5E3A1A, 0.35), 2);
            }
        }
        roundedRect(cr, {w * 0.08, h * 0.5, w * 0.84, h * 0.38}, 30);
        shadeAndOutline(cr, Color::hex(0xE9E1CF, 0.55), 0);
        cairo_rectangle(cr, 0, h * 0.36, w, h * 0.035);
        shadeAndOutline(cr, Color::hex(0x5A3418), 3);
    } else if (name == "ayto") {
        // A hall: panelled walls, two arched windows, columns and a chequered floor with a carpet.
        gradientRect(cr, {0, 0, w, h * 0.62}, Color::hex(0xD9C8A2), Color::hex(0xB59E72));
        for (double x : {w * 0.2, w * 0.7}) {
            cairo_new_path(cr);
            cairo_move_to(cr, x, h * 0.5);
            cairo_line_to(cr, x, h * 0.18);
            cairo_arc(cr, x + w * 0.05, h * 0.18, w * 0.05, PI, 2 * PI);
            cairo_line_to(cr, x + w * 0.1, h * 0.5);
            cairo_close_path(cr);
            shadeAndOutline(cr, Color::hex(0x6FA5D6), 4);
        }
        for (double x : {w * 0.06, w * 0.4, w * 0.56, w * 0.9}) {
            cairo_rectangle(cr, x, h * 0.05, w * 0.05, h * 0.58);
            shadeAndOutline(cr, Color::hex(0xEDE4D0), 4);
        }
        const double fy = h * 0.62;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 16; ++c) {
                cairo_rectangle(cr, c * w / 16, fy + r * (h - fy) / 6, w / 16, (h - fy) / 6);
                fillFlat(cr, ((r + c) % 2) ? Color::hex(0x3B3346) : Color::hex(0xE8E2D6));
            }
        cairo_move_to(cr, w * 0.42, fy);
        cairo_line_to(cr, w * 0.58, fy);
        cairo_line_to(cr, w * 0.68, h);
        cairo_line_to(cr, w * 0.32, h);
        cairo_close_path(cr);
        shadeAndOutline(cr, RED.darker(0.2), 3);
        cairo_rectangle(cr, w * 0.47, h * 0.06, w * 0.06, h * 0.16);
        shadeAndOutline(cr, BLUE, 3);
    } else if (name == "calle" || name == "plaza") {
        gradientRect(cr, {0, 0, w, h * 0.6}, Color::hex(0x7EC8F0), Color::hex(0xCDEBFA));
        circle(cr, w * 0.85, h * 0.14, 60);
        shadeAndOutline(cr, YELLOW, 0);
        for (int i = 0; i < 3; ++i) {
            const double cx = 200 + i * 420, cy = 90 + (i % 2) * 40;
            ellipse(cr, cx, cy, 90, 30);
            ellipse(cr, cx + 50, cy - 20, 60, 30);
            fillFlat(cr, WHITE.withAlpha(0.9));
        }
        const Color walls[] = {Color::hex(0xE9B872), Color::hex(0xD98C6A), Color::hex(0xB7C97A),
                               Color::hex(0xE6D3A3)};
        for (int i = 0; i < 5; ++i) {
            const double bw = w / 5 - 30;
            const double bh = h * (0.34 + 0.06 * (i % 3));
            house(cr, {15 + i * w / 5, h * 0.66 - bh, bw, bh}, walls[i % 4],
                  (i % 2) ? RED.darker(0.2) : BROWN);
        }
        gradientRect(cr, {0, h * 0.66, w, h * 0.06}, Color::hex(0xBDB6A8), Color::hex(0x9E978A));
        gradientRect(cr, {0, h * 0.72, w, h * 0.28}, Color::hex(0x5C5C66), Color::hex(0x3E3E46));
        if (name == "plaza") {
            ellipse(cr, w * 0.5, h * 0.86, w * 0.2, h * 0.08);
            shadeAndOutline(cr, Color::hex(0xBFC3C9), 4);
            ellipse(cr, w * 0.5, h * 0.85, w * 0.16, h * 0.055);
            fillFlat(cr, Color::hex(0x5FB4E0));
            cairo_rectangle(cr, w * 0.49, h * 0.7, w * 0.02, h * 0.15);
            shadeAndOutline(cr, Color::hex(0xBFC3C9), 3);
        } else {
            for (double x = 40; x < w; x += 160) {
                cairo_rectangle(cr, x, h * 0.85, 80, 10);
                fillFlat(cr, WHITE.withAlpha(0.8));
            }
        }
    } else if (name == "vert") {
        gradientRect(cr, {0, 0, w, h * 0.5}, Color::hex(0x86CFF2), Color::hex(0xD9F1FB));
        gradientRect(cr, {0, h * 0.5, w, h * 0.5}, Color::hex(0x7CC15A), Color::hex(0x3E8A30));
        for (int i = 0; i < 7; ++i) {
            ellipse(cr, 110 + i * 215, h * 0.5, 120, 70);
            shadeAndOutline(cr, GREEN.darker(0.15), 3);
        }
        for (int i = 0; i < 40; ++i) {
            const double x = (i * 173) % int(w), y = h * 0.62 + (i * 97) % int(h * 0.34);
            circle(cr, x, y, 9);
            shadeAndOutline(cr, pick(i), 2);
        }
        ellipse(cr, w * 0.5, h * 0.62, 140, 40);
        shadeAndOutline(cr, Color::hex(0xBFC3C9), 4);
    } else if (name == "home" || name == "halloween") {
        const bool dark = name == "halloween";
        gradientRect(cr, {0, 0, w, h}, dark ? Color::hex(0x2B1740) : Color::hex(0xF1DFB4),
                     dark ? Color::hex(0x120A1E) : Color::hex(0xD8BE86));
        // A dotted trail between chapter spots.
        cairo_move_to(cr, 80, h * 0.8);
        cairo_curve_to(cr, w * 0.3, h * 0.2, w * 0.6, h * 1.0, w - 80, h * 0.25);
        cairo_save(cr);
        const double dashes[] = {18, 16};
        cairo_set_dash(cr, dashes, 2, 0);
        strokeDevice(cr, dark ? ORANGE.withAlpha(0.8) : BROWN.withAlpha(0.7), 8);
        cairo_restore(cr);
        for (int i = 0; i < 4; ++i) {
            const double x = 160 + i * 380, y = h * (0.35 + 0.15 * (i % 2));
            if (dark) {
                ellipse(cr, x, y, 46, 40);
                shadeAndOutline(cr, ORANGE, 4);
                cairo_rectangle(cr, x - 5, y - 52, 10, 16);
                shadeAndOutline(cr, GREEN, 2);
            } else {
                house(cr, {x - 60, y - 40, 120, 130}, Color::hex(0xE9B872), RED.darker(0.2));
            }
        }
    } else { // "splash" and anything else: a night sky over a town, with a big magnifier.
        gradientRect(cr, {0, 0, w, h}, Color::hex(0x1F2A5A), Color::hex(0x5B3A7A));
        // 197 is prime to every splash width, so the stars do not line up in columns.
        for (int i = 0; i < 60; ++i) {
            circle(cr, (i * 197) % int(w), (i * 89) % int(h * 0.55), 1.5 + (i % 3));
            fillFlat(cr, WHITE.withAlpha(0.7));
        }
        for (int i = 0; i < 8; ++i) {
            const double bw = w / 8;
            const double bh = h * (0.22 + 0.08 * ((i * 5) % 3));
            cairo_rectangle(cr, i * bw, h - bh, bw - 6, bh);
            fillFlat(cr, Color::hex(0x141833));
            for (int k = 0; k < 4; ++k) {
                cairo_rectangle(cr, i * bw + 14 + (k % 2) * 40, h - bh + 20 + (k / 2) * 50, 18, 24);
                fillFlat(cr, YELLOW.withAlpha(0.75));
            }
        }
    }
    vignette(cr, w, h);
    cairo_restore(cr);
}

} // namespace contentgen::art

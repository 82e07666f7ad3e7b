#include "core/view/LoadingDonut.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace game::core::view {

namespace {

// Half the width of the soft edge, in design pixels.
constexpr double kFeather = 0.5;
// Largest angle between two columns of the strips, in degrees.
constexpr double kStep = 2;

struct Ring {
    double radius;
    float alpha;
};

// Appends a band between rings (inner to outer, with their alphas) over [from, to] degrees in
// `color`. With `softEnds` the band also fades out over half a pixel past both ends.
void band(std::vector<platform::display::MeshVertex>& vertices, std::vector<std::uint16_t>& indices,
          double cx, double cy, const std::vector<Ring>& rings, double from, double to, unsigned color,
          bool softEnds) {
    struct Column {
        double degrees;
        double offset; // pixels along the circle (the soft ends)
        float alpha;
    };
    std::vector<Column> columns;
    if (softEnds) columns.push_back({from, -kFeather, 0});
    const int steps = std::max(1, int(std::ceil((to - from) / kStep)));
    for (int i = 0; i <= steps; ++i)
        columns.push_back({from + (to - from) * i / steps, 0, 1});
    if (softEnds) columns.push_back({to, kFeather, 0});

    const auto first = std::uint16_t(vertices.size());
    const auto perColumn = std::uint16_t(rings.size());
    for (const auto& c : columns)
        for (const auto& r : rings) {
            const double a = c.degrees * std::numbers::pi / 180 + (r.radius > 1e-6 ? c.offset / r.radius : 0);
            vertices.push_back({float(cx + r.radius * std::sin(a)), float(cy - r.radius * std::cos(a)), 0, 0,
                                color, r.alpha * c.alpha});
        }
    for (std::size_t c = 0; c + 1 < columns.size(); ++c)
        for (std::uint16_t r = 0; r + 1 < perColumn; ++r) {
            const auto a = std::uint16_t(first + c * perColumn + r), b = std::uint16_t(a + perColumn);
            indices.insert(indices.end(),
                           {a, b, std::uint16_t(a + 1), std::uint16_t(a + 1), b, std::uint16_t(b + 1)});
        }
}

// The rings of a soft-edged band from `inner` to `outer` (a disc when `inner` is 0).
std::vector<Ring> softRings(double inner, double outer) {
    if (inner <= 0) return {{0, 1}, {outer - kFeather, 1}, {outer + kFeather, 0}};
    return {{std::max(0.0, inner - kFeather), 0},
            {inner + kFeather, 1},
            {outer - kFeather, 1},
            {outer + kFeather, 0}};
}

} // namespace

LoadingDonut::LoadingDonut(double outerRadio, double innerRadio, double totalTime,
                           const LoadingDonutStyle& style)
    : outer_(outerRadio), inner_(innerRadio), totalTime_(totalTime), style_(style),
      border_(outerRadio > BORDER_LIMIT ? 4 : 2) {
    draw(0);
}

platform::display::Rectangle LoadingDonut::localBounds() const {
    const double side = 2 * (outer_ + border_);
    return {0, 0, side, side};
}

void LoadingDonut::advanceTime(double seconds) {
    if (disposed_) return;
    const double angle = totalTime_ > 0 ? style_.angle * (elapsed_ + seconds) / totalTime_ : style_.angle;
    elapsed_ += seconds;
    if (angle < style_.angle) {
        draw(angle);
        return;
    }
    // The end: shown empty within the same frame, announced once, then off the juggler.
    draw(0);
    UIEvent end(UIEvent::LOADING_DONUT_ANIMATION_END);
    dispatchEvent(end);
    dispatchEventWith(REMOVE_FROM_JUGGLER);
}

void LoadingDonut::reset() {
    elapsed_ = 0;
    draw(0);
}

void LoadingDonut::dispose() {
    disposed_ = true;
    vertices_.clear();
    indices_.clear();
    Mesh::dispose();
}

void LoadingDonut::draw(double angle) {
    if (disposed_) return;
    angle = std::clamp(angle, 0.0, style_.angle);
    shownAngle_ = angle;
    vertices_.clear();
    indices_.clear();
    const double c = outer_ + border_;
    // Back to front: the background ring, the fill, the outer border.
    band(vertices_, indices_, c, c, softRings(inner_, outer_), 0, 360, style_.backgroundFillColor, false);
    if (angle > 0)
        band(vertices_, indices_, c, c, softRings(inner_, outer_), 0, angle, style_.fillColor, true);
    const double half = border_ / 2;
    band(vertices_, indices_, c, c, softRings(outer_ - half, outer_ + half), 0, 360, style_.borderColor,
         false);
    setRequiresRedraw();
}

} // namespace game::core::view

/*
 * Turns an XML particle emitter description into a ParticleConfig and works out the emission rate
 * from one. Parsing starts from a config holding its defaults, and a small reader overwrites just
 * the values the document gives. The reader keeps going after a bad value and remembers the first
 * error, which is checked once after the last read, so a config is returned complete or not at
 * all. Range limits that depend on the whole set of values are applied at the end, when everything
 * is known to be finite.
 */
#include "platform/display/ParticleConfig.h"

#include "platform/host/Numbers.h"
#include "platform/host/Xml.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::display {

namespace {

class Reader {
public:
    explicit Reader(const host::XmlElement& root) : root_(root) {}

    [[nodiscard]] bool ok() const { return error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }

    // Reads attribute `attr` of the first child `element` into `out` when present.
    void number(const char* element, const char* attr, double& out) {
        // A missing element or attribute leaves `out` as it was, which is how defaults survive. A
        // value that fails to parse leaves it alone too, but also records an error.
        const host::XmlElement* node = root_.child(element);
        if (!node) return;
        const auto a = node->attribute(attr);
        if (!a) return;
        std::string_view text = *a;
        while (!text.empty() && std::strchr(" \t\r\n", text.front()))
            text.remove_prefix(1);
        while (!text.empty() && std::strchr(" \t\r\n", text.back()))
            text.remove_suffix(1);
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        const auto value = host::parseDouble(text);
        // Infinity and NaN are refused here, so the clamps and rounding in `parse` work on finite
        // numbers.
        if (!value || !std::isfinite(*value)) {
            fail(std::string("<") + element + " " + attr + "=\"" + std::string(*a) + "\"> is not a number");
            return;
        }
        out = *value;
    }
    void varying(const char* element, Varying& out) {
        number(element, "value", out.value);
        number(element, "variance", out.variance);
    }
    void color(const char* element, ParticleColor& out) {
        number(element, "red", out.red);
        number(element, "green", out.green);
        number(element, "blue", out.blue);
        number(element, "alpha", out.alpha);
    }
    void fail(std::string message) {
        // The first message wins; later failures don't replace it.
        if (error_.empty()) error_ = std::move(message);
    }

private:
    // Held by reference, so the parsed document must outlive the reader.
    const host::XmlElement& root_;
    std::string error_;
};

std::optional<BlendMode> blendModeNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, BlendMode> kModes[] = {
        {"normal", BlendMode::Normal}, {"add", BlendMode::Add},     {"multiply", BlendMode::Multiply},
        {"screen", BlendMode::Screen}, {"erase", BlendMode::Erase}, {"none", BlendMode::None}};
    for (const auto& [n, mode] : kModes)
        if (n == name) return mode;
    return std::nullopt;
}

} // namespace

// An explicit rate wins, even 0. Otherwise 100 particles with a 2 second lifespan give 50 per
// second, a rate that keeps about the maximum alive. A lifespan of 0 or less can't be divided by,
// so `maxParticles` itself becomes the rate.
double ParticleConfig::effectiveEmissionRate() const {
    const double rate = emissionRate         ? *emissionRate
                        : lifespan.value > 0 ? maxParticles / lifespan.value
                                             : double(maxParticles);
    // NaN is handled first because std::clamp would pass it through.
    return std::isnan(rate) ? 0.0 : std::clamp(rate, 0.0, MAX_EMISSION_RATE);
}

std::optional<ParticleConfig> ParticleConfig::parse(std::string_view xml, std::string* error) {
    auto failWith = [&](std::string message) -> std::optional<ParticleConfig> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    const auto parsed = host::XmlDocument::parse(xml);
    if (!parsed) return failWith("not XML: " + parsed.error + " on line " + std::to_string(parsed.line));
    const host::XmlElement& root = parsed.document->root();
    if (root.name() != "particleEmitter")
        return failWith("the root element is <" + root.name() + ">, not <particleEmitter>");

    ParticleConfig c;
    Reader r(root);
    // Read as a double so that fractions and huge values can be rounded and clamped before the
    // conversion to int: 12.5 becomes 13, 1e9 becomes 16383.
    double maxParticles = c.maxParticles;
    r.number("maxParticles", "value", maxParticles);
    r.varying("lifespan", c.lifespan);
    r.number("emitterPositionVariance", "x", c.emitterXVariance);
    r.number("emitterPositionVariance", "y", c.emitterYVariance);
    r.varying("speed", c.speed);
    r.varying("angle", c.angle);
    r.number("gravity", "x", c.gravityX);
    r.number("gravity", "y", c.gravityY);
    r.varying("radialAcceleration", c.radialAcceleration);
    r.varying("tangentialAcceleration", c.tangentialAcceleration);
    r.varying("startSize", c.startSize);
    r.varying("endSize", c.endSize);
    r.varying("startRotation", c.startRotation);
    r.varying("endRotation", c.endRotation);
    r.color("startColor", c.startColor);
    r.color("startColorVariance", c.startColorVariance);
    r.color("endColor", c.endColor);
    r.color("endColorVariance", c.endColorVariance);
    // The element's presence alone sets the optional. Without a value attribute the rate is 0 and
    // nothing is emitted, whereas leaving the element out falls back to `maxParticles` / lifespan.
    if (root.child("emissionRate")) {
        double rate = 0;
        r.number("emissionRate", "value", rate);
        c.emissionRate = std::clamp(rate, 0.0, MAX_EMISSION_RATE);
    }
    if (const host::XmlElement* blend = root.child("blendMode")) {
        const std::string_view name = blend->attribute("value").value_or("");
        if (auto mode = blendModeNamed(name))
            c.blendMode = *mode;
        else
            r.fail("unknown blend mode \"" + std::string(name) + "\"");
    }
    if (!r.ok()) return failWith(r.error());

    c.maxParticles = int(std::clamp(std::round(maxParticles), 0.0, double(MAX_PARTICLES)));
    c.lifespan.value = std::max(0.0, c.lifespan.value);
    // The spread is symmetric around the emitter, so the sign of a variance carries no meaning.
    c.emitterXVariance = std::abs(c.emitterXVariance);
    c.emitterYVariance = std::abs(c.emitterYVariance);
    return c;
}

} // namespace platform::display

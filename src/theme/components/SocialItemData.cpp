/*
 * Reads loosely typed record fields into optional values and formats numbers, names and translated
 * text for the rows. text() and number() convert between strings and numbers, and give nothing for
 * other types.
 */
#include "theme/components/SocialItemData.h"

#include "core/services/localization/LocalizationService.h"
#include "core/view/DefaultView.h"
#include "platform/display/TextUtils.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace game::theme::components::social {

std::optional<std::string> text(const platform::Object& fields, const char* key) {
    if (!fields.is_object()) return std::nullopt;
    auto it = fields.find(key);
    if (it == fields.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // A numeric id 42 reads as "42".
    if (it->is_number()) return formatNumber(it->get<double>());
    return std::nullopt;
}

std::optional<double> number(const platform::Object& fields, const char* key) {
    if (!fields.is_object()) return std::nullopt;
    auto it = fields.find(key);
    if (it == fields.end()) return std::nullopt;
    if (it->is_number()) return it->get<double>();
    if (!it->is_string()) return std::nullopt;
    const auto& s = it->get_ref<const std::string&>();
    // Decimal digits only (no hexadecimal, no "inf"), read in the "C" way whatever the locale.
    if (s.empty() || s.find_first_not_of("+-.0123456789eE") != std::string::npos) return std::nullopt;
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    // The whole text must be one finite number: "1.2.3" passes the character check but is refused
    // here, as is "1e999".
    if (in.fail() || !in.eof() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool flag(const platform::Object& fields, const char* key) {
    if (!fields.is_object()) return false;
    auto it = fields.find(key);
    return it != fields.end() && it->is_boolean() && it->get<bool>();
}

std::string formatNumber(double value) {
    if (!std::isfinite(value)) return "0";
    // Below 1e15 the value fits a long long, so the cast is exact: 12.0 gives "12".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    // %g keeps six significant digits: 2.5 gives "2.5", 1234.5678 gives "1234.57".
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string firstWord(const std::string& name) {
    const auto start = name.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    const auto end = name.find_first_of(" \t\r\n", start);
    // For "  Ana María", start is 2 and end is 5, so three characters are taken; without a
    // following blank, the rest of the name is.
    return name.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string translate(const core::view::DefaultView& view, const std::string& key) {
    return view.localizationService ? view.localizationService->translate(key) : std::string();
}

std::string upper(const core::view::DefaultView& view, const std::string& text) {
    // Without a service, the Spanish locale still gives toUpperCase() rules to work by.
    const std::string locale = view.localizationService ? view.localizationService->getLocale() : "es_ES";
    return platform::display::toUpperCase(text, locale);
}

} // namespace game::theme::components::social

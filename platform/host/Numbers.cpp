#include "platform/host/Numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <version>

namespace platform::host {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Case-insensitive match of an ASCII word.
bool equalsWord(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((text[i] | 0x20) != lowerWord[i]) return false;
    return true;
}

// "nan" or "nan(" letters, digits and '_' ")", in any case.
bool isNanWord(std::string_view text) {
    if (text.size() < 3 || !equalsWord(text.substr(0, 3), "nan")) return false;
    if (text.size() == 3) return true;
    if (text[3] != '(' || text.back() != ')') return false;
    for (const char c : text.substr(4, text.size() - 5)) {
        const bool alnum = isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
        if (!alnum && c != '_') return false;
    }
    return true;
}

// Digits with an optional '.', at least one digit, then an optional complete exponent.
bool isDecimal(std::string_view text) {
    std::size_t i = 0, digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponentStart = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i == exponentStart) return false;
    }
    return i == text.size();
}

} // namespace

std::optional<double> parseDoubleWithStrtod(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view body = text.substr(negative ? 1 : 0);
    if (equalsWord(body, "inf") || equalsWord(body, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (isNanWord(body))
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
    if (!isDecimal(body)) return std::nullopt;

    // The grammar was checked above, so strtod reads all of it; only the range is left to judge.
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    // Too large, or so small it rounds to zero; subnormal results still count, as with from_chars.
    if (errno == ERANGE && (value == 0 || std::isinf(value))) return std::nullopt;
    return value;
}

std::optional<double> parseDouble(std::string_view text) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
#else
    return parseDoubleWithStrtod(text);
#endif
}

} // namespace platform::host

#include "tools/localbackend/Json.h"

#include <openssl/rand.h>

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace localbackend {

namespace {
std::tm utc(std::int64_t epochMs) {
    std::time_t seconds = std::time_t(epochMs >= 0 ? epochMs / 1000 : (epochMs - 999) / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return tm;
}
} // namespace

std::string isoTime(std::int64_t epochMs) {
    const std::tm tm = utc(epochMs);
    const int ms = int(((epochMs % 1000) + 1000) % 1000);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return text;
}

std::string utcDay(std::int64_t epochMs) {
    return isoTime(epochMs).substr(0, 10);
}

std::int64_t msToNextUtcDay(std::int64_t epochMs) {
    constexpr std::int64_t day = 24LL * 3600 * 1000;
    const std::int64_t into = ((epochMs % day) + day) % day;
    return day - into;
}

std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(bytes)) != 1)
        throw std::runtime_error("no random bytes available");
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::optional<std::string> stringField(const Object& o, const char* key) {
    if (!o.is_object()) return std::nullopt;
    const auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<double> numberField(const Object& o, const char* key) {
    if (!o.is_object()) return std::nullopt;
    const auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return std::nullopt;
    const double value = it->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

bool isToken(const std::string& text, std::size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> tokenField(const Object& o, const char* key, std::size_t maxLength) {
    auto text = stringField(o, key);
    if (!text || !isToken(*text, maxLength)) return std::nullopt;
    return text;
}

} // namespace localbackend

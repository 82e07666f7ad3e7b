/*
 * Reads JSON from peers under size and depth limits, picks typed fields out of it, and formats
 * times and random ids. parseUntrusted checks the length, then lets nlohmann's SAX reader drive a
 * BoundedBuilder, whose first false return ends the parse and whose message becomes the refusal.
 * The field readers answer nullopt for a non-object, a missing key or an unsuitable value, so
 * callers can use them on unchecked input. The time helpers round down for instants before 1970,
 * so that they agree with each other.
 */
#include "tools/localbackend/Json.h"

#include <openssl/rand.h>

#include <cmath>
#include <ctime>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

namespace localbackend {

namespace {
std::tm utc(std::int64_t epochMs) {
    // Rounds down, not toward zero, so an instant before 1970 falls in the right second: -1 ms
    // gives (-1 - 999) / 1000 = -1, which is 23:59:59 on 1969-12-31.
    std::time_t seconds = std::time_t(epochMs >= 0 ? epochMs / 1000 : (epochMs - 999) / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return tm;
}
// An ordered object's members as the vector they are kept in.
using Members = std::vector<std::pair<const std::string, Object>>;

// Builds the document as nlohmann's own reader does, but without recursion limits left to the
// stack, without the ordered object's linear search on every key, and with the limits checked
// as it goes. Returning false stops the reader at once.
class BoundedBuilder {
public:
    using Number = Object::number_integer_t;
    using Unsigned = Object::number_unsigned_t;
    using Float = Object::number_float_t;

    explicit BoundedBuilder(const ParseLimits& limits) : limits_(limits) {}

    bool null() { return add(Object()); }
    bool boolean(bool value) { return add(Object(value)); }
    bool number_integer(Number value) { return add(Object(value)); }
    bool number_unsigned(Unsigned value) { return add(Object(value)); }
    bool number_float(Float value, const Object::string_t&) {
        if (!std::isfinite(value)) return fail("a number out of range");
        return add(Object(value));
    }
    bool string(Object::string_t& value) { return add(Object(std::move(value))); }
    bool binary(Object::binary_t&) { return fail("binary values are not accepted"); }

    bool start_object(std::size_t) { return open(Object::object()); }
    bool key(Object::string_t& name) {
        // A small object's earlier keys are compared one by one; past a few, a set of them is
        // kept (built once), so that a document with many keys still reads in linear time.
        const auto& members = membersOf(*stack_.back());
        // keys_ holds one set per open object, so its last one belongs to the object on top of
        // stack_; the set stays empty until that object has 16 members.
        auto& seen = keys_.back();
        if (members.size() < kKeysComparedInTurn) {
            for (const auto& member : members)
                if (member.first == name) return fail("a duplicate key");
        } else {
            // The 17th key finds 16 members, so the set is first filled from them; afterwards it
            // is not empty and each new key costs one insertion.
            if (seen.empty())
                for (const auto& member : members)
                    seen.insert(member.first);
            if (!seen.insert(name).second) return fail("a duplicate key");
        }
        // Kept until the value arrives; place() moves it out even when that value is a container,
        // so nested keys can reuse the field.
        key_ = std::move(name);
        return true;
    }
    bool end_object() {
        // Only objects have an entry in keys_, which is why end_array() pops stack_ alone.
        keys_.pop_back();
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(Object::array()); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        if (error_.empty()) error_ = "not JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

    Object& root() { return root_; }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    static constexpr std::size_t kKeysComparedInTurn = 16;

    static Members& membersOf(Object& object) {
        // nlohmann's ordered map derives publicly from this vector of pairs, so the cast reaches
        // the base without a copy.
        return static_cast<Members&>(object.get_ref<Object::object_t&>());
    }

    bool fail(const std::string& why) {
        error_ = why;
        return false;
    }

    // Places a value in the open container (or as the root); returns where it went.
    Object* place(Object&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Object& parent = *stack_.back();
        if (parent.is_array()) {
            auto& items = parent.get_ref<Object::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        // The key is new (checked in key()), so it is appended as it stands: the ordered map's
        // own insertion would search every earlier key first.
        auto& members = membersOf(parent);
        members.emplace_back(std::move(key_), std::move(value));
        return &members.back().second;
    }

    bool add(Object&& value) {
        place(std::move(value));
        return true;
    }

    bool open(Object&& container) {
        // stack_ counts the containers already open: with maxDepth 4 the fifth nested one is
        // refused.
        if (stack_.size() >= limits_.maxDepth) return fail("nested too deeply");
        const bool isObject = container.is_object();
        // The pointer stays good although it may point into the parent's vector: the parent cannot
        // grow until this container is closed and popped.
        stack_.push_back(place(std::move(container)));
        if (isObject) keys_.emplace_back();
        return true;
    }

    const ParseLimits& limits_;
    Object root_;
    std::vector<Object*> stack_;
    std::vector<std::unordered_set<std::string>> keys_;
    std::string key_;
    std::string error_;
};

} // namespace

void appendMember(Object& object, std::string key, Object value) {
    if (!object.is_object()) throw std::logic_error("appendMember needs an object");
    static_cast<Members&>(object.get_ref<Object::object_t&>()).emplace_back(std::move(key), std::move(value));
}

ParseResult parseUntrusted(std::string_view text, const ParseLimits& limits) {
    if (text.size() > limits.maxBytes)
        return {std::nullopt, "longer than " + std::to_string(limits.maxBytes) + " bytes"};
    BoundedBuilder builder(limits);
    if (!Object::sax_parse(text.begin(), text.end(), &builder))
        return {std::nullopt, builder.error().empty() ? std::string("not JSON") : builder.error()};
    return {std::move(builder.root()), {}};
}

std::optional<std::int64_t> integerField(const Object& o, const char* key, std::int64_t low,
                                         std::int64_t high) {
    if (!o.is_object()) return std::nullopt;
    const auto it = o.find(key);
    if (it == o.end()) return std::nullopt;
    if (it->is_number_integer()) {
        // Signed and unsigned storage are told apart before either is converted.
        if (it->is_number_unsigned()) {
            const auto value = it->get<std::uint64_t>();
            // A negative `high` is refused first, since converting it to unsigned would make a
            // huge bound; past this test the value fits std::int64_t.
            if (high < 0 || value > std::uint64_t(high)) return std::nullopt;
            const auto signedValue = std::int64_t(value);
            return signedValue < low ? std::nullopt : std::optional<std::int64_t>(signedValue);
        }
        const auto value = it->get<std::int64_t>();
        return value < low || value > high ? std::nullopt : std::optional<std::int64_t>(value);
    }
    if (!it->is_number_float()) return std::nullopt;
    const double value = it->get<double>();
    // Compared as doubles first: only a value known to fit is converted.
    if (!std::isfinite(value) || std::floor(value) != value || value < double(low) ||
        value >= double(high) + 1.0)
        return std::nullopt;
    // The bounds are tested again as integers, because double(low) and double(high) may have been
    // rounded; 7.0 becomes 7, while 7.5 was turned away above.
    const auto converted = std::int64_t(value);
    return converted < low || converted > high ? std::nullopt : std::optional<std::int64_t>(converted);
}

std::string isoTime(std::int64_t epochMs) {
    const std::tm tm = utc(epochMs);
    // % keeps the sign of its left side, so a second % is taken: -1 gives (-1 + 1000) % 1000 =
    // 999, which matches the second that utc() rounded down to.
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
    // At midnight exactly `into` is 0 and the answer is a whole day, 86400000, so the result lies
    // between 1 and a day, also for negative instants.
    const std::int64_t into = ((epochMs % day) + day) % day;
    return day - into;
}

std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    // Throws rather than go on with predictable bytes; RAND_bytes reports success by 1 alone.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(bytes)) != 1)
        throw std::runtime_error("no random bytes available");
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char c : raw) {
        // High half first: byte 0x3f is written "3f".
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
    // A large integer is rounded to a nearby double here; integerField() is the one that keeps it
    // exact.
    const double value = it->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

bool isToken(const std::string& text, std::size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return false;
    // The ranges are compared by hand, so the answer does not depend on the locale; the bytes of
    // non-ASCII letters fail them all.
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

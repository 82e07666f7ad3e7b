/*
 * Returns the stored device id if it still has the expected shape, otherwise generates one, tries
 * to store it and returns it either way.
 */
#include "platform/host/DeviceId.h"

#include "platform/host/Log.h"

namespace platform::host {

std::string makeUuid(Random& random) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 32; ++i) {
        // i counts hex digits, not characters: dashes before digits 8, 12, 16 and 20 land at
        // positions 8, 13, 18 and 23, where looksLikeUuid expects them.
        if (i == 8 || i == 12 || i == 16 || i == 20) out.push_back('-');
        int nibble = static_cast<int>(random.nextInt(0, 15));
        if (i == 12) nibble = 4;                // version 4
        // Keeps the two low random bits: 13 (1101) becomes 9 (1001), so the digit is 8, 9, a or b.
        if (i == 16) nibble = 8 | (nibble & 3); // variant 10xx
        out.push_back(hex[nibble]);
    }
    return out;
}

namespace {
bool looksLikeUuid(const Object& value) {
    if (!value.is_string()) return false;
    const auto& s = value.get_ref<const std::string&>();
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}
} // namespace

std::string deviceId(KeyValueStore& storage, Random& random) {
    auto record = storage.object("device");
    if (record) {
        const Object kept = record->get("id");
        if (looksLikeUuid(kept)) return kept.get<std::string>();
        // Null means no id was stored yet, as on a first run, so it passes without a warning.
        if (!kept.is_null()) log::warn("device-id", "stored device id is malformed; making a new one");
    }
    std::string id = makeUuid(random);
    if (record) {
        record->set("id", id);
        if (!record->flush()) log::warn("device-id", "cannot keep the device id; it will change next run");
    }
    return id;
}

} // namespace platform::host

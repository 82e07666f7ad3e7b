/*
 * Builds settings from JSON text, a file or a list of files, and answers look-ups with the
 * environment asked before the stored values. Loading runs from fromDefaultLocation through
 * fromFile to fromText, and unusable input ends in unusableFile, which logs the reason and gives
 * settings without file values. Reading goes through getString, which tries the name from
 * environmentName and then find. The program-wide settings sit in one static pointer shared by
 * current, currentOrNull and setCurrent.
 */
#include "core/settings/Settings.h"

#include "platform/host/Environment.h"
#include "platform/host/Files.h"
#include "platform/host/Log.h"

#include <cctype>
#include <utility>

namespace game::core::settings {

namespace {
std::shared_ptr<const Settings>& currentSettings() {
    // Being local to the function, the pointer is constructed at first use, so static initialisers
    // elsewhere can already call this.
    static std::shared_ptr<const Settings> settings;
    return settings;
}

// A settings file that gives nothing: logged by name and reason, never with its text (it may
// hold a secret).
Settings unusableFile(const std::string& name, const std::string& why,
                      Settings::EnvironmentLookup environment) {
    platform::host::log::error("settings",
                               "the settings file \"" + name + "\" " + why + "; using the environment only");
    return Settings(platform::Object::object(), std::move(environment));
}
} // namespace

Settings::Settings() : Settings(platform::Object::object()) {}

Settings::Settings(platform::Object values, EnvironmentLookup environment)
    : values_(std::move(values)), environment_(std::move(environment)) {
    if (!values_.is_object()) {
        // Null counts as no settings and is replaced silently; another non-object, such as an
        // array, is logged first.
        if (!values_.is_null())
            platform::host::log::error("settings", "the settings document is not an object; it is ignored");
        values_ = platform::Object::object();
    }
}

Settings Settings::fromFile(const std::string& path, EnvironmentLookup environment) {
    const auto text = platform::host::files::readText(path);
    if (!text) return unusableFile(path, "cannot be read", std::move(environment));
    return fromText(*text, path, std::move(environment));
}

Settings Settings::fromText(std::string_view text, const std::string& sourceName,
                            EnvironmentLookup environment) {
    auto unusable = [&](const std::string& why) {
        return unusableFile(sourceName, why, std::move(environment));
    };
    if (platform::jsonNestsDeeperThan(text)) return unusable("is nested too deeply");
    try {
        return Settings(platform::Object::parse(text), std::move(environment));
    } catch (const platform::Object::parse_error& e) {
        // The parser's own message quotes the text it read last, which may be a secret: only the
        // position goes to the log.
        return unusable("is not valid JSON (at byte " + std::to_string(e.byte) + ")");
    } catch (const platform::Object::exception&) {
        // A number beyond double's range, the one other fault the parser throws for.
        return unusable("holds a number out of range");
    }
}

Settings Settings::fromDefaultLocation(EnvironmentLookup environment) {
    // The lookup may be empty, and calling an empty std::function throws.
    if (environment) {
        if (auto paths = environment(FILE_VARIABLE); paths && !paths->empty()) {
            // Several files may be named, separated by ':'; a later file's keys win.
            platform::Object merged = platform::Object::object();
            std::size_t start = 0;
            // Start may equal the size after a trailing ':', which yields one last empty piece.
            // "a.json::b.json" gives "a.json", "" and "b.json", and the empty one is skipped.
            while (start <= paths->size()) {
                const auto colon = paths->find(':', start);
                const auto path =
                    paths->substr(start, colon == std::string::npos ? std::string::npos : colon - start);
                // Objects merge member by member: {"a":{"b":1}} followed by {"a":{"c":2}} keeps
                // both, while a null in a later file removes the key. The files are read without a
                // lookup because only their values are used; overrides belong to the merged
                // settings.
                if (!path.empty()) merged.merge_patch(fromFile(path, nullptr).values_);
                if (colon == std::string::npos) break;
                start = colon + 1;
            }
            return Settings(std::move(merged), std::move(environment));
        }
    }
    return Settings(platform::Object::object(), std::move(environment));
}

// The whole key is tried as a top-level member first, so a literal "a.b" wins over "b" inside "a".
// Otherwise "a.b.c" is walked one part at a time. The result points into values_ and is valid only
// as long as that is.
const platform::Object* Settings::find(const std::string& key) const {
    if (auto it = values_.find(key); it != values_.end()) return &*it;
    const platform::Object* node = &values_;
    std::size_t start = 0;
    while (true) {
        const auto dot = key.find('.', start);
        const std::string part =
            key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // A plain value partway ends the search: with {"a":1}, "a.b" finds nothing.
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string::npos) return node;
        start = dot + 1;
    }
}

std::optional<std::string> Settings::getString(const std::string& key) const {
    if (environment_) {
        // Being set is what counts, so an empty text from the lookup still overrides the file.
        if (auto value = environment_(environmentName(key))) return value;
    }
    const platform::Object* value = find(key);
    if (value == nullptr || value->is_null() || value->is_object() || value->is_array()) return std::nullopt;
    // Strings are returned directly because dump would put quotes around them; 5 becomes "5" and
    // true becomes "true".
    if (value->is_string()) return value->get<std::string>();
    return value->dump();
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    return getString(key).value_or(fallback);
}

std::string Settings::environmentName(const std::string& key) {
    std::string name = "QUILLMARK_";
    // The unsigned type matters, as isalnum and toupper are undefined for negative values.
    // Different keys can share a variable: "a.b" and "a_b" both give QUILLMARK_A_B.
    for (unsigned char c : key)
        name.push_back(std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_');
    return name;
}

Settings::EnvironmentLookup Settings::systemEnvironment() {
    return [](const std::string& name) { return platform::host::environment::variable(name); };
}

std::shared_ptr<const Settings> Settings::current() {
    auto& settings = currentSettings();
    // The default is stored, not just returned, so from then on currentOrNull answers it too.
    if (!settings) settings = std::make_shared<const Settings>();
    return settings;
}

std::shared_ptr<const Settings> Settings::currentOrNull() {
    return currentSettings();
}

void Settings::setCurrent(std::shared_ptr<const Settings> settings) {
    // Holders of the earlier pointer keep their old settings; passing null makes the next
    // current() build a new default.
    currentSettings() = std::move(settings);
}

} // namespace game::core::settings

#pragma once

#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game::core::settings {

/// The build's settings: endpoints, ids and credentials that must never be literals in the code.
///
/// Values come from a JSON settings file (an object; a key "a.b" names the member "b" of the
/// object "a", or a top-level member literally called "a.b") and can be overridden one by one by
/// the environment: the variable for a key is "QUILLMARK_" followed by the key upper-cased, with
/// every character other than a letter or digit turned into "_" ("content.server_url" ->
/// QUILLMARK_CONTENT_SERVER_URL). A missing or broken file is logged and read as empty; values are
/// never logged.
class Settings {
public:
    /// Reads one environment variable; null when it is not set.
    using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

    /// The environment variable that names the settings file to load by default (several files
    /// separated by ':' are merged, a later file winning).
    static constexpr char FILE_VARIABLE[] = "QUILLMARK_SETTINGS";

    /// No file values; overrides from the process environment.
    Settings();
    explicit Settings(platform::Object values, EnvironmentLookup environment = systemEnvironment());

    /// The settings of the JSON file at `path`, with environment overrides.
    static Settings fromFile(const std::string& path, EnvironmentLookup environment = systemEnvironment());
    /// The settings in `text` (a JSON object), with overrides; `sourceName` names it in errors. Text
    /// that is not JSON, nests too deeply or holds a number out of double's range is logged (never
    /// its content) and read as empty.
    static Settings fromText(std::string_view text, const std::string& sourceName,
                             EnvironmentLookup environment = systemEnvironment());
    /// The file named by QUILLMARK_SETTINGS (none: only the environment), with overrides.
    static Settings fromDefaultLocation(EnvironmentLookup environment = systemEnvironment());

    /// The value under `key` as a text (numbers and flags in their JSON spelling); the
    /// environment's override first. Null when neither gives one.
    [[nodiscard]] std::optional<std::string> getString(const std::string& key) const;
    /// `getString(key)`, or `fallback` when there is none.
    [[nodiscard]] std::string getString(const std::string& key, const std::string& fallback) const;
    [[nodiscard]] bool has(const std::string& key) const { return getString(key).has_value(); }

    /// The environment variable that overrides `key`.
    [[nodiscard]] static std::string environmentName(const std::string& key);
    /// Reads the process environment.
    [[nodiscard]] static EnvironmentLookup systemEnvironment();

    /// The settings the program runs with; until start-up sets them, the environment only.
    [[nodiscard]] static std::shared_ptr<const Settings> current();
    static void setCurrent(std::shared_ptr<const Settings> settings);
    /// The settings set with `setCurrent`; null when none are (the runtime scope keeps them).
    [[nodiscard]] static std::shared_ptr<const Settings> currentOrNull();

private:
    [[nodiscard]] const platform::Object* find(const std::string& key) const;

    platform::Object values_;
    EnvironmentLookup environment_;
};

} // namespace game::core::settings

#pragma once

#include <string>

namespace game::core::settings {
class Settings;
}

namespace game::core::services {

/// The backend application's credentials and the picture sent for a player without one.
///
/// The key and the secret are settings ("backend.apiKey": 12 characters of digits and lower-case
/// letters, also the last segment of the connection address; "backend.secret": 32 letters and
/// digits, which proves the application in the connect handshake and is never sent itself). They
/// are read when the constants are made and never logged; missing ones are empty texts, which the
/// backend client refuses when the service starts.
class BackendConstants {
public:
    /// From the settings the program runs with.
    BackendConstants();
    explicit BackendConstants(const core::settings::Settings& settings);

    static constexpr char ANON_FBUSER[] = "../global/ui/img/anon.gif";

    [[nodiscard]] const std::string& getBackendKey() const { return API_KEY; }
    [[nodiscard]] const std::string& getBackendSecret() const { return SECRET_KEY; }

    std::string API_KEY;
    std::string SECRET_KEY;
};

} // namespace game::core::services

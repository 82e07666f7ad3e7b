#pragma once
// What the game may know about the device: screen, density, system, language, full-screen state.

#include <string>

namespace platform::host {

struct DeviceInfo {
    /// The screen (natively the display the window is on) in physical pixels.
    int screenWidth = 0;
    int screenHeight = 0;
    /// Dots per inch of that screen; 96 when the system does not tell.
    double dpi = 96;
    /// A text naming the system and its version, e.g. "Linux 6.1.0" or "Windows 10". Game code
    /// only looks for words in it.
    std::string osText;
    /// Two lower-case letters (ISO 639-1) of the user's preferred language; "en" when unknown.
    std::string language = "en";
    /// True while the window covers the whole screen.
    bool fullScreen = false;
};

/// "es_ES.UTF-8", "es-ES", "pt" -> "es", "es", "pt"; anything else ("C", "POSIX", "", "1x") -> "en".
[[nodiscard]] inline std::string languageFromLocale(const std::string& locale) {
    if (locale.size() < 2) return "en";
    auto lower = [](char c) -> char { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    const char a = lower(locale[0]), b = lower(locale[1]);
    const bool letters = a >= 'a' && a <= 'z' && b >= 'a' && b <= 'z';
    const bool ends =
        locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.' || locale[2] == '@';
    if (!letters || !ends) return "en";
    return std::string{a, b};
}

} // namespace platform::host

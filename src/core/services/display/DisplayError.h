#pragma once

#include <stdexcept>
#include <string>

namespace game::core::services {

/// The display service's refusal: a code ("DE-01", "DE-02") and its message.
///
/// Thrown by `Display` and caught by no part of the game; at start-up it ends the start-up (the
/// entry's root reports it on screen instead of ending the process).
class DisplayError : public std::runtime_error {
public:
    static constexpr char DISPLAY_CONTAINER_EXISTENT_ID[] = "DE-01";
    static constexpr char DISPLAY_CONTAINER_EXISTENT[] =
        "El display container ya ha sido asignado previamente";
    static constexpr char DISPLAY_CONTAINER_INEXISTENT_ID[] = "DE-02";
    static constexpr char DISPLAY_CONTAINER_INEXISTENT[] =
        "El display container no ha sido asignado previamente";

    /// `what()` is "<code>: <message>".
    DisplayError(std::string code, std::string message);

    [[nodiscard]] const std::string& code() const { return code_; }
    [[nodiscard]] const std::string& message() const { return message_; }

private:
    std::string code_;
    std::string message_;
};

} // namespace game::core::services

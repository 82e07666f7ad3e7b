/*
 * Builds the texts of the container's exceptions and keeps the code, message or class name apart
 * for callers that need them.
 */
#include "core/di/ServiceContainerError.h"

#include <utility>

namespace game::core::di {

namespace {
std::string describe(const std::string& code, const std::string& message, const std::string& detail) {
    std::string text = code + ": " + message;
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}
} // namespace

// The base is initialised before the members, so describe reads code and message while they are
// still whole; moving them comes after.
ServiceContainerError::ServiceContainerError(std::string code, std::string message, const std::string& detail)
    : std::runtime_error(describe(code, message, detail)), code_(std::move(code)),
      message_(std::move(message)) {}

ServiceClassNotFoundError::ServiceClassNotFoundError(const std::string& className)
    : std::runtime_error("no service class is registered under the name \"" + className + "\""),
      className_(className) {}

} // namespace game::core::di

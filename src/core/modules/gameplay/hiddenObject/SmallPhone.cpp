/*
 * Decides from the system text, pixel size and density whether the device counts as a small phone.
 */
#include "core/modules/gameplay/hiddenObject/SmallPhone.h"

#include "core/bootstrap/Runtime.h"
#include "platform/host/Host.h"

#include <cmath>

namespace game::core::modules::gameplay {

double SmallPhone::screenInches(double width, double height, double dpi) {
    // Written as a negation so that a NaN density also ends here.
    if (!(dpi > 0)) return 0;
    const double inches = std::hypot(width / dpi, height / dpi);
    return std::round(inches * 100) / 100;
}

bool SmallPhone::isSmallPhone(const std::string& osText, double width, double height, double dpi) {
    if (osText.find("iPad") != std::string::npos) return false;
    const double inches = screenInches(width, height, dpi);
    // Zero means the size is unknown and counts as not small. A 900 x 1200 screen at 300 dpi
    // measures exactly 5 inches, so it is not small either.
    return inches > 0 && inches < MAX_INCHES;
}

bool SmallPhone::current() {
    const auto* runtime = bootstrap::Runtime::current();
    if (!runtime) return false;
    const auto& device = runtime->host().device();
    return isSmallPhone(device.osText, device.screenWidth, device.screenHeight, device.dpi);
}

} // namespace game::core::modules::gameplay

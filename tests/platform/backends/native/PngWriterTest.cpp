/*
 * Checks that encodePng gives nothing and logs one error for a bitmap with 3 pixel bytes instead
 * of 16 and for a default one.
 */
#include "platform/backends/native/PngWriter.h"
#include "platform/host/Log.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::backends::native::encodePng;

TEST(PngWriter, InvalidBitmapIsRefused) {
    host::log::Capture logs;
    EXPECT_FALSE(encodePng(host::Bitmap{2, 2, std::vector<std::uint8_t>(3)}));
    EXPECT_FALSE(encodePng(host::Bitmap{}));
    EXPECT_EQ(logs.count(host::log::Level::Error), 2u);
}

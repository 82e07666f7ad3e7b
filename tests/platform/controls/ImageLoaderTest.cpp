/*
 * Exercises an image loader whose downloads are replaced by a callback that only stores each
 * request, so the test decides when and in what order they finish. Results then arrive out of
 * date, on time, empty and after disposal, while a recorder collects the events that follow.
 */
#include "platform/controls/ImageLoader.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;

class ImageLoaderTest : public test_support::ControlsFixture {};

TEST_F(ImageLoaderTest, ImageLoaderFitsTexturesAndIgnoresStaleLoads) {
    auto loader = std::make_shared<ImageLoader>();
    std::vector<std::pair<std::string, ImageLoader::Completion>> pending;
    loader->setUrlLoader([&](const std::string& url, ImageLoader::Completion done) {
        pending.emplace_back(url, std::move(done));
    });
    loader->setSize(100, 100);
    stage->addChild(loader);
    recorded.record(*loader, ImageLoader::COMPLETE, "complete");
    recorded.record(*loader, ImageLoader::ERROR, "error");

    loader->setSource("https://pictures/a.png");
    loader->setSource("https://pictures/b.png");
    ASSERT_EQ(pending.size(), 2u);
    pending[0].second(display::Texture::fromColor(10, 10, 0xFF0000)); // a, too late: ignored
    EXPECT_FALSE(loader->isLoaded());
    pending[1].second(display::Texture::fromColor(200, 100, 0x00FF00));
    validate();
    EXPECT_TRUE(loader->isLoaded());
    // Only the second request's result raised an event; the stale one added neither "complete" nor
    // "error".
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"complete"}));
    // The 200x100 texture scales by 0.5 to fit the 100x100 box, leaving 50 of height to share: 25
    // above and 25 below.
    auto* image = dynamic_cast<display::Image*>(loader->getChildAt(0).get());
    ASSERT_NE(image, nullptr);
    EXPECT_DOUBLE_EQ(image->width(), 100); // fitted, centred
    EXPECT_DOUBLE_EQ(image->height(), 50);
    EXPECT_DOUBLE_EQ(image->y(), 25);

    loader->setSource("https://pictures/missing.png");
    // A null texture is how the callback reports a failed load.
    pending.back().second(nullptr);
    EXPECT_EQ(recorded.events.back(), "error");

    loader->setSource("https://pictures/late.png");
    // This copy is called after the loader is gone, so the completion must not depend on the
    // loader being alive.
    auto late = pending.back().second;
    loader->dispose();
    loader.reset();
    late(display::Texture::fromColor(1, 1, 0)); // the loader is gone: nothing happens
}

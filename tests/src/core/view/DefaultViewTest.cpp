/*
 * Checks where views get their services: the constructor copies them from the statics of
 * DefaultView, and dispose() lets go of them again except for sound. The fixture publishes a full
 * set through RuntimeScope before each of its tests, and its scope member releases them
 * afterwards. The first test works without the fixture and expects the statics to be empty.
 */
#include "core/view/DefaultView.h"
#include "core/view/GenericView.h"

#include "core/bootstrap/RuntimeScope.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/sound/Sound.h"

#include <gtest/gtest.h>

#include <memory>

using game::core::bootstrap::RuntimeScope;
using game::core::view::DefaultView;
using game::core::view::GenericView;
namespace services = game::core::services;

namespace {

class DefaultViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        loader = std::make_shared<services::LoaderManager>();
        // The theme class lives with the UI theme; the view only carries the reference, so a stand-in
        // pointer that is never dereferenced does here.
        themeOwner = std::make_shared<int>(0);
        // Has to happen before a test makes its view, because services published later do not
        // reach a view that already exists.
        RuntimeScope::publishViewServices({
            .assetManager = std::make_shared<services::AssetsManager>(),
            .localizationService = std::make_shared<services::LocalizationService>(
                std::make_shared<services::Facebook>(), loader),
            .theme = std::shared_ptr<game::theme::BaseTheme>(
                themeOwner, reinterpret_cast<game::theme::BaseTheme*>(themeOwner.get())),
            .loaderService = loader,
            .soundService = std::make_shared<services::Sound>(std::make_shared<services::LocalData>()),
        });
    }

    RuntimeScope scope; // releases the view references again
    std::shared_ptr<services::LoaderManager> loader;
    // The theme pointer shares ownership with this int, so the memory is released as an int and no
    // theme destructor runs on it.
    std::shared_ptr<int> themeOwner;
};

} // namespace

// Depends on no other test in the process leaving the statics set.
TEST(DefaultViewBeforeStartUp, AViewMadeBeforeTheStaticsAreSetHasNone) {
    auto view = std::make_shared<GenericView>();
    EXPECT_EQ(view->assetsManager, nullptr);
    EXPECT_EQ(view->localizationService, nullptr);
    EXPECT_EQ(view->theme, nullptr);
    EXPECT_EQ(view->loaderService, nullptr);
    EXPECT_EQ(view->soundService, nullptr);
}

TEST_F(DefaultViewTest, CopiesTheStaticsAtConstructionOnly) {
    auto view = std::make_shared<DefaultView>();
    EXPECT_EQ(view->assetsManager, DefaultView::_assetManager);
    EXPECT_EQ(view->localizationService, DefaultView::_localizationService);
    EXPECT_EQ(view->theme, DefaultView::_theme);
    EXPECT_EQ(view->loaderService, DefaultView::_loaderService);
    EXPECT_EQ(view->soundService, DefaultView::_soundService);

    auto earlierSound = DefaultView::_soundService;
    // Replaces the static alone. The view holds its own reference, so it keeps the earlier
    // service; views made from now on would get the new one.
    DefaultView::_soundService = std::make_shared<services::Sound>(std::make_shared<services::LocalData>());
    EXPECT_EQ(view->soundService, earlierSound);
}

TEST_F(DefaultViewTest, DisposeKeepsOnlyTheSoundServiceAndFreesChildrenAndListeners) {
    auto view = std::make_shared<GenericView>();
    // The test keeps its own reference, so the child can still be asked after the view has let go
    // of it. It must be disposed, not just removed.
    auto child = view->addChild(std::make_shared<platform::display::Sprite>());
    int heard = 0;
    view->addEventListener("custom", *view, "probe", [&] { ++heard; });

    view->dispose();
    EXPECT_EQ(view->assetsManager, nullptr);
    EXPECT_EQ(view->localizationService, nullptr);
    EXPECT_EQ(view->theme, nullptr);
    EXPECT_EQ(view->loaderService, nullptr);
    EXPECT_EQ(view->soundService, DefaultView::_soundService);
    EXPECT_TRUE(view->isDisposed());
    EXPECT_TRUE(child->isDisposed());
    // Sending an event to a disposed view is allowed and reaches nobody, so the count stays 0.
    view->dispatchEventWith("custom");
    EXPECT_EQ(heard, 0);
}

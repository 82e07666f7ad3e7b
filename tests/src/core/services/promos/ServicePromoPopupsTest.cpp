// The promotions over the game's own popup service and progress state: their popups queue in the
// map's queue after what waits there, with the default animation; the close button and a failing
// picture take out that popup alone, whether it is on show or waiting; the shop tutorial of the
// progress state decides whether they show; bad records and pictures are skipped with a log line.

#include "core/services/promos/ServicePromoPopups.h"

#include "core/modules/gameState/GameStateController.h"
#include "core/preferences/Preferences.h"
#include "core/services/popup/PopupServiceEvents.h"
#include "core/services/promos/PromosManager.h"
#include "platform/display/Quad.h"
#include "platform/display/Texture.h"
#include "platform/host/Log.h"
#include "tests/support/HeadlessRuntime.h"
#include "tests/support/PromoPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game::core::services {
namespace {

using platform::Object;

Object promo(const std::string& type, const std::string& name, const std::string& clickAction = "") {
    return Object{{"type", type},
                  {"showPopup", true},
                  {"urls", {{"en_EN", "https://content/promos/" + name + ".png"}}},
                  {"clickAction", clickAction},
                  {"data", Object::object()}};
}

class ServicePromoPopupsTest : public ::testing::Test {
protected:
    ServicePromoPopupsTest() {
        runtime.stage()->addChild(root);
        display->setDisplayContainer(root);
        gameState->setGameStateController(std::make_shared<modules::gameState::GameStateController>());
        promos->setPopups(std::make_shared<ServicePromoPopups>(popup, gameState));
        popup->dispatchEventWith(PopupServiceEvents::POPUP_AREA_LOADED, false, std::string(Popup::MAP_QUEUE));
    }
    void showWith(const Object& list) {
        promos->onGetPlayerPromos(list);
        promos->showCurrentPromos();
    }
    // Another feature's popup, named.
    std::shared_ptr<platform::display::Sprite> other(const std::string& name, const std::string& queue) {
        auto v = platform::display::Sprite::create();
        v->setName(name);
        v->addChild(platform::display::Quad::create(100, 100, 0x336699));
        popup->show(v, {.animate = false, .queue = queue});
        return v;
    }
    // What a popup shows: a promotion's picture name, or another feature's popup's name.
    static std::string nameOf(const platform::display::DisplayObject& content) {
        if (const auto* view = dynamic_cast<const PromoPopupView*>(&content)) {
            const auto& url = view->options().pictureUrl;
            return url.substr(url.rfind('/') + 1, url.rfind('.') - url.rfind('/') - 1);
        }
        return content.name();
    }
    [[nodiscard]] std::string tracked() const {
        return popup->activePopUp() ? nameOf(*popup->activePopUp()->content) : "-";
    }
    [[nodiscard]] std::string waiting(const std::string& queue) const {
        std::string names;
        for (const auto& item : popup->waiting(queue))
            names += (names.empty() ? "" : ",") + nameOf(*item->content);
        return names;
    }
    [[nodiscard]] PromoPopupView& view(std::size_t i) const { return *promos->popupViews().at(i); }

    test_support::HeadlessRuntime runtime;
    // Pictures "load" at once, except those named "broken" (after the runtime, which installs its own
    // loader).
    test_support::PromoPictures pictures;
    std::shared_ptr<platform::display::Sprite> root = platform::display::Sprite::create();
    std::shared_ptr<Display> display = std::make_shared<Display>();
    std::shared_ptr<Popup> popup = std::make_shared<Popup>(display);
    std::shared_ptr<GameState> gameState = std::make_shared<GameState>();
    std::shared_ptr<PromosManager> promos =
        std::make_shared<PromosManager>(popup, nullptr, std::make_shared<EventManager>(), nullptr, gameState);
};

TEST_F(ServicePromoPopupsTest, TheProgressStatesShopTutorialLetsThemShow) {
    const auto list = Object::array({promo("seasonal", "halloween")});
    showWith(list);
    EXPECT_EQ(tracked(), "-");
    EXPECT_TRUE(promos->popupViews().empty());

    gameState->setTutorialDone("map_1");
    showWith(list);
    EXPECT_TRUE(promos->popupViews().empty());

    gameState->setTutorialDone(ServicePromoPopups::SHOP_TUTORIAL);
    showWith(list);
    EXPECT_EQ(tracked(), "halloween");
}

TEST_F(ServicePromoPopupsTest, TheyQueueInTheMapsQueueAndCloseOneAtATimeLeavingOthersAlone) {
    gameState->setTutorialDone("shop_1");
    other("bonus", Popup::MAP_QUEUE);      // on show
    other("level", Popup::GAMEPLAY_QUEUE); // another area's
    showWith(Object::array({promo("virtualMoney", "discount", "shop/packs"), promo("seasonal", "halloween"),
                            promo("pack", "pack", "shop/packs")}));
    other("daily", Popup::MAP_QUEUE); // after the promotions
    EXPECT_EQ(tracked(), "bonus");
    EXPECT_EQ(waiting(Popup::MAP_QUEUE), "discount,halloween,pack,daily");
    EXPECT_EQ(waiting(Popup::GAMEPLAY_QUEUE), "level");
    // The default animation: from the top in a second, bouncing.
    for (const auto& item : popup->waiting(Popup::MAP_QUEUE)) {
        if (!dynamic_cast<PromoPopupView*>(item->content.get())) continue;
        EXPECT_TRUE(item->animation);
        EXPECT_EQ(item->direction, Popup::ANIMATION_FROM_TOP);
        EXPECT_DOUBLE_EQ(item->duration, Popup::ANIMATION_TIME);
        EXPECT_EQ(item->transition, "easeOutBounce");
    }

    // A waiting one closed: it leaves its queue, nothing else moves.
    view(1).closeButton()->trigger();
    EXPECT_EQ(tracked(), "bonus");
    EXPECT_EQ(waiting(Popup::MAP_QUEUE), "discount,pack,daily");
    EXPECT_EQ(promos->popupViews().size(), 2u);

    // The one on show closed: it goes at once, even while it slides in, and the next follows.
    popup->close();
    EXPECT_EQ(tracked(), "discount");
    runtime.runFrames(10);
    auto shown = popup->activePopUp();
    view(0).closeButton()->trigger();
    EXPECT_EQ(shown->parent(), nullptr);
    EXPECT_EQ(tracked(), "pack");
    EXPECT_EQ(waiting(Popup::MAP_QUEUE), "daily");
    EXPECT_EQ(waiting(Popup::GAMEPLAY_QUEUE), "level");
    runtime.runFrames(70);
    EXPECT_EQ(tracked(), "pack");
    EXPECT_EQ(promos->popupViews().size(), 1u);
}

TEST_F(ServicePromoPopupsTest, UnknownTypesAndPicturesThatDoNotLoadAreSkippedWithALogLine) {
    gameState->setTutorialDone("shop_1");
    platform::host::log::Capture logs;
    showWith(Object::array({promo("bogus", "bogus"), promo("pack", "broken"), promo("seasonal", "halloween"),
                            promo("virtualMoney", "broken-too", "shop/cards")}));
    EXPECT_EQ(tracked(), "halloween");
    EXPECT_EQ(waiting(Popup::MAP_QUEUE), "");
    ASSERT_EQ(promos->popupViews().size(), 1u);
    EXPECT_EQ(logs.count(platform::host::log::Level::Warn), 3u);
    EXPECT_TRUE(logs.contains("unknown type 'bogus'"));
    EXPECT_TRUE(logs.contains("https://content/promos/broken.png did not load"));
    EXPECT_TRUE(logs.contains("https://content/promos/broken-too.png did not load"));
}

} // namespace
} // namespace game::core::services

// The promotions: fetching and serving the waiting callbacks, the popups and their pictures,
// the energy price, and what a tap or the close button does to the popup queue.

#include "core/services/promos/PromosManager.h"

#include "core/events/BusEvents.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "platform/display/Texture.h"
#include "tests/support/HeadlessRuntime.h"
#include "tests/support/PromoPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace game::core::services {
namespace {

using platform::Object;

// Keeps the promotion requests so that the test answers them.
class RepliesBackend : public Backend {
public:
    RepliesBackend() : Backend(nullptr) {}
    // Nothing is answered here. The callback is kept in call order, so a test picks the moment,
    // the order and the content of each reply by calling requests[i] itself.
    void getPlayerPromos(Callback callback) override { requests.push_back(std::move(callback)); }
    std::vector<Callback> requests;
};

// The map's popup queue, as the promotions see it: the head is on show.
class QueueOfPopups : public PromoPopups {
public:
    void show(std::shared_ptr<platform::display::DisplayObject> view) override { queue.push_back(view); }
    // Finds the view by address and does nothing if it is not queued. Erasing drops only the
    // queue's share of the view.
    void close(const platform::display::DisplayObject& view) override {
        std::erase_if(queue, [&view](const auto& v) { return v.get() == &view; });
    }
    [[nodiscard]] bool isShopTutorialDone() const override { return shopDone; }
    std::vector<std::shared_ptr<platform::display::DisplayObject>> queue;
    bool shopDone = true;
};

// Builds a record in the shape of the backend's reply. `name` ends up in the picture's address,
// which is how queuedPictures() tells popups apart and how "broken" selects a picture that fails;
// `data` carries extras such as the energy discount.
Object promo(const std::string& type, bool showPopup, const std::string& name, const std::string& clickAction,
             Object data = Object::object()) {
    return Object{{"type", type},
                  {"showPopup", showPopup},
                  {"urls",
                   {{"es_ES", "https://content/promos/" + name + "_es_ES.png"},
                    {"en_EN", "https://content/promos/" + name + "_en_EN.png"}}},
                  {"clickAction", clickAction},
                  {"data", data}};
}

class PromosManagerTest : public ::testing::Test {
protected:
    PromosManagerTest() {
        // The manager is built without a popup service or progress state, so this queue stands in
        // for both. The members declared below already exist when the constructor's body runs.
        promos->setPopups(popups);
        eventManager->addEventListener(
            events::BusEvents::SHOP_SHOW_POPUP, *recorder, "shop", [this](platform::events::Event& e) {
                shopTabs.push_back((*e.dataAs<Object>())["tab"].get<std::string>());
            });
    }
    // A reply to the promotions request, then the popups.
    void showWith(const Object& list) {
        promos->onGetPlayerPromos(list);
        promos->showCurrentPromos();
    }
    // The cast is unchecked: call it only while a promotion is at the head of a queue that is not
    // empty.
    [[nodiscard]] PromoPopupView& onShow() { return static_cast<PromoPopupView&>(*popups->queue.front()); }
    [[nodiscard]] std::vector<std::string> queuedPictures() const {
        std::vector<std::string> urls;
        // Views that are not promotions appear as "other", so their place in the queue can be
        // checked too.
        for (const auto& v : popups->queue)
            if (auto* view = dynamic_cast<PromoPopupView*>(v.get()))
                urls.push_back(view->options().pictureUrl);
            else
                urls.emplace_back("other");
        return urls;
    }

    test_support::HeadlessRuntime runtime;
    // Pictures "load" at once, except those named "broken" (after the runtime, which installs its own
    // loader).
    test_support::PromoPictures pictures;
    std::shared_ptr<RepliesBackend> backend = std::make_shared<RepliesBackend>();
    std::shared_ptr<EventManager> eventManager = std::make_shared<EventManager>();
    std::shared_ptr<PromosManager> promos =
        std::make_shared<PromosManager>(nullptr, backend, eventManager, nullptr, nullptr);
    std::shared_ptr<QueueOfPopups> popups = std::make_shared<QueueOfPopups>();
    std::shared_ptr<platform::display::Sprite> recorder = platform::display::Sprite::create();
    std::vector<std::string> shopTabs;
};

// Calls are not merged: three calls send three requests. The first reply nevertheless serves all
// three callbacks, in the order they were added, and leaves none waiting for the later replies.
TEST_F(PromosManagerTest, EachCallAsksAndTheFirstReplyServesEveryWaitingCallback) {
    std::vector<std::string> served;
    for (const char* who : {"a", "b", "c"})
        promos->getActivePromos(
            [&served, who](const Object& list) { served.push_back(who + std::to_string(list.size())); });
    ASSERT_EQ(backend->requests.size(), 3u);
    EXPECT_EQ(promos->waitingCallbackCount(), 3u);
    backend->requests[0](Object::array({promo("pack", false, "pack", "")}));
    // Each entry is the caller's letter and the size of the list it got, so "a1" means that a
    // received one promotion.
    EXPECT_EQ(served, (std::vector<std::string>{"a1", "b1", "c1"}));
    EXPECT_EQ(promos->waitingCallbackCount(), 0u);
    // A later reply only replaces the list.
    backend->requests[1](Object::array());
    EXPECT_EQ(served.size(), 3u);
    EXPECT_TRUE(promos->currentPromos().empty());
}

// A record of unknown type or one that is no object is dropped on its own, and the rest of the
// list is kept. A reply that is no list at all becomes a null list, which still reaches the
// callback.
TEST_F(PromosManagerTest, BadRecordsAreSkippedAndAReplyWithoutAListStoresNone) {
    promos->onGetPlayerPromos(Object::array({promo("bogus", true, "x", ""), Object("not a record"),
                                             promo("energy", false, "energy", "", {{"discount", 0.5}})}));
    ASSERT_EQ(promos->currentPromos().size(), 1u);
    EXPECT_EQ(promos->currentPromos()[0]["type"], "energy");

    // Starts as an array, so finding null afterwards proves that the callback was called.
    Object given = Object::array();
    promos->getActivePromos([&given](const Object& list) { given = list; });
    backend->requests.back()(Object{{"error", "timeout"}});
    EXPECT_TRUE(given.is_null());
    promos->showCurrentPromos();
    EXPECT_TRUE(popups->queue.empty());
    // The energy promotion stored at the top was replaced before anything was shown; storing a
    // list does not set the price, showing it does.
    EXPECT_EQ(preferences::Preferences::energyPromoActive, 0);
}

// The player's locale comes first and English is used when that locale has no entry. An entry that
// exists but is not https gives no picture, even with a good English one beside it. Entries or
// whole records of the wrong type give none either.
TEST_F(PromosManagerTest, PicturesFollowTheLocaleAndOnlyHttpsIsTaken) {
    struct Case {
        Object urls;
        const char* locale;
        std::optional<std::string> picture;
    };
    for (const Case& c :
         {Case{{{"es_ES", "https://c/es.png"}, {"en_EN", "https://c/en.png"}}, "es_ES", "https://c/es.png"},
          Case{{{"en_EN", "https://c/en.png"}}, "es_ES", "https://c/en.png"},
          Case{{{"es_ES", "http://c/es.png"}, {"en_EN", "https://c/en.png"}}, "es_ES", std::nullopt},
          Case{{{"es_ES", "file:///etc/passwd"}}, "es_ES", std::nullopt},
          Case{{{"es_ES", 7}}, "es_ES", std::nullopt}, Case{Object::object(), "en_EN", std::nullopt},
          Case{"https://c/en.png", "en_EN", std::nullopt}})
        EXPECT_EQ(PromosManager::pictureUrl(Object{{"urls", c.urls}}, c.locale), c.picture) << c.urls.dump();
}

TEST_F(PromosManagerTest, NothingBeforeTheShopTutorial) {
    // The tutorial holds back the energy price as well as the popups, hence the energy promotion
    // in the list.
    popups->shopDone = false;
    showWith(Object::array({promo("virtualMoney", true, "discount", "shop/packs"),
                            promo("energy", true, "energy", "shop/energy", {{"discount", 0.5}})}));
    EXPECT_TRUE(popups->queue.empty());
    EXPECT_EQ(preferences::Preferences::energyPromoActive, 0);
}

TEST_F(PromosManagerTest, PopupsQueueInListOrderAndEnergySetsThePrice) {
    showWith(Object::array({promo("virtualMoney", true, "discount", "shop/packs"),
                            promo("energy", false, "energy", "shop/energy", {{"discount", 0.25}}),
                            promo("seasonal", true, "halloween", ""),
                            promo("pack", true, "broken", "shop/packs"), // the picture does not load
                            promo("specialEvent", false, "deco", "")}));
    // The picture that fails to load takes its popup out of the queue.
    EXPECT_EQ(queuedPictures(), (std::vector<std::string>{"https://content/promos/discount_en_EN.png",
                                                          "https://content/promos/halloween_en_EN.png"}));
    // The energy promotion sets the price although its showPopup is false: a discount of 0.25
    // gives 5.
    EXPECT_EQ(preferences::Preferences::energyPromoActive, 5);

    auto& first = onShow();
    ASSERT_NE(first.actionButton(), nullptr);
    // The button takes no touches of its own; the action is run by a tap on the picture.
    EXPECT_FALSE(first.actionButton()->touchable());
    EXPECT_DOUBLE_EQ(first.actionButton()->width(), PromoPopupView::PICTURE_WIDTH * 0.4);
    EXPECT_DOUBLE_EQ(first.closeButton()->x(), PromoPopupView::PICTURE_WIDTH - 34);
    EXPECT_DOUBLE_EQ(first.closeButton()->y(), -31.5);
    // Closing the first leaves the second intact.
    auto firstView = popups->queue.front();
    // Closing makes the queue and the manager drop the view, so the pointer taken just above keeps
    // it alive for the check on its parent.
    first.closeButton()->trigger();
    EXPECT_EQ(queuedPictures(), (std::vector<std::string>{"https://content/promos/halloween_en_EN.png"}));
    EXPECT_EQ(firstView->parent(), nullptr);
    EXPECT_EQ(onShow().actionButton(), nullptr); // no click action: no button
    ASSERT_NE(onShow().picture(), nullptr);
    // The closed popup and the one whose picture failed have both left the manager's list; only
    // halloween remains.
    EXPECT_EQ(promos->popupViews().size(), 1u);

    // A later energy promotion overwrites the price.
    showWith(Object::array({promo("energy", false, "e", "", {{"discount", 0.25}}),
                            promo("energy", false, "e", "", {{"discount", 0.5}})}));
    // The last one in the list wins: 0.5 gives 10, and the 5 from the record before it is not
    // added.
    EXPECT_EQ(preferences::Preferences::energyPromoActive, 10);
}

// A shop action drops the promotion popups only: another feature's popup queued after them is
// still shown afterwards.
TEST_F(PromosManagerTest, AShopActionOpensItsTabAndDropsOnlyThePromotions) {
    struct Case {
        const char* action;
        // The tab name expected in the shop event, or null for an action that opens nothing.
        const char* tab;
    };
    for (const Case& c : {Case{"shop/energy", "energyScreen"}, Case{"shop/cards", "cardsScreen"},
                          Case{"shop/packs", "packsScreen"}, Case{"somewhere/else", nullptr}}) {
        SCOPED_TRACE(c.action);
        popups->queue.clear();
        shopTabs.clear();
        // The held events are shared by the whole class and pile up over the cases, so only the
        // growth is compared.
        const auto held = Analytics::heldEvents().size();
        showWith(Object::array(
            {promo("seasonal", true, "halloween", c.action), promo("pack", true, "pack", "shop/packs")}));
        // Queued behind both promotions, so it shows whether dropping them spares what other
        // features have waiting.
        popups->queue.push_back(platform::display::Sprite::create()); // the daily bonus, say
        onShow().onPictureTapped(onShow());
        ASSERT_EQ(Analytics::heldEvents().size(), held + 1);
        EXPECT_EQ(Analytics::heldEvents().back().eventId,
                  "promos:clicked:https://content/promos/halloween_en_EN.png");
        if (c.tab) {
            EXPECT_EQ(shopTabs, std::vector<std::string>{c.tab});
            // The pack promotion goes too, although only halloween was tapped: the player is being
            // taken to the shop.
            EXPECT_EQ(queuedPictures(), std::vector<std::string>{"other"});
            EXPECT_TRUE(promos->popupViews().empty());
        } else {
            // An unknown action is still counted as a click, but no tab opens and all three popups
            // stay queued.
            EXPECT_TRUE(shopTabs.empty());
            EXPECT_EQ(queuedPictures().size(), 3u);
            promos->onGetPlayerPromos(Object::array());
            // Loops over a copy, because each close button removes its view from the manager's own
            // list.
            for (auto views = promos->popupViews(); auto& v : views)
                v->closeButton()->trigger();
        }
    }
}

} // namespace
} // namespace game::core::services

/*
 * Checks how controllers reach services through the static container, how a broadcast on the bus
 * makes opted-in controllers dispose themselves, and in what order the bus delivers. The fixture
 * builds a container holding just the event bus, sets it as Controller's static container and
 * keeps the bus at hand. LevelRun is a small controller that logs its hand-over and its disposal,
 * so the tests can read the sequence from a shared log. A controller has to call
 * listenForNewControllerInCharge to take part, and keepUntilDisposed if nobody else holds it.
 */
#include "core/controller/Controller.h"

#include "core/bootstrap/RuntimeScope.h"
#include "core/events/GameEvent.h"
#include "core/services/events/EventManager.h"
#include "core/settings/Settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using game::core::controller::Controller;
using game::core::di::ServiceContainerBuilder;
using game::core::events::GameEvent;
using game::core::services::EventManager;
using platform::Object;

namespace {

// A container with the real bus class only.
std::shared_ptr<ServiceContainerBuilder> containerWithBus() {
    auto sc = std::make_shared<ServiceContainerBuilder>();
    sc->setSettings(std::make_shared<game::core::settings::Settings>(Object::object(), nullptr));
    // One definition replaces the full service list, so these tests start without a display, sound
    // or theme.
    sc->setServicesData(Object::array({{{"id", "event_manager"},
                                        {"className", "com.Orvanta.core.services.events.EventManager"},
                                        {"unique", true},
                                        {"autoload", true}}}));
    sc->init();
    return sc;
}

// A level run in miniature: it opts in, keeps itself alive, and disposes itself on the hand-over.
class LevelRun : public Controller {
public:
    // The log is held by reference and has to outlive the controller, including one that is kept
    // only by keepUntilDisposed.
    explicit LevelRun(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void dispose() override {
        // Logged before the base runs, because Controller::dispose lets go of the kept reference,
        // which may be the last one to this object.
        log_.push_back(name_ + " disposed");
        Controller::dispose();
    }

protected:
    // Called when the hand-over event arrives. Disposing is this class's own choice, made here;
    // the log line before it shows which of the two came first.
    void newControllerInCharge() override {
        log_.push_back(name_ + " hands over");
        dispose();
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sc = containerWithBus();
        Controller::setServiceContainer(sc);
        bus = sc->getAs<EventManager>("event_manager");
        ASSERT_NE(bus, nullptr);
    }

    // Declared first, so it is made before SetUp replaces the container and destroyed after the
    // other members.
    game::core::bootstrap::RuntimeScope scope; // takes the container back
    std::shared_ptr<ServiceContainerBuilder> sc;
    std::shared_ptr<EventManager> bus;
    std::vector<std::string> log;
};

} // namespace

TEST(ControllerWithoutContainer, GetServiceAnswersNone) {
    // This test has no fixture, so it clears the static container itself instead of relying on the
    // state it finds.
    Controller::setServiceContainer(nullptr);
    Controller c;
    EXPECT_EQ(c.getService("event_manager"), nullptr);
    c.listenForNewControllerInCharge(); // no bus: logged, nothing registered
    EXPECT_FALSE(c.killMeOnNewControllerInCharge());
}

TEST_F(ControllerTest, GetServiceReachesTheContainerByIdAndAnswersNoneForUnknownIds) {
    Controller c;
    EXPECT_EQ(c.getService("event_manager"), bus);
    EXPECT_EQ(c.getServiceAs<EventManager>("event_manager"), bus);
    // An unknown id gives null and does not throw, so a caller has to check the result.
    EXPECT_EQ(c.getService("not_in_the_document"), nullptr);
    EXPECT_EQ(Controller::sc, sc);
}

TEST_F(ControllerTest, HandOverDisposesEveryOptedInControllerAndOnlyThem) {
    auto first = std::make_shared<LevelRun>(log, "first");
    auto second = std::make_shared<LevelRun>(log, "second");
    auto mapLike = std::make_shared<LevelRun>(log, "map"); // lives across levels: never opts in
    first->listenForNewControllerInCharge();
    // If this registered again, "first hands over" would appear twice in the log below.
    first->listenForNewControllerInCharge(); // a second call changes nothing
    second->listenForNewControllerInCharge();
    // From here Controller itself holds a reference. Without it the reset calls below would
    // destroy both objects before the broadcast.
    first->keepUntilDisposed();
    second->keepUntilDisposed();
    std::weak_ptr<LevelRun> firstAlive = first, secondAlive = second;
    first.reset();
    second.reset();
    ASSERT_EQ(Controller::keptControllerCount(), 2u);

    bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
    // The first controller is handed over and disposed completely before the second one hears the
    // event, in the order they opted in.
    EXPECT_EQ(log, (std::vector<std::string>{"first hands over", "first disposed", "second hands over",
                                             "second disposed"}));
    // Disposal dropped the kept reference, which was the last one, so the object is really gone.
    EXPECT_TRUE(firstAlive.expired());
    EXPECT_TRUE(secondAlive.expired());
    EXPECT_EQ(Controller::keptControllerCount(), 0u);
    EXPECT_FALSE(mapLike->killMeOnNewControllerInCharge());

    // The registrations went with the controllers: a second broadcast reaches nobody.
    log.clear();
    bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(bus->hasEventListener(GameEvent::NEW_CONTROLLER_IN_CHARGE));
}

TEST_F(ControllerTest, HandOverWithNoOptedInControllerChangesNothing) {
    auto c = std::make_shared<LevelRun>(log, "map");
    std::vector<std::string> heard;
    Controller other;
    bus->addEventListener(GameEvent::NEW_CONTROLLER_IN_CHARGE, other, "probe",
                          [&] { heard.push_back("probe"); });

    bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
    EXPECT_TRUE(log.empty());
    // The probe proves that the event was delivered; the empty log is thus due to the map never
    // opting in, not to a failed dispatch.
    EXPECT_EQ(heard, std::vector<std::string>{"probe"});
}

// Covers both ways out: an explicit dispose, and destruction at the end of a scope without one.
TEST_F(ControllerTest, DisposeOrDestructionRemovesTheHandOverRegistration) {
    auto disposed = std::make_shared<LevelRun>(log, "disposed");
    disposed->listenForNewControllerInCharge();
    disposed->dispose();
    EXPECT_FALSE(disposed->killMeOnNewControllerInCharge());

    {
        auto dropped = std::make_shared<LevelRun>(log, "dropped");
        dropped->listenForNewControllerInCharge();
    } // gone without dispose
    EXPECT_FALSE(bus->hasEventListener(GameEvent::NEW_CONTROLLER_IN_CHARGE));

    // Drops the line that disposed->dispose() wrote above, so that anything found afterwards comes
    // from the broadcast.
    log.clear();
    bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
    EXPECT_TRUE(log.empty());
}

TEST_F(ControllerTest, ControllerIsADispatcherOfItsOwnEvents) {
    auto c = std::make_shared<Controller>();
    Controller listener;
    int heard = 0;
    c->addEventListener("modules.message.events.messages_ended", listener, "t",
                        [&](platform::events::Event& e) {
                            EXPECT_EQ(e.target(), c.get());
                            ++heard;
                        });
    c->dispatchEventWith("modules.message.events.messages_ended", true);
    EXPECT_EQ(heard, 1);
}

// The delivery rules of the bus, which the main flow relies on.
TEST_F(ControllerTest, BusDeliversInSubscriptionOrderOverTheListAsItStoodAtTheStart) {
    // A registration is known by its event, its owner and its name, so c can stand for "main"
    // while the others have owners of their own.
    Controller a, b, c, late;
    std::vector<std::string> order;
    bus->addEventListener(GameEvent::LOAD_LEVEL, a, "player", [&] {
        order.push_back("player");
        // Added during delivery: first heard by the next dispatch.
        bus->addEventListener(GameEvent::LOAD_LEVEL, late, "late", [&] { order.push_back("late"); });
    });
    bus->addEventListener(GameEvent::LOAD_LEVEL, b, "self-removing", [&] {
        order.push_back("self-removing");
        bus->removeEventListener(GameEvent::LOAD_LEVEL, b, "self-removing");
        // Removed during delivery: still hears this one.
        bus->removeEventListener(GameEvent::LOAD_LEVEL, c, "main");
    });
    bus->addEventListener(GameEvent::LOAD_LEVEL, c, "main", [&] { order.push_back("main"); });
    // Same event, owner and name as the line before: the first callback stays, so the log says
    // "main" and not "main again".
    bus->addEventListener(GameEvent::LOAD_LEVEL, c, "main",
                          [&] { order.push_back("main again"); }); // no effect

    bus->dispatchEventWith(GameEvent::LOAD_LEVEL);
    // The list was fixed when the dispatch began: "late" was added too late to be heard, and
    // "main" still hears the event although it was removed on the way.
    EXPECT_EQ(order, (std::vector<std::string>{"player", "self-removing", "main"}));

    order.clear();
    bus->dispatchEventWith(GameEvent::LOAD_LEVEL);
    // "self-removing" and "main" are gone and "late" is in. The player adds "late" again during
    // this dispatch, which has no effect as it is already registered.
    EXPECT_EQ(order, (std::vector<std::string>{"player", "late"}));
}

TEST_F(ControllerTest, BubblingMakesNoDifferenceOnTheBus) {
    for (bool bubbles : {false, true}) {
        SCOPED_TRACE(bubbles);
        Controller owner;
        std::vector<platform::events::EventDispatcher*> targets;
        bus->addEventListener(GameEvent::TUTORIAL_FINISH, owner, "t",
                              [&](platform::events::Event& e, const std::any& data) {
                                  targets.push_back(e.currentTarget());
                                  EXPECT_EQ(std::any_cast<std::string>(data), "shop_1");
                              });
        // The payload is made a std::string explicitly, because any_cast in the listener needs the
        // exact type and would throw for a string literal.
        GameEvent event(GameEvent::TUTORIAL_FINISH, bubbles, std::string("shop_1"));
        bus->dispatchEvent(event);
        // One entry, the bus itself: with or without bubbling the event is delivered once and goes
        // nowhere else.
        EXPECT_EQ(targets, std::vector<platform::events::EventDispatcher*>{bus.get()});
    }
}

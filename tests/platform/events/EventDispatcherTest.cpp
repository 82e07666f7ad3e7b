/*
 * Registers listeners on EventDispatcher, dispatches to them and compares a string log or a
 * counter with the exact result, so the order of delivery is part of what is checked. Listeners
 * other than plain functions belong to a Trackable owner, and several tests destroy that owner in
 * the middle of things to pin down the lifetime rules. Node adds a parent link, which lets an
 * event be followed from a leaf through its ancestors. Apart from the call counter for the free
 * function, each test builds its own state.
 */
#include "platform/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::events::Event;
using platform::events::EventDispatcher;
using platform::events::Trackable;

namespace {

// Stands for an object with member function listeners in the three accepted shapes: no argument,
// the event, and the event with its data. Each shape leaves a different mark ("a", "a:t", "a=x"),
// so the log shows which one ran. The log is borrowed by pointer and must outlive the recorder.
struct Recorder : Trackable {
    std::vector<std::string>* log = nullptr;
    std::string name;
    Recorder(std::vector<std::string>& l, std::string n) : log(&l), name(std::move(n)) {}
    void onNone() { log->push_back(name); }
    void onEvent(Event& e) { log->push_back(name + ":" + e.type()); }
    // The cast throws std::bad_any_cast unless the data holds exactly a std::string, so dispatches
    // that reach this listener wrap their text in std::string instead of passing a literal.
    void onData(Event&, const std::any& d) { log->push_back(name + "=" + std::any_cast<std::string>(d)); }
};

// A dispatcher with a parent, as display objects have.
class Node : public EventDispatcher {
public:
    // Not owning: whoever links nodes must keep the parent alive while a child can still dispatch.
    // Null ends the bubbling chain.
    Node* parent = nullptr;

protected:
    EventDispatcher* bubbleParent() const override { return parent; }
};

// Fixes its type string to "custom" in the base, so listeners under that name receive it. The
// extra value proves that a typed listener gets the derived object.
struct Custom : Event {
    int value;
    explicit Custom(int v) : Event("custom"), value(v) {}
};

// Global because a plain function cannot capture a local counter. It is not reset, so it counts
// calls over the whole process.
int freeCalls = 0;
void freeListener() {
    ++freeCalls;
}

} // namespace

TEST(EventDispatcher, ListenerShapesAndDuplicates) {
    std::vector<std::string> log;
    EventDispatcher d;
    Recorder a(log, "a");
    // The method is part of the key: the same owner may listen to one type with several methods,
    // and only an identical owner and method pair counts as a duplicate.
    d.addEventListener("t", &a, &Recorder::onNone);
    d.addEventListener("t", &a, &Recorder::onNone); // same key: no effect
    d.addEventListener("t", &a, &Recorder::onEvent);
    d.addEventListener("t", &a, &Recorder::onData);
    d.dispatchEventWith("t", false, std::string("x"));
    // Delivery follows the order of registration, and the ignored duplicate adds no second "a".
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a:t", "a=x"}));

    log.clear();
    d.removeEventListener("t", &a, &Recorder::onNone); // removed once: gone
    d.dispatchEventWith("t", false, std::string("y"));
    EXPECT_EQ(log, (std::vector<std::string>{"a:t", "a=y"}));

    // A free function has no owner, so the function pointer itself identifies it and the second
    // add changes nothing.
    d.addEventListener("f", &freeListener);
    d.addEventListener("f", &freeListener);
    d.dispatchEventWith("f");
    EXPECT_EQ(freeCalls, 1);
    d.dispatchEventWith("nobody-listens"); // dropped without error
}

TEST(EventDispatcher, TaggedCallablesAndTypedEvents) {
    EventDispatcher d;
    Trackable owner;
    int calls = 0, lastValue = 0;
    // Lambdas cannot be compared with each other, so the owner and a tag identify them for
    // duplicates and removal.
    d.addEventListener("custom", owner, "count", [&] { ++calls; });
    d.addEventListener("custom", owner, "count", [&] { calls += 100; }); // same tag: ignored
    d.addEventListener("custom", owner, "typed", [&](Custom& c) { lastValue = c.value; });
    Custom c(7);
    d.dispatchEvent(c);
    // The first registration wins: replacing it would give 100 here, and keeping both would give
    // 101.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lastValue, 7);
    d.dispatchEventWith("custom"); // a plain Event: the typed listener is skipped
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(lastValue, 7);
    d.removeEventListener("custom", owner, "count");
    // Only the typed listener is left under "custom", so the counter stays at 2.
    d.dispatchEvent(c);
    EXPECT_EQ(calls, 2);
}

// Changes made during a delivery apply from the next dispatch on.
TEST(EventDispatcher, SnapshotDelivery) {
    // One script: setup registers the listeners, then first and second hold the logs expected from
    // two dispatches in a row on the same dispatcher.
    struct Case {
        const char* name;
        std::function<void(EventDispatcher&, Trackable&, std::vector<std::string>&)> setup;
        std::vector<std::string> first, second;
    };
    const std::vector<Case> cases = {
        {"self-removal keeps later listeners",
         [](EventDispatcher& d, Trackable& o, std::vector<std::string>& log) {
             // The parameters are references, so these captures bind to the objects of the loop
             // below, which live through both dispatches, and not to anything that ends with
             // setup.
             d.addEventListener("t", o, "a", [&d, &o, &log] {
                 log.push_back("a");
                 d.removeEventListener("t", o, "a");
             });
             d.addEventListener("t", o, "b", [&log] { log.push_back("b"); });
         },
         {"a", "b"},
         {"b"}},
        {"removed during delivery still hears it",
         [](EventDispatcher& d, Trackable& o, std::vector<std::string>& log) {
             // Here "a" removes a listener whose turn has not come yet. The running delivery still
             // reaches "b"; the second dispatch finds only "a".
             d.addEventListener("t", o, "a", [&d, &o, &log] {
                 log.push_back("a");
                 d.removeEventListener("t", o, "b");
             });
             d.addEventListener("t", o, "b", [&log] { log.push_back("b"); });
         },
         {"a", "b"},
         {"a"}},
        {"added during delivery waits",
         [](EventDispatcher& d, Trackable& o, std::vector<std::string>& log) {
             // On the second dispatch "a" adds "c" again, but the tag is already registered, so
             // the log gets a single "c".
             d.addEventListener("t", o, "a", [&d, &o, &log] {
                 log.push_back("a");
                 d.addEventListener("t", o, "c", [&log] { log.push_back("c"); });
             });
         },
         {"a"},
         {"a", "c"}},
        {"remove all during delivery",
         [](EventDispatcher& d, Trackable& o, std::vector<std::string>& log) {
             // Without a type argument the call clears every listener, its own included, so the
             // second dispatch logs nothing.
             d.addEventListener("t", o, "a", [&d, &log] {
                 log.push_back("a");
                 d.removeEventListeners();
             });
             d.addEventListener("t", o, "b", [&log] { log.push_back("b"); });
         },
         {"a", "b"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh objects for each case, so listeners left by one script cannot be heard in the
        // next.
        EventDispatcher d;
        Trackable owner;
        std::vector<std::string> log;
        c.setup(d, owner, log);
        d.dispatchEventWith("t");
        EXPECT_EQ(log, c.first);
        // Emptied between the dispatches so that second describes the second delivery alone.
        log.clear();
        d.dispatchEventWith("t");
        EXPECT_EQ(log, c.second);
    }
}

TEST(EventDispatcher, DestroyedOwnerIsNeverCalled) {
    std::vector<std::string> log;
    EventDispatcher d;
    auto a = std::make_unique<Recorder>(log, "a");
    auto lambdaOwner = std::make_unique<Trackable>();
    // Registering does not keep the recorder alive: the unique_ptr stays its only owner.
    d.addEventListener("t", a.get(), &Recorder::onNone);
    d.addEventListener("t", *lambdaOwner, "l", [&log] { log.push_back("lambda"); });
    // There is no removeEventListener call on purpose: destroying the owner must be enough to
    // silence its listener.
    a.reset();
    d.dispatchEventWith("t");
    EXPECT_EQ(log, (std::vector<std::string>{"lambda"}));
    EXPECT_TRUE(d.hasEventListener("t")); // the lambda owner is still alive
    lambdaOwner.reset();
    // No dispatch happens between the reset and this query, so the answer has to take dead owners
    // into account by itself.
    EXPECT_FALSE(d.hasEventListener("t"));
}

TEST(EventDispatcher, OwnerDestroyedDuringDelivery) {
    std::vector<std::string> log;
    EventDispatcher d;
    Trackable killerOwner;
    auto victim = std::make_unique<Recorder>(log, "victim");
    // Registered first, so it runs before the victim's turn and destroys it in the middle of the
    // delivery. This is stricter than a removal: a removed listener still hears the running event,
    // but one whose owner is gone must be skipped, since calling it would use freed memory.
    d.addEventListener("t", killerOwner, "k", [&] { victim.reset(); });
    d.addEventListener("t", victim.get(), &Recorder::onNone);
    d.dispatchEventWith("t");
    EXPECT_TRUE(log.empty());
}

TEST(EventDispatcher, BubblingTargetsAndStop) {
    auto root = std::make_shared<Node>();
    auto mid = std::make_shared<Node>();
    auto leaf = std::make_shared<Node>();
    // Builds the chain leaf, mid, root. The shared pointers above keep the parents alive for these
    // raw links.
    mid->parent = root.get();
    leaf->parent = mid.get();
    Trackable o;
    std::vector<std::string> log;
    auto record = [&](const char* who) {
        // The returned lambda outlives the call to record, so it copies who. The log belongs to
        // the test and can be held by reference.
        return [&log, who](Event& e) {
            // The target stays the node where the event started while currentTarget moves up with
            // it, so the mark appears only at the leaf.
            log.push_back(std::string(who) + (e.target() == e.currentTarget() ? "(target)" : ""));
        };
    };
    leaf->addEventListener("b", o, "leaf", record("leaf"));
    mid->addEventListener("b", o, "mid", record("mid"));
    root->addEventListener("b", o, "root", record("root"));

    // The second argument turns bubbling on; with false, the same listeners on mid and root stay
    // silent.
    leaf->dispatchEventWith("b", true);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf(target)", "mid", "root"}));

    log.clear();
    leaf->dispatchEventWith("b", false);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf(target)"}));

    // stopPropagation lets the rest of the current dispatcher's listeners run.
    log.clear();
    // Sits between "mid" and "after" in registration order: seeing "mid-after" shows that the
    // current node finished, and the missing "root" shows that the climb ended.
    mid->addEventListener("b", o, "stop", [](Event& e) { e.stopPropagation(); });
    mid->addEventListener("b", o, "after", record("mid-after"));
    leaf->dispatchEventWith("b", true);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf(target)", "mid", "mid-after"}));

    log.clear();
    // Clears just this type on mid, so "stopNow" becomes its first listener. Leaf and root keep
    // theirs, and the missing "root" below is therefore due to the stop.
    mid->removeEventListeners("b");
    mid->addEventListener("b", o, "stopNow", [](Event& e) { e.stopImmediatePropagation(); });
    mid->addEventListener("b", o, "after", record("mid-after"));
    leaf->dispatchEventWith("b", true);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf(target)"}));
}

// A dispatcher owned by a shared_ptr survives being released by its own listener.
TEST(EventDispatcher, ReleasedInsideOwnHandler) {
    auto root = std::make_shared<Node>();
    auto child = std::make_shared<Node>();
    child->parent = root.get();
    Trackable o;
    bool rootHeard = false;
    std::weak_ptr<Node> weakChild = child;
    child->addEventListener("close", o, "release", [&] {
        child.reset(); // drops the last outside reference mid-delivery
    });
    root->addEventListener("close", o, "heard", [&](Event& e) {
        // Set only if the event still climbs to the parent after the child's own listener has
        // reset its pointer, and still carries a target.
        rootHeard = e.target() != nullptr;
        EXPECT_FALSE(weakChild.expired()); // still held by the delivery
    });
    auto keep = weakChild.lock();
    keep->dispatchEventWith("close", true);
    // Gives up the test's remaining reference. The expiry checked below shows that neither the
    // listeners nor the finished delivery keep the node alive.
    keep.reset();
    EXPECT_TRUE(rootHeard);
    EXPECT_TRUE(weakChild.expired());
}

TEST(EventDispatcher, BubblesOnDispatcherWithoutParentIsPlain) {
    // A plain EventDispatcher instead of a Node, so there is nowhere to bubble to and the flag
    // must make no difference.
    EventDispatcher bus;
    Trackable o;
    int calls = 0;
    bus.addEventListener("Tutorial Finish", o, "x", [&](Event& e, const std::any& data) {
        ++calls;
        EXPECT_EQ(std::any_cast<std::string>(data), "shop_1");
        EXPECT_EQ(e.target(), &bus);
    });
    bus.dispatchEventWith("Tutorial Finish", true, std::string("shop_1"));
    bus.dispatchEventWith("Tutorial Finish", false, std::string("shop_1"));
    // One call for each dispatch: the bubbling one is neither dropped nor delivered twice.
    EXPECT_EQ(calls, 2);
}

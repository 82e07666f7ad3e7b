#pragma once

#include "platform/events/Event.h"
#include "platform/events/Owner.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace platform::events {

/// Identifies a listener: its owner and either a member function or a text tag chosen by the owner.
/// Registering the same key twice for one type has no effect; removal names the same key.
struct ListenerKey {
    const void* owner = nullptr;
    std::string id;
    bool operator==(const ListenerKey&) const = default;

    template <class Fn> static ListenerKey forMember(const void* owner, Fn fn) {
        std::string id = typeid(Fn).name();
        id.push_back('#');
        id.append(reinterpret_cast<const char*>(&fn), sizeof(fn));
        return {owner, std::move(id)};
    }
    static ListenerKey forTag(const void* owner, std::string tag) { return {owner, "tag#" + tag}; }
};

/// Delivers events to listeners, on any object: the bus, controllers, services and display objects.
///
/// Delivery rules (every dispatcher of the game follows them):
/// 1. `target` becomes this dispatcher; it and every dispatcher on the bubbling path are held
///    alive until delivery ends (when they are owned by a shared_ptr), so a listener may dispose
///    or release the object it listens on.
/// 2. Listeners of the type run at once, in registration order, over the list as it stood when
///    delivery on that dispatcher began: a listener added during delivery first hears the next
///    dispatch; one removed during delivery still hears this one.
/// 3. A listener whose owner has been destroyed is never called (its entry is dropped).
/// 4. A bubbling event then goes to `bubbleParent()` and on up to the root, unless a listener
///    called `stopPropagation()` (the rest of the current dispatcher's listeners still run) or
///    `stopImmediatePropagation()`. Only display objects have a bubble parent.
/// 5. A type without listeners is dropped silently.
///
/// Listeners take no argument, the event (or a reference to an Event subclass: the listener runs
/// only for events of that class), or the event and its data (`const std::any&`).
///
///     bus.addEventListener("Load Map", this, &MainController::onLoadMap);
///     button->addEventListener("triggered", *this, "close", [this] { close(); });
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher>, public Trackable {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher() override = default;

    /// A member function of `owner`, keyed by (owner, function). Owner must be Trackable.
    template <class Self, class Fn>
    requires std::is_member_function_pointer_v<Fn>
    void addEventListener(const std::string& type, Self* owner, Fn fn) {
        static_assert(std::is_base_of_v<Trackable, Self>, "a listener's owner must derive from Trackable");
        add(type, ListenerKey::forMember(owner, fn), Owner(owner), adaptMember(owner, fn));
    }
    template <class Self, class Fn>
    requires std::is_member_function_pointer_v<Fn>
    void removeEventListener(const std::string& type, Self* owner, Fn fn) {
        remove(type, ListenerKey::forMember(owner, fn));
    }

    /// Any callable, keyed by (owner, tag); it runs only while `owner` lives.
    template <class Fn>
    void addEventListener(const std::string& type, const Owner& owner, const std::string& tag, Fn&& fn) {
        add(type, ListenerKey::forTag(owner.id(), tag), owner, adaptCallable(std::forward<Fn>(fn)));
    }
    void removeEventListener(const std::string& type, const Owner& owner, const std::string& tag) {
        remove(type, ListenerKey::forTag(owner.id(), tag));
    }

    /// A stand-alone function, keyed by its address; it belongs to nobody and never expires.
    template <class R, class... A> void addEventListener(const std::string& type, R (*fn)(A...)) {
        add(type, ListenerKey::forMember(nullptr, fn), Owner::none(), adaptCallable(fn));
    }
    template <class R, class... A> void removeEventListener(const std::string& type, R (*fn)(A...)) {
        remove(type, ListenerKey::forMember(nullptr, fn));
    }

    /// Removes every listener of `type`.
    void removeEventListeners(const std::string& type);
    /// Removes every listener of every type.
    void removeEventListeners();
    [[nodiscard]] bool hasEventListener(const std::string& type) const;

    /// Delivers `event` at once, by the rules above.
    void dispatchEvent(Event& event);
    /// Makes an `Event` of that type and payload and dispatches it.
    void dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});

protected:
    /// The next dispatcher a bubbling event reaches; display objects return their parent.
    [[nodiscard]] virtual EventDispatcher* bubbleParent() const { return nullptr; }

private:
    using Callback = std::function<void(Event&)>;
    struct Entry {
        ListenerKey key;
        Owner owner;
        Callback callback;
    };

    void add(const std::string& type, ListenerKey key, Owner owner, Callback cb);
    void remove(const std::string& type, const ListenerKey& key);
    void invokeListeners(Event& event);

    template <class Fn> static Callback adaptCallable(Fn&& fn) {
        using F = std::decay_t<Fn>;
        return adaptInvoker<F>(F(std::forward<Fn>(fn)));
    }

    template <class Self, class Fn> static Callback adaptMember(Self* owner, Fn fn) {
        return adaptInvoker<Fn>(fn, owner);
    }

    // Turns a callable taking (), (E&) or (Event&, const std::any&) into a Callback. With a bound
    // object, F is a member function pointer called on it.
    template <class F, class... Bound> static Callback adaptInvoker(F f, Bound*... bound) {
        if constexpr (std::is_invocable_v<F&, Bound*..., Event&, const std::any&>) {
            return [f, bound...](Event& e) mutable { std::invoke(f, bound..., e, e.data()); };
        } else if constexpr (std::is_invocable_v<F&, Bound*..., Event&>) {
            return [f, bound...](Event& e) mutable { std::invoke(f, bound..., e); };
        } else if constexpr (std::is_invocable_v<F&, Bound*...>) {
            return [f, bound...](Event&) mutable { std::invoke(f, bound...); };
        } else {
            using E = typename EventArg<F>::type;
            static_assert(std::is_base_of_v<Event, E>,
                          "a listener takes (), (Event&) or (Event&, const std::any&)");
            return [f, bound...](Event& e) mutable {
                if (auto* typed = dynamic_cast<E*>(&e)) std::invoke(f, bound..., *typed);
            };
        }
    }

    // The event class a one-argument listener takes, for listeners of Event subclasses.
    template <class F> struct EventArg : EventArg<decltype(&F::operator())> {};
    template <class C, class R, class A> struct EventArg<R (C::*)(A)> {
        using type = std::remove_cvref_t<A>;
    };
    template <class C, class R, class A> struct EventArg<R (C::*)(A) const> {
        using type = std::remove_cvref_t<A>;
    };
    template <class R, class A> struct EventArg<R (*)(A)> { using type = std::remove_cvref_t<A>; };

    std::unordered_map<std::string, std::vector<std::shared_ptr<Entry>>> listeners_;
};

} // namespace platform::events

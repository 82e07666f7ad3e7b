/*
 * Keeps a listener list per event type and runs it synchronously. dispatchEvent fixes the bubbling
 * path first, then hands the event to invokeListeners on each dispatcher in turn until a listener
 * stops it. Entries whose owner has expired are skipped in delivery and swept out there or at the
 * next add for the same type.
 */
#include "platform/events/EventDispatcher.h"

#include <algorithm>

namespace platform::events {

void EventDispatcher::add(const std::string& type, ListenerKey key, Owner owner, Callback cb) {
    auto& list = listeners_[type];
    // Must precede the duplicate check: a new object may reuse a dead owner's address, and the
    // stale equal key would make its registration return early.
    std::erase_if(list, [](const auto& e) { return e->owner.expired(); });
    for (const auto& e : list)
        if (e->key == key) return;
    list.push_back(std::make_shared<Entry>(Entry{std::move(key), std::move(owner), std::move(cb)}));
}

void EventDispatcher::remove(const std::string& type, const ListenerKey& key) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    std::erase_if(it->second, [&](const auto& e) { return e->key == key; });
    if (it->second.empty()) listeners_.erase(it);
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    listeners_.erase(type);
}

void EventDispatcher::removeEventListeners() {
    listeners_.clear();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [](const auto& e) { return !e->owner.expired(); });
}

void EventDispatcher::invokeListeners(Event& event) {
    auto it = listeners_.find(event.type());
    if (it == listeners_.end()) return;
    // Copies shared pointers, so an entry stays alive while its callback runs even if that
    // callback removes it or clears the map.
    const auto snapshot = it->second; // the list as it stood when delivery began
    bool sawExpired = false;
    for (const auto& entry : snapshot) {
        // Tested just before each call, because an earlier listener in this same loop may have
        // destroyed the owner.
        if (entry->owner.expired()) {
            sawExpired = true;
            continue;
        }
        entry->callback(event);
        if (event.isImmediatePropagationStopped()) break;
    }
    if (sawExpired) {
        // The map may have changed during delivery: look the list up again.
        auto again = listeners_.find(event.type());
        if (again != listeners_.end())
            std::erase_if(again->second, [](const auto& e) { return e->owner.expired(); });
    }
}

void EventDispatcher::dispatchEvent(Event& event) {
    // Hold this dispatcher and every dispatcher of the bubbling path alive for the whole delivery.
    std::vector<std::shared_ptr<EventDispatcher>> keepAlive;
    std::vector<EventDispatcher*> path;
    // The lock yields null for a dispatcher no shared_ptr owns; its lifetime then stays the
    // caller's concern.
    if (auto self = weak_from_this().lock()) keepAlive.push_back(std::move(self));
    path.push_back(this);
    if (event.bubbles()) {
        for (EventDispatcher* p = bubbleParent(); p != nullptr; p = p->bubbleParent()) {
            if (auto held = p->weak_from_this().lock()) keepAlive.push_back(std::move(held));
            path.push_back(p);
        }
    }

    // Saved so that a listener can dispatch the same event again elsewhere: the outer delivery
    // gets its own target back afterwards.
    EventDispatcher* previousTarget = event.target_;
    EventDispatcher* previousCurrent = event.currentTarget_;
    event.stopped_ = false;
    event.stoppedImmediately_ = false;
    event.target_ = this;
    for (EventDispatcher* d : path) {
        event.currentTarget_ = d;
        d->invokeListeners(event);
        if (event.isPropagationStopped()) break;
    }
    event.target_ = previousTarget;
    event.currentTarget_ = previousCurrent;
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, std::any data) {
    Event event(type, bubbles, std::move(data));
    dispatchEvent(event);
}

} // namespace platform::events

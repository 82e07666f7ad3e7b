/*
 * Keeps an ordered list of shared animatables and passes each advance on to them in the order they
 * were added. Objects leave by a direct removal or by dispatching a removal request, and both
 * paths end in `take`, which detaches the listener and hands the object back. Since a running
 * object may add, remove or advance again, slots are only emptied while an advance is running, and
 * the outermost one compacts the list when it finishes.
 */
#include "platform/animation/Juggler.h"

#include <algorithm>
#include <cmath>

namespace platform::animation {

namespace {

// The key of the juggler's removal listener on each object it holds (one per juggler).
const std::string kRemovalTag = "juggler.remove";

} // namespace

// Held objects can outlive the juggler through other owners, and their listeners capture a bare
// `this`, so they must be detached here.
Juggler::~Juggler() {
    for (auto& e : entries_)
        if (e.object && e.dispatcher != nullptr)
            e.dispatcher->removeEventListener(REMOVE_FROM_JUGGLER, *this, kRemovalTag);
}

void Juggler::advanceTime(double seconds) {
    // Bad input still advances everything by 0, so zero-delay calls fire on such a frame too.
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 0;
    elapsed_ += seconds;
    ++advancing_;
    // Only what was here when the advance began; entries added meanwhile wait for the next one.
    const std::size_t count = entries_.size();
    // Indexed on purpose: an `add` during the loop may reallocate the vector, which would
    // invalidate iterators and references.
    for (std::size_t i = 0; i < count; ++i) {
        auto object = entries_[i].object; // held: the object may leave (and be released) while it runs
        if (object) object->advanceTime(seconds);
    }
    // A nested advance must not erase, or the outer loop's index and count would no longer match
    // the list.
    if (--advancing_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.object; });
}

void Juggler::add(std::shared_ptr<Animatable> object) {
    // An object removed earlier in the same advance no longer counts as contained, so it can be
    // added again and gets a new slot at the end.
    if (!object || object.get() == this || contains(object.get())) return;
    // Null for an object that is not a dispatcher; that one leaves only through the removal
    // methods.
    auto* dispatcher = dynamic_cast<events::EventDispatcher*>(object.get());
    if (dispatcher != nullptr)
        dispatcher->addEventListener(REMOVE_FROM_JUGGLER, *this, kRemovalTag,
                                     [this](events::Event& e) { onRemoveRequest(e); });
    entries_.push_back({std::move(object), dispatcher});
}

// While advancing, the slot stays with a null object: if the first of three objects removes the
// third, the loop reaches index 2, finds null and skips it.
std::shared_ptr<Animatable> Juggler::take(std::size_t index) {
    Entry& e = entries_[index];
    if (e.dispatcher != nullptr) e.dispatcher->removeEventListener(REMOVE_FROM_JUGGLER, *this, kRemovalTag);
    auto object = std::move(e.object);
    if (advancing_ == 0) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    return object;
}

void Juggler::remove(const Animatable* object) {
    if (object == nullptr) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].object.get() == object) {
            auto released = take(i); // dropped after the list is consistent again
            return;
        }
    }
}

bool Juggler::contains(const Animatable* object) const {
    if (object == nullptr) return false;
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.object.get() == object; });
}

void Juggler::purge() {
    std::vector<std::shared_ptr<Animatable>> released;
    released.reserve(entries_.size());
    // Backwards, so erasing a slot does not shift those still to visit. The objects are destroyed
    // only after the loop, because a destructor may call back into the juggler.
    for (std::size_t i = entries_.size(); i-- > 0;)
        if (entries_[i].object) released.push_back(take(i));
}

template <class Pred> std::size_t Juggler::removeIf(Pred pred) {
    std::vector<std::shared_ptr<Animatable>> released;
    for (std::size_t i = entries_.size(); i-- > 0;)
        if (entries_[i].object && pred(*entries_[i].object)) released.push_back(take(i));
    // The size is read before the vector is destroyed, and the objects with it.
    return released.size();
}

std::size_t Juggler::removeTweens(const events::Owner& target) {
    return removeIf([&](Animatable& a) {
        const auto* tween = dynamic_cast<const Tween*>(&a);
        return tween != nullptr && tween->isTweening(target);
    });
}

bool Juggler::containsTweens(const events::Owner& target) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        const auto* tween = dynamic_cast<const Tween*>(e.object.get());
        return tween != nullptr && tween->isTweening(target);
    });
}

std::size_t Juggler::removeByOwner(const events::Owner& owner) {
    return removeIf([&](Animatable& a) {
        // Looks only at entries held directly; tweens and calls inside a nested juggler are left
        // alone.
        if (const auto* tween = dynamic_cast<const Tween*>(&a)) return tween->owner().refersTo(owner);
        if (const auto* call = dynamic_cast<const DelayedCall*>(&a)) return call->owner().refersTo(owner);
        return false;
    });
}

std::size_t Juggler::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.object != nullptr; }));
}

void Juggler::onRemoveRequest(events::Event& event) {
    // Only a request dispatched on the object itself, not one bubbling up from a child.
    if (event.target() != event.currentTarget()) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // The object is checked first because an emptied slot still carries its old dispatcher
        // pointer.
        if (entries_[i].object && entries_[i].dispatcher == event.currentTarget()) {
            auto object = take(i);
            // A tween that leaves before completing does not start its successor. A null successor
            // is ignored by `add`.
            if (const auto* tween = dynamic_cast<const Tween*>(object.get()); tween && tween->isComplete())
                add(tween->nextTween());
            return;
        }
    }
}

std::shared_ptr<DelayedCall> Juggler::delayedCall(std::function<void()> call, double delay,
                                                  events::Owner owner) {
    return added(std::make_shared<DelayedCall>(std::move(call), delay, std::move(owner)));
}

std::shared_ptr<DelayedCall> Juggler::repeatCall(std::function<void()> call, double interval, int repeatCount,
                                                 events::Owner owner) {
    auto c = std::make_shared<DelayedCall>(std::move(call), interval, std::move(owner));
    // Set before adding, since a new call starts with a count of 1; 0 makes it repeat until
    // cancelled or its owner is gone.
    c->setRepeatCount(repeatCount);
    return added(std::move(c));
}

} // namespace platform::animation

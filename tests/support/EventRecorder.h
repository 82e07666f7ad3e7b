#pragma once
// Writes down the events a test listens to, in the order they arrive, as short labels the test
// compares with what it expects.

#include "platform/events/Event.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Trackable.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace test_support {

/// The listeners it adds belong to it and go with it.
class EventRecorder : public platform::events::Trackable {
public:
    /// Writes `label` each time an event of `type` reaches `dispatcher` (bubbled ones too).
    void record(platform::events::EventDispatcher& dispatcher, const std::string& type,
                const std::string& label) {
        dispatcher.addEventListener(type, *this, "record " + label,
                                    [this, label] { events.push_back(label); });
    }
    /// Writes "label:type" for each of `types` dispatched on `dispatcher` itself; the ones that
    /// bubble up from its children are left out.
    void recordOwn(platform::events::EventDispatcher& dispatcher, std::initializer_list<const char*> types,
                   const std::string& label) {
        for (const char* type : types) {
            dispatcher.addEventListener(type, *this, "record " + label + type,
                                        [this, label, type](platform::events::Event& e) {
                                            if (e.target() == e.currentTarget())
                                                events.push_back(label + ":" + type);
                                        });
        }
    }

    /// What arrived so far, oldest first; tests may clear it or add their own entries.
    std::vector<std::string> events;
};

} // namespace test_support

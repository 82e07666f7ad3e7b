#pragma once

namespace game::core::di {

/// The base of every long-lived service that the container creates and holds.
///
/// It carries no behaviour: it lets the container keep services of unrelated classes in one
/// table (`std::shared_ptr<Service>`) and hand them out again as their own class
/// (`std::dynamic_pointer_cast`). A service that also dispatches events derives from
/// `platform::events::EventDispatcher` as well.
class Service {
public:
    Service() = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    virtual ~Service() = default;
};

} // namespace game::core::di

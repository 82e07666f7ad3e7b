#pragma once

#include "platform/events/Trackable.h"

#include <memory>

namespace platform::controls {
class Button;
class PageIndicator;
class Scroller;
} // namespace platform::controls

namespace game::theme::components {

/// The buttons that page a scroller: "next" and "previous", and optionally a page indicator.
struct PaginationControls {
    std::shared_ptr<platform::controls::Button> next;
    std::shared_ptr<platform::controls::Button> previous;
    std::shared_ptr<platform::controls::PageIndicator> pageIndicator = nullptr;
};

/// Connects a "next" and a "previous" button (and a page indicator) to any paged scroller.
///
/// "previous" starts disabled. A trigger scrolls one horizontal page on (or back) in 1 s and
/// refreshes the states; at either end it does nothing. `updateButtonsStatus`: with one page
/// both buttons hide; otherwise both show, "previous" disabled on the first page, "next" on the
/// last, and the indicator selects the current page. The scroller is held weakly.
class PaginationControlsBehaviour : public platform::events::Trackable {
public:
    static constexpr double SCROLL_TIME = 1.0;

    PaginationControlsBehaviour(const std::shared_ptr<platform::controls::Scroller>& scroller,
                                PaginationControls controls);
    ~PaginationControlsBehaviour() override;
    PaginationControlsBehaviour(const PaginationControlsBehaviour&) = delete;
    PaginationControlsBehaviour& operator=(const PaginationControlsBehaviour&) = delete;

    void updateButtonsStatus();
    /// Forgets the scroller and lets go of both buttons' triggers.
    void dispose();

    [[nodiscard]] const PaginationControls& controls() const { return controls_; }

private:
    void onNext();
    void onPrevious();

    std::weak_ptr<platform::controls::Scroller> scroller_;
    PaginationControls controls_;
};

} // namespace game::theme::components

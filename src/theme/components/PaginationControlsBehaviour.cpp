/*
 * Turns triggers of the two buttons into scrolls of one horizontal page. Both handlers lock the
 * weakly held scroller, stop at their end of the page range, scroll, then call
 * updateButtonsStatus(). The constructor only disables "previous", so the owner calls
 * updateButtonsStatus() to have a single-page scroller hide its buttons from the start.
 */
#include "theme/components/PaginationControlsBehaviour.h"

#include "platform/controls/Button.h"
#include "platform/controls/PageIndicator.h"
#include "platform/controls/Scroller.h"

namespace game::theme::components {

using platform::controls::Button;

namespace {
constexpr char kTag[] = "pagination";
}

PaginationControlsBehaviour::PaginationControlsBehaviour(
    const std::shared_ptr<platform::controls::Scroller>& scroller, PaginationControls controls)
    : scroller_(scroller), controls_(std::move(controls)) {
    if (controls_.previous) {
        controls_.previous->setIsEnabled(false);
        controls_.previous->addEventListener(Button::TRIGGERED, *this, kTag, [this] { onPrevious(); });
    }
    // The callbacks capture a raw `this`, and the shared buttons can outlive this object, so the
    // destructor must reach dispose(), which removes them by the same owner and tag.
    if (controls_.next)
        controls_.next->addEventListener(Button::TRIGGERED, *this, kTag, [this] { onNext(); });
}

PaginationControlsBehaviour::~PaginationControlsBehaviour() {
    dispose();
}

void PaginationControlsBehaviour::onNext() {
    auto scroller = scroller_.lock();
    if (!scroller) return;
    const int page = scroller->horizontalPageIndex();
    // With 3 pages, page 2 stops here (2 >= 2); with none, page 0 does too (0 >= -1).
    if (page >= scroller->horizontalPageCount() - 1) return;
    scroller->scrollToPageIndex(page + 1, scroller->verticalPageIndex(), SCROLL_TIME);
    updateButtonsStatus();
}

void PaginationControlsBehaviour::onPrevious() {
    auto scroller = scroller_.lock();
    if (!scroller) return;
    const int page = scroller->horizontalPageIndex();
    if (page <= 0) return;
    scroller->scrollToPageIndex(page - 1, scroller->verticalPageIndex(), SCROLL_TIME);
    updateButtonsStatus();
}

void PaginationControlsBehaviour::updateButtonsStatus() {
    auto scroller = scroller_.lock();
    // Both buttons are required: with either one null, even the indicator is not refreshed.
    if (!scroller || !controls_.next || !controls_.previous) return;
    const int pages = scroller->horizontalPageCount();
    if (pages == 1) {
        controls_.next->setVisible(false);
        controls_.previous->setVisible(false);
        return;
    }
    const int page = scroller->horizontalPageIndex();
    controls_.next->setVisible(true);
    controls_.previous->setVisible(true);
    controls_.previous->setIsEnabled(page != 0);
    controls_.next->setIsEnabled(page != pages - 1);
    if (controls_.pageIndicator) controls_.pageIndicator->setSelectedIndex(page);
}

void PaginationControlsBehaviour::dispose() {
    // From here lock() yields null, so the handlers and updateButtonsStatus() return early.
    scroller_.reset();
    if (controls_.next) controls_.next->removeEventListener(Button::TRIGGERED, *this, kTag);
    if (controls_.previous) controls_.previous->removeEventListener(Button::TRIGGERED, *this, kTag);
}

} // namespace game::theme::components

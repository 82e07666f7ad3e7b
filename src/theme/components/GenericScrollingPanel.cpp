/*
 * Adds a paged, tiled list and optional arrow buttons to the popup frame. The constructor
 * configures the list and hands it to the pagination behaviour together with the arrows; the first
 * arrival on the stage attaches them above the frame, measures the list and then refreshes the
 * arrows. Records supplied later on the stage go through the same measuring and refreshing. The
 * arrows are placed from the list's current bounds, so its size must be set before its position.
 */
#include "theme/components/GenericScrollingPanel.h"

#include "platform/controls/Button.h"
#include "platform/controls/DefaultListItemRenderer.h"
#include "platform/controls/List.h"
#include "platform/controls/ListCollection.h"
#include "platform/controls/TiledRowsLayout.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/display/TextureAtlas.h"
#include "theme/BaseTheme.h"
#include "theme/components/PaginationControlsBehaviour.h"

namespace game::theme::components {

using namespace platform::controls;

GenericScrollingPanel::GenericScrollingPanel(int width, int height, const std::string& headerText,
                                             const GenericScrollingPanelOptions& options)
    : GenericPanel(width, height, headerText, GenericPanelOptions{.className = options.className}),
      hasPagination_(options.hasPagination) {
    insideContainer = std::make_shared<List>();
    insideContainer->setHorizontalScrollPolicy(ScrollPolicy::Off);
    insideContainer->setSnapToPages(true);
    insideContainer->styleNameList().add(LIST_STYLE);
    insideContainer->setAllowMultipleSelection(true);
    layout_ = std::make_shared<TiledRowsLayout>();
    layout_->setPaging(Paging::Horizontal);
    layout_->setHorizontalAlign(HorizontalAlign::Center);
    layout_->setTileHorizontalAlign(HorizontalAlign::Center);
    layout_->setPadding(0);
    layout_->setUseSquareTiles(false);
    insideContainer->setLayout(layout_);
    // Without pagination the arrows and the behaviour stay null, which the other methods test
    // before using them.
    if (!hasPagination_) return;
    const auto atlas = theme ? theme->getAtlas() : nullptr;
    auto arrow = [&](const char* icon, const char* name) {
        auto b = std::make_shared<Button>();
        b->setSize(ARROW_SIZE, ARROW_SIZE);
        b->setName(name);
        // With no theme, or no such texture, the arrow is still a working button of full size,
        // only without an icon.
        if (auto t = atlas ? atlas->getTexture(icon) : nullptr)
            b->setDefaultIcon(platform::display::Image::create(std::move(t)));
        return b;
    };
    next_ = arrow("icons/right_arrow_white", "next");
    previous_ = arrow("icons/left_arrow_white", "previous");
    // Made last because it is given both the list and the finished arrows.
    paginationBehaviour = std::make_unique<PaginationControlsBehaviour>(
        insideContainer, PaginationControls{.next = next_, .previous = previous_});
}

// Defined here because the header only forward-declares PaginationControlsBehaviour, and
// unique_ptr needs the complete type to delete it.
GenericScrollingPanel::~GenericScrollingPanel() = default;

void GenericScrollingPanel::addChildrenFirstTime() {
    // The frame goes on first, so the list and then the arrows lie above its parts.
    GenericPanel::addChildrenFirstTime();
    addChild(insideContainer);
    if (next_) addChild(next_);
    if (previous_) addChild(previous_);
    // Measuring comes before the arrow refresh, so that the page state is read from a list already
    // laid out.
    measureList();
    insideContainer->stopScrolling();
    if (paginationBehaviour) paginationBehaviour->updateButtonsStatus();
}

// On the stage the whole validation queue is run; off it only the list itself can be validated.
void GenericScrollingPanel::measureList() {
    // The renderers are made and measured with the rest of the stage's controls.
    if (auto* s = stage())
        ValidationQueue::of(*s).validateNow();
    else
        insideContainer->validate();
}

void GenericScrollingPanel::setInsideContainerDimensions(int width, int height) {
    insideContainer->setSize(width, height);
    // For a list of 800 by 420 the padding is 40 at each side and 8.4 above and below, leaving 720
    // by 403.2 for the tiles.
    insideContainer->setPadding(platform::display::Padding{
        .left = width * 0.05, .right = width * 0.05, .top = height * 0.02, .bottom = height * 0.02});
}

void GenericScrollingPanel::setInsideContainerPosition(int x, int y) {
    // The body begins half a strip down, so y counts from the body's top edge: with a strip of 60,
    // a y of 60 puts the list at 90.
    insideContainer->setPosition(x, y + headerHeight() / 2);
    placeArrows();
}

// Each arrow is centred on a side edge of the list, half of it outside. A list of 800 by 420 at
// (50, 90) puts next at (817, 267) and previous at (17, 267). A later change of size does not move
// the arrows until the position is set again.
void GenericScrollingPanel::placeArrows() {
    if (!next_ || !previous_) return;
    const double w = insideContainer->width(), h = insideContainer->height();
    const double x = insideContainer->x(), y = insideContainer->y();
    next_->setPosition(x + w - ARROW_SIZE / 2, y + h / 2 - ARROW_SIZE / 2);
    previous_->setPosition(x - ARROW_SIZE / 2, y + h / 2 - ARROW_SIZE / 2);
}

void GenericScrollingPanel::addData(std::shared_ptr<ListCollection> data) {
    // Null becomes an empty collection, so the list is always handed a real one.
    insideContainer->setDataProvider(data ? std::move(data) : std::make_shared<ListCollection>());
    // Before the stage is reached this work is left to addChildrenFirstTime. Without arrows there
    // is no page state to refresh, so the list is not measured here.
    if (paginationBehaviour && stage()) {
        measureList();
        paginationBehaviour->updateButtonsStatus();
    }
}

const std::shared_ptr<ListCollection>& GenericScrollingPanel::getDataProvider() const {
    return insideContainer->dataProvider();
}

void GenericScrollingPanel::selectAllItems() {
    insideContainer->selectAll();
}

void GenericScrollingPanel::setItemRendererSettings() {
    // The lambda calls the virtual method, so a derived class changes its rows by overriding
    // setItemRendererFactory alone.
    insideContainer->setItemRendererFactory([this] { return setItemRendererFactory(); });
}

std::shared_ptr<ListItemRenderer> GenericScrollingPanel::setItemRendererFactory() {
    return std::make_shared<DefaultListItemRenderer>();
}

void GenericScrollingPanel::addItem(const std::shared_ptr<platform::display::DisplayObject>& item) {
    if (item) insideContainer->addRawChild(item);
}

void GenericScrollingPanel::removeItem(const std::shared_ptr<platform::display::DisplayObject>& item) {
    // An object that is not a direct child of the list is left where it is.
    if (item && item->parent() == insideContainer.get()) insideContainer->removeChild(item);
}

std::shared_ptr<platform::display::DisplayObject> GenericScrollingPanel::getItemAt(int index) const {
    if (index < 0 || index >= insideContainer->numChildren()) return nullptr;
    return insideContainer->getChildAt(index);
}

void GenericScrollingPanel::dispose() {
    // The list, the arrows and the frame's parts are disposed once, by whoever holds them last:
    // the frame frees its own parts, the children not yet attached are freed here.
    if (paginationBehaviour) paginationBehaviour->dispose();
    // The behaviour goes before the list and arrows it was built on.
    paginationBehaviour.reset();
    // A list whose parent is this panel is left to the base class's disposal; disposing it here as
    // well would do so twice. The arrows follow the same rule.
    if (insideContainer && insideContainer->parent() != this) insideContainer->dispose();
    for (const auto& arrow : {next_, previous_})
        if (arrow && arrow->parent() != this) arrow->dispose();
    insideContainer.reset();
    next_.reset();
    previous_.reset();
    GenericPanel::dispose();
}

} // namespace game::theme::components

#pragma once

#include "theme/components/GenericPanel.h"

#include <memory>
#include <string>

namespace platform::controls {
class List;
class ListCollection;
class ListItemRenderer;
class TiledRowsLayout;
} // namespace platform::controls

namespace game::theme::components {

class PaginationControlsBehaviour;

/// How a `GenericScrollingPanel` looks.
struct GenericScrollingPanelOptions {
    /// "next" / "previous" arrows on the list's edges.
    bool hasPagination = true;
    std::string className = BaseThemeConfig::GENERIC_PANEL_DEFAULT_CLASS;
};

/// A popup frame (`GenericPanel`, always with its header) holding a list of records laid out as
/// tiles in horizontal pages, turned only by a pair of arrows (`PaginationControlsBehaviour`).
///
/// The list takes no horizontal drags, snaps to pages, allows several selected records and has
/// the "insideItemsPanel" background; its tiles are sized to their renderers and centred. Set the
/// list's size, then its position (which places the arrows), then the renderer factory and the
/// records. Once on the stage the list is measured at once and the arrows show the page state.
///
///     auto panel = std::make_shared<FriendsPanel>(900, 600, "Invite friends");
///     panel->setInsideContainerDimensions(800, 420);
///     panel->setInsideContainerPosition(50, 60);
///     panel->setItemRendererSettings();
///     panel->addData(friends);
class GenericScrollingPanel : public GenericPanel {
public:
    static constexpr double ARROW_SIZE = 66;
    static constexpr char LIST_STYLE[] = "insideItemsPanel";

    GenericScrollingPanel(int width, int height, const std::string& headerText,
                          const GenericScrollingPanelOptions& options = {});
    ~GenericScrollingPanel() override;

    /// The list's size; its inner margins are 5 % of the width left and right and 2 % of the
    /// height above and below.
    void setInsideContainerDimensions(int width, int height);
    /// Places the list at (x, y + half the header strip) and the arrows on its left and right edges,
    /// centred on its height.
    void setInsideContainerPosition(int x, int y);
    /// The records shown (null: none).
    void addData(std::shared_ptr<platform::controls::ListCollection> data);
    [[nodiscard]] const std::shared_ptr<platform::controls::ListCollection>& getDataProvider() const;
    /// Selects every record.
    void selectAllItems();
    /// Installs `setItemRendererFactory` as the list's row factory (before `addData`).
    virtual void setItemRendererSettings();
    /// Adds a display object to the list's own children (above the tiles), or removes it.
    void addItem(const std::shared_ptr<platform::display::DisplayObject>& item);
    void removeItem(const std::shared_ptr<platform::display::DisplayObject>& item);
    /// The list's display child at `index`, or null.
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject> getItemAt(int index) const;
    void dispose() override;

    /// The list of records.
    std::shared_ptr<platform::controls::List> insideContainer;
    /// The arrows' behaviour (null without pagination).
    std::unique_ptr<PaginationControlsBehaviour> paginationBehaviour;

    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& nextButton() const { return next_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& previousButton() const {
        return previous_;
    }
    [[nodiscard]] bool hasPagination() const { return hasPagination_; }

protected:
    void addChildrenFirstTime() override;
    /// One row renderer; the base makes the toolkit's default renderer.
    [[nodiscard]] virtual std::shared_ptr<platform::controls::ListItemRenderer> setItemRendererFactory();

private:
    void placeArrows();
    void measureList();

    bool hasPagination_;
    std::shared_ptr<platform::controls::TiledRowsLayout> layout_;
    std::shared_ptr<platform::controls::Button> next_, previous_;
};

} // namespace game::theme::components

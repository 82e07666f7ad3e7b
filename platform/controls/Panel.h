#pragma once

#include "platform/controls/ScrollContainer.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::controls {

class Header;

/// A scroll container with a header above its content and an optional footer below it.
///
/// The header comes from `headerFactory` (default: a Header showing `title`), the footer from
/// `footerFactory` (default: none); both are made with the other children, span the panel's
/// width and take their height from the view. An invisible header or footer takes no room.
/// Paddings apply to the content between them.
class Panel : public ScrollContainer {
public:
    using PartFactory = std::function<std::shared_ptr<Control>()>;

    Panel();

    [[nodiscard]] const std::string& title() const { return title_; }
    void setTitle(std::string title);
    /// Set before the children are created.
    void setHeaderFactory(PartFactory f) { headerFactory_ = std::move(f); }
    void setFooterFactory(PartFactory f) { footerFactory_ = std::move(f); }
    [[nodiscard]] const std::shared_ptr<Control>& header() const { return header_; }
    [[nodiscard]] const std::shared_ptr<Control>& footer() const { return footer_; }

protected:
    void initialize() override;
    void draw() override;
    Chrome measureChrome(double width) override;
    void layoutChrome() override;
    /// Replaces the footer (subclasses that build theirs later, like Alert's buttons).
    void setFooter(std::shared_ptr<Control> footer);

private:
    std::string title_;
    PartFactory headerFactory_, footerFactory_;
    std::shared_ptr<Control> header_, footer_;
};

} // namespace platform::controls

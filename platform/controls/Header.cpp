/*
 * Arranges three rows of items, a title and a background skin in one bar. The setters store their
 * value, swap children where needed and invalidate; draw() then measures the rows, saves the bar's
 * size and only after that places things, because right and centre positions depend on the final
 * width. The skin's own size is taken once, when the skin is set, and acts as a lower bound for
 * the measured size.
 */
#include "platform/controls/Header.h"

#include <algorithm>

namespace platform::controls {

void Header::setTitle(std::string title) {
    setAndInvalidate(title_, std::move(title), INVALIDATION_DATA);
}

// Before initialization the factory is only stored, and initialize() builds the first renderer
// from it. Afterwards the old renderer is disposed and replaced at once.
void Header::setTitleFactory(TextRendererFactory f) {
    titleFactory_ = std::move(f);
    if (isInitialized()) {
        if (titleRenderer_) titleRenderer_->removeFromParent(display::Removal::Dispose);
        titleRenderer_ = createTextRenderer(titleFactory_);
        addChild(titleRenderer_);
    }
    invalidate(INVALIDATION_TEXT_RENDERER);
}

void Header::initialize() {
    titleRenderer_ = createTextRenderer(titleFactory_);
    titleRenderer_->setTouchable(false);
    addChild(titleRenderer_);
}

// Removes old items missing from the new list, so an item present in both stays a child
// throughout. The parent check spares an item that has meanwhile moved to another container. Null
// entries are allowed.
void Header::replaceItems(Items& slot, Items items) {
    for (auto& old : slot)
        if (old && old->parent() == this && std::find(items.begin(), items.end(), old) == items.end())
            removeChild(old.get());
    // Must follow the loop above, which still searches `items`.
    slot = std::move(items);
    for (auto& item : slot)
        if (item) addChild(item);
    invalidate(INVALIDATION_LAYOUT);
}

void Header::setLeftItems(Items items) {
    replaceItems(left_, std::move(items));
}
void Header::setCenterItems(Items items) {
    replaceItems(center_, std::move(items));
}
void Header::setRightItems(Items items) {
    replaceItems(right_, std::move(items));
}

void Header::setBackgroundSkin(std::shared_ptr<display::DisplayObject> skin) {
    if (backgroundSkin_ == skin) return;
    if (backgroundSkin_ && backgroundSkin_->parent() == this) removeChild(backgroundSkin_.get());
    backgroundSkin_ = std::move(skin);
    if (backgroundSkin_) {
        // The skin is validated first so that its size is current when read. That size has to be
        // kept now: draw() stretches the skin to the bar, and reading it later would stop the bar
        // from ever measuring smaller again.
        validateIfControl(backgroundSkin_.get());
        skinNatural_ = {0, 0, backgroundSkin_->width(), backgroundSkin_->height()};
        addChildAt(backgroundSkin_, 0);
    } else {
        skinNatural_ = {};
    }
    invalidate(INVALIDATION_SKIN);
}

void Header::setGap(double v) {
    gap_ = v;
    invalidate(INVALIDATION_LAYOUT);
}
void Header::setPadding(const display::Padding& padding) {
    setAndInvalidate(padding_, padding, INVALIDATION_LAYOUT);
}
void Header::setVerticalAlign(VerticalAlign a) {
    verticalAlign_ = a;
    invalidate(INVALIDATION_LAYOUT);
}

void Header::draw() {
    auto rowWidth = [this](const Items& items) {
        double w = 0;
        int n = 0;
        for (const auto& it : items) {
            if (!it) continue;
            validateIfControl(it.get());
            w += it->width();
            ++n;
        }
        // Gaps lie only between non-null items: three items of 20 with a gap of 5 give 70.
        return n > 1 ? w + gap_ * (n - 1) : w;
    };
    auto rowHeight = [](const Items& items) {
        double h = 0;
        for (const auto& it : items)
            if (it) h = std::max(h, it->height());
        return h;
    };

    const bool showTitle = titleRenderer_ && !title_.empty() && center_.empty();
    if (titleRenderer_) {
        titleRenderer_->setText(title_);
        titleRenderer_->setVisible(showTitle);
        // NaN drops any fixed width so the renderer sizes itself to the text; validating here
        // makes the width and height read below current.
        titleRenderer_->setWidth(kNaN);
        titleRenderer_->validate();
    }
    const double leftW = rowWidth(left_), rightW = rowWidth(right_), centerW = rowWidth(center_);
    const double titleW = showTitle ? titleRenderer_->width() : 0;
    double contentH = std::max({rowHeight(left_), rowHeight(right_), rowHeight(center_),
                                showTitle ? titleRenderer_->height() : 0.0});
    const double middle = std::max(centerW, titleW);
    // One gap is added for each side row that has width: left 40, right 30, title 100 and gap 10
    // give 190.
    const double contentW = leftW + rightW + middle + gap_ * ((leftW > 0) + (rightW > 0));
    saveMeasurements(std::max(skinNatural_.width, contentW + padding_.left + padding_.right),
                     std::max(skinNatural_.height, contentH + padding_.top + padding_.bottom));

    if (backgroundSkin_) {
        backgroundSkin_->setPosition(0, 0);
        setObjectSize(*backgroundSkin_, actualWidth(), actualHeight());
    }
    const double innerTop = padding_.top, innerH = actualHeight() - padding_.top - padding_.bottom;
    // Justify falls through to 0 and aligns like Top; heights are not changed.
    const double vf = verticalAlign_ == VerticalAlign::Middle   ? 0.5
                      : verticalAlign_ == VerticalAlign::Bottom ? 1
                                                                : 0;
    auto placeY = [&](display::DisplayObject& o) { o.setY(innerTop + (innerH - o.height()) * vf); };

    double x = padding_.left;
    for (const auto& it : left_) {
        if (!it) continue;
        it->setX(x);
        placeY(*it);
        x += it->width() + gap_;
    }
    // The first right item sits at the edge and later ones go to its left. With width 200, padding
    // 10, gap 5 and items 30 and 20 wide, they land at x 160 and 135.
    x = actualWidth() - padding_.right;
    for (const auto& it : right_) {
        if (!it) continue;
        x -= it->width();
        it->setX(x);
        placeY(*it);
        x -= gap_;
    }
    x = (actualWidth() - centerW) / 2;
    for (const auto& it : center_) {
        if (!it) continue;
        it->setX(x);
        placeY(*it);
        x += it->width() + gap_;
    }
    // Centred on the full width, whatever the side rows take up, and rounded to a whole
    // coordinate.
    if (showTitle) {
        titleRenderer_->setX(std::round((actualWidth() - titleW) / 2));
        placeY(*titleRenderer_);
    }
}

void Header::dispose() {
    if (isDisposed()) return;
    // A skin that is not a child of this bar is disposed here explicitly, before the reference is
    // dropped.
    if (backgroundSkin_ && backgroundSkin_->parent() != this) backgroundSkin_->dispose();
    backgroundSkin_.reset();
    left_.clear();
    center_.clear();
    right_.clear();
    titleRenderer_.reset();
    Control::dispose();
}

} // namespace platform::controls

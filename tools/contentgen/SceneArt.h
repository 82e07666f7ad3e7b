#pragma once

#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/Generator.h"

#include <cairo.h>

#include <string>

namespace contentgen {

/// How an item's picture is made.
struct ItemPictureOptions {
    /// Clears the parts that the scene's foreground pieces cover (the picture the scene shows).
    bool cutForeground = true;
};

/// The picture of `item` as scene `scene` shows it at the item's place: drawn at its size, turned
/// and tinted as planned, in its crate or basket on the market square, and without the parts that
/// a foreground piece of the scene covers (those pieces are drawn into the background, so the
/// object reads as lying behind them).
[[nodiscard]] Canvas itemPicture(const std::string& scene, const ItemPlan& item,
                                 ItemPictureOptions options = {});

/// Whether `scene` is one of the hidden-object scenes drawn here ("mesa", "ayto", "calle",
/// "plaza").
[[nodiscard]] bool isHiddenObjectScene(const std::string& scene);

/// Draws hidden-object scene `scene` (furniture, clutter, decoys and its foreground pieces)
/// filling `width` x `height`.
void drawHiddenObjectScene(cairo_t* cr, const std::string& scene, double width, double height);

/// Adds the foreground pieces of `scene` to the current path, in the 1500 x 844 scene's
/// coordinates (nothing for a scene without any).
void foregroundPath(cairo_t* cr, const std::string& scene);

} // namespace contentgen

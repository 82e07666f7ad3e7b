#pragma once

#include <cairo.h>

#include <string>

namespace contentgen::puzzle {

/// The pictures of the puzzle levels. The puzzle cuts the central 1129 x 680 area of its level's
/// background (from x 185.5, y 50) into a grid of tiles, so the picture must show something of its
/// own in every part of that area: a tile of plain sky could go anywhere.

/// True when `scene` is a puzzle level's picture ("vert", the garden).
[[nodiscard]] bool drawsScene(const std::string& scene);
/// Draws the puzzle picture of `scene` over `width` x `height`; nothing for other scenes.
void scene(cairo_t* cr, const std::string& scene, double width, double height);
/// The cover of a tile out of place ("Controls/puzzle_piece", a 9-slice whose stretchable centre is
/// (28, 24, 6, 6)): a rim inside the corners over a faint veil, so the tile's picture shows through.
void pieceCover(cairo_t* cr, double width, double height);

} // namespace contentgen::puzzle

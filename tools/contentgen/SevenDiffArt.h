#pragma once
// The seven-differences levels' own scenes and the frame around their two pictures.

#include "tools/contentgen/Generator.h"

#include <cairo.h>

#include <vector>

namespace contentgen::sevendiff {

/// The window of a seven-differences level: scene x from WINDOW_LEFT, WINDOW_WIDTH wide.
inline constexpr int WINDOW_LEFT = 200;
inline constexpr double WINDOW_WIDTH = 564.5;
/// The band of the window where nothing of the bars lies over an item: below the top bar's clock
/// (which hangs to y 140 over the separator) and above the heroine's portrait (from y 620).
inline constexpr int PLAY_TOP = 150;
inline constexpr int PLAY_BOTTOM = 610;

/// The movies of the seven-differences levels, their own so that the hidden-object scenes can
/// change without moving these: "LevelData_DIFF_MESA" (00_04, the table, every touchable item of
/// class 0) and "LevelData_DIFF_CALLE" (01_04, the street, items of every class). Each has its
/// touchable items wholly inside the window and above the bottom bar, in a jittered grid (no
/// overlaps), some scenery ("notouch", one reaching past the window's right edge) and a few items
/// outside the window that the mode leaves out.
[[nodiscard]] std::vector<MoviePlan> moviePlans();

/// Size of the frame pictures "Panels/sc3_7diff_cliparea_left" / "_right": as wide as the sides
/// a 1500-wide screen shows beside the 1129-wide pair of pictures.
inline constexpr int FRAME_WIDTH = 186;
inline constexpr int FRAME_HEIGHT = 700;
/// Draws a frame side (`left` or right) of w x h: a dark wooden panel with a gold rim on the side
/// that touches the pictures.
void drawFrameSide(cairo_t* cr, int w, int h, bool left);

} // namespace contentgen::sevendiff

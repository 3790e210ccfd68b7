#pragma once
// The pictures that make_pictures draws, one function each.

#include "toolkit/image.h"

namespace art {

toolkit::Image draw_splash();
toolkit::Image draw_background();
// The normal tile sheet, 351 x 214.
toolkit::Image draw_tiles();
// The highlighted sheet from the normal one: white on the tile faces turns light yellow.
toolkit::Image highlight_tiles(const toolkit::Image& normal);
toolkit::Image draw_pressed_buttons();
toolkit::Image draw_level_panel();
toolkit::Image draw_game_over();
toolkit::Image draw_score_table();
toolkit::Image draw_congratulations();
toolkit::Image draw_icon();

// A debugging aid: writes the image as a PNG file (alpha kept when `alpha` is set).
bool write_png(const char* path, const toolkit::Image& img, bool alpha);

}  // namespace art

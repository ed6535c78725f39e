// SPDX-License-Identifier: MIT
// Pictures of the PC's text screen as SVG, drawn as a terminal shows it: the colours and
// renditions the terminal presenter gives each attribute, each character its code page 437
// glyph, the box-drawing characters and blocks as lines and rectangles so that they join
// whatever font the viewer has. The README's pictures of the editor are made with it.
#pragma once

#include <string>

#include <quorin/console/terminal/renderer.h>
#include <quorin/console/types.h>

namespace quorin {

// Size of one cell in the picture, in SVG user units (pixels).
constexpr int SVG_CELL_WIDTH = 10;
constexpr int SVG_CELL_HEIGHT = 20;

// The SVG document for the 80 x 25 cells at `cells` as a terminal in `mode` shows them
// (COLOURS_256: the palette entries of the presenter; MONO: the terminal's default colours,
// light grey on black, bold as bright white, with underline and reverse video), the hardware
// cursor at (cursor_row, cursor_col) as a bar under its cell (none when off the screen).
// `title` names the picture for readers that cannot see it. The same screen always gives the
// same text.
std::string screen_svg(const Cell* cells, int cursor_row, int cursor_col, ColourMode mode, const std::string& title);

// "#rrggbb" of an entry of the 256-colour palette that xterm-compatible terminals share.
std::string palette_rgb(int index);

}  // namespace quorin

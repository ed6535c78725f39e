// SPDX-License-Identifier: MIT
// The screen's glyphs for a terminal whose character set is not UTF-8: no byte above 127 goes
// out. Lines, corners and shades use the terminal's line-drawing set; every other glyph is
// the ASCII character nearest to it.
#pragma once

#include <array>
#include <bitset>
#include <string>

namespace quorin {

// The terminal's line-drawing set as the terminal database gives it: `pairs` (acsc) lists,
// pair by pair, a character of the VT100 line-drawing set and the character that shows it on
// this terminal; `enable` (enacs) prepares the set once, `enter` and `leave` (smacs, rmacs)
// switch to it and back. Empty `enter` or `leave`: the terminal has none.
struct LineDrawing {
    std::string pairs, enable, enter, leave;
};

// What xterm-compatible terminals do: the VT100 set as G0 by ESC ( 0 and back by ESC ( B.
LineDrawing xterm_line_drawing();

// How cells' characters are sent. `ascii` false: every glyph in UTF-8.
struct GlyphSet {
    bool ascii = false;
    std::array<std::array<char, 2>, 256> text{};  // ascii: the character sent for each code, and a NUL
    std::bitset<256> line_drawing;                // ascii: the codes sent in the line-drawing set
    std::string enable, enter, leave;
};

// The ASCII glyph set for a terminal with `set`: each code's character, through the
// line-drawing set where the terminal has the line or shade (double lines as single ones),
// else the nearest ASCII character ('+' for corners, '-', '|', '#' for shades and blocks; the
// solid block is always '#').
// Characters of the set outside printable ASCII are not used.
GlyphSet ascii_glyphs(const LineDrawing& set);

// Whether the locale that the environment names has UTF-8 as its character set: the first of
// LC_ALL, LC_CTYPE and LANG that is set and not empty decides; none (the C locale) is not.
bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace quorin

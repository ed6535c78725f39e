// SPDX-License-Identifier: MIT
// The renderer: brings a terminal from what it shows to a new frame of the virtual PC's screen
// with as few bytes as it can. Pure: a shadow of the terminal and a frame go in, bytes come out.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <quorin/console/terminal/ascii_glyphs.h>
#include <quorin/console/types.h>

namespace quorin {

// How attributes become SGR: the colour paths by the number of colours the terminal has, or
// the monochrome adapter's rendering (underline, reverse, bold, blink, no colour).
enum class ColourMode { MONO, COLOURS_8, COLOURS_16, COLOURS_256 };

// Where a frame appears on the terminal: the rectangle of the PC screen shown, `rows` x `cols`
// cells from cell (row, col), and the terminal cell its top left lands on. The default shows
// the whole screen at the terminal's top left.
struct TerminalView {
    int row = 0, col = 0;
    int rows = SCREEN_ROWS, cols = SCREEN_COLS;
    int top = 0, left = 0;
    bool operator==(const TerminalView&) const = default;
};

// What the terminal shows, as far as the renderer knows it. A shadow that is not `valid`
// (at start, after a resize) makes the next render repaint everything.
struct TerminalShadow {
    std::array<Cell, SCREEN_CELLS> cells{};
    bool valid = false;
    int row = -1, col = -1;      // the terminal's cursor; -1: not known (col alone: after the last column)
    bool cursor_shown = true;  // as last set
    bool cursor_known = false;   // false until visibility has been set once
    std::uint8_t pen_attr = 0;   // the attribute whose SGR state is in force
    bool pen_known = false;
    // The character set in force. Between frames never line drawing; not known right after a
    // restore of the saved cursor on a terminal whose line drawing is a character set.
    enum class Charset : std::uint8_t { ORDINARY, LINE_DRAWING, UNKNOWN } charset = Charset::ORDINARY;
    // The cursor the terminal holds saved (ESC 7), for ESC 8 to bring back with its pen.
    struct Saved {
        bool valid = false;
        int row = 0, col = 0;
        std::uint8_t pen_attr = 0;
        bool cursor_shown = false;  // some terminals restore the cursor's visibility too
    } saved;
    int last_away_row = -1;  // the row of the last update made away from a cursor that stayed
    TerminalView view;       // where the cells above stand on the terminal
};

// What the terminal can do beyond the basic cursor and SGR sequences.
struct TerminalTraits {
    bool save_restore = true;  // ESC 7 and ESC 8 save and restore the cursor and its rendition
    bool erase_cells = true;   // ESC [ n X blanks cells in the current background (bce)
    GlyphSet glyphs;           // how characters are sent: UTF-8, or ASCII and line drawing
    bool synchronized_output = false;  // the terminal said it knows mode 2026 (DECRQM)
};

// One frame of the PC screen: 2000 cells, the hardware cursor (off the view: hidden), and the
// part of the screen that the terminal shows.
struct Frame {
    const Cell* cells;
    int cursor_row, cursor_col;
    TerminalView view{};
};

// Appends to `out` the bytes that make the terminal show the view of `frame`, and updates
// `shadow` to match. Nothing outside the view's rectangle on the terminal is written; a view
// that differs from the shadow's is drawn in full (whoever moves the view's place on the
// terminal clears what it leaves). Only cells that differ are sent, the cursor is moved only
// where it does not stand already, SGR only where the attribute changes; `traits` says which
// shorter forms the terminal understands. On a terminal that knows synchronized output, a
// frame that writes more than RENDER_SYNC_CELLS cells (a run of blanks erased at once counts
// as one) comes in it: the terminal shows the frame whole or not at all. Elsewhere the
// brackets would be bytes for nothing.
constexpr int RENDER_SYNC_CELLS = 8;
constexpr char RENDER_SYNC_BEGIN[] = "\x1b[?2026h";
constexpr char RENDER_SYNC_END[] = "\x1b[?2026l";
// Hides the terminal's cursor (DECTCEM off).
constexpr char RENDER_HIDE_CURSOR[] = "\x1b[?25l";
// Returns how many cells it wrote (a run erased at once counting as one).
int render_frame(TerminalShadow& shadow, const Frame& frame, ColourMode mode, std::string& out,
                 const TerminalTraits& traits = {});

// How a terminal in `mode` shows a PC attribute: the colours as PC colours 0-15 (-1: the
// terminal's own default, as in the monochrome mode) and the renditions. The renderer's SGR
// comes from this; so does anything else that must draw the screen as the terminal shows it.
struct AttrLook {
    int fg = -1, bg = -1;
    bool bold = false, underline = false, blink = false, reverse = false;
    bool invisible = false;  // shows nothing: drawn as a blank
};
AttrLook attr_look(std::uint8_t attr, ColourMode mode);

// The SGR parameters for a PC attribute in a mode, without the leading "ESC [" and the final
// 'm' (for example "0;34;47"). Used by the renderer and by its tests.
std::string sgr_for(std::uint8_t attr, ColourMode mode);

// The 256-colour palette entry used for PC colour 0-15.
int pc_colour_256(int pc_colour);

// The SGR colour number (0-7) of PC colour 0-7: the PC counts blue, green, red, SGR red,
// green, blue.
int pc_colour_to_sgr(int pc_colour);

}  // namespace quorin

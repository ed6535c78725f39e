// SPDX-License-Identifier: MIT
// The renderer leaves alone a blank whose new attribute looks the same on the screen (only its
// foreground, brightness or blinking changed), and still sends every change that shows.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include <quorin/console/pc.h>
#include <quorin/console/terminal/renderer.h>

namespace quorin {
namespace {

struct BlankCase {
    const char* name;
    ColourMode mode;
    Cell before, after;
    bool sent;
};

const BlankCase CASES[] = {
    {"blank, new foreground", ColourMode::COLOURS_256, {' ', 0x1E}, {' ', 0x1B}, false},
    {"blank, blinking now", ColourMode::COLOURS_16, {' ', 0x1E}, {' ', 0x9E}, false},
    {"blank, bright foreground shown as bold", ColourMode::COLOURS_8, {' ', 0x07}, {' ', 0x0F}, false},
    {"space becomes NUL on the same background", ColourMode::COLOURS_256, {' ', 0x1E}, {0, 0x17}, false},
    {"blank, new background", ColourMode::COLOURS_256, {' ', 0x1E}, {' ', 0x2E}, true},
    {"glyph, new foreground", ColourMode::COLOURS_256, {'x', 0x1E}, {'x', 0x1B}, true},
    {"blank becomes a glyph", ColourMode::COLOURS_256, {' ', 0x1E}, {'x', 0x1E}, true},
    {"monochrome blank becomes underlined", ColourMode::MONO, {' ', 0x07}, {' ', 0x01}, true},
    {"monochrome blank becomes reverse", ColourMode::MONO, {' ', 0x07}, {' ', 0x70}, true},
};

TEST(RendererBlanks, OnlyChangesThatShowAreSent) {
    constexpr std::size_t AT = 12 * SCREEN_COLS + 40;
    for (const BlankCase& c : CASES) {
        SCOPED_TRACE(c.name);
        std::array<Cell, SCREEN_CELLS> cells;
        cells.fill(Cell{'.', 0x07});
        cells[AT] = c.before;
        TerminalShadow shadow;
        std::string out;
        render_frame(shadow, Frame{cells.data(), CURSOR_HIDDEN_ROW, CURSOR_HIDDEN_COL}, c.mode, out);
        cells[AT] = c.after;
        out.clear();
        render_frame(shadow, Frame{cells.data(), CURSOR_HIDDEN_ROW, CURSOR_HIDDEN_COL}, c.mode, out);
        EXPECT_EQ(!out.empty(), c.sent) << out.size() << " bytes";
    }
}

// Text erased between fields of another colour: the blanks, long runs erased at once and short
// ones written out, are drawn in the pen in force where it has their background, so the pen
// changes once, to the fields'; a blank on another background, or underlined, still gets its
// own pen.
TEST(RendererBlanks, BlanksAmongOtherColoursKeepThePenInForce) {
    struct {
        const char* name;
        ColourMode mode;
        std::uint8_t blank_attr;
        int pen_changes;
    } cases[] = {
        {"same background, another foreground", ColourMode::COLOURS_256, 0x17, 1},
        {"the same in eight colours", ColourMode::COLOURS_8, 0x1F, 1},
        {"another background", ColourMode::COLOURS_256, 0x27, 5},
        {"monochrome, underlined blanks (the fields look as the text before)", ColourMode::MONO, 0x01, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<Cell, SCREEN_CELLS> cells;
        cells.fill(Cell{'x', 0x1E});
        TerminalShadow shadow;
        std::string out;
        render_frame(shadow, Frame{cells.data(), CURSOR_HIDDEN_ROW, CURSOR_HIDDEN_COL}, c.mode, out);
        // On row 5: a field, 20 blanks (erased at once), a field, 4 blanks (written), a field.
        const std::string row = "ab                    cd    ef";
        for (std::size_t i = 0; i < row.size(); ++i)
            cells[5 * SCREEN_COLS + 10 + i] = Cell{std::uint8_t(row[i]), row[i] == ' ' ? c.blank_attr : std::uint8_t(0x1B)};
        out.clear();
        render_frame(shadow, Frame{cells.data(), CURSOR_HIDDEN_ROW, CURSOR_HIDDEN_COL}, c.mode, out);
        int changes = 0;
        for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1))
            if (out[out.find_first_not_of("0123456789;", at + 2)] == 'm') ++changes;
        EXPECT_EQ(changes, c.pen_changes) << out;
    }
}

}  // namespace
}  // namespace quorin

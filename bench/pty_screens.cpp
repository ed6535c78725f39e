// SPDX-License-Identifier: MIT
#include "pty_screens.h"

#include <map>

#include <quorin/console/cp437.h>
#include <quorin/console/terminal/renderer.h>
#include "support/editor_screens.h"

namespace quorin::bench {

// Each round pumps once more and the loop ends with the first round that adds nothing, so silence
// from the start gives 0.
std::size_t settle(test::PtyProgram& run, int quiet_ms) {
    std::size_t before = run.output().size(), seen;
    do {
        seen = run.output().size();
        run.pump(quiet_ms);
    } while (run.output().size() != seen);
    return seen - before;
}

// On false the second key is not sent, and the editor may still be running.
bool save_and_leave(test::PtyProgram& run, int timeout_ms) {
    run.send_key(27);
    if (!run.wait_for_text(test::CLOSING_TEXT, timeout_ms, test::PROMPT_ROW)) return false;
    run.send("q");
    run.wait_exit(timeout_ms);
    return true;
}

ScreenFrame capture(const test::PtyProgram& run) {
    // The inverse of pc_colour_256 over the 16 PC colours, built on the first call only.
    static const std::map<int, int> PC_COLOUR = [] {
        std::map<int, int> m;
        for (int c = 0; c < 16; ++c) m[pc_colour_256(c)] = c;
        return m;
    }();
    // Palette entries outside those 16 become the fallback: colour 7 for text, 0 for background.
    auto pc_colour = [](int index, int fallback) {
        auto found = PC_COLOUR.find(index);
        return found == PC_COLOUR.end() ? fallback : found->second;
    };
    ScreenFrame frame;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col) {
            test::CellView view = run.cell(row, col);
            int ch = cp437_from_unicode(view.code_point, true);
            // Bits 0-3 hold the text colour, 4-6 the background, 7 blink: 14 on 1, blinking, gives
            // 0x9E. The mask keeps a bright background out of the blink bit.
            int attr = pc_colour(view.fg, 7) | (pc_colour(view.bg, 0) & 7) << 4 | (view.blink ? 0x80 : 0);
            frame.cells[std::size_t(row * SCREEN_COLS + col)] = Cell{std::uint8_t(ch < 0 ? '?' : ch), std::uint8_t(attr)};
        }
    frame.cursor_row = run.cursor_row();
    frame.cursor_col = run.cursor_col();
    frame.cursor_shown = run.cursor_shown();
    return frame;
}

}  // namespace quorin::bench

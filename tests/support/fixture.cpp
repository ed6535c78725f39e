// SPDX-License-Identifier: MIT
#include "support/fixture.h"

#include <quorin/app/config_file.h>
#include <quorin/app/flow.h>
#include <quorin/app/frame.h>
#include <quorin/app/pages.h>
#include <quorin/console/colours.h>
#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include <quorin/entry/form.h>
#include <quorin/entry/picture.h>
#include <quorin/output/cursor.h>
#include <quorin/output/terminal_control.h>
#include <quorin/window/effects.h>
#include <quorin/window/move.h>
#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin::test {

// Puts the user-interface layer back to its start state by calling one reset after another, and
// reads the virtual PC's screen memory for assertions. UiTest runs the resets both before and
// after a test, so what one test leaves behind does not reach the next.
void reset_everything() {
    pc_reset();
    screen_reset();
    colours_reset();
    keyboard_reset();
    window_table_reset();
    window_stack_reset();
    effects_reset();
    move_reset();
    output_reset();
    terminal_control_reset();
    entry_reset();
    forms_reset();
    config_file_reset();
    frame_reset();
    pages_reset();
    flow_reset();
}

// Columns past the right edge are dropped, not wrapped into the next row, so the string can be
// shorter than `width`.
std::string screen_text(int row, int col, int width) {
    std::string text;
    for (int c = col; c < col + width && c < SCREEN_COLS; ++c)
        text += char(pc.video[std::size_t(row * SCREEN_COLS + c)].ch);
    return text;
}

Cell screen_cell(int row, int col) { return pc.video[std::size_t(row * SCREEN_COLS + col)]; }

}  // namespace quorin::test

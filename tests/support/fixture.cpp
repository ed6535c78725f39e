#include "support/fixture.h"

#include "app/config_file.h"
#include "app/flow.h"
#include "app/frame.h"
#include "app/pages.h"
#include "console/colours.h"
#include "console/keyboard.h"
#include "console/pc.h"
#include "console/screen.h"
#include "entry/form.h"
#include "entry/picture.h"
#include "output/cursor.h"
#include "output/terminal_control.h"
#include "window/effects.h"
#include "window/move.h"
#include "window/stack.h"
#include "window/table.h"

namespace quorin::test {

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

std::string screen_text(int row, int col, int width) {
    std::string text;
    for (int c = col; c < col + width && c < SCREEN_COLS; ++c)
        text += char(pc.video[std::size_t(row * SCREEN_COLS + c)].ch);
    return text;
}

Cell screen_cell(int row, int col) { return pc.video[std::size_t(row * SCREEN_COLS + col)]; }

}  // namespace quorin::test

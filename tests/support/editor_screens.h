// SPDX-License-Identifier: MIT
// What build/quorincfg shows at its steps, read off the emulated terminal: the texts and the
// moments a drawing has finished. For the end-to-end tests and the editor benchmarks alike.
#pragma once

#include <string>

#include "support/pty_harness.h"

namespace quorin::test {

constexpr char BANNER_TEXT[] = "Thank you for using QUORIN";
constexpr char FIRST_PROMPT[] = "Enter The Name Of Your BBS";
constexpr char CLOSING_TEXT[] = "Press Any Key To Exit To Operating System";
// The row of the prompts, of the closing line and of the messages at an 80 x 25 terminal.
constexpr int PROMPT_ROW = 23;

// Waits up to `timeout_ms` until the banner stands finished on an 80 x 25 screen: its opening
// effect has reached the window's corners and the notice is there.
inline bool editor_banner_waits(PtyProgram& run, int timeout_ms) {
    return run.wait_for([&] {
        return run.cell(3, 0).glyph == "\u250c" && run.cell(21, 79).glyph == "\u2518" &&
               run.row_text(12).find(BANNER_TEXT) != std::string::npos;
    }, timeout_ms);
}

// Waits up to `timeout_ms` until the page whose first directory number is `first_number`
// stands finished on an 80 x 25 screen (its opening effect done) with the cursor in the field
// at (row, col).
inline bool editor_page_waits(PtyProgram& run, const std::string& first_number, int row, int col, int timeout_ms) {
    return run.wait_for([&] {
        return run.text(14, 11, 2) == first_number && run.cursor_row() == row && run.cursor_col() == col &&
               run.cursor_shown();
    }, timeout_ms);
}

}  // namespace quorin::test

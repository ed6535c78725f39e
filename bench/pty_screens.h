// What the editor benchmarks read off the emulated terminal: cells as text, the page the editor
// stands on, the screen as PC cells, and the end of a burst of output.
#pragma once

#include <cstddef>
#include <string>

#include "screen_frames.h"
#include "support/pty_harness.h"

namespace quorin::bench {

// How long a benchmark waits for the editor to show a step at full speed.
constexpr int WAIT_MS = 8000;

std::string cells_text(const test::PtyProgram& run, int row, int col, int width);

// Reads output until none has come for `quiet_ms`; returns the bytes that came.
std::size_t settle(test::PtyProgram& run, int quiet_ms = 150);

// Waits up to `timeout_ms` for the editor's page whose first directory number is
// `first_number` to stand finished, the cursor in its field at (row, col).
bool page_waits(test::PtyProgram& run, const std::string& first_number, int row, int col, int timeout_ms);

// Waits up to `timeout_ms` for the editor's banner to stand finished.
bool banner_waits(test::PtyProgram& run, int timeout_ms);

// Esc saves and shows the closing line, a key there ends the editor: returns whether the
// closing line showed within `timeout_ms` (then the editor was given as long to end).
bool save_and_leave(test::PtyProgram& run, int timeout_ms);

// The terminal's cells as PC cells: glyph back to code page 437, palette entries back to PC
// colours.
ScreenFrame capture(const test::PtyProgram& run);

}  // namespace quorin::bench

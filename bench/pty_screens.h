// SPDX-License-Identifier: MIT
// What the editor benchmarks read off the emulated terminal, the screen as PC cells and the end
// of a burst of output, and how they save and leave the editor.
#pragma once

#include <cstddef>
#include <string>

#include "screen_frames.h"
#include "support/pty_harness.h"

namespace quorin::bench {


// Reads output until none has come for `quiet_ms`; returns the bytes that came.
std::size_t settle(test::PtyProgram& run, int quiet_ms = 150);

// Esc saves and shows the closing line, a key there ends the editor: returns whether the
// closing line showed within `timeout_ms` (then the editor was given as long to end).
bool save_and_leave(test::PtyProgram& run, int timeout_ms);

// The terminal's cells as PC cells: glyph back to code page 437, palette entries back to PC
// colours.
ScreenFrame capture(const test::PtyProgram& run);

}  // namespace quorin::bench

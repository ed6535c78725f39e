// SPDX-License-Identifier: MIT
// The line editor for a field with a text picture.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>

namespace quorin {

// Edits the value in place at (row, col) of the current window or the screen and returns the
// ending key: 13, 27, 327, 328, 329, 335, 336 or 337, or KC_MOUSE_LEFT_DOWN for a click on
// another field of the running form; changes are kept whatever the key. start is -1, or a
// 1-based position to start the cursor at (used when it is an entry position). Ctrl-End blanks
// every entry position from the cursor to the end of the field. Refused keys beep. A click on
// the field moves the cursor to the nearest entry position; other mouse events are ignored
// without a beep. A picture without entry positions changes nothing: every key but an ending
// one beeps.
KeyCode field_edit_text(std::int16_t row, std::int16_t col, char* value, const char* picture,
                        std::int16_t attr, std::int16_t start);

}  // namespace quorin

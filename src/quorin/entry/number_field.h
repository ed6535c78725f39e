// SPDX-License-Identifier: MIT
// The numeric field editor: digits enter from the right like on a calculator.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>

namespace quorin {

// Edits a value through its numeric picture in place at (row, col), redisplaying it in attr
// after every accepted key; number_layout must have been run for the pair. A picture without
// "-" takes no sign: the value's first "-" is blanked as the edit starts. Returns the ending
// key: 13, 27, 327, 328, 329, 335, 336, 337, or 339 when Del ended the decimal part, or
// KC_MOUSE_LEFT_DOWN for a click on another field of the running form. A click on one of the
// field's decimal places edits that place; other mouse events are ignored. Keys that cannot be
// used beep, and so does every key that would reach outside a value or picture that breaks the
// layout's limits; mouse events never do.
KeyCode field_edit_number(std::int16_t row, std::int16_t col, char* value, const char* picture,
                          std::int16_t attr);
// Edits the decimal places after a value's point, shown from (row, col), from the left; never
// beeps. A click on a place puts the cursor there; one on the integer part or the point returns
// "." (back to the units). Returns 13, 27, ".", 327, 328, 329, 335, 336, 337, 339 or
// KC_MOUSE_LEFT_DOWN (a click on another field of the running form).
KeyCode field_edit_decimals(std::int16_t row, std::int16_t col, char* decimals, std::int16_t attr);
// Moves the first number_int_len characters one place left and puts key last (the first is
// dropped); number_shift_out moves them one place right and blanks the first. Both stay within
// the value's own integer characters.
void number_shift_in(char* value, char key);
void number_shift_out(char* value);

}  // namespace quorin

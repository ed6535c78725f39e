// SPDX-License-Identifier: MIT
// Field pictures (edit masks), the display of a field through its picture, and the edit state.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>

namespace quorin {

constexpr int NUMBER_AREA = 50;  // the numeric layout is built in an area of this many characters

// Edit state: one set for the whole layer, since one field is edited at a time.
extern std::int16_t edit_first, edit_last, edit_pos;
extern std::int16_t insert_mode;  // 0 overwrite, 1 insert; kept from one field to the next
extern std::int16_t number_int_len, number_point_col, number_decimals_on;

// A character of a value as the byte it is, 0-255, whatever the signedness of char: values come
// from files and may hold any byte, and the editors order them by character code.
constexpr unsigned char byte_of(char c) { return static_cast<unsigned char>(c); }

// True for the keys that end the edit of any field: Enter, Esc, Home, Up, PgUp, End, Down, PgDn.
bool ends_field_edit(KeyCode key);

// 1 when the picture contains "#" (a numeric picture), else 0.
std::int16_t picture_is_numeric(const char* picture);
// The character itself when it is an entry character ("#", "9", "A", "X", "a", "x"), else 0.
char picture_entry_char(char p);
// 1 when the key may be stored at a text position of picture character p, else 0.
std::int16_t picture_accepts(KeyCode key, char p);
// A new picture of "x" as long as the value (owned by the caller, free with std::free), or
// nullptr when no memory is left.
char* picture_default(const char* value);
// 1 when the text is empty or holds only blanks, else 0.
std::int16_t text_is_blank(const char* text);
// Shows a value through its picture (nullptr = default picture); w 0 = the current window in
// window mode or the screen in screen mode, else a window handle. Completes the value on the
// way: literals of a text picture are copied in, a blank numeric value gets its point and
// zeros. Ends the program through fatal_error when no memory is left for a default picture.
void getsay(std::int16_t w, std::int16_t row, std::int16_t col, char* value, const char* picture,
            std::int16_t attr);
// Lays out a value through a numeric picture into `out` (NUMBER_AREA characters): exactly as
// many characters as the picture has (at most NUMBER_AREA - 1), then a terminator. Returns the
// full flag: 1 when every digit place of the integer part is used.
std::int16_t number_format(char* out, const char* value, const char* picture);
// number_format, then write_at_attr of the text at (row, col); returns the full flag.
std::int16_t number_show(std::int16_t row, std::int16_t col, const char* value, const char* picture,
                         std::int16_t attr);
// How many cells a text field takes, from its first: the shorter of value and picture. Only
// those are shown, edited or clicked on.
std::int16_t text_field_width(const char* value, const char* picture);
// Sets edit_first, edit_pos and edit_last to the first and last entry positions within the
// field's width; all three are -1 when there is none.
void text_edit_bounds(const char* value, const char* picture);
// Sets number_int_len and number_point_col for a value and its numeric picture.
void number_layout(const char* value, const char* picture);

// Index of the first "." among the first `length` characters of text, or `length`.
std::int16_t index_of_point(const char* text, std::int16_t length);
// How many characters of a numeric picture are laid out: its length, at most NUMBER_AREA - 1.
std::int16_t numeric_picture_length(const char* picture);

// Test hook: while non-zero, picture_default reports that no memory is left.
extern std::int16_t picture_default_fail;

// Gives the edit state, insert_mode and the test hook their initial values.
void entry_reset();

}  // namespace quorin

// Field pictures (edit masks), the display of a field through its picture, and the edit state.
#pragma once

#include <cstdint>

#include "console/types.h"

namespace quorin {

constexpr int NUMBER_AREA = 50;  // the numeric layout is built in an area of this many characters

// Edit state: one set for the whole layer, since one field is edited at a time.
extern std::int16_t edit_first, edit_last, edit_pos;
extern std::int16_t insert_mode;  // 0 overwrite, 1 insert; kept from one field to the next
extern std::int16_t number_int_len, number_point_col, number_decimals_on;

std::int16_t picture_is_numeric(const char* picture);
char picture_entry_char(char p);
std::int16_t picture_accepts(KeyCode key, char p);
// A new picture of "x" as long as the value (owned by the caller, free with std::free), or
// nullptr when no memory is left.
char* picture_default(const char* value);
std::int16_t text_is_blank(const char* text);
// Shows a value through its picture (nullptr = default picture); w 0 = the current window in
// window mode or the screen in screen mode, else a window handle.
void getsay(std::int16_t w, std::int16_t row, std::int16_t col, char* value, const char* picture,
            std::int16_t attr);
// Lays out a value through a numeric picture into `out` (NUMBER_AREA characters); returns the
// full flag.
std::int16_t number_format(char* out, const char* value, const char* picture);
std::int16_t number_show(std::int16_t row, std::int16_t col, const char* value, const char* picture,
                         std::int16_t attr);
void text_edit_bounds(const char* value, const char* picture);
void number_layout(const char* value, const char* picture);

void entry_reset();

}  // namespace quorin

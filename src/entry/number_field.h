// The numeric field editor: digits enter from the right like on a calculator.
#pragma once

#include <cstdint>

#include "console/types.h"

namespace quorin {

KeyCode field_edit_number(std::int16_t row, std::int16_t col, char* value, const char* picture,
                          std::int16_t attr);
KeyCode field_edit_decimals(std::int16_t row, std::int16_t col, char* decimals, std::int16_t attr);
void number_shift_in(char* value, char key);
void number_shift_out(char* value);

}  // namespace quorin

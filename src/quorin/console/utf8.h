// SPDX-License-Identifier: MIT
// UTF-8, the form in which characters leave the program: for terminals, JSON text and
// messages alike.
#pragma once

#include <string>

namespace quorin {

// Appends the UTF-8 form of character `code` (at most U+10FFFF) to `out`: one byte below
// U+0080, two below U+0800, three below U+10000, else four.
void utf8_append(std::string& out, char32_t code);

}  // namespace quorin

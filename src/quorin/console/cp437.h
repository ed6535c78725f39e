// SPDX-License-Identifier: MIT
// Code page 437, the character set of the PC's text screen, in Unicode.
#pragma once

#include <cstdint>

namespace quorin {

// The UTF-8 form of the glyph that a PC shows for `ch`: every one of the 256 codes, the control
// codes 1-31 and 127 as their pictures, so no byte of the screen reaches a terminal as a control
// code. Code 0 is a blank, as the PC shows it. Returns a static, NUL-terminated string.
const char* cp437_utf8(std::uint8_t ch);

// The Unicode code point of the glyph for `ch` (0 maps to U+0020).
char32_t cp437_unicode(std::uint8_t ch);

// The code page 437 byte whose glyph is the code point `cp`, or -1 when there is none. Printable
// ASCII maps to itself; the pictures of the control codes map back only when `pictures` is true
// (typed input passes false, so typing a smiley never becomes Ctrl-A).
int cp437_from_unicode(char32_t cp, bool pictures = false);

}  // namespace quorin

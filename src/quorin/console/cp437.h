// SPDX-License-Identifier: MIT
// Code page 437, the character set of the PC's text screen, in Unicode: the glyph of each code
// for the terminal, and the conversions between a program's UTF-8 text and the bytes that the
// library's windows and fields hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Code page 437 text for UTF-8 `text`, one byte for each character: a character that has a glyph
// in the code page as that glyph's code (a picture of a control code too: "\u263A" is 01h), and
// `replacement` for one that has none. The control characters U+0000-U+001F and U+007F stay
// the bytes they are, for the writers that act on them (line feed, carriage return, tab).
// Invalid UTF-8 is replaced, not refused: each byte that begins no well-formed character
// (utf8_char) becomes one `replacement`, so that the text keeps one cell per character read.
std::string cp437_from_utf8(std::string_view text, char replacement = '?');

// UTF-8 for code page 437 `text`: each byte as the glyph the PC shows for it (cp437_utf8), the
// control codes as their pictures and 00h as a blank, so the result holds no control character.
// cp437_from_utf8 gives back every byte but 00h, which comes back as a blank (20h).
std::string utf8_from_cp437(std::string_view text);

}  // namespace quorin

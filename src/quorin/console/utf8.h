// SPDX-License-Identifier: MIT
// UTF-8, the form in which characters reach and leave the program: for terminals, JSON text,
// messages and the text a program hands the library alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorin {

// Appends the UTF-8 form of character `code` (at most U+10FFFF) to `out`: one byte below
// U+0080, two below U+0800, three below U+10000, else four.
void utf8_append(std::string& out, char32_t code);

// One character of UTF-8 text. A byte that does not begin a well-formed sequence (a stray
// continuation byte, an overlong form, a surrogate, a code past U+10FFFF, a sequence cut
// short) is a character of its own: valid false, code the byte's value, length 1.
struct Utf8Char {
    std::uint32_t code;
    std::size_t length;
    bool valid;
};

// The character that starts at text[at] (at < text.size()).
Utf8Char utf8_char(std::string_view text, std::size_t at);

}  // namespace quorin

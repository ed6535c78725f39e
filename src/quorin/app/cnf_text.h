// SPDX-License-Identifier: MIT
// Text that reaches quorin-cnf from outside (arguments, file names, imports) as its messages
// show it and its rules count it: in UTF-8 characters, with every byte that a terminal would
// act on shown escaped.
#pragma once

#include <string>
#include <string_view>

#include <quorin/console/utf8.h>

namespace quorin {

// Whether the byte is printable ASCII (32-126): one that can be typed, and that a terminal
// shows rather than acts on.
bool printable_byte(char ch);

// The text with every byte outside 32-126 written as \xNN: safe to send to a terminal.
std::string printable(std::string_view text);

// A character as messages name it: 'x' for 33-126, U+XXXX for any other character, and
// "byte 0xNN (not UTF-8)" for a byte that is not one.
std::string character_name(Utf8Char c);

}  // namespace quorin

// SPDX-License-Identifier: MIT
#include <quorin/console/utf8.h>

namespace quorin {
namespace {

// Converts between code points and UTF-8. The encoder picks the number of bytes from the size of
// the code; the decoder takes the length from the first byte, gathers six bits from each
// continuation byte and then checks the result. A failed check yields the first byte alone with
// length 1, so a caller that advances by length still moves forward.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

void utf8_append(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

Utf8Char utf8_char(std::string_view text, std::size_t at) {
    auto first = static_cast<unsigned char>(text[at]);
    const Utf8Char byte{first, 1, false};
    if (first < 0x80) return {first, 1, true};
    std::size_t length;
    std::uint32_t code, least;
    // C0 and C1 could begin only overlong forms, and F5 and above only codes past U+10FFFF, so
    // neither range is accepted.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, code = first & 0x1Fu, least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, code = first & 0x0Fu, least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, code = first & 0x07u, least = 0x10000;
    } else {
        return byte;
    }
    if (text.size() - at < length) return byte;
    for (std::size_t i = 1; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[at + i]);
        if (!continuation(c)) return byte;
        // E2 82 AC starts as 2, becomes 82h and ends as U+20AC.
        code = (code << 6) | (c & 0x3Fu);
    }
    // Overlong forms, UTF-16 surrogates and codes past Unicode are no characters.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return byte;
    return {code, length, true};
}

}  // namespace quorin

// SPDX-License-Identifier: MIT
#include <quorin/app/cnf_text.h>

#include <cstdio>

namespace quorin {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

Utf8Char utf8_char(std::string_view text, std::size_t at) {
    auto first = static_cast<unsigned char>(text[at]);
    const Utf8Char byte{first, 1, false};
    if (first < 0x80) return {first, 1, true};
    std::size_t length;
    std::uint32_t code, least;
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
        code = (code << 6) | (c & 0x3Fu);
    }
    // Overlong forms, UTF-16 surrogates and codes past Unicode are no characters.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return byte;
    return {code, length, true};
}

bool printable_byte(char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c >= 32 && c <= 126;
}

std::string printable(std::string_view text) {
    std::string shown;
    for (char ch : text) {
        if (printable_byte(ch)) {
            shown += ch;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(static_cast<unsigned char>(ch)));
            shown += escape;
        }
    }
    return shown;
}

std::string character_name(Utf8Char c) {
    char name[32];
    if (!c.valid)
        std::snprintf(name, sizeof name, "byte 0x%02X (not UTF-8)", unsigned(c.code));
    else if (c.code > 32 && c.code < 127)
        std::snprintf(name, sizeof name, "'%c'", char(c.code));
    else
        std::snprintf(name, sizeof name, "U+%04X", unsigned(c.code));
    return name;
}

}  // namespace quorin

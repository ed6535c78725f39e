// SPDX-License-Identifier: MIT
#include <quorin/app/cnf_text.h>

#include <cstdio>

namespace quorin {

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

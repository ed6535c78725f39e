// SPDX-License-Identifier: MIT
#include <quorin/entry/picture.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <quorin/console/keyboard.h>

namespace quorin {

// Classifies picture characters and keys, and turns a value with its picture into positions that
// the field editors work from. text_edit_bounds prepares a text field and number_layout a numeric
// one; both leave their results in globals, so a second field laid out in between overwrites them.
std::int16_t edit_first = 0, edit_last = 0, edit_pos = 0;
std::int16_t insert_mode = 0;
std::int16_t number_int_len = 0, number_point_col = 0, number_decimals_on = 0;
std::int16_t picture_default_fail = 0;

void entry_reset() {
    edit_first = edit_last = edit_pos = 0;
    insert_mode = 0;
    number_int_len = number_point_col = number_decimals_on = 0;
    picture_default_fail = 0;
}

std::int16_t picture_is_numeric(const char* picture) {
    return picture != nullptr && std::strchr(picture, '#') != nullptr;
}

bool ends_field_edit(KeyCode key) {
    switch (key) {
    case KC_ENTER: case KC_ESC: case KC_HOME: case KC_UP: case KC_PGUP: case KC_END:
    case KC_DOWN: case KC_PGDN: return true;
    default: return false;
    }
}

char picture_entry_char(char p) {
    switch (p) {
    case '#': case '9': case 'A': case 'X': case 'a': case 'x': return p;
    default: return 0;
    }
}

// Only the low byte is tested, so extended keys must be filtered out first: 327 has the low byte
// 71, which would pass as "G" under "A".
std::int16_t picture_accepts(KeyCode key, char p) {
    const unsigned char c = std::uint8_t(key & 0xFF);
    if (c & 0x80) return 0;
    switch (p) {
    case '9': return c >= '0' && c <= '9';
    case 'X': case 'x': return 1;
    case 'A': case 'a': return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    default: return 0;
    }
}

char* picture_default(const char* value) {
    if (picture_default_fail) return nullptr;
    const std::size_t n = std::strlen(value);
    char* picture = static_cast<char*>(std::calloc(n + 1, 1));
    if (picture == nullptr) return nullptr;
    std::memset(picture, 'x', n);
    return picture;
}

std::int16_t text_is_blank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ') return 0;
    return 1;
}

// Returning the length when there is no point makes the result the count of integer characters
// either way: 2 for "12.50", 3 for "120".
std::int16_t index_of_point(const char* text, std::int16_t length) {
    for (std::int16_t i = 0; i < length; ++i)
        if (text[i] == '.') return i;
    return length;
}

std::int16_t numeric_picture_length(const char* picture) {
    std::size_t n = 0;
    while (n < NUMBER_AREA - 1 && picture[n]) ++n;
    return std::int16_t(n);
}

std::int16_t text_field_width(const char* value, const char* picture) {
    return std::int16_t(std::min(std::strlen(value), std::strlen(picture)));
}

void text_edit_bounds(const char* value, const char* picture) {
    const std::int16_t n = text_field_width(value, picture);
    std::int16_t first = -1, last = -1;
    // Literals at either end stay outside the bounds: "(999)" over a five-character value gives
    // first 1 and last 3. Literals in between stay inside, so a caller must still test each
    // position.
    for (std::int16_t k = 0; k < n; ++k) {
        if (!picture_entry_char(picture[k])) continue;
        if (first < 0) first = k;
        last = k;
    }
    edit_first = edit_pos = first;
    edit_last = last;
}

// For "12.50" in "###.##" the integer length is 2 and the point column 3. For "120" in "$###-" the
// last digit place is index 3, so the column becomes 4.
void number_layout(const char* value, const char* picture) {
    const std::int16_t value_len = std::int16_t(std::strlen(value));
    const std::int16_t picture_len = numeric_picture_length(picture);
    number_int_len = index_of_point(value, value_len);
    const std::int16_t picture_point = index_of_point(picture, picture_len);
    if (number_int_len < value_len) {
        number_point_col = picture_point;
        return;
    }
    // Without a point in the value the cursor column follows the picture's last digit place;
    // a "-" only makes room for a sign.
    number_point_col = 0;
    for (std::int16_t p = 0; p < picture_point; ++p)
        if (picture[p] == '#' || picture[p] == '$' || picture[p] == '*') number_point_col = p + 1;
}

}  // namespace quorin

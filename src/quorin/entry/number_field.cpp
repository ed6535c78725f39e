// SPDX-License-Identifier: MIT
#include <quorin/entry/number_field.h>

#include <algorithm>
#include <cstring>

#include <quorin/console/keyboard.h>
#include <quorin/console/speaker.h>
#include <quorin/entry/form.h>
#include <quorin/entry/picture.h>
#include <quorin/output/cursor.h>

namespace quorin {

namespace {

constexpr KeyCode KC_POINT = '.';

// A left click on another field of the running form ends the edit (field_click_ends_edit). On
// the field itself, one on its decimal places goes there; one on its integer part goes (back)
// to the units, where the digits enter. Every other mouse event is ignored, and none beeps.
// Whether `key` is a left click on the decimal places shown from (row, col):
bool clicked_in(std::int16_t row, std::int16_t col, const char* decimals, KeyCode key) {
    std::int16_t offset = 0;
    return key == KC_MOUSE_LEFT_DOWN && field_click_in(row, col, std::int16_t(std::strlen(decimals)), offset);
}

bool ends_decimals_edit(KeyCode key) {
    return ends_field_edit(key) || key == KC_POINT || key == KC_DEL || field_click_ends_edit(key);
}

// The integer characters of the value that the shifts may touch: number_int_len, but never
// past the value's own point or terminator.
std::int16_t integer_length(const char* value) {
    const std::int16_t own = index_of_point(value, std::int16_t(std::strlen(value)));
    return std::min(number_int_len, own);
}

// Blanks and zeros at the front of the number; what follows them decides whether the value
// already holds a significant character. Any byte above "0" ends it, 80h-FFh too.
std::int16_t lead_in_length(const char* value) {
    std::int16_t i = 0;
    for (unsigned char c = byte_of(value[0]); c && c != '.' && c != '-' && c != '+' && c <= '0';
         c = byte_of(value[++i])) {
    }
    return i;
}

struct NumberEdit {
    std::int16_t row, col;
    char* value;
    const char* picture;
    std::int16_t attr;
    bool sign_allowed;
    std::int16_t full = 0;

    void redisplay() { full = number_show(row, col, value, picture, attr); }

    // Each handler returns true when it changed the value and the field is to be shown again.
    bool digit(char d);
    bool zero();
    bool sign(char s);
    bool backspace();
};

bool NumberEdit::digit(char d) {
    const std::int16_t i = lead_in_length(value);
    if (full || i == 0) return false;
    const char s = value[i];
    if (s == '.' || s == 0) {
        if (value[i - 1] == '0') {
            value[i - 1] = d;
            return true;
        }
    }
    number_shift_in(value, d);
    return true;
}

bool NumberEdit::zero() {
    const std::int16_t i = lead_in_length(value);
    const char s = value[i];
    if (i == 0 || s == '.' || s == 0 || full) return false;
    number_shift_in(value, '0');
    return true;
}

bool NumberEdit::sign(char s) {
    const char at = value[lead_in_length(value)];
    if (!sign_allowed || (at != '.' && at != 0)) return false;
    // A value without integer characters has nowhere to take the sign.
    if (integer_length(value) < 1) return false;
    number_shift_in(value, s);
    return true;
}

bool NumberEdit::backspace() {
    const std::int16_t n = integer_length(value);
    if (n < 1) return false;
    number_shift_out(value);
    if (value[n - 1] == ' ') value[n - 1] = '0';
    return true;
}

// The shared layout state of the field being edited. Hooks run inside key_get and may edit a
// numeric field of their own, which sets it for theirs; the editor puts its own back after
// every wait for a key.
struct Layout {
    std::int16_t int_len = number_int_len, point_col = number_point_col,
                 decimals_on = number_decimals_on;

    void restore() const {
        number_int_len = int_len;
        number_point_col = point_col;
        number_decimals_on = decimals_on;
    }
};

bool picture_allows_sign(const char* picture) {
    return std::memchr(picture, '-', std::size_t(numeric_picture_length(picture))) != nullptr;
}

}  // namespace

void number_shift_in(char* value, char key) {
    const std::int16_t n = integer_length(value);
    if (n < 1) return;
    std::memmove(value, value + 1, std::size_t(n - 1));
    value[n - 1] = key;
}

void number_shift_out(char* value) {
    const std::int16_t n = integer_length(value);
    if (n < 1) return;
    std::memmove(value + 1, value, std::size_t(n - 1));
    value[0] = ' ';
}

KeyCode field_edit_number(std::int16_t row, std::int16_t col, char* value, const char* picture,
                          std::int16_t attr) {
    const std::int16_t value_len = std::int16_t(std::strlen(value));
    const std::int16_t picture_len = numeric_picture_length(picture);
    number_int_len = index_of_point(value, value_len);
    const bool value_has_point = number_int_len < value_len;
    const std::int16_t picture_point = index_of_point(picture, picture_len);
    number_decimals_on = value_has_point && picture_point < picture_len;
    if (value_has_point) number_point_col = picture_point;

    NumberEdit edit{row, col, value, picture, attr, picture_allows_sign(picture)};
    if (!edit.sign_allowed) {
        if (char* minus = std::strchr(value, '-')) *minus = ' ';
    }
    // A picture without a digit place has no last integer column; the cursor then stays on
    // the field's first column.
    const std::int16_t cursor_col = std::int16_t(col + std::max(number_point_col - 1, 0));
    // Decimals are entered only when value and picture both have a point and the value has
    // decimal places to take them.
    char* decimals = number_decimals_on ? value + number_int_len + 1 : nullptr;
    const bool decimals_editable = decimals != nullptr && *decimals != 0;
    const auto decimals_col = std::int16_t(col + number_point_col + 1);
    const Layout layout;

    for (;;) {
        cursor_set(row, cursor_col);
        // A refused key beeps and the next one is read with the cursor where it stands; a change
        // or a return from the decimal part places it on the last integer column again.
        for (;;) {
            const KeyCode key = key_get();
            layout.restore();
            if (ends_field_edit(key) || field_click_ends_edit(key)) return key;
            const bool to_decimals = decimals_editable && clicked_in(row, decimals_col, decimals, key);
            if (key_is_mouse(key) && !to_decimals) continue;
            if (to_decimals) key_push(key);  // the decimal editor puts its cursor there
            bool changed = false;
            if (key >= '1' && key <= '9') {
                changed = edit.digit(char(key));
            } else if (key == '0') {
                changed = edit.zero();
            } else if (key == '-' || key == '+') {
                changed = edit.sign(char(key));
            } else if (key == KC_BACKSPACE) {
                changed = edit.backspace();
            } else if ((key == KC_POINT || key == KC_DEL || to_decimals) && decimals_editable) {
                const KeyCode k = field_edit_decimals(row, decimals_col, decimals, attr);
                layout.restore();
                if (k != KC_POINT) return k;
                break;  // back on the last integer column, without a redisplay
            }
            if (changed) {
                edit.redisplay();
                break;
            }
            beep();
        }
    }
}

KeyCode field_edit_decimals(std::int16_t row, std::int16_t col, char* decimals, std::int16_t attr) {
    const std::int16_t n = std::int16_t(std::strlen(decimals));
    // Blank places become zeros; the cursor starts on the last significant place.
    std::int16_t p = 0;
    for (std::int16_t k = std::int16_t(n - 1); k >= 0; --k) {
        if (decimals[k] == ' ') {
            decimals[k] = '0';
        } else if (decimals[k] != '0') {
            p = k;
            break;
        }
    }
    const std::int16_t last = std::int16_t(n - 1);
    for (;;) {
        write_at_attr(row, col, decimals, attr);
        cursor_set(row, std::int16_t(col + p));
        for (bool handled = false; !handled;) {
            const KeyCode key = key_get();
            if (ends_decimals_edit(key)) return key;
            if (n == 0) continue;  // nothing to edit in an empty decimal part
            if (key == KC_MOUSE_LEFT_DOWN) {
                // On a decimal place: the cursor goes there. On the integer part or the point
                // (the field's first columns, before these): back to the units.
                std::int16_t clicked = 0;
                if (field_click_in(row, col, n, clicked)) {
                    p = clicked;
                    handled = true;
                } else if (field_click_in(row, std::int16_t(col - number_point_col - 1),
                                          std::int16_t(number_point_col + 1), clicked)) {
                    return KC_POINT;
                }
                continue;
            }
            if (key >= '0' && key <= '9') {
                if (p < last) {
                    decimals[p++] = char(key);
                    handled = true;
                } else if (decimals[p] == '0') {
                    decimals[p] = char(key);
                    handled = true;
                }
            } else if (key == KC_BACKSPACE) {
                if (p == last && decimals[p] != '0') {
                    decimals[p] = '0';
                } else if (p == last) {
                    if (p >= 1) decimals[--p] = '0';
                } else {
                    if (p > 0) --p;
                    decimals[p] = '0';
                }
                handled = true;
            }
        }
    }
}

}  // namespace quorin

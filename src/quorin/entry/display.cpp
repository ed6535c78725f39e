// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <cstring>

#include <quorin/console/screen.h>
#include <quorin/entry/picture.h>
#include <quorin/output/char_path.h>
#include <quorin/output/cursor.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

// Lays out a value through its picture and writes it to the screen (w 0) or into a window. getsay
// makes a default picture when none is given, then splits by kind: a number is completed in the
// caller's buffer and formatted into a separate one, while text goes out cell by cell with the
// picture's literals copied into the value. number_show uses the same formatter straight on the
// screen, leaves the value as it is and passes on whether the integer places ran out.
bool is_number_char(char c) {
    const unsigned char b = byte_of(c);
    return (b >= '0' && b <= '9') || b == '-' || b == '+';
}

bool is_digit_place(char p) { return p == '#' || p == '-' || p == '$' || p == '*'; }

// A blank value shown through a picture with decimals gets its point and zeros, so that it
// reads as a number: "······" through "###.##" becomes "···.00".
void number_complete(char* value, const char* picture) {
    const std::int16_t picture_len = numeric_picture_length(picture);
    const std::int16_t picture_point = index_of_point(picture, picture_len);
    if (picture_point == picture_len) return;
    const std::int16_t value_len = std::int16_t(std::strlen(value));
    const std::int16_t decimals = std::int16_t(picture_len - 1 - picture_point);
    // The point goes only where the value has room for it and the decimal places.
    const int point_at = value_len - 1 - decimals;
    // Six blanks through "###.##" get the point at 6 - 1 - 2 = 3. With only two characters
    // point_at is -1 and no point is written.
    if (index_of_point(value, value_len) == value_len && text_is_blank(value) && point_at >= 0)
        value[point_at] = '.';
    for (int v = value_len - 1; v >= 0; --v) {
        if (value[v] == ' ')
            value[v] = '0';
        else if (value[v] != '0')
            break;
    }
}

void getsay_number(std::int16_t w, std::int16_t row, std::int16_t col, char* value,
                   const char* picture, std::int16_t attr) {
    number_complete(value, picture);
    char text[NUMBER_AREA];
    number_format(text, value, picture);
    if (w == 0)
        write_at_attr(row, col, text, attr);
    else
        win_write_attr(w, row, col, text, attr);
}

void getsay_text(std::int16_t w, std::int16_t row, std::int16_t col, char* value,
                 const char* picture, std::int16_t attr) {
    // Held at 0 while the cells go out and then set to 1, whatever it was before. A windowed call
    // ends with one cursor_update, for the current window, which need not be w.
    cursor_follow = 0;
    if (w == 0)
        cursor_set(row, col);
    else
        win_cursor_set(w, row, col);
    for (std::int16_t k = 0, width = text_field_width(value, picture); k < width; ++k) {
        if (!picture_entry_char(picture[k])) value[k] = picture[k];
        if (w == 0)
            write_char(byte_of(value[k]), attr);
        else
            win_put_char(w, byte_of(value[k]), attr);
    }
    cursor_follow = 1;
    if (w != 0) cursor_update(current_window);
}

}  // namespace

void getsay(std::int16_t w, std::int16_t row, std::int16_t col, char* value, const char* picture,
            std::int16_t attr) {
    char* made = nullptr;
    if (picture == nullptr) {
        made = picture_default(value);
        if (made == nullptr) fatal_error("Out of memory in getsay()");
        picture = made;
    }
    if (picture_is_numeric(picture))
        getsay_number(w, row, col, value, picture, attr);
    else
        getsay_text(w, row, col, value, picture, attr);
    // Null when the caller gave the picture, which free ignores; the caller's own picture is not
    // released.
    std::free(made);
}

std::int16_t number_format(char* out, const char* value, const char* picture) {
    // The layout area holds at most NUMBER_AREA - 1 picture characters and the terminator;
    // characters of a longer picture are not laid out.
    char pic[NUMBER_AREA] = {};
    const std::int16_t picture_len = numeric_picture_length(picture);
    std::memcpy(pic, picture, std::size_t(picture_len));
    pic[picture_len] = 0;
    const std::int16_t value_len = std::int16_t(std::strlen(value));
    const std::int16_t vp = index_of_point(value, value_len);
    const std::int16_t pp = index_of_point(pic, picture_len);

    int low = 0;
    char fill = ' ';
    bool repeat = false;
    // The first place is then kept for the fill: 12 through "$###" gives " $12", the fill shown
    // once beside the number, while "**##" repeats it and gives "**12".
    if (pic[0] != '#' && pic[0] != '-') {
        low = 1;
        fill = pic[0];
        repeat = pic[1] == pic[0];
    }

    // Integer part, right to left: digits fill the digit places, separators show only
    // between digits, a sign ends the number.
    int v = vp - 1, p = pp - 1;
    while (v >= 0 && p >= low) {
        const char c = value[v];
        if (!is_number_char(c)) break;
        if (is_digit_place(pic[p])) {
            out[p--] = c;
            --v;
        } else if (c == '-' || c == '+') {
            // A sign that meets a separator replaces it: -123 through "#,###" shows " -123".
            out[p--] = c;
            --v;
            break;
        } else {
            out[p] = pic[p];
            --p;
        }
    }
    // Set as soon as the integer places are used up, even by a number that just fits: "123"
    // through "###" returns 1 and shows whole, while "1234" shows "***". The numeric editor
    // refuses further digits on this result.
    const std::int16_t full = p < low;

    if (full && v >= 0 && is_number_char(value[v])) {
        // The number does not fit: every integer place shows "*".
        out[0] = fill;
        for (int q = low; q < pp; ++q) out[q] = '*';
    } else {
        for (bool first = true; p >= 0; --p, first = false) {
            if (!first && !repeat) fill = ' ';
            out[p] = fill;
        }
    }

    v = vp;
    p = pp;
    // A value without a point still gets the picture's decimals, so "7" through "##.##" becomes "
    // 7.00". Surplus decimals are cut, not rounded: "1.239" through "#.##" gives "1.23".
    if (vp < value_len || pp < picture_len) {
        out[pp] = '.';
        if (vp < value_len) ++v;
        if (pp < picture_len) ++p;
    }
    while (value[v] && pic[p]) out[p++] = value[v++];
    while (pic[p]) out[p++] = '0';
    // When only the value has a point, p still stands on the "." just written, and the terminator
    // replaces it.
    out[p] = 0;
    return full;
}

std::int16_t number_show(std::int16_t row, std::int16_t col, const char* value, const char* picture,
                         std::int16_t attr) {
    char text[NUMBER_AREA];
    const std::int16_t full = number_format(text, value, picture);
    write_at_attr(row, col, text, attr);
    return full;
}

}  // namespace quorin

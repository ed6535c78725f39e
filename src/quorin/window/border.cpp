// SPDX-License-Identifier: MIT
#include <quorin/window/border.h>

#include <algorithm>
#include <cstring>

#include <quorin/console/colours.h>
#include <quorin/console/screen.h>
#include <quorin/output/cursor.h>
#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin {

const BoxStyle box_styles[BOX_STYLE_COUNT] = {
    {0xBA, 0xCD, 0xC9, 0xBB, 0xC8, 0xBC, 0xCC, 0xB9, 0xCA, 0xCB, 0xCE},  // BOX_DOUBLE
    {0xB3, 0xC4, 0xDA, 0xBF, 0xC0, 0xD9, 0xC3, 0xB4, 0xC1, 0xC2, 0xC5},  // BOX_SINGLE
    {0xB3, 0xCD, 0xD5, 0xB8, 0xD4, 0xBE, 0xC6, 0xB5, 0xCF, 0xD1, 0xD8},  // BOX_MIXED
};

namespace {

// Style 3 fits in the flag field but has no row in the table; it draws as BOX_DOUBLE, the
// style of a border whose style bits are clear.
const BoxStyle& style_row(std::int16_t style) {
    return box_styles[(style >= 0 && style < BOX_STYLE_COUNT) ? style : BOX_DOUBLE];
}

Cell cell_of(std::uint16_t glyph, std::int16_t attr) {
    return Cell{std::uint8_t(glyph & 0xFF), std::uint8_t(attr & 0xFF)};
}

// Writes into the ScreenImage; cells off the screen are dropped.
void put_image(int row, int col, Cell cell) {
    if (row >= 0 && row < SCREEN_ROWS && col >= 0 && col < SCREEN_COLS)
        ScreenImage[std::size_t(row) * SCREEN_COLS + std::size_t(col)] = cell;
}

// Fills columns left to right of a ScreenImage row; the part off the screen is dropped.
void fill_image(int row, int left, int right, Cell cell) {
    if (row < 0 || row >= SCREEN_ROWS) return;
    left = std::max(left, 0);
    right = std::min(right, SCREEN_COLS - 1);
    if (left <= right)
        std::fill_n(&ScreenImage[std::size_t(row) * SCREEN_COLS + std::size_t(left)], right - left + 1, cell);
}

// The first column of a title centred in a top border D = right - left wide.
int title_start(int left, int d, int length) {
    int centred = length <= d ? length : (d % 2 == 0 ? d - 1 : d - 2);
    int start = left + d / 2 - centred / 2;
    return start == left ? left + 1 : start;
}

void draw_title(const WindowRecord& w) {
    if (!w.title || !*w.title) return;
    int d = w.right - w.left;
    int col = title_start(w.left, d, int(std::strlen(w.title)));
    // The title stops before the top-right corner; what does not fit is not shown.
    for (const char* p = w.title; *p && col < w.right; ++p, ++col)
        put_image(w.top, col, cell_of(std::uint8_t(*p), w.title_attr));
}

void write_run(std::int16_t count, std::uint16_t glyph, std::int16_t attr) {
    for (std::int16_t i = 0; i < count; ++i) write_char(std::int16_t(glyph), attr);
}

// Reads a ScreenImage run cut to the screen and writes it back to the screen.
void restore_run(int row, int left, int right) {
    if (row < 0 || row >= SCREEN_ROWS) return;
    right = std::min(right, SCREEN_COLS - 1);
    if (left > right) return;
    screen_write(std::int16_t(row), std::int16_t(left),
                 &ScreenImage[std::size_t(row) * SCREEN_COLS + std::size_t(left)],
                 std::int16_t(right - left + 1));
}

}  // namespace

void win_draw_border(std::int16_t w, std::int16_t style) {
    const WindowRecord& win = WindowTable[w];
    if (style == -1) style = std::int16_t((win.flags & WIN_BORDER_STYLE) >> WIN_BORDER_STYLE_SHIFT);
    const BoxStyle& box = style_row(style);
    std::int16_t a = win.border_attr;
    put_image(win.top, win.left, cell_of(box.top_left, a));
    put_image(win.top, win.right, cell_of(box.top_right, a));
    put_image(win.bottom, win.left, cell_of(box.bottom_left, a));
    put_image(win.bottom, win.right, cell_of(box.bottom_right, a));
    fill_image(win.top, win.left + 1, win.right - 1, cell_of(box.horizontal, a));
    fill_image(win.bottom, win.left + 1, win.right - 1, cell_of(box.horizontal, a));
    for (int row = win.top + 1; row < win.bottom; ++row) {
        put_image(row, win.left, cell_of(box.vertical, a));
        put_image(row, win.right, cell_of(box.vertical, a));
    }
    draw_title(win);
}

std::int16_t draw_box(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                      std::int16_t style, std::int16_t attr) {
    if (attr == attr_default)
        attr = window_mode() ? WindowTable[current_window].text_attr : screen_text_attr;
    const BoxStyle& box = style_row(style);
    // The hardware cursor is placed once at the end, not after every character.
    cursor_follow = 0;
    cursor_set(top, left);
    if (top == bottom) {
        write_run(std::int16_t(right - left + 1), box.horizontal, attr);
    } else if (left == right) {
        for (std::int16_t row = top; row <= bottom; ++row) {
            cursor_set(row, left);
            write_char(std::int16_t(box.vertical), attr);
        }
    } else {
        std::int16_t inner = std::int16_t(right - left - 1);
        write_char(std::int16_t(box.top_left), attr);
        write_run(inner, box.horizontal, attr);
        write_char(std::int16_t(box.top_right), attr);
        for (std::int16_t row = std::int16_t(top + 1); row < bottom; ++row) {
            cursor_set(row, left);
            write_char(std::int16_t(box.vertical), attr);
            cursor_set(row, right);
            write_char(std::int16_t(box.vertical), attr);
        }
        cursor_set(bottom, left);
        write_char(std::int16_t(box.bottom_left), attr);
        write_run(inner, box.horizontal, attr);
        write_char(std::int16_t(box.bottom_right), attr);
    }
    cursor_follow = 1;
    cursor_set(screen_cur_row, screen_cur_col);
    return 0;
}

void outline_draw(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                  std::int16_t attr) {
    const BoxStyle& box = box_styles[BOX_SINGLE];
    int width = right - left;
    if (width < 0) return;
    // A row never holds more than the screen's width of cells.
    int count = std::min(width + 1, SCREEN_COLS);
    Cell top_row[SCREEN_COLS];
    Cell bottom_row[SCREEN_COLS];
    for (int i = 0; i < count; ++i) {
        top_row[i] = cell_of(box.horizontal, attr);
        bottom_row[i] = cell_of(box.horizontal, attr);
    }
    top_row[0] = cell_of(box.top_left, attr);
    bottom_row[0] = cell_of(box.bottom_left, attr);
    if (width > 0 && width < SCREEN_COLS) {
        top_row[width] = cell_of(box.top_right, attr);
        bottom_row[width] = cell_of(box.bottom_right, attr);
    }
    screen_write(top, left, top_row, std::int16_t(count));
    screen_write(bottom, left, bottom_row, std::int16_t(count));
    Cell side = cell_of(box.vertical, attr);
    for (std::int16_t row = std::int16_t(top + 1); row < bottom; ++row) {
        screen_write(row, left, &side, 1);
        screen_write(row, right, &side, 1);
    }
}

std::int16_t outline_restore(std::int16_t top, std::int16_t left, std::int16_t bottom,
                             std::int16_t right) {
    if (top < 0 || bottom < top || left < 0 || right < left) return -1;
    restore_run(top, left, right);
    for (int row = top + 1; row < bottom; ++row) {
        restore_run(row, left, left);
        restore_run(row, right, right);
    }
    restore_run(bottom, left, right);
    return 0;
}

}  // namespace quorin

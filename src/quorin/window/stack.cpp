// SPDX-License-Identifier: MIT
#include <quorin/window/stack.h>

#include <algorithm>

#include <quorin/console/screen.h>
#include <quorin/window/border.h>

namespace quorin {

ScreenCells ScreenImage{};
ScreenCells BackgroundImage{};
std::int16_t WindowStack[WINDOW_COUNT] = {};
std::int16_t stack_count = 0;
std::int16_t overlap_check = 1;
std::int16_t hold_screen = 0;

namespace {

constexpr std::int16_t NOT_IN_STACK = 0;

Cell* image_cell(ScreenCells& image, int row, int col) {
    return &image[std::size_t(row) * SCREEN_COLS + std::size_t(col)];
}

std::int16_t stack_position(std::int16_t w) {
    for (std::int16_t i = 1; i <= stack_count; ++i)
        if (WindowStack[i] == w) return i;
    return NOT_IN_STACK;
}

// Removes position i, moving the entries above it down by one; stack_count is the caller's.
void close_gap(std::int16_t i) {
    for (; i < stack_count; ++i) WindowStack[i] = WindowStack[i + 1];
}

bool displayed(std::int16_t w) { return WindowTable[w].flags & WIN_SHOWN; }

void compose_with_border(std::int16_t w) {
    win_compose(w);
    if (WindowTable[w].flags & WIN_BORDER) win_draw_border(w, -1);
}

// A window's rectangle cut to the screen, so that no copy ever leaves the images.
Rect screen_part(const WindowRecord& w) { return clipped(win_rect(w), SCREEN_RECT); }

void refresh_row(const Rect& s, int row) {
    screen_write(std::int16_t(row), std::int16_t(s.left), image_cell(ScreenImage, row, s.left),
                 std::int16_t(s.width()));
}

}  // namespace

void stack_raise(std::int16_t w) {
    std::int16_t at = stack_position(w);
    if (at != NOT_IN_STACK) close_gap(at);
    WindowStack[stack_count] = w;
}

std::int16_t stack_contains(std::int16_t w) { return stack_position(w) != NOT_IN_STACK ? 1 : 0; }

void stack_remove(std::int16_t w) {
    std::int16_t at = stack_position(w);
    if (at != NOT_IN_STACK) close_gap(at);
}

void recompose_others(std::int16_t w) {
    for (std::int16_t i = 1; i <= stack_count; ++i)
        if (WindowStack[i] != w && displayed(WindowStack[i])) compose_with_border(WindowStack[i]);
}

void recompose_all(std::int16_t) {
    for (std::int16_t i = 1; i <= stack_count; ++i)
        if (displayed(WindowStack[i])) compose_with_border(WindowStack[i]);
}

std::int16_t win_compose(std::int16_t w) {
    WindowRecord& win = WindowTable[w];
    std::int16_t border = win_border_width(win);
    std::int16_t width = win_inner_width(win);
    std::int16_t height = win_inner_height(win);
    if (win.view_col + width > win.buf_cols) win.view_col = std::int16_t(win.buf_cols - width);
    if (win.view_row + height > win.buf_rows) win.view_row = std::int16_t(win.buf_rows - height);
    win.view_col = std::max<std::int16_t>(win.view_col, 0);
    win.view_row = std::max<std::int16_t>(win.view_row, 0);
    if (!win.buffer) return 0;
    // The lifecycle keeps the corners on the screen and the buffer at least as large as the
    // inner area, yet the table is open to its callers: what is copied is the inner area cut to
    // the buffer from the view on and to the screen, so that no copy leaves either.
    const int top = win.top + border, left = win.left + border;
    const Rect inner{top, left, top + height - 1, left + width - 1};
    const Rect buffered{top, left, top + win.buf_rows - win.view_row - 1,
                        left + win.buf_cols - win.view_col - 1};
    const Rect shown = clipped(clipped(inner, buffered), SCREEN_RECT);
    if (shown.empty()) return 0;
    for (int row = shown.top; row <= shown.bottom; ++row) {
        const Cell* from = &win.buffer[std::size_t(win.view_row + row - top) * std::size_t(win.buf_cols) +
                                       std::size_t(win.view_col + shown.left - left)];
        std::copy(from, from + shown.width(), image_cell(ScreenImage, row, shown.left));
    }
    return 0;
}

void win_restore_background(std::int16_t w) {
    Rect s = screen_part(WindowTable[w]);
    for (int row = s.top; row <= s.bottom; ++row)
        std::copy(image_cell(BackgroundImage, row, s.left), image_cell(BackgroundImage, row, s.right) + 1,
                  image_cell(ScreenImage, row, s.left));
}

void win_refresh(std::int16_t w) {
    if (hold_screen) return;
    Rect s = screen_part(WindowTable[w]);
    for (int row = s.top; row <= s.bottom; ++row) refresh_row(s, row);
}

void win_refresh_up(std::int16_t w) {
    if (hold_screen) return;
    Rect s = screen_part(WindowTable[w]);
    for (int row = s.bottom; row >= s.top; --row) refresh_row(s, row);
}

std::int16_t cell_visible(std::int16_t w, std::int16_t row, std::int16_t col) {
    if (!overlap_check) return 1;
    std::int16_t at = stack_position(w);
    // A window outside the stack is not displayed, so none of its cells shows.
    if (at == NOT_IN_STACK) return 0;
    for (std::int16_t i = std::int16_t(at + 1); i <= stack_count; ++i) {
        const WindowRecord& above = WindowTable[WindowStack[i]];
        if ((above.flags & WIN_SHOWN) && above.top <= row && row <= above.bottom &&
            above.left <= col && col <= above.right)
            return 0;
    }
    return 1;
}

std::int16_t win_scroll_to_cursor(std::int16_t w) {
    WindowRecord& win = WindowTable[w];
    std::int16_t width = win_inner_width(win);
    std::int16_t height = win_inner_height(win);
    // Horizontal moves go in steps, so typing at the right edge does not scroll every time.
    std::int16_t step = width >= 8 ? 8 : 1;
    bool changed = false;
    if (win.cur_col >= win.view_col + width) {
        if (win.cur_col < win.buf_cols - step)
            win.view_col = std::max<std::int16_t>(std::int16_t(win.cur_col + step - width), 0);
        else
            win.view_col = std::int16_t(win.buf_cols - width);
        changed = true;
    }
    if (win.cur_col < win.view_col) {
        win.view_col = win.cur_col < step ? 0 : std::int16_t(win.cur_col - step);
        changed = true;
    }
    if (win.cur_row >= win.view_row + height) {
        win.view_row = std::int16_t(win.cur_row - height + 1);
        changed = true;
    }
    if (win.cur_row < win.view_row) {
        win.view_row = win.cur_row;
        changed = true;
    }
    return changed ? 1 : 0;
}

void window_stack_reset() {
    ScreenImage.fill(Cell{});
    BackgroundImage.fill(Cell{});
    std::fill(std::begin(WindowStack), std::end(WindowStack), std::int16_t(0));
    stack_count = 0;
    overlap_check = 1;
    hold_screen = 0;
}

}  // namespace quorin

// SPDX-License-Identifier: MIT
#include <quorin/window/table.h>

#include <algorithm>
#include <new>

#include <quorin/console/colours.h>
#include <quorin/console/screen.h>
#include <quorin/output/char_path.h>
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/effects.h>
#include <quorin/window/stack.h>

namespace quorin {

WindowRecord WindowTable[WINDOW_COUNT];
std::int16_t current_window = 0;
std::int16_t open_count = 0;
std::uint16_t default_win_flags = WIN_BORDER | WIN_SHOWN | WIN_CURSOR;

namespace {

constexpr std::int16_t NO_FREE_HANDLE = -1;
constexpr std::int16_t SCHEME_BY_HANDLE = -1;
constexpr std::int16_t BASE_WINDOW = 0;

std::int16_t border_width(std::uint16_t flags) { return (flags & WIN_BORDER) ? 1 : 0; }

// Handles 1-50: the base window is never opened, and only screen_open builds it.
bool window_handle(std::int16_t handle) { return handle > BASE_WINDOW && handle < WINDOW_COUNT; }

void release_buffer(WindowRecord& w) {
    delete[] w.buffer;
    w.buffer = nullptr;
}

// Gives a slot its flags, corners, buffer (raised to the inner size, zero-filled), margins and
// fill character, with the cursor and view at 0 and no attributes or title; false when the
// buffer cannot be allocated.
bool fill_slot(WindowRecord& w, std::uint16_t flags, std::int16_t top, std::int16_t left,
               std::int16_t bottom, std::int16_t right, std::int16_t fill_char,
               std::int16_t buf_rows = 0, std::int16_t buf_cols = 0) {
    // A free slot has no buffer, except the base window's when it is built again.
    release_buffer(w);
    w = WindowRecord{};
    w.flags = flags;
    w.top = top;
    w.left = left;
    w.bottom = bottom;
    w.right = right;
    w.buf_rows = std::max(buf_rows, win_inner_height(w));
    w.buf_cols = std::max(buf_cols, win_inner_width(w));
    w.right_margin = std::int16_t(w.buf_cols - 1);
    w.fill_char = std::uint8_t(fill_char);
    w.buffer = new (std::nothrow) Cell[std::size_t(w.buf_rows) * std::size_t(w.buf_cols)]();
    return w.buffer != nullptr;
}

// The corners a window may take: on the screen, with at least one inner row and column once
// a border of width `border` is taken off.
bool corners_acceptable(std::int16_t top, std::int16_t left, std::int16_t bottom,
                        std::int16_t right, std::int16_t border) {
    return top + 2 * border <= bottom && left + 2 * border <= right && right < SCREEN_COLS &&
           bottom < SCREEN_ROWS && top >= 0 && left >= 0;
}

std::int16_t lowest_free_handle() {
    for (std::int16_t h = 1; h < WINDOW_COUNT; ++h)
        if (!(WindowTable[h].flags & WIN_OPEN)) return h;
    return NO_FREE_HANDLE;
}

// Puts a displayed window's border and buffer into the ScreenImage and on top of the stack.
void compose_on_top(std::int16_t handle) {
    if (WindowTable[handle].flags & WIN_BORDER) win_draw_border(handle, -1);
    win_compose(handle);
    ++stack_count;
    stack_raise(handle);
}

// Brings a displayed window to the top of the stack and redraws its rectangle: what lay over
// it is painted again beneath it, then the window itself, then the rectangle is refreshed.
void raise_and_redraw(std::int16_t handle) {
    win_restore_background(handle);
    recompose_others(handle);
    if (WindowTable[handle].flags & WIN_BORDER) win_draw_border(handle, -1);
    win_compose(handle);
    stack_raise(handle);
    win_refresh(handle);
    current_window = handle;
    cursor_update(handle);
}

bool at_top_of_stack(std::int16_t handle) {
    return stack_count > 0 && WindowStack[stack_count] == handle;
}

}  // namespace

bool win_is_open(std::int16_t handle) {
    return handle > 0 && handle < WINDOW_COUNT && (WindowTable[handle].flags & WIN_OPEN);
}

bool win_is_shown(std::int16_t handle) {
    return win_is_open(handle) && (WindowTable[handle].flags & WIN_SHOWN);
}

std::int16_t win_border_width(const WindowRecord& w) { return border_width(w.flags); }

Rect win_rect(const WindowRecord& w) { return {w.top, w.left, w.bottom, w.right}; }

std::int16_t win_inner_width(const WindowRecord& w) {
    return std::int16_t(w.right - w.left - 2 * win_border_width(w) + 1);
}

std::int16_t win_inner_height(const WindowRecord& w) {
    return std::int16_t(w.bottom - w.top - 2 * win_border_width(w) + 1);
}

std::int16_t win_create(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                        const char* title, std::uint16_t flags, std::int16_t buf_rows,
                        std::int16_t buf_cols, std::int16_t scheme, std::int16_t fill_char) {
    // The first window takes a fresh picture of the screen as the background to restore.
    if (open_count == 0) screen_capture();
    std::int16_t handle = lowest_free_handle();
    if (handle == NO_FREE_HANDLE) return -1;
    if (scheme == SCHEME_BY_HANDLE) scheme = std::int16_t(handle % SCHEME_COUNT);
    if (scheme < 0 || scheme >= SCHEME_COUNT) return -1;
    const ColourScheme& s = colour_scheme_table[scheme];
    // win_setup refuses corners off the screen or that leave no inner cell.
    if (win_setup(handle, flags, top, left, bottom, right, std::int16_t(fill_char & 0xFF), s.fill,
                  s.border, s.text, s.edit, s.field, s.title, title, buf_rows, buf_cols) != 0)
        return -1;
    win_open(handle);
    return handle;
}

std::int16_t win_create_sized(std::int16_t top, std::int16_t left, std::int16_t bottom,
                              std::int16_t right, const char* title, std::uint16_t flags,
                              std::int16_t buf_rows, std::int16_t buf_cols) {
    // Scheme -1 gives the lowest free handle mod 10, the scheme the short forms always use.
    return win_create(top, left, bottom, right, title, flags, buf_rows, buf_cols, SCHEME_BY_HANDLE,
                      ' ');
}

std::int16_t win_create_default(std::int16_t top, std::int16_t left, std::int16_t bottom,
                                std::int16_t right, const char* title) {
    return win_create_sized(top, left, bottom, right, title, default_win_flags, 0, 0);
}

void win_create_base() {
    // The base window is rebuilt from the current screen-level attributes each time.
    WindowRecord& base = WindowTable[BASE_WINDOW];
    fill_slot(base, 0, 0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, ' ');
    base.fill_attr = screen_fill_attr;
    base.text_attr = screen_text_attr;
    base.edit_attr = screen_edit_attr;
    base.field_attr = screen_field_attr;
}

std::int16_t win_setup(std::int16_t handle, std::uint16_t flags, std::int16_t top, std::int16_t left,
                       std::int16_t bottom, std::int16_t right, std::int16_t fill_char,
                       std::int16_t fill_attr, std::int16_t border_attr, std::int16_t text_attr,
                       std::int16_t edit_attr, std::int16_t field_attr, std::int16_t title_attr,
                       const char* title, std::int16_t buf_rows, std::int16_t buf_cols) {
    if (!window_handle(handle)) return -1;
    WindowRecord& w = WindowTable[handle];
    if (w.flags & WIN_OPEN) return -1;
    // Corners without an inner cell would give a buffer without cells, which no cursor fits.
    if (!corners_acceptable(top, left, bottom, right, border_width(flags))) return -1;
    // The slot-in-use bit belongs to the window manager; a caller's copy of it is ignored, so
    // the slot stays free until win_open.
    if (!fill_slot(w, std::uint16_t(flags & ~WIN_OPEN), top, left, bottom, right, fill_char,
                   buf_rows, buf_cols))
        return -1;
    w.fill_attr = fill_attr;
    w.border_attr = border_attr;
    w.text_attr = text_attr;
    w.edit_attr = edit_attr;
    w.field_attr = field_attr;
    w.title_attr = title_attr;
    w.title = title;
    return 0;
}

std::int16_t win_open(std::int16_t handle) {
    if (!window_handle(handle)) return -1;
    WindowRecord& w = WindowTable[handle];
    // Only a slot that win_setup has filled since it was last closed has a buffer to open.
    if ((w.flags & WIN_OPEN) || w.buffer == nullptr) return -1;
    w.flags |= WIN_OPEN;
    win_buffer_clear(handle, -1);
    current_window = handle;
    if (w.flags & WIN_SHOWN) {
        compose_on_top(handle);
        effect_open(handle);
        cursor_update(handle);
    }
    ++open_count;
    return 0;
}

std::int16_t win_show(std::int16_t handle) {
    if (!win_is_open(handle)) return -1;
    WindowRecord& w = WindowTable[handle];
    if (w.flags & WIN_SHOWN) return 0;
    w.flags |= WIN_SHOWN;
    // A window hidden earlier comes back at its old place in the stacking order.
    if (stack_contains(handle))
        recompose_all(handle);
    else
        compose_on_top(handle);
    effect_open(handle);
    cursor_update(current_window);
    return 0;
}

std::int16_t win_hide(std::int16_t handle) {
    if (!win_is_open(handle)) return -1;
    WindowRecord& w = WindowTable[handle];
    if (!(w.flags & WIN_SHOWN)) return 0;
    w.flags &= std::uint16_t(~WIN_SHOWN);
    win_restore_background(handle);
    recompose_others(handle);
    if (handle == current_window) cursor_hide();
    effect_close(handle);
    return 0;
}

std::int16_t win_select(std::int16_t handle) {
    if (!win_is_open(handle)) return -1;
    std::int16_t previous = current_window;
    WindowRecord& w = WindowTable[handle];
    // A displayed window below the top is always redrawn when raised, even when it is already
    // current: moving it in the stack alone would leave the screen showing another order than
    // the one that output and later recomposition follow.
    if ((w.flags & WIN_SHOWN) && (handle != current_window || !at_top_of_stack(handle))) {
        raise_and_redraw(handle);
    } else {
        current_window = handle;
        if (stack_contains(handle)) stack_raise(handle);
    }
    screen_cur_row = w.cur_row;
    screen_cur_col = w.cur_col;
    return previous;
}

std::int16_t win_move(std::int16_t handle, std::int16_t top, std::int16_t left, std::int16_t bottom,
                      std::int16_t right) {
    if (!win_is_shown(handle)) return -1;
    WindowRecord& w = WindowTable[handle];
    std::int16_t border = win_border_width(w);
    if (!corners_acceptable(top, left, bottom, right, border)) return -2;
    win_hide(handle);
    // A window is never shown larger than its buffer.
    if (bottom - top - 2 * border + 1 >= w.buf_rows)
        bottom = std::int16_t(top + 2 * border + w.buf_rows - 1);
    if (right - left - 2 * border + 1 >= w.buf_cols)
        right = std::int16_t(left + 2 * border + w.buf_cols - 1);
    w.top = top;
    w.left = left;
    w.bottom = bottom;
    w.right = right;
    w.view_row = w.view_col = 0;
    win_scroll_to_cursor(handle);
    win_show(handle);
    return 0;
}

std::int16_t win_close(std::int16_t handle) {
    if (!win_is_open(handle)) return -1;
    WindowRecord& w = WindowTable[handle];
    w.flags &= std::uint16_t(~WIN_OPEN);
    if (w.flags & WIN_SHOWN) {
        win_restore_background(handle);
        if (stack_count > 1) {
            recompose_others(handle);
            stack_remove(handle);
            effect_close(handle);
            --stack_count;
            if (handle == current_window)
                win_select(WindowStack[stack_count]);
            else
                cursor_update(current_window);
        } else {
            stack_remove(handle);
            effect_close(handle);
            --stack_count;
        }
    } else if (stack_contains(handle)) {
        stack_remove(handle);
        --stack_count;
    }
    --open_count;
    release_buffer(w);
    return 0;
}

void win_close_all(std::int16_t close) {
    if (close == 1) {
        std::int16_t handles[WINDOW_COUNT];
        std::int16_t count = stack_count;
        for (std::int16_t i = 1; i <= count; ++i) handles[i] = WindowStack[i];
        for (std::int16_t i = count; i >= 1; --i) win_close(handles[i]);
    }
    cursor_show(1);
    cursor_place(23, 0);
}

void window_table_reset() {
    for (WindowRecord& w : WindowTable) {
        release_buffer(w);
        w = WindowRecord{};
    }
    current_window = 0;
    open_count = 0;
    default_win_flags = WIN_BORDER | WIN_SHOWN | WIN_CURSOR;
}

}  // namespace quorin

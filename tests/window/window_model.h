// SPDX-License-Identifier: MIT
// An independent model of the window manager and the plain character path, shared by the
// property test and the window-operations fuzz target: it keeps the windows (slots set up,
// open, displayed), the stacking order and the current window by the lifecycle rules, every
// buffer, cursor and view by the character path's rules, and composes the expected picture from
// scratch (background, then every displayed window in stacking order with the visible part of
// its buffer, border and title).
//
//     Model model;
//     model.background = pc.video;               // what the screen showed when the layer started
//     int expected = model.create(...);          // beside win_create(...), and so on
//     std::string wrong = model.difference();    // "" while the layer agrees with the model
//
// Characters are modelled for windows without WIN_TERMINAL, WIN_INSERT and WIN_WRAP (see
// Model::writable): the store, the margins, the advance with WIN_SCROLL, and the view.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <quorin/console/colours.h>
#include <quorin/console/pc.h>
#include <quorin/window/hit.h>
#include <quorin/window/stack.h>
#include <quorin/window/table.h>
#include "window/window_fixture.h"

namespace quorin::test {

struct ModelWindow {
    bool set_up = false, open = false, shown = false;
    std::uint16_t flags = 0;
    int top = 0, left = 0, bottom = 0, right = 0, style = 0;
    const char* title = nullptr;
    Cell fill{};  // fill_char in fill_attr
    std::uint8_t border_attr = 0, title_attr = 0, text_attr = 0;
    int buf_rows = 0, buf_cols = 0;
    int cur_row = 0, cur_col = 0, view_row = 0, view_col = 0;
    int left_margin = 0, right_margin = 0;
    std::vector<Cell> cells;  // buf_rows x buf_cols, row after row

    int b() const { return (flags & WIN_BORDER) ? 1 : 0; }
    int inner_height() const { return bottom - top - 2 * b() + 1; }
    int inner_width() const { return right - left - 2 * b() + 1; }
    Cell& cell(int row, int col) { return cells[std::size_t(row * buf_cols + col)]; }
    const Cell& cell(int row, int col) const { return cells[std::size_t(row * buf_cols + col)]; }
};

// Corners, horizontal, vertical of each style, as a reader of the box-drawing chart has them.
struct Glyphs {
    std::uint8_t tl, tr, bl, br, h, v;
};
constexpr Glyphs GLYPHS[3] = {
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},
};

// The content given to the buffers of some windows before they are displayed.
inline Cell pattern_cell(int handle, int row, int col) {
    return Cell{std::uint8_t('A' + (handle * 7 + row * 3 + col) % 26), std::uint8_t(1 + (handle + row + col) % 14)};
}

class Model {
public:
    ModelWindow windows[WINDOW_COUNT];
    std::vector<int> stack;
    int current = 0;
    int open_count = 0;
    ScreenCells background{};

    bool is_open(int h) const { return h > 0 && h < WINDOW_COUNT && windows[h].open; }

    // The flags whose characters the model does not follow.
    static bool writable(std::uint16_t flags) { return !(flags & (WIN_TERMINAL | WIN_INSERT | WIN_WRAP)); }

    static bool corners_fit(int top, int left, int bottom, int right, int b) {
        return top + 2 * b <= bottom && left + 2 * b <= right && right <= 79 && bottom <= 24 && top >= 0 &&
               left >= 0;
    }

    int create(int top, int left, int bottom, int right, const char* title, std::uint16_t flags, int buf_rows,
               int buf_cols, int scheme, int fill_char) {
        if (open_count == 0) background = pc.video;
        if (!corners_fit(top, left, bottom, right, (flags & WIN_BORDER) ? 1 : 0)) return -1;
        int h = 1;
        while (h < WINDOW_COUNT && windows[h].open) ++h;
        if (h == WINDOW_COUNT) return -1;
        if (scheme == -1) scheme = h % 10;
        if (scheme < 0 || scheme > 9) return -1;
        const ColourScheme& s = colour_scheme_table[scheme];
        setup(h, flags, top, left, bottom, right, fill_char & 0xFF, s.fill, s.border, s.text, s.title, title,
              buf_rows, buf_cols);
        open(h);
        return h;
    }

    int setup(int h, std::uint16_t flags, int top, int left, int bottom, int right, int fill_char, int fill_attr,
              int border_attr, int text_attr, int title_attr, const char* title, int buf_rows, int buf_cols) {
        if (h < 1 || h >= WINDOW_COUNT || windows[h].open) return -1;
        if (!corners_fit(top, left, bottom, right, (flags & WIN_BORDER) ? 1 : 0)) return -1;
        ModelWindow& w = windows[h];
        w = ModelWindow{};
        w.set_up = true;
        w.flags = std::uint16_t(flags & ~WIN_OPEN);
        w.style = (flags & WIN_BORDER_STYLE) >> 5;
        if (w.style >= 3) w.style = 0;  // a style number without glyphs of its own draws double
        w.top = top;
        w.left = left;
        w.bottom = bottom;
        w.right = right;
        w.title = title;
        w.fill = Cell{std::uint8_t(fill_char), std::uint8_t(fill_attr)};
        w.border_attr = std::uint8_t(border_attr);
        w.title_attr = std::uint8_t(title_attr);
        w.text_attr = std::uint8_t(text_attr);
        w.buf_rows = std::max(buf_rows, w.inner_height());
        w.buf_cols = std::max(buf_cols, w.inner_width());
        w.right_margin = w.buf_cols - 1;
        return 0;
    }

    int open(int h) {
        if (h < 1 || h >= WINDOW_COUNT || windows[h].open || !windows[h].set_up) return -1;
        ModelWindow& w = windows[h];
        w.open = true;
        w.shown = w.flags & WIN_SHOWN;
        w.cells.assign(std::size_t(w.buf_rows * w.buf_cols), w.fill);
        current = h;
        if (w.shown) stack.push_back(h);
        ++open_count;
        return 0;
    }

    int show(int h) {
        if (!is_open(h)) return -1;
        if (windows[h].shown) return 0;
        windows[h].shown = true;
        if (!in_stack(h)) stack.push_back(h);
        compose(windows[h]);
        cursor_update(current);
        return 0;
    }

    int hide(int h) {
        if (!is_open(h)) return -1;
        windows[h].shown = false;
        return 0;
    }

    int select(int h) {
        if (!is_open(h)) return -1;
        int previous = current;
        bool raised = windows[h].shown && (h != current || stack.back() != h);
        if (in_stack(h)) to_top(h);
        current = h;
        if (raised) cursor_update(h);
        return previous;
    }

    int move(int h, int top, int left, int bottom, int right) {
        if (!is_open(h) || !windows[h].shown) return -1;
        ModelWindow& w = windows[h];
        int b = w.b();
        if (!corners_fit(top, left, bottom, right, b)) return -2;
        if (bottom - top - 2 * b + 1 >= w.buf_rows) bottom = top + 2 * b + w.buf_rows - 1;
        if (right - left - 2 * b + 1 >= w.buf_cols) right = left + 2 * b + w.buf_cols - 1;
        w.top = top;
        w.left = left;
        w.bottom = bottom;
        w.right = right;
        w.view_row = w.view_col = 0;
        // The window is hidden and shown again: shown, it is composed before its cursor is
        // brought into the buffer, so a view scrolled to a cursor outside it is composed first.
        scroll_to_cursor(w);
        compose(w);
        cursor_update(current);
        return 0;
    }

    int close(int h) {
        if (!is_open(h)) return -1;
        ModelWindow& w = windows[h];
        w.open = w.set_up = false;
        bool was_displayed = w.shown;
        bool others_in_stack = stack.size() > 1;
        if (in_stack(h)) stack.erase(std::find(stack.begin(), stack.end(), h));
        if (was_displayed && others_in_stack) {
            if (h == current)
                select(stack.back());
            else
                cursor_update(current);
        }
        --open_count;
        return 0;
    }

    void close_all() {
        std::vector<int> copy = stack;
        for (auto it = copy.rbegin(); it != copy.rend(); ++it) close(*it);
        if (open_count > 0) cursor_update(current);
    }

    // The plain character path: the margin step, the store, the advance and the view.
    int put_char(int h, int ch, int attr) {
        if (!is_open(h)) return -1;
        ModelWindow& w = windows[h];
        if (attr == -1) attr = w.text_attr;
        bool margins = w.flags & WIN_MARGINS;
        if (margins && w.cur_col < w.left_margin) {
            w.cur_col = w.left_margin;
            scroll_to_cursor(w);
        }
        normalise(w);
        w.cell(w.cur_row, w.cur_col) = Cell{std::uint8_t(ch & 0xFF), std::uint8_t(attr & 0xFF)};
        if (w.cur_col < (margins ? w.right_margin : w.buf_cols - 1)) {
            ++w.cur_col;
        } else {
            w.cur_col = margins ? w.left_margin : 0;
            next_row(w);
        }
        if (w.shown) {
            scroll_to_cursor(w);
            compose(w);
            if (w.flags & WIN_CURSOR) cursor_update(current);
        }
        return 0;
    }

    ScreenCells picture() const {
        ScreenCells pic = background;
        for (int h : stack)
            if (windows[h].shown) paint(pic, h);
        return pic;
    }

    std::string stack_text() const {
        std::string text;
        for (std::size_t i = 0; i < stack.size(); ++i) text += (i ? " " : "") + std::to_string(stack[i]);
        return text;
    }

    // What of the layer differs from the model, or "" when nothing does: the current window,
    // the counts, the stacking order, each slot's state, cursor and view, the buffer of window
    // `buffer_of` (0: of every open window, -1: none), ScreenImage against the composed
    // picture, and the screen against ScreenImage.
    std::string difference(int buffer_of = 0) const {
        if (current_window != current) return "the current window is " + std::to_string(current_window);
        if (::quorin::open_count != open_count) return "the open count is " + std::to_string(::quorin::open_count);
        if (stack_order() != stack_text()) return "the stacking order is " + stack_order();
        for (int h = 1; h < WINDOW_COUNT; ++h) {
            if (std::string wrong = window_difference(h, buffer_of == 0 || buffer_of == h); !wrong.empty())
                return "window " + std::to_string(h) + ": " + wrong;
        }
        ScreenCells expected = picture();
        for (int i = 0; i < SCREEN_CELLS; ++i) {
            std::string where = std::to_string(i / SCREEN_COLS) + "," + std::to_string(i % SCREEN_COLS);
            if (ScreenImage[std::size_t(i)] != expected[std::size_t(i)])
                return "ScreenImage cell " + where + " differs from the composed picture";
            // Every change of the image happens inside a rectangle that is then refreshed (or a
            // single cell written at once), so the screen shows the image everywhere.
            if (pc.video[std::size_t(i)] != ScreenImage[std::size_t(i)])
                return "screen cell " + where + " differs from ScreenImage";
            const WinHit hit = win_hit(std::int16_t(i / SCREEN_COLS), std::int16_t(i % SCREEN_COLS));
            if (std::string want = hit_at(i / SCREEN_COLS, i % SCREEN_COLS), got = hit_text(hit); got != want)
                return "the hit test at " + where + " gives " + got + " instead of " + want;
        }
        return "";
    }

    // What a hit test at a screen cell finds, as text: the window, the part and, inside, the
    // buffer cell ("3 interior 0,5", "2 title", "0 none").
    static std::string hit_text(const WinHit& hit) {
        static const char* const PARTS[] = {"none", "title", "border", "corner", "interior"};
        std::string text = std::to_string(hit.window) + " " + PARTS[hit.part];
        if (hit.part == WIN_PART_INTERIOR) text += " " + std::to_string(hit.buf_row) + "," + std::to_string(hit.buf_col);
        return text;
    }

    // The model's answer: the last displayed window of the stacking order whose rectangle holds
    // the cell; its border's top row between the corners is the title, the corners are corners,
    // the other border cells border; inside, the buffer cell under the composed view.
    std::string hit_at(int row, int col) const {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            const ModelWindow& w = windows[*it];
            if (!w.shown || row < w.top || row > w.bottom || col < w.left || col > w.right) continue;
            WinHit hit{std::int16_t(*it), WIN_PART_INTERIOR};
            const bool edge_row = row == w.top || row == w.bottom, edge_col = col == w.left || col == w.right;
            if (w.b() && edge_row && edge_col)
                hit.part = WIN_PART_CORNER;
            else if (w.b() && row == w.top)
                hit.part = WIN_PART_TITLE;
            else if (w.b() && (edge_row || edge_col))
                hit.part = WIN_PART_BORDER;
            hit.buf_row = std::int16_t(composed_offset(w.view_row, w.buf_rows, w.inner_height()) + row - w.top - w.b());
            hit.buf_col = std::int16_t(composed_offset(w.view_col, w.buf_cols, w.inner_width()) + col - w.left - w.b());
            return hit_text(hit);
        }
        return hit_text(WinHit{});
    }

private:
    bool in_stack(int h) const { return std::find(stack.begin(), stack.end(), h) != stack.end(); }

    void to_top(int h) {
        stack.erase(std::find(stack.begin(), stack.end(), h));
        stack.push_back(h);
    }

    std::string window_difference(int h, bool with_buffer) const {
        const ModelWindow& m = windows[h];
        const WindowRecord& r = WindowTable[h];
        if (bool(r.flags & WIN_OPEN) != m.open) return m.open ? "not open" : "open";
        if (!m.open) return "";
        if (bool(r.flags & WIN_SHOWN) != m.shown) return m.shown ? "not displayed" : "displayed";
        if (r.cur_row != m.cur_row || r.cur_col != m.cur_col)
            return "cursor " + std::to_string(r.cur_row) + "," + std::to_string(r.cur_col) + " instead of " +
                   std::to_string(m.cur_row) + "," + std::to_string(m.cur_col);
        if (r.view_row != m.view_row || r.view_col != m.view_col)
            return "view " + std::to_string(r.view_row) + "," + std::to_string(r.view_col) + " instead of " +
                   std::to_string(m.view_row) + "," + std::to_string(m.view_col);
        if (r.buf_rows != m.buf_rows || r.buf_cols != m.buf_cols) return "buffer size";
        if (with_buffer && !std::equal(m.cells.begin(), m.cells.end(), r.buffer)) return "buffer content";
        return "";
    }

    static void normalise(ModelWindow& w) {
        if (w.cur_col >= w.buf_cols) {
            w.cur_col %= w.buf_cols;
            ++w.cur_row;
        }
        if (w.cur_row >= w.buf_rows) w.cur_row %= w.buf_rows;
        if (w.cur_col < 0) {
            w.cur_col = (w.cur_col % w.buf_cols + w.buf_cols) % w.buf_cols;
            --w.cur_row;
        }
        if (w.cur_row < 0) w.cur_row = (w.cur_row % w.buf_rows + w.buf_rows) % w.buf_rows;
    }

    static void next_row(ModelWindow& w) {
        if (w.cur_row < w.buf_rows - 1) {
            ++w.cur_row;
        } else if (w.flags & WIN_SCROLL) {
            w.cells.erase(w.cells.begin(), w.cells.begin() + w.buf_cols);
            w.cells.insert(w.cells.end(), std::size_t(w.buf_cols), w.fill);
        } else {
            w.cur_row = 0;
        }
    }

    // Horizontal steps of 8 (1 in windows narrower than 8), vertical moves just far enough.
    static void scroll_to_cursor(ModelWindow& w) {
        int width = w.inner_width(), height = w.inner_height();
        int step = width >= 8 ? 8 : 1;
        if (w.cur_col >= w.view_col + width)
            w.view_col = w.cur_col < w.buf_cols - step ? std::max(w.cur_col + step - width, 0) : w.buf_cols - width;
        if (w.cur_col < w.view_col) w.view_col = w.cur_col < step ? 0 : w.cur_col - step;
        if (w.cur_row >= w.view_row + height) w.view_row = w.cur_row - height + 1;
        if (w.cur_row < w.view_row) w.view_row = w.cur_row;
    }

    // A view as composition leaves it: never past the buffer's end, never negative.
    static int composed_offset(int view, int buffer, int inner) { return std::max(std::min(view, buffer - inner), 0); }

    // Composing a window stores its view as composition leaves it. The margin step moves a
    // view before the cursor is brought into the buffer, so a view can lie past the buffer
    // until the window is next composed: at once when displayed, when shown again if hidden.
    static void compose(ModelWindow& w) {
        w.view_row = composed_offset(w.view_row, w.buf_rows, w.inner_height());
        w.view_col = composed_offset(w.view_col, w.buf_cols, w.inner_width());
    }

    void cursor_update(int h) {
        if (!is_open(h)) return;
        normalise(windows[h]);
        if (windows[h].shown) scroll_to_cursor(windows[h]);
    }

    static void put(ScreenCells& pic, int row, int col, Cell cell) { pic[std::size_t(row * SCREEN_COLS + col)] = cell; }

    void paint(ScreenCells& pic, int h) const {
        const ModelWindow& w = windows[h];
        int b = w.b();
        // A displayed window's view is always composed; the guard keeps a fault of the model
        // from reading past its buffer.
        int view_row = composed_offset(w.view_row, w.buf_rows, w.inner_height());
        int view_col = composed_offset(w.view_col, w.buf_cols, w.inner_width());
        for (int row = w.top + b; row <= w.bottom - b; ++row)
            for (int col = w.left + b; col <= w.right - b; ++col)
                put(pic, row, col, w.cell(view_row + row - w.top - b, view_col + col - w.left - b));
        if (!b) return;
        const Glyphs& g = GLYPHS[w.style];
        for (int col = w.left; col <= w.right; ++col) {
            put(pic, w.top, col, Cell{g.h, w.border_attr});
            put(pic, w.bottom, col, Cell{g.h, w.border_attr});
        }
        for (int row = w.top; row <= w.bottom; ++row) {
            put(pic, row, w.left, Cell{g.v, w.border_attr});
            put(pic, row, w.right, Cell{g.v, w.border_attr});
        }
        put(pic, w.top, w.left, Cell{g.tl, w.border_attr});
        put(pic, w.top, w.right, Cell{g.tr, w.border_attr});
        put(pic, w.bottom, w.left, Cell{g.bl, w.border_attr});
        put(pic, w.bottom, w.right, Cell{g.br, w.border_attr});
        if (!w.title || !*w.title) return;
        int d = w.right - w.left, length = int(std::strlen(w.title));
        int centred = length <= d ? length : d - 1 - (d & 1);
        int start = std::max(w.left + 1, w.left + d / 2 - centred / 2);
        for (int k = 0; k < length && start + k < w.right; ++k)
            put(pic, w.top, start + k, Cell{std::uint8_t(w.title[k]), w.title_attr});
    }
};

// Gives window h's buffer, in the layer and in the model alike, content of its own.
inline void give_pattern(Model& model, int h) {
    WindowRecord& w = WindowTable[h];
    for (int row = 0; row < w.buf_rows; ++row)
        for (int col = 0; col < w.buf_cols; ++col)
            w.buffer[row * w.buf_cols + col] = model.windows[h].cell(row, col) = pattern_cell(h, row, col);
}

}  // namespace quorin::test

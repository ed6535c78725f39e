// An independent model of the window manager's composition, shared by the property test and
// the window-operations fuzz target: it keeps the windows, the stacking order and the current
// window by the lifecycle rules, and composes the expected picture from scratch (background,
// then every displayed window in stacking order with its buffer, border and title).
//
//     Model model;
//     model.background = pc.video;               // what the screen showed when the layer started
//     int expected = model.create(...);          // beside win_create(...), and so on
//     ScreenCells picture = model.picture();     // what ScreenImage and the screen must hold
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/colours.h"
#include "console/pc.h"
#include "window/table.h"

namespace quorin::test {

struct ModelWindow {
    bool open = false, shown = false, border = false, patterned = false;
    int top = 0, left = 0, bottom = 0, right = 0, style = 0;
    const char* title = nullptr;
    Cell fill{};
    std::uint8_t border_attr = 0, title_attr = 0;
    int buf_rows = 0, buf_cols = 0;
    int b() const { return border ? 1 : 0; }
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

    int create(int top, int left, int bottom, int right, const char* title, std::uint16_t flags, int buf_rows,
               int buf_cols, int scheme, int fill_char) {
        if (open_count == 0) background = pc.video;
        int b = (flags & WIN_BORDER) ? 1 : 0;
        if (top + 2 * b > bottom || left + 2 * b > right || right > 79 || bottom > 24 || top < 0 || left < 0)
            return -1;
        int h = 1;
        while (h < WINDOW_COUNT && windows[h].open) ++h;
        if (h == WINDOW_COUNT) return -1;
        if (scheme == -1) scheme = h % 10;
        if (scheme < 0 || scheme > 9) return -1;
        const ColourScheme& s = colour_scheme_table[scheme];
        ModelWindow& w = windows[h];
        w = ModelWindow{};
        w.open = true;
        w.shown = flags & WIN_SHOWN;
        w.border = b;
        w.style = (flags & WIN_BORDER_STYLE) >> 5;
        if (w.style >= 3) w.style = 0;  // a style number without glyphs of its own draws double
        w.top = top;
        w.left = left;
        w.bottom = bottom;
        w.right = right;
        w.title = title;
        w.fill = Cell{std::uint8_t(fill_char & 0xFF), std::uint8_t(s.fill)};
        w.border_attr = std::uint8_t(s.border);
        w.title_attr = std::uint8_t(s.title);
        w.buf_rows = std::max(buf_rows, bottom - top - 2 * b + 1);
        w.buf_cols = std::max(buf_cols, right - left - 2 * b + 1);
        current = h;
        ++open_count;
        if (w.shown) stack.push_back(h);
        return h;
    }

    int show(int h) {
        if (!is_open(h)) return -1;
        if (!windows[h].shown) {
            windows[h].shown = true;
            if (!in_stack(h)) stack.push_back(h);
        }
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
        if (in_stack(h)) to_top(h);
        current = h;
        return previous;
    }

    int move(int h, int top, int left, int bottom, int right) {
        if (!is_open(h) || !windows[h].shown) return -1;
        ModelWindow& w = windows[h];
        int b = w.b();
        if (top + 2 * b > bottom || left + 2 * b > right || right > 79 || bottom > 24 || top < 0 || left < 0)
            return -2;
        if (bottom - top - 2 * b + 1 >= w.buf_rows) bottom = top + 2 * b + w.buf_rows - 1;
        if (right - left - 2 * b + 1 >= w.buf_cols) right = left + 2 * b + w.buf_cols - 1;
        w.top = top;
        w.left = left;
        w.bottom = bottom;
        w.right = right;
        return 0;
    }

    int close(int h) {
        if (!is_open(h)) return -1;
        windows[h].open = false;
        bool was_displayed = windows[h].shown;
        bool others_in_stack = stack.size() > 1;
        if (in_stack(h)) stack.erase(std::find(stack.begin(), stack.end(), h));
        if (was_displayed && others_in_stack && h == current) select(stack.back());
        --open_count;
        return 0;
    }

    void close_all() {
        std::vector<int> copy = stack;
        for (auto it = copy.rbegin(); it != copy.rend(); ++it) close(*it);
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

private:
    bool in_stack(int h) const { return std::find(stack.begin(), stack.end(), h) != stack.end(); }

    void to_top(int h) {
        stack.erase(std::find(stack.begin(), stack.end(), h));
        stack.push_back(h);
    }

    static void put(ScreenCells& pic, int row, int col, Cell cell) { pic[std::size_t(row * SCREEN_COLS + col)] = cell; }

    void paint(ScreenCells& pic, int h) const {
        const ModelWindow& w = windows[h];
        int b = w.b();
        for (int row = w.top + b; row <= w.bottom - b; ++row)
            for (int col = w.left + b; col <= w.right - b; ++col) {
                int r = row - w.top - b, c = col - w.left - b;
                put(pic, row, col, w.patterned ? pattern_cell(h, r, c) : w.fill);
            }
        if (!w.border) return;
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

}  // namespace quorin::test

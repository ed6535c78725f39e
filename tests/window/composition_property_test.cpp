// Seeded random sequences of window operations checked after every step against a model of
// its own: the model keeps the windows, the stacking order and the current window by the
// lifecycle rules, and composes the expected picture from scratch (background, then every
// displayed window in stacking order with its buffer, border and title).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/colours.h"
#include "window/effects.h"
#include "window/window_fixture.h"

namespace quorin::test {
namespace {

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

const char* const TITLES[] = {nullptr, "", "T", "Title", "A much longer title than most windows here"};

Cell pattern_cell(int handle, int row, int col) {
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

class CompositionProperty : public WindowTest {
protected:
    std::mt19937 random{0};
    Model model;
    std::ostringstream log;

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // Mostly a window in use; sometimes any handle, including ones that are free or invalid.
    std::int16_t some_handle() {
        std::vector<int> open;
        for (int h = 1; h < WINDOW_COUNT; ++h)
            if (model.windows[h].open) open.push_back(h);
        if (open.empty() || chance(15)) return std::int16_t(pick(-1, WINDOW_COUNT));
        return std::int16_t(open[std::size_t(pick(0, int(open.size()) - 1))]);
    }

    struct Corners {
        int top, left, bottom, right;
    };

    // Mostly a rectangle on the screen of at most the given size; sometimes any rectangle
    // near it, which may reach off the screen or be too small for a border.
    Corners some_corners(int max_height, int max_width) {
        if (chance(15)) {
            int top = pick(-1, 24), left = pick(-1, 79);
            return {top, left, top + pick(-1, max_height), left + pick(-1, max_width)};
        }
        int top = pick(0, 24), left = pick(0, 79);
        return {top, left, top + pick(0, std::min(max_height, 25 - top) - 1),
                left + pick(0, std::min(max_width, 80 - left) - 1)};
    }

    void step_create() {
        auto [top, left, bottom, right] = some_corners(14, 40);
        std::uint16_t flags = 0;
        if (chance(70)) flags |= WIN_BORDER;
        if (chance(60)) flags |= WIN_SHOWN;
        if (chance(5)) flags |= WIN_OPEN;
        flags |= win_border_style(pick(0, 2));
        flags |= std::uint16_t(pick(0, 3) << 13);
        const char* title = TITLES[pick(0, 4)];
        int buf_rows = chance(50) ? 0 : pick(1, 30), buf_cols = chance(50) ? 0 : pick(1, 100);
        int scheme = chance(60) ? -1 : chance(90) ? pick(0, 9) : (chance(50) ? 10 : -2);
        int fill = chance(90) ? pick('a', 'z') : 0x100 + pick('a', 'z');
        log << "create " << top << "," << left << "-" << bottom << "," << right << " flags " << std::hex << flags
            << std::dec << " buf " << buf_rows << "x" << buf_cols << " scheme " << scheme;
        int expected = model.create(top, left, bottom, right, title, flags, buf_rows, buf_cols, scheme, fill);
        std::int16_t got = win_create(std::int16_t(top), std::int16_t(left), std::int16_t(bottom), std::int16_t(right),
                                      title, flags, std::int16_t(buf_rows), std::int16_t(buf_cols),
                                      std::int16_t(scheme), std::int16_t(fill));
        ASSERT_EQ(got, expected);
        // Give some windows that are not displayed yet a buffer of their own content.
        if (got > 0 && !(flags & WIN_SHOWN) && chance(50)) {
            WindowRecord& w = WindowTable[got];
            for (int r = 0; r < w.buf_rows; ++r)
                for (int c = 0; c < w.buf_cols; ++c) w.buffer[r * w.buf_cols + c] = pattern_cell(got, r, c);
            model.windows[got].patterned = true;
        }
    }

    void step_move() {
        std::int16_t h = some_handle();
        auto [top, left, bottom, right] = some_corners(24, 80);
        log << "move " << h << " to " << top << "," << left << "-" << bottom << "," << right;
        ASSERT_EQ(win_move(h, std::int16_t(top), std::int16_t(left), std::int16_t(bottom), std::int16_t(right)),
                  model.move(h, top, left, bottom, right));
    }

    void one_step() {
        if (pick(1, 500) == 1) {
            log << "close all";
            win_close_all(1);
            model.close_all();
            return;
        }
        int op = pick(1, 100);
        if (op <= 24) return step_create();
        if (op > 86) return step_move();
        std::int16_t h = some_handle();
        if (op <= 42) {
            log << "show " << h;
            ASSERT_EQ(win_show(h), model.show(h));
        } else if (op <= 52) {
            log << "hide " << h;
            ASSERT_EQ(win_hide(h), model.hide(h));
        } else if (op <= 72) {
            if (chance(25)) h = std::int16_t(model.current);  // the current one, often below the top
            log << "select " << h;
            ASSERT_EQ(win_select(h), model.select(h));
        } else {
            log << "close " << h;
            ASSERT_EQ(win_close(h), model.close(h));
        }
    }

    void check_against_model() {
        ASSERT_EQ(current_window, model.current);
        ASSERT_EQ(open_count, model.open_count);
        ASSERT_EQ(stack_order(), model.stack_text());
        ScreenCells expected = model.picture();
        for (int i = 0; i < SCREEN_CELLS; ++i) {
            ASSERT_EQ(ScreenImage[std::size_t(i)], expected[std::size_t(i)])
                << "ScreenImage cell " << i / SCREEN_COLS << "," << i % SCREEN_COLS;
            // Every change of the image happens inside a rectangle that is then refreshed, so
            // the screen shows the image everywhere.
            ASSERT_EQ(pc.video[std::size_t(i)], ScreenImage[std::size_t(i)])
                << "screen cell " << i / SCREEN_COLS << "," << i % SCREEN_COLS;
        }
    }

    void run(unsigned seed, int steps) {
        random.seed(seed);
        for (int step = 0; step < steps; ++step) {
            log.str("");
            one_step();
            if (!HasFatalFailure()) check_against_model();
            if (HasFatalFailure()) {
                ADD_FAILURE() << "seed " << seed << " step " << step << ": " << log.str();
                return;
            }
        }
    }
};

TEST_F(CompositionProperty, RandomWindowOperationsKeepTheImageAndTheScreenComposed) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        reset_everything();
        paint_patterned_screen();
        screen_open(1);
        model = Model{};
        model.background = pc.video;  // what the screen showed when the layer started
        run(seed, 3000);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace quorin::test

// SPDX-License-Identifier: MIT
// Seeded random sequences of window operations (the inner steps win_setup and win_open on any
// handle among them) and of characters written into windows, margins included, checked after
// every step against the model of window_model.h: the windows, the stacking order and the
// current window by the lifecycle rules, every buffer, cursor and view, and the expected
// picture composed from scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <quorin/console/colours.h>
#include <quorin/output/char_path.h>
#include <quorin/window/effects.h>
#include "window/window_fixture.h"
#include "window/window_model.h"

namespace quorin::test {
namespace {

const char* const TITLES[] = {nullptr, "", "T", "Title", "A much longer title than most windows here"};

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

    // The flags of a new window: any the model follows characters through.
    std::uint16_t some_flags() {
        std::uint16_t flags = 0;
        if (chance(70)) flags |= WIN_BORDER;
        if (chance(60)) flags |= WIN_SHOWN;
        if (chance(5)) flags |= WIN_OPEN;
        if (chance(30)) flags |= WIN_MARGINS;
        if (chance(30)) flags |= WIN_SCROLL;
        if (chance(30)) flags |= WIN_CURSOR;
        flags |= win_border_style(pick(0, 2));
        flags |= std::uint16_t(pick(0, 3) << 13);
        return flags;
    }

    int some_buffer_size(int most) { return chance(50) ? 0 : pick(1, most); }

    void log_window(const char* what, std::int16_t h, const Corners& c, std::uint16_t flags, int rows, int cols) {
        log << what << " " << h << " " << c.top << "," << c.left << "-" << c.bottom << "," << c.right << " flags "
            << std::hex << flags << std::dec << " buf " << rows << "x" << cols;
    }

    // Give some windows that are not displayed yet a buffer of their own content.
    void maybe_pattern(int h) {
        if (model.is_open(h) && !model.windows[h].shown && chance(50)) give_pattern(model, h);
    }

    void step_create() {
        Corners c = some_corners(14, 40);
        std::uint16_t flags = some_flags();
        const char* title = TITLES[pick(0, 4)];
        int buf_rows = some_buffer_size(30), buf_cols = some_buffer_size(100);
        int scheme = chance(60) ? -1 : chance(90) ? pick(0, 9) : (chance(50) ? 10 : -2);
        int fill = chance(90) ? pick('a', 'z') : 0x100 + pick('a', 'z');
        log_window("create", 0, c, flags, buf_rows, buf_cols);
        log << " scheme " << scheme;
        int expected = model.create(c.top, c.left, c.bottom, c.right, title, flags, buf_rows, buf_cols, scheme, fill);
        std::int16_t got = win_create(std::int16_t(c.top), std::int16_t(c.left), std::int16_t(c.bottom),
                                      std::int16_t(c.right), title, flags, std::int16_t(buf_rows),
                                      std::int16_t(buf_cols), std::int16_t(scheme), std::int16_t(fill));
        ASSERT_EQ(got, expected);
        maybe_pattern(got);
    }

    // A slot that is not in use, mostly; sometimes any handle.
    std::int16_t some_free_handle() {
        std::vector<int> free;
        for (int h = 1; h < WINDOW_COUNT; ++h)
            if (!model.windows[h].open) free.push_back(h);
        if (free.empty() || chance(20)) return std::int16_t(pick(-1, WINDOW_COUNT));
        return std::int16_t(free[std::size_t(pick(0, std::min(int(free.size()), 5) - 1))]);
    }

    void step_setup() {
        std::int16_t h = some_free_handle();
        Corners c = some_corners(14, 40);
        std::uint16_t flags = some_flags();
        const char* title = TITLES[pick(0, 4)];
        int buf_rows = some_buffer_size(30), buf_cols = some_buffer_size(100);
        int fill = pick(0, 255), fill_attr = pick(0, 255), border_attr = pick(0, 255);
        int text_attr = pick(0, 255), title_attr = pick(0, 255);
        log_window("setup", h, c, flags, buf_rows, buf_cols);
        ASSERT_EQ(win_setup(h, flags, std::int16_t(c.top), std::int16_t(c.left), std::int16_t(c.bottom),
                            std::int16_t(c.right), std::int16_t(fill), std::int16_t(fill_attr),
                            std::int16_t(border_attr), std::int16_t(text_attr), 0, 0, std::int16_t(title_attr),
                            title, std::int16_t(buf_rows), std::int16_t(buf_cols)),
                  model.setup(h, flags, c.top, c.left, c.bottom, c.right, fill, fill_attr, border_attr, text_attr,
                              title_attr, title, buf_rows, buf_cols));
    }

    void step_open() {
        std::int16_t h = chance(70) ? some_free_handle() : some_handle();
        log << "open " << h;
        ASSERT_EQ(win_open(h), model.open(h));
        maybe_pattern(h);
    }

    // Characters into a window, sometimes from a cursor placed anywhere near its buffer and with
    // new margins.
    void step_write() {
        std::int16_t h = some_handle();
        if (model.is_open(h)) {
            ModelWindow& m = model.windows[h];
            WindowRecord& r = WindowTable[h];
            if (chance(50)) {
                m.cur_row = r.cur_row = std::int16_t(pick(-2, m.buf_rows + 1));
                m.cur_col = r.cur_col = std::int16_t(pick(-2, m.buf_cols + 1));
            }
            if ((m.flags & WIN_MARGINS) && chance(30)) {
                m.left_margin = r.left_margin = std::int16_t(pick(0, m.buf_cols - 1));
                m.right_margin = r.right_margin = std::int16_t(pick(m.left_margin, m.buf_cols - 1));
            }
            log << "cursor " << m.cur_row << "," << m.cur_col << " margins " << m.left_margin << "-"
                << m.right_margin << " ";
        }
        int count = pick(1, 40);
        log << "write " << count << " into " << h;
        for (int i = 0; i < count; ++i) {
            int ch = pick(0, 255), attr = chance(30) ? -1 : pick(0, 255);
            ASSERT_EQ(win_put_char(h, std::int16_t(ch), std::int16_t(attr)), model.put_char(h, ch, attr));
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
        int op = pick(1, 130);
        if (op > 120) return step_write();
        if (op > 112) return step_open();
        if (op > 100) return step_setup();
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

    void check_against_model() { ASSERT_EQ(model.difference(), ""); }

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

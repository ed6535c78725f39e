// Seeded random sequences of window operations checked after every step against the model of
// window_model.h: the windows, the stacking order and the current window by the lifecycle
// rules, and the expected picture composed from scratch.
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

// Any sequence of window operations (create, show, hide, select, move, close, close all) with
// any handles, corners, flags, buffer sizes, schemes, fills and titles, checked after every
// operation against the composition model of tests/window/window_model.h: the same results,
// the same current window, open count and stacking order, and ScreenImage and the screen both
// showing the background with every displayed window composed over it in stacking order.
//
// Input: one byte per operation, followed by the bytes that operation takes.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "console/pc.h"
#include "console/screen.h"
#include "fuzz/fuzz_input.h"
#include "support/fixture.h"
#include "window/stack.h"
#include "window/table.h"
#include "window/window_fixture.h"
#include "window/window_model.h"

namespace {

using namespace quorin;
using namespace quorin::test;

constexpr int MOST_OPERATIONS = 400;
constexpr std::size_t LONGEST_TITLE = 100;

using Input = quorin::fuzz::FuzzInput;

void require(bool holds, const char* what, int operation) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_windows: operation %d: %s\n", operation, what);
    std::abort();
}

// Titles live as long as their windows: the strings are kept until the next input.
std::deque<std::string> titles;

const char* take_title(Input& in) {
    switch (in.next() % 6) {
    case 0: return nullptr;
    case 1: return "";
    case 2: return "T";
    case 3: return "A much longer title than most windows here, longer than any window is wide.....";
    default: break;
    }
    std::string& title = titles.emplace_back();
    std::size_t length = in.next() % LONGEST_TITLE;
    for (std::size_t i = 0; i < length; ++i) {
        auto c = char(in.next());
        title += c ? c : 'x';  // a NUL would only end the title early
    }
    return title.c_str();
}

// Handles from -1 to WINDOW_COUNT: free slots, the base window and invalid numbers included.
std::int16_t take_handle(Input& in) { return std::int16_t(in.next() % (WINDOW_COUNT + 2) - 1); }

struct Corners {
    int top, left, bottom, right;
};

// Mostly on the screen and in order; every byte value reaches one step off the screen too.
Corners take_corners(Input& in) {
    int top = in.next() % 27 - 1, left = in.next() % 83 - 1;
    int height = in.next() % 28 - 2, width = in.next() % 84 - 2;
    return {top, left, top + height, left + width};
}

void create(Input& in, Model& model, int operation) {
    Corners c = take_corners(in);
    auto flags = std::uint16_t(in.next() | in.next() << 8);
    int buf_rows = in.next() % 40, buf_cols = in.next() % 120;
    int scheme = in.next() % 14 - 2;
    int fill = in.next() | (in.next() & 1) << 8;
    bool patterned = in.next() & 1;
    const char* title = take_title(in);
    int expected = model.create(c.top, c.left, c.bottom, c.right, title, flags, buf_rows, buf_cols,
                                scheme, fill);
    std::int16_t got = win_create(std::int16_t(c.top), std::int16_t(c.left), std::int16_t(c.bottom),
                                  std::int16_t(c.right), title, flags, std::int16_t(buf_rows),
                                  std::int16_t(buf_cols), std::int16_t(scheme), std::int16_t(fill));
    require(got == expected, "win_create's result differs from the model's", operation);
    // A window not displayed yet may get a buffer of its own content before it is.
    if (got > 0 && !(flags & WIN_SHOWN) && patterned) {
        WindowRecord& w = WindowTable[got];
        for (int r = 0; r < w.buf_rows; ++r)
            for (int col = 0; col < w.buf_cols; ++col)
                w.buffer[r * w.buf_cols + col] = pattern_cell(got, r, col);
        model.windows[got].patterned = true;
    }
}

void one_operation(Input& in, Model& model, int operation) {
    std::uint8_t op = in.next() % 8;
    if (op == 0) return create(in, model, operation);
    if (op == 7) {
        // Rare on purpose: it empties everything the other operations built.
        if (in.next() % 8 != 0) return;
        win_close_all(1);
        model.close_all();
        return;
    }
    std::int16_t h = take_handle(in);
    int got = 0, expected = 0;
    switch (op) {
    case 1: got = win_show(h); expected = model.show(h); break;
    case 2: got = win_hide(h); expected = model.hide(h); break;
    case 3: got = win_select(h); expected = model.select(h); break;
    case 4: got = win_close(h); expected = model.close(h); break;
    default: {
        Corners c = take_corners(in);
        got = win_move(h, std::int16_t(c.top), std::int16_t(c.left), std::int16_t(c.bottom),
                       std::int16_t(c.right));
        expected = model.move(h, c.top, c.left, c.bottom, c.right);
    }
    }
    require(got == expected, "a result differs from the model's", operation);
}

void check_against_model(const Model& model, int operation) {
    require(current_window == model.current, "the current window differs", operation);
    require(open_count == model.open_count, "the open count differs", operation);
    require(stack_order() == model.stack_text(), "the stacking order differs", operation);
    ScreenCells expected = model.picture();
    for (int i = 0; i < SCREEN_CELLS; ++i) {
        require(ScreenImage[std::size_t(i)] == expected[std::size_t(i)],
                "a cell of ScreenImage differs from the composed picture", operation);
        require(pc.video[std::size_t(i)] == ScreenImage[std::size_t(i)],
                "a cell of the screen differs from ScreenImage", operation);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reset_everything();
    titles.clear();
    paint_patterned_screen();
    screen_open(1);
    Model model;
    model.background = pc.video;
    Input in{data, size};
    for (int operation = 0; in.more() && operation < MOST_OPERATIONS; ++operation) {
        one_operation(in, model, operation);
        check_against_model(model, operation);
    }
    reset_everything();
    return 0;
}

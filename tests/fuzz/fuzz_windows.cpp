// SPDX-License-Identifier: MIT
// Any sequence of window operations (create, the inner steps win_setup and win_open, show, hide,
// select, move, close, close all) with any handles, corners, flags, buffer sizes, schemes,
// fills and titles, and of characters written into windows from any cursor, with any margins,
// checked after every operation against the model of tests/window/window_model.h: the same
// results, the same current window, open count and stacking order, every window's state,
// cursor and view, the buffer the operation wrote, and ScreenImage and the screen both showing
// the background with every displayed window composed over it in stacking order.
//
// Input: one byte per operation, followed by the bytes that operation takes.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include "fuzz/fuzz_input.h"
#include <quorin/output/char_path.h>
#include "support/fixture.h"
#include <quorin/window/stack.h>
#include <quorin/window/table.h>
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

// Any flags; with an odd byte, none of those whose characters the model does not follow.
std::uint16_t take_flags(Input& in) {
    auto flags = std::uint16_t(in.next() | in.next() << 8);
    if (in.next() & 1) flags &= std::uint16_t(~(WIN_TERMINAL | WIN_INSERT | WIN_WRAP));
    return flags;
}

// A window not displayed yet may get a buffer of its own content before it is.
void maybe_pattern(Input& in, Model& model, int h) {
    bool patterned = in.next() & 1;
    if (model.is_open(h) && !model.windows[h].shown && patterned) give_pattern(model, h);
}

void create(Input& in, Model& model, int operation) {
    Corners c = take_corners(in);
    std::uint16_t flags = take_flags(in);
    int buf_rows = in.next() % 40, buf_cols = in.next() % 120;
    int scheme = in.next() % 14 - 2;
    int fill = in.next() | (in.next() & 1) << 8;
    const char* title = take_title(in);
    int expected = model.create(c.top, c.left, c.bottom, c.right, title, flags, buf_rows, buf_cols,
                                scheme, fill);
    std::int16_t got = win_create(std::int16_t(c.top), std::int16_t(c.left), std::int16_t(c.bottom),
                                  std::int16_t(c.right), title, flags, std::int16_t(buf_rows),
                                  std::int16_t(buf_cols), std::int16_t(scheme), std::int16_t(fill));
    require(got == expected, "win_create's result differs from the model's", operation);
    maybe_pattern(in, model, got);
}

void setup(Input& in, Model& model, int operation) {
    std::int16_t h = take_handle(in);
    Corners c = take_corners(in);
    std::uint16_t flags = take_flags(in);
    int buf_rows = in.next() % 40, buf_cols = in.next() % 120;
    int fill = in.next(), fill_attr = in.next(), border_attr = in.next(), text_attr = in.next();
    int title_attr = in.next();
    const char* title = take_title(in);
    int expected = model.setup(h, flags, c.top, c.left, c.bottom, c.right, fill, fill_attr, border_attr,
                               text_attr, title_attr, title, buf_rows, buf_cols);
    int got = win_setup(h, flags, std::int16_t(c.top), std::int16_t(c.left), std::int16_t(c.bottom),
                        std::int16_t(c.right), std::int16_t(fill), std::int16_t(fill_attr),
                        std::int16_t(border_attr), std::int16_t(text_attr), 0, 0,
                        std::int16_t(title_attr), title, std::int16_t(buf_rows), std::int16_t(buf_cols));
    require(got == expected, "win_setup's result differs from the model's", operation);
}

// Places the cursor anywhere near the buffer and, under WIN_MARGINS, may set new margins, in
// the layer and the model alike; then writes characters, when the model follows the window's.
void write(Input& in, Model& model, std::int16_t h, int operation) {
    int count = in.next() % 48;
    bool place = in.next() & 1;
    int row = in.next() % 48 - 4, col = in.next() % 128 - 4;
    bool margins = in.next() & 1;
    int left = in.next(), right = in.next();
    if (!model.is_open(h)) {
        require(win_put_char(h, 'x', -1) == -1, "a window not in use took a character", operation);
        return;
    }
    ModelWindow& m = model.windows[h];
    WindowRecord& r = WindowTable[h];
    if (!Model::writable(m.flags)) return;
    if (place) {
        m.cur_row = r.cur_row = std::int16_t(row);
        m.cur_col = r.cur_col = std::int16_t(col);
    }
    if (margins && (m.flags & WIN_MARGINS)) {
        m.left_margin = r.left_margin = std::int16_t(left % m.buf_cols);
        m.right_margin = r.right_margin = std::int16_t(m.left_margin + right % (m.buf_cols - m.left_margin));
    }
    for (int i = 0; i < count && in.more(); ++i) {
        int ch = in.next(), attr = (in.next() & 1) ? -1 : in.next();
        require(win_put_char(h, std::int16_t(ch), std::int16_t(attr)) == model.put_char(h, ch, attr),
                "win_put_char's result differs from the model's", operation);
    }
}

// The window whose buffer the operation may have written, for the check; -1: none.
int one_operation(Input& in, Model& model, int operation) {
    std::uint8_t op = in.next() % 11;
    if (op == 0) {
        create(in, model, operation);
        return model.current;
    }
    if (op == 8) {
        setup(in, model, operation);
        return -1;
    }
    if (op == 7) {
        // Rare on purpose: it empties everything the other operations built.
        if (in.next() % 8 != 0) return -1;
        win_close_all(1);
        model.close_all();
        return -1;
    }
    std::int16_t h = take_handle(in);
    if (op == 9) {
        require(win_open(h) == model.open(h), "win_open's result differs from the model's", operation);
        maybe_pattern(in, model, h);
        return h;
    }
    if (op == 10) {
        write(in, model, h, operation);
        return h;
    }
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
    return -1;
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
        int written = one_operation(in, model, operation);
        std::string wrong = model.difference(written > 0 ? written : -1);
        require(wrong.empty(), wrong.c_str(), operation);
    }
    reset_everything();
    return 0;
}

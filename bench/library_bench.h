// SPDX-License-Identifier: MIT
// The library benchmarks, shared by the two sides: the same windows, the same text and the
// same keys for this layer and for ncurses (with its panel and form libraries), each bringing
// its screen to terminal bytes at the same points. Each side lives in a file of its own.
#pragma once

namespace quorin::bench {

// A window with a border, rows 5-19 and columns 10-59 (48 x 13 inside), scrolling, half
// covered by two windows above it: one over its top right, one over its bottom left.
struct Box {
    int top, left, bottom, right;
};
constexpr Box TEXT_WINDOW = {5, 10, 19, 59};
constexpr Box COVERS[2] = {{3, 35, 12, 70}, {12, 2, 21, 34}};
constexpr int TEXT_WIDTH = TEXT_WINDOW.right - TEXT_WINDOW.left - 1;
// Characters per iteration: whole lines of the inner width, flushed to the terminal after each.
constexpr int TEXT_LINES = 40;
constexpr int TEXT_CHARS = TEXT_LINES * TEXT_WIDTH;

// Ten bordered windows of 10 x 30, each one row down and four columns right of the last.
constexpr int STACKED = 10;
constexpr Box stacked_window(int i) { return {1 + 1 * i, 2 + 4 * i, 10 + 1 * i, 31 + 4 * i}; }

// A form of three text fields of 20 characters in a bordered window; each iteration types
// FORM_KEYS keys into the first field (a character, then Left, so the cursor stays inside)
// with the screen brought to the terminal after every key, then ends the form.
constexpr Box FORM_WINDOW = {4, 10, 12, 60};
constexpr int FORM_FIELDS = 3, FORM_FIELD_WIDTH = 20, FORM_FIELD_COL = 20;
constexpr int FORM_KEYS = 200;

// The ncurses side: each registers its benchmarks as "ncurses/<name>".
void register_ncurses_benchmarks();

}  // namespace quorin::bench

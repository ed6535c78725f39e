// SPDX-License-Identifier: MIT
// The frame of the demo (its title and status lines) and the helpers every screen shares.
#include <algorithm>
#include <string>

#include "demo/demo.h"
#include <quorin/output/cursor.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

std::int16_t title_window = -1;
std::int16_t status_window = -1;

// A one-row window across the screen without border or cursor, in the bar attribute.
std::int16_t bar_open(std::int16_t row) {
    std::int16_t w = win_create(row, 0, row, SCREEN_COLS - 1, nullptr, WIN_SHOWN, 0, 0, 0, ' ');
    if (w > 0) win_clear_window(w, DEMO_BAR_ATTR);
    return w;
}

}  // namespace

void demo_frame_open() {
    title_window = bar_open(DEMO_TITLE_ROW);
    status_window = bar_open(DEMO_STATUS_ROW);
}

void demo_title(const char* title) {
    if (title_window <= 0) return;
    std::string line = std::string(" quorin-demo  ") + title;
    demo_write_padded(title_window, 0, 0, line.c_str(), SCREEN_COLS - 1, DEMO_BAR_ATTR);
}

void demo_status(const char* keys) {
    if (status_window <= 0) return;
    win_clear_window(status_window, DEMO_BAR_ATTR);
    // The text goes out in runs of one attribute; a key name is the run between < and >.
    std::string run;
    std::int16_t col = 1;
    std::int16_t attr = DEMO_BAR_ATTR;
    auto flush = [&] {
        if (run.empty()) return;
        win_write_attr(status_window, 0, col, run.c_str(), attr);
        col = std::int16_t(col + run.size());
        run.clear();
    };
    for (const char* p = keys; *p != '\0' && col + std::int16_t(run.size()) < SCREEN_COLS - 1; ++p) {
        if (*p == '<' || *p == '>') {
            flush();
            attr = *p == '<' ? DEMO_BAR_KEY_ATTR : DEMO_BAR_ATTR;
        } else {
            run += *p;
        }
    }
    flush();
}

void demo_write_padded(std::int16_t w, std::int16_t row, std::int16_t col, const char* text,
                       std::int16_t width, std::int16_t attr) {
    if (!win_is_open(w)) return;
    if (attr == -1) attr = WindowTable[w].text_attr;
    std::string line(text);
    line.resize(std::size_t(std::max<std::int16_t>(width, 0)), ' ');
    win_write_attr(w, row, col, line.c_str(), attr);
}

DemoWindows::~DemoWindows() {
    for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) win_close(*it);
}

std::int16_t DemoWindows::keep(std::int16_t handle) {
    if (handle > 0) handles_.push_back(handle);
    return handle;
}

}  // namespace quorin

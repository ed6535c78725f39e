// SPDX-License-Identifier: MIT
#include <quorin/window/effects.h>

#include <algorithm>

#include <quorin/console/colours.h>
#include <quorin/console/pc.h>
#include <quorin/console/program_arguments.h>
#include <quorin/console/screen.h>
#include <quorin/window/border.h>
#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin {

std::int16_t effect_delay_base = 2000;
bool effects_immediate = false;
void (*effect_delay_observer)(std::int16_t count) = nullptr;

namespace {

// Per step, an explode moves its outline in one row and two columns, a grow frame out by as much.
constexpr int DELAY_PER_STEP = 200;

std::int16_t delay_count(int count) {
    return std::int16_t(std::clamp(count, int(INT16_MIN), int(INT16_MAX)));
}

void restore_inside(const Rect& r, const Rect& window) {
    if (r.inside(window))
        outline_restore(std::int16_t(r.top), std::int16_t(r.left), std::int16_t(r.bottom),
                        std::int16_t(r.right));
}

// One explode step rewrites a rectangle's outline and the column just inside each side, since
// the steps move two columns at a time.
void explode_step(const Rect& r, const Rect& window) {
    restore_inside(r, window);
    restore_inside({r.top, r.left + 1, r.bottom, r.left + 1}, window);
    restore_inside({r.top, r.right - 1, r.bottom, r.right - 1}, window);
}

Rect explode_ring(const Rect& w, int i) { return {w.top + i, w.left + 2 * i, w.bottom - i, w.right - 2 * i}; }

int explode_rings(const Rect& w) { return std::min(w.width() / 2, w.height()) / 2; }

bool single_line(const Rect& w) { return w.bottom <= w.top || w.right <= w.left; }

void restore_whole(const Rect& w) {
    outline_restore(std::int16_t(w.top), std::int16_t(w.left), std::int16_t(w.bottom),
                    std::int16_t(w.right));
}

void explode_open(const Rect& w) {
    if (single_line(w)) return restore_whole(w);
    int n = explode_rings(w);
    std::int16_t delay = delay_count(effect_delay_base - DELAY_PER_STEP * n);
    // Small windows take one ring per row or column instead; their delay stays as computed.
    if (n < 2) n = std::min(w.width(), w.height());
    for (int i = n; i >= 1; --i) {
        explode_step(explode_ring(w, i), w);
        effect_delay(delay);
    }
    explode_step(w, w);
}

void explode_close(const Rect& w) {
    if (single_line(w)) return restore_whole(w);
    int n = explode_rings(w);
    std::int16_t delay = delay_count(effect_delay_base - DELAY_PER_STEP * n);
    explode_step(w, w);
    for (int i = 1; i <= n; ++i) {
        effect_delay(delay);
        explode_step(explode_ring(w, i), w);
    }
}

int grow_frames(const Rect& w) { return std::min(w.width() / 2, w.height()); }

void grow_open(std::int16_t handle, const Rect& w) {
    int m = grow_frames(w);
    std::int16_t delay = delay_count(effect_delay_base - DELAY_PER_STEP * m);
    std::int16_t attr = WindowTable[handle].border_attr;
    for (int i = 1; i <= m - 1; ++i) {
        outline_draw(std::int16_t(w.top), std::int16_t(w.left), std::int16_t(w.top + i),
                     std::int16_t(w.left + 2 * i), attr);
        effect_delay(delay);
    }
    win_refresh(handle);
}

void grow_close(std::int16_t handle, const Rect& w) {
    int m = grow_frames(w);
    std::int16_t delay = delay_count(effect_delay_base - DELAY_PER_STEP * m);
    std::int16_t attr = WindowTable[handle].border_attr;
    for (int i = 1; i <= m - 1; ++i) {
        outline_draw(std::int16_t(w.top), std::int16_t(w.left), std::int16_t(w.bottom - i),
                     std::int16_t(w.right - 2 * i), attr);
        effect_delay(delay);
    }
    win_refresh_up(handle);
}

std::int16_t slide_delay(const Rect& w) {
    return delay_count(effect_delay_base / 2 - w.height() * w.width());
}

void write_image_row(int image_row, int screen_row, const Rect& w) {
    screen_write(std::int16_t(screen_row), std::int16_t(w.left),
                 &ScreenImage[std::size_t(image_row) * SCREEN_COLS + std::size_t(w.left)],
                 std::int16_t(w.width()));
}

// The bottom row enters first at the top edge; each step pushes what has entered down a row.
void slide_open(const Rect& w) {
    std::int16_t delay = slide_delay(w);
    for (int i = 0; i < w.height(); ++i) {
        if (i > 0)
            screen_scroll_down(std::int16_t(w.top), std::int16_t(w.left), std::int16_t(w.top + i),
                               std::int16_t(w.right), 1, screen_fill_attr);
        write_image_row(w.bottom - i, w.top, w);
        effect_delay(delay);
    }
}

// The rows move up and leave through the top edge; each uncovered bottom row is rewritten.
void slide_close(const Rect& w) {
    std::int16_t delay = slide_delay(w);
    for (int i = 0; i < w.height(); ++i) {
        if (i < w.height() - 1)
            screen_scroll_up(std::int16_t(w.top), std::int16_t(w.left), std::int16_t(w.bottom - i),
                             std::int16_t(w.right), 1, screen_fill_attr);
        write_image_row(w.bottom - i, w.bottom - i, w);
        effect_delay(delay);
    }
}

// Effects write straight to the screen from the ScreenImage; a rectangle off the screen (which
// the window manager never makes) is shown the plain way, which cuts it to the screen, and so
// is every window while effects are switched off.
std::uint16_t effect_played(const WindowRecord& win, const Rect& r) {
    if (effects_immediate || !r.inside(SCREEN_RECT)) return EFFECT_NONE;
    return win.flags & WIN_EFFECT;
}

}  // namespace

void effect_open(std::int16_t w) {
    const WindowRecord& win = WindowTable[w];
    Rect r = win_rect(win);
    switch (effect_played(win, r)) {
        case EFFECT_EXPLODE: explode_open(r); break;
        case EFFECT_GROW: grow_open(w, r); break;
        case EFFECT_SLIDE: slide_open(r); break;
        default: win_refresh(w); break;
    }
}

void effect_close(std::int16_t w) {
    const WindowRecord& win = WindowTable[w];
    Rect r = win_rect(win);
    switch (effect_played(win, r)) {
        case EFFECT_EXPLODE: explode_close(r); break;
        case EFFECT_GROW: grow_close(w, r); break;
        case EFFECT_SLIDE: slide_close(r); break;
        default: win_refresh_up(w); break;
    }
}

void effect_delay(std::int16_t count) {
    if (effect_delay_observer) effect_delay_observer(count);
    if (count <= 1) return;
    // The presenter shows the screen before it waits, so each step of an effect is seen.
    pc_sleep(long(count) * EFFECT_COUNT_MICROSECONDS);
}

void effects_from_environment() {
    if (environment_switch("QUORIN_NO_EFFECTS")) effects_immediate = true;
}

void effects_reset() {
    effect_delay_base = 2000;
    effects_immediate = false;
    effect_delay_observer = nullptr;
}

}  // namespace quorin

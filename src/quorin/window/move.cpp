// SPDX-License-Identifier: MIT
#include <quorin/window/move.h>

#include <quorin/console/keyboard.h>
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/hit.h>
#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin {

KeyCode move_quit_key = KC_ESC;

namespace {

constexpr char MOVE_HELP[] = " Use Arrows to Move Window -- Press End to Change Size -- Return to Quit";
constexpr char SIZE_HELP[] = " Use Arrows to Change Size -- Press End to Move Window -- Return to Quit";
static_assert(sizeof(MOVE_HELP) - 1 == 72 && sizeof(SIZE_HELP) - 1 == 72,
              "each help text covers the other completely");

// The status line: the bottom screen row less its last column, no border, no cursor.
constexpr std::int16_t STATUS_ROW = 24;
constexpr std::int16_t STATUS_LAST_COL = 78;
constexpr std::int16_t HELP_COL = 3;

// Where the frame may go and how large it may grow.
struct Bounds {
    std::int16_t low_row, low_col, high_row, high_col;
    std::int16_t border;  // width of the border, 0 or 1
    std::int16_t max_rows, max_cols;  // largest inner size
};

enum class Mode { move, size };

void show_help(std::int16_t status, Mode mode) {
    win_write_attr(status, 0, HELP_COL, mode == Mode::move ? MOVE_HELP : SIZE_HELP,
                   WindowTable[status].text_attr);
}

// The frame shifted by one cell: it keeps its size and never leaves the bounds.
Rect moved(Rect f, KeyCode key, const Bounds& b) {
    switch (key) {
    case KC_UP:
        if (f.top > b.low_row) --f.top, --f.bottom;
        break;
    case KC_DOWN:
        if (f.bottom < b.high_row) ++f.top, ++f.bottom;
        break;
    case KC_LEFT:
        if (f.left > b.low_col) --f.left, --f.right;
        break;
    case KC_RIGHT:
        if (f.right < b.high_col) ++f.left, ++f.right;
        break;
    default:
        break;
    }
    return f;
}

// The frame grown or shrunk by one cell at its bottom right corner: at least one inner row and
// column, never more than the largest inner size, never past the bounds.
Rect sized(Rect f, KeyCode key, const Bounds& b) {
    int inner_rows = f.bottom - f.top - 2 * b.border + 1;
    int inner_cols = f.right - f.left - 2 * b.border + 1;
    switch (key) {
    case KC_UP:
        if (f.top + 2 * b.border < f.bottom) --f.bottom;
        break;
    case KC_DOWN:
        if (inner_rows < b.max_rows && f.bottom < b.high_row) ++f.bottom;
        break;
    case KC_LEFT:
        if (f.left + 2 * b.border < f.right) --f.right;
        break;
    case KC_RIGHT:
        if (inner_cols < b.max_cols && f.right < b.high_col) ++f.right;
        break;
    default:
        break;
    }
    return f;
}

void draw_frame(const Rect& f, std::int16_t attr) {
    outline_draw(std::int16_t(f.top), std::int16_t(f.left), std::int16_t(f.bottom),
                 std::int16_t(f.right), attr);
}

void restore_frame(const Rect& f) {
    outline_restore(std::int16_t(f.top), std::int16_t(f.left), std::int16_t(f.bottom),
                    std::int16_t(f.right));
}

void redraw_frame(const Rect& old_frame, const Rect& new_frame, std::int16_t attr) {
    restore_frame(old_frame);
    draw_frame(new_frame, attr);
}

// A drag of the frame with the left button: from where the button went down on the frame's title
// row (moving it) or its lower right corner (sizing it), and the frame at that moment.
struct Drag {
    bool active = false;
    bool ends_tracking = false;  // the drag started the tracking, and its release ends it
    Mode mode = Mode::move;
    int anchor_row = 0, anchor_col = 0;
    Rect start{};
};

// The drag that a press of the left button at (row, col) starts on frame f with the grip there.
Drag drag_from(const Rect& f, WinGrip grip, int row, int col) {
    return Drag{grip != WIN_GRIP_NONE, false, grip == WIN_GRIP_SIZE ? Mode::size : Mode::move, row, col, f};
}

Rect stepped(const Rect& f, Mode mode, KeyCode key, const Bounds& b) {
    return mode == Mode::move ? moved(f, key, b) : sized(f, key, b);
}

// The edge a drag takes along: the top row or left column when moving, the bottom row or right
// column when sizing.
int dragged_edge(const Rect& f, Mode mode, bool rows) {
    if (mode == Mode::move) return rows ? f.top : f.left;
    return rows ? f.bottom : f.right;
}

// The frame taken, one arrow key's step at a time, towards `want` for its top (moving) or
// bottom (sizing) row, or for its left or right column, until it is there or may go no further:
// a drag keeps every rule of the keys.
Rect toward(Rect f, Mode mode, const Bounds& b, bool rows, int want) {
    for (;;) {
        const int at = dragged_edge(f, mode, rows);
        if (at == want) return f;
        const KeyCode key = rows ? (at < want ? KC_DOWN : KC_UP) : (at < want ? KC_RIGHT : KC_LEFT);
        const Rect next = stepped(f, mode, key, b);
        if (next == f) return f;
        f = next;
    }
}

// Where the frame goes when the mouse, dragging, is at (row, col): moved or sized by as many
// cells as the mouse has come from where the drag began.
Rect dragged(const Rect& f, const Drag& d, int row, int col, const Bounds& b) {
    const int want_row = dragged_edge(d.start, d.mode, true) + row - d.anchor_row;
    const int want_col = dragged_edge(d.start, d.mode, false) + col - d.anchor_col;
    return toward(toward(f, d.mode, b, true, want_row), d.mode, b, false, want_col);
}

// Acts on keys until Return, the end key or the quit key, and follows drags of the mouse; the
// frame's last position is left in `frame`. A tracking that a drag started ends with its release.
void track_keys(Rect& frame, const Bounds& bounds, std::int16_t frame_attr, KeyCode end_key,
                std::int16_t status, Drag drag) {
    Mode mode = Mode::move;
    for (;;) {
        KeyCode key = key_get();
        if (key == KC_ENTER) return;
        Rect next = frame;
        if (key == KC_END) {
            mode = mode == Mode::move ? Mode::size : Mode::move;
            show_help(status, mode);
        } else if (key == KC_MOUSE_LEFT_DOWN) {
            drag = drag_from(frame, frame_grip(frame, mouse_row, mouse_col), mouse_row, mouse_col);
        } else if (key == KC_MOUSE_LEFT_DRAG && drag.active) {
            next = dragged(frame, drag, mouse_row, mouse_col, bounds);
        } else if (key == KC_MOUSE_LEFT_UP && drag.active) {
            if (drag.ends_tracking) return;
            drag.active = false;
        } else {
            next = stepped(frame, mode, key, bounds);
        }
        if (next != frame) {
            redraw_frame(frame, next, frame_attr);
            frame = next;
        }
        if (key == end_key || key == move_quit_key) return;
    }
}

std::int16_t track(Rect& frame, const Bounds& bounds, std::int16_t frame_attr, KeyCode end_key, const Drag& drag) {
    // The status window becomes the current window; having no cursor, it keeps the hardware
    // cursor hidden while the operator works.
    std::int16_t status = win_create_sized(STATUS_ROW, 0, STATUS_ROW, STATUS_LAST_COL, nullptr,
                                           WIN_SHOWN, 1, STATUS_LAST_COL + 1);
    if (status < 0) return -3;
    // Output from hooks that run while the operator works must not show through the windows
    // above the one it writes to.
    std::int16_t saved_overlap_check = overlap_check;
    overlap_check = 1;
    // Whoever calls, the move key must reach the loop (where it may be the end key) instead of
    // starting a move of the status window from inside key_get.
    std::int16_t saved_move_busy = move_busy;
    move_busy = 1;
    draw_frame(frame, frame_attr);
    show_help(status, Mode::move);
    track_keys(frame, bounds, frame_attr, end_key, status, drag);
    move_busy = saved_move_busy;
    overlap_check = saved_overlap_check;
    restore_frame(frame);
    win_close(status);
    return 0;
}

// The interactive move of a displayed window, by the keys alone or from a drag.
std::int16_t move_window(std::int16_t w, Drag drag) {
    if (!win_is_shown(w)) return -1;
    const WindowRecord& window = WindowTable[w];
    if (window.flags & WIN_FIXED) return -2;
    // Marks the whole move, the final win_move and its effects included, as running.
    move_busy = 1;
    const Rect was = win_rect(window);
    Rect frame = was;
    track(frame, Bounds{0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, win_border_width(window), window.buf_rows, window.buf_cols},
          window.border_attr, move_hotkey, drag);
    // Even unchanged corners hide and show the window again, with its effects, after the move
    // key; a drag that changed nothing leaves the window be.
    if (!drag.ends_tracking || frame != was)
        win_move(w, std::int16_t(frame.top), std::int16_t(frame.left), std::int16_t(frame.bottom), std::int16_t(frame.right));
    move_busy = 0;
    return 0;
}

}  // namespace

std::int16_t track_rectangle(std::int16_t& top, std::int16_t& left, std::int16_t& bottom,
                             std::int16_t& right, std::int16_t low_row, std::int16_t low_col,
                             std::int16_t high_row, std::int16_t high_col, std::int16_t frame_attr,
                             std::int16_t border, std::int16_t max_rows, std::int16_t max_cols,
                             KeyCode end_key) {
    Rect frame{top, left, bottom, right};
    std::int16_t result = track(frame, Bounds{low_row, low_col, high_row, high_col, border, max_rows, max_cols},
                                frame_attr, end_key, Drag{});
    top = std::int16_t(frame.top);
    left = std::int16_t(frame.left);
    bottom = std::int16_t(frame.bottom);
    right = std::int16_t(frame.right);
    return result;
}

std::int16_t win_move_interactive(std::int16_t w) { return move_window(w, Drag{}); }

std::int16_t win_drag(std::int16_t w) {
    if (!win_is_shown(w)) return -1;
    // A grip that another window covers is not what the press was on.
    const bool on_top = win_hit(mouse_row, mouse_col).window == w;
    const WinGrip grip = on_top ? win_grip(w, mouse_row, mouse_col) : WIN_GRIP_NONE;
    Drag drag = drag_from(win_rect(WindowTable[w]), grip, mouse_row, mouse_col);
    if (!drag.active) return -4;
    drag.ends_tracking = true;
    return move_window(w, drag);
}

void move_reset() { move_quit_key = KC_ESC; }

}  // namespace quorin

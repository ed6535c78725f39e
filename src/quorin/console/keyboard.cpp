// SPDX-License-Identifier: MIT
#include <quorin/console/keyboard.h>

#include <utility>

#include <quorin/console/pc.h>
#include <quorin/output/cursor.h>
#include <quorin/window/move.h>
#include <quorin/window/table.h>

namespace quorin {

KeyQueue key_queue;
std::int16_t mouse_row = -1;
std::int16_t mouse_col = -1;
MouseHook mouse_hook = nullptr;
KeyCode hotkey = KC_F1;
std::int16_t hotkey_context = 0;
Routine hotkey_hook = nullptr;
std::int16_t hotkey_busy = 0;
KeyCode move_hotkey = KC_F2;
std::int16_t move_busy = 0;
Routine idle_hook = nullptr;
std::int32_t idle_pace_ms = IDLE_PACE_DEFAULT_MS;
std::int16_t prompt_row = 0;
std::int16_t prompt_col = 0;

namespace {

void mouse_cell_set(MouseCell cell) {
    mouse_row = cell.row;
    mouse_col = cell.col;
}

KeyCode queue_take() {
    KeyCode oldest = key_queue.keys[0];
    if (key_is_mouse(oldest)) mouse_cell_set(key_queue.cells[0]);
    for (int i = 1; i < key_queue.count; ++i) {
        key_queue.keys[i - 1] = key_queue.keys[i];
        key_queue.cells[i - 1] = key_queue.cells[i];
    }
    --key_queue.count;
    return oldest;
}

// The idle hook runs back to back while nothing is typed. Every turn asks the keyboard again:
// the presenter only blocks briefly on a "no" that follows a "no", so the hook keeps running.
void wait_for_keyboard() {
    while (!dos_key_waiting())
        if (idle_hook) idle_hook();
}

// An extended key arrives as 0 followed by its scan code (dos_key_append), a mouse event
// followed by the row and the column of its cell.
KeyCode read_whole_key() {
    std::uint8_t ch = dos_read_key();
    if (ch != 0) return ch;
    const KeyCode key = extended_key(dos_read_key());
    if (!key_is_mouse(key)) return key;
    const std::uint8_t row = dos_read_key();
    const std::uint8_t col = dos_read_key();
    mouse_cell_set(MouseCell{row, col});
    return key;
}

// The next key or mouse event; 0 when the mouse hook dropped the event. Once it is whole, the
// presenter may look ahead for its own keys among what has been typed since.
KeyCode read_keyboard() {
    const KeyCode key = read_whole_key();
    if (pc.presenter) pc.presenter->key_taken();
    return key_is_mouse(key) && mouse_hook ? mouse_hook(key) : key;
}

bool is_hotkey(KeyCode key) {
    return hotkey_context != 0 && hotkey_hook != nullptr && hotkey_busy == 0 && key == hotkey;
}

// The hook may write anywhere on the screen; the cursor goes back to where the interrupted
// operation left it.
void run_hotkey_hook() {
    std::int16_t kept_row = screen_cur_row;
    std::int16_t kept_col = screen_cur_col;
    hotkey_busy = 1;
    hotkey_hook();
    hotkey_busy = 0;
    cursor_set(kept_row, kept_col);
}

// No KeyCode is 0, so a move key of 0 never matches.
bool is_move_key(KeyCode key) { return open_count > 0 && move_busy == 0 && key == move_hotkey; }

void run_move() {
    win_move_interactive(current_window);
    const WindowRecord& w = WindowTable[current_window];
    cursor_set(w.cur_row, w.cur_col);
}

}  // namespace

KeyCode key_get() {
    if (key_queue.count > 0) return queue_take();
    for (;;) {
        wait_for_keyboard();
        KeyCode key = read_keyboard();
        if (key == 0)
            continue;
        if (is_hotkey(key))
            run_hotkey_hook();
        else if (is_move_key(key))
            run_move();
        else
            return key;
    }
}

std::int16_t key_push(KeyCode key) {
    if (key_queue.count >= KEY_QUEUE_SIZE) return -1;
    key_queue.cells[key_queue.count] = key_is_mouse(key) ? MouseCell{mouse_row, mouse_col} : MouseCell{};
    key_queue.keys[key_queue.count++] = key;
    return 0;
}

// A drain never waits: its "no" may follow the "no" that ended another loop (the banner's wait
// is followed by a flush), and a wait there would hold the program up until the next idle turn.
void keyboard_flush() {
    while (dos_key_waiting_now()) dos_read_discard();
}

KeyCode key_set_hotkey(KeyCode key) { return std::exchange(hotkey, key); }

std::int16_t key_set_hotkey_context(std::int16_t context) { return std::exchange(hotkey_context, context); }

Routine key_set_hotkey_hook(Routine hook) { return std::exchange(hotkey_hook, hook); }

Routine key_set_idle_hook(Routine hook) { return std::exchange(idle_hook, hook); }

std::int32_t key_set_idle_pace(std::int32_t pace_ms) { return std::exchange(idle_pace_ms, pace_ms); }

KeyCode key_set_move_hotkey(KeyCode key) { return std::exchange(move_hotkey, key); }

MouseHook key_set_mouse_hook(MouseHook hook) { return std::exchange(mouse_hook, hook); }

std::int16_t prompt_set_position(std::int16_t row, std::int16_t col) {
    // Row in the high byte, column in the low, wrapping in 16 bits as callers unpack it.
    auto previous = std::int16_t((prompt_row << 8) + prompt_col);
    prompt_row = row;
    prompt_col = col;
    return previous;
}

void keyboard_reset() {
    key_queue = KeyQueue{};
    mouse_row = mouse_col = -1;
    mouse_hook = nullptr;
    hotkey = KC_F1;
    hotkey_context = 0;
    hotkey_hook = nullptr;
    hotkey_busy = 0;
    move_hotkey = KC_F2;
    move_busy = 0;
    idle_hook = nullptr;
    idle_pace_ms = IDLE_PACE_DEFAULT_MS;
    prompt_row = 0;
    prompt_col = 0;
}

}  // namespace quorin

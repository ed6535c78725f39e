// SPDX-License-Identifier: MIT
// Keyboard input: the push-back queue, the wait with the idle hook, and the two keys caught on
// the way (the hot key and the move key). All key input of the system goes through key_get.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>

namespace quorin {

// Keys as they arrive: characters as themselves, extended keys as 256 + the scan code of the
// PC's enhanced keyboard (DOS hands them out as 0 and the scan code). Named below is every
// key the terminal's key decoder produces that is not a printable character.
constexpr KeyCode KC_CTRL_C = 3;
constexpr KeyCode KC_BACKSPACE = 8;
constexpr KeyCode KC_TAB = 9;
constexpr KeyCode KC_LINE_FEED = 10;
constexpr KeyCode KC_ENTER = 13;
constexpr KeyCode KC_ESC = 27;

// Function keys, alone and with Shift, Ctrl or Alt held.
constexpr KeyCode KC_F1 = 256 + 0x3B, KC_F2 = 256 + 0x3C, KC_F3 = 256 + 0x3D, KC_F4 = 256 + 0x3E;
constexpr KeyCode KC_F5 = 256 + 0x3F, KC_F6 = 256 + 0x40, KC_F7 = 256 + 0x41, KC_F8 = 256 + 0x42;
constexpr KeyCode KC_F9 = 256 + 0x43, KC_F10 = 256 + 0x44, KC_F11 = 256 + 0x85, KC_F12 = 256 + 0x86;
constexpr KeyCode KC_SHIFT_F1 = 256 + 0x54, KC_SHIFT_F2 = 256 + 0x55, KC_SHIFT_F3 = 256 + 0x56;
constexpr KeyCode KC_SHIFT_F4 = 256 + 0x57, KC_SHIFT_F5 = 256 + 0x58, KC_SHIFT_F6 = 256 + 0x59;
constexpr KeyCode KC_SHIFT_F7 = 256 + 0x5A, KC_SHIFT_F8 = 256 + 0x5B, KC_SHIFT_F9 = 256 + 0x5C;
constexpr KeyCode KC_SHIFT_F10 = 256 + 0x5D, KC_SHIFT_F11 = 256 + 0x87, KC_SHIFT_F12 = 256 + 0x88;
constexpr KeyCode KC_CTRL_F1 = 256 + 0x5E, KC_CTRL_F2 = 256 + 0x5F, KC_CTRL_F3 = 256 + 0x60;
constexpr KeyCode KC_CTRL_F4 = 256 + 0x61, KC_CTRL_F5 = 256 + 0x62, KC_CTRL_F6 = 256 + 0x63;
constexpr KeyCode KC_CTRL_F7 = 256 + 0x64, KC_CTRL_F8 = 256 + 0x65, KC_CTRL_F9 = 256 + 0x66;
constexpr KeyCode KC_CTRL_F10 = 256 + 0x67, KC_CTRL_F11 = 256 + 0x89, KC_CTRL_F12 = 256 + 0x8A;
constexpr KeyCode KC_ALT_F1 = 256 + 0x68, KC_ALT_F2 = 256 + 0x69, KC_ALT_F3 = 256 + 0x6A;
constexpr KeyCode KC_ALT_F4 = 256 + 0x6B, KC_ALT_F5 = 256 + 0x6C, KC_ALT_F6 = 256 + 0x6D;
constexpr KeyCode KC_ALT_F7 = 256 + 0x6E, KC_ALT_F8 = 256 + 0x6F, KC_ALT_F9 = 256 + 0x70;
constexpr KeyCode KC_ALT_F10 = 256 + 0x71, KC_ALT_F11 = 256 + 0x8B, KC_ALT_F12 = 256 + 0x8C;

// The editing keys, alone (with Shift they are the same) and with Ctrl or Alt held.
constexpr KeyCode KC_HOME = 256 + 0x47, KC_UP = 256 + 0x48, KC_PGUP = 256 + 0x49;
constexpr KeyCode KC_LEFT = 256 + 0x4B, KC_RIGHT = 256 + 0x4D, KC_END = 256 + 0x4F;
constexpr KeyCode KC_DOWN = 256 + 0x50, KC_PGDN = 256 + 0x51, KC_INS = 256 + 0x52;
constexpr KeyCode KC_DEL = 256 + 0x53;
constexpr KeyCode KC_CTRL_HOME = 256 + 0x77, KC_CTRL_UP = 256 + 0x8D, KC_CTRL_PGUP = 256 + 0x84;
constexpr KeyCode KC_CTRL_LEFT = 256 + 0x73, KC_CTRL_RIGHT = 256 + 0x74, KC_CTRL_END = 256 + 0x75;
constexpr KeyCode KC_CTRL_DOWN = 256 + 0x91, KC_CTRL_PGDN = 256 + 0x76, KC_CTRL_INS = 256 + 0x92;
constexpr KeyCode KC_CTRL_DEL = 256 + 0x93;
constexpr KeyCode KC_ALT_HOME = 256 + 0x97, KC_ALT_UP = 256 + 0x98, KC_ALT_PGUP = 256 + 0x99;
constexpr KeyCode KC_ALT_LEFT = 256 + 0x9B, KC_ALT_RIGHT = 256 + 0x9D, KC_ALT_END = 256 + 0x9F;
constexpr KeyCode KC_ALT_DOWN = 256 + 0xA0, KC_ALT_PGDN = 256 + 0xA1, KC_ALT_INS = 256 + 0xA2;
constexpr KeyCode KC_ALT_DEL = 256 + 0xA3;

// Alt with a letter (Shift makes no difference), a digit, '-', '=', Backspace, Enter or Tab.
constexpr KeyCode KC_ALT_A = 256 + 0x1E, KC_ALT_B = 256 + 0x30, KC_ALT_C = 256 + 0x2E;
constexpr KeyCode KC_ALT_D = 256 + 0x20, KC_ALT_E = 256 + 0x12, KC_ALT_F = 256 + 0x21;
constexpr KeyCode KC_ALT_G = 256 + 0x22, KC_ALT_H = 256 + 0x23, KC_ALT_I = 256 + 0x17;
constexpr KeyCode KC_ALT_J = 256 + 0x24, KC_ALT_K = 256 + 0x25, KC_ALT_L = 256 + 0x26;
constexpr KeyCode KC_ALT_M = 256 + 0x32, KC_ALT_N = 256 + 0x31, KC_ALT_O = 256 + 0x18;
constexpr KeyCode KC_ALT_P = 256 + 0x19, KC_ALT_Q = 256 + 0x10, KC_ALT_R = 256 + 0x13;
constexpr KeyCode KC_ALT_S = 256 + 0x1F, KC_ALT_T = 256 + 0x14, KC_ALT_U = 256 + 0x16;
constexpr KeyCode KC_ALT_V = 256 + 0x2F, KC_ALT_W = 256 + 0x11, KC_ALT_X = 256 + 0x2D;
constexpr KeyCode KC_ALT_Y = 256 + 0x15, KC_ALT_Z = 256 + 0x2C;
constexpr KeyCode KC_ALT_0 = 256 + 0x81, KC_ALT_1 = 256 + 0x78, KC_ALT_2 = 256 + 0x79;
constexpr KeyCode KC_ALT_3 = 256 + 0x7A, KC_ALT_4 = 256 + 0x7B, KC_ALT_5 = 256 + 0x7C;
constexpr KeyCode KC_ALT_6 = 256 + 0x7D, KC_ALT_7 = 256 + 0x7E, KC_ALT_8 = 256 + 0x7F;
constexpr KeyCode KC_ALT_9 = 256 + 0x80;
constexpr KeyCode KC_ALT_MINUS = 256 + 0x82, KC_ALT_EQUALS = 256 + 0x83;
constexpr KeyCode KC_ALT_BACKSPACE = 256 + 0x0E, KC_ALT_ENTER = 256 + 0x1C, KC_ALT_TAB = 256 + 0xA5;

// Shift-Tab, and Ctrl-@ (the NUL byte), which DOS reports as an extended key.
constexpr KeyCode KC_SHIFT_TAB = 256 + 0x0F, KC_CTRL_AT = 256 + 0x03;

// Mouse events, delivered when the presenter reports the mouse: a button pressed (DOWN),
// released (UP) or moved with it held (DRAG), and the wheel turned. They come through the key
// queue in order with the keys; the screen cell of the event handed out last is in mouse_row
// and mouse_col. On the keyboard's input they travel as 0, the code's scan byte, the row and
// the column (pc_mouse).
constexpr KeyCode KC_MOUSE_LEFT_DOWN = 256 + 0xE0, KC_MOUSE_LEFT_UP = 256 + 0xE1;
constexpr KeyCode KC_MOUSE_LEFT_DRAG = 256 + 0xE2;
constexpr KeyCode KC_MOUSE_MIDDLE_DOWN = 256 + 0xE3, KC_MOUSE_MIDDLE_UP = 256 + 0xE4;
constexpr KeyCode KC_MOUSE_MIDDLE_DRAG = 256 + 0xE5;
constexpr KeyCode KC_MOUSE_RIGHT_DOWN = 256 + 0xE6, KC_MOUSE_RIGHT_UP = 256 + 0xE7;
constexpr KeyCode KC_MOUSE_RIGHT_DRAG = 256 + 0xE8;
constexpr KeyCode KC_MOUSE_WHEEL_UP = 256 + 0xE9, KC_MOUSE_WHEEL_DOWN = 256 + 0xEA;

constexpr bool key_is_mouse(KeyCode key) { return key >= KC_MOUSE_LEFT_DOWN && key <= KC_MOUSE_WHEEL_DOWN; }

constexpr int KEY_QUEUE_SIZE = 99;

// How often a wait for input wakes while nothing is typed, so that the idle hook (and any loop
// that asks "is a key waiting" while it watches the clock) runs: at every multiple of the pace
// on the real clock, counted in milliseconds from the start of 1970. A pace of 1000 wakes as
// each second begins; 0 or less wakes for input only. Headless, the waits never block.
constexpr std::int32_t IDLE_PACE_DEFAULT_MS = 100;

// A screen cell, row and column from 0; -1, -1 before any mouse event.
struct MouseCell {
    std::int16_t row = -1, col = -1;
    friend bool operator==(const MouseCell&, const MouseCell&) = default;
};

struct KeyQueue {
    std::int16_t count = 0;
    KeyCode keys[KEY_QUEUE_SIZE] = {};    // oldest first
    MouseCell cells[KEY_QUEUE_SIZE] = {};  // beside a mouse event: where it happened
};

// Turns a mouse event read from the keyboard into what key_get hands out: the event itself
// (its cell in mouse_row, mouse_col), another key (a click on a key hint as that key), or 0 to
// drop it. Keys pushed back are handed out as they were pushed, without the hook.
using MouseHook = KeyCode (*)(KeyCode event);

extern KeyQueue key_queue;
extern std::int16_t mouse_row, mouse_col;  // cell of the last mouse event key_get handed out
extern MouseHook mouse_hook;               // none: every event is handed out as it came
extern KeyCode hotkey;               // calls hotkey_hook (F1)
extern std::int16_t hotkey_context;  // 0 switches the hot key off
extern Routine hotkey_hook;
extern std::int16_t hotkey_busy;     // 1 while hotkey_hook runs
extern KeyCode move_hotkey;          // starts win_move_interactive (F2); 0 = none
extern std::int16_t move_busy;       // 1 while win_move_interactive runs
extern Routine idle_hook;            // called over and over while waiting for a key
extern std::int32_t idle_pace_ms;    // how often the wait wakes for it (IDLE_PACE_DEFAULT_MS)
extern std::int16_t prompt_row, prompt_col;  // where forms show the prompt of the edited field

// The next key: pushed-back keys first, else the keyboard, calling the idle hook while waiting;
// the hot key and the move key are consumed on the way.
KeyCode key_get();
// Queues a key for key_get: 0, or -1 when 99 keys already wait (the key is dropped). A mouse
// event keeps its cell: the one in mouse_row and mouse_col when it is pushed, which key_get
// puts back there when it hands the event out again.
std::int16_t key_push(KeyCode key);
// Discards every key waiting at the keyboard; the push-back queue is untouched.
void keyboard_flush();

// Setters store their argument unchecked and return the previous value.
KeyCode key_set_hotkey(KeyCode key);
std::int16_t key_set_hotkey_context(std::int16_t context);
Routine key_set_hotkey_hook(Routine hook);
Routine key_set_idle_hook(Routine hook);
std::int32_t key_set_idle_pace(std::int32_t pace_ms);
KeyCode key_set_move_hotkey(KeyCode key);
MouseHook key_set_mouse_hook(MouseHook hook);
// Returns the previous position as row * 256 + column.
std::int16_t prompt_set_position(std::int16_t row, std::int16_t col);

// Empties the push-back queue and gives every setting, hook and flag its initial value.
void keyboard_reset();

}  // namespace quorin

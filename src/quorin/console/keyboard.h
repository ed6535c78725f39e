// SPDX-License-Identifier: MIT
// Keyboard input: the push-back queue, the wait with the idle hook, and the two keys caught on
// the way (the hot key and the move key). All key input of the system goes through key_get.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>

namespace quorin {

// Keys as they arrive: characters as themselves, extended keys by the scan code of the PC's
// enhanced keyboard (extended_key; DOS hands them out as 0 and the scan code). Named below is
// every key the terminal's key decoder produces that is not a printable character.
constexpr KeyCode KC_CTRL_C = 3;
constexpr KeyCode KC_BACKSPACE = 8;
constexpr KeyCode KC_TAB = 9;
constexpr KeyCode KC_LINE_FEED = 10;
constexpr KeyCode KC_ENTER = 13;
constexpr KeyCode KC_ESC = 27;

// Function keys, alone and with Shift, Ctrl or Alt held.
constexpr KeyCode KC_F1 = extended_key(0x3B), KC_F2 = extended_key(0x3C), KC_F3 = extended_key(0x3D);
constexpr KeyCode KC_F4 = extended_key(0x3E), KC_F5 = extended_key(0x3F), KC_F6 = extended_key(0x40);
constexpr KeyCode KC_F7 = extended_key(0x41), KC_F8 = extended_key(0x42), KC_F9 = extended_key(0x43);
constexpr KeyCode KC_F10 = extended_key(0x44), KC_F11 = extended_key(0x85), KC_F12 = extended_key(0x86);
constexpr KeyCode KC_SHIFT_F1 = extended_key(0x54), KC_SHIFT_F2 = extended_key(0x55);
constexpr KeyCode KC_SHIFT_F3 = extended_key(0x56), KC_SHIFT_F4 = extended_key(0x57);
constexpr KeyCode KC_SHIFT_F5 = extended_key(0x58), KC_SHIFT_F6 = extended_key(0x59);
constexpr KeyCode KC_SHIFT_F7 = extended_key(0x5A), KC_SHIFT_F8 = extended_key(0x5B);
constexpr KeyCode KC_SHIFT_F9 = extended_key(0x5C), KC_SHIFT_F10 = extended_key(0x5D);
constexpr KeyCode KC_SHIFT_F11 = extended_key(0x87), KC_SHIFT_F12 = extended_key(0x88);
constexpr KeyCode KC_CTRL_F1 = extended_key(0x5E), KC_CTRL_F2 = extended_key(0x5F);
constexpr KeyCode KC_CTRL_F3 = extended_key(0x60), KC_CTRL_F4 = extended_key(0x61);
constexpr KeyCode KC_CTRL_F5 = extended_key(0x62), KC_CTRL_F6 = extended_key(0x63);
constexpr KeyCode KC_CTRL_F7 = extended_key(0x64), KC_CTRL_F8 = extended_key(0x65);
constexpr KeyCode KC_CTRL_F9 = extended_key(0x66), KC_CTRL_F10 = extended_key(0x67);
constexpr KeyCode KC_CTRL_F11 = extended_key(0x89), KC_CTRL_F12 = extended_key(0x8A);
constexpr KeyCode KC_ALT_F1 = extended_key(0x68), KC_ALT_F2 = extended_key(0x69);
constexpr KeyCode KC_ALT_F3 = extended_key(0x6A), KC_ALT_F4 = extended_key(0x6B);
constexpr KeyCode KC_ALT_F5 = extended_key(0x6C), KC_ALT_F6 = extended_key(0x6D);
constexpr KeyCode KC_ALT_F7 = extended_key(0x6E), KC_ALT_F8 = extended_key(0x6F);
constexpr KeyCode KC_ALT_F9 = extended_key(0x70), KC_ALT_F10 = extended_key(0x71);
constexpr KeyCode KC_ALT_F11 = extended_key(0x8B), KC_ALT_F12 = extended_key(0x8C);

// The editing keys, alone (with Shift they are the same) and with Ctrl or Alt held.
constexpr KeyCode KC_HOME = extended_key(0x47), KC_END = extended_key(0x4F);
constexpr KeyCode KC_UP = extended_key(0x48), KC_DOWN = extended_key(0x50);
constexpr KeyCode KC_LEFT = extended_key(0x4B), KC_RIGHT = extended_key(0x4D);
constexpr KeyCode KC_PGUP = extended_key(0x49), KC_PGDN = extended_key(0x51);
constexpr KeyCode KC_INS = extended_key(0x52), KC_DEL = extended_key(0x53);
constexpr KeyCode KC_CTRL_HOME = extended_key(0x77), KC_CTRL_END = extended_key(0x75);
constexpr KeyCode KC_CTRL_UP = extended_key(0x8D), KC_CTRL_DOWN = extended_key(0x91);
constexpr KeyCode KC_CTRL_LEFT = extended_key(0x73), KC_CTRL_RIGHT = extended_key(0x74);
constexpr KeyCode KC_CTRL_PGUP = extended_key(0x84), KC_CTRL_PGDN = extended_key(0x76);
constexpr KeyCode KC_CTRL_INS = extended_key(0x92), KC_CTRL_DEL = extended_key(0x93);
constexpr KeyCode KC_ALT_HOME = extended_key(0x97), KC_ALT_END = extended_key(0x9F);
constexpr KeyCode KC_ALT_UP = extended_key(0x98), KC_ALT_DOWN = extended_key(0xA0);
constexpr KeyCode KC_ALT_LEFT = extended_key(0x9B), KC_ALT_RIGHT = extended_key(0x9D);
constexpr KeyCode KC_ALT_PGUP = extended_key(0x99), KC_ALT_PGDN = extended_key(0xA1);
constexpr KeyCode KC_ALT_INS = extended_key(0xA2), KC_ALT_DEL = extended_key(0xA3);

// Alt with a letter (Shift makes no difference), a digit, '-', '=', Backspace, Enter or Tab.
constexpr KeyCode KC_ALT_A = extended_key(0x1E), KC_ALT_B = extended_key(0x30);
constexpr KeyCode KC_ALT_C = extended_key(0x2E), KC_ALT_D = extended_key(0x20);
constexpr KeyCode KC_ALT_E = extended_key(0x12), KC_ALT_F = extended_key(0x21);
constexpr KeyCode KC_ALT_G = extended_key(0x22), KC_ALT_H = extended_key(0x23);
constexpr KeyCode KC_ALT_I = extended_key(0x17), KC_ALT_J = extended_key(0x24);
constexpr KeyCode KC_ALT_K = extended_key(0x25), KC_ALT_L = extended_key(0x26);
constexpr KeyCode KC_ALT_M = extended_key(0x32), KC_ALT_N = extended_key(0x31);
constexpr KeyCode KC_ALT_O = extended_key(0x18), KC_ALT_P = extended_key(0x19);
constexpr KeyCode KC_ALT_Q = extended_key(0x10), KC_ALT_R = extended_key(0x13);
constexpr KeyCode KC_ALT_S = extended_key(0x1F), KC_ALT_T = extended_key(0x14);
constexpr KeyCode KC_ALT_U = extended_key(0x16), KC_ALT_V = extended_key(0x2F);
constexpr KeyCode KC_ALT_W = extended_key(0x11), KC_ALT_X = extended_key(0x2D);
constexpr KeyCode KC_ALT_Y = extended_key(0x15), KC_ALT_Z = extended_key(0x2C);
constexpr KeyCode KC_ALT_0 = extended_key(0x81), KC_ALT_1 = extended_key(0x78);
constexpr KeyCode KC_ALT_2 = extended_key(0x79), KC_ALT_3 = extended_key(0x7A);
constexpr KeyCode KC_ALT_4 = extended_key(0x7B), KC_ALT_5 = extended_key(0x7C);
constexpr KeyCode KC_ALT_6 = extended_key(0x7D), KC_ALT_7 = extended_key(0x7E);
constexpr KeyCode KC_ALT_8 = extended_key(0x7F), KC_ALT_9 = extended_key(0x80);
constexpr KeyCode KC_ALT_MINUS = extended_key(0x82), KC_ALT_EQUALS = extended_key(0x83);
constexpr KeyCode KC_ALT_BACKSPACE = extended_key(0x0E), KC_ALT_ENTER = extended_key(0x1C);
constexpr KeyCode KC_ALT_TAB = extended_key(0xA5);

// Shift-Tab, and Ctrl-@ (the NUL byte), which DOS reports as an extended key.
constexpr KeyCode KC_SHIFT_TAB = extended_key(0x0F), KC_CTRL_AT = extended_key(0x03);

// Mouse events, delivered when the presenter reports the mouse: a button pressed (DOWN),
// released (UP) or moved with it held (DRAG), and the wheel turned. They come through the key
// queue in order with the keys; the screen cell of the event handed out last is in mouse_row
// and mouse_col. On the keyboard's input they travel as 0, the code's scan byte, the row and
// the column (pc_mouse).
constexpr KeyCode KC_MOUSE_LEFT_DOWN = extended_key(0xE0), KC_MOUSE_LEFT_UP = extended_key(0xE1);
constexpr KeyCode KC_MOUSE_LEFT_DRAG = extended_key(0xE2);
constexpr KeyCode KC_MOUSE_MIDDLE_DOWN = extended_key(0xE3), KC_MOUSE_MIDDLE_UP = extended_key(0xE4);
constexpr KeyCode KC_MOUSE_MIDDLE_DRAG = extended_key(0xE5);
constexpr KeyCode KC_MOUSE_RIGHT_DOWN = extended_key(0xE6), KC_MOUSE_RIGHT_UP = extended_key(0xE7);
constexpr KeyCode KC_MOUSE_RIGHT_DRAG = extended_key(0xE8);
constexpr KeyCode KC_MOUSE_WHEEL_UP = extended_key(0xE9), KC_MOUSE_WHEEL_DOWN = extended_key(0xEA);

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
// 0, the initial value, switches the hot key off: a program sets a context of its own, or
// gives fields one (form_add_field), which is in force while the field is edited.
extern std::int16_t hotkey_context;
extern Routine hotkey_hook;
extern std::int16_t hotkey_busy;     // 1 while hotkey_hook runs
extern KeyCode move_hotkey;          // starts win_move_interactive on the current window (F2); 0 = none
extern std::int16_t move_busy;       // 1 while win_move_interactive runs
extern Routine idle_hook;            // called over and over while waiting for a key
extern std::int32_t idle_pace_ms;    // how often the wait wakes for it (IDLE_PACE_DEFAULT_MS)
// Where forms show the prompt of the edited field (0, 0 initially): a cell of the current
// window's buffer while windows are open, else of the screen.
extern std::int16_t prompt_row, prompt_col;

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

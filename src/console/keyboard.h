// Keyboard input: the push-back queue, the wait with the idle hook, and the two keys caught on
// the way (the hot key and the move key). All key input of the system goes through key_get.
#pragma once

#include <cstdint>

#include "console/types.h"

namespace quorin {

constexpr KeyCode KEY_CTRL_C = 3;
constexpr KeyCode KEY_BACKSPACE = 8;
constexpr KeyCode KEY_TAB = 9;
constexpr KeyCode KEY_LINE_FEED = 10;
constexpr KeyCode KEY_ENTER = 13;
constexpr KeyCode KEY_ESC = 27;
constexpr KeyCode KEY_F1 = 315;
constexpr KeyCode KEY_F2 = 316;
constexpr KeyCode KEY_HOME = 327;
constexpr KeyCode KEY_UP = 328;
constexpr KeyCode KEY_PGUP = 329;
constexpr KeyCode KEY_LEFT = 331;
constexpr KeyCode KEY_RIGHT = 333;
constexpr KeyCode KEY_END = 335;
constexpr KeyCode KEY_DOWN = 336;
constexpr KeyCode KEY_PGDN = 337;
constexpr KeyCode KEY_INS = 338;
constexpr KeyCode KEY_DEL = 339;

constexpr int KEY_QUEUE_SIZE = 99;

// How often a wait for input wakes while nothing is typed, so that the idle hook (and any loop
// that asks "is a key waiting" while it watches the clock) runs: at every multiple of the pace
// on the real clock, counted in milliseconds from the start of 1970. A pace of 1000 wakes as
// each second begins; 0 or less wakes for input only. Headless, the waits never block.
constexpr std::int32_t IDLE_PACE_DEFAULT_MS = 100;

struct KeyQueue {
    std::int16_t count = 0;
    KeyCode keys[KEY_QUEUE_SIZE] = {};  // oldest first
};

extern KeyQueue key_queue;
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
// Queues a key for key_get: 0, or -1 when 99 keys already wait (the key is dropped).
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
// Returns the previous position as row * 256 + column.
std::int16_t prompt_set_position(std::int16_t row, std::int16_t col);

// Empties the push-back queue and gives every setting, hook and flag its initial value.
void keyboard_reset();

}  // namespace quorin

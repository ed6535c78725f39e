// SPDX-License-Identifier: MIT
// Opening and closing effects, chosen per window by its WIN_EFFECT bits.
#pragma once

#include <cstdint>

namespace quorin {

extern std::int16_t effect_delay_base;  // 2000; every per-step delay is computed from it
// True: every opening and closing takes its immediate form, whatever the windows' effect bits
// (the window appears or goes in one rewrite of its rectangle, without a pause), for users of
// screen readers and slow lines. Initially false; effects_from_environment sets it.
extern bool effects_immediate;

// Sets effects_immediate when the environment holds QUORIN_NO_EFFECTS, the user's choice for a
// screen reader or a slow line; the environment only switches the effects off, never on.
// Programs call it once as they start (program_terminal_start does).
void effects_from_environment();

// Play the window's effect; the ScreenImage already holds the final picture, and every effect
// ends with the window's rectangle on the screen equal to it.
void effect_open(std::int16_t w);
void effect_close(std::int16_t w);
// Pauses for `count` delay counts (EFFECT_COUNT_MICROSECONDS each); at once when count <= 1.
void effect_delay(std::int16_t count);

// Test hook: when set, called with the count of every effect_delay call (delays of 1 or less
// included, so that it also counts the steps of effects too large to be slowed down).
extern void (*effect_delay_observer)(std::int16_t count);

// Gives effect_delay_base and effects_immediate their initial values and removes the observer.
void effects_reset();

}  // namespace quorin

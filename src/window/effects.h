// Opening and closing effects, chosen per window by its WIN_EFFECT bits.
#pragma once

#include <cstdint>

namespace quorin {

extern std::int16_t effect_delay_base;  // 2000; every per-step delay is computed from it

// Play the window's effect; the ScreenImage already holds the final picture, and every effect
// ends with the window's rectangle on the screen equal to it.
void effect_open(std::int16_t w);
void effect_close(std::int16_t w);
// Pauses for `count` delay counts (EFFECT_COUNT_MICROSECONDS each); at once when count <= 1.
void effect_delay(std::int16_t count);

// Test hook: when set, called with the count of every effect_delay call (delays of 1 or less
// included, so that it also counts the steps of effects too large to be slowed down).
extern void (*effect_delay_observer)(std::int16_t count);

// Gives effect_delay_base its initial value and removes the observer.
void effects_reset();

}  // namespace quorin

// SPDX-License-Identifier: MIT
#include <quorin/console/speaker.h>

#include <quorin/console/pc.h>

namespace quorin {

namespace {

// The divisor's clock constant: a little below the timer's nominal 1193182 Hz input, and kept
// so that the notes have the divisors they always had (2270 for 524 Hz, 3035 for 392 Hz).
constexpr std::int32_t TONE_CLOCK = 1190000;

// Timer channel 2, low byte then high byte, mode 3 (square wave), binary count.
constexpr std::uint8_t TIMER_CHANNEL2_SQUARE_WAVE = 0xB6;

// Port 61h with the speaker gated on and connected to timer channel 2.
constexpr std::uint8_t SPEAKER_ON = 0x4F;

struct Note {
    std::int16_t frequency;
    std::int16_t duration;
};

constexpr Note BEEP_FIGURE[] = {{524, 5}, {392, 3}, {524, 5}, {392, 3}};

}  // namespace

void beep() {
    for (const Note& note : BEEP_FIGURE) tone(note.frequency, note.duration);
}

void tone(std::int16_t frequency, std::int16_t duration) {
    long length = long(duration) * TONE_UNIT_MICROSECONDS;
    // A frequency of 0 or less has no divisor; the note is a rest of its length instead of a
    // division by zero or a nonsense count sent to the timer.
    if (frequency <= 0) {
        pc_sleep(length);
        return;
    }
    std::int32_t divisor = TONE_CLOCK / frequency;
    port_out(PORT_TIMER_CONTROL, TIMER_CHANNEL2_SQUARE_WAVE);
    port_out(PORT_TIMER_CHANNEL2, std::uint8_t(divisor % 256));
    port_out(PORT_TIMER_CHANNEL2, std::uint8_t(divisor / 256));
    std::uint8_t kept = port_in(PORT_SPEAKER);
    port_out(PORT_SPEAKER, SPEAKER_ON);
    pc_sleep(length);
    // Putting the kept value back stops the speaker and leaves the other bits of the port alone.
    port_out(PORT_SPEAKER, kept);
}

}  // namespace quorin

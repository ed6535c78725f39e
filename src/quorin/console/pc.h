// SPDX-License-Identifier: MIT
// The virtual PC: everything the user-interface layer expects of an IBM PC and of DOS, held
// in one record that tests can read and set directly. A presenter (terminal or headless)
// shows the screen memory and feeds the console input; the layer above never knows which.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include <quorin/console/types.h>

namespace quorin {

// Real time behind the busy-wait counts of the original hardware, defined here once:
// one effect delay count and one speaker duration unit.
constexpr long EFFECT_COUNT_MICROSECONDS = 50;
constexpr long TONE_UNIT_MICROSECONDS = 10000;

// The hardware cursor position that means "hidden" (off the screen).
constexpr std::int16_t CURSOR_HIDDEN_ROW = 25;
constexpr std::int16_t CURSOR_HIDDEN_COL = 81;

// Equipment word bits 4-5: the initial video mode reported by the BIOS.
constexpr std::uint16_t EQUIPMENT_VIDEO_MASK = 0x30;
constexpr std::uint16_t EQUIPMENT_VIDEO_EGA = 0x00;
constexpr std::uint16_t EQUIPMENT_VIDEO_CGA40 = 0x10;
constexpr std::uint16_t EQUIPMENT_VIDEO_CGA80 = 0x20;
constexpr std::uint16_t EQUIPMENT_VIDEO_MONO = 0x30;

// Ports the layer touches.
constexpr std::uint16_t PORT_TIMER_CONTROL = 0x43;
constexpr std::uint16_t PORT_TIMER_CHANNEL2 = 0x42;
constexpr std::uint16_t PORT_SPEAKER = 0x61;
constexpr std::uint16_t PORT_CRT_STATUS_COLOUR = 0x3DA;
constexpr std::uint16_t PORT_CRT_STATUS_MONO = 0x3BA;

struct PortAccess {
    std::uint16_t port;
    std::uint8_t value;
    bool write;
    friend bool operator==(const PortAccess&, const PortAccess&) = default;
};

// What shows the virtual PC and feeds its keyboard. The layer calls it only through the
// operations below; the terminal presenter draws and reads a real terminal, the headless one
// (the default) serves tests and benchmarks.
class Presenter {
public:
    virtual ~Presenter() = default;
    // The program asked for input and none is queued. `again` is true when the previous
    // answer was also "no": only then may the presenter block, briefly, for input.
    virtual void poll_input(bool again) = 0;
    // The program must have a byte of input: wait until pc.input holds one.
    virtual void wait_input() = 0;
    // The program pauses (an effect step, a note while pc_speaker_sounding): show the
    // screen, then wait.
    virtual void sleep(long microseconds) = 0;
    // The speaker was switched on at the start of a beep figure.
    virtual void ring_bell() = 0;
    // The program ends or fails: show the last screen and give the terminal back.
    virtual void leave() = 0;
    // The keyboard has taken a whole key (or mouse event) from pc.input, and more may be
    // queued. The presenter may read what has come meanwhile, so that its own keys act when
    // they are typed rather than once the program reaches them. Nothing by default.
    virtual void key_taken() {}
};

struct PcClock {
    bool real = false;            // the system clock (local time) instead of the settable one
    std::int64_t microseconds = 0;  // settable clock: microseconds since 1 January 1970, UTC
};

struct VirtualPc {
    std::array<Cell, SCREEN_CELLS> video{};  // text screen memory, row after row
    std::uint16_t video_segment = 0xB800;     // recorded; both segments select the same memory
    std::int16_t cursor_row = 0;              // hardware cursor
    std::int16_t cursor_col = 0;
    std::uint16_t equipment_word = EQUIPMENT_VIDEO_EGA;
    std::uint8_t ega_info = 0x01;             // bit 0 set: EGA-class colour
    std::uint8_t crt_status = 0;              // bit 0 changes on every read
    std::deque<std::uint8_t> input;           // DOS console input: characters, 0 + scan code
    PcClock clock;
    std::uint8_t speaker_port = 0;            // port 61h as last written
    std::uint8_t timer_latch[2] = {0, 0};     // channel 2 divisor bytes as last written
    std::vector<PortAccess> port_log;         // every port access, in order
    long slept_microseconds = 0;              // total of every pause asked for
    long last_bell_at = -1;                   // slept_microseconds when the bell last rang
    Presenter* presenter = nullptr;           // nullptr: the built-in headless presenter
    bool mouse_reported = false;              // mouse events come in: the terminal's reporting is on
};

extern VirtualPc pc;

// Gives the virtual PC its start state: 2000 blanks in attribute 07h, as a DOS prompt leaves
// the screen, the cursor at (0, 0), an EGA-class colour adapter, the settable clock at
// 1 January 2026 12:00:00, no input, no mouse, the headless presenter.
void pc_reset();

// BIOS video services.
void bios_set_cursor(std::int16_t row, std::int16_t col);  // service 02h, page 0
void bios_scroll_up(std::int16_t rows, std::int16_t attr, std::int16_t top, std::int16_t left,
                    std::int16_t bottom, std::int16_t right);  // service 06h; rows 0 blanks
void bios_scroll_down(std::int16_t rows, std::int16_t attr, std::int16_t top, std::int16_t left,
                      std::int16_t bottom, std::int16_t right);  // service 07h
std::uint16_t bios_equipment_word();                             // interrupt 11h
std::uint8_t bios_ega_info();                                    // byte 0040:0087

// Ports: every access is recorded in pc.port_log on the headless PC (no presenter), for the
// tests; with a presenter nothing reads the log, and a long run would keep every access.
std::uint8_t port_in(std::uint16_t port);
void port_out(std::uint16_t port, std::uint8_t value);
// Whether the speaker sounds: port 61h gates it on and connects it to timer channel 2.
bool pc_speaker_sounding();

// DOS console input.
bool dos_key_waiting();          // function 0Bh
// Function 0Bh as a loop that only drains the keyboard asks it: the same answer, but the
// presenter never blocks for it, even after a "no", and the next waiting loop starts afresh
// (its first "no" answers at once).
bool dos_key_waiting_now();
std::uint8_t dos_read_key();     // function 07h: waits; 0 announces an extended key's scan code
std::uint8_t dos_read_discard(); // function 08h, used only to drain waiting keys

// The PC's clock now, in microseconds since 1 January 1970, UTC: the system clock when
// pc.clock.real, else the settable one. The date, the time and the seconds below read it, and
// a presenter that waits for the program's next idle turn times the wait by it, so the two
// never disagree.
std::int64_t pc_clock_microseconds();

// DOS date and time, and the seconds clock.
void dos_get_time(int& hour, int& minute, int& second, int& hundredths);  // function 2Ch
void dos_get_date(int& year, int& month, int& day);                       // function 2Ah
std::int32_t clock_seconds();  // whole seconds since 1 January 1970

// A pause of the given length: the presenter shows the screen, then waits. Headless, it only
// adds to pc.slept_microseconds.
void pc_sleep(long microseconds);

// The program is leaving (normal end or failure): the presenter shows the last screen and
// restores the terminal. Safe to call more than once.
void pc_leave();

// Headless presenter. `headless_on_wait` (empty by default) is called each time the program
// finds no input waiting, so a test can type keys or move the clock exactly when the program
// waits. A script that has run out must not hang a test: after HEADLESS_STARVATION empty
// answers in a row, or when a key must be read and none is queued, HeadlessStarved is thrown.
struct HeadlessStarved : std::runtime_error {
    HeadlessStarved() : std::runtime_error("headless PC: the program waits for a key and none is scripted") {}
};
constexpr long HEADLESS_STARVATION = 1000000;
extern std::function<void()> headless_on_wait;

// Test helpers for the settable clock.
void pc_clock_set(std::int64_t seconds_since_1970, int hundredths = 0);
void pc_clock_advance(std::int64_t microseconds);

// Appends to `bytes` (pc.input, or bytes on their way there) what DOS console input holds for
// `key`: a character as itself, an extended key (EXTENDED_KEY_BASE + scan code) as 0 followed
// by the scan code.
template <typename ByteQueue>
void dos_key_append(ByteQueue& bytes, KeyCode key) {
    if (key >= EXTENDED_KEY_BASE) {
        bytes.push_back(0);
        bytes.push_back(std::uint8_t(key - EXTENDED_KEY_BASE));
    } else {
        bytes.push_back(std::uint8_t(key));
    }
}

// Queue keys in pc.input as if typed (dos_key_append).
void pc_type(const std::vector<KeyCode>& keys);
// Queue a mouse event (a KC_MOUSE_ code, console/keyboard.h) on the screen cell (row, col) as
// the presenter does: 0, the code's scan byte, the row and the column.
void pc_mouse(KeyCode event, std::int16_t row, std::int16_t col);

}  // namespace quorin

// SPDX-License-Identifier: MIT
// The key decoder: turns the bytes a terminal sends for key presses into the codes DOS hands
// out, and picks out the terminal's answers and pastes. Pure and table-driven: bytes and the
// time between them go in, typed events come out, so the tests drive it byte by byte without a
// terminal and without sleeping.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <quorin/console/terminal/mouse_report.h>
#include <quorin/console/types.h>

namespace quorin {

// An Esc byte that no further byte follows within this time is the Esc key, unless ESCDELAY
// gives another (key_escape_delay).
constexpr long KEY_ESCAPE_DELAY_MS = 50;
// A sequence begun but not finished within this time is dropped (a key lost in a slow link
// must not leave the decoder waiting for ever).
constexpr long KEY_SEQUENCE_TIMEOUT_MS = 500;
// A paste whose end marker has not come after this long without a byte is over: the keys typed
// next act as keys again.
constexpr long KEY_PASTE_TIMEOUT_MS = 1000;
// How long after a pause cut a mouse report its tail is still looked for (the link stalled);
// the tail is dropped rather than typed.
constexpr long KEY_REPORT_TAIL_MS = 2000;
// The status request: the terminal answers it (ANSWER_STATUS) only once it has taken
// everything sent before it.
constexpr char KEY_STATUS_REQUEST[] = "\x1b[5n";
// Asks whether the terminal knows synchronized output, mode 2026 (DECRQM); the terminal answers
// "ESC [ ? 2026 ; Ps $ y" (DECRPM), or nothing when it does not know the request either.
constexpr char KEY_SYNC_OUTPUT_REQUEST[] = "\x1b[?2026$p";

// What the decoder makes of the bytes: a key typed, a character of a bracketed paste, an answer
// to a request of the presenter's, or a mouse report. The presenter routes each kind to its
// place; a new kind of report is one more kind here, with its payload beside the others.
enum class InputKind { KEY, PASTE, ANSWER, MOUSE };

// The answers the presenter asks the terminal for.
enum class TerminalAnswer {
    STATUS,          // "ESC [ 0 n": everything sent before the status request has been taken
    SYNC_OUTPUT,     // "ESC [ ? 2026 ; 1 $ y" or "; 2 $ y": the mode is known, set or reset
    NO_SYNC_OUTPUT,  // "; 0 $ y", "; 3 $ y", "; 4 $ y": not known, or fixed (no use switching it)
};

struct InputEvent {
    InputKind kind = InputKind::KEY;
    KeyCode key = 0;                                // KEY and PASTE: the key, the character;
                                                    // MOUSE: the event (a KC_MOUSE_ code)
    TerminalAnswer answer = TerminalAnswer::STATUS;  // ANSWER
    int row = 0, col = 0;                           // MOUSE: the terminal's cell, from 0

    static InputEvent typed(KeyCode key) { return {InputKind::KEY, key}; }
    static InputEvent pasted(KeyCode character) { return {InputKind::PASTE, character}; }
    static InputEvent answered(TerminalAnswer answer) { return {InputKind::ANSWER, 0, answer}; }
    static InputEvent mouse(const MouseReport& report) {
        return {InputKind::MOUSE, report.event, TerminalAnswer::STATUS, report.row, report.col};
    }
    bool operator==(const InputEvent&) const = default;
};

// Where the decoder stands between bytes. Each state but GROUND has a limit on how long it may
// wait for its next byte (key_decoder_pause_limit).
enum class DecoderState {
    GROUND,           // nothing pending
    ESCAPE,           // an Esc: the Esc key, or the start of a sequence or an Alt key
    ESCAPE_O,         // "ESC O": the start of an SS3 sequence, or Alt-O alone
    SEQUENCE,         // "ESC [" or "ESC O" and its parameters, up to the final byte
    CHARACTER,        // a UTF-8 character begun
    ALT_CHARACTER,    // a UTF-8 character begun right after Esc: Alt and a key of no code, dropped
    MOUSE_SGR,        // a mouse report "ESC [ <" up to its final "M" or "m"
    MOUSE_X10,        // a mouse report "ESC [ M" and its three raw bytes
    AFTER_ESC_KEY,    // an Esc key given by the delay: the rest of a mouse report may follow
    REPORT_REST,      // "[" after that Esc: "<" or "M" with it is the report's rest
    CSI_CUT,          // "ESC [" cut by a pause: the rest of a mouse report may follow
    CSI_CUT_REPORT,   // "<" or "M" after that: with more of a report in one piece, its tail
    SGR_TAIL,         // an SGR mouse report cut by a pause: its tail, when it comes, is dropped
    SGR_TAIL_MORE,    // that tail, as far as it comes in one piece
    X10_TAIL,         // an X10 mouse report cut by a pause: the raw bytes it lacks are dropped
    X10_TAIL_MORE,    // those bytes, as far as they come in one piece
    PASTE,            // between the markers of a bracketed paste
    PASTE_ESCAPE,     // an Esc inside a paste: its end marker, an answer, or pasted text
    PASTE_CHARACTER,  // a UTF-8 character begun inside a paste
};

struct KeyDecoder {
    DecoderState state = DecoderState::GROUND;
    std::string pending;                         // bytes of the unfinished sequence or character
    std::map<std::string, KeyCode> key_strings;  // terminal-specific sequences (terminfo)
    // Whether the presenter asked for mouse reports: they are MOUSE events; otherwise they are
    // read to their end and dropped, as are reports in a form it did not ask for.
    bool mouse_reports = false;
    MouseReader mouse;                           // the mouse report being read
    long escape_delay_ms = KEY_ESCAPE_DELAY_MS;
    // For key_decode_read and key_decode_seen_empty: when the last bytes were read, and when
    // the input was last seen empty (milliseconds on the caller's clock).
    long last_read_ms = 0, seen_empty_ms = 0;
};

// The Esc delay that the environment's ESCDELAY (milliseconds; null when unset) asks for:
// KEY_ESCAPE_DELAY_MS when it is unset or not a number from 0 to 10000.
long key_escape_delay(const char* escdelay);

// Forgets any unfinished sequence; the terminal-specific key strings stay.
void key_decoder_clear(KeyDecoder& decoder);

// Adds a sequence the terminal sends for a key (from the terminal database). Only sequences
// that start with Esc are kept; single bytes are decoded by their fixed meaning.
void key_decoder_add(KeyDecoder& decoder, const std::string& sequence, KeyCode key);

// Feeds one byte that arrived `elapsed_ms` after the previous one and appends the events it
// completes to `events`: keys as characters (code page 437 for UTF-8 input) or extended keys
// (EXTENDED_KEY_BASE + scan code), the characters of a bracketed paste, the terminal's
// answers, the mouse reports when they are asked for. Unknown sequences, focus reports and
// mouse reports of another form (urxvt's, UTF-8 coordinates) are dropped whole, and so is the
// rest of a mouse report that a pause cut: an Esc that the delay gave out is followed by the
// rest of a report only in the same read, and that rest is still the report; after a cut
// anywhere from its "ESC [" on, its rest is dropped as it comes, the first byte within
// KEY_REPORT_TAIL_MS and the others in one piece with it. A bracketed paste gives its
// printable characters only: no control character in it is a key. Nothing is allocated for a
// mouse report.
void key_decode(KeyDecoder& decoder, std::uint8_t byte, long elapsed_ms, std::vector<InputEvent>& events);

// Tells the decoder that `elapsed_ms` have passed since the last byte with nothing more: a lone
// Esc becomes the Esc key once the escape delay has passed, a stale sequence is dropped, a
// paste without its end marker ends.
void key_decode_pause(KeyDecoder& decoder, long elapsed_ms, std::vector<InputEvent>& events);

// How long a pause after the last byte (milliseconds) makes key_decode_pause decide something,
// or -1 when nothing is pending.
long key_decoder_pause_limit(const KeyDecoder& decoder);

// The same decoding timed from when bytes arrived rather than when the program got round to
// them. The caller reads everything that is waiting and hands it over with the time of the
// read, and says when it found the input empty. Bytes read together are decoded together;
// bytes read later join what came before unless the input was seen empty, after those, for
// longer than the escape delay: so a sequence is never split by the program's own work
// between reads, only by a real pause of the link.
void key_decode_read(KeyDecoder& decoder, const std::uint8_t* bytes, std::size_t count, long read_ms,
                     std::vector<InputEvent>& events);
void key_decode_seen_empty(KeyDecoder& decoder, long now_ms, std::vector<InputEvent>& events);
// The time (on the caller's clock) from which key_decode_seen_empty has something to decide,
// or -1.
long key_decoder_due_at(const KeyDecoder& decoder);

}  // namespace quorin

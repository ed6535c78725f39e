// SPDX-License-Identifier: MIT
// The key decoder: turns the bytes a terminal sends for key presses into the codes DOS hands
// out. Pure and table-driven: bytes and the time between them go in, KeyCodes come out, so the
// tests drive it byte by byte without a terminal and without sleeping.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
// Not a key: the terminal's answer to the status request, which tells the presenter that the
// terminal has taken everything sent before the request.
constexpr KeyCode KC_STATUS_REPORT = 512;
// The status request whose answer is KC_STATUS_REPORT (device status report).
constexpr char KEY_STATUS_REQUEST[] = "\x1b[5n";

struct KeyDecoder {
    std::string pending;                         // bytes of an unfinished sequence or character
    std::map<std::string, KeyCode> key_strings;  // terminal-specific sequences (terminfo)
    int mouse_bytes_left = 0;                    // raw bytes of an old-style mouse report to skip
    bool drop_character = false;                 // the pending UTF-8 character came with Alt
    bool in_paste = false;                       // between the markers of a bracketed paste
    long escape_delay_ms = KEY_ESCAPE_DELAY_MS;
    // For key_decode_read and key_decode_quiet: when the last bytes were read, and when the
    // input was last seen empty (milliseconds on the caller's clock).
    long last_read_ms = 0, quiet_ms = 0;
};

// The Esc delay that the environment's ESCDELAY (milliseconds; null when unset) asks for:
// KEY_ESCAPE_DELAY_MS when it is unset or not a number from 0 to 10000.
long key_escape_delay(const char* escdelay);

// Forgets any unfinished sequence; the terminal-specific key strings stay.
void key_decoder_clear(KeyDecoder& decoder);

// Adds a sequence the terminal sends for a key (from the terminal database). Only sequences
// that start with Esc are kept; single bytes are decoded by their fixed meaning.
void key_decoder_add(KeyDecoder& decoder, const std::string& sequence, KeyCode key);

// Feeds one byte that arrived `elapsed_ms` after the previous one and appends the keys it
// completes to `keys`: characters as themselves (code page 437 for UTF-8 input), extended keys
// as 256 + scan code. Unknown sequences, mouse and focus reports are dropped whole. A
// bracketed paste gives its printable characters only: no control character in it is a key.
void key_decode(KeyDecoder& decoder, std::uint8_t byte, long elapsed_ms, std::vector<KeyCode>& keys);

// Tells the decoder that `elapsed_ms` have passed since the last byte with nothing more: a lone
// Esc becomes the Esc key once the escape delay has passed, a stale sequence is dropped, a
// paste without its end marker ends.
void key_decode_idle(KeyDecoder& decoder, long elapsed_ms, std::vector<KeyCode>& keys);

// Milliseconds after the last byte at which key_decode_idle has something to decide, or -1
// when nothing is pending.
long key_decoder_deadline(const KeyDecoder& decoder);

// The same decoding timed from when bytes arrived rather than when the program got round to
// them. The caller reads everything that is waiting and hands it over with the time of the
// read, and says when it found the input empty. Bytes read together are decoded together;
// bytes read later join what came before unless the input was seen empty, after those, for
// longer than the escape delay: so a sequence is never split by the program's own work
// between reads, only by a real pause of the link.
void key_decode_read(KeyDecoder& decoder, const std::uint8_t* bytes, std::size_t count, long read_ms,
                     std::vector<KeyCode>& keys);
void key_decode_quiet(KeyDecoder& decoder, long now_ms, std::vector<KeyCode>& keys);
// The time (on the caller's clock) at which key_decode_quiet has something to decide, or -1.
long key_decoder_due(const KeyDecoder& decoder);

// Appends `key` to a DOS console input queue: a character as itself, an extended key as 0 and
// its scan code.
void key_to_dos(KeyCode key, std::vector<std::uint8_t>& bytes);

}  // namespace quorin

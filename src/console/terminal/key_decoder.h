// The key decoder: turns the bytes a terminal sends for key presses into the codes DOS hands
// out. Pure and table-driven: bytes and the time between them go in, KeyCodes come out, so the
// tests drive it byte by byte without a terminal and without sleeping.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/types.h"

namespace quorin {

// An Esc byte that no further byte follows within this time is the Esc key.
constexpr long KEY_ESCAPE_DELAY_MS = 25;
// A sequence begun but not finished within this time is dropped (a key lost in a slow link
// must not leave the decoder waiting for ever).
constexpr long KEY_SEQUENCE_TIMEOUT_MS = 500;

struct KeyDecoder {
    std::string pending;                         // bytes of an unfinished sequence or character
    std::map<std::string, KeyCode> key_strings;  // terminal-specific sequences (terminfo)
    int mouse_bytes_left = 0;                    // raw bytes of an old-style mouse report to skip
    bool drop_character = false;                 // the pending UTF-8 character came with Alt
};

// Forgets any unfinished sequence; the terminal-specific key strings stay.
void key_decoder_clear(KeyDecoder& decoder);

// Adds a sequence the terminal sends for a key (from the terminal database). Only sequences
// that start with Esc are kept; single bytes are decoded by their fixed meaning.
void key_decoder_add(KeyDecoder& decoder, const std::string& sequence, KeyCode key);

// Feeds one byte that arrived `elapsed_ms` after the previous one and appends the keys it
// completes to `keys`: characters as themselves (code page 437 for UTF-8 input), extended keys
// as 256 + scan code. Unknown sequences, mouse and focus reports are dropped whole.
void key_decode(KeyDecoder& decoder, std::uint8_t byte, long elapsed_ms, std::vector<KeyCode>& keys);

// Tells the decoder that `elapsed_ms` have passed since the last byte with nothing more: a lone
// Esc becomes the Esc key once KEY_ESCAPE_DELAY_MS have passed, a stale sequence is dropped.
void key_decode_idle(KeyDecoder& decoder, long elapsed_ms, std::vector<KeyCode>& keys);

// Milliseconds after the last byte at which key_decode_idle has something to decide, or -1
// when nothing is pending.
long key_decoder_deadline(const KeyDecoder& decoder);

// Appends `key` to a DOS console input queue: a character as itself, an extended key as 0 and
// its scan code.
void key_to_dos(KeyCode key, std::vector<std::uint8_t>& bytes);

}  // namespace quorin

// SPDX-License-Identifier: MIT
// The presenter's side of the keyboard: what the terminal has sent, read as it arrived.
#pragma once

#include <vector>

#include <quorin/console/terminal/key_decoder.h>

namespace quorin {

// Milliseconds on a clock that only moves forward: the time base of the key decoder's reads.
long terminal_clock_ms();

// Waits up to `timeout_ms` (-1: no limit) for input on `fd`, then reads all that is waiting
// (up to a bound, the rest is read next time as if it came with it) and decodes it into
// `keys`, each read stamped with its time; input found empty is reported to the decoder too,
// so that a pending Esc is decided only by a real pause. `arrived_ms` is set to when the bytes
// came, as near as is known: the end of the wait when they ended it, else the last time the
// input was seen empty before them. False when the terminal is gone.
bool terminal_read_keys(int fd, KeyDecoder& decoder, int timeout_ms, std::vector<KeyCode>& keys, long& arrived_ms);

}  // namespace quorin

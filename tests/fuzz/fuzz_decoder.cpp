// SPDX-License-Identifier: MIT
// Any byte stream, with any timing, into the terminal input decoder, mouse reports asked for:
// every key, pasted character and mouse event that comes out is a character 1-255 or an
// extended key 256-511 (a mouse event on a cell from 0), no unfinished sequence grows without
// bound, and once enough quiet time has passed nothing is left pending.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <quorin/console/terminal/key_decoder.h>

using namespace quorin;

namespace {

constexpr std::size_t LONGEST_PENDING = 64;

void check(const KeyDecoder& decoder, const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events) {
        if (event.kind != InputKind::ANSWER && (event.key < 1 || event.key > 511)) std::abort();
        if (event.kind == InputKind::MOUSE && (event.row < 0 || event.col < 0)) std::abort();
    }
    if (decoder.pending.size() > LONGEST_PENDING) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    decoder.mouse_reports = true;
    key_decoder_add(decoder, "\x1b[11~", 256 + 0x3B);  // a terminal-specific F1, as terminfo adds
    std::vector<InputEvent> keys;
    // Each byte is preceded by a timing byte: mostly back to back, sometimes a pause that may
    // cross the escape delay or the sequence timeout.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        std::uint8_t timing = data[i];
        long elapsed = timing < 200 ? timing % 4 : (timing - 200) * 10;
        if (timing % 7 == 0) key_decode_pause(decoder, elapsed, keys);
        key_decode(decoder, data[i + 1], elapsed, keys);
        check(decoder, keys);
    }
    // A pause ends what is pending; one that cut a mouse report looks for its tail a while longer.
    const long quiet = std::max({KEY_SEQUENCE_TIMEOUT_MS, KEY_ESCAPE_DELAY_MS, KEY_PASTE_TIMEOUT_MS, KEY_REPORT_TAIL_MS});
    for (int pause = 0; pause < 2; ++pause) key_decode_pause(decoder, quiet, keys);
    check(decoder, keys);
    if (!decoder.pending.empty() || key_decoder_pause_limit(decoder) != -1) std::abort();
    return 0;
}

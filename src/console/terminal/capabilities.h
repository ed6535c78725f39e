// What the terminal database says about the terminal: its colours and the key strings it sends.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/types.h"

namespace quorin {

struct TerminalCapabilities {
    int colours = 0;                                  // 0 when the entry names none
    std::vector<std::pair<std::string, KeyCode>> keys;  // key strings and the keys they mean
    bool save_restore = false;  // saves and restores the cursor with ESC 7 and ESC 8
};

// Looks `term` up in the terminal database. Returns true and fills `caps`; returns false with a
// one-line reason in `why` when the type is unknown or cannot place the cursor.
bool terminal_capabilities(const char* term, TerminalCapabilities& caps, std::string& why);

}  // namespace quorin

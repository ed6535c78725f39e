// What the terminal database says about the terminal: its colours and the key strings it sends.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/terminal/renderer.h"
#include "console/types.h"

namespace quorin {

struct TerminalCapabilities {
    int colours = 0;                                    // 0 when the entry names none
    std::vector<std::pair<std::string, KeyCode>> keys;  // key strings and the keys they mean
    TerminalTraits traits{false, false};                // the shorter forms the renderer may use
};

// Looks `term` up in the terminal database. Returns true and fills `caps`; returns false with a
// one-line reason in `why` when the type is unknown or cannot place the cursor.
bool terminal_capabilities(const char* term, TerminalCapabilities& caps, std::string& why);

}  // namespace quorin

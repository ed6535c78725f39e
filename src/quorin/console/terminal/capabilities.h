// SPDX-License-Identifier: MIT
// What the terminal database says about the terminal: its colours and the key strings it sends;
// for a type it does not know, what an xterm-compatible terminal of that name can do.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <quorin/console/terminal/renderer.h>
#include <quorin/console/types.h>

namespace quorin {

struct TerminalCapabilities {
    int colours = 0;                                    // 0 when the entry names none
    std::vector<std::pair<std::string, KeyCode>> keys;  // key strings and the keys they mean
    TerminalTraits traits{false, false, {}};            // the shorter forms the renderer may use
    LineDrawing line_drawing;                           // for a locale that is not UTF-8
};

// Looks `term` up in the terminal database and fills `caps`. A type the database lacks (the
// common case over SSH for newer terminals), or no database at all, gets
// builtin_capabilities. Returns false with a one-line reason in `why`, naming what to set, for
// "dumb" and for a type that cannot place the cursor.
bool terminal_capabilities(const char* term, const char* colorterm, TerminalCapabilities& caps, std::string& why);

// An xterm-compatible terminal: the decoder's built-in key forms, the cursor saved and
// restored, cells erased in the background colour, xterm's line drawing, and the colours that
// COLORTERM (null when unset) and the type's name suggest: 256 for a COLORTERM of "truecolor",
// "24bit" or one holding "256", a name with "256color" or "direct", or one of the newer
// terminals that all have them; 16 for "16color" or "88color" in the name; none for a "mono"
// type; else 8.
TerminalCapabilities builtin_capabilities(const char* term, const char* colorterm);

// The end of every refusal over TERM: what to do about it.
extern const char TERM_HINT[];

}  // namespace quorin

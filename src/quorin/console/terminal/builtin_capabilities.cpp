// SPDX-License-Identifier: MIT
#include <string>

#include <quorin/console/terminal/capabilities.h>

namespace quorin {
namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Terminals that have 256 colours and more but whose entries servers often lack.
constexpr const char* RICH_COLOUR_TERMINALS[] = {"kitty", "alacritty", "foot", "wezterm", "ghostty", "contour",
                                                 "rio", "iterm"};

// The first match decides, so COLORTERM outranks the name: "truecolor" gives 256 even for a type
// called "xterm-mono".
int builtin_colours(const std::string& name, const std::string& colorterm) {
    if (colorterm == "truecolor" || colorterm == "24bit" || contains(colorterm, "256")) return 256;
    if (contains(name, "256color") || contains(name, "direct")) return 256;
    // Found anywhere in the name, so "xterm-kitty" counts as kitty; the match is case-sensitive.
    for (const char* family : RICH_COLOUR_TERMINALS)
        if (contains(name, family)) return 256;
    if (contains(name, "16color") || contains(name, "88color")) return 16;
    if (contains(name, "mono")) return 0;
    return 8;
}

}  // namespace

const char TERM_HINT[] = "set TERM to your terminal's type, for example TERM=xterm-256color";

TerminalCapabilities builtin_capabilities(const char* term, const char* colorterm) {
    // `keys` stays empty, so InputPump::begin adds no sequences to the decoder.
    TerminalCapabilities caps;
    // A std::string cannot be made from null, so an unset COLORTERM becomes empty text and the
    // name alone decides; `term` itself must not be null.
    caps.colours = builtin_colours(term, colorterm == nullptr ? "" : colorterm);
    // Both flags are set outright, with no database entry to compare against the renderer's forms.
    caps.traits = TerminalTraits{true, true, {}};
    caps.line_drawing = xterm_line_drawing();
    return caps;
}

}  // namespace quorin

// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/ascii_glyphs.h>

#include <cctype>
#include <cstring>

namespace quorin {
namespace {

// The nearest ASCII character of every glyph that is not ASCII itself: the pictures of
// 00h-1Fh, then 80h-FFh (letters without their accents, lines as '+', '-', '|' and '=').
constexpr char LOW_GLYPHS[33] = " oo****.#o#o+dd*><|!PS_|^v><L-^v";
constexpr char HIGH_GLYPHS[129] =
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--//!<>"   // A0
    "###|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#_||~"   // D0
    "aBGpSsutFOOd8oen"   // E0
    "=+><||/~o..vn2# ";  // F0
constexpr char HOUSE = '^';  // 7Fh

// The VT100 line-drawing character of each line, corner and shade of the code page; 0 for the
// rest. Double and mixed lines take the single line of the same shape. The solid block is not
// taken from the set even where the terminal database lists one: tmux's and screen's entries
// claim it while the terminal outside them may lack it, and shows rows of "0".
char vt100_of(int ch) {
    static const struct {
        const char* codes;
        char vt100;
    } SHAPES[] = {
        {"\xc4\xcd", 'q'},                  // horizontal
        {"\xb3\xba", 'x'},                  // vertical
        {"\xda\xc9\xd5\xd6", 'l'},          // top left
        {"\xbf\xbb\xb8\xb7", 'k'},          // top right
        {"\xc0\xc8\xd4\xd3", 'm'},          // bottom left
        {"\xd9\xbc\xbe\xbd", 'j'},          // bottom right
        {"\xc3\xcc\xc6\xc7", 't'},          // tee pointing right
        {"\xb4\xb9\xb5\xb6", 'u'},          // tee pointing left
        {"\xc2\xcb\xd1\xd2", 'w'},          // tee pointing down
        {"\xc1\xca\xcf\xd0", 'v'},          // tee pointing up
        {"\xc5\xce\xd8\xd7", 'n'},          // cross
        {"\xb0\xb1\xb2", 'a'},              // shades: the checker board
    };
    if (ch == 0) return 0;  // strchr would find the terminating NUL
    for (const auto& shape : SHAPES)
        if (std::strchr(shape.codes, ch) != nullptr) return shape.vt100;
    return 0;
}

char nearest_ascii(int ch) {
    if (ch < 0x20) return LOW_GLYPHS[ch];
    if (ch < 0x7F) return char(ch);
    if (ch == 0x7F) return HOUSE;
    return HIGH_GLYPHS[ch - 0x80];
}

// What the terminal shows `vt100` with in its line-drawing set, or 0 when it has nothing that
// may be sent (not in its pairs, or not printable ASCII).
char terminal_char(const std::string& pairs, char vt100) {
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] != vt100) continue;
        char shown = pairs[i + 1];
        return shown > 0x20 && shown < 0x7F ? shown : 0;
    }
    return 0;
}

std::string lower(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) out += char(std::tolower(static_cast<unsigned char>(*p)));
    return out;
}

}  // namespace

LineDrawing xterm_line_drawing() {
    return {"``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "", "\x1b(0", "\x1b(B"};
}

GlyphSet ascii_glyphs(const LineDrawing& set) {
    GlyphSet glyphs;
    glyphs.ascii = true;
    bool switches = !set.enter.empty() && !set.leave.empty();
    if (switches) {
        glyphs.enable = set.enable;
        glyphs.enter = set.enter;
        glyphs.leave = set.leave;
    }
    for (int ch = 0; ch < 256; ++ch) {
        char vt100 = vt100_of(ch);
        char shown = switches && vt100 != 0 ? terminal_char(set.pairs, vt100) : 0;
        glyphs.text[std::size_t(ch)][0] = shown != 0 ? shown : nearest_ascii(ch);
        glyphs.line_drawing[std::size_t(ch)] = shown != 0;
    }
    return glyphs;
}

bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
    for (const char* name : {lc_all, lc_ctype, lang}) {
        if (name == nullptr || *name == '\0') continue;
        std::string value = lower(name);
        return value.find("utf-8") != std::string::npos || value.find("utf8") != std::string::npos;
    }
    return false;
}

}  // namespace quorin

// SPDX-License-Identifier: MIT
#include <quorin/app/banner.h>

#include <string_view>

#include <quorin/console/colours.h>
#include <quorin/console/pc.h>
#include <quorin/output/cursor.h>

namespace quorin {

namespace {

constexpr char FULL_BLOCK = char(219);

// '#' marks a full block. Leading blanks place the blocks within the letter's cell; a row
// ends with its last block, so nothing is written to its right.
constexpr const char* LOGO[BANNER_LETTERS][BANNER_GLYPH_ROWS] = {
    {" #####", "##   ##", "##   ##", "##   ##", "## # ##", "##  ##", " ### ##"},      // Q
    {"##   ##", "##   ##", "##   ##", "##   ##", "##   ##", "##   ##", " #####"},     // U
    {" #####", "##   ##", "##   ##", "##   ##", "##   ##", "##   ##", " #####"},      // O
    {"######", "##   ##", "##   ##", "######", "## ##", "##  ##", "##   ##"},         // R
    {"######", "  ##", "  ##", "  ##", "  ##", "  ##", "######"},                     // I
    {"##   ##", "###  ##", "#### ##", "## ####", "##  ###", "##   ##", "##   ##"},   // N
};

constexpr bool logo_fits() {
    for (const auto& letter : LOGO)
        for (const char* row : letter) {
            std::string_view text(row);
            if (text.size() > 7 || text.empty() || text.back() != '#') return false;
        }
    return true;
}
static_assert(logo_fits(), "glyph rows are 1-7 cells and end with a block");

constexpr const char* NOTICE[BANNER_NOTICE_LINES] = {
    "   Thank you for using QUORIN. This program sets up the QUORIN door for",
    "   PCBoard bulletin board systems: it edits QUORIN.CNF, the file the door",
    "   reads every time a caller opens it, in the current directory.",
    " ",
    "   Support and updates are available on the QUORIN support BBS and in the",
    "   door's echo of the PCBoard support conferences, under the name QUORIN.",
    "   You may try QUORIN free of charge for 30 days; further use on a BBS",
    "   needs a registration. QUORIN comes as it is, without warranty of any",
    "   kind. Press any key to go on.",
};

constexpr bool notice_fits() {
    for (int i = 0; i < BANNER_NOTICE_LINES; ++i) {
        std::string_view line(NOTICE[i]);
        if (line.size() > std::size_t(BANNER_NOTICE_WIDTH)) return false;
        bool blank_line = i == 3;
        if (blank_line ? line != " " : line.substr(0, 3) != "   ") return false;
    }
    return true;
}
static_assert(notice_fits(), "notice lines start with three blanks, the fourth is one blank");

// The colour of each letter, read when the banner is drawn: the monochrome set has made
// every one of these colour settings white by then.
std::int16_t letter_attr(int letter) {
    const std::int16_t colours[BANNER_LETTERS] = {colour_green, colour_cyan, colour_red,
                                                  colour_magenta, colour_brown, colour_white};
    return std::int16_t(colours[letter] + colour_bright);
}

void glyph_row_draw(std::int16_t w, std::int16_t row, std::int16_t col, const char* shape,
                    std::int16_t attr) {
    char text[8] = {};
    for (int i = 0; shape[i] && i < 7; ++i) text[i] = shape[i] == '#' ? FULL_BLOCK : ' ';
    win_write_attr(w, row, col, text, attr);
}

}  // namespace

const char* const banner_notice[BANNER_NOTICE_LINES] = {
    NOTICE[0], NOTICE[1], NOTICE[2], NOTICE[3], NOTICE[4],
    NOTICE[5], NOTICE[6], NOTICE[7], NOTICE[8],
};

void banner_draw(std::int16_t w) {
    for (int letter = 0; letter < BANNER_LETTERS; ++letter) {
        auto col = std::int16_t(BANNER_FIRST_LETTER_COL + BANNER_LETTER_PITCH * letter);
        for (int row = 0; row < BANNER_GLYPH_ROWS; ++row)
            glyph_row_draw(w, std::int16_t(row), col, LOGO[letter][row], letter_attr(letter));
    }
    for (int line = 0; line < BANNER_NOTICE_LINES; ++line)
        win_write(w, std::int16_t(BANNER_NOTICE_ROW + line), BANNER_NOTICE_COL, NOTICE[line]);
}

void wait_seconds_or_key(std::int16_t seconds) {
    const std::int32_t start = clock_seconds();
    std::int32_t now = start;
    bool key_pressed = false;
    // The difference is taken in 32 bits, as a wrap of the clock would leave it.
    while (std::int32_t(std::uint32_t(now) - std::uint32_t(start)) < seconds && !key_pressed) {
        if (dos_key_waiting()) {
            do {
                dos_read_discard();
            } while (dos_key_waiting());
            key_pressed = true;
        } else {
            now = clock_seconds();
        }
    }
}

}  // namespace quorin

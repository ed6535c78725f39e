// SPDX-License-Identifier: MIT
// The SVG pictures of the screen, and the README's pictures of page 1 and of F1's help, which
// must show what the editor draws now.
//
// To make the pictures again after a change to what they show:
//     QUORIN_WRITE_PICTURES=1 build/test_tools --gtest_filter='ReadmePictures.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include "screen_svg.h"
#include "support/editor_driver.h"
#include "support/temp_dir.h"

#ifndef QUORIN_SOURCE_DIR
#error "QUORIN_SOURCE_DIR must name the source tree that holds the README's pictures"
#endif

namespace quorin {
namespace {

// Tests the drawing on two levels. Screens of a few hand-set cells are turned into SVG and
// searched for fragments that must or must not occur; then the editor is driven by a list of keys,
// its video memory and cursor are copied at the last one, and the resulting picture must equal the
// stored file byte for byte. The copy comes from the global pc, which the editor goes on using. In
// writing mode the file is replaced first and then compared like the others.
TEST(ScreenSvg, PaletteEntriesAreThoseOfXtermCompatibleTerminals) {
    // The cases reach the basic colours, the colour cube and the grey ramp. 130 is 16 + 3 * 36 + 1
    // * 6 + 0, so red has level 3 (af), green level 1 (5f) and blue level 0; 240 is the grey 8 +
    // 10 * 8 = 88, or 58h.
    struct Case {
        int index;
        const char* rgb;
    } cases[] = {
        {1, "#cd0000"},   {15, "#ffffff"},  {16, "#000000"}, {19, "#0000af"},  {130, "#af5f00"},
        {231, "#ffffff"}, {232, "#080808"}, {240, "#585858"}, {248, "#a8a8a8"}, {255, "#eeeeee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(palette_rgb(c.index), c.rgb);
    }
}

// One or two cells on an otherwise blank screen, and what their picture must and must not hold.
TEST(ScreenSvg, TheCursorIsABarUnderItsCellInItsForeground) {
    std::vector<Cell> screen(SCREEN_CELLS, Cell{' ', 0x07});
    screen[2 * SCREEN_COLS + 3] = Cell{' ', 0x0E};
    // A cell is 10 wide and 20 high, so column 3 starts at x = 30 and row 2 covers y = 40 to 60;
    // the bar lies near the bottom, at 56. The cell is blank, yet its foreground 0Eh gives the
    // bar's yellow.
    const std::string bar = "<rect x=\"30\" y=\"56\" width=\"10\" height=\"2\" fill=\"#ffff5f\"/>";
    EXPECT_NE(screen_svg(screen.data(), 2, 3, ColourMode::COLOURS_256, "t").find(bar), std::string::npos);
    // The closing quote in the search text keeps the cells' height="20" from matching.
    EXPECT_EQ(screen_svg(screen.data(), CURSOR_HIDDEN_ROW, CURSOR_HIDDEN_COL, ColourMode::COLOURS_256, "t").find("height=\"2\""),
              std::string::npos);
}

// The line-drawing cases follow from the cell's middle at 5,10. A single corner starts there and
// runs to the edges at x = 10 and y = 20. Double strokes lie 2 to either side, at x = 3 and 7 and
// y = 8 and 12, so a single line going down from a double one starts at y = 12. In the colour
// cases the attribute's high digit selects the background and the low one the foreground: 1Fh is
// white on blue.
TEST(ScreenSvg, CellsAreDrawnAsTheTerminalShowsThem) {
    struct Case {
        const char* what;
        std::vector<Cell> cells;  // from row 0, column 0
        ColourMode mode;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"colour: bright white on blue from the presenter's palette", {{'A', 0x1F}}, ColourMode::COLOURS_256,
         {"<rect x=\"0\" y=\"0\" width=\"10\" height=\"20\" fill=\"#0000af\"/>",
          "<text x=\"0\" y=\"15\" textLength=\"10\" fill=\"#ffffff\">A</text>"},
         {"font-weight"}},
        {"brown is a dark orange, a run of one ink is one text", {{'o', 0x06}, {'k', 0x06}}, ColourMode::COLOURS_256,
         {"textLength=\"20\" fill=\"#af5f00\">ok</text>"}, {}},
        {"markup characters are escaped", {{'<', 0x07}, {'&', 0x07}}, ColourMode::COLOURS_256, {">&lt;&amp;</text>"},
         {"><&"}},
        {"a control code shows its picture", {{0x01, 0x07}}, ColourMode::COLOURS_256, {">\u263a</text>"}, {}},
        {"monochrome: 01h is underlined, blanks too", {{' ', 0x01}, {' ', 0x01}}, ColourMode::MONO,
         {"<rect x=\"0\" y=\"17\" width=\"20\" height=\"1\" fill=\"#a8a8a8\"/>"}, {"<text"}},
        {"monochrome: 70h is reverse video", {{'R', 0x70}}, ColourMode::MONO,
         {"width=\"10\" height=\"20\" fill=\"#a8a8a8\"/>", "fill=\"#000000\">R</text>"}, {}},
        {"monochrome: the bright bit is bold bright white", {{'B', 0x0F}}, ColourMode::MONO,
         {"fill=\"#ffffff\" font-weight=\"bold\">B</text>"}, {}},
        {"monochrome: black on black shows nothing", {{'X', 0x00}}, ColourMode::MONO, {}, {"<text", ">X<"}},
        {"a single corner: strokes from the middle to the right and down", {{0xDA, 0x0E}}, ColourMode::COLOURS_256,
         {"<path d=\"M5 10H10V10 M5 10H5V20 \" stroke=\"#ffff5f\"/>"}, {"<text"}},
        {"a double corner: outer strokes meet at the outer corner, inner ones inside", {{0xC9, 0x07}},
         ColourMode::COLOURS_256, {"<path d=\"M3 8H10V8 M7 12H10V12 M3 8H3V20 M7 12H7V20 \""}, {}},
        {"a single line joining a double one stops at its near stroke", {{0xD1, 0x07}}, ColourMode::COLOURS_256,
         {"M5 12H5V20 "}, {"M5 10H5V20 "}},
        {"a full block fills its cell in the foreground colour", {{0xDB, 0x0A}}, ColourMode::COLOURS_256,
         {"<rect x=\"0\" y=\"0\" width=\"10\" height=\"20\" fill=\"#5fff5f\"/>"}, {"<text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The other cells are blanks and must add no text element, or the cases that forbid
        // "<text" could not hold.
        std::vector<Cell> screen(SCREEN_CELLS, Cell{' ', 0x07});
        for (std::size_t i = 0; i < c.cells.size(); ++i) screen[i] = c.cells[i];
        std::string svg = screen_svg(screen.data(), -1, -1, c.mode, "a test");
        for (const std::string& text : c.present) EXPECT_NE(svg.find(text), std::string::npos) << text << "\n" << svg;
        for (const std::string& text : c.absent) EXPECT_EQ(svg.find(text), std::string::npos) << text << "\n" << svg;
    }
}

// The screen as the editor draws it headless on a blank QUORIN.CNF, waiting for the last of
// `keys` (after the others were typed), with the PC's clock at its start: 1 January 2026,
// 12:00:00. The mouse is reported from the first key on, as in a terminal by default.
struct Screen {
    std::vector<Cell> cells;
    // These values and the empty cells remain if the last key is never waited for; the caller
    // tells that by the size of cells.
    int cursor_row = -1, cursor_col = -1;
};

// The callback gets the index of the key about to be delivered and copies the screen at the last
// one, before that key has an effect. With Enter, F1 and x it copies at index 2, when the help is
// up; with Esc alone it copies at index 0, the first screen.
Screen screen_before_last(AttributeSet attributes, const std::vector<KeyCode>& keys) {
    test::TempDir dir;
    Screen shown;
    test::EditorDrive drive = test::editor_drive(dir.file("QUORIN.CNF"), keys, [&](std::size_t key) {
        pc.mouse_reported = true;
        if (key + 1 != keys.size()) return;
        // A copy is needed because the editor still handles the last key after this and may draw
        // again.
        shown.cells.assign(pc.video.begin(), pc.video.end());
        shown.cursor_row = pc.cursor_row;
        shown.cursor_col = pc.cursor_col;
    }, attributes);
    EXPECT_EQ(drive.status, 0);
    return shown;
}

TEST(ReadmePictures, ShowTheEditorAsItDrawsNow) {
    struct Picture {
        const char* file;
        AttributeSet attributes;
        ColourMode mode;
        const char* title;
        std::vector<KeyCode> keys;  // the picture is taken while the last one is awaited
    } pictures[] = {
        {"docs/page1-colour.svg", AttributeSet::COLOUR, ColourMode::COLOURS_256, "Page 1 of quorincfg in the colour attribute set",
         {KC_ESC}},
        {"docs/page1-monochrome.svg", AttributeSet::MONOCHROME, ColourMode::MONO,
         "Page 1 of quorincfg in the monochrome attribute set, on a terminal without colours", {KC_ESC}},
        {"docs/help-colour.svg", AttributeSet::COLOUR, ColourMode::COLOURS_256,
         "The help that F1 shows over page 1 of quorincfg, for the Xtract Directory", {KC_ENTER, KC_F1, 'x'}},
    };
    const char* write = std::getenv("QUORIN_WRITE_PICTURES");
    const std::filesystem::path source(QUORIN_SOURCE_DIR);
    const std::string readme = test::file_bytes(source / "README.md");
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.file);
        Screen shown = screen_before_last(p.attributes, p.keys);
        // This has to stop the test, since screen_svg is handed a bare pointer and would read a
        // whole screen from an empty vector.
        ASSERT_EQ(shown.cells.size(), std::size_t(SCREEN_CELLS)) << "the editor did not wait for the last key";
        std::string svg = screen_svg(shown.cells.data(), shown.cursor_row, shown.cursor_col, p.mode, p.title);
        // A picture can equal its stored file on another day only while the clock is fixed, so a
        // clock that runs is reported here by name.
        EXPECT_NE(svg.find(">01/01/26</text>"), std::string::npos) << "the date is the PC clock's start";
        EXPECT_NE(svg.find(">12:00:00</text>"), std::string::npos) << "the clock is the PC clock's start";
        // An empty value counts as unset, and the run then only compares.
        if (write != nullptr && *write != '\0') test::file_write(source / p.file, svg);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole SVG files.
        EXPECT_TRUE(test::file_bytes(source / p.file) == svg)
            << p.file << " is not what the editor shows now; make it again with QUORIN_WRITE_PICTURES=1 "
            << "build/test_tools --gtest_filter='ReadmePictures.*'";
        EXPECT_NE(readme.find(std::string("](") + p.file + ")"), std::string::npos) << "the README shows it";
    }
}

}  // namespace
}  // namespace quorin

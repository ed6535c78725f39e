// SPDX-License-Identifier: MIT
// The editor and the mouse: a click on a field edits it, the wheel down turns the page, a click
// on a key hint of row 23 is that key, and nothing else the mouse does is seen or heard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include "flow_script.h"
#include "support/fixture.h"

namespace quorin {
namespace {

using test::Bytes;
using test::page_on_screen;
using test::screen_text;
using EditorMouse = test::EditorFlowTest;

constexpr std::size_t DOWNLOAD_2 = 94, DOWNLOAD_15 = 367;  // record offsets of two directories

// Every row of the screen, characters and attributes, but the clock's, which ticks meanwhile.
std::vector<std::string> rows_but_the_clocks() {
    std::vector<std::string> rows;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        if (row == 1) continue;
        std::string cells;
        for (int col = 0; col < SCREEN_COLS; ++col) {
            cells += char(test::screen_cell(row, col).ch);
            cells += char(test::screen_cell(row, col).attr);
        }
        rows.push_back(cells);
    }
    return rows;
}

void click(std::int16_t row, std::int16_t col) {
    pc_mouse(KC_MOUSE_LEFT_DOWN, row, col);
    pc_mouse(KC_MOUSE_LEFT_UP, row, col);
}

TEST_F(EditorMouse, AClickOnFieldSevenEditsItAndTheEscHintSaves) {
    write_file(test::blank_record_bytes());
    // Field 7 of page 1 is download directory 2, row 15 from column 15; its third column.
    at_field({'d', ':', '\\', 'd', 'l', '2'}, [&] { click(15, 17); });
    at_field({}, [&] {
        EXPECT_EQ(pc.cursor_row, 15);
        EXPECT_EQ(screen_text(15, 15, 9), "  D:\\DL2 ");
        click(23, 65);  // the "ESC" of "[ESC] To Exit"
    });
    // The release of that click is dropped: the closing line waits for a key of its own.
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
    Bytes expected = test::blank_record_bytes();
    const std::string typed = "  D:\\DL2";
    std::copy(typed.begin(), typed.end(), expected.begin() + DOWNLOAD_2);
    EXPECT_EQ(file_bytes(), expected);
    EXPECT_EQ(steps_left(), 0u);
}

TEST_F(EditorMouse, TheWheelDownAndThePgDnHintTurnThePage) {
    write_file(test::blank_record_bytes());
    at_field({}, [&] { pc_mouse(KC_MOUSE_WHEEL_DOWN, 10, 10); });
    at_field({'z'}, [&] { EXPECT_EQ(page_on_screen(), 2); });
    at_field({}, [&] { click(23, 44); });  // the opening bracket of "[PGDN]"
    at_field({}, [&] {
        EXPECT_EQ(page_on_screen(), 3);
        click(23, 49);  // its closing bracket
    });
    at_field({KC_ESC}, [&] { EXPECT_EQ(page_on_screen(), 1); });
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(pages_seen, (std::vector<int>{1, 2, 3, 1}));
    Bytes expected = test::blank_record_bytes();
    expected[DOWNLOAD_15] = 'Z';
    EXPECT_EQ(file_bytes(), expected);
}

TEST_F(EditorMouse, EverythingElseTheMouseDoesLeavesTheScreenAsItWasWithoutABeep) {
    write_file(test::blank_record_bytes());
    std::vector<std::string> shown;
    std::size_t ports = 0;
    at_field({}, [&] {
        shown = rows_but_the_clocks();
        ports = pc.port_log.size();
        click(23, 50);  // " = Next Page", beside the hint
        click(23, 63);  // between the hints
        click(12, 40);  // the page, on no field
        click(2, 30);   // the title box
        pc_mouse(KC_MOUSE_WHEEL_UP, 15, 17);
        pc_mouse(KC_MOUSE_RIGHT_DOWN, 15, 17);
        pc_mouse(KC_MOUSE_MIDDLE_DOWN, 23, 45);
        pc_mouse(KC_MOUSE_LEFT_DRAG, 23, 45);
    });
    at_field({KC_ESC}, [&] {
        EXPECT_EQ(rows_but_the_clocks(), shown);
        EXPECT_EQ(pc.port_log.size(), ports) << "no beep";
        EXPECT_EQ(pc.cursor_row, 4);
        EXPECT_EQ(pc.cursor_col, 22);
    });
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(pages_seen, (std::vector<int>{1}));
    EXPECT_EQ(file_bytes(), test::blank_record_bytes());
}

}  // namespace
}  // namespace quorin

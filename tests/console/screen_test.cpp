// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <quorin/console/colours.h>
#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include <quorin/output/cursor.h>
#include "support/child_process.h"
#include "support/fixture.h"
#include <quorin/window/stack.h>

namespace quorin::test {
namespace {

using ScreenTest = UiTest;

// The first two members are set on the virtual PC; the others are what screen_open must derive
// from them.
struct AdapterCase {
    std::uint16_t equipment;
    std::uint8_t ega_info;
    std::int16_t kind;
    std::uint16_t segment;
    std::uint16_t port;
    std::int16_t mode;
    bool mono_schemes;
};

TEST_F(ScreenTest, AdapterKindDecidesSegmentPortModeAndSchemes) {
    // Bits 4-5 of the equipment word decide first: 0x30 is mono, 0x10 and 0x20 are CGA. Only when
    // both are clear does bit 0 of the EGA byte choose between colour and mono, as for 0xFF0F,
    // whose low byte has neither bit.
    const AdapterCase cases[] = {
        {0x30, 0x00, ADAPTER_MONO, 0xB000, 0x3BA, 1, true},
        {0x30, 0x01, ADAPTER_MONO, 0xB000, 0x3BA, 1, true},  // EGA byte not read
        {0x10, 0x00, ADAPTER_CGA, 0xB800, 0x3DA, 2, false},
        {0x20, 0x00, ADAPTER_CGA, 0xB800, 0x3DA, 2, false},
        {0x00, 0x01, ADAPTER_EGA_COLOUR, 0xB800, 0x3DA, 1, false},
        {0x00, 0x00, ADAPTER_EGA_MONO, 0xB800, 0x3DA, 1, true},
        {0xFF0F, 0x01, ADAPTER_EGA_COLOUR, 0xB800, 0x3DA, 1, false},  // only bits 4-5 count
    };
    for (const AdapterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "equipment " << std::hex << c.equipment << " ega "
                                        << int(c.ega_info));
        // Opening the screen on a mono adapter changes colour_scheme_table, so each case starts
        // from a reset; otherwise mono rows could carry over into a colour case.
        reset_everything();
        pc.equipment_word = c.equipment;
        pc.ega_info = c.ega_info;
        EXPECT_EQ(video_adapter_kind(), c.kind);
        screen_open(1);
        EXPECT_EQ(video_segment, c.segment);
        EXPECT_EQ(status_port, c.port);
        EXPECT_EQ(VC_VIO, c.mode);
        // The colour row is written out here because colour_scheme_table is itself the table under
        // test, and comparing it with itself would prove nothing.
        const ColourScheme& expected = c.mono_schemes ? mono_scheme_table[3] : ColourScheme{0x1F, 0x0B, 0x0B, 0x0E, 0x1E, 0x71};
        EXPECT_EQ(colour_scheme_table[3].border, expected.border);
        EXPECT_EQ(colour_scheme_table[3].field, expected.field);
        EXPECT_EQ(colour_scheme_table[3].edit, expected.edit);
    }
}

TEST_F(ScreenTest, ColoursToMonoCopiesTheMonochromeRowIntoEveryScheme) {
    colours_to_mono();
    for (const ColourScheme& s : colour_scheme_table) {
        EXPECT_EQ(s.border, 0x0F);
        EXPECT_EQ(s.fill, 0x07);
        EXPECT_EQ(s.text, 0x07);
        EXPECT_EQ(s.field, 0x01);
        EXPECT_EQ(s.edit, 0x70);
        EXPECT_EQ(s.title, 0x0F);
    }
}

TEST_F(ScreenTest, OpenWithCaptureKeepsTheScreenAndCopiesItIntoBothImages) {
    pc.video[0] = Cell{'C', 0x1E};
    // Index 1999 is 24 * 80 + 79, the bottom right cell, so the two marks sit at both ends of
    // screen memory.
    pc.video[1999] = Cell{'Z', 0x70};
    screen_open(1);
    EXPECT_EQ(screen_cell(0, 0), (Cell{'C', 0x1E}));
    EXPECT_EQ(ScreenImage, pc.video);
    EXPECT_EQ(BackgroundImage, pc.video);
}

TEST_F(ScreenTest, OpenWithoutCaptureBlanksTheScreenInTheFillAttributeAndHomesTheCursor) {
    pc.video[500] = Cell{'x', 0x4F};
    // The cursor starts away from the corner, so that finding it at 0, 0 shows that the open moved
    // it.
    pc.cursor_row = 12;
    pc.cursor_col = 40;
    screen_open(0);
    for (const Cell& cell : pc.video) ASSERT_EQ(cell, (Cell{' ', 10}));
    EXPECT_EQ(pc.cursor_row, 0);
    EXPECT_EQ(pc.cursor_col, 0);
}

TEST_F(ScreenTest, BothTransferModesMoveTheSameCells) {
    const Cell run[] = {{'a', 1}, {'b', 2}, {'c', 3}};
    for (std::int16_t mode : {VC_VIO_PLAIN, VC_VIO_RETRACE}) {
        SCOPED_TRACE(mode);
        reset_everything();
        // Set after the reset, so that the reset cannot undo the choice of mode.
        VC_VIO = mode;
        // Cells are addressed in one line: row 0, column 79 is index 79, and the next cell, index
        // 80, is row 1, column 0.
        screen_write(0, 79, run, 3);  // a run continues onto the next row
        EXPECT_EQ(screen_cell(0, 79), run[0]);
        EXPECT_EQ(screen_cell(1, 0), run[1]);
        EXPECT_EQ(screen_cell(1, 1), run[2]);
        Cell back[3] = {};
        screen_read(0, 79, back, 3);
        EXPECT_EQ(back[2], run[2]);
    }
}

TEST_F(ScreenTest, RetraceModePollsTheStatusPortForEveryCell) {
    const Cell run[] = {{'a', 1}, {'b', 2}};
    VC_VIO = VC_VIO_RETRACE;
    screen_write(3, 3, run, 2);
    // Two cells with two polls each make the minimum of 4. It is a lower bound because the state
    // of the bit at the start may cost a further read.
    std::size_t reads = 0;
    for (const PortAccess& access : pc.port_log) {
        EXPECT_EQ(access.port, PORT_CRT_STATUS_COLOUR);
        EXPECT_FALSE(access.write);
        ++reads;
    }
    EXPECT_GE(reads, 4u);  // at least "not in retrace" and "retrace began" per cell

    // Without this the reads of the first write would still be in the log, and the check for an
    // empty one would fail.
    pc.port_log.clear();
    VC_VIO = VC_VIO_PLAIN;
    screen_write(3, 3, run, 2);
    EXPECT_TRUE(pc.port_log.empty());
}

TEST_F(ScreenTest, CountZeroMovesNothingInEitherMode) {
    const Cell run[] = {{'a', 1}};
    for (std::int16_t mode : {VC_VIO_PLAIN, VC_VIO_RETRACE}) {
        reset_everything();
        VC_VIO = mode;
        auto before = pc.video;
        screen_write(5, 5, run, 0);
        EXPECT_EQ(pc.video, before);
        // In retrace mode this also shows that the count is tested before the port is polled for a
        // first cell.
        EXPECT_TRUE(pc.port_log.empty());
    }
}

TEST_F(ScreenTest, RunsNeverReachPastTheEndOfScreenMemory) {
    Cell run[10];
    for (Cell& c : run) c = Cell{'#', 7};
    // The run starts at index 24 * 80 + 75 = 1995, so five cells fit, up to 1999, and the other
    // five are dropped.
    screen_write(24, 75, run, 10);
    EXPECT_EQ(screen_cell(24, 79).ch, '#');
    Cell back[10] = {};
    // Only columns 78 and 79 are left to read. back[2] keeps the zero it was initialised with.
    screen_read(24, 78, back, 10);
    EXPECT_EQ(back[1].ch, '#');
    EXPECT_EQ(back[2].ch, 0);  // nothing read past the last cell
}

TEST_F(ScreenTest, ScrollUpAndDownWithClippingAtColumn79) {
    for (int col = 0; col < 80; ++col) {
        pc.video[std::size_t(10 * 80 + col)] = Cell{'A', 7};
        pc.video[std::size_t(11 * 80 + col)] = Cell{'B', 7};
    }
    // The arguments are top, left, bottom, right, lines and attribute. Right edge 90 is clipped to
    // 79; row 11's 'B' cells move to row 10 and row 11 is blanked in 0x1F.
    screen_scroll_up(10, 70, 11, 90, 1, 0x1F);
    EXPECT_EQ(screen_cell(10, 70).ch, 'B');
    EXPECT_EQ(screen_cell(10, 79).ch, 'B');
    EXPECT_EQ(screen_cell(10, 69).ch, 'A');  // outside the rectangle
    EXPECT_EQ(screen_cell(11, 79), (Cell{' ', 0x1F}));

    // Moves the 'B' cells that the scroll up left in row 10 back to row 11, so this step depends
    // on the one before.
    screen_scroll_down(10, 70, 11, 79, 1, 0x20);
    EXPECT_EQ(screen_cell(10, 75), (Cell{' ', 0x20}));
    EXPECT_EQ(screen_cell(11, 75).ch, 'B');

    // Taken over the full width, since columns 0 to 69 still hold letters and the checks compare
    // whole rows.
    screen_scroll_up(10, 0, 11, 79, 0, 0x07);  // 0 lines blanks the rectangle
    EXPECT_EQ(screen_text(10), std::string(80, ' '));
    EXPECT_EQ(screen_text(11), std::string(80, ' '));
}

TEST_F(ScreenTest, CursorPlaceMovesTheHardwareCursor) {
    // Rows count from 0 to 24, so row 25 is just below the visible screen.
    cursor_place(25, 81);
    EXPECT_EQ(pc.cursor_row, CURSOR_HIDDEN_ROW);
    EXPECT_EQ(pc.cursor_col, CURSOR_HIDDEN_COL);
}

TEST_F(ScreenTest, InvalidTransferModeIsATerminalErrorOnTheFirstTransfer) {
    for (bool reading : {false, true}) {
        SCOPED_TRACE(reading ? "read" : "write");
        // The error ends the process with status 1, so it has to happen in a child; the bad mode
        // set there does not reach the later tests either.
        ChildResult result = run_in_child([reading] {
            // Storing a bad mode raises nothing by itself; the transfer that follows is what
            // checks it.
            VC_VIO = 3;
            Cell c{'a', 7};
            if (reading)
                screen_read(0, 0, &c, 1);
            else
                screen_write(0, 0, &c, 1);
        });
        EXPECT_EQ(result.exit_status, 1);
        // The message is expected on standard output, with standard error left empty.
        EXPECT_EQ(result.out, "\nTERMINAL ERROR: Invalid Video I/O Mode (VC_VIO)\n");
        EXPECT_EQ(result.err, "");
    }
}

}  // namespace
}  // namespace quorin::test

// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/terminal_presenter.h>

#include <gtest/gtest.h>

#include <quorin/console/pc.h>
#include "support/child_process.h"

namespace quorin {
namespace {

TEST(TerminalColours, ModeFollowsTheColourCountAndNoColor) {
    EXPECT_EQ(terminal_colour_mode(256, false), ColourMode::COLOURS_256);
    EXPECT_EQ(terminal_colour_mode(16777216, false), ColourMode::COLOURS_256);
    EXPECT_EQ(terminal_colour_mode(88, false), ColourMode::COLOURS_16);
    EXPECT_EQ(terminal_colour_mode(16, false), ColourMode::COLOURS_16);
    EXPECT_EQ(terminal_colour_mode(8, false), ColourMode::COLOURS_8);
    EXPECT_EQ(terminal_colour_mode(0, false), ColourMode::MONO);
    EXPECT_EQ(terminal_colour_mode(256, true), ColourMode::MONO);
}

// The BIOS answers the adapter detection reads: equipment bits 4-5 and the EGA colour bit.
TEST(TerminalAdapter, ColourTerminalIsAnEgaColourAdapterMonochromeIsAMonochromeAdapter) {
    pc_reset();
    terminal_set_adapter(ColourMode::COLOURS_8);
    EXPECT_EQ(bios_equipment_word() & EQUIPMENT_VIDEO_MASK, EQUIPMENT_VIDEO_EGA);
    EXPECT_EQ(bios_ega_info() & 1, 1);
    terminal_set_adapter(ColourMode::MONO);
    EXPECT_EQ(bios_equipment_word() & EQUIPMENT_VIDEO_MASK, EQUIPMENT_VIDEO_MONO);
    terminal_set_adapter(ColourMode::COLOURS_256);
    EXPECT_EQ(bios_equipment_word() & EQUIPMENT_VIDEO_MASK, EQUIPMENT_VIDEO_EGA);
    EXPECT_EQ(bios_ega_info() & 1, 1);
    pc_reset();
}

TEST(TerminalStart, RefusesWithoutATerminal) {
    // The test's standard output is a pipe here, so there is no terminal to take.
    test::ChildResult result = test::run_in_child([] {
        std::string message;
        int status = terminal_start(message);
        std::printf("%d %s", status, message.c_str());
        std::exit(pc.presenter == nullptr ? 0 : 9);
    });
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, "-1 This program needs a terminal: standard input and output are not one.");
}

}  // namespace
}  // namespace quorin

// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/terminal_presenter.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <quorin/console/pc.h>
#include "support/child_process.h"

namespace quorin {
namespace {

// Checks how a colour count selects a colour mode, how that mode shows up as a video adapter in
// the BIOS answers, and how starting without a terminal is refused. The adapter test works on
// shared PC state, so it resets that state before and after. The start test replaces standard
// input and output, so each case runs in a child process and hands back an exit status and one
// piece of text.
TEST(TerminalColours, ModeFollowsTheColourCountAndNoColor) {
    EXPECT_EQ(terminal_colour_mode(256, false), ColourMode::COLOURS_256);
    EXPECT_EQ(terminal_colour_mode(16777216, false), ColourMode::COLOURS_256);
    // A count between two modes takes the lower one: 88 is short of 256, so it gets 16 colours.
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

// A terminal's side of a new pseudo-terminal, or -1.
int new_terminal() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    // The master stays open, since closing it would hang up the terminal side returned here.
    return open(ptsname(master), O_RDWR | O_NOCTTY);
}

// The refusal names which of standard input and output is no terminal, so that the operator
// knows which redirection to take away.
TEST(TerminalStart, RefusesWithoutATerminalNamingTheStreamThatIsNone) {
    struct Case {
        bool input_terminal, output_terminal;
        const char* message;
    };
    const Case cases[] = {
        {false, false, "This program needs a terminal: neither standard input nor standard output is one."},
        {true, false, "This program needs a terminal: standard output is not one."},
        {false, true, "This program needs a terminal: standard input is not one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        test::ChildResult result = test::run_in_child([&] {
            // Taken before standard output may be replaced below, so the report still reaches the
            // parent when that stream becomes the terminal.
            const int report = dup(STDOUT_FILENO);  // the test reads what comes on it
            const int terminal = new_terminal();
            if (terminal < 0) std::exit(8);
            dup2(c.input_terminal ? terminal : open("/dev/null", O_RDONLY), STDIN_FILENO);
            // Otherwise standard output stays the one the parent captures, which must not be a
            // terminal for the case to hold.
            if (c.output_terminal) dup2(terminal, STDOUT_FILENO);
            std::string message;
            const int status = terminal_start(message);
            dprintf(report, "%d %s", status, message.c_str());
            // A refused start must leave no presenter installed; 9 reports one, as 8 reports that
            // no pseudo-terminal could be had.
            std::exit(pc.presenter == nullptr ? 0 : 9);
        });
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.out, std::string("-1 ") + c.message);
    }
}

}  // namespace
}  // namespace quorin

// SPDX-License-Identifier: MIT
// QUORIN_NO_EFFECTS in the environment: the editor's pages change in one frame, without the
// steps of their explode effects, and nothing else of the screen differs.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "e2e/editor_e2e.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace quorin::test {
namespace {

// How many write() calls the process has made, from the kernel's account of its I/O. The
// presenter writes each frame with one call, so their count is the count of frames.
long write_calls(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long value = -1;
    while (in >> key >> value)
        if (key == "syscw:") return value;
    return -1;
}

std::string clock_text(const PtyProgram& run) { return run.text(1, 69, 8); }

struct PageChange {
    long frames = -1;
    std::string screen;  // page 2 as it stands afterwards, the clock row left out
};

// Starts the editor, passes the banner, and right after a clock tick (so that no tick falls
// inside) presses PgDn; counts the frames until page 2 stands with the cursor in its first field.
PageChange page_down(const TempDir& dir, bool effects_off) {
    PtyProgram::Options options = editor_options(dir.path());
    options.unset_env = {"QUORIN_NO_EFFECTS"};
    if (effects_off) options.env = {{"QUORIN_NO_EFFECTS", "1"}};
    PtyProgram run(options);
    PageChange change;
    EXPECT_TRUE(run.wait_for_text(BANNER_TEXT, WAIT_MS)) << run.screen_text();
    run.send("x");
    EXPECT_TRUE(run.wait_for([&] { return run.cursor_row() == 4 && run.cursor_col() == 22; }, WAIT_MS))
        << run.screen_text();
    std::string shown = clock_text(run);
    EXPECT_TRUE(run.wait_for([&] { return clock_text(run) != shown; }, 2500));
    shown = clock_text(run);
    long before = write_calls(run.pid());
    run.send_key(KC_PGDN);
    bool page_2 = run.wait_for([&] {
        return run.text(14, 11, 2) == "15" && run.cursor_row() == 14 && run.cursor_col() == 15;
    }, WAIT_MS);
    EXPECT_TRUE(page_2) << run.screen_text();
    run.pump(100);  // anything still to come of the change
    EXPECT_EQ(clock_text(run), shown) << "a clock tick fell inside the page change";
    change.frames = write_calls(run.pid()) - before;
    for (int row = 2; row < 25; ++row) change.screen += run.row_text(row) + "\n";
    return change;
}

TEST(NoEffectsE2E, PgDnSendsASingleFrameAndTheSamePage) {
    TempDir with_effects_dir, without_effects_dir;
    PageChange with_effects = page_down(with_effects_dir, false);
    PageChange without_effects = page_down(without_effects_dir, true);
    EXPECT_EQ(without_effects.frames, 1);
    EXPECT_GT(with_effects.frames, 2) << "the explode effect shows its steps";
    EXPECT_EQ(without_effects.screen, with_effects.screen);
}

}  // namespace
}  // namespace quorin::test

// SPDX-License-Identifier: MIT
// Shared by the end-to-end tests of quorin-demo: starts build/quorin-demo in a pseudo-terminal,
// opens one screen from the menu, and at the end leaves it with Esc and the program with a
// second Esc, expecting the menu back in between and the terminal restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <quorin/console/keyboard.h>
#include "support/pty_harness.h"

#ifndef QUORIN_BUILD_DIR
#error "QUORIN_BUILD_DIR must name the build directory that holds quorin-demo"
#endif

namespace quorin::test {

constexpr const char* DEMO_MENU_TITLE = " The user-interface library ";

// Box-drawing glyphs as the terminal shows them.
inline const std::string GLYPH_DOUBLE_TOP_LEFT = "\u2554";
inline const std::string GLYPH_SINGLE_VERTICAL = "\u2502";
inline const std::string GLYPH_SINGLE_HORIZONTAL = "\u2500";

class DemoE2E : public ::testing::Test {
protected:
    void SetUp() override {
        PtyProgram::Options options;
        options.program = QUORIN_BUILD_DIR "/quorin-demo";
        run = std::make_unique<PtyProgram>(options);
        ASSERT_TRUE(run->started());
        ASSERT_TRUE(run->wait_for_text(DEMO_MENU_TITLE, WAIT_MS)) << run->screen_text();
    }

    // Opens screen `number` (1-9) with its key and waits for `title` in the title line.
    void open_screen(int number, const std::string& title) {
        run->send(std::string(1, char('0' + number)));
        ASSERT_TRUE(run->wait_for_text(title, WAIT_MS, 0)) << run->screen_text();
    }

    // Esc back to the menu, Esc out of the program: status 0 and the terminal as it was.
    void leave_screen_and_program() {
        run->send_key(27);
        ASSERT_TRUE(run->wait_for_text(DEMO_MENU_TITLE, WAIT_MS)) << run->screen_text();
        leave_program();
    }

    // Ctrl-C, wherever the tour stands: status 130 and the terminal as it was.
    void interrupt_program() {
        run->send_key(KC_CTRL_C);
        ASSERT_TRUE(run->wait_exit(WAIT_MS)) << run->screen_text();
        EXPECT_EQ(run->exit_code(), 130) << run->stderr_text();
        EXPECT_TRUE(run->modes_restored());
        EXPECT_FALSE(run->alt_screen());
        EXPECT_EQ(run->mouse_mode(), 0);
    }

    void leave_program() {
        run->send_key(27);
        ASSERT_TRUE(run->wait_exit(WAIT_MS)) << run->screen_text();
        EXPECT_EQ(run->exit_code(), 0) << run->stderr_text();
        EXPECT_TRUE(run->modes_restored());
        EXPECT_FALSE(run->alt_screen());
        EXPECT_EQ(run->mouse_mode(), 0);
    }

    // The glyphs of `width` cells of a row from `col` on.
    std::string text(int row, int col, int width) const { return run->text(row, col, width); }

    // Waits until the cells from (row, col) read `expected`.
    bool wait_for_cells(int row, int col, const std::string& expected, int width) {
        return run->wait_for([&] { return text(row, col, width) == expected; }, WAIT_MS);
    }
    bool wait_for_cells(int row, int col, const std::string& expected) {
        return wait_for_cells(row, col, expected, int(expected.size()));
    }

    std::unique_ptr<PtyProgram> run;
};

}  // namespace quorin::test

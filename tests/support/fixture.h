// SPDX-License-Identifier: MIT
// Test fixture for the user-interface layer: every test starts from the initial state of every
// subsystem on the headless virtual PC, whatever ran before it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <quorin/console/types.h>

namespace quorin::test {

// Gives every global setting and table of the layer and of the editor its initial value.
void reset_everything();

// The characters of screen row `row`, columns [col, col + width), as a string.
std::string screen_text(int row, int col = 0, int width = SCREEN_COLS);
// The cell of the virtual PC's screen memory at (row, col).
Cell screen_cell(int row, int col);

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { reset_everything(); }
    void TearDown() override { reset_everything(); }
};

}  // namespace quorin::test

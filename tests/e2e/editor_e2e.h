// SPDX-License-Identifier: MIT
// Shared by the end-to-end tests of the editor: how long they wait, the texts the editor shows
// at its steps, and how they start build/quorincfg in a pseudo-terminal and leave it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/editor_screens.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

#ifndef QUORIN_BUILD_DIR
#error "QUORIN_BUILD_DIR must name the build directory that holds quorincfg and quorin-cnf"
#endif

namespace quorin::test {

inline const std::string EDITOR = QUORIN_BUILD_DIR "/quorincfg";

// A screen of the editor as an 80 x 25 terminal shows it, row by row, kept in
// tests/e2e/golden/: page 1 (page1.txt), F1's help over each page (help-page1.txt ...) and
// over page 1 where the mouse is not reported (help-page1-no-mouse.txt); empty when the file
// cannot be read.
inline std::vector<std::string> golden_screen(const std::string& name) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "golden" / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline const std::vector<std::string>& golden_page1() {
    static const std::vector<std::string> rows = golden_screen("page1.txt");
    return rows;
}

// The title line with its date and clock, which are those of the moment, masked.
inline std::string masked_title(std::string row) {
    std::size_t date = row.find('/');
    if (date != std::string::npos && date >= 2) row.replace(date - 2, 8, "MM/DD/YY");
    std::size_t clock = row.find(':');
    if (clock != std::string::npos && clock >= 2) row.replace(clock - 2, 8, "HH:MM:SS");
    return row;
}

// `options` with the editor as the program, run in `cwd`.
inline PtyProgram::Options editor_options(const std::string& cwd, PtyProgram::Options options = {}) {
    options.program = EDITOR;
    options.cwd = cwd;
    return options;
}

// Starts the editor as `options` say and expects it to have started.
inline std::unique_ptr<PtyProgram> start_editor(const PtyProgram::Options& options) {
    auto run = std::make_unique<PtyProgram>(options);
    EXPECT_TRUE(run->started());
    return run;
}

// Waits for the banner's notice, answers it and waits for the prompt of page 1's first field.
inline void pass_banner_to_first_prompt(PtyProgram& run) {
    ASSERT_TRUE(run.wait_for_text(BANNER_TEXT, WAIT_MS)) << run.screen_text();
    run.send("x");
    ASSERT_TRUE(run.wait_for_text(FIRST_PROMPT, WAIT_MS, PROMPT_ROW)) << run.screen_text();
}

// The program ended by itself with `status`, and the shell has its terminal back, the mouse
// reporting off.
inline void expect_ended_with(PtyProgram& run, int status) {
    ASSERT_TRUE(run.wait_exit(WAIT_MS)) << run.screen_text();
    EXPECT_EQ(run.exit_code(), status) << run.stderr_text();
    EXPECT_TRUE(run.modes_restored());
    EXPECT_FALSE(run.alt_screen());
    EXPECT_EQ(run.mouse_mode(), 0);
}

// Waits for the closing line, checks that the file at `path` already holds `expected` (it is
// saved before the key is answered), presses a key and expects a clean end.
inline void close_and_expect(PtyProgram& run, const std::string& path, const std::string& expected) {
    ASSERT_TRUE(run.wait_for_text(CLOSING_TEXT, WAIT_MS, PROMPT_ROW)) << run.screen_text();
    EXPECT_EQ(file_bytes(path), expected) << "saved before the key is answered";
    run.send("q");
    expect_ended_with(run, 0);
}

}  // namespace quorin::test

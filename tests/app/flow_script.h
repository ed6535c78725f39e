// SPDX-License-Identifier: MIT
// Runs the whole editor headless on a configuration file in a fresh temporary directory, with
// keys typed at the moments the program waits for them: during the banner, at a field of a
// page, or at the closing "Press Any Key" line. The settable clock moves 10 ms every time the
// program finds no key waiting, so the banner's wait runs out and the clock ticks.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <quorin/app/frame.h>
#include "support/fixture.h"

namespace quorin::test {

using Bytes = std::vector<unsigned char>;

// The record of a newly created file: every text field blanks and a NUL, the last byte 0.
Bytes blank_record_bytes();

// Which page stands on top, from the number of its first download directory on row 14:
// 1, 2, 3, or 0 when no page is shown.
int page_on_screen();
bool banner_on_screen();
bool field_waiting();    // a field of a page waits for a key (its prompt stands on row 23)
bool save_failed_waiting();  // a failed save waits for Esc or Ctrl-C (its keys stand on row 23)
bool closing_waiting();  // the closing line waits for a key
bool help_waiting();     // F1's help window stands over a page, waiting for the key that closes it

class EditorFlowTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The next time the program waits at the banner / a field / the closing line: `look`
    // runs first (to inspect the screen or the file), then `keys` are typed.
    void at_banner(std::vector<KeyCode> keys, std::function<void()> look = {});
    void at_field(std::vector<KeyCode> keys, std::function<void()> look = {});
    void at_closing(std::vector<KeyCode> keys, std::function<void()> look = {});
    void at_save_failed(std::vector<KeyCode> keys, std::function<void()> look = {});
    void at_help(std::vector<KeyCode> keys, std::function<void()> look = {});
    // As at_field, but only once `seconds` have passed on the clock since the run began.
    void at_field_after(double seconds, std::vector<KeyCode> keys, std::function<void()> look = {});

    // Runs the editor in the attribute set asked for; returns its exit status.
    int run(AttributeSet attributes = AttributeSet::COLOUR);

    Bytes file_bytes() const;
    void write_file(const Bytes& bytes, unsigned mode = 0644) const;
    double seconds_since_start() const;

    std::string dir;
    std::string path;                 // dir + "/QUORIN.CNF"
    std::vector<int> pages_seen;      // each page as it came on top at a field
    std::size_t steps_left() const { return steps.size(); }

private:
    struct Step {
        std::function<bool()> ready;
        std::vector<KeyCode> keys;
        std::function<void()> look;
    };
    void on_wait();
    std::deque<Step> steps;
    std::int64_t start_microseconds = 0;
};

}  // namespace quorin::test

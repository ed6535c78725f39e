// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include <quorin/console/pc.h>
#include <quorin/window/effects.h>
#include "window/window_fixture.h"

namespace quorin::test {
namespace {

// Counts of the delays in the order they come. Its size doubles as the step number handed to
// on_step, so a test clears it right before the operation it measures.
std::vector<std::int16_t> delays;
std::function<void(int step)> on_step;  // runs at each delay, with the 0-based step number

// Calls on_step before storing the count, so that the size is still the index of this delay: the
// first delay after a clear is step 0.
void record_delay(std::int16_t count) {
    if (on_step) on_step(int(delays.size()));
    delays.push_back(count);
}

class EffectsTest : public WindowTest {
protected:
    // The recording state lives at namespace scope and outlasts a test, so it is emptied here.
    // Tests that call reset_everything() install the observer again afterwards and do not rely on
    // it surviving the reset.
    void SetUp() override {
        WindowTest::SetUp();
        delays.clear();
        on_step = nullptr;
        effect_delay_observer = record_delay;
    }
    // on_step may hold references to locals of the finished test, so it is dropped before the base
    // class tears down, where a late delay could still call it.
    void TearDown() override {
        on_step = nullptr;
        WindowTest::TearDown();
    }
};

// A borderless window that is not displayed yet, so that its outer size is exactly H x W.
std::int16_t plain_window(int top, int left, int height, int width, std::uint16_t effect) {
    // Bottom and right are inclusive, hence the -1: 9 x 30 at (5, 10) ends at (13, 39). The flags
    // carry the effect bits alone, without WIN_SHOWN, so the caller decides when win_show plays
    // the opening.
    return win_create(std::int16_t(top), std::int16_t(left), std::int16_t(top + height - 1),
                      std::int16_t(left + width - 1), nullptr, effect, 0, 0, 2, ' ');
}

// Gives every buffer row of a window its own content, so that a row shown in the wrong place shows.
void distinct_rows(std::int16_t h) {
    // Writes straight into the buffer, so it has to run before win_show for the rows to reach the
    // screen. Row 2 is all 'C', and the attribute repeats after eight columns, which also exposes
    // most sideways shifts.
    WindowRecord& w = WindowTable[h];
    for (int r = 0; r < w.buf_rows; ++r)
        for (int c = 0; c < w.buf_cols; ++c) w.buffer[r * w.buf_cols + c] = Cell{std::uint8_t('A' + r), std::uint8_t(0x10 + c % 8)};
}

TEST_F(EffectsTest, StepsAndDelayCountsFollowTheWindowSize) {
    struct Case {
        const char* what;
        int top, left, height, width;
        std::uint16_t effect;
        bool opening;
        std::size_t steps;
        std::int16_t count;
    };
    // The expected counts follow the size. Explode takes 200 off 2000 for each ring, (height - 1)
    // / 2 of them: 9 rows give 4 rings and 2000 - 800 = 1200. Grow takes off 200 for each row of
    // the height: 9 rows give 2000 - 1800 = 200. Slide takes the area off 1000: 9 x 30 gives 1000
    // - 270. Opening 3 x 80 plays three steps, yet its count is that of one ring, 1800.
    const Case cases[] = {
        {"full-screen explode", 0, 0, 25, 80, EFFECT_EXPLODE, true, 12, 2000 - 2400},
        {"explode 9 x 30", 5, 10, 9, 30, EFFECT_EXPLODE, true, 4, 1200},
        {"explode 3 x 80, small-window rings", 5, 0, 3, 80, EFFECT_EXPLODE, true, 3, 1800},
        {"the editor's page window", 3, 0, 19, 80, EFFECT_EXPLODE, true, 9, 200},
        {"explode 9 x 30 closing", 5, 10, 9, 30, EFFECT_EXPLODE, false, 4, 1200},
        {"explode 3 x 80 closing, no adjustment", 5, 0, 3, 80, EFFECT_EXPLODE, false, 1, 1800},
        {"explode of one row", 5, 10, 1, 30, EFFECT_EXPLODE, true, 0, 0},
        {"explode of one column", 5, 10, 9, 1, EFFECT_EXPLODE, false, 0, 0},
        {"grow 9 x 30", 5, 10, 9, 30, EFFECT_GROW, true, 8, 200},
        {"full-screen grow closing", 0, 0, 25, 80, EFFECT_GROW, false, 24, 2000 - 5000},
        {"grow of one row", 5, 10, 1, 30, EFFECT_GROW, true, 0, 0},
        {"slide 9 x 30", 5, 10, 9, 30, EFFECT_SLIDE, true, 9, 1000 - 270},
        {"slide of one row closing", 5, 10, 1, 30, EFFECT_SLIDE, false, 1, 1000 - 30},
        {"full-screen slide", 0, 0, 25, 80, EFFECT_SLIDE, true, 25, 1000 - 2000},
        {"no effect", 5, 10, 9, 30, EFFECT_NONE, true, 0, 0},
        {"no effect closing", 5, 10, 9, 30, EFFECT_NONE, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_everything();
        screen_open(1);
        effect_delay_observer = record_delay;
        std::int16_t h = plain_window(c.top, c.left, c.height, c.width, c.effect);
        ASSERT_GT(h, 0);
        // A window must be displayed before it can close. This opening plays its own delays, which
        // is why the records are cleared only after it.
        if (!c.opening) {
            ASSERT_EQ(win_show(h), 0);
        }
        delays.clear();
        pc.slept_microseconds = 0;
        ASSERT_EQ(c.opening ? win_show(h) : win_hide(h), 0);
        // The parentheses choose the constructor for `steps` copies of `count`; with zero steps
        // the expected list is empty.
        EXPECT_EQ(delays, std::vector<std::int16_t>(c.steps, c.count));
        // A count of one or less is still recorded as a delay but sleeps for no time. Full-screen
        // explode makes 12 delays of -400 and expects 0, while 9 x 30 expects 4 * 1200 units.
        long expected_sleep = c.count > 1 ? long(c.steps) * c.count * EFFECT_COUNT_MICROSECONDS : 0;
        EXPECT_EQ(pc.slept_microseconds, expected_sleep);
        // Whole screens are compared, so a frame left behind outside the window's rectangle fails
        // too.
        EXPECT_EQ(pc.video, ScreenImage);
    }
}

// Switched off, every effect in both directions is one rewrite without a pause, as a window
// without an effect. The windows keep their effect bits, so switching back on plays them again.
TEST_F(EffectsTest, SwitchedOffEveryEffectIsImmediateAndTheWindowKeepsIt) {
    const std::uint16_t effects[] = {EFFECT_NONE, EFFECT_EXPLODE, EFFECT_GROW, EFFECT_SLIDE};
    for (std::uint16_t effect : effects) {
        for (bool opening : {true, false}) {
            SCOPED_TRACE(testing::Message() << "effect " << std::hex << effect << (opening ? " opening" : " closing"));
            reset_everything();
            screen_open(1);
            effect_delay_observer = record_delay;
            std::int16_t h = plain_window(5, 10, 9, 30, effect);
            distinct_rows(h);
            if (!opening) {
                ASSERT_EQ(win_show(h), 0);
            }
            // Switched off only now, after a window that is to close has been shown with its
            // effect playing. The records are then cleared of that opening.
            effects_immediate = true;
            delays.clear();
            pc.slept_microseconds = 0;
            // Kept to prove that the operation changed the picture: a call that did nothing could
            // leave the screen equal to ScreenImage and pass the other checks.
            ScreenCells before = pc.video;
            ASSERT_EQ(opening ? win_show(h) : win_hide(h), 0);
            EXPECT_TRUE(delays.empty());
            EXPECT_EQ(pc.slept_microseconds, 0);
            EXPECT_EQ(pc.video, ScreenImage);
            EXPECT_NE(pc.video, before);
            EXPECT_EQ(WindowTable[h].flags & WIN_EFFECT, effect);

            effects_immediate = false;
            // An opened window is hidden and then shown, a closed one shown and then hidden, so
            // both directions run with effects on. The list was empty until here, so an entry in
            // it comes from one of these two calls.
            ASSERT_EQ(opening ? win_hide(h) : win_show(h), 0);
            ASSERT_EQ(opening ? win_show(h) : win_hide(h), 0);
            EXPECT_EQ(delays.empty(), effect == EFFECT_NONE) << "the effect plays again";
        }
    }
}

TEST_F(EffectsTest, DelayBaseTunesEveryStep) {
    // The base takes the place of the 2000 in the explode sum: four rings still take off 800,
    // which leaves 2200 for each of the four steps.
    effect_delay_base = 3000;
    std::int16_t h = plain_window(5, 10, 9, 30, EFFECT_EXPLODE);
    ASSERT_EQ(win_show(h), 0);
    EXPECT_EQ(delays, std::vector<std::int16_t>(4, 3000 - 800));
}

TEST_F(EffectsTest, DelayPausesOnlyForCountsAboveOne) {
    struct Case {
        std::int16_t count;
        long slept;
    };
    // Two is the smallest count that sleeps, and it sleeps for the full two units, not for the
    // excess over one. The lowest 16-bit value is among the cases because its negation does not
    // fit in 16 bits.
    const Case cases[] = {{0, 0}, {1, 0}, {-5, 0}, {-32768, 0}, {2, 2 * EFFECT_COUNT_MICROSECONDS},
                          {1200, 1200 * EFFECT_COUNT_MICROSECONDS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        pc.slept_microseconds = 0;
        effect_delay(c.count);
        EXPECT_EQ(pc.slept_microseconds, c.slept);
    }
}

// What the screen shows of ScreenImage row `image_row`, columns l..r, at screen row `row`.
bool row_shows(int row, const ScreenCells& image, int image_row, int left, int right) {
    // The two rows may differ, which lets a caller look for an image row that is on its way to
    // another place. Rows are not range-checked, so both must lie on the screen.
    for (int col = left; col <= right; ++col)
        if (pc.video[std::size_t(row * SCREEN_COLS + col)] != image[std::size_t(image_row * SCREEN_COLS + col)])
            return false;
    return true;
}

// ScreenImage already holds the finished picture while the screen catches up. With rows 4 to 8,
// step 1 shows image rows 7 and 8 at screen rows 4 and 5. At the last step the row checked for
// background is 9, just below the window.
TEST_F(EffectsTest, SlideOpeningBringsTheBottomRowInFirstAndPushesItDown) {
    const int t = 4, l = 6, b = 8, r = 15;
    std::int16_t h = plain_window(t, l, b - t + 1, r - l + 1, EFFECT_SLIDE);
    distinct_rows(h);
    std::vector<int> checked;
    on_step = [&](int i) {
        for (int k = 0; k <= i; ++k)
            EXPECT_TRUE(row_shows(t + k, ScreenImage, b - i + k, l, r)) << "step " << i << " row " << t + k;
        EXPECT_TRUE(row_shows(t + i + 1, BackgroundImage, t + i + 1, l, r)) << "step " << i;  // not reached yet
        checked.push_back(i);
    };
    ASSERT_EQ(win_show(h), 0);
    // Fails if the callback never ran or ran out of order, in which case the checks inside it
    // would have proved nothing.
    EXPECT_EQ(checked, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(EffectsTest, SlideClosingMovesTheRowsUpAndRewritesWhatTheyUncover) {
    const int t = 4, l = 6, b = 8, r = 15;
    std::int16_t h = plain_window(t, l, b - t + 1, r - l + 1, EFFECT_SLIDE);
    distinct_rows(h);
    ASSERT_EQ(win_show(h), 0);
    // The open window as it stood, since ScreenImage no longer holds its rows while it closes. At
    // step 0 rows 4 to 7 show the old rows 5 to 8, and row 8 is already rewritten from the image.
    ScreenCells shown = pc.video;
    int steps = 0;
    on_step = [&](int i) {
        for (int row = b - i; row <= b; ++row)
            EXPECT_TRUE(row_shows(row, ScreenImage, row, l, r)) << "step " << i << " row " << row;
        for (int row = t; row < b - i; ++row)
            EXPECT_TRUE(row_shows(row, shown, row + i + 1, l, r)) << "step " << i << " row " << row;
        ++steps;
    };
    // The opening recorded five delays. Without the clear the closing steps would be numbered from
    // 5 and the row sums would be wrong.
    delays.clear();
    ASSERT_EQ(win_hide(h), 0);
    EXPECT_EQ(steps, b - t + 1);
}

TEST_F(EffectsTest, GrowFramesSpreadFromTheTopLeftCornerAndShrinkBackToIt) {
    const int t = 4, l = 6, b = 12, r = 35;
    std::int16_t h = plain_window(t, l, b - t + 1, r - l + 1, EFFECT_GROW);
    std::uint8_t attr = std::uint8_t(WindowTable[h].border_attr);
    // Each frame adds one row and two columns: frame 1 has its lower right corner at (5, 8) and
    // frame 8 at (12, 22). Column 35 is not reached by a frame, so the final comparison covers the
    // rest of the window.
    on_step = [&](int step) {
        int i = step + 1;
        EXPECT_EQ(screen_cell(t, l), (Cell{0xDA, attr}));
        EXPECT_EQ(screen_cell(t + i, l + 2 * i), (Cell{0xD9, attr})) << "frame " << i;
    };
    ASSERT_EQ(win_show(h), 0);
    EXPECT_EQ(delays.size(), 8u);
    EXPECT_EQ(pc.video, ScreenImage);

    // Closing counts back from the window's own lower right corner (12, 35), not from the last
    // opening frame: frame 1 ends at (11, 33) and frame 8 at (4, 19).
    on_step = [&](int step) {
        int i = step + 1;
        EXPECT_EQ(screen_cell(b - i, r - 2 * i), (Cell{0xD9, attr})) << "frame " << i;
    };
    delays.clear();
    ASSERT_EQ(win_hide(h), 0);
    EXPECT_EQ(delays.size(), 8u);
    EXPECT_EQ(pc.video, ScreenImage);
}

// For every window size at a random place, each effect in each direction writes nowhere but
// inside the window's rectangle, and ends with the rectangle showing the ScreenImage; the
// ScreenImage itself is never changed.
TEST_F(EffectsTest, EveryEffectStaysInsideItsRectangleAndEndsOnTheImage) {
    effect_delay_observer = nullptr;
    // Its attribute occurs neither in the final picture (0x20 to 0x27) nor in the rectangle's
    // starting content (0x31), so a stray write and a cell that was not rewritten can both be told
    // apart.
    const Cell SENTINEL{0xFE, 0x5A};
    std::mt19937 random(20261222);
    ScreenCells final_picture;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col)
            final_picture[std::size_t(row * SCREEN_COLS + col)] =
                Cell{std::uint8_t('A' + (row * 7 + col * 3) % 26), std::uint8_t(0x20 + (row + col) % 8)};
    const std::uint16_t effects[] = {EFFECT_NONE, EFFECT_EXPLODE, EFFECT_GROW, EFFECT_SLIDE};
    for (int height = 1; height <= SCREEN_ROWS; ++height) {
        for (int width = 1; width <= SCREEN_COLS; ++width) {
            int top = std::uniform_int_distribution<int>(0, SCREEN_ROWS - height)(random);
            int left = std::uniform_int_distribution<int>(0, SCREEN_COLS - width)(random);
            // Created without an effect and never shown: the loops below set the effect bits and
            // call effect_open and effect_close directly, so one window serves all eight runs and
            // nothing composes it into ScreenImage.
            std::int16_t h = plain_window(top, left, height, width, 0);
            ASSERT_GT(h, 0);
            for (std::uint16_t effect : effects) {
                for (bool opening : {true, false}) {
                    // Only the effect bits are replaced; the other flags of the open window must
                    // stay.
                    WindowTable[h].flags = std::uint16_t((WindowTable[h].flags & ~WIN_EFFECT) | effect);
                    ScreenImage = final_picture;
                    for (int row = 0; row < SCREEN_ROWS; ++row)
                        for (int col = 0; col < SCREEN_COLS; ++col) {
                            bool inside = row >= top && row < top + height && col >= left && col < left + width;
                            pc.video[std::size_t(row * SCREEN_COLS + col)] =
                                inside ? Cell{std::uint8_t('a' + (row + col * 5) % 26), 0x31} : SENTINEL;
                        }
                    opening ? effect_open(h) : effect_close(h);
                    ASSERT_EQ(ScreenImage, final_picture);
                    for (int row = 0; row < SCREEN_ROWS; ++row)
                        for (int col = 0; col < SCREEN_COLS; ++col) {
                            bool inside = row >= top && row < top + height && col >= left && col < left + width;
                            Cell expected = inside ? final_picture[std::size_t(row * SCREEN_COLS + col)] : SENTINEL;
                            ASSERT_EQ(screen_cell(row, col), expected)
                                << "effect " << std::hex << effect << std::dec << (opening ? " opening" : " closing")
                                << " window " << height << " x " << width << " at " << top << "," << left
                                << ", cell " << row << "," << col;
                        }
                }
            }
            // Gives the slot back, as 2000 sizes are tried one after the other.
            ASSERT_EQ(win_close(h), 0);
        }
    }
}

// QUORIN_NO_EFFECTS set and not empty switches the effects off; unset or empty leaves them as
// the program set them, on or off.
TEST_F(EffectsTest, EnvironmentOnlySwitchesTheEffectsOff) {
    struct Case {
        const char* value;  // null: unset
        bool before, after;
    };
    const Case cases[] = {
        {"1", false, true}, {"no", false, true}, {"", false, false}, {nullptr, false, false}, {nullptr, true, true},
        {"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "QUORIN_NO_EFFECTS=" << (c.value ? c.value : "(unset)")
                                        << ", effects_immediate " << c.before);
        // The value \"no\" switches the effects off as \"1\" does: what counts is that the text is
        // not empty. The last argument of setenv replaces the value left by the case before.
        if (c.value)
            setenv("QUORIN_NO_EFFECTS", c.value, 1);
        else
            unsetenv("QUORIN_NO_EFFECTS");
        effects_immediate = c.before;
        effects_from_environment();
        EXPECT_EQ(effects_immediate, c.after);
    }
    // The environment belongs to the whole process, so a value left here would reach later tests.
    unsetenv("QUORIN_NO_EFFECTS");
}

}  // namespace
}  // namespace quorin::test

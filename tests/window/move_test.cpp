// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/effects.h>
#include <quorin/window/move.h>
#include "window/window_fixture.h"

namespace quorin::test {
namespace {

// Both texts are 72 characters long with the leading space, the width help_shown() reads, so a
// comparison also shows that one has fully replaced the other.
const std::string MOVE_HELP = " Use Arrows to Move Window -- Press End to Change Size -- Return to Quit";
const std::string SIZE_HELP = " Use Arrows to Change Size -- Press End to Move Window -- Return to Quit";

// Screen coordinates with both ends inclusive: (5, 10)-(10, 40) is 6 rows by 31 columns. The
// defaulted comparison lets the tests compare whole rectangles.
struct Corners {
    std::int16_t top, left, bottom, right;
    friend bool operator==(const Corners&, const Corners&) = default;
};

// Lets the test library print the coordinates of a rectangle when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Corners& c) {
    return out << "(" << c.top << ", " << c.left << ")-(" << c.bottom << ", " << c.right << ")";
}

// Returns a copy, so a value taken before a move still tells where the window was.
Corners corners_of(std::int16_t w) {
    const WindowRecord& r = WindowTable[w];
    return {r.top, r.left, r.bottom, r.right};
}

// The help text shown on the status line.
std::string help_shown() { return screen_text(24, 3, 72); }

bool frame_drawn_at(const Corners& c, std::uint8_t attr) {
    // Six cells stand for the outline: the four corners, the cell right of the top left corner and
    // the one below it. Two frames of different size or place differ in at least one corner, so a
    // wrong rectangle does not match.
    const BoxStyle& box = box_styles[BOX_SINGLE];
    auto is = [&](int row, int col, std::uint16_t ch) {
        return screen_cell(row, col) == Cell{std::uint8_t(ch), attr};
    };
    return is(c.top, c.left, box.top_left) && is(c.top, c.right, box.top_right) &&
           is(c.bottom, c.left, box.bottom_left) && is(c.bottom, c.right, box.bottom_right) &&
           is(c.top, c.left + 1, box.horizontal) && is(c.top + 1, c.left, box.vertical);
}

// Runs the given checks one after the other, each time the program finds no key waiting; each
// check types the keys that lead to the next.
void when_waiting(std::vector<std::function<void()>> stages) {
    // The counter is shared because std::function may copy the lambda, and copies with counters of
    // their own would repeat stages. It moves on before the stage runs, so a wait caused from
    // inside a stage goes to the next one. After the last stage a wait does nothing, so that stage
    // has to type the key that ends the tracking.
    auto next = std::make_shared<std::size_t>(0);
    headless_on_wait = [stages = std::move(stages), next] {
        if (*next < stages.size()) stages[(*next)++]();
    };
}

class MoveTest : public WindowTest {
protected:
    // The stages hold references to locals of the test, so the hook is removed before the base
    // class tears down.
    void TearDown() override {
        headless_on_wait = nullptr;
        WindowTest::TearDown();
    }
    // A bordered window with room in its buffer to grow: inner 4 x 29, buffer 10 x 40.
    std::int16_t movable(std::uint16_t extra_flags = 0) {
        // The outer size is 6 x 31. With its border the window can grow to 12 x 42 before the
        // inside reaches the buffer's size.
        std::int16_t w = win_create(5, 10, 10, 40, "Win", WIN_SHOWN | WIN_BORDER | extra_flags, 10,
                                    40, 3, ' ');
        // A fatal assertion needs a function that returns void, so this one only reports and the
        // handle is returned regardless.
        EXPECT_GT(w, 0);
        return w;
    }
};

TEST_F(MoveTest, WindowThatIsNotDisplayedOrFixedIsLeftAlone) {
    std::int16_t hidden = win_create(2, 2, 6, 20, nullptr, WIN_BORDER, 0, 0, 1, ' ');
    std::int16_t fixed = win_create(8, 8, 12, 30, nullptr, WIN_SHOWN | WIN_BORDER | WIN_FIXED, 0, 0,
                                    2, ' ');
    struct Case {
        const char* name;
        std::int16_t w;
        std::int16_t result;
    };
    // The fixed window is displayed and answers -2, which sets it apart from the handles that have
    // nothing on the screen to move and answer -1.
    const Case cases[] = {
        {"base window", 0, -1}, {"free slot", 9, -1}, {"out of range", 51, -1},
        {"hidden", hidden, -1}, {"fixed", fixed, -2},
    };
    const auto screen = pc.video;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An arrow key takes two entries in pc.input and Return takes one, hence the size of 3
        // when nothing has been read.
        pc_type({KC_RIGHT, KC_ENTER});
        EXPECT_EQ(win_move_interactive(c.w), c.result);
        EXPECT_EQ(pc.input.size(), 3u);  // no key read
        EXPECT_EQ(pc.video, screen);      // no status line, no frame
        EXPECT_EQ(open_count, 2);
        EXPECT_EQ(move_busy, 0);
        // Keys left unread would otherwise add to the count of the next case.
        pc.input.clear();
    }
    EXPECT_EQ(corners_of(fixed), (Corners{8, 8, 12, 30}));
}

TEST_F(MoveTest, FrameAndHelpShowWhileTrackingAndTheWindowMovesOnlyAtTheEnd) {
    std::int16_t w = movable();
    const auto background_row_24 = screen_text(24);
    const std::uint8_t frame_attr = std::uint8_t(WindowTable[w].border_attr);
    std::int16_t status = -1;
    // These keys are used up before the first wait, so the first stage finds the frame one row
    // down and one column right: (6, 11)-(11, 41).
    pc_type({KC_RIGHT, KC_DOWN});
    when_waiting({
        [&] {
            // The status window is the current one during tracking. Its handle is kept to check
            // after the move that it has been closed.
            status = current_window;
            EXPECT_NE(status, w);
            EXPECT_EQ(move_busy, 1);
            EXPECT_EQ(open_count, 2);
            EXPECT_EQ(corners_of(status), (Corners{24, 0, 24, 78}));
            // No border and no cursor flag: with WIN_OPEN masked out, being displayed is all that
            // is set.
            EXPECT_EQ(WindowTable[status].flags & ~WIN_OPEN, WIN_SHOWN);
            EXPECT_EQ(help_shown(), MOVE_HELP);
            EXPECT_EQ(screen_cell(24, 3).attr, WindowTable[status].text_attr);
            EXPECT_TRUE(frame_drawn_at({6, 11, 11, 41}, frame_attr));
            EXPECT_EQ(corners_of(w), (Corners{5, 10, 10, 40}));  // the window waits
            pc_type({KC_END});
        },
        [&] {
            EXPECT_EQ(help_shown(), SIZE_HELP);
            // In size mode Down and Right move only the bottom and right edges, from (11, 41) to
            // (12, 42). The second End goes back to move mode before the next wait.
            pc_type({KC_DOWN, KC_RIGHT, KC_END});
        },
        [&] {
            EXPECT_EQ(help_shown(), MOVE_HELP);
            // Size mode grew the frame from its top left corner; the old frame is gone.
            EXPECT_TRUE(frame_drawn_at({6, 11, 12, 42}, frame_attr));
            // These two cells lay on the bottom and right edges of the smaller frame and lie
            // inside the larger one, so they must show the image again.
            EXPECT_EQ(screen_cell(11, 20), image_cell(11, 20));
            EXPECT_EQ(screen_cell(8, 41), image_cell(8, 41));
            pc_type({KC_ENTER});
        },
    });
    // The stages above run inside this call, whenever the tracking finds no key waiting.
    EXPECT_EQ(win_move_interactive(w), 0);
    EXPECT_EQ(corners_of(w), (Corners{6, 11, 12, 42}));
    EXPECT_EQ(move_busy, 0);
    EXPECT_EQ(open_count, 1);
    EXPECT_FALSE(win_is_open(status));
    EXPECT_EQ(current_window, w);
    EXPECT_EQ(screen_text(24), background_row_24);
    EXPECT_EQ(pc.video, ScreenImage);  // no frame left behind
}

TEST_F(MoveTest, FrameStaysOnTheScreenAndWithinTheBufferSize) {
    // max_rows and max_cols limit the inside of the frame, and border tells whether the outline
    // takes a cell on each side of it. A bordered frame therefore stops shrinking at 3 x 3 and one
    // without border at 1 x 1.
    struct Case {
        const char* name;
        Corners start;
        std::int16_t border, max_rows, max_cols;
        std::vector<KeyCode> keys;  // Return is pressed after them
        Corners end;
    };
    // Larger than the screen in both directions, so that only the screen's edges or the smallest
    // size can stop the frame.
    const std::int16_t big = 100;
    // Keys apply one by one and one that would break a limit is skipped. In \"grows up to the
    // buffer size\" the inside starts at 3 x 19 and may reach 5 x 21, so two presses each way
    // count, the third is ignored, and the corner goes from (9, 30) to (11, 32).
    const Case cases[] = {
        {"move keeps the size", {5, 10, 9, 30}, 1, big, big,
         {KC_UP, KC_UP, KC_LEFT, KC_DOWN, KC_RIGHT, KC_RIGHT, KC_RIGHT}, {4, 12, 8, 32}},
        {"move: row 0 ignores Up", {0, 10, 4, 30}, 1, big, big, {KC_UP}, {0, 10, 4, 30}},
        {"move: column 79 ignores Right", {5, 60, 9, 79}, 1, big, big, {KC_RIGHT}, {5, 60, 9, 79}},
        {"move: row 24 ignores Down", {20, 10, 24, 30}, 1, big, big, {KC_DOWN}, {20, 10, 24, 30}},
        {"move: column 0 ignores Left", {5, 0, 9, 30}, 1, big, big, {KC_LEFT}, {5, 0, 9, 30}},
        {"move: other keys do nothing", {5, 10, 9, 30}, 1, big, big, {'a', KC_PGDN, KC_HOME},
         {5, 10, 9, 30}},
        {"size: inner height 1 ignores Up", {5, 10, 7, 30}, 1, big, big, {KC_END, KC_UP},
         {5, 10, 7, 30}},
        {"size: inner width 1 ignores Left", {5, 10, 9, 12}, 1, big, big, {KC_END, KC_LEFT},
         {5, 10, 9, 12}},
        {"size: shrinks to one inner cell", {5, 10, 9, 14}, 1, big, big,
         {KC_END, KC_UP, KC_UP, KC_UP, KC_UP, KC_LEFT, KC_LEFT, KC_LEFT, KC_LEFT},
         {5, 10, 7, 12}},
        {"size: no border shrinks to one cell", {5, 10, 7, 12}, 0, big, big,
         {KC_END, KC_UP, KC_UP, KC_UP, KC_LEFT, KC_LEFT, KC_LEFT}, {5, 10, 5, 10}},
        {"size: inner size of the buffer ignores Down and Right", {5, 10, 9, 30}, 1, 3, 19,
         {KC_END, KC_DOWN, KC_RIGHT}, {5, 10, 9, 30}},
        {"size: grows up to the buffer size", {5, 10, 9, 30}, 1, 5, 21,
         {KC_END, KC_DOWN, KC_DOWN, KC_DOWN, KC_RIGHT, KC_RIGHT, KC_RIGHT}, {5, 10, 11, 32}},
        {"size: grows up to the screen edge", {20, 70, 23, 78}, 1, big, big,
         {KC_END, KC_DOWN, KC_DOWN, KC_RIGHT, KC_RIGHT}, {20, 70, 24, 79}},
        {"End twice: moving again", {5, 10, 9, 30}, 1, big, big, {KC_END, KC_END, KC_DOWN},
         {6, 10, 10, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc_type(c.keys);
        pc_type({KC_ENTER});
        Corners f = c.start;
        // The corners go in and come back through the same variables. No window is open here: the
        // function works on a bare rectangle, and limits, attribute and end key are all arguments.
        EXPECT_EQ(track_rectangle(f.top, f.left, f.bottom, f.right, 0, 0, 24, 79, 0x1F, c.border,
                                  c.max_rows, c.max_cols, KC_F2),
                  0);
        EXPECT_EQ(f, c.end);
        // Presses that hit a limit are read as well, not left for the caller.
        EXPECT_TRUE(pc.input.empty());
        EXPECT_EQ(pc.video, ScreenImage);
    }
}

TEST_F(MoveTest, BoundsOtherThanTheScreenHoldTheFrame) {
    // The bounds equal the frame, so it has no room in move mode, and in size mode it cannot grow
    // although the size limit of 100 would allow it.
    pc_type({KC_UP, KC_LEFT, KC_END, KC_DOWN, KC_RIGHT, KC_ENTER});
    Corners f{3, 4, 18, 50};
    EXPECT_EQ(track_rectangle(f.top, f.left, f.bottom, f.right, 3, 4, 18, 50, 0x1F, 1, 100, 100,
                              KC_F2),
              0);
    EXPECT_EQ(f, (Corners{3, 4, 18, 50}));
}

TEST_F(MoveTest, TrackingEndsOnReturnTheEndKeyAndTheQuitKey) {
    struct Case {
        const char* name;
        KeyCode end_key, quit_key;
        std::vector<KeyCode> keys;
        std::int16_t left;  // of the frame at the end; it starts at 10
    };
    // An end key that is also an arrow first moves the frame and then ends, so it needs no Return
    // and leaves the left edge at 11. Esc ends the tracking only while it is the quit key and
    // keeps the place reached; with 'q' in that role it is read and has no effect.
    const Case cases[] = {
        {"Return", KC_F2, KC_ESC, {KC_RIGHT, KC_ENTER}, 11},
        {"Esc does not cancel", KC_F2, KC_ESC, {KC_RIGHT, KC_ESC}, 11},
        {"the end key", KC_F2, KC_ESC, {KC_RIGHT, KC_F2}, 11},
        {"an arrow as end key acts first", KC_RIGHT, KC_ESC, {KC_RIGHT}, 11},
        {"another quit key", KC_F2, 'q', {KC_ESC, KC_RIGHT, 'q'}, 11},
        {"Return before an arrow end key", KC_RIGHT, KC_ESC, {KC_ENTER}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        move_quit_key = c.quit_key;
        pc_type(c.keys);
        // An extra key behind the ending one, to show that the tracking stops reading in time.
        pc_type({'x'});
        Corners f{5, 10, 9, 30};
        EXPECT_EQ(track_rectangle(f.top, f.left, f.bottom, f.right, 0, 0, 24, 79, 0x1F, 1, 100, 100,
                                  c.end_key),
                  0);
        // The right edge must follow at its distance of 20: ending on an arrow must not change the
        // size.
        EXPECT_EQ(f, (Corners{5, c.left, 9, std::int16_t(c.left + 20)}));
        ASSERT_EQ(pc.input.size(), 1u);  // the key after the ending one is not read
        EXPECT_EQ(open_count, 0);         // the move key started no move of the status window
        EXPECT_EQ(move_busy, 0);
        pc.input.clear();
    }
}

TEST_F(MoveTest, OverlapCheckIsOnWhileTrackingAndRestoredAfter) {
    overlap_check = 0;
    // Starts at a value the switch does not take in this test, so a stage that never ran would
    // fail the check for 1.
    std::int16_t seen = -1;
    when_waiting({[&] {
        seen = overlap_check;
        pc_type({KC_ENTER});
    }});
    Corners f{5, 10, 9, 30};
    track_rectangle(f.top, f.left, f.bottom, f.right, 0, 0, 24, 79, 0x1F, 1, 100, 100, KC_F2);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(overlap_check, 0);
}

TEST_F(MoveTest, WithoutASlotForTheStatusWindowNothingIsTrackedButTheWindowIsShownAgain) {
    std::int16_t w = movable();
    // Takes one-cell windows, not displayed, until win_create has no handle left to give. Slot 0
    // is not handed out, hence WINDOW_COUNT - 1 open windows.
    while (win_create(0, 0, 0, 0, nullptr, 0, 0, 0, 0, ' ') > 0) {
    }
    ASSERT_EQ(open_count, WINDOW_COUNT - 1);
    win_select(w);
    const auto screen = pc.video;
    pc_type({KC_RIGHT, KC_ENTER});

    Corners f = corners_of(w);
    // The failure is reported before anything is drawn or read, and the caller's corners stay as
    // they were.
    EXPECT_EQ(track_rectangle(f.top, f.left, f.bottom, f.right, 0, 0, 24, 79, 0x1F, 1, 100, 100,
                              KC_F2),
              -3);
    EXPECT_EQ(f, corners_of(w));
    EXPECT_EQ(pc.video, screen);  // no frame drawn
    EXPECT_EQ(pc.input.size(), 3u);

    // The failed tracking does not reach the caller: the window is shown again at its old corners,
    // the result is 0, and the keys remain for whoever reads next.
    EXPECT_EQ(win_move_interactive(w), 0);
    EXPECT_EQ(corners_of(w), (Corners{5, 10, 10, 40}));
    EXPECT_EQ(move_busy, 0);
    EXPECT_EQ(pc.input.size(), 3u);
    EXPECT_EQ(pc.video, screen);
}

TEST_F(MoveTest, ReturnAtOnceHidesAndShowsTheWindowInPlace) {
    std::int16_t w = movable(EFFECT_EXPLODE);
    const auto screen = pc.video;
    // A lambda without captures can still use a static. Its initialiser would run only once in the
    // process, so the count is set to 0 by assignment.
    static int delays;
    delays = 0;
    // Installed after the window was created and shown, so only delays of the move itself are
    // counted.
    effect_delay_observer = [](std::int16_t) { ++delays; };
    pc_type({KC_ENTER});
    EXPECT_EQ(win_move_interactive(w), 0);
    EXPECT_GT(delays, 0);  // closing and opening effects played
    EXPECT_EQ(corners_of(w), (Corners{5, 10, 10, 40}));
    EXPECT_EQ(pc.video, screen);
}

TEST_F(MoveTest, MoveKeyMovesTheCurrentWindowAndEndsTheMoveWhenPressedAgain) {
    std::int16_t w = movable(WIN_CURSOR);
    // Set away from the origin so that a cursor merely reset to (0, 0) would be noticed after the
    // move.
    win_cursor_set(w, 2, 7);
    // F2 starts the move; inside it F2 is the end key and starts no second move.
    pc_type({KC_F2, KC_LEFT, KC_UP});
    int status_windows_seen = 0;
    when_waiting({[&] {
        // One open window is the one being moved, so the rest are status windows; a second move
        // started by the repeated F2 would change this number.
        status_windows_seen = open_count - 1;
        EXPECT_EQ(pc.cursor_row, CURSOR_HIDDEN_ROW);  // the status window has no cursor
        pc_type({KC_F2, 'k'});
    }});
    // The whole move happens inside this call: F2 and the keys up to the second F2 are consumed
    // there, and the caller receives only the 'k' typed behind them.
    EXPECT_EQ(key_get(), 'k');
    EXPECT_EQ(status_windows_seen, 1);
    EXPECT_EQ(corners_of(w), (Corners{4, 9, 9, 39}));
    EXPECT_EQ(open_count, 1);
    EXPECT_EQ(current_window, w);
    EXPECT_EQ(screen_cur_row, 2);  // the cursor back in the window that moved
    EXPECT_EQ(screen_cur_col, 7);
    // Top row 4, one row of border and cursor row 2 make 7; the column is 9 + 1 + 7 = 17. The old
    // place would have given 8 and 18.
    EXPECT_EQ(pc.cursor_row, 4 + 1 + 2);  // the hardware cursor inside the window's new place
    EXPECT_EQ(pc.cursor_col, 9 + 1 + 7);
    EXPECT_EQ(move_busy, 0);
}

}  // namespace
}  // namespace quorin::test

namespace quorin::test {
namespace {

// Uses the windows of movable() and the removal of the wait hook from the key tests.
class DragTest : public MoveTest {};

TEST_F(DragTest, TheMoveKeysTrackingFollowsDragsOfTheTitleAndTheLowerRightCorner) {
    std::int16_t w = movable();  // (5, 10)-(10, 40), inner 4 x 29 of a 10 x 40 buffer
    // The frame follows the pointer's distance from the press: (5, 20) to (8, 25) is 3 down and 5
    // right, which puts it at (8, 15)-(13, 45). The press at (10, 15) takes no hold, so its drag
    // is ignored. Dragging the corner from (13, 45) to (11, 40) then resizes it to (8, 15)-(11,
    // 40).
    pc_mouse(KC_MOUSE_LEFT_DOWN, 5, 20);  // the title row
    pc_mouse(KC_MOUSE_LEFT_DRAG, 6, 22);
    pc_mouse(KC_MOUSE_LEFT_DRAG, 8, 25);
    pc_mouse(KC_MOUSE_LEFT_UP, 8, 25);    // ends the drag, not the move
    pc_mouse(KC_MOUSE_LEFT_DOWN, 10, 15); // inside the frame: no drag
    pc_mouse(KC_MOUSE_LEFT_DRAG, 2, 2);
    pc_mouse(KC_MOUSE_LEFT_UP, 2, 2);
    pc_mouse(KC_MOUSE_LEFT_DOWN, 13, 45); // the frame's lower right corner now
    pc_mouse(KC_MOUSE_LEFT_DRAG, 11, 40);
    pc_mouse(KC_MOUSE_LEFT_UP, 11, 40);
    when_waiting({
        [&] {
            EXPECT_TRUE(frame_drawn_at({8, 15, 11, 40}, std::uint8_t(WindowTable[w].border_attr)));
            EXPECT_EQ(help_shown(), MOVE_HELP);  // the keys' mode is untouched
            // Right moves the frame although the last drag resized it: a drag on the corner does
            // not switch the keys to size mode.
            pc_type({KC_RIGHT, KC_ENTER});       // and the keys still move it
        },
    });
    EXPECT_EQ(win_move_interactive(w), 0);
    EXPECT_EQ(corners_of(w), (Corners{8, 16, 11, 41}));
}

TEST_F(DragTest, ADragKeepsTheRulesOfTheKeys) {
    struct Case {
        const char* what;
        std::int16_t from_row, from_col, to_row, to_col;
        Corners result;
    };
    // Out-of-range targets are clamped, not refused. The 6 x 31 window dragged towards (24, 79)
    // stops with its top left corner at (19, 49). Growing stops at 12 x 42, the 10 x 40 buffer
    // plus the border, which ends at (16, 51).
    const Case cases[] = {
        {"moved into the lower right corner of the screen", 5, 11, 24, 79, {19, 49, 24, 79}},
        {"moved up against the top left", 5, 39, 0, 0, {0, 0, 5, 30}},
        {"grown to its buffer's size", 10, 40, 24, 79, {5, 10, 16, 51}},
        {"shrunk to one inner cell", 10, 40, 0, 0, {5, 10, 7, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_everything();
        paint_patterned_screen();
        screen_open(1);
        std::int16_t w = movable();
        pc_mouse(KC_MOUSE_LEFT_DOWN, c.from_row, c.from_col);
        // win_drag starts from a press that has already been read, so the press is taken here
        // first; the drag and the release stay in the queue for it.
        ASSERT_EQ(key_get(), KC_MOUSE_LEFT_DOWN);
        pc_mouse(KC_MOUSE_LEFT_DRAG, c.to_row, c.to_col);
        pc_mouse(KC_MOUSE_LEFT_UP, c.to_row, c.to_col);
        EXPECT_EQ(win_drag(w), 0);
        EXPECT_EQ(corners_of(w), c.result);
        EXPECT_TRUE(pc.input.empty());  // the release ended it
        EXPECT_EQ(move_busy, 0);
        EXPECT_EQ(pc.video, ScreenImage);
    }
}

// A window is taken by its title row, between the corners, and by its lower right corner,
// where the screen shows them; its other corners, a window without border and a grip that
// another window covers have nothing to take hold of.
TEST_F(DragTest, OnlyTheTitleRowAndTheLowerRightCornerStartADrag) {
    // Rows that leave out the last value get covered = false. The covering window lies over both
    // grips tested with it, (5, 35) and (10, 40).
    struct Case {
        const char* what;
        std::uint16_t border;
        std::int16_t row, col;
        bool covered = false;  // another window lies over rows 3-12, columns 30-50
    };
    const Case cases[] = {
        {"the top left corner", WIN_BORDER, 5, 10},
        {"the top right corner", WIN_BORDER, 5, 40},
        {"the lower left corner", WIN_BORDER, 10, 10},
        {"the right border", WIN_BORDER, 7, 40},
        {"the top row of a window without border", 0, 5, 20},
        {"the lower right cell of a window without border", 0, 10, 40},
        {"the title row under another window", WIN_BORDER, 5, 35, true},
        {"the lower right corner under another window", WIN_BORDER, 10, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_everything();
        paint_patterned_screen();
        screen_open(1);
        const std::int16_t w = win_create(5, 10, 10, 40, nullptr, WIN_SHOWN | c.border, 10, 40, 3, ' ');
        if (c.covered) win_create(3, 30, 12, 50, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 4, ' ');
        const Corners was = corners_of(w);
        pc_mouse(KC_MOUSE_LEFT_DOWN, c.row, c.col);
        ASSERT_EQ(key_get(), KC_MOUSE_LEFT_DOWN);
        pc_mouse(KC_MOUSE_LEFT_DRAG, 0, 0);
        pc_mouse(KC_MOUSE_LEFT_UP, 0, 0);
        // Counted after the press has been read, so it stands for the drag and release that a
        // refused win_drag must leave for the caller.
        const std::size_t waiting = pc.input.size();
        EXPECT_EQ(win_drag(w), -4);
        EXPECT_EQ(corners_of(w), was);
        EXPECT_EQ(pc.input.size(), waiting);  // nothing read
    }
}

// While the move key tracks a window its outline is drawn, with or without a border of its
// own: the outline's title row and lower right corner take a drag as a window's would.
TEST_F(DragTest, TheTrackedOutlineIsTakenByItsTitleRowAndLowerRightCorner) {
    struct Case {
        const char* what;
        std::uint16_t border;
        std::int16_t row, col;
        Corners result;
    };
    // The pointer moves two rows and two columns in each case. On the title row that shifts all
    // four edges; on the lower right corner it shifts only bottom and right; on the upper corners
    // nothing changes.
    const Case cases[] = {
        {"the title row", WIN_BORDER, 5, 20, {7, 12, 12, 42}},
        {"the lower right corner", WIN_BORDER, 10, 40, {5, 10, 12, 42}},
        {"the top left corner", WIN_BORDER, 5, 10, {5, 10, 10, 40}},
        {"the top right corner", WIN_BORDER, 5, 40, {5, 10, 10, 40}},
        {"the title row of a window without border", 0, 5, 20, {7, 12, 12, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_everything();
        paint_patterned_screen();
        screen_open(1);
        std::int16_t w = win_create(5, 10, 10, 40, nullptr, WIN_SHOWN | c.border, 10, 40, 3, ' ');
        // Unlike win_drag, the tracking reads the press itself, so all three mouse events are
        // queued before the call. The release does not end it, which is why Return follows.
        pc_mouse(KC_MOUSE_LEFT_DOWN, c.row, c.col);
        pc_mouse(KC_MOUSE_LEFT_DRAG, std::int16_t(c.row + 2), std::int16_t(c.col + 2));
        pc_mouse(KC_MOUSE_LEFT_UP, std::int16_t(c.row + 2), std::int16_t(c.col + 2));
        pc_type({KC_ENTER});
        EXPECT_EQ(win_move_interactive(w), 0);
        EXPECT_EQ(corners_of(w), c.result);
    }
}

TEST_F(DragTest, APressElsewhereOrAClickThatMovesNothingLeavesTheWindowBe) {
    std::int16_t w = movable(EFFECT_EXPLODE);
    std::int16_t fixed = win_create(15, 10, 20, 40, "Fixed", WIN_SHOWN | WIN_BORDER | WIN_FIXED, 0, 0, 2, ' ');
    // Reading this press sets the pointer position that the next calls to win_drag use. Row 7 is
    // inside the first window and above the fixed one.
    pc_mouse(KC_MOUSE_LEFT_DOWN, 7, 20);
    ASSERT_EQ(key_get(), KC_MOUSE_LEFT_DOWN);
    pc_type({KC_ENTER});
    EXPECT_EQ(win_drag(w), -4);  // inside the window
    // Without a grip under the pointer the answer is -4 even for a fixed window; -2 comes only
    // once the pointer is on its title row.
    EXPECT_EQ(win_drag(fixed), -4);
    // Only the row is changed; the column stays 20 from the press, which lies between the corners
    // of the title row.
    mouse_row = 15;
    EXPECT_EQ(win_drag(fixed), -2);
    EXPECT_EQ(pc.input.size(), 1u);  // none of them read a key

    pc.input.clear();
    // The fixed window was created last, so the first one is selected before the screen is
    // recorded.
    win_select(w);
    const auto screen = pc.video;
    const long slept = pc.slept_microseconds;
    // Puts the pointer back on the title row of the first window, as if the press had been there.
    // The release at the same cell then ends the drag with no distance covered.
    mouse_row = 5;
    pc_mouse(KC_MOUSE_LEFT_UP, 5, 20);
    EXPECT_EQ(win_drag(w), 0);
    EXPECT_EQ(corners_of(w), (Corners{5, 10, 10, 40}));
    EXPECT_EQ(pc.video, screen);
    // The window has an explode effect, so hiding and showing it would have slept. Return in the
    // key-driven move does replay it, even when the window stays in place.
    EXPECT_EQ(pc.slept_microseconds, slept);  // not closed and opened again
}

}  // namespace
}  // namespace quorin::test

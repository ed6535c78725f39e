// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include <quorin/output/cursor.h>
#include "support/fixture.h"
#include <quorin/window/table.h>

namespace quorin::test {
namespace {

// Hooks are plain routines, so what they see is kept here and cleared for every test.
int idle_calls = 0;
int hook_calls = 0;
std::vector<KeyCode> keys_seen_by_hook;
std::int16_t busy_seen_by_hook = -1;

void count_idle() { ++idle_calls; }
void count_hook() {
    ++hook_calls;
    busy_seen_by_hook = hotkey_busy;
}
// A hook that writes elsewhere and moves the cursor, as a help screen would.
void hook_moving_the_cursor() {
    ++hook_calls;
    cursor_set(20, 60);
}
// A hook that itself reads a key, as a pop-up menu would.
void hook_reading_a_key() {
    ++hook_calls;
    busy_seen_by_hook = hotkey_busy;
    keys_seen_by_hook.push_back(key_get());
}

class KeyboardTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        idle_calls = hook_calls = 0;
        keys_seen_by_hook.clear();
        busy_seen_by_hook = -1;
    }
};

TEST_F(KeyboardTest, QueueHoldsNinetyNineKeysAndHandsThemOutOldestFirstWithoutTheKeyboard) {
    pc_type({'k'});
    for (int i = 0; i < KEY_QUEUE_SIZE; ++i) ASSERT_EQ(key_push(KeyCode(300 + i)), 0) << "key " << i;
    EXPECT_EQ(key_push(KC_ESC), -1);
    EXPECT_EQ(key_queue.count, KEY_QUEUE_SIZE);
    EXPECT_EQ(key_queue.keys[KEY_QUEUE_SIZE - 1], 300 + KEY_QUEUE_SIZE - 1);  // not overwritten

    key_set_idle_hook(count_idle);
    for (int i = 0; i < KEY_QUEUE_SIZE; ++i) ASSERT_EQ(key_get(), 300 + i) << "key " << i;
    EXPECT_EQ(key_queue.count, 0);
    EXPECT_EQ(pc.input.size(), 1u);  // the typed key is still waiting at the keyboard
    EXPECT_EQ(idle_calls, 0);

    EXPECT_EQ(key_get(), 'k');  // only now is the keyboard read
}

TEST_F(KeyboardTest, PushedKeyComesBeforeKeysWaitingAtTheKeyboard) {
    pc_type({'a', KC_F5});
    key_push('b');
    EXPECT_EQ(key_get(), 'b');
    EXPECT_EQ(key_get(), 'a');
    EXPECT_EQ(key_get(), KC_F5);
}

TEST_F(KeyboardTest, KeyboardBytesBecomeKeyCodes) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        KeyCode key;
    };
    const Case cases[] = {
        {{'A'}, 'A'},
        {{13}, KC_ENTER},
        {{0x82}, 0x82},  // code page 437 letters above 127 stay positive
        {{0xFF}, 255},
        {{0, 0x3B}, KC_F1},
        {{0, 0x48}, KC_UP},
        {{0, 0x53}, KC_DEL},
        {{0, 0x00}, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        pc.input.assign(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(key_get(), c.key);
        EXPECT_TRUE(pc.input.empty());
    }
}

TEST_F(KeyboardTest, HotKeyCallsItsHookOnlyWithContextAndHook) {
    struct Case {
        const char* name;
        std::int16_t context;
        Routine hook;
        bool consumed;
    };
    const Case cases[] = {
        {"context 0 switches it off", 0, count_hook, false},
        {"no hook", 7, nullptr, false},
        {"context and hook", 7, count_hook, true},
        {"any non-zero context", -1, count_hook, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hook_calls = 0;
        key_set_hotkey_context(c.context);
        key_set_hotkey_hook(c.hook);
        pc_type({KC_F1, 'n'});
        if (c.consumed) {
            EXPECT_EQ(key_get(), 'n');  // the hook ran and key_get went on waiting
            EXPECT_EQ(hook_calls, 1);
            EXPECT_EQ(busy_seen_by_hook, 1);
            EXPECT_EQ(hotkey_busy, 0);
        } else {
            EXPECT_EQ(key_get(), KC_F1);
            EXPECT_EQ(key_get(), 'n');
            EXPECT_EQ(hook_calls, 0);
        }
    }
}

TEST_F(KeyboardTest, HotKeyCanBeAnyKeyAndOthersPassThrough) {
    EXPECT_EQ(key_set_hotkey('h'), KC_F1);
    key_set_hotkey_context(1);
    key_set_hotkey_hook(count_hook);
    pc_type({KC_F1, 'h', 'x'});
    EXPECT_EQ(key_get(), KC_F1);
    EXPECT_EQ(key_get(), 'x');
    EXPECT_EQ(hook_calls, 1);
}

TEST_F(KeyboardTest, PushedHotKeyIsHandedOutWithoutCallingTheHook) {
    key_set_hotkey_context(1);
    key_set_hotkey_hook(count_hook);
    key_push(KC_F1);
    EXPECT_EQ(key_get(), KC_F1);
    EXPECT_EQ(hook_calls, 0);
}

TEST_F(KeyboardTest, CursorIsBackWhereItWasAfterTheHook) {
    key_set_hotkey_context(1);
    key_set_hotkey_hook(hook_moving_the_cursor);
    cursor_set(4, 9);
    pc_type({KC_F1, 'n'});
    EXPECT_EQ(key_get(), 'n');
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(screen_cur_row, 4);
    EXPECT_EQ(screen_cur_col, 9);
    EXPECT_EQ(pc.cursor_row, 4);  // placed on the screen too, not only remembered
    EXPECT_EQ(pc.cursor_col, 9);
}

TEST_F(KeyboardTest, HotKeyPressedInsideItsHookReachesTheHook) {
    key_set_hotkey_context(1);
    key_set_hotkey_hook(hook_reading_a_key);
    pc_type({KC_F1, KC_F1, 'n'});
    EXPECT_EQ(key_get(), 'n');
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(busy_seen_by_hook, 1);
    EXPECT_EQ(keys_seen_by_hook, std::vector<KeyCode>{KC_F1});
    EXPECT_EQ(hotkey_busy, 0);

    // Once the hook has returned, the hot key works again.
    pc_type({KC_F1, 'm', 'o'});
    EXPECT_EQ(key_get(), 'o');
    EXPECT_EQ(hook_calls, 2);
    EXPECT_EQ(keys_seen_by_hook, (std::vector<KeyCode>{KC_F1, 'm'}));
}

TEST_F(KeyboardTest, IdleHookRunsOnEveryEmptyAnswerUntilAKeyArrives) {
    key_set_idle_hook(count_idle);
    int waits = 0;
    // The keyboard is asked again after every call of the hook; the key arrives on the 6th ask.
    headless_on_wait = [&] {
        if (++waits == 6) pc_type({'z'});
    };
    EXPECT_EQ(key_get(), 'z');
    EXPECT_EQ(waits, 6);
    EXPECT_EQ(idle_calls, 5);
}

TEST_F(KeyboardTest, IdleHookIsNotCalledWhenAKeyIsAlreadyWaiting) {
    key_set_idle_hook(count_idle);
    int waits = 0;
    headless_on_wait = [&] { ++waits; };
    pc_type({KC_UP});
    EXPECT_EQ(key_get(), KC_UP);
    EXPECT_EQ(idle_calls, 0);
    EXPECT_EQ(waits, 0);
}

TEST_F(KeyboardTest, IdleHookAlsoRunsWhileWaitingAfterAHotKey) {
    key_set_idle_hook(count_idle);
    key_set_hotkey_context(1);
    key_set_hotkey_hook(count_hook);
    int waits = 0;
    pc_type({KC_F1});
    headless_on_wait = [&] {
        if (++waits == 3) pc_type({'z'});
    };
    EXPECT_EQ(key_get(), 'z');
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(idle_calls, 2);
}

// What the presenter is asked when nothing is typed: may it block for input this time?
class BlockingRecorder : public Presenter {
public:
    std::vector<bool> may_block;
    std::size_t type_after = 0;  // types 'z' once this many questions were asked; 0: never
    void poll_input(bool again) override {
        may_block.push_back(again);
        if (may_block.size() == type_after) pc_type({'z'});
    }
    void wait_input() override {}
    void sleep(long) override {}
    void ring_bell() override {}
    void leave() override {}
};

// A waiting loop blocks from its second "no" on, so it never spins; a drain never blocks, even
// right after another loop's "no", and leaves the next waiting loop to start afresh.
TEST_F(KeyboardTest, OnlyAWaitingLoopBlocksAndAFlushNeverDoes) {
    BlockingRecorder presenter;
    pc.presenter = &presenter;
    key_set_idle_hook(count_idle);
    EXPECT_FALSE(dos_key_waiting());  // the last "no" of another loop, as the banner's wait ends
    keyboard_flush();
    keyboard_flush();
    presenter.type_after = 6;
    EXPECT_EQ(key_get(), 'z');
    EXPECT_EQ(presenter.may_block, (std::vector<bool>{false, false, false, false, true, true}));
    EXPECT_EQ(idle_calls, 2);
    pc.presenter = nullptr;
}

TEST_F(KeyboardTest, FlushDiscardsWaitingKeysButNotThePushedOnes) {
    pc_type({'a', KC_F1, 'b'});
    key_push('q');
    keyboard_flush();
    EXPECT_TRUE(pc.input.empty());
    EXPECT_EQ(key_queue.count, 1);
    EXPECT_EQ(key_get(), 'q');
}

TEST_F(KeyboardTest, FlushWithNothingWaitingReturnsAtOnce) {
    key_set_idle_hook(count_idle);
    int waits = 0;
    headless_on_wait = [&] { ++waits; };
    keyboard_flush();
    EXPECT_EQ(waits, 1);  // one "no" and it is done
    EXPECT_EQ(idle_calls, 0);
}

// What a mouse hook saw, and what it turns each event into.
std::vector<std::string> hook_saw;
KeyCode wheel_as_pgdn_drop_releases(KeyCode event) {
    hook_saw.push_back(std::to_string(event) + "@" + std::to_string(mouse_row) + "," + std::to_string(mouse_col));
    if (event == KC_MOUSE_WHEEL_DOWN) return KC_PGDN;
    return event == KC_MOUSE_LEFT_UP ? 0 : event;
}

TEST_F(KeyboardTest, MouseEventsComeInOrderWithTheKeysEachWithItsCell) {
    pc_type({'a'});
    pc_mouse(KC_MOUSE_LEFT_DOWN, 4, 22);
    pc_type({KC_F3});
    pc_mouse(KC_MOUSE_WHEEL_UP, 24, 79);
    pc_type({'b'});
    EXPECT_EQ(mouse_row, -1);  // no event yet
    EXPECT_EQ(key_get(), 'a');
    EXPECT_EQ(key_get(), KC_MOUSE_LEFT_DOWN);
    EXPECT_EQ(MouseCell(mouse_row, mouse_col), MouseCell(4, 22));
    EXPECT_EQ(key_get(), KC_F3);
    EXPECT_EQ(MouseCell(mouse_row, mouse_col), MouseCell(4, 22));  // a key leaves the cell be
    EXPECT_EQ(key_get(), KC_MOUSE_WHEEL_UP);
    EXPECT_EQ(MouseCell(mouse_row, mouse_col), MouseCell(24, 79));
    EXPECT_EQ(key_get(), 'b');
    for (KeyCode code = KC_MOUSE_LEFT_DOWN; code <= KC_MOUSE_WHEEL_DOWN; ++code) EXPECT_TRUE(key_is_mouse(code));
    EXPECT_FALSE(key_is_mouse(KC_ALT_TAB));
    EXPECT_FALSE(key_is_mouse(KC_MOUSE_WHEEL_DOWN + 1));
}

TEST_F(KeyboardTest, AnEventPushedBackKeepsItsCell) {
    pc_mouse(KC_MOUSE_LEFT_DOWN, 7, 30);
    pc_mouse(KC_MOUSE_LEFT_UP, 8, 31);
    ASSERT_EQ(key_get(), KC_MOUSE_LEFT_DOWN);
    ASSERT_EQ(key_push(KC_MOUSE_LEFT_DOWN), 0);  // pushed back at (7, 30)
    ASSERT_EQ(key_push(KC_ENTER), 0);
    ASSERT_EQ(key_get(), KC_MOUSE_LEFT_DOWN);
    ASSERT_EQ(key_push(KC_MOUSE_LEFT_DOWN), 0);  // behind Enter, still at (7, 30)
    EXPECT_EQ(key_get(), KC_ENTER);
    EXPECT_EQ(key_get(), KC_MOUSE_LEFT_DOWN);
    EXPECT_EQ(MouseCell(mouse_row, mouse_col), MouseCell(7, 30));
    EXPECT_EQ(key_get(), KC_MOUSE_LEFT_UP);  // the queue came first, then the keyboard
    EXPECT_EQ(MouseCell(mouse_row, mouse_col), MouseCell(8, 31));
    key_queue.count = 0;
    ASSERT_EQ(key_push(KC_MOUSE_RIGHT_UP), 0);  // takes the cell of the last event
    mouse_row = mouse_col = 0;
    EXPECT_EQ(key_get(), KC_MOUSE_RIGHT_UP);
    EXPECT_EQ(MouseCell(mouse_row, mouse_col), MouseCell(8, 31));
}

TEST_F(KeyboardTest, TheMouseHookTurnsEventsIntoKeysOrDropsThem) {
    hook_saw.clear();
    EXPECT_EQ(key_set_mouse_hook(wheel_as_pgdn_drop_releases), nullptr);
    pc_mouse(KC_MOUSE_LEFT_DOWN, 1, 2);
    pc_mouse(KC_MOUSE_LEFT_UP, 1, 2);
    pc_mouse(KC_MOUSE_WHEEL_DOWN, 3, 4);
    pc_type({'x'});
    EXPECT_EQ(key_get(), KC_MOUSE_LEFT_DOWN);
    EXPECT_EQ(key_get(), KC_PGDN);  // the release was dropped on the way
    EXPECT_EQ(key_get(), 'x');
    EXPECT_EQ(hook_saw, (std::vector<std::string>{std::to_string(KC_MOUSE_LEFT_DOWN) + "@1,2",
                                                  std::to_string(KC_MOUSE_LEFT_UP) + "@1,2",
                                                  std::to_string(KC_MOUSE_WHEEL_DOWN) + "@3,4"}));
    // A key pushed back is handed out as pushed, without the hook.
    ASSERT_EQ(key_push(KC_MOUSE_LEFT_UP), 0);
    EXPECT_EQ(key_get(), KC_MOUSE_LEFT_UP);
    EXPECT_EQ(hook_saw.size(), 3u);
    EXPECT_EQ(key_set_mouse_hook(nullptr), wheel_as_pgdn_drop_releases);
}

TEST_F(KeyboardTest, AnEventTurnedIntoTheHotKeyCallsItsHook) {
    key_set_hotkey_context(1);
    key_set_hotkey_hook(count_hook);
    key_set_mouse_hook([](KeyCode) { return KC_F1; });
    pc_mouse(KC_MOUSE_LEFT_DOWN, 0, 0);
    pc_type({'k'});
    EXPECT_EQ(key_get(), 'k');
    EXPECT_EQ(hook_calls, 1);
}

TEST_F(KeyboardTest, SettersReturnThePreviousValue) {
    EXPECT_EQ(key_set_hotkey_context(5), 0);
    EXPECT_EQ(key_set_hotkey_context(0), 5);
    EXPECT_EQ(key_set_hotkey_hook(count_hook), nullptr);
    EXPECT_EQ(key_set_hotkey_hook(nullptr), count_hook);
    EXPECT_EQ(key_set_idle_hook(count_idle), nullptr);
    EXPECT_EQ(key_set_idle_hook(nullptr), count_idle);
    EXPECT_EQ(key_set_idle_pace(1000), IDLE_PACE_DEFAULT_MS);
    EXPECT_EQ(key_set_idle_pace(0), 1000);
    EXPECT_EQ(key_set_move_hotkey(0), KC_F2);
    EXPECT_EQ(key_set_move_hotkey(KC_F2), 0);
    EXPECT_EQ(key_set_hotkey(KC_F5), KC_F1);
    EXPECT_EQ(key_set_hotkey(KC_F1), KC_F5);
}

TEST_F(KeyboardTest, PromptPositionComesBackAsRowTimes256PlusColumn) {
    EXPECT_EQ(prompt_set_position(23, 3), 0);
    EXPECT_EQ(prompt_row, 23);
    EXPECT_EQ(prompt_col, 3);
    EXPECT_EQ(prompt_set_position(0, 0), 5891);
    EXPECT_EQ(prompt_row, 0);
    EXPECT_EQ(prompt_col, 0);
}

// The move key, up to the point where it would start a move; the move itself is tested with
// the window manager.
class MoveKeyTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        screen_open(1);
    }
};

TEST_F(MoveKeyTest, MoveKeyIsAnOrdinaryKeyWhenSwitchedOffOrWithoutWindows) {
    pc_type({KC_F2});
    EXPECT_EQ(key_get(), KC_F2);  // no window open

    std::int16_t w = win_create(5, 5, 10, 30, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, -1, ' ');
    ASSERT_GT(w, 0);
    key_set_move_hotkey(0);
    pc_type({KC_F2});
    EXPECT_EQ(key_get(), KC_F2);  // move key switched off

    key_set_move_hotkey(KC_F2);
    move_busy = 1;  // a move already runs: its loop gets the key
    pc_type({KC_F2});
    EXPECT_EQ(key_get(), KC_F2);
    EXPECT_EQ(WindowTable[w].top, 5);
    EXPECT_EQ(open_count, 1);
}

TEST_F(MoveKeyTest, MoveKeyOnAWindowThatCannotMoveIsConsumed) {
    struct Case {
        const char* name;
        std::uint16_t flags;
    };
    const Case cases[] = {
        {"fixed", WIN_SHOWN | WIN_BORDER | WIN_FIXED},
        {"not shown", WIN_BORDER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int16_t w = win_create(5, 5, 10, 30, nullptr, c.flags, 0, 0, -1, ' ');
        ASSERT_GT(w, 0);
        std::string status_row = screen_text(24);
        pc_type({KC_F2, KC_RIGHT, 'n'});
        EXPECT_EQ(key_get(), KC_RIGHT);  // F2 consumed, nothing tracked the arrow key
        EXPECT_EQ(key_get(), 'n');
        EXPECT_EQ(WindowTable[w].left, 5);
        EXPECT_EQ(open_count, 1);  // no status window was made
        EXPECT_EQ(screen_text(24), status_row);
        EXPECT_EQ(move_busy, 0);
        win_close(w);
    }
}

}  // namespace
}  // namespace quorin::test

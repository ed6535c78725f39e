// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/capabilities.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <quorin/console/keyboard.h>

namespace quorin {
namespace {

// Pins what is concluded about a terminal from its type name and a colorterm value: the number of
// colours, the traits and the key strings. builtin_capabilities is checked first on its own, then
// terminal_capabilities, which returns whether the terminal is usable and fills either caps or the
// reason in why. Tables of rows drive the two larger tests, and the tests share no state.
TEST(BuiltinCapabilities, ColoursFromColortermAndTheName) {
    struct {
        const char* term;
        const char* colorterm;
        // A name and value that tell nothing leave 8, as for vt-unknown with "yes"; a name ending
        // in 88color counts as 16.
        int colours;
    } cases[] = {
        {"xterm-kitty", nullptr, 256},       {"alacritty", nullptr, 256},
        {"foot-extra", nullptr, 256},        {"wezterm", "", 256},
        {"screen-256color-bce", nullptr, 256}, {"xterm-direct2", nullptr, 256},
        {"vt-unknown", "truecolor", 256},    {"vt-unknown", "24bit", 256},
        {"vt-unknown", "256", 256},          {"vt-unknown", nullptr, 8},
        {"vt-unknown", "yes", 8},            {"rxvt-unicode-16color", nullptr, 16},
        {"someterm-88color", nullptr, 16},   {"vt-mono", nullptr, 0},
    };
    for (const auto& c : cases) {
        // The "unset" label replaces nullptr, which must not be appended to a std::string.
        SCOPED_TRACE(std::string(c.term) + " / " + (c.colorterm ? c.colorterm : "unset"));
        TerminalCapabilities caps = builtin_capabilities(c.term, c.colorterm);
        EXPECT_EQ(caps.colours, c.colours);
        EXPECT_TRUE(caps.traits.save_restore);
        EXPECT_TRUE(caps.traits.erase_cells);
        EXPECT_TRUE(caps.keys.empty()) << "the decoder's own xterm forms serve";
    }
}

TEST(TerminalCapabilities, UnknownTypeGetsTheBuiltInsAndDumbIsRefusedSayingWhatToSet) {
    TerminalCapabilities caps;
    std::string why;
    // The type is unknown, yet the 256color in its name still counts, so 256 colours are expected
    // below.
    ASSERT_TRUE(terminal_capabilities("no-such-terminal-type-256color", nullptr, caps, why));
    EXPECT_EQ(caps.colours, 256);
    EXPECT_TRUE(caps.traits.save_restore);
    EXPECT_FALSE(terminal_capabilities("dumb", nullptr, caps, why));
    EXPECT_NE(why.find("cannot place the cursor"), std::string::npos) << why;
    EXPECT_NE(why.find(TERM_HINT), std::string::npos) << why;
}

// The key strings of real entries (those every system has) mean the keyboard's own keys, in the
// application forms (xterm's) and in the forms that double the decoder's built-in ones (ansi's).
TEST(TerminalCapabilities, DatabaseKeyStringsMeanTheKeyboardsKeys) {
    struct {
        const char* term;
        const char* sequence;
        KeyCode key;
    } cases[] = {
        {"xterm-256color", "\x1bOA", KC_UP},     {"xterm-256color", "\x1bOB", KC_DOWN},
        {"xterm-256color", "\x1bOD", KC_LEFT},   {"xterm-256color", "\x1bOC", KC_RIGHT},
        {"xterm-256color", "\x1bOH", KC_HOME},   {"xterm-256color", "\x1bOF", KC_END},
        {"xterm-256color", "\x1bOP", KC_F1},     {"xterm-256color", "\x1b[6~", KC_PGDN},
        {"ansi", "\x1b[B", KC_DOWN},             {"ansi", "\x1b[H", KC_HOME},
        {"ansi", "\x1b[L", KC_INS},              {"ansi", "\x1b[Z", KC_SHIFT_TAB},
        {"linux", "\x1b[1~", KC_HOME},           {"linux", "\x1b[4~", KC_END},
        {"linux", "\x1b[[A", KC_F1},             {"vt220", "\x1b[3~", KC_DEL},
    };
    for (const auto& c : cases) {
        // Adding 1 skips the leading Esc, so that the trace stays printable.
        SCOPED_TRACE(std::string(c.term) + " " + (c.sequence + 1));
        TerminalCapabilities caps;
        std::string why;
        ASSERT_TRUE(terminal_capabilities(c.term, nullptr, caps, why)) << why;
        // Searching by sequence leaves the order of caps.keys free.
        auto found = std::find_if(caps.keys.begin(), caps.keys.end(), [&](const auto& k) { return k.first == c.sequence; });
        // A missing string has to end the test here, because the next check dereferences found.
        ASSERT_NE(found, caps.keys.end());
        EXPECT_EQ(found->second, c.key);
    }
}

}  // namespace
}  // namespace quorin

#include "console/terminal/capabilities.h"

#include <gtest/gtest.h>

#include <string>

namespace quorin {
namespace {

TEST(BuiltinCapabilities, ColoursFromColortermAndTheName) {
    struct {
        const char* term;
        const char* colorterm;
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
    ASSERT_TRUE(terminal_capabilities("no-such-terminal-type-256color", nullptr, caps, why));
    EXPECT_EQ(caps.colours, 256);
    EXPECT_TRUE(caps.traits.save_restore);
    EXPECT_FALSE(terminal_capabilities("dumb", nullptr, caps, why));
    EXPECT_NE(why.find("cannot place the cursor"), std::string::npos) << why;
    EXPECT_NE(why.find(TERM_HINT), std::string::npos) << why;
}

}  // namespace
}  // namespace quorin

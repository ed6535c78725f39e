// Screen 3 of quorin-demo: the four opening and closing effects on windows of three sizes.
#include <set>
#include <string>
#include <vector>

#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

constexpr int INFO_ROW = 22;

TEST_F(DemoE2E, EffectsOpenAndCloseEveryWindowOfTheTour) {
    open_screen(3, "Opening and closing effects");
    ASSERT_TRUE(run->wait_for_text("effect_delay_base  2000   ready", WAIT_MS, INFO_ROW));
    std::vector<std::string> titles;
    for (const char* name : {"None", "Explode", "Grow", "Slide"})
        for (const char* size : {"16x5", "40x11", "70x19"})
            titles.push_back(std::string(" ") + name + " " + size + " ");
    // Each window is held open for a moment between its effects; note every title seen until
    // the tour is over.
    std::set<std::string> seen;
    run->send_key(13);  // all four, each on three sizes
    ASSERT_TRUE(run->wait_for([&] {
        const std::string screen = run->screen_text();
        for (const std::string& title : titles)
            if (screen.find(title) != std::string::npos) seen.insert(title);
        return run->row_text(INFO_ROW).find("done") != std::string::npos;
    }, 4 * WAIT_MS)) << run->screen_text();
    for (const std::string& title : titles) EXPECT_TRUE(seen.count(title)) << title;
    // Every closing effect ends with what lay under the window: here the blank background.
    for (int row = 1; row <= 19; ++row) EXPECT_EQ(text(row, 5, 70), std::string(70, ' ')) << row;
    leave_screen_and_program();
}

TEST_F(DemoE2E, EffectsDelaySettingIsPutBackWhenTheScreenIsLeft) {
    open_screen(3, "Opening and closing effects");
    run->send("++");
    ASSERT_TRUE(run->wait_for_text("effect_delay_base  4000", WAIT_MS, INFO_ROW));
    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(DEMO_MENU_TITLE, WAIT_MS)) << run->screen_text();
    open_screen(3, "Opening and closing effects");
    EXPECT_TRUE(run->wait_for_text("effect_delay_base  2000", WAIT_MS, INFO_ROW));
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test

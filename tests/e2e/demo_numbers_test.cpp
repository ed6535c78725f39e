// SPDX-License-Identifier: MIT
// Screen 7 of quorin-demo: numeric fields, each shown through its picture with its plain value
// beside it, live.
#include <string>

#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

// Fields at screen column 21 on rows 5, 7, 9, 11 and 13; their values from column 35.
constexpr int FIELD_COL = 21, VALUE_COL = 35;
int row_of(int field) { return 5 + 2 * field; }

class DemoNumbers : public DemoE2E {
protected:
    void SetUp() override {
        DemoE2E::SetUp();
        open_screen(7, "Numeric fields");
        ASSERT_TRUE(wait_for_cells(row_of(1), VALUE_COL, "value \"    .00\"")) << run->screen_text();
    }
    // Waits for field `field` to show `shown` and its value buffer to hold `value`.
    void expect_field(int field, const std::string& shown, const std::string& value) {
        EXPECT_TRUE(wait_for_cells(row_of(field), FIELD_COL, shown)) << run->screen_text();
        EXPECT_TRUE(wait_for_cells(row_of(field), VALUE_COL, "value \"" + value + "\""))
            << run->screen_text();
    }
};

TEST_F(DemoNumbers, EveryPictureShowsTheDigitsTypedAndTheValueStaysPlain) {
    struct Case {
        const char* keys;
        const char* shown;
        const char* value;
    };
    const Case cases[] = {
        {"1234", " 1,234", " 1234"},   // separator only between digits
        {"5", "  $5.00", "   5.00"},   // a floating $
        {"25", "$$25.00", "  25.00"},  // $ fills every free place
        {"25", "**25.00", "  25.00"},  // so does *
        {"-5", " -5.00", "  -5.00"},   // a sign first, then digits
    };
    for (int field = 0; field < 5; ++field) {
        SCOPED_TRACE(field);
        run->send(cases[field].keys);
        expect_field(field, cases[field].shown, cases[field].value);
        run->send("\r");
    }
    leave_screen_and_program();
}

TEST_F(DemoNumbers, DecimalsAndBackspace) {
    run->send("\r");  // to $###.##
    run->send("5.25");
    expect_field(1, "  $5.25", "   5.25");
    run->send(".7");  // back to the integer part: 7 enters from the right
    expect_field(1, " $57.25", "  57.25");
    run->send("\x7f");
    expect_field(1, "  $5.25", "   5.25");
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test

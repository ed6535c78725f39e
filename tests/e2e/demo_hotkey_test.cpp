// SPDX-License-Identifier: MIT
// Screen 8 of quorin-demo: F1 opens help only in fields with a context; after PgDn the form is
// typed by a script fed through key_push.
#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

// Fields at screen column 27: name on row 4 (context 1), phone on 6 (context 0), city on 8
// (context 2), note on 10 (context 3).
constexpr int FIELD_COL = 27;
constexpr int NAME_ROW = 4, PHONE_ROW = 6, CITY_ROW = 8, NOTE_ROW = 10;

class DemoHotkey : public DemoE2E {
protected:
    void SetUp() override {
        DemoE2E::SetUp();
        open_screen(8, "Hot key and key queue");
        ASSERT_TRUE(run->wait_for_text("Note     context 3", WAIT_MS)) << run->screen_text();
    }
    bool help_shown() const { return run->screen_text().find(" Help (F1) ") != std::string::npos; }
};

TEST_F(DemoHotkey, F1OpensHelpOverTheFieldOnlyWhereItHasAContext) {
    run->send_key(KC_F1);
    ASSERT_TRUE(run->wait_for_text("The name as it should be printed:", WAIT_MS, NAME_ROW))
        << run->screen_text();
    EXPECT_TRUE(help_shown());
    run->send("x");  // read by the help window, not typed into the field
    ASSERT_TRUE(run->wait_for([&] { return !help_shown(); }, WAIT_MS)) << run->screen_text();
    run->send("Bob");
    ASSERT_TRUE(wait_for_cells(NAME_ROW, FIELD_COL, "Bob ")) << run->screen_text();

    // The phone field has context 0: F1 is an ordinary key there, refused with a beep.
    run->send("\r");
    int bells = run->bells();
    run->send_key(KC_F1);
    run->send("1");
    ASSERT_TRUE(wait_for_cells(PHONE_ROW, FIELD_COL, "1  -")) << run->screen_text();
    EXPECT_FALSE(help_shown());
    EXPECT_GT(run->bells(), bells);

    run->send("\r");
    run->send_key(KC_F1);
    ASSERT_TRUE(run->wait_for_text("The city: up to 15 characters.", WAIT_MS, CITY_ROW))
        << run->screen_text();
    run->send_key(27);  // Esc closes the help; the form goes on
    ASSERT_TRUE(run->wait_for([&] { return !help_shown(); }, WAIT_MS)) << run->screen_text();
    run->send("Oslo");
    ASSERT_TRUE(wait_for_cells(CITY_ROW, FIELD_COL, "Oslo ")) << run->screen_text();
    leave_screen_and_program();
}

TEST_F(DemoHotkey, PgDnPlaysAScriptThroughTheKeyQueue) {
    run->send_key(KC_PGDN);
    ASSERT_TRUE(wait_for_cells(NOTE_ROW, FIELD_COL, "typed by key_push")) << run->screen_text();
    EXPECT_EQ(text(NAME_ROW, FIELD_COL, 12), "Ada Lovelace");
    EXPECT_EQ(text(PHONE_ROW, FIELD_COL, 8), "555-0123");
    EXPECT_EQ(text(CITY_ROW, FIELD_COL, 6), "London");
    // The script ends in the note field, which still takes keys.
    run->send_key(KC_HOME);
    run->send("Ann ");
    ASSERT_TRUE(wait_for_cells(NAME_ROW, FIELD_COL, "Ann Lovelace")) << run->screen_text();
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test

#include "app/flow.h"

#include <cstdio>
#include <string>

#include "app/banner.h"
#include "app/config_file.h"
#include "app/frame.h"
#include "app/pages.h"
#include "console/colours.h"
#include "console/keyboard.h"
#include "console/pc.h"
#include "console/screen.h"
#include "entry/form.h"
#include "output/cursor.h"
#include "window/table.h"

namespace quorin {

namespace {

constexpr std::int16_t CLOSING_ROW = 23;
constexpr char CLOSING_TEXT[] = "                  Press Any Key To Exit To Operating System ";
static_assert(sizeof CLOSING_TEXT - 1 == 60);
constexpr char STATUS_BLANKS[] = "                                 ";
static_assert(sizeof STATUS_BLANKS - 1 == 33);

// State held for the whole run.
struct FlowState {
    std::int16_t argc = 0;
    std::int16_t banner = 0;
    std::int16_t page_window[PAGE_COUNT] = {};
    FieldList* page_form[PAGE_COUNT] = {};
    std::int16_t next_page = 0;
    std::int16_t leave = 0;
};

FlowState flow;

// The whole screen blanked in light grey on black, the cursor left where it is.
void bios_clear_screen() { screen_scroll_up(0, 0, 24, 79, 0, 0x07); }

// From the start of the layer to the end of the banner: the frame, the banner and its wait.
void start_up() {
    screen_open(1);
    win_clear();
    frame_setup(flow.argc);
    straight_to_screen = 1;
    key_set_move_hotkey(0);
    flow.banner = editor_window_create();
    banner_draw(flow.banner);
    win_select(flow.banner);
    win_show(flow.banner);
    wait_seconds_or_key(BANNER_WAIT_SECONDS);
    keyboard_flush();
}

// Once the file is loaded: field attributes, the pages with their fixed content, the title
// and status lines, the prompt position and the forms.
void build_pages() {
    key_set_hotkey_hook(nullptr);
    auto field_attr = std::int16_t(colour_brown + colour_bright);
    attr_set_default(ATTR_EDIT, field_attr);
    attr_set_default(ATTR_FIELD, field_attr);
    win_close(flow.banner);
    for (std::int16_t& w : flow.page_window) w = editor_window_create();
    for (int p = 0; p < PAGE_COUNT; ++p) {
        page_labels_draw(flow.page_window[p]);
        page_numbers_draw(flow.page_window[p], std::int16_t(p + 1));
    }
    frame_title_draw();
    frame_status_draw();
    prompt_set_position(PAGE_PROMPT_ROW, PAGE_PROMPT_COL);
    for (int p = 0; p < PAGE_COUNT; ++p) flow.page_form[p] = form_new(PAGE_FIELD_COUNTS[p]);
}

// Shows page `page` (1-3), runs its form and sets the flags from the key that ended it:
// Esc ends the editing; Enter on the last field or PgDn goes on to the next page, except
// from page 3, after which the loop begins again at page 1.
void page_run(std::int16_t page) {
    std::int16_t w = flow.page_window[page - 1];
    FieldList& form = *flow.page_form[page - 1];
    win_select(w);
    win_show(w);
    page_fields_add(form, w, page, config_record);
    KeyCode ended = form_run(form);
    page_fields_store(page);
    if (ended == KEY_ESC) {
        flow.next_page = 0;
        flow.leave = 1;
    } else {
        flow.next_page = page < PAGE_COUNT ? 1 : 0;
        flow.leave = 0;
    }
}

void page_loop() {
    flow.leave = 0;
    do {
        keyboard_flush();
        page_run(1);
        page_settings_write(flow.page_window[1], config_record);
        if (flow.next_page == 1) page_run(2);
        page_settings_write(flow.page_window[2], config_record);
        if (flow.next_page == 1) page_run(3);
    } while (flow.leave == 0);
}

void pages_close() {
    win_close(flow.page_window[2]);
    win_close(flow.page_window[1]);
    win_show(flow.page_window[0]);
    win_select(flow.page_window[0]);
    write_at(CLOSING_ROW, 44, STATUS_BLANKS);
    write_at(CLOSING_ROW, 1, CLOSING_TEXT);
}

// Ends a run that edits nothing: no window is left, the screen is blank, and the terminal is
// given back before the caller writes its message to standard error.
void leave_without_editing() {
    win_close_all(1);
    bios_clear_screen();
    pc_leave();
}

int refuse(const char* reason) {
    leave_without_editing();
    std::fprintf(stderr, "%s: %s\n", CONFIG_LOCKED_MESSAGE, reason);
    std::fprintf(stderr, "\nAbnormal program termination\n");
    return EXIT_REFUSED;
}

// A file that passed the test but could not be loaded is not edited, and nothing is written.
int give_up_unreadable(const std::string& reason) {
    leave_without_editing();
    std::fprintf(stderr, "%s\n", reason.c_str());
    return EXIT_ERROR;
}

// The closing line asked for a key in the belief that the save would work; when it did not,
// the program does not wait on that promise but says why and ends with its own status.
int give_up_unsaved(const std::string& reason) {
    // The line goes before the windows close, so that no frame of their closing effect shows it.
    write_at(CLOSING_ROW, 1, std::string(sizeof CLOSING_TEXT - 1, ' ').c_str());
    win_close_all(1);
    win_clear();
    pc_leave();
    std::fprintf(stderr, "%s\nThe configuration was not saved.\n", reason.c_str());
    return EXIT_NOT_SAVED;
}

}  // namespace

int editor_run(int argc, const char* path) {
    if (!path) path = CONFIG_FILE_NAME;
    flow = FlowState{};
    flow.argc = std::int16_t(argc);
    start_up();

    ConfigFileTest test = config_file_test(path);
    if (test.read_only) return refuse(config_error_text(test.error));
    ConfigResult loaded = config_load(test.exists, path);
    if (!loaded.ok) return give_up_unreadable(loaded.reason);

    build_pages();
    page_loop();
    pages_close();
    ConfigResult saved = config_save();
    if (!saved.ok) return give_up_unsaved(saved.reason);
    key_get();
    win_close_all(1);
    win_clear();
    pc_leave();
    return EXIT_OK;
}

void flow_reset() { flow = FlowState{}; }

}  // namespace quorin

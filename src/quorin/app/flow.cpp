// SPDX-License-Identifier: MIT
#include <quorin/app/flow.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <quorin/app/banner.h>
#include <quorin/app/cnf_text.h>
#include <quorin/app/config_file.h>
#include <quorin/app/frame.h>
#include <quorin/app/help.h>
#include <quorin/app/pages.h>
#include <quorin/console/colours.h>
#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include <quorin/console/speaker.h>
#include <quorin/entry/form.h>
#include <quorin/output/cursor.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

constexpr std::int16_t CLOSING_ROW = 23;
constexpr char CLOSING_TEXT[] = "                  Press Any Key To Exit To Operating System ";
static_assert(sizeof CLOSING_TEXT - 1 == 60);

// Row 23 after a failed save: the reason from column 3, cut to leave room for the keys.
constexpr std::int16_t FAILED_REASON_COL = 3;
constexpr std::int16_t FAILED_KEYS_COL = 54;
constexpr char FAILED_KEYS[] = "[ESC] Retry  [^C] Leave";
static_assert(FAILED_KEYS_COL + sizeof FAILED_KEYS - 1 == 77);
constexpr char FAILED_DAMAGED[] = "May be damaged! ";
constexpr std::size_t FAILED_REASON_ROOM = FAILED_KEYS_COL - FAILED_REASON_COL - 2;
constexpr std::size_t STATUS_ROW_INSIDE = 78;  // columns 1-78, between the box's sides

// State held for the whole run.
struct FlowState {
    const char* path = CONFIG_FILE_NAME;  // the configuration file, as messages name it
    AttributeSet attributes = AttributeSet::COLOUR;
    std::int16_t banner = 0;
    std::int16_t page_window[PAGE_COUNT] = {};
    FieldList* page_form[PAGE_COUNT] = {};
    bool next_page_runs = false;  // the page after the one that ended runs in this pass
    bool leave = false;           // the page loop ends after this pass
    bool interrupted = false;     // Ctrl-C was pressed
    bool created = false;         // this run created the file, holding the blank record
};

FlowState flow;

// The whole screen blanked in light grey on black, the cursor left where it is.
void bios_clear_screen() {
    screen_scroll_up(0, 0, SCREEN_RECT.bottom, SCREEN_RECT.right, 0, 0x07);
}

// From the start of the layer to the end of the banner: the frame, the banner and its wait.
void start_up() {
    screen_open(1);
    win_clear();
    frame_setup(flow.attributes);
    straight_to_screen = 1;
    key_set_move_hotkey(0);
    flow.banner = editor_window_create();
    banner_draw(flow.banner);
    win_select(flow.banner);
    win_show(flow.banner);
    wait_seconds_or_key(BANNER_WAIT_SECONDS);
    keyboard_flush();
}

// Types Esc, which ends whatever waits for a key (the banner, a page, the closing line, the
// wait after a failed save): how Ctrl-C reaches the flow, which then sees the mark.
void esc_type() { pc.input.push_back(std::uint8_t(KC_ESC)); }

// F1 while a field is edited: its help over the page, until a key. Ctrl-C meanwhile closes the
// help with its Esc; another is typed for the field, so that the page ends and the flow leaves.
void help_hotkey() {
    help_show(hotkey_context);
    if (flow.interrupted) esc_type();
}

// Once the file is loaded: field attributes, the hot key's help, the pages with their fixed
// content, the title and status lines, the prompt position and the forms.
void build_pages() {
    key_set_hotkey_hook(help_hotkey);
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
    flow.leave = ended == KC_ESC;
    flow.next_page_runs = !flow.leave && page < PAGE_COUNT;
}

// Pages 2 and 3 show the general settings, which only page 1 edits, as plain text in their
// own windows: every pass writes them in afresh, whatever page 1 ended with, so that each of
// those pages shows what page 1 holds now when it comes on top.
void page_loop() {
    flow.leave = false;
    do {
        keyboard_flush();
        page_run(1);
        page_settings_write(flow.page_window[1], config_record);
        if (flow.next_page_runs) page_run(2);
        page_settings_write(flow.page_window[2], config_record);
        if (flow.next_page_runs) page_run(3);
    } while (!flow.leave);
}

void pages_close() {
    win_close(flow.page_window[2]);
    win_close(flow.page_window[1]);
    win_show(flow.page_window[0]);
    win_select(flow.page_window[0]);
    // The window holds only the fixed texts; the values, as saved, are written over them.
    page_fields_show(1, config_record);
    write_at(CLOSING_ROW, FRAME_HINTS_COL, std::string(FRAME_HINTS_WIDTH, ' ').c_str());
    write_at(CLOSING_ROW, 1, CLOSING_TEXT);
}

// Ends a run that edits nothing: no window is left, the screen is blank, and the terminal is
// given back before the caller writes its message to standard error.
void leave_without_editing() {
    win_close_all(1);
    bios_clear_screen();
    pc_leave();
}

// A word quoted for a POSIX shell: in single quotes, each single quote as '\''.
std::string shell_quoted(const std::string& word) {
    std::string quoted = "'";
    for (char ch : word) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

// Whether every byte of `value` can be typed.
bool typable(const std::string& value) { return std::all_of(value.begin(), value.end(), printable_byte); }

// Writes on standard error the command line that applies every setting changed in this run,
// so that nothing typed is lost when the file cannot take it now. Nothing when none changed.
// A value with bytes that cannot be typed (left over from a damaged field) cannot be given on
// a command line, and is named instead of being sent raw to the terminal.
void rescue_print() {
    constexpr char RESCUE_COMMAND[] = "quorin-cnf set";
    std::string command = RESCUE_COMMAND;
    std::string left_out;
    for (const ConfigSetting& s : config_settings) {
        if (!config_setting_changed(s)) continue;
        std::string value = config_value_get(config_record, s);
        if (typable(value))
            command += " " + shell_quoted(std::string(s.name) + "=" + value);
        else
            left_out += std::string(left_out.empty() ? "" : ", ") + s.name;
    }
    if (command.size() > sizeof RESCUE_COMMAND - 1)
        std::fprintf(stderr, "The settings changed in this run can be saved with:\n%s\n", command.c_str());
    if (!left_out.empty())
        std::fprintf(stderr, "Left out, as they hold bytes that cannot be typed: %s\n", left_out.c_str());
}

// The refusal under the lock convention. Settings the operator had changed (there are none
// before the pages are shown) are given back as a command.
int refuse(const std::string& reason) {
    leave_without_editing();
    std::fprintf(stderr, "%s: %s\n", CONFIG_LOCKED_MESSAGE, reason.c_str());
    rescue_print();
    std::fprintf(stderr, "\nAbnormal program termination\n");
    return EXIT_REFUSED;
}

// What Ctrl-C before the save leaves: a file this run created is there, blank; a file missing
// at the banner, before it would have been created, is still missing.
std::string unchanged_text() {
    if (flow.created) return std::string(flow.path) + " was created with blank settings; nothing typed was saved.";
    if (!config_file_test(flow.path).exists) return config_not_created(flow.path);
    return config_not_changed(flow.path);
}

// Ctrl-C before the save: nothing typed is written.
int leave_unchanged() {
    leave_without_editing();
    std::fprintf(stderr, "%s\n", unchanged_text().c_str());
    return EXIT_INTERRUPTED;
}

// A file that passed the test but could not be loaded (or created) is not edited.
int give_up_loading(const ConfigResult& loaded) {
    if (loaded.failure == ConfigFailure::LOCKED) return refuse(loaded.why);
    leave_without_editing();
    // A link's target is named in the reason: shown escaped, as it may hold any byte.
    std::fprintf(stderr, "%s\n", printable(loaded.reason()).c_str());
    if (loaded.failure != ConfigFailure::WRITE) return EXIT_ERROR;
    std::fprintf(stderr, "%s\n", loaded.consequence().c_str());
    return EXIT_NOT_SAVED;
}

// Ctrl-C after a failed save: the file is left as the failure left it, and the changed
// settings are given back as a command.
int give_up_unsaved(const ConfigResult& saved) {
    leave_without_editing();
    std::fprintf(stderr, "%s\n%s\n", saved.reason().c_str(), saved.consequence().c_str());
    rescue_print();
    return EXIT_NOT_SAVED;
}

// Row 23 after a failed save: why (the failed step; when the old bytes could not be put back
// either, that first), and the two ways on. The whole reason goes to standard error on leaving.
void save_failure_show(const ConfigResult& saved) {
    std::string text = saved.damaged() ? FAILED_DAMAGED + saved.why : saved.why;
    write_at(CLOSING_ROW, 1, std::string(STATUS_ROW_INSIDE, ' ').c_str());
    write_at(CLOSING_ROW, FAILED_REASON_COL, text.substr(0, FAILED_REASON_ROOM).c_str());
    write_at(CLOSING_ROW, FAILED_KEYS_COL, FAILED_KEYS);
}

// Saves, and after a failure keeps the pages as they are with the reason on row 23 until the
// operator chooses: Esc tries again, Ctrl-C leaves. Returns nothing once the record is saved,
// with what the save had to say beside it in `notices`, else the exit status to end with.
std::optional<int> save_until_done(std::vector<std::string>& notices) {
    for (;;) {
        ConfigResult saved = config_save();
        if (saved.ok()) {
            notices = std::move(saved.notices);
            return std::nullopt;
        }
        if (saved.failure == ConfigFailure::LOCKED) return refuse(saved.why);
        save_failure_show(saved);
        for (;;) {
            KeyCode key = key_get();
            if (flow.interrupted) return give_up_unsaved(saved);
            if (key == KC_ESC) break;
            beep();
        }
    }
}

// The settings the operator changed, as the save will write them.
int changed_settings_count() {
    return int(std::count_if(config_settings.begin(), config_settings.end(), config_setting_changed));
}

// The line on standard output after a save.
std::string saved_message(int changed) {
    std::string count = changed == 0   ? "no setting"
                        : changed == 1 ? "1 setting"
                                       : std::to_string(changed) + " settings";
    return std::string(flow.path) + " saved: " + count + " changed.";
}

}  // namespace

int editor_run(AttributeSet attributes, const char* path) {
    ConfigFileScope open_file;  // the file loaded is closed on every way out
    flow = FlowState{};
    if (path) flow.path = path;
    flow.attributes = attributes;
    start_up();
    if (flow.interrupted) return leave_unchanged();

    ConfigFileTest test = config_file_test(flow.path);
    if (test.read_only) return refuse(config_error_text(test.error));
    ConfigResult loaded = config_load(test.exists, flow.path);
    if (!loaded.ok()) return give_up_loading(loaded);
    flow.created = !test.exists;

    build_pages();
    page_loop();
    if (flow.interrupted) return leave_unchanged();
    const int changed = changed_settings_count();
    std::vector<std::string> notices;
    if (std::optional<int> status = save_until_done(notices)) return *status;
    pages_close();
    key_get();
    win_close_all(1);
    win_clear();
    pc_leave();
    std::printf("%s\n", saved_message(changed).c_str());
    for (const std::string& notice : notices) std::fprintf(stderr, "%s\n", notice.c_str());
    return EXIT_OK;
}

void editor_interrupt() {
    flow.interrupted = true;
    esc_type();
}

void flow_reset() { flow = FlowState{}; }

}  // namespace quorin

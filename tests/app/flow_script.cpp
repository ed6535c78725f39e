// SPDX-License-Identifier: MIT
#include "flow_script.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include <quorin/app/banner.h>
#include <quorin/app/config_file.h>
#include <quorin/app/flow.h>
#include <quorin/app/frame.h>
#include <quorin/app/pages.h>
#include <quorin/console/pc.h>

namespace quorin::test {

// The 46 path fields start at offset 31, 21 bytes apart, with the NUL as the 21st byte: field 0
// ends at 31 + 20 = 51, field 45 at 31 + 945 + 20 = 996.
Bytes blank_record_bytes() {
    Bytes bytes(1028, ' ');
    bytes[30] = 0;
    for (int field = 0; field < 46; ++field) bytes[std::size_t(31 + 21 * field + 20)] = 0;
    bytes[1026] = 0;
    bytes[1027] = 0;
    return bytes;
}

// A page holds 14 directories, so the first number is 1, 15 or 29; the number is right-aligned,
// hence the blank in " 1".
int page_on_screen() {
    std::string first_number = screen_text(14, 11, 2);
    if (first_number == " 1") return 1;
    if (first_number == "15") return 2;
    if (first_number == "29") return 3;
    return 0;
}

// A single full block (219) within columns 18 to 64 of row 4 is enough.
bool banner_on_screen() {
    for (int col = 18; col < 65; ++col)
        if (screen_cell(4, col).ch == 219) return true;
    return false;
}

bool save_failed_waiting() { return screen_text(23, 54, 23) == "[ESC] Retry  [^C] Leave"; }

// A failed save also puts text at column 3 of row 23 with the page still shown, so it has to be
// ruled out explicitly.
bool field_waiting() { return screen_cell(23, 3).ch != ' ' && page_on_screen() != 0 && !save_failed_waiting(); }

bool closing_waiting() { return screen_text(23, 19, 5) == "Press"; }

// The help window's corners; it is a row taller where the mouse is reported.
bool help_waiting() { return screen_cell(5, 2).ch == 201 && screen_cell(pc.mouse_reported ? 19 : 18, 77).ch == 188; }

void EditorFlowTest::SetUp() {
    UiTest::SetUp();
    char pattern[] = "/tmp/quorin-flow-XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern must be a writable array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    path = dir + "/QUORIN.CNF";
}

void EditorFlowTest::TearDown() {
    std::error_code ignored;
    // A test may leave the file read-only or never create it; the error code keeps a missing file
    // from throwing.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir, ignored);
    UiTest::TearDown();
}

void EditorFlowTest::at_banner(std::vector<KeyCode> keys, std::function<void()> look) {
    steps.push_back({banner_on_screen, std::move(keys), std::move(look)});
}

void EditorFlowTest::at_field(std::vector<KeyCode> keys, std::function<void()> look) {
    steps.push_back({field_waiting, std::move(keys), std::move(look)});
}

void EditorFlowTest::at_closing(std::vector<KeyCode> keys, std::function<void()> look) {
    steps.push_back({closing_waiting, std::move(keys), std::move(look)});
}

void EditorFlowTest::at_help(std::vector<KeyCode> keys, std::function<void()> look) {
    steps.push_back({help_waiting, std::move(keys), std::move(look)});
}

void EditorFlowTest::at_save_failed(std::vector<KeyCode> keys, std::function<void()> look) {
    steps.push_back({save_failed_waiting, std::move(keys), std::move(look)});
}

void EditorFlowTest::at_field_after(double seconds, std::vector<KeyCode> keys,
                                    std::function<void()> look) {
    // The start time is read when the condition is tested, since run() sets it after the step is
    // queued.
    steps.push_back({[this, seconds] { return field_waiting() && seconds_since_start() >= seconds; },
                     std::move(keys), std::move(look)});
}

double EditorFlowTest::seconds_since_start() const {
    return double(pc.clock.microseconds - start_microseconds) / 1e6;
}

// Only the front step is tested, so steps play strictly in the order queued and one whose moment
// never comes holds back the rest.
void EditorFlowTest::on_wait() {
    if (field_waiting()) {
        int page = page_on_screen();
        // Repeated waits on one page add one entry, while a return to an earlier page adds
        // another: 1, 2, 3, 1.
        if (pages_seen.empty() || pages_seen.back() != page) pages_seen.push_back(page);
    }
    if (!steps.empty() && steps.front().ready()) {
        Step step = std::move(steps.front());
        steps.pop_front();
        if (step.look) step.look();
        pc_type(step.keys);
        // The clock stands still on a wait that plays a step.
        return;
    }
    pc_clock_advance(10000);
}

int EditorFlowTest::run(AttributeSet attributes) {
    start_microseconds = pc.clock.microseconds;
    headless_on_wait = [this] { on_wait(); };
    int status = editor_run(attributes, path.c_str());
    // The hook captures this fixture, so it must not outlive the run.
    headless_on_wait = nullptr;
    EXPECT_EQ(steps.size(), 0u) << "the program ended before every scripted step was reached";
    return status;
}

Bytes EditorFlowTest::file_bytes() const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The inner block closes the stream, so the bytes are written before a mode such as 0444 is
// applied.
void EditorFlowTest::write_file(const Bytes& bytes, unsigned mode) const {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    chmod(path.c_str(), mode);
}

}  // namespace quorin::test

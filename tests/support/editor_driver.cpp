// SPDX-License-Identifier: MIT
#include "support/editor_driver.h"

#include <quorin/app/config_file.h>
#include <quorin/app/flow.h>
#include <quorin/app/frame.h>
#include <quorin/app/pages.h>
#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include "support/fixture.h"

namespace quorin::test {

namespace {

constexpr std::size_t MOST_ESCAPES = 8;

// The keyboard calls the idle hook only while key_get waits for a key; the flushes between
// pages and the banner's wait do not. The hook marks the wait, and the next look at the
// keyboard types the next key.
bool key_wanted = false;

void marking_idle_hook() {
    key_wanted = true;
    clock_idle_hook();
}

void editor_state_reset() {
    reset_everything();
    flow_reset();
    frame_reset();
    pages_reset();
    key_wanted = false;
}

}  // namespace

EditorDrive editor_drive(const std::string& path, const std::vector<KeyCode>& keys,
                         const std::function<void(std::size_t)>& before_key, AttributeSet attributes) {
    editor_state_reset();
    EditorDrive drive;
    bool banner_key_typed = false;
    headless_on_wait = [&] {
        if (idle_hook == clock_idle_hook) key_set_idle_hook(marking_idle_hook);
        if (!pc.input.empty()) return;
        if (!banner_key_typed) {
            // The first wait of a run is the banner's.
            banner_key_typed = true;
            pc_type({' '});
            return;
        }
        if (!key_wanted) {
            pc_clock_advance(10000);
            return;
        }
        key_wanted = false;
        if (drive.keys_used < keys.size()) {
            if (before_key) before_key(drive.keys_used);
            pc_type({keys[drive.keys_used++]});
        } else if (drive.escapes < MOST_ESCAPES) {
            ++drive.escapes;
            pc_type({KC_ESC});
        }
    };
    try {
        drive.status = editor_run(attributes, path.c_str());
    } catch (const HeadlessStarved&) {
        drive.starved = true;
    }
    headless_on_wait = nullptr;
    editor_state_reset();
    return drive;
}

}  // namespace quorin::test

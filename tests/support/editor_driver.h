// SPDX-License-Identifier: MIT
// Runs the whole editor headless on a configuration file and types a given list of keys into
// it one at a time, each exactly when the program waits for a key at a field or at the closing
// line, so that no key is lost to the flushes between pages and a model can follow every key.
//
//     EditorDrive run = editor_drive(path, keys);
//     // run.status: the editor's exit status; run.keys_used: how many keys it read
//
// The banner is ended by one extra key. Once the list is used up, Esc is typed for every
// further wait, which ends the editing and answers the closing line; a program that still
// waits after a few of those is reported as starved instead of hanging.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <quorin/app/frame.h>
#include <quorin/console/types.h>

namespace quorin::test {

struct EditorDrive {
    int status = -1;            // editor_run's result; -1 when it starved
    std::size_t keys_used = 0;  // keys of the list read by the program
    std::size_t escapes = 0;    // Esc keys typed after the list ran out
    bool starved = false;       // the program waited for a key that no one was going to type
};

// Resets every subsystem, the editor's own state included, and runs editor_run on `path`
// with the keys. `before_key`, when given, is called with the index of each key of the list
// just before it is typed, while the program waits for it (to look at the screen), in the
// attribute set asked for. Standard output and error are left alone.
EditorDrive editor_drive(const std::string& path, const std::vector<KeyCode>& keys,
                         const std::function<void(std::size_t)>& before_key = {},
                         AttributeSet attributes = AttributeSet::COLOUR);

}  // namespace quorin::test

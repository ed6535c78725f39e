// SPDX-License-Identifier: MIT
// The editor's program flow: start the layer, draw the frame, show the banner, test and load
// QUORIN.CNF, run the three pages until Esc, save and end. main() only starts the terminal
// presenter and calls editor_run; tests call it headless with scripted keys.
#pragma once

#include <cstdint>

#include <quorin/app/exit_status.h>
#include <quorin/app/frame.h>

namespace quorin {

// Runs the editor on the configuration file `path` (QUORIN.CNF of the current directory when
// null; messages name it as given), editing config_record (app/config_file.h), in the
// attribute set asked for (editor_arguments), and returns the exit status. The terminal is
// given back (pc_leave) on every way out, before anything is written to standard output or
// error, so messages stay visible in the shell. After a save, standard output says how many
// settings the operator changed: "QUORIN.CNF saved: 3 settings changed.".
int editor_run(AttributeSet attributes, const char* path = nullptr);

// Ctrl-C, called from the flow while it waits for a key (the terminal presenter calls it in
// place of key 3). At the banner or on a page the editor leaves without writing, with
// EXIT_INTERRUPTED; at the closing line after a successful save it ends as any key does; after
// a failed save it leaves with the command that would apply the changed settings, with
// EXIT_NOT_SAVED.
void editor_interrupt();

// Gives the flow's state its initial values.
void flow_reset();

}  // namespace quorin

// SPDX-License-Identifier: MIT
// The help window that F1 opens over a page: the setting of the field being edited (its name
// on the page and in quorin-cnf, what it holds, its width and characters, the example the page
// shows for it) and the editor's keys.
#pragma once

#include <cstdint>

namespace quorin {

// The hot key's routine while a field is edited: shows the help of the field whose hot-key
// context is `context` (page_field_context) over its page, with the cursor hidden, until a key
// is pressed (F1 again included), then closes it and shows the page's fields again as they
// stand. Nothing is shown for a context that names no setting, or when the window table is
// full.
void help_show(std::int16_t context);

}  // namespace quorin

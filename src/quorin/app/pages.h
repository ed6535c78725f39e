// SPDX-License-Identifier: MIT
// The three configuration pages: windows with fixed labels, bracket frames, example texts and
// download-directory numbers, and the fields that edit the configuration record.
#pragma once

#include <cstdint>
#include <string>

#include <quorin/app/config_record.h>
#include <quorin/entry/form.h>

namespace quorin {

constexpr int PAGE_COUNT = 3;
constexpr std::int16_t PAGE_FIELD_COUNTS[PAGE_COUNT] = {19, 14, 14};
constexpr int PAGE_MAX_FIELDS = 19;
constexpr int PAGE_DIRECTORIES = 14;  // download directories on each page

constexpr std::int16_t PAGE_PROMPT_ROW = 23;
constexpr std::int16_t PAGE_PROMPT_COL = 3;

// Writes the content common to every page into window w's buffer: the labels of the five
// general settings with their bracket frames, the example texts, the heading and the bracket
// frames of the download directories. Call once per page window, before it is shown.
void page_labels_draw(std::int16_t w);

// Writes the numbers of page `page`'s (1-3) fourteen download directories into window w.
// Call right after page_labels_draw for the same window.
void page_numbers_draw(std::int16_t w, std::int16_t page);

// Adds the fields of page `page` to `form` (which must be empty), each showing its current
// value at once. The fields are edited in a copy of each record field whose last byte is
// always a NUL, so that a damaged record (a field without a NUL) is never shown, read or
// written past its own width. A field whose text ends early (a NUL in front of its last byte)
// shows and edits blanks from that NUL on, as a blank field does, so that its whole width can
// be typed. Call page_fields_store after form_run to bring the edits into the record.
void page_fields_add(FieldList& form, std::int16_t w, std::int16_t page, ConfigRecord& record);

// Copies the fields last added for page `page` that the operator changed back into the record
// they came from; a field left as it was shown keeps its bytes exactly as they were. The
// field's last byte is never written.
void page_fields_store(std::int16_t page);

// Shows the values of page `page`'s fields in the record at their places, as page_fields_add
// does, without adding them to a form (the closing screen shows page 1 so).
void page_fields_show(std::int16_t page, ConfigRecord& record);

// Shows the fields last added for page `page` again as they stand in their copies, the one of
// hot-key context `context` in the edit attribute and the others at rest: for after a window
// over the page closed, since fields are written straight to the screen and the window
// manager brings back only the page window's own cells.
void page_fields_redraw(std::int16_t page, std::int16_t context);

// Every field has its setting's hot-key context while it is edited: the setting's place in
// config_settings, from 1 (0 would switch the hot key off), so that the hot key's routine
// knows which setting is being edited. page_context_setting gives the setting back, nullptr
// for a context that names none.
std::int16_t page_field_context(const ConfigSetting& setting);
const ConfigSetting* page_context_setting(std::int16_t context);

// The page (1-3) that edits the setting.
std::int16_t page_of_setting(const ConfigSetting& setting);

// How the pages present a setting: its label ("Board Name"; a download directory, which the
// pages show by its number, as "Download Directory 15") and the example shown for it in red
// (nullptr when none).
std::string page_setting_label(const ConfigSetting& setting);
const char* page_setting_example(const ConfigSetting& setting);

// Writes the five general settings as plain brown text inside their bracket frames of window
// w (pages 2 and 3, where they are shown but not edited), each cut to its entry width.
void page_settings_write(std::int16_t w, const ConfigRecord& record);

// Forgets every field copy.
void pages_reset();

}  // namespace quorin

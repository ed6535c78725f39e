// QUORIN.CNF on disk: the lock test, loading the record (creating a blank file when there is
// none) and saving it back in place.
//
// The program flow uses it in this order, once per run:
//
//     ConfigFileTest test = config_file_test();
//     if (test.read_only)  -> refuse: CONFIG_LOCKED_MESSAGE, ": ", config_error_text(test.error)
//     ConfigResult loaded = config_load(test.exists);
//     if (!loaded.ok)      -> say loaded.reason on standard error; nothing is edited or written
//     ... edit config_record ...
//     ConfigResult saved = config_save();
//     if (!saved.ok)       -> say saved.reason on standard error; the save did not happen
//
// The file stays open from a successful config_load until config_save (or config_close):
// it is never closed and reopened in between, and read only once.
#pragma once

#include <string>

#include "app/config_record.h"

namespace quorin {

// The file's name, in the current directory. Every function below takes an optional path so
// that tests and the command-line tool can work on another file.
constexpr char CONFIG_FILE_NAME[] = "QUORIN.CNF";

// The refusal of a file under the lock convention; the reason text follows after ": ".
constexpr char CONFIG_LOCKED_MESSAGE[] = "QUORIN.CNF Is Currently Being Updated, Try Again!";

// The one record being edited, all zero bytes until config_load fills it.
extern ConfigRecord config_record;
// Descriptor of the open file, or -1 while none is open.
extern int config_handle;

// The result of the file test.
struct ConfigFileTest {
    // The name is there (when it cannot even be looked up for another reason than its
    // absence, it counts as there, and config_load then reports why it cannot be opened).
    bool exists = false;
    // The file exists but may not be written: another program holds it under the lock
    // convention. True when this user may not write it, and also when the file has no write
    // permission bit at all, which holds for root too.
    bool read_only = false;
    int error = 0;  // errno of the failed write test: EACCES for a file without write bits
};

// Tests whether the file exists and whether it may be written. Touches nothing.
ConfigFileTest config_file_test(const char* path = CONFIG_FILE_NAME);

// The outcome of loading or saving: ok, or the reason it failed as one line of text naming
// the file, the step and the system's reason (for example
// "QUORIN.CNF: cannot read: Is a directory").
struct ConfigResult {
    bool ok = true;
    std::string reason;
};

// Loads the file into config_record, told whether the file test found it. When it did not
// exist, the file is created (never over a file that appeared meanwhile) holding the blank
// record, closed and opened again. The record is zeroed, then up to 1028 bytes are read from
// offset 0: a shorter file fills only the front and the rest stays zero. On success the file
// stays open in config_handle, positioned at offset 0. On failure nothing is left open and
// the record is not to be saved: a file that could not be opened or read, or of which not a
// single byte could be read (an empty file), fails.
ConfigResult config_load(bool existed, const char* path = CONFIG_FILE_NAME);

// Writes the 1028 bytes of config_record at offset 0 of the open file, in place (the file is
// not truncated, so bytes after 1028 keep their content and the file keeps its inode), flushes
// it to disk and closes it. Every step is checked; the first that fails gives the reason.
// A file that was deleted while it was open (no name is left for it) fails too, since the
// record would go with it. The file is closed in every case.
ConfigResult config_save();

// Closes the open file without writing anything (after a load that is only looked at).
void config_close();

// The system's text for an errno value (strerror).
const char* config_error_text(int error);

// Closes any open file and gives config_record and config_handle their initial values.
void config_file_reset();

}  // namespace quorin

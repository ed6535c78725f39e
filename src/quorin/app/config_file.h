// SPDX-License-Identifier: MIT
// QUORIN.CNF on disk: the lock test, loading the record (creating a blank file when there is
// none) and saving it back in place, beside other programs that read and write the same file.
//
// The program flow uses it in this order, once per run:
//
//     ConfigFileScope open_file;  // closes what config_load leaves open, on every way out
//     ConfigFileTest test = config_file_test();
//     if (test.read_only)  -> refuse: CONFIG_LOCKED_MESSAGE, ": ", config_error_text(test.error)
//     ConfigResult loaded = config_load(test.exists);
//     if (!loaded.ok())    -> loaded.failure says which refusal; loaded.reason() says why
//     ... edit config_record ...
//     ConfigResult saved = config_save();
//     if (!saved.ok())     -> try again (config_save), or leave
//     saved.notices        -> said once the screen is given back
//
// A file loaded for changing stays open, with an exclusive advisory lock (flock) on it, from a
// successful config_load until config_save succeeds, a save finds that the name no longer
// leads to it (the next save opens the name again), or config_close. Other writers that take
// the lock are kept away meanwhile; a writer that takes none is noticed at the save, which
// reads the file again first, and so is a program that replaced the file by another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <quorin/app/config_record.h>

namespace quorin {

// The file's name, in the current directory. Every function below takes an optional path so
// that tests and the command-line tool can work on another file.
constexpr char CONFIG_FILE_NAME[] = "QUORIN.CNF";

// The refusal of a file under the lock convention; the reason text follows after ": ".
constexpr char CONFIG_LOCKED_MESSAGE[] = "QUORIN.CNF Is Currently Being Updated, Try Again!";

// The reason given when another writer holds the lock.
constexpr char CONFIG_LOCK_HELD[] = "another program has the file open for changing";

// The one record being edited, all zero bytes until config_load fills it.
extern ConfigRecord config_record;
// The record as config_load made it: the settings that differ from it are the ones changed.
extern ConfigRecord config_loaded;
// Descriptor of the open file, or -1 while none is open.
extern int config_handle;

// Opens /dev/null on every one of descriptors 0-2 that is closed, so that no file the program
// opens later can take the place of standard input, output or error. Call first in main().
void config_std_fds_open();

// The result of the file test.
struct ConfigFileTest {
    // The name is there, as a file or as a link, even one that leads to nothing (when it
    // cannot even be looked up for another reason than its absence, it counts as there, and
    // config_load then reports why it cannot be opened).
    bool exists = false;
    // The name leads to a regular file with no write permission bit at all (the read-only
    // attribute of DOS): another program holds it under the lock convention. This holds for
    // root too. A file with write bits that this user may still not write is no lock:
    // config_load reports why.
    bool read_only = false;
    int error = 0;  // EACCES when read_only
};

// Tests whether the file exists and whether it is read-only. Touches nothing.
ConfigFileTest config_file_test(const char* path = CONFIG_FILE_NAME);

// What a failed load or save means for the program.
enum class ConfigFailure {
    NONE,
    LOCKED,  // the lock convention (no write bits) or another writer's lock: nothing done
    READ,    // the file cannot be opened, is no regular file, is a refused link, or unreadable
    WRITE,   // creating or writing the file failed
};

// The outcome of loading or saving: ok, or what failed and why.
struct ConfigResult {
    ConfigFailure failure = ConfigFailure::NONE;
    // The file as messages name it (set on failure).
    std::string path;
    // The failed step and the system's reason, as one line: "cannot write: File too large".
    std::string why;
    // Why the bytes that a failed save had replaced could not all be put back ("Input/output
    // error"); empty when they were, or none had been.
    std::string undo_failed;
    // The failure was in creating the missing file.
    bool creating = false;
    // What a successful save has to say beside its success, one line each after the file's
    // name: that another program had cut the file, or that closing it failed once the record
    // was flushed.
    std::vector<std::string> notices;

    bool ok() const { return failure == ConfigFailure::NONE; }
    // A save failed part way and what it leaves cannot be vouched for.
    bool damaged() const { return !undo_failed.empty(); }
    // Why, after the file's name: "QUORIN.CNF: cannot write: File too large", and "; putting
    // the old bytes back failed: ..." after it when that failed too.
    std::string reason() const;
    // What the failure left of the file, as a sentence: "QUORIN.CNF was not changed.",
    // "... may be damaged." or "... was not created.".
    std::string consequence() const;
};

// "<path> was not changed.", for every way out that leaves the file as it was.
std::string config_not_changed(const std::string& path);
// "<path> was not created.", for every way out that leaves a missing file missing.
std::string config_not_created(const std::string& path);

// How a file is opened: to change it (read and write, locked, created when missing), or only
// to look at it (read only, no lock, so it never waits for a writer).
enum class ConfigAccess { CHANGE, LOOK };

// Loads the file into config_record and config_loaded, told whether the file test found it.
//
// A link in the name's last place is followed only when it belongs to this user or to root
// (the rule the kernel applies in sticky directories), and what is opened must be a regular
// file (both checked on what is actually opened, not by name). For CHANGE, a file that has no
// write bits or whose lock another program holds fails as LOCKED, and a missing file is first
// created whole: the blank record is written to an unnamed file (O_TMPFILE), flushed, and linked
// into place (never over a file that appeared meanwhile), so no run leaves a short file or a
// temporary one. Where unnamed files are not offered, a temporary file named after the process
// takes its place, and a later creation in that directory removes any whose process is gone;
// where hard links are not offered either (vfat, exFAT), a rename that does not replace puts
// it in place, or else the file is created exclusively (written in place, so only there can a
// run killed half way leave a short file).
//
// The record is zeroed, then up to 1028 bytes are read from offset 0: a shorter file fills
// only the front and the rest stays zero; an empty file holds nothing to lose and loads as the
// blank record. On success the file stays open in config_handle, positioned at offset 0. On
// failure nothing is left open.
//
// For CHANGE, a lock that another program holds is waited for, at most `wait_seconds` (0: it is
// refused at once); a file without write bits is refused at once however long the wait. The
// wait sleeps in flock() and borrows SIGALRM and the real-time interval timer (ITIMER_REAL) to
// end it, putting both back afterwards.
ConfigResult config_load(bool existed, const char* path = CONFIG_FILE_NAME,
                         ConfigAccess access = ConfigAccess::CHANGE, int wait_seconds = 0);

// Saves config_record over the first 1028 bytes of the file loaded for changing, in place (not
// truncated: bytes after 1028 keep their content and the file keeps its inode and links).
//
// The file is looked at again first. Write bits cleared meanwhile: nothing is written (LOCKED).
// The name no longer leading to the open file (deleted, moved away, or another file renamed
// over it) fails, since the record would go with the file or stay only under another name (a
// backup's hard link); the file is closed, and the next save opens the name again through the
// load's checks (link rule, regular file, write bits, lock) and saves into what it leads to
// then. A file that holds a whole record changed on disk by a program that took no lock: the
// settings that differ between config_record and config_loaded are written over the file's
// new bytes and every other byte keeps the file's value. A file shorter than a record holds no
// newer one: config_record is written whole, and when another program cut it shorter than at
// the load, a notice says so. config_record then holds what was written.
//
// The space is reserved before anything is written (a shorter file is extended to 1028
// bytes), the record is written and flushed to disk (fsync), and the file is closed; a close
// that fails after the flush loses nothing and is a notice of the successful save. When a step
// fails after the file was touched, the bytes it held are written back (and a short file cut
// back to its length) and flushed; `damaged` says when even that failed. Such a failure
// leaves the file open and locked, for another try or config_close. A save with nothing loaded
// is refused.
ConfigResult config_save();

// Whether the setting's field in config_record differs from config_loaded, byte for byte.
bool config_setting_changed(const ConfigSetting& setting);

// Closes the open file without writing anything.
void config_close();

// The owner of the file that config_load leaves open: closes it, and so gives up its lock, when
// the scope that holds it is left, whichever way. A program run holds one around its work.
class ConfigFileScope {
public:
    ConfigFileScope() = default;
    ConfigFileScope(const ConfigFileScope&) = delete;
    ConfigFileScope& operator=(const ConfigFileScope&) = delete;
    ~ConfigFileScope() { config_close(); }
};

// The system's text for an errno value (strerror).
const char* config_error_text(int error);

// A failed step as messages name it: "cannot <step>: <the system's text for error>".
std::string config_step_failed(const char* step, int error);

// A file's length as messages say it: "1 byte", "1028 bytes".
std::string byte_count(long long bytes);

// The last part of a path: all of it when it holds no '/'.
std::string_view path_last_part(std::string_view path);

// Closes any open file and gives config_record, config_loaded and config_handle their initial
// values.
void config_file_reset();

}  // namespace quorin

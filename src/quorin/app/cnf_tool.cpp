// SPDX-License-Identifier: MIT
#include <quorin/app/cnf_tool.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <quorin/app/cnf_text.h>
#include <quorin/app/config_file.h>
#include <quorin/app/config_record.h>
#include <quorin/app/json_import.h>
#include <quorin/console/program_arguments.h>
#include <quorin/console/utf8.h>
#include <quorin/console/version.h>

namespace quorin {

namespace {

constexpr char PROGRAM[] = "quorin-cnf";

// The largest import read; a longer text is refused before it is parsed.
constexpr std::size_t IMPORT_LIMIT = std::size_t(16) << 20;
constexpr std::size_t MIB = std::size_t(1) << 20;
static_assert(IMPORT_LIMIT % MIB == 0, "the limit is said in whole MiB");

// The problems of one command listed on standard error; the rest are counted.
constexpr std::size_t PROBLEMS_LISTED = 20;

// The longest wait for the writers' lock that --wait takes, in seconds.
constexpr int WAIT_LONGEST = 3600;

// Help text is wrapped to this width.
constexpr std::size_t HELP_WIDTH = 90;

// What a command prints on standard output, sent only once it has succeeded.
using Output = std::string;

// Every message of the tool goes to standard error through here: "quorin-cnf: <text>", the
// refusal under the lock convention as the editor words it, and the usage after a usage error.
class Messages {
public:
    explicit Messages(std::ostream& err) : err_(err) {}

    void say(std::string_view text) { err_ << PROGRAM << ": " << text << "\n"; }
    void locked(std::string_view why) { err_ << CONFIG_LOCKED_MESSAGE << ": " << why << "\n"; }
    int usage_error(std::string_view text);

private:
    std::ostream& err_;
};

// --- The commands' table ------------------------------------------------------------------

// An option of a command: its name, the word for its value ("" for a flag that takes none),
// and whether the command needs it.
struct OptionSpec {
    std::string_view name;
    std::string_view value = "";
    bool required = false;
};

constexpr OptionSpec OPTION_JSON{"--json", "", true};
constexpr OptionSpec OPTION_CREATE{"--create"};
constexpr OptionSpec OPTION_FORCE{"--force"};
constexpr OptionSpec OPTION_WAIT{"--wait", "SECONDS"};

// A command's arguments: the options in front (up to "--"), each with its value, and the
// operands after them; or the help text asked for.
struct Arguments {
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> operands;
    bool help = false;

    const std::string* option(const OptionSpec& spec) const {
        for (const auto& [name, value] : options)
            if (name == spec.name) return &value;
        return nullptr;
    }
    bool has(const OptionSpec& spec) const { return option(spec) != nullptr; }
};

// What a command runs with.
struct Run {
    const Arguments& args;
    std::istream& in;
    Output& out;
    Messages& messages;
};

int command_show(const Run& run);
int command_get(const Run& run);
int command_set(const Run& run);
int command_export(const Run& run);
int command_import(const Run& run);

// One command: its name, its options, how many operands it takes (and the problem said when
// they are more or fewer), what runs it, and the operands of each of its usage lines.
struct Command {
    std::string_view name;
    std::span<const OptionSpec* const> options;
    std::size_t fewest, most;
    std::string_view operand_problem;
    int (*handler)(const Run&);
    std::span<const std::string_view> usage;
};

constexpr const OptionSpec* EXPORT_OPTIONS[] = {&OPTION_JSON};
constexpr const OptionSpec* SET_OPTIONS[] = {&OPTION_CREATE, &OPTION_FORCE, &OPTION_WAIT};
constexpr const OptionSpec* IMPORT_OPTIONS[] = {&OPTION_JSON, &OPTION_CREATE, &OPTION_FORCE, &OPTION_WAIT};
constexpr std::string_view SHOW_USAGE[] = {"[FILE]"};
constexpr std::string_view GET_USAGE[] = {"NAME [FILE]"};
constexpr std::string_view SET_USAGE[] = {"NAME VALUE [FILE]", "NAME=VALUE [NAME=VALUE ...] [FILE]"};
constexpr std::string_view IMPORT_USAGE[] = {"JSONFILE [FILE]"};
constexpr std::size_t ANY = std::size_t(-1);

// set checks its operands itself, as it has two forms; the table only asks for one.
const Command COMMANDS[] = {
    {"show", {}, 0, 1, "show takes at most one FILE", command_show, SHOW_USAGE},
    {"get", {}, 1, 2, "get takes NAME and at most one FILE", command_get, GET_USAGE},
    {"set", SET_OPTIONS, 1, ANY, "set needs NAME VALUE or NAME=VALUE", command_set, SET_USAGE},
    {"export", EXPORT_OPTIONS, 0, 1, "export --json takes at most one FILE", command_export, SHOW_USAGE},
    {"import", IMPORT_OPTIONS, 1, 2, "import --json takes JSONFILE and at most one FILE", command_import,
     IMPORT_USAGE},
};

// The words that ask for the help text and the version.
constexpr std::string_view HELP_WORDS[] = {"--help", "-h", "help"};
constexpr std::string_view VERSION_WORD = "--version";

// --- The help text ------------------------------------------------------------------------

// "[--create] [--wait SECONDS]" and "--json": a command's options as its usage lines show them.
std::string options_shown(const Command& command) {
    std::string shown;
    for (const OptionSpec* option : command.options) {
        std::string word(option->name);
        if (!option->value.empty()) word += " " + std::string(option->value);
        shown += " " + (option->required ? word : "[" + word + "]");
    }
    return shown;
}

// The usage lines, made from the commands' table.
std::string synopsis() {
    std::string text;
    const char* front = "Usage: ";
    for (const Command& command : COMMANDS)
        for (std::string_view operands : command.usage) {
            text += std::string(front) + PROGRAM + " " + std::string(command.name) + options_shown(command) + " " +
                    std::string(operands) + "\n";
            front = "       ";
        }
    return text + "       " + PROGRAM + " " + std::string(HELP_WORDS[0]) + " | " + std::string(VERSION_WORD) + "\n";
}

// `text` broken into lines of at most HELP_WIDTH characters at its blanks.
std::string wrapped(std::string_view text) {
    std::string lines, line;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + word.size() > HELP_WIDTH) {
            lines += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        at = end + 1;
    }
    return lines + line + "\n";
}

// The settings by name with the characters they hold, from the settings' table: the download
// directories as one range, and each run of settings of the same length followed by it
// ("board_name (30 characters), xtract_directory, ..., download_directory.1 ...
// download_directory.42 (20 characters each)").
std::string settings_listed() {
    std::vector<std::pair<std::string, int>> items;  // a name or range, and its characters
    for (int i = 0; i < CONFIG_GENERAL_SETTINGS; ++i)
        items.emplace_back(config_settings[std::size_t(i)].name, config_setting_length(config_settings[std::size_t(i)]));
    items.emplace_back(std::string(config_settings[CONFIG_GENERAL_SETTINGS].name) + " ... " + config_settings.back().name,
                       config_setting_length(config_settings.back()));
    std::string text;
    std::size_t run = 0;  // items of the same length so far
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i ? ", " : "") + items[i].first;
        ++run;
        if (i + 1 == items.size() || items[i + 1].second != items[i].second) {
            text += " (" + std::to_string(items[i].second) + " characters" + (run > 1 ? " each)" : ")");
            run = 0;
        }
    }
    return text;
}

std::string description() {
    const std::string paragraphs[] = {
        std::string("Reads and changes the settings of ") + CONFIG_FILE_NAME + ". FILE defaults to " + CONFIG_FILE_NAME +
            " in the current directory. set and import create a missing FILE holding the blank record only when it "
            "is named " + CONFIG_FILE_NAME + " (in any case) or with --create, and write an existing FILE of another "
            "name only when it is " + std::to_string(CONFIG_RECORD_SIZE) + " bytes long, as the record is, or with "
            "--force. --wait SECONDS (0 to " + std::to_string(WAIT_LONGEST) + ") waits that long for another "
            "writer's lock; without it, a held lock is refused at once. JSONFILE \"-\" reads the import from "
            "standard input; an import holds at most " + std::to_string(IMPORT_LIMIT / MIB) + " MiB.",
        "Settings: " + settings_listed() + ". Values hold characters 32-127 only; letters of the directory and "
            "path settings are stored as capitals. show and get print bytes outside 32-126 as \\xNN; export "
            "writes them as JSON \\u escapes.",
        "Exit status: 0 done; 1 standard output could not be written; 2 usage error, unknown setting, refused "
            "value, invalid import, or a file that is missing, cannot be read, or is refused for its name and "
            "length; 3 set or import of a locked file (no write bit, or another writer holds its lock); 4 the "
            "file could not be created or written.",
    };
    std::string text;
    for (const std::string& paragraph : paragraphs) text += "\n" + wrapped(paragraph);
    return text;
}

std::string help_text() { return synopsis() + description(); }

int Messages::usage_error(std::string_view text) {
    say(text);
    err_ << synopsis() << "Try '" << PROGRAM << " " << HELP_WORDS[0] << "' for more information.\n";
    return EXIT_ERROR;
}

// --- Names and values ---------------------------------------------------------------------

// Whether `a` is `b` when letters are compared without their case, as DOS compares names.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return upper(x) == upper(y); });
}

// Whether the path's last part is the program's own file name, in any case (as DOS names are).
bool own_name(std::string_view path) { return same_ignoring_case(path_last_part(path), CONFIG_FILE_NAME); }

// The name comes from the command line or from an import file, so it is shown as printable().
std::string unknown_setting(std::string_view name) {
    std::string names;
    for (int i = 0; i < CONFIG_GENERAL_SETTINGS; ++i)
        names += std::string(i ? ", " : "") + config_settings[std::size_t(i)].name;
    return "unknown setting \"" + printable(name) + "\"; the settings are " + names + " and " +
           config_settings[CONFIG_GENERAL_SETTINGS].name + " to " + config_settings.back().name;
}

// Why `value` may not be stored in `setting`, or an empty string when it may. The value is
// never echoed: it may hold bytes that a terminal would act on. It is read as UTF-8: a
// character outside 32-127 is refused as that character, whatever its length in bytes, and
// only a value of acceptable characters is measured (one byte each, so bytes are characters).
std::string value_problem(const ConfigSetting& setting, std::string_view value) {
    std::string name = setting.name;
    std::size_t characters = 0, outside = 0;
    std::string first;
    for (std::size_t at = 0; at < value.size();) {
        Utf8Char c = utf8_char(value, at);
        at += c.length;
        ++characters;
        if (c.valid && c.code >= 32 && c.code <= 127) continue;
        if (outside++ == 0)
            first = (c.valid && c.code < 32 ? "control character " : "character ") + character_name(c) +
                    " at position " + std::to_string(characters);
    }
    if (outside > 0)
        return name + ": " + first +
               (outside > 1 ? " (and " + std::to_string(outside - 1) + " more outside 32-127)" : "") +
               " is not allowed; only characters 32-127 are";
    auto limit = std::size_t(config_setting_length(setting));
    if (characters > limit)
        return name + ": the value is " + std::to_string(characters) + " characters long; at most " +
               std::to_string(limit) + " are allowed";
    return {};
}

// A value as a JSON string's content: bytes 128-255 become the characters U+0080-U+00FF, so
// that a damaged field still exports as valid JSON text (the writer escapes control bytes and,
// asked to, every character outside ASCII).
std::string json_text(std::string_view value) {
    std::string text;
    for (char ch : value) utf8_append(text, static_cast<unsigned char>(ch));
    return text;
}

// One accepted change: which setting, and the value as given (stored by config_value_set).
struct Change {
    const ConfigSetting* setting;
    std::string value;
};

// The changes a command asks for, checked one by one: each accepted one, and the problems of
// the others, of which the first PROBLEMS_LISTED are kept as text and the rest only counted,
// so that an import of millions of bad members takes neither the memory nor the time to word
// them all.
class Changes {
public:
    // Checks the change of setting `name` to `value` (null: the value is no string); `where()`
    // says where the setting was named ("at line 1, column 24") when it was named before.
    template <typename Where>
    void check(std::string_view name, const std::string* value, Where where) {
        const ConfigSetting* setting = config_setting_find(name);
        if (!setting) return problem([&] { return unknown_setting(name); });
        bool& named = named_[std::size_t(config_setting_index(*setting))];
        if (named)
            return problem([&] { return printable(name) + ": named again " + where() + "; a setting may be given once"; });
        named = true;
        if (!value) return problem([&] { return printable(name) + ": the value must be a JSON string"; });
        if (std::string why = value_problem(*setting, *value); !why.empty()) return problem([&] { return why; });
        accepted_.push_back({setting, *value});
    }

    // Whether every change was accepted; when not, the problems are said.
    bool accepted(Messages& messages) const {
        for (const std::string& text : listed_) messages.say(text);
        if (problems_ > listed_.size()) messages.say("and " + std::to_string(problems_ - listed_.size()) + " more problems");
        return problems_ == 0;
    }

    const std::vector<Change>& list() const { return accepted_; }

private:
    template <typename Text>
    void problem(Text text) {
        if (problems_++ < PROBLEMS_LISTED) listed_.push_back(text());
    }

    std::vector<Change> accepted_;
    std::array<bool, CONFIG_SETTING_COUNT> named_{};
    std::vector<std::string> listed_;
    std::size_t problems_ = 0;
};

// --- The file -----------------------------------------------------------------------------

// The configuration file a command works on, and how it may be written.
struct Target {
    std::string path = CONFIG_FILE_NAME;
    bool may_create = false;  // a missing file is created with the blank record
    bool force = false;       // an existing file is written whatever its name and length
    int wait_seconds = 0;     // for another writer's lock
};

Target target_of(const Arguments& args, std::size_t index) {
    Target target;
    if (index < args.operands.size()) target.path = args.operands[index];
    target.may_create = args.has(OPTION_CREATE) || own_name(target.path);
    target.force = args.has(OPTION_FORCE);
    return target;
}

bool file_exists(const std::string& path) { return config_file_test(path.c_str()).exists; }

// Writes why loading or saving failed and returns the status for it: a lock refusal 3, a file
// that cannot be read 2, and any failure to create or write it 4.
int config_failed(const ConfigResult& result, Messages& messages) {
    if (result.failure == ConfigFailure::LOCKED) {
        messages.locked(result.why);
        return EXIT_REFUSED;
    }
    messages.say(printable(result.reason()));
    if (result.failure != ConfigFailure::WRITE) return EXIT_ERROR;
    messages.say(printable(result.consequence()));
    return EXIT_NOT_SAVED;
}

// After settings that were refused: no other setting of the command was written either, which
// the problems alone leave open when some of several were fine.
int settings_refused(const Target& target, Messages& messages) {
    const std::string& path = target.path;
    messages.say(printable(file_exists(path) ? config_not_changed(path) : config_not_created(path)));
    return EXIT_ERROR;
}

// Loads the file for a command that only reads it: a read-only file is read too, nothing is
// written and nothing waits for a writer's lock. Returns EXIT_OK with the record loaded.
int config_open_to_read(const std::string& path, Messages& messages) {
    if (!file_exists(path)) {
        messages.say(printable(path) + ": no such file");
        return EXIT_ERROR;
    }
    ConfigResult loaded = config_load(true, path.c_str(), ConfigAccess::LOOK);
    return loaded.ok() ? EXIT_OK : config_failed(loaded, messages);
}

// Why an existing file may not be written as a configuration file, or "": one of another name
// than QUORIN.CNF that is not as long as a record is most likely some other file named by
// mistake.
std::string foreign_file(const Target& target) {
    struct stat st;
    if (target.force || own_name(target.path) || stat(target.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size == CONFIG_RECORD_SIZE)
        return {};
    return printable(target.path) + ": not written: it is " + byte_count(st.st_size) + " long, and a file not named " +
           CONFIG_FILE_NAME + " is written only when it is " + std::to_string(CONFIG_RECORD_SIZE) +
           " bytes long, as the record is, or with --force";
}

// Applies the file test and loads the file for a change (locked), creating it with the blank
// record when it is missing and may be created; a link that leads to nothing is no missing
// file, and the load says where it leads. Returns EXIT_OK with the file open, or the status to
// end with after the message was written.
int config_open_to_change(const Target& target, Messages& messages) {
    ConfigFileTest test = config_file_test(target.path.c_str());
    if (test.read_only) {
        messages.locked(config_error_text(test.error));
        return EXIT_REFUSED;
    }
    if (!test.exists && !target.may_create) {
        messages.say(printable(target.path) + ": no such file; a missing file is created only when it is named " +
                     CONFIG_FILE_NAME + ", or with --create");
        return EXIT_ERROR;
    }
    if (std::string refusal = test.exists ? foreign_file(target) : ""; !refusal.empty()) {
        messages.say(refusal);
        return EXIT_ERROR;
    }
    ConfigResult loaded = config_load(test.exists, target.path.c_str(), ConfigAccess::CHANGE, target.wait_seconds);
    return loaded.ok() ? EXIT_OK : config_failed(loaded, messages);
}

// Loads, applies every change and saves. Called only with changes that were all accepted.
int config_change(const Target& target, const std::vector<Change>& changes, Messages& messages) {
    int status = config_open_to_change(target, messages);
    if (status != EXIT_OK) return status;
    for (const Change& change : changes) config_value_set(config_record, *change.setting, change.value);
    ConfigResult saved = config_save();
    if (!saved.ok()) return config_failed(saved, messages);
    for (const std::string& notice : saved.notices) messages.say(printable(notice));
    return EXIT_OK;
}

// --wait's seconds into the target; false after a usage error.
bool wait_read(const Arguments& args, Target& target, Messages& messages) {
    const std::string* seconds = args.option(OPTION_WAIT);
    if (!seconds) return true;
    bool digits = !seconds->empty() && seconds->size() <= 4 &&
                  std::all_of(seconds->begin(), seconds->end(), [](char c) { return c >= '0' && c <= '9'; });
    if (const int wait = digits ? std::stoi(*seconds) : WAIT_LONGEST + 1; wait <= WAIT_LONGEST) {
        target.wait_seconds = wait;
        return true;
    }
    messages.usage_error("--wait takes a number of seconds from 0 to " + std::to_string(WAIT_LONGEST) + ", not \"" +
                         printable(*seconds) + "\"");
    return false;
}

// --- The commands -------------------------------------------------------------------------

int command_show(const Run& run) {
    int status = config_open_to_read(target_of(run.args, 0).path, run.messages);
    if (status != EXIT_OK) return status;
    for (const ConfigSetting& s : config_settings)
        run.out += std::string(s.name) + " = " + printable(config_value_get(config_record, s)) + "\n";
    return EXIT_OK;
}

int command_get(const Run& run) {
    const auto& operands = run.args.operands;
    const ConfigSetting* setting = config_setting_find(operands[0]);
    if (!setting) {
        run.messages.say(unknown_setting(operands[0]));
        return EXIT_ERROR;
    }
    int status = config_open_to_read(target_of(run.args, 1).path, run.messages);
    if (status != EXIT_OK) return status;
    run.out += printable(config_value_get(config_record, *setting)) + "\n";
    return EXIT_OK;
}

bool is_pair(const std::string& arg) { return arg.find('=') != std::string::npos; }

std::string not_a_pair(const std::string& arg) {
    return "\"" + printable(arg) + "\" is not a NAME=VALUE pair";
}

// set NAME=VALUE ... [FILE]: every pair checked into `changes`. Setting names never hold "=",
// so the first "=" of a pair ends its name. The last operand that holds no "=" is the FILE only
// if it exists, may be created by its name, or --create was given: a mistyped pair (a ":" for
// the "=") must not become a new file. Returns EXIT_OK, or the status to end with.
int pairs_read(const Arguments& args, Target& target, Changes& changes, Messages& messages) {
    const auto& operands = args.operands;
    std::size_t pairs = 0;
    while (pairs < operands.size() && is_pair(operands[pairs])) ++pairs;
    if (operands.size() > pairs + 1) return messages.usage_error(not_a_pair(operands[pairs]));
    target = target_of(args, pairs);
    if (pairs < operands.size() && !target.may_create && !file_exists(target.path))
        return messages.usage_error(not_a_pair(target.path) + ", nor an existing file");
    for (std::size_t i = 0; i < pairs; ++i) {
        std::string_view pair = operands[i];
        std::size_t equals = pair.find('=');
        std::string value(pair.substr(equals + 1));
        changes.check(pair.substr(0, equals), &value, [i] { return "in pair " + std::to_string(i + 1); });
    }
    return EXIT_OK;
}

// Whether a VALUE given without FILE looks like the FILE itself, forgotten after the value:
// it names an existing regular file, or ends in .CNF (in any case).
bool looks_like_file(const std::string& value) {
    constexpr std::string_view SUFFIX = ".CNF";
    struct stat st;
    return (value.size() >= SUFFIX.size() && same_ignoring_case(value.substr(value.size() - SUFFIX.size()), SUFFIX)) ||
           (stat(value.c_str(), &st) == 0 && S_ISREG(st.st_mode));
}

// set NAME VALUE [FILE], or set NAME=VALUE ... [FILE] when the first operand holds "=".
int command_set(const Run& run) {
    const auto& operands = run.args.operands;
    Changes changes;
    Target target;
    if (is_pair(operands[0])) {
        if (int status = pairs_read(run.args, target, changes, run.messages); status != EXIT_OK) return status;
    } else {
        if (operands.size() < 2 || operands.size() > 3)
            return run.messages.usage_error("set takes NAME VALUE and at most one FILE");
        if (operands.size() == 2 && looks_like_file(operands[1])) {
            run.messages.say(printable(operands[0]) + ": the value names a file or ends in .CNF, and no FILE follows it; "
                             "give FILE after the value when that text is meant");
            return EXIT_ERROR;
        }
        target = target_of(run.args, 2);
        changes.check(operands[0], &operands[1], [] { return std::string(); });
    }
    if (!wait_read(run.args, target, run.messages)) return EXIT_ERROR;
    if (!changes.accepted(run.messages)) return settings_refused(target, run.messages);
    return config_change(target, changes.list(), run.messages);
}

int command_export(const Run& run) {
    int status = config_open_to_read(target_of(run.args, 0).path, run.messages);
    if (status != EXIT_OK) return status;
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    for (const ConfigSetting& s : config_settings)
        settings[s.name] = json_text(config_value_get(config_record, s));
    // Plain ASCII: U+0080-U+009F sent as UTF-8 are control codes to many terminals.
    run.out += settings.dump(2, ' ', true) + "\n";
    return EXIT_OK;
}

// Reads all of `in`, at most IMPORT_LIMIT + 1 bytes of it, into `text`, which grows no further
// than that. A read error comes back from the stream's buffer as an exception once badbit is
// asked for; it is returned as its reason.
std::string stream_read(std::istream& in, std::string& text) {
    std::ios::iostate mask = in.exceptions();
    std::string problem;
    try {
        in.exceptions(std::ios::badbit);
        std::array<char, 65536> chunk;
        while (in && text.size() <= IMPORT_LIMIT) {
            in.read(chunk.data(), std::streamsize(std::min(chunk.size(), IMPORT_LIMIT + 1 - text.size())));
            auto got = std::size_t(in.gcount());
            if (text.size() + got > text.capacity())
                text.reserve(std::min(IMPORT_LIMIT + 1, std::max(text.size() + got, 2 * text.capacity())));
            text.append(chunk.data(), got);
        }
    } catch (const std::system_error& e) {
        problem = "cannot read: " + e.code().message();
    }
    in.clear(in.rdstate() & ~std::ios::badbit);
    in.exceptions(mask);
    if (problem.empty() && text.size() > IMPORT_LIMIT)
        problem = "larger than " + std::to_string(IMPORT_LIMIT / MIB) + " MiB (" + std::to_string(IMPORT_LIMIT) +
                  " bytes), the most an import may hold";
    return problem;
}

// Reads the whole import text from a file, or from `in` for "-". False when it cannot.
bool import_text_read(const std::string& name, std::istream& in, std::string& text, Messages& messages) {
    std::string problem;
    if (name == "-") {
        problem = stream_read(in, text);
    } else {
        std::ifstream file(name, std::ios::binary);
        if (!file.is_open())
            problem = config_step_failed("open", errno);
        else
            problem = stream_read(file, text);
    }
    if (problem.empty()) return true;
    messages.say(printable(name) + ": " + problem);
    return false;
}

int command_import(const Run& run) {
    const auto& operands = run.args.operands;
    const std::string& source = operands[0];
    Target target = target_of(run.args, 1);
    if (!wait_read(run.args, target, run.messages)) return EXIT_ERROR;
    std::string text;
    if (!import_text_read(source, run.in, text, run.messages)) return EXIT_ERROR;
    // Every member is checked as it is read, every problem counted, not just the first.
    Changes changes;
    ImportRead import = import_json_read(text, [&](const ImportMember& member) {
        changes.check(member.name, member.is_string ? &member.value : nullptr, [&] {
            return "at line " + std::to_string(member.line) + ", column " + std::to_string(member.column);
        });
    });
    if (import.outcome == ImportOutcome::NOT_JSON) {
        run.messages.say(printable(source) + ": not valid JSON: " + import.error);
        return EXIT_ERROR;
    }
    if (import.outcome == ImportOutcome::NOT_OBJECT) {
        run.messages.say(printable(source) + ": expected a JSON object of settings");
        return EXIT_ERROR;
    }
    if (!changes.accepted(run.messages)) return settings_refused(target, run.messages);
    return config_change(target, changes.list(), run.messages);
}

// --- The command line ---------------------------------------------------------------------

// The option of `command` that `word` names, or null.
const OptionSpec* option_named(const Command& command, std::string_view word) {
    auto known = std::find_if(command.options.begin(), command.options.end(),
                              [&](const OptionSpec* option) { return option->name == word; });
    return known == command.options.end() ? nullptr : *known;
}

// Whether the operands, taken without a "--" in front of them, hold a word that was meant as
// an option: "--help" asks for the help text; one of the command's options is refused, as it
// would otherwise be stored as a value or taken for a FILE ("set board_name --force"). False
// after that usage error.
bool operands_checked(const Command& command, Arguments& split, Messages& messages) {
    for (const std::string& operand : split.operands) {
        if (operand == HELP_WORDS[0]) split.help = true;
        if (split.help || !option_named(command, operand)) continue;
        messages.usage_error("option \"" + operand + "\" after the operands: options go right after \"" +
                             std::string(command.name) + "\" (after \"--\" it is taken as an operand)");
        return false;
    }
    return true;
}

// Splits a command's words into its options, each with its value when it takes one, and its
// operands, or notes that "--help" asks for the help text. False after a usage error: an
// option the command does not take, one without its value, one after the operands, or a
// required one missing.
bool arguments_split(const Command& command, const std::vector<std::string>& words, Arguments& split,
                     Messages& messages) {
    std::size_t i = 0;
    for (; i < words.size() && words[i].size() > 2 && words[i].compare(0, 2, "--") == 0; ++i) {
        if (words[i] == HELP_WORDS[0]) {
            split.help = true;
            return true;
        }
        const OptionSpec* known = option_named(command, words[i]);
        if (!known) {
            messages.usage_error("unknown option \"" + printable(words[i]) + "\"");
            return false;
        }
        const OptionSpec& option = *known;
        std::string value;
        if (!option.value.empty()) {
            if (i + 1 == words.size()) {
                messages.usage_error(std::string(option.name) + " needs " + std::string(option.value));
                return false;
            }
            value = words[++i];
        }
        split.options.emplace_back(option.name, value);
    }
    const bool operands_marked = i < words.size() && words[i] == "--";
    if (operands_marked) ++i;
    split.operands.assign(words.begin() + std::ptrdiff_t(i), words.end());
    if (!operands_marked && !operands_checked(command, split, messages)) return false;
    if (split.help) return true;
    for (const OptionSpec* option : command.options)
        if (option->required && !split.has(*option)) {
            messages.usage_error(std::string(command.name) + " needs " + std::string(option->name));
            return false;
        }
    return true;
}

int command_run(const std::string& name, const std::vector<std::string>& words, std::istream& in, Output& out,
                Messages& messages) {
    if (std::find(std::begin(HELP_WORDS), std::end(HELP_WORDS), name) != std::end(HELP_WORDS)) {
        out = help_text();
        return EXIT_OK;
    }
    if (name == VERSION_WORD) {
        out = std::string(PROGRAM) + " " + QUORIN_VERSION + "\n";
        return EXIT_OK;
    }
    auto command = std::find_if(std::begin(COMMANDS), std::end(COMMANDS),
                                [&](const Command& c) { return c.name == name; });
    if (command == std::end(COMMANDS)) return messages.usage_error("unknown command \"" + printable(name) + "\"");
    Arguments args;
    if (!arguments_split(*command, words, args, messages)) return EXIT_ERROR;
    if (args.help) {
        out = help_text();
        return EXIT_OK;
    }
    if (args.operands.size() < command->fewest || args.operands.size() > command->most)
        return messages.usage_error(command->operand_problem);
    return command->handler({args, in, out, messages});
}

// Writes the output and flushes it; a write or flush that fails means the output is lost.
int output_send(const Output& text, std::ostream& out, std::ostream& err) {
    errno = 0;
    out.write(text.data(), std::streamsize(text.size()));
    out.flush();
    if (out) return EXIT_OK;
    err << output_failed_message(PROGRAM, errno) << "\n";
    return EXIT_OUTPUT_FAILED;
}

}  // namespace

int cnf_run(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
    Messages messages(err);
    if (argc < 2) return messages.usage_error("no command given");
    Output output;
    int status;
    {
        ConfigFileScope open_file;  // whatever a command leaves open is closed on every way out
        try {
            status = command_run(argv[1], std::vector<std::string>(argv + 2, argv + argc), in, output, messages);
        } catch (const std::bad_alloc&) {
            // Under a memory limit a large import may not fit: a refusal like any other.
            messages.say("out of memory");
            return EXIT_ERROR;
        }
    }
    if (status != EXIT_OK) return status;
    return output_send(output, out, err);
}

}  // namespace quorin

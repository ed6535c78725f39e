// SPDX-License-Identifier: MIT
#include <quorin/app/cnf_tool.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

constexpr char SYNOPSIS[] =
    "Usage: quorin-cnf show [FILE]\n"
    "       quorin-cnf get NAME [FILE]\n"
    "       quorin-cnf set [--create] NAME VALUE [FILE]\n"
    "       quorin-cnf set [--create] NAME=VALUE [NAME=VALUE ...] [FILE]\n"
    "       quorin-cnf export --json [FILE]\n"
    "       quorin-cnf import --json [--create] JSONFILE [FILE]\n"
    "       quorin-cnf --help | --version\n";

constexpr char DESCRIPTION[] =
    "\n"
    "Reads and changes the settings of QUORIN.CNF. FILE defaults to QUORIN.CNF in the\n"
    "current directory. set and import create a missing FILE holding the blank record only\n"
    "when it is named QUORIN.CNF (in any case) or with --create. JSONFILE \"-\" reads the\n"
    "import from standard input; an import holds at most 16 MiB.\n"
    "\n"
    "Settings: board_name (30 characters), xtract_directory, xtract_listing, gen_directory,\n"
    "cnames_path, download_directory.1 ... download_directory.42 (20 characters each).\n"
    "Values hold characters 32-127 only; letters of the directory and path settings are\n"
    "stored as capitals. show and get print bytes outside 32-126 as \\xNN; export writes\n"
    "them as JSON \\u escapes.\n"
    "\n"
    "Exit status: 0 done; 1 standard output could not be written; 2 usage error, unknown\n"
    "setting, refused value, invalid import, or a file that is missing or cannot be read;\n"
    "3 set or import of a locked file (no write bit, or another writer holds its lock);\n"
    "4 the file could not be created or written.\n";

// One accepted change: which setting, and the value as given (stored by config_value_set).
struct Change {
    const ConfigSetting* setting;
    std::string value;
};

// What a command prints on standard output, sent only once it has succeeded.
using Output = std::string;

int usage_error(std::ostream& err, const std::string& message) {
    err << PROGRAM << ": " << message << "\n"
        << SYNOPSIS << "Try 'quorin-cnf --help' for more information.\n";
    return EXIT_ERROR;
}

// The name comes from the command line or from an import file, so it is shown as printable().
std::string unknown_setting(std::string_view name) {
    return "unknown setting \"" + printable(name) +
           "\"; the settings are board_name, xtract_directory, xtract_listing, gen_directory,"
           " cnames_path and download_directory.1 to download_directory.42";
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

// Writes why loading or saving failed and returns the status for it: a lock refusal 3, a file
// that cannot be read 2, and any failure to create or write it 4.
int config_failed(const ConfigResult& result, std::ostream& err) {
    if (result.failure == ConfigFailure::LOCKED) {
        err << CONFIG_LOCKED_MESSAGE << ": " << result.why << "\n";
        return EXIT_REFUSED;
    }
    err << PROGRAM << ": " << printable(result.reason) << "\n";
    if (result.failure != ConfigFailure::WRITE) return EXIT_ERROR;
    err << PROGRAM << ": " << printable(result.consequence) << "\n";
    return EXIT_NOT_SAVED;
}

// The configuration file a command works on, and whether it may be created when missing.
struct Target {
    std::string path = CONFIG_FILE_NAME;
    bool may_create = false;
};

// A missing file is created only under the program's own file name (in any case, as DOS
// names are), so that a mistyped argument never becomes a new file.
bool creatable_name(std::string_view path) {
    std::string_view base = path.substr(path.rfind('/') + 1);
    std::string_view own = CONFIG_FILE_NAME;
    return std::equal(base.begin(), base.end(), own.begin(), own.end(), [](char a, char b) {
        return (a >= 'a' && a <= 'z' ? char(a - 'a' + 'A') : a) == b;
    });
}

Target target_of(const std::vector<std::string>& operands, std::size_t index, bool create) {
    Target target;
    if (index < operands.size()) target.path = operands[index];
    target.may_create = create || creatable_name(target.path);
    return target;
}

bool file_exists(const std::string& path) { return config_file_test(path.c_str()).exists; }

// Loads the file for a command that only reads it: a read-only file is read too, nothing is
// written and nothing waits for a writer's lock. Returns EXIT_OK with the record loaded and the file open.
int config_open_to_read(const std::string& path, std::ostream& err) {
    if (!file_exists(path)) {
        err << PROGRAM << ": " << printable(path) << ": no such file\n";
        return EXIT_ERROR;
    }
    ConfigResult loaded = config_load(true, path.c_str(), ConfigAccess::LOOK);
    return loaded.ok ? EXIT_OK : config_failed(loaded, err);
}

// Applies the file test and loads the file for a change (locked), creating it with the blank
// record when it is missing and may be created. Returns EXIT_OK with the file open, or the
// status to end with after the message was written.
int config_open_to_change(const Target& target, std::ostream& err) {
    ConfigFileTest test = config_file_test(target.path.c_str());
    if (test.read_only) {
        err << CONFIG_LOCKED_MESSAGE << ": " << config_error_text(test.error) << "\n";
        return EXIT_REFUSED;
    }
    if (!test.exists && !target.may_create) {
        err << PROGRAM << ": " << printable(target.path)
            << ": no such file; a missing file is created only when it is named QUORIN.CNF, or with --create\n";
        return EXIT_ERROR;
    }
    ConfigResult loaded = config_load(test.exists, target.path.c_str(), ConfigAccess::CHANGE);
    return loaded.ok ? EXIT_OK : config_failed(loaded, err);
}

// Loads, applies every change and saves. Called only with changes that were all accepted.
int config_change(const Target& target, const std::vector<Change>& changes, std::ostream& err) {
    int status = config_open_to_change(target, err);
    if (status != EXIT_OK) return status;
    for (const Change& change : changes) config_value_set(config_record, *change.setting, change.value);
    ConfigResult saved = config_save();
    config_close();  // a failed save leaves the file open for another try; the tool makes none
    if (!saved.ok) return config_failed(saved, err);
    for (const std::string& notice : saved.notices) err << PROGRAM << ": " << printable(notice) << "\n";
    return EXIT_OK;
}

// Checks one NAME and VALUE; adds the change, or writes the problem and returns false.
bool change_add(std::vector<Change>& changes, std::string_view name, std::string_view value,
                std::ostream& err) {
    const ConfigSetting* setting = config_setting_find(name);
    std::string problem = setting ? value_problem(*setting, value) : unknown_setting(name);
    if (!problem.empty()) {
        err << PROGRAM << ": " << problem << "\n";
        return false;
    }
    changes.push_back({setting, std::string(value)});
    return true;
}

// A command's arguments: the options in front (up to "--"), and the operands after them.
struct Arguments {
    std::vector<std::string> options;
    std::vector<std::string> operands;
    bool has(std::string_view option) const {
        return std::find(options.begin(), options.end(), option) != options.end();
    }
};

Arguments arguments_split(const std::vector<std::string>& args) {
    Arguments split;
    std::size_t i = 0;
    for (; i < args.size() && args[i].size() > 2 && args[i].compare(0, 2, "--") == 0; ++i)
        split.options.push_back(args[i]);
    if (i < args.size() && args[i] == "--") ++i;
    split.operands.assign(args.begin() + std::ptrdiff_t(i), args.end());
    return split;
}

// Refuses an option that the command does not take; "" when every option is known.
std::string option_unknown(const Arguments& args, std::initializer_list<std::string_view> known) {
    for (const std::string& option : args.options)
        if (std::find(known.begin(), known.end(), option) == known.end())
            return "unknown option \"" + printable(option) + "\"";
    return {};
}

int command_show(const Arguments& args, Output& out, std::ostream& err) {
    if (std::string problem = option_unknown(args, {}); !problem.empty()) return usage_error(err, problem);
    if (args.operands.size() > 1) return usage_error(err, "show takes at most one FILE");
    int status = config_open_to_read(target_of(args.operands, 0, false).path, err);
    if (status != EXIT_OK) return status;
    for (const ConfigSetting& s : config_settings)
        out += std::string(s.name) + " = " + printable(config_value_get(config_record, s)) + "\n";
    config_close();
    return EXIT_OK;
}

int command_get(const Arguments& args, Output& out, std::ostream& err) {
    if (std::string problem = option_unknown(args, {}); !problem.empty()) return usage_error(err, problem);
    const auto& operands = args.operands;
    if (operands.empty() || operands.size() > 2) return usage_error(err, "get takes NAME and at most one FILE");
    const ConfigSetting* setting = config_setting_find(operands[0]);
    if (!setting) {
        err << PROGRAM << ": " << unknown_setting(operands[0]) << "\n";
        return EXIT_ERROR;
    }
    int status = config_open_to_read(target_of(operands, 1, false).path, err);
    if (status != EXIT_OK) return status;
    out += printable(config_value_get(config_record, *setting)) + "\n";
    config_close();
    return EXIT_OK;
}

bool is_pair(const std::string& arg) { return arg.find('=') != std::string::npos; }

std::string not_a_pair(const std::string& arg) {
    return "\"" + printable(arg) + "\" is not a NAME=VALUE pair";
}

// set NAME=VALUE ... [FILE]: every pair checked (each problem reported), into `changes`.
// Setting names never hold "=", so the first "=" of a pair ends its name. The last operand
// that holds no "=" is the FILE only if it exists, may be created by its name, or --create was
// given: a mistyped pair (a ":" for the "=") must not become a new file. Returns EXIT_OK, or
// the status to end with.
int pairs_read(const std::vector<std::string>& operands, bool create, Target& target, std::vector<Change>& changes,
               std::ostream& err) {
    std::size_t pairs = 0;
    while (pairs < operands.size() && is_pair(operands[pairs])) ++pairs;
    if (operands.size() > pairs + 1) return usage_error(err, not_a_pair(operands[pairs]));
    target = target_of(operands, pairs, create);
    if (pairs < operands.size() && !target.may_create && !file_exists(target.path))
        return usage_error(err, not_a_pair(target.path) + ", nor an existing file");
    bool accepted = true;
    for (std::size_t i = 0; i < pairs; ++i) {
        std::string_view pair = operands[i];
        std::size_t equals = pair.find('=');
        accepted = change_add(changes, pair.substr(0, equals), pair.substr(equals + 1), err) && accepted;
    }
    return accepted ? EXIT_OK : EXIT_ERROR;
}

// set NAME VALUE [FILE], or set NAME=VALUE ... [FILE] when the first operand holds "=".
int command_set(const Arguments& args, std::ostream& err) {
    if (std::string problem = option_unknown(args, {"--create"}); !problem.empty()) return usage_error(err, problem);
    const auto& operands = args.operands;
    const bool create = args.has("--create");
    if (operands.empty()) return usage_error(err, "set needs NAME VALUE or NAME=VALUE");
    std::vector<Change> changes;
    Target target;
    if (is_pair(operands[0])) {
        if (int status = pairs_read(operands, create, target, changes, err); status != EXIT_OK) return status;
    } else {
        if (operands.size() < 2 || operands.size() > 3)
            return usage_error(err, "set takes NAME VALUE and at most one FILE");
        target = target_of(operands, 2, create);
        if (!change_add(changes, operands[0], operands[1], err)) return EXIT_ERROR;
    }
    return config_change(target, changes, err);
}

int command_export(const Arguments& args, Output& out, std::ostream& err) {
    if (std::string problem = option_unknown(args, {"--json"}); !problem.empty()) return usage_error(err, problem);
    if (!args.has("--json")) return usage_error(err, "export needs --json");
    if (args.operands.size() > 1) return usage_error(err, "export --json takes at most one FILE");
    int status = config_open_to_read(target_of(args.operands, 0, false).path, err);
    if (status != EXIT_OK) return status;
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    for (const ConfigSetting& s : config_settings)
        settings[s.name] = json_text(config_value_get(config_record, s));
    config_close();
    // Plain ASCII: U+0080-U+009F sent as UTF-8 are control codes to many terminals.
    out += settings.dump(2, ' ', true) + "\n";
    return EXIT_OK;
}

// Reads all of `in`, at most IMPORT_LIMIT + 1 bytes of it. A read error comes back from the
// stream's buffer as an exception once badbit is asked for; it is returned as its reason.
std::string stream_read(std::istream& in, std::string& text) {
    std::ios::iostate mask = in.exceptions();
    std::string problem;
    try {
        in.exceptions(std::ios::badbit);
        std::array<char, 65536> chunk;
        while (in && text.size() <= IMPORT_LIMIT) {
            in.read(chunk.data(), std::streamsize(std::min(chunk.size(), IMPORT_LIMIT + 1 - text.size())));
            text.append(chunk.data(), std::size_t(in.gcount()));
        }
    } catch (const std::system_error& e) {
        problem = "cannot read: " + e.code().message();
    }
    in.clear(in.rdstate() & ~std::ios::badbit);
    in.exceptions(mask);
    if (problem.empty() && text.size() > IMPORT_LIMIT)
        problem = "larger than " + std::to_string(IMPORT_LIMIT >> 20) + " MiB (" + std::to_string(IMPORT_LIMIT) +
                  " bytes), the most an import may hold";
    return problem;
}

// Reads the whole import text from a file, or from `in` for "-". False when it cannot.
bool import_text_read(const std::string& name, std::istream& in, std::string& text, std::ostream& err) {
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
    err << PROGRAM << ": " << printable(name) << ": " << problem << "\n";
    return false;
}

// Checks every member of an import object; every problem is reported, not just the first.
bool import_changes(const std::vector<ImportMember>& members, std::vector<Change>& changes, std::ostream& err) {
    bool accepted = true;
    std::array<bool, CONFIG_SETTING_COUNT> named{};
    for (const ImportMember& member : members) {
        const ConfigSetting* setting = config_setting_find(member.name);
        std::string problem;
        if (!setting) {
            problem = unknown_setting(member.name);
        } else if (named[std::size_t(setting - config_settings.data())]) {
            problem = member.name + ": named again at line " + std::to_string(member.line) + ", column " +
                      std::to_string(member.column) + "; a setting may be given once";
        } else if (!member.is_string) {
            problem = member.name + ": the value must be a JSON string";
        }
        if (setting) named[std::size_t(setting - config_settings.data())] = true;
        if (problem.empty()) {
            accepted = change_add(changes, member.name, member.value, err) && accepted;
        } else {
            err << PROGRAM << ": " << problem << "\n";
            accepted = false;
        }
    }
    return accepted;
}

int command_import(const Arguments& args, std::istream& in, std::ostream& err) {
    if (std::string problem = option_unknown(args, {"--json", "--create"}); !problem.empty())
        return usage_error(err, problem);
    if (!args.has("--json")) return usage_error(err, "import needs --json");
    const auto& operands = args.operands;
    if (operands.empty() || operands.size() > 2)
        return usage_error(err, "import --json takes JSONFILE and at most one FILE");
    const std::string& source = operands[0];
    std::string text;
    if (!import_text_read(source, in, text, err)) return EXIT_ERROR;
    ImportRead import = import_json_read(text);
    if (!import.error.empty()) {
        err << PROGRAM << ": " << printable(source) << ": not valid JSON: " << import.error << "\n";
        return EXIT_ERROR;
    }
    if (import.not_object) {
        err << PROGRAM << ": " << printable(source) << ": expected a JSON object of settings\n";
        return EXIT_ERROR;
    }
    std::vector<Change> changes;
    if (!import_changes(import.members, changes, err)) return EXIT_ERROR;
    return config_change(target_of(operands, 1, args.has("--create")), changes, err);
}

int command_run(const std::string& command, const std::vector<std::string>& words, std::istream& in,
                Output& out, std::ostream& err) {
    if (command == "--help" || command == "-h" || command == "help") {
        out = std::string(SYNOPSIS) + DESCRIPTION;
        return EXIT_OK;
    }
    if (command == "--version") {
        out = std::string(PROGRAM) + " " + QUORIN_VERSION + "\n";
        return EXIT_OK;
    }
    Arguments args = arguments_split(words);
    if (command == "show") return command_show(args, out, err);
    if (command == "get") return command_get(args, out, err);
    if (command == "set") return command_set(args, err);
    if (command == "export") return command_export(args, out, err);
    if (command == "import") return command_import(args, in, err);
    return usage_error(err, "unknown command \"" + printable(command) + "\"");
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
    if (argc < 2) return usage_error(err, "no command given");
    Output output;
    int status;
    try {
        status = command_run(argv[1], std::vector<std::string>(argv + 2, argv + argc), in, output, err);
    } catch (const std::bad_alloc&) {
        // Under a memory limit a large import may not fit: a refusal like any other.
        config_close();
        err << PROGRAM << ": out of memory\n";
        return EXIT_ERROR;
    }
    if (status != EXIT_OK) return status;
    return output_send(output, out, err);
}

}  // namespace quorin

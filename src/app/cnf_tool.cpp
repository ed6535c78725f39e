#include "app/cnf_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config_file.h"
#include "app/config_record.h"

namespace quorin {

namespace {

constexpr char PROGRAM[] = "quorin-cnf";

constexpr char USAGE[] =
    "Usage: quorin-cnf show [FILE]\n"
    "       quorin-cnf get NAME [FILE]\n"
    "       quorin-cnf set NAME VALUE [FILE]\n"
    "       quorin-cnf set NAME=VALUE [NAME=VALUE ...] [FILE]\n"
    "       quorin-cnf export --json [FILE]\n"
    "       quorin-cnf import --json JSONFILE [FILE]\n"
    "       quorin-cnf --help\n"
    "\n"
    "Reads and changes the settings of QUORIN.CNF. FILE defaults to QUORIN.CNF in the\n"
    "current directory. JSONFILE \"-\" reads the import from standard input.\n"
    "\n"
    "Settings: board_name (30 characters), xtract_directory, xtract_listing, gen_directory,\n"
    "cnames_path, download_directory.1 ... download_directory.42 (20 characters each).\n"
    "Values hold characters 32-127 only; letters of the directory and path settings are\n"
    "stored as capitals. show and get print bytes outside 32-126 as \\xNN; export writes\n"
    "them as JSON \\u escapes.\n"
    "\n"
    "Exit status: 0 done; 2 usage error, unknown setting, refused value, or a file that is\n"
    "missing or cannot be read; 3 the file is read-only (being updated by another program);\n"
    "4 the file could not be written.\n";

// One accepted change: which setting, and the value as given (stored by config_value_set).
struct Change {
    const ConfigSetting* setting;
    std::string value;
};

int usage_error(std::ostream& err, const std::string& message) {
    err << PROGRAM << ": " << message << "\nTry 'quorin-cnf --help' for more information.\n";
    return EXIT_ERROR;
}

// Text that is safe on a terminal: bytes outside 32-126 as \xNN.
std::string printable(std::string_view value) {
    std::string text;
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c <= 126) {
            text += ch;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(c));
            text += escape;
        }
    }
    return text;
}

// The name comes from the command line or from an import file, so it is shown as printable().
std::string unknown_setting(std::string_view name) {
    return "unknown setting \"" + printable(name) +
           "\"; the settings are board_name, xtract_directory, xtract_listing, gen_directory,"
           " cnames_path and download_directory.1 to download_directory.42";
}

std::string byte_hex(unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", unsigned(c));
    return text;
}

// Why `value` may not be stored in `setting`, or an empty string when it may. The value is
// never echoed: it may hold bytes that a terminal would act on.
std::string value_problem(const ConfigSetting& setting, std::string_view value) {
    auto limit = std::size_t(config_setting_length(setting));
    std::string name = setting.name;
    if (value.size() > limit)
        return name + ": the value is " + std::to_string(value.size()) +
               " characters long; at most " + std::to_string(limit) + " are allowed";
    for (std::size_t i = 0; i < value.size(); ++i) {
        auto c = static_cast<unsigned char>(value[i]);
        if (c >= 32 && c <= 127) continue;
        return name + ": " + (c < 32 ? "control character " : "non-ASCII byte ") + byte_hex(c) +
               " at position " + std::to_string(i + 1) +
               " is not allowed; only characters 32-127 are";
    }
    return {};
}

// A value as a JSON string's content: bytes 128-255 become the characters U+0080-U+00FF, so
// that a damaged field still exports as valid JSON text (the writer escapes control bytes and,
// asked to, every character outside ASCII).
std::string json_text(std::string_view value) {
    std::string text;
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            text += ch;
        } else {
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// Writes why loading or saving failed and returns the status for it.
int config_failed(const ConfigResult& result, std::ostream& err) {
    if (result.failure == ConfigFailure::LOCKED) {
        err << CONFIG_LOCKED_MESSAGE << ": " << result.why << "\n";
        return EXIT_REFUSED;
    }
    err << PROGRAM << ": " << result.reason << "\n";
    if (result.failure != ConfigFailure::WRITE) return EXIT_ERROR;
    err << PROGRAM << ": " << result.consequence << "\n";
    return EXIT_NOT_SAVED;
}

// Applies the file test and loads the file. A missing file is an error unless `may_create`,
// in which case it is created with the blank record. Returns EXIT_OK with the file open, or
// the status to end with after the message was written.
int config_open(const char* path, bool may_create, std::ostream& err) {
    ConfigFileTest test = config_file_test(path);
    if (test.read_only) {
        err << CONFIG_LOCKED_MESSAGE << ": " << config_error_text(test.error) << "\n";
        return EXIT_REFUSED;
    }
    if (!test.exists && !may_create) {
        err << PROGRAM << ": " << path << ": " << config_error_text(ENOENT) << "\n";
        return EXIT_ERROR;
    }
    // Only the writers (the commands that may create the file) take the lock.
    ConfigResult loaded = config_load(test.exists, path, may_create ? ConfigAccess::CHANGE : ConfigAccess::LOOK);
    return loaded.ok ? EXIT_OK : config_failed(loaded, err);
}

// Loads, applies every change and saves. Called only with changes that were all accepted.
int config_change(const char* path, const std::vector<Change>& changes, std::ostream& err) {
    int status = config_open(path, true, err);
    if (status != EXIT_OK) return status;
    for (const Change& change : changes) config_value_set(config_record, *change.setting, change.value);
    ConfigResult saved = config_save();
    config_close();  // a failed save leaves the file open for another try; the tool makes none
    return saved.ok ? EXIT_OK : config_failed(saved, err);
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

const char* file_argument(const std::vector<std::string>& args, std::size_t index) {
    return index < args.size() ? args[index].c_str() : CONFIG_FILE_NAME;
}

int command_show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() > 1) return usage_error(err, "show takes at most one FILE");
    int status = config_open(file_argument(args, 0), false, err);
    if (status != EXIT_OK) return status;
    for (const ConfigSetting& s : config_settings)
        out << s.name << " = " << printable(config_value_get(config_record, s)) << "\n";
    config_close();
    return EXIT_OK;
}

int command_get(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args.size() > 2) return usage_error(err, "get takes NAME and at most one FILE");
    const ConfigSetting* setting = config_setting_find(args[0]);
    if (!setting) {
        err << PROGRAM << ": " << unknown_setting(args[0]) << "\n";
        return EXIT_ERROR;
    }
    int status = config_open(file_argument(args, 1), false, err);
    if (status != EXIT_OK) return status;
    out << printable(config_value_get(config_record, *setting)) << "\n";
    config_close();
    return EXIT_OK;
}

// set NAME VALUE [FILE], or set NAME=VALUE ... [FILE] when the first argument holds "=".
// Setting names never hold "=", so the first "=" of a pair ends its name.
int command_set(const std::vector<std::string>& args, std::ostream& err) {
    if (args.empty()) return usage_error(err, "set needs NAME VALUE or NAME=VALUE");
    std::vector<Change> changes;
    bool accepted = true;
    std::size_t file_index;
    if (args[0].find('=') == std::string::npos) {
        if (args.size() < 2 || args.size() > 3) return usage_error(err, "set takes NAME VALUE and at most one FILE");
        accepted = change_add(changes, args[0], args[1], err);
        file_index = 2;
    } else {
        file_index = 0;
        while (file_index < args.size() && args[file_index].find('=') != std::string::npos) {
            const std::string& pair = args[file_index++];
            std::size_t equals = pair.find('=');
            accepted = change_add(changes, std::string_view(pair).substr(0, equals),
                                  std::string_view(pair).substr(equals + 1), err) && accepted;
        }
        if (args.size() > file_index + 1)
            return usage_error(err, "set takes NAME=VALUE pairs and at most one FILE after them");
    }
    if (!accepted) return EXIT_ERROR;
    return config_change(file_argument(args, file_index), changes, err);
}

int command_export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] != "--json") return usage_error(err, "export needs --json");
    if (args.size() > 2) return usage_error(err, "export --json takes at most one FILE");
    int status = config_open(file_argument(args, 1), false, err);
    if (status != EXIT_OK) return status;
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    for (const ConfigSetting& s : config_settings)
        settings[s.name] = json_text(config_value_get(config_record, s));
    config_close();
    // Plain ASCII: U+0080-U+009F sent as UTF-8 are control codes to many terminals.
    out << settings.dump(2, ' ', true) << "\n";
    return EXIT_OK;
}

// Reads the whole import text from a file, or from `in` for "-". False when it cannot.
bool import_text_read(const std::string& name, std::istream& in, std::string& text, std::ostream& err) {
    if (name == "-") {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream file(name, std::ios::binary);
    if (file) text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad()) {
        err << PROGRAM << ": " << name << ": cannot read: " << config_error_text(errno) << "\n";
        return false;
    }
    return true;
}

// Checks every entry of an import object; every problem is reported, not just the first.
bool import_changes(const nlohmann::ordered_json& settings, std::vector<Change>& changes, std::ostream& err) {
    bool accepted = true;
    for (const auto& [name, value] : settings.items()) {
        if (!value.is_string()) {
            const ConfigSetting* setting = config_setting_find(name);
            err << PROGRAM << ": "
                << (setting ? name + ": the value must be a JSON string" : unknown_setting(name)) << "\n";
            accepted = false;
            continue;
        }
        accepted = change_add(changes, name, value.get_ref<const std::string&>(), err) && accepted;
    }
    return accepted;
}

int command_import(const std::vector<std::string>& args, std::istream& in, std::ostream& err) {
    if (args.empty() || args[0] != "--json") return usage_error(err, "import needs --json");
    if (args.size() < 2 || args.size() > 3) return usage_error(err, "import --json takes JSONFILE and at most one FILE");
    std::string text;
    if (!import_text_read(args[1], in, text, err)) return EXIT_ERROR;
    nlohmann::ordered_json settings;
    try {
        settings = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::parse_error& e) {
        // The parser quotes the text it stopped at, bytes outside ASCII as they came.
        err << PROGRAM << ": " << args[1] << ": not valid JSON: " << printable(e.what()) << "\n";
        return EXIT_ERROR;
    }
    if (!settings.is_object()) {
        err << PROGRAM << ": " << args[1] << ": expected a JSON object of settings\n";
        return EXIT_ERROR;
    }
    std::vector<Change> changes;
    if (!import_changes(settings, changes, err)) return EXIT_ERROR;
    return config_change(file_argument(args, 2), changes, err);
}

}  // namespace

int cnf_run(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
    if (argc < 2) return usage_error(err, "no command given");
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") {
        out << USAGE;
        return EXIT_OK;
    }
    if (command == "show") return command_show(args, out, err);
    if (command == "get") return command_get(args, out, err);
    if (command == "set") return command_set(args, err);
    if (command == "export") return command_export(args, out, err);
    if (command == "import") return command_import(args, in, err);
    return usage_error(err, "unknown command \"" + printable(command) + "\"");
}

}  // namespace quorin

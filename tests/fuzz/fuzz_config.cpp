// SPDX-License-Identifier: MIT
// Hostile QUORIN.CNF files and hostile JSON imports through quorin-cnf and the record code.
//
// Input byte 0 chooses the mode; the rest is either the file's bytes (any length, so short,
// exact and long files and every kind of damaged field occur) or the text of an import.
// Invariants checked besides the sanitizers:
//   - a file (a 0-byte one is the blank record): show and export succeed; export then import into the same file succeeds when
//     every exported value is acceptable, and then every setting reads back as exported
//     (path letters as capitals);
//   - an import: it either succeeds or is refused with status 2 leaving the file unchanged;
//     the tool's JSON reader agrees with nlohmann's on whether the text is JSON, whether it
//     is an object and how many members it has (nlohmann refuses numbers beyond a double's
//     range, which the tool's reader takes as any other value, and ends a text at a NUL byte;
//     those texts are not compared);
//   - in every case the reserved bytes (997-1027) and the bytes past 1028 are never changed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_input.h"
#include <quorin/app/cnf_tool.h>
#include <quorin/app/config_file.h>
#include <quorin/app/config_record.h>
#include <quorin/app/json_import.h>

namespace {

using namespace quorin;

void file_write(const std::string& bytes) {
    std::ofstream out(fuzz::scratch_config_path(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string file_read() {
    std::ifstream in(fuzz::scratch_config_path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int run(std::vector<std::string> args, const std::string& input, std::string* out = nullptr) {
    args.insert(args.begin(), "quorin-cnf");
    args.push_back(fuzz::scratch_config_path());
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::istringstream in(input);
    std::ostringstream o, e;
    int status = cnf_run(int(argv.size()), argv.data(), in, o, e);
    if (config_handle != -1) std::abort();  // the tool must leave no file open
    if (out) *out = o.str();
    return status;
}

// Everything a command may never change: the reserved bytes of the record and what lies
// past it. A 0-byte file holds the blank record; what is absent in a short one is written as
// zero bytes by a save.
std::string untouchable(const std::string& bytes) {
    std::string padded = bytes;
    if (padded.empty()) {
        ConfigRecord blank{};
        config_record_blank(blank);
        padded.assign(reinterpret_cast<const char*>(&blank), sizeof blank);
    }
    if (padded.size() < std::size_t(CONFIG_RECORD_SIZE)) padded.resize(CONFIG_RECORD_SIZE, '\0');
    return padded.substr(offsetof(ConfigRecord, reserved_text));
}

bool acceptable(const std::string& value) {
    for (char c : value)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 127) return false;
    return true;
}

void check_file(const std::string& bytes) {
    file_write(bytes);
    std::string shown, exported;
    int show = run({"show"}, "", &shown);
    int exp = run({"export", "--json"}, "", &exported);
    if (show != EXIT_OK || exp != EXIT_OK) std::abort();
    for (char c : shown)
        if (c != '\n' && (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126))
            std::abort();  // show must never pass a raw control or high byte to a terminal
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(exported);
    bool all_acceptable = true;
    for (const auto& [name, value] : settings.items())
        all_acceptable = all_acceptable && acceptable(value.get<std::string>());

    int imported = run({"import", "--json", "-"}, exported);
    std::string after = file_read();
    if (untouchable(after) != untouchable(bytes)) std::abort();
    if (!all_acceptable) {
        if (imported != EXIT_ERROR || after != bytes) std::abort();
        return;
    }
    if (imported != EXIT_OK) std::abort();
    // The import stores path letters as capitals, even where another program wrote small ones.
    for (auto& [name, value] : settings.items()) {
        if (!config_setting_find(name)->upper_case) continue;
        std::string text = value.get<std::string>();
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        value = text;
    }
    std::string again;
    if (run({"export", "--json"}, "", &again) != EXIT_OK || nlohmann::ordered_json::parse(again) != settings)
        std::abort();
}

// Follows nlohmann's parse of a text: the outline the tool's reader must agree with.
struct Outline : nlohmann::json_sax<nlohmann::json> {
    int depth = 0;
    bool object = false;    // the text's value is an object
    std::size_t members = 0;  // of that object
    int error = 0;          // the id of nlohmann's exception when the text is refused

    bool value() { return true; }
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        if (depth++ == 0) object = true;
        return true;
    }
    bool key(string_t&) override {
        if (depth == 1) ++members;
        return true;
    }
    bool end_object() override { return --depth, true; }
    bool start_array(std::size_t) override { return ++depth, true; }
    bool end_array() override { return --depth, true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = e.id;
        return false;
    }
};

void check_reader(const std::string& text) {
    if (text.find('\0') != std::string::npos) return;  // nlohmann takes a NUL for the end of the text
    Outline outline;
    bool valid = nlohmann::json::sax_parse(text, &outline);
    if (outline.error == 406) return;  // a number out of a double's range
    std::size_t members = 0;
    ImportRead read = import_json_read(text, [&](const ImportMember&) { ++members; });
    if (read.error.empty() != valid) std::abort();
    bool object = read.outcome == ImportOutcome::OBJECT;
    if (valid && (object != outline.object || (object && members != outline.members))) std::abort();
}

void check_import(const std::string& text) {
    check_reader(text);
    ConfigRecord blank{};
    config_record_blank(blank);
    std::string before(reinterpret_cast<const char*>(&blank), sizeof blank);
    before += "tail";
    file_write(before);
    int status = run({"import", "--json", "-"}, text);
    std::string after = file_read();
    if (status == EXIT_ERROR && after != before) std::abort();
    if (status != EXIT_OK && status != EXIT_ERROR) std::abort();
    if (untouchable(after) != untouchable(before) || after.size() != before.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    config_file_reset();
    if (data[0] & 1)
        check_import(rest);
    else
        check_file(rest);
    return 0;
}

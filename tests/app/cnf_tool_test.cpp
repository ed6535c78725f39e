#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/cnf_tool.h"
#include "app/config_file.h"
#include "support/file_limit.h"
#include "support/temp_dir.h"

namespace quorin {
namespace {

using test::file_bytes;
using test::file_write;

struct CnfResult {
    int status;
    std::string out;
    std::string err;
};

constexpr char LOCKED[] = "QUORIN.CNF Is Currently Being Updated, Try Again!: Permission denied\n";

std::string blank_bytes() {
    ConfigRecord r{};
    config_record_blank(r);
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

class CnfTool : public ::testing::Test {
protected:
    void SetUp() override { config_file_reset(); }
    void TearDown() override {
        EXPECT_EQ(config_handle, -1) << "the tool must leave no file open";
        config_file_reset();
    }

    // Runs quorin-cnf with these arguments (after the program name) and `input` on its
    // standard input.
    CnfResult run(const std::vector<std::string>& args, const std::string& input = "") {
        std::vector<std::string> words{"quorin-cnf"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<const char*> argv;
        for (const std::string& w : words) argv.push_back(w.c_str());
        std::istringstream in(input);
        std::ostringstream out, err;
        int status = cnf_run(int(argv.size()), argv.data(), in, out, err);
        return {status, out.str(), err.str()};
    }

    test::TempDir dir;
    std::string cnf = dir.file("QUORIN.CNF");
};

TEST_F(CnfTool, SetCreatesTheFileAndStoresValuesAsTheEditorWould) {
    CnfResult r = run({"set", "board_name", "The Mixed Case BBS", cnf});
    ASSERT_EQ(r.status, EXIT_OK) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    std::string expected = blank_bytes();
    expected.replace(0, 18, "The Mixed Case BBS");
    EXPECT_EQ(file_bytes(cnf), expected);

    r = run({"set", "xtract_directory=c:\\xtract", "download_directory.42=d:\\files=2", cnf});
    ASSERT_EQ(r.status, EXIT_OK) << r.err;
    expected.replace(31, 9, "C:\\XTRACT");
    expected.replace(934, 10, "D:\\FILES=2");
    EXPECT_EQ(file_bytes(cnf), expected);

    EXPECT_EQ(run({"get", "download_directory.42", cnf}).out, "D:\\FILES=2\n");
    EXPECT_EQ(run({"get", "board_name", cnf}).out, "The Mixed Case BBS\n");
}

TEST_F(CnfTool, SetOverwritesTheWholeValueAndCanEmptyIt) {
    ASSERT_EQ(run({"set", "gen_directory", "c:\\pcb\\gen\\longer", cnf}).status, EXIT_OK);
    ASSERT_EQ(run({"set", "gen_directory", "d:\\gen", cnf}).status, EXIT_OK);
    EXPECT_EQ(run({"get", "gen_directory", cnf}).out, "D:\\GEN\n");
    ASSERT_EQ(run({"set", "gen_directory", "", cnf}).status, EXIT_OK);
    EXPECT_EQ(file_bytes(cnf), blank_bytes());
}

TEST_F(CnfTool, ShowListsEverySettingInPageOrder) {
    ASSERT_EQ(run({"set", "board_name=Night Owl", "cnames_path=c:\\main\\cnames",
                   "download_directory.1=c:\\dl1", cnf}).status, EXIT_OK);
    CnfResult r = run({"show", cnf});
    ASSERT_EQ(r.status, EXIT_OK) << r.err;
    std::string expected =
        "board_name = Night Owl\n"
        "xtract_directory = \n"
        "xtract_listing = \n"
        "gen_directory = \n"
        "cnames_path = C:\\MAIN\\CNAMES\n"
        "download_directory.1 = C:\\DL1\n";
    for (int n = 2; n <= 42; ++n) expected += "download_directory." + std::to_string(n) + " = \n";
    EXPECT_EQ(r.out, expected);
}

TEST_F(CnfTool, DefaultFileIsQuorinCnfInTheCurrentDirectory) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    CnfResult set = run({"set", "board_name", "Here"});
    CnfResult get = run({"get", "board_name"});
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(set.status, EXIT_OK) << set.err;
    EXPECT_EQ(get.out, "Here\n");
    EXPECT_EQ(file_bytes(cnf).substr(0, 4), "Here");
}

// A damaged record is shown without sending its control bytes to the terminal, exported as
// valid JSON, and never read past a field's width.
TEST_F(CnfTool, DamagedFieldsAreShownSafely) {
    std::string bytes = blank_bytes();
    bytes.replace(0, 5, "A\x1b[2J");
    bytes[5] = char(0xE9);
    bytes[6] = char(0x9B);  // exported as U+009B, which terminals take for CSI when sent as UTF-8
    for (int i = 31; i < 52; ++i) bytes[std::size_t(i)] = 'x';  // xtract_directory without NUL
    file_write(cnf, bytes);

    CnfResult r = run({"get", "board_name", cnf});
    EXPECT_EQ(r.out, "A\\x1B[2J\\xE9\\x9B\n");
    EXPECT_EQ(run({"get", "xtract_directory", cnf}).out, std::string(20, 'x') + "\n");

    r = run({"export", "--json", cnf});
    ASSERT_EQ(r.status, EXIT_OK) << r.err;
    for (char c : r.out) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "export must be plain ASCII";
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    nlohmann::json exported = nlohmann::json::parse(r.out);
    EXPECT_EQ(exported["board_name"], "A\x1b[2J\u00e9\u009b");
    EXPECT_EQ(exported["xtract_directory"], std::string(20, 'x'));
    EXPECT_EQ(file_bytes(cnf), bytes);
}

// export then import gives the same bytes, both into the same file and into a new one.
TEST_F(CnfTool, ExportThenImportGivesTheSameBytes) {
    ASSERT_EQ(run({"set", "board_name=  Spaces In Front", "xtract_listing=c:\\gen\\dir10",
                   "gen_directory=~!@#$%^&*()_+{}|:<>?", "download_directory.14=q:\\\x7f",
                   "download_directory.30=12345678901234567890", cnf}).status, EXIT_OK);
    const std::string original = file_bytes(cnf);

    CnfResult exported = run({"export", "--json", cnf});
    ASSERT_EQ(exported.status, EXIT_OK) << exported.err;
    std::string json_path = dir.file("settings.json");
    file_write(json_path, exported.out);

    CnfResult same = run({"import", "--json", json_path, cnf});
    ASSERT_EQ(same.status, EXIT_OK) << same.err;
    EXPECT_EQ(file_bytes(cnf), original);

    std::string other = dir.file("OTHER.CNF");
    CnfResult fresh = run({"import", "--json", "-", other}, exported.out);
    ASSERT_EQ(fresh.status, EXIT_OK) << fresh.err;
    EXPECT_EQ(file_bytes(other), original);
}

TEST_F(CnfTool, ImportKeepsSettingsItDoesNotNameAndTheReservedBytes) {
    std::string bytes = blank_bytes();
    bytes.replace(0, 4, "Keep");
    bytes.replace(997, 30, std::string(30, char(0xAB)));
    bytes[1027] = char(0x99);
    bytes += "tail after the record";
    file_write(cnf, bytes);

    CnfResult r = run({"import", "--json", "-", cnf}, R"({"download_directory.2": "e:\\up"})");
    ASSERT_EQ(r.status, EXIT_OK) << r.err;
    std::string expected = bytes;
    expected.replace(94, 5, "E:\\UP");
    EXPECT_EQ(file_bytes(cnf), expected);
}

// Every refusal: its status, its message, and the file neither created nor changed.
TEST_F(CnfTool, RefusedCommandsWriteNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> args;  // FILE is appended
        std::string input;
        int status;
        std::string message;
    };
    const std::string unknown_tail =
        "; the settings are board_name, xtract_directory, xtract_listing, gen_directory, "
        "cnames_path and download_directory.1 to download_directory.42\n";
    const Case cases[] = {
        {"unknown name", {"set", "board", "x"}, "", EXIT_ERROR,
         "quorin-cnf: unknown setting \"board\"" + unknown_tail},
        {"directory 43", {"set", "download_directory.43=x"}, "", EXIT_ERROR,
         "quorin-cnf: unknown setting \"download_directory.43\"" + unknown_tail},
        {"board name too long", {"set", "board_name", std::string(31, 'b')}, "", EXIT_ERROR,
         "quorin-cnf: board_name: the value is 31 characters long; at most 30 are allowed\n"},
        {"path too long", {"set", "cnames_path", std::string(21, 'c')}, "", EXIT_ERROR,
         "quorin-cnf: cnames_path: the value is 21 characters long; at most 20 are allowed\n"},
        {"control character", {"set", "xtract_directory", "c:\tx"}, "", EXIT_ERROR,
         "quorin-cnf: xtract_directory: control character 0x09 at position 3 is not allowed; "
         "only characters 32-127 are\n"},
        {"non-ASCII", {"set", "board_name=Caf\xc3\xa9"}, "", EXIT_ERROR,
         "quorin-cnf: board_name: non-ASCII byte 0xC3 at position 4 is not allowed; "
         "only characters 32-127 are\n"},
        {"one bad pair of several",
         {"set", "board_name=fine", "gen_directory=" + std::string(25, 'g'), "nothing=1"}, "",
         EXIT_ERROR,
         "quorin-cnf: gen_directory: the value is 25 characters long; at most 20 are allowed\n"
         "quorin-cnf: unknown setting \"nothing\"" + unknown_tail},
        {"import with one bad entry",
         {"import", "--json", "-"},
         R"({"board_name": "fine", "xtract_listing": 7, "download_directory.9": "ok", "extra": "x"})",
         EXIT_ERROR,
         "quorin-cnf: xtract_listing: the value must be a JSON string\n"
         "quorin-cnf: unknown setting \"extra\"" + unknown_tail},
        {"import of a value too long",
         {"import", "--json", "-"}, R"({"download_directory.1": "123456789012345678901"})", EXIT_ERROR,
         "quorin-cnf: download_directory.1: the value is 21 characters long; at most 20 are "
         "allowed\n"},
        {"import naming a setting with control bytes", {"import", "--json", "-"},
         R"({"\u001b]0;x\u0007name": "x"})", EXIT_ERROR,
         "quorin-cnf: unknown setting \"\\x1B]0;x\\x07name\"" + unknown_tail},
        {"import not an object", {"import", "--json", "-"}, R"(["board_name"])", EXIT_ERROR,
         "quorin-cnf: -: expected a JSON object of settings\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool exists : {false, true}) {
            SCOPED_TRACE(exists ? "file exists" : "no file");
            unlink(cnf.c_str());
            if (exists) file_write(cnf, blank_bytes());
            std::vector<std::string> args = c.args;
            args.push_back(cnf);
            CnfResult r = run(args, c.input);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.err, c.message);
            EXPECT_EQ(r.out, "");
            if (exists)
                EXPECT_EQ(file_bytes(cnf), blank_bytes());
            else
                EXPECT_NE(access(cnf.c_str(), F_OK), 0) << "a refused command must not create the file";
        }
    }
}

TEST_F(CnfTool, InvalidJsonIsRefused) {
    file_write(cnf, blank_bytes());
    CnfResult r = run({"import", "--json", "-", cnf}, R"({"board_name": "unterminated)");
    EXPECT_EQ(r.status, EXIT_ERROR);
    EXPECT_EQ(r.err.rfind("quorin-cnf: -: not valid JSON: ", 0), 0u) << r.err;
    // The parser quotes what it read; a C1 control in UTF-8 (U+009B, CSI) must not pass.
    r = run({"import", "--json", "-", cnf}, "{\"board_name\": \"a\xc2\x9b" "2J");
    EXPECT_EQ(r.status, EXIT_ERROR);
    EXPECT_NE(r.err.find("a\\xC2\\x9B2J"), std::string::npos) << r.err;
    for (char c : r.err) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << r.err;
    r = run({"import", "--json", dir.file("absent.json"), cnf});
    EXPECT_EQ(r.status, EXIT_ERROR);
    EXPECT_EQ(r.err, "quorin-cnf: " + dir.file("absent.json") + ": cannot read: No such file or directory\n");
    EXPECT_EQ(file_bytes(cnf), blank_bytes());
}

TEST_F(CnfTool, ReadingCommandsNeedAnExistingFile) {
    for (auto args : {std::vector<std::string>{"show"}, {"get", "board_name"}, {"export", "--json"}}) {
        SCOPED_TRACE(args[0]);
        args.push_back(cnf);
        CnfResult r = run(args);
        EXPECT_EQ(r.status, EXIT_ERROR);
        EXPECT_EQ(r.err, "quorin-cnf: " + cnf + ": No such file or directory\n");
        EXPECT_NE(access(cnf.c_str(), F_OK), 0);
    }
}

// The lock convention: every command refuses a file without write permission, root or not,
// with the editor's message and status, and leaves it as it was.
TEST_F(CnfTool, ReadOnlyFileIsRefusedByEveryCommand) {
    const std::string content = blank_bytes() + "tail";
    file_write(cnf, content);
    ASSERT_EQ(chmod(cnf.c_str(), 0444), 0);
    const std::vector<std::vector<std::string>> commands = {
        {"show"}, {"get", "board_name"}, {"set", "board_name", "x"},
        {"set", "board_name=x", "gen_directory=y"}, {"export", "--json"},
    };
    for (auto args : commands) {
        SCOPED_TRACE(args[0]);
        args.push_back(cnf);
        CnfResult r = run(args);
        EXPECT_EQ(r.status, EXIT_REFUSED);
        EXPECT_EQ(r.err, LOCKED);
        EXPECT_EQ(r.out, "");
    }
    CnfResult r = run({"import", "--json", "-", cnf}, R"({"board_name": "x"})");
    EXPECT_EQ(r.status, EXIT_REFUSED);
    EXPECT_EQ(r.err, LOCKED);
    chmod(cnf.c_str(), 0644);
    EXPECT_EQ(file_bytes(cnf), content);
}

TEST_F(CnfTool, UnreadableFileAndFailedSave) {
    ASSERT_EQ(mkdir(cnf.c_str(), 0755), 0);
    CnfResult r = run({"set", "board_name", "x", cnf});
    EXPECT_EQ(r.status, EXIT_ERROR);
    EXPECT_EQ(r.err, "quorin-cnf: " + cnf + ": cannot open: Is a directory\n");
    rmdir(cnf.c_str());

    // Under `ulimit -f 1` the record cannot be written whole: the bytes written are put back.
    std::string original = blank_bytes();
    original.replace(0, 3, "Old");
    file_write(cnf, original);
    {
        test::FileSizeLimit limit(1024);
        r = run({"set", "board_name", "New", cnf});
    }
    EXPECT_EQ(r.status, EXIT_NOT_SAVED);
    EXPECT_EQ(r.err, "quorin-cnf: " + cnf + ": cannot write: File too large\nquorin-cnf: " + cnf +
                         " was not changed.\n");
    EXPECT_EQ(file_bytes(cnf), original);
}

// set and import take the writers' lock; a writer that cannot have it at once is refused with
// the convention's message. show, get and export never wait for it.
TEST_F(CnfTool, WritersAreRefusedWhileAnotherHoldsTheLock) {
    file_write(cnf, blank_bytes());
    file_write(dir.file("in.json"), "{\"board_name\": \"x\"}");
    int holder = open(cnf.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    const std::vector<std::string> writers[] = {{"set", "board_name", "x", cnf},
                                                {"import", "--json", dir.file("in.json"), cnf}};
    for (const auto& args : writers) {
        SCOPED_TRACE(args[0]);
        CnfResult r = run(args);
        EXPECT_EQ(r.status, EXIT_REFUSED);
        EXPECT_EQ(r.err, std::string(CONFIG_LOCKED_MESSAGE) + ": another program has the file open for changing\n");
    }
    const std::vector<std::string> readers[] = {{"show", cnf}, {"get", "board_name", cnf}, {"export", "--json", cnf}};
    for (const auto& args : readers) {
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(run(args).status, EXIT_OK);
    }
    close(holder);
    EXPECT_EQ(file_bytes(cnf), blank_bytes());
}

// An empty file holds nothing to lose: set writes the blank record with the value.
TEST_F(CnfTool, SetOnAnEmptyFileWritesTheBlankRecordWithTheValue) {
    file_write(cnf, "");
    CnfResult r = run({"set", "board_name", "Filled", cnf});
    EXPECT_EQ(r.status, EXIT_OK) << r.err;
    std::string expected = blank_bytes();
    expected.replace(0, 6, "Filled");
    EXPECT_EQ(file_bytes(cnf), expected);
}

TEST_F(CnfTool, UsageErrorsAndHelp) {
    CnfResult help = run({"--help"});
    EXPECT_EQ(help.status, EXIT_OK);
    EXPECT_EQ(help.out.rfind("Usage: quorin-cnf show [FILE]\n", 0), 0u);
    EXPECT_NE(help.out.find("download_directory.42"), std::string::npos);

    struct Case {
        std::vector<std::string> args;
        const char* first_line;
    };
    const Case cases[] = {
        {{}, "quorin-cnf: no command given"},
        {{"frobnicate"}, "quorin-cnf: unknown command \"frobnicate\""},
        {{"show", "a", "b"}, "quorin-cnf: show takes at most one FILE"},
        {{"get"}, "quorin-cnf: get takes NAME and at most one FILE"},
        {{"set"}, "quorin-cnf: set needs NAME VALUE or NAME=VALUE"},
        {{"set", "board_name"}, "quorin-cnf: set takes NAME VALUE and at most one FILE"},
        {{"set", "board_name=a", "F1", "F2"},
         "quorin-cnf: set takes NAME=VALUE pairs and at most one FILE after them"},
        {{"export"}, "quorin-cnf: export needs --json"},
        {{"import", "--json"}, "quorin-cnf: import --json takes JSONFILE and at most one FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_line);
        CnfResult r = run(c.args);
        EXPECT_EQ(r.status, EXIT_ERROR);
        EXPECT_EQ(r.err, std::string(c.first_line) + "\nTry 'quorin-cnf --help' for more information.\n");
    }
}

}  // namespace
}  // namespace quorin

// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <sys/file.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include <quorin/app/cnf_tool.h>
#include <quorin/app/config_file.h>
#include <quorin/console/version.h>
#include "e2e/cnf_child.h"
#include "e2e/record_bytes.h"
#include "support/file_limit.h"
#include "support/temp_dir.h"

namespace quorin {
namespace {

using test::blank_record;
using test::file_bytes;
using test::file_write;

// The two streams are kept apart so that a test can check that an error left standard output
// empty, and that a successful command printed nothing on standard error.
struct CnfResult {
    int status;
    std::string out;
    std::string err;
};

// Expected by the read-only cases of the command-line table, together with EXIT_REFUSED. A lock
// held by another program gives the same status, but another reason after the colon.
constexpr char LOCKED[] = "QUORIN.CNF Is Currently Being Updated, Try Again!: Permission denied\n";

// Runs the tool inside the test process through cnf_run, on a record in the fixture's own
// temporary directory. Tests pass `cnf` as the last argument, because the tool falls back to
// QUORIN.CNF in the current directory when no FILE is given.
class CnfTool : public ::testing::Test {
protected:
    // config_handle is shared by the whole process, so a test must not start with what an earlier
    // one left there.
    void SetUp() override { config_file_reset(); }
    // The check comes before the reset so that it sees the handle as the test left it. A command
    // that returns with the file open fails its own test here, whatever its status was.
    void TearDown() override {
        EXPECT_EQ(config_handle, -1) << "the tool must leave no file open";
        config_file_reset();
    }

    // Runs quorin-cnf with these arguments (after the program name) and `input` on its
    // standard input.
    CnfResult run(const std::vector<std::string>& args, const std::string& input = "") {
        std::vector<std::string> words{"quorin-cnf"};
        words.insert(words.end(), args.begin(), args.end());
        // The pointers borrow the text of `words`. Nothing may be added to `words` from here on,
        // as a reallocation could move the strings and leave the pointers dangling.
        std::vector<const char*> argv;
        for (const std::string& w : words) argv.push_back(w.c_str());
        std::istringstream in(input);
        std::ostringstream out, err;
        // There is no null pointer at the end of this argv, unlike the one main receives, so the
        // count is the tool's only bound.
        int status = cnf_run(int(argv.size()), argv.data(), in, out, err);
        return {status, out.str(), err.str()};
    }

    // Declared before `cnf`, whose initializer uses it: members are initialized in the order of
    // their declaration.
    test::TempDir dir;
    std::string cnf = dir.file("QUORIN.CNF");
};

// Covers both ways to name a value, NAME VALUE and NAME=VALUE. A board name keeps its case, while
// paths are stored in upper case.
TEST_F(CnfTool, SetCreatesTheFileAndStoresValuesAsTheEditorWould) {
    CnfResult r = run({"set", "board_name", "The Mixed Case BBS", cnf});
    ASSERT_EQ(r.status, EXIT_OK) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    // The expected bytes are put together by offset instead of being read back with get. An offset
    // that was wrong in both set and get would cancel out in a round trip, but not here.
    std::string expected = blank_record();
    expected.replace(0, 18, "The Mixed Case BBS");
    EXPECT_EQ(file_bytes(cnf), expected);

    // A pair is split at its first '=', so the value of the second pair is d:\files=2 with its own
    // '=' kept.
    r = run({"set", "xtract_directory=c:\\xtract", "download_directory.42=d:\\files=2", cnf});
    ASSERT_EQ(r.status, EXIT_OK) << r.err;
    expected.replace(31, 9, "C:\\XTRACT");
    // The download directories lie 21 bytes apart: 20 characters and a closing NUL. Number 2 is at
    // 94, so number 1 is at 73 and number 42 at 73 + 41 * 21 = 934.
    expected.replace(934, 10, "D:\\FILES=2");
    EXPECT_EQ(file_bytes(cnf), expected);

    // get drops the padding of the field and adds one newline.
    EXPECT_EQ(run({"get", "download_directory.42", cnf}).out, "D:\\FILES=2\n");
    EXPECT_EQ(run({"get", "board_name", cnf}).out, "The Mixed Case BBS\n");
}

TEST_F(CnfTool, SetOverwritesTheWholeValueAndCanEmptyIt) {
    ASSERT_EQ(run({"set", "gen_directory", "c:\\pcb\\gen\\longer", cnf}).status, EXIT_OK);
    // The new value has 6 characters and the old one 17. Were just those 6 written, the field
    // would hold D:\GEN\GEN\LONGER.
    ASSERT_EQ(run({"set", "gen_directory", "d:\\gen", cnf}).status, EXIT_OK);
    EXPECT_EQ(run({"get", "gen_directory", cnf}).out, "D:\\GEN\n");
    ASSERT_EQ(run({"set", "gen_directory", "", cnf}).status, EXIT_OK);
    // Comparing the whole file also catches remains of the long value behind a NUL, which get
    // would not show.
    EXPECT_EQ(file_bytes(cnf), blank_record());
}

// The order is not that of the bytes in the file: gen_directory is stored at 955, behind the
// download directories, but is listed before them.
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
    // An empty setting is still listed, with the space after its '=', so the number of lines does
    // not depend on what the record holds.
    for (int n = 2; n <= 42; ++n) expected += "download_directory." + std::to_string(n) + " = \n";
    EXPECT_EQ(r.out, expected);
}

TEST_F(CnfTool, DefaultFileIsQuorinCnfInTheCurrentDirectory) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // Neither command names a FILE, so both have to find the record through the current directory,
    // which is the fixture's for these two calls.
    CnfResult set = run({"set", "board_name", "Here"});
    CnfResult get = run({"get", "board_name"});
    // The current directory belongs to the whole process. It is put back before the results are
    // checked, so that later tests do not run inside a temporary directory.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(set.status, EXIT_OK) << set.err;
    EXPECT_EQ(get.out, "Here\n");
    EXPECT_EQ(file_bytes(cnf).substr(0, 4), "Here");
}

// A damaged record is shown without sending its control bytes to the terminal, exported as
// valid JSON, and never read past a field's width.
TEST_F(CnfTool, DamagedFieldsAreShownSafely) {
    std::string bytes = blank_record();
    // These five bytes are 'A', ESC, '[', '2' and 'J'. Sent raw to a terminal, the last four would
    // clear the screen.
    bytes.replace(0, 5, "A\x1b[2J");
    // 0xE9 followed by 0x9B is not valid UTF-8, so get has to print both bytes as escapes instead
    // of passing them on.
    bytes[5] = char(0xE9);
    bytes[6] = char(0x9B);  // exported as U+009B, which terminals take for CSI when sent as UTF-8
    // The loop fills 31 to 51, all 21 bytes of the field, including the one that should hold the
    // closing NUL. The reader must therefore stop by width, after 20 characters, and not by
    // looking for a NUL.
    for (int i = 31; i < 52; ++i) bytes[std::size_t(i)] = 'x';  // xtract_directory without NUL
    file_write(cnf, bytes);

    CnfResult r = run({"get", "board_name", cnf});
    EXPECT_EQ(r.out, "A\\x1B[2J\\xE9\\x9B\n");
    EXPECT_EQ(run({"get", "xtract_directory", cnf}).out, std::string(20, 'x') + "\n");

    r = run({"export", "--json", cnf});
    ASSERT_EQ(r.status, EXIT_OK) << r.err;
    // The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass
    // as less than 0x80.
    for (char c : r.out) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "export must be plain ASCII";
    // ESC is below 0x80, so the loop above lets it through and it needs a check of its own.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    nlohmann::json exported = nlohmann::json::parse(r.out);
    // Export takes a stored byte as the character with the same number: 0xE9 becomes U+00E9 and
    // 0x9B becomes U+009B. The JSON text spells them as escapes, and parsing turns them back into
    // characters.
    EXPECT_EQ(exported["board_name"], "A\x1b[2J\u00e9\u009b");
    EXPECT_EQ(exported["xtract_directory"], std::string(20, 'x'));
    // Showing and exporting a damaged record must not repair it on disk.
    EXPECT_EQ(file_bytes(cnf), bytes);
}

// export then import gives the same bytes, both into the same file and into a new one.
TEST_F(CnfTool, ExportThenImportGivesTheSameBytes) {
    // The values sit at the edges of what a field takes: leading spaces, backslashes that JSON
    // must escape, 127 as the highest character allowed, and two values that fill their 20
    // characters exactly.
    ASSERT_EQ(run({"set", "board_name=  Spaces In Front", "xtract_listing=c:\\gen\\dir10",
                   "gen_directory=~!@#$%^&*()_+{}|:<>?", "download_directory.14=q:\\\x7f",
                   "download_directory.30=12345678901234567890", cnf}).status, EXIT_OK);
    const std::string original = file_bytes(cnf);

    CnfResult exported = run({"export", "--json", cnf});
    ASSERT_EQ(exported.status, EXIT_OK) << exported.err;
    std::string json_path = dir.file("settings.json");
    file_write(json_path, exported.out);

    // Importing a file's own settings must change nothing, which also shows that storing a value
    // twice gives the same bytes.
    CnfResult same = run({"import", "--json", json_path, cnf});
    ASSERT_EQ(same.status, EXIT_OK) << same.err;
    EXPECT_EQ(file_bytes(cnf), original);

    std::string other = dir.file("OTHER.CNF");
    // The new file starts out blank, so a setting missing from the export would show up as a
    // difference. --create is needed because OTHER.CNF is not the default name, and "-" takes the
    // JSON from standard input.
    CnfResult fresh = run({"import", "--json", "--create", "-", other}, exported.out);
    ASSERT_EQ(fresh.status, EXIT_OK) << fresh.err;
    EXPECT_EQ(file_bytes(other), original);
}

TEST_F(CnfTool, ImportKeepsSettingsItDoesNotNameAndTheReservedBytes) {
    std::string bytes = blank_record();
    bytes.replace(0, 4, "Keep");
    // The last 21-byte field ends at 997. The 31 bytes from there to 1027 belong to no setting,
    // and import has to carry them over as they are.
    bytes.replace(997, 30, std::string(30, char(0xAB)));
    bytes[1027] = char(0x99);
    // The file is now longer than the 1028 bytes of the record. Saving must neither cut the file
    // nor overwrite what follows.
    bytes += "tail after the record";
    file_write(cnf, bytes);

    CnfResult r = run({"import", "--json", "-", cnf}, R"({"download_directory.2": "e:\\up"})");
    ASSERT_EQ(r.status, EXIT_OK) << r.err;
    std::string expected = bytes;
    // download_directory.2 begins at 73 + 21 = 94. The rest of the expected file is the original,
    // byte for byte.
    expected.replace(94, 5, "E:\\UP");
    EXPECT_EQ(file_bytes(cnf), expected);
}

// Every refusal: its status, its message, and the file neither created nor changed. Refused
// settings are followed by a line that says so, as some of several may have been fine.
TEST_F(CnfTool, RefusedCommandsWriteNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> args;  // FILE is appended
        std::string input;
        int status;
        std::string message;
        bool settings_refused = true;
    };
    // Shared by the messages about unknown names, which list the valid ones. It starts with the
    // semicolon, as the quoted name is put in front of it.
    const std::string unknown_tail =
        "; the settings are board_name, xtract_directory, xtract_listing, gen_directory, "
        "cnames_path and download_directory.1 to download_directory.42\n";
    // Positions count characters from 1: the tab in "c:\tx" is at position 3, and the two bytes of
    // the accented letter in "Caf\xc3\xa9" are one character at position 4. Rows with several
    // settings mix good and bad ones, so they show that problems are reported in the order given
    // and that the good settings are not stored either. The last row is refused before there are
    // settings to judge, hence its false.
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
         "quorin-cnf: xtract_directory: control character U+0009 at position 3 is not allowed; "
         "only characters 32-127 are\n"},
        {"non-ASCII", {"set", "board_name=Caf\xc3\xa9"}, "", EXIT_ERROR,
         "quorin-cnf: board_name: character U+00E9 at position 4 is not allowed; "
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
         "quorin-cnf: -: expected a JSON object of settings\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refusal has to hold in both situations, since creating a file and changing one are
        // different ways to write.
        for (bool exists : {false, true}) {
            SCOPED_TRACE(exists ? "file exists" : "no file");
            // Removes what the previous round left. On the first round there is no file, and the
            // failure of unlink is of no interest.
            unlink(cnf.c_str());
            if (exists) file_write(cnf, blank_record());
            std::vector<std::string> args = c.args;
            args.push_back(cnf);
            CnfResult r = run(args, c.input);
            EXPECT_EQ(r.status, c.status);
            // The closing line depends on whether the file was there: a file that never existed
            // cannot be said to be unchanged.
            std::string nothing_written = "quorin-cnf: " + cnf + (exists ? " was not changed.\n" : " was not created.\n");
            EXPECT_EQ(r.err, c.message + (c.settings_refused ? nothing_written : ""));
            EXPECT_EQ(r.out, "");
            if (exists)
                EXPECT_EQ(file_bytes(cnf), blank_record());
            else
                EXPECT_NE(access(cnf.c_str(), F_OK), 0) << "a refused command must not create the file";
        }
    }
}

TEST_F(CnfTool, InvalidJsonIsRefused) {
    file_write(cnf, blank_record());
    CnfResult r = run({"import", "--json", "-", cnf}, R"({"board_name": "unterminated)");
    EXPECT_EQ(r.status, EXIT_ERROR);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and leaves the rest open.
    EXPECT_EQ(r.err.rfind("quorin-cnf: -: not valid JSON: ", 0), 0u) << r.err;
    // A C1 control in UTF-8 (U+009B, CSI) in the text must not reach the message.
    r = run({"import", "--json", "-", cnf}, "{\"board_name\": \"a\xc2\x9b" "2J");
    EXPECT_EQ(r.status, EXIT_ERROR);
    // The opening quote is column 16, 'a' is 17, U+009B is 18, '2' is 19 and 'J' is 20, so the
    // text ends at column 21. Counting bytes would give 22, as U+009B takes two.
    EXPECT_EQ(r.err, "quorin-cnf: -: not valid JSON: line 1, column 21: the text ends inside a string\n");
    r = run({"import", "--json", dir.file("absent.json"), cnf});
    EXPECT_EQ(r.status, EXIT_ERROR);
    // A JSON file that cannot be opened is named in the message by its own path, not by that of
    // the record.
    EXPECT_EQ(r.err, "quorin-cnf: " + dir.file("absent.json") + ": cannot open: No such file or directory\n");
    EXPECT_EQ(file_bytes(cnf), blank_record());
}

TEST_F(CnfTool, UnreadableFileAndFailedSave) {
    // A directory in the place of the file makes opening fail whatever the user's permissions are.
    ASSERT_EQ(mkdir(cnf.c_str(), 0755), 0);
    CnfResult r = run({"set", "board_name", "x", cnf});
    EXPECT_EQ(r.status, EXIT_ERROR);
    EXPECT_EQ(r.err, "quorin-cnf: " + cnf + ": cannot open: Is a directory\n");
    // The path has to be free again before a file can be written there.
    rmdir(cnf.c_str());

    // Under `ulimit -f 1` the record cannot be written whole: the bytes written are put back.
    std::string original = blank_record();
    // A value that differs from the blank record lets the last check tell the restored file from a
    // newly made one.
    original.replace(0, 3, "Old");
    file_write(cnf, original);
    {
        // The limit is 4 bytes short of the 1028 of a record, so the write fails near its end
        // instead of at its start. The block ends the limit before the results are checked.
        test::FileSizeLimit limit(1024);
        r = run({"set", "board_name", "New", cnf});
    }
    // A failed save has a status of its own, apart from EXIT_ERROR for a file that could not be
    // opened and EXIT_REFUSED for one that is locked.
    EXPECT_EQ(r.status, EXIT_NOT_SAVED);
    EXPECT_EQ(r.err, "quorin-cnf: " + cnf + ": cannot write: File too large\nquorin-cnf: " + cnf +
                         " was not changed.\n");
    EXPECT_EQ(file_bytes(cnf), original);
}

// set and import take the writers' lock; a writer that cannot have it at once is refused with
// the convention's message. show, get and export never wait for it.
TEST_F(CnfTool, WritersAreRefusedWhileAnotherHoldsTheLock) {
    file_write(cnf, blank_record());
    file_write(dir.file("in.json"), "{\"board_name\": \"x\"}");
    // flock does not need a descriptor open for writing. The lock belongs to this opening of the
    // file, so the tool's own open conflicts with it even though both happen in one process.
    int holder = open(cnf.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // Neither command has --wait, so both have to give up at once. The import reads a real file,
    // since what is tested is the lock and not a failure to read JSON.
    const std::vector<std::string> writers[] = {{"set", "board_name", "x", cnf},
                                                {"import", "--json", dir.file("in.json"), cnf}};
    for (const auto& args : writers) {
        SCOPED_TRACE(args[0]);
        CnfResult r = run(args);
        EXPECT_EQ(r.status, EXIT_REFUSED);
        EXPECT_EQ(r.err, std::string(CONFIG_LOCKED_MESSAGE) + ": another program has the file open for changing\n");
    }
    // These succeed while an exclusive lock is held, so they cannot depend on having the lock
    // themselves.
    const std::vector<std::string> readers[] = {{"show", cnf}, {"get", "board_name", cnf}, {"export", "--json", cnf}};
    for (const auto& args : readers) {
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(run(args).status, EXIT_OK);
    }
    // Closing the descriptor releases the lock. The content is compared afterwards to show that
    // the refused writers left no trace.
    close(holder);
    EXPECT_EQ(file_bytes(cnf), blank_record());
}

// An empty file holds nothing to lose: set writes the blank record with the value.
TEST_F(CnfTool, SetOnAnEmptyFileWritesTheBlankRecordWithTheValue) {
    file_write(cnf, "");
    CnfResult r = run({"set", "board_name", "Filled", cnf});
    EXPECT_EQ(r.status, EXIT_OK) << r.err;
    // Equality covers the length too: the file has grown from nothing to a whole record.
    std::string expected = blank_record();
    expected.replace(0, 6, "Filled");
    EXPECT_EQ(file_bytes(cnf), expected);
}

// The usage as --help shows it first: the synopsis, up to the first empty line.
std::string synopsis(const std::string& help) { return help.substr(0, help.find("\n\n") + 1); }

TEST_F(CnfTool, UsageErrorsAndHelp) {
    // The help is fetched first because the text expected after an error is cut from it. Rewording
    // the synopsis then needs no change in the cases below.
    CnfResult help = run({"--help"});
    EXPECT_EQ(help.status, EXIT_OK);
    EXPECT_EQ(help.out.rfind("Usage: quorin-cnf show [FILE]\n", 0), 0u);
    EXPECT_NE(help.out.find("download_directory.42"), std::string::npos);

    struct Case {
        std::vector<std::string> args;
        const char* first_line;
    };
    // The first row passes no arguments at all. 3601 is one above the limit of --wait, and -1 has
    // to be read as its operand, not as another option. F1 followed by another word cannot be the
    // FILE, which comes last, so it is judged as a pair.
    const Case cases[] = {
        {{}, "quorin-cnf: no command given"},
        {{"frobnicate"}, "quorin-cnf: unknown command \"frobnicate\""},
        {{"show", "a", "b"}, "quorin-cnf: show takes at most one FILE"},
        {{"show", "--json"}, "quorin-cnf: unknown option \"--json\""},
        {{"get"}, "quorin-cnf: get takes NAME and at most one FILE"},
        {{"set"}, "quorin-cnf: set needs NAME VALUE or NAME=VALUE"},
        {{"set", "board_name"}, "quorin-cnf: set takes NAME VALUE and at most one FILE"},
        {{"set", "--quiet", "board_name", "x"}, "quorin-cnf: unknown option \"--quiet\""},
        {{"set", "--wait"}, "quorin-cnf: --wait needs SECONDS"},
        {{"set", "--wait", "3601", "board_name", "x"}, "quorin-cnf: --wait takes a number of seconds from 0 to 3600, not \"3601\""},
        {{"import", "--json", "--wait", "-1", "-"}, "quorin-cnf: --wait takes a number of seconds from 0 to 3600, not \"-1\""},
        {{"set", "board_name=a", "F1", "F2"}, "quorin-cnf: \"F1\" is not a NAME=VALUE pair"},
        {{"set", "board_name=a", "F1", "gen_directory=b"}, "quorin-cnf: \"F1\" is not a NAME=VALUE pair"},
        {{"export"}, "quorin-cnf: export needs --json"},
        {{"import", "--create", "-"}, "quorin-cnf: import needs --json"},
        {{"import", "--json"}, "quorin-cnf: import --json takes JSONFILE and at most one FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_line);
        // The fixture's file is not passed here. A row that got past the usage checks would act on
        // the directory the tests run in, so rows added here must be usage errors.
        CnfResult r = run(c.args);
        EXPECT_EQ(r.status, EXIT_ERROR);
        EXPECT_EQ(r.out, "");
        // The specific complaint comes first, then the synopsis, then the pointer to --help. The
        // full help is too long to follow each mistake.
        EXPECT_EQ(r.err, std::string(c.first_line) + "\n" + synopsis(help.out) +
                             "Try 'quorin-cnf --help' for more information.\n");
    }
}

// The program itself, as a script runs it: its arguments, standard input and the files in its
// directory before, against its status, standard output, standard error and the file after.

constexpr char SAME[] = "<unchanged>";  // the file after is exactly the file before
// This and SAME are compared with `after` as plain text, so a row cannot expect a file that holds
// exactly one of these two strings.
constexpr char ABSENT[] = "<absent>";   // there is no such file after
// The shift is done in std::size_t and gives 16777216, the number that the message about too large
// an import shows.
constexpr std::size_t MIB16 = std::size_t(16) << 20;

// A file or directory in the program's directory before it runs.
struct Entry {
    std::string name = "";
    std::string bytes = "";
    // Set once the content is in place, so an entry may be read-only or have no permissions at
    // all.
    mode_t mode = 0644;
    // When this is true, `bytes` is not used.
    bool directory = false;
};

// The rows fill these members by position and stop when the rest are defaults. A new member
// therefore belongs at the end, or the rows have to change with it.
struct CommandCase {
    const char* what = "";
    test::CnfCommand run = {};
    std::string input = "";  // standard input's bytes, unless run names a stdin_path
    std::vector<Entry> before = {};
    int status = EXIT_OK;
    std::string out = "";
    std::string err = "";
    std::string file = "QUORIN.CNF";  // whose content `after` gives
    // Unless a row says otherwise, the file must come out as it went in, so a write where none is
    // expected fails the row.
    std::string after = SAME;
};

// Takes the values as they are stored, not as they are typed: nothing is padded, cut or put into
// upper case. The text replaces as many bytes as it has, so the record keeps its length as long as
// the text ends within it.
std::string blank_with(std::initializer_list<std::pair<int, std::string>> values) {
    std::string bytes = blank_record();
    for (const auto& [offset, text] : values) bytes.replace(std::size_t(offset), text.size(), text);
    return bytes;
}

// Runs the program as a child process, which allows what the tests above cannot do in their own
// process: another user, a limit on memory, a full standard output. The expected texts are written
// out, so a change of wording shows up here.
TEST(CnfCommandLine, EveryOutcomeOfACommandLine) {
    const std::string blank = blank_record();
    // Two settings far apart, at the start of the record and at 955, so that a row that changes
    // one also shows the other kept.
    const std::string named = blank_with({{0, "Night Owl"}, {955, "C:\\GEN"}});
    const Entry record{"QUORIN.CNF", named};
    const Entry read_only{"QUORIN.CNF", named, 0444};
    const std::string lost = "quorin-cnf: cannot write to standard output: No space left on device\n";
    const std::string not_json = "quorin-cnf: -: not valid JSON: ";
    const std::string no_create = ": no such file; a missing file is created only when it is named QUORIN.CNF, or with --create\n";
    const std::string only_ascii = " is not allowed; only characters 32-127 are\n";
    const std::string kept = "quorin-cnf: QUORIN.CNF was not changed.\n";  // after refused settings
    const std::string not_string = "quorin-cnf: board_name: the value must be a JSON string\n" + kept;
    // The help text comes from the program itself. The directory it runs in is gone when the
    // lambda returns, before the rows are run.
    std::string help = [] {
        test::TempDir dir;
        return test::cnf_tool(dir.path(), {{"--help"}}).out;
    }();
    // The rows for --help compare the program with its own output, which would also match if the
    // help were empty. This ties that output to a known beginning, and stops the test if it fails.
    ASSERT_EQ(help.rfind("Usage: quorin-cnf show [FILE]\n", 0), 0u) << help;
    const std::string usage = synopsis(help) + "Try 'quorin-cnf --help' for more information.\n";
    // What show prints for `named`: the two settings that hold a value, and empty lines for the
    // others.
    const std::string shown = [&] {
        std::string text = "board_name = Night Owl\nxtract_directory = \nxtract_listing = \n"
                           "gen_directory = C:\\GEN\ncnames_path = \n";
        for (int n = 1; n <= 42; ++n) text += "download_directory." + std::to_string(n) + " = \n";
        return text;
    }();
    std::string accents;  // 16 characters, 32 bytes
    // Measured in bytes, the value would be over the limit of 30; measured in characters, it is
    // not. The refusal must therefore be about the letters, and count 15 more after the first.
    for (int i = 0; i < 16; ++i) accents += "\xc3\xa9";
    // A parser that called itself for each bracket could run out of stack here. The tool has to
    // come through and complain about the type of the value.
    const std::string nested = "{\"board_name\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    std::string many_unknown = "{";
    // The names run from k0 to k24, with a comma before each but the first. With 20 problems
    // listed, 5 remain to be counted.
    for (int i = 0; i < 25; ++i) many_unknown += std::string(i ? "," : "") + "\"k" + std::to_string(i) + "\":\"x\"";
    many_unknown += "}";
    // "{" and "\"\":0" once, ",\"\":0" for every other member and "}": exactly 16 MiB.
    constexpr std::size_t EMPTY_NAMES = (MIB16 - 1) / 5;
    // 16777215 / 5 gives 3355443 members without remainder, and 5 * 3355443 + 1 is 16777216. One
    // byte more and the text would be refused for its size, before its members were looked at.
    std::string empty_names = "{\"\":0";
    for (std::size_t i = 1; i < EMPTY_NAMES; ++i) empty_names += ",\"\":0";
    empty_names += "}";
    // Begins with the quote that closes the name, so a line is made of the prefix, the name and
    // this.
    const std::string unknown_tail =
        "\"; the settings are board_name, xtract_directory, xtract_listing, gen_directory, cnames_path and "
        "download_directory.1 to download_directory.42\n";
    // With a front of "k" the lines name k0, k1 and so on. With an empty one the number is left
    // out and the lines are alike, because the members of that import all have the empty name.
    auto listed_unknown = [&](int count, const std::string& front) {
        std::string lines;
        for (int i = 0; i < count; ++i)
            lines += "quorin-cnf: unknown setting \"" + front + (front.empty() ? "" : std::to_string(i)) + unknown_tail;
        return lines;
    };
    // Longer than a record, so --force can be seen to change the 31 bytes of board_name and keep
    // the other 1969.
    const std::string services = std::string(2000, 's');
    const std::string forgotten_file =
        "quorin-cnf: " + std::string("board_name: the value names a file or ends in .CNF, and no FILE follows it; give "
                                     "FILE after the value when that text is meant\n");

    const CommandCase cases[] = {
        // Whatever the import text holds, the outcome is a status and a message in plain words.
        {"a number out of range", {{"import", "--json", "-"}}, R"({"board_name":1e400})", {record},
         EXIT_ERROR, "", not_string},
        {"a 400-digit integer", {{"import", "--json", "-"}}, "{\"board_name\":" + std::string(400, '9') + "}",
         {record}, EXIT_ERROR, "", not_string},
        {"nesting 100,000 deep", {{"import", "--json", "-"}}, nested, {record}, EXIT_ERROR, "", not_string},
        {"a syntax error on line 2", {{"import", "--json", "-"}}, "{\"board_name\": \"x\",\n  \"gen_directory\" \"y\"}",
         {record}, EXIT_ERROR, "", not_json + "line 2, column 19: expected ':' after the setting name, found '\"'\n"},
        {"columns count characters", {{"import", "--json", "-"}}, "{\"board_name\": \"\xc3\xa9\" x}", {record},
         EXIT_ERROR, "", not_json + "line 1, column 20: expected ',' or '}', found 'x'\n"},
        {"empty input", {{"import", "--json", "-"}}, "", {record}, EXIT_ERROR, "",
         not_json + "line 1, column 1: the text holds no JSON value; expected an object of settings\n"},
        {"text after the object", {{"import", "--json", "-"}}, "{} x", {record}, EXIT_ERROR, "",
         not_json + "line 1, column 4: unexpected 'x' after the end of the JSON text\n"},
        {"a byte that is not UTF-8", {{"import", "--json", "-"}}, "{\"board_name\": \"\xff\"}", {record},
         EXIT_ERROR, "", not_json + "line 1, column 17: byte 0xFF (not UTF-8) in a string\n"},
        {"a raw control character", {{"import", "--json", "-"}}, "{\"board_name\": \"a\x1b[2J\"}", {record},
         EXIT_ERROR, "", not_json + "line 1, column 18: control character U+001B in a string must be written as an escape\n"},
        {"an unpaired surrogate", {{"import", "--json", "-"}}, R"({"board_name": "\ud800x"})", {record},
         EXIT_ERROR, "", not_json + "line 1, column 17: a high surrogate \\uD800-\\uDBFF must be followed by a low "
                                    "surrogate \\uDC00-\\uDFFF\n"},
        {"a directory as JSONFILE", {{"import", "--json", "settings"}}, "", {record, {"settings", "", 0755, true}},
         EXIT_ERROR, "", "quorin-cnf: settings: cannot read: Is a directory\n"},
        {"a directory on standard input", {.args = {"import", "--json", "-"}, .stdin_path = "/"}, "", {record}, EXIT_ERROR, "",
         "quorin-cnf: -: cannot read: Is a directory\n"},
        {"an unreadable JSONFILE", {.args = {"import", "--json", "secret.json"}, .other_user = true}, "",
         {{"secret.json", R"({"board_name": "x"})", 0}}, EXIT_ERROR, "",
         "quorin-cnf: secret.json: cannot open: Permission denied\n", "QUORIN.CNF", ABSENT},
        {"an import of 16 MiB", {{"import", "--json", "-"}}, "{" + std::string(MIB16 - 2, ' ') + "}", {record},
         EXIT_OK, "", ""},
        {"an import over 16 MiB", {{"import", "--json", "-"}}, "{" + std::string(MIB16 - 1, ' ') + "}", {record},
         EXIT_ERROR, "", "quorin-cnf: -: larger than 16 MiB (16777216 bytes), the most an import may hold\n"},
        {"an import that does not fit in memory",
         {.args = {"import", "--json", "-"}, .memory_limit = 12 << 20}, std::string(MIB16, ' '), {record},
         EXIT_ERROR, "", "quorin-cnf: out of memory\n"},
        {"a setting named twice", {{"import", "--json", "-"}}, R"({"board_name":"\u0001","board_name":"good"})",
         {record}, EXIT_ERROR, "",
         "quorin-cnf: board_name: control character U+0001 at position 1" + only_ascii +
             "quorin-cnf: board_name: named again at line 1, column 24; a setting may be given once\n" + kept},

        // However many problems an import has, 20 are listed and the rest counted, in the memory
        // that one of them takes.
        {"25 unknown settings", {{"import", "--json", "-"}}, many_unknown, {record}, EXIT_ERROR, "",
         listed_unknown(20, "k") + "quorin-cnf: and 5 more problems\n" + kept},
        {"16 MiB of members named \"\" in 64 MiB of memory",
         {.args = {"import", "--json", "-"}, .memory_limit = 64 << 20}, empty_names, {record}, EXIT_ERROR, "",
         listed_unknown(20, "") + "quorin-cnf: and " + std::to_string(EMPTY_NAMES - 20) + " more problems\n" + kept},

        // A FILE named by mistake is not written: one of another name that is no record, and a
        // VALUE that is the FILE with the value forgotten before it.
        {"a FILE of another name that is no record", {{"set", "board_name", "Oops", "PCBOARD.DAT"}}, "",
         {{"PCBOARD.DAT", services}}, EXIT_ERROR, "",
         "quorin-cnf: PCBOARD.DAT: not written: it is 2000 bytes long, and a file not named QUORIN.CNF is written "
         "only when it is 1028 bytes long, as the record is, or with --force\n",
         "PCBOARD.DAT"},
        {"an import into it", {{"import", "--json", "-", "PCBOARD.DAT"}}, R"({"board_name": "x"})",
         {{"PCBOARD.DAT", services}}, EXIT_ERROR, "",
         "quorin-cnf: PCBOARD.DAT: not written: it is 2000 bytes long, and a file not named QUORIN.CNF is written "
         "only when it is 1028 bytes long, as the record is, or with --force\n",
         "PCBOARD.DAT"},
        {"a FILE of another name of 1 byte", {{"set", "board_name", "Oops", "NODE2.CNF"}}, "", {{"NODE2.CNF", "A"}},
         EXIT_ERROR, "",
         "quorin-cnf: NODE2.CNF: not written: it is 1 byte long, and a file not named QUORIN.CNF is written only "
         "when it is 1028 bytes long, as the record is, or with --force\n",
         "NODE2.CNF"},
        {"--force writes it anyway", {{"set", "--force", "board_name", "Oops", "PCBOARD.DAT"}}, "",
         {{"PCBOARD.DAT", services}}, EXIT_OK, "", "", "PCBOARD.DAT",
         "Oops" + std::string(26, ' ') + '\0' + services.substr(31)},
        {"a short QUORIN.CNF is still written", {{"set", "board_name", "x", "node/quorin.cnf"}}, "",
         {{"node", "", 0755, true}, {"node/quorin.cnf", "A"}}, EXIT_OK, "",
         "quorin-cnf: node/quorin.cnf: the file held 1 byte, less than a record; it now holds the whole record of "
         "1028 bytes\n",
         "node/quorin.cnf",
         "x" + std::string(29, ' ') + std::string(998, '\0')},
        {"a VALUE that is the FILE", {{"set", "board_name", "node2/quorin.cnf"}}, "", {record}, EXIT_ERROR, "",
         forgotten_file},
        {"a VALUE that names an existing file", {{"set", "board_name", "notes"}}, "",
         {record, {"notes", "x"}}, EXIT_ERROR, "", forgotten_file},
        {"that VALUE with its FILE", {{"set", "board_name", "node2/quorin.cnf", "QUORIN.CNF"}}, "", {record},
         EXIT_OK, "", "", "QUORIN.CNF", blank_with({{0, "node2/quorin.cnf"}, {955, "C:\\GEN"}})},
        {"a setting named twice in one set", {{"set", "board_name=a", "board_name=b"}}, "", {record}, EXIT_ERROR,
         "", "quorin-cnf: board_name: named again in pair 2; a setting may be given once\n" + kept},

        // Output that cannot be written is lost output: status 1, whatever the command.
        {"show to a full disk", {.args = {"show"}, .stdout_full = true}, "", {record}, EXIT_OUTPUT_FAILED, "", lost},
        {"get to a full disk", {.args = {"get", "board_name"}, .stdout_full = true}, "", {record}, EXIT_OUTPUT_FAILED, "", lost},
        {"export to a full disk", {.args = {"export", "--json"}, .stdout_full = true}, "", {record}, EXIT_OUTPUT_FAILED, "", lost},
        {"help to a full disk", {.args = {"--help"}, .stdout_full = true}, "", {}, EXIT_OUTPUT_FAILED, "", lost, "QUORIN.CNF", ABSENT},
        {"set prints nothing to lose", {.args = {"set", "board_name", "Day Owl"}, .stdout_full = true}, "", {record}, EXIT_OK, "", "",
         "QUORIN.CNF", blank_with({{0, "Day Owl  "}, {955, "C:\\GEN"}})},

        // A missing file is made only under the name QUORIN.CNF or when asked to.
        {"a missing FILE of another name", {{"set", "board_name", "x", "node2.cnf"}}, "", {}, EXIT_ERROR, "",
         "quorin-cnf: node2.cnf" + no_create, "node2.cnf", ABSENT},
        {"an import into a missing FILE", {{"import", "--json", "-", "node2.cnf"}}, R"({"board_name": "x"})", {},
         EXIT_ERROR, "", "quorin-cnf: node2.cnf" + no_create, "node2.cnf", ABSENT},
        {"--create makes it", {{"set", "--create", "board_name", "x", "node2.cnf"}}, "", {}, EXIT_OK, "", "",
         "node2.cnf", blank_with({{0, "x"}})},
        {"import --create makes it", {{"import", "--create", "--json", "-", "node2.cnf"}}, R"({"board_name": "x"})",
         {}, EXIT_OK, "", "", "node2.cnf", blank_with({{0, "x"}})},
        {"quorin.cnf in any case", {{"set", "xtract_directory=c:\\x", "node/quorin.Cnf"}}, "",
         {{"node", "", 0755, true}}, EXIT_OK, "", "", "node/quorin.Cnf", blank_with({{31, "C:\\X"}})},
        {"a mistyped last pair", {{"set", "board_name=Night Owl", "gen_directory:c:\\gen"}}, "", {}, EXIT_ERROR, "",
         "quorin-cnf: \"gen_directory:c:\\gen\" is not a NAME=VALUE pair, nor an existing file\n" + usage,
         "gen_directory:c:\\gen", ABSENT},
        {"a name without its value", {{"set", "xtract_directory=c:\\x", "gen_directory"}}, "", {}, EXIT_ERROR, "",
         "quorin-cnf: \"gen_directory\" is not a NAME=VALUE pair, nor an existing file\n" + usage,
         "gen_directory", ABSENT},
        {"pairs and an existing FILE", {{"set", "xtract_directory=c:\\x", "node2.cnf"}}, "",
         {{"node2.cnf", blank}}, EXIT_OK, "", "", "node2.cnf", blank_with({{31, "C:\\X"}})},
        {"show of a missing FILE", {{"show", "node2.cnf"}}, "", {}, EXIT_ERROR, "", "quorin-cnf: node2.cnf: no such file\n",
         "node2.cnf", ABSENT},

        // Names from outside are shown escaped.
        {"a FILE that sets the title", {{"show", "\x1b]0;owned\x07"}}, "", {}, EXIT_ERROR, "",
         "quorin-cnf: \\x1B]0;owned\\x07: no such file\n", "QUORIN.CNF", ABSENT},
        {"a JSONFILE with escapes", {{"import", "--json", "\x1b[2J\x9b"}}, "", {record}, EXIT_ERROR, "",
         "quorin-cnf: \\x1B[2J\\x9B: cannot open: No such file or directory\n"},
        {"a directory with escapes", {{"set", "board_name", "x", "\x1b[1mQUORIN.CNF"}}, "",
         {{"\x1b[1mQUORIN.CNF", "", 0755, true}}, EXIT_ERROR, "",
         "quorin-cnf: \\x1B[1mQUORIN.CNF: cannot open: Is a directory\n"},

        // Values are measured in characters, and refused for the characters they may not hold.
        {"16 accented letters", {{"set", "board_name", accents}}, "",
         {record}, EXIT_ERROR, "",
         "quorin-cnf: board_name: character U+00E9 at position 1 (and 15 more outside 32-127)" + only_ascii + kept},
        {"a character after 20 fine ones", {{"import", "--json", "-"}}, R"({"gen_directory": "12345678901234567890\u20ac"})",
         {record}, EXIT_ERROR, "", "quorin-cnf: gen_directory: character U+20AC at position 21" + only_ascii + kept},
        {"a byte that is no character", {{"set", "board_name", "ab\xff"}}, "", {record}, EXIT_ERROR, "",
         "quorin-cnf: board_name: character byte 0xFF (not UTF-8) at position 3" + only_ascii + kept},
        {"31 characters", {{"set", "board_name", std::string(31, 'b')}}, "", {record}, EXIT_ERROR, "",
         "quorin-cnf: board_name: the value is 31 characters long; at most 30 are allowed\n" + kept},

        // A read-only file can be read; only a change is refused.
        {"show of a read-only file", {{"show"}}, "", {read_only}, EXIT_OK, shown, ""},
        {"get of a read-only file", {{"get", "gen_directory"}}, "", {read_only}, EXIT_OK, "C:\\GEN\n", ""},
        {"set of a read-only file", {{"set", "board_name", "x"}}, "", {read_only}, EXIT_REFUSED, "", LOCKED},
        {"import into a read-only file", {{"import", "--json", "-"}}, R"({"board_name": "x"})", {read_only},
         EXIT_REFUSED, "", LOCKED},
        {"set of a directory without write bits", {{"set", "board_name", "x"}}, "",
         {{"QUORIN.CNF", "", 0555, true}}, EXIT_ERROR, "", "quorin-cnf: QUORIN.CNF: cannot open: Is a directory\n",
         "QUORIN.CNF/QUORIN.CNF", ABSENT},
        {"an unreadable file", {.args = {"show"}, .other_user = true}, "", {{"QUORIN.CNF", named, 0}}, EXIT_ERROR, "",
         "quorin-cnf: QUORIN.CNF: cannot open: Permission denied\n"},

        // Every failure to create or write the file is status 4.
        {"creating in a directory without write permission",
         {.args = {"set", "board_name", "x", "node/QUORIN.CNF"}, .other_user = true}, "", {{"node", "", 0555, true}},
         EXIT_NOT_SAVED, "",
         "quorin-cnf: node/QUORIN.CNF: cannot create: Permission denied\nquorin-cnf: node/QUORIN.CNF was not created.\n",
         "node/QUORIN.CNF", ABSENT},
        {"creating beyond the file size limit", {.args = {"set", "board_name", "x"}, .file_size_limit = 100}, "", {},
         EXIT_NOT_SAVED, "", "quorin-cnf: QUORIN.CNF: cannot create: File too large\nquorin-cnf: QUORIN.CNF was not created.\n",
         "QUORIN.CNF", ABSENT},
        {"saving beyond the file size limit", {.args = {"set", "board_name", "x"}, .file_size_limit = 100}, "", {record},
         EXIT_NOT_SAVED, "", "quorin-cnf: QUORIN.CNF: cannot write: File too large\nquorin-cnf: QUORIN.CNF was not changed.\n"},

        // The habits of command-line tools.
        {"--version", {{"--version"}}, "", {}, EXIT_OK, std::string("quorin-cnf ") + QUORIN_VERSION + "\n", "",
         "QUORIN.CNF", ABSENT},
        {"--help", {{"--help"}}, "", {}, EXIT_OK, help, "", "QUORIN.CNF", ABSENT},
        {"--help after a command", {{"set", "--help"}}, "", {}, EXIT_OK, help, "", "QUORIN.CNF", ABSENT},
        {"--help after a command's operands", {{"get", "board_name", "--help"}}, "", {}, EXIT_OK, help, "",
         "QUORIN.CNF", ABSENT},
        {"--help where the VALUE goes", {{"set", "board_name", "--help"}}, "", {record}, EXIT_OK, help, ""},

        // An option after the operands is a mistake, not a value or a FILE; after "--" it is one.
        {"an option where the VALUE goes", {{"set", "board_name", "--force"}}, "", {record}, EXIT_ERROR, "",
         "quorin-cnf: option \"--force\" after the operands: options go right after \"set\" (after \"--\" it is "
         "taken as an operand)\n" + usage},
        {"an option where the FILE goes", {{"set", "board_name", "x", "--create"}}, "", {}, EXIT_ERROR, "",
         "quorin-cnf: option \"--create\" after the operands: options go right after \"set\" (after \"--\" it is "
         "taken as an operand)\n" + usage, "--create", ABSENT},
        {"an option after an import's JSONFILE", {{"import", "--json", "-", "--force"}}, R"({"board_name": "x"})",
         {record}, EXIT_ERROR, "",
         "quorin-cnf: option \"--force\" after the operands: options go right after \"import\" (after \"--\" it "
         "is taken as an operand)\n" + usage},
        {"an option's text as a VALUE after \"--\"", {{"set", "--", "board_name", "--force"}}, "", {record}, EXIT_OK,
         "", "", "QUORIN.CNF", blank_with({{0, "--force"}, {955, "C:\\GEN"}})},
        {"a usage error", {{"get"}}, "", {}, EXIT_ERROR, "",
         "quorin-cnf: get takes NAME and at most one FILE\n" + usage, "QUORIN.CNF", ABSENT},
    };
    // Rows do not depend on each other: each starts in a new directory that holds just what it
    // lists in `before`.
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer reserves terabytes of address space: a program under a limit of it
        // cannot even start.
        if (c.run.memory_limit != 0) continue;
#endif
        // The second directory keeps the test's own input file out of the program's sight. In the
        // same directory, it would be one more existing file that a word on the command line could
        // name.
        test::TempDir dir, harness;
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);  // the other user works in it too
        // Entries are made in the order listed, so a directory has to come before the files inside
        // it.
        for (const Entry& e : c.before) {
            std::string path = dir.file(e.name);
            if (e.directory)
                ASSERT_EQ(mkdir(path.c_str(), e.mode), 0);
            else
                test::file_write(path, e.bytes);
            // The mode is set separately because mkdir applies the umask to the one it is given,
            // and because a file has to be written before it can be made read-only or unreadable.
            ASSERT_EQ(chmod(path.c_str(), e.mode), 0);
        }
        std::string input_path = harness.file("stdin");
        test::file_write(input_path, c.input);
        // A copy, as the table is constant and the path of standard input is known only now.
        test::CnfCommand run = c.run;
        // A path given by the row wins, as in the one that uses a directory for standard input.
        // The pointer borrows from input_path, which has to live until the program has ended.
        if (!run.stdin_path) run.stdin_path = input_path.c_str();

        test::ChildResult r = test::cnf_tool(dir.path(), run);
        EXPECT_EQ(r.exit_status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);

        std::string path = dir.file(c.file);
        // Lets the test read a file that the row made unreadable. Where no file is expected this
        // fails, and the result is not looked at.
        chmod(path.c_str(), 0644);
        if (c.after == ABSENT) {
            EXPECT_NE(access(path.c_str(), F_OK), 0) << "no file may be created";
        } else if (c.after == SAME) {
            // The expected content is looked up by name in what the row put there. A row that
            // expects no change should list the file in `before`, because without a match the
            // comparison is with empty content.
            std::string before;
            for (const Entry& e : c.before)
                if (e.name == c.file) before = e.bytes;
            EXPECT_EQ(test::file_bytes(path), before);
        } else {
            // The whole content is compared, so padding, reserved bytes and length count as much
            // as the value that was set.
            EXPECT_EQ(test::file_bytes(path), c.after);
        }
    }
}

}  // namespace
}  // namespace quorin

// SPDX-License-Identifier: MIT
// --help and --version of every program on the terminal presenter: exactly these arguments,
// alone, answer on standard output without a terminal and end with status 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <quorin/console/version.h>
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace quorin::test {
namespace {

ChildResult run_program(const std::string& name, const std::vector<std::string>& args, const char* output = nullptr,
                        const char* cwd = nullptr) {
    return run_in_child([&] {
        std::string path = QUORIN_BUILD_DIR "/" + name;
        if (cwd && chdir(cwd) != 0) _exit(126);
        std::vector<char*> argv{path.data()};
        std::vector<std::string> copies = args;
        for (auto& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);  // no terminal to take
        if (output) dup2(open(output, O_WRONLY), STDOUT_FILENO);
        execv(path.c_str(), argv.data());
        _exit(127);
    });
}

const char* const PROGRAMS[] = {"quorincfg", "quorin-demo", "quorin-hello-form"};

TEST(ProgramArguments, HelpAndVersionAnswerWithoutATerminal) {
    for (const char* program : PROGRAMS) {
        SCOPED_TRACE(program);
        ChildResult help = run_program(program, {"--help"});
        EXPECT_EQ(help.exit_status, 0);
        EXPECT_EQ(help.out.rfind("Usage: " + std::string(program) + " [--help | --version", 0), 0u) << help.out;
        EXPECT_EQ(help.out.back(), '\n');
        EXPECT_EQ(help.err, "");
        ChildResult version = run_program(program, {"--version"});
        EXPECT_EQ(version.exit_status, 0);
        EXPECT_EQ(version.out, std::string(program) + " " + QUORIN_VERSION + "\n");
        EXPECT_EQ(version.err, "");
    }
}

// Anything else is no request for help: the program goes on to take the terminal (and here,
// without one, refuses). The editor refuses an option it does not know before that (below).
TEST(ProgramArguments, OnlyTheExactArgumentsAloneAnswer) {
    const std::vector<std::string> others[] = {{"--HELP"}, {"-h"}, {"--help", "--version"}, {"--version", "x"}, {"help"}};
    for (const char* program : PROGRAMS) {
        if (std::string(program) == "quorincfg") continue;
        for (const auto& args : others) {
            SCOPED_TRACE(std::string(program) + " " + args[0]);
            ChildResult result = run_program(program, args);
            EXPECT_NE(result.exit_status, 0);
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err.find("This program needs a terminal"), std::string::npos) << result.err;
        }
    }
}

// The editor's command line: --mono and any word that does not begin with "--" go on to the
// terminal (the monochrome set); any other "--" argument, or --help and --version beside
// others, is a usage error before anything is opened, so a typing slip creates no file.
TEST(ProgramArguments, TheEditorRefusesAnOptionItDoesNotKnowAndCreatesNothing) {
    const std::string usage = run_program("quorincfg", {"--help"}).out;
    ASSERT_EQ(usage.rfind("Usage: quorincfg [--help | --version | --mono | MONO]\n", 0), 0u) << usage;
    struct Case {
        std::vector<std::string> args;
        const char* refusal;  // the first line on standard error, nullptr when the editor goes on
    } cases[] = {
        {{"--hlep"}, "quorincfg: unknown option \"--hlep\"\n"},
        {{"--HELP"}, "quorincfg: unknown option \"--HELP\"\n"},
        {{"--"}, "quorincfg: unknown option \"--\"\n"},
        {{"--mono=yes"}, "quorincfg: unknown option \"--mono=yes\"\n"},
        {{"mono", "--colour"}, "quorincfg: unknown option \"--colour\"\n"},
        {{"--\x1b]0;x\a"}, "quorincfg: unknown option \"--\\x1B]0;x\\x07\"\n"},
        {{"--help", "--version"}, "quorincfg: \"--help\" takes no other argument\n"},
        {{"--mono", "--version"}, "quorincfg: \"--version\" takes no other argument\n"},
        {{"--mono"}, nullptr},
        {{"QUORIN.CNF"}, nullptr},
        {{"-h"}, nullptr},
        {{"--mono", "--mono"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        TempDir dir;
        ChildResult result = run_program("quorincfg", c.args, nullptr, dir.path().c_str());
        EXPECT_EQ(result.out, "");
        if (c.refusal) {
            EXPECT_EQ(result.exit_status, 2);
            EXPECT_EQ(result.err, c.refusal + usage) << "the reason, then the usage";
        } else {
            EXPECT_EQ(result.exit_status, 1) << "it went on to take the terminal";
            EXPECT_NE(result.err.find("This program needs a terminal"), std::string::npos) << result.err;
        }
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing is created";
    }
}

// A script that asks for the version on a full disk learns why it got nothing.
TEST(ProgramArguments, AnswerThatCannotBeWrittenIsAFailureWithItsReason) {
    for (const char* program : PROGRAMS) {
        for (const char* argument : {"--version", "--help"}) {
            SCOPED_TRACE(std::string(program) + " " + argument);
            ChildResult result = run_program(program, {argument}, "/dev/full");
            EXPECT_EQ(result.exit_status, 1);
            EXPECT_EQ(result.err, std::string(program) + ": cannot write to standard output: No space left on device\n");
        }
    }
}

}  // namespace
}  // namespace quorin::test

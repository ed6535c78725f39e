// SPDX-License-Identifier: MIT
// --help and --version of every program on the terminal presenter: exactly these arguments,
// alone, answer on standard output without a terminal and end with status 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <quorin/console/version.h>
#include "support/child_process.h"

namespace quorin::test {
namespace {

ChildResult run_program(const std::string& name, const std::vector<std::string>& args, const char* output = nullptr) {
    return run_in_child([&] {
        std::string path = QUORIN_BUILD_DIR "/" + name;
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
// without one, refuses).
TEST(ProgramArguments, OnlyTheExactArgumentsAloneAnswer) {
    const std::vector<std::string> others[] = {{"--HELP"}, {"-h"}, {"--help", "--version"}, {"--version", "x"}, {"help"}};
    for (const char* program : PROGRAMS) {
        for (const auto& args : others) {
            SCOPED_TRACE(std::string(program) + " " + args[0]);
            ChildResult result = run_program(program, args);
            EXPECT_NE(result.exit_status, 0);
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err.find("This program needs a terminal"), std::string::npos) << result.err;
        }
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

// SPDX-License-Identifier: MIT
// Manual pages made from README sections: the conversion of the README's Markdown, and the
// pages as built, read back through man(1).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "man_page.h"

namespace quorin {
namespace {

// Checks the conversion from two ends. Short Markdown snippets are wrapped in a small README,
// converted in memory and searched for the roff they must yield; the built pages are rendered by
// man and compared with the README's own text. For that comparison the Markdown is stripped by
// simple rules apart from the converter, and both sides are brought to one form, so that line
// breaks and capitals do not count. The pages must have been built before the last test runs.
std::string page_of(const std::string& body, const std::string& name = "tool") {
    return man_page_from_markdown("# Top\n\n### " + name + "(1)\n\n" + body + "\n## Next\n\nafter\n", name, "9.8.7")
        .value_or("<no page>");
}

struct Conversion {
    const char* what;
    const char* markdown;
    const char* roff;  // must appear in the page
};

// The expected text may stand anywhere in the page, so a case does not depend on what surrounds
// it. Roff reads a line that begins with a dot or a quote as a request, hence the zero-width \& in
// front of .5 and 'quoted'.
TEST(ManPage, ConvertsTheReadmesMarkdown) {
    const Conversion cases[] = {
        {"code is bold, its minus and backslash escaped", "Run `tool --dir c:\\x` now.",
         "Run \\fBtool \\-\\-dir c:\\ex\\fR now."},
        {"prose keeps its hyphens, escapes its backslash", "set-up in C:\\GEN", "set-up in C:\\eGEN"},
        {"bold", "a **very** short", "a \\fBvery\\fR short"},
        {"code runs on over a line break", "as `{\"a\":\n\"b\"}` here", "\\fB{\"a\":\n\"b\"}\\fR here"},
        {"a text line never starts a request", "x\n.5 and\n'quoted'", "x\n\\&.5 and\n\\&'quoted'"},
        {"characters outside ASCII by their code", "caf\xc3\xa9 \xe2\x94\x80", "caf\\[u00E9] \\[u2500]"},
        {"headings are sections", "#### Exit status\n\ntext", ".SH \"EXIT STATUS\"\n.PP\ntext"},
        {"a term and its indented definition", "`get NAME`\n: Prints one\n  setting.\n",
         ".TP\n\\fBget NAME\\fR\nPrints one\nsetting."},
        {"a list item with its continuation", "- first\n  more\n- second", ".IP \\(bu 2\nfirst\nmore\n.IP \\(bu 2\nsecond"},
        {"table rows tag their other cells; header and rule dropped",
         "| key | does | note |\n|---|---|---|\n| `Esc` | leave | a \\| b |\n| 0 | done |",
         ".TP\n\\fBEsc\\fR\nleave; a | b\n.TP\n0\ndone\n"},
        {"a block keeps its lines", "```\nls -l  # two  spaces\n```", ".RS 4\n.nf\nls \\-l  # two  spaces\n.fi\n.RE"},
        {"the synopsis is not indented", "#### SYNOPSIS\n\n```\ntool [FILE]\n```", ".SH \"SYNOPSIS\"\n.nf\ntool [FILE]\n.fi"},
        {"the name line is plain", "#### NAME\n\n`tool-x` - does it", ".SH \"NAME\"\ntool\\-x \\- does it\n"},
        {"the header names the page and the version", "", ".TH \"TOOL\" \"1\" \"\" \"quorin 9.8.7\" \"User Commands\""},
    };
    for (const Conversion& c : cases) EXPECT_NE(page_of(c.markdown).find(c.roff), std::string::npos) << c.what << "\n" << page_of(c.markdown);
}

// A section ends at the next heading of its own or a higher level: #### Sub stays in, ### tool2(1)
// ends it although its name begins with tool, and ## inside a fenced block is plain text.
TEST(ManPage, TakesExactlyItsOwnSection) {
    std::string readme =
        "### other(1)\n\nforeign\n\n### tool(1)\n\nmine\n\n```\n## not a heading in a block\n```\n\n"
        "#### Sub\n\nstill mine\n\n### tool2(1)\n\nforeign too\n";
    std::string page = man_page_from_markdown(readme, "tool", "1").value();
    EXPECT_NE(page.find("mine"), std::string::npos);
    EXPECT_NE(page.find("## not a heading in a block"), std::string::npos);
    EXPECT_NE(page.find("still mine"), std::string::npos);
    // One search covers the sections on both sides, as "foreign too" contains "foreign".
    EXPECT_EQ(page.find("foreign"), std::string::npos);
    EXPECT_FALSE(man_page_from_markdown(readme, "tool3", "1").has_value());
    EXPECT_FALSE(man_page_from_markdown("### tool(1) and more\n\ntext\n", "tool", "1").has_value());
}

// The built pages read back through man: no warning, and every line of the README's section
// (each table cell on its own) appears in what a reader sees.

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // This text is not empty, so the check that expects no output from man fails instead of
    // passing.
    if (pipe == nullptr) return "<popen failed>";
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    return output;
}

// Words separated by single blanks, in lower case (man prints section headings in capitals).
std::string words(const std::string& text) {
    // The blank at both ends makes a later search match whole words: " set " is not found in "
    // setting ". "  A\tb\n" becomes " a b ", and text without words becomes a single blank.
    std::string out = " ";
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t') {
            if (out.back() != ' ') out += ' ';
        } else {
            out += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    if (out.back() != ' ') out += ' ';
    return out;
}

// What a reader of the README sees of each line of the page's section, without its Markdown.
std::vector<std::string> readme_phrases(const std::string& name) {
    std::ifstream in(std::filesystem::path(QUORIN_SOURCE_DIR) / "README.md");
    std::vector<std::string> phrases;
    bool inside = false;
    int table_row = 0;
    for (std::string line; std::getline(in, line);) {
        // The fourth character of "#### " is not a blank, so subsection headings do not match and
        // stay inside the section.
        if (line.rfind("### ", 0) == 0 || line.rfind("## ", 0) == 0) {
            inside = line == "### " + name + "(1)";
            continue;
        }
        if (!inside || line.rfind("```", 0) == 0) continue;
        std::string plain = line;
        for (std::string mark : {"**", "`"})
            for (std::size_t at; (at = plain.find(mark)) != std::string::npos;) plain.erase(at, mark.size());
        if (plain.rfind("#### ", 0) == 0) plain.erase(0, 5);
        if (plain.rfind("- ", 0) == 0 || plain.rfind(": ", 0) == 0) plain.erase(0, 2);
        // Rows 1 and 2 of a table are its header and rule, which the converter drops too. A line
        // without a leading bar resets the count for the next table.
        table_row = plain.rfind("|", 0) == 0 ? table_row + 1 : 0;
        if (table_row == 0) {
            phrases.push_back(plain);
        } else if (table_row > 2) {
            // Without its first bar, "| 0 | done |" splits into " 0 " and " done "; the closing
            // bar adds no empty cell.
            std::stringstream cells(plain.substr(1));
            for (std::string cell; std::getline(cells, cell, '|');) phrases.push_back(cell);
        }
    }
    return phrases;
}

TEST(ManPage, BuiltPagesRenderWithoutWarningsAndSayWhatTheReadmeSays) {
    for (std::string name : {"quorincfg", "quorin-cnf", "quorin-demo"}) {
        std::string page = std::string(QUORIN_BUILD_DIR) + "/man/" + name + ".1";
        ASSERT_TRUE(std::filesystem::exists(page)) << page;
        // The order of the redirections matters: stderr goes to the pipe first, then stdout to
        // /dev/null. The other way round both would be discarded and warnings would go unseen.
        std::string quiet = " -l '" + page + "' 2>&1 >/dev/null";
        EXPECT_EQ(run("MANWIDTH=80 man --warnings -E UTF-8" + quiet), "") << name;
        // The very wide line keeps man from hyphenating words at the right margin, which would
        // split them for the search.
        std::string shown = words(run("MANWIDTH=4000 man -E ascii -l '" + page + "' 2>/dev/null"));
        std::vector<std::string> phrases = readme_phrases(name);
        // Without this, an unreadable README or a renamed section would give no phrases and the
        // loop below would pass having checked nothing.
        EXPECT_GT(phrases.size(), 20u) << name;
        for (const std::string& phrase : phrases) {
            if (words(phrase) == " ") continue;
            EXPECT_NE(shown.find(words(phrase)), std::string::npos) << name << ": " << phrase;
        }
    }
}

}  // namespace
}  // namespace quorin

// SPDX-License-Identifier: MIT
#include "man_page.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

namespace quorin {
namespace {

using Lines = std::vector<std::string>;

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Changes only ASCII letters and ignores the locale, so the bytes of a UTF-8 sequence pass through
// untouched.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// Strips spaces only; a line holding just a tab is not empty to the callers that test
// trim(...).empty().
std::string trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A code point outside ASCII as groff's \[uXXXX]; `at` moves past the UTF-8 sequence.
std::string unicode_escape(const std::string& text, std::size_t& at) {
    auto lead = std::uint8_t(text[at]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The shift leaves the payload bits of the lead byte: for "é" (C3 A9) the length is 2 and the
    // mask 1F, so cp starts at 3, and the next byte makes it (3 << 6) | 29h = E9h, written
    // \[u00E9].
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length && at + i < text.size(); ++i) cp = (cp << 6) | (std::uint8_t(text[at + i]) & 0x3F);
    // Stops on the last byte of the sequence, because the loop in escape() adds the final step
    // itself.
    at += length - 1;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\[u%04X]", unsigned(cp));
    return buffer;
}

// Characters that roff would read as its own; in code, '-' is the minus of options.
std::string escape(const std::string& text, bool code) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && code)
            out += "\\-";
        else if (std::uint8_t(c) >= 0x80)
            out += unicode_escape(text, at);
        else
            out += c;
    }
    return out;
}

// A roff text line must not start with a control character.
std::string text_line(const std::string& roff) {
    // \& prints nothing but takes the first column, so the dot or quote after it is plain text.
    return starts_with(roff, ".") || starts_with(roff, "'") ? "\\&" + roff : roff;
}

// Table cells between '|'; a '|' inside `code` or written "\|" is part of the cell.
Lines table_cells(const std::string& row) {
    Lines cells;
    std::string cell;
    bool in_code = false;
    // The caller must have checked is_table(): the trimmed row starts with '|', which is dropped
    // here so that it does not yield an empty first cell.
    std::string text = trim(row).substr(1);
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        // The backtick also stays in the cell, since roff_inline() needs it later to set the code
        // in bold.
        if (c == '`') in_code = !in_code;
        if (c == '\\' && text.compare(at, 2, "\\|") == 0) {
            cell += '|';
            ++at;
        } else if (c == '|' && !in_code) {
            // A cell is stored when the '|' that closes it is reached: "| a | b |" gives "a" and
            // "b".
            cells.push_back(trim(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    return cells;
}

// Walks the section's lines with one cursor, at_. block() picks a handler by the look of the
// current line, and the handler writes its roff to out_ and leaves at_ on the first line it did
// not use. Every branch moves at_ forward, which is what ends the loop in write().
class PageWriter {
public:
    PageWriter(const Lines& lines, const std::string& name, const std::string& version) : lines_(lines) {
        out_ << ".\\\" " << name << "(1): made from the README at build time; edit the README, not this file.\n"
             << ".TH \"" << escape(upper(name), true) << "\" \"1\" \"\" \"quorin " << escape(version, false)
             << "\" \"User Commands\"\n";
    }

    std::string write() {
        while (at_ < lines_.size()) block();
        return out_.str();
    }

private:
    // Held by reference, so the caller's lines must outlive the writer.
    const Lines& lines_;
    std::size_t at_ = 0;
    // Title of the latest heading in upper case; block() and fenced() compare it with NAME and
    // SYNOPSIS, so those match however the README capitalises them.
    std::string section_;
    std::ostringstream out_;

    const std::string& line() const { return lines_[at_]; }
    bool more() const { return at_ < lines_.size(); }
    bool is_fence(const std::string& text) const { return starts_with(text, "```"); }
    bool is_table(const std::string& text) const { return starts_with(trim(text), "|"); }
    bool is_item(const std::string& text) const { return starts_with(text, "- "); }
    bool is_definition(const std::string& text) const { return starts_with(text, ": "); }
    bool is_heading(const std::string& text) const { return starts_with(text, "#"); }
    bool ends_paragraph(const std::string& text) const {
        return trim(text).empty() || is_fence(text) || is_table(text) || is_item(text) || is_definition(text) ||
               is_heading(text);
    }

    // The lines of a list item or a definition: its first line, then lines indented under it.
    std::string indented_text(const std::string& first) {
        std::string text = first;
        // Expects at_ on the first line of the item; a blank line or one without the two-space
        // indent ends it.
        for (++at_; more() && starts_with(line(), "  ") && !trim(line()).empty(); ++at_) text += "\n" + trim(line());
        return text;
    }

    // Converted whole, so that `code` may run on over a line break.
    void text(const std::string& markdown) {
        // Inline markup is converted before the split, so text_line() sees each line as roff will
        // read it. Empty text writes no line at all.
        std::istringstream lines(roff_inline(markdown));
        for (std::string each; std::getline(lines, each);) out_ << text_line(each) << "\n";
    }

    void block() {
        const std::string& first = line();
        if (trim(first).empty()) {
            ++at_;
        } else if (is_heading(first)) {
            // The hashes are cut off up to the first space, so "#### Synopsis" becomes "SYNOPSIS";
            // the heading's level makes no difference here.
            section_ = upper(trim(first.substr(first.find(' '))));
            out_ << ".SH \"" << escape(section_, false) << "\"\n";
            ++at_;
        } else if (is_fence(first)) {
            fenced();
        } else if (is_table(first)) {
            table();
        } else if (is_item(first)) {
            out_ << ".IP \\(bu 2\n";
            text(indented_text(first.substr(2)));
        } else if (section_ == "NAME") {
            // A term looks like any paragraph, so only the ": " on the following line tells them
            // apart.
            name_line();
        } else if (at_ + 1 < lines_.size() && is_definition(lines_[at_ + 1])) {
            // .TP takes the next output line as its tag, so the term must be written before its
            // definition.
            out_ << ".TP\n";
            text(first);
            ++at_;
            text(indented_text(line().substr(2)));
        } else {
            paragraph();
        }
    }

    // The NAME line stays plain text ("name \- what it does") for the indexers of manual pages.
    void name_line() {
        std::string plain;
        for (char c : line())
            if (c != '`') plain += c;
        out_ << escape(plain, true) << "\n";
        ++at_;
    }

    void fenced() {
        bool synopsis = section_ == "SYNOPSIS";
        out_ << (synopsis ? ".nf\n" : ".PP\n.RS 4\n.nf\n");
        for (++at_; more() && !is_fence(line()); ++at_) out_ << text_line(escape(line(), true)) << "\n";
        // Steps over the closing fence. If the lines ran out first, at_ ends one past the size,
        // which the '<' tests in more() and write() accept.
        ++at_;
        out_ << (synopsis ? ".fi\n" : ".fi\n.RE\n");
    }

    // Rows after the header and its rule: the first cell tags the rest.
    void table() {
        for (std::size_t row = 0; more() && is_table(line()); ++row, ++at_) {
            // Rows 0 and 1 are the header and the rule under it.
            if (row < 2) continue;
            Lines cells = table_cells(line());
            if (cells.empty()) continue;
            out_ << ".TP\n";
            text(cells[0]);
            std::string rest;
            // Cells "a", "b", "c" give the tag "a" and the text "b; c".
            for (std::size_t i = 1; i < cells.size(); ++i) rest += (i > 1 ? "; " : "") + cells[i];
            text(rest);
        }
    }

    void paragraph() {
        out_ << ".PP\n";
        // The first line is taken without asking ends_paragraph(), so even a stray ": " line is
        // consumed and the cursor advances.
        std::string joined = line();
        for (++at_; more() && !ends_paragraph(line()); ++at_) joined += "\n" + line();
        text(joined);
    }
};

// The lines of the README's "### name(1)" section, up to the next heading of its level or above.
std::optional<Lines> page_lines(const std::string& markdown, const std::string& name) {
    std::istringstream in(markdown);
    Lines lines;
    bool inside = false;
    bool in_fence = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // "#### " does not match "### ", so the page's own sections stay inside it; a '#' line in
        // a fenced block is no heading either.
        bool heading = !in_fence && (starts_with(line, "# ") || starts_with(line, "## ") || starts_with(line, "### "));
        if (heading && inside) break;
        if (starts_with(line, "```")) in_fence = !in_fence;
        if (inside) lines.push_back(line);
        // Set after the push above, which keeps the page's own heading out of its lines.
        if (heading && trim(line) == "### " + name + "(1)") inside = true;
    }
    if (!inside) return std::nullopt;
    return lines;
}

}  // namespace

std::string roff_inline(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t close;
        // A backtick without a partner fails this test and is printed as it stands.
        if (text[at] == '`' && (close = text.find('`', at + 1)) != std::string::npos) {
            out += "\\fB" + escape(text.substr(at + 1, close - at - 1), true) + "\\fR";
            at = close + 1;
        } else if (text.compare(at, 2, "**") == 0 && (close = text.find("**", at + 2)) != std::string::npos) {
            out += "\\fB" + roff_inline(text.substr(at + 2, close - at - 2)) + "\\fR";
            at = close + 2;
        } else {
            // Searching from at + 1 guarantees progress past a lone marker: "a*b" is written as
            // "a", then "*b".
            std::size_t next = text.find_first_of("`*", at + 1);
            if (next == std::string::npos) next = text.size();
            out += escape(text.substr(at, next - at), false);
            at = next;
        }
    }
    return out;
}

std::optional<std::string> man_page_from_markdown(const std::string& markdown, const std::string& name,
                                                  const std::string& version) {
    std::optional<Lines> lines = page_lines(markdown, name);
    if (!lines) return std::nullopt;
    return PageWriter(*lines, name, version).write();
}

}  // namespace quorin

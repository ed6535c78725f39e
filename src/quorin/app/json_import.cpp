// SPDX-License-Identifier: MIT
#include <quorin/app/json_import.h>

#include <cstdint>
#include <tuple>
#include <utility>

#include <quorin/app/cnf_text.h>
#include <quorin/console/utf8.h>

namespace quorin {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr char ENDS_IN_STRING[] = "the text ends inside a string";

class Reader {
public:
    Reader(std::string_view text, const ImportMemberSink& member) : text_(text), member_(member) {}

    ImportRead read() {
        // A byte order mark in front, as some editors write one, is no part of the text.
        if (text_.substr(0, 3) == BYTE_ORDER_MARK) counted_ = at_ = BYTE_ORDER_MARK.size();
        space();
        bool object_found = !end() && text_[at_] == '{';
        if (end()) {
            fail("the text holds no JSON value; expected an object of settings");
        } else if (object_found) {
            object();
        } else {
            value();
        }
        if (result_.error.empty()) {
            space();
            if (at_ < text_.size()) fail("unexpected " + found() + " after the end of the JSON text");
        }
        if (result_.error.empty()) result_.outcome = object_found ? ImportOutcome::OBJECT : ImportOutcome::NOT_OBJECT;
        return std::move(result_);
    }

private:
    static constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

    std::string_view text_;
    const ImportMemberSink& member_;
    std::size_t at_ = 0;
    ImportRead result_;
    // Where messages place a byte offset: the position is counted on from the last one asked
    // for, so that the whole text is counted once however many members it has; an offset
    // before that one is counted again from the start.
    std::size_t counted_ = 0;
    int line_ = 1;
    int column_ = 1;

    bool end() const { return at_ >= text_.size(); }
    char peek() const { return end() ? '\0' : text_[at_]; }

    // Line and column of byte `offset`.
    std::pair<int, int> position(std::size_t offset) {
        if (offset < counted_) {
            counted_ = text_.substr(0, 3) == BYTE_ORDER_MARK ? BYTE_ORDER_MARK.size() : 0;
            line_ = column_ = 1;
        }
        for (; counted_ < offset; ++counted_) {
            auto c = static_cast<unsigned char>(text_[counted_]);
            if (c == '\n') {
                ++line_;
                column_ = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++column_;  // a character begins here; continuation bytes do not count
            }
        }
        return {line_, column_};
    }

    // What stands at the reading position, for "expected ..., found ..." messages.
    std::string found() {
        return end() ? "the end of the text" : character_name(utf8_char(text_, at_));
    }

    // Records the first problem only, placed at the reading position.
    bool fail(const std::string& reason) { return fail_at(at_, reason); }
    bool fail_at(std::size_t offset, const std::string& reason) {
        if (result_.error.empty()) {
            result_.outcome = ImportOutcome::NOT_JSON;
            auto [line, column] = position(offset);
            result_.error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
        }
        return false;
    }

    bool expect(char c, const char* what) {
        space();
        if (peek() == c) {
            ++at_;
            return true;
        }
        return fail(std::string("expected ") + what + ", found " + found());
    }

    void space() {
        while (!end() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) ++at_;
    }

    // The object of settings: every member's name, position and, for a string, its value, each
    // handed out as soon as it is read.
    bool object() {
        ++at_;  // '{'
        space();
        if (peek() == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            ImportMember member{};
            space();
            std::tie(member.line, member.column) = position(at_);
            if (peek() != '"') return fail("expected a setting name in double quotes, found " + found());
            if (!string(&member.name) || !expect(':', "':' after the setting name")) return false;
            space();
            member.is_string = peek() == '"';
            if (!(member.is_string ? string(&member.value) : value())) return false;
            member_(member);
            space();
            if (peek() == '}') {
                ++at_;
                return true;
            }
            if (!expect(',', "',' or '}'")) return false;
        }
    }

    // Any JSON value, checked and passed over. Arrays and objects are walked with a stack of
    // their closing brackets instead of recursion.
    bool value() {
        std::string closers;
        for (;;) {
            space();
            char c = peek();
            if (c == '{' || c == '[') {
                ++at_;
                space();
                char closer = c == '{' ? '}' : ']';
                if (peek() == closer) {
                    ++at_;
                } else {
                    closers += closer;
                    if (closer == '}' && !member_name()) return false;
                    continue;  // the first value inside
                }
            } else if (!scalar()) {
                return false;
            }
            // After a value: close what ends here, then go on after a comma.
            for (;;) {
                if (closers.empty()) return true;
                space();
                if (peek() == closers.back()) {
                    ++at_;
                    closers.pop_back();
                    continue;
                }
                if (!expect(',', closers.back() == '}' ? "',' or '}'" : "',' or ']'")) return false;
                if (closers.back() == '}' && !member_name()) return false;
                break;
            }
        }
    }

    // The name and colon of a member of a nested object.
    bool member_name() {
        space();
        if (peek() != '"') return fail("expected a name in double quotes, found " + found());
        return string(nullptr) && expect(':', "':' after the name");
    }

    bool scalar() {
        char c = peek();
        if (c == '"') return string(nullptr);
        if (c == '-' || is_digit(c)) return number();
        for (std::string_view word : {"true", "false", "null"})
            if (text_.substr(at_, word.size()) == word) {
                at_ += word.size();
                return true;
            }
        return fail("expected a value (a string, number, object, array, true, false or null), found " + found());
    }

    bool digits(const char* after) {
        if (!is_digit(peek())) return fail(std::string("a number needs a digit ") + after + ", found " + found());
        while (is_digit(peek())) ++at_;
        return true;
    }

    bool number() {
        if (peek() == '-') ++at_;
        if (peek() == '0') {
            ++at_;
            if (is_digit(peek())) return fail("a number may not begin with the digit 0 followed by more digits");
        } else if (!digits("after '-'")) {
            return false;
        }
        if (peek() == '.') {
            ++at_;
            if (!digits("after '.'")) return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') ++at_;
            if (!digits("in its exponent")) return false;
        }
        return true;
    }

    // Four hexadecimal digits after "\u"; -1 when they are not there.
    long hex4() {
        if (text_.size() - at_ < 4) return -1;
        long code = 0;
        for (int i = 0; i < 4; ++i) {
            int digit = hex_value(text_[at_ + std::size_t(i)]);
            if (digit < 0) return -1;
            code = code * 16 + digit;
        }
        at_ += 4;
        return code;
    }

    bool unicode_escape(std::string* out) {
        std::size_t start = at_ - 2;  // the backslash
        long code = hex4();
        if (code < 0) return fail_at(start, "\\u must be followed by four hexadecimal digits");
        if (code >= 0xDC00 && code <= 0xDFFF)
            return fail_at(start, "a low surrogate \\uDC00-\\uDFFF must follow a high surrogate \\uD800-\\uDBFF");
        if (code >= 0xD800 && code <= 0xDBFF) {
            long low = text_.substr(at_, 2) == "\\u" ? (at_ += 2, hex4()) : -1;
            if (low < 0xDC00 || low > 0xDFFF)
                return fail_at(start, "a high surrogate \\uD800-\\uDBFF must be followed by a low surrogate \\uDC00-\\uDFFF");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out) utf8_append(*out, char32_t(code));
        return true;
    }

    bool escape(std::string* out) {
        ++at_;  // the backslash
        char c = peek();
        const char* from = "\"\\/bfnrt";
        const char* to = "\"\\/\b\f\n\r\t";
        for (int i = 0; from[i]; ++i)
            if (c == from[i]) {
                ++at_;
                if (out) *out += to[i];
                return true;
            }
        if (c == 'u') {
            ++at_;
            return unicode_escape(out);
        }
        if (end()) return fail(ENDS_IN_STRING);
        return fail_at(at_ - 1, "'\\' followed by " + found() +
                                    " is no escape; the escapes are \\\" \\\\ \\/ \\b \\f \\n \\r \\t and \\uXXXX");
    }

    // The offset of the quote that ends the string whose content begins at `from`, or the
    // end of the text.
    std::size_t string_end(std::size_t from) const {
        while (from < text_.size() && text_[from] != '"') from += text_[from] == '\\' ? 2 : 1;
        return std::min(from, text_.size());
    }

    // A JSON string, decoded into `out`, or only checked when `out` is null. The decoded text
    // is never longer than the string as written, which is reserved for it at once: a value of
    // megabytes is not copied over and over as it grows.
    bool string(std::string* out) {
        ++at_;  // the opening quote
        if (out) out->reserve(out->size() + (string_end(at_) - at_));
        for (;;) {
            if (end()) return fail(ENDS_IN_STRING);
            auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c == '\\') {
                if (!escape(out)) return false;
                continue;
            }
            if (c < 0x20) return fail("control character " + found() + " in a string must be written as an escape");
            Utf8Char ch = utf8_char(text_, at_);
            if (!ch.valid) return fail(found() + " in a string");
            if (out) out->append(text_.substr(at_, ch.length));
            at_ += ch.length;
        }
    }
};

}  // namespace

ImportRead import_json_read(std::string_view text, const ImportMemberSink& member) {
    return Reader(text, member).read();
}

}  // namespace quorin

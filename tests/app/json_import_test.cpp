// SPDX-License-Identifier: MIT
// The import reader: what it keeps of a JSON object, and where and why it refuses a text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quorin/app/json_import.h>

namespace quorin {
namespace {

// Reads `text`, with every member handed out written into `shown`.
ImportRead read_shown(const std::string& text, std::string& shown) {
    // Each member is appended as name@line:column=value and a closing space, for example a@1:2="x"
    // for {"a":"x"}. Appending keeps the order of the calls visible, so the caller must pass an
    // empty `shown`.
    return import_json_read(text, [&](const ImportMember& m) {
        shown += m.name + "@" + std::to_string(m.line) + ":" + std::to_string(m.column) + "=" +
                 (m.is_string ? "\"" + m.value + "\"" : std::string("other")) + " ";
    });
}

// Members come out decoded and in order, each with the line and column (in characters) of its
// name; values other than strings, nested however, are passed over as "other".
TEST(JsonImport, MembersAreDecodedAndPlaced) {
    struct Case {
        const char* what;
        std::string text;
        std::string members;
    };
    const Case cases[] = {
        {"every escape", R"({"a": "q\"\\\/\b\f\n\r\tz\u00e9\ud83d\ude00\u0000!"})",
         std::string("a@1:2=\"q\"\\/\b\f\n\r\tz\xc3\xa9\xf0\x9f\x98\x80") + '\0' + "!\" "},
        {"lines, columns in characters, a byte order mark",
         "\xef\xbb\xbf{\n  \"a\": 1,\n\t\"b\": [true, {\"c\": null}, -0.5e+3],\n  \"\xc3\xa9\": \"x\", \"d\": \"y\"}",
         "a@2:3=other b@3:2=other \xc3\xa9@4:3=\"x\" d@4:13=\"y\" "},
        {"a name given twice", R"({"a":"1","a":{}})", "a@1:2=\"1\" a@1:10=other "},
        {"an empty object", " { } ", ""},
        {"numbers beyond any range", "{\"a\": 1e99999, \"b\": -" + std::string(500, '9') + ".5E-99999}",
         "a@1:2=other b@1:16=other "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string shown;
        ImportRead read = read_shown(c.text, shown);
        // The error text is compared first, so a refused case prints its reason before the outcome
        // and members fail too.
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(read.outcome, ImportOutcome::OBJECT);
        EXPECT_EQ(shown, c.members);
    }
}

// Two kinds of refusal are kept apart here: valid JSON whose outermost value is no object, and
// text that is not JSON at all. Only the second carries a message with a place.
TEST(JsonImport, TextsThatAreNoObjectOfSettingsAreRefusedWithTheirPlace) {
    struct Case {
        std::string text;
        std::string error;  // empty: valid JSON, but no object
    };
    // The column is where reading could not go on: in {"a":1,} the brace after the comma is
    // character 8. At the end of the text it is one past the last character, so {"a":"x gives 8.
    // Faults inside a string point to the start of the bad piece, such as the backslash of an
    // escape, the first half of a surrogate pair or the first byte of a broken UTF-8 sequence. A
    // raw tab is refused inside a string, though it may stand between tokens. The last text is
    // built with its length, 8, because otherwise it would end before the zero byte and be valid.
    const Case cases[] = {
        {"[1, {\"a\": [2]}]", ""},
        {" \"text\" ", ""},
        {"-12.5e3", ""},
        {"null", ""},
        {"{", "line 1, column 2: expected a setting name in double quotes, found the end of the text"},
        {"{\"a\":1,}", "line 1, column 8: expected a setting name in double quotes, found '}'"},
        {"{\"a\" 1}", "line 1, column 6: expected ':' after the setting name, found '1'"},
        {"{\"a\":1 \"b\":2}", "line 1, column 8: expected ',' or '}', found '\"'"},
        {"{\"a\":\"x\"", "line 1, column 9: expected ',' or '}', found the end of the text"},
        {"{\"a\":[", "line 1, column 7: expected a value (a string, number, object, array, true, false or null), "
                      "found the end of the text"},
        {"{\"a\":[1 2]}", "line 1, column 9: expected ',' or ']', found '2'"},
        {"{\"a\":{1:2}}", "line 1, column 7: expected a name in double quotes, found '1'"},
        {"{\"a\":{\"b\" 2}}", "line 1, column 11: expected ':' after the name, found '2'"},
        {"{\"a\":{\"b\":2]}", "line 1, column 12: expected ',' or '}', found ']'"},
        {"{\"a\":tru}", "line 1, column 6: expected a value (a string, number, object, array, true, false or "
                        "null), found 't'"},
        {"{\"a\":-}", "line 1, column 7: a number needs a digit after '-', found '}'"},
        {"{\"a\":01}", "line 1, column 7: a number may not begin with the digit 0 followed by more digits"},
        {"{\"a\":1.}", "line 1, column 8: a number needs a digit after '.', found '}'"},
        {"{\"a\":1e+}", "line 1, column 9: a number needs a digit in its exponent, found '}'"},
        {"{\"a\":\"x", "line 1, column 8: the text ends inside a string"},
        {"{\"a\":\"\\x\"}", "line 1, column 7: '\\' followed by 'x' is no escape; the escapes are \\\" \\\\ \\/ \\b "
                            "\\f \\n \\r \\t and \\uXXXX"},
        {"{\"a\":\"\\u12\"}", "line 1, column 7: \\u must be followed by four hexadecimal digits"},
        {"{\"a\":\"\\udc00\"}", "line 1, column 7: a low surrogate \\uDC00-\\uDFFF must follow a high surrogate "
                                "\\uD800-\\uDBFF"},
        {"{\"a\":\"\\ud800\\u0041\"}", "line 1, column 7: a high surrogate \\uD800-\\uDBFF must be followed by a "
                                       "low surrogate \\uDC00-\\uDFFF"},
        {"{\"a\":\"\t\"}", "line 1, column 7: control character U+0009 in a string must be written as an escape"},
        {"{\"a\":\"\xc0\xaf\"}", "line 1, column 7: byte 0xC0 (not UTF-8) in a string"},
        {"{\"a\":\"\xed\xa0\x80\"}", "line 1, column 7: byte 0xED (not UTF-8) in a string"},
        {"{\"a\":\"\xf0\x9f\"}", "line 1, column 7: byte 0xF0 (not UTF-8) in a string"},
        {"\xc3\xa9", "line 1, column 1: expected a value (a string, number, object, array, true, false or null), "
                     "found U+00E9"},
        {"{}\n\n  {}", "line 3, column 3: unexpected '{' after the end of the JSON text"},
        {" \n ", "line 2, column 2: the text holds no JSON value; expected an object of settings"},
        {std::string("{\"a\":1}\0", 8), "line 1, column 8: unexpected U+0000 after the end of the JSON text"},
    };
    for (const Case& c : cases) {
        // The text itself names the case, as the struct has no separate description.
        SCOPED_TRACE(c.text);
        std::string shown;
        ImportRead read = read_shown(c.text, shown);
        EXPECT_EQ(read.error, c.error);
        // The expected outcome follows from the error column: [1, {"a": [2]}] has an empty one and
        // must give NOT_OBJECT, while a lone { has a message and must give NOT_JSON. The members
        // collected in `shown` are not compared here.
        EXPECT_EQ(read.outcome, c.error.empty() ? ImportOutcome::NOT_OBJECT : ImportOutcome::NOT_JSON);
    }
}

}  // namespace
}  // namespace quorin

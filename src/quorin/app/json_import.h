// SPDX-License-Identifier: MIT
// The text of a quorin-cnf import: one JSON object (RFC 8259) whose members name settings.
//
// The tool reads it with a reader of its own so that it can say in plain words where and why a
// text is not JSON, keep every member in order (a name given twice included) and take time
// linear in the text whatever it holds: values other than strings are checked for their syntax
// only, so no number is ever out of range and no nesting too deep for the stack.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorin {

struct ImportMember {
    std::string name;   // decoded from its JSON string, as UTF-8
    bool is_string;     // the value is a JSON string
    std::string value;  // that string decoded (UTF-8, \u0000 as a NUL byte), when is_string
    int line;           // where the name begins: line and column from 1, counted in characters
    int column;
};

struct ImportRead {
    std::vector<ImportMember> members;  // in the order of the text
    // Empty when the text is one JSON object, else why not: "line 3, column 14: expected ..."
    // for text that is not JSON at all.
    std::string error;
    bool not_object = false;  // the text is JSON, but not an object (error is empty then)
};

ImportRead import_json_read(std::string_view text);

}  // namespace quorin

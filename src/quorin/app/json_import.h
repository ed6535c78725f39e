// SPDX-License-Identifier: MIT
// The text of a quorin-cnf import: one JSON object (RFC 8259) whose members name settings.
//
// The tool reads it with a reader of its own so that it can say in plain words where and why a
// text is not JSON, hand out every member in order (a name given twice included) and take time
// linear in the text whatever it holds: values other than strings are checked for their syntax
// only, so no number is ever out of range and no nesting too deep for the stack.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorin {

struct ImportMember {
    std::string name;   // decoded from its JSON string, as UTF-8
    bool is_string;     // the value is a JSON string
    std::string value;  // that string decoded (UTF-8, \u0000 as a NUL byte), when is_string
    int line;           // where the name begins: line and column from 1, counted in characters
    int column;
};

// What the text is.
enum class ImportOutcome {
    OBJECT,      // one JSON object: every member was handed out
    NOT_OBJECT,  // JSON, but no object
    NOT_JSON,    // no JSON text at all; `error` says where and why
};

struct ImportRead {
    ImportOutcome outcome = ImportOutcome::OBJECT;
    std::string error;  // for NOT_JSON: "line 3, column 14: expected ..."
};

// Called with each member of the object, in the order of the text, as it is read; the members
// are not kept, so that a text of millions of them takes no more memory than one. A text found
// not to be JSON further on may already have handed out members before it.
using ImportMemberSink = std::function<void(const ImportMember&)>;

ImportRead import_json_read(std::string_view text, const ImportMemberSink& member);

}  // namespace quorin

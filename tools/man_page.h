// SPDX-License-Identifier: MIT
// Manual pages made from the README: a section headed "### NAME(1)" is a page, its "####"
// headings are the page's sections. Only the README holds the text, so the page cannot drift
// from it. The Markdown understood is the README's own: paragraphs, `code`, **bold**, fenced
// blocks, lists with "- ", terms followed by ": " definitions, and tables (shown as tagged
// paragraphs: the first column tags the others).
#pragma once

#include <optional>
#include <string>

namespace quorin {

// The page `name` (section 1) in roff for man(7), or nothing when `markdown` has no
// "### name(1)" heading. `version` goes into the page's footer.
std::optional<std::string> man_page_from_markdown(const std::string& markdown, const std::string& name,
                                                  const std::string& version);

// One line of Markdown text as roff text: inline code and bold as bold, backslashes, leading
// dots and characters outside ASCII escaped.
std::string roff_inline(const std::string& text);

}  // namespace quorin

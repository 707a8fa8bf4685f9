#pragma once

#include <string>
#include <utility>
#include <vector>

// The response-header text of a download as scripts read it: a first line
// that starts with "HTTP" as "STATUS", then each "Name: value" line with its
// name in upper case, in the order of the text (a later line of a name
// replaces an earlier one where the caller keeps one value per name). Lines
// end at CR, LF or CR LF; a line without ": " is skipped.
std::vector<std::pair<std::string, std::string>> ParseWWWHeaderText(const std::string& text);

// The charset a Content-Type value names ("text/plain; charset=utf-8" gives
// "utf-8"), without quotes or blanks; "" for none.
std::string WWWCharsetOf(const std::string& contentType);

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Pure string functions on '/'-separated paths. They never touch the file
// system and treat paths as plain bytes.

// a and b joined by exactly one '/' at the joint (an empty side gives the other).
std::string AppendPathName(std::string_view a, std::string_view b);
// path + "." + extension; the path unchanged when the extension is empty.
std::string AppendPathNameExtension(std::string_view path, std::string_view extension);
// The text after the last '.' of the last component; "" when there is none.
std::string GetPathNameExtension(std::string_view path);
// The path without its extension and its '.'.
std::string DeletePathNameExtension(std::string_view path);
// The text before the last '/'; "" when there is none.
std::string DeleteLastPathNameComponent(std::string_view path);
// The text after the last '/'; the whole path when there is none.
std::string GetLastPathNameComponent(std::string_view path);

// The non-empty pieces between separators, in order.
std::vector<std::string> SplitString(const char* characters, size_t length, char separator);
inline std::vector<std::string> SplitString(std::string_view text, char separator)
{
    return SplitString(text.data(), text.size(), separator);
}

// Drops one leading '/' when it is followed by anything but '/'.
std::string StripLeadingSlash(std::string_view path);
// Replaces every backslash by '/' in place; a null string is left alone.
void ConvertSeparatorsToSlashes(char* path);
// Anchored: past the prefix when the string starts with it. Not anchored: past
// the first occurrence of the prefix. Unchanged when not found. Then past every
// following '/'.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool anchored);
// The path without a drive, server or device prefix of Windows-style paths.
std::string StripRootPrefix(std::string_view path);
// A relative path without ".", ".." pairs and repeated separators; it never
// starts with '/'.
std::string CanonicalizeRelativePath(std::string_view path);

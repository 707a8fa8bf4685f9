#pragma once

#include <string>

// Small file operations by path on file-system entries. Each answers by its
// result and never throws.

// An existing entry: whether it is a directory. A missing one is created as a
// directory.
bool EnsureDirectory(const char* path);
// An existing entry: whether it is not a directory. A missing one is created
// as a file.
bool EnsureFile(const char* path);
// Deletes an existing entry (recursively when asked); a missing one gives false.
bool DeleteEntry(const char* path, bool recursive);
// Moves a file or directory. The destination's parent must be an existing
// directory; an existing directory as destination is refused, except for a
// rename of the entry itself that changes only the case of its name.
bool MoveEntry(const char* from, const char* to);
// The application bundle's contents folder, as the file system gives it.
std::string GetApplicationContentsPath();

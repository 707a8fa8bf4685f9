#pragma once

#include <cstddef>
#include <string>

// Files that are replaced whole. A reader sees either the old contents or the
// new, never a mix, also when the process dies or the machine loses power in
// the middle of a write.

// The temporary file a write goes through: the path followed by ".tmp".
std::string GetAtomicWriteTempPath(const std::string& path);

// Creates the parent folders, writes the bytes to the temporary file, flushes
// it to the disk, renames it over `path` and flushes the folder. On failure the
// temporary file is removed, the file at `path` is left as it was and `error`
// (when given) says which step failed and why.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* error);

enum ReadWholeFileResult
{
    kReadWholeFileOK,
    kReadWholeFileMissing,
    kReadWholeFileFailed,
};

// Reads the whole file into `contents`; on failure `error` says why.
ReadWholeFileResult ReadWholeFile(const std::string& path, std::string& contents, std::string* error);

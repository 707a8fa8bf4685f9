#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

// Common questions by path. Each call builds its entry (and accessor) on the
// stack; failures are results.

// The path, made absolute, exists and is not a directory.
bool IsFileCreated(const char* path);
// The path, made absolute, exists and is a directory.
bool IsDirectoryCreated(const char* path);
bool IsAbsoluteFilePath(const char* path);
std::string PathToAbsolutePath(const char* path);
// Inserts the paths of the directory's items; a missing directory adds
// nothing. Always true.
bool GetFolderContents(const char* path, std::set<std::string>& paths);
// The whole file as a string. False (and the string untouched) when the file
// cannot be opened; false and an empty string when it cannot be read whole.
bool ReadStringFromFile(std::string* output, const char* path);
// Creates or truncates the file with the bytes; true when every byte was
// written and the file closed cleanly.
bool WriteBytesToFile(const void* data, size_t size, const char* path);
// Reads exactly `size` bytes at `position`; a short read is a failure.
bool ReadFromFile(const char* path, void* buffer, uint64_t position, uint64_t size);
bool DeleteFileOrDirectory(const char* path);
// Creates one directory (no parents); prints "CreateDirectory '%s' failed: %s"
// when that fails.
bool CreateDirectory(const char* path);
// 0 when unknown.
uint64_t GetFileLength(const char* path);
bool SetFileFlags(const char* path, uint32_t mask, uint32_t value);
bool IsFileLocked(const char* path);

inline bool IsFileCreated(const std::string& path)
{
    return IsFileCreated(path.c_str());
}
inline bool IsDirectoryCreated(const std::string& path)
{
    return IsDirectoryCreated(path.c_str());
}
inline bool CreateDirectory(const std::string& path)
{
    return CreateDirectory(path.c_str());
}

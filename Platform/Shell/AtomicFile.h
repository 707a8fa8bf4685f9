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
// temporary file is removed, the file at `path` is left as it was, `error`
// (when given) says which step failed and why, and errno holds the cause.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* error);

// The previous contents kept by WriteFileKeepingBackup: the path followed by
// ".bak".
std::string GetBackupPath(const std::string& path);

// WriteFileAtomically that first keeps the file it replaces as the backup:
// the new file is written and flushed, the old one becomes the backup (a
// hard link, so the path never goes missing), then the new one takes its
// place. A failure to keep the backup leaves the old backup and is not an
// error of the write.
bool WriteFileKeepingBackup(const std::string& path, const void* data, size_t size, std::string* error);

// Moves a damaged file out of the way under a name of its own,
// "<path>.damaged" (or "<path>.damaged-2" ... when that is taken), so that
// nothing written later replaces it. False (and `error` set) when it could
// not be moved; the file is then still at `path`.
bool KeepDamagedFile(const std::string& path, std::string& outKeptAs, std::string* error);

enum ReadWholeFileResult
{
    kReadWholeFileOK,
    kReadWholeFileMissing,
    kReadWholeFileFailed,
};

// Reads the whole file into `contents`; on failure `error` says why.
ReadWholeFileResult ReadWholeFile(const std::string& path, std::string& contents, std::string* error);

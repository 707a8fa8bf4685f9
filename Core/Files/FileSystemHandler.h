#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Allocator/STLAllocator.h"
#include "Core/Utilities/DateTime.h"

class FileSystemEntry;

// Longest path an entry or an enumeration item holds, without the terminator.
enum
{
    kFileSystemMaxPathLength = 1039,
    kFileSystemPathBufferSize = kFileSystemMaxPathLength + 1,
};

// Open modes shared by every handler, FileAccessor and File.
enum FileOpenMode
{
    kFileOpenRead = 0,
    kFileOpenWrite = 1,     // create or truncate
    kFileOpenReadWrite = 2, // create when missing
    kFileOpenAppend = 3,    // create when missing, position at the end
};

// Seek origins; any other value means the start.
enum FileSeekOrigin
{
    kFileSeekBegin = 1,
    kFileSeekCurrent = 2,
    kFileSeekEnd = 3,
};

// Enumeration flags: each set bit removes a kind of item.
enum FileEnumerateFlags : uint32_t
{
    kEnumerateSkipHiddenFiles = 0x02,
    kEnumerateSkipHiddenDirectories = 0x04,
    kEnumerateSkipFiles = 0x08,
    kEnumerateSkipDirectories = 0x10,
    kEnumerateSkipDotNames = 0x20,
};

// File attribute bits of SetFlags: either one stands for "do not back up".
enum FileAttributeFlags : uint32_t
{
    kFileFlagDontBackup = 0x1,
    kFileFlagDontBackupAlt = 0x8,
};

// One item of an enumeration.
struct FileEntryInfo
{
    char path[kFileSystemPathBufferSize] = {};
    DateTime lastModified;
    bool isDirectory = false;
    bool isSymLink = false;
    bool isHidden = false;
};

typedef std::vector<FileEntryInfo, stl_allocator<FileEntryInfo, kMemDynamicArray>> FileEntryInfoList;

// Whether an item of the given kind survives the enumeration flags. `name` is
// the item's last path component.
bool FileEntryPassesFlags(const FileEntryInfo& item, const char* name, uint32_t flags);

// File I/O on an entry bound to this handler. Every answer is a result, never
// an exception; the defaults answer failure so that a handler overrides only
// what it serves.
class FileAccessorHandler
{
public:
    virtual ~FileAccessorHandler() = default;

    // Stores the open file in the entry and binds the entry to this handler.
    virtual bool Open(FileSystemEntry& entry, int mode, int flags);
    virtual bool Read(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
    virtual bool ReadAtCurrent(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead);
    virtual bool Write(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten);
    virtual bool WriteAtCurrent(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten);
    virtual bool Close(FileSystemEntry& entry);
    virtual bool Seek(FileSystemEntry& entry, uint64_t offset, int origin);
    virtual uint64_t Position(FileSystemEntry& entry);
    virtual bool SetLength(FileSystemEntry& entry, uint64_t length);
    // 0 when unknown.
    virtual uint64_t Size(FileSystemEntry& entry);
};

// A file system the layer routes paths to: file I/O plus the path operations.
class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool HandlesPath(const char* path) const = 0;
    virtual std::string ToAbsolutePath(const char* path) const;
    virtual bool IsAbsolutePath(const char* path) const;
    // Sets the entry's handler and accessor; a redirecting handler may
    // rewrite the path first and hand the entry on.
    virtual void BindEntry(FileSystemEntry& entry);
    // Called when an entry bound to this handler is destroyed.
    virtual void ReleaseEntry(FileSystemEntry& entry);
    virtual const char* Name() const = 0;
    virtual bool GetParent(const char* path, std::string& parent) const;
    virtual const char* LastPathComponent(const char* path) const;
    virtual bool IsDirectory(const FileSystemEntry& entry) const;
    virtual bool IsSymLink(const FileSystemEntry& entry) const;
    // The zero DateTime when unknown.
    virtual DateTime LastModified(const FileSystemEntry& entry) const;
    virtual bool IsLocked(const FileSystemEntry& entry) const;
    virtual bool SetFlags(const FileSystemEntry& entry, uint32_t mask, uint32_t value);
    virtual bool CreateAsFile(const FileSystemEntry& entry);
    virtual bool CreateAsDirectory(const FileSystemEntry& entry);
    virtual bool Delete(const FileSystemEntry& entry, bool recursive);
    virtual bool DeleteRecursively(const FileSystemEntry& entry);
    virtual bool ResolveSymLink(const FileSystemEntry& entry, FileSystemEntry& target) const;
    // Both entries are bound to this handler.
    virtual bool Copy(const FileSystemEntry& source, const FileSystemEntry& destination);
    virtual bool Move(const FileSystemEntry& source, const FileSystemEntry& destination);
    // Appends the items of the entry's directory to `items`.
    virtual bool Enumerate(const FileSystemEntry& entry, FileEntryInfoList& items, bool recursive, uint32_t flags);
    virtual bool Exists(const FileSystemEntry& entry) const;

    // Whether the two entries of this handler name the same item or one lies
    // inside the other, so that replacing one would destroy the other. The
    // default compares the absolute paths lexically, case-sensitively.
    virtual bool EntriesOverlap(const FileSystemEntry& a, const FileSystemEntry& b) const;
};

// Resolves ".", ".." and repeated separators without touching the disk; ".."
// above the root of an absolute path is dropped.
std::string NormalizePathLexically(const std::string& path);

// True when `inner` equals `outer` or lies below it; both are '/'-separated
// paths already brought to one canonical form.
bool PathIsSameOrInside(const std::string& inner, const std::string& outer);

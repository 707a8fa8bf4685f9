/*
 * Answers path questions and moves whole files or byte ranges for callers that hold only a path.
 * Queries build a FileSystemEntry on the stack and ask it, while transfers go through a
 * FileAccessor that is opened and closed within the same call. Functions that need the global file
 * system fetch it on each call and handle it being null.
 */
#include "Core/Files/FileUtilities.h"

#include <new>

#include "Core/Files/FileAccessor.h"
#include "Core/Files/FileSystem.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Logging/LogAssert.h"

namespace
{
std::string AbsolutePathOf(const char* path)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    // Without a file system the path comes back as given. A null path becomes an empty string, so
    // the result can be used without a null check.
    if (fileSystem == nullptr || path == nullptr)
        return path != nullptr ? std::string(path) : std::string();
    return fileSystem->ToAbsolutePath(path);
}
} // namespace

bool IsFileCreated(const char* path)
{
    const FileSystemEntry entry(AbsolutePathOf(path).c_str());
    return entry.Exists() && !entry.IsDirectory();
}

bool IsDirectoryCreated(const char* path)
{
    const FileSystemEntry entry(AbsolutePathOf(path).c_str());
    return entry.Exists() && entry.IsDirectory();
}

bool IsAbsoluteFilePath(const char* path)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    return fileSystem != nullptr && fileSystem->IsAbsolutePath(path);
}

std::string PathToAbsolutePath(const char* path)
{
    return AbsolutePathOf(path);
}

bool GetFolderContents(const char* path, std::set<std::string>& paths)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    if (fileSystem == nullptr)
        return true;
    FileEntryInfoList items;
    // Lists direct items only. The set is added to, not cleared, and items gathered before a
    // listing stops early are still inserted.
    fileSystem->Enumerate(path, items, false, 0);
    for (const FileEntryInfo& item : items)
        paths.insert(item.path);
    return true;
}

bool ReadStringFromFile(std::string* output, const char* path)
{
    if (output == nullptr)
        return false;
    FileSystemEntry entry(path);
    const uint64_t size = entry.Size();
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileOpenRead))
        return false;

    // The size comes from outside: a length the process cannot hold fails.
    try
    {
        output->assign(static_cast<size_t>(size), '\0');
    }
    catch (const std::bad_alloc&)
    {
        output->clear();
        return false;
    }
    catch (const std::length_error&)
    {
        output->clear();
        return false;
    }
    uint64_t count = 0;
    bool ok = true;
    // An empty file skips the read: a read at the current position that gets no bytes can report
    // failure, as LocalFileSystemPosix::ReadAtCurrent does.
    if (size != 0)
        ok = accessor.ReadAtCurrent(size, output->data(), &count);
    accessor.Close();
    // The size was taken before the open, so the file may have shrunk since. With size 100 and
    // count 60 the string would end in 40 zero bytes, hence the failure.
    if (!ok || count != size)
    {
        output->clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* data, size_t size, const char* path)
{
    FileAccessor accessor;
    if (!accessor.OpenPath(path, kFileOpenWrite))
        return false;
    uint64_t count = 0;
    const bool written = accessor.WriteAtCurrent(size, data, &count);
    // A close that fails (a full disk flushing the last block) loses data too.
    const bool closed = accessor.Close();
    return written && count == size && closed;
}

bool ReadFromFile(const char* path, void* buffer, uint64_t position, uint64_t size)
{
    FileAccessor accessor;
    if (!accessor.OpenPath(path, kFileOpenRead))
        return false;
    uint64_t count = 0;
    const bool ok = accessor.Read(position, size, buffer, &count);
    accessor.Close();
    return ok && count == size;
}

bool DeleteFileOrDirectory(const char* path)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    return fileSystem != nullptr && fileSystem->Delete(path, true);
}

bool CreateDirectory(const char* path)
{
    const FileSystemEntry entry(path);
    // An existing directory counts as success; an existing file in its place fails without a
    // message.
    if (entry.Exists())
        return entry.IsDirectory();
    if (entry.CreateAsDirectory())
        return true;
    FileSystem* fileSystem = GetFileSystemPtr();
    const std::string absolute = AbsolutePathOf(path);
    const std::string reason = fileSystem != nullptr ? fileSystem->LastErrorText() : std::string();
    PrintConsole("CreateDirectory '%s' failed: %s\n", absolute.c_str(), reason.c_str());
    return false;
}

uint64_t GetFileLength(const char* path)
{
    FileSystemEntry entry(path);
    return entry.Size();
}

bool SetFileFlags(const char* path, uint32_t mask, uint32_t value)
{
    const FileSystemEntry entry(path);
    return entry.SetFlags(mask, value);
}

bool IsFileLocked(const char* path)
{
    const FileSystemEntry entry(path);
    return entry.IsLocked();
}

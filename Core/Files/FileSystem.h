#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Allocator/STLAllocator.h"
#include "Core/Files/FileSystemHandler.h"

class LocalFileSystemiPhone;

// The one file system layer of the process. It owns the local handler (the
// default for every path) and the in-memory handler, keeps the mounted
// handlers and the current directory. It takes no lock: mounting and the
// current directory change only at start-up, shutdown and by the mount calls.
class FileSystem
{
public:
    FileSystem();
    ~FileSystem();

    // Appends a non-null handler; later mounts take precedence.
    void Mount(FileSystemHandler* handler);
    // Removes every occurrence, keeping the order of the rest.
    void Unmount(FileSystemHandler* handler);
    bool IsMounted(const FileSystemHandler* handler) const;
    // Mounts the in-memory handler unless it is mounted already.
    void MountMemoryFileSystem();

    // Mounted handlers from the last mounted to the first, else the local one.
    FileSystemHandler* HandlerForPath(const char* path) const;

    std::string ToAbsolutePath(const char* path) const;
    bool IsAbsolutePath(const char* path) const;

    std::string GetCurrentDirectory() const;
    // Returns the previous current directory. A path longer than the entry
    // limit is refused and the current directory stays.
    std::string SetCurrentDirectory(const char* path);

    bool Enumerate(const char* path, FileEntryInfoList& items, bool recursive, uint32_t flags);
    bool Delete(const char* path, bool recursive);
    // Creates every missing level of the path; always true.
    bool CreateDirectoryPath(const char* path);

    std::string GetApplicationContentsPath() const;
    std::string LastErrorText() const;
    LocalFileSystemiPhone* GetLocalFileSystem() const { return m_Local; }
    // The in-memory handler (a MemoryFileSystem); routed only while mounted.
    FileSystemHandler* GetMemoryFileSystem() const { return m_Memory; }

    // Called after an entry of the in-memory handler was deleted: unmounts it
    // once it holds nothing but its root.
    void UnmountMemoryFileSystemIfEmpty();

private:
    typedef std::vector<FileSystemHandler*, stl_allocator<FileSystemHandler*, kMemFile>> HandlerList;

    LocalFileSystemiPhone* m_Local = nullptr;
    FileSystemHandler* m_Memory = nullptr;
    HandlerList m_Mounted;
};

// Builds and publishes the process-wide file system; RuntimeInitialize calls it.
void CreateFileSystem();
// Destroys it; RuntimeCleanup calls it.
void DestroyFileSystem();
// The process-wide file system; it must exist.
FileSystem& GetFileSystem();
// The current directory without a copy, for the local handler's hot paths.
const char* GetFileSystemCurrentDirectoryText();
// The file system, or null before CreateFileSystem and after DestroyFileSystem.
FileSystem* GetFileSystemPtr();

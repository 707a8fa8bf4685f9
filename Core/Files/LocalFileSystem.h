#pragma once

#include <string>

#include "Core/Files/FileSystemHandler.h"

// The local disk handler: adds where the application's folders are.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual std::string GetApplicationBundlePath() const = 0;
    virtual std::string GetApplicationContentsPath() const = 0;
    virtual std::string GetManagedFolderPath() const = 0;
    virtual std::string GetDataFolderPath() const = 0;
    virtual std::string GetCachesFolderPath() const = 0;
    virtual std::string GetUserConfigFolder() = 0;
    virtual std::string CreateUserConfigFolder() = 0;
    virtual std::string LastErrorText() const = 0;
};

// Files through buffered stdio streams and the POSIX file calls. Stateless:
// all state lives in the entries it serves. A relative path is taken from the
// file system's current directory when one is set, so that every operation
// agrees with ToAbsolutePath.
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    bool Open(FileSystemEntry& entry, int mode, int flags) override;
    bool Read(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool ReadAtCurrent(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool WriteAtCurrent(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, uint64_t offset, int origin) override;
    uint64_t Position(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t Size(FileSystemEntry& entry) override;

    bool HandlesPath(const char* path) const override;
    std::string ToAbsolutePath(const char* path) const override;
    bool IsAbsolutePath(const char* path) const override;
    const char* Name() const override { return "Local"; }
    bool GetParent(const char* path, std::string& parent) const override;
    bool IsDirectory(const FileSystemEntry& entry) const override;
    bool IsSymLink(const FileSystemEntry& entry) const override;
    DateTime LastModified(const FileSystemEntry& entry) const override;
    bool IsLocked(const FileSystemEntry& entry) const override;
    bool SetFlags(const FileSystemEntry& entry, uint32_t mask, uint32_t value) override;
    bool CreateAsFile(const FileSystemEntry& entry) override;
    bool CreateAsDirectory(const FileSystemEntry& entry) override;
    bool Delete(const FileSystemEntry& entry, bool recursive) override;
    bool ResolveSymLink(const FileSystemEntry& entry, FileSystemEntry& target) const override;
    bool Copy(const FileSystemEntry& source, const FileSystemEntry& destination) override;
    bool Move(const FileSystemEntry& source, const FileSystemEntry& destination) override;
    bool Enumerate(const FileSystemEntry& entry, FileEntryInfoList& items, bool recursive, uint32_t flags) override;
    bool Exists(const FileSystemEntry& entry) const override;
    // Compares the real locations (links and "." / ".." resolved).
    bool EntriesOverlap(const FileSystemEntry& a, const FileSystemEntry& b) const override;
};

// The application folders of this platform (see PlatformFolders.h).
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    std::string GetApplicationBundlePath() const override;
    std::string GetApplicationContentsPath() const override;
    std::string GetManagedFolderPath() const override;
    std::string GetDataFolderPath() const override;
    std::string GetCachesFolderPath() const override;
    std::string GetUserConfigFolder() override;
    // HOME joined with ".config/velko3d", created (0700) when missing; empty
    // when HOME is not set.
    std::string CreateUserConfigFolder() override;
    // The platform gives no error text.
    std::string LastErrorText() const override { return std::string(); }
};

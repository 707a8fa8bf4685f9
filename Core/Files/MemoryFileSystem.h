#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/MemoryLabels.h"
#include "Core/Allocator/STLAllocator.h"
#include "Core/Files/FileSystemHandler.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/ThreadSharedObject.h"

// The bytes of one memory file, shared by the file system node and every open
// file by reference count. Every operation takes the data's own mutex, so open
// files of one node may be used from different threads. Bytes past the end
// that a write or a length change brings into the file read as zeros.
class MemoryFileData : public ThreadSharedObject
{
public:
    // `label` is the one the object itself was allocated with.
    explicit MemoryFileData(MemLabelIdentifier label) : m_Label(label) {}

    // The whole content, contiguous; null when empty (or when no room could
    // be had for a copy). The mutex stays held until UnlockData.
    virtual void* LockData() = 0;
    virtual void UnlockData(void* data) = 0;
    // Counts of bytes moved; a write that cannot get memory writes less.
    virtual uint64_t Read(uint64_t position, uint64_t size, void* destination) = 0;
    virtual uint64_t Write(uint64_t position, uint64_t size, const void* source) = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;

    // Drops one reference; the last one destroys the data.
    void Release() { SharedObjectRelease(this, m_Label); }
    MemLabelIdentifier GetLabel() const { return m_Label; }

protected:
    MemLabelIdentifier m_Label;
    Mutex m_Mutex;
};

// One contiguous buffer, possibly the caller's own (used in place).
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // With a buffer and a size the buffer is used in place, without a copy;
    // it becomes this object's (freed with `label`) only with takeOwnership.
    // Without a buffer, `size` bytes are reserved.
    SingleBlockMemoryFileData(MemLabelIdentifier label, void* buffer, uint64_t size, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    void* LockData() override;
    void UnlockData(void* data) override;
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    // Storage not owned is never grown: a write is cut at its end.
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;

private:
    bool Reserve(uint64_t capacity);

    uint8_t* m_Bytes = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Capacity = 0;
    bool m_Owned = true;
};

// Fixed-size blocks allocated on first write, so large files never need one
// contiguous buffer. A block never written reads as zeros.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    enum
    {
        kDefaultBlockSize = 4096,
        kReservedBlockEntries = 64,
    };

    MultiBlocksMemoryFileData(MemLabelIdentifier label, uint64_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    void* LockData() override;
    void UnlockData(void* data) override;
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;

    // Entries of the block list and how many of them hold a block.
    uint64_t GetBlockEntryCount();
    uint64_t GetAllocatedBlockCount();

private:
    bool ResizeBlockList(uint64_t count);

    uint64_t m_BlockSize;
    uint8_t** m_Blocks = nullptr;
    uint64_t m_BlockCount = 0;
    uint64_t m_BlockCapacity = 0;
    uint64_t m_Size = 0;
};

// An open file of any kind the handlers keep behind an entry.
class IFile : public NonCopyable
{
public:
    virtual ~IFile() {}
    virtual bool IsValid() const = 0;
    virtual bool Close() = 0;
    virtual bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool ReadAtCurrent(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Write(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool WriteAtCurrent(uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Seek(uint64_t offset, int origin) = 0;
    virtual uint64_t Position() const = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() const = 0;
};

// One open memory file: a reference to the data, the open mode and the
// position. Belongs to one user at a time.
class MemoryFile : public IFile
{
public:
    // Takes a reference of `data`, or makes new empty data with `label`.
    MemoryFile(MemoryFileData* data, int mode, MemLabelIdentifier label);
    ~MemoryFile() override;

    bool IsValid() const override { return m_Data != nullptr; }
    bool Close() override;
    bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool ReadAtCurrent(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool WriteAtCurrent(uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // A target past the end fails and leaves the position.
    bool Seek(uint64_t offset, int origin) override;
    uint64_t Position() const override { return m_Position; }
    bool SetLength(uint64_t length) override;
    uint64_t Size() const override;

private:
    MemoryFileData* m_Data = nullptr;
    int m_Mode;
    uint64_t m_Position = 0;
};

// Whole files and directories kept in memory under paths that contain the
// prefix ("mem:" for the file system's instance). Keys are the text after
// the prefix without leading '/', with ASCII letters made small: names are
// case-insensitive. One mutex guards the node map and node states.
class MemoryFileSystem : public FileSystemHandler
{
public:
    // One trailing '/' of the prefix is dropped ("mem:/" gives "mem:").
    explicit MemoryFileSystem(const char* prefix);
    ~MemoryFileSystem() override;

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
    const char* Name() const override { return "Memory"; }
    bool GetParent(const char* path, std::string& parent) const override;
    bool IsDirectory(const FileSystemEntry& entry) const override;
    DateTime LastModified(const FileSystemEntry& entry) const override;
    bool IsLocked(const FileSystemEntry& entry) const override;
    bool CreateAsFile(const FileSystemEntry& entry) override;
    bool CreateAsDirectory(const FileSystemEntry& entry) override;
    bool Delete(const FileSystemEntry& entry, bool recursive) override;
    bool DeleteRecursively(const FileSystemEntry& entry) override;
    bool Enumerate(const FileSystemEntry& entry, FileEntryInfoList& items, bool recursive, uint32_t flags) override;
    bool Exists(const FileSystemEntry& entry) const override;
    // Compares keys, so names differing only in case overlap.
    bool EntriesOverlap(const FileSystemEntry& a, const FileSystemEntry& b) const override;

    // Publishes a buffer as the file at `path` without copying it (a missing
    // node is made). With takeOwnership the buffer must come from the "File"
    // label, which frees it. False only for the root, which stays a directory.
    bool SetFileData(const char* path, void* buffer, uint64_t size, bool takeOwnership);
    // Only the root is left.
    bool IsEmpty() const;

    std::string KeyOf(const char* path) const;
    const std::string& GetPrefix() const { return m_Prefix; }

private:
    enum NodeState
    {
        kNodeOpenForReading = 1,
        kNodeOpenForWriting = 2,
        kNodeNotOpen = 8,
    };

    struct Node
    {
        MemoryFileData* data = nullptr; // null for a directory
        DateTime lastModified;
        int state = kNodeNotOpen;
    };

    typedef std::map<std::string, Node*, std::less<std::string>, stl_allocator<std::pair<const std::string, Node*>, kMemFile>> NodeMap;

    Node* FindNode(const std::string& key) const;
    Node* AddNode(const std::string& key, MemoryFileData* data);
    void EraseNode(NodeMap::iterator it);

    NodeMap m_Nodes;
    mutable Mutex m_Lock;
    std::string m_Prefix;
};

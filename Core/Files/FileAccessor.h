#pragma once

#include <cstdint>

#include "Core/Files/FileSystemEntry.h"

// Holds one open file of any handler through its own entry. Closes the entry
// when destroyed after an open was requested.
class FileAccessor
{
public:
    FileAccessor() = default;
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // Opens a copy of the entry (bound again by its handler) in an open mode.
    bool Open(const FileSystemEntry& entry, int mode, int flags = 0);
    bool OpenPath(const char* path, int mode, int flags = 0);
    // True when no open was requested.
    bool Close();

    bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool ReadAtCurrent(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten);
    bool WriteAtCurrent(uint64_t size, const void* data, uint64_t* bytesWritten);
    bool Seek(uint64_t offset, int origin);
    uint64_t Position();
    bool SetLength(uint64_t length);
    uint64_t Size();

    FileSystemEntry& Entry() { return m_Entry; }
    const FileSystemEntry& Entry() const { return m_Entry; }

private:
    FileSystemEntry m_Entry;
    bool m_Opened = false;
};

// Streams the bytes of one file into another (created or truncated) through
// two accessors with one buffer of at most 64 KiB.
bool CopyFileBytes(const FileSystemEntry& source, const FileSystemEntry& destination);

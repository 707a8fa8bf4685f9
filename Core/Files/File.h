#pragma once

#include <cstdint>

#include "Core/Files/FileSystemHandler.h"

class FileAccessor;
class FileSystemEntry;

// Behaviour flags of File::Open.
enum FileOpenBehaviour
{
    kFileOpenNoRetry = 0,
    // Retries a failing open: five attempts 0.2 s apart.
    kFileOpenRetryOnFailure = 0x2,
};

// The engine's file object: owns an entry and an accessor on the heap (so the
// object stays small) and keeps the position after the last transfer.
// Failures are results; the only report is a failing close.
class File
{
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // `permission` is an open mode (FileOpenMode).
    bool Open(const char* path, int permission, int behaviour = kFileOpenNoRetry);
    bool OpenEntry(const FileSystemEntry& entry, int permission, int behaviour = kFileOpenNoRetry);
    // Reports "Closing file <path>" when the close fails.
    bool Close();

    // Reads at the current position; returns the count read.
    uint64_t Read(void* buffer, uint64_t size);
    uint64_t ReadAt(uint64_t position, void* buffer, uint64_t size);
    // True when all `size` bytes were written.
    bool Write(const void* data, uint64_t size);
    bool WriteAt(uint64_t position, const void* data, uint64_t size);

    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }
    uint64_t GetPosition() const { return m_Position; }

private:
    void Release();

    FileSystemEntry* m_Entry = nullptr;
    FileAccessor* m_Accessor = nullptr;
    uint64_t m_Position = 0;
};

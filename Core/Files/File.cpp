/*
 * Wraps an entry and its accessor as one file object. Opening allocates both, transfers go through
 * the accessor and add the bytes really moved to the recorded position, and closing frees both. A
 * failed open frees them too, and transfers on a file that is not open return zero or false.
 */
#include "Core/Files/File.h"

#include <string>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/FileAccessor.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Threads/Thread.h"

namespace
{
const int kOpenAttempts = 5;
const double kOpenRetryDelaySeconds = 0.2;
} // namespace

File::~File()
{
    Close();
}

void File::Release()
{
    // The accessor closes its entry when destroyed; nothing is reported.
    VELKO_DELETE(m_Accessor, kMemResource);
    VELKO_DELETE(m_Entry, kMemResource);
}

bool File::Open(const char* path, int permission, int behaviour)
{
    const FileSystemEntry entry(path);
    return OpenEntry(entry, permission, behaviour);
}

bool File::OpenEntry(const FileSystemEntry& entry, int permission, int behaviour)
{
    // Reopening drops the earlier file first, without reporting a failing close.
    Release();
    m_Position = 0;
    m_Entry = VELKO_NEW(FileSystemEntry, kMemResource)(entry);
    m_Accessor = VELKO_NEW(FileAccessor, kMemResource)();

    const int attempts = (behaviour & kFileOpenRetryOnFailure) ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        // Sleeps only between attempts, so five failures block the caller for about 4 x 0.2 = 0.8
        // seconds.
        if (attempt > 0)
            Thread::Sleep(kOpenRetryDelaySeconds);
        if (m_Accessor->Open(*m_Entry, permission, 0))
            return true;
    }
    Release();
    return false;
}

bool File::Close()
{
    bool result = true;
    // The accessor is closed explicitly because its destructor discards the result. The entry must
    // outlive this step, as the message takes its path.
    if (m_Accessor != nullptr && !m_Accessor->Close())
    {
        const std::string message = std::string("Closing file ") + (m_Entry != nullptr ? m_Entry->Path() : "");
        ErrorString(message.c_str());
        result = false;
    }
    VELKO_DELETE(m_Entry, kMemResource);
    VELKO_DELETE(m_Accessor, kMemResource);
    return result;
}

uint64_t File::Read(void* buffer, uint64_t size)
{
    if (!IsOpen())
        return 0;
    uint64_t count = 0;
    // The accessor's result is dropped, so a failed read shows only as a count below the requested
    // size.
    m_Accessor->ReadAtCurrent(size, buffer, &count);
    m_Position += count;
    return count;
}

uint64_t File::ReadAt(uint64_t position, void* buffer, uint64_t size)
{
    if (!IsOpen())
        return 0;
    uint64_t count = 0;
    m_Accessor->Read(position, size, buffer, &count);
    // Follows the bytes moved, not those asked for: 50 bytes requested at 100 with 20 delivered
    // leaves 120.
    m_Position = position + count;
    return count;
}

bool File::Write(const void* data, uint64_t size)
{
    if (!IsOpen())
        return false;
    uint64_t count = 0;
    const bool ok = m_Accessor->WriteAtCurrent(size, data, &count);
    m_Position += count;
    return ok && count == size;
}

bool File::WriteAt(uint64_t position, const void* data, uint64_t size)
{
    if (!IsOpen())
        return false;
    uint64_t count = 0;
    const bool ok = m_Accessor->Write(position, size, data, &count);
    m_Position = position + count;
    return ok && count == size;
}

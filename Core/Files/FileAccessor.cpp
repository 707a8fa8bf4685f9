/*
 * Forwards file operations to the handler attached to an entry. The accessor keeps its own copy of
 * the entry and passes it to each call. An entry without a handler makes operations fail, or
 * return 0 for position and size. CopyFileBytes builds on this with one accessor for each side.
 */
#include "Core/Files/FileAccessor.h"

#include <algorithm>

#include "Core/Allocator/MemoryManager.h"

FileAccessor::~FileAccessor()
{
    if (m_Opened && m_Entry.Accessor() != nullptr)
        m_Entry.Accessor()->Close(m_Entry);
}

bool FileAccessor::Open(const FileSystemEntry& entry, int mode, int flags)
{
    m_Entry = entry;
    // The copied entry may carry an open file from its source; clearing it keeps this accessor
    // from using or closing that one.
    m_Entry.SetOpenFile(nullptr);
    // Set before the handler is tried, so Close after a failed open still goes to the handler, or
    // returns false when there is none.
    m_Opened = true;
    if (m_Entry.Accessor() == nullptr)
        return false;
    return m_Entry.Accessor()->Open(m_Entry, mode, flags);
}

bool FileAccessor::OpenPath(const char* path, int mode, int flags)
{
    const FileSystemEntry entry(path);
    return Open(entry, mode, flags);
}

bool FileAccessor::Close()
{
    if (!m_Opened)
        return true;
    if (m_Entry.Accessor() == nullptr)
        return false;
    return m_Entry.Accessor()->Close(m_Entry);
}

bool FileAccessor::Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    // The count is left untouched on this path, so callers set it to 0 beforehand, as File does.
    if (m_Entry.Accessor() == nullptr)
        return false;
    return m_Entry.Accessor()->Read(m_Entry, position, size, buffer, bytesRead);
}

bool FileAccessor::ReadAtCurrent(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (m_Entry.Accessor() == nullptr)
        return false;
    return m_Entry.Accessor()->ReadAtCurrent(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    if (m_Entry.Accessor() == nullptr)
        return false;
    return m_Entry.Accessor()->Write(m_Entry, position, size, data, bytesWritten);
}

bool FileAccessor::WriteAtCurrent(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    if (m_Entry.Accessor() == nullptr)
        return false;
    return m_Entry.Accessor()->WriteAtCurrent(m_Entry, size, data, bytesWritten);
}

bool FileAccessor::Seek(uint64_t offset, int origin)
{
    if (m_Entry.Accessor() == nullptr)
        return false;
    return m_Entry.Accessor()->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position()
{
    if (m_Entry.Accessor() == nullptr)
        return 0;
    return m_Entry.Accessor()->Position(m_Entry);
}

bool FileAccessor::SetLength(uint64_t length)
{
    if (m_Entry.Accessor() == nullptr)
        return false;
    return m_Entry.Accessor()->SetLength(m_Entry, length);
}

uint64_t FileAccessor::Size()
{
    if (m_Entry.Accessor() == nullptr)
        return 0;
    return m_Entry.Accessor()->Size(m_Entry);
}

bool CopyFileBytes(const FileSystemEntry& source, const FileSystemEntry& destination)
{
    FileAccessor reader;
    FileAccessor writer;
    if (!reader.Open(source, kFileOpenRead))
        return false;
    if (!writer.Open(destination, kFileOpenWrite))
        return false;

    // The length is taken once and sets how many bytes must be written for the copy to succeed.
    const uint64_t size = reader.Size();
    if (size == 0)
        return writer.Close();

    // A small source gets a buffer of its own size. One of 150000 bytes uses 65536 and, with full
    // transfers, takes rounds of 65536, 65536 and 18928.
    const uint64_t bufferSize = std::min<uint64_t>(size, 64 * 1024);
    void* buffer = VELKO_MALLOC(kMemTempAlloc, static_cast<size_t>(bufferSize));
    bool ok = true;
    uint64_t written = 0;
    while (written < size)
    {
        uint64_t readCount = 0;
        // A read that succeeds with no bytes, as when the source has shrunk, counts as failure;
        // otherwise the loop would never end.
        if (!reader.ReadAtCurrent(bufferSize, buffer, &readCount) || readCount == 0)
        {
            ok = false;
            break;
        }
        uint64_t writeCount = 0;
        if (!writer.WriteAtCurrent(readCount, buffer, &writeCount) || writeCount == 0)
        {
            ok = false;
            break;
        }
        written += writeCount;
    }
    VELKO_FREE(kMemTempAlloc, buffer);
    // The destructors close both files, and what was already written stays in the destination.
    if (!ok)
        return false;
    // Closing explicitly lets a failing close of the destination fail the copy, which the
    // destructor would hide.
    return writer.Close();
}

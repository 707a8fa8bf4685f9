#include "Core/Serialize/FileCacherRead.h"

#include <algorithm>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Files/FileSystemHandler.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Logging/LogAssert.h"

FileCacherRead::FileCacherRead(const char* path, size_t cacheSize)
    : m_Path(PathToAbsolutePath(path != nullptr ? path : "")), m_CacheSize(cacheSize != 0 ? cacheSize : size_t(kSerializedFileCacheSize)),
      m_Manager(GetAsyncReadManagerPtr())
{
    FileSystemEntry entry(m_Path.c_str());
    m_FileSize = size_t(entry.Size());
    if (m_Manager == nullptr)
    {
        m_Opened = m_File.Open(m_Path.c_str(), kFileOpenRead);
        if (!m_Opened)
            m_FileSize = 0;
    }
    for (CacheSlot& slot : m_Slots)
        slot.buffer = static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(kMemFile, m_CacheSize, 16));
}

FileCacherRead::~FileCacherRead()
{
    for (CacheSlot& slot : m_Slots)
    {
        WaitForRequest(slot.request);
        VELKO_FREE(kMemFile, slot.buffer);
    }
    WaitForRequest(m_DirectRequest);
    if (m_Manager != nullptr)
        m_Manager->CloseCachedFile(m_Path.c_str());
    if (m_Opened)
        m_File.Close();
}

void FileCacherRead::QueueRequest(ReadRequest& request, uint64_t offset, size_t size, void* buffer)
{
    request.bytesRead = 0;
    if (m_Manager != nullptr)
    {
        AsyncReadCommand& command = request.command;
        command.path = m_Path;
        command.offset = offset;
        command.size = size;
        command.buffer = buffer;
        command.kind = kAsyncReadData;
        m_Manager->QueueRequest(command);
    }
    else
    {
        request.command.offset = offset;
        request.command.size = size;
        request.command.buffer = buffer;
        request.pending = true;
    }
}

bool FileCacherRead::IsQueued(const ReadRequest& request) const
{
    if (m_Manager != nullptr)
        return request.command.status.load() == kAsyncReadQueued;
    return request.pending;
}

void FileCacherRead::WaitForRequest(ReadRequest& request)
{
    if (m_Manager != nullptr)
    {
        if (request.command.status.load() == kAsyncReadNotQueued)
            return;
        if (ReadHereIfNotStarted(request))
            return;
        m_Manager->WaitForRequest(request.command);
        // A failed read leaves no usable bytes: the block reads as empty and
        // the cached reader reports the file as corrupted.
        request.bytesRead = request.command.status.load() == kAsyncReadComplete ? size_t(request.command.size) : 0;
        return;
    }
    if (!request.pending)
        return;
    request.pending = false;
    const AsyncReadCommand& command = request.command;
    request.bytesRead = m_Opened ? size_t(m_File.ReadAt(command.offset, command.buffer, command.size)) : 0;
}

// A request the reader thread has not started is taken back and read here:
// the caller would only sleep until that thread woke, read and woke it in
// turn, which costs more than the read itself when the file is cached (and
// everything when both threads share one processor). Reads that nobody waits
// for yet still overlap with the caller's work on the reader thread.
bool FileCacherRead::ReadHereIfNotStarted(ReadRequest& request)
{
    AsyncReadCommand& command = request.command;
    if (command.kind != kAsyncReadData || (command.buffer == nullptr && command.size != 0) || !OpenOwnFile())
        return false;
    if (!m_Manager->CancelRequest(command))
        return false;
    request.bytesRead = ReadWhole(command.offset, command.buffer, command.size);
    return true;
}

bool FileCacherRead::OpenOwnFile()
{
    if (!m_Opened && !m_OpenFailed)
    {
        m_Opened = m_File.Open(m_Path.c_str(), kFileOpenRead);
        m_OpenFailed = !m_Opened;
    }
    return m_Opened;
}

// As the reader thread does: a short read leaves no usable bytes.
size_t FileCacherRead::ReadWhole(uint64_t offset, void* buffer, size_t size)
{
    const uint64_t count = size != 0 ? m_File.ReadAt(offset, buffer, size) : 0;
    return count == size ? size : 0;
}

void FileCacherRead::IssueRead(size_t block, int slot)
{
    const uint64_t offset = uint64_t(m_CacheSize) * block;
    if (offset >= m_FileSize)
        return;
    CacheSlot& target = m_Slots[slot];
    target.block = block;
    ++m_IssuedBlockReads;
    QueueRequest(target.request, offset, std::min<size_t>(m_CacheSize, m_FileSize - size_t(offset)), target.buffer);
}

void FileCacherRead::LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end)
{
    int chosen = -1;
    for (int i = 0; i < 2; ++i)
    {
        if (m_Slots[i].block == block)
        {
            chosen = i;
            break;
        }
    }
    if (chosen < 0)
    {
        for (int i = 1; i >= 0; --i)
        {
            if (!IsQueued(m_Slots[i].request) && !m_Slots[i].locked)
            {
                chosen = i;
                break;
            }
        }
        if (chosen < 0)
        {
            WaitForRequest(m_Slots[0].request);
            chosen = 0;
        }
        // A block past the end of the file is empty: nothing is read.
        m_Slots[chosen].block = kNoBlock;
        m_Slots[chosen].request.command.size = 0;
        m_Slots[chosen].request.bytesRead = 0;
        IssueRead(block, chosen);
        m_Slots[chosen].block = block;
    }

    CacheSlot& other = m_Slots[1 - chosen];
    if (!IsQueued(other.request) && !other.locked && other.block != block + 1)
        IssueRead(block + 1, 1 - chosen);

    CacheSlot& slot = m_Slots[chosen];
    WaitForRequest(slot.request);
    slot.locked = true;
    *begin = slot.buffer;
    *end = slot.buffer + std::min(slot.request.bytesRead, m_CacheSize);
}

void FileCacherRead::UnlockCacheBlock(size_t block)
{
    for (CacheSlot& slot : m_Slots)
    {
        if (slot.block == block && slot.locked)
        {
            slot.locked = false;
            return;
        }
    }
}

// A direct read of whole blocks is the middle of a large read, whose rest
// starts at the next block: that block is issued before the direct read, so
// one wait covers both. A read-ahead still queued for a block inside the
// range would only be read twice; its slot takes the next block instead.
void FileCacherRead::ReadAheadPast(size_t begin, size_t end)
{
    if (m_Manager == nullptr || begin % m_CacheSize != 0 || end % m_CacheSize != 0 || end <= begin || end >= m_FileSize)
        return;
    const size_t next = end / m_CacheSize;
    for (const CacheSlot& slot : m_Slots)
    {
        if (slot.block == next)
            return;
    }
    for (int i = 1; i >= 0; --i)
    {
        CacheSlot& slot = m_Slots[i];
        if (slot.locked)
            continue;
        if (IsQueued(slot.request))
        {
            if (slot.block == kNoBlock || slot.block * m_CacheSize < begin || slot.block * m_CacheSize >= end ||
                !m_Manager->CancelRequest(slot.request.command))
                continue;
        }
        slot.block = kNoBlock;
        slot.request.bytesRead = 0;
        IssueRead(next, i);
        return;
    }
}

void FileCacherRead::DirectRead(void* destination, size_t position, size_t size)
{
    size_t readable = size;
    if (position > m_FileSize || m_FileSize - position < size)
    {
        ReportMessage("m_FileSize - position < size", 0, __FILE__, __LINE__, kOutOfMemoryMode, 0);
        readable = position > m_FileSize ? 0 : m_FileSize - position;
    }
    ReadAheadPast(position, position + readable);
    size_t bytesRead;
    if (m_Manager != nullptr && OpenOwnFile())
    {
        // The caller waits for these bytes at once: the reader thread could
        // only add a hand-off each way.
        bytesRead = ReadWhole(position, destination, readable);
    }
    else
    {
        QueueRequest(m_DirectRequest, position, readable, destination);
        WaitForRequest(m_DirectRequest);
        bytesRead = m_DirectRequest.bytesRead;
    }
    if (bytesRead < size)
        std::memset(static_cast<uint8_t*>(destination) + bytesRead, 0, size - bytesRead);
}

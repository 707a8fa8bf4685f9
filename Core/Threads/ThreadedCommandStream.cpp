#include "Core/Threads/ThreadedCommandStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Threads/Semaphore.h"

namespace
{
inline void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Sleeps on the semaphore and answers the seconds spent asleep.
double TimedWait(Semaphore& semaphore)
{
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    semaphore.WaitForSignal();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ReportBlockTooLarge(uint32_t size, uint32_t bufferSize)
{
    char message[160];
    std::snprintf(message, sizeof(message), "ThreadedCommandStream: a block of %u bytes does not fit in a buffer of %u bytes", size,
                  bufferSize);
    ErrorString(message);
}

void ReportPastEnd(const char* side, uint32_t end, uint32_t limit)
{
    char message[160];
    std::snprintf(message, sizeof(message), "ThreadedCommandStream: %s up to byte %u, past the end at byte %u", side, end, limit);
    ErrorString(message);
}

// The room in [0, bufferSize] that a running count `published` of the other
// side leaves to a side whose current lap starts at running count `base`
// (plus `lead` bytes the other side may be behind). 32-bit running counts
// wrap, so the difference is taken signed.
inline uint32_t RoomFrom(uint32_t published, uint32_t lead, uint32_t base, uint32_t bufferSize)
{
    int32_t room = static_cast<int32_t>(published + lead - base);
    if (room <= 0)
        return 0;
    return std::min(bufferSize, static_cast<uint32_t>(room));
}

inline uint32_t RoundUpToMultiple(uint32_t value, uint32_t multiple)
{
    return (value + multiple - 1) & ~(multiple - 1);
}
} // namespace

ThreadedCommandStream::ThreadedCommandStream() = default;

ThreadedCommandStream::ThreadedCommandStream(int mode, uint32_t size)
{
    Create(mode, size);
}

ThreadedCommandStream::~ThreadedCommandStream()
{
    Destroy();
}

void ThreadedCommandStream::ResetPositions()
{
    m_PublishedReadPos.store(0, std::memory_order_seq_cst);
    m_PublishedWritePos.store(0, std::memory_order_seq_cst);
    m_ReadPos = 0;
    m_ReadLimit = 0;
    m_ReadBase = 0;
    m_WritePos = 0;
    m_WriteLimit = m_BufferSize;
    m_WriteBase = 0;
}

void ThreadedCommandStream::Create(int mode, uint32_t size)
{
    // A stream created twice would otherwise leak its buffer and semaphores.
    Destroy();
    m_Mode = mode;
    m_OwnsBuffer = true;
    if (size != 0)
    {
        m_Buffer = static_cast<char*>(VELKO_MALLOC_ALIGNED(kMemUtility, size, 64));
        m_BufferSize = size;
    }
    ResetPositions();
    if (mode == kModeThreaded)
    {
        m_WriterSemaphore = VELKO_NEW(Semaphore, kMemUtility);
        m_ReaderSemaphore = VELKO_NEW(Semaphore, kMemUtility);
    }
}

void ThreadedCommandStream::CreateFromMemory(const void* buffer, uint32_t size)
{
    Destroy();
    m_Mode = kModeMemory;
    m_OwnsBuffer = false;
    m_Buffer = static_cast<char*>(const_cast<void*>(buffer));
    m_BufferSize = size;
    ResetPositions();
    m_WriteLimit = 0;
    m_ReadLimit = size;
    m_PublishedWritePos.store(size, std::memory_order_seq_cst);
}

void ThreadedCommandStream::Destroy()
{
    if (m_Buffer != nullptr && m_OwnsBuffer)
        VELKO_FREE(kMemUtility, m_Buffer);
    // Released even without a buffer: a mode-0 stream of size 0 has them too.
    VELKO_DELETE(m_WriterSemaphore, kMemUtility);
    VELKO_DELETE(m_ReaderSemaphore, kMemUtility);

    m_Mode = kModeMemory;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_GrowStep = kDefaultGrowStep;
    m_SpinCount = kDefaultSpinCount;
    m_OwnsBuffer = false;
    m_WriterWaiting.store(0, std::memory_order_seq_cst);
    m_ReaderWaiting.store(0, std::memory_order_seq_cst);
    m_ReaderWaitTime = 0.0;
    m_WriterWaitTime = 0.0;
    ResetPositions();
}

void ThreadedCommandStream::ResetGrowable()
{
    ResetPositions();
}

uint32_t ThreadedCommandStream::GetAllocatedSize() const
{
    return m_Mode == kModeGrowable ? m_WritePos : m_BufferSize;
}

uint32_t ThreadedCommandStream::ComputeWriteLimit(uint32_t publishedReadPos) const
{
    // The reader is at most one lap behind: the writer may fill up to where
    // the reader stands in the previous lap.
    return RoomFrom(publishedReadPos, m_BufferSize, m_WriteBase, m_BufferSize);
}

uint32_t ThreadedCommandStream::ComputeReadLimit(uint32_t publishedWritePos) const
{
    return RoomFrom(publishedWritePos, 0, m_ReadBase, m_BufferSize);
}

bool ThreadedCommandStream::HandleWriteOverflow(uint32_t& p, uint32_t& e)
{
    if (m_Mode == kModeGrowable)
    {
        uint32_t grow = std::max(m_GrowStep, e - p);
        // An aligned block may start past the old end.
        if (m_BufferSize + grow < e)
            grow = e - m_BufferSize;
        uint32_t newSize = m_BufferSize + grow;
        m_Buffer = static_cast<char*>(VELKO_REALLOC_ALIGNED(kMemUtility, m_Buffer, newSize, 16));
        m_BufferSize = newSize;
        m_WriteLimit = newSize;
        return true;
    }

    if (m_Mode != kModeThreaded)
    {
        // No reader to make room and nothing to grow.
        ReportPastEnd("write", e, m_WriteLimit);
        return false;
    }

    if (e - p > m_BufferSize)
    {
        // Waiting would never end.
        ReportBlockTooLarge(e - p, m_BufferSize);
        return false;
    }

    // Room comes only from a reader that has something to read: what was
    // written so far becomes visible before the writer waits for it.
    WriteSubmitData();

    // A block never straddles the end: it moves to offset 0 and the bytes
    // left at the end are skipped.
    if (e > m_BufferSize)
    {
        e -= p;
        p = 0;
        m_WritePos = 0;
        m_WriteBase += m_BufferSize;
    }

    int checks = 0;
    for (;;)
    {
        uint32_t readPos = m_PublishedReadPos.load(std::memory_order_seq_cst);
        m_WriteLimit = ComputeWriteLimit(readPos);
        if (m_WriteLimit >= e)
            return true;
        if (checks < m_SpinCount)
        {
            ++checks;
            SpinPause();
            continue;
        }

        m_WriterWaiting.fetch_add(1, std::memory_order_seq_cst);
        // The reader may have released between the check and raising the
        // flag without seeing the flag: then nobody would wake us, so the
        // signal is sent to ourselves.
        if (m_PublishedReadPos.load(std::memory_order_seq_cst) != readPos)
            SendReadSignal();
        // A reader waiting for data we have published must not sleep too.
        SendWriteSignal();
        m_WriterWaitTime += TimedWait(*m_WriterSemaphore);
    }
}

bool ThreadedCommandStream::HandleReadOverflow(uint32_t& p, uint32_t& e)
{
    if (m_Mode != kModeThreaded)
    {
        // One thread writes, then reads: the published data is all there is.
        m_ReadLimit = ComputeReadLimit(m_PublishedWritePos.load(std::memory_order_seq_cst));
        if (m_ReadLimit >= e)
            return true;
        ReportPastEnd("read", e, m_ReadLimit);
        return false;
    }

    if (e - p > m_BufferSize)
    {
        ReportBlockTooLarge(e - p, m_BufferSize);
        return false;
    }

    // The writer's wrap rule applied to the same block.
    if (e > m_BufferSize)
    {
        e -= p;
        p = 0;
        m_ReadPos = 0;
        m_ReadBase += m_BufferSize;
    }

    int checks = 0;
    for (;;)
    {
        uint32_t writePos = m_PublishedWritePos.load(std::memory_order_seq_cst);
        m_ReadLimit = ComputeReadLimit(writePos);
        if (m_ReadLimit >= e)
            return true;
        if (checks < m_SpinCount)
        {
            ++checks;
            SpinPause();
            continue;
        }

        m_ReaderWaiting.fetch_add(1, std::memory_order_seq_cst);
        if (m_PublishedWritePos.load(std::memory_order_seq_cst) != writePos)
            SendWriteSignal();
        SendReadSignal();
        m_ReaderWaitTime += TimedWait(*m_ReaderSemaphore);
    }
}

void ThreadedCommandStream::WriteSubmitData()
{
    // The release half orders the written bytes before the position; the
    // sequentially consistent order puts the position before the flag check.
    m_PublishedWritePos.store(m_WriteBase + m_WritePos, std::memory_order_seq_cst);
    SendWriteSignal();
}

void ThreadedCommandStream::SendWriteSignal()
{
    // The plain load keeps the common case (nobody asleep) free of a locked
    // instruction.
    if (m_ReaderWaiting.load(std::memory_order_seq_cst) != 1)
        return;
    int32_t expected = 1;
    if (m_ReaderWaiting.compare_exchange_strong(expected, 0, std::memory_order_seq_cst) && m_ReaderSemaphore != nullptr)
        m_ReaderSemaphore->Signal();
}

void ThreadedCommandStream::ReadReleaseData()
{
    m_PublishedReadPos.store(m_ReadBase + m_ReadPos, std::memory_order_seq_cst);
    SendReadSignal();
}

void ThreadedCommandStream::SendReadSignal()
{
    if (m_WriterWaiting.load(std::memory_order_seq_cst) != 1)
        return;
    int32_t expected = 1;
    if (m_WriterWaiting.compare_exchange_strong(expected, 0, std::memory_order_seq_cst) && m_WriterSemaphore != nullptr)
        m_WriterSemaphore->Signal();
}

void ThreadedCommandStream::WriteStreamingData(const void* data, uint32_t length, uint32_t alignment, uint32_t chunkSize)
{
    if (chunkSize == 0)
        chunkSize = kStreamingChunkSize;
    const uint32_t step = std::max(4u, alignment);
    const char* source = static_cast<const char*>(data);

    WriteValueType<uint32_t>(length);
    for (uint32_t offset = 0; offset < length;)
    {
        uint32_t chunk = std::min(chunkSize, length - offset);
        uint32_t p = alignment > 4 ? AlignPosition(m_WritePos, alignment) : m_WritePos;
        uint32_t e = p + RoundUpToMultiple(chunk, step);
        if (e > m_WriteLimit && !HandleWriteOverflow(p, e))
            return;
        m_WritePos = e;
        std::memcpy(m_Buffer + p, source + offset, chunk);
        WriteValueType<uint32_t>(kStreamingMarker);
        WriteSubmitData();
        offset += chunk;
    }
    WriteSubmitData();
}

void ThreadedCommandStream::ReadStreamingData(void* destination, uint32_t length, uint32_t alignment, uint32_t chunkSize)
{
    if (chunkSize == 0)
        chunkSize = kStreamingChunkSize;
    const uint32_t step = std::max(4u, alignment);
    char* target = static_cast<char*>(destination);

    // The caller knows the length; the stored one is skipped.
    ReadValueType<uint32_t>();
    for (uint32_t offset = 0; offset < length;)
    {
        uint32_t chunk = std::min(chunkSize, length - offset);
        uint32_t p = alignment > 4 ? AlignPosition(m_ReadPos, alignment) : m_ReadPos;
        uint32_t e = p + RoundUpToMultiple(chunk, step);
        if (e > m_ReadLimit && !HandleReadOverflow(p, e))
            return;
        m_ReadPos = e;
        if (target != nullptr)
            std::memcpy(target + offset, m_Buffer + p, chunk);
        ReadValueType<uint32_t>();
        ReadReleaseData();
        offset += chunk;
    }
}

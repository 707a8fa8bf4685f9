#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Core/Allocator/BaseAllocator.h"

class Semaphore;

// A byte stream from exactly one writer thread to exactly one reader thread
// through a ring buffer, without locks. Each side works on private positions
// and publishes its progress with WriteSubmitData / ReadReleaseData; a side
// that finds no room (writer) or no data (reader) spins, then sleeps until the
// other side publishes.
//
// Both sides must reserve the same sequence of blocks with the same sizes and
// alignments: a block that would cross the end of the ring is placed at offset
// 0 instead, and the reader finds it there by applying the same rule.
//
// The same type serves as a single-threaded growable buffer (mode 2) and as a
// read-only view of memory filled earlier (mode 1, CreateFromMemory).
class ThreadedCommandStream : public NonCopyable
{
public:
    enum Mode
    {
        kModeThreaded = 0, // ring between two threads, both may sleep
        kModeMemory = 1,   // plain memory, no waiting
        kModeGrowable = 2, // grows instead of wrapping; one thread writes, then reads
    };

    enum
    {
        kDefaultGrowStep = 8192,
        kDefaultSpinCount = 10000,
        kStreamingMarker = 1234,
        kStreamingChunkSize = 4096,
    };

    ThreadedCommandStream();
    // The stream of the given mode and size, ready to use.
    ThreadedCommandStream(int mode, uint32_t size);
    ~ThreadedCommandStream();

    // A nonzero size allocates the buffer; mode 0 also creates the semaphores.
    void Create(int mode, uint32_t size);
    // Mode 1 over memory the caller owns and keeps alive, already full: all
    // `size` bytes are readable at once.
    void CreateFromMemory(const void* buffer, uint32_t size);
    void Destroy();
    // Reuse of a mode-2 stream: every position back to 0, the memory kept.
    void ResetGrowable();

    // Mode 2: the bytes recorded; otherwise the buffer size.
    uint32_t GetAllocatedSize() const;
    void* GetBuffer() const { return m_Buffer; }
    // A payload larger than this must travel in the streaming form.
    uint32_t GetMaxNonStreamedSize() const { return m_BufferSize / 2; }

    // --- Writer -----------------------------------------------------------
    // Reserves `size` bytes at the write position rounded up to `alignment`
    // (a power of two, at most 64 in mode 0 and 16 in mode 2); waits for room,
    // wraps or grows as the mode needs. Null when the block can never fit
    // (reported). Nothing is visible to the reader before WriteSubmitData.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment)
    {
        uint32_t p = AlignPosition(m_WritePos, alignment);
        uint32_t e = p + size;
        if (e > m_WriteLimit && !HandleWriteOverflow(p, e))
            return nullptr;
        m_WritePos = e;
        return m_Buffer + p;
    }

    // The block a T takes: whole 4-byte words, at least 4-aligned.
    template <class T> static constexpr uint32_t StreamSizeOf() { return (static_cast<uint32_t>(sizeof(T)) + 3u) & ~3u; }
    template <class T> static constexpr uint32_t StreamAlignOf() { return alignof(T) > 4 ? static_cast<uint32_t>(alignof(T)) : 4u; }

    // Storage for one T (uninitialised), in a block of whole 4-byte words.
    template <class T> T* Allocate()
    {
        CheckStreamType<T>();
        return static_cast<T*>(GetWriteDataPointer(StreamSizeOf<T>(), StreamAlignOf<T>()));
    }

    template <class T> void WriteValueType(const T& value)
    {
        CheckStreamType<T>();
        void* destination = GetWriteDataPointer(StreamSizeOf<T>(), StreamAlignOf<T>());
        if (destination != nullptr)
            std::memcpy(destination, &value, sizeof(T));
    }

    // Called when a block [p, e) ends beyond the write limit; may move the
    // block to offset 0. False when it can never fit.
    bool HandleWriteOverflow(uint32_t& p, uint32_t& e);
    // Makes everything written so far visible to the reader and wakes it.
    void WriteSubmitData();
    void SendWriteSignal();
    // A block larger than GetMaxNonStreamedSize: a 4-byte length, then chunks
    // of at most chunkSize bytes, each followed by the marker and published.
    void WriteStreamingData(const void* data, uint32_t length, uint32_t alignment = 4, uint32_t chunkSize = kStreamingChunkSize);

    // --- Reader -----------------------------------------------------------
    // The mirror of GetWriteDataPointer: waits until the writer has published
    // the block. The bytes stay valid until ReadReleaseData. Null when the
    // block can never arrive (reported), e.g. reading past the end of memory.
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment)
    {
        uint32_t p = AlignPosition(m_ReadPos, alignment);
        uint32_t e = p + size;
        if (e > m_ReadLimit && !HandleReadOverflow(p, e))
            return nullptr;
        m_ReadPos = e;
        return m_Buffer + p;
    }

    // A value-initialised T when nothing can be read.
    template <class T> T ReadValueType()
    {
        CheckStreamType<T>();
        T value{};
        const void* source = GetReadDataPointer(StreamSizeOf<T>(), StreamAlignOf<T>());
        if (source != nullptr)
            std::memcpy(&value, source, sizeof(T));
        return value;
    }

    bool HandleReadOverflow(uint32_t& p, uint32_t& e);
    // Reader side: whether the writer has published bytes not read yet (a
    // reader that must not sleep asks first).
    bool HasUnreadData() const
    {
        return static_cast<int32_t>(m_PublishedWritePos.load(std::memory_order_acquire) - (m_ReadBase + m_ReadPos)) > 0;
    }
    // Hands the bytes read so far back to the writer and wakes it.
    void ReadReleaseData();
    void SendReadSignal();
    // Reads what WriteStreamingData wrote, with the same alignment and chunk
    // size; copies into destination unless it is null.
    void ReadStreamingData(void* destination, uint32_t length, uint32_t alignment = 4, uint32_t chunkSize = kStreamingChunkSize);

    // Seconds each side has spent asleep; each is read on its own side (or
    // after the threads are done).
    double GetReaderWaitTime() const { return m_ReaderWaitTime; }
    void ResetReaderWaitTime() { m_ReaderWaitTime = 0.0; }
    double GetWriterWaitTime() const { return m_WriterWaitTime; }
    // True while that side is about to sleep or sleeping.
    bool IsReaderWaiting() const { return m_ReaderWaiting.load(std::memory_order_seq_cst) != 0; }
    bool IsWriterWaiting() const { return m_WriterWaiting.load(std::memory_order_seq_cst) != 0; }

private:
    static uint32_t AlignPosition(uint32_t position, uint32_t alignment)
    {
        if (alignment <= 1)
            return position;
        return (position + alignment - 1) & ~(alignment - 1);
    }

    template <class T> static void CheckStreamType()
    {
        static_assert(std::is_trivially_copyable<T>::value, "stream values are copied as bytes");
        static_assert(alignof(T) <= 16, "a growable stream only keeps 16-byte alignment");
    }

    uint32_t ComputeWriteLimit(uint32_t publishedReadPos) const;
    uint32_t ComputeReadLimit(uint32_t publishedWritePos) const;
    void ResetPositions();

    // Set up before the two sides start; read by both.
    int m_Mode = kModeMemory;
    char* m_Buffer = nullptr;
    uint32_t m_BufferSize = 0;
    uint32_t m_GrowStep = kDefaultGrowStep;
    int m_SpinCount = kDefaultSpinCount;
    bool m_OwnsBuffer = false;
    Semaphore* m_WriterSemaphore = nullptr; // the writer sleeps on it
    Semaphore* m_ReaderSemaphore = nullptr; // the reader sleeps on it

    // Raised by the side about to sleep, cleared by whoever wakes it.
    alignas(64) std::atomic<int32_t> m_WriterWaiting{0};
    std::atomic<int32_t> m_ReaderWaiting{0};

    // Running byte counts (base + position), each written by one side only.
    alignas(64) std::atomic<uint32_t> m_PublishedReadPos{0};
    alignas(64) std::atomic<uint32_t> m_PublishedWritePos{0};

    // Reader's own state.
    alignas(64) uint32_t m_ReadPos = 0;
    uint32_t m_ReadLimit = 0;
    uint32_t m_ReadBase = 0;
    double m_ReaderWaitTime = 0.0;

    // Writer's own state.
    alignas(64) uint32_t m_WritePos = 0;
    uint32_t m_WriteLimit = 0;
    uint32_t m_WriteBase = 0;
    double m_WriterWaitTime = 0.0;
};

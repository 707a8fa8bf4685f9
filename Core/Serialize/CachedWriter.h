#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Core/Serialize/CacheReaderBase.h"

// A block-cached output stream over a CacheWriterBase. A write that would
// reach the block end goes through the slow path, which moves to the next
// block; writers only move forward.
class CachedWriter
{
public:
    CachedWriter() = default;
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    void InitWrite(CacheWriterBase& cacher);
    // Releases the block and hands the final position to the back-end.
    bool CompleteWriting();

    size_t GetPosition() const { return size_t(m_CachePosition - m_CacheStart) + m_Block * m_CacheSize; }
    // Moves within the current block or into the next one; any other
    // position leaves the writer where it is.
    void SetPosition(size_t position);

    CacheWriterBase* GetCacher() const { return m_Cacher; }

    template <class T> void Write(const T& value)
    {
        static_assert(sizeof(T) <= 8, "values of 1, 2, 4 or 8 bytes");
        if (m_CacheEnd - m_CachePosition > ptrdiff_t(sizeof(T)))
        {
            std::memcpy(m_CachePosition, &value, sizeof(T));
            m_CachePosition += sizeof(T);
        }
        else
        {
            UpdateWriteCache(&value, sizeof(T));
        }
    }

    void Write(const void* data, size_t size)
    {
        if (size < size_t(m_CacheEnd - m_CachePosition))
        {
            std::memcpy(m_CachePosition, data, size);
            m_CachePosition += size;
        }
        else
        {
            WriteSlow(data, size);
        }
    }

    // Zero bytes up to the next multiple of 4 of the position.
    void Align4()
    {
        static const uint8_t kZeros[4] = {0, 0, 0, 0};
        const size_t padding = (4 - (GetPosition() & 3)) & 3;
        if (padding != 0)
            Write(kZeros, padding);
    }

private:
    void WriteSlow(const void* data, size_t size);
    // Lets the back-end make room up to `end` before a large write.
    void ReserveThrough(size_t end);
    // Writes at most one block's worth across the block end.
    void UpdateWriteCache(const void* data, size_t size);
    void LockBlock(size_t block);

    uint8_t* m_CachePosition = nullptr;
    uint8_t* m_CacheStart = nullptr;
    uint8_t* m_CacheEnd = nullptr;
    CacheWriterBase* m_Cacher = nullptr;
    size_t m_Block = 0;
    size_t m_CacheSize = 0;
    bool m_Locked = false;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Core/Serialize/CacheReaderBase.h"

class ResourceImage;

// The resource images of a serialized file: whole files in memory holding
// array data that the object stream refers to by offset.
struct ResourceImageGroup
{
    enum
    {
        kResourceImageCount = 3
    };
    ResourceImage* resourceImages[kResourceImageCount] = {};
};

// A block-cached input stream over a CacheReaderBase. Value reads compare
// against the block end and copy; block changes, range checks and messages
// are out of line.
//
// The reader only ever reads inside [start, start + size) of its back-end:
// every block is clipped to that range, so any access that leaves it takes
// the slow path and its range check. The first failing check reports the
// corruption message once and puts the reader in its out-of-range state;
// from then on every read delivers zeros, silently, until InitRead again.
class CachedReader
{
public:
    CachedReader() = default;
    ~CachedReader();
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;

    // Attaches the reader to [position, position + size) of the back-end and
    // places it at `position`.
    void InitRead(CacheReaderBase& cacher, size_t position, size_t size);
    // Checks the final position, releases the block; returns the position.
    size_t End();

    void SetPosition(size_t position);
    size_t GetPosition() const { return size_t(m_CachePosition - m_BlockBase) + m_BlockPosition; }

    size_t GetRangeStart() const { return m_MinimumPosition; }
    size_t GetRangeEnd() const { return m_MaximumPosition; }
    // Bytes left before the end of the readable range (0 when past it).
    size_t GetRemainingBytes() const
    {
        const size_t position = GetPosition();
        return position < m_MaximumPosition ? m_MaximumPosition - position : 0;
    }

    bool IsOutOfBounds() const { return m_OutOfBoundsRead; }
    // Reports the corruption message and enters the out-of-range state, once:
    // a read that failed several of the range tests reports once for each.
    // Also for callers that find the data inconsistent, such as a count that
    // cannot fit in the bytes left.
    void ReportCorruption(int failedTests = 1);

    CacheReaderBase* GetCacher() const { return m_Cacher; }

    // Reads `size` bytes; large reads bypass the blocks.
    void Read(void* destination, size_t size)
    {
        if (m_CachePosition <= m_CacheEnd && size <= size_t(m_CacheEnd - m_CachePosition))
        {
            std::memcpy(destination, m_CachePosition, size);
            m_CachePosition += size;
        }
        else
        {
            ReadSlow(destination, size);
        }
    }

    template <class T> void Read(T& value)
    {
        static_assert(sizeof(T) <= 8, "values of 1, 2, 4 or 8 bytes");
        if (m_CacheEnd - m_CachePosition >= ptrdiff_t(sizeof(T)))
        {
            std::memcpy(&value, m_CachePosition, sizeof(T));
            m_CachePosition += sizeof(T);
        }
        else
        {
            UpdateReadCache(&value, sizeof(T));
        }
    }

    // Reads the value at an absolute position; the reader is left after it.
    template <class T> void ReadAt(T& value, size_t position)
    {
        static_assert(sizeof(T) <= 8, "values of 1, 2, 4 or 8 bytes");
        const size_t offset = position - m_BlockPosition;
        const size_t windowEnd = size_t(m_CacheEnd - m_BlockBase);
        if (position >= m_BlockPosition && offset >= size_t(m_CacheStart - m_BlockBase) && offset <= windowEnd &&
            windowEnd - offset >= sizeof(T))
        {
            m_CachePosition = m_BlockBase + offset;
            std::memcpy(&value, m_CachePosition, sizeof(T));
            m_CachePosition += sizeof(T);
        }
        else
        {
            ReadAtSlow(&value, position, sizeof(T));
        }
    }
    // Reads `size` bytes at an absolute position; the reader is left after them.
    void ReadAt(void* destination, size_t position, size_t size);

    void Skip(size_t size)
    {
        if (m_CachePosition <= m_CacheEnd && size <= size_t(m_CacheEnd - m_CachePosition))
            m_CachePosition += size;
        else
            SkipSlow(size);
    }

    // Moves to the next multiple of 4 of the position, also past the block
    // end; the next access then takes the slow path.
    void Align4()
    {
        const size_t position = GetPosition();
        m_CachePosition += ((position + 3) & ~size_t(3)) - position;
    }

    // The images of the file being read; none is active until selected.
    void SetResourceImage(const ResourceImageGroup& group) { m_ResourceImageGroup = group; }
    const ResourceImageGroup& GetResourceImageGroup() const { return m_ResourceImageGroup; }
    // Makes one image of the group the source of the next array read; an
    // index outside the group or an empty slot clears it.
    void SetActiveResourceImage(int index);
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
    void ClearActiveResourceImage() { m_ActiveResourceImage = nullptr; }
    // Active image's bytes [offset, offset + size); null (after reporting)
    // without an active image or when the range does not lie inside it.
    void* GetResourceImageData(size_t offset, size_t size);

private:
    void ReadSlow(void* destination, size_t size);
    void UpdateReadCache(void* destination, size_t size);
    void ReadAtSlow(void* destination, size_t position, size_t size);
    void SkipSlow(size_t size);
    // Reads up to one block's worth across a block boundary.
    void BlockCrossingRead(void* destination, size_t position, size_t size);
    // True when [position, position + size) may be read; otherwise reports
    // once and enters the out-of-range state.
    bool CheckReadRange(size_t position, size_t size);
    void LockBlock(size_t block);
    void UnlockBlock();

    const uint8_t* m_CachePosition = nullptr;
    // Unclipped start of the locked block: the byte at m_BlockPosition.
    const uint8_t* m_BlockBase = nullptr;
    // The locked block's bytes, clipped to the readable range.
    const uint8_t* m_CacheStart = nullptr;
    const uint8_t* m_CacheEnd = nullptr;
    CacheReaderBase* m_Cacher = nullptr;
    size_t m_Block = kNoBlock;
    size_t m_BlockPosition = 0;
    size_t m_CacheSize = 0;
    size_t m_MinimumPosition = 0;
    size_t m_MaximumPosition = 0;
    bool m_OutOfBoundsRead = false;
    ResourceImageGroup m_ResourceImageGroup;
    ResourceImage* m_ActiveResourceImage = nullptr;

    static constexpr size_t kNoBlock = ~size_t(0);
};

#include "Core/Serialize/CachedReader.h"

#include <algorithm>
#include <string>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/ResourceImage.h"

namespace
{
// Stands in for the bytes of a block that lies past the end of the data, so
// the reader's pointers are never null while a block is locked.
const uint8_t s_EmptyBlock[1] = {0};
} // namespace

CachedReader::~CachedReader()
{
    UnlockBlock();
}

void CachedReader::InitRead(CacheReaderBase& cacher, size_t position, size_t size)
{
    UnlockBlock();
    m_Cacher = &cacher;
    m_CacheSize = cacher.GetCacheSize();
    m_MinimumPosition = position;
    m_MaximumPosition = size > ~size_t(0) - position ? ~size_t(0) : position + size;
    m_OutOfBoundsRead = false;
    m_ActiveResourceImage = nullptr;
    if (m_CacheSize == 0)
    {
        // A back-end without blocks cannot deliver anything.
        m_CacheSize = 1;
        m_BlockPosition = position;
        ReportCorruption();
        return;
    }
    LockBlock(position / m_CacheSize);
    SetPosition(position);
}

size_t CachedReader::End()
{
    const size_t position = GetPosition();
    if (m_Cacher != nullptr && m_Block != kNoBlock)
        CheckReadRange(position, 0);
    UnlockBlock();
    m_CachePosition = m_BlockBase = m_CacheStart = m_CacheEnd = nullptr;
    m_BlockPosition = position;
    return position;
}

void CachedReader::LockBlock(size_t block)
{
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    m_Cacher->LockCacheBlock(block, &begin, &end);
    m_Block = block;
    m_BlockPosition = block * m_CacheSize;
    if (begin == nullptr || end < begin)
        begin = end = s_EmptyBlock;

    // Clip the block to the readable range.
    const size_t available = size_t(end - begin);
    const size_t endLimit = m_MaximumPosition > m_BlockPosition ? m_MaximumPosition - m_BlockPosition : 0;
    const size_t startLimit = m_MinimumPosition > m_BlockPosition ? m_MinimumPosition - m_BlockPosition : 0;
    m_BlockBase = begin;
    m_CacheEnd = begin + std::min(available, endLimit);
    m_CacheStart = begin + std::min({available, startLimit, size_t(m_CacheEnd - begin)});
    if (m_OutOfBoundsRead)
        m_CacheStart = m_CacheEnd = m_BlockBase;
}

void CachedReader::UnlockBlock()
{
    if (m_Block == kNoBlock)
        return;
    m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = kNoBlock;
}

void CachedReader::SetPosition(size_t position)
{
    if (!CheckReadRange(position, 0))
        return;
    const size_t block = position / m_CacheSize;
    if (block != m_Block)
    {
        UnlockBlock();
        LockBlock(block);
    }
    m_CachePosition = m_BlockBase + (position - m_BlockPosition);
}

void CachedReader::ReportCorruption(int failedTests)
{
    if (!m_OutOfBoundsRead)
    {
        m_OutOfBoundsRead = true;
        const std::string path = m_Cacher != nullptr ? m_Cacher->GetPathName() : std::string();
        const std::string message = "The file '" + path + "' is corrupted! Remove it and launch velko again!\n[Position out of bounds!]";
        // One message for each range test the access failed.
        for (int i = 0; i < failedTests; ++i)
            ReportMessage(message.c_str(), 0, __FILE__, __LINE__, kOutOfMemoryMode, 0);
    }
    // Every later access misses the window and takes the checked slow path.
    m_CacheStart = m_CacheEnd = m_BlockBase;
}

bool CachedReader::CheckReadRange(size_t position, size_t size)
{
    if (m_OutOfBoundsRead || m_Cacher == nullptr)
        return false;
    const size_t length = m_Cacher->GetFileLength();
    const bool pastFile = size > length || position > length - size;
    const bool pastRange = size > m_MaximumPosition || position > m_MaximumPosition - size;
    const bool beforeRange = position < m_MinimumPosition;
    if (pastFile || pastRange || beforeRange)
    {
        ReportCorruption(int(pastFile) + int(pastRange) + int(beforeRange));
        return false;
    }
    return true;
}

void CachedReader::BlockCrossingRead(void* destination, size_t position, size_t size)
{
    uint8_t* output = static_cast<uint8_t*>(destination);
    if (!CheckReadRange(position, size))
    {
        std::memset(output, 0, size);
        return;
    }
    while (size > 0)
    {
        SetPosition(position);
        const size_t available = m_CachePosition < m_CacheEnd ? size_t(m_CacheEnd - m_CachePosition) : 0;
        if (available == 0)
        {
            // The back-end delivered fewer bytes than its length promises.
            std::memset(output, 0, size);
            ReportCorruption();
            return;
        }
        const size_t count = std::min(available, size);
        std::memcpy(output, m_CachePosition, count);
        m_CachePosition += count;
        output += count;
        position += count;
        size -= count;
    }
}

void CachedReader::UpdateReadCache(void* destination, size_t size)
{
    BlockCrossingRead(destination, GetPosition(), size);
}

void CachedReader::ReadAtSlow(void* destination, size_t position, size_t size)
{
    BlockCrossingRead(destination, position, size);
}

void CachedReader::ReadAt(void* destination, size_t position, size_t size)
{
    if (size <= m_CacheSize)
    {
        const size_t offset = position - m_BlockPosition;
        if (position >= m_BlockPosition && offset >= size_t(m_CacheStart - m_BlockBase) && offset <= size_t(m_CacheEnd - m_BlockBase) &&
            size <= size_t(m_CacheEnd - m_BlockBase) - offset)
        {
            m_CachePosition = m_BlockBase + offset;
            std::memcpy(destination, m_CachePosition, size);
            m_CachePosition += size;
        }
        else
        {
            BlockCrossingRead(destination, position, size);
        }
        return;
    }
    if (!CheckReadRange(position, size))
    {
        std::memset(destination, 0, size);
        return;
    }
    SetPosition(position);
    ReadSlow(destination, size);
}

void CachedReader::ReadSlow(void* destination, size_t size)
{
    uint8_t* output = static_cast<uint8_t*>(destination);
    size_t position = GetPosition();
    if (!CheckReadRange(position, size))
    {
        std::memset(output, 0, size);
        return;
    }

    // Up to the next block boundary through the cache.
    if (position % m_CacheSize != 0)
    {
        const size_t count = std::min(m_CacheSize - position % m_CacheSize, size);
        BlockCrossingRead(output, position, count);
        output += count;
        position += count;
        size -= count;
    }

    // Whole blocks straight from the back-end.
    if (size > 0)
    {
        const size_t end = std::min(m_Cacher->GetFileLength(), position + size);
        const size_t whole = end > position ? (end - position) / m_CacheSize : 0;
        if (whole > 0)
        {
            const size_t bytes = whole * m_CacheSize;
            m_Cacher->DirectRead(output, position, bytes);
            output += bytes;
            position += bytes;
            size -= bytes;
            // May now lie past the block end; the next access locks the right block.
            m_CachePosition = m_BlockBase + (position - m_BlockPosition);
        }
    }

    // The rest through the cache, a block at a time.
    while (size > 0)
    {
        const size_t count = std::min(size, m_CacheSize);
        BlockCrossingRead(output, position, count);
        output += count;
        position += count;
        size -= count;
    }
}

void CachedReader::SkipSlow(size_t size)
{
    const size_t position = GetPosition();
    if (size > ~size_t(0) - position)
    {
        ReportCorruption();
        return;
    }
    SetPosition(position + size);
}

void CachedReader::SetActiveResourceImage(int index)
{
    if (index < 0 || index >= ResourceImageGroup::kResourceImageCount)
        m_ActiveResourceImage = nullptr;
    else
        m_ActiveResourceImage = m_ResourceImageGroup.resourceImages[index];
}

void* CachedReader::GetResourceImageData(size_t offset, size_t size)
{
    if (m_ActiveResourceImage == nullptr)
    {
        const std::string path = m_Cacher != nullptr ? m_Cacher->GetPathName() : std::string();
        ErrorString(("Resource image for '" + path + "' couldn't be loaded!").c_str());
        return nullptr;
    }
    const size_t imageSize = m_ActiveResourceImage->GetSize();
    if (offset > imageSize || size > imageSize - offset || m_ActiveResourceImage->GetData() == nullptr)
    {
        ReportCorruption();
        return nullptr;
    }
    return static_cast<uint8_t*>(m_ActiveResourceImage->GetData()) + offset;
}

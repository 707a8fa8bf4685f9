#include "Core/Serialize/CachedWriter.h"

#include <algorithm>

void CachedWriter::InitWrite(CacheWriterBase& cacher)
{
    if (m_Locked)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Locked = false;
    m_Cacher = &cacher;
    m_CacheSize = cacher.GetCacheSize();
    LockBlock(0);
}

void CachedWriter::LockBlock(size_t block)
{
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    m_Cacher->LockCacheBlock(block, &begin, &end);
    m_Block = block;
    m_Locked = true;
    m_CacheStart = m_CachePosition = begin;
    m_CacheEnd = end;
}

bool CachedWriter::CompleteWriting()
{
    if (m_Cacher == nullptr)
        return false;
    const size_t position = GetPosition();
    if (m_Locked)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Locked = false;
    const bool result = m_Cacher->CompleteWriting(position);
    m_CacheStart = m_CachePosition = m_CacheEnd = nullptr;
    m_Block = 0;
    return result;
}

void CachedWriter::SetPosition(size_t position)
{
    if (m_CacheSize == 0)
        return;
    const size_t block = position / m_CacheSize;
    if (block == m_Block)
    {
        m_CachePosition = m_CacheStart + (position - block * m_CacheSize);
    }
    else if (block == m_Block + 1)
    {
        if (m_Locked)
            m_Cacher->UnlockCacheBlock(m_Block);
        m_Locked = false;
        LockBlock(block);
        m_CachePosition = m_CacheStart + (position - block * m_CacheSize);
    }
}

void CachedWriter::UpdateWriteCache(const void* data, size_t size)
{
    if (size > m_CacheSize || m_CacheStart == nullptr)
        return;
    const uint8_t* input = static_cast<const uint8_t*>(data);
    const size_t position = GetPosition();
    const size_t first = std::min(size, size_t(m_CacheEnd - m_CachePosition));
    std::memcpy(m_CachePosition, input, first);
    m_CachePosition += first;
    SetPosition(position + size);
    if (size > first)
        std::memcpy(m_CacheStart, input + first, size - first);
}

void CachedWriter::ReserveThrough(size_t end)
{
    // A back-end that grows one block at a time would reallocate (and copy
    // everything written so far) again and again during a large write:
    // touching the last block once lets it grow to the final size at once.
    // The back-end may move its storage, so the current block is locked
    // again afterwards.
    const size_t lastBlock = (end - 1) / m_CacheSize;
    if (lastBlock <= m_Block + 1 || m_Cacher == nullptr || !m_Locked)
        return;
    const size_t offset = size_t(m_CachePosition - m_CacheStart);
    m_Cacher->UnlockCacheBlock(m_Block);
    m_Locked = false;
    uint8_t* begin = nullptr;
    uint8_t* blockEnd = nullptr;
    m_Cacher->LockCacheBlock(lastBlock, &begin, &blockEnd);
    m_Cacher->UnlockCacheBlock(lastBlock);
    LockBlock(m_Block);
    m_CachePosition = m_CacheStart + offset;
}

void CachedWriter::WriteSlow(const void* data, size_t size)
{
    if (size > m_CacheSize)
        ReserveThrough(GetPosition() + size);
    const uint8_t* input = static_cast<const uint8_t*>(data);
    while (size > 0 && m_CacheSize > 0)
    {
        const size_t count = std::min(size, m_CacheSize);
        if (count < size_t(m_CacheEnd - m_CachePosition))
        {
            std::memcpy(m_CachePosition, input, count);
            m_CachePosition += count;
        }
        else
        {
            UpdateWriteCache(input, count);
        }
        input += count;
        size -= count;
    }
}

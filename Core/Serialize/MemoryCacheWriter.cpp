#include "Core/Serialize/MemoryCacheWriter.h"

#include <algorithm>

#include "Core/Allocator/MemoryManager.h"

void MemoryCacheWriter::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    const size_t needed = std::max(m_Data.size(), block * kCacheSize + kCacheSize);
    if (m_Data.capacity() < needed || !m_Data.owns_data())
        m_Data.reserve(std::max(2 * m_Data.capacity(), needed));
    m_Data.resize_uninitialized(needed);
    ++m_LockCount;
    *begin = m_Data.data() + block * kCacheSize;
    *end = *begin + kCacheSize;
}

void MemoryCacheWriter::UnlockCacheBlock(size_t)
{
    --m_LockCount;
}

bool MemoryCacheWriter::CompleteWriting(size_t length)
{
    m_Data.resize_uninitialized(length);
    m_Data.shrink_to_fit();
    return true;
}

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelIdentifier label) : m_Label(label), m_Blocks(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        VELKO_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(m_Label, kCacheSize, 16)));
}

void BlockMemoryCacheWriter::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    if (m_Blocks.size() < block + 1)
        ResizeBlocks(block + 1);
    ++m_LockCount;
    *begin = m_Blocks[block];
    *end = *begin + kCacheSize;
}

void BlockMemoryCacheWriter::UnlockCacheBlock(size_t)
{
    --m_LockCount;
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t length)
{
    m_Size = length;
    ResizeBlocks(length / kCacheSize + 1);
    return true;
}

#include "Core/Serialize/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

#include "Core/Logging/LogAssert.h"

void MemoryCacheReader::DirectRead(void* destination, size_t position, size_t size)
{
    const size_t length = m_Data.size();
    if (position > length || size > length - position)
    {
        ErrorString("MemoryCacheReader: read past the end of the data");
        std::memset(destination, 0, size);
        return;
    }
    if (size != 0)
        std::memcpy(destination, m_Data.data() + position, size);
}

void MemoryCacheReader::LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end)
{
    const size_t length = m_Data.size();
    const size_t start = block * kCacheSize;
    ++m_LockCount;
    if (block >= (length + kCacheSize - 1) / kCacheSize || start >= length)
    {
        *begin = *end = nullptr;
        return;
    }
    *begin = m_Data.data() + start;
    *end = *begin + std::min<size_t>(kCacheSize, length - start);
}

void MemoryCacheReader::UnlockCacheBlock(size_t)
{
    --m_LockCount;
}

void MemoryCacherReadBlocks::LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end)
{
    if (m_BlockSize == 0 || block >= (m_Length + m_BlockSize - 1) / m_BlockSize)
    {
        *begin = *end = nullptr;
        return;
    }
    const size_t start = block * m_BlockSize;
    *begin = m_Blocks[block];
    *end = *begin + std::min(m_BlockSize, m_Length - start);
}

void MemoryCacherReadBlocks::DirectRead(void* destination, size_t position, size_t size)
{
    uint8_t* output = static_cast<uint8_t*>(destination);
    if (m_BlockSize == 0 || position > m_Length || size > m_Length - position)
    {
        ErrorString("MemoryCacherReadBlocks: read past the end of the data");
        std::memset(output, 0, size);
        return;
    }
    while (size > 0)
    {
        const size_t block = position / m_BlockSize;
        const size_t offset = position - block * m_BlockSize;
        const size_t count = std::min(size, m_BlockSize - offset);
        std::memcpy(output, m_Blocks[block] + offset, count);
        output += count;
        position += count;
        size -= count;
    }
}

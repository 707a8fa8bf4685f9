/*
 * Gathers constant writes in CPU copies of uniform buffers and sends each changed buffer to GL in
 * one call. FindOrCreate has to make an entry before FindIndex can give it a slot and Update can
 * fill it; Commit then uploads and binds. The key and entry vectors grow and are cleared together,
 * so an index names the same buffer in both and stays valid until Destroy.
 */
#include "Runtime/Device/GfxDevice/GLES/ConstantBufferCacheGLES.h"

#include <algorithm>
#include <cstring>

namespace
{
uint32_t ConstantBufferKey(int id, int size)
{
    // Id 5 with size 64 gives 0x00400005; the two halves stay apart only while the id fits in 16
    // bits.
    return static_cast<uint32_t>(id) | (static_cast<uint32_t>(size) << 16);
}
} // namespace

void ConstantBufferCacheGLES::FindOrCreate(int id, int size)
{
    if (size <= 0 || FindIndex(id, -1, size) >= 0)
        return;
    Entry entry;
    entry.shadow.assign(static_cast<size_t>(size), 0);
    // The GL buffer starts without data; the entry's initial dirty flag makes the first Commit
    // upload the zeroed shadow.
    entry.buffer = m_Api.CreateBuffer(size, nullptr, GL_DYNAMIC_DRAW);
    m_Keys.push_back(ConstantBufferKey(id, size));
    m_Entries.push_back(std::move(entry));
}

int ConstantBufferCacheGLES::FindIndex(int id, int slot, int size)
{
    const uint32_t key = ConstantBufferKey(id, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
    {
        if (m_Keys[i] != key)
            continue;
        if (slot >= 0)
            m_Entries[i].slot = static_cast<int16_t>(slot);
        return static_cast<int>(i);
    }
    return -1;
}

int ConstantBufferCacheGLES::FindIndexByKey(uint32_t key) const
{
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key)
            return static_cast<int>(i);
    return -1;
}

void ConstantBufferCacheGLES::ResetBindings()
{
    for (Entry& entry : m_Entries)
        entry.slot = -1;
}

void ConstantBufferCacheGLES::Update(int index, int offset, const void* data, int size)
{
    if (index < 0 || index >= GetCount() || offset < 0 || size <= 0)
        return;
    Entry& entry = m_Entries[static_cast<size_t>(index)];
    // A member reaching past the buffer's end keeps what fits.
    if (static_cast<size_t>(offset) >= entry.shadow.size())
        return;
    // With a 64-byte shadow, 16 bytes at offset 56 are cut to 8.
    const size_t bytes = std::min(static_cast<size_t>(size), entry.shadow.size() - static_cast<size_t>(offset));
    uint8_t* target = entry.shadow.data() + offset;
    // A single value is compared by its bits, so 0.0 and -0.0 count as different.
    if (bytes == 4)
    {
        uint32_t stored, value;
        std::memcpy(&stored, target, 4);
        std::memcpy(&value, data, 4);
        if (stored == value)
            return;
        std::memcpy(target, &value, 4);
        entry.dirty = true;
        return;
    }
    if (std::memcmp(target, data, bytes) == 0)
        return;
    std::memcpy(target, data, bytes);
    entry.dirty = true;
}

void ConstantBufferCacheGLES::Commit()
{
    for (Entry& entry : m_Entries)
    {
        if (entry.dirty)
            m_Api.BufferSubData(entry.buffer, 0, static_cast<GLsizeiptr>(entry.shadow.size()), entry.shadow.data());
        // The layer's cached binding decides (it skips an unchanged one).
        if (entry.slot >= 0 && m_Api.GetUniformBufferBinding(entry.slot) != entry.buffer)
            m_Api.BindUniformBuffer(entry.slot, entry.buffer);
        entry.dirty = false;
    }
}

void ConstantBufferCacheGLES::Destroy()
{
    for (Entry& entry : m_Entries)
        if (entry.buffer != 0 && m_Api.glDeleteBuffers != nullptr)
            m_Api.DeleteBuffer(entry.buffer);
    // Both vectors must empty together, or indices would no longer match.
    m_Entries.clear();
    m_Keys.clear();
}

#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"

// Uniform buffers behind the programs' constant buffers, one per (name,
// size), each with a copy of its bytes so that only changed buffers are
// uploaded, as one call for the whole buffer.
class ConstantBufferCacheGLES
{
public:
    explicit ConstantBufferCacheGLES(ApiLayerGLES& api) : m_Api(api) {}
    ~ConstantBufferCacheGLES() { Destroy(); }
    ConstantBufferCacheGLES(const ConstantBufferCacheGLES&) = delete;
    ConstantBufferCacheGLES& operator=(const ConstantBufferCacheGLES&) = delete;

    void FindOrCreate(int id, int size);
    // The entry of (id, size) or -1; a slot of 0 or more becomes its binding.
    int FindIndex(int id, int slot, int size);
    // The entry whose (id | size << 16) is the key, or -1.
    int FindIndexByKey(uint32_t key) const;
    void ResetBindings();
    // Stores bytes at an offset; the buffer is dirty only when they differ.
    void Update(int index, int offset, const void* data, int size);
    // Uploads the dirty buffers and binds every buffer that has a slot (the
    // layer's cache of uniform-buffer bindings skips those bound already).
    void Commit();
    void Destroy();

    int GetCount() const { return static_cast<int>(m_Keys.size()); }
    GLuint GetBuffer(int index) const { return m_Entries[static_cast<size_t>(index)].buffer; }
    bool IsDirty(int index) const { return m_Entries[static_cast<size_t>(index)].dirty; }

private:
    struct Entry
    {
        std::vector<uint8_t> shadow;
        GLuint buffer = 0;
        int16_t slot = -1;
        bool dirty = true;
    };
    ApiLayerGLES& m_Api;
    std::vector<uint32_t> m_Keys;
    std::vector<Entry> m_Entries;
};

#pragma once

#include <map>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Device/GfxDevice/VertexDeclarationCache.h"

enum DataBufferUsage
{
    kDataBufferStaticVertex = 0,
    kDataBufferDynamicVertex,
    kDataBufferStreamVertex,
    kDataBufferStaticIndex,
    kDataBufferDynamicIndex,
    kDataBufferStaticOther,
    kDataBufferUniform,
    kDataBufferCompute,
    kDataBufferCounter,
    kDataBufferUsageCount
};

class BufferManagerGLES;

// One GL buffer name with its bookkeeping; pooled by the buffer manager.
class DataBufferGLES
{
public:
    DataBufferGLES(BufferManagerGLES& manager, int size, DataBufferUsage usage);
    ~DataBufferGLES();

    void EnsureStorage(int size);
    void AllocateStorage(int size, const void* data);
    void Upload(int offset, int size, const void* data);
    void* Map(int offset, int size, GLbitfield access);
    void FlushMapped(int offset, int size);
    void Unmap();
    uint32_t GetLastWriteFrame() const { return m_LastWriteFrame; }
    // Copies a range of another buffer's storage into this one on the GPU.
    void CopyFrom(const DataBufferGLES& source, int sourceOffset, int destinationOffset, int size);
    // A CPU-side write happened (outside Upload and Unmap); a draw or dispatch used it.
    void MarkWritten();
    void MarkUsed();
    bool IsInFlight() const;
    void Release();

    GLuint GetName() const { return m_Name; }
    int GetSize() const { return m_Size; }
    DataBufferUsage GetUsage() const { return m_Usage; }
    uint32_t GetLastUseFrame() const { return m_LastUseFrame; }

private:
    BufferManagerGLES& m_Manager;
    GLuint m_Name = 0;
    int m_Size;
    DataBufferUsage m_Usage;
    GLenum m_GLUsage;
    bool m_StorageAllocated = false;
    bool m_MappedReadOnly = false;
    uint32_t m_StorageFrame = 0;
    uint32_t m_LastWriteFrame = 0;
    uint32_t m_LastUseFrame = 0;
};

// Recycles data buffers: one released while the GPU may still read it (used
// in the last three frames) waits before another user gets it.
class BufferManagerGLES
{
public:
    ~BufferManagerGLES();
    DataBufferGLES* Acquire(int size, DataBufferUsage usage);
    void Release(DataBufferGLES* buffer);
    void AdvanceFrame();
    void DestroyAll();
    uint32_t GetFrame() const { return m_Frame; }
    size_t GetFreeCount() const;
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    uint32_t m_Frame = 0;
    std::vector<DataBufferGLES*> m_Pending;
    std::multimap<int, DataBufferGLES*> m_Free[kDataBufferUsageCount];
};

BufferManagerGLES& GetBufferManager();

// The engine's usage kinds (0 static, 1 and 2 dynamic, 3 stream) as data
// buffer usages, and the usage a new buffer starts with.
struct VertexBufferUsageMapperGLES
{
    static constexpr DataBufferUsage kInitial = kDataBufferStaticVertex;
    static DataBufferUsage Map(int usageKind);
};
struct IndexBufferUsageMapperGLES
{
    static constexpr DataBufferUsage kInitial = kDataBufferStaticIndex;
    static DataBufferUsage Map(int usageKind);
};

// The device's vertex and index buffers: at most one data buffer at a time,
// exchanged for another whenever the GPU may still be reading it.
template <typename Base, typename UsageMapper>
class DrawBufferGLES : public Base
{
public:
    DrawBufferGLES();
    ~DrawBufferGLES() override;
    void Update(int usageKind, int value, int size, const void* data);
    void* BeginWrite(int offset, int size);
    void EndWrite(int bytesWritten);
    void EnsureBuffer(int size);
    DataBufferGLES* GetDataBuffer() const { return m_DataBuffer; }
    // The bytes a draw reads at [offset, offset + size), as last written or
    // uploaded, where the buffer keeps a copy of them; null otherwise.
    const uint8_t* ReadBack(int64_t offset, int64_t size) const;
    // The GPU writes the buffer: nothing is read back until the next write.
    void ForgetCopy() { m_CopyBegin = m_CopyEnd = 0; }

private:
    DataBufferGLES* m_DataBuffer = nullptr;
    DataBufferUsage m_DataUsage;
    std::vector<uint8_t> m_Staging;
    bool m_WriteMapped = false;
    int m_WriteOffset = 0;
    // Where the device reads draws back (samplesBaseLevelWhereMagnified):
    // the last write or upload, kept at its offset. A mapped write goes here
    // first, as a mapped range must not be read.
    std::vector<uint8_t> m_Copy;
    int m_CopyBegin = 0, m_CopyEnd = 0;
    int m_WriteSize = 0;
    bool m_WriteCopied = false;
};

typedef DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES> VertexBufferGLES;
typedef DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES> IndexBufferGLES;

// The channel layout of a vertex format on this device.
struct VertexDeclarationGLES : VertexDeclaration
{
};

// The device's declarations, made and freed under the device's memory label.
class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// Enables the vertex attributes of a declaration for the given streams;
// `defaultStream` supplies a missing channel (kind 1 for normals and tangents).
typedef VertexStreamSource (*DefaultStreamProvider)(void* context, int kind, int vertexCount);
void SetVertexAttributes(ApiLayerGLES& api, const ChannelAssigns& assigns, const VertexChannelLayout& layout,
                         const VertexStreamSource* streams, int streamCount, int vertexCount, DefaultStreamProvider defaultStream,
                         void* context, int maxVertexAttributes);

/*
 * Keeps GL buffers in per-usage pools and builds the vertex and index buffers of the draws on top
 * of them. A draw buffer acquires a data buffer when it is written, and swaps it for another when
 * it is too small or was used within the last few frames. The frame counter in the manager drives
 * this: AdvanceFrame has to run once a frame and MarkUsed has to follow each use, or the ages
 * compared here mean nothing. SetVertexAttributes finally points the vertex attributes at the data
 * buffers that the writes left behind.
 */
#include "Runtime/Device/GfxDevice/GLES/BuffersGLES.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"

namespace
{
// Whole uploads up to this size keep a copy for reading draws back: a
// sprite's or a quad's mesh, not a large model's.
constexpr int kCopiedUploadBytes = 64 * 1024;

GLenum UsageHint(int usage)
{
    switch (usage)
    {
    case kDataBufferStaticVertex:
    case kDataBufferStaticIndex:
    case kDataBufferStaticOther:
        return GL_STATIC_DRAW;
    case kDataBufferStreamVertex:
        return GL_STREAM_DRAW;
    case kDataBufferDynamicVertex:
    case kDataBufferDynamicIndex:
    case kDataBufferUniform:
    case kDataBufferCompute:
    case kDataBufferCounter:
        return GL_DYNAMIC_DRAW;
    default:
        PrintConsole("ERROR: Invalid DataBufferGLES usage: %d\n", usage);
        return GL_DYNAMIC_DRAW;
    }
}

ApiLayerGLES& Api()
{
    return *GetCurrentApiLayerGLES();
}
} // namespace

DataBufferGLES::DataBufferGLES(BufferManagerGLES& manager, int size, DataBufferUsage usage)
    : m_Manager(manager), m_Size(size), m_Usage(usage), m_GLUsage(UsageHint(usage))
{
    // A fresh buffer counts as long unused.
    m_LastUseFrame = manager.GetFrame() - 1000;
}

DataBufferGLES::~DataBufferGLES()
{
    // Without a current API layer there is nothing to delete the name through, so it is skipped.
    if (m_Name != 0 && GetCurrentApiLayerGLES() != nullptr)
        Api().DeleteBuffer(m_Name);
}

void DataBufferGLES::EnsureStorage(int size)
{
    // m_Size is set by the constructor before any GL storage exists, so the size alone can't tell
    // whether to allocate. Growing replaces the storage, and the old contents are lost.
    if (!m_StorageAllocated || size > m_Size)
        AllocateStorage(size, nullptr);
}

void DataBufferGLES::AllocateStorage(int size, const void* data)
{
    // Through the layer's upload binding: the element binding belongs to
    // the vertex state of the draws.
    ApiLayerGLES& api = Api();
    if (m_Name == 0)
        m_Name = api.CreateBuffer(size, data, m_GLUsage);
    else
        api.BufferData(m_Name, size, data, m_GLUsage);
    m_Size = size;
    m_StorageFrame = m_Manager.GetFrame();
    m_StorageAllocated = true;
}

void DataBufferGLES::Upload(int offset, int size, const void* data)
{
    if (!m_StorageAllocated)
    {
        // A first upload that covers the whole buffer creates and fills the storage in one call.
        // With m_Size 1024, Upload(0, 1024) takes this path, while Upload(256, 512) first
        // allocates 1024 undefined bytes and then writes 512 of them.
        if (offset == 0 && size == m_Size)
        {
            AllocateStorage(size, data);
            m_LastWriteFrame = m_Manager.GetFrame();
            return;
        }
        AllocateStorage(m_Size, nullptr);
    }
    // Null data writes no bytes but still counts as a write below.
    if (data != nullptr)
        Api().BufferSubData(m_Name, offset, size, data);
    m_LastWriteFrame = m_Manager.GetFrame();
}

void* DataBufferGLES::Map(int offset, int size, GLbitfield access)
{
    EnsureStorage(m_Size);
    // Remembered for Unmap, so that a mapping made only for reading doesn't move the last write
    // frame.
    m_MappedReadOnly = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return Api().MapBufferRange(m_Name, offset, size, access);
}

void DataBufferGLES::FlushMapped(int offset, int size)
{
    if (!gGraphicsCaps.gles.hasMapBufferRange)
        return;
    Api().FlushMappedBufferRange(m_Name, offset, size);
}

void DataBufferGLES::Unmap()
{
    Api().UnmapBuffer(m_Name);
    if (!m_MappedReadOnly)
        m_LastWriteFrame = m_Manager.GetFrame();
}

void DataBufferGLES::CopyFrom(const DataBufferGLES& source, int sourceOffset, int destinationOffset, int size)
{
    // Only the destination gets storage here; the source must already have its own.
    EnsureStorage(m_Size);
    Api().CopyBufferSubData(source.GetName(), m_Name, sourceOffset, destinationOffset, size);
    m_LastWriteFrame = m_Manager.GetFrame();
}

void DataBufferGLES::MarkWritten()
{
    m_LastWriteFrame = m_Manager.GetFrame();
}

void DataBufferGLES::MarkUsed()
{
    m_LastUseFrame = m_Manager.GetFrame();
}

bool DataBufferGLES::IsInFlight() const
{
    // A buffer used in frame 10 is in flight through frame 13 and free from frame 14. This is the
    // exact opposite of the "> 3" tests in the manager, and the two must change together.
    return m_Manager.GetFrame() - m_LastUseFrame < 4;
}

void DataBufferGLES::Release()
{
    // Ownership goes back to the manager, which may hand the buffer on or delete it, so the caller
    // must drop its pointer.
    m_Manager.Release(this);
}

BufferManagerGLES::~BufferManagerGLES()
{
    DestroyAll();
}

DataBufferGLES* BufferManagerGLES::Acquire(int size, DataBufferUsage usage)
{
    std::multimap<int, DataBufferGLES*>& free = m_Free[usage];
    // The smallest free buffer that fits. For a request of 1000 bytes, sizes 1000 to 1999 are
    // accepted and 2000 is not, which bounds the waste. The result may be larger than asked for
    // and still holds its former contents.
    auto it = free.lower_bound(size);
    // A free buffer up to twice as large is taken (counted wide: twice a
    // size past 1 GiB is no int).
    if (it != free.end() && int64_t(it->first) < 2 * int64_t(size))
    {
        DataBufferGLES* buffer = it->second;
        free.erase(it);
        return buffer;
    }
    return new DataBufferGLES(*this, size, usage);
}

void BufferManagerGLES::Release(DataBufferGLES* buffer)
{
    // Buffers used too recently wait in m_Pending, where Acquire doesn't look, until AdvanceFrame
    // moves them.
    if (m_Frame - buffer->GetLastUseFrame() > 3)
        m_Free[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
    else
        m_Pending.push_back(buffer);
}

void BufferManagerGLES::AdvanceFrame()
{
    ++m_Frame;
    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES* buffer = m_Pending[i];
        if (m_Frame - buffer->GetLastUseFrame() > 3)
        {
            m_Free[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
            // The last entry fills the gap, so i stays put to examine it next.
            m_Pending[i] = m_Pending.back();
            m_Pending.pop_back();
        }
        else
            ++i;
    }
    // The free pools are trimmed on every tenth frame only.
    if (m_Frame % 10 != 0)
        return;
    for (std::multimap<int, DataBufferGLES*>& free : m_Free)
        for (auto it = free.begin(); it != free.end();)
        {
            DataBufferGLES* buffer = it->second;
            const float age = static_cast<float>(m_Frame - buffer->GetLastUseFrame());
            // Large buffers are dropped sooner: each 6000 bytes count as one frame of age, up to
            // 50. A 6000-byte buffer goes at an age of about 58 frames, one of 300000 bytes or
            // more at 9.
            const float sizeTerm = std::min(static_cast<float>(buffer->GetSize()) * (1.0f / 6000.0f), 50.0f);
            if (age + sizeTerm >= 59.0f)
            {
                delete buffer;
                it = free.erase(it);
            }
            else
                ++it;
        }
}

void BufferManagerGLES::DestroyAll()
{
    // Only pooled buffers are known here; one still held by a draw buffer is not touched. Clearing
    // the lists makes a second call, such as the destructor's, harmless.
    for (DataBufferGLES* buffer : m_Pending)
        delete buffer;
    m_Pending.clear();
    for (std::multimap<int, DataBufferGLES*>& free : m_Free)
    {
        for (auto& entry : free)
            delete entry.second;
        free.clear();
    }
}

size_t BufferManagerGLES::GetFreeCount() const
{
    size_t count = 0;
    for (const auto& free : m_Free)
        count += free.size();
    return count;
}

BufferManagerGLES& GetBufferManager()
{
    // Held by pointer, so no destructor runs at program exit, and the pools are emptied by calling
    // DestroyAll.
    static BufferManagerGLES* s_Manager = new BufferManagerGLES();
    return *s_Manager;
}

VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const VertexChannelLayout& layout)
{
    VertexDeclarationGLES* declaration = VELKO_NEW(VertexDeclarationGLES, kMemGfxDevice)();
    declaration->layout = layout;
    return declaration;
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    VertexDeclarationGLES* gles = static_cast<VertexDeclarationGLES*>(declaration);
    VELKO_DELETE(gles, kMemGfxDevice);
}

DataBufferUsage VertexBufferUsageMapperGLES::Map(int usageKind)
{
    switch (usageKind)
    {
    case 0:
        return kDataBufferStaticVertex;
    case 3:
        return kDataBufferStreamVertex;
    default:
        return kDataBufferDynamicVertex;
    }
}

DataBufferUsage IndexBufferUsageMapperGLES::Map(int usageKind)
{
    // Index buffers have no stream usage, so kind 3 becomes dynamic here.
    return usageKind == 0 ? kDataBufferStaticIndex : kDataBufferDynamicIndex;
}

template <typename Base, typename UsageMapper>
DrawBufferGLES<Base, UsageMapper>::DrawBufferGLES() : m_DataUsage(UsageMapper::kInitial)
{
}

template <typename Base, typename UsageMapper>
DrawBufferGLES<Base, UsageMapper>::~DrawBufferGLES()
{
    if (m_DataBuffer != nullptr)
        m_DataBuffer->Release();
}

template <typename Base, typename UsageMapper>
void DrawBufferGLES<Base, UsageMapper>::EnsureBuffer(int size)
{
    if (m_DataBuffer != nullptr)
    {
        // The old contents are not carried over to the replacement. Acquire can't return the
        // buffer just released: one in flight goes to the pending list, and one too small fails
        // the size search.
        if (m_DataBuffer->GetSize() < size || m_DataBuffer->IsInFlight())
        {
            m_DataBuffer->Release();
            m_DataBuffer = nullptr;
        }
        else
        {
            if (m_DataUsage == kDataBufferStreamVertex)
                m_DataBuffer->EnsureStorage(size);
            return;
        }
    }
    m_DataBuffer = GetBufferManager().Acquire(size, m_DataUsage);
    // Stream buffers get storage at once; for the others the first Upload or Map allocates it,
    // which lets a whole upload do both in one call.
    if (m_DataUsage == kDataBufferStreamVertex)
        m_DataBuffer->EnsureStorage(size);
}

template <typename Base, typename UsageMapper>
void DrawBufferGLES<Base, UsageMapper>::Update(int usageKind, int value, int size, const void* data)
{
    this->updateValue = value;
    // Pools and GL hints are fixed per usage, so a buffer of the former usage can't be kept.
    if (usageKind != this->usageMode)
    {
        this->usageMode = usageKind;
        m_DataUsage = UsageMapper::Map(usageKind);
        if (m_DataBuffer != nullptr)
        {
            m_DataBuffer->Release();
            m_DataBuffer = nullptr;
        }
    }
    this->size = size;
    // The copy is void from here on; it becomes valid again only if the new bytes are kept below.
    m_CopyBegin = m_CopyEnd = 0;
    if (size <= 0)
        return;
    EnsureBuffer(size);
    m_DataBuffer->Upload(0, size, data);
    if (gGraphicsCaps.gles.samplesBaseLevelWhereMagnified && data != nullptr && size <= kCopiedUploadBytes)
    {
        m_Copy.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        m_CopyEnd = size;
    }
}

template <typename Base, typename UsageMapper>
const uint8_t* DrawBufferGLES<Base, UsageMapper>::ReadBack(int64_t offset, int64_t size) const
{
    // The 64-bit sum can't overflow for int-sized arguments. With bytes 256 to 767 kept,
    // ReadBack(256, 512) succeeds and ReadBack(256, 513) returns null. The pointer holds only
    // until the next write, which may reallocate m_Copy.
    if (offset < m_CopyBegin || size < 0 || offset + size > m_CopyEnd)
        return nullptr;
    return m_Copy.data() + offset;
}

template <typename Base, typename UsageMapper>
void* DrawBufferGLES<Base, UsageMapper>::BeginWrite(int offset, int size)
{
    // Size 0 asks for the whole buffer. The pointer returned stands for the byte at offset, and
    // EndWrite completes the write by one of three routes: mapped GL memory, the kept copy or the
    // staging memory.
    if (size == 0)
        size = this->size;
    if (size <= 0 || offset < 0)
        return nullptr;
    // A whole-buffer invalidation leaves only this write's bytes defined.
    m_CopyBegin = m_CopyEnd = 0;
    const bool copied = gGraphicsCaps.gles.samplesBaseLevelWhereMagnified;
    if (gGraphicsCaps.gles.hasMapBufferRange && !copied)
    {
        m_WriteMapped = true;
        EnsureBuffer(offset + size);
        return m_DataBuffer->Map(offset, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT);
    }
    m_WriteMapped = false;
    m_WriteCopied = copied;
    if (copied)
    {
        // The vector only grows, so its length says nothing about which bytes are valid;
        // m_CopyBegin and m_CopyEnd do.
        if (m_Copy.size() < size_t(offset) + size_t(size))
            m_Copy.resize(size_t(offset) + size_t(size));
        m_WriteOffset = offset;
        m_WriteSize = size;
        return m_Copy.data() + offset;
    }
    // Staging spans the whole buffer and is indexed by buffer offset, so the range written must
    // lie within this->size.
    if (static_cast<int>(m_Staging.size()) < this->size)
        m_Staging.resize(this->size);
    m_WriteOffset = offset;
    return m_Staging.data() + offset;
}

template <typename Base, typename UsageMapper>
void DrawBufferGLES<Base, UsageMapper>::EndWrite(int bytesWritten)
{
    if (m_WriteMapped)
    {
        // GL counts flush offsets from the start of the mapped range, hence 0 and not the write's
        // offset. With explicit flushing, bytes left unflushed are undefined.
        m_DataBuffer->FlushMapped(0, bytesWritten);
        m_DataBuffer->Unmap();
        m_WriteMapped = false;
        return;
    }
    if (m_WriteCopied)
    {
        m_WriteCopied = false;
        // Into the GL buffer as the mapped write would have gone.
        bytesWritten = std::clamp(bytesWritten, 0, m_WriteSize);
        EnsureBuffer(m_WriteOffset + m_WriteSize);
        void* mapped = gGraphicsCaps.gles.hasMapBufferRange
                           ? m_DataBuffer->Map(m_WriteOffset, m_WriteSize, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT)
                           : nullptr;
        if (mapped != nullptr)
        {
            std::memcpy(mapped, m_Copy.data() + m_WriteOffset, size_t(bytesWritten));
            m_DataBuffer->FlushMapped(0, bytesWritten);
            m_DataBuffer->Unmap();
        }
        else
            m_DataBuffer->Upload(m_WriteOffset, bytesWritten, m_Copy.data() + m_WriteOffset);
        // Only the bytes reported as written become readable: 100 bytes at offset 256 give the
        // range 256 to 356, end excluded. The size limit on copied uploads doesn't apply to this
        // route.
        m_CopyBegin = m_WriteOffset;
        m_CopyEnd = m_WriteOffset + bytesWritten;
        return;
    }
    EnsureBuffer(m_WriteOffset + bytesWritten);
    m_DataBuffer->Upload(m_WriteOffset, bytesWritten, m_Staging.data() + m_WriteOffset);
    if (this->usageMode == 0)
        std::vector<uint8_t>().swap(m_Staging);
}

// The member templates are defined in this source file, so each combination used elsewhere needs
// its instantiation here.
template class DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;
template class DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES>;

// Walks the components the shader wants, finds the channel and stream that feed each one and binds
// it to an attribute location. A component that can't be fed is skipped, which leaves its location
// unmarked, and the last loop disables it.
void SetVertexAttributes(ApiLayerGLES& api, const ChannelAssigns& assigns, const VertexChannelLayout& layout,
                         const VertexStreamSource* streams, int streamCount, int vertexCount, DefaultStreamProvider defaultStream,
                         void* context, int maxVertexAttributes)
{
    uint32_t marked = 0;
    const uint32_t mask = assigns.targetMask;
    for (int component = 0; component < ChannelAssigns::kVertexComponentCount && (mask >> component) != 0; ++component)
    {
        if ((mask & (1u << component)) == 0)
            continue;
        const int channel = assigns.channels[component];
        if (channel >= kShaderChannelCount)
            continue;
        const ChannelInfo& info = layout.channels[channel];
        if (info.dimension == 0)
            continue;
        const int s = info.stream;
        // A stream index equal to streamCount stands for the default stream, which can be supplied
        // only for a known vertex count.
        if (s > streamCount || (s == streamCount && vertexCount == 0))
            continue;
        VertexStreamSource source =
            s == streamCount ? defaultStream(context, (channel == kShaderChannelNormal || channel == kShaderChannelTangent) ? 1 : 0, vertexCount)
                             : streams[s];
        if (source.buffer == nullptr)
            continue;
        int location = 0;
        int kind = 0;
        if (component == kVertexCompVertex)
            location = 0;
        else if (component == kVertexCompColor)
        {
            location = 1;
            kind = 1;
        }
        else if (component == kVertexCompNormal)
            location = 2;
        else if (component == kVertexCompTexCoord)
        {
            PrintConsole("Warning: unspecified texcoord bound\n");
            continue;
        }
        else if (component < kVertexCompAttrib0)
            location = component - 1;
        else
        {
            // Generic attributes map straight to their number, so kVertexCompAttrib0 + 5 lands on
            // location 5.
            location = component - kVertexCompAttrib0;
            kind = 1;
        }
        if (info.format == kChannelFormatUInt32)
            kind = 2;
        // A colour channel is always read as four components, whatever its dimension says.
        const int components = info.format == kChannelFormatColor ? 4 : info.dimension;
        if (location >= maxVertexAttributes)
        {
            PrintConsole("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        DataBufferGLES* data = static_cast<VertexBufferGLES*>(source.buffer)->GetDataBuffer();
        // A buffer that was never filled has no data buffer yet.
        if (data == nullptr)
            continue;
        // The channel's offset inside a vertex is added to the stream's start: 12 and 2400 give
        // 2412.
        api.EnableVertexAttribute(location, data->GetName(), kind, components, info.format, source.stride,
                                  static_cast<intptr_t>(info.offset) + source.offset);
        marked |= 1u << location;
    }
    // Disables what an earlier draw with another layout may have left enabled. Location 0 is never
    // disabled here, even when nothing was bound to it.
    for (int location = 1; location < maxVertexAttributes; ++location)
        if ((marked & (1u << location)) == 0)
            api.DisableVertexAttribute(location);
}

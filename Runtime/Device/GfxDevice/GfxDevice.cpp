/*
 * Supplies the behaviour graphics devices share: built-in shader values, helper buffers, buffer
 * lists, ids and a pool of vertex writes done by jobs. Buffers are created, mapped and drawn
 * through virtual calls, so the helpers here work on whatever the concrete device overrides. A
 * skin write goes from CreateSkinWriteHandle through StartSkinWrites to ReleaseSkinWrite, which
 * waits for the job before it ends the mapping. The id counters, native texture registry, plugin
 * callbacks and hooks belong to the process, so they outlive a single device and are shared
 * between devices.
 */
#include "Runtime/Device/GfxDevice/GfxDevice.h"

#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/ImmediateMode.h"
#include "Runtime/Device/GfxDevice/RenderTargetActions.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include <sparsehash/dense_hash_map>

#include "Core/Logging/LogAssert.h"
#include "Core/Misc/Hook.h"

namespace
{
std::atomic<int32_t> s_TextureIDCounter{0};
std::atomic<int32_t> s_ComputeBufferIDCounter{0};

// Texture id to native texture; written and read on the device's thread.
// Ids are positive, so -1 and -2 mark the empty and deleted buckets.
google::dense_hash_map<int64_t, intptr_t>& NativeTextures()
{
    static google::dense_hash_map<int64_t, intptr_t>* s_Map = []
    {
        auto* map = new google::dense_hash_map<int64_t, intptr_t>(32);
        // dense_hash_map needs its empty key before the first insert and its deleted key before
        // the first erase, so both are set before the map is handed out. The map is never deleted.
        map->set_empty_key(-1);
        map->set_deleted_key(-2);
        return map;
    }();
    return *s_Map;
}

bool IsRegistryMarker(int64_t texture)
{
    return texture == -1 || texture == -2;
}

std::vector<PluginRenderEventCallback>& PluginCallbacks()
{
    static std::vector<PluginRenderEventCallback> s_Callbacks;
    return s_Callbacks;
}

// Smallest power of two not below the value: 0 and 1 give 1, 48 gives 64, 64 stays 64. The value
// must not exceed 2^31, the largest power a uint32_t holds.
uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}
} // namespace

GfxDevice::GfxDevice()
{
    static std::atomic<uint32_t> s_NextDeviceSerial{1};
    m_DeviceSerial = s_NextDeviceSerial.fetch_add(1);
    for (int i = 0; i < 8; ++i)
        m_BuiltinVectors[kShaderVecLightPosition0 + i].x = 1.0f;
    for (Matrix4x4f& matrix : m_BuiltinMatrices)
        matrix.SetZero();
    // Each shader type starts at the table of empty entries (location -1), so the pointers are not
    // null before a program is bound.
    for (int i = 0; i < kShaderTypeCount; ++i)
        m_ActiveBuiltinMatrixParams[i] = m_NoBuiltinMatrixParams;
    m_GeometryJobs.reserve(64);
}

// The derived part is already destroyed here, and a virtual call would reach only the base
// version. That is why the loop waits for the jobs but ends no buffer write.
GfxDevice::~GfxDevice()
{
    // A device must have released its buffers through ReleaseOwnedResources;
    // a skin job still writing into one is waited for.
    for (GeometryJobEntry& slot : m_GeometryJobs)
        if (slot.live)
            ::SyncFence(slot.fence);
}

void GfxDevice::InvalidateState()
{
    m_UserBackfaceMode = false;
    m_ForcedCullMode = -1;
    // -1 in each fog field matches no ordinary fog setting, so the remembered fog cannot be
    // mistaken for one still in force.
    m_FogParams.mode = -1;
    m_FogParams.color = ColorRGBAf(-1.0f, -1.0f, -1.0f, -1.0f);
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;
    // The current vertex attributes, not an open primitive.
    if (m_Immediate != nullptr)
        m_Immediate->ResetCurrentVertex();
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    // The flip is made in place on the stored projection, so repeating it for an unchanged flag
    // would negate the elements back.
    if (invert == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = invert;
    m_BuiltinVectors[kShaderVecProjectionParams].x = invert ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinMatrices[kShaderMatProj];
    projection.Get(1, 1) = -projection.Get(1, 1);
    projection.Get(1, 3) = -projection.Get(1, 3);
}

namespace
{
void RefuseRecording()
{
    ReportMessage("GfxDevice does not support recording", 0, __FILE__, __LINE__, kErrorMode, 0);
}
} // namespace

void GfxDevice::SetShadersMainThread(GpuProgram* const*)
{
    // Every device here takes prepared values; none gathers them itself.
    if (m_IsThreadable)
        ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

void GfxDevice::RecordSetBlendState(const DeviceBlendState*, int)
{
    RefuseRecording();
}
void GfxDevice::RecordSetMaterial(const GfxMaterialParams&, const GfxPatchSource*)
{
    RefuseRecording();
}
void GfxDevice::RecordSetColor(const ColorRGBAf&, const GfxPatchSource&)
{
    RefuseRecording();
}
void GfxDevice::RecordEnableFog(const GfxFogParams&, const GfxPatchSource*)
{
    RefuseRecording();
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    // Only the bit of value 4 decides the winding: type 5 inverts it, type 3 does not.
    SetWorldMatrix(matrix);
    SetInvertWinding((transformType & 4) != 0);
}

// Stores the fade as given in x and rounded down to sixteenths in y. 0.53 gives 8 / 16 = 0.5,
// while 1.0 would give 16 / 16 and is held at 15 / 16 = 0.9375. Negative fades are not clamped.
void GfxDevice::SetLODFade(float fade)
{
    float quantized = std::floor(fade * 16.0f);
    quantized = quantized > 15.0f ? 0.9375f : quantized / 16.0f;
    m_BuiltinVectors[kShaderVecLODFade] = Vector4f(fade, quantized, 0.0f, 0.0f);
}

// Keeps the same scale (x, y) and offset (z, w) in two forms, a vector and a matrix. With (0.5,
// 0.5, 0.25, 0) the matrix takes u = 1 to 0.5 + 0.25 = 0.75.
void GfxDevice::SetLightmapST(const Vector4f& st)
{
    m_BuiltinVectors[kShaderVecLightmapST] = st;
    Matrix4x4f& matrix = m_BuiltinMatrices[kShaderMatLightmapMatrix];
    matrix.SetIdentity();
    matrix.Get(0, 0) = st.x;
    matrix.Get(1, 1) = st.y;
    matrix.Get(0, 3) = st.z;
    matrix.Get(1, 3) = st.w;
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    DeleteGpuProgramObject(program);
}

// Copies the 16-bit indices to the start of the device's one custom index buffer, replacing those
// of the previous call, and draws them as a triangle list. Nothing is drawn when the buffer cannot
// be made or mapped.
void GfxDevice::DrawCustomIndexed(const uint16_t* indices, int indexCount, const VertexStreamSource* streams, int streamCount,
                                  int firstVertex, int vertexCount, VertexDeclaration* declaration, const ChannelAssigns& channels)
{
    const int byteSize = indexCount * 2;
    IndexBuffer* buffer = GetCustomIndexBuffer(byteSize);
    if (buffer == nullptr)
        return;
    void* destination = BeginIndexBufferWrite(buffer, 0, byteSize);
    if (destination == nullptr)
    {
        ReportMessage("Failed to lock custom index buffer", 0, __FILE__, __LINE__, kErrorMode, 0);
        return;
    }
    memcpy(destination, indices, byteSize);
    // The write has to end before the draw, which reads the indices from this buffer.
    EndIndexBufferWrite(buffer, byteSize);
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.indexCount = indexCount;
    range.firstVertex = firstVertex;
    range.vertexCount = vertexCount;
    DrawBuffers(buffer, streams, streamCount, &range, 1, declaration, channels);
}

IndexBuffer* GfxDevice::GetCustomIndexBuffer(int byteSize)
{
    if (m_CustomIndexBuffer == nullptr)
    {
        m_CustomIndexBuffer = CreateIndexBuffer();
        if (m_CustomIndexBuffer == nullptr)
            return nullptr;
    }
    // Sizes go up in powers of two, so slowly growing requests seldom resize the buffer: 300 bytes
    // ask for 512, and later requests up to 512 reuse it. An empty request still gets one byte.
    const uint32_t rounded = NextPowerOfTwo(static_cast<uint32_t>(byteSize > 0 ? byteSize : 1));
    if (static_cast<uint32_t>(m_CustomIndexBuffer->size) < rounded)
        UpdateIndexBuffer(m_CustomIndexBuffer, 1, 0, static_cast<int>(rounded), nullptr);
    // UpdateIndexBuffer returns nothing, so the recorded size is the only sign that the growth
    // failed. The buffer object is kept, and a later call tries again.
    if (static_cast<uint32_t>(m_CustomIndexBuffer->size) < rounded)
    {
        char message[96];
        snprintf(message, sizeof(message), "Could not create custom index buffer of size %ld", static_cast<long>(rounded));
        ReportMessage(message, 0, __FILE__, __LINE__, kErrorMode, 0);
        return nullptr;
    }
    return m_CustomIndexBuffer;
}

// Serves both kinds from buffers that are made on first use and refilled only when too short. When
// no buffer can be created, the source comes back as default-constructed, so callers must check
// its buffer.
VertexStreamSource GfxDevice::GetDefaultVertexStream(int kind, int vertexCount)
{
    VertexStreamSource source;
    kind = kind != 0 ? 1 : 0;
    if (m_DefaultVertexStreams[kind] == nullptr)
        m_DefaultVertexStreams[kind] = CreateVertexBuffer();
    VertexBuffer* buffer = m_DefaultVertexStreams[kind];
    if (buffer == nullptr)
        return source;
    const int count = vertexCount > 1 ? vertexCount : 1;
    // Eight bytes a vertex: 100 vertices are rounded up to 128, which fills 1024 bytes, and
    // requests up to 128 vertices then need no upload. Growth rewrites the whole buffer, since
    // each vertex must hold the pattern.
    if (m_DefaultVertexStreamBytes[kind] < count * 8)
    {
        static const uint8_t kPatterns[2][8] = {{0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
                                                {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00}};
        const uint32_t vertices = NextPowerOfTwo(static_cast<uint32_t>(count));
        std::vector<uint8_t> data(vertices * 8);
        for (uint32_t i = 0; i < vertices; ++i)
            memcpy(&data[i * 8], kPatterns[kind], 8);
        UpdateVertexBuffer(buffer, 0, 0, static_cast<int>(data.size()), data.data());
        m_DefaultVertexStreamBytes[kind] = static_cast<int>(data.size());
    }
    source.buffer = buffer;
    source.stride = 8;
    return source;
}

void GfxDevice::ReleaseOwnedResources()
{
    if (m_CustomIndexBuffer != nullptr)
        DeleteIndexBuffer(m_CustomIndexBuffer);
    m_CustomIndexBuffer = nullptr;
    for (int i = 0; i < 2; ++i)
    {
        if (m_DefaultVertexStreams[i] != nullptr)
            DeleteVertexBuffer(m_DefaultVertexStreams[i]);
        m_DefaultVertexStreams[i] = nullptr;
        // The byte count must go with the buffer. If it stayed, GetDefaultVertexStream would take
        // a newly created buffer for one already filled and skip its upload.
        m_DefaultVertexStreamBytes[i] = 0;
    }
    ReleaseDynamicGeometry();
}

// Puts the buffer at the head of its list in constant time. It must not be in a list already,
// because its old links are overwritten.
void GfxDevice::LinkBuffer(GfxBuffer* buffer, bool isIndex)
{
    GfxBuffer*& head = isIndex ? m_IndexBuffers : m_VertexBuffers;
    buffer->prevBuffer = nullptr;
    buffer->nextBuffer = head;
    if (head != nullptr)
        head->prevBuffer = buffer;
    head = buffer;
}

// Takes the buffer out without a search. `isIndex` must be the value it was linked with, or a
// buffer at the head would stay the head of its real list. A buffer that is in no list changes
// nothing, and the cleared links make a second call harmless.
void GfxDevice::UnlinkBuffer(GfxBuffer* buffer, bool isIndex)
{
    GfxBuffer*& head = isIndex ? m_IndexBuffers : m_VertexBuffers;
    if (buffer->prevBuffer != nullptr)
        buffer->prevBuffer->nextBuffer = buffer->nextBuffer;
    else if (head == buffer)
        head = buffer->nextBuffer;
    if (buffer->nextBuffer != nullptr)
        buffer->nextBuffer->prevBuffer = buffer->prevBuffer;
    buffer->prevBuffer = buffer->nextBuffer = nullptr;
}

int GfxDevice::CountLiveBuffers(bool isIndex) const
{
    int count = 0;
    for (const GfxBuffer* b = isIndex ? m_IndexBuffers : m_VertexBuffers; b != nullptr; b = b->nextBuffer)
        ++count;
    return count;
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height, int, int) const
{
    return gGraphicsCaps.maxRenderTextureSize >= width && gGraphicsCaps.maxRenderTextureSize >= height;
}

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add returns the count before the addition, so the + 1 makes the first id 1 and leaves
    // 0 free. Compute buffers count separately and can share a number with a texture.
    return static_cast<TextureID>(s_TextureIDCounter.fetch_add(1) + 1);
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return static_cast<ComputeBufferID>(s_ComputeBufferIDCounter.fetch_add(1) + 1);
}

void ResetGfxDeviceIdCountersForTests()
{
    // Ids start at 1 again and repeat those handed out before, so objects from before the reset
    // must no longer be in use.
    s_TextureIDCounter = 0;
    s_ComputeBufferIDCounter = 0;
}

void CreateNativeTextureRegistry()
{
    NativeTextures();
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    // The two marker keys of the map can never be stored.
    if (IsRegistryMarker(texture))
        return;
    // Registering an id again replaces its native texture.
    NativeTextures()[texture] = nativeTexture;
}

void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    if (!IsRegistryMarker(texture))
        NativeTextures().erase(texture);
}

uint32_t GfxDevice::GetNativeTextureID(TextureID texture)
{
    if (IsRegistryMarker(texture))
        return 0;
    auto it = NativeTextures().find(texture);
    // An unknown id gives 0. The stored intptr_t is cut to 32 bits.
    return it == NativeTextures().end() ? 0u : static_cast<uint32_t>(it->second);
}

// Turns an OpenGL projection, whose clip z runs from -w to w, into one whose z runs from 0 to w.
// With w = 2, z = -2 becomes -1 + 1 = 0 and z = 2 becomes 1 + 1 = 2. A device that uses OpenGL
// clip space leaves the matrix alone, and `invertY` then has no effect.
void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLClipSpace, bool invertY) const
{
    if (usesOpenGLClipSpace)
        return;
    if (invertY)
        for (int c = 0; c < 4; ++c)
            m.Get(1, c) = -m.Get(1, c);
    for (int c = 0; c < 4; ++c)
        m.Get(2, c) = 0.5f * m.Get(2, c) + 0.5f * m.Get(3, c);
}

void GfxDevice::IssuePluginEvent(int eventID)
{
    if (!IsGfxDevice())
        return;
    // Callbacks must not register or clear callbacks while this loop runs, since that can
    // invalidate its iterator. Each one is bracketed by its own before and after calls, whose base
    // versions drop the cached state that foreign rendering may have changed.
    for (PluginRenderEventCallback callback : PluginCallbacks())
    {
        GfxDevice& real = GetRealGfxDevice();
        real.BeforePluginRender();
        callback(eventID);
        real.AfterPluginRender();
    }
}

void RegisterPluginRenderEventCallback(PluginRenderEventCallback callback)
{
    // Duplicates are kept: a callback registered twice runs twice per event.
    if (callback != nullptr)
        PluginCallbacks().push_back(callback);
}

void ClearPluginRenderEventCallbacks()
{
    PluginCallbacks().clear();
}

// Converts a light to view space with the view matrix as it is now, so the view has to be set
// first and the light set again after the view changes. An index outside 0 to 7 is ignored.
void GfxDevice::SetLightHelper(int light, const GfxVertexLight& data)
{
    if (light < 0 || light >= 8)
        return;
    const Matrix4x4f& view = m_BuiltinMatrices[kShaderMatView];
    m_BuiltinVectors[kShaderVecLightColor0 + light] = Vector4f(data.color.r, data.color.g, data.color.b, data.color.a);
    const Vector4f& p = data.position;
    auto rotate = [&view](const Vector4f& v, int row) {
        return view.Get(row, 0) * v.x + view.Get(row, 1) * v.y + view.Get(row, 2) * v.z;
    };
    // For type 1 the position holds a direction: it is rotated without the translation, negated
    // and given w = 0. With an identity view, (0, 0, 1) becomes (0, 0, -1, 0). Other types are
    // transformed as points with w = 1.
    if (data.type == 1)
        m_BuiltinVectors[kShaderVecLightPosition0 + light] = Vector4f(-rotate(p, 0), -rotate(p, 1), -rotate(p, 2), 0.0f);
    else
        m_BuiltinVectors[kShaderVecLightPosition0 + light] =
            Vector4f(rotate(p, 0) + view.Get(0, 3), rotate(p, 1) + view.Get(1, 3), rotate(p, 2) + view.Get(2, 3), 1.0f);
    const float rangeSquared = data.range * data.range;
    if (data.spotAngle > 0.0f)
    {
        // Half the cone angle gives the outer cosine c2, a quarter gives the inner cosine c1. For
        // 60 degrees these are cos 30 = 0.866 and cos 15 = 0.966, so the scale is about 10;
        // subtracting x from a cosine and multiplying by y then gives 0 at the outer edge and 1 at
        // the inner one. Tiny angles can round both cosines to the same value, and the test avoids
        // dividing by zero.
        const float angle = data.spotAngle / 360.0f * 2.0f * 3.14159265f;
        const float c1 = std::cos(angle / 4.0f);
        const float c2 = std::cos(angle / 2.0f);
        const Vector4f& d = data.spotDirection;
        m_BuiltinVectors[kShaderVecSpotDirection0 + light] = Vector4f(-rotate(d, 0), -rotate(d, 1), -rotate(d, 2), 0.0f);
        m_BuiltinVectors[kShaderVecLightAtten0 + light] = Vector4f(c2, c1 != c2 ? 1.0f / (c1 - c2) : 1.0f, data.quadAtten, rangeSquared);
    }
    else
    {
        m_BuiltinVectors[kShaderVecSpotDirection0 + light] = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
        // With x = -1 and y = 1 the same formula gives cosine + 1, which is not negative for any
        // direction, so no cone cuts the light off.
        m_BuiltinVectors[kShaderVecLightAtten0 + light] = Vector4f(-1.0f, 1.0f, data.quadAtten, rangeSquared);
    }
}

namespace
{
// A handle keeps the slot index in its low 24 bits and the generation above them: slot 5 in
// generation 2 is 0x02000005.
constexpr uint32_t kSkinWriteIndexBits = 24;
constexpr uint32_t kSkinWriteIndexMask = (1u << kSkinWriteIndexBits) - 1;
} // namespace

// Takes the most recently freed slot, or adds one when none is free. Returns 0 once all 2^24
// indices are in use. Adding a slot can move the vector's entries, so a GeometryJobEntry pointer
// must not be kept across this call.
uint32_t GfxDevice::CreateSkinWriteHandle()
{
    uint32_t index;
    if (!m_GeometryJobFences.empty())
    {
        index = m_GeometryJobFences.back();
        m_GeometryJobFences.pop_back();
    }
    else
    {
        if (m_GeometryJobs.size() > kSkinWriteIndexMask)
            return 0;
        index = uint32_t(m_GeometryJobs.size());
        m_GeometryJobs.emplace_back();
    }
    GeometryJobEntry& slot = m_GeometryJobs[index];
    slot.live = true;
    slot.buffer = nullptr;
    slot.size = 0;
    slot.fence = JobFence();
    return index | (uint32_t(slot.generation) << kSkinWriteIndexBits);
}

// Gives null for 0, an index out of range, a free slot or a generation that has moved on. Once
// 0x02000005 is released, its slot is in generation 3 and the old handle no longer matches.
GfxDevice::GeometryJobEntry* GfxDevice::FindGeometryJob(uint32_t handle)
{
    const uint32_t index = handle & kSkinWriteIndexMask;
    if (handle == 0 || index >= m_GeometryJobs.size())
        return nullptr;
    GeometryJobEntry& slot = m_GeometryJobs[index];
    return slot.live && slot.generation == uint8_t(handle >> kSkinWriteIndexBits) ? &slot : nullptr;
}

bool GfxDevice::IsSkinWriteLive(uint32_t handle) const
{
    return const_cast<GfxDevice*>(this)->FindGeometryJob(handle) != nullptr;
}

// Starts one job per record. A handle should be started only once before its release, because a
// second start would overwrite the fence and buffer that the release needs for the first.
void GfxDevice::StartSkinWrites(JobFunc job, SkinWriteRecord* records, int count)
{
    for (int i = 0; i < count; ++i)
    {
        SkinWriteRecord& record = records[i];
        GeometryJobEntry* slot = FindGeometryJob(record.writeHandle);
        void* mapped = record.buffer != nullptr ? BeginVertexBufferWrite(record.buffer, record.offset, record.size) : nullptr;
        // The address has to be in the record before the job is scheduled, as the job may begin at
        // once on another thread. It is null when there is no buffer or the mapping failed.
        if (record.skinInfo != nullptr)
            *static_cast<void**>(record.skinInfo) = mapped;
        JobFence fence;
        // Without a mapping the job still runs: it lets go of its record.
        ::ScheduleJob(fence, job, record.skinInfo);
        // Without a live handle nobody could wait for this job later, so it is finished and its
        // mapping ended right here.
        if (slot == nullptr)
        {
            ::SyncFence(fence);
            if (mapped != nullptr)
                EndVertexBufferWrite(record.buffer, record.size);
            continue;
        }
        slot->fence = fence;
        // A failed mapping is stored as no buffer, which keeps ReleaseSkinWrite from ending a
        // write that never began.
        slot->buffer = mapped != nullptr ? record.buffer : nullptr;
        slot->size = record.size;
    }
}

void GfxDevice::EndGeometryJobs()
{
    for (size_t index = 0; index < m_GeometryJobs.size(); ++index)
    {
        const GeometryJobEntry& slot = m_GeometryJobs[index];
        // The handle is rebuilt from the slot's index and current generation, so writes are ended
        // even if their callers lost the handles.
        if (slot.live)
            ReleaseSkinWrite(uint32_t(index) | (uint32_t(slot.generation) << kSkinWriteIndexBits));
    }
}

void GfxDevice::ReleaseSkinWrite(uint32_t handle)
{
    GeometryJobEntry* slot = FindGeometryJob(handle);
    if (slot == nullptr)
        return;
    // From here on the handle finds nothing, so releasing it a second time returns early and
    // cannot put the index on the free list twice.
    slot->live = false;
    // The next handle of this slot differs from the one given out.
    slot->generation = uint8_t(slot->generation + 1) == 0 ? 1 : uint8_t(slot->generation + 1);
    m_GeometryJobFences.push_back(handle & kSkinWriteIndexMask);
    // The job writes through the mapped address, so it must be done before the write is ended. The
    // fence is still empty when the handle was created but never started.
    if (!slot->fence.IsEmpty())
        ::SyncFence(slot->fence);
    if (slot->buffer != nullptr)
        EndVertexBufferWrite(slot->buffer, slot->size);
    slot->buffer = nullptr;
}

namespace
{
std::atomic<ShaderPropertyNameInterner> s_ShaderPropertyNameInterner{nullptr};
}

void SetShaderPropertyNameInterner(ShaderPropertyNameInterner interner)
{
    s_ShaderPropertyNameInterner = interner;
}

int32_t InternShaderPropertyName(const char* name)
{
    // The pointer is read once, so the null test and the call use the same function even if
    // another thread replaces it in between. Without an interner every name gives -1.
    const ShaderPropertyNameInterner interner = s_ShaderPropertyNameInterner;
    return interner != nullptr ? interner(name) : -1;
}

namespace
{
// Filled while the areas start, before the device's threads run.
Hook<void(SharedMeshData* data)> s_SharedMeshDataRelease("SharedMeshDataRelease");
Hook<void(SharedTextureData* data)> s_SharedTextureDataRelease("SharedTextureDataRelease");
Hook<void(int hook, uint32_t value)> s_VRDeviceForward("GfxVRDeviceForward");
} // namespace

void SetSharedMeshDataRelease(void (*release)(SharedMeshData* data))
{
    s_SharedMeshDataRelease.Fill(release);
}

void SetSharedTextureDataRelease(void (*release)(SharedTextureData* data))
{
    s_SharedTextureDataRelease.Fill(release);
}

void GfxDevice::ReleaseSharedMeshData(SharedMeshData* data)
{
    if (data != nullptr)
        s_SharedMeshDataRelease.CallIfFilled(data);
}

void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (data != nullptr)
        s_SharedTextureDataRelease.CallIfFilled(data);
}

namespace
{
Hook<void(Tintwork::SubProgram* subProgram)> s_SubProgramDestroyer("SubProgramDestroyer");
Hook<void(int width, int height)> s_DeviceWindowSize("DeviceWindowSize");
} // namespace

// Gathers from the separate state descriptions what decides how a draw treats depth. The two
// program flags and the front-face order are the caller's to supply.
DrawDepthFacts DescribeDrawDepth(const GfxDepthDesc& depth, const GfxStencilDesc& stencil, const GfxRasterDesc& raster,
                                 const GfxBlendDesc& blend, bool programMayDiscard, bool programWritesDepth, bool frontClockwise)
{
    DrawDepthFacts out;
    out.depthFunc = depth.depthFunc;
    out.depthWrite = depth.depthWrite != 0;
    out.stencil = stencil.stencilEnable != 0;
    out.depthBias = raster.depthBias != 0 || raster.slopeScaledDepthBias != 0.0f;
    // An alpha test can drop pixels unless it is disabled or set to always pass. Alpha-to-mask and
    // a program that may discard count too, whatever the test is.
    out.dropsPixels = programMayDiscard || (blend.alphaTest != kFuncDisabled && blend.alphaTest != kFuncAlways) || blend.alphaToMask != 0;
    out.writesDepth = programWritesDepth;
    out.cullMode = raster.cullMode;
    out.frontClockwise = frontClockwise;
    return out;
}

void SetDeviceWindowSizeHandler(void (*handler)(int width, int height))
{
    s_DeviceWindowSize.Fill(handler);
}

void SetDeviceWindowSize(int width, int height)
{
    s_DeviceWindowSize.CallIfFilled(width, height);
}

void SetSubProgramDestroyer(void (*destroy)(Tintwork::SubProgram* subProgram))
{
    s_SubProgramDestroyer.Fill(destroy);
}

void DestroySubProgramObject(Tintwork::SubProgram* subProgram)
{
    if (subProgram != nullptr)
        s_SubProgramDestroyer.CallIfFilled(subProgram);
}

void SetGfxVRDeviceForward(GfxVRDeviceForward forward)
{
    s_VRDeviceForward.Fill(forward);
}

void GfxDevice::VRDeviceHookA(uint32_t value)
{
    // The first argument tells the forward function which hook was called: 0 for A, 1 for B and 2
    // for C.
    s_VRDeviceForward.CallIfFilled(0, value);
}

void GfxDevice::VRDeviceHookB(uint32_t value)
{
    s_VRDeviceForward.CallIfFilled(1, value);
}

void GfxDevice::VRDeviceHookC(uint32_t value)
{
    s_VRDeviceForward.CallIfFilled(2, value);
}

// Moves the load and store actions from the surfaces into the setup and resets them to 0, so they
// apply to one binding only. Empty colour slots keep the setup's own actions. A surface listed
// twice gives its actions to the first slot, and the second receives 0.
void TakeSurfaceActions(RenderTargetSetup& setup)
{
    for (int i = 0; i < setup.colorCount && i < kMaxColorRenderTargets; ++i)
        if (RenderSurfaceHandle surface = setup.color[i])
        {
            setup.colorLoadAction[i] = surface->loadAction;
            setup.colorStoreAction[i] = surface->storeAction;
            surface->loadAction = surface->storeAction = 0;
        }
    if (RenderSurfaceHandle depth = setup.depth)
    {
        setup.depthLoadAction = depth->loadAction;
        setup.depthStoreAction = depth->storeAction;
        depth->loadAction = depth->storeAction = 0;
    }
}

void SetRenderTargetsWithActions(GfxDevice& device, int colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                 int mipLevel, int cubeFace, int flags)
{
    RenderTargetSetup setup;
    // The clamp keeps the copy inside the setup's colour array; a negative count becomes 0, and
    // `colors` is then not read.
    setup.colorCount = std::clamp(colorCount, 0, int(kMaxColorRenderTargets));
    for (int i = 0; i < setup.colorCount; ++i)
        setup.color[i] = colors[i];
    setup.depth = depth;
    setup.mipLevel = mipLevel;
    setup.cubeFace = cubeFace;
    setup.flags = flags;
    // The actions are read through the handles in the setup, so this must follow the copying of
    // the surfaces and precede the binding.
    TakeSurfaceActions(setup);
    device.SetRenderTargets(setup);
}

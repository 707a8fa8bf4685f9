#include "Runtime/Device/GfxDevice/Threaded/GfxDeviceWorker.h"

#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Threads/Thread.h"
#include "Core/Threads/ThreadedCommandStream.h"
#include "Runtime/Device/GfxDevice/DynamicBatching.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Device/GfxDevice/Threaded/ThreadedResources.h"
#include "Runtime/Objects/Images/ImageReference.h"

namespace
{
template <class T> T* Record(const void* pointer)
{
    return static_cast<T*>(const_cast<void*>(pointer));
}

RenderSurfaceHandle SurfaceOf(const void* record)
{
    return record != nullptr ? Record<ClientSurface>(record)->device : nullptr;
}

VertexBuffer* VertexBufferOf(const void* proxy)
{
    return proxy != nullptr ? Record<ThreadedVertexBuffer>(proxy)->device : nullptr;
}

IndexBuffer* IndexBufferOf(const void* proxy)
{
    return proxy != nullptr ? Record<ThreadedIndexBuffer>(proxy)->device : nullptr;
}

// A compute program or constant buffer the client handed out as a cell.
void* CellOf(const void* cell)
{
    return cell != nullptr ? *static_cast<void* const*>(cell) : nullptr;
}
} // namespace

GfxDeviceWorker::GfxDeviceWorker(int /*maxNesting*/, ThreadedCommandStream* mainStream)
    : m_MainStream(mainStream), m_CurrentStream(mainStream)
{
    for (ThreadedCommandStream*& stream : m_PlaybackStreams)
        stream = VELKO_NEW(ThreadedCommandStream, kMemGfxThread)();
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    for (ThreadedCommandStream*& stream : m_PlaybackStreams)
        VELKO_DELETE(stream, kMemGfxThread);
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(false);
        VELKO_DELETE(m_Thread, kMemGfxThread);
    }
    if (m_Device != nullptr)
    {
        m_Device->AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
        if (m_InstalledAsReal)
        {
            DestroyRealGfxDevice();
            SetRealGfxDevice(nullptr);
        }
        else
            VELKO_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
    }
}

GfxDevice* GfxDeviceWorker::Startup(int renderer, bool startThread, bool /*realDeviceFlag*/)
{
    GfxDevice* device = CreateRealGfxDevice(renderer);
    if (device == nullptr)
        return nullptr;
    SetRealGfxDevice(device);
    m_InstalledAsReal = true;
    AdoptDevice(device, startThread);
    return device;
}

void GfxDeviceWorker::AdoptDevice(GfxDevice* device, bool startThread)
{
    m_Device = device;
    if (startThread)
        StartThread();
}

void GfxDeviceWorker::StartThread()
{
    m_Thread = VELKO_NEW(Thread, kMemGfxThread)();
    m_Thread->SetName("VelkoGfxDeviceWorker");
    // The context moves to the render thread.
    m_Device->ReleaseThreadOwnership();
    m_Thread->Run(&GfxDeviceWorker::RenderThreadEntry, this, 0, GetProcessorMask());
    m_Thread->SetPriority(GetThreadPriority());
}

void* GfxDeviceWorker::RenderThreadEntry(void* self)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(self);
    worker.m_Device->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    if (GfxThreadableDevice* threadable = worker.m_Device->GetThreadableDevice())
        threadable->OnRealDeviceCreated(true);
    worker.RunLoop();
    return nullptr;
}

void GfxDeviceWorker::RunLoop()
{
    while (!m_Quit)
        RunCommand(*m_CurrentStream);
}

bool GfxDeviceWorker::RunPendingCommand(ThreadedCommandStream& stream)
{
    if (m_Quit)
        return false;
    // A display list being played is whole: it runs before the ring goes on.
    if (m_Depth > 0)
    {
        RunCommand(*m_CurrentStream);
        return true;
    }
    if (!stream.HasUnreadData())
        return false;
    RunCommand(stream);
    return true;
}

void GfxDeviceWorker::PlayDisplayList(ThreadedDisplayList& list)
{
    // The same as a call read from the ring: the list's commands run until
    // its end marker takes the depth back.
    const int depth = m_Depth;
    if (!EnterDisplayList(list))
        return;
    while (m_Depth > depth && !m_Quit)
        RunCommand(*m_CurrentStream);
}

bool GfxDeviceWorker::EnterDisplayList(ThreadedDisplayList& list)
{
    // A fixed stack of playback streams: a list nested deeper would write
    // past it.
    if (m_Depth >= kMaxDisplayListDepth)
    {
        ErrorString(FormatString("A display list nested deeper than %d levels is not played", kMaxDisplayListDepth).c_str());
        return false;
    }
    list.AddRef();
    m_PlaybackLists[m_Depth] = &list;
    m_PlaybackStreams[m_Depth]->CreateFromMemory(list.GetBytes(), list.GetSize());
    m_CurrentStream = m_PlaybackStreams[m_Depth];
    ++m_Depth;
    return true;
}

void GfxDeviceWorker::WaitForFence(int fence)
{
    while (m_CompletedFences.load(std::memory_order_acquire) < fence)
        m_Fence.WaitForSignal();
}

void GfxDeviceWorker::CopyStats(GfxDeviceStats& out)
{
    MutexAutoLock lock(m_StatsLock);
    out.CopyCountersFrom(m_StatsCopy);
}

void GfxDeviceWorker::ReportUnhandledCommand(uint32_t lastCommand, uint32_t command, ThreadedCommandStream&)
{
    ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", int(command), int(lastCommand)).c_str());
}

void GfxDeviceWorker::RunCommand(ThreadedCommandStream& stream)
{
    ThreadedCommandStream& s = stream;
    GfxDevice& d = *m_Device;
    // Everything before this command is done with: a writer waiting for
    // room (in the middle of a command, or behind a long run of commands
    // that release nothing) gets it back.
    s.ReadReleaseData();
    const uint32_t id = s.ReadValueType<uint32_t>();
    switch (id)
    {
    case kGfxCmdInvalidateState:
        d.InvalidateState();
        break;
    case kGfxCmdSetDeviceIntOption:
        d.SetDeviceParameter(s.ReadValueType<int32_t>());
        break;
    case kGfxCmdClear:
    {
        const GfxCmdClear* c = static_cast<const GfxCmdClear*>(s.GetReadDataPointer(sizeof(GfxCmdClear), 4));
        d.Clear(c->flags, *reinterpret_cast<const ColorRGBAf*>(c->color), c->depth, c->stencil);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdSetUserBackfaceMode:
        d.SetRevertBackfacing(s.ReadValueType<uint32_t>() != 0);
        break;
    case kGfxCmdSetForceCullMode:
        d.SetForcedCullMode(s.ReadValueType<int32_t>());
        break;
    case kGfxCmdSetInvertProjection:
        d.SetInvertProjectionMatrix(s.ReadValueType<uint32_t>() != 0);
        break;
    case kGfxCmdBlendBarrier:
        d.BlendBarrier();
        break;
    case kGfxCmdCreateBlendState:
    {
        ClientBlendState* r = Record<ClientBlendState>(s.ReadValueType<void*>());
        r->device = d.CreateBlendState(r->sourceState);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdCreateDepthState:
    {
        ClientDepthState* r = Record<ClientDepthState>(s.ReadValueType<void*>());
        r->device = d.CreateDepthState(r->sourceState);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdCreateStencilState:
    {
        ClientStencilState* r = Record<ClientStencilState>(s.ReadValueType<void*>());
        r->device = d.CreateStencilState(r->sourceState);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdCreateRasterState:
    {
        ClientRasterState* r = Record<ClientRasterState>(s.ReadValueType<void*>());
        r->device = d.CreateRasterState(r->sourceState);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdSetBlendState:
    {
        const ClientBlendState* r = Record<ClientBlendState>(s.ReadValueType<void*>());
        const float alphaRef = s.ReadValueType<float>();
        d.SetBlendState(r != nullptr ? r->device : nullptr, alphaRef);
        break;
    }
    case kGfxCmdSetDepthState:
    {
        const ClientDepthState* r = Record<ClientDepthState>(s.ReadValueType<void*>());
        d.SetDepthState(r != nullptr ? r->device : nullptr);
        break;
    }
    case kGfxCmdSetStencilState:
    {
        const ClientStencilState* r = Record<ClientStencilState>(s.ReadValueType<void*>());
        const int32_t ref = s.ReadValueType<int32_t>();
        d.SetStencilState(r != nullptr ? r->device : nullptr, ref);
        break;
    }
    case kGfxCmdSetRasterState:
    {
        const ClientRasterState* r = Record<ClientRasterState>(s.ReadValueType<void*>());
        d.SetRasterState(r != nullptr ? r->device : nullptr);
        break;
    }
    case kGfxCmdSetSRGBWrite:
        d.SetSRGBWrite(s.ReadValueType<uint32_t>() != 0);
        break;
    case kGfxCmdSetWorldMatrix:
        d.SetWorldMatrix(*static_cast<const Matrix4x4f*>(s.GetReadDataPointer(64, 4)));
        break;
    case kGfxCmdSetViewMatrix:
        d.SetViewMatrix(*static_cast<const Matrix4x4f*>(s.GetReadDataPointer(64, 4)));
        break;
    case kGfxCmdSetProjectionMatrix:
        d.SetProjectionMatrix(*static_cast<const Matrix4x4f*>(s.GetReadDataPointer(64, 4)));
        break;
    case kGfxCmdSetLODFade:
        d.SetLODFade(s.ReadValueType<float>());
        break;
    case kGfxCmdSetGlobalTexCoordTransform:
        d.SetLightmapST(*static_cast<const Vector4f*>(s.GetReadDataPointer(16, 4)));
        break;
    case kGfxCmdSetOddNegativeScale:
        d.SetInvertWinding(s.ReadValueType<uint32_t>() != 0);
        break;
    case kGfxCmdSetLightingFlags:
    {
        const GfxCmdLighting l = s.ReadValueType<GfxCmdLighting>();
        d.SetLighting(l.on != 0, l.separateSpecular != 0, int(l.colorMaterial));
        break;
    }
    case kGfxCmdSetMaterial:
        d.SetMaterial(*static_cast<const GfxMaterialParams*>(s.GetReadDataPointer(sizeof(GfxMaterialParams), 4)));
        break;
    case kGfxCmdSetColor:
        d.SetColor(*static_cast<const ColorRGBAf*>(s.GetReadDataPointer(16, 4)));
        break;
    case kGfxCmdSetViewport:
        d.SetViewport(*static_cast<const RectInt*>(s.GetReadDataPointer(16, 4)));
        break;
    case kGfxCmdSetScissorRect:
        d.SetScissorRect(*static_cast<const RectInt*>(s.GetReadDataPointer(16, 4)));
        break;
    case kGfxCmdDisableScissor:
        d.DisableScissor();
        break;
    case kGfxCmdCreateTextureCombiners:
    {
        ClientCombiners* r = Record<ClientCombiners>(s.ReadValueType<void*>());
        const GfxCmdCombinerOptions o = s.ReadValueType<GfxCmdCombinerOptions>();
        r->device = d.CreateTextureCombiners(int(o.stageCount), r->copy, o.litOrVertexColored != 0, o.separateSpecular != 0);
        break;
    }
    case kGfxCmdDeleteTextureCombiners:
    {
        ClientCombiners* r = Record<ClientCombiners>(s.ReadValueType<void*>());
        if (r != nullptr && r->device != nullptr)
            d.DeleteTextureCombiners(r->device);
        delete r;
        break;
    }
    case kGfxCmdSetTextureCombiners:
    {
        ClientCombiners* r = Record<ClientCombiners>(s.ReadValueType<void*>());
        const int n = r != nullptr ? r->stageCount : 0;
        if (n == 0)
        {
            d.SetTextureCombiners(nullptr, nullptr, nullptr, nullptr);
            break;
        }
        const uint8_t* block = static_cast<const uint8_t*>(s.GetReadDataPointer(uint32_t(2 * n * 16), 16));
        const uint8_t* colors = static_cast<const uint8_t*>(s.GetReadDataPointer(uint32_t(n * 16), 4));
        if (r->device != nullptr)
            d.SetTextureCombiners(r->device, reinterpret_cast<const TextureBinding*>(block),
                                  reinterpret_cast<const Vector4f*>(block + n * 16), reinterpret_cast<const ColorRGBAf*>(colors));
        break;
    }
    case kGfxCmdSetTexture:
    {
        const GfxCmdSetTexture t = s.ReadValueType<GfxCmdSetTexture>();
        d.SetTexture(ShaderType(t.shaderType), t.unit, t.samplerUnit, TextureID(t.texture), TextureDimension(t.dimension), t.mipBias);
        break;
    }
    case kGfxCmdSetTextureParams:
    {
        const GfxCmdSetTextureParams t = s.ReadValueType<GfxCmdSetTextureParams>();
        d.SetTextureParams(TextureID(t.texture), TextureDimension(t.dimension), t.filter, t.wrap, t.anisoLevel, t.hasMipMaps != 0,
                           t.colorSpace);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdSetShaderPropertyBlock:
    {
        const int32_t n = s.ReadValueType<int32_t>();
        const int32_t m = s.ReadValueType<int32_t>();
        const void* properties = n > 0 ? s.GetReadDataPointer(uint32_t(n) * 16, 4) : nullptr;
        const void* values = m > 0 ? s.GetReadDataPointer(uint32_t(m) * 4, 4) : nullptr;
        const PropertyBlock block(static_cast<const PropertyBlock::Property*>(properties), n, static_cast<const float*>(values), m);
        d.ApplyPropertyBlock(block);
        break;
    }
    case kGfxCmdCreateGpuProgram:
    {
        const GfxCmdCreateGpuProgram c = s.ReadValueType<GfxCmdCreateGpuProgram>();
        CreateGpuProgramOutput& output = *reinterpret_cast<CreateGpuProgramOutput*>(uintptr_t(c.output));
        *static_cast<GpuProgram**>(c.resultCell) = d.CreateGpuProgram(std::string(c.source), output);
        s.ReadReleaseData();
        m_CommandDone.Signal();
        break;
    }
    case kGfxCmdSetShaders:
    {
        const GfxCmdSetShaders* c = static_cast<const GfxCmdSetShaders*>(s.GetReadDataPointer(sizeof(GfxCmdSetShaders), 8));
        GpuProgram* programs[6];
        const GpuProgramParameters* parameters[6];
        const uint8_t* values[6] = {};
        for (int i = 0; i < 6; ++i)
        {
            programs[i] = static_cast<GpuProgram*>(c->programs[i]);
            parameters[i] = static_cast<const GpuProgramParameters*>(c->parameters[i]);
        }
        int32_t sizes[6];
        std::memcpy(sizes, c->sizes, sizeof sizes);
        for (int i = 0; i < 6; ++i)
            if (sizes[i] > 0)
                values[i] = static_cast<const uint8_t*>(s.GetReadDataPointer((uint32_t(sizes[i]) + 3u) & ~3u, 4));
        if (GfxThreadableDevice* threadable = d.GetThreadableDevice())
            threadable->ApplyShaderPrograms(programs, parameters, values);
        else
            d.SetShadersMainThread(programs);
        break;
    }
    case kGfxCmdDestroySubProgram:
        d.DestroySubProgram(static_cast<Tintwork::SubProgram*>(s.ReadValueType<void*>()));
        break;
    case kGfxCmdAddConstantBuffer:
    {
        const int32_t name = s.ReadValueType<int32_t>();
        const int32_t size = s.ReadValueType<int32_t>();
        d.RegisterConstantBuffer(name, size);
        break;
    }
    case kGfxCmdDisableLights:
        d.DisableLights(s.ReadValueType<int32_t>());
        break;
    case kGfxCmdSetLight:
    {
        const int32_t light = s.ReadValueType<int32_t>();
        d.SetLight(light, *static_cast<const GfxVertexLight*>(s.GetReadDataPointer(sizeof(GfxVertexLight), 4)));
        break;
    }
    case kGfxCmdSetAmbient:
        d.SetAmbient(*static_cast<const ColorRGBAf*>(s.GetReadDataPointer(16, 4)));
        break;
    case kGfxCmdEnableFog:
        d.EnableFog(*static_cast<const GfxFogParams*>(s.GetReadDataPointer(sizeof(GfxFogParams), 4)));
        break;
    case kGfxCmdDisableFog:
        d.DisableFog();
        break;
    case kGfxCmdWaitAllVertexWriteJobs:
        d.EndGeometryJobs();
        m_VertexWriteJobs.clear();
        s.ReadReleaseData();
        break;
    case kGfxCmdWaitVertexWriteJob:
    {
        const auto found = m_VertexWriteJobs.find(s.ReadValueType<uint32_t>() & 0xFFFFFFu);
        if (found != m_VertexWriteJobs.end())
        {
            d.EndGeometryJob(found->second);
            m_VertexWriteJobs.erase(found);
        }
        break;
    }
    case kGfxCmdDispatchVertexWriteJobs:
    {
        const JobFunc job = reinterpret_cast<JobFunc>(s.ReadValueType<void*>());
        const uint32_t count = s.ReadValueType<uint32_t>();
        std::vector<SkinWriteRecord> records(count);
        if (count > 0)
            std::memcpy(records.data(), s.GetReadDataPointer(sizeof(SkinWriteRecord) * count, 8), sizeof(SkinWriteRecord) * count);
        // Each write goes to the real buffer under a real handle; a record
        // whose client handle was not live gets none and is waited for at
        // once, as without the thread.
        for (SkinWriteRecord& record : records)
        {
            record.buffer = VertexBufferOf(record.buffer);
            if (record.writeHandle == 0)
                continue;
            const uint32_t index = record.writeHandle & 0xFFFFFFu;
            const auto previous = m_VertexWriteJobs.find(index);
            if (previous != m_VertexWriteJobs.end())
                d.EndGeometryJob(previous->second);
            record.writeHandle = d.CreateSkinWriteHandle();
            m_VertexWriteJobs[index] = record.writeHandle;
        }
        d.ScheduleGeometryJobs(job, records.data(), int(count));
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdAddBatchStats:
    {
        const int32_t* v = static_cast<const int32_t*>(s.GetReadDataPointer(12, 4));
        d.AddStaticBatchStats(v[0], v[1], v[2]);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdBeginDynamicBatching:
    {
        const GfxCmdBeginDynamicBatching c = s.ReadValueType<GfxCmdBeginDynamicBatching>();
        ThreadedVertexDeclaration* declaration = Record<ThreadedVertexDeclaration>(c.declaration);
        d.BeginDynamicBatching(c.channels, c.channelMask, c.stride, declaration != nullptr ? declaration->device : nullptr,
                               uint32_t(c.vertexCapacity), uint32_t(c.indexCapacity), c.topology);
        break;
    }
    case kGfxCmdDynamicBatchMesh:
    {
        const GfxCmdDynamicBatchMesh& c = s.ReadValueType<GfxCmdDynamicBatchMesh>();
        VertexStreamsInfo streams;
        std::memcpy(&streams, c.streams, sizeof(streams));
        d.DynamicBatchMesh(Matrix4x4f(c.matrix), streams, c.firstVertex, c.vertexCount, c.indices, c.indexCount, c.transformFlags);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdDynamicBatchIndexedGeometry:
    {
        const GfxCmdDynamicBatchVertices& c = s.ReadValueType<GfxCmdDynamicBatchVertices>();
        d.DynamicBatchVertices(Matrix4x4f(c.matrix), c.vertices, c.vertexCount, c.indices, c.indexCount, c.transformFlags);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdDynamicBatchSprite:
    {
        const uint32_t count = s.ReadValueType<uint32_t>();
        const void* const* pointers = count > 0 ? static_cast<const void* const*>(s.GetReadDataPointer(count * 8, 8)) : nullptr;
        const uint32_t words = s.ReadValueType<uint32_t>();
        if (words > 0)
            s.GetReadDataPointer(words * 4, 4);
        // The client writes the writer and its data; the caller waits.
        if (count >= 2)
        {
            DynamicBatchSpriteRequest request;
            request.write = reinterpret_cast<DynamicBatchWritten (*)(const DynamicBatchChunk&, void*)>(const_cast<void*>(pointers[0]));
            request.user = const_cast<void*>(pointers[1]);
            d.DynamicBatchSprite(request);
        }
        s.ReadReleaseData();
        m_CommandDone.Signal();
        break;
    }
    case kGfxCmdEndDynamicBatching:
        d.EndDynamicBatching(int(s.ReadValueType<uint32_t>()));
        s.ReadReleaseData();
        break;
    case kGfxCmdAddDynamicBatchStats:
    {
        const int32_t* v = static_cast<const int32_t*>(s.GetReadDataPointer(12, 4));
        d.AddDynamicBatchStats(v[0], v[1], v[2]);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdCountSetPassCall:
        d.AddSetPassCall();
        break;
    case kGfxCmdReleaseSharedData:
        d.ReleaseSharedMeshData(static_cast<SharedMeshData*>(s.ReadValueType<void*>()));
        break;
    case kGfxCmdReleaseSharedTextureData:
        d.ReleaseSharedTextureData(static_cast<SharedTextureData*>(s.ReadValueType<void*>()));
        break;
    case kGfxCmdCreateGPUSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* proxy = Record<ThreadedGPUSkinPoseBuffer>(s.ReadValueType<void*>());
        proxy->device = d.CreateGPUSkinningPoseBuffer();
        break;
    }
    case kGfxCmdDeleteGPUSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* proxy = Record<ThreadedGPUSkinPoseBuffer>(s.ReadValueType<void*>());
        if (proxy->device != nullptr)
            d.DeleteGPUSkinningPoseBuffer(proxy->device);
        delete proxy;
        break;
    }
    case kGfxCmdUpdateSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* proxy = Record<ThreadedGPUSkinPoseBuffer>(s.ReadValueType<void*>());
        const uint32_t count = s.ReadValueType<uint32_t>();
        const void* bones = ReadGfxBufferData(s, size_t(count) * 64, false, m_Depth > 0, m_Scratch);
        d.UpdateSkinPoseBuffer(proxy->device, static_cast<const Matrix4x4f*>(bones), int(count));
        break;
    }
    case kGfxCmdSkinOnGPU:
    {
        const GfxCmdSkinOnGPU c = s.ReadValueType<GfxCmdSkinOnGPU>();
        VertexStreamSource source;
        source.buffer = VertexBufferOf(c.sourceBuffer);
        source.stride = c.sourceStride;
        source.offset = c.sourceOffset;
        ThreadedGPUSkinPoseBuffer* pose = Record<ThreadedGPUSkinPoseBuffer>(c.poseBuffer);
        d.SkinOnGPU(source, VertexBufferOf(c.influences), pose != nullptr ? pose->device : nullptr, VertexBufferOf(c.destination),
                    c.vertexCount, c.bonesPerVertex, c.channelMask, c.lastInBatch != 0);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdCreateRenderColorSurface:
    {
        ClientSurface* r = Record<ClientSurface>(s.ReadValueType<void*>());
        const GfxCmdCreateColorSurface c = s.ReadValueType<GfxCmdCreateColorSurface>();
        r->device = d.CreateRenderColorSurface(TextureID(c.texture), c.width, c.height, c.samples, c.depth, TextureDimension(c.dimension),
                                               c.format, c.flags);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdCreateRenderDepthSurface:
    {
        ClientSurface* r = Record<ClientSurface>(s.ReadValueType<void*>());
        const GfxCmdCreateDepthSurface c = s.ReadValueType<GfxCmdCreateDepthSurface>();
        r->device = d.CreateRenderDepthSurface(TextureID(c.texture), c.width, c.height, c.samples, TextureDimension(c.dimension), c.format,
                                               c.flags);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdDestroyRenderSurface:
    {
        ClientSurface* r = Record<ClientSurface>(s.ReadValueType<void*>());
        if (r->device != nullptr)
            d.DestroyRenderSurface(r->device);
        delete r;
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdDiscardContents:
    {
        RenderSurfaceHandle surface = SurfaceOf(s.ReadValueType<void*>());
        if (surface != nullptr)
            d.DiscardContents(surface);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdSetRenderTargets:
    {
        const GfxCmdSetRenderTargets* c =
            static_cast<const GfxCmdSetRenderTargets*>(s.GetReadDataPointer(sizeof(GfxCmdSetRenderTargets), 8));
        RenderTargetSetup setup;
        std::memcpy(&setup.mipLevel, c->rest, 36);
        setup.colorCount = c->colorCount;
        for (int i = 0; i < kMaxColorRenderTargets; ++i)
        {
            RenderSurfaceHandle surface = SurfaceOf(c->color[i]);
            setup.color[i] = i < c->colorCount ? (surface != nullptr ? surface : d.GetBackBufferColorSurface()) : nullptr;
        }
        RenderSurfaceHandle depth = SurfaceOf(c->depth);
        setup.depth = depth != nullptr ? depth : d.GetBackBufferDepthSurface();
        d.SetRenderTargets(setup);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdResolveColorSurface:
    {
        const void* source = s.ReadValueType<void*>();
        const void* destination = s.ReadValueType<void*>();
        d.ResolveColorSurface(SurfaceOf(source), SurfaceOf(destination));
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdResolveDepthIntoTexture:
    {
        const GfxCmdSurfacePair c = s.ReadValueType<GfxCmdSurfacePair>();
        d.ResolveDepthIntoTexture(SurfaceOf(c.color), SurfaceOf(c.depth));
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdSetSurfaceFlags:
    {
        const GfxCmdSurfaceFlags c = s.ReadValueType<GfxCmdSurfaceFlags>();
        d.SetSurfaceFlags(SurfaceOf(c.surface), c.flags, c.keepMask);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdRegisterNativeTexture:
    {
        const GfxCmdRegisterNativeTexture c = s.ReadValueType<GfxCmdRegisterNativeTexture>();
        d.RegisterNativeTexture(TextureID(c.texture), intptr_t(c.native));
        break;
    }
    case kGfxCmdUnregisterNativeTexture:
        d.UnregisterNativeTexture(TextureID(s.ReadValueType<uint64_t>()));
        break;
    case kGfxCmdUploadTexture2D:
    {
        const GfxCmdUploadTexture2D c = s.ReadValueType<GfxCmdUploadTexture2D>();
        const void* data = ReadGfxBufferData(s, size_t(c.dataSize), (c.uploadFlags & 1u) != 0, m_Depth > 0, m_Scratch);
        d.UploadTexture2D(TextureID(c.texture), TextureDimension(c.dimension), c.dataSize > 0 ? static_cast<const uint8_t*>(data) : nullptr,
                          c.dataSize, c.width, c.height, c.format, c.mipCount, c.uploadFlags, c.usageMode, c.colorSpace);
        s.ReadReleaseData();
        std::vector<uint8_t>().swap(m_Scratch);
        break;
    }
    case kGfxCmdUploadTextureSubData2D:
    {
        const GfxCmdUploadTextureSubData2D c = s.ReadValueType<GfxCmdUploadTextureSubData2D>();
        const void* data = ReadGfxBufferData(s, size_t(c.dataSize), false, m_Depth > 0, m_Scratch);
        d.UploadTextureSubData2D(TextureID(c.texture), c.dataSize > 0 ? static_cast<const uint8_t*>(data) : nullptr, c.dataSize, c.mipLevel,
                                 c.x, c.y, c.width, c.height, c.format, c.colorSpace);
        s.ReadReleaseData();
        std::vector<uint8_t>().swap(m_Scratch);
        break;
    }
    case kGfxCmdUploadTextureCube:
    {
        const GfxCmdUploadTextureCube c = s.ReadValueType<GfxCmdUploadTextureCube>();
        const void* data = ReadGfxBufferData(s, size_t(c.dataSize), (c.uploadFlags & 1u) != 0, m_Depth > 0, m_Scratch);
        d.UploadTextureCube(TextureID(c.texture), c.dataSize > 0 ? static_cast<const uint8_t*>(data) : nullptr, c.dataSize, c.faceDataSize,
                            c.size, c.format, c.mipCount, c.uploadFlags, c.colorSpace);
        s.ReadReleaseData();
        std::vector<uint8_t>().swap(m_Scratch);
        break;
    }
    case kGfxCmdUploadTexture3D:
    {
        const GfxCmdUploadTexture3D c = s.ReadValueType<GfxCmdUploadTexture3D>();
        const void* data = ReadGfxBufferData(s, size_t(c.dataSize), (c.uploadFlags & 1u) != 0, m_Depth > 0, m_Scratch);
        d.UploadTexture3D(TextureID(c.texture), c.dataSize > 0 ? static_cast<const uint8_t*>(data) : nullptr, c.dataSize, c.width, c.height,
                          c.depth, c.format, c.mipCount, c.uploadFlags);
        s.ReadReleaseData();
        std::vector<uint8_t>().swap(m_Scratch);
        break;
    }
    case kGfxCmdDeleteTexture:
        d.DeleteTexture(TextureID(s.ReadValueType<uint64_t>()));
        s.ReadReleaseData();
        break;
    case kGfxCmdGetTextureUploadGranularity:
    {
        const GfxCmdTextureGranularity c = s.ReadValueType<GfxCmdTextureGranularity>();
        d.GetTextureUploadGranularity(TextureID(c.texture), c.format, c.width, c.height, c.mipLevel, c.result[0], c.result[1]);
        s.ReadReleaseData();
        m_CommandDone.Signal();
        break;
    }
    case kGfxCmdUploadTextureSubDataCube:
    {
        const GfxCmdUploadTextureSubDataCube c = s.ReadValueType<GfxCmdUploadTextureSubDataCube>();
        const void* data = c.dataSize > 0 ? ReadGfxBufferData(s, size_t(c.dataSize), false, m_Depth > 0, m_Scratch) : nullptr;
        d.UploadTextureSubDataCube(TextureID(c.texture), static_cast<const uint8_t*>(data), c.dataSize, c.face, c.mipLevel, c.x, c.y,
                                   c.width, c.height, c.format, c.colorSpace);
        s.ReadReleaseData();
        std::vector<uint8_t>().swap(m_Scratch);
        break;
    }
    case kGfxCmdBeginFrame:
        d.BeginFrame();
        break;
    case kGfxCmdEndFrame:
        d.EndFrame();
        break;
    case kGfxCmdPresentFrame:
    {
        const GfxCmdPresent c = s.ReadValueType<GfxCmdPresent>();
        if (c.hasRect != 0)
            s.GetReadDataPointer(36, 4);
        d.PresentFrame();
        s.ReadReleaseData();
        if (c.signal != 0)
            m_Present.Signal();
        m_LastPresented.store(c.presentNumber, std::memory_order_release);
        break;
    }
    case kGfxCmdFinishRendering:
        d.FinishRendering();
        m_CommandDone.Signal();
        break;
    case kGfxCmdInsertCPUFence:
        s.ReadReleaseData();
        m_CompletedFences.fetch_add(1, std::memory_order_acq_rel);
        m_Fence.Signal();
        break;
    case kGfxCmdImmediateVertex:
    {
        const float* v = static_cast<const float*>(s.GetReadDataPointer(12, 4));
        d.ImmediateVertex(v[0], v[1], v[2]);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdImmediateNormal:
    {
        const float* v = static_cast<const float*>(s.GetReadDataPointer(12, 4));
        d.ImmediateNormal(v[0], v[1], v[2]);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdImmediateColor:
    {
        const float* v = static_cast<const float*>(s.GetReadDataPointer(16, 4));
        d.ImmediateColor(v[0], v[1], v[2], v[3]);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdImmediateTexCoordAll:
    {
        const float* v = static_cast<const float*>(s.GetReadDataPointer(12, 4));
        d.ImmediateTexCoordAll(v[0], v[1], v[2]);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdImmediateTexCoord:
    {
        const GfxCmdImmediateTexCoord c = s.ReadValueType<GfxCmdImmediateTexCoord>();
        d.ImmediateTexCoord(int(c.unit), c.x, c.y, c.z);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdImmediateBegin:
    {
        const GfxCmdImmediateBegin c = s.ReadValueType<GfxCmdImmediateBegin>();
        if (c.hasChannels != 0)
        {
            const ChannelAssigns channels = s.ReadValueType<ChannelAssigns>();
            d.ImmediateBegin(int(c.topology), &channels);
        }
        else
            d.ImmediateBegin(int(c.topology), nullptr);
        break;
    }
    case kGfxCmdImmediateEnd:
        d.ImmediateEnd();
        s.ReadReleaseData();
        break;
    case kGfxCmdCaptureScreenshot:
    {
        const GfxCmdCaptureScreenshot c = s.ReadValueType<GfxCmdCaptureScreenshot>();
        *c.result = d.CaptureScreenshot(c.left, c.bottom, c.width, c.height, c.pixels) ? 1 : 0;
        s.ReadReleaseData();
        m_CommandDone.Signal();
        break;
    }
    case kGfxCmdReadbackImage:
    {
        const GfxCmdReadbackImage c = s.ReadValueType<GfxCmdReadbackImage>();
        *c.result = d.ReadbackImage(*static_cast<ImageReference*>(c.image), c.left, c.bottom, c.width, c.height, c.destX, c.destY) ? 1 : 0;
        m_CommandDone.Signal();
        break;
    }
    case kGfxCmdGrabIntoRenderTexture:
    {
        const GfxCmdGrab c = s.ReadValueType<GfxCmdGrab>();
        d.GrabIntoRenderTexture(SurfaceOf(c.color), SurfaceOf(c.depth), c.x, c.y, c.width, c.height);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdSetActiveContext:
        d.SetActiveContext(reinterpret_cast<void*>(uintptr_t(s.ReadValueType<uint64_t>())));
        m_CommandDone.Signal();
        break;
    case kGfxCmdResetFrameStats:
        d.ResetFrameStats();
        break;
    case kGfxCmdBeginStatsTiming:
        d.BeginStatsTimer();
        s.ResetReaderWaitTime();
        break;
    case kGfxCmdEndStatsTiming:
        d.EndStatsTimer();
        d.GetFrameStats().SubtractTimerTime(float(s.GetReaderWaitTime()));
        break;
    case kGfxCmdSaveFrameStats:
        d.SaveStats();
        break;
    case kGfxCmdRestoreFrameStats:
        d.RestoreStats();
        break;
    case kGfxCmdSynchronizeStats:
    {
        MutexAutoLock lock(m_StatsLock);
        m_StatsCopy.CopyCountersFrom(d.GetFrameStats());
        break;
    }
    case kGfxCmdSetGlobalDepthBias:
    {
        const float bias = s.ReadValueType<float>();
        const float slope = s.ReadValueType<float>();
        d.SetGlobalDepthBias(bias, slope);
        break;
    }
    case kGfxCmdSetWireframe:
        d.SetWireframe(s.ReadValueType<uint32_t>() != 0);
        break;
    case kGfxCmdQuit:
        m_Quit = true;
        // The context leaves with the render thread, for the destruction.
        if (m_Thread != nullptr)
            d.ReleaseThreadOwnership();
        s.ReadReleaseData();
        m_LastCommand = id;
        m_CommandDone.Signal();
        return;
    case kGfxCmdCreateIndexBuffer:
    {
        ThreadedIndexBuffer* proxy = Record<ThreadedIndexBuffer>(s.ReadValueType<void*>());
        proxy->device = d.CreateIndexBuffer();
        break;
    }
    case kGfxCmdCreateVertexBuffer:
    {
        ThreadedVertexBuffer* proxy = Record<ThreadedVertexBuffer>(s.ReadValueType<void*>());
        proxy->device = d.CreateVertexBuffer();
        break;
    }
    case kGfxCmdUpdateIndexBuffer:
    case kGfxCmdUpdateVertexBuffer:
    {
        const GfxCmdUpdateBuffer c = s.ReadValueType<GfxCmdUpdateBuffer>();
        const void* data = c.hasData != 0 ? ReadGfxBufferData(s, size_t(c.size), (c.flags & 1u) != 0, m_Depth > 0, m_Scratch) : nullptr;
        if (id == kGfxCmdUpdateIndexBuffer)
            d.UpdateIndexBuffer(IndexBufferOf(c.buffer), c.usage, c.value, int(c.size), data);
        else
            d.UpdateVertexBuffer(VertexBufferOf(c.buffer), c.usage, c.value, int(c.size), data);
        break;
    }
    case kGfxCmdEndIndexBufferWrite:
    case kGfxCmdEndVertexBufferWrite:
    {
        const GfxCmdEndBufferWrite c = s.ReadValueType<GfxCmdEndBufferWrite>();
        const void* data = ReadGfxBufferData(s, size_t(c.size), false, m_Depth > 0, m_Scratch);
        const bool index = id == kGfxCmdEndIndexBufferWrite;
        GfxBuffer* buffer = index ? static_cast<GfxBuffer*>(IndexBufferOf(c.buffer)) : static_cast<GfxBuffer*>(VertexBufferOf(c.buffer));
        const uint64_t size = buffer != nullptr && buffer->size > 0 ? uint64_t(buffer->size) : 0;
        if (buffer == nullptr || c.offset > size || c.size > size || c.offset + c.size > size)
        {
            ErrorString(index ? "Illegal offset/size in BeginWriteIndices()" : "Illegal offset/size in BeginWriteVertices()");
            break;
        }
        void* target = index ? d.BeginIndexBufferWrite(static_cast<IndexBuffer*>(buffer), int(c.offset), int(c.size))
                             : d.BeginVertexBufferWrite(static_cast<VertexBuffer*>(buffer), int(c.offset), int(c.size));
        if (target == nullptr)
            break;
        std::memcpy(target, data, size_t(c.size));
        if (index)
            d.EndIndexBufferWrite(static_cast<IndexBuffer*>(buffer), int(c.size));
        else
            d.EndVertexBufferWrite(static_cast<VertexBuffer*>(buffer), int(c.size));
        break;
    }
    case kGfxCmdDeleteIndexBuffer:
    {
        ThreadedIndexBuffer* proxy = Record<ThreadedIndexBuffer>(s.ReadValueType<void*>());
        if (proxy->device != nullptr)
            d.DeleteIndexBuffer(proxy->device);
        delete proxy;
        break;
    }
    case kGfxCmdDeleteVertexBuffer:
    {
        ThreadedVertexBuffer* proxy = Record<ThreadedVertexBuffer>(s.ReadValueType<void*>());
        if (proxy->device != nullptr)
            d.DeleteVertexBuffer(proxy->device);
        delete proxy;
        break;
    }
    case kGfxCmdGetVertexDeclaration:
    {
        ThreadedVertexDeclaration* declaration = Record<ThreadedVertexDeclaration>(s.ReadValueType<void*>());
        const VertexChannelLayout layout = s.ReadValueType<VertexChannelLayout>();
        declaration->device = d.GetVertexDeclaration(layout);
        break;
    }
    case kGfxCmdDrawBuffers:
    {
        const GfxCmdDrawBuffers c = s.ReadValueType<GfxCmdDrawBuffers>();
        VertexStreamSource streams[8];
        const int count = c.streamCount < 0 ? 0 : c.streamCount;
        const GfxCmdStream* written = count > 0 ? static_cast<const GfxCmdStream*>(s.GetReadDataPointer(uint32_t(count) * 16, 8)) : nullptr;
        for (int i = 0; i < count && i < 8; ++i)
        {
            streams[i].buffer = VertexBufferOf(written[i].buffer);
            streams[i].stride = int32_t(written[i].stride);
            streams[i].offset = written[i].offset;
        }
        const DrawBuffersRange* ranges =
            c.rangeCount > 0 ? static_cast<const DrawBuffersRange*>(s.GetReadDataPointer(uint32_t(c.rangeCount) * 28, 4)) : nullptr;
        ThreadedVertexDeclaration* declaration = Record<ThreadedVertexDeclaration>(c.declaration);
        d.DrawBuffers(IndexBufferOf(c.indexBuffer), streams, count < 8 ? count : 8, ranges, c.rangeCount,
                      declaration != nullptr ? declaration->device : nullptr, c.channels);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdDynamicVBOReleaseChunk:
    {
        const GfxCmdReleaseChunk c = s.ReadValueType<GfxCmdReleaseChunk>();
        DynamicVBO& vbo = d.GetDynamicVBO();
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        const bool mapped =
            vbo.GetChunk(c.stride, c.vertexCount, c.indexCount, int(c.topology), &vertices, c.indexCount != 0 ? &indices : nullptr);
        s.ReadStreamingData(mapped ? vertices : nullptr, c.vertexCount * c.stride);
        if (c.indexCount != 0)
            s.ReadStreamingData(mapped ? indices : nullptr, c.indexCount * 2);
        if (mapped)
            vbo.ReleaseChunk(c.vertexCount, c.indexCount);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdDynamicVBODrawChunk:
    {
        const GfxCmdDrawChunk c = s.ReadValueType<GfxCmdDrawChunk>();
        ThreadedVertexDeclaration* declaration = Record<ThreadedVertexDeclaration>(c.declaration);
        d.GetDynamicVBO().DrawChunk(c.channels, declaration != nullptr ? declaration->device : nullptr);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdCallDisplayList:
    {
        ThreadedDisplayList* list = static_cast<ThreadedDisplayList*>(s.ReadValueType<void*>());
        if (list == nullptr)
            break;
        // The call's patched values go into the list just before it plays.
        ReadGfxPatchValues(list->GetPatches(), s, list->GetMutableBytes());
        // From the ring the call brought a reference of its own, which the
        // play's own takes over.
        const bool fromRing = m_Depth == 0;
        EnterDisplayList(*list);
        if (fromRing)
            SharedObjectRelease(list, kMemGfxThread);
        break;
    }
    case kGfxCmdEndOfDisplayList:
    {
        if (m_Depth == 0)
            break;
        --m_Depth;
        ThreadedDisplayList* list = m_PlaybackLists[m_Depth];
        m_PlaybackLists[m_Depth] = nullptr;
        m_CurrentStream = m_Depth > 0 ? m_PlaybackStreams[m_Depth - 1] : m_MainStream;
        SharedObjectRelease(list, kMemGfxThread);
        break;
    }
    case kGfxCmdReleaseThreadOwnership:
        // The main thread is done with the device: the render thread takes it back.
        d.AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
        m_OwnsDevice.store(true, std::memory_order_release);
        m_CommandDone.Signal();
        break;
    case kGfxCmdAcquireThreadOwnership:
        d.ReleaseThreadOwnership();
        m_OwnsDevice.store(false, std::memory_order_release);
        m_CommandDone.Signal();
        break;
    case kGfxCmdRunPluginRenderEvent:
        d.IssuePluginEvent(s.ReadValueType<int32_t>());
        break;
    case kGfxCmdSetComputeBufferData:
    {
        const uint64_t buffer = s.ReadValueType<uint64_t>();
        const uint64_t size = s.ReadValueType<uint64_t>();
        const void* data = ReadGfxStreamedData(s, size_t(size), m_Scratch);
        d.SetComputeBufferData(ComputeBufferID(buffer), data, size_t(size));
        break;
    }
    case kGfxCmdGetComputeBufferData:
    {
        const uint64_t buffer = s.ReadValueType<uint64_t>();
        const uint64_t size = s.ReadValueType<uint64_t>();
        void* destination = s.ReadValueType<void*>();
        d.GetComputeBufferData(ComputeBufferID(buffer), destination, size_t(size));
        s.ReadReleaseData();
        m_CommandDone.Signal();
        break;
    }
    case kGfxCmdCopyComputeBufferCount:
    {
        const uint64_t source = s.ReadValueType<uint64_t>();
        const uint64_t destination = s.ReadValueType<uint64_t>();
        const uint32_t offset = s.ReadValueType<uint32_t>();
        d.CopyComputeBufferCount(ComputeBufferID(source), ComputeBufferID(destination), offset);
        break;
    }
    case kGfxCmdSetRandomWriteTargetTexture:
    {
        const int32_t index = s.ReadValueType<int32_t>();
        d.SetRandomWriteTargetTexture(index, TextureID(s.ReadValueType<uint64_t>()));
        break;
    }
    case kGfxCmdSetRandomWriteTargetBuffer:
    {
        const int32_t index = s.ReadValueType<int32_t>();
        d.SetRandomWriteTargetBuffer(index, ComputeBufferID(s.ReadValueType<uint64_t>()));
        break;
    }
    case kGfxCmdClearRandomWriteTargets:
        d.ClearRandomWriteTargets();
        break;
    case kGfxCmdCreateComputeProgram:
    {
        void** cell = static_cast<void**>(s.ReadValueType<void*>());
        const uint64_t size = s.ReadValueType<uint64_t>();
        const void* code = ReadGfxStreamedData(s, size_t(size), m_Scratch);
        *cell = d.CreateComputeProgram(static_cast<const uint8_t*>(code), size_t(size));
        break;
    }
    case kGfxCmdDestroyComputeProgram:
    {
        void** cell = static_cast<void**>(s.ReadValueType<void*>());
        if (*cell != nullptr)
            d.DestroyComputeProgram(*cell);
        delete cell;
        break;
    }
    case kGfxCmdCreateComputeConstantBuffers:
    case kGfxCmdDestroyComputeConstantBuffers:
    {
        const uint32_t n = s.ReadValueType<uint32_t>();
        for (uint32_t i = 0; i < n; ++i)
        {
            uintptr_t* cell = static_cast<uintptr_t*>(s.ReadValueType<void*>());
            if (id == kGfxCmdCreateComputeConstantBuffers)
            {
                const uint32_t size = uint32_t(*cell);
                void* buffer = nullptr;
                d.CreateComputeConstantBuffers(1, &size, &buffer);
                *cell = reinterpret_cast<uintptr_t>(buffer);
            }
            else
            {
                void* buffer = reinterpret_cast<void*>(*cell);
                d.DestroyComputeConstantBuffers(1, &buffer);
                delete cell;
            }
        }
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdCreateComputeBuffer:
    {
        const uint64_t buffer = s.ReadValueType<uint64_t>();
        const uint64_t count = s.ReadValueType<uint64_t>();
        const uint64_t stride = s.ReadValueType<uint64_t>();
        const uint32_t flags = s.ReadValueType<uint32_t>();
        d.CreateComputeBuffer(ComputeBufferID(buffer), int(count), int(stride), flags);
        break;
    }
    case kGfxCmdDestroyComputeBuffer:
        d.DestroyComputeBuffer(ComputeBufferID(s.ReadValueType<uint64_t>()));
        break;
    case kGfxCmdUpdateComputeConstantBuffers:
    {
        const uint32_t n = s.ReadValueType<uint32_t>();
        const uint32_t dirty = s.ReadValueType<uint32_t>();
        std::vector<void*> buffers(n);
        std::vector<uint32_t> sizes(n), offsets(n);
        std::vector<int32_t> binds(n);
        std::vector<uintptr_t*> cells(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            cells[i] = static_cast<uintptr_t*>(s.ReadValueType<void*>());
            buffers[i] = reinterpret_cast<void*>(*cells[i]);
            sizes[i] = uint32_t(s.ReadValueType<int32_t>());
            offsets[i] = uint32_t(s.ReadValueType<int32_t>());
            binds[i] = s.ReadValueType<int32_t>();
        }
        const uint64_t size = s.ReadValueType<uint64_t>();
        std::vector<uint8_t> data(static_cast<size_t>(size));
        s.ReadStreamingData(data.data(), uint32_t(size));
        d.UpdateComputeConstantBuffers(n, buffers.data(), dirty, data.data(), sizes.data(), offsets.data(), binds.data());
        // An exchanged buffer goes back into its cell.
        for (uint32_t i = 0; i < n; ++i)
            *cells[i] = reinterpret_cast<uintptr_t>(buffers[i]);
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdUpdateComputeResources:
    {
        std::vector<ComputeTextureBinding> textures(s.ReadValueType<uint32_t>());
        for (ComputeTextureBinding& t : textures)
            t = s.ReadValueType<ComputeTextureBinding>();
        std::vector<uint32_t> samplers(s.ReadValueType<uint32_t>());
        for (uint32_t& sampler : samplers)
            sampler = s.ReadValueType<uint32_t>();
        std::vector<ComputeBufferBinding> ins(s.ReadValueType<uint32_t>());
        for (ComputeBufferBinding& b : ins)
            b = s.ReadValueType<ComputeBufferBinding>();
        std::vector<ComputeBufferBinding> outs(s.ReadValueType<uint32_t>());
        for (ComputeBufferBinding& b : outs)
            b = s.ReadValueType<ComputeBufferBinding>();
        d.UpdateComputeResources(unsigned(textures.size()), textures.data(), unsigned(samplers.size()), samplers.data(),
                                 unsigned(ins.size()), ins.data(), unsigned(outs.size()), outs.data());
        s.ReadReleaseData();
        break;
    }
    case kGfxCmdDispatchComputeProgram:
    {
        const void* cell = s.ReadValueType<void*>();
        const uint32_t x = s.ReadValueType<uint32_t>();
        const uint32_t y = s.ReadValueType<uint32_t>();
        const uint32_t z = s.ReadValueType<uint32_t>();
        d.DispatchComputeProgram(CellOf(cell), int(x), int(y), int(z));
        break;
    }
    case kGfxCmdDrawNullGeometry:
    {
        const uint32_t topology = s.ReadValueType<uint32_t>();
        const uint32_t vertices = s.ReadValueType<uint32_t>();
        const uint32_t instances = s.ReadValueType<uint32_t>();
        d.DrawNullGeometry(int(topology), int(vertices), int(instances));
        break;
    }
    case kGfxCmdDrawNullGeometryIndirect:
    {
        const uint32_t topology = s.ReadValueType<uint32_t>();
        const uint64_t buffer = s.ReadValueType<uint64_t>();
        const uint32_t offset = s.ReadValueType<uint32_t>();
        d.DrawNullGeometryIndirect(int(topology), ComputeBufferID(buffer), offset);
        break;
    }
    case kGfxCmdSetStereoTarget:
        d.SetStereoTarget(int(s.ReadValueType<uint32_t>()));
        break;
    case kGfxCmdForwardToVRDeviceA:
        d.VRDeviceHookA(s.ReadValueType<uint32_t>());
        break;
    case kGfxCmdForwardToVRDeviceB:
        d.VRDeviceHookB(s.ReadValueType<uint32_t>());
        break;
    case kGfxCmdForwardToVRDeviceC:
        d.VRDeviceHookC(s.ReadValueType<uint32_t>());
        break;
    case kGfxCmdSetTextureName:
    case kGfxCmdSetRenderSurfaceName:
    case kGfxCmdSetIndexBufferName:
    case kGfxCmdSetVertexBufferName:
    case kGfxCmdSetGpuProgramName:
    {
        const GfxCmdNamed c = s.ReadValueType<GfxCmdNamed>();
        const char* name = static_cast<const char*>(s.GetReadDataPointer((c.nameSize + 3u) & ~3u, 4));
        const void* object = reinterpret_cast<const void*>(uintptr_t(c.object));
        if (id == kGfxCmdSetTextureName)
            d.SetTextureName(TextureID(c.object), name);
        else if (id == kGfxCmdSetRenderSurfaceName)
            d.SetRenderSurfaceName(SurfaceOf(object), name);
        else if (id == kGfxCmdSetIndexBufferName)
            d.SetIndexBufferName(IndexBufferOf(object), name);
        else if (id == kGfxCmdSetVertexBufferName)
            d.SetVertexBufferName(VertexBufferOf(object), name);
        else
            d.SetGpuProgramName(static_cast<GpuProgram*>(const_cast<void*>(object)), name);
        break;
    }
    case kGfxCmdGetNativeResourceHandle:
        d.GetNativeResourceHandle(intptr_t(s.ReadValueType<uint32_t>()));
        break;
    case kGfxCmdSetBuiltinValues:
    {
        const uint32_t vectors = s.ReadValueType<uint32_t>();
        const uint32_t matrices = s.ReadValueType<uint32_t>();
        for (uint32_t i = 0; i < vectors; ++i)
        {
            const uint32_t index = s.ReadValueType<uint32_t>();
            const Vector4f value = s.ReadValueType<Vector4f>();
            if (index < uint32_t(kBuiltinVectorCount))
                d.GetBuiltinVector(int(index)) = value;
        }
        for (uint32_t i = 0; i < matrices; ++i)
        {
            const uint32_t index = s.ReadValueType<uint32_t>();
            const Matrix4x4f value = s.ReadValueType<Matrix4x4f>();
            if (index < uint32_t(kBuiltinMatrixCount))
                d.GetBuiltinMatrix(int(index)) = value;
        }
        break;
    }
    default:
        // The payload of an unknown command cannot be found: nothing of it is read.
        ReportUnhandledCommand(m_LastCommand, id, s);
        return;
    }
    m_LastCommand = id;
}

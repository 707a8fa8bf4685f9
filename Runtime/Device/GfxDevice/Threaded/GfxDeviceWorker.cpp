/*
 * Plays recorded graphics commands against the real device, usually on a render thread of its own.
 * RunCommand takes an id from a stream and either calls the device method directly or goes to a
 * Run reader, which turns the client's records into device objects, fetches trailing data and
 * signals a waiting caller. Display lists play from a fixed stack of memory streams:
 * EnterDisplayList pushes one, the end marker pops it, and m_CurrentStream names the top, or the
 * ring when none is playing. Ownership of the device follows the thread: the starting thread lets
 * go, the render thread acquires, and Quit releases it for the destructor.
 */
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
// Commands carry their records as const void*, while the readers fill them in or delete them.
// Nothing checks T, so it must be the type the client recorded for that command.
template <class T> T* Record(const void* pointer)
{
    return static_cast<T*>(const_cast<void*>(pointer));
}

// The device field is read when the command runs, not when it was recorded, so a buffer whose
// create command lies earlier in the stream is already filled in. A null proxy stays null, which
// keeps optional buffers optional.
VertexBuffer* VertexBufferOf(const void* proxy)
{
    return proxy != nullptr ? Record<ThreadedVertexBuffer>(proxy)->device : nullptr;
}

IndexBuffer* IndexBufferOf(const void* proxy)
{
    return proxy != nullptr ? Record<ThreadedIndexBuffer>(proxy)->device : nullptr;
}
} // namespace

// Both stream pointers start on the ring, as no list is playing yet. There is no device until
// Startup or AdoptDevice supplies one.
GfxDeviceWorker::GfxDeviceWorker(int /*maxNesting*/, ThreadedCommandStream* mainStream)
    : m_MainStream(mainStream), m_CurrentStream(mainStream)
{
    // One stream per nesting level exists from the start; EnterDisplayList reuses them by depth
    // and creates no stream object of its own.
    for (ThreadedCommandStream*& stream : m_PlaybackStreams)
        stream = VELKO_NEW(ThreadedCommandStream, kMemGfxThread)();
}

// RunLoop returns only once m_Quit is set, which the Quit reader does, so the Quit command has to
// be sent before destruction for the render thread to end.
GfxDeviceWorker::~GfxDeviceWorker()
{
    for (ThreadedCommandStream*& stream : m_PlaybackStreams)
        VELKO_DELETE(stream, kMemGfxThread);
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(false);
        VELKO_DELETE(m_Thread, kMemGfxThread);
    }
    // The render thread gave the context up in the Quit reader. It has to be taken here before the
    // device is destroyed, because destruction still uses it.
    if (m_Device != nullptr)
    {
        m_Device->AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
        // A device made by Startup is also the global real device, so it goes through the global
        // destroy call and the global pointer is cleared. One handed to AdoptDevice is owned by
        // the worker alone and is deleted directly.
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

// Returns null when no device could be created; nothing is installed and no thread is started
// then. The device becomes the global one before the thread starts, because the thread's first
// steps claim ownership of that global device.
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

// The worker owns the device from here on and deletes it in its destructor. Without a thread
// RunLoop is not entered, and commands run through calls such as RunPendingCommand.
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
    // Ownership was released before this call because the new thread acquires it as its first act,
    // possibly before Run returns here.
    m_Thread->Run(&GfxDeviceWorker::RenderThreadEntry, this, 0, GetProcessorMask());
    m_Thread->SetPriority(GetThreadPriority());
}

// The order matters: the context must belong to this thread before the device is told that it
// exists, and both must be done before the first command runs.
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

// m_CurrentStream is read afresh on each turn, since the command just run may have entered or left
// a display list. The quit flag is tested between commands, so a command that has begun runs to
// its end.
void GfxDeviceWorker::RunLoop()
{
    while (!m_Quit)
        RunCommand(*m_CurrentStream);
}

// Runs at most one command and tells whether it did. False means that the worker has quit or that
// the ring has nothing to read; testing for data first keeps the call from reading an empty ring.
// While a list plays, the stream argument is not looked at.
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
    // Compares with the starting depth, not with zero, so it also works from inside another list.
    // Started at depth 1, the list raises it to 2 and a nested call to 3; the loop goes on through
    // both end markers until the depth is 1 again.
    while (m_Depth > depth && !m_Quit)
        RunCommand(*m_CurrentStream);
}

// Only makes the list the current stream; running its commands is left to the caller's loop.
// Returns false, with no state changed, when the stack is full.
bool GfxDeviceWorker::EnterDisplayList(ThreadedDisplayList& list)
{
    // A fixed stack of playback streams: a list nested deeper would write
    // past it.
    if (m_Depth >= kMaxDisplayListDepth)
    {
        ErrorString(FormatString("A display list nested deeper than %d levels is not played", kMaxDisplayListDepth).c_str());
        return false;
    }
    // Keeps the list and its bytes alive while it plays, even if the client drops it meanwhile.
    // EndOfDisplayList releases this reference.
    list.AddRef();
    m_PlaybackLists[m_Depth] = &list;
    m_PlaybackStreams[m_Depth]->CreateFromMemory(list.GetBytes(), list.GetSize());
    // The list just entered sits at index m_Depth - 1 once the depth has gone up: the first list
    // uses slot 0 and leaves a depth of 1. EndOfDisplayList relies on the same numbering.
    m_CurrentStream = m_PlaybackStreams[m_Depth];
    ++m_Depth;
    return true;
}

// Fences are counted, not named: each InsertCPUFence command adds one. Waiting for fence 5 with 3
// completed takes two more of them, and a number already reached returns at once.
void GfxDeviceWorker::WaitForFence(int fence)
{
    // The counter is tested again after each signal, because a signal may belong to an earlier
    // fence. The acquire load pairs with the counter's release, so work done before the fence is
    // visible to the caller.
    while (m_CompletedFences.load(std::memory_order_acquire) < fence)
        m_Fence.WaitForSignal();
}

// Gives the counters as of the last SynchronizeStats command, not the device's live ones, which
// the render thread may be changing. The lock keeps a copy from mixing two updates.
void GfxDeviceWorker::CopyStats(GfxDeviceStats& out)
{
    MutexAutoLock lock(m_StatsLock);
    out.CopyCountersFrom(m_StatsCopy);
}

// The previous command is named as well, because a reader that takes too much or too little of its
// payload shows up only at the next id.
void GfxDeviceWorker::ReportUnhandledCommand(uint32_t lastCommand, uint32_t command, ThreadedCommandStream&)
{
    ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", int(command), int(lastCommand)).c_str());
}

// --- The hand-written readers: records mapped to the device's objects,
// variable-length data, replies and waits. Each takes its blocks from the
// command's row. ---

#define VELKO_GFX_DECLARE_HAND(name, id, ...)                                                                                              \
    template <> void GfxDeviceWorker::Run<kGfxCmd##name>(ThreadedCommandStream & s, GfxDevice & d);
// Plain rows expand to nothing, so only hand-written rows get a specialization declared. The
// language requires that declaration before the first use that would otherwise instantiate the
// general template.
#define VELKO_GFX_NO_DECLARATION(...)
VELKO_GFX_COMMANDS(VELKO_GFX_NO_DECLARATION, VELKO_GFX_DECLARE_HAND)
#undef VELKO_GFX_DECLARE_HAND
#undef VELKO_GFX_NO_DECLARATION

// A plain row has its generated reader only.
#define VELKO_GFX_READER(name)                                                                                                             \
    static_assert(!GfxCommandRow<kGfxCmd##name>::kPlain);                                                                                  \
    template <> void GfxDeviceWorker::Run<kGfxCmd##name>(ThreadedCommandStream & s, GfxDevice & d)

namespace
{
// The description comes from the client's own record, not from the stream, and the device's state
// goes back into the same record. The record therefore has to live until its delete command has
// run.
template <uint32_t Id, class State, class Create> void CreateState(ThreadedCommandStream& s, Create create)
{
    const auto [pointer] = ReadGfxCommand<Id>(s);
    State* r = Record<State>(pointer);
    r->device = create(r->sourceState);
    s.ReadReleaseData();
}
} // namespace

VELKO_GFX_READER(CreateBlendState)
{
    CreateState<kGfxCmdCreateBlendState, ClientBlendState>(s, [&](const GfxBlendDesc& desc) { return d.CreateBlendState(desc); });
}

VELKO_GFX_READER(CreateDepthState)
{
    CreateState<kGfxCmdCreateDepthState, ClientDepthState>(s, [&](const GfxDepthDesc& desc) { return d.CreateDepthState(desc); });
}

VELKO_GFX_READER(CreateStencilState)
{
    CreateState<kGfxCmdCreateStencilState, ClientStencilState>(s, [&](const GfxStencilDesc& desc) { return d.CreateStencilState(desc); });
}

VELKO_GFX_READER(CreateRasterState)
{
    CreateState<kGfxCmdCreateRasterState, ClientRasterState>(s, [&](const GfxRasterDesc& desc) { return d.CreateRasterState(desc); });
}

// The stages are taken from the copy kept in the client's record; the command itself brings only
// their count and the two flags.
VELKO_GFX_READER(CreateTextureCombiners)
{
    const auto [pointer, o] = ReadGfxCommand<kGfxCmdCreateTextureCombiners>(s);
    ClientCombiners* r = Record<ClientCombiners>(pointer);
    r->device = d.CreateTextureCombiners(int(o.stageCount), r->copy, o.litOrVertexColored != 0, o.separateSpecular != 0);
}

// The record is deleted here along with the device object, so the client must not touch it after
// sending the command. A null record, or one whose device object was never made, is accepted.
VELKO_GFX_READER(DeleteTextureCombiners)
{
    const auto [pointer] = ReadGfxCommand<kGfxCmdDeleteTextureCombiners>(s);
    ClientCombiners* r = Record<ClientCombiners>(pointer);
    if (r != nullptr && r->device != nullptr)
        d.DeleteTextureCombiners(r->device);
    delete r;
}

// Three outcomes: a record without stages switches combiners off with four nulls, one with a
// device object is set with its values, and one that has stages but no device object leaves the
// current combiners as they are.
VELKO_GFX_READER(SetTextureCombiners)
{
    const auto [pointer, textures, scaleOffsets, colors] = ReadGfxCommand<kGfxCmdSetTextureCombiners>(s);
    ClientCombiners* r = Record<ClientCombiners>(pointer);
    if (GfxCombinerStageCount(r) == 0)
        d.SetTextureCombiners(nullptr, nullptr, nullptr, nullptr);
    else if (r->device != nullptr)
        d.SetTextureCombiners(r->device, textures, scaleOffsets, colors);
}

VELKO_GFX_READER(SetShaderPropertyBlock)
{
    const auto [n, m, properties, values] = ReadGfxCommand<kGfxCmdSetShaderPropertyBlock>(s);
    const PropertyBlock block(properties, n, values, m);
    d.ApplyPropertyBlock(block);
}

// output and resultCell are addresses in the memory of the caller, who waits. Both must be written
// before the signal, since the caller reads them, and may let them go, as soon as it wakes.
VELKO_GFX_READER(CreateGpuProgram)
{
    const auto [c] = ReadGfxCommand<kGfxCmdCreateGpuProgram>(s);
    CreateGpuProgramOutput& output = *reinterpret_cast<CreateGpuProgramOutput*>(uintptr_t(c.output));
    *static_cast<GpuProgram**>(c.resultCell) = d.CreateGpuProgram(std::string(c.source), output);
    s.ReadReleaseData();
    m_CommandDone.Signal();
}

// Handles six slots, each a program with its parameters and recorded values. A threadable device
// is given all three; any other device gets the programs alone.
VELKO_GFX_READER(SetShaders)
{
    const auto& [c, v0, v1, v2, v3, v4, v5] = GfxCommandRow<kGfxCmdSetShaders>::ReadInPlace(s);
    GpuProgram* programs[6];
    const GpuProgramParameters* parameters[6];
    const uint8_t* values[6] = {v0, v1, v2, v3, v4, v5};
    for (int i = 0; i < 6; ++i)
    {
        programs[i] = static_cast<GpuProgram*>(c.programs[i]);
        parameters[i] = static_cast<const GpuProgramParameters*>(c.parameters[i]);
    }
    if (GfxThreadableDevice* threadable = d.GetThreadableDevice())
        threadable->ApplyShaderPrograms(programs, parameters, values);
    else
        d.SetShadersMainThread(programs);
}

// After EndGeometryJobs no job is outstanding, so the whole map is emptied. A later wait for one
// of these handles finds no entry and does nothing.
VELKO_GFX_READER(WaitAllVertexWriteJobs)
{
    d.EndGeometryJobs();
    m_VertexWriteJobs.clear();
    s.ReadReleaseData();
}

VELKO_GFX_READER(WaitVertexWriteJob)
{
    const auto [handle] = ReadGfxCommand<kGfxCmdWaitVertexWriteJob>(s);
    // The map is keyed by the low 24 bits of the client's handle, as in DispatchVertexWriteJobs:
    // 0x02000005 looks up key 5. A handle that is not there, because it was already waited for or
    // never dispatched, is ignored.
    const auto found = m_VertexWriteJobs.find(handle & 0xFFFFFFu);
    if (found != m_VertexWriteJobs.end())
    {
        d.EndGeometryJob(found->second);
        m_VertexWriteJobs.erase(found);
    }
}

// Turns client handles into device handles and remembers the pairs for the wait commands. A client
// handle 0x01000007 gets key 7; if the device answers with handle 42, a later wait for the
// client's handle ends job 42.
VELKO_GFX_READER(DispatchVertexWriteJobs)
{
    const auto [jobPointer, count, written] = ReadGfxCommand<kGfxCmdDispatchVertexWriteJobs>(s);
    const JobFunc job = reinterpret_cast<JobFunc>(const_cast<void*>(jobPointer));
    // Buffers and handles are replaced below, so the work is done on a copy and the command's own
    // bytes stay as recorded.
    std::vector<SkinWriteRecord> records(written, written + count);
    // Each write goes to the real buffer under a real handle; a record
    // whose client handle was not live gets none and is waited for at
    // once, as without the thread.
    for (SkinWriteRecord& record : records)
    {
        record.buffer = VertexBufferOf(record.buffer);
        if (record.writeHandle == 0)
            continue;
        const uint32_t index = record.writeHandle & 0xFFFFFFu;
        // A key still in the map belongs to a job nobody has waited for. It is ended before the
        // entry is overwritten, or its device handle would be lost and that job could no longer be
        // waited for by key.
        const auto previous = m_VertexWriteJobs.find(index);
        if (previous != m_VertexWriteJobs.end())
            d.EndGeometryJob(previous->second);
        record.writeHandle = d.CreateSkinWriteHandle();
        m_VertexWriteJobs[index] = record.writeHandle;
    }
    d.ScheduleGeometryJobs(job, records.data(), int(count));
    s.ReadReleaseData();
}

VELKO_GFX_READER(BeginDynamicBatching)
{
    const auto [c] = ReadGfxCommand<kGfxCmdBeginDynamicBatching>(s);
    ThreadedVertexDeclaration* declaration = Record<ThreadedVertexDeclaration>(c.declaration);
    d.BeginDynamicBatching(c.channels, c.channelMask, c.stride, declaration != nullptr ? declaration->device : nullptr,
                           uint32_t(c.vertexCapacity), uint32_t(c.indexCapacity), c.topology);
}

VELKO_GFX_READER(DynamicBatchMesh)
{
    const auto [c] = ReadGfxCommand<kGfxCmdDynamicBatchMesh>(s);
    VertexStreamsInfo streams;
    // The stream description travels as raw bytes. Copying it into a typed object avoids reading
    // it through a pointer that may not be aligned for the type.
    std::memcpy(&streams, c.streams, sizeof(streams));
    d.DynamicBatchMesh(Matrix4x4f(c.matrix), streams, c.firstVertex, c.vertexCount, c.indices, c.indexCount, c.transformFlags);
    s.ReadReleaseData();
}

// pointers[0] is the function that writes the vertices and pointers[1] the argument handed to it.
// With fewer than two pointers nothing is drawn, but the signal is still sent, or the waiting
// caller would never wake.
VELKO_GFX_READER(DynamicBatchSprite)
{
    const auto [count, pointers, words, data] = ReadGfxCommand<kGfxCmdDynamicBatchSprite>(s);
    (void)words;
    (void)data;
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
}

// No signal is needed: the client already holds the proxy, and commands later in the stream find
// its device field filled in.
VELKO_GFX_READER(CreateGPUSkinPoseBuffer)
{
    const auto [pointer] = ReadGfxCommand<kGfxCmdCreateGPUSkinPoseBuffer>(s);
    Record<ThreadedGPUSkinPoseBuffer>(pointer)->device = d.CreateGPUSkinningPoseBuffer();
}

VELKO_GFX_READER(DeleteGPUSkinPoseBuffer)
{
    const auto [pointer] = ReadGfxCommand<kGfxCmdDeleteGPUSkinPoseBuffer>(s);
    ThreadedGPUSkinPoseBuffer* proxy = Record<ThreadedGPUSkinPoseBuffer>(pointer);
    if (proxy->device != nullptr)
        d.DeleteGPUSkinningPoseBuffer(proxy->device);
    delete proxy;
}

VELKO_GFX_READER(UpdateSkinPoseBuffer)
{
    const auto [pointer, count] = ReadGfxCommand<kGfxCmdUpdateSkinPoseBuffer>(s);
    // A bone is a 4x4 float matrix of 64 bytes, so 10 bones read 640 bytes. The depth tells the
    // reader whether the data comes from a display list or from the ring.
    const void* bones = ReadGfxBufferData(s, size_t(count) * 64, false, m_Depth > 0, m_Scratch);
    d.UpdateSkinPoseBuffer(Record<ThreadedGPUSkinPoseBuffer>(pointer)->device, static_cast<const Matrix4x4f*>(bones), int(count));
}

// A missing pose buffer is passed on as null. The other buffers go through VertexBufferOf, which
// does the same for them.
VELKO_GFX_READER(SkinOnGPU)
{
    const auto [c] = ReadGfxCommand<kGfxCmdSkinOnGPU>(s);
    VertexStreamSource source;
    source.buffer = VertexBufferOf(c.sourceBuffer);
    source.stride = c.sourceStride;
    source.offset = c.sourceOffset;
    ThreadedGPUSkinPoseBuffer* pose = Record<ThreadedGPUSkinPoseBuffer>(c.poseBuffer);
    d.SkinOnGPU(source, VertexBufferOf(c.influences), pose != nullptr ? pose->device : nullptr, VertexBufferOf(c.destination),
                c.vertexCount, c.bonesPerVertex, c.channelMask, c.lastInBatch != 0);
    s.ReadReleaseData();
}

VELKO_GFX_READER(CreateRenderColorSurface)
{
    const auto [pointer, c] = ReadGfxCommand<kGfxCmdCreateRenderColorSurface>(s);
    Record<ClientSurface>(pointer)->device = d.CreateRenderColorSurface(TextureID(c.texture), c.width, c.height, c.samples, c.depth,
                                                                        TextureDimension(c.dimension), c.format, c.flags);
    s.ReadReleaseData();
}

VELKO_GFX_READER(CreateRenderDepthSurface)
{
    const auto [pointer, c] = ReadGfxCommand<kGfxCmdCreateRenderDepthSurface>(s);
    Record<ClientSurface>(pointer)->device =
        d.CreateRenderDepthSurface(TextureID(c.texture), c.width, c.height, c.samples, TextureDimension(c.dimension), c.format, c.flags);
    s.ReadReleaseData();
}

// The command must name a record; only its device surface may be missing. Surface and record go
// together, so no later command may refer to the record.
VELKO_GFX_READER(DestroyRenderSurface)
{
    const auto [pointer] = ReadGfxCommand<kGfxCmdDestroyRenderSurface>(s);
    ClientSurface* r = Record<ClientSurface>(pointer);
    if (r->device != nullptr)
        d.DestroyRenderSurface(r->device);
    delete r;
    s.ReadReleaseData();
}

VELKO_GFX_READER(DiscardContents)
{
    const auto [pointer] = ReadGfxCommand<kGfxCmdDiscardContents>(s);
    RenderSurfaceHandle surface = GfxDeviceSurfaceOf(pointer);
    if (surface != nullptr)
        d.DiscardContents(surface);
    s.ReadReleaseData();
}

VELKO_GFX_READER(SetRenderTargets)
{
    const auto& [c] = GfxCommandRow<kGfxCmdSetRenderTargets>::ReadInPlace(s);
    RenderTargetSetup setup;
    // Fills 36 bytes of the setup in one go, starting at mipLevel. The members from there on must
    // keep the order and size the client packed, so a change to the struct has to be made on both
    // sides.
    std::memcpy(&setup.mipLevel, c.rest, 36);
    setup.colorCount = c.colorCount;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
    {
        RenderSurfaceHandle surface = GfxDeviceSurfaceOf(c.color[i]);
        // A slot in use that has no device surface means the back buffer, and slots past
        // colorCount are null. With colorCount 2 and only slot 0 resolved, slot 0 keeps its
        // surface, slot 1 gets the back buffer and the rest are null.
        setup.color[i] = i < c.colorCount ? (surface != nullptr ? surface : d.GetBackBufferColorSurface()) : nullptr;
    }
    // Depth has no count to tell unused from unresolved, so a missing depth surface always becomes
    // the back buffer's.
    RenderSurfaceHandle depth = GfxDeviceSurfaceOf(c.depth);
    setup.depth = depth != nullptr ? depth : d.GetBackBufferDepthSurface();
    d.SetRenderTargets(setup);
    s.ReadReleaseData();
}

// An upload's data, read in the form it travels in (an empty one is not
// read where the writer sent none); after the device's call the ring and the
// scratch go back.
template <class Upload>
void GfxDeviceWorker::RunUpload(ThreadedCommandStream& s, int32_t size, bool pointerForm, bool readEmpty, Upload upload)
{
    // With readEmpty set, a size of 0 still goes through the read, so that the stream moves past
    // the block the writer put there. The device gets null for an empty upload either way.
    const void* data = size > 0 || readEmpty ? ReadGfxBufferData(s, size_t(size), pointerForm, m_Depth > 0, m_Scratch) : nullptr;
    upload(size > 0 ? static_cast<const uint8_t*>(data) : nullptr);
    s.ReadReleaseData();
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // One large texture thus doesn't hold its size in the scratch for good.
    std::vector<uint8_t>().swap(m_Scratch);
}

VELKO_GFX_READER(UploadTexture2D)
{
    const auto [c] = ReadGfxCommand<kGfxCmdUploadTexture2D>(s);
    // Bit 0 of the upload flags says that the data travels as a pointer and not inside the stream.
    // The capture &c = c gives the structured binding a name of its own, because C++17 does not
    // let a lambda capture such a binding directly.
    RunUpload(s, c.dataSize, (c.uploadFlags & 1u) != 0, true,
              [&, &c = c](const uint8_t* data)
              {
                  d.UploadTexture2D(TextureID(c.texture), TextureDimension(c.dimension), data, c.dataSize, c.width, c.height, c.format,
                                    c.mipCount, c.uploadFlags, c.usageMode, c.colorSpace);
              });
}

VELKO_GFX_READER(UploadTextureSubData2D)
{
    const auto [c] = ReadGfxCommand<kGfxCmdUploadTextureSubData2D>(s);
    // Sub-region data has no pointer form, hence the fixed false; an empty block is still read.
    RunUpload(s, c.dataSize, false, true,
              [&, &c = c](const uint8_t* data) {
                  d.UploadTextureSubData2D(TextureID(c.texture), data, c.dataSize, c.mipLevel, c.x, c.y, c.width, c.height, c.format,
                                           c.colorSpace);
              });
}

VELKO_GFX_READER(UploadTextureCube)
{
    const auto [c] = ReadGfxCommand<kGfxCmdUploadTextureCube>(s);
    RunUpload(s, c.dataSize, (c.uploadFlags & 1u) != 0, true,
              [&, &c = c](const uint8_t* data)
              {
                  d.UploadTextureCube(TextureID(c.texture), data, c.dataSize, c.faceDataSize, c.size, c.format, c.mipCount, c.uploadFlags,
                                      c.colorSpace);
              });
}

VELKO_GFX_READER(UploadTexture3D)
{
    const auto [c] = ReadGfxCommand<kGfxCmdUploadTexture3D>(s);
    RunUpload(
        s, c.dataSize, (c.uploadFlags & 1u) != 0, true,
        [&, &c = c](const uint8_t* data)
        { d.UploadTexture3D(TextureID(c.texture), data, c.dataSize, c.width, c.height, c.depth, c.format, c.mipCount, c.uploadFlags); });
}

// The answers are written through the caller's result array, so the signal has to come after the
// device call.
VELKO_GFX_READER(GetTextureUploadGranularity)
{
    const auto [c] = ReadGfxCommand<kGfxCmdGetTextureUploadGranularity>(s);
    d.GetTextureUploadGranularity(TextureID(c.texture), c.format, c.width, c.height, c.mipLevel, c.result[0], c.result[1]);
    s.ReadReleaseData();
    m_CommandDone.Signal();
}

VELKO_GFX_READER(UploadTextureSubDataCube)
{
    const auto [c] = ReadGfxCommand<kGfxCmdUploadTextureSubDataCube>(s);
    // Unlike the other uploads, an empty one has no block in the stream here. Reading one would
    // eat into the next command, so readEmpty is false.
    RunUpload(s, c.dataSize, false, false,
              [&, &c = c](const uint8_t* data)
              {
                  d.UploadTextureSubDataCube(TextureID(c.texture), data, c.dataSize, c.face, c.mipLevel, c.x, c.y, c.width, c.height,
                                             c.format, c.colorSpace);
              });
}

VELKO_GFX_READER(PresentFrame)
{
    const auto [c, rect] = ReadGfxCommand<kGfxCmdPresentFrame>(s);
    (void)rect;
    d.PresentFrame();
    s.ReadReleaseData();
    // Signalled only when the client asked for it with this frame, so that signals and waits stay
    // paired.
    if (c.signal != 0)
        m_Present.Signal();
    // Published with release order after the device's call: a thread that loads this number with
    // acquire knows that the frame has been handed to the device.
    m_LastPresented.store(c.presentNumber, std::memory_order_release);
}

// The signal follows the device's own finish, so the caller's wait covers the commands recorded
// before this one as well as the device's work on them.
VELKO_GFX_READER(FinishRendering)
{
    (void)s;
    d.FinishRendering();
    m_CommandDone.Signal();
}

VELKO_GFX_READER(InsertCPUFence)
{
    (void)d;
    s.ReadReleaseData();
    // The count goes up before the signal. The other way round, WaitForFence could wake, see the
    // old count and sleep again with the signal already used up.
    m_CompletedFences.fetch_add(1, std::memory_order_acq_rel);
    m_Fence.Signal();
}

VELKO_GFX_READER(ImmediateBegin)
{
    const auto [c, channels] = ReadGfxCommand<kGfxCmdImmediateBegin>(s);
    d.ImmediateBegin(int(c.topology), channels);
}

// Pixels and result both lie in the memory of the waiting caller, so the signal comes last.
// Success is reported as 1 and failure as 0.
VELKO_GFX_READER(CaptureScreenshot)
{
    const auto [c] = ReadGfxCommand<kGfxCmdCaptureScreenshot>(s);
    *c.result = d.CaptureScreenshot(c.left, c.bottom, c.width, c.height, c.pixels) ? 1 : 0;
    s.ReadReleaseData();
    m_CommandDone.Signal();
}

// The image reference belongs to the caller, who waits until the signal and so keeps it alive
// during the readback.
VELKO_GFX_READER(ReadbackImage)
{
    const auto [c] = ReadGfxCommand<kGfxCmdReadbackImage>(s);
    *c.result = d.ReadbackImage(*static_cast<ImageReference*>(c.image), c.left, c.bottom, c.width, c.height, c.destX, c.destY) ? 1 : 0;
    m_CommandDone.Signal();
}

VELKO_GFX_READER(SetActiveContext)
{
    const auto [context] = ReadGfxCommand<kGfxCmdSetActiveContext>(s);
    d.SetActiveContext(reinterpret_cast<void*>(uintptr_t(context)));
    m_CommandDone.Signal();
}

// The stream's wait time restarts together with the timer, so EndStatsTiming takes off only the
// waits that fall between the two commands.
VELKO_GFX_READER(BeginStatsTiming)
{
    d.BeginStatsTimer();
    s.ResetReaderWaitTime();
}

VELKO_GFX_READER(EndStatsTiming)
{
    d.EndStatsTimer();
    // Time spent waiting for the client is not rendering work. If 16 ms pass between the two
    // commands and 6 of them went on waiting for data, 10 are left.
    d.GetFrameStats().SubtractTimerTime(float(s.GetReaderWaitTime()));
}

// Runs where the device's counters are changed, so it can read them without a lock of their own.
// The lock covers only the copy, which CopyStats reads from other threads.
VELKO_GFX_READER(SynchronizeStats)
{
    (void)s;
    MutexAutoLock lock(m_StatsLock);
    m_StatsCopy.CopyCountersFrom(d.GetFrameStats());
}

// Only the values the client sent are written; the other built-in values keep what they had. An
// index at or beyond the table's count is dropped instead of writing past the table.
VELKO_GFX_READER(SetBuiltinValues)
{
    const auto [vectorCount, matrixCount, vectors, matrices] = ReadGfxCommand<kGfxCmdSetBuiltinValues>(s);
    vectors.ForEach(
        [&](uint32_t index, const Vector4f& value)
        {
            if (index < uint32_t(kBuiltinVectorCount))
                d.GetBuiltinVector(int(index)) = value;
        });
    matrices.ForEach(
        [&](uint32_t index, const Matrix4x4f& value)
        {
            if (index < uint32_t(kBuiltinMatrixCount))
                d.GetBuiltinMatrix(int(index)) = value;
        });
}

VELKO_GFX_READER(Quit)
{
    // The loops test this flag only after the current command, so the rest of the reader still
    // runs.
    m_Quit = true;
    // The context leaves with the render thread, for the destruction.
    if (m_Thread != nullptr)
        d.ReleaseThreadOwnership();
    s.ReadReleaseData();
    // RunCommand records the command as well, but only after the reader returns; here it is set
    // before the waiting client wakes.
    m_LastCommand = kGfxCmdQuit;
    m_CommandDone.Signal();
}

namespace
{
// Fills a proxy that the client made and may already have named in later commands. Stream order
// alone guarantees that those commands see the finished buffer, so nobody waits.
template <uint32_t Id, class Proxy, class Create> void CreateBuffer(ThreadedCommandStream& s, Create create)
{
    const auto [pointer] = ReadGfxCommand<Id>(s);
    Record<Proxy>(pointer)->device = create();
}

// The proxy is deleted here and not by the client, because commands recorded before this one still
// read it. By the time this runs they are done. A proxy whose buffer was never created is deleted
// without a device call.
template <uint32_t Id, class Proxy, class Delete> void DeleteBuffer(ThreadedCommandStream& s, Delete destroy)
{
    const auto [pointer] = ReadGfxCommand<Id>(s);
    Proxy* proxy = Record<Proxy>(pointer);
    if (proxy->device != nullptr)
        destroy(proxy->device);
    delete proxy;
}
} // namespace

VELKO_GFX_READER(CreateIndexBuffer)
{
    CreateBuffer<kGfxCmdCreateIndexBuffer, ThreadedIndexBuffer>(s, [&] { return d.CreateIndexBuffer(); });
}

VELKO_GFX_READER(CreateVertexBuffer)
{
    CreateBuffer<kGfxCmdCreateVertexBuffer, ThreadedVertexBuffer>(s, [&] { return d.CreateVertexBuffer(); });
}

VELKO_GFX_READER(DeleteIndexBuffer)
{
    DeleteBuffer<kGfxCmdDeleteIndexBuffer, ThreadedIndexBuffer>(s, [&](IndexBuffer* buffer) { d.DeleteIndexBuffer(buffer); });
}

VELKO_GFX_READER(DeleteVertexBuffer)
{
    DeleteBuffer<kGfxCmdDeleteVertexBuffer, ThreadedVertexBuffer>(s, [&](VertexBuffer* buffer) { d.DeleteVertexBuffer(buffer); });
}

template <uint32_t Id> void GfxDeviceWorker::UpdateBuffer(ThreadedCommandStream& s, GfxDevice& d)
{
    const auto [c] = ReadGfxCommand<Id>(s);
    // Without data the device gets the size and a null pointer. Otherwise bit 0 of the flags
    // chooses between data inside the stream and a pointer to it. The scratch is kept afterwards,
    // unlike in RunUpload, so the next update can use it again.
    const void* data = c.hasData != 0 ? ReadGfxBufferData(s, size_t(c.size), (c.flags & 1u) != 0, m_Depth > 0, m_Scratch) : nullptr;
    if constexpr (Id == kGfxCmdUpdateIndexBuffer)
        d.UpdateIndexBuffer(IndexBufferOf(c.buffer), c.usage, c.value, int(c.size), data);
    else
        d.UpdateVertexBuffer(VertexBufferOf(c.buffer), c.usage, c.value, int(c.size), data);
}

VELKO_GFX_READER(UpdateIndexBuffer)
{
    UpdateBuffer<kGfxCmdUpdateIndexBuffer>(s, d);
}

VELKO_GFX_READER(UpdateVertexBuffer)
{
    UpdateBuffer<kGfxCmdUpdateVertexBuffer>(s, d);
}

// Replays a client's buffer write: the bytes it recorded are copied into the range that the device
// maps, and the write is then closed with the same size.
template <uint32_t Id> void GfxDeviceWorker::EndBufferWrite(ThreadedCommandStream& s, GfxDevice& d)
{
    const auto [c] = ReadGfxCommand<Id>(s);
    // The data is read before anything is checked, so that the stream stands at the next command
    // even if the write is refused below.
    const void* data = ReadGfxBufferData(s, size_t(c.size), false, m_Depth > 0, m_Scratch);
    constexpr bool index = Id == kGfxCmdEndIndexBufferWrite;
    GfxBuffer* buffer = index ? static_cast<GfxBuffer*>(IndexBufferOf(c.buffer)) : static_cast<GfxBuffer*>(VertexBufferOf(c.buffer));
    const uint64_t size = buffer != nullptr && buffer->size > 0 ? uint64_t(buffer->size) : 0;
    // Offset and size are each held against the buffer before they are added, which keeps the sum
    // small. In a buffer of 100 bytes, offset 60 with size 40 just fits, while size 50 reaches 110
    // and is refused. A buffer without a positive size accepts only an empty write at 0.
    if (buffer == nullptr || c.offset > size || c.size > size || c.offset + c.size > size)
    {
        ErrorString(index ? "Illegal offset/size in BeginWriteIndices()" : "Illegal offset/size in BeginWriteVertices()");
        return;
    }
    void* target = index ? d.BeginIndexBufferWrite(static_cast<IndexBuffer*>(buffer), int(c.offset), int(c.size))
                         : d.BeginVertexBufferWrite(static_cast<VertexBuffer*>(buffer), int(c.offset), int(c.size));
    // The device gave no memory to write to: the write is dropped, and no end call is made for a
    // write that never began.
    if (target == nullptr)
        return;
    std::memcpy(target, data, size_t(c.size));
    if (index)
        d.EndIndexBufferWrite(static_cast<IndexBuffer*>(buffer), int(c.size));
    else
        d.EndVertexBufferWrite(static_cast<VertexBuffer*>(buffer), int(c.size));
}

VELKO_GFX_READER(EndIndexBufferWrite)
{
    EndBufferWrite<kGfxCmdEndIndexBufferWrite>(s, d);
}

VELKO_GFX_READER(EndVertexBufferWrite)
{
    EndBufferWrite<kGfxCmdEndVertexBufferWrite>(s, d);
}

VELKO_GFX_READER(GetVertexDeclaration)
{
    const auto [pointer, layout] = ReadGfxCommand<kGfxCmdGetVertexDeclaration>(s);
    Record<ThreadedVertexDeclaration>(pointer)->device = d.GetVertexDeclaration(layout);
}

VELKO_GFX_READER(DrawBuffers)
{
    const auto [c, written, ranges] = ReadGfxCommand<kGfxCmdDrawBuffers>(s);
    VertexStreamSource streams[8];
    // Brings the count into the range 0 to 8, the size of the local array: -1 gives no streams and
    // 10 gives the first eight. The draw call below applies the same upper limit.
    const int count = c.streamCount < 0 ? 0 : c.streamCount;
    for (int i = 0; i < count && i < 8; ++i)
    {
        streams[i].buffer = VertexBufferOf(written[i].buffer);
        streams[i].stride = int32_t(written[i].stride);
        streams[i].offset = written[i].offset;
    }
    ThreadedVertexDeclaration* declaration = Record<ThreadedVertexDeclaration>(c.declaration);
    d.DrawBuffers(IndexBufferOf(c.indexBuffer), streams, count < 8 ? count : 8, ranges, c.rangeCount,
                  declaration != nullptr ? declaration->device : nullptr, c.channels);
    s.ReadReleaseData();
}

// The client filled the chunk on its own side; here a chunk of the same shape is taken from the
// device's dynamic buffer and filled from the stream. An index pointer is asked for only when
// there are indices.
VELKO_GFX_READER(DynamicVBOReleaseChunk)
{
    const auto [c] = ReadGfxCommand<kGfxCmdDynamicVBOReleaseChunk>(s);
    DynamicVBO& vbo = d.GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    const bool mapped =
        vbo.GetChunk(c.stride, c.vertexCount, c.indexCount, int(c.topology), &vertices, c.indexCount != 0 ? &indices : nullptr);
    // Both reads are made even if no chunk was obtained, because the bytes lie in the stream ahead
    // of the next command. With 4 vertices of stride 20 and 6 indices of 16 bits, that is 80 bytes
    // and then 12.
    s.ReadStreamingData(mapped ? vertices : nullptr, c.vertexCount * c.stride);
    if (c.indexCount != 0)
        s.ReadStreamingData(mapped ? indices : nullptr, c.indexCount * 2);
    if (mapped)
        vbo.ReleaseChunk(c.vertexCount, c.indexCount);
    s.ReadReleaseData();
}

// DrawChunk names no chunk, so it depends on a DynamicVBOReleaseChunk command having run before
// it.
VELKO_GFX_READER(DynamicVBODrawChunk)
{
    const auto [c] = ReadGfxCommand<kGfxCmdDynamicVBODrawChunk>(s);
    ThreadedVertexDeclaration* declaration = Record<ThreadedVertexDeclaration>(c.declaration);
    d.GetDynamicVBO().DrawChunk(c.channels, declaration != nullptr ? declaration->device : nullptr);
    s.ReadReleaseData();
}

VELKO_GFX_READER(CallDisplayList)
{
    (void)d;
    const auto [pointer] = ReadGfxCommand<kGfxCmdCallDisplayList>(s);
    ThreadedDisplayList* list = Record<ThreadedDisplayList>(pointer);
    if (list == nullptr)
        return;
    // The call's patched values go into the list just before it plays.
    ReadGfxPatchValues(list->GetPatches(), s, list->GetMutableBytes());
    // From the ring the call brought a reference of its own, which the
    // play's own takes over.
    const bool fromRing = m_Depth == 0;
    // Only switches the current stream; the list's commands run on later turns of the loop, after
    // this reader has returned. The test for the ring had to be made before, because this call
    // raises m_Depth.
    EnterDisplayList(*list);
    if (fromRing)
        SharedObjectRelease(list, kMemGfxThread);
}

VELKO_GFX_READER(EndOfDisplayList)
{
    (void)s;
    (void)d;
    // A marker met while no list is playing has nothing to pop and is ignored.
    if (m_Depth == 0)
        return;
    --m_Depth;
    ThreadedDisplayList* list = m_PlaybackLists[m_Depth];
    m_PlaybackLists[m_Depth] = nullptr;
    // The outer stream goes on right after its call: from depth 2 the list in slot 0 resumes, from
    // depth 1 the ring does.
    m_CurrentStream = m_Depth > 0 ? m_PlaybackStreams[m_Depth - 1] : m_MainStream;
    // Released last, since it may be the final reference and free the bytes just played; by now
    // neither the stack nor m_CurrentStream refers to the list.
    SharedObjectRelease(list, kMemGfxThread);
}

// The commands are named from the main thread's side, so its release is an acquire here. The main
// thread must have let go of the context before it sends this.
VELKO_GFX_READER(ReleaseThreadOwnership)
{
    (void)s;
    // The main thread is done with the device: the render thread takes it back.
    d.AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    m_OwnsDevice.store(true, std::memory_order_release);
    m_CommandDone.Signal();
}

// The reverse handover: the render thread gives the context up first and signals afterwards, so
// the caller can acquire it as soon as it wakes. Until ownership comes back, no command that needs
// the context may be sent.
VELKO_GFX_READER(AcquireThreadOwnership)
{
    (void)s;
    d.ReleaseThreadOwnership();
    m_OwnsDevice.store(false, std::memory_order_release);
    m_CommandDone.Signal();
}

// No explicit release is needed: RunCommand frees what was read here before it takes the next
// command.
VELKO_GFX_READER(SetComputeBufferData)
{
    const auto [buffer, size, data] = ReadGfxCommand<kGfxCmdSetComputeBufferData>(s, &m_Scratch);
    d.SetComputeBufferData(buffer, data, size_t(size));
}

// Writes straight into the waiting caller's destination, so the signal has to follow the device
// call.
VELKO_GFX_READER(GetComputeBufferData)
{
    const auto [buffer, size, destination] = ReadGfxCommand<kGfxCmdGetComputeBufferData>(s);
    d.GetComputeBufferData(buffer, destination, size_t(size));
    s.ReadReleaseData();
    m_CommandDone.Signal();
}

// The record is a heap cell that holds a single pointer. The client names the program by the
// cell's address, which exists before the program does.
VELKO_GFX_READER(CreateComputeProgram)
{
    const auto [pointer, size, code] = ReadGfxCommand<kGfxCmdCreateComputeProgram>(s, &m_Scratch);
    *Record<void*>(pointer) = d.CreateComputeProgram(static_cast<const uint8_t*>(code), size_t(size));
}

// An empty cell means that no program was made, so only the cell is deleted. The cell itself
// always goes, and its address must not be used again.
VELKO_GFX_READER(DestroyComputeProgram)
{
    const auto [pointer] = ReadGfxCommand<kGfxCmdDestroyComputeProgram>(s);
    void** cell = Record<void*>(pointer);
    if (*cell != nullptr)
        d.DestroyComputeProgram(*cell);
    delete cell;
}

VELKO_GFX_READER(CreateComputeConstantBuffers)
{
    const auto [n, cells] = ReadGfxCommand<kGfxCmdCreateComputeConstantBuffers>(s);
    cells.ForEach(
        [&](void* pointer)
        {
            // The cell has two uses in turn: the client leaves the wanted size in it, and the
            // buffer's pointer then replaces it. A cell holding 256 creates a 256-byte buffer and
            // no longer knows that size afterwards.
            uintptr_t* cell = static_cast<uintptr_t*>(pointer);
            const uint32_t size = uint32_t(*cell);
            void* buffer = nullptr;
            d.CreateComputeConstantBuffers(1, &size, &buffer);
            *cell = reinterpret_cast<uintptr_t>(buffer);
        });
    s.ReadReleaseData();
}

VELKO_GFX_READER(DestroyComputeConstantBuffers)
{
    const auto [n, cells] = ReadGfxCommand<kGfxCmdDestroyComputeConstantBuffers>(s);
    cells.ForEach(
        [&](void* pointer)
        {
            // By now the cell holds the buffer's pointer, not the size it was created with. The
            // cell is deleted with its buffer.
            uintptr_t* cell = static_cast<uintptr_t*>(pointer);
            void* buffer = reinterpret_cast<void*>(*cell);
            d.DestroyComputeConstantBuffers(1, &buffer);
            delete cell;
        });
    s.ReadReleaseData();
}

VELKO_GFX_READER(UpdateComputeConstantBuffers)
{
    const auto [n, dirty, entries, size, data] = ReadGfxCommand<kGfxCmdUpdateComputeConstantBuffers>(s, &m_Scratch);
    std::vector<void*> buffers(n);
    std::vector<uint32_t> sizes(n), offsets(n);
    std::vector<int32_t> binds(n);
    std::vector<uintptr_t*> cells(n);
    // Splits the recorded entries (cell, size, offset, bind) into the parallel arrays the device
    // takes. Each cell is kept beside its buffer, because the device may swap the pointers in the
    // array.
    for (uint32_t i = 0; i < n; ++i)
    {
        cells[i] = static_cast<uintptr_t*>(std::get<0>(entries[i]));
        buffers[i] = reinterpret_cast<void*>(*cells[i]);
        sizes[i] = uint32_t(std::get<1>(entries[i]));
        offsets[i] = uint32_t(std::get<2>(entries[i]));
        binds[i] = std::get<3>(entries[i]);
    }
    d.UpdateComputeConstantBuffers(n, buffers.data(), dirty, static_cast<const uint8_t*>(data), sizes.data(), offsets.data(), binds.data());
    // An exchanged buffer goes back into its cell.
    for (uint32_t i = 0; i < n; ++i)
        *cells[i] = reinterpret_cast<uintptr_t>(buffers[i]);
    s.ReadReleaseData();
}

VELKO_GFX_READER(UpdateComputeResources)
{
    const auto [textureCount, textures, samplerCount, samplers, inCount, ins, outCount, outs] =
        ReadGfxCommand<kGfxCmdUpdateComputeResources>(s);
    d.UpdateComputeResources(unsigned(textures.size()), textures.data(), unsigned(samplers.size()), samplers.data(), unsigned(ins.size()),
                             ins.data(), unsigned(outs.size()), outs.data());
    s.ReadReleaseData();
}

// What c.object means depends on the command: a texture's id, the address of a client record for
// surfaces and buffers, or the program's own pointer, which needs no lookup. The choice is made at
// compile time from Id.
template <uint32_t Id> void GfxDeviceWorker::SetName(ThreadedCommandStream& s, GfxDevice& d)
{
    const auto [c, name] = ReadGfxCommand<Id>(s);
    const void* object = reinterpret_cast<const void*>(uintptr_t(c.object));
    if constexpr (Id == kGfxCmdSetTextureName)
        d.SetTextureName(TextureID(c.object), name);
    else if constexpr (Id == kGfxCmdSetRenderSurfaceName)
        d.SetRenderSurfaceName(GfxDeviceSurfaceOf(object), name);
    else if constexpr (Id == kGfxCmdSetIndexBufferName)
        d.SetIndexBufferName(IndexBufferOf(object), name);
    else if constexpr (Id == kGfxCmdSetVertexBufferName)
        d.SetVertexBufferName(VertexBufferOf(object), name);
    else
        d.SetGpuProgramName(static_cast<GpuProgram*>(const_cast<void*>(object)), name);
}

VELKO_GFX_READER(SetTextureName)
{
    SetName<kGfxCmdSetTextureName>(s, d);
}

VELKO_GFX_READER(SetRenderSurfaceName)
{
    SetName<kGfxCmdSetRenderSurfaceName>(s, d);
}

VELKO_GFX_READER(SetIndexBufferName)
{
    SetName<kGfxCmdSetIndexBufferName>(s, d);
}

VELKO_GFX_READER(SetVertexBufferName)
{
    SetName<kGfxCmdSetVertexBufferName>(s, d);
}

VELKO_GFX_READER(SetGpuProgramName)
{
    SetName<kGfxCmdSetGpuProgramName>(s, d);
}
#undef VELKO_GFX_READER

// The stream must stand at the start of a command, and each reader must take exactly its own
// payload, or the next id is read from the middle of the data. The stream passed in is the ring or
// the list being played.
void GfxDeviceWorker::RunCommand(ThreadedCommandStream& s)
{
    GfxDevice& d = *m_Device;
    // Everything before this command is done with: a writer waiting for
    // room (in the middle of a command, or behind a long run of commands
    // that release nothing) gets it back.
    s.ReadReleaseData();
    const uint32_t id = s.ReadValueType<uint32_t>();
    // Every row of the list has its one case: a plain row calls its device
    // method, a hand-written one its reader.
#define VELKO_GFX_PLAIN_CASE(name, id, method, ...)                                                                                        \
    case kGfxCmd##name:                                                                                                                    \
        RunPlainGfxCommand<kGfxCmd##name>(s, [&d](const auto&... arguments) { d.method(arguments...); });                                  \
        break;
#define VELKO_GFX_HAND_CASE(name, ...)                                                                                                     \
    case kGfxCmd##name:                                                                                                                    \
        Run<kGfxCmd##name>(s, d);                                                                                                          \
        break;
    switch (id)
    {
        VELKO_GFX_COMMANDS(VELKO_GFX_PLAIN_CASE, VELKO_GFX_HAND_CASE)
    default:
        // The payload of an unknown command cannot be found: nothing of it is read.
        ReportUnhandledCommand(m_LastCommand, id, s);
        // Leaves m_LastCommand alone, so it keeps naming the last command that was handled.
        return;
    }
#undef VELKO_GFX_PLAIN_CASE
#undef VELKO_GFX_HAND_CASE
    m_LastCommand = id;
}

/*
 * Takes graphics calls on the main thread and either encodes them as commands for a worker or
 * forwards them at once to the real device. m_Serialize picks the path: while it is set, a method
 * updates the client's cached state, writes a command to m_Stream and leaves the device work to
 * the worker. m_Stream is normally the ring the worker reads; between BeginRecording and
 * EndRecording it is a growable stream whose bytes become a ThreadedDisplayList, with patches that
 * refresh chosen values at play time. Resources are handed out as client-side records, so a handle
 * can be used in later commands before its device object exists. Calls that need an answer send
 * the address of a result and wait, while AcquireThreadOwnership hands the device to the calling
 * thread and switches to direct calls until the matching release.
 */
#include "Runtime/Device/GfxDevice/Threaded/GfxDeviceClient.h"

#include <cstdlib>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Threads/ThreadedCommandStream.h"
#include "Platform/GL/GLSurface.h"
#include "Runtime/Device/GfxDevice/DynamicBatching.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/GfxDevice/GraphicsResourceReload.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxDeviceWorker.h"

namespace
{
template <class T> T* ClientRecord(const void* p)
{
    return static_cast<T*>(const_cast<void*>(p));
}

// A size of zero or less still asks for one byte, so an empty write gets a block of its own that
// can be freed like any other. The 32-byte alignment lets callers fill it with vector
// instructions.
uint8_t* AllocateStaging(int size)
{
    return static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(kMemGfxThread, size_t(size > 0 ? size : 1), 32));
}
} // namespace

// m_Serialize starts equal to threaded, so an unthreaded client forwards its calls from the start.
// Both streams are created as objects in either mode, but no real device exists until StartWorker
// or StartWorkerWith has run.
GfxDeviceClient::GfxDeviceClient(bool threaded, bool noWorker) : m_Threaded(threaded), m_Serialize(threaded)
{
    m_IsThreadable = true;
    m_RingStream = VELKO_NEW(ThreadedCommandStream, kMemGfxThread)();
    // The ring gets storage for threaded clients alone. The recording stream below is set up in
    // both modes, because an unthreaded client can record display lists too.
    if (threaded)
        m_RingStream->Create(ThreadedCommandStream::kModeThreaded, kGfxClientRingSize);
    m_Stream = m_RingStream;
    m_RecordingStream = VELKO_NEW(ThreadedCommandStream, kMemGfxThread)();
    m_RecordingStream->Create(ThreadedCommandStream::kModeGrowable, 0);
    // Context 0 belongs to the ring and context 1 to the recording stream. m_CurrentContext
    // indexes this pair, so stage flags, patches and the fog offset of a recording stay apart from
    // those of normal rendering.
    m_Contexts[0].stream = m_RingStream;
    m_Contexts[1].stream = m_RecordingStream;
    // StartWorker, StartWorkerWith, BeginRecording and CallDisplayList test m_Worker for null and
    // give up without it. SubmitAndWait makes no such test, so calls that wait need a client built
    // with a worker.
    if (!noWorker)
        m_Worker = VELKO_NEW(GfxDeviceWorker, kMemGfxThread)(4, m_RingStream);
    m_World.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldView.SetIdentity();
    // The sent copies begin equal to the current values, so SendChangedBuiltins finds nothing to
    // send until a built-in is really changed.
    std::memcpy(m_SentVectors, m_BuiltinVectors, sizeof m_SentVectors);
    std::memcpy(m_SentMatrices, m_BuiltinMatrices, sizeof m_SentMatrices);
}

// Lets the worker make the real device, then adopts it through StartWorkerWith. Returns false when
// there is no worker or no device came back; startThread is passed on and has an effect on a
// threaded client alone.
bool GfxDeviceClient::StartWorker(int renderer, bool realDeviceFlag, bool startThread)
{
    if (m_Worker == nullptr)
        return false;
    GfxDevice* device = m_Worker->Startup(renderer, false, realDeviceFlag);
    return device != nullptr && StartWorkerWith(device, startThread);
}

// Connects a finished real device to this client. Everything the client wants to know of the
// device is read here on the calling thread, and the render thread is started last, so the two
// threads do not use the device at the same time during setup.
bool GfxDeviceClient::StartWorkerWith(GfxDevice* device, bool startThread)
{
    if (m_Worker == nullptr || device == nullptr)
        return false;
    GLSurface* surface = GetMainGLSurface();
    m_Worker->AdoptDevice(device, false);
    m_Real = device;
    // These values are copied so that the main thread can answer questions about the renderer
    // later without a command and a wait.
    m_Renderer = m_Real->GetRenderer();
    m_IsGLDevice = m_Real->IsGLDevice();
    m_UsesHalfTexelOffset = m_Real->UsesHalfTexelOffset();
    m_DeviceParameter = m_Real->GetDeviceParameter();
    m_DeviceOption = m_Real->GetDeviceOption();
    m_DeviceQueryValue = m_Real->GetDeviceQueryValue();
    // The shell presents from the main thread; the swap runs where the
    // context is (the render thread) once the client's present arrives.
    if (m_Threaded && surface != nullptr)
    {
        // The surface's own handler is kept and removed from the surface. PresentFrame calls it on
        // the main thread, and the destructor puts it back, so the surface gets its handler again
        // when the client goes.
        m_PresentHandler = surface->GetPresentHandler();
        m_PresentContext = surface->GetPresentContext();
        surface->SetPresentHandler(nullptr, nullptr);
    }
    // The client owns these two records for its whole life. backBuffer marks them, which makes
    // DestroyRenderSurface refuse them and lets SetRenderTargets recognise a switch to the back
    // buffer.
    m_BackBufferColor = VELKO_NEW(ClientSurface, kMemGfxThread)();
    m_BackBufferDepth = VELKO_NEW(ClientSurface, kMemGfxThread)();
    m_BackBufferColor->backBuffer = m_BackBufferDepth->backBuffer = 1;
    m_BackBufferColor->isColor = 1;
    m_BackBufferDepth->isColor = 0;
    // The real device made its back buffer on the main thread, before the
    // render thread started.
    for (ClientSurface* record : {m_BackBufferColor, m_BackBufferDepth})
    {
        RenderSurfaceHandle real = record == m_BackBufferColor ? m_Real->GetBackBufferColorSurface() : m_Real->GetBackBufferDepthSurface();
        record->device = real;
        // A device without such a surface leaves the record's size and sample count at their
        // initial values, and its device pointer null.
        if (real != nullptr)
        {
            record->width = real->width;
            record->height = real->height;
            record->samples = real->samples;
        }
    }
    SetBackBufferColorSurface(m_BackBufferColor);
    SetBackBufferDepthSurface(m_BackBufferDepth);
    // The back buffer counts as bound before the first SetRenderTargets, so surface marks and size
    // queries have a target to work with from the start.
    m_Targets.color[0] = m_BackBufferColor;
    m_Targets.depth = m_BackBufferDepth;
    m_Targets.colorCount = 1;
    m_TargetWidth = m_BackBufferColor->width;
    m_TargetHeight = m_BackBufferColor->height;
    // Takes the baseline again. What the built-ins hold at this moment counts as known to the
    // device, and a value travels once it differs from this copy.
    std::memcpy(m_SentVectors, m_BuiltinVectors, sizeof m_SentVectors);
    std::memcpy(m_SentMatrices, m_BuiltinMatrices, sizeof m_SentMatrices);
    // This has to stay the last step: once the thread runs, the device is its to use, and the
    // reads of m_Real above would compete with it.
    if (startThread && m_Threaded)
        m_Worker->StartRenderThread();
    return true;
}

// Order matters here. Resources go first, while commands can still be written and run; then the
// quit command ends the worker's loop; records and streams are freed after nothing can read them
// any more.
GfxDeviceClient::~GfxDeviceClient()
{
    ReleaseOwnedResources();
    ReleaseDynamicGeometry();
    if (m_Threaded && m_Real != nullptr && m_Worker != nullptr)
    {
        // Quit is written behind all earlier commands, so the deletions queued above are carried
        // out before the worker stops.
        Write<kGfxCmdQuit>();
        if (m_Worker->HasThread())
            SubmitAndWait();
        else
        {
            // Without a render thread this thread executes what is left in the ring itself, one
            // command at a time, until the quit command has been the last one run.
            Submit();
            while (m_Worker->GetLastCommand() != kGfxCmdQuit)
                m_Worker->RunCommand(*m_RingStream);
        }
    }
    if (m_PresentHandler != nullptr)
        if (GLSurface* surface = GetMainGLSurface())
            surface->SetPresentHandler(m_PresentHandler, m_PresentContext);
    m_Declarations.Clear();
    // The worker was constructed with m_RingStream, so it is deleted before that stream.
    VELKO_DELETE(m_Worker, kMemGfxThread);
    VELKO_DELETE(m_BackBufferColor, kMemGfxThread);
    VELKO_DELETE(m_BackBufferDepth, kMemGfxThread);
    // The maps own the state records. CreateBlendState and its siblings return the same pointer
    // for equal descriptions, so callers share records and must not free them.
    for (auto& e : m_BlendStates)
        delete e.second;
    for (auto& e : m_DepthStates)
        delete e.second;
    for (auto& e : m_StencilStates)
        delete e.second;
    for (auto& e : m_RasterStates)
        delete e.second;
    VELKO_DELETE(m_RingStream, kMemGfxThread);
    VELKO_DELETE(m_RecordingStream, kMemGfxThread);
}

// --- Writing ---------------------------------------------------------------

void GfxDeviceClient::Submit()
{
    // Publishes what has been written to the current stream, ring or recording. Many setters write
    // without calling this; their commands go out at the latest with the next Submit, which saves
    // a publication for each small state change.
    m_Stream->WriteSubmitData();
}

// Returns after the worker has worked through the ring, which is what lets callers pass addresses
// of local variables in a command. The wait concerns the ring alone, so a call that needs its
// answer while a list is recorded must first point m_Stream at the ring, as CreateGpuProgram does.
// m_Worker must not be null.
void GfxDeviceClient::SubmitAndWait()
{
    Submit();
    if (m_Worker->HasThread())
        m_Worker->WaitForCommandDone();
    else
    {
        // Without a render thread the caller's thread plays the worker.
        while (m_Worker->RunPendingCommand(*m_RingStream))
        {
        }
    }
}

// Compares the current built-ins with the copies last sent, collects the indices that differ and
// writes them as one command. It is called just before commands that draw or clear, so the device
// sees the values that were current at that point. The comparison is by bytes: 0.0 and -0.0 count
// as different and are sent.
void GfxDeviceClient::SendChangedBuiltins()
{
    // Renderers write built-in values straight into the current device; the
    // real device reads its own copy, so the changed ones travel first.
    uint32_t vectors[kBuiltinVectorCount], matrices[kBuiltinMatrixCount];
    // If vectors 0 and 5 and matrix 2 have changed, the counts become 2 and 1 and the index arrays
    // start with {0, 5} and {2}. Unchanged values cost a comparison and no stream space.
    uint32_t vectorCount = 0, matrixCount = 0;
    for (int i = 0; i < kBuiltinVectorCount; ++i)
        if (std::memcmp(&m_SentVectors[i], &m_BuiltinVectors[i], sizeof(Vector4f)) != 0)
            vectors[vectorCount++] = uint32_t(i);
    for (int i = 0; i < kBuiltinMatrixCount; ++i)
        if (std::memcmp(&m_SentMatrices[i], &m_BuiltinMatrices[i], sizeof(Matrix4x4f)) != 0)
            matrices[matrixCount++] = uint32_t(i);
    if (vectorCount == 0 && matrixCount == 0)
        return;
    // The two callbacks fill the command entry by entry and also bring the sent copies up to date.
    // That side effect is what stops the same value from going out again at the next draw.
    Write<kGfxCmdSetBuiltinValues>(
        vectorCount, matrixCount,
        [&](uint32_t k)
        {
            const uint32_t i = vectors[k];
            m_SentVectors[i] = m_BuiltinVectors[i];
            return std::tuple<uint32_t, Vector4f>(i, m_BuiltinVectors[i]);
        },
        [&](uint32_t k)
        {
            const uint32_t i = matrices[k];
            m_SentMatrices[i] = m_BuiltinMatrices[i];
            return std::tuple<uint32_t, Matrix4x4f>(i, m_BuiltinMatrices[i]);
        });
}

// A null name is sent as an empty one, so the reader finds a terminated string in either case. The
// length includes the terminator: "Rock" is sent with length 5.
template <uint32_t Id> void GfxDeviceClient::WriteName(uint64_t object, const char* name)
{
    const char* text = name != nullptr ? name : "";
    Write<Id>(GfxCmdNamed{object, uint32_t(std::strlen(text)) + 1, 0}, text);
}

// Translates a client handle to the real device's surface for direct calls; null stays null. In
// serialized mode the client handle itself goes into the command, because its device field may not
// have been filled yet.
RenderSurfaceHandle GfxDeviceClient::DeviceSurface(RenderSurfaceHandle handle)
{
    return handle != nullptr ? static_cast<ClientSurface*>(handle)->device : nullptr;
}

// --- State -------------------------------------------------------------------

#define VELKO_CLIENT_DIRECT(call)                                                                                                          \
    if (!m_Serialize)                                                                                                                      \
    {                                                                                                                                      \
        if (m_Real != nullptr)                                                                                                             \
            m_Real->call;                                                                                                                  \
        return;                                                                                                                            \
    }

void GfxDeviceClient::InvalidateState()
{
    // When m_Serialize is off, the macro forwards the call if there is a real device and then
    // returns from the enclosing method in either case. So whatever follows it runs in serialized
    // mode alone, and cached state that must be right in both modes has to be updated above it.
    VELKO_CLIENT_DIRECT(InvalidateState());
    Write<kGfxCmdInvalidateState>();
}

void GfxDeviceClient::SetDeviceParameter(int value)
{
    // Stored before the branch, so a read on the client gives the new value at once, even if the
    // command has not yet been run.
    m_DeviceParameter = value;
    VELKO_CLIENT_DIRECT(SetDeviceParameter(value));
    Write<kGfxCmdSetDeviceIntOption>(value);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    // State 1 stands for cleared. Surfaces that clearFlags leaves out keep their mark, so a
    // depth-only clear does not touch the marks of the color targets.
    if (m_SurfaceTracking)
        MarkBoundSurfaces(1, clearFlags);
    VELKO_CLIENT_DIRECT(Clear(clearFlags, color, depth, stencil));
    SendChangedBuiltins();
    Write<kGfxCmdClear>(GfxCmdClear{clearFlags, {color.r, color.g, color.b, color.a}, depth, stencil});
    Submit();
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    // An unchanged value writes no command. The flag also feeds the client's own projection
    // computation, where it takes effect at the next SetProjectionMatrix.
    if (m_InvertProjectionMatrix == invert)
        return;
    m_InvertProjectionMatrix = invert;
    VELKO_CLIENT_DIRECT(SetInvertProjectionMatrix(invert));
    Write<kGfxCmdSetInvertProjection>(invert);
}

void GfxDeviceClient::BlendBarrier()
{
    VELKO_CLIENT_DIRECT(BlendBarrier());
    Write<kGfxCmdBlendBarrier>();
}

namespace
{
// Looks a description up and makes one record for each distinct one, owned by the map. The create
// callback runs just for a new record in direct mode; when serializing, the record comes back
// without a device object and the caller's command asks for it.
template <class Record, class Map, class Desc, class Create> Record* InternState(Map& map, const Desc& desc, bool serialize, Create create)
{
    auto it = map.find(desc);
    if (it != map.end())
        return it->second;
    Record* record = new Record();
    // The create command carries nothing but the record's address, so the description has to be
    // inside the record before the command is written.
    record->sourceState = desc;
    map.emplace(desc, record);
    if (!serialize)
        record->device = create();
    return record;
}
} // namespace

// Forms the whole body of a state creator, including its return. The lookup for known has to come
// before InternState, which inserts the description: asked afterwards, every state would look
// known and no create command would be written.
#define VELKO_CLIENT_STATE(Record, map, command, createCall)                                                                               \
    const bool known = map.count(desc) != 0;                                                                                               \
    Record* record = InternState<Record>(map, desc, m_Serialize, [&] { return m_Real != nullptr ? m_Real->createCall : nullptr; });        \
    if (!known && m_Serialize)                                                                                                             \
    {                                                                                                                                      \
        Write<command>(record);                                                                                                            \
        Submit();                                                                                                                          \
    }                                                                                                                                      \
    return record;

DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendDesc& desc){
    VELKO_CLIENT_STATE(ClientBlendState, m_BlendStates, kGfxCmdCreateBlendState, CreateBlendState(desc))}

DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthDesc& desc){
    VELKO_CLIENT_STATE(ClientDepthState, m_DepthStates, kGfxCmdCreateDepthState, CreateDepthState(desc))}

DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilDesc& desc){
    VELKO_CLIENT_STATE(ClientStencilState, m_StencilStates, kGfxCmdCreateStencilState, CreateStencilState(desc))}

DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterDesc& desc)
{
    VELKO_CLIENT_STATE(ClientRasterState, m_RasterStates, kGfxCmdCreateRasterState, CreateRasterState(desc))
}
#undef VELKO_CLIENT_STATE

// Writes the state with a placeholder of 0 for the alpha reference and registers the place of that
// number in the recording buffer as a patch, so each play fills in the value it finds then.
void GfxDeviceClient::RecordSetBlendState(const DeviceBlendState* state, int alphaRefProperty)
{
    // Only while a list is recorded: the alpha reference comes by name at
    // every play.
    float* alphaRef = std::get<1>(Write<kGfxCmdSetBlendState>(state, 0.0f));
    // The source gets a name and no address, so the value is looked up in the property block
    // handed to the play. A block that lacks the name, or no block at all, gives 0.
    GfxPatchSource source;
    source.nameId = alphaRefProperty;
    AddPatch(kGfxPatchFloat, source, alphaRef);
}

// The bits are also kept in the current context. EndRecording thereby captures the ones set while
// recording, and CallDisplayList applies them again after the list has been played.
void GfxDeviceClient::SetStencilRefBits(int bits)
{
    m_StencilRefBits = bits;
    m_Contexts[m_CurrentContext].extraStencilRefBits = bits;
}

// Registers a field of a command just written as one to refresh at each play. Outside a recording,
// or for a fixed source, it does nothing and the written value stands. Call it straight after the
// Write that returned the field's address, before anything else is written: a growable buffer may
// move when it grows.
void GfxDeviceClient::AddPatch(GfxPatchKind kind, const GfxPatchSource& source, const void* field)
{
    if (m_RecordingDepth == 0 || source.IsFixed())
        return;
    GfxPatch patch;
    patch.nameId = source.nameId;
    patch.source = source.value;
    // An offset survives the buffer moving and being copied into the list; a pointer would not. A
    // field 72 bytes into the buffer is stored as 72 and later found at the list's bytes plus 72.
    patch.offset = uint32_t(static_cast<const uint8_t*>(field) - static_cast<const uint8_t*>(m_RecordingStream->GetBuffer()));
    m_Contexts[m_CurrentContext].patches.values[kind].push_back(patch);
}

// Turns the patch lists of one program into patches of the recording. The offsets in info count
// from the start of the program's value block, so each is shifted by where that block landed in
// the recording buffer.
void GfxDeviceClient::AddProgramPatches(const PatchInfo& info, const uint8_t* values, uint32_t size,
                                        GfxResolveTextureBinding resolveTexture)
{
    // The program's values from outside the material's own sheet, found
    // again at every play: by name, or through their source.
    GfxRecordingContext& context = m_Contexts[m_CurrentContext];
    // With the block at 128 in the buffer, a vector at offset 32 of the block becomes a patch at
    // 160.
    const uint32_t base = uint32_t(values - static_cast<const uint8_t*>(m_RecordingStream->GetBuffer()));
    // Takes a patch if its full width lies within the block and drops it otherwise. In a block of
    // 40 bytes a vector at 24 fits, since 24 + 16 is 40, while one at 32 would reach 48 and is
    // left out; a play can then not write over the next command.
    auto add = [&](GfxPatchKind kind, const std::vector<PatchInfo::Patch>& from, uint32_t bytes)
    {
        for (const PatchInfo::Patch& p : from)
            if (p.offset >= 0 && uint32_t(p.offset) + bytes <= size)
                context.patches.values[kind].push_back(GfxPatch{p.nameId, p.source, base + uint32_t(p.offset)});
    };
    add(kGfxPatchFloat, info.floats, 4);
    add(kGfxPatchVector, info.vectors, 16);
    add(kGfxPatchMatrix, info.matrices, 64);
    add(kGfxPatchPointer, info.buffers, 8);
    // Textures need more than a name: the play calls a resolver on the source's address. When
    // either is absent, the whole recording is marked as one that cannot be kept, and EndRecording
    // plays it once without handing out a list.
    for (const PatchInfo::Patch& p : info.textures)
    {
        if (p.offset < 0 || uint32_t(p.offset) + 16 > size)
            continue;
        if (p.source == nullptr || resolveTexture == nullptr)
        {
            context.notRecordable = true;
            continue;
        }
        GfxTexturePatch patch;
        patch.nameId = p.nameId;
        patch.source = p.source;
        patch.resolve = resolveTexture;
        patch.stage = p.dimension;
        patch.offset = base + uint32_t(p.offset);
        context.patches.textures.push_back(patch);
    }
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    // The record, not its device state, goes into the command, because the device state may not
    // exist until the worker has run the create command that precedes it. The direct path can
    // unwrap it here, and null passes through as null.
    const ClientBlendState* record = static_cast<const ClientBlendState*>(state);
    VELKO_CLIENT_DIRECT(SetBlendState(record != nullptr ? record->device : nullptr, alphaRef));
    Write<kGfxCmdSetBlendState>(record, alphaRef);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const ClientRasterState* record = static_cast<const ClientRasterState*>(state);
    VELKO_CLIENT_DIRECT(SetRasterState(record != nullptr ? record->device : nullptr));
    Write<kGfxCmdSetRasterState>(record);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    // As with the other states, the caller's pointer must have come from this client's own
    // creator: it is cast to the client record without a check.
    const ClientDepthState* record = static_cast<const ClientDepthState*>(state);
    VELKO_CLIENT_DIRECT(SetDepthState(record != nullptr ? record->device : nullptr));
    Write<kGfxCmdSetDepthState>(record);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const ClientStencilState* record = static_cast<const ClientStencilState*>(state);
    VELKO_CLIENT_DIRECT(SetStencilState(record != nullptr ? record->device : nullptr, stencilRef));
    Write<kGfxCmdSetStencilState>(record, stencilRef);
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    VELKO_CLIENT_DIRECT(SetSRGBWrite(enable));
    Write<kGfxCmdSetSRGBWrite>(enable);
}

void GfxDeviceClient::SetRevertBackfacing(bool enable)
{
    m_UserBackfaceMode = enable;
    VELKO_CLIENT_DIRECT(SetRevertBackfacing(enable));
    Write<kGfxCmdSetUserBackfaceMode>(enable);
}

void GfxDeviceClient::SetForcedCullMode(int cullMode)
{
    m_ForcedCullMode = cullMode;
    VELKO_CLIENT_DIRECT(SetForcedCullMode(cullMode));
    Write<kGfxCmdSetForceCullMode>(cullMode);
}

void GfxDeviceClient::SetWireframe(bool enable)
{
    m_Wireframe = enable;
    VELKO_CLIENT_DIRECT(SetWireframe(enable));
    Write<kGfxCmdSetWireframe>(enable);
}

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    // Bit 1 marks a changed world matrix and bit 2 a changed view matrix. The product of the two
    // is left to GetWorldViewMatrix, so setting many world matrices in a row costs no
    // multiplication.
    m_MatrixDirty |= 1;
    VELKO_CLIENT_DIRECT(SetWorldMatrix(matrix));
    Write<kGfxCmdSetWorldMatrix>(matrix);
}

// Keeps the client's view and view-projection built-ins current, so code on the main thread can
// read them before the command has run.
void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinMatrices[kShaderMatView] = matrix;
    // The combined matrix depends on both inputs, so this method and SetProjectionMatrix each
    // rebuild it from the newest value of the other.
    MultiplyMatrices4x4(m_BuiltinMatrices[kShaderMatProj], matrix, m_BuiltinMatrices[kShaderMatViewProj]);
    m_MatrixDirty |= 2;
    VELKO_CLIENT_DIRECT(SetViewMatrix(matrix));
    // The real device derives the same values from the command.
    m_SentMatrices[kShaderMatView] = m_BuiltinMatrices[kShaderMatView];
    // Without these copies SendChangedBuiltins would see two changed matrices and send them again
    // before the next draw, although the view command already carries all the device needs.
    m_SentMatrices[kShaderMatViewProj] = m_BuiltinMatrices[kShaderMatViewProj];
    Write<kGfxCmdSetViewMatrix>(matrix);
}

// Two forms are kept: m_Projection holds the matrix as it was given, the built-in holds the
// device's form. The command carries the given matrix, since the real device does its own
// conversion and would otherwise convert twice.
void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    // The device form is a pure computation of the real device.
    Matrix4x4f device = matrix;
    // This calls the real device from the main thread without a command and without waiting.
    // Without a device the matrix is used unconverted.
    if (m_Real != nullptr)
        m_Real->CalculateDeviceProjectionMatrix(device, true, m_InvertProjectionMatrix);
    m_BuiltinMatrices[kShaderMatProj] = device;
    MultiplyMatrices4x4(device, m_BuiltinMatrices[kShaderMatView], m_BuiltinMatrices[kShaderMatViewProj]);
    VELKO_CLIENT_DIRECT(SetProjectionMatrix(matrix));
    // Marked as sent for the same reason as in SetViewMatrix: the device derives both from the
    // projection command.
    m_SentMatrices[kShaderMatProj] = m_BuiltinMatrices[kShaderMatProj];
    m_SentMatrices[kShaderMatViewProj] = m_BuiltinMatrices[kShaderMatViewProj];
    Write<kGfxCmdSetProjectionMatrix>(matrix);
}

// Computes view times world on demand, and again just after one of the two has changed. The
// reference points at a member, so its contents change with a later call; copy it if the old value
// is still needed.
const Matrix4x4f& GfxDeviceClient::GetWorldViewMatrix()
{
    if ((m_MatrixDirty & 3) != 0)
    {
        MultiplyMatrices4x4(m_BuiltinMatrices[kShaderMatView], m_World, m_WorldView);
        // Clears the world and view bits and leaves any other bit of the mask alone.
        m_MatrixDirty &= ~3u;
    }
    return m_WorldView;
}

void GfxDeviceClient::SetLODFade(float fade)
{
    // The base class keeps the value on the client's side in both modes; the forwarded call or the
    // command then brings the device to the same value.
    GfxDevice::SetLODFade(fade);
    VELKO_CLIENT_DIRECT(SetLODFade(fade));
    Write<kGfxCmdSetLODFade>(fade);
}

void GfxDeviceClient::SetLightmapST(const Vector4f& scaleOffset)
{
    GfxDevice::SetLightmapST(scaleOffset);
    VELKO_CLIENT_DIRECT(SetLightmapST(scaleOffset));
    Write<kGfxCmdSetGlobalTexCoordTransform>(scaleOffset);
}

void GfxDeviceClient::SetInvertWinding(bool invert)
{
    m_InvertWinding = invert;
    VELKO_CLIENT_DIRECT(SetInvertWinding(invert));
    Write<kGfxCmdSetOddNegativeScale>(invert);
}

void GfxDeviceClient::SetLighting(bool on, bool separateSpecular, int colorMaterial)
{
    VELKO_CLIENT_DIRECT(SetLighting(on, separateSpecular, colorMaterial));
    Write<kGfxCmdSetLightingFlags>(GfxCmdLighting{uint8_t(on), uint8_t(separateSpecular), {0, 0}, uint32_t(colorMaterial)});
}

// Writes the material and marks those of its fields that come from outside. When sources is given
// it must have five entries, in the order ambient, diffuse, specular, emissive, shininess; a null
// array means all the values are final.
void GfxDeviceClient::RecordSetMaterial(const GfxMaterialParams& params, const GfxPatchSource* sources)
{
    GfxMaterialParams* block = std::get<0>(Write<kGfxCmdSetMaterial>(params));
    if (sources == nullptr)
        return;
    AddPatch(kGfxPatchVector, sources[0], &block->ambient);
    AddPatch(kGfxPatchVector, sources[1], &block->diffuse);
    AddPatch(kGfxPatchVector, sources[2], &block->specular);
    AddPatch(kGfxPatchVector, sources[3], &block->emissive);
    AddPatch(kGfxPatchFloat, sources[4], &block->shininess);
}

void GfxDeviceClient::SetMaterial(const GfxMaterialParams& params)
{
    VELKO_CLIENT_DIRECT(SetMaterial(params));
    Write<kGfxCmdSetMaterial>(params);
}

// The four color components are patched together as one vector, which is why a single source is
// enough.
void GfxDeviceClient::RecordSetColor(const ColorRGBAf& color, const GfxPatchSource& source)
{
    ColorRGBAf* block = std::get<0>(Write<kGfxCmdSetColor>(color));
    AddPatch(kGfxPatchVector, source, block);
}

void GfxDeviceClient::SetColor(const ColorRGBAf& color)
{
    VELKO_CLIENT_DIRECT(SetColor(color));
    Write<kGfxCmdSetColor>(color);
}

// Works like RecordSetMaterial, with four sources in the order color, start, end, density. It also
// notes where the fog block lies, because the client must know after a play which fog the list
// left behind.
void GfxDeviceClient::RecordEnableFog(const GfxFogParams& fog, const GfxPatchSource* sources)
{
    m_FogParams = fog;
    GfxFogParams* block = std::get<0>(Write<kGfxCmdEnableFog>(fog));
    // The last fog command of a recording wins, as a later one overwrites the offset. An offset of
    // 0 or more is the place of the block, -2 means the list ended with fog disabled, and -1 that
    // there is no block to read.
    m_Contexts[m_CurrentContext].fogOffset =
        int32_t(reinterpret_cast<const uint8_t*>(block) - static_cast<const uint8_t*>(m_RecordingStream->GetBuffer()));
    if (sources == nullptr)
        return;
    AddPatch(kGfxPatchVector, sources[0], &block->color);
    AddPatch(kGfxPatchFloat, sources[1], &block->start);
    AddPatch(kGfxPatchFloat, sources[2], &block->end);
    AddPatch(kGfxPatchFloat, sources[3], &block->density);
}

void GfxDeviceClient::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    VELKO_CLIENT_DIRECT(EnableFog(fog));
    // A recording can come through here as well, with values that are final. The offset is noted
    // just then, since the address would mean nothing relative to the recording buffer when the
    // block went into the ring.
    GfxFogParams* block = std::get<0>(Write<kGfxCmdEnableFog>(fog));
    if (m_RecordingDepth != 0)
        m_Contexts[m_CurrentContext].fogOffset =
            int32_t(reinterpret_cast<const uint8_t*>(block) - static_cast<const uint8_t*>(m_RecordingStream->GetBuffer()));
}

void GfxDeviceClient::DisableFog()
{
    // CallDisplayList writes the same two zeros after a list that ended with fog off, so the
    // client's copy looks the same whichever way fog was disabled.
    m_FogParams.mode = 0;
    m_FogParams.density = 0.0f;
    VELKO_CLIENT_DIRECT(DisableFog());
    Write<kGfxCmdDisableFog>();
    // Replaces the offset of any fog block recorded before, so that the list reports disabled fog
    // and not the earlier settings.
    if (m_RecordingDepth != 0)
        m_Contexts[m_CurrentContext].fogOffset = -2;
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    VELKO_CLIENT_DIRECT(SetViewport(rect));
    Write<kGfxCmdSetViewport>(rect);
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorState = 1;
    VELKO_CLIENT_DIRECT(SetScissorRect(rect));
    Write<kGfxCmdSetScissorRect>(rect);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    VELKO_CLIENT_DIRECT(DisableScissor());
    Write<kGfxCmdDisableScissor>();
}

// Returns null for a bad stage count or missing stages, and when the real device cannot do
// combiner stages. Zero stages are allowed and need no array.
GfxTextureCombiners* GfxDeviceClient::CreateTextureCombiners(int stageCount, const GfxTextureStage* stages, bool litOrVertexColored,
                                                             bool separateSpecular)
{
    MarkNotRecordable();
    if (stageCount < 0 || stageCount > kMaxAppliedTextureStages || (stageCount > 0 && stages == nullptr))
        return nullptr;
    // Asked of the real device here and not by the worker, because the caller needs the refusal at
    // once and a record has no way to report it later.
    if (m_Real != nullptr && m_Real->GetThreadableDevice() != nullptr && !m_Real->GetThreadableDevice()->IsCombinerStageSupported())
        return nullptr;
    ClientCombiners* record = new ClientCombiners();
    record->stageCount = stageCount;
    // The stages are copied into the record since the command is carried out later, when the
    // caller's array may be gone. The record then points at its own copy.
    for (int i = 0; i < stageCount; ++i)
        record->copy[i] = stages[i];
    record->stages = record->copy;
    if (!m_Serialize)
    {
        record->device =
            m_Real != nullptr ? m_Real->CreateTextureCombiners(stageCount, record->copy, litOrVertexColored, separateSpecular) : nullptr;
        return record;
    }
    Write<kGfxCmdCreateTextureCombiners>(
        record, GfxCmdCombinerOptions{uint32_t(stageCount), uint8_t(litOrVertexColored), uint8_t(separateSpecular), {0, 0}});
    return record;
}

// Clears the caller's pointer first, so it cannot be used again whichever path follows. In
// serialized mode the record is not freed here, as commands already in the stream may still refer
// to it; it travels with the delete command.
void GfxDeviceClient::DeleteTextureCombiners(GfxTextureCombiners*& combiners)
{
    ClientCombiners* record = static_cast<ClientCombiners*>(combiners);
    combiners = nullptr;
    if (record == nullptr)
        return;
    if (!m_Serialize)
    {
        if (m_Real != nullptr && record->device != nullptr)
            m_Real->DeleteTextureCombiners(record->device);
        delete record;
        return;
    }
    Write<kGfxCmdDeleteTextureCombiners>(record);
}

void GfxDeviceClient::SetTextureCombiners(GfxTextureCombiners* combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                                          const ColorRGBAf* colors)
{
    SetTextureCombinersWith(combiners, textures, scaleOffsets, colors, nullptr);
}

void GfxDeviceClient::RecordSetTextureCombiners(GfxTextureCombiners* combiners, const TextureBinding* textures,
                                                const Vector4f* scaleOffsets, const ColorRGBAf* colors,
                                                const GfxPatchSource* textureSources)
{
    SetTextureCombinersWith(combiners, textures, scaleOffsets, colors, textureSources);
}

// Shared body of the plain and the recording form; the plain one passes null sources. Patches are
// made just while recording and just for stages whose source is not fixed.
void GfxDeviceClient::SetTextureCombinersWith(GfxTextureCombiners* combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                                              const ColorRGBAf* colors, const GfxPatchSource* textureSources)
{
    ClientCombiners* record = static_cast<ClientCombiners*>(combiners);
    VELKO_CLIENT_DIRECT(SetTextureCombiners(record != nullptr ? record->device : nullptr, textures, scaleOffsets, colors));
    const int n = int(GfxCombinerStageCount(record));
    // Points at the stream's own copy of the bindings. The patch offsets below are measured from
    // it, so they must refer to what the play will read and not to the caller's array.
    TextureBinding* const written = std::get<1>(Write<kGfxCmdSetTextureCombiners>(record, textures, scaleOffsets, colors));
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i)
    {
        if (m_RecordingDepth == 0 || textureSources == nullptr || textureSources[i].IsFixed())
            continue;
        // A binding is patched through the recorder's own copy; one that
        // could only be found by name at play time cannot be.
        if (textureSources[i].value == nullptr)
        {
            MarkNotRecordable();
            continue;
        }
        // At each play the resolver copies the binding from the source's address as it is at that
        // moment. The object behind textureSources[i].value therefore has to live as long as the
        // list does.
        GfxTexturePatch patch;
        patch.nameId = textureSources[i].nameId;
        patch.source = textureSources[i].value;
        patch.resolve = [](const void* source, TextureBinding& binding) { binding = *static_cast<const TextureBinding*>(source); };
        patch.stage = i;
        patch.offset =
            uint32_t(reinterpret_cast<const uint8_t*>(written + i) - static_cast<const uint8_t*>(m_RecordingStream->GetBuffer()));
        m_Contexts[m_CurrentContext].patches.textures.push_back(patch);
    }
    Submit();
}

void GfxDeviceClient::SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dimension,
                                 float mipBias)
{
    VELKO_CLIENT_DIRECT(SetTexture(shaderType, unit, samplerUnit, texture, dimension, mipBias));
    Write<kGfxCmdSetTexture>(GfxCmdSetTexture{int32_t(shaderType), unit, samplerUnit, 0, uint64_t(texture), int32_t(dimension), mipBias});
}

void GfxDeviceClient::SetTextureParams(TextureID texture, TextureDimension dimension, int filter, int wrap, int anisoLevel, bool hasMipMaps,
                                       int colorSpace)
{
    // The direct path is taken just by a client that is not threaded at all. A threaded client
    // writes the command even while the main thread holds the device.
    if (!m_Serialize && !m_Threaded)
    {
        if (m_Real != nullptr)
            m_Real->SetTextureParams(texture, dimension, filter, wrap, anisoLevel, hasMipMaps, colorSpace);
        return;
    }
    Write<kGfxCmdSetTextureParams>(GfxCmdSetTextureParams{
        uint64_t(texture), int32_t(dimension), filter, wrap, anisoLevel, uint8_t(hasMipMaps), {0, 0, 0}, colorSpace});
    Submit();
}

// The counts go in front of the two arrays, so the reader knows how many property descriptions and
// how many floats follow.
void GfxDeviceClient::ApplyPropertyBlock(const PropertyBlock& block)
{
    VELKO_CLIENT_DIRECT(ApplyPropertyBlock(block));
    const int n = block.GetPropertyCount();
    const int m = int(block.GetValues().size());
    Write<kGfxCmdSetShaderPropertyBlock>(n, m, block.GetProperties(), block.GetValues().data());
}

// Program creation has to give an answer, so a threaded client sends the command to the ring and
// waits. In direct mode the real device is asked here, and without one the base class handles the
// call.
GpuProgram* GfxDeviceClient::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    if (!m_Threaded || !m_Serialize)
        return m_Real != nullptr ? m_Real->CreateGpuProgram(source, output) : GfxDevice::CreateGpuProgram(source, output);
    GpuProgram* result = nullptr;
    // Always into the ring: the main thread waits for the program.
    ThreadedCommandStream* current = m_Stream;
    m_Stream = m_RingStream;
    // The command carries addresses of the source text, the output and the local result. They stay
    // valid because this method does not return before SubmitAndWait has seen the command done.
    Write<kGfxCmdCreateGpuProgram>(GfxCmdCreateGpuProgram{source.c_str(), uint64_t(reinterpret_cast<uintptr_t>(&output)), &result});
    SubmitAndWait();
    // Puts the recording stream back if a list was being recorded; otherwise both pointers are the
    // ring and nothing changes.
    m_Stream = current;
    return result;
}

// Sets programs without parameter values. The null entries make the sizes in
// ApplyShaderProgramsWith come out as 0, so no value bytes are expected behind the command.
void GfxDeviceClient::SetShadersMainThread(GpuProgram* const* programs)
{
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    const uint8_t* values[kShaderTypeCount] = {};
    ApplyShaderPrograms(programs, parameters, values);
}

void GfxDeviceClient::ApplyShaderPrograms(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                                          const uint8_t* const* values)
{
    ApplyShaderProgramsWith(programs, parameters, values, nullptr, nullptr);
}

// A texture the caller could not find makes the recording unfit to be kept. The programs are still
// written, so the one play that EndRecording does includes them.
void GfxDeviceClient::RecordApplyShaderPrograms(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                                                const uint8_t* const* values, const PatchInfo* const* patches,
                                                GfxResolveTextureBinding resolveTexture, bool missingTexture)
{
    if (missingTexture)
        MarkNotRecordable();
    ApplyShaderProgramsWith(programs, parameters, values, patches, resolveTexture);
}

// Common path of the plain and the recording form. It first notes which stages are active, then
// either forwards the programs or writes one command with the parameter values behind it, and
// while recording adds patches for values that come from outside.
void GfxDeviceClient::ApplyShaderProgramsWith(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                                              const uint8_t* const* values, const PatchInfo* const* patches,
                                              GfxResolveTextureBinding resolveTexture)
{
    // A recording remembers the stages its programs set.
    m_Contexts[m_CurrentContext].stageFlagsValid = true;
    for (int type = 0; type < kShaderTypeCount; ++type)
        m_Contexts[m_CurrentContext].stageFlags[type] = false;
    for (int type = 0; type < kShaderTypeCount; ++type)
        if (programs[type] != nullptr)
        {
            m_Contexts[m_CurrentContext].stageFlags[type] = true;
            // A program of kind 6 counts for both the vertex and the fragment stage, whichever
            // slot it was passed in.
            if (programs[type]->m_ProgramKind == 6)
                m_Contexts[m_CurrentContext].stageFlags[kShaderVertex] = m_Contexts[m_CurrentContext].stageFlags[kShaderFragment] = true;
        }
    if (!m_Serialize)
    {
        if (m_Real == nullptr)
            return;
        // The threadable interface takes the parameter values along. A device without it gets the
        // programs alone.
        if (GfxThreadableDevice* threadable = m_Real->GetThreadableDevice())
            threadable->ApplyShaderPrograms(programs, parameters, values);
        else
            m_Real->SetShadersMainThread(programs);
        return;
    }
    // Sent ahead of the programs, so the device has the current built-ins when the shader command
    // is run.
    SendChangedBuiltins();
    GfxCmdSetShaders block{};
    int32_t sizes[kShaderTypeCount] = {};
    for (int type = 0; type < kShaderTypeCount; ++type)
    {
        block.programs[type] = programs[type];
        block.parameters[type] = parameters[type];
        // Value bytes are sent for a stage that has both a parameter layout and values. The reader
        // relies on this size to step over the arrays, so it must match what is written.
        sizes[type] = parameters[type] != nullptr && values[type] != nullptr ? parameters[type]->GetValuesSize() : 0;
        block.sizes[type] = sizes[type];
    }
    // The write below names the six value arrays one by one; a new shader type would otherwise be
    // left out without notice.
    static_assert(kShaderTypeCount == 6);
    // Element 0 of the result is the command block, and elements 1 to 6 are the stream's copies of
    // the value arrays. AddProgramPatches needs these copies, because offsets are taken within the
    // recording buffer.
    const auto written = Write<kGfxCmdSetShaders>(block, values[0], values[1], values[2], values[3], values[4], values[5]);
    uint8_t* const data[kShaderTypeCount] = {std::get<1>(written), std::get<2>(written), std::get<3>(written),
                                             std::get<4>(written), std::get<5>(written), std::get<6>(written)};
    for (int type = 0; type < kShaderTypeCount; ++type)
        if (sizes[type] > 0 && data[type] != nullptr && m_RecordingDepth != 0 && patches != nullptr && patches[type] != nullptr)
            AddProgramPatches(*patches[type], data[type], uint32_t(sizes[type]), resolveTexture);
}

// Answers from the current context, so during a recording it describes the list being built. The
// range test comes first and keeps an unknown type from indexing the array.
bool GfxDeviceClient::IsShaderActive(ShaderType type) const
{
    return type >= 0 && type < kShaderTypeCount && m_Contexts[m_CurrentContext].stageFlags[type];
}

void GfxDeviceClient::DestroySubProgram(Tintwork::SubProgram* subProgram)
{
    // A list can be played many times, but an object can be destroyed once. That is why calls that
    // create, destroy or upload mark the recording as one not to keep.
    MarkNotRecordable();
    VELKO_CLIENT_DIRECT(DestroySubProgram(subProgram));
    Write<kGfxCmdDestroySubProgram>(subProgram);
}

void GfxDeviceClient::RegisterConstantBuffer(int nameID, int size)
{
    VELKO_CLIENT_DIRECT(RegisterConstantBuffer(nameID, size));
    Write<kGfxCmdAddConstantBuffer>(nameID, size);
}

// Resets the cached colors of the lights from firstLight up to 7: with firstLight 5, lights 5, 6
// and 7 are reset. A negative index skips the loop, yet the call is still passed on.
void GfxDeviceClient::DisableLights(int firstLight)
{
    for (int i = firstLight; i < 8 && i >= 0; ++i)
    {
        m_BuiltinVectors[kShaderVecFFLightColor0 + i] = Vector4f();
    }
    VELKO_CLIENT_DIRECT(DisableLights(firstLight));
    Write<kGfxCmdDisableLights>(firstLight);
}

void GfxDeviceClient::SetLight(int light, const GfxVertexLight& data)
{
    VELKO_CLIENT_DIRECT(SetLight(light, data));
    Write<kGfxCmdSetLight>(light, data);
}

void GfxDeviceClient::SetAmbient(const ColorRGBAf& color)
{
    VELKO_CLIENT_DIRECT(SetAmbient(color));
    Write<kGfxCmdSetAmbient>(color);
}

// --- Buffers -------------------------------------------------------------------

// One form for both kinds of buffer: the proxy, the device's operation of
// its kind and the command ids of its kind.
namespace
{
// Ties a proxy type to its command ids at compile time, so the buffer templates below serve index
// and vertex buffers alike. There is no general definition, so any other type fails to compile.
template <class Proxy> struct BufferCommands;
template <> struct BufferCommands<ThreadedIndexBuffer>
{
    static constexpr bool kIsIndex = true;
    static constexpr uint32_t kCreate = kGfxCmdCreateIndexBuffer, kUpdate = kGfxCmdUpdateIndexBuffer,
                              kEndWrite = kGfxCmdEndIndexBufferWrite, kDelete = kGfxCmdDeleteIndexBuffer;
};
template <> struct BufferCommands<ThreadedVertexBuffer>
{
    static constexpr bool kIsIndex = false;
    static constexpr uint32_t kCreate = kGfxCmdCreateVertexBuffer, kUpdate = kGfxCmdUpdateVertexBuffer,
                              kEndWrite = kGfxCmdEndVertexBufferWrite, kDelete = kGfxCmdDeleteVertexBuffer;
};

// The unnamed pointer does nothing but select the overload; CreateBufferProxy passes a null
// pointer of the proxy's device type.
IndexBuffer* CreateDeviceBuffer(GfxDevice& device, IndexBuffer*)
{
    return device.CreateIndexBuffer();
}
VertexBuffer* CreateDeviceBuffer(GfxDevice& device, VertexBuffer*)
{
    return device.CreateVertexBuffer();
}
// The pairs of overloads from here on map one name to the index or the vertex call of the device,
// chosen by the type of the buffer pointer.
void UpdateDeviceBuffer(GfxDevice& device, IndexBuffer* b, int usage, int value, int size, const void* data)
{
    device.UpdateIndexBuffer(b, usage, value, size, data);
}
void UpdateDeviceBuffer(GfxDevice& device, VertexBuffer* b, int usage, int value, int size, const void* data)
{
    device.UpdateVertexBuffer(b, usage, value, size, data);
}
void* BeginDeviceWrite(GfxDevice& device, IndexBuffer* b, int offset, int size)
{
    return device.BeginIndexBufferWrite(b, offset, size);
}
void* BeginDeviceWrite(GfxDevice& device, VertexBuffer* b, int offset, int size)
{
    return device.BeginVertexBufferWrite(b, offset, size);
}
void EndDeviceWrite(GfxDevice& device, IndexBuffer* b, int bytes)
{
    device.EndIndexBufferWrite(b, bytes);
}
void EndDeviceWrite(GfxDevice& device, VertexBuffer* b, int bytes)
{
    device.EndVertexBufferWrite(b, bytes);
}
void DeleteDeviceBuffer(GfxDevice& device, IndexBuffer* b)
{
    device.DeleteIndexBuffer(b);
}
void DeleteDeviceBuffer(GfxDevice& device, VertexBuffer* b)
{
    device.DeleteVertexBuffer(b);
}
} // namespace

// Returns a usable handle at once. In serialized mode its device field is the worker's to fill, so
// the main thread passes the proxy around and does not read that field.
template <class Proxy> Proxy* GfxDeviceClient::CreateBufferProxy()
{
    Proxy* proxy = new Proxy();
    // Enters the proxy in the client's own list for its kind. DeleteBufferProxy takes it out with
    // the same flag, so link and unlink have to agree on the kind.
    LinkBuffer(proxy, BufferCommands<Proxy>::kIsIndex);
    if (!m_Serialize)
    {
        proxy->device = m_Real != nullptr ? CreateDeviceBuffer(*m_Real, static_cast<typename Proxy::DeviceBuffer*>(nullptr)) : nullptr;
        return proxy;
    }
    Write<BufferCommands<Proxy>::kCreate>(proxy);
    Submit();
    return proxy;
}

template <class Proxy> void GfxDeviceClient::UpdateBufferProxy(Proxy* proxy, int usage, int value, int size, const void* data)
{
    if (proxy == nullptr)
        return;
    // The proxy remembers the last update. Its size is needed by BeginBufferProxyWrite, which
    // turns a request for the whole buffer into a byte count.
    proxy->usageMode = usage;
    proxy->updateValue = value;
    proxy->size = size;
    if (!m_Serialize)
    {
        if (m_Real != nullptr)
            UpdateDeviceBuffer(*m_Real, proxy->device, usage, value, size, data);
        return;
    }
    // The last field tells the reader whether data follows. A null data pointer still sends the
    // command, with its size but no bytes behind it, and the flag keeps the reader from looking
    // for them.
    Write<BufferCommands<Proxy>::kUpdate>(GfxCmdUpdateBuffer{proxy, usage, value, uint64_t(size), 0, data != nullptr ? 1u : 0u});
    if (data != nullptr)
        WriteGfxBufferData(*m_Stream, data, size_t(size), false, m_RecordingDepth != 0);
    Submit();
}

// Gives the caller memory to fill. In direct mode that is the device's own mapping; otherwise it
// is a staging block on the main thread, whose contents EndBufferProxyWrite sends. The pointer is
// valid until that call or until another write is begun on the same buffer.
template <class Proxy> void* GfxDeviceClient::BeginBufferProxyWrite(Proxy* proxy, int offset, int size)
{
    if (!m_Serialize)
        return m_Real != nullptr && proxy != nullptr ? BeginDeviceWrite(*m_Real, proxy->device, offset, size) : nullptr;
    if (proxy == nullptr || offset < 0 || size < 0)
        return nullptr;
    // Offset 0 with size 0 means the whole buffer: after an update with 4096 bytes this reserves
    // 4096. With another offset a size of 0 is taken literally.
    if (offset == 0 && size == 0)
        size = proxy->size;
    // Drops the block of an earlier write that was begun but not ended, which would leak when the
    // pointer is replaced.
    VELKO_FREE(kMemGfxThread, proxy->staging);
    proxy->staging = AllocateStaging(size);
    proxy->stagingOffset = offset;
    proxy->stagingSize = size;
    return proxy->staging;
}

// Closes a write begun with BeginBufferProxyWrite and sends the bytes the caller filled in.
template <class Proxy> void GfxDeviceClient::EndBufferProxyWrite(Proxy* proxy, int bytesWritten)
{
    if (proxy == nullptr)
        return;
    // The staging block decides along with the mode. A write that was begun while serializing has
    // one, and its bytes are sent as a command even if the client has gone over to direct calls in
    // between.
    if (!m_Serialize && proxy->staging == nullptr)
    {
        if (m_Real != nullptr)
            EndDeviceWrite(*m_Real, proxy->device, bytesWritten);
        return;
    }
    // What was written, within what was asked for.
    const int size = bytesWritten < 0 || bytesWritten > proxy->stagingSize ? proxy->stagingSize : bytesWritten;
    // With 256 bytes reserved, a count of 100 sends 100, while -1 or 300 sends all 256. A count of
    // 0 sends no command and just gives the block back.
    if (size != 0 && proxy->staging != nullptr)
    {
        Write<BufferCommands<Proxy>::kEndWrite>(GfxCmdEndBufferWrite{proxy, uint64_t(proxy->stagingOffset), uint64_t(size)});
        WriteGfxBufferData(*m_Stream, proxy->staging, size_t(size), false, m_RecordingDepth != 0);
        Submit();
    }
    // The block is freed straight after the write, without waiting for the worker, so the stream
    // must hold its own copy of the bytes by now. Pointer and sizes are reset so that a repeated
    // end finds nothing to send.
    VELKO_FREE(kMemGfxThread, proxy->staging);
    proxy->staging = nullptr;
    proxy->stagingOffset = proxy->stagingSize = 0;
}

// Takes the proxy out of the client's list before its memory can go, so the list holds no deleted
// entry. The staging block belongs to the main thread and is freed here in both modes.
template <class Proxy> void GfxDeviceClient::DeleteBufferProxy(Proxy* proxy)
{
    if (proxy == nullptr)
        return;
    UnlinkBuffer(proxy, BufferCommands<Proxy>::kIsIndex);
    VELKO_FREE(kMemGfxThread, proxy->staging);
    proxy->staging = nullptr;
    if (!m_Serialize)
    {
        if (m_Real != nullptr && proxy->device != nullptr)
            DeleteDeviceBuffer(*m_Real, proxy->device);
        delete proxy;
        return;
    }
    // The render thread deletes the device buffer and frees the proxy.
    Write<BufferCommands<Proxy>::kDelete>(proxy);
    Submit();
}

IndexBuffer* GfxDeviceClient::CreateIndexBuffer()
{
    return CreateBufferProxy<ThreadedIndexBuffer>();
}

VertexBuffer* GfxDeviceClient::CreateVertexBuffer()
{
    return CreateBufferProxy<ThreadedVertexBuffer>();
}

void GfxDeviceClient::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int value, int size, const void* data)
{
    // Buffer handles are cast to the proxy type without a check, here and in the calls below. They
    // must come from this client's create methods; a buffer of the real device would be read as
    // something it is not.
    UpdateBufferProxy(static_cast<ThreadedIndexBuffer*>(buffer), usage, value, size, data);
}

void GfxDeviceClient::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int value, int size, const void* data)
{
    UpdateBufferProxy(static_cast<ThreadedVertexBuffer*>(buffer), usage, value, size, data);
}

void* GfxDeviceClient::BeginIndexBufferWrite(IndexBuffer* buffer, int offset, int size)
{
    return BeginBufferProxyWrite(static_cast<ThreadedIndexBuffer*>(buffer), offset, size);
}

void* GfxDeviceClient::BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size)
{
    return BeginBufferProxyWrite(static_cast<ThreadedVertexBuffer*>(buffer), offset, size);
}

void GfxDeviceClient::EndIndexBufferWrite(IndexBuffer* buffer, int bytesWritten)
{
    EndBufferProxyWrite(static_cast<ThreadedIndexBuffer*>(buffer), bytesWritten);
}

void GfxDeviceClient::EndVertexBufferWrite(VertexBuffer* buffer, int bytesWritten)
{
    EndBufferProxyWrite(static_cast<ThreadedVertexBuffer*>(buffer), bytesWritten);
}

void GfxDeviceClient::DeleteIndexBuffer(IndexBuffer* buffer)
{
    DeleteBufferProxy(static_cast<ThreadedIndexBuffer*>(buffer));
}

void GfxDeviceClient::DeleteVertexBuffer(VertexBuffer* buffer)
{
    DeleteBufferProxy(static_cast<ThreadedVertexBuffer*>(buffer));
}

// Returns one declaration for each layout, kept in m_Declarations. The written flag lets the
// device's counterpart be requested once, on first use; later calls with the same layout cost a
// lookup.
VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    ThreadedVertexDeclaration* declaration = static_cast<ThreadedVertexDeclaration*>(m_Declarations.GetVertexDeclaration(layout));
    if (!declaration->written)
    {
        // Direct mode stores the device's declaration right away. Otherwise the worker gets the
        // record and the layout, and draws written later can name the record because their
        // commands come behind this one.
        if (!m_Threaded || !m_Serialize)
            declaration->device = m_Real != nullptr ? m_Real->GetVertexDeclaration(layout) : nullptr;
        else
        {
            Write<kGfxCmdGetVertexDeclaration>(declaration, layout);
            Submit();
        }
        declaration->written = true;
    }
    return declaration;
}

// In direct mode every proxy is replaced by its device object before the call. In serialized mode
// the proxies themselves are written, since the worker may not have created the device objects
// yet.
void GfxDeviceClient::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                  const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                  const ChannelAssigns& channels)
{
    BeforeDrawCall();
    if (!m_Threaded || !m_Serialize)
    {
        if (m_Real == nullptr)
            return;
        VertexStreamSource real[8] = {};
        // The local array has eight entries, so a count of 10 becomes 8 and a negative one becomes
        // 0.
        const int count = streamCount < 0 ? 0 : (streamCount > 8 ? 8 : streamCount);
        for (int i = 0; i < count; ++i)
        {
            real[i] = streams[i];
            real[i].buffer = streams[i].buffer != nullptr ? static_cast<ThreadedVertexBuffer*>(streams[i].buffer)->device : nullptr;
        }
        IndexBuffer* index = indexBuffer != nullptr ? static_cast<ThreadedIndexBuffer*>(indexBuffer)->device : nullptr;
        VertexDeclaration* decl = declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->device : nullptr;
        m_Real->DrawBuffers(index, real, count, ranges, rangeCount, decl, channels);
        return;
    }
    // The draw must see the built-ins as they are now; a change made after this point belongs to
    // the next draw.
    SendChangedBuiltins();
    // The null in place of the stream array makes Write reserve room without copying. The loop
    // below fills that room in place, turning each source into the command's own stream layout,
    // and so avoids a temporary array.
    GfxCmdStream* const out = std::get<1>(
        Write<kGfxCmdDrawBuffers>(GfxCmdDrawBuffers{indexBuffer, streamCount, rangeCount, declaration, channels, 0}, nullptr, ranges));
    for (int i = 0; i < streamCount && out != nullptr; ++i)
        out[i] = GfxCmdStream{streams[i].buffer, uint32_t(streams[i].stride), streams[i].offset};
    Submit();
}

// The base class counts on the client, and the command lets the worker count the same batch on its
// side. In direct mode the client's count is all there is.
void GfxDeviceClient::AddStaticBatchStats(int primitives, int vertices, int objects)
{
    GfxDevice::AddStaticBatchStats(primitives, vertices, objects);
    if (!m_Threaded || !m_Serialize)
        return;
    Write<kGfxCmdAddBatchStats>(GfxCmdBatchStats{primitives, vertices, objects});
}

void GfxDeviceClient::AddDynamicBatchStats(int primitives, int vertices, int objects)
{
    GfxDevice::AddDynamicBatchStats(primitives, vertices, objects);
    if (!m_Threaded || !m_Serialize)
        return;
    Write<kGfxCmdAddDynamicBatchStats>(GfxCmdBatchStats{primitives, vertices, objects});
}

// The serialized path reports success as soon as the command is written. Callers therefore cannot
// learn from the result whether the batch could really be opened.
bool GfxDeviceClient::BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride,
                                           VertexDeclaration* declaration, uint32_t vertexCapacity, uint32_t indexCapacity, int topology)
{
    if (!m_Threaded || !m_Serialize)
    {
        if (m_Real == nullptr)
            return false;
        VertexDeclaration* real = declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->device : nullptr;
        return m_Real->BeginDynamicBatching(channels, channelMask, stride, real, vertexCapacity, indexCapacity, topology);
    }
    Write<kGfxCmdBeginDynamicBatching>(
        GfxCmdBeginDynamicBatching{channels, channelMask, stride, 0, declaration, vertexCapacity, indexCapacity, topology, 0});
    // The batch opens on the render thread; what does not fit there is
    // dropped there.
    return true;
}

// Queues one mesh for the open batch. The matrix and the stream description are copied into the
// command, but the index data goes as a pointer, so it must stay unchanged until the worker has
// run the command. True means queued in serialized mode, not that the mesh fitted.
bool GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexStreamsInfo& vertices, uint32_t firstVertex,
                                       uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags)
{
    if (!m_Threaded || !m_Serialize)
        return m_Real != nullptr &&
               m_Real->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, transformFlags);
    GfxCmdDynamicBatchMesh block{{}, {}, firstVertex, vertexCount, indices, indexCount, transformFlags};
    std::memcpy(block.matrix, matrix.GetPtr(), sizeof(block.matrix));
    // The stream description is copied byte for byte into a fixed field of the command. If the
    // structure outgrows that field, the build stops here instead of the copy running over the
    // fields behind it.
    static_assert(sizeof(VertexStreamsInfo) <= sizeof(block.streams));
    std::memcpy(block.streams, &vertices, sizeof(vertices));
    Write<kGfxCmdDynamicBatchMesh>(block);
    Submit();
    return true;
}

bool GfxDeviceClient::DynamicBatchVertices(const Matrix4x4f& matrix, const uint8_t* vertices, uint32_t vertexCount, const uint16_t* indices,
                                           uint32_t indexCount, uint32_t transformFlags)
{
    if (!m_Threaded || !m_Serialize)
        return m_Real != nullptr && m_Real->DynamicBatchVertices(matrix, vertices, vertexCount, indices, indexCount, transformFlags);
    // Vertices and indices are stored as pointers, not as data, so both arrays must outlive the
    // command's run on the worker.
    GfxCmdDynamicBatchVertices block{{}, vertices, vertexCount, 0, indices, indexCount, transformFlags};
    std::memcpy(block.matrix, matrix.GetPtr(), sizeof(block.matrix));
    Write<kGfxCmdDynamicBatchIndexedGeometry>(block);
    Submit();
    return true;
}

bool GfxDeviceClient::DynamicBatchSprite(const DynamicBatchSpriteRequest& request)
{
    if (!m_Threaded || !m_Serialize)
        return m_Real != nullptr && m_Real->DynamicBatchSprite(request);
    // The writer reads the caller's data and answers to it: the main thread
    // waits for it, and a list cannot play it later.
    MarkNotRecordable();
    // The command goes to the ring even while a list is recorded; the wait below would otherwise
    // be for something the worker has not been given.
    ThreadedCommandStream* current = m_Stream;
    m_Stream = m_RingStream;
    // The callback and its user pointer travel as a plain array of two pointers, with a count of 2
    // in front.
    const void* const pointers[2] = {reinterpret_cast<const void*>(request.write), request.user};
    Write<kGfxCmdDynamicBatchSprite>(2, pointers, 0, nullptr);
    SubmitAndWait();
    m_Stream = current;
    return true;
}

void GfxDeviceClient::EndDynamicBatching(int transformType)
{
    if (!m_Threaded || !m_Serialize)
    {
        if (m_Real != nullptr)
            m_Real->EndDynamicBatching(transformType);
        return;
    }
    // The batch draws in world space: the client's copies say so too.
    SetWorldMatrixAndType(Matrix4x4f(), transformType);
    // The world matrix just set belongs to the batch's draw, so built-ins that changed with it
    // have to go out before the end command that issues it.
    SendChangedBuiltins();
    Write<kGfxCmdEndDynamicBatching>(uint32_t(transformType));
    Submit();
}

// Threaded, the writes are mapped and their jobs scheduled on the render
// thread, into the real buffers; the handles stay the client's, the render
// thread keeps its own for each.
void GfxDeviceClient::ScheduleGeometryJobs(JobFunc job, SkinWriteRecord* records, int count)
{
    // Without a worker to hand them to, the base class handles the jobs on this side.
    if (!m_Threaded || !m_Serialize)
    {
        GfxDevice::ScheduleGeometryJobs(job, records, count);
        return;
    }
    if (count <= 0)
        return;
    // A job destroys what it was given: a list cannot run it again.
    MarkNotRecordable();
    // The records are copied into the stream as raw memory, and the reader steps through them by
    // this size.
    static_assert(sizeof(SkinWriteRecord) == 32);
    // The stream's copy of the records is edited below, so the caller's own records keep their
    // handles.
    SkinWriteRecord* const written =
        std::get<2>(Write<kGfxCmdDispatchVertexWriteJobs>(reinterpret_cast<const void*>(job), uint32_t(count), records));
    // A write without a live handle is waited for at once there.
    for (int i = 0; i < count && written != nullptr; ++i)
        if (!IsSkinWriteLive(written[i].writeHandle))
            written[i].writeHandle = 0;
    // Submitting after the loop matters: earlier, the worker could read a record before its dead
    // handle was replaced by 0.
    Submit();
}

void GfxDeviceClient::EndGeometryJob(uint32_t fence)
{
    if (!m_Threaded || !m_Serialize)
    {
        GfxDevice::EndGeometryJob(fence);
        return;
    }
    // A handle that has already been ended is ignored, so a second call for the same fence sends
    // no second wait.
    if (!IsSkinWriteLive(fence))
        return;
    // The handle is given up on the client and the worker is told the index alone: 0x03000012 is
    // sent as 0x12. The upper bits serve the client's test whether a handle is still live.
    ReleaseSkinWrite(fence);
    // The handle's index, its low 24 bits.
    Write<kGfxCmdWaitVertexWriteJob>(fence & 0xFFFFFFu);
}

void GfxDeviceClient::EndGeometryJobs()
{
    GfxDevice::EndGeometryJobs();
    if (!m_Threaded || !m_Serialize)
        return;
    Write<kGfxCmdWaitAllVertexWriteJobs>();
    Submit();
}

void GfxDeviceClient::AddSetPassCall()
{
    GfxDevice::AddSetPassCall();
    if (!m_Threaded || !m_Serialize)
        return;
    Write<kGfxCmdCountSetPassCall>();
}

void GfxDeviceClient::ReleaseSharedMeshData(SharedMeshData* data)
{
    // Threaded, the release goes through the stream, so commands queued earlier that use the data
    // are run before it is let go. The texture data below is treated the same way.
    if (!m_Threaded || !m_Serialize)
    {
        GfxDevice::ReleaseSharedMeshData(data);
        return;
    }
    Write<kGfxCmdReleaseSharedData>(data);
}

void GfxDeviceClient::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (!m_Threaded || !m_Serialize)
    {
        GfxDevice::ReleaseSharedTextureData(data);
        return;
    }
    Write<kGfxCmdReleaseSharedTextureData>(data);
}

void* GfxDeviceClient::CreateGPUSkinningPoseBuffer()
{
    // Without skinning on the real device the callers skin on the CPU.
    if (m_Real == nullptr || (m_Real->IsGLDevice() && !gGraphicsCaps.gles.hasTransformFeedback))
        return nullptr;
    // A null result tells the caller that there is no skinning on the device. Once past that test
    // the proxy is returned at once, and in serialized mode its device field is left to the
    // worker.
    ThreadedGPUSkinPoseBuffer* proxy = new ThreadedGPUSkinPoseBuffer();
    if (!m_Threaded || !m_Serialize)
    {
        proxy->device = m_Real->CreateGPUSkinningPoseBuffer();
        return proxy;
    }
    Write<kGfxCmdCreateGPUSkinPoseBuffer>(proxy);
    Submit();
    return proxy;
}

void GfxDeviceClient::DeleteGPUSkinningPoseBuffer(void* poseBuffer)
{
    ThreadedGPUSkinPoseBuffer* proxy = static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
    if (proxy == nullptr)
        return;
    if (!m_Threaded || !m_Serialize)
    {
        if (proxy->device != nullptr && m_Real != nullptr)
            m_Real->DeleteGPUSkinningPoseBuffer(proxy->device);
        delete proxy;
        return;
    }
    // The proxy is not deleted here, since skinning commands still in the stream may name it. It
    // goes with the command.
    Write<kGfxCmdDeleteGPUSkinPoseBuffer>(proxy);
    Submit();
}

void GfxDeviceClient::UpdateSkinPoseBuffer(void* poseBuffer, const Matrix4x4f* bones, int boneCount)
{
    ThreadedGPUSkinPoseBuffer* proxy = static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
    if (proxy == nullptr || boneCount < 0)
        return;
    // The count is kept on the proxy in both modes. A negative one was turned away above; zero is
    // accepted and sends a command with no matrix bytes.
    proxy->boneCount = uint32_t(boneCount);
    if (!m_Threaded || !m_Serialize)
    {
        if (m_Real != nullptr)
            m_Real->UpdateSkinPoseBuffer(proxy->device, bones, boneCount);
        return;
    }
    Write<kGfxCmdUpdateSkinPoseBuffer>(proxy, uint32_t(boneCount));
    // A matrix of sixteen floats takes 64 bytes, so 30 bones are 1920 bytes behind the command.
    WriteGfxBufferData(*m_Stream, bones, size_t(boneCount) * 64, false, m_RecordingDepth != 0);
    Submit();
}

void GfxDeviceClient::SkinOnGPU(const VertexStreamSource& source, VertexBuffer* boneInfluences, void* poseBuffer, VertexBuffer* destination,
                                int vertexCount, int bonesPerVertex, uint32_t channelMask, bool lastInBatch)
{
    if (!m_Threaded || !m_Serialize)
    {
        if (m_Real == nullptr)
            return;
        // The source is copied before its buffer is swapped for the device's, as the caller's
        // structure is const and must go on naming the client's buffer.
        VertexStreamSource real = source;
        real.buffer = source.buffer != nullptr ? static_cast<ThreadedVertexBuffer*>(source.buffer)->device : nullptr;
        ThreadedGPUSkinPoseBuffer* pose = static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
        m_Real->SkinOnGPU(real, boneInfluences != nullptr ? static_cast<ThreadedVertexBuffer*>(boneInfluences)->device : nullptr,
                          pose != nullptr ? pose->device : nullptr,
                          destination != nullptr ? static_cast<ThreadedVertexBuffer*>(destination)->device : nullptr, vertexCount,
                          bonesPerVertex, channelMask, lastInBatch);
        return;
    }
    Write<kGfxCmdSkinOnGPU>(GfxCmdSkinOnGPU{source.buffer,
                                            source.stride,
                                            source.offset,
                                            boneInfluences,
                                            poseBuffer,
                                            destination,
                                            vertexCount,
                                            bonesPerVertex,
                                            channelMask,
                                            uint8_t(lastInBatch),
                                            {0, 0, 0}});
    Submit();
}

// --- Render surfaces ------------------------------------------------------------

namespace
{
// The main thread's record of a surface the render thread will make.
ClientSurface* NewClientSurface(bool color, TextureID texture, int width, int height, int samples)
{
    ClientSurface* record = new ClientSurface();
    record->isColor = color ? 1 : 0;
    record->textureID = texture;
    record->width = width;
    record->height = height;
    record->samples = samples;
    return record;
}
} // namespace

// The record carries size and sample count from the start, so the main thread can bind the surface
// and check its dimensions before the device surface exists. No Submit follows: the command goes
// out with a later one, and any use of the surface comes behind it in the same stream.
RenderSurfaceHandle GfxDeviceClient::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                              TextureDimension dimension, int colorFormat, uint32_t flags)
{
    ClientSurface* record = NewClientSurface(true, texture, width, height, samples);
    if (!m_Serialize)
    {
        record->device = m_Real != nullptr
                             ? m_Real->CreateRenderColorSurface(texture, width, height, samples, depth, dimension, colorFormat, flags)
                             : nullptr;
        return record;
    }
    Write<kGfxCmdCreateRenderColorSurface>(
        record, GfxCmdCreateColorSurface{uint64_t(texture), width, height, samples, depth, int32_t(dimension), colorFormat, flags, 0});
    return record;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                              TextureDimension dimension, int depthFormat, uint32_t flags)
{
    ClientSurface* record = NewClientSurface(false, texture, width, height, samples);
    if (!m_Serialize)
    {
        record->device =
            m_Real != nullptr ? m_Real->CreateRenderDepthSurface(texture, width, height, samples, dimension, depthFormat, flags) : nullptr;
        return record;
    }
    Write<kGfxCmdCreateRenderDepthSurface>(
        record, GfxCmdCreateDepthSurface{uint64_t(texture), width, height, samples, int32_t(dimension), depthFormat, flags});
    return record;
}

// Clears the caller's handle in every case, but leaves the surface itself alone if it is a
// back-buffer record, because the client owns those two.
void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    ClientSurface* record = static_cast<ClientSurface*>(handle);
    handle = nullptr;
    if (record == nullptr || record->backBuffer)
        return;
    // The bound targets may still name this surface. Removing it here keeps MarkBoundSurfaces and
    // SetRenderTargets from writing to a record that is about to be freed.
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        if (m_Targets.color[i] == record)
            m_Targets.color[i] = nullptr;
    if (m_Targets.depth == record)
        m_Targets.depth = nullptr;
    if (!m_Serialize)
    {
        if (m_Real != nullptr && record->device != nullptr)
            m_Real->DestroyRenderSurface(record->device);
        delete record;
        return;
    }
    // The worker may still have commands to run that use the record, so the record travels with
    // this command and is not freed here.
    Write<kGfxCmdDestroyRenderSurface>(record);
}

// Updates the surface marks and the client's idea of target and size, then passes the setup on.
// Direct mode needs a translated copy with device surfaces; serialized mode writes the client's
// records.
void GfxDeviceClient::SetRenderTargets(const RenderTargetSetup& setup)
{
    if (m_SurfaceTracking)
    {
        // A surface that leaves its slot and has been cleared or drawn to gets mark 3. Mark 0
        // stays 0, because nothing worth keeping was put there.
        for (int i = 0; i < m_Targets.colorCount && i < kMaxColorRenderTargets; ++i)
            if (m_Targets.color[i] != nullptr && m_Targets.color[i] != setup.color[i] &&
                static_cast<ClientSurface*>(m_Targets.color[i])->contents != 0)
                static_cast<ClientSurface*>(m_Targets.color[i])->contents = 3;
        if (m_Targets.depth != nullptr && m_Targets.depth != setup.depth && static_cast<ClientSurface*>(m_Targets.depth)->contents != 0)
            static_cast<ClientSurface*>(m_Targets.depth)->contents = 3;
    }
    m_Targets = setup;
    // Limits the count to the slots that exist. With a count of 1, slot 0 is kept and the rest are
    // set to null, so stale pointers in unused slots of the setup cannot get into m_Targets.
    const int count = setup.colorCount < 0 ? 0 : (setup.colorCount > kMaxColorRenderTargets ? kMaxColorRenderTargets : setup.colorCount);
    for (int i = count; i < kMaxColorRenderTargets; ++i)
        m_Targets.color[i] = nullptr;
    ClientSurface* first = static_cast<ClientSurface*>(setup.color[0]);
    // No color surface is treated like the back buffer, so the size is taken from the back
    // buffer's record.
    if (first == nullptr || first->backBuffer)
    {
        m_TargetWidth = m_BackBufferColor != nullptr ? m_BackBufferColor->width : 0;
        m_TargetHeight = m_BackBufferColor != nullptr ? m_BackBufferColor->height : 0;
    }
    else
    {
        // A mismatch is reported but does not stop the call; the size of the color surface is the
        // one used.
        if (setup.depth != nullptr && (setup.depth->width != first->width || setup.depth->height != first->height))
            ErrorString("Dimensions of color surface does not match dimensions of depth surface");
        m_TargetWidth = first->width;
        m_TargetHeight = first->height;
    }
    if (!m_Serialize)
    {
        if (m_Real == nullptr)
            return;
        RenderTargetSetup real = setup;
        for (int i = 0; i < kMaxColorRenderTargets; ++i)
        {
            RenderSurfaceHandle device = DeviceSurface(setup.color[i]);
            // Within the count, a slot without a device surface falls back to the device's back
            // buffer, which is also how a null slot is read. Slots past the count stay null. With
            // two targets of which the second is null, slot 1 gets the back buffer and slot 2
            // null.
            real.color[i] = i < count ? (device != nullptr ? device : m_Real->GetBackBufferColorSurface()) : nullptr;
        }
        RenderSurfaceHandle depth = DeviceSurface(setup.depth);
        real.depth = depth != nullptr ? depth : m_Real->GetBackBufferDepthSurface();
        m_Real->SetRenderTargets(real);
        return;
    }
    GfxCmdSetRenderTargets block{};
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        block.color[i] = m_Targets.color[i];
    block.depth = setup.depth;
    block.colorCount = setup.colorCount;
    // The fields from mipLevel on are copied as 36 raw bytes and not one by one. The assertion
    // keeps the copy from reading past the setup; whoever adds or moves fields there has to check
    // the length and the reading side.
    static_assert(sizeof(RenderTargetSetup) - offsetof(RenderTargetSetup, mipLevel) >= 36, "the rest of the setup");
    std::memcpy(block.rest, &setup.mipLevel, 36);
    Write<kGfxCmdSetRenderTargets>(block);
    Submit();
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    VELKO_CLIENT_DIRECT(ResolveColorSurface(DeviceSurface(source), DeviceSurface(destination)));
    Write<kGfxCmdResolveColorSurface>(source, destination);
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& handle)
{
    if (handle == nullptr)
        return;
    // Mark 0 says the contents no longer matter. The handle is taken by reference but keeps its
    // value, and the surface stays usable.
    static_cast<ClientSurface*>(handle)->contents = 0;
    if (!m_Serialize)
    {
        RenderSurfaceHandle device = DeviceSurface(handle);
        if (m_Real != nullptr && device != nullptr)
            m_Real->DiscardContents(device);
        return;
    }
    Write<kGfxCmdDiscardContents>(handle);
}

void GfxDeviceClient::ClearSurfaceMark(RenderSurfaceHandle handle)
{
    // Changes the client's mark alone; the device is not told anything.
    if (handle != nullptr)
        static_cast<ClientSurface*>(handle)->contents = 0;
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    VELKO_CLIENT_DIRECT(ResolveDepthIntoTexture(DeviceSurface(color), DeviceSurface(depth)));
    Write<kGfxCmdResolveDepthIntoTexture>(GfxCmdSurfacePair{color, depth});
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxColorRenderTargets ? m_Targets.color[index] : nullptr;
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int width, int height, int format, int depthFormat) const
{
    // Asked straight of the real device on the calling thread, without a command or a wait.
    return m_Real != nullptr ? m_Real->IsRenderTargetSizeSupported(width, height, format, depthFormat)
                             : GfxDevice::IsRenderTargetSizeSupported(width, height, format, depthFormat);
}

void GfxDeviceClient::SetSurfaceFlags(RenderSurfaceHandle handle, uint32_t flags, uint32_t keepMask)
{
    VELKO_CLIENT_DIRECT(SetSurfaceFlags(DeviceSurface(handle), flags, keepMask));
    Write<kGfxCmdSetSurfaceFlags>(GfxCmdSurfaceFlags{handle, flags, keepMask});
}

// The marks on surfaces are 0 for contents that do not matter, 1 for cleared, 2 for drawn to and 3
// for left after use. For state 1 the clear flags select which surfaces are touched; any other
// state applies to all that are bound.
void GfxDeviceClient::MarkBoundSurfaces(uint8_t state, uint32_t clearFlags)
{
    for (int i = 0; i < m_Targets.colorCount && i < kMaxColorRenderTargets; ++i)
        if (m_Targets.color[i] != nullptr && (state != 1 || (clearFlags & kGfxClearColor) != 0))
            static_cast<ClientSurface*>(m_Targets.color[i])->contents = state;
    // Depth and stencil share one surface, so clearing either of them marks it.
    if (m_Targets.depth != nullptr && (state != 1 || (clearFlags & (kGfxClearDepth | kGfxClearStencil)) != 0))
        static_cast<ClientSurface*>(m_Targets.depth)->contents = state;
}

// --- Textures -------------------------------------------------------------------

void GfxDeviceClient::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    VELKO_CLIENT_DIRECT(RegisterNativeTexture(texture, nativeTexture));
    Write<kGfxCmdRegisterNativeTexture>(GfxCmdRegisterNativeTexture{uint64_t(texture), uint64_t(nativeTexture), 0, {}});
    Submit();
}

void GfxDeviceClient::UnregisterNativeTexture(TextureID texture)
{
    VELKO_CLIENT_DIRECT(UnregisterNativeTexture(texture));
    Write<kGfxCmdUnregisterNativeTexture>(texture);
    Submit();
}

// Differs from the other forwarding macro in its condition: it forwards for a client that is not
// threaded at all. A threaded client writes uploads to the stream even while the main thread holds
// the device.
#define VELKO_CLIENT_TEXTURE(call)                                                                                                         \
    if (!m_Serialize && !m_Threaded)                                                                                                       \
    {                                                                                                                                      \
        if (m_Real != nullptr)                                                                                                             \
            m_Real->call;                                                                                                                  \
        return;                                                                                                                            \
    }

void GfxDeviceClient::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize, int width,
                                      int height, int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace)
{
    // Uploads are not kept in a list, which would otherwise have to store the whole image and send
    // it again at each play. The mark is set before the branch, so it holds for both paths.
    MarkNotRecordable();
    VELKO_CLIENT_TEXTURE(
        UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, usageMode, colorSpace));
    // Missing data or a size of zero or less becomes 0. The command is still sent, so the worker
    // learns of the texture's size and format without any image bytes.
    const uint32_t size = data != nullptr && dataSize > 0 ? uint32_t(dataSize) : 0;
    // The data never travels as a pointer here: the caller may free it.
    const uint32_t flags = uploadFlags & ~1u;
    // Bit 0 of the upload flags is cleared, so 5 goes out as 4. The reader then takes the image
    // from the bytes behind the command.
    Write<kGfxCmdUploadTexture2D>(GfxCmdUploadTexture2D{uint64_t(texture), int32_t(dimension), int32_t(size), width, height, format,
                                                        mipCount, flags, usageMode, colorSpace, 0});
    WriteGfxBufferData(*m_Stream, data, size, false, false);
    Submit();
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                             int height, int format, int colorSpace)
{
    MarkNotRecordable();
    VELKO_CLIENT_TEXTURE(UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace));
    const uint32_t size = data != nullptr && dataSize > 0 ? uint32_t(dataSize) : 0;
    // The size recorded in the command is the corrected one and not dataSize, since the reader
    // uses it to find the end of the data.
    Write<kGfxCmdUploadTextureSubData2D>(
        GfxCmdUploadTextureSubData2D{uint64_t(texture), int32_t(size), mipLevel, x, y, width, height, format, colorSpace});
    WriteGfxBufferData(*m_Stream, data, size, false, false);
    Submit();
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                                        int mipCount, uint32_t uploadFlags, int colorSpace)
{
    MarkNotRecordable();
    VELKO_CLIENT_TEXTURE(UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace));
    const uint32_t bytes = data != nullptr && dataSize > 0 ? uint32_t(dataSize) : 0;
    // faceDataSize is passed on as given, while the total is corrected and bit 0 of the flags
    // dropped, as in the other uploads.
    Write<kGfxCmdUploadTextureCube>(
        GfxCmdUploadTextureCube{uint64_t(texture), int32_t(bytes), faceDataSize, size, format, mipCount, uploadFlags & ~1u, colorSpace, 0});
    WriteGfxBufferData(*m_Stream, data, bytes, false, false);
    Submit();
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                                      int mipCount, uint32_t uploadFlags)
{
    MarkNotRecordable();
    VELKO_CLIENT_TEXTURE(UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags));
    const uint32_t bytes = data != nullptr && dataSize > 0 ? uint32_t(dataSize) : 0;
    Write<kGfxCmdUploadTexture3D>(
        GfxCmdUploadTexture3D{uint64_t(texture), int32_t(bytes), width, height, depth, format, mipCount, uploadFlags & ~1u, 0});
    WriteGfxBufferData(*m_Stream, data, bytes, false, false);
    Submit();
}

void GfxDeviceClient::UploadTextureSubDataCube(TextureID texture, const uint8_t* data, int dataSize, int face, int mipLevel, int x, int y,
                                               int width, int height, int format, int colorSpace)
{
    MarkNotRecordable();
    VELKO_CLIENT_TEXTURE(UploadTextureSubDataCube(texture, data, dataSize, face, mipLevel, x, y, width, height, format, colorSpace));
    const uint32_t bytes = data != nullptr && dataSize > 0 ? uint32_t(dataSize) : 0;
    Write<kGfxCmdUploadTextureSubDataCube>(
        GfxCmdUploadTextureSubDataCube{uint64_t(texture), int32_t(bytes), face, mipLevel, x, y, width, height, format, colorSpace, 0});
    // An empty update writes no data block at all, whereas the uploads above write one even for
    // size 0. The reading side has to make the same test on the size to stay in step with the
    // stream.
    if (bytes != 0)
        WriteGfxBufferData(*m_Stream, data, bytes, false, false);
    Submit();
}
#undef VELKO_CLIENT_TEXTURE

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    VELKO_CLIENT_DIRECT(DeleteTexture(texture));
    Write<kGfxCmdDeleteTexture>(texture);
}

void GfxDeviceClient::GetTextureUploadGranularity(TextureID texture, int format, int width, int height, int mipLevel, int& granularityX,
                                                  int& granularityY) const
{
    // The method is const for its callers, but writing to the stream changes the client, hence the
    // cast.
    GfxDeviceClient& self = const_cast<GfxDeviceClient&>(*this);
    if (!m_Threaded || !m_Serialize)
    {
        if (m_Real != nullptr)
            m_Real->GetTextureUploadGranularity(texture, format, width, height, mipLevel, granularityX, granularityY);
        else
            granularityX = granularityY = 1;
        return;
    }
    // Starts at 1 by 1, the finest granularity, so the answer is usable even if the worker stores
    // nothing. The array lives on this stack and is valid for the worker because of the wait
    // below.
    int32_t result[2] = {1, 1};
    self.Write<kGfxCmdGetTextureUploadGranularity>(
        GfxCmdTextureGranularity{uint64_t(texture), format, width, height, mipLevel, 0, 0, result});
    self.SubmitAndWait();
    granularityX = result[0];
    granularityY = result[1];
}

// --- Frames ---------------------------------------------------------------------

void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (m_Serialize)
    {
        // Waits for the present of an earlier frame before a new one starts. This keeps the main
        // thread from running ever further ahead of the render thread, and it pairs with the
        // signal flag that PresentFrame sends.
        if (m_PresentPending && m_Worker != nullptr)
        {
            if (m_Worker->HasThread())
                m_Worker->WaitForPresent();
            m_PresentPending = false;
        }
        SendChangedBuiltins();
        Write<kGfxCmdBeginFrame>();
    }
    else if (m_Real != nullptr)
        m_Real->BeginFrame();
    // Refreshed on each frame, and read directly from the device without a command.
    if (m_Real != nullptr)
        m_DeviceQueryValue = m_Real->GetDeviceQueryValue();
}

void GfxDeviceClient::EndFrame()
{
    // A second call, or one without a frame, does nothing, so no unmatched end reaches the device.
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    VELKO_CLIENT_DIRECT(EndFrame());
    Write<kGfxCmdEndFrame>();
}

void GfxDeviceClient::PresentFrame()
{
    // After a present the back buffer's old contents no longer count, so both marks go back to 0
    // until the next clear or draw.
    if (m_BackBufferColor != nullptr)
        m_BackBufferColor->contents = m_BackBufferDepth->contents = 0;
    if (!m_Serialize)
    {
        if (m_Real != nullptr)
            m_Real->PresentFrame();
        return;
    }
    // What the shell does at a present (read the frame back, present every
    // display) runs here on the main thread, before the swap is sent.
    if (m_PresentHandler != nullptr)
        m_PresentHandler(m_PresentContext);
    // The first present since the last wait asks the worker for a signal. If two presents follow
    // without a BeginFrame between them, the second sends 0, so the one WaitForPresent is matched
    // by one signal.
    const bool signal = !m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCounter;
    Write<kGfxCmdPresentFrame>(GfxCmdPresent{uint8_t(signal ? 1 : 0), 0, {0, 0}, m_PresentCounter}, nullptr);
    Submit();
    // Without a render thread nobody else would run the commands, so the ring is emptied here and
    // the frame appears before the call returns.
    if (m_Worker != nullptr && !m_Worker->HasThread())
        while (m_Worker->RunPendingCommand(*m_RingStream))
        {
        }
}

// Returns true when the state is valid or could be recovered. Otherwise the graphics resources are
// released first, while the frame is still open, and the device then recovers on this thread under
// ownership.
bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    ReleaseGraphicsResources();
    // Remembered before EndFrame, which clears the flag. The frame is opened again just after a
    // successful recovery.
    const bool inside = m_InsideFrame;
    if (inside)
        EndFrame();
    AcquireThreadOwnership();
    const bool recovered = m_Real != nullptr && m_Real->HandleInvalidState();
    ReleaseThreadOwnership();
    if (inside && recovered)
        BeginFrame();
    return recovered;
}

void GfxDeviceClient::FinishRendering()
{
    VELKO_CLIENT_DIRECT(FinishRendering());
    Write<kGfxCmdFinishRendering>();
    SubmitAndWait();
}

int GfxDeviceClient::InsertCPUFence()
{
    // In direct mode the work is done when the call returns, so 0 stands for a fence that needs no
    // waiting.
    if (!m_Threaded || !m_Serialize)
        return 0;
    Write<kGfxCmdInsertCPUFence>();
    Submit();
    // The number returned counts the fences written so far, and the worker counts those it has
    // passed. Both sides agree because the commands are run in the order they were written.
    return ++m_FenceCounter;
}

void GfxDeviceClient::WaitOnCPUFence(int fence)
{
    if (!m_Threaded || m_Worker == nullptr)
        return;
    // With 7 fences issued, 8 has not been written yet and waiting for it could go on for ever, so
    // it is refused. 7 and anything lower are accepted.
    if (fence - m_FenceCounter >= 1)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    // Without a thread this loop runs commands until the fence has been passed. It also ends when
    // the ring is empty.
    if (m_Worker->HasThread())
        m_Worker->WaitForFence(fence);
    else
        while (m_Worker->GetCompletedFences() < fence && m_Worker->RunPendingCommand(*m_RingStream))
        {
        }
}

// Brings the real device to the calling thread. The calls nest: the first one does the work, inner
// ones just raise the depth, and each needs its own ReleaseThreadOwnership. An unthreaded client
// already calls the device directly, so nothing is done.
void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_OwnershipDepth++ != 0)
        return;
    // The worker must have finished all queued work and let go of the device before this thread
    // takes it, hence the wait between the two steps.
    Write<kGfxCmdAcquireThreadOwnership>();
    SubmitAndWait();
    if (m_Real != nullptr)
    {
        m_Real->AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
    }
    // From here on the methods use their direct paths. It comes last, after the device really
    // belongs to this thread.
    m_Serialize = false;
}

// Undoes the acquire in reverse order, when the outermost call ends. With a depth of 2 the first
// release just lowers it to 1 and calls stay direct.
void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (--m_OwnershipDepth > 0)
        return;
    m_OwnershipDepth = 0;
    // This thread lets go before the command tells the worker to take over, since a graphics
    // context can be current on one thread at a time.
    if (m_Real != nullptr)
        m_Real->ReleaseThreadOwnership();
    m_Serialize = true;
    Write<kGfxCmdReleaseThreadOwnership>();
    // Waits until the worker has the device again before the caller goes on.
    SubmitAndWait();
}

// --- Immediate mode ---------------------------------------------------------------

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    VELKO_CLIENT_DIRECT(ImmediateVertex(x, y, z));
    Write<kGfxCmdImmediateVertex>(GfxCmdFloat3{x, y, z});
    // Publishes after each vertex, unlike the normal, color and texture coordinate calls, whose
    // commands go out together with the next vertex.
    Submit();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    VELKO_CLIENT_DIRECT(ImmediateNormal(x, y, z));
    Write<kGfxCmdImmediateNormal>(GfxCmdFloat3{x, y, z});
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    VELKO_CLIENT_DIRECT(ImmediateColor(r, g, b, a));
    Write<kGfxCmdImmediateColor>(GfxCmdFloat4{r, g, b, a});
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    VELKO_CLIENT_DIRECT(ImmediateTexCoordAll(x, y, z));
    Write<kGfxCmdImmediateTexCoordAll>(GfxCmdFloat3{x, y, z});
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    VELKO_CLIENT_DIRECT(ImmediateTexCoord(unit, x, y, z));
    Write<kGfxCmdImmediateTexCoord>(GfxCmdImmediateTexCoord{uint32_t(unit), x, y, z});
}

void GfxDeviceClient::ImmediateBegin(int topology, const ChannelAssigns* channels)
{
    VELKO_CLIENT_DIRECT(ImmediateBegin(topology, channels));
    // The flag says whether channel assignments follow. For null channels it is 0 and the reader
    // must not look for them.
    Write<kGfxCmdImmediateBegin>(GfxCmdImmediateBegin{uint32_t(topology), uint8_t(channels != nullptr ? 1 : 0), {0, 0, 0}}, channels);
    Submit();
}

void GfxDeviceClient::ImmediateEnd()
{
    // The end call is what draws, so the surface marks and the changed built-ins are handled here
    // and not in ImmediateBegin.
    BeforeDrawCall();
    VELKO_CLIENT_DIRECT(ImmediateEnd());
    SendChangedBuiltins();
    Write<kGfxCmdImmediateEnd>();
    Submit();
}

// --- Read-backs -----------------------------------------------------------------

bool GfxDeviceClient::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba)
{
    if (!m_Serialize)
        return m_Real != nullptr && m_Real->CaptureScreenshot(left, bottom, width, height, rgba);
    // Starts as failure and is set through its address by the worker. Together with the wait this
    // makes the call behave as if it were direct: the pixels are in rgba when it returns.
    uint8_t result = 0;
    Write<kGfxCmdCaptureScreenshot>(GfxCmdCaptureScreenshot{left, bottom, width, height, rgba, &result});
    SubmitAndWait();
    return result != 0;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    if (!m_Serialize)
        return m_Real != nullptr && m_Real->ReadbackImage(image, left, bottom, width, height, destX, destY);
    uint8_t result = 0;
    // The image is passed by address, so the caller's object is filled in place while this thread
    // waits.
    Write<kGfxCmdReadbackImage>(GfxCmdReadbackImage{&image, left, bottom, width, height, destX, destY, &result});
    SubmitAndWait();
    return result != 0;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
{
    VELKO_CLIENT_DIRECT(GrabIntoRenderTexture(DeviceSurface(color), DeviceSurface(depth), x, y, width, height));
    Write<kGfxCmdGrabIntoRenderTexture>(GfxCmdGrab{color, depth, x, y, width, height});
    Submit();
}

void GfxDeviceClient::BeforeDrawCall()
{
    // State 2 stands for drawn to. Draw calls come through here before they choose a path, so the
    // marks are right in both modes.
    if (m_SurfaceTracking)
        MarkBoundSurfaces(2, 0);
}

// --- Statistics -------------------------------------------------------------------

void GfxDeviceClient::ResetFrameStats()
{
    // The client keeps counters of its own beside those of the device, so statistics calls act on
    // both.
    m_Stats.ResetFrame();
    VELKO_CLIENT_DIRECT(ResetFrameStats());
    Write<kGfxCmdResetFrameStats>();
}

void GfxDeviceClient::BeginStatsTimer()
{
    if (m_BackBufferColor != nullptr)
        m_BackBufferColor->contents = m_BackBufferDepth->contents = 0;
    m_Stats.BeginTimer();
    VELKO_CLIENT_DIRECT(BeginStatsTimer());
    Write<kGfxCmdBeginStatsTiming>();
}

void GfxDeviceClient::EndStatsTimer()
{
    m_Stats.EndTimer();
    VELKO_CLIENT_DIRECT(EndStatsTimer());
    Write<kGfxCmdEndStatsTiming>();
}

void GfxDeviceClient::SaveStats()
{
    m_SavedStats.CopyCountersFrom(m_Stats);
    VELKO_CLIENT_DIRECT(SaveStats());
    Write<kGfxCmdSaveFrameStats>();
}

void GfxDeviceClient::RestoreStats()
{
    m_Stats.CopyCountersFrom(m_SavedStats);
    VELKO_CLIENT_DIRECT(RestoreStats());
    Write<kGfxCmdRestoreFrameStats>();
}

void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded)
    {
        // Without threading the device has counted up to this moment, so its counters are simply
        // copied.
        if (m_Real != nullptr)
            m_Stats.CopyCountersFrom(m_Real->GetFrameStats());
        return;
    }
    // The copy is taken before the command is even written, and nothing waits for it. So m_Stats
    // shows what the worker had made available earlier, not the work still in the stream.
    if (m_Worker != nullptr)
        m_Worker->CopyStats(m_Stats);
    Write<kGfxCmdSynchronizeStats>();
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    VELKO_CLIENT_DIRECT(SetGlobalDepthBias(bias, slopeBias));
    Write<kGfxCmdSetGlobalDepthBias>(bias, slopeBias);
}

// --- Names ------------------------------------------------------------------------

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    VELKO_CLIENT_DIRECT(SetTextureName(texture, name));
    WriteName<kGfxCmdSetTextureName>(uint64_t(texture), name);
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name)
{
    VELKO_CLIENT_DIRECT(SetRenderSurfaceName(DeviceSurface(surface), name));
    // The client's handle goes into the command, since the device surface may not exist yet. The
    // direct path passes the device surface instead.
    WriteName<kGfxCmdSetRenderSurfaceName>(uint64_t(reinterpret_cast<uintptr_t>(surface)), name);
}

void GfxDeviceClient::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    VELKO_CLIENT_DIRECT(SetVertexBufferName(buffer != nullptr ? static_cast<ThreadedVertexBuffer*>(buffer)->device : nullptr, name));
    WriteName<kGfxCmdSetVertexBufferName>(uint64_t(reinterpret_cast<uintptr_t>(buffer)), name);
}

void GfxDeviceClient::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    VELKO_CLIENT_DIRECT(SetIndexBufferName(buffer != nullptr ? static_cast<ThreadedIndexBuffer*>(buffer)->device : nullptr, name));
    WriteName<kGfxCmdSetIndexBufferName>(uint64_t(reinterpret_cast<uintptr_t>(buffer)), name);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    VELKO_CLIENT_DIRECT(SetGpuProgramName(program, name));
    WriteName<kGfxCmdSetGpuProgramName>(uint64_t(reinterpret_cast<uintptr_t>(program)), name);
}

// --- Native handles and plugins ---------------------------------------------------

void* GfxDeviceClient::GetNativeGfxDevice()
{
    // The device's native objects can be asked for on the thread that owns the device, so
    // ownership is taken around the call. On a threaded client this drains the ring twice, which
    // makes it a poor fit for use in each frame.
    AcquireThreadOwnership();
    void* result = m_Real != nullptr ? m_Real->GetNativeGfxDevice() : nullptr;
    ReleaseThreadOwnership();
    return result;
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    AcquireThreadOwnership();
    void* result = m_Real != nullptr ? m_Real->GetNativeTexturePointer(texture) : nullptr;
    ReleaseThreadOwnership();
    return result;
}

uint32_t GfxDeviceClient::GetNativeTextureID(TextureID texture)
{
    AcquireThreadOwnership();
    const uint32_t result = m_Real != nullptr ? m_Real->GetNativeTextureID(texture) : 0;
    ReleaseThreadOwnership();
    return result;
}

intptr_t GfxDeviceClient::GetNativeResourceHandle(intptr_t resource)
{
    if (!m_Serialize)
        return m_Real != nullptr ? m_Real->GetNativeResourceHandle(resource) : 0;
    Write<kGfxCmdGetNativeResourceHandle>(uint32_t(resource));
    Submit();
    return 0;
}

void GfxDeviceClient::IssuePluginEvent(int eventID)
{
    VELKO_CLIENT_DIRECT(IssuePluginEvent(eventID));
    Write<kGfxCmdRunPluginRenderEvent>(eventID);
    Submit();
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    VELKO_CLIENT_DIRECT(SetActiveContext(context));
    Write<kGfxCmdSetActiveContext>(uint64_t(reinterpret_cast<uintptr_t>(context)));
    // Waits, so that the worker has switched before the caller goes on with the context it passed.
    SubmitAndWait();
}

// --- Compute ----------------------------------------------------------------------

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size)
{
    MarkNotRecordable();
    VELKO_CLIENT_DIRECT(SetComputeBufferData(id, data, size));
    Write<kGfxCmdSetComputeBufferData>(id, uint64_t(size), data);
    Submit();
}

void GfxDeviceClient::GetComputeBufferData(ComputeBufferID id, void* destination, size_t size)
{
    VELKO_CLIENT_DIRECT(GetComputeBufferData(id, destination, size));
    Write<kGfxCmdGetComputeBufferData>(id, uint64_t(size), destination);
    // The worker writes into the caller's memory, so the call must not return before that is done.
    SubmitAndWait();
}

void GfxDeviceClient::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    VELKO_CLIENT_DIRECT(CopyComputeBufferCount(source, destination, offset));
    Write<kGfxCmdCopyComputeBufferCount>(source, destination, offset);
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    VELKO_CLIENT_DIRECT(SetRandomWriteTargetTexture(index, texture));
    Write<kGfxCmdSetRandomWriteTargetTexture>(index, texture);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    VELKO_CLIENT_DIRECT(SetRandomWriteTargetBuffer(index, buffer));
    Write<kGfxCmdSetRandomWriteTargetBuffer>(index, buffer);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    VELKO_CLIENT_DIRECT(ClearRandomWriteTargets());
    Write<kGfxCmdClearRandomWriteTargets>();
}

// In direct mode the handle returned is the device's program. In serialized mode it is the address
// of a cell that is null until the worker has made the program, and the other compute calls pass
// that cell on.
void* GfxDeviceClient::CreateComputeProgram(const uint8_t* code, size_t size)
{
    MarkNotRecordable();
    if (!m_Serialize)
        return m_Real != nullptr ? m_Real->CreateComputeProgram(code, size) : nullptr;
    // The caller holds a cell that receives the program on the render thread.
    void** cell = new void*(nullptr);
    Write<kGfxCmdCreateComputeProgram>(cell, uint64_t(size), code);
    Submit();
    return cell;
}

void GfxDeviceClient::DestroyComputeProgram(void*& program)
{
    // The caller's variable is cleared before anything else, so the handle cannot be used a second
    // time.
    void* cell = program;
    program = nullptr;
    if (cell == nullptr)
        return;
    if (!m_Serialize)
    {
        if (m_Real != nullptr)
            m_Real->DestroyComputeProgram(cell);
        return;
    }
    Write<kGfxCmdDestroyComputeProgram>(cell);
}

void GfxDeviceClient::CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, void** buffers)
{
    // Direct mode leaves the creation to the device, or to the base class if there is none. The
    // serialized form has to give the caller handles at once.
    if (!m_Serialize)
    {
        if (m_Real != nullptr)
            m_Real->CreateComputeConstantBuffers(count, sizes, buffers);
        else
            GfxDevice::CreateComputeConstantBuffers(count, sizes, buffers);
        return;
    }
    Write<kGfxCmdCreateComputeConstantBuffers>(count,
                                               [&](uint32_t k)
                                               {
                                                   // Each cell holds the size until the render thread stores the buffer.
                                                   uintptr_t* cell = new uintptr_t(sizes[k]);
                                                   // The caller's array is filled from inside the
                                                   // callback, so every entry is set by the time Write
                                                   // returns, and later commands can name the cells
                                                   // before the buffers exist.
                                                   buffers[k] = cell;
                                                   return static_cast<void*>(cell);
                                               });
}

void GfxDeviceClient::DestroyComputeConstantBuffers(unsigned count, void** buffers)
{
    if (!m_Serialize)
    {
        if (m_Real != nullptr)
            m_Real->DestroyComputeConstantBuffers(count, buffers);
        return;
    }
    Write<kGfxCmdDestroyComputeConstantBuffers>(count,
                                                [&](uint32_t k)
                                                {
                                                    void* cell = buffers[k];
                                                    // Cleared in the caller's array while the command is
                                                    // written; the cell itself goes to the worker.
                                                    buffers[k] = nullptr;
                                                    return cell;
                                                });
}

void GfxDeviceClient::CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t typeFlags)
{
    VELKO_CLIENT_DIRECT(CreateComputeBuffer(id, count, stride, typeFlags));
    Write<kGfxCmdCreateComputeBuffer>(id, count, stride, typeFlags);
}

void GfxDeviceClient::DestroyComputeBuffer(ComputeBufferID id)
{
    VELKO_CLIENT_DIRECT(DestroyComputeBuffer(id));
    Write<kGfxCmdDestroyComputeBuffer>(id);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(unsigned count, void** buffers, uint32_t dirtyMask, const uint8_t* data,
                                                   const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints)
{
    VELKO_CLIENT_DIRECT(UpdateComputeConstantBuffers(count, buffers, dirtyMask, data, sizes, offsets, bindPoints));
    // Finds how many bytes of data are in use: the furthest end of any buffer's range. Offsets {0,
    // 256} with sizes {64, 32} give ends of 64 and 288, so 288 bytes are sent, including the gap
    // between the two.
    uint64_t dataSize = 0;
    for (unsigned i = 0; i < count; ++i)
        dataSize = offsets[i] + sizes[i] > dataSize ? uint64_t(offsets[i]) + sizes[i] : dataSize;
    // The command holds one entry for each buffer, with its handle, size, offset and bind point,
    // followed by the shared data block into which the offsets point.
    Write<kGfxCmdUpdateComputeConstantBuffers>(
        count, dirtyMask,
        [&](uint32_t k)
        { return std::tuple<void*, int32_t, int32_t, int32_t>(buffers[k], int32_t(sizes[k]), int32_t(offsets[k]), bindPoints[k]); },
        dataSize, data);
    Submit();
}

void GfxDeviceClient::UpdateComputeResources(unsigned textureCount, const ComputeTextureBinding* textures, unsigned samplerCount,
                                             const uint32_t* samplers, unsigned inBufferCount, const ComputeBufferBinding* inBuffers,
                                             unsigned outCount, const ComputeBufferBinding* outs)
{
    VELKO_CLIENT_DIRECT(UpdateComputeResources(textureCount, textures, samplerCount, samplers, inBufferCount, inBuffers, outCount, outs));
    // Four lists of differing length follow one another, each behind its own count, so any of them
    // may be empty.
    Write<kGfxCmdUpdateComputeResources>(
        textureCount, [&](uint32_t k) { return textures[k]; }, samplerCount, [&](uint32_t k) { return samplers[k]; }, inBufferCount,
        [&](uint32_t k) { return inBuffers[k]; }, outCount, [&](uint32_t k) { return outs[k]; });
}

void GfxDeviceClient::DispatchComputeProgram(void* program, int groupsX, int groupsY, int groupsZ)
{
    VELKO_CLIENT_DIRECT(DispatchComputeProgram(program, groupsX, groupsY, groupsZ));
    Write<kGfxCmdDispatchComputeProgram>(program, uint32_t(groupsX), uint32_t(groupsY), uint32_t(groupsZ));
}

void GfxDeviceClient::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    BeforeDrawCall();
    VELKO_CLIENT_DIRECT(DrawNullGeometry(topology, vertexCount, instanceCount));
    SendChangedBuiltins();
    Write<kGfxCmdDrawNullGeometry>(uint32_t(topology), uint32_t(vertexCount), uint32_t(instanceCount));
}

void GfxDeviceClient::DrawNullGeometryIndirect(int topology, ComputeBufferID arguments, uint32_t offset)
{
    // Indirect draws are handled like the others: surfaces are marked and built-ins sent first,
    // though the counts are known just to the argument buffer.
    BeforeDrawCall();
    VELKO_CLIENT_DIRECT(DrawNullGeometryIndirect(topology, arguments, offset));
    SendChangedBuiltins();
    Write<kGfxCmdDrawNullGeometryIndirect>(uint32_t(topology), uint64_t(arguments), offset);
}

void GfxDeviceClient::SetStereoTarget(int eye)
{
    VELKO_CLIENT_DIRECT(SetStereoTarget(eye));
    Write<kGfxCmdSetStereoTarget>(uint32_t(eye));
}

void GfxDeviceClient::VRDeviceHookA(uint32_t value)
{
    VELKO_CLIENT_DIRECT(VRDeviceHookA(value));
    Write<kGfxCmdForwardToVRDeviceA>(value);
}

void GfxDeviceClient::VRDeviceHookB(uint32_t value)
{
    VELKO_CLIENT_DIRECT(VRDeviceHookB(value));
    Write<kGfxCmdForwardToVRDeviceB>(value);
}

void GfxDeviceClient::VRDeviceHookC(uint32_t value)
{
    VELKO_CLIENT_DIRECT(VRDeviceHookC(value));
    Write<kGfxCmdForwardToVRDeviceC>(value);
}
#undef VELKO_CLIENT_DIRECT

// --- Dynamic vertex buffer ----------------------------------------------------------

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    // The object keeps a reference to this client and writes its commands through it, so it must
    // not outlive the client.
    return VELKO_NEW(ThreadedDynamicVBO, kMemGfxThread)(*this);
}

// Sends a filled chunk: the counts first, then the vertex bytes, then the indices. For 4 vertices
// with a stride of 24 and 6 indices that is 96 bytes and 12 bytes.
void GfxDeviceClient::WriteReleaseChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, int topology, const void* vertices,
                                        const uint16_t* indices)
{
    Write<kGfxCmdDynamicVBOReleaseChunk>(GfxCmdReleaseChunk{stride, vertexCount, indexCount, uint32_t(topology)});
    WriteGfxStreamedData(*m_Stream, vertices, size_t(vertexCount) * stride);
    // Without indices no second block is written, and the reader knows this from the indexCount in
    // the command.
    if (indexCount != 0)
        WriteGfxStreamedData(*m_Stream, indices, size_t(indexCount) * 2);
    Submit();
}

// Carries no geometry. It draws the chunk sent by the preceding WriteReleaseChunk, so the order of
// the two in the stream matters.
void GfxDeviceClient::WriteDrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration)
{
    BeforeDrawCall();
    SendChangedBuiltins();
    Write<kGfxCmdDynamicVBODrawChunk>(GfxCmdDrawChunk{channels, 0, declaration});
    Submit();
}

ThreadedDynamicVBO::~ThreadedDynamicVBO()
{
    FreeArrays();
}

// Resets pointers and limits along with freeing the memory, so a repeated call finds null pointers
// and no count can be accepted against arrays that are gone.
void ThreadedDynamicVBO::FreeArrays()
{
    VELKO_FREE(kMemGfxThread, m_Vertices);
    VELKO_FREE(kMemGfxThread, m_Indices);
    m_Vertices = nullptr;
    m_Indices = nullptr;
    m_MaxVertices = m_MaxIndices = 0;
}

// Starts a chunk: the caller fills the arrays returned, gives the used counts to ReleaseChunk and
// then calls DrawChunk. In serialized mode the arrays are main-thread memory, allocated for each
// chunk; otherwise they come from the real device.
bool ThreadedDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology, void** outVertices,
                                  uint16_t** outIndices)
{
    if (!m_Client.IsSerializing())
    {
        GfxDevice* real = m_Client.GetRealDevice();
        return real != nullptr && real->GetDynamicVBO().GetChunk(stride, maxVertices, maxIndices, topology, outVertices, outIndices);
    }
    // A chunk that was fetched but not released still has its arrays, which would leak here
    // without this call.
    FreeArrays();
    m_InsideChunk = true;
    m_Stride = stride;
    m_Topology = topology;
    m_MaxVertices = maxVertices;
    m_MaxIndices = maxIndices;
    // Both an output pointer and a limit above 0 are needed for an indexed chunk. ReleaseChunk
    // uses this to tell a chunk without indices from an indexed one that stayed empty.
    m_WantsIndices = outIndices != nullptr && maxIndices != 0;
    // The extra byte keeps the request above zero when stride or vertex count is 0. The product is
    // taken in size_t, so it does not wrap at 32 bits on a 64-bit platform.
    m_Vertices = static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(kMemGfxThread, size_t(stride) * maxVertices + 1, 32));
    *outVertices = m_Vertices;
    if (outIndices != nullptr)
    {
        // The caller gets null when it passed a pointer but asked for zero indices.
        m_Indices = m_WantsIndices ? static_cast<uint16_t*>(VELKO_MALLOC_ALIGNED(kMemGfxThread, size_t(maxIndices) * 2, 32)) : nullptr;
        *outIndices = m_Indices;
    }
    return true;
}

void ThreadedDynamicVBO::ReleaseChunk(uint32_t vertices, uint32_t indices)
{
    if (!m_Client.IsSerializing())
    {
        if (GfxDevice* real = m_Client.GetRealDevice())
            real->GetDynamicVBO().ReleaseChunk(vertices, indices);
        return;
    }
    // A release without an open chunk is ignored, so the same chunk is not sent twice.
    if (!m_InsideChunk)
        return;
    m_InsideChunk = false;
    // Counts beyond what GetChunk reserved would send bytes from past the
    // arrays: they are clamped to the reservation.
    if (vertices > m_MaxVertices)
        vertices = m_MaxVertices;
    if (indices > m_MaxIndices)
        indices = m_MaxIndices;
    // An indexed chunk with no indices has nothing to draw, even with 4 vertices in it, while a
    // chunk without indices needs the vertices alone. The result also decides whether DrawChunk
    // writes a command.
    m_LastDrawable = vertices != 0 && !(m_WantsIndices && indices == 0);
    m_LastVertexCount = vertices;
    m_LastIndexCount = m_WantsIndices ? indices : 0;
    if (m_LastDrawable)
        m_Client.WriteReleaseChunk(m_Stride, m_LastVertexCount, m_LastIndexCount, m_Topology, m_Vertices, m_Indices);
    // The arrays are freed as soon as their bytes have been written to the stream, so pointers
    // from GetChunk are invalid after this call.
    FreeArrays();
}

void ThreadedDynamicVBO::DrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration)
{
    if (!m_Client.IsSerializing())
    {
        if (GfxDevice* real = m_Client.GetRealDevice())
            real->GetDynamicVBO().DrawChunk(channels, declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->device
                                                                             : nullptr);
        return;
    }
    // Skips the draw when the last release sent nothing; otherwise the worker would draw an older
    // chunk. The flag stays as it is until the next release, so one chunk can be drawn several
    // times.
    if (!m_LastDrawable)
        return;
    m_Client.WriteDrawChunk(channels, declaration);
}

// --- Creation -----------------------------------------------------------------------

GfxDevice* CreateClientGfxDevice(int renderer, uint32_t flags)
{
    // The caller wants no client at all here, so the threading mode is left as it is.
    if ((flags & kGfxClientRealDeviceOnly) != 0)
        return CreateRealGfxDevice(renderer);
    const bool threaded = (flags & kGfxClientThreaded) != 0;
    PrintConsole("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    // Mode 1 is set for a threaded client and 2 for one that forwards its calls. A failed start
    // sets it back to 0.
    SetGfxThreadingMode(threaded ? 1 : 2);
    const bool noWorker = (flags & kGfxClientNoWorker) != 0;
    GfxDeviceClient* client = VELKO_NEW(GfxDeviceClient, kMemGfxDevice)(threaded, noWorker);
    // Returned without a real device; one can be connected later through StartWorkerWith if the
    // client has a worker by then.
    if (noWorker)
        return client;
    // The render thread is started for a threaded client unless the flags forbid it. A threaded
    // client without a thread still writes commands, which SubmitAndWait then runs on the caller's
    // thread.
    if (!client->StartWorker(renderer, (flags & kGfxClientRealDeviceFlag) != 0, threaded && (flags & kGfxClientNoThread) == 0))
    {
        SetGfxThreadingMode(0);
        VELKO_DELETE(client, kMemGfxDevice);
        return nullptr;
    }
    GfxDevice* real = client->GetRealDevice();
    // The render thread may already be running and own the device, so ownership is taken before
    // the device is told that it has been created, and given back afterwards.
    client->AcquireThreadOwnership();
    if (GfxThreadableDevice* threadable = real->GetThreadableDevice())
        threadable->OnRealDeviceCreated(false);
    client->ReleaseThreadOwnership();
    return client;
}

// --- Display lists ----------------------------------------------------------------

static_assert(sizeof(GfxFogParams) == kGfxFogRecordSize, "the fog record a list keeps is the fog command's block");

void GfxPatchArrays::Clear()
{
    for (std::vector<GfxPatch>& array : values)
        array.clear();
    textures.clear();
}

namespace
{
// Indexed by GfxPatchKind in the order float, vector, matrix, pointer. Size computation, writing
// and reading all use this table, which keeps them in agreement.
constexpr uint32_t kPatchValueSize[kGfxPatchKindCount] = {4, 16, 64, sizeof(void*)};
// The texture binding's bytes a patch refreshes: the texture, the mip bias
// and the dimension.
constexpr uint32_t kPatchTextureBytes = 13;

// A pointer value is kept by a block as a two-slot property (AddTexture).
const float* FindPointerProperty(const PropertyBlock& sheet, int name)
{
    // Compares the shape as well as the name, so a float or vector that happens to have the same
    // name is not read as a pointer. The result is the address of the first of two floats, whose 8
    // bytes hold the pointer value.
    const PropertyBlock::Property* properties = sheet.GetProperties();
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
        if (properties[i].name == name && properties[i].rows == 1 && properties[i].cols == 1 && properties[i].arraySize == 2)
            return &sheet.GetValues()[size_t(properties[i].offset)];
    return nullptr;
}

// Finds the value a patch has at this moment. The source's address comes first, then the name in
// the property block, then a default; the block is not consulted when there is a source. The
// source must still be alive whenever the list is played.
void CurrentPatchValue(GfxPatchKind kind, const GfxPatch& patch, const PropertyBlock* sheet, void* out)
{
    const uint32_t size = kPatchValueSize[kind];
    if (patch.source != nullptr)
    {
        std::memcpy(out, patch.source, size);
        return;
    }
    const float* found = nullptr;
    if (sheet != nullptr)
    {
        if (kind == kGfxPatchFloat)
            found = sheet->FindFloat(patch.nameId);
        else if (kind == kGfxPatchVector)
            found = sheet->FindVector(patch.nameId);
        else if (kind == kGfxPatchMatrix)
            found = sheet->FindProperty(patch.nameId, 4, 4);
        else
            found = FindPointerProperty(*sheet, patch.nameId);
    }
    // The size comes from the kind, so for a pointer both float slots are copied as raw bytes.
    if (found != nullptr)
        std::memcpy(out, found, size);
    else if (kind == kGfxPatchMatrix)
    {
        // A missing matrix plays as the identity; anything else as zero.
        Matrix4x4f identity;
        identity.SetIdentity();
        std::memcpy(out, &identity, size);
    }
    else
        std::memset(out, 0, size);
}
} // namespace

// Adds up the bytes the values take in the stream, with 16 for each texture: two floats, a matrix
// and a texture make 8 + 64 + 16 = 88. Padding for alignment is not counted.
uint32_t GfxPatchArrays::StreamedSize() const
{
    uint32_t size = 0;
    for (int kind = 0; kind < kGfxPatchKindCount; ++kind)
        size += uint32_t(values[kind].size()) * kPatchValueSize[kind];
    return size + uint32_t(textures.size()) * 16;
}

// Evaluates all patches of a list. With atOffsets the values go straight into a copy of the
// recorded bytes and stream may be null; without it they are appended to the stream for
// ReadGfxPatchValues. The order is floats, vectors, matrices, textures, pointers and must be the
// same in both functions, since the stream holds no markers.
void WriteGfxPatchValues(const GfxPatchArrays& patches, const PropertyBlock* sheet, ThreadedCommandStream* stream, uint8_t* atOffsets)
{
    // Large enough for the biggest kind, a matrix of 64 bytes, and aligned so that any kind can be
    // placed in it.
    alignas(16) uint8_t value[64];
    auto put = [&](GfxPatchKind kind, const GfxPatch& patch, uint32_t alignment)
    {
        CurrentPatchValue(kind, patch, sheet, value);
        if (atOffsets != nullptr)
            std::memcpy(atOffsets + patch.offset, value, kPatchValueSize[kind]);
        else
            std::memcpy(stream->GetWriteDataPointer(kPatchValueSize[kind], alignment), value, kPatchValueSize[kind]);
    };
    for (const GfxPatch& patch : patches.values[kGfxPatchFloat])
        put(kGfxPatchFloat, patch, 4);
    for (const GfxPatch& patch : patches.values[kGfxPatchVector])
        put(kGfxPatchVector, patch, 4);
    for (const GfxPatch& patch : patches.values[kGfxPatchMatrix])
        put(kGfxPatchMatrix, patch, 4);
    for (const GfxTexturePatch& patch : patches.textures)
    {
        TextureBinding resolved;
        patch.resolve(patch.source, resolved);
        uint8_t binding[16] = {};
        // 13 bytes of the binding are refreshed and the last 3 of the 16 are sent as zero. Written
        // in place, those 3 bytes keep what was recorded.
        std::memcpy(binding, &resolved, kPatchTextureBytes);
        if (atOffsets != nullptr)
            std::memcpy(atOffsets + patch.offset, binding, kPatchTextureBytes);
        else
            std::memcpy(stream->GetWriteDataPointer(16, 8), binding, 16);
    }
    // Pointers come last and are aligned to 8, where the values before the textures need just 4.
    for (const GfxPatch& patch : patches.values[kGfxPatchPointer])
        put(kGfxPatchPointer, patch, 8);
}

// Counterpart of WriteGfxPatchValues on the reading side: takes the values from the stream in the
// same order and puts each at its offset in buffer. It has to be given the same patches, with the
// same sizes and alignments, or every later read from the stream is shifted.
void ReadGfxPatchValues(const GfxPatchArrays& patches, ThreadedCommandStream& stream, uint8_t* buffer)
{
    auto take = [&](GfxPatchKind kind, const GfxPatch& patch, uint32_t alignment)
    { std::memcpy(buffer + patch.offset, stream.GetReadDataPointer(kPatchValueSize[kind], alignment), kPatchValueSize[kind]); };
    for (const GfxPatch& patch : patches.values[kGfxPatchFloat])
        take(kGfxPatchFloat, patch, 4);
    for (const GfxPatch& patch : patches.values[kGfxPatchVector])
        take(kGfxPatchVector, patch, 4);
    for (const GfxPatch& patch : patches.values[kGfxPatchMatrix])
        take(kGfxPatchMatrix, patch, 4);
    // Takes the full 16 bytes, as written, but copies 13, so the rest of the recorded binding is
    // left as it was.
    for (const GfxTexturePatch& patch : patches.textures)
        std::memcpy(buffer + patch.offset, stream.GetReadDataPointer(16, 8), kPatchTextureBytes);
    for (const GfxPatch& patch : patches.values[kGfxPatchPointer])
        take(kGfxPatchPointer, patch, 8);
}

// Makes a list of its own from the finished recording: the bytes and patches are copied, so the
// recording stream and context can be reset right after. The list also takes over the references
// to the lists it calls.
ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, uint32_t size, const GfxRecordingContext& recorded,
                                         std::vector<ThreadedDisplayList*> called)
    : m_Client(client), m_Bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size), m_Patches(recorded.patches),
      m_FogOffset(recorded.fogOffset), m_StageFlagsValid(recorded.stageFlagsValid), m_ExtraStencilRefBits(recorded.extraStencilRefBits),
      m_Called(std::move(called))
{
    std::memcpy(m_StageFlags, recorded.stageFlags, sizeof m_StageFlags);
    // Without a complete fog block there is no fog state to keep. The special values -1 and -2 are
    // passed on as they are; an offset whose block would reach past the end becomes -1.
    if (recorded.fogOffset < 0 || uint32_t(recorded.fogOffset) + kGfxFogRecordSize > size)
    {
        m_FogOffset = recorded.fogOffset < 0 ? recorded.fogOffset : -1;
        return;
    }
    // The fog record as state of its own, with the patches inside it.
    const uint32_t fog = uint32_t(recorded.fogOffset);
    std::memcpy(m_State, m_Bytes.data() + fog, kGfxFogRecordSize);
    // From here on 0 says that m_State holds a fog block. Its place in the recorded bytes is no
    // longer needed.
    m_FogOffset = 0;
    // Picks the patches that fall within the fog block and shifts them to its start: with the
    // block at 200, a patch at 216 becomes one at 16. CallDisplayList can then work out the fog of
    // a play without going through the recorded bytes.
    for (int kind = 0; kind < kGfxPatchKindCount; ++kind)
        for (GfxPatch patch : recorded.patches.values[kind])
            if (patch.offset >= fog && patch.offset < fog + kGfxFogRecordSize)
            {
                patch.offset -= fog;
                m_StatePatches.values[kind].push_back(patch);
            }
}

// Gives back the references that CallDisplayList took when these lists were called during the
// recording.
ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* list : m_Called)
        SharedObjectRelease(list, kMemGfxThread);
}

void ThreadedDisplayList::Call(const PropertyBlock* sheet)
{
    m_Client.CallDisplayList(*this, sheet);
}

// Directs all commands into the recording stream until EndRecording. Returns false if a recording
// is already open, as there is one recording stream and one context for it, or if there is no
// worker to play the list.
bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth != 0 || m_Worker == nullptr)
        return false;
    m_RecordingDepth = 1;
    m_IsRecording = true;
    GfxRecordingContext& context = m_Contexts[1];
    // The recording starts with the stage flags in force outside, so IsShaderActive keeps giving
    // sensible answers. They are marked as not valid until the list sets programs itself, and a
    // list that sets none leaves the client's flags alone.
    std::memcpy(context.stageFlags, m_Contexts[0].stageFlags, sizeof context.stageFlags);
    context.stageFlagsValid = false;
    context.extraStencilRefBits = 0;
    m_CurrentContext = 1;
    m_Stream = m_RecordingStream;
    // Forced on even for a client that forwards its calls, because recording works by writing
    // commands. EndRecording works out the proper value again.
    m_Serialize = true;
    return true;
}

// Turns the recording into a list, restores the normal stream and plays the list once, since
// nothing recorded has reached the device yet. Returns true if the list may be kept; the caller
// then owns the reference in outList.
bool GfxDeviceClient::EndRecording(GfxDisplayList** outList, const PropertyBlock* sheet)
{
    if (outList != nullptr)
        *outList = nullptr;
    if (m_RecordingDepth == 0)
        return false;
    // The recorded bytes need an end of their own, because the player has no other sign of where
    // the list stops.
    Write<kGfxCmdEndOfDisplayList>();
    GfxRecordingContext& context = m_Contexts[1];
    // Read before the context is reset below, as it is needed after the play.
    const bool notRecordable = context.notRecordable;
    ThreadedDisplayList* list = VELKO_NEW(ThreadedDisplayList, kMemGfxThread)(
        *this, m_RecordingStream->GetBuffer(), m_RecordingStream->GetAllocatedSize(), context, std::move(m_RecordedCalls));
    // The vector was moved from; clearing it gives the next recording a known empty start.
    m_RecordedCalls.clear();
    m_RecordingStream->ResetGrowable();
    context.patches.Clear();
    context.notRecordable = false;
    context.stageFlagsValid = false;
    std::memset(context.stageFlags, 0, sizeof context.stageFlags);
    context.fogOffset = -1;
    m_RecordingDepth = 0;
    m_IsRecording = false;
    // Serializing resumes for a threaded client, unless the main thread still holds the device. An
    // unthreaded client goes back to direct calls.
    m_Serialize = m_Threaded && m_OwnershipDepth == 0;
    m_CurrentContext = 0;
    m_Stream = m_RingStream;
    // What was recorded runs once now.
    list->Call(sheet);
    // The list has been played, so its effect is there, but it cannot be repeated. Releasing it is
    // fine while its call is still in the ring, because the call holds a reference.
    if (notRecordable)
    {
        SharedObjectRelease(list, kMemGfxThread);
        return false;
    }
    if (outList != nullptr)
        *outList = list;
    else
        SharedObjectRelease(list, kMemGfxThread);
    return true;
}

// Plays a list with the values that sheet and the patch sources give now, and then brings the
// client's cached state to where the list leaves the device. Without a worker nothing happens.
void GfxDeviceClient::CallDisplayList(ThreadedDisplayList& list, const PropertyBlock* sheet)
{
    if (m_Worker == nullptr)
        return;
    if (m_Serialize)
    {
        // A list being recorded holds the lists it calls; a call in the ring
        // holds its list until the render thread has entered it. The
        // patched values travel behind the call.
        list.AddRef();
        if (m_RecordingDepth != 0)
            m_RecordedCalls.push_back(&list);
        Write<kGfxCmdCallDisplayList>(&list);
        WriteGfxPatchValues(list.GetPatches(), sheet, m_Stream, nullptr);
    }
    else
    {
        // Without a render thread the worker plays the list here and now.
        WriteGfxPatchValues(list.GetPatches(), sheet, nullptr, list.GetMutableBytes());
        // The patched values have just been written into the list's own bytes, so they must be in
        // place before this call and stay there until the next play overwrites them.
        m_Worker->PlayDisplayList(list);
    }
    // What the list left set, as the render thread will have it.
    WriteGfxPatchValues(list.GetStatePatches(), sheet, nullptr, list.GetStateBuffer());
    // -2 says the list ended with fog off, 0 that it left a fog block in its state buffer, whose
    // patches have been filled in above. For -1 the client's fog is left as it was.
    if (list.GetFogOffset() == -2)
    {
        m_FogParams.mode = 0;
        m_FogParams.density = 0.0f;
    }
    else if (list.GetFogOffset() >= 0)
        std::memcpy(&m_FogParams, list.GetStateBuffer(), sizeof(GfxFogParams));
    // Copied when the list has set programs of its own. The target is the current context, so a
    // list called during a recording passes its stages on to the outer list.
    if (list.HasStageFlags())
        std::memcpy(m_Contexts[m_CurrentContext].stageFlags, list.GetStageFlags(), sizeof(bool) * kShaderTypeCount);
    SetStencilRefBits(list.GetExtraStencilRefBits());
}

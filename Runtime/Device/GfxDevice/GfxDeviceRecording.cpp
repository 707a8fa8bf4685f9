/*
 * Implements a graphics device in plain memory: many calls store a value for a getter and pass one
 * text line to RecordCall, which keeps it when logging is on. State descriptions go through
 * Intern, so the setters can drop a repeated state by comparing pointers. Buffers are byte
 * vectors, created render surfaces are small records owned through m_Surfaces, and draws add to
 * the statistics without producing pixels. Clear keeps its colour, which CaptureScreenshot later
 * paints over the whole picture. InvalidateState puts the state at a known start, both in the
 * constructor and after a loss that was recovered from.
 */
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/TextureCombiner.h"

#include <cstring>

// The concrete type behind the index buffer handles of this device. The update and write calls
// cast to it without a check, so they must be given a buffer that came from CreateIndexBuffer.
struct GfxDeviceRecording::MemoryIndexBuffer : IndexBuffer
{
    std::vector<uint8_t> data;
};
struct GfxDeviceRecording::MemoryVertexBuffer : VertexBuffer
{
    std::vector<uint8_t> data;
};

namespace
{
// Replaces the whole contents: the vector is zeroed at the new size first, so with null data the
// buffer reads as zeros and keeps nothing of what it held. A pointer from an earlier
// BeginMemoryWrite must not be used after this, as the vector may have moved.
template <typename Buffer>
void UpdateMemory(Buffer* buffer, int usage, int value, int size, const void* data)
{
    buffer->usageMode = usage;
    buffer->updateValue = value;
    buffer->size = size;
    // A negative size would become a huge size_t, so it is taken as 0 and leaves the vector empty.
    buffer->data.assign(static_cast<size_t>(size > 0 ? size : 0), 0);
    if (data != nullptr && size > 0)
        memcpy(buffer->data.data(), data, size);
}

// Returns a pointer straight into the buffer's vector, or null when the range does not fit.
template <typename Buffer>
void* BeginMemoryWrite(Buffer* buffer, int offset, int size)
{
    // Size 0 asks for the whole buffer, which fits only from offset 0: with 64 bytes, offset 16
    // and size 0 become 16 + 64 = 80, past the end, and the result is null.
    if (size == 0)
        size = buffer->size;
    if (offset < 0 || size < 0 || offset + size > static_cast<int>(buffer->data.size()))
        return nullptr;
    return buffer->data.data() + offset;
}

// Gives equal descriptions the same object, which is what lets the setters compare pointers
// instead of contents. The map owns the object and nothing here removes entries, so the raw
// pointer stays good as long as the map does. Keys compare by bytes: slope biases of 0.0f and
// -0.0f are equal as numbers but make two raster states.
template <typename Map, typename Object, typename Key>
Object* Intern(Map& map, const Key& desc)
{
    auto it = map.find(desc);
    if (it != map.end())
        return it->second.get();
    Object* object = new Object();
    object->sourceState = desc;
    map.emplace(desc, std::unique_ptr<Object>(object));
    return object;
}
} // namespace

GfxDeviceRecording::GfxDeviceRecording(bool logCalls) : m_LogCalls(logCalls)
{
    m_Renderer = kGfxRendererNull;
    m_IsGLDevice = false;
    // Surfaces start out as colour, so the depth one has to be marked.
    m_BackDepth.isColor = 0;
    // The back buffer surfaces are members of the device, not entries of m_Surfaces, so nothing
    // ever deletes them on their own.
    m_BackBufferColorSurface = &m_BackColor;
    m_BackBufferDepthSurface = &m_BackDepth;
    m_Targets.color[0] = &m_BackColor;
    m_Targets.depth = &m_BackDepth;
    m_Targets.colorCount = 1;
    InvalidateState();
    // InvalidateState has just recorded itself; clearing here gives a new device an empty log.
    m_Log.clear();
}

GfxDeviceRecording::~GfxDeviceRecording()
{
    // Has to run here: by the time a base destructor runs, the maps, the log and the overrides of
    // this class are gone.
    ReleaseOwnedResources();
    // Frees the surfaces that callers did not destroy themselves.
    for (RenderSurfaceBase* surface : m_Surfaces)
        delete surface;
}

// Callers build the text before the call, so it is built even when logging is off.
void GfxDeviceRecording::RecordCall(const std::string& line)
{
    if (m_LogCalls)
        m_Log.push_back(line);
}

// Matches by prefix, not by whole line: "SetLight 1" also counts "SetLight 12", and an empty
// prefix counts every line.
int GfxDeviceRecording::CountLogged(const std::string& prefix) const
{
    int count = 0;
    for (const std::string& line : m_Log)
        if (line.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

// Cannot fall below 4 after construction, since InvalidateState interns one state of each kind and
// entries are not removed.
size_t GfxDeviceRecording::GetInternedStateCount() const
{
    return m_BlendStates.size() + m_DepthStates.size() + m_StencilStates.size() + m_RasterStates.size();
}

// Repeated calls find the same interned objects again, so they do not make the maps grow.
void GfxDeviceRecording::InvalidateState()
{
    GfxDevice::InvalidateState();
    RecordCall("InvalidateState");
    m_Blend = CreateBlendState(GfxBlendDesc());
    // The depth state differs from the description's own defaults, which are depth write on and
    // kFuncLess.
    GfxDepthDesc depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncDisabled;
    m_Depth = CreateDepthState(depth);
    m_Stencil = CreateStencilState(GfxStencilDesc());
    m_Raster = CreateRasterState(GfxRasterDesc());
    // The reference values of -1 differ from ordinary ones, so the first SetBlendState or
    // SetStencilState with a reference of 0 is recorded even if its state is the default one.
    // Raster and depth have no such value: setting their current state right after this is dropped
    // as a repeat.
    m_AlphaRef = -1.0f;
    m_StencilRef = -1;
}

void GfxDeviceRecording::Clear(uint32_t clearFlags, const ColorRGBAf& color, float, int)
{
    m_ClearColor = color;
    RecordCall("Clear " + std::to_string(clearFlags));
}

DeviceBlendState* GfxDeviceRecording::CreateBlendState(const GfxBlendDesc& desc)
{
    return Intern<decltype(m_BlendStates), DeviceBlendState>(m_BlendStates, desc);
}
DeviceDepthState* GfxDeviceRecording::CreateDepthState(const GfxDepthDesc& desc)
{
    return Intern<decltype(m_DepthStates), DeviceDepthState>(m_DepthStates, desc);
}
DeviceStencilState* GfxDeviceRecording::CreateStencilState(const GfxStencilDesc& desc)
{
    return Intern<decltype(m_StencilStates), DeviceStencilState>(m_StencilStates, desc);
}
DeviceRasterState* GfxDeviceRecording::CreateRasterState(const GfxRasterDesc& desc)
{
    return Intern<decltype(m_RasterStates), DeviceRasterState>(m_RasterStates, desc);
}

// Dropped only when both the pointer and the reference value repeat; a new alphaRef with the same
// state is a change and is recorded.
void GfxDeviceRecording::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (state == m_Blend && alphaRef == m_AlphaRef)
        return;
    m_Blend = state;
    m_AlphaRef = alphaRef;
    RecordCall("SetBlendState");
}

// Applies the global depth bias and the forced cull mode on top of the requested state, then
// interns the result. m_Raster therefore may not be the pointer passed in, and the repeat check
// has to use the final state.
void GfxDeviceRecording::SetRasterState(const DeviceRasterState* state)
{
    if (state == nullptr)
        state = m_Raster;
    GfxRasterDesc desc = state->sourceState;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
    {
        // The cast cuts the fraction off: a global bias of 2.7 on a state with bias 1 gives 3. The
        // slope bias keeps its fraction.
        desc.depthBias += static_cast<int32_t>(m_GlobalDepthBias);
        desc.slopeScaledDepthBias += m_GlobalSlopeDepthBias;
    }
    // -1 means that no cull mode is forced and the state's own one stands.
    if (m_ForcedCullMode != -1)
        desc.cullMode = m_ForcedCullMode;
    const DeviceRasterState* effective = CreateRasterState(desc);
    if (effective == m_Raster)
        return;
    m_Raster = effective;
    RecordCall("SetRasterState");
}

void GfxDeviceRecording::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_Depth)
        return;
    m_Depth = state;
    RecordCall("SetDepthState");
}

void GfxDeviceRecording::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_Stencil && stencilRef == m_StencilRef)
        return;
    m_Stencil = state;
    m_StencilRef = stencilRef;
    RecordCall("SetStencilState");
}

void GfxDeviceRecording::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    RecordCall(enable ? "SetSRGBWrite on" : "SetSRGBWrite off");
}

void GfxDeviceRecording::SetRevertBackfacing(bool enable)
{
    m_UserBackfaceMode = enable;
    RecordCall("SetRevertBackfacing");
}

// Takes effect at the next SetRasterState; the current raster state is left as it is.
void GfxDeviceRecording::SetForcedCullMode(int cullMode)
{
    if (cullMode == m_ForcedCullMode)
        return;
    m_ForcedCullMode = cullMode;
    RecordCall("SetForcedCullMode " + std::to_string(cullMode));
}

void GfxDeviceRecording::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_WorldViewDirty = true;
    RecordCall("SetWorldMatrix");
}

// Also resets the world matrix to identity, so callers must set the view first and the world after
// it. In the other order the world matrix is lost.
void GfxDeviceRecording::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    m_BuiltinMatrices[kShaderMatView] = matrix;
    m_World.SetIdentity();
    m_WorldViewDirty = true;
    RecordCall("SetViewMatrix");
}

void GfxDeviceRecording::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_BuiltinMatrices[kShaderMatProj] = matrix;
    RecordCall("SetProjectionMatrix");
}

// Multiplies view by world only when one of them was set since the last call. The reference is to
// a member, so its contents change once a later call recomputes it.
const Matrix4x4f& GfxDeviceRecording::GetWorldViewMatrix()
{
    if (m_WorldViewDirty)
    {
        MultiplyMatrices4x4(m_View, m_World, m_WorldView);
        m_WorldViewDirty = false;
    }
    return m_WorldView;
}

void GfxDeviceRecording::SetInvertWinding(bool invert)
{
    m_InvertWinding = invert;
    RecordCall(invert ? "SetInvertWinding on" : "SetInvertWinding off");
}

void GfxDeviceRecording::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    RecordCall("EnableFog " + std::to_string(fog.mode));
}

// Clears mode and density only; colour, start and end keep their last values. The call is recorded
// even when fog was already off.
void GfxDeviceRecording::DisableFog()
{
    if (m_FogParams.mode != 0)
    {
        m_FogParams.mode = 0;
        m_FogParams.density = 0.0f;
    }
    RecordCall("DisableFog");
}

void GfxDeviceRecording::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    RecordCall("SetViewport");
}

// Setting a rectangle also turns the scissor on; DisableScissor turns it off but keeps the
// rectangle.
void GfxDeviceRecording::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
    RecordCall("SetScissorRect");
}

void GfxDeviceRecording::DisableScissor()
{
    m_ScissorEnabled = false;
    RecordCall("DisableScissor");
}

// Only the shader type, unit and texture reach the log: texture 42 on unit 3 of the fragment
// shader gives "SetTexture 2 3 42".
void GfxDeviceRecording::SetTexture(ShaderType shaderType, int unit, int, TextureID texture, TextureDimension, float)
{
    RecordCall("SetTexture " + std::to_string(shaderType) + " " + std::to_string(unit) + " " + std::to_string(texture));
}

GfxTextureCombiners* GfxDeviceRecording::CreateTextureCombiners(int stageCount, const GfxTextureStage* stages, bool, bool)
{
    RecordCall("CreateTextureCombiners stages=" + std::to_string(stageCount));
    return NewTextureCombiners(stageCount, stages);
}

void GfxDeviceRecording::DeleteTextureCombiners(GfxTextureCombiners*& combiners)
{
    RecordCall("DeleteTextureCombiners");
    FreeTextureCombiners(combiners);
}

void GfxDeviceRecording::SetTextureCombiners(GfxTextureCombiners* combiners, const TextureBinding*, const Vector4f*, const ColorRGBAf*)
{
    // Null combiners are accepted and recorded as stages=0.
    RecordCall("SetTextureCombiners stages=" + std::to_string(combiners != nullptr ? combiners->stageCount : 0));
}

void GfxDeviceRecording::DestroySubProgram(Tintwork::SubProgram* subProgram)
{
    if (subProgram == nullptr)
        return;
    RecordCall("DestroySubProgram");
    DestroySubProgramObject(subProgram);
}

void GfxDeviceRecording::ApplyPropertyBlock(const PropertyBlock&)
{
    RecordCall("ApplyPropertyBlock");
}

void GfxDeviceRecording::SetLight(int light, const GfxVertexLight& data)
{
    SetLightHelper(light, data);
    RecordCall("SetLight " + std::to_string(light));
}

void GfxDeviceRecording::SetAmbient(const ColorRGBAf& color)
{
    m_BuiltinVectors[kShaderVecLightModelAmbient] = Vector4f(color.r, color.g, color.b, color.a);
}

IndexBuffer* GfxDeviceRecording::CreateIndexBuffer()
{
    MemoryIndexBuffer* buffer = new MemoryIndexBuffer();
    // The flag picks the list of live buffers, true for index and false for vertex. The matching
    // UnlinkBuffer must pass the same value.
    LinkBuffer(buffer, true);
    return buffer;
}

void GfxDeviceRecording::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int value, int size, const void* data)
{
    UpdateMemory(static_cast<MemoryIndexBuffer*>(buffer), usage, value, size, data);
}

void* GfxDeviceRecording::BeginIndexBufferWrite(IndexBuffer* buffer, int offset, int size)
{
    return BeginMemoryWrite(static_cast<MemoryIndexBuffer*>(buffer), offset, size);
}

// Nothing to copy back, as BeginIndexBufferWrite handed out the buffer's own memory.
void GfxDeviceRecording::EndIndexBufferWrite(IndexBuffer*, int) {}

// Null is ignored. The buffer has to leave the list before it is deleted, or the list would keep a
// dangling link.
void GfxDeviceRecording::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer, true);
    delete static_cast<MemoryIndexBuffer*>(buffer);
}

VertexBuffer* GfxDeviceRecording::CreateVertexBuffer()
{
    MemoryVertexBuffer* buffer = new MemoryVertexBuffer();
    LinkBuffer(buffer, false);
    return buffer;
}

void GfxDeviceRecording::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int value, int size, const void* data)
{
    UpdateMemory(static_cast<MemoryVertexBuffer*>(buffer), usage, value, size, data);
}

void* GfxDeviceRecording::BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size)
{
    return BeginMemoryWrite(static_cast<MemoryVertexBuffer*>(buffer), offset, size);
}

void GfxDeviceRecording::EndVertexBufferWrite(VertexBuffer*, int) {}

void GfxDeviceRecording::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer, false);
    delete static_cast<MemoryVertexBuffer*>(buffer);
}

VertexDeclaration* GfxDeviceRecording::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    return m_Declarations.GetVertexDeclaration(layout);
}

// Counts the draw without reading any buffer contents. Without a declaration nothing is counted or
// recorded; with zero ranges the line is recorded but the statistics stay the same.
void GfxDeviceRecording::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource*, int, const DrawBuffersRange* ranges,
                                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns&)
{
    if (declaration == nullptr)
        return;
    for (int i = 0; i < rangeCount; ++i)
    {
        // One operation per call however many ranges it has: three ranges add 1 operation and 3
        // draw calls.
        if (i == 0)
            m_Stats.AddDrawOperation();
        const DrawBuffersRange& range = ranges[i];
        // Primitives come from the indices if there are any, otherwise from the vertices. A
        // triangle range with 36 indices and 24 vertices adds 12 primitives and 24 vertices.
        const int count = indexBuffer != nullptr ? range.indexCount : range.vertexCount;
        m_Stats.AddDrawCall(range.topology, static_cast<uint32_t>(count), static_cast<uint32_t>(range.vertexCount));
    }
    RecordCall("DrawBuffers ranges=" + std::to_string(rangeCount));
}

RenderSurfaceHandle GfxDeviceRecording::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int,
                                                                 TextureDimension, int, uint32_t)
{
    RenderSurfaceBase* surface = new RenderSurfaceBase();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    // From here the device owns the surface, until DestroyRenderSurface or the destructor deletes
    // it.
    m_Surfaces.insert(surface);
    RecordCall("CreateRenderColorSurface");
    return surface;
}

RenderSurfaceHandle GfxDeviceRecording::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                                 TextureDimension, int, uint32_t)
{
    RenderSurfaceBase* surface = new RenderSurfaceBase();
    surface->isColor = 0;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    m_Surfaces.insert(surface);
    RecordCall("CreateRenderDepthSurface");
    return surface;
}

// Deletes only what m_Surfaces holds, so a null handle or a back buffer surface is merely set to
// null in the caller.
void GfxDeviceRecording::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    if (m_Surfaces.erase(handle) != 0)
        delete handle;
    handle = nullptr;
    RecordCall("DestroyRenderSurface");
}

void GfxDeviceRecording::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Load and store actions are not compared, so a setup that differs only in them is not stored,
    // counted or recorded.
    if (setup.SameTargets(m_Targets))
        return;
    m_Targets = setup;
    // Counted in the frame statistics of the device that GetRealGfxDevice returns, whereas
    // DrawBuffers counts in m_Stats.
    GetRealGfxDevice().GetFrameStats().AddRenderTargetChange();
    RecordCall("SetRenderTargets");
}

void GfxDeviceRecording::DiscardContents(RenderSurfaceHandle& handle)
{
    if (handle != nullptr)
        handle->loadAction = 2;
    RecordCall("DiscardContents");
}

// Any index outside 0 to 7 gives null. The index is not held against colorCount, so a slot past
// the count returns whatever the setup had there.
RenderSurfaceHandle GfxDeviceRecording::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxColorRenderTargets ? m_Targets.color[index] : nullptr;
}

void GfxDeviceRecording::UploadTexture2D(TextureID texture, TextureDimension, const uint8_t*, int, int width, int height, int, int,
                                         uint32_t, int, int)
{
    RecordCall("UploadTexture2D " + std::to_string(texture) + " " + std::to_string(width) + "x" + std::to_string(height));
}

// The line holds texture, mip level, position and size, as in "UploadTextureSubData2D 7 1 16,32
// 64x64"; the pixels are not read.
void GfxDeviceRecording::UploadTextureSubData2D(TextureID texture, const uint8_t*, int, int mipLevel, int x, int y, int width,
                                                int height, int, int)
{
    RecordCall("UploadTextureSubData2D " + std::to_string(texture) + " " + std::to_string(mipLevel) + " " + std::to_string(x) + "," +
               std::to_string(y) + " " + std::to_string(width) + "x" + std::to_string(height));
}

void GfxDeviceRecording::DeleteTexture(TextureID texture)
{
    RecordCall("DeleteTexture " + std::to_string(texture));
}

void GfxDeviceRecording::BeginFrame()
{
    m_InsideFrame = true;
    RecordCall("BeginFrame");
}

void GfxDeviceRecording::EndFrame()
{
    m_InsideFrame = false;
    RecordCall("EndFrame");
}

void GfxDeviceRecording::PresentFrame()
{
    ++m_PresentCount;
    RecordCall("PresentFrame");
}

// The outcome is whatever SetRecovers chose. On success the device is valid again with its state
// reset, and the log shows "HandleInvalidState" followed by "InvalidateState". On failure it stays
// invalid.
bool GfxDeviceRecording::HandleInvalidState()
{
    RecordCall("HandleInvalidState");
    m_Valid = m_Recovers;
    if (m_Valid)
        InvalidateState();
    return m_Recovers;
}

// Ignores the position and always succeeds. The caller's array must hold width * height * 4 bytes.
bool GfxDeviceRecording::CaptureScreenshot(int, int, int width, int height, uint8_t* rgba)
{
    // The last clear colour stands for the whole target.
    const uint8_t bytes[4] = {static_cast<uint8_t>(m_ClearColor.r * 255.0f + 0.5f), static_cast<uint8_t>(m_ClearColor.g * 255.0f + 0.5f),
                              static_cast<uint8_t>(m_ClearColor.b * 255.0f + 0.5f), static_cast<uint8_t>(m_ClearColor.a * 255.0f + 0.5f)};
    for (int i = 0; i < width * height; ++i)
        memcpy(rgba + i * 4, bytes, 4);
    return true;
}

/*
 * Runs Metal render passes over one shared state that holds the target setup, the command buffer,
 * the encoder and a pass status. Choosing targets ends the old pass and only records the new
 * setup; a pass opens later, through a clear or the first call that needs an encoder. Status 0
 * means that no pass is open for the recorded targets, 1 an open pass, 2 a pass ended with colour
 * 0 and depth dropped. Readbacks and grabs close the encoder and go back to status 0. The final
 * blit draws in its own pass, once prepared for a target.
 */
#include <algorithm>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
RenderSurfaceMetal* Color0()
{
    return static_cast<RenderSurfaceMetal*>(GetMetalState().setup.color[0]);
}

// The size of colour surface 0 at the current level (its texture's when it
// has one: a back-buffer record takes the drawable's size).
void TargetSize(int level, int& width, int& height)
{
    const RenderSurfaceMetal* color = Color0();
    // Without a colour surface both sizes stay 0; they are not raised to 1 as those of a real
    // level are.
    width = height = 0;
    if (color == nullptr)
        return;
    width = color->texture != nullptr ? color->texture->width() : color->width;
    height = color->texture != nullptr ? color->texture->height() : color->height;
    // Each level halves the size but keeps at least one texel: 1024 at level 3 gives 128, while 4
    // at level 3 shifts to 0 and becomes 1.
    width = std::max(1, width >> level);
    height = std::max(1, height >> level);
}

// Converts without clipping. Metal rejects a scissor that reaches outside the attachment, so
// callers pass a rectangle that already fits, from ClipToTarget or TargetSize.
MetalStandin::ScissorRect ToScissor(const RectInt& rect)
{
    return MetalStandin::ScissorRect{rect.x, rect.y, rect.width, rect.height};
}

MetalStandin::Viewport ToViewport(const RectInt& rect)
{
    MetalStandin::Viewport viewport;
    viewport.originX = rect.x;
    viewport.originY = rect.y;
    viewport.width = rect.width;
    viewport.height = rect.height;
    return viewport;
}

// A scissor kept inside the current attachment at its level: a rectangle
// that passes it is clipped (an empty one stays empty at the origin).
RectInt ClipToTarget(const RectInt& rect)
{
    int width = 0, height = 0;
    TargetSize(GetMetalState().setup.mipLevel, width, height);
    RectInt clipped;
    // Both edges are clamped and then subtracted. On a target 100 wide, x 80 with width 50 gives
    // edges 80 and 100, so width 20; x -10 with width 30 gives edges 0 and 20. A rectangle fully
    // outside collapses to width 0.
    clipped.x = std::clamp(rect.x, 0, width);
    clipped.y = std::clamp(rect.y, 0, height);
    clipped.width = std::clamp(rect.x + rect.width, 0, width) - clipped.x;
    clipped.height = std::clamp(rect.y + rect.height, 0, height) - clipped.y;
    if (clipped.width < 0)
        clipped.width = 0;
    if (clipped.height < 0)
        clipped.height = 0;
    return clipped;
}

// Ends and drops the encoder without the pass's mip generation.
void DropEncoder()
{
    // encoderState is not touched here: a caller that wants a new pass to open afterwards has to
    // set it itself.
    MetalProcessState& state = GetMetalState();
    if (state.encoder != nullptr && !state.encoder->IsEnded())
        state.encoder->endEncoding();
    state.encoder = nullptr;
}

// Commits the frame's work so far, waits for it and starts a new command buffer.
void CommitAndWait()
{
    MetalProcessState& state = GetMetalState();
    DropEncoder();
    if (state.commandBuffer != nullptr)
    {
        state.commandBuffer->commit();
        // The CPU stalls here until the GPU has finished, which is what lets a readback find the
        // frame's drawing in the texture.
        state.commandBuffer->waitUntilCompleted();
        MetalStandin::Release(state.commandBuffer);
        state.commandBuffer = nullptr;
    }
    MetalEnsureCommandBuffer();
}

// Makes the next pass on the same targets load colour 0 and depth, by setting their recorded
// actions to 0. MetalBeginRenderPass turns an action of 2 into don't care, so a pass begun that
// way, interrupted and reopened would otherwise lose its drawing. Call it while the setup still
// names the targets.
void KeepContentsForNextPass()
{
    MetalProcessState& state = GetMetalState();
    if (RenderSurfaceMetal* color = Color0())
        color->loadAction = 0;
    if (state.setup.depth != nullptr)
        state.setup.depth->loadAction = 0;
    state.setup.colorLoadAction[0] = 0;
    state.setup.depthLoadAction = 0;
}

// The clears a pass cannot take as load actions: a draw of one triangle over
// the whole target with the clear values.
const char kClearSource[] = R"(#include <metal_stdlib>
using namespace metal;
struct ClearVertexOutput
{
    float4 position [[position]];
};
struct ClearValues
{
    float4 color;
    float4 depth;
};
vertex ClearVertexOutput clearVertex(uint id [[vertex_id]], constant ClearValues& values [[buffer(0)]])
{
    ClearVertexOutput o;
    float2 corner = float2(float((id << 1) & 2), float(id & 2));
    o.position = float4(corner * 2.0 - 1.0, values.depth.x, 1.0);
    return o;
}
fragment float4 clearFragment(ClearVertexOutput i [[stage_in]], constant ClearValues& values [[buffer(0)]])
{
    return values.color;
}
)";

struct ClearDrawMetal
{
    MetalStandin::Library* library = nullptr;
    // Says that a compile was tried, not that it worked. After a failure library stays null and
    // clears return early without compiling again, until Release resets both.
    bool compiled = false;
    // The key has 12 entries: eight colour formats, the depth format, the stencil format, the
    // sample count and the colour flag. A null value records a pipeline that could not be made, so
    // its error is printed once and later clears with that key just return.
    std::map<std::vector<uint64_t>, MetalStandin::RenderPipelineState*> pipelines;
    MetalStandin::DepthStencilState* depthStates[4] = {};
    ~ClearDrawMetal() { Release(); }
    void Release()
    {
        for (auto& entry : pipelines)
            MetalStandin::Release(entry.second);
        pipelines.clear();
        for (MetalStandin::DepthStencilState*& state : depthStates)
        {
            MetalStandin::Release(state);
            state = nullptr;
        }
        MetalStandin::Release(library);
        library = nullptr;
        compiled = false;
    }
};
ClearDrawMetal& ClearDraw()
{
    static ClearDrawMetal s_Clear;
    return s_Clear;
}

// The device's own form of the render pipeline's full-screen clear (this
// library sits below it): a quad in the pass already open.
void ClearWithFullScreenDraw(uint32_t flags, const ColorRGBAf& color, float depth, int stencil)
{
    // Bits in flags pick what is cleared: 1 colour, 2 depth, 4 stencil. The draw changes the
    // encoder's pipeline, depth-stencil state and cull mode, which GfxDeviceMetal::Clear then
    // marks as needing to be set again.
    MetalProcessState& state = GetMetalState();
    MetalStandin::RenderCommandEncoder* encoder = state.encoder;
    ClearDrawMetal& clear = ClearDraw();
    if (encoder == nullptr || state.device == nullptr)
        return;
    if (!clear.compiled)
    {
        clear.compiled = true;
        clear.library = CompileMetalLibrary(kClearSource);
    }
    if (clear.library == nullptr)
        return;
    // A Metal pipeline has to match the attachments of the pass it draws in, so the formats come
    // from the open encoder's own pass. An empty slot counts as format 0, which keeps the
    // positions fixed: colour i at key[i], depth at key[8], stencil at key[9].
    const MetalStandin::RenderPassDescriptor& pass = encoder->GetPass();
    std::vector<uint64_t> key;
    for (const MetalStandin::RenderPassAttachmentDescriptor& attachment : pass.colorAttachments)
        key.push_back(attachment.texture != nullptr ? attachment.texture->pixelFormat() : 0);
    key.push_back(pass.depthAttachment.texture != nullptr ? pass.depthAttachment.texture->pixelFormat() : 0);
    key.push_back(pass.stencilAttachment.texture != nullptr ? pass.stencilAttachment.texture->pixelFormat() : 0);
    // A pass without colour 0 takes its sample count from the depth texture; with neither texture
    // the count is 1.
    const MetalStandin::Texture* first = pass.colorAttachments[0].texture != nullptr ? pass.colorAttachments[0].texture : pass.depthAttachment.texture;
    key.push_back(first != nullptr ? uint64_t(first->sampleCount()) : 1u);
    // Only the colour bit changes the pipeline, through its write mask. Depth and stencil writes
    // belong to the depth-stencil state, so their bits stay out of the key.
    key.push_back(flags & 1);
    auto found = clear.pipelines.find(key);
    if (found == clear.pipelines.end())
    {
        MetalStandin::RenderPipelineDescriptor d;
        d.vertexFunction = clear.library->newFunctionWithName("clearVertex");
        d.fragmentFunction = clear.library->newFunctionWithName("clearFragment");
        for (int i = 0; i < 8; ++i)
        {
            d.colorAttachments[i].pixelFormat = key[size_t(i)];
            d.colorAttachments[i].writeMask = (flags & 1) != 0 ? 15 : 0;
        }
        d.depthAttachmentPixelFormat = key[8];
        d.stencilAttachmentPixelFormat = key[9];
        d.sampleCount = int(key[10]);
        d.label = "Clear";
        MetalStandin::CompileError error;
        MetalStandin::RenderPipelineState* pipeline = state.device->newRenderPipelineStateWithDescriptor(d, error);
        if (pipeline == nullptr)
            PrintConsole("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(), error.localizedFailureReason.c_str());
        MetalStandin::Release(d.vertexFunction);
        MetalStandin::Release(d.fragmentFunction);
        found = clear.pipelines.emplace(key, pipeline).first;
    }
    if (found->second == nullptr)
        return;
    // Flags 2 gives index 1, 4 gives 2 and 6 gives 3. A colour-only clear uses index 0, whose
    // state writes neither depth nor stencil.
    const int depthStencilIndex = ((flags & 2) != 0 ? 1 : 0) | ((flags & 4) != 0 ? 2 : 0);
    if (clear.depthStates[depthStencilIndex] == nullptr)
    {
        MetalStandin::DepthStencilDescriptor d;
        // 7 is Metal's always: the clear has to replace stored depths that are nearer than its
        // own.
        d.depthCompareFunction = 7;
        d.depthWriteEnabled = (flags & 2) != 0;
        if ((flags & 4) != 0)
        {
            d.hasFrontStencil = d.hasBackStencil = true;
            // 2 is Metal's replace operation, which writes the reference value set on the encoder
            // below. Both faces get it, so the triangle's winding does not matter.
            d.frontFaceStencil.depthStencilPassOperation = d.backFaceStencil.depthStencilPassOperation = 2;
        }
        d.label = "ClearDepthState";
        clear.depthStates[depthStencilIndex] = state.device->newDepthStencilStateWithDescriptor(d);
    }
    // Laid out as the shader's ClearValues: the colour, then a second float4 whose x is the depth.
    // The vertex function puts that x in the position's z, so the depth write stores it.
    const float values[8] = {color.r, color.g, color.b, color.a, depth, 0.0f, 0.0f, 0.0f};
    MetalStandin::Buffer* buffer = MetalNewBuffer(values, sizeof(values));
    encoder->pushDebugGroup("Clear");
    encoder->setRenderPipelineState(found->second);
    encoder->setDepthStencilState(clear.depthStates[depthStencilIndex]);
    encoder->setStencilReferenceValue(uint32_t(stencil));
    encoder->setCullMode(0);
    encoder->setVertexBuffer(buffer, 0, 0);
    encoder->setFragmentBuffer(buffer, 0, 0);
    // Vertex ids 0, 1 and 2 give corners (0,0), (2,0) and (0,2), so positions (-1,-1), (3,-1) and
    // (-1,3). This one triangle contains the whole square from -1 to 1, and no vertex positions
    // have to be supplied.
    encoder->drawPrimitives(MetalStandin::kPrimitiveTriangle, 0, 3);
    encoder->popDebugGroup();
    MetalStandin::Release(buffer);
}
} // namespace

void ReleaseClearDrawMetal()
{
    ClearDraw().Release();
}

// ---------------------------------------------------------------------------
// Passes

void MetalSetRenderTargets(const RenderTargetSetup& setup)
{
    MetalProcessState& state = GetMetalState();
    // Has to come before the setup is replaced, because ending the pass looks at the old colour 0
    // to decide on mip generation.
    MetalEndRenderPass();
    state.setup = setup;
    // No pass is opened here. At 0, a clear that follows directly becomes load actions of the new
    // pass instead of a draw.
    state.encoderState = 0;
    int width = 0, height = 0;
    TargetSize(setup.mipLevel, width, height);
    state.viewport = RectInt{0, 0, width, height};
    state.scissor = state.viewport;
}

// Opens an encoder from the recorded setup. A clear flag wins over the recorded load action;
// without one, 2 gives don't care and other values load. With flags 3, colour and depth are
// cleared while stencil follows depthLoadAction. An encoder that is still open is not ended here,
// so call it only when encoderState is not 1.
void MetalBeginRenderPass(uint32_t clearFlags, const ColorRGBAf& clearColor, int clearStencil, float clearDepth)
{
    MetalProcessState& state = GetMetalState();
    MetalEnsureCommandBuffer();
    if (state.commandBuffer == nullptr)
        return;
    const RenderTargetSetup& setup = state.setup;
    const int slice = std::clamp(setup.cubeFace, 0, 5);
    MetalStandin::RenderPassDescriptor pass;
    for (int i = 0; i < setup.colorCount && i < 8; ++i)
    {
        const RenderSurfaceMetal* surface = static_cast<const RenderSurfaceMetal*>(setup.color[i]);
        // An empty slot is skipped, not closed up, so attachment i stays colour i for the shader
        // and the pipeline.
        if (surface == nullptr || surface->texture == nullptr)
            continue;
        MetalStandin::RenderPassAttachmentDescriptor& a = pass.colorAttachments[i];
        a.texture = surface->texture;
        a.slice = surface->texture->textureType() == MetalStandin::kTextureTypeCube ? slice : 0;
        a.level = setup.mipLevel;
        a.clearColor[0] = clearColor.r;
        a.clearColor[1] = clearColor.g;
        a.clearColor[2] = clearColor.b;
        a.clearColor[3] = clearColor.a;
        a.loadAction = (clearFlags & 1) != 0 ? MetalStandin::kLoadActionClear
                       : setup.colorLoadAction[i] == 2 ? MetalStandin::kLoadActionDontCare
                                                      : MetalStandin::kLoadActionLoad;
        if (surface->samples >= 2)
        {
            // Multisampled colour is resolved into secondTexture when the pass ends, whatever
            // colorStoreAction says.
            a.storeAction = MetalStandin::kStoreActionMultisampleResolve;
            a.resolveTexture = surface->secondTexture;
        }
        else
            a.storeAction = setup.colorStoreAction[i] == 1 ? MetalStandin::kStoreActionDontCare : MetalStandin::kStoreActionStore;
    }
    const RenderSurfaceMetal* depth = static_cast<const RenderSurfaceMetal*>(setup.depth);
    const int depthStore = depth != nullptr && (setup.depthStoreAction == 1 || depth->samples >= 2) ? MetalStandin::kStoreActionDontCare
                                                                                                   : MetalStandin::kStoreActionStore;
    if (depth != nullptr && depth->texture != nullptr)
    {
        MetalStandin::RenderPassAttachmentDescriptor& a = pass.depthAttachment;
        a.texture = depth->texture;
        a.slice = depth->texture->textureType() == MetalStandin::kTextureTypeCube ? slice : 0;
        a.level = setup.mipLevel < depth->texture->mipmapLevelCount() ? setup.mipLevel : 0;
        a.clearDepth = clearDepth;
        a.loadAction = (clearFlags & 2) != 0 ? MetalStandin::kLoadActionClear
                       : setup.depthLoadAction == 2 ? MetalStandin::kLoadActionDontCare
                                                    : MetalStandin::kLoadActionLoad;
        a.storeAction = depthStore;
    }
    // On a depth surface secondTexture is the stencil texture, while on a colour surface it is the
    // resolve target. Stencil shares the depth attachment's slice, level and store action.
    if (depth != nullptr && depth->secondTexture != nullptr)
    {
        MetalStandin::RenderPassAttachmentDescriptor& a = pass.stencilAttachment;
        a.texture = depth->secondTexture;
        a.slice = pass.depthAttachment.slice;
        a.level = pass.depthAttachment.level;
        a.clearStencil = uint32_t(clearStencil);
        a.loadAction = (clearFlags & 4) != 0 ? MetalStandin::kLoadActionClear
                       : setup.depthLoadAction == 2 ? MetalStandin::kLoadActionDontCare
                                                    : MetalStandin::kLoadActionLoad;
        a.storeAction = depthStore;
    }
    state.encoder = state.commandBuffer->renderCommandEncoderWithDescriptor(pass);
    state.encoderState = 1;
    // A new encoder inherits nothing from the last one, so the recorded viewport and scissor are
    // set again. Clipping is done only on the way to the encoder; state.scissor keeps the
    // rectangle as it was asked for.
    state.encoder->setViewport(ToViewport(state.viewport));
    state.encoder->setScissorRect(ToScissor(ClipToTarget(state.scissor)));
}

// The clear values are placeholders: with no clear flag passed, the attachments are loaded or left
// undefined as the setup says.
void MetalEnsureRenderPass()
{
    if (GetMetalState().encoderState != 1)
        MetalBeginRenderPass(0, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 0, 1.0f);
}

void MetalEndRenderPass()
{
    MetalProcessState& state = GetMetalState();
    if (state.encoderState != 1)
        return;
    // The encoder ends first because a Metal command buffer has one open encoder at a time, and
    // because the mips must be made from the finished drawing.
    DropEncoder();
    const RenderSurfaceMetal* color = Color0();
    if (color != nullptr && color->texture != nullptr && (color->flags & 0x82) == 0x82 && state.commandBuffer != nullptr)
    {
        MetalStandin::BlitCommandEncoder* blit = state.commandBuffer->blitCommandEncoder();
        blit->generateMipmapsForTexture(color->texture);
        blit->endEncoding();
    }
    // The setup no longer names colour 0 or depth, so choosing the same surfaces again counts as a
    // change in GfxDeviceMetal::SetRenderTargets and starts a fresh pass.
    state.encoderState = 2;
    state.setup.color[0] = nullptr;
    state.setup.depth = nullptr;
}

// Closes the encoder so that other work can go into the command buffer, but keeps the targets so
// that drawing can go on later. No mips are made, since the pass is only interrupted. Status 0
// makes the next MetalEnsureRenderPass open a new encoder. With no pass open it only ensures and
// returns the command buffer.
MetalStandin::CommandBuffer* MetalPauseRenderPass()
{
    MetalProcessState& state = GetMetalState();
    if (state.encoderState == 1)
    {
        KeepContentsForNextPass();
        DropEncoder();
        state.encoderState = 0;
    }
    MetalEnsureCommandBuffer();
    return state.commandBuffer;
}

// ---------------------------------------------------------------------------
// The device's target operations

void GfxDeviceMetal::SetRenderTargets(const RenderTargetSetup& setup)
{
    const RenderTargetSetup& current = GetMetalState().setup;
    // Targets, count, level, face and the first further field; actions never
    // restart a pass.
    bool same = setup.depth == current.depth && setup.colorCount == current.colorCount && setup.mipLevel == current.mipLevel &&
                setup.cubeFace == current.cubeFace && setup.depthSlice == current.depthSlice;
    for (int i = 0; i < kMaxColorRenderTargets && same; ++i)
        same = setup.color[i] == current.color[i];
    if (same)
        return;
    m_Stats.AddRenderTargetChange();
    InvalidateState();
    MetalSetRenderTargets(setup);
    m_Viewport = GetMetalState().viewport;
    m_Scissor = GetMetalState().scissor;
}

// A clear at status 0 opens the pass and becomes its load actions, which needs no draw. At any
// other status the clear is drawn into the pass.
void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    MetalProcessState& state = GetMetalState();
    if (state.encoderState == 0)
    {
        // MetalBeginRenderPass takes stencil before depth, the reverse of this method. Swapped
        // arguments would still compile, as int and float convert silently.
        MetalBeginRenderPass(clearFlags, color, stencil, depth);
        return;
    }
    MetalEnsureRenderPass();
    ClearWithFullScreenDraw(clearFlags, color, depth, stencil);
    // The clear set its own pipeline and depth state on the encoder.
    m_LastPipeline = nullptr;
    m_DepthStencilDirty = true;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    MetalProcessState& state = GetMetalState();
    m_Viewport = rect;
    state.viewport = rect;
    if (state.encoderState == 1 && state.encoder != nullptr)
        state.encoder->setViewport(ToViewport(rect));
}

// The rectangle is stored as given and clipped only for the encoder, so it is clipped afresh
// against the target when the next pass opens.
void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    MetalProcessState& state = GetMetalState();
    m_Scissor = rect;
    state.scissor = rect;
    if (state.encoderState == 1 && state.encoder != nullptr)
        state.encoder->setScissorRect(ToScissor(ClipToTarget(rect)));
}

void GfxDeviceMetal::DisableScissor()
{
    MetalProcessState& state = GetMetalState();
    // The whole attachment at the level drawn into (not its level-0 size).
    int width = 0, height = 0;
    TargetSize(state.setup.mipLevel, width, height);
    state.scissor = RectInt{0, 0, width, height};
    if (state.encoderState == 1 && state.encoder != nullptr)
        state.encoder->setScissorRect(ToScissor(state.scissor));
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int, TextureDimension dimension,
                                                             int colorFormat, uint32_t flags)
{
    RenderSurfaceDescMetal desc;
    desc.width = width;
    desc.height = height;
    desc.samples = samples;
    return CreateRenderColorSurfaceMetal(colorFormat, texture, dimension, flags, desc);
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, TextureDimension dimension,
                                                             int depthFormat, uint32_t flags)
{
    RenderSurfaceDescMetal desc;
    desc.width = width;
    desc.height = height;
    desc.samples = samples;
    return CreateRenderDepthSurfaceMetal(depthFormat, texture, dimension, flags, desc);
}

void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(handle);
    // A surface with external set is left alone, and the caller's handle keeps its value.
    if (surface == nullptr || surface->external != 0)
        return;
    // A surface that goes while it is the target: the pass ends first.
    MetalProcessState& state = GetMetalState();
    bool current = state.setup.depth == handle;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        current = current || state.setup.color[i] == handle;
    if (current)
    {
        // MetalEndRenderPass drops colour 0 and depth only, and only when a pass was open. The
        // steps after it clear the remaining matches, so that no slot of the setup points at a
        // destroyed surface.
        MetalEndRenderPass();
        for (int i = 0; i < kMaxColorRenderTargets; ++i)
            if (state.setup.color[i] == handle)
                state.setup.color[i] = nullptr;
        if (state.setup.depth == handle)
            state.setup.depth = nullptr;
    }
    DestroyRenderSurfaceMetal(surface);
    handle = nullptr;
}

// No pixels are copied. The resolve itself happens when the multisampled pass ends, and here the
// destination takes a reference to the resolved texture. Both surfaces then share it, so a later
// resolve of the source shows in the destination too.
void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RenderSurfaceMetal* from = static_cast<RenderSurfaceMetal*>(source);
    RenderSurfaceMetal* to = static_cast<RenderSurfaceMetal*>(destination);
    if (from == nullptr || to == nullptr || from->secondTexture == nullptr)
        return;
    // Retain comes first because the two may already be the same texture, as on a repeated call;
    // releasing first could free it.
    MetalStandin::Retain(from->secondTexture);
    MetalStandin::Release(to->texture);
    to->texture = from->secondTexture;
    if (to->textureID != 0)
        RegisterNativeTextureMetal(to->textureID, to->texture);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& handle)
{
    if (handle != nullptr)
        handle->loadAction = 2;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxColorRenderTargets ? GetMetalState().setup.color[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface() const
{
    return GetMetalState().setup.depth;
}

int GfxDeviceMetal::GetActiveRenderColorSurfaceCount() const
{
    return GetMetalState().setup.colorCount;
}

// Gives the level-0 size whatever mip level is set, unlike TargetSize, and 0 without a colour
// target.
int GfxDeviceMetal::GetCurrentTargetWidth() const
{
    const RenderSurfaceMetal* color = Color0();
    return color != nullptr ? (color->texture != nullptr ? color->texture->width() : color->width) : 0;
}

int GfxDeviceMetal::GetCurrentTargetHeight() const
{
    const RenderSurfaceMetal* color = Color0();
    return color != nullptr ? (color->texture != nullptr ? color->texture->height() : color->height) : 0;
}

// ---------------------------------------------------------------------------
// Readbacks

namespace
{
// pixels stays null when a read fails, so callers decide on freeing by that pointer alone.
struct MetalReadback
{
    int width = 0, height = 0, rowBytes = 0, format = 0;
    uint8_t* pixels = nullptr; // owned by the caller
};

// Reads a region of a surface (y from the bottom), the region clipped to the
// texture; false when nothing of it is inside.
bool MetalReadbackSurface(const RenderSurfaceMetal* surface, int x, int y, int width, int height, MetalReadback& out)
{
    // These two calls come before any test, so even a failed read has closed the encoder and
    // committed the frame's work. Callers therefore reset encoderState and invalidate device state
    // whatever the result.
    KeepContentsForNextPass();
    CommitAndWait();
    if (surface == nullptr)
        return false;
    // A multisampled colour surface is read through its resolved texture. colorSurface is tested
    // because a depth surface keeps its stencil in secondTexture.
    MetalStandin::Texture* texture = surface->secondTexture != nullptr && surface->colorSurface ? surface->secondTexture : surface->texture;
    if (texture == nullptr || texture->sampleCount() > 1)
        return false;
    const int left = std::clamp(x, 0, texture->width()), right = std::clamp(x + width, 0, texture->width());
    const int bottom = std::clamp(y, 0, texture->height()), top = std::clamp(y + height, 0, texture->height());
    if (right <= left || top <= bottom)
        return false;
    out.width = right - left;
    out.height = top - bottom;
    out.format = TextureFormatFromMetalPixelFormat(texture->pixelFormat());
    out.rowBytes = out.width * int(GetBytesFromTextureFormat(uint32_t(out.format)));
    out.pixels = static_cast<uint8_t*>(VELKO_MALLOC(kMemGfxDevice, size_t(out.rowBytes) * size_t(out.height)));
    MetalStandin::Region region;
    region.x = left;
    // Metal counts rows from the top. In a texture 100 high, y 10 with height 30 gives bottom 10
    // and top 40, so region.y is 60 and rows 60 to 89 are read. The buffer then begins with the
    // region's highest row, and callers that want the lowest first flip it.
    region.y = texture->height() - top;
    region.width = out.width;
    region.height = out.height;
    texture->getBytes(out.pixels, size_t(out.rowBytes), region, 0);
    return true;
}
} // namespace

bool GfxDeviceMetal::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba)
{
    MetalProcessState& state = GetMetalState();
    MetalReadback read;
    const bool ok = MetalReadbackSurface(&state.backBufferColor, left, bottom, width, height, read);
    if (ok && rgba != nullptr)
    {
        ImageReference from(read.width, read.height, read.rowBytes, read.format, read.pixels);
        from.FlipImageY();
        // Clipped rows land where they would have been in the full rectangle.
        ImageReference to(width, height, width * 4, kTexFormatRGBA32, rgba);
        // With left -10 the read starts at column 0 of the texture, which is column 10 of the
        // request. The destination spans the full requested rectangle, so rgba needs width *
        // height * 4 bytes.
        from.BlitImageAt(to, std::max(0, -left), std::max(0, -bottom));
    }
    if (read.pixels != nullptr)
        VELKO_FREE(kMemGfxDevice, read.pixels);
    // The encoder was dropped: the next draw opens a pass that keeps what was
    // drawn, with every state applied again.
    state.encoderState = 0;
    InvalidateState();
    return true;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    MetalProcessState& state = GetMetalState();
    KeepContentsForNextPass();
    MetalReadback read;
    const bool ok = MetalReadbackSurface(Color0(), left, bottom, width, height, read);
    if (ok)
    {
        ImageReference from(read.width, read.height, read.rowBytes, read.format, read.pixels);
        from.FlipImageY();
        const int bytes = int(GetBytesFromTextureFormat(uint32_t(image.GetFormat())));
        // Limits the copy to the room left in the image: 64 columns with destX 50 leave 14 for a
        // read 32 wide. A start past the edge gives 0 or less, and the copy is skipped.
        const int toWidth = std::min(read.width, image.GetWidth() - destX), toHeight = std::min(read.height, image.GetHeight() - destY);
        if (destX >= 0 && destY >= 0 && toWidth > 0 && toHeight > 0)
        {
            // A window into the caller's image: the pointer moves destY rows and destX pixels on,
            // while the row stride stays that of the whole image, so each row lands under the
            // last.
            ImageReference to(toWidth, toHeight, image.GetRowBytes(), image.GetFormat(),
                              image.GetImageData() + size_t(destY) * size_t(image.GetRowBytes()) + size_t(destX) * size_t(bytes));
            from.BlitImage(to, 0);
        }
    }
    if (read.pixels != nullptr)
        VELKO_FREE(kMemGfxDevice, read.pixels);
    state.encoderState = 0;
    InvalidateState();
    return true;
}

// Copies a part of colour 0 into a render texture. Equal formats are copied on the GPU; different
// ones go through the CPU, which waits for the work submitted so far. Both ways close the encoder,
// and the next pass loads what was drawn. Without a current encoder nothing is grabbed.
void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    MetalProcessState& state = GetMetalState();
    RenderSurfaceMetal* destination = static_cast<RenderSurfaceMetal*>(color);
    const RenderSurfaceMetal* source = Color0();
    if (state.encoder == nullptr || destination == nullptr || destination->texture == nullptr || source == nullptr)
        return;
    MetalStandin::Texture* from = source->secondTexture != nullptr ? source->secondTexture : source->texture;
    if (from == nullptr)
        return;
    KeepContentsForNextPass();
    MetalStandin::Texture* to = destination->texture;
    // The region inside both textures.
    const int w = std::min({width, from->width() - x, to->width()}), h = std::min({height, from->height() - y, to->height()});
    if (from->pixelFormat() == to->pixelFormat())
    {
        DropEncoder();
        // A negative x or y is refused, not clipped: with x -10 the limit from->width() - x would
        // be ten columns more than the source has.
        if (x >= 0 && y >= 0 && w > 0 && h > 0 && state.commandBuffer != nullptr)
        {
            MetalStandin::BlitCommandEncoder* blit = state.commandBuffer->blitCommandEncoder();
            MetalStandin::Region region;
            region.x = x;
            // y counts from the bottom, as in the converting path below and
            // every readback: the same rows whatever the formats.
            region.y = from->height() - y - h;
            region.width = w;
            region.height = h;
            blit->copyFromTexture(from, 0, 0, region, to, 0, 0, 0, 0);
            blit->endEncoding();
        }
    }
    else
    {
        MetalReadback read;
        if (MetalReadbackSurface(source, x, y, width, height, read))
        {
            const int toWidth = std::min(read.width, to->width()), toHeight = std::min(read.height, to->height());
            // Eight bytes a pixel: four channels of 16 bits each.
            std::vector<uint8_t> half(size_t(toWidth) * size_t(toHeight) * 8);
            ImageReference fromImage(read.width, read.height, read.rowBytes, read.format, read.pixels);
            ImageReference halfImage(toWidth, toHeight, toWidth * 8, kTexFormatRGBAHalf, half.data());
            fromImage.BlitImage(halfImage, 0);
            MetalStandin::Region region;
            region.width = toWidth;
            region.height = toHeight;
            to->replaceRegion(region, 0, 0, half.data(), size_t(toWidth) * 8, size_t(toHeight) * size_t(toWidth) * 8);
        }
        if (read.pixels != nullptr)
            VELKO_FREE(kMemGfxDevice, read.pixels);
    }
    state.encoderState = 0;
    InvalidateState();
}

// ---------------------------------------------------------------------------
// The final blit

namespace
{
const char kFinalBlitSource[] = R"(#include <metal_stdlib>
using namespace metal;
struct BlitVertexInput
{
    float4 pos [[attribute(0)]];
};
struct BlitVertexOutput
{
    float4 position [[position]];
    float2 uv;
};
vertex BlitVertexOutput vprog(BlitVertexInput i [[stage_in]])
{
    BlitVertexOutput o;
    o.position = float4(i.pos.xy, 0.0, 1.0);
    o.uv = i.pos.zw;
    return o;
}
fragment half4 fshader(BlitVertexOutput i [[stage_in]], texture2d<half> tex [[texture(0)]])
{
    constexpr sampler blitSampler(address::clamp_to_edge, filter::linear);
    return tex.sample(blitSampler, i.uv);
}
)";
} // namespace

std::vector<std::string> GetMetalDeviceShaderSources()
{
    return {kClearSource, kFinalBlitSource};
}

MetalFinalBlit& MetalFinalBlit::Instance()
{
    static MetalFinalBlit s_Blit;
    return s_Blit;
}

MetalFinalBlit::~MetalFinalBlit()
{
    Release();
}

// prepared and targetFormat are reset with the objects, so a later Prepare builds everything
// again.
void MetalFinalBlit::Release()
{
    for (MetalStandin::Object* object :
         std::initializer_list<MetalStandin::Object*>{vertexFunction, fragmentFunction, quadVertices, quadIndices, pipeline})
        MetalStandin::Release(object);
    vertexFunction = fragmentFunction = nullptr;
    quadVertices = quadIndices = nullptr;
    pipeline = nullptr;
    target = nullptr;
    targetFormat = 0;
    prepared = false;
}

// Has to run before Draw, which uses the target and pipeline left here. The shaders and the quad
// are built once, the pipeline when the format changes or no target was held. True means that the
// vertex function exists, not that the pipeline does; Draw tests the pipeline itself.
bool MetalFinalBlit::Prepare(RenderSurfaceMetal* targetSurface)
{
    MetalStandin::Device* device = GetMetalState().device;
    if (device == nullptr)
        return false;
    if (!prepared)
    {
        prepared = true;
        if (MetalStandin::Library* library = CompileMetalLibrary(kFinalBlitSource))
        {
            vertexFunction = library->newFunctionWithName("vprog");
            fragmentFunction = library->newFunctionWithName("fshader");
            MetalStandin::Release(library);
        }
        // Each vertex is x, y, u, v, hence the stride of 16 bytes. The upper left corner (-1, 1)
        // takes uv (0, 0) because Metal textures start at the top. The two triangles share the
        // diagonal from vertex 0 to vertex 2.
        const float vertices[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        quadVertices = device->newBufferWithBytes(vertices, sizeof(vertices));
        quadIndices = device->newBufferWithBytes(indices, sizeof(indices));
        vertexDescriptor = MetalStandin::VertexDescriptor();
        vertexDescriptor.attributes[0] = MetalStandin::VertexAttributeDescriptor{MetalStandin::kVertexFormatFloat4, 0, 0, true};
        vertexDescriptor.layouts[0] = MetalStandin::VertexBufferLayoutDescriptor{16, 1, 1, true};
    }
    const uint64_t format = targetSurface != nullptr && targetSurface->texture != nullptr ? targetSurface->texture->pixelFormat() : 0;
    // The pipeline depends on the target only through its pixel format, so another surface of the
    // same format just takes the old one's place.
    if (target != nullptr && format == targetFormat)
    {
        target = targetSurface;
        return vertexFunction != nullptr;
    }
    MetalStandin::Release(pipeline);
    pipeline = nullptr;
    if (vertexFunction != nullptr && format != 0)
    {
        MetalStandin::RenderPipelineDescriptor d;
        d.sampleCount = 1;
        d.colorAttachments[0].pixelFormat = format;
        d.vertexFunction = vertexFunction;
        d.fragmentFunction = fragmentFunction;
        d.vertexDescriptor = vertexDescriptor;
        d.hasVertexDescriptor = true;
        d.label = "Final Blit";
        MetalStandin::CompileError error;
        pipeline = device->newRenderPipelineStateWithDescriptor(d, error);
        if (pipeline == nullptr)
            PrintConsole("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(), error.localizedFailureReason.c_str());
    }
    target = targetSurface;
    targetFormat = format;
    return vertexFunction != nullptr;
}

void MetalFinalBlit::Draw(TextureID sourceTexture)
{
    MetalProcessState& state = GetMetalState();
    DropEncoder();
    MetalEnsureCommandBuffer();
    if (pipeline == nullptr || target == nullptr || target->texture == nullptr || state.commandBuffer == nullptr)
        return;
    MetalStandin::RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = target->texture;
    // The quad covers the whole target, so loading the old contents would be wasted work.
    pass.colorAttachments[0].loadAction = MetalStandin::kLoadActionDontCare;
    pass.colorAttachments[0].storeAction = MetalStandin::kStoreActionStore;
    // The encoder stays local and state.encoder stays null, so the device's viewport and scissor
    // calls do not reach this pass.
    MetalStandin::RenderCommandEncoder* encoder = state.commandBuffer->renderCommandEncoderWithDescriptor(pass);
    encoder->setRenderPipelineState(pipeline);
    encoder->setCullMode(0);
    encoder->setVertexBuffer(quadVertices, 0, 0);
    encoder->setFragmentTexture(GetNativeTextureMetal(sourceTexture), 0);
    encoder->drawIndexedPrimitives(MetalStandin::kPrimitiveTriangle, 6, 0, quadIndices, 0);
    encoder->endEncoding();
}

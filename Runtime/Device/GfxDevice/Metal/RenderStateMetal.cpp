/*
 * Translates the engine's blend, depth, stencil and raster descriptions into Metal state and puts
 * it on an encoder. Creating a state stores its description once and hands out a stable pointer.
 * The setters record the current values, and those for raster, depth and stencil raise dirty
 * flags; the two apply methods later lower the flags and send the result to the encoder. Pipelines
 * and depth-stencil states are costly to make, so each cache builds one on the first request for a
 * key and returns it from then on.
 */
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"

namespace
{
// Engine blend factor -> the platform's.
const int kMetalBlendFactors[kBlendCount] = {
    0,  // zero
    1,  // one
    6,  // destination colour
    2,  // source colour
    7,  // one minus destination colour
    4,  // source alpha
    3,  // one minus source colour
    8,  // destination alpha
    9,  // one minus destination alpha
    10, // source alpha saturated
    5,  // one minus source alpha
};
// Engine compare function -> the platform's (never 0 ... always 7).
const int kMetalCompareFunctions[kFuncCount] = {7, 0, 1, 2, 3, 4, 5, 6, 7};

// A value outside the table gives 1, the factor one, instead of reading past its end.
int MetalBlendFactor(uint8_t factor)
{
    return factor < kBlendCount ? kMetalBlendFactors[factor] : 1;
}

int MetalBlendOperation(uint8_t operation)
{
    return operation <= kBlendOpMax ? int(operation) : 0;
}

int MetalCompareFunction(uint8_t function)
{
    return function < kFuncCount ? kMetalCompareFunctions[function] : 7;
}

// True when blending would leave the source as it is: source * 1 + destination * 0 on all four
// channels. The mask belongs to the test because MetalPipelineCache::Get sets a write mask only
// where it enables blending. Factors one and zero with mask 7 therefore have to count as blending.
bool IsPassThroughBlend(const GfxBlendDesc& d)
{
    return d.srcBlend == kBlendOne && d.dstBlend == kBlendZero && d.srcBlendAlpha == kBlendOne && d.dstBlendAlpha == kBlendZero &&
           d.blendOp == kBlendOpAdd && d.blendOpAlpha == kBlendOpAdd && d.renderTargetWriteMask == 15;
}

// Both faces share the read and write masks. The operations are passed on unconverted, so the
// engine's numbering has to agree with Metal's.
MetalStandin::StencilDescriptor MetalStencil(const GfxStencilDesc& d, bool front)
{
    MetalStandin::StencilDescriptor s;
    s.stencilCompareFunction = MetalCompareFunction(front ? d.stencilFuncFront : d.stencilFuncBack);
    s.stencilFailureOperation = front ? d.stencilFailOpFront : d.stencilFailOpBack;
    s.depthFailureOperation = front ? d.stencilZFailOpFront : d.stencilZFailOpBack;
    s.depthStencilPassOperation = front ? d.stencilPassOpFront : d.stencilPassOpBack;
    s.readMask = d.readMask;
    s.writeMask = d.writeMask;
    return s;
}
} // namespace

// Some sizes have no format here: a single half or a single byte gives invalid. A colour is four
// packed bytes whatever its dimension from 1 to 4.
int MetalVertexFormat(int format, int dimension)
{
    using namespace MetalStandin;
    switch (format)
    {
    case kChannelFormatFloat:
        return dimension == 1 ? kVertexFormatFloat : dimension == 2 ? kVertexFormatFloat2 : dimension == 3 ? kVertexFormatFloat3 : dimension == 4 ? kVertexFormatFloat4 : kVertexFormatInvalid;
    case kChannelFormatFloat16:
        return dimension == 2 ? kVertexFormatHalf2 : dimension == 3 ? kVertexFormatHalf3 : dimension == 4 ? kVertexFormatHalf4 : kVertexFormatInvalid;
    case kChannelFormatColor:
        return dimension >= 1 && dimension <= 4 ? kVertexFormatUChar4Normalized : kVertexFormatInvalid;
    case kChannelFormatByte:
        return dimension == 2 ? kVertexFormatUChar2 : dimension == 3 ? kVertexFormatUChar3 : dimension == 4 ? kVertexFormatUChar4 : kVertexFormatInvalid;
    default:
        return kVertexFormatInvalid;
    }
}

// Equal descriptions give the same pointer, because inserting a duplicate into a set returns the
// element already there. The setters below can thus compare states by address. The cast only drops
// the set's const; changing the description through the pointer could break the set's order.
DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendDesc& desc)
{
    DeviceBlendState state;
    state.sourceState = desc;
    // Elements of a set never move: the stored copy is the state object.
    return const_cast<DeviceBlendState*>(&*m_BlendStates.insert(state).first);
}

DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthDesc& desc)
{
    DeviceDepthState state;
    state.sourceState = desc;
    // Elements of a set never move: the stored copy is the state object.
    return const_cast<DeviceDepthState*>(&*m_DepthStates.insert(state).first);
}

DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilDesc& desc)
{
    DeviceStencilState state;
    state.sourceState = desc;
    // Elements of a set never move: the stored copy is the state object.
    return const_cast<DeviceStencilState*>(&*m_StencilStates.insert(state).first);
}

DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterDesc& desc)
{
    DeviceRasterState state;
    state.sourceState = desc;
    // Elements of a set never move: the stored copy is the state object.
    return const_cast<DeviceRasterState*>(&*m_RasterStates.insert(state).first);
}

// No dirty flag is raised: the blend state takes effect through the pipeline key, not through the
// two apply methods.
void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    m_CurrentBlend = state;
    m_BuiltinVectors[kShaderVecFFAlphaTestRef] = Vector4f(alphaRef, alphaRef, alphaRef, alphaRef);
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    if (state == m_CurrentRaster)
        return;
    m_CurrentRaster = state;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_CurrentDepth)
        return;
    m_CurrentDepth = state;
    m_DepthStencilDirty = true;
}

// The reference is compared too, because the same state with a new reference still has to reach
// the encoder. One flag covers both.
void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_CurrentStencil && stencilRef == m_StencilRef)
        return;
    m_CurrentStencil = state;
    m_StencilRef = stencilRef;
    m_DepthStencilDirty = true;
}

// Both flags go up because the projection flip takes part in the winding choice and in the
// depth-stencil key.
void GfxDeviceMetal::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetRevertBackfacing(bool enable)
{
    if (enable == m_UserBackfaceMode)
        return;
    m_UserBackfaceMode = enable;
    m_RasterDirty = true;
}

// -1 stands for no forced mode, and the raster state's own cull mode then applies.
void GfxDeviceMetal::SetForcedCullMode(int cullMode)
{
    if (cullMode == m_ForcedCullMode)
        return;
    m_ForcedCullMode = cullMode;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool enable)
{
    if (enable == m_Wireframe)
        return;
    m_Wireframe = enable;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetInvertWinding(bool invert)
{
    if (invert == m_InvertWinding)
        return;
    m_InvertWinding = invert;
    m_RasterDirty = true;
}

// These values are added to the raster state's own bias when it is applied; they do not replace
// it.
void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
    m_RasterDirty = true;
}

MetalStandin::RenderPipelineState* MetalPipelineCache::Get(GfxDeviceMetal& device, const MetalPipelineKey& key)
{
    auto found = m_States.find(key);
    if (found != m_States.end())
        return found->second;
    MetalStandin::RenderPipelineDescriptor d;
    d.depthAttachmentPixelFormat = key.depthFormat;
    d.stencilAttachmentPixelFormat = key.stencilFormat;
    d.sampleCount = key.sampleCount;
    const GfxBlendDesc* blend = key.blend != nullptr ? &key.blend->sourceState : nullptr;
    const int colorCount = GetMetalState().setup.colorCount;
    for (int i = 0; i < colorCount && i < 8; ++i)
    {
        MetalStandin::RenderPipelineColorAttachmentDescriptor& attachment = d.colorAttachments[i];
        attachment.pixelFormat = key.colorFormats[i];
        if (blend != nullptr && key.colorFormats[i] != MetalStandin::kPixelFormatInvalid && !IsPassThroughBlend(*blend))
        {
            attachment.blendingEnabled = true;
            attachment.rgbBlendOperation = MetalBlendOperation(blend->blendOp);
            attachment.alphaBlendOperation = MetalBlendOperation(blend->blendOpAlpha);
            attachment.sourceRGBBlendFactor = MetalBlendFactor(blend->srcBlend);
            attachment.destinationRGBBlendFactor = MetalBlendFactor(blend->dstBlend);
            attachment.sourceAlphaBlendFactor = MetalBlendFactor(blend->srcBlendAlpha);
            attachment.destinationAlphaBlendFactor = MetalBlendFactor(blend->dstBlendAlpha);
            attachment.writeMask = blend->renderTargetWriteMask;
        }
    }
    d.vertexFunction = key.vertexProgram != nullptr ? key.vertexProgram->function : nullptr;
    d.fragmentFunction = key.fragmentProgram != nullptr ? key.fragmentProgram->function : nullptr;
    if (key.fragmentProgram != nullptr && key.fragmentProgram->name != nullptr)
        d.label = *key.fragmentProgram->name;
    // The vertex descriptor: inputs 0..11 numbered in order, 12..27 as
    // generic attributes 0..15.
    d.hasVertexDescriptor = true;
    // Entries 0 to 3 are streams whose strides come from the key; entry 4 has a fixed layout
    // below. Only streams that some attribute reads are given a layout.
    bool streamUsed[5] = {};
    const int first = key.inputRange ? 0 : 12, last = key.inputRange ? 11 : 27;
    int nextAttribute = 0;
    // Attributes are numbered over the inputs the function reads: with a
    // generated program those its state declares, fed or not (an input the
    // draw does not feed reads the default attribute).
    const uint32_t inputs = key.readMask == 0xFFFFFFFFu ? key.targetMask : key.readMask;
    for (int input = first; input <= last; ++input)
    {
        if ((inputs & (1u << input)) == 0)
            continue;
        const bool fed = (key.targetMask & (1u << input)) != 0;
        const int channel = !fed || key.channels[input] == ChannelAssigns::kNoChannel ? -1 : int(key.channels[input]);
        // The default channel stays in use when the input is not fed, has no channel assigned, or
        // names a channel that the declaration leaves empty.
        ChannelInfo info = device.GetDefaultAttributeChannel();
        if (channel >= 0 && channel < kShaderChannelCount && key.declaration != nullptr &&
            key.declaration->layout.channels[channel].dimension != 0)
            info = key.declaration->layout.channels[channel];
        // With inputRange set, inputs 0, 3 and 5 become attributes 0, 1 and 2, without gaps. In
        // the other range the number is fixed, so input 14 is attribute 2 whether or not 12 and 13
        // are read.
        const int attribute = key.inputRange ? nextAttribute++ : input - 12;
        MetalStandin::VertexAttributeDescriptor& a = d.vertexDescriptor.attributes[attribute];
        a.format = MetalVertexFormat(info.format, info.dimension);
        a.offset = info.offset;
        // Stream buffers start at index 1, so stream 0 is buffer 1 and the layouts below use the
        // same shift.
        a.bufferIndex = info.stream + 1;
        a.set = true;
        if (info.stream < 5)
            streamUsed[info.stream] = true;
    }
    for (int stream = 0; stream < 4; ++stream)
        if (key.strides[stream] != 0 && streamUsed[stream])
            d.vertexDescriptor.layouts[stream + 1] = MetalStandin::VertexBufferLayoutDescriptor{key.strides[stream], 1, 1, true};
    // Step function 0 with rate 0 is Metal's constant step: each vertex reads the same 16 bytes,
    // so one value serves the whole draw.
    if (streamUsed[4])
        d.vertexDescriptor.layouts[5] = MetalStandin::VertexBufferLayoutDescriptor{16, 0, 0, true};
    MetalStandin::CompileError error;
    MetalStandin::RenderPipelineState* state = device.GetMetalDevice()->newRenderPipelineStateWithDescriptor(d, error);
    if (state == nullptr)
        PrintConsole("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(), error.localizedFailureReason.c_str());
    // A failed pipeline is stored as null as well, so the error is printed once for a key and
    // later requests get null without another attempt.
    m_States.emplace(key, state);
    return state;
}


MetalStandin::DepthStencilState* MetalDepthStencilCache::Get(GfxDeviceMetal& device, const MetalDepthStencilKey& key)
{
    auto found = m_States.find(key);
    if (found != m_States.end())
        return found->second;
    MetalStandin::DepthStencilDescriptor d;
    MetalStandin::StencilDescriptor front, back;
    bool hasFront = false, hasBack = false;
    // The faces are decided apart: one whose function is kFuncDisabled is marked as having no
    // stencil. Without a stencil state both are.
    if (key.stencil != nullptr)
    {
        const GfxStencilDesc& s = key.stencil->sourceState;
        if (s.stencilFuncFront != kFuncDisabled)
        {
            front = MetalStencil(s, true);
            hasFront = true;
        }
        if (s.stencilFuncBack != kFuncDisabled)
        {
            back = MetalStencil(s, false);
            hasBack = true;
        }
    }
    if (key.depth != nullptr)
    {
        d.depthCompareFunction = MetalCompareFunction(key.depth->sourceState.depthFunc);
        d.depthWriteEnabled = key.depth->sourceState.depthWrite != 0;
    }
    // The platform of the system this runs as is past 8.1: faces as they are.
    d.frontFaceStencil = front;
    d.hasFrontStencil = hasFront;
    d.backFaceStencil = back;
    d.hasBackStencil = hasBack;
    // The number is the cache's size before this entry, so the first state is labelled 0.
    d.label = FormatString("DepthState_#%i", int(m_States.size()));
    MetalStandin::DepthStencilState* state = device.GetMetalDevice()->newDepthStencilStateWithDescriptor(d);
    m_States.emplace(key, state);
    return state;
}


void GfxDeviceMetal::MetalApplyDepthStencilState(MetalStandin::RenderCommandEncoder* encoder)
{
    // Without an encoder the flag stays up, so the change is sent by a later call that has one.
    if (!m_DepthStencilDirty || encoder == nullptr)
        return;
    m_DepthStencilDirty = false;
    MetalDepthStencilKey key;
    key.depth = m_CurrentDepth;
    key.stencil = m_CurrentStencil;
    key.invertProjection = m_InvertProjectionMatrix ? 1 : 0;
    encoder->setDepthStencilState(m_DepthStencils.Get(*this, key));
    encoder->setStencilReferenceValue(uint32_t(m_StencilRef));
}

void GfxDeviceMetal::MetalApplyRasterState(MetalStandin::RenderCommandEncoder* encoder)
{
    if (!m_RasterDirty || m_CurrentRaster == nullptr || encoder == nullptr)
        return;
    m_RasterDirty = false;
    const GfxRasterDesc& raster = m_CurrentRaster->sourceState;
    const int cull = m_ForcedCullMode != -1 ? m_ForcedCullMode : raster.cullMode;
    // Each of the three flags flips the winding, so an odd number of them gives counter-clockwise.
    // With none set, (false == false) == false is false, hence clockwise; with only
    // m_InvertProjectionMatrix set the result is true. With culling off the winding stays
    // clockwise.
    const bool counterClockwise = cull != kCullOff && ((m_InvertWinding == m_UserBackfaceMode) == m_InvertProjectionMatrix);
    encoder->setCullMode(cull == kCullFront ? 1 : cull == kCullBack ? 2 : 0);
    encoder->setFrontFacingWinding(counterClockwise ? 1 : 0);
    encoder->setDepthBias(float(raster.depthBias) + m_GlobalDepthBias, raster.slopeScaledDepthBias + m_GlobalSlopeDepthBias, 0.0f);
    encoder->setTriangleFillMode(m_Wireframe ? 1 : 0);
}

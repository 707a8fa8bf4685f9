#pragma once

#include <cstdint>
#include <cstring>

#include "Core/Math/Color.h"
#include "Core/Math/Vector4.h"

// Records and enumerations every device shares.

enum CompareFunction : uint8_t
{
    kFuncDisabled = 0,
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways,
    kFuncCount
};

enum BlendMode : uint8_t
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha,
    kBlendCount
};

enum BlendOp : uint8_t
{
    kBlendOpAdd = 0,
    kBlendOpSub,
    kBlendOpRevSub,
    kBlendOpMin,
    kBlendOpMax,
    kBlendOpLogicalFirst = 5,
    kBlendOpLogicalLast = 20,
    kBlendOpAdvancedFirst = 21,
    kBlendOpAdvancedLast = 35,
    kBlendOpCount = 36
};

enum StencilOp : uint8_t
{
    kStencilOpKeep = 0,
    kStencilOpZero,
    kStencilOpReplace,
    kStencilOpIncrSat,
    kStencilOpDecrSat,
    kStencilOpInvert,
    kStencilOpIncrWrap,
    kStencilOpDecrWrap,
    kStencilOpCount
};

enum CullMode : int32_t
{
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
    kCullUnknown = -1
};

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
    // Hints beside the channels. Held: the clear of a whole target may wait
    // until the target is drawn into, read or left, so that the next clear
    // of the whole target takes its place (the frame's clear before the
    // cameras'). Colour covered: whatever is drawn next writes every pixel's
    // colour before anything reads it, so a held colour clear is not needed.
    kGfxClearHeld = 8,
    kGfxClearColorCovered = 16
};

enum ShaderType : int32_t
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
    kShaderTypeCount = 6
};

enum TextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDimAny = 5,
    kTexDimCount = 6
};

// The descriptions below are compared byte for byte when the device interns
// them, so every byte (padding included) is given a value.
struct GfxBlendDesc
{
    uint32_t renderTargetWriteMask = 15; // bit 3 red, 2 green, 1 blue, 0 alpha
    uint8_t srcBlend = kBlendOne;
    uint8_t dstBlend = kBlendZero;
    uint8_t srcBlendAlpha = kBlendOne;
    uint8_t dstBlendAlpha = kBlendZero;
    uint8_t blendOp = kBlendOpAdd;
    uint8_t blendOpAlpha = kBlendOpAdd;
    uint8_t alphaTest = kFuncDisabled;
    uint8_t alphaToMask = 0;

    bool operator<(const GfxBlendDesc& o) const { return memcmp(this, &o, sizeof(*this)) < 0; }
    bool operator==(const GfxBlendDesc& o) const { return memcmp(this, &o, sizeof(*this)) == 0; }
};

struct GfxDepthDesc
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = kFuncLess;

    bool operator<(const GfxDepthDesc& o) const { return memcmp(this, &o, sizeof(*this)) < 0; }
    bool operator==(const GfxDepthDesc& o) const { return memcmp(this, &o, sizeof(*this)) == 0; }
};

struct GfxStencilDesc
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    uint8_t padding = 0;
    uint8_t stencilFuncFront = kFuncAlways;
    uint8_t stencilPassOpFront = kStencilOpKeep;
    uint8_t stencilFailOpFront = kStencilOpKeep;
    uint8_t stencilZFailOpFront = kStencilOpKeep;
    uint8_t stencilFuncBack = kFuncAlways;
    uint8_t stencilPassOpBack = kStencilOpKeep;
    uint8_t stencilFailOpBack = kStencilOpKeep;
    uint8_t stencilZFailOpBack = kStencilOpKeep;

    bool operator<(const GfxStencilDesc& o) const { return memcmp(this, &o, sizeof(*this)) < 0; }
    bool operator==(const GfxStencilDesc& o) const { return memcmp(this, &o, sizeof(*this)) == 0; }
};

struct GfxRasterDesc
{
    int32_t cullMode = kCullBack;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;

    bool operator<(const GfxRasterDesc& o) const { return memcmp(this, &o, sizeof(*this)) < 0; }
    bool operator==(const GfxRasterDesc& o) const { return memcmp(this, &o, sizeof(*this)) == 0; }
};

// Device state objects: made by the device from a description, interned by
// value and kept for the device's life. Pointer equality is state equality.
struct DeviceBlendState
{
    GfxBlendDesc sourceState;
};
struct DeviceDepthState
{
    GfxDepthDesc sourceState;
};
struct DeviceStencilState
{
    GfxStencilDesc sourceState;
};
struct DeviceRasterState
{
    GfxRasterDesc sourceState;
};

struct GfxFogParams
{
    int32_t mode = 0; // 0 off, 1 linear, 2 exp, 3 exp2; -1 unknown
    ColorRGBAf color;
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

struct GfxMaterialParams
{
    ColorRGBAf ambient, diffuse, specular, emissive;
    float shininess = 0.0f;
};

// Where a value recorded into a display list comes from each time the list
// plays: fixed as recorded (neither set), read through `value`, or looked up
// by `nameId` in the property block the list is played with.
struct GfxPatchSource
{
    int nameId = -1;
    const void* value = nullptr;
    bool IsFixed() const { return nameId < 0 && value == nullptr; }
};

struct GfxVertexLight
{
    Vector4f position; // a directional light's direction
    Vector4f spotDirection;
    ColorRGBAf color;
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = 0.0f; // degrees; 0 or less: no spot
    int32_t type = 1;       // 1 directional, others positional
};

struct RectInt
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectInt& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const RectInt& o) const { return !(*this == o); }
};

// What decides whether a draw's depth can hide, or be hidden by, other
// draws: the state a draw made now would use. A device that cannot tell
// reports nothing and no draw is trimmed.
struct DrawDepthFacts
{
    uint8_t depthFunc = kFuncDisabled;
    bool depthWrite = false;
    // Stencil test on, depth bias, alpha test or alpha to coverage, or a
    // fragment program that may drop pixels or write its own depth: the
    // depth the draw leaves, or its depth test, is not its geometry's.
    bool stencil = false;
    bool depthBias = false;
    bool dropsPixels = false;
    bool writesDepth = false;
    int32_t cullMode = kCullBack;
    // Front faces wind clockwise in window space.
    bool frontClockwise = false;
};
// The facts of a draw with these states and a program that may drop pixels
// or write its own depth.
DrawDepthFacts DescribeDrawDepth(const GfxDepthDesc& depth, const GfxStencilDesc& stencil, const GfxRasterDesc& raster,
                                 const GfxBlendDesc& blend, bool programMayDiscard, bool programWritesDepth, bool frontClockwise);

typedef int64_t TextureID;
typedef int64_t ComputeBufferID;

// The binding a program or combiner stage receives for one texture.
struct TextureBinding
{
    TextureID texture = 0;
    float mipBias = 0.0f;
    uint8_t dimension = 0; // low four bits
    uint8_t unused[3] = {};
};

// Makes a texture patch's binding from its recorded source when a display
// list plays (the recorder knows what the source is).
using GfxResolveTextureBinding = void (*)(const void* source, TextureBinding& binding);

// A texture-combiner stage of a pass without programs as the device runs
// it: the colour and alpha combiner words (TextureCombiner.h decodes them)
// and whether the stage takes the lightmap's scale/offset. The shader
// library translates its parsed stages into these.
struct GfxTextureStage
{
    uint32_t colorCombiner = 0;
    uint32_t alphaCombiner = 0;
    uint8_t usesLightmapMatrix = 0;
};

// The stages a pass's combiners apply at most; the values set with them
// cover these.
constexpr int kMaxAppliedTextureStages = 4;

// The combiner object of a pass without programs: its texture stages. The
// pass owns the object and the stage array, which outlives it; any device
// can free it.
struct GfxTextureCombiners
{
    int32_t stageCount = 0;
    const GfxTextureStage* stages = nullptr;
};

// A device-owned render surface; its first two bytes are the pending load
// and store actions that callers move into a RenderTargetSetup.
struct RenderSurfaceBase
{
    uint8_t loadAction = 0;
    uint8_t storeAction = 0;
    uint8_t isColor = 1;
    uint8_t isDummy = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 1;
    TextureID textureID = 0;
};
typedef RenderSurfaceBase* RenderSurfaceHandle;

enum
{
    kMaxColorRenderTargets = 8
};

struct RenderTargetSetup
{
    RenderSurfaceHandle color[kMaxColorRenderTargets] = {};
    RenderSurfaceHandle depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubeFace = -1;
    int32_t depthSlice = 0; // the slice of a volume surface drawn into
    int32_t flags = 0;
    uint8_t colorLoadAction[kMaxColorRenderTargets] = {};
    uint8_t colorStoreAction[kMaxColorRenderTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;

    // Load and store actions do not take part.
    bool SameTargets(const RenderTargetSetup& o) const
    {
        if (colorCount != o.colorCount || depth != o.depth || mipLevel != o.mipLevel || cubeFace != o.cubeFace || depthSlice != o.depthSlice ||
            flags != o.flags)
            return false;
        for (int i = 0; i < kMaxColorRenderTargets; ++i)
            if (color[i] != o.color[i])
                return false;
        return true;
    }
};

struct DrawBuffersRange
{
    int32_t topology = kPrimitiveTriangles;
    int32_t firstIndexByte = 0;
    int32_t indexCount = 0;
    int32_t baseVertex = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t instanceCount = 0;
};

// Buffers: the device's own classes derive from these.
struct GfxBuffer
{
    virtual ~GfxBuffer() = default;
    // The previous contents may go: the next write need not wait for draws
    // still reading them.
    virtual void DiscardContents() {}
    int32_t usageMode = 0;
    int32_t updateValue = 0;
    int32_t size = 0;
    // Links of the device's list of live buffers.
    GfxBuffer* prevBuffer = nullptr;
    GfxBuffer* nextBuffer = nullptr;
};
struct VertexBuffer : GfxBuffer
{
};
struct IndexBuffer : GfxBuffer
{
};

// A skinned mesh's bone matrices on the GPU, made by a device that skins.
class GPUSkinPoseBuffer
{
public:
    virtual uint32_t GetBoneCount() const = 0;
    virtual ~GPUSkinPoseBuffer() = default;
};

struct VertexStreamSource
{
    VertexBuffer* buffer = nullptr;
    int32_t stride = 0;
    int32_t offset = 0;
};

// Shader channels of a vertex layout.
enum ShaderChannel : int32_t
{
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTexCoord2,
    kShaderChannelTexCoord3,
    kShaderChannelTangent,
    kShaderChannelCount
};

enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatByte = 3,
    kChannelFormatUInt32 = 4,
};

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0; // 0: the channel is absent
};

// Eight channel records, the key of vertex declarations and formats.
struct VertexChannelLayout
{
    ChannelInfo channels[kShaderChannelCount];
};
static_assert(sizeof(VertexChannelLayout) == 32, "a layout is compared as 32 bytes");

// Orders layouts byte for byte over all 32 bytes.
struct ChannelLayoutLess
{
    bool operator()(const VertexChannelLayout& a, const VertexChannelLayout& b) const { return memcmp(&a, &b, sizeof(a)) < 0; }
};

struct VertexDeclaration
{
    virtual ~VertexDeclaration() = default;
    VertexChannelLayout layout;
};

// Which shader input each vertex component takes its data from.
struct ChannelAssigns
{
    enum
    {
        kVertexComponentCount = 28,
        kNoChannel = 0xFF
    };
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;
    uint8_t channels[kVertexComponentCount];

    ChannelAssigns() { memset(channels, kNoChannel, sizeof(channels)); }
    // A component of -1 marks the channel used without feeding an input.
    void Bind(int sourceChannel, int component)
    {
        if (component >= 0 && component < kVertexComponentCount)
        {
            channels[component] = static_cast<uint8_t>(sourceChannel);
            targetMask |= 1u << component;
        }
        if (sourceChannel >= 0)
            sourceMask |= 1u << sourceChannel;
    }
    // The source mask keeps the channel.
    void Unbind(int component)
    {
        if (component < 0 || component >= kVertexComponentCount)
            return;
        targetMask &= ~(1u << component);
        channels[component] = kNoChannel;
    }
};

// The source channel a shader's binding names ("VERTEX", "NORMAL", "COLOR",
// "TEXCOORD", "TEXCOORD1" to "TEXCOORD3", "TANGENT", any case): 0 to 7, -1
// for any other text.
int GetVertexChannelFromName(const char* name);

// Vertex components: 0 vertex, 1 colour, 2 normal, 3 unspecified texture
// coordinate, 4..11 texture coordinates 0..7, 12..27 generic attributes.
enum VertexComponent : int32_t
{
    kVertexCompVertex = 0,
    kVertexCompColor = 1,
    kVertexCompNormal = 2,
    kVertexCompTexCoord = 3,
    kVertexCompTexCoord0 = 4,
    kVertexCompAttrib0 = 12,
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

class ThreadedCommandStream;

// The render thread's commands: a 32-bit id, then the payload blocks listed
// next to each id. Writer (GfxDeviceClient) and reader (GfxDeviceWorker)
// reserve the very same blocks in the same order; a block never straddles
// the ring's end, so a disagreement would shift every later command.
enum GfxCommand : uint32_t
{
    kGfxCmdFirst = 10001,
    kGfxCmdInvalidateState = 10001,
    kGfxCmdSetDeviceIntOption = 10003,  // 4: int32
    kGfxCmdClear = 10004,               // 28: GfxCmdClear
    kGfxCmdSetUserBackfaceMode = 10005, // 4: uint32 flag
    kGfxCmdSetForceCullMode = 10006,    // 4: int32
    kGfxCmdSetInvertProjection = 10007, // 4: uint32 flag
    kGfxCmdBlendBarrier = 10009,
    kGfxCmdCreateBlendState = 10010, // 8a: record
    kGfxCmdCreateDepthState = 10011,
    kGfxCmdCreateStencilState = 10012,
    kGfxCmdCreateRasterState = 10013,
    kGfxCmdSetBlendState = 10014,              // 8a: record; 4: float
    kGfxCmdSetDepthState = 10015,              // 8a: record
    kGfxCmdSetStencilState = 10016,            // 8a: record; 4: int32
    kGfxCmdSetRasterState = 10017,             // 8a: record
    kGfxCmdSetSRGBWrite = 10018,               // 4: uint32 flag
    kGfxCmdSetWorldMatrix = 10019,             // 64
    kGfxCmdSetViewMatrix = 10020,              // 64
    kGfxCmdSetProjectionMatrix = 10021,        // 64
    kGfxCmdSetLODFade = 10022,                 // 4: float
    kGfxCmdSetGlobalTexCoordTransform = 10023, // 16
    kGfxCmdSetOddNegativeScale = 10024,        // 4: byte flag
    kGfxCmdSetLightingFlags = 10025,           // 8: GfxCmdLighting
    kGfxCmdSetMaterial = 10026,                // 68
    kGfxCmdSetColor = 10027,                   // 16
    kGfxCmdSetViewport = 10028,                // 16
    kGfxCmdSetScissorRect = 10029,             // 16
    kGfxCmdDisableScissor = 10030,
    kGfxCmdCreateTextureCombiners = 10031, // 8a: record; 8: GfxCmdCombinerOptions
    kGfxCmdDeleteTextureCombiners = 10032, // 8a: record
    kGfxCmdSetTextureCombiners = 10033,    // 8a: record; 16a: n bindings, n transforms; n colours
    kGfxCmdSetTexture = 10034,             // 8a 32: GfxCmdSetTexture
    kGfxCmdSetTextureParams = 10035,       // 8a 32: GfxCmdSetTextureParams
    kGfxCmdSetShaderPropertyBlock = 10036, // 8: int32 n, m; n x 16; m x 4
    kGfxCmdCreateGpuProgram = 10037,       // 8a 24: GfxCmdCreateGpuProgram
    kGfxCmdSetShaders = 10038,             // 8a 120: GfxCmdSetShaders; constant data
    kGfxCmdDestroySubProgram = 10039,      // 8a: pointer
    kGfxCmdAddConstantBuffer = 10040,      // 4: int32; 4: int32
    kGfxCmdDisableLights = 10041,          // 4: int32
    kGfxCmdSetLight = 10042,               // 4: int32; 64
    kGfxCmdSetAmbient = 10043,             // 16
    kGfxCmdEnableFog = 10044,              // 32
    kGfxCmdDisableFog = 10045,
    kGfxCmdWaitAllVertexWriteJobs = 10046,      // none
    kGfxCmdWaitVertexWriteJob = 10047,          // 4: job index
    kGfxCmdDispatchVertexWriteJobs = 10048,     // 8a: job; 4: n; 8a: n x SkinWriteRecord
    kGfxCmdBeginDynamicBatching = 10049,        // 8a 80: GfxCmdBeginDynamicBatching
    kGfxCmdAddBatchStats = 10050,               // 12
    kGfxCmdDynamicBatchMesh = 10051,            // 8a 184: GfxCmdDynamicBatchMesh
    kGfxCmdDynamicBatchSprite = 10052,          // 4: n; 8a: n pointers; 4: m; m words
    kGfxCmdDynamicBatchIndexedGeometry = 10053, // 8a 96: GfxCmdDynamicBatchVertices
    kGfxCmdEndDynamicBatching = 10054,          // 4
    kGfxCmdAddDynamicBatchStats = 10055,        // 12
    kGfxCmdCountSetPassCall = 10056,
    kGfxCmdReleaseSharedData = 10057,           // 8a: pointer
    kGfxCmdReleaseSharedTextureData = 10058,    // 8a: pointer
    kGfxCmdCreateGPUSkinPoseBuffer = 10059,     // 8a: proxy
    kGfxCmdDeleteGPUSkinPoseBuffer = 10060,     // 8a: proxy
    kGfxCmdUpdateSkinPoseBuffer = 10061,        // 8a: proxy; 4: count; data
    kGfxCmdSkinOnGPU = 10062,                   // 8a 56: GfxCmdSkinOnGPU
    kGfxCmdCreateRenderColorSurface = 10063,    // 8a: record; 8a 40
    kGfxCmdCreateRenderDepthSurface = 10064,    // 8a: record; 8a 32
    kGfxCmdDestroyRenderSurface = 10065,        // 8a: record
    kGfxCmdDiscardContents = 10066,             // 8a: record
    kGfxCmdSetRenderTargets = 10067,            // 8a 112: GfxCmdSetRenderTargets
    kGfxCmdResolveColorSurface = 10068,         // 8a; 8a
    kGfxCmdResolveDepthIntoTexture = 10069,     // 8a 16
    kGfxCmdSetSurfaceFlags = 10070,             // 8a 16
    kGfxCmdRegisterNativeTexture = 10071,       // 8a 24
    kGfxCmdUnregisterNativeTexture = 10072,     // 8a
    kGfxCmdUploadTexture2D = 10073,             // 8a 48; data
    kGfxCmdUploadTextureSubData2D = 10074,      // 8a 40; data
    kGfxCmdUploadTextureCube = 10075,           // 8a 40; data
    kGfxCmdUploadTexture3D = 10076,             // 8a 40; data
    kGfxCmdDeleteTexture = 10077,               // 8a
    kGfxCmdGetTextureUploadGranularity = 10078, // 8a 40
    kGfxCmdUploadTextureSubDataCube = 10079,    // 8a 32; data
    kGfxCmdBeginFrame = 10080,
    kGfxCmdEndFrame = 10081,
    kGfxCmdPresentFrame = 10082, // 8: GfxCmdPresent
    kGfxCmdFinishRendering = 10084,
    kGfxCmdInsertCPUFence = 10085,
    kGfxCmdImmediateVertex = 10086,      // 12
    kGfxCmdImmediateNormal = 10087,      // 12
    kGfxCmdImmediateColor = 10088,       // 16
    kGfxCmdImmediateTexCoordAll = 10089, // 12
    kGfxCmdImmediateTexCoord = 10090,    // 16
    kGfxCmdImmediateBegin = 10091,       // 8; 36
    kGfxCmdImmediateEnd = 10092,
    kGfxCmdCaptureScreenshot = 10093,     // 8a 32
    kGfxCmdReadbackImage = 10094,         // 8a 40
    kGfxCmdGrabIntoRenderTexture = 10095, // 8a 32
    kGfxCmdSetActiveContext = 10096,      // 8a
    kGfxCmdResetFrameStats = 10097,
    kGfxCmdBeginStatsTiming = 10098,
    kGfxCmdEndStatsTiming = 10099,
    kGfxCmdSaveFrameStats = 10100,
    kGfxCmdRestoreFrameStats = 10101,
    kGfxCmdSynchronizeStats = 10102,
    kGfxCmdSetGlobalDepthBias = 10103, // 4: float; 4: float
    kGfxCmdSetWireframe = 10105,       // 4: uint32 flag
    kGfxCmdQuit = 10106,
    kGfxCmdCreateIndexBuffer = 10107,   // 8a: proxy
    kGfxCmdUpdateIndexBuffer = 10108,   // 8a 32: GfxCmdUpdateBuffer; data
    kGfxCmdEndIndexBufferWrite = 10109, // 8a 24: GfxCmdEndBufferWrite; data
    kGfxCmdDeleteIndexBuffer = 10110,   // 8a: proxy
    kGfxCmdCreateVertexBuffer = 10111,
    kGfxCmdUpdateVertexBuffer = 10112,
    kGfxCmdEndVertexBufferWrite = 10113,
    kGfxCmdDeleteVertexBuffer = 10114,
    kGfxCmdGetVertexDeclaration = 10115,   // 8a: declaration; 32
    kGfxCmdDrawBuffers = 10116,            // 8a 64: GfxCmdDrawBuffers; 8a: streams; ranges
    kGfxCmdDynamicVBOReleaseChunk = 10117, // 16; data streamed
    kGfxCmdDynamicVBODrawChunk = 10118,    // 8a 48
    kGfxCmdCallDisplayList = 10119,        // 8a: the list
    kGfxCmdEndOfDisplayList = 10120,
    kGfxCmdReleaseThreadOwnership = 10127,
    kGfxCmdAcquireThreadOwnership = 10128,
    kGfxCmdRunPluginRenderEvent = 10138,        // 4: int32
    kGfxCmdSetComputeBufferData = 10139,        // 8a; 8a; streamed data
    kGfxCmdGetComputeBufferData = 10140,        // 8a; 8a; 8a
    kGfxCmdCopyComputeBufferCount = 10141,      // 8a; 8a; 4
    kGfxCmdSetRandomWriteTargetTexture = 10142, // 4; 8a
    kGfxCmdSetRandomWriteTargetBuffer = 10143,  // 4; 8a
    kGfxCmdClearRandomWriteTargets = 10144,
    kGfxCmdCreateComputeProgram = 10145,          // 8a: cell; 8a: size; streamed source
    kGfxCmdDestroyComputeProgram = 10146,         // 8a: cell
    kGfxCmdCreateComputeConstantBuffers = 10147,  // 4: n; n x 8a
    kGfxCmdDestroyComputeConstantBuffers = 10148, // 4: n; n x 8a
    kGfxCmdCreateComputeBuffer = 10149,           // 8a; 8a; 8a; 4
    kGfxCmdDestroyComputeBuffer = 10150,          // 8a
    kGfxCmdUpdateComputeConstantBuffers = 10151,
    kGfxCmdUpdateComputeResources = 10153,
    kGfxCmdDispatchComputeProgram = 10154,   // 8a; 4; 4; 4
    kGfxCmdDrawNullGeometry = 10155,         // 4; 4; 4
    kGfxCmdDrawNullGeometryIndirect = 10156, // 4; 8a; 4
    kGfxCmdSetStereoTarget = 10159,          // 4
    kGfxCmdForwardToVRDeviceA = 10160,       // 4
    kGfxCmdForwardToVRDeviceB = 10161,
    kGfxCmdForwardToVRDeviceC = 10162,
    kGfxCmdSetTextureName = 10163, // 8a 16; name
    kGfxCmdSetRenderSurfaceName = 10164,
    kGfxCmdSetIndexBufferName = 10165,
    kGfxCmdSetVertexBufferName = 10166,
    kGfxCmdSetGpuProgramName = 10167,
    kGfxCmdGetNativeResourceHandle = 10168, // 4
    kGfxCmdCount = 168,
};

// --- Payload blocks: each struct is one block, reserved at its alignment
// (4, or 8 when it holds a pointer or a 64-bit field). ---

struct GfxCmdClear
{
    uint32_t flags;
    float color[4];
    float depth;
    int32_t stencil;
};
static_assert(sizeof(GfxCmdClear) == 28 && alignof(GfxCmdClear) == 4);

struct GfxCmdLighting
{
    uint8_t on;
    uint8_t separateSpecular;
    uint8_t unused[2];
    uint32_t colorMaterial;
};
static_assert(sizeof(GfxCmdLighting) == 8);

struct GfxCmdCombinerOptions
{
    uint32_t stageCount;
    uint8_t litOrVertexColored;
    uint8_t separateSpecular;
    uint8_t unused[2];
};
static_assert(sizeof(GfxCmdCombinerOptions) == 8 && alignof(GfxCmdCombinerOptions) == 4);

struct GfxCmdSetTexture
{
    int32_t shaderType;
    int32_t unit;
    int32_t samplerUnit;
    uint32_t unused;
    uint64_t texture;
    int32_t dimension;
    float mipBias;
};
static_assert(sizeof(GfxCmdSetTexture) == 32 && alignof(GfxCmdSetTexture) == 8);

struct GfxCmdSetTextureParams
{
    uint64_t texture;
    int32_t dimension;
    int32_t filter;
    int32_t wrap;
    int32_t anisoLevel;
    uint8_t hasMipMaps;
    uint8_t unused[3];
    int32_t colorSpace;
};
static_assert(sizeof(GfxCmdSetTextureParams) == 32 && alignof(GfxCmdSetTextureParams) == 8);

struct GfxCmdCreateGpuProgram
{
    const char* source;
    uint64_t output; // the caller's CreateGpuProgramOutput
    void* resultCell;
};
static_assert(sizeof(GfxCmdCreateGpuProgram) == 24);

struct GfxCmdSetShaders
{
    void* programs[6];
    const void* parameters[6];
    int32_t sizes[6];
};
static_assert(sizeof(GfxCmdSetShaders) == 120 && alignof(GfxCmdSetShaders) == 8);

struct GfxCmdSkinOnGPU
{
    void* sourceBuffer; // the source stream: buffer, then stride and offset
    int32_t sourceStride;
    int32_t sourceOffset;
    void* influences;
    void* poseBuffer;
    void* destination;
    int32_t vertexCount;
    int32_t bonesPerVertex;
    uint32_t channelMask;
    uint8_t lastInBatch;
    uint8_t unused[3];
};
static_assert(sizeof(GfxCmdSkinOnGPU) == 56);

struct GfxCmdCreateColorSurface
{
    uint64_t texture;
    int32_t width, height, samples, depth, dimension, format;
    uint32_t flags;
    uint32_t unused;
};
static_assert(sizeof(GfxCmdCreateColorSurface) == 40 && alignof(GfxCmdCreateColorSurface) == 8);

struct GfxCmdCreateDepthSurface
{
    uint64_t texture;
    int32_t width, height, samples, dimension, format;
    uint32_t flags;
};
static_assert(sizeof(GfxCmdCreateDepthSurface) == 32);

struct GfxCmdSetRenderTargets
{
    RenderSurfaceBase* color[8];
    RenderSurfaceBase* depth;
    int32_t colorCount;
    // The rest of the setup as it is: mip level, face, slice, flags and the
    // load and store actions.
    uint8_t rest[36];
};
static_assert(sizeof(GfxCmdSetRenderTargets) == 112);

struct GfxCmdSurfacePair
{
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
};
static_assert(sizeof(GfxCmdSurfacePair) == 16);

struct GfxCmdSurfaceFlags
{
    RenderSurfaceBase* surface;
    uint32_t flags;
    uint32_t keepMask;
};
static_assert(sizeof(GfxCmdSurfaceFlags) == 16);

struct GfxCmdRegisterNativeTexture
{
    uint64_t texture;
    uint64_t native;
    uint8_t zero;
    uint8_t unused[7];
};
static_assert(sizeof(GfxCmdRegisterNativeTexture) == 24);

struct GfxCmdUploadTexture2D
{
    uint64_t texture;
    int32_t dimension, dataSize, width, height, format, mipCount;
    uint32_t uploadFlags; // bit 0: the data travels as a pointer
    int32_t usageMode, colorSpace;
    uint32_t unused;
};
static_assert(sizeof(GfxCmdUploadTexture2D) == 48);

struct GfxCmdUploadTextureSubData2D
{
    uint64_t texture;
    int32_t dataSize, mipLevel, x, y, width, height, format, colorSpace;
};
static_assert(sizeof(GfxCmdUploadTextureSubData2D) == 40);

struct GfxCmdUploadTextureCube
{
    uint64_t texture;
    int32_t dataSize, faceDataSize, size, format, mipCount;
    uint32_t uploadFlags; // bit 0: pointer form
    int32_t colorSpace;
    uint32_t unused;
};
static_assert(sizeof(GfxCmdUploadTextureCube) == 40);

struct GfxCmdUploadTexture3D
{
    uint64_t texture;
    int32_t dataSize, width, height, depth, format, mipCount;
    uint32_t uploadFlags; // bit 0: pointer form
    uint32_t unused;
};
static_assert(sizeof(GfxCmdUploadTexture3D) == 40);

struct GfxCmdTextureGranularity
{
    uint64_t texture;
    int32_t format, width, height, mipLevel, unusedArgument;
    uint32_t unused;
    int32_t* result; // two ints
};
static_assert(sizeof(GfxCmdTextureGranularity) == 40);

struct GfxCmdUploadTextureSubDataCube
{
    uint64_t texture;
    int32_t dataSize, face, mipLevel, x, y, width, height, format, colorSpace;
    uint32_t unused;
};
static_assert(sizeof(GfxCmdUploadTextureSubDataCube) == 48);

struct GfxCmdPresent
{
    uint8_t signal;
    uint8_t hasRect;
    uint8_t unused[2];
    uint32_t presentNumber;
};
static_assert(sizeof(GfxCmdPresent) == 8);

struct GfxCmdImmediateTexCoord
{
    uint32_t unit;
    float x, y, z;
};

struct GfxCmdImmediateBegin
{
    uint32_t topology;
    uint8_t hasChannels;
    uint8_t unused[3];
};
static_assert(sizeof(GfxCmdImmediateBegin) == 8);

struct GfxCmdCaptureScreenshot
{
    int32_t left, bottom, width, height;
    uint8_t* pixels;
    uint8_t* result;
};
static_assert(sizeof(GfxCmdCaptureScreenshot) == 32);

struct GfxCmdReadbackImage
{
    void* image;
    int32_t left, bottom, width, height, destX, destY;
    uint8_t* result;
};
static_assert(sizeof(GfxCmdReadbackImage) == 40);

struct GfxCmdGrab
{
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
    int32_t x, y, width, height;
};
static_assert(sizeof(GfxCmdGrab) == 32);

struct GfxCmdUpdateBuffer
{
    void* buffer;
    int32_t usage;
    int32_t value;
    uint64_t size;
    uint32_t flags; // bit 0: pointer form
    uint32_t hasData;
};
static_assert(sizeof(GfxCmdUpdateBuffer) == 32);

struct GfxCmdEndBufferWrite
{
    void* buffer;
    uint64_t offset;
    uint64_t size;
};
static_assert(sizeof(GfxCmdEndBufferWrite) == 24);

struct GfxCmdDrawBuffers
{
    void* indexBuffer;
    int32_t streamCount;
    int32_t rangeCount;
    void* declaration;
    // The draw description: the channel assigns, then 4 unused bytes.
    ChannelAssigns channels;
    uint32_t unused;
};
static_assert(sizeof(GfxCmdDrawBuffers) == 64 && sizeof(ChannelAssigns) == 36);

// A dynamic batch opened on the render thread, into the real device's
// dynamic buffer.
struct GfxCmdBeginDynamicBatching
{
    ChannelAssigns channels;
    uint32_t channelMask;
    uint32_t stride;
    uint32_t unused;
    void* declaration; // the client's declaration record
    uint64_t vertexCapacity;
    uint64_t indexCapacity;
    int32_t topology;
    uint32_t unused2;
};
static_assert(sizeof(GfxCmdBeginDynamicBatching) == 80 && offsetof(GfxCmdBeginDynamicBatching, declaration) == 48);

// One mesh of the open batch; the vertex and index data are the caller's,
// kept alive by the shared-data reference it releases through the device.
struct GfxCmdDynamicBatchMesh
{
    float matrix[16];
    // The VertexStreamsInfo, in a record of the table's size.
    alignas(8) uint8_t streams[96];
    uint32_t firstVertex;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
    uint32_t transformFlags;
};
static_assert(sizeof(GfxCmdDynamicBatchMesh) == 184 && offsetof(GfxCmdDynamicBatchMesh, indices) == 168);

struct GfxCmdDynamicBatchVertices
{
    float matrix[16];
    const uint8_t* vertices;
    uint32_t vertexCount;
    uint32_t unused;
    const uint16_t* indices;
    uint32_t indexCount;
    uint32_t transformFlags;
};
static_assert(sizeof(GfxCmdDynamicBatchVertices) == 96);

struct GfxCmdStream
{
    void* buffer;
    uint32_t stride;
    int32_t offset; // the stream's start in the buffer (the 4 spare bytes)
};
static_assert(sizeof(GfxCmdStream) == 16);

struct GfxCmdReleaseChunk
{
    uint32_t stride;
    uint32_t vertexCount;
    uint32_t indexCount;
    uint32_t topology;
};
static_assert(sizeof(GfxCmdReleaseChunk) == 16);

struct GfxCmdDrawChunk
{
    ChannelAssigns channels;
    uint32_t unused;
    void* declaration;
};
static_assert(sizeof(GfxCmdDrawChunk) == 48);

struct GfxCmdNamed
{
    uint64_t object;
    uint32_t nameSize; // the length plus the terminating zero
    uint32_t unused;
};
static_assert(sizeof(GfxCmdNamed) == 16);

// --- Variable data ---
// The writer's choice of form for `size` bytes: the pointer form when the
// caller asks for it, inline when it fits in half the stream's buffer (or
// while a display list is recorded), streamed in 4096-byte pieces otherwise.
// The reader makes the same choice from the same facts.
enum GfxDataForm
{
    kGfxDataPointer = 0,
    kGfxDataInline = 1,
    kGfxDataStreamed = 2,
};
GfxDataForm ChooseGfxDataForm(const ThreadedCommandStream& stream, size_t size, bool pointerForm, bool recording);
void WriteGfxBufferData(ThreadedCommandStream& stream, const void* data, size_t size, bool pointerForm, bool recording);
// The data's address: the caller's memory, the block in the stream (valid
// until the next release) or `scratch`, which streamed data fills.
const void* ReadGfxBufferData(ThreadedCommandStream& stream, size_t size, bool pointerForm, bool playingList,
                              std::vector<uint8_t>& scratch);
// Data that always travels streamed.
void WriteGfxStreamedData(ThreadedCommandStream& stream, const void* data, size_t size);
const void* ReadGfxStreamedData(ThreadedCommandStream& stream, size_t size, std::vector<uint8_t>& scratch);

/*
 * Defines the commands that travel to the render thread through a ThreadedCommandStream, and the
 * templates that write and read them. One macro table expands into the id enum and into a
 * GfxCommandRow per id, so both directions work from the same list of block types. GfxBlocks
 * writes the id, then the blocks from left to right; its readers expect the id to be consumed
 * already. GfxKind decides how a fixed block, an array, streamed bytes or an element-wise list
 * moves, with tail counts recomputed on each side from an earlier block. Data read in place is
 * borrowed until the stream is released.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Core/Threads/ThreadedCommandStream.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/GfxDevice/Threaded/ThreadedResources.h"

// The render thread's commands, one row each: a 32-bit id, then the payload
// blocks in the order written and read. Writer (GfxDeviceClient::Write) and
// reader (GfxDeviceWorker::RunCommand) both take the blocks from the row; a
// block never straddles the ring's end, so a disagreement would shift every
// later command.
//
// PLAIN(name, id, device method, after, blocks...): the reader calls the
// method with the blocks' values in order (a block with Args() gives several
// arguments), then keeps or releases the read data.
// HAND(name, id, blocks...): the reader is GfxDeviceWorker::Run<id>, written
// by hand; "then" comments name what follows the blocks, written and read by
// the two hand-written sides. A tail block (GfxArray, GfxStreamed, GfxName)
// takes its size from an earlier block of the row, on both sides.
#define VELKO_GFX_COMMANDS(PLAIN, HAND)                                                                                                    \
    PLAIN(InvalidateState, 10001, InvalidateState, Keep)                                                                                   \
    PLAIN(SetDeviceIntOption, 10003, SetDeviceParameter, Keep, int32_t)                                                                    \
    PLAIN(Clear, 10004, Clear, Release, GfxCmdClear)                                                                                       \
    PLAIN(SetUserBackfaceMode, 10005, SetRevertBackfacing, Keep, GfxFlag)                                                                  \
    PLAIN(SetForceCullMode, 10006, SetForcedCullMode, Keep, int32_t)                                                                       \
    PLAIN(SetInvertProjection, 10007, SetInvertProjectionMatrix, Keep, GfxFlag)                                                            \
    PLAIN(BlendBarrier, 10009, BlendBarrier, Keep)                                                                                         \
    HAND(CreateBlendState, 10010, const void*)                                                                                             \
    HAND(CreateDepthState, 10011, const void*)                                                                                             \
    HAND(CreateStencilState, 10012, const void*)                                                                                           \
    HAND(CreateRasterState, 10013, const void*)                                                                                            \
    PLAIN(SetBlendState, 10014, SetBlendState, Keep, GfxDeviceOf<ClientBlendState>, float)                                                 \
    PLAIN(SetDepthState, 10015, SetDepthState, Keep, GfxDeviceOf<ClientDepthState>)                                                        \
    PLAIN(SetStencilState, 10016, SetStencilState, Keep, GfxDeviceOf<ClientStencilState>, int32_t)                                         \
    PLAIN(SetRasterState, 10017, SetRasterState, Keep, GfxDeviceOf<ClientRasterState>)                                                     \
    PLAIN(SetSRGBWrite, 10018, SetSRGBWrite, Keep, GfxFlag)                                                                                \
    PLAIN(SetWorldMatrix, 10019, SetWorldMatrix, Keep, Matrix4x4f)                                                                         \
    PLAIN(SetViewMatrix, 10020, SetViewMatrix, Keep, Matrix4x4f)                                                                           \
    PLAIN(SetProjectionMatrix, 10021, SetProjectionMatrix, Keep, Matrix4x4f)                                                               \
    PLAIN(SetLODFade, 10022, SetLODFade, Keep, float)                                                                                      \
    PLAIN(SetGlobalTexCoordTransform, 10023, SetLightmapST, Keep, Vector4f)                                                                \
    PLAIN(SetOddNegativeScale, 10024, SetInvertWinding, Keep, GfxFlag)                                                                     \
    PLAIN(SetLightingFlags, 10025, SetLighting, Keep, GfxCmdLighting)                                                                      \
    PLAIN(SetMaterial, 10026, SetMaterial, Keep, GfxMaterialParams)                                                                        \
    PLAIN(SetColor, 10027, SetColor, Keep, ColorRGBAf)                                                                                     \
    PLAIN(SetViewport, 10028, SetViewport, Keep, RectInt)                                                                                  \
    PLAIN(SetScissorRect, 10029, SetScissorRect, Keep, RectInt)                                                                            \
    PLAIN(DisableScissor, 10030, DisableScissor, Keep)                                                                                     \
    HAND(CreateTextureCombiners, 10031, const void*, GfxCmdCombinerOptions)                                                                \
    HAND(DeleteTextureCombiners, 10032, const void*)                                                                                       \
    HAND(SetTextureCombiners, 10033, const void*, GfxArray<TextureBinding, GfxStages, 16>, GfxArray<Vector4f, GfxStages, 16>,              \
         GfxArray<ColorRGBAf, GfxStages>)                                                                                                  \
    PLAIN(SetTexture, 10034, SetTexture, Keep, GfxCmdSetTexture)                                                                           \
    PLAIN(SetTextureParams, 10035, SetTextureParams, Release, GfxCmdSetTextureParams)                                                      \
    HAND(SetShaderPropertyBlock, 10036, int32_t, int32_t, GfxArray<PropertyBlock::Property, GfxCount<0>>, GfxArray<float, GfxCount<1>>)    \
    HAND(CreateGpuProgram, 10037, GfxCmdCreateGpuProgram)                                                                                  \
    HAND(SetShaders, 10038, GfxCmdSetShaders, GfxStageValues<0>, GfxStageValues<1>, GfxStageValues<2>, GfxStageValues<3>,                  \
         GfxStageValues<4>, GfxStageValues<5>)                                                                                             \
    PLAIN(DestroySubProgram, 10039, DestroySubProgram, Keep, Tintwork::SubProgram*)                                                        \
    PLAIN(AddConstantBuffer, 10040, RegisterConstantBuffer, Keep, int32_t, int32_t)                                                        \
    PLAIN(DisableLights, 10041, DisableLights, Keep, int32_t)                                                                              \
    PLAIN(SetLight, 10042, SetLight, Keep, int32_t, GfxVertexLight)                                                                        \
    PLAIN(SetAmbient, 10043, SetAmbient, Keep, ColorRGBAf)                                                                                 \
    PLAIN(EnableFog, 10044, EnableFog, Keep, GfxFogParams)                                                                                 \
    PLAIN(DisableFog, 10045, DisableFog, Keep)                                                                                             \
    HAND(WaitAllVertexWriteJobs, 10046)                                                                                                    \
    HAND(WaitVertexWriteJob, 10047, uint32_t)                                                                                              \
    HAND(DispatchVertexWriteJobs, 10048, const void*, uint32_t, GfxArray<SkinWriteRecord, GfxCount<1>, 8>)                                 \
    HAND(BeginDynamicBatching, 10049, GfxCmdBeginDynamicBatching)                                                                          \
    PLAIN(AddBatchStats, 10050, AddStaticBatchStats, Release, GfxCmdBatchStats)                                                            \
    HAND(DynamicBatchMesh, 10051, GfxCmdDynamicBatchMesh)                                                                                  \
    HAND(DynamicBatchSprite, 10052, uint32_t, GfxArray<const void*, GfxCount<0>, 8>, uint32_t, GfxArray<uint32_t, GfxCount<2>>)            \
    PLAIN(DynamicBatchIndexedGeometry, 10053, DynamicBatchVertices, Release, GfxCmdDynamicBatchVertices)                                   \
    PLAIN(EndDynamicBatching, 10054, EndDynamicBatching, Release, uint32_t)                                                                \
    PLAIN(AddDynamicBatchStats, 10055, AddDynamicBatchStats, Release, GfxCmdBatchStats)                                                    \
    PLAIN(CountSetPassCall, 10056, AddSetPassCall, Keep)                                                                                   \
    PLAIN(ReleaseSharedData, 10057, ReleaseSharedMeshData, Keep, SharedMeshData*)                                                          \
    PLAIN(ReleaseSharedTextureData, 10058, ReleaseSharedTextureData, Keep, SharedTextureData*)                                             \
    HAND(CreateGPUSkinPoseBuffer, 10059, const void*)                                                                                      \
    HAND(DeleteGPUSkinPoseBuffer, 10060, const void*)                                                                                      \
    /* then count matrices as data */                                                                                                      \
    HAND(UpdateSkinPoseBuffer, 10061, const void*, uint32_t)                                                                               \
    HAND(SkinOnGPU, 10062, GfxCmdSkinOnGPU)                                                                                                \
    HAND(CreateRenderColorSurface, 10063, const void*, GfxCmdCreateColorSurface)                                                           \
    HAND(CreateRenderDepthSurface, 10064, const void*, GfxCmdCreateDepthSurface)                                                           \
    HAND(DestroyRenderSurface, 10065, const void*)                                                                                         \
    HAND(DiscardContents, 10066, const void*)                                                                                              \
    HAND(SetRenderTargets, 10067, GfxCmdSetRenderTargets)                                                                                  \
    PLAIN(ResolveColorSurface, 10068, ResolveColorSurface, Release, GfxDeviceOf<ClientSurface>, GfxDeviceOf<ClientSurface>)                \
    PLAIN(ResolveDepthIntoTexture, 10069, ResolveDepthIntoTexture, Release, GfxCmdSurfacePair)                                             \
    PLAIN(SetSurfaceFlags, 10070, SetSurfaceFlags, Release, GfxCmdSurfaceFlags)                                                            \
    PLAIN(RegisterNativeTexture, 10071, RegisterNativeTexture, Keep, GfxCmdRegisterNativeTexture)                                          \
    PLAIN(UnregisterNativeTexture, 10072, UnregisterNativeTexture, Keep, TextureID)                                                        \
    /* the uploads: then the data (GfxDataForm) */                                                                                         \
    HAND(UploadTexture2D, 10073, GfxCmdUploadTexture2D)                                                                                    \
    HAND(UploadTextureSubData2D, 10074, GfxCmdUploadTextureSubData2D)                                                                      \
    HAND(UploadTextureCube, 10075, GfxCmdUploadTextureCube)                                                                                \
    HAND(UploadTexture3D, 10076, GfxCmdUploadTexture3D)                                                                                    \
    PLAIN(DeleteTexture, 10077, DeleteTexture, Release, TextureID)                                                                         \
    HAND(GetTextureUploadGranularity, 10078, GfxCmdTextureGranularity)                                                                     \
    HAND(UploadTextureSubDataCube, 10079, GfxCmdUploadTextureSubDataCube)                                                                  \
    PLAIN(BeginFrame, 10080, BeginFrame, Keep)                                                                                             \
    PLAIN(EndFrame, 10081, EndFrame, Keep)                                                                                                 \
    HAND(PresentFrame, 10082, GfxCmdPresent, GfxArray<GfxCmdPresentRect, GfxCount<0, &GfxCmdPresent::hasRect>>)                            \
    HAND(FinishRendering, 10084)                                                                                                           \
    HAND(InsertCPUFence, 10085)                                                                                                            \
    PLAIN(ImmediateVertex, 10086, ImmediateVertex, Release, GfxCmdFloat3)                                                                  \
    PLAIN(ImmediateNormal, 10087, ImmediateNormal, Release, GfxCmdFloat3)                                                                  \
    PLAIN(ImmediateColor, 10088, ImmediateColor, Release, GfxCmdFloat4)                                                                    \
    PLAIN(ImmediateTexCoordAll, 10089, ImmediateTexCoordAll, Release, GfxCmdFloat3)                                                        \
    PLAIN(ImmediateTexCoord, 10090, ImmediateTexCoord, Release, GfxCmdImmediateTexCoord)                                                   \
    HAND(ImmediateBegin, 10091, GfxCmdImmediateBegin, GfxArray<ChannelAssigns, GfxCount<0, &GfxCmdImmediateBegin::hasChannels>>)           \
    PLAIN(ImmediateEnd, 10092, ImmediateEnd, Release)                                                                                      \
    HAND(CaptureScreenshot, 10093, GfxCmdCaptureScreenshot)                                                                                \
    HAND(ReadbackImage, 10094, GfxCmdReadbackImage)                                                                                        \
    PLAIN(GrabIntoRenderTexture, 10095, GrabIntoRenderTexture, Release, GfxCmdGrab)                                                        \
    HAND(SetActiveContext, 10096, uint64_t)                                                                                                \
    PLAIN(ResetFrameStats, 10097, ResetFrameStats, Keep)                                                                                   \
    HAND(BeginStatsTiming, 10098)                                                                                                          \
    HAND(EndStatsTiming, 10099)                                                                                                            \
    PLAIN(SaveFrameStats, 10100, SaveStats, Keep)                                                                                          \
    PLAIN(RestoreFrameStats, 10101, RestoreStats, Keep)                                                                                    \
    HAND(SynchronizeStats, 10102)                                                                                                          \
    PLAIN(SetGlobalDepthBias, 10103, SetGlobalDepthBias, Keep, float, float)                                                               \
    /* built-in values the main thread changed: the vectors (index, value), then the matrices */                                           \
    HAND(SetBuiltinValues, 10104, uint32_t, uint32_t, GfxEach<GfxCount<0>, uint32_t, Vector4f>,                                            \
         GfxEach<GfxCount<1>, uint32_t, Matrix4x4f>)                                                                                       \
    PLAIN(SetWireframe, 10105, SetWireframe, Keep, GfxFlag)                                                                                \
    HAND(Quit, 10106)                                                                                                                      \
    HAND(CreateIndexBuffer, 10107, const void*)                                                                                            \
    /* the buffer updates and writes: then the data (GfxDataForm) */                                                                       \
    HAND(UpdateIndexBuffer, 10108, GfxCmdUpdateBuffer)                                                                                     \
    HAND(EndIndexBufferWrite, 10109, GfxCmdEndBufferWrite)                                                                                 \
    HAND(DeleteIndexBuffer, 10110, const void*)                                                                                            \
    HAND(CreateVertexBuffer, 10111, const void*)                                                                                           \
    HAND(UpdateVertexBuffer, 10112, GfxCmdUpdateBuffer)                                                                                    \
    HAND(EndVertexBufferWrite, 10113, GfxCmdEndBufferWrite)                                                                                \
    HAND(DeleteVertexBuffer, 10114, const void*)                                                                                           \
    HAND(GetVertexDeclaration, 10115, const void*, VertexChannelLayout)                                                                    \
    HAND(DrawBuffers, 10116, GfxCmdDrawBuffers, GfxArray<GfxCmdStream, GfxCount<0, &GfxCmdDrawBuffers::streamCount>, 8>,                   \
         GfxArray<DrawBuffersRange, GfxCount<0, &GfxCmdDrawBuffers::rangeCount>>)                                                          \
    /* then the vertices and the indices, streamed */                                                                                      \
    HAND(DynamicVBOReleaseChunk, 10117, GfxCmdReleaseChunk)                                                                                \
    HAND(DynamicVBODrawChunk, 10118, GfxCmdDrawChunk)                                                                                      \
    /* then the list's patched values */                                                                                                   \
    HAND(CallDisplayList, 10119, const void*)                                                                                              \
    HAND(EndOfDisplayList, 10120)                                                                                                          \
    HAND(ReleaseThreadOwnership, 10127)                                                                                                    \
    HAND(AcquireThreadOwnership, 10128)                                                                                                    \
    PLAIN(RunPluginRenderEvent, 10138, IssuePluginEvent, Keep, int32_t)                                                                    \
    HAND(SetComputeBufferData, 10139, ComputeBufferID, uint64_t, GfxStreamed<GfxCount<1>>)                                                 \
    HAND(GetComputeBufferData, 10140, ComputeBufferID, uint64_t, void*)                                                                    \
    PLAIN(CopyComputeBufferCount, 10141, CopyComputeBufferCount, Keep, ComputeBufferID, ComputeBufferID, uint32_t)                         \
    PLAIN(SetRandomWriteTargetTexture, 10142, SetRandomWriteTargetTexture, Keep, int32_t, TextureID)                                       \
    PLAIN(SetRandomWriteTargetBuffer, 10143, SetRandomWriteTargetBuffer, Keep, int32_t, ComputeBufferID)                                   \
    PLAIN(ClearRandomWriteTargets, 10144, ClearRandomWriteTargets, Keep)                                                                   \
    HAND(CreateComputeProgram, 10145, const void*, uint64_t, GfxStreamed<GfxCount<1>>)                                                     \
    HAND(DestroyComputeProgram, 10146, const void*)                                                                                        \
    /* the constant buffers' cells */                                                                                                      \
    HAND(CreateComputeConstantBuffers, 10147, uint32_t, GfxEach<GfxCount<0>, void*>)                                                       \
    HAND(DestroyComputeConstantBuffers, 10148, uint32_t, GfxEach<GfxCount<0>, void*>)                                                      \
    PLAIN(CreateComputeBuffer, 10149, CreateComputeBuffer, Keep, ComputeBufferID, int64_t, int64_t, uint32_t)                              \
    PLAIN(DestroyComputeBuffer, 10150, DestroyComputeBuffer, Keep, ComputeBufferID)                                                        \
    /* each buffer's cell, size, offset and bind point, the data's size, the data */                                                       \
    HAND(UpdateComputeConstantBuffers, 10151, uint32_t, uint32_t, GfxEachCopied<GfxCount<0>, void*, int32_t, int32_t, int32_t>, uint64_t,  \
         GfxStreamed<GfxCount<3>>)                                                                                                         \
    HAND(UpdateComputeResources, 10153, uint32_t, GfxEachCopied<GfxCount<0>, ComputeTextureBinding>, uint32_t,                             \
         GfxEachCopied<GfxCount<2>, uint32_t>, uint32_t, GfxEachCopied<GfxCount<4>, ComputeBufferBinding>, uint32_t,                       \
         GfxEachCopied<GfxCount<6>, ComputeBufferBinding>)                                                                                 \
    PLAIN(DispatchComputeProgram, 10154, DispatchComputeProgram, Keep, GfxCmdCell, int32_t, int32_t, int32_t)                              \
    PLAIN(DrawNullGeometry, 10155, DrawNullGeometry, Keep, int32_t, int32_t, int32_t)                                                      \
    PLAIN(DrawNullGeometryIndirect, 10156, DrawNullGeometryIndirect, Keep, int32_t, ComputeBufferID, uint32_t)                             \
    PLAIN(SetStereoTarget, 10159, SetStereoTarget, Keep, int32_t)                                                                          \
    PLAIN(ForwardToVRDeviceA, 10160, VRDeviceHookA, Keep, uint32_t)                                                                        \
    PLAIN(ForwardToVRDeviceB, 10161, VRDeviceHookB, Keep, uint32_t)                                                                        \
    PLAIN(ForwardToVRDeviceC, 10162, VRDeviceHookC, Keep, uint32_t)                                                                        \
    HAND(SetTextureName, 10163, GfxCmdNamed, GfxName)                                                                                      \
    HAND(SetRenderSurfaceName, 10164, GfxCmdNamed, GfxName)                                                                                \
    HAND(SetIndexBufferName, 10165, GfxCmdNamed, GfxName)                                                                                  \
    HAND(SetVertexBufferName, 10166, GfxCmdNamed, GfxName)                                                                                 \
    HAND(SetGpuProgramName, 10167, GfxCmdNamed, GfxName)                                                                                   \
    PLAIN(GetNativeResourceHandle, 10168, GetNativeResourceHandle, Keep, uint32_t)

// PLAIN and HAND rows both go through this one macro, as the enum needs just the name and the id;
// the variadic part swallows the method, the read end and the block types.
#define VELKO_GFX_COMMAND_ID(name, id, ...) kGfxCmd##name = id,
enum GfxCommand : uint32_t
{
    // Equal to kGfxCmdInvalidateState, the lowest id of the table, so an id less this value is an
    // index from 0: SetShaders, 10038, gives 37.
    kGfxCmdFirst = 10001,
    // kGfxCmdCount is the span of the ids, gaps included, and not the number of rows: 10168 -
    // 10001 + 1 = 168. It is a literal, so a row with an id above 10168 needs it raised by hand.
    VELKO_GFX_COMMANDS(VELKO_GFX_COMMAND_ID, VELKO_GFX_COMMAND_ID) kGfxCmdCount = 168,
};
#undef VELKO_GFX_COMMAND_ID

// --- Payload blocks: each type is one block, reserved at its alignment
// (4, or 8 when it holds a pointer or a 64-bit field) in whole words. A
// block type with Args() hands the device those values in its place. ---

// A bool as a word.
struct GfxFlag
{
    // Has to be spelled out because the bool constructor suppresses the implicit one, and
    // ReadGfxBlock value-initialises a block when the stream gives it no data.
    GfxFlag() = default;
    // Left implicit so that a writer can pass a plain bool for a GfxFlag block; the conversion
    // happens on the call to WriteGfxBlock. The stored word is exactly 0 or 1.
    GfxFlag(bool on) : value(on ? 1u : 0u) {}
    // A one-element tuple, so the device method receives a real bool instead of the 32-bit word.
    std::tuple<bool> Args() const { return {value != 0}; }
    uint32_t value = 0;
};
// The size checks on these blocks pin the stream layout: a field added or widened stops the build
// instead of silently changing how much of the ring a command takes.
static_assert(sizeof(GfxFlag) == 4);

// A client record's pointer; the reader hands over the device object the
// record holds (null for none).
template <class Record> struct GfxDeviceOf
{
    // Leaves a null record, which Args() turns into a null device object.
    GfxDeviceOf() = default;
    // Accepts a pointer to a base of Record and downcasts it with no check at run time, so the
    // caller must pass an object that really is a Record. A null pointer stays null through the
    // cast.
    template <class Base> GfxDeviceOf(const Base* base) : record(static_cast<const Record*>(base)) {}
    // The record is dereferenced when the reader asks for the arguments, not when the command is
    // written. It must therefore outlive the queued command, and the device object used is the one
    // the record holds at that later moment.
    std::tuple<decltype(Record::device)> Args() const { return {record != nullptr ? record->device : nullptr}; }
    const Record* record = nullptr;
};
static_assert(sizeof(GfxDeviceOf<ClientSurface>) == 8);

// For payload structs that keep surfaces as base pointers. The argument arrives as void, and a
// cast from void adjusts no address, so the pointer must be the address of the ClientSurface
// object itself.
inline RenderSurfaceHandle GfxDeviceSurfaceOf(const void* record)
{
    return record != nullptr ? static_cast<const ClientSurface*>(record)->device : nullptr;
}

// The stages of a client's combiners record (none without one).
inline uint32_t GfxCombinerStageCount(const void* record)
{
    // GfxStages calls this on both sides with the pointer from block 0. The count itself is not
    // put in the stream for the tails, so the record must stay alive and keep its stageCount until
    // the reader has passed the command; a change in between would make the two sides disagree on
    // the array sizes.
    return record != nullptr ? uint32_t(static_cast<const ClientCombiners*>(record)->stageCount) : 0u;
}

// A compute program or constant buffer the client handed out as a cell.
struct GfxCmdCell
{
    GfxCmdCell() = default;
    GfxCmdCell(const void* c) : cell(c) {}
    // Two steps: the block holds the cell's address, and the object is loaded from the cell when
    // the arguments are taken. The writer can thus name an object whose pointer has not been
    // stored yet, as long as the cell is filled by the time this command runs. A null cell gives a
    // null object.
    std::tuple<void*> Args() const { return {cell != nullptr ? *static_cast<void* const*>(cell) : nullptr}; }
    const void* cell = nullptr;
};

// The stream carries one 12-byte block, while Args() spreads it into three arguments, so
// ImmediateVertex is called as (x, y, z) and not with a struct.
struct GfxCmdFloat3
{
    float x, y, z;
    std::tuple<float, float, float> Args() const { return {x, y, z}; }
};

struct GfxCmdFloat4
{
    float x, y, z, w;
    std::tuple<float, float, float, float> Args() const { return {x, y, z, w}; }
};

// AddBatchStats and AddDynamicBatchStats share this block, since one block of 12 bytes becomes the
// same three int arguments for both device methods.
struct GfxCmdBatchStats
{
    int32_t primitives, vertices, objects;
    std::tuple<int, int, int> Args() const { return {primitives, vertices, objects}; }
};
static_assert(sizeof(GfxCmdBatchStats) == 12);

// The colour is held as four plain floats, which keeps the block at 4-byte alignment whatever
// ColorRGBAf asks for: 4 + 16 + 4 + 4 = 28 bytes. Args() builds the ColorRGBAf for the device
// call.
struct GfxCmdClear
{
    uint32_t flags;
    float color[4];
    float depth;
    int32_t stencil;
    std::tuple<uint32_t, ColorRGBAf, float, int> Args() const
    {
        return {flags, ColorRGBAf(color[0], color[1], color[2], color[3]), depth, stencil};
    }
};
static_assert(sizeof(GfxCmdClear) == 28 && alignof(GfxCmdClear) == 4);

// Two flag bytes and two filler bytes put colorMaterial at offset 4 and end the block at 8. As the
// filler is a named field, a writer that brace-initialises the struct zeroes it too; compiler
// padding would carry no such promise.
struct GfxCmdLighting
{
    uint8_t on;
    uint8_t separateSpecular;
    uint8_t unused[2];
    uint32_t colorMaterial;
    std::tuple<bool, bool, int> Args() const { return {on != 0, separateSpecular != 0, int(colorMaterial)}; }
};
static_assert(sizeof(GfxCmdLighting) == 8);

// Here the stage count travels in the block beside the combiners pointer, whereas
// SetTextureCombiners takes its count from the client record through GfxStages.
struct GfxCmdCombinerOptions
{
    uint32_t stageCount;
    uint8_t litOrVertexColored;
    uint8_t separateSpecular;
    uint8_t unused[2];
};
static_assert(sizeof(GfxCmdCombinerOptions) == 8 && alignof(GfxCmdCombinerOptions) == 4);

// Three ints and the filler word fill 16 bytes, so that texture starts on a multiple of 8;
// dimension and mipBias then end the block at 32. The integers are cast back to their enum and id
// types in Args(), which keeps the layout independent of how wide those types are.
struct GfxCmdSetTexture
{
    int32_t shaderType;
    int32_t unit;
    int32_t samplerUnit;
    uint32_t unused;
    uint64_t texture;
    int32_t dimension;
    float mipBias;
    std::tuple<ShaderType, int, int, TextureID, TextureDimension, float> Args() const
    {
        return {ShaderType(shaderType), unit, samplerUnit, TextureID(texture), TextureDimension(dimension), mipBias};
    }
};
static_assert(sizeof(GfxCmdSetTexture) == 32 && alignof(GfxCmdSetTexture) == 8);

// The three filler bytes after hasMipMaps, which lies at offset 24, bring colorSpace to 28 and the
// size to 32.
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
    std::tuple<TextureID, TextureDimension, int, int, int, bool, int> Args() const
    {
        return {TextureID(texture), TextureDimension(dimension), filter, wrap, anisoLevel, hasMipMaps != 0, colorSpace};
    }
};
static_assert(sizeof(GfxCmdSetTextureParams) == 32 && alignof(GfxCmdSetTextureParams) == 8);

// Carries three addresses and no text: the source string, the output record and the result cell
// stay where the caller has them, so they must remain valid until the render thread has run the
// command.
struct GfxCmdCreateGpuProgram
{
    const char* source;
    uint64_t output; // the caller's CreateGpuProgramOutput
    void* resultCell;
};
static_assert(sizeof(GfxCmdCreateGpuProgram) == 24);

// Index n of the three arrays belongs to the same stage. Behind this block the row carries six
// byte arrays whose lengths come from sizes[0] to sizes[5], so those entries must be set before
// the command is written. The block itself takes 48 + 48 + 24 = 120 bytes.
struct GfxCmdSetShaders
{
    void* programs[6];
    const void* parameters[6];
    int32_t sizes[6];
};
static_assert(sizeof(GfxCmdSetShaders) == 120 && alignof(GfxCmdSetShaders) == 8);

// Serves as the Get of a GfxCount, so writer and reader each run it on their own view of the
// block. Sizes of 64, -1 and 0 give 64, 0 and 0 bytes; a stage with 0 puts no block in the stream
// at all.
template <int Stage> uint32_t GfxStageValueSize(const GfxCmdSetShaders& c)
{
    return c.sizes[Stage] > 0 ? uint32_t(c.sizes[Stage]) : 0u;
}

// The pointers fall on offsets 0, 16, 24 and 32, so the compiler inserts no padding between them;
// lastInBatch at 52 and its three filler bytes close the block at 56. The buffers are named by
// pointer and must still exist when the command runs.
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

// Six ints end at offset 32 and flags at 36; the filler word rounds the size to 40, a multiple of
// the 8 that texture demands. The depth variant has one int fewer, ends at 32 and needs no filler.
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

// Only the surfaces and the count have named fields. The remainder is an opaque 36-byte copy, so a
// change to the layout of that part of the setup must be matched here and wherever the bytes are
// packed and unpacked. The sum is 64 + 8 + 4 + 36 = 112.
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

// Args() resolves the two client pointers when the command runs, and a null on either side reaches
// the device as null. ResolveColorSurface does the same work with two GfxDeviceOf blocks instead
// of one struct.
struct GfxCmdSurfacePair
{
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
    std::tuple<RenderSurfaceHandle, RenderSurfaceHandle> Args() const { return {GfxDeviceSurfaceOf(color), GfxDeviceSurfaceOf(depth)}; }
};
static_assert(sizeof(GfxCmdSurfacePair) == 16);

// The surface is translated from client record to device object; flags and keepMask pass through
// unchanged.
struct GfxCmdSurfaceFlags
{
    RenderSurfaceBase* surface;
    uint32_t flags;
    uint32_t keepMask;
    std::tuple<RenderSurfaceHandle, uint32_t, uint32_t> Args() const { return {GfxDeviceSurfaceOf(surface), flags, keepMask}; }
};
static_assert(sizeof(GfxCmdSurfaceFlags) == 16);

// Args() hands on the texture and the native value and leaves the byte named zero behind, so the
// device method gets two arguments. The seven filler bytes make the size 24.
struct GfxCmdRegisterNativeTexture
{
    uint64_t texture;
    uint64_t native;
    uint8_t zero;
    uint8_t unused[7];
    std::tuple<TextureID, intptr_t> Args() const { return {TextureID(texture), intptr_t(native)}; }
};
static_assert(sizeof(GfxCmdRegisterNativeTexture) == 24);

// The reader must have this block before it can touch the data behind it: bit 0 of uploadFlags
// says whether an address or the bytes follow, and dataSize settles inline against streamed. The
// filler word takes the size from 44 to 48.
struct GfxCmdUploadTexture2D
{
    uint64_t texture;
    int32_t dimension, dataSize, width, height, format, mipCount;
    uint32_t uploadFlags; // bit 0: the data travels as a pointer
    int32_t usageMode, colorSpace;
    uint32_t unused;
};
static_assert(sizeof(GfxCmdUploadTexture2D) == 48);

// There is no flag word here, so the block itself cannot announce a pointer form to the reader.
// Eight ints after the 8-byte id give 40 bytes with no filler.
struct GfxCmdUploadTextureSubData2D
{
    uint64_t texture;
    int32_t dataSize, mipLevel, x, y, width, height, format, colorSpace;
};
static_assert(sizeof(GfxCmdUploadTextureSubData2D) == 40);

// Five ints, the flags and colorSpace end at offset 36; the filler word rounds the size to 40 so
// that it stays a multiple of 8.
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

// A query: the answer goes through result into memory of the caller, which must stay valid until
// the render thread has written it. The filler word after the five ints puts result at offset 32.
struct GfxCmdTextureGranularity
{
    uint64_t texture;
    int32_t format, width, height, mipLevel, unusedArgument;
    uint32_t unused;
    int32_t* result; // two ints
};
static_assert(sizeof(GfxCmdTextureGranularity) == 40);

// Nine ints end at offset 44, and the filler word rounds the size to 48. As in the 2D sub-data
// block, no flag marks a pointer form.
struct GfxCmdUploadTextureSubDataCube
{
    uint64_t texture;
    int32_t dataSize, face, mipLevel, x, y, width, height, format, colorSpace;
    uint32_t unused;
};
static_assert(sizeof(GfxCmdUploadTextureSubDataCube) == 48);

// hasRect doubles as the element count of the array behind the block: 0 means the next command
// follows at once, 1 means one 36-byte GfxCmdPresentRect comes first. It must be strictly 0 or 1,
// since a value of 2 would make both sides count two rectangles.
struct GfxCmdPresent
{
    uint8_t signal;
    uint8_t hasRect;
    uint8_t unused[2];
    uint32_t presentNumber;
};
static_assert(sizeof(GfxCmdPresent) == 8);

// The rectangle a present may carry, as the caller gave it.
struct GfxCmdPresentRect
{
    // As a byte array the type asks for no alignment beyond 1 and exposes no fields, so whoever
    // needs the rectangle has to copy the 36 bytes into a properly typed object.
    uint8_t bytes[36];
};

struct GfxCmdImmediateTexCoord
{
    uint32_t unit;
    float x, y, z;
    std::tuple<int, float, float, float> Args() const { return {int(unit), x, y, z}; }
};

// hasChannels is the count of the array that follows, so 1 is followed by one ChannelAssigns of 36
// bytes and 0 by nothing. As with hasRect, other values would be taken as a larger count.
struct GfxCmdImmediateBegin
{
    uint32_t topology;
    uint8_t hasChannels;
    uint8_t unused[3];
};
static_assert(sizeof(GfxCmdImmediateBegin) == 8);

// The block is one-way, so pixels and result are addresses in the caller's memory through which
// the outcome comes back. That memory has to stay alive until the command has run.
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

// One block gives six arguments: the two surfaces, resolved to device objects when Args() runs,
// and then the area unchanged.
struct GfxCmdGrab
{
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
    int32_t x, y, width, height;
    std::tuple<RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int> Args() const
    {
        return {GfxDeviceSurfaceOf(color), GfxDeviceSurfaceOf(depth), x, y, width, height};
    }
};
static_assert(sizeof(GfxCmdGrab) == 32);

// The reader takes size and bit 0 of flags from here to pick the form of the data behind the
// block, so these values must be final before the block is written and must match what the data
// was written with.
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

// streamCount and rangeCount size the two arrays behind the block. With 2 streams and 3 ranges the
// row goes on with 2 * 16 = 32 bytes of GfxCmdStream and then three DrawBuffersRange; a count of 0
// or less leaves its array out.
struct GfxCmdDrawBuffers
{
    void* indexBuffer;
    int32_t streamCount;
    int32_t rangeCount;
    void* declaration;
    // The draw description: the channel assigns, then 4 unused bytes.
    ChannelAssigns channels;
    // The fields before this word end at 24 + 36 = 60, so it completes the 64 bytes that 8-byte
    // alignment calls for.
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
    // The fields so far end at 36 + 4 + 4 = 44, and this word puts declaration at 48. Named, it
    // can be set to 0; as compiler padding its contents would be indeterminate in the stream.
    uint32_t unused;
    void* declaration; // the client's declaration record
    uint64_t vertexCapacity;
    uint64_t indexCapacity;
    int32_t topology;
    // topology ends at offset 76, and this word brings the block to 80.
    uint32_t unused2;
};
// The offset check catches what the size check alone would miss, a field moved from one side of
// the pointer to the other with the total unchanged.
static_assert(sizeof(GfxCmdBeginDynamicBatching) == 80 && offsetof(GfxCmdBeginDynamicBatching, declaration) == 48);

// One mesh of the open batch; the vertex and index data are the caller's,
// kept alive by the shared-data reference it releases through the device.
struct GfxCmdDynamicBatchMesh
{
    // The matrix travels by value, so the writer may change its own as soon as the command is
    // written, unlike the vertex and index memory. It takes 64 bytes, the streams record 96 and
    // the two counts 8, which gives indices the offset 168 checked below.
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

// The matrix and the counts are in the stream, while vertices and indices are addresses into
// memory that must remain readable until the command has run. Offsets are 64 and 80 for the two
// pointers, with the filler word between them, and the size is 96.
struct GfxCmdDynamicBatchVertices
{
    float matrix[16];
    const uint8_t* vertices;
    uint32_t vertexCount;
    uint32_t unused;
    const uint16_t* indices;
    uint32_t indexCount;
    uint32_t transformFlags;
    // Turns one block into six arguments; the sixteen floats are passed to the Matrix4x4f
    // constructor, so the block needs no more alignment than its pointers do.
    std::tuple<Matrix4x4f, const uint8_t*, uint32_t, const uint16_t*, uint32_t, uint32_t> Args() const
    {
        return {Matrix4x4f(matrix), vertices, vertexCount, indices, indexCount, transformFlags};
    }
};
static_assert(sizeof(GfxCmdDynamicBatchVertices) == 96);

// An element of DrawBuffers' first array and not a block of its own. At 16 bytes an element, the
// array's alignment of 8 keeps the pointer of each one on an 8-byte address.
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

// The filler word after the 36-byte channels puts declaration at offset 40 and ends the block at
// 48.
struct GfxCmdDrawChunk
{
    ChannelAssigns channels;
    uint32_t unused;
    void* declaration;
};
static_assert(sizeof(GfxCmdDrawChunk) == 48);

// nameSize counts the bytes of the GfxName tail before rounding: "Sky" has nameSize 4 and takes 4
// bytes in the stream, "Grass" has 6 and takes 8, the last two being zero filler. Leaving out the
// terminating zero would give the reader an unterminated string.
struct GfxCmdNamed
{
    uint64_t object;
    uint32_t nameSize; // the length plus the terminating zero
    uint32_t unused;
};
static_assert(sizeof(GfxCmdNamed) == 16);

// --- The rows ---

enum GfxReadEnd
{
    // The blocks stay held after the device call, and their space is given back by a later release
    // in the stream.
    kGfxReadKeep,
    kGfxReadRelease, // the reader hands the data back once the device has it
};

// Copies the value byte for byte into space reserved in the stream, so B has to be a type that
// survives a memcpy, with no owning members. Naming B explicitly at the call lets an argument of
// another type convert to it first. The returned place can be used to fill in more.
template <class B> B* WriteGfxBlock(ThreadedCommandStream& stream, const B& value)
{
    B* block = stream.Allocate<B>();
    // With no space from the stream the copy is skipped and the null goes back to the caller, who
    // must test it before filling in more.
    if (block != nullptr)
        std::memcpy(static_cast<void*>(block), &value, sizeof(B));
    return block;
}

// The block where it lies in the stream, valid until the next release.
template <class B> const B& ReadGfxBlock(ThreadedCommandStream& stream)
{
    // Size and alignment come from the same block type that Allocate<B> was given on the writing
    // side; a different B would leave the read position off for what follows.
    const void* block = stream.GetReadDataPointer(ThreadedCommandStream::StreamSizeOf<B>(), ThreadedCommandStream::StreamAlignOf<B>());
    if (block == nullptr)
    {
        // Stands in for a missing block, so that callers can always dereference. Its value is a
        // zeroed or default B, and a count taken from such a block is therefore 0, which makes the
        // tails that depend on it empty.
        static const B s_Nothing{};
        return s_Nothing;
    }
    return *static_cast<const B*>(block);
}

// Lets the plain reader treat blocks alike: a type with Args() is spread into several arguments,
// while any other is wrapped as a one-element tuple. The wrapped form holds a reference and not a
// copy, so it is good only as long as the block it refers to.
template <class B> auto GfxArgsOf(const B& block)
{
    if constexpr (requires { block.Args(); })
        return block.Args();
    else
        return std::tuple<const B&>(block);
}

// --- Tails: blocks whose size an earlier block of the row gives ---

// The count a tail takes from block I of its row: the block's value, or what
// `Get` (a member or a function of it) gives; a negative count is none.
template <size_t I, auto Get = nullptr> struct GfxCount
{
    static constexpr size_t kBlock = I;
    template <class B> static uint32_t Of(const B& block)
    {
        // The 64-bit middle step keeps the sign of a signed count for the test below: -3 becomes 0
        // and not 4294967293, while an unsigned 32-bit count of any size stays positive.
        int64_t n;
        // With no Get the block itself is the number, as for a uint32_t count. Otherwise
        // std::invoke takes either a data member, as in &GfxCmdPresent::hasRect, or a function
        // given the block, as in &GfxCombinerStageCount.
        if constexpr (std::is_null_pointer_v<decltype(Get)>)
            n = int64_t(block);
        else
            n = int64_t(std::invoke(Get, block));
        return n > 0 ? uint32_t(n) : 0u;
    }
};

// Count elements in one block of whole words at Align; none when the count
// is none. The writer is given the elements (or null, to fill the place it
// is handed back), the reader their place in the stream.
template <class T, class Count, uint32_t Align = ThreadedCommandStream::StreamAlignOf<T>()> struct GfxArray
{
    using CountOf = Count;
};

// Count elements, each its blocks Field... in turn, a block a value as single
// values travel. The writer is given `element(k)`, the k-th element's
// values; the reader a cursor that hands each element to its function in
// turn. Only more of these may follow in a row, the elements being read
// when the reader takes them.
template <class Count, class... Field> struct GfxEach
{
    using CountOf = Count;
};

// A lazy reader: it keeps the stream and the count, and the elements stay unread until ForEach
// runs. A handler that drops the cursor without calling ForEach leaves them in the stream, and the
// next command id would be taken from the middle of the list.
template <class... Field> class GfxEachCursor
{
public:
    // Needed because GfxBlocks makes the whole tuple of slots first and fills it block by block. A
    // default cursor has count 0, so ForEach on it does not touch the null stream.
    GfxEachCursor() = default;
    GfxEachCursor(ThreadedCommandStream& stream, uint32_t count) : m_Stream(&stream), m_Count(count) {}
    // The count is known before the elements are read, so a handler may size its storage with it
    // without moving the stream.
    uint32_t Count() const { return m_Count; }
    // Reads every element, in order, calling `take` with its values; once.
    template <class Take> void ForEach(Take take) const
    {
        // The braces around the tuple matter: they fix the reads of one element's fields from left
        // to right, the order they were written in. With parentheses the compiler could choose any
        // order. Although the method is const, it moves the stream forward, so a second call would
        // consume later data.
        for (uint32_t k = 0; k < m_Count; ++k)
            std::apply(take, std::tuple<Field...>{m_Stream->ReadValueType<Field>()...});
    }

private:
    // A pointer and not a reference, so that the cursor stays assignable when its slot is filled.
    ThreadedCommandStream* m_Stream = nullptr;
    uint32_t m_Count = 0;
};

// The combiners' stages, from the record in block 0.
using GfxStages = GfxCount<0, &GfxCombinerStageCount>;
// A stage's constant values, as many bytes as block 0 gives it.
template <int Stage> using GfxStageValues = GfxArray<uint8_t, GfxCount<0, &GfxStageValueSize<Stage>>>;
// A name: its length with the terminating zero in block 0, padded to 4.
using GfxName = GfxArray<char, GfxCount<0, &GfxCmdNamed::nameSize>>;

// Count bytes, streamed in pieces (the length goes first even for none).
template <class Count> struct GfxStreamed
{
    using CountOf = Count;
};

// How each kind of block is written and read. A fixed block: its place when
// written, its place when read.
template <class B> struct GfxKind
{
    // Tells GfxBlocks that the size follows from the type alone; such a block may serve as the
    // count of a later tail.
    static constexpr bool kTail = false;
    using Written = B*;
    using Slot = const B*;
};

template <class T, class Count, uint32_t Align> struct GfxKind<GfxArray<T, Count, Align>>
{
    static constexpr bool kTail = true;
    using Written = T*;
    using Slot = const T*;
    // Rounds the byte count up to a multiple of 4: three uint8_t take 4 bytes, five take 8, and
    // two 16-byte elements stay at 32. Write and Read both use it, so they move the stream by the
    // same amount.
    static uint32_t Bytes(uint32_t n) { return (uint32_t(n * sizeof(T)) + 3u) & ~3u; }
    // Copies the elements if they are given and returns their place in the stream. A null return
    // has two causes, a count of 0 and a stream that gave no space, and in neither may the caller
    // write.
    static T* Write(ThreadedCommandStream& stream, const T* elements, uint32_t n)
    {
        // An empty array takes no space, not even alignment, and Read skips the stream for 0 in
        // the same way.
        if (n == 0)
            return nullptr;
        uint8_t* place = static_cast<uint8_t*>(stream.GetWriteDataPointer(Bytes(n), Align));
        if (place == nullptr)
            return nullptr;
        // Clears the 0 to 3 filler bytes behind the last element, so nothing left over in the
        // buffer travels with the command. For five bytes in a block of 8 these are the last
        // three.
        std::memset(place + n * sizeof(T), 0, Bytes(n) - n * sizeof(T));
        // With null elements the place is left unset apart from the filler, and the caller must
        // fill it through the returned pointer before the command is submitted.
        if (elements != nullptr)
            std::memcpy(static_cast<void*>(place), elements, n * sizeof(T));
        return reinterpret_cast<T*>(place);
    }
    // The pointer leads into the stream and ends with the next release. The unnamed scratch
    // parameter is there so that ReadAt can call the tails' readers alike.
    static const T* Read(ThreadedCommandStream& stream, uint32_t n, std::vector<uint8_t>*)
    {
        return n > 0 ? static_cast<const T*>(stream.GetReadDataPointer(Bytes(n), Align)) : nullptr;
    }
};

// Declared ahead of the templates that call them: the arguments do not depend on a template
// parameter, so the names must be known where the template is defined.
void WriteGfxStreamedData(ThreadedCommandStream& stream, const void* data, size_t size);
const void* ReadGfxStreamedData(ThreadedCommandStream& stream, size_t size, std::vector<uint8_t>& scratch);

template <class Count> struct GfxKind<GfxStreamed<Count>>
{
    static constexpr bool kTail = true;
    using Written = std::nullptr_t;
    using Slot = const void*;
    // Returns null because the data leaves in pieces and has no single place in the stream that a
    // caller could fill in later. The bytes must be complete when the command is written.
    static std::nullptr_t Write(ThreadedCommandStream& stream, const void* data, uint32_t n)
    {
        // Called for a count of 0 as well, where GfxArray would skip the stream; the reader makes
        // the matching call, so neither side may gain an early return alone.
        WriteGfxStreamedData(stream, data, n);
        return nullptr;
    }
    // Into the reader's scratch, valid until it is used again.
    static const void* Read(ThreadedCommandStream& stream, uint32_t n, std::vector<uint8_t>* scratch)
    {
        // Dereferences scratch without a test, so a row with a streamed tail must be read with a
        // vector supplied. It also means that two streamed tails in one row would share the
        // buffer, the second overwriting the first.
        return ReadGfxStreamedData(stream, n, *scratch);
    }
};

template <class Count, class... Field> struct GfxKind<GfxEach<Count, Field...>>
{
    static constexpr bool kTail = true;
    // The marker GfxIsEach looks for. GfxEachCopied does not define it, because its elements are
    // read at once and other blocks may come after them.
    static constexpr bool kEach = true;
    using Written = std::nullptr_t;
    using Slot = GfxEachCursor<Field...>;
    // Takes a callable instead of an array, so the writer can gather values from its own
    // structures without building a list first. What element(k) returns must convert to the tuple
    // of the Field types.
    template <class Element> static std::nullptr_t Write(ThreadedCommandStream& stream, const Element& element, uint32_t n)
    {
        // The comma fold writes the fields from left to right, each as its own block with its own
        // alignment, and k runs upwards. An element of uint32_t and Matrix4x4f is thus two blocks,
        // not one struct with padding.
        for (uint32_t k = 0; k < n; ++k)
            std::apply([&](const auto&... values) { (stream.WriteValueType<Field>(values), ...); }, std::tuple<Field...>(element(k)));
        return nullptr;
    }
    // Reads nothing yet, it just hands out the cursor; the stream stands at the first element
    // until ForEach moves it.
    static Slot Read(ThreadedCommandStream& stream, uint32_t n, std::vector<uint8_t>*) { return Slot(stream, n); }
};

// The same, read whole into copies, so that more blocks may follow: for the
// rare commands whose lists stand between other blocks.
template <class Count, class... Field> struct GfxEachCopied
{
    using CountOf = Count;
};

// The stream layout is that of GfxEach, and the difference lies in the reader, which takes the
// elements at once into a vector. In UpdateComputeConstantBuffers this lets the size in block 3
// and the streamed data follow the list in block 2. With a single Field the vector holds that type
// directly and not a one-element tuple.
template <class Count, class... Field> struct GfxKind<GfxEachCopied<Count, Field...>>
{
    static constexpr bool kTail = true;
    using Element = std::conditional_t<sizeof...(Field) == 1, std::tuple_element_t<0, std::tuple<Field...>>, std::tuple<Field...>>;
    using Written = std::nullptr_t;
    using Slot = std::vector<Element>;
    // Forwards to the GfxEach writer, so the two kinds cannot drift apart in what they put in the
    // stream.
    template <class Make> static std::nullptr_t Write(ThreadedCommandStream& stream, const Make& element, uint32_t n)
    {
        return GfxKind<GfxEach<Count, Field...>>::Write(stream, element, n);
    }
    static Slot Read(ThreadedCommandStream& stream, uint32_t n, std::vector<uint8_t>*)
    {
        Slot elements;
        elements.reserve(n);
        // Braces again fix the order in which the fields are read. The copies own their values and
        // stay valid after the stream is released.
        for (uint32_t k = 0; k < n; ++k)
            elements.push_back(Element{stream.ReadValueType<Field>()...});
        return elements;
    }
};

// Asks whether the kind has the kEach member instead of listing types, so a fixed block or another
// tail gives false without having to declare anything.
template <class K> constexpr bool GfxIsEach()
{
    if constexpr (requires { GfxKind<K>::kEach; })
        return GfxKind<K>::kEach;
    else
        return false;
}

// A command's blocks in order, fixed ones and tails. The braced lists write
// them left to right; reading goes block by block, each tail counted from
// the earlier block already read.
template <class... B> struct GfxBlocks
{
    using Kinds = std::tuple<B...>;
    using Pointers = std::tuple<typename GfxKind<B>::Written...>;
    // A fixed block by value, a tail as the place of its elements.
    using Values = std::tuple<std::conditional_t<GfxKind<B>::kTail, typename GfxKind<B>::Slot, B>...>;
    using InPlace = std::tuple<std::conditional_t<GfxKind<B>::kTail, typename GfxKind<B>::Slot, const B&>...>;
    using Slots = std::tuple<typename GfxKind<B>::Slot...>;

    // Takes one argument per block and returns the places of the written blocks in row order, with
    // null where a kind has no place to offer. The count of arguments is checked when compiling;
    // their types only have to convert to what each block expects.
    template <class... A> static Pointers Write(ThreadedCommandStream& stream, uint32_t id, const A&... blocks)
    {
        static_assert(sizeof...(A) == sizeof...(B), "a block for each of the row's");
        // The id goes first, and the readers below do not take it: whoever dispatches the command
        // reads the id and picks the row by it, leaving the stream at the first block.
        stream.WriteValueType<uint32_t>(id);
        return WriteAll(stream, std::tuple<const A&...>(blocks...), std::index_sequence_for<B...>());
    }
    // Fixed blocks come back as references into the stream, so nothing is copied, but the result
    // must be used up before the stream is released. The default scratch of null is enough for
    // rows without a streamed tail.
    static InPlace ReadInPlace(ThreadedCommandStream& stream, std::vector<uint8_t>* scratch = nullptr)
    {
        // The slots are local, yet the result outlives them: they hold pointers into the stream,
        // and what is returned refers to the targets or copies the tail's slot.
        const Slots slots = ReadSlots(stream, scratch);
        return Open<InPlace>(slots, std::index_sequence_for<B...>());
    }
    // Copies of the fixed blocks, for a reader that releases before it is
    // done with them; a tail stays where it was read.
    static Values Read(ThreadedCommandStream& stream, std::vector<uint8_t>* scratch = nullptr)
    {
        // Reading is the same as in place; the copies are made when the Values tuple is built from
        // the opened references, before the function returns.
        const Slots slots = ReadSlots(stream, scratch);
        return Open<Values>(slots, std::index_sequence_for<B...>());
    }

private:
    template <size_t I> using Kind = std::tuple_element_t<I, Kinds>;
    // The type of the block that counts tail I. For block 4 of UpdateComputeConstantBuffers, a
    // GfxStreamed<GfxCount<3>>, this is block 3, the uint64_t size.
    template <size_t I> using CountBlock = Kind<Kind<I>::CountOf::kBlock>;
    // Once an element-wise tail comes, only such tails follow.
    static constexpr bool EachLast()
    {
        // The leading false keeps the array from being empty for a row with no blocks, and the
        // loop starts behind it. sizeof gives the number of entries because a bool takes one byte.
        constexpr bool each[] = {false, GfxIsEach<B>()...};
        // Compares each block with its successor. SetBuiltinValues gives false, false, true, true
        // after the leading entry and passes; a fixed block placed after the lists would make a
        // true followed by a false and fail.
        for (size_t i = 1; i + 1 < sizeof(each); ++i)
            if (each[i] && !each[i + 1])
                return false;
        return true;
    }
    // The rule exists because a GfxEachCursor reads late: a block behind it would be read while
    // the stream still stands at the first element. GfxEachCopied is the kind to use when
    // something must follow.
    static_assert(EachLast(), "only element-wise tails follow an element-wise tail");

    // Expands to one WriteAt per block inside braces, which guarantees the order from left to
    // right; as function arguments the writes could run in any order and scramble the row. The
    // unused marks are for rows with an empty pack.
    template <class Given, size_t... I>
    static Pointers WriteAll([[maybe_unused]] ThreadedCommandStream& stream, [[maybe_unused]] const Given& given, std::index_sequence<I...>)
    {
        return Pointers{WriteAt<I>(stream, given)...};
    }
    // Writes block I. A tail is given its argument and a count, a fixed block is given its value,
    // which converts to the row's type on the way into WriteGfxBlock.
    template <size_t I, class Given> static typename GfxKind<Kind<I>>::Written WriteAt(ThreadedCommandStream& stream, const Given& given)
    {
        if constexpr (GfxKind<Kind<I>>::kTail)
        {
            using Count = typename Kind<I>::CountOf;
            // The reader can only count from a block it has already read, and from one with a
            // plain value. A GfxCount with its own or a later index stops the build here.
            static_assert(Count::kBlock < I && !GfxKind<CountBlock<I>>::kTail, "a tail is counted by an earlier fixed block");
            // Converts the argument to the block's type before counting, so the writer counts from
            // the value the reader will see. If a caller passes a wider integer for a uint32_t
            // block, the count comes from the narrowed value, as it does on the other side.
            const CountBlock<I> counted = std::get<Count::kBlock>(given);
            return GfxKind<Kind<I>>::Write(stream, std::get<I>(given), Count::Of(counted));
        }
        else
            return WriteGfxBlock<Kind<I>>(stream, std::get<I>(given));
    }
    // Starts from value-initialised slots, null pointers and empty cursors or vectors, and fills
    // them in row order.
    static Slots ReadSlots(ThreadedCommandStream& stream, std::vector<uint8_t>* scratch)
    {
        Slots slots{};
        ReadEach(stream, slots, scratch, std::index_sequence_for<B...>());
        return slots;
    }
    // A comma fold, not a braced list, because the slots exist already and each one must be stored
    // before the next read: a tail looks up its count in the slots filled so far. The order also
    // has to be that of the writer.
    template <size_t... I>
    static void ReadEach(ThreadedCommandStream& stream, Slots& slots, [[maybe_unused]] std::vector<uint8_t>* scratch,
                         std::index_sequence<I...>)
    {
        ((std::get<I>(slots) = ReadAt<I>(stream, slots, scratch)), ...);
    }
    template <size_t I>
    static typename GfxKind<Kind<I>>::Slot ReadAt(ThreadedCommandStream& stream, [[maybe_unused]] const Slots& slots,
                                                  [[maybe_unused]] std::vector<uint8_t>* scratch)
    {
        // The dereference relies on two things: the counting block comes earlier, which WriteAt
        // asserts for the row, and ReadGfxBlock returns a reference even when the stream has no
        // data, so the stored pointer is not null.
        if constexpr (GfxKind<Kind<I>>::kTail)
            return GfxKind<Kind<I>>::Read(stream, Kind<I>::CountOf::Of(*std::get<Kind<I>::CountOf::kBlock>(slots)), scratch);
        else
            return &ReadGfxBlock<Kind<I>>(stream);
    }
    // Evens out the two kinds of slot: a tail's slot is itself the value, while a fixed block's
    // slot is a pointer to it. decltype(auto) keeps the result a reference, so whether a copy is
    // made is left to the tuple being built.
    template <size_t I> static decltype(auto) Open(const Slots& slots)
    {
        if constexpr (GfxKind<Kind<I>>::kTail)
            return std::get<I>(slots);
        else
            return *std::get<I>(slots);
    }
    // Out decides what the reader gets: InPlace binds the references, Values copies from them.
    template <class Out, size_t... I> static Out Open(const Slots& slots, std::index_sequence<I...>) { return Out{Open<I>(slots)...}; }
};

// Declared without a body, so reading or writing an id that has no row in the table fails to
// compile.
template <uint32_t Id> struct GfxCommandRow;

// The variadic part becomes the template arguments of GfxBlocks, empty for a row without a
// payload. Pasting after onto kGfxRead turns Keep or Release into an enumerator, so another word
// there does not compile. The method name is not used in this expansion.
#define VELKO_GFX_PLAIN_ROW(name, id, method, after, ...)                                                                                  \
    template <> struct GfxCommandRow<kGfxCmd##name> : GfxBlocks<__VA_ARGS__>                                                               \
    {                                                                                                                                      \
        static constexpr bool kPlain = true;                                                                                               \
        static constexpr bool kRelease = kGfxRead##after == kGfxReadRelease;                                                               \
    };
// kRelease is false because a hand-written reader decides for itself when to release; data may
// still follow the blocks, and releasing too early would invalidate what was read in place.
#define VELKO_GFX_HAND_ROW(name, id, ...)                                                                                                  \
    template <> struct GfxCommandRow<kGfxCmd##name> : GfxBlocks<__VA_ARGS__>                                                               \
    {                                                                                                                                      \
        static constexpr bool kPlain = false;                                                                                              \
        static constexpr bool kRelease = false;                                                                                            \
    };
// Makes one specialisation per row. Two rows with the same id would define the same specialisation
// twice, so a duplicate stops the build.
VELKO_GFX_COMMANDS(VELKO_GFX_PLAIN_ROW, VELKO_GFX_HAND_ROW)
#undef VELKO_GFX_PLAIN_ROW
#undef VELKO_GFX_HAND_ROW

// The id, then the row's blocks from `blocks` (each converted to its block
// type); the blocks' places in the stream, for a writer that fills in more.
template <uint32_t Id, class... A> typename GfxCommandRow<Id>::Pointers WriteGfxCommand(ThreadedCommandStream& stream, const A&... blocks)
{
    // Id is both the template argument that selects the row and the value written, so the number
    // in the stream cannot differ from the layout behind it.
    return GfxCommandRow<Id>::Write(stream, Id, blocks...);
}

// A row with a streamed tail reads it into `scratch`.
template <uint32_t Id>
typename GfxCommandRow<Id>::Values ReadGfxCommand(ThreadedCommandStream& stream, std::vector<uint8_t>* scratch = nullptr)
{
    // Returns copies of the fixed blocks, so those survive a release; the pointer of an array tail
    // does not, and streamed data lasts until scratch is used again.
    return GfxCommandRow<Id>::Read(stream, scratch);
}

// A plain row's reader: its blocks read in place, `call` given their
// values, the data released after when the row says so.
template <uint32_t Id, class Call> void RunPlainGfxCommand(ThreadedCommandStream& stream, Call call)
{
    using Row = GfxCommandRow<Id>;
    // Keeps hand-written rows out: they may have more data behind their blocks, which this reader
    // would leave in the stream.
    static_assert(Row::kPlain);
    // The inner tuple_cat joins the blocks' arguments into one list for the device call. Clear has
    // one block that gives four arguments, SetGlobalDepthBias has two floats that give one each.
    // No scratch is passed to ReadInPlace, so a plain row cannot carry a streamed tail.
    std::apply([&](const auto&... blocks) { std::apply(call, std::tuple_cat(GfxArgsOf(blocks)...)); }, Row::ReadInPlace(stream));
    // Must come after the call, since the arguments may be references into the stream and a
    // release would let the writer reuse that space.
    if constexpr (Row::kRelease)
        stream.ReadReleaseData();
}

// --- Variable data ---
// The writer's choice of form for `size` bytes: the pointer form when the
// caller asks for it, inline when it fits in half the stream's buffer (or
// while a display list is recorded), streamed in 4096-byte pieces otherwise.
// The reader makes the same choice from the same facts.
enum GfxDataForm
{
    // The stream holds just the address, so the caller's memory has to stay valid and unchanged
    // until the reader is done with it. The other two forms copy the bytes.
    kGfxDataPointer = 0,
    kGfxDataInline = 1,
    // The reader needs a buffer of its own for this form, as the pieces do not lie together in the
    // stream.
    kGfxDataStreamed = 2,
};
// The pointer form is tested first and wins whatever the size or recording state. A size exactly
// equal to the stream's limit still goes inline, and one byte more is streamed unless a list is
// being recorded.
GfxDataForm ChooseGfxDataForm(const ThreadedCommandStream& stream, size_t size, bool pointerForm, bool recording);
// Leaves no mark of the chosen form in the stream. The command's own block, written before this
// call, has to carry the size and the pointer flag for the reader to follow.
void WriteGfxBufferData(ThreadedCommandStream& stream, const void* data, size_t size, bool pointerForm, bool recording);
// The data's address: the caller's memory, the block in the stream (valid
// until the next release) or `scratch`, which streamed data fills.
const void* ReadGfxBufferData(ThreadedCommandStream& stream, size_t size, bool pointerForm, bool playingList,
                              std::vector<uint8_t>& scratch);
// Data that always travels streamed: WriteGfxStreamedData and
// ReadGfxStreamedData, with the tails above.

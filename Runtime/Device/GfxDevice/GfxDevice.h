#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Jobs/JobQueue.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/ComputeShaderTypes.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Matrix4x4.h"

class ImageReference;
class GpuProgram;
class GpuProgramParameters;
struct PatchInfo;
class TexEnv;
struct CreateGpuProgramOutput;
class PropertyBlock;
class DynamicVBO;
class GfxThreadableDevice;
class GLSurface;
class RenderTexture;
class ImmediateModeState;
class SharedMeshData;
struct VertexStreamsInfo;
struct DynamicBatchSpriteRequest;
struct BillboardSlotGeometry;
namespace Tintwork
{
class SubProgram;
} // namespace Tintwork
class SharedTextureData;

// One CPU skin into a device vertex buffer: the range is mapped for the
// job, whose record (`skinInfo`) starts with the pointer that receives the
// mapped address.
struct SkinWriteRecord
{
    uint32_t writeHandle = 0;
    void* skinInfo = nullptr;
    VertexBuffer* buffer = nullptr;
    int offset = 0;
    int size = 0;
};

// Where a per-program built-in matrix goes in the program in use.
struct BuiltinMatrixParam
{
    int32_t location = -1;
    int16_t rows = 0;
    int16_t columns = 0;
    int32_t cbKey = 0;
};

// The one interface through which the engine talks to the GPU. The base
// keeps the state every device shares (built-in shader values, fog,
// statistics, frame and recording flags, render-state modifiers, back-buffer
// surfaces, buffer lists) and the base behaviour of the operations; the
// operations without one are pure. One thread at a time uses a device.
class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();
    virtual void InvalidateState();
    virtual void BeforePluginRender() { InvalidateState(); }
    virtual void AfterPluginRender() { InvalidateState(); }
    virtual int GetContextLevel() const { return 0; }
    virtual void SetDeviceParameter(int value) { m_DeviceParameter = value; }
    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool invert);
    virtual void BlendBarrier() {}
    virtual DeviceBlendState* CreateBlendState(const GfxBlendDesc& desc) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthDesc& desc) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilDesc& desc) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterDesc& desc) = 0;
    virtual void RecordSetBlendState(const DeviceBlendState* state, int alphaRefProperty);
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetStencilRefBits(int bits) { m_StencilRefBits = bits; }
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() const = 0;
    virtual void SetRevertBackfacing(bool enable) = 0;
    virtual void SetForcedCullMode(int cullMode) = 0;
    virtual void SetWireframe(bool enable) = 0;
    virtual bool GetWireframe() const = 0;
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    virtual void SetLODFade(float fade);
    virtual void SetLightmapST(const Vector4f& scaleOffset);
    virtual void SetInvertWinding(bool invert) = 0;
    virtual void SetLighting(bool /*on*/, bool /*separateSpecular*/, int /*colorMaterial*/) {}
    // The material's ambient, diffuse, specular and emission colours and
    // shininess, each with its source (null: all fixed).
    virtual void RecordSetMaterial(const GfxMaterialParams& params, const GfxPatchSource* sources);
    virtual void SetMaterial(const GfxMaterialParams& /*params*/) {}
    virtual void RecordSetColor(const ColorRGBAf& color, const GfxPatchSource& source);
    virtual void SetColor(const ColorRGBAf& /*color*/) {}
    // The fog's colour, start, end and density, each with its source (null:
    // all fixed).
    virtual void RecordEnableFog(const GfxFogParams& fog, const GfxPatchSource* sources);
    virtual void EnableFog(const GfxFogParams& /*fog*/) {}
    virtual void DisableFog() {}
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;
    // The combiner object of a pass without programs, from its stages (at
    // most 4; the array stays the caller's) and two flags of the pass: lit or
    // coloured by vertex, and separate specular. Null when the device cannot
    // combine them. The caller owns the object and deletes it through a device.
    virtual GfxTextureCombiners* CreateTextureCombiners(int stageCount, const GfxTextureStage* stages, bool litOrVertexColored,
                                                        bool separateSpecular) = 0;
    virtual void DeleteTextureCombiners(GfxTextureCombiners*& combiners) = 0;
    // Binds the stages' textures for the next draws without programs, with
    // the values the caller resolved for the first kMaxAppliedTextureStages
    // stages: texture, scale/offset and constant colour, one each per stage.
    // Null combiners: no stage (the arrays may then be null).
    virtual void SetTextureCombiners(GfxTextureCombiners* /*combiners*/, const TextureBinding* /*textures*/,
                                     const Vector4f* /*scaleOffsets*/, const ColorRGBAf* /*colors*/)
    {
    }
    virtual void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dimension, float mipBias) = 0;
    // The colour space travels with the sampler settings as with the uploads:
    // the texture's stored one in linear rendering, else 0.
    virtual void SetTextureParams(TextureID texture, TextureDimension dimension, int filter, int wrap, int anisoLevel, bool hasMipMaps,
                                  int colorSpace) = 0;
    virtual void ApplyPropertyBlock(const PropertyBlock& block) = 0;
    // Built-in values buffered between draws of one pass set-up go to the
    // program in use the same way as a draw's property block.
    void ApplyBufferedShaderValues(const PropertyBlock& values) { ApplyPropertyBlock(values); }
    virtual GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output);
    // The main-thread form of program setting; a threadable device refuses
    // it (it takes prepared values through
    // GfxThreadableDevice::ApplyShaderPrograms).
    virtual void SetShadersMainThread(GpuProgram* const* programs);
    virtual bool IsShaderActive(ShaderType type) const = 0;
    // Destroys a shader variant (and with it its GPU program); null: nothing.
    virtual void DestroySubProgram(Tintwork::SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void RegisterConstantBuffer(int /*nameID*/, int /*size*/) {}
    virtual void DisableLights(int /*firstLight*/) {}
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const ColorRGBAf& color) = 0;
    virtual IndexBuffer* CreateIndexBuffer() { return nullptr; }
    virtual void UpdateIndexBuffer(IndexBuffer* /*buffer*/, int /*usage*/, int /*value*/, int /*size*/, const void* /*data*/) {}
    virtual void* BeginIndexBufferWrite(IndexBuffer* /*buffer*/, int /*offset*/, int /*size*/) { return nullptr; }
    virtual void EndIndexBufferWrite(IndexBuffer* /*buffer*/, int /*bytesWritten*/) {}
    virtual void DeleteIndexBuffer(IndexBuffer* /*buffer*/) {}
    virtual VertexBuffer* CreateVertexBuffer() { return nullptr; }
    virtual void UpdateVertexBuffer(VertexBuffer* /*buffer*/, int /*usage*/, int /*value*/, int /*size*/, const void* /*data*/) {}
    virtual void* BeginVertexBufferWrite(VertexBuffer* /*buffer*/, int /*offset*/, int /*size*/) { return nullptr; }
    virtual void EndVertexBufferWrite(VertexBuffer* /*buffer*/, int /*bytesWritten*/) {}
    virtual void DeleteVertexBuffer(VertexBuffer* /*buffer*/) {}
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& /*layout*/) { return nullptr; }
    virtual void DrawBuffers(IndexBuffer* /*indexBuffer*/, const VertexStreamSource* /*streams*/, int /*streamCount*/,
                             const DrawBuffersRange* /*ranges*/, int /*rangeCount*/, VertexDeclaration* /*declaration*/,
                             const ChannelAssigns& /*channels*/)
    {
    }
    virtual void DrawCustomIndexed(const uint16_t* indices, int indexCount, const VertexStreamSource* streams, int streamCount,
                                   int firstVertex, int vertexCount, VertexDeclaration* declaration, const ChannelAssigns& channels);
    // Geometry jobs, the same writes through the device interface: each
    // record's fence is a handle from CreateSkinWriteHandle.
    virtual void ScheduleGeometryJobs(JobFunc job, SkinWriteRecord* records, int count) { StartSkinWrites(job, records, count); }
    virtual void EndGeometryJob(uint32_t fence) { ReleaseSkinWrite(fence); }
    // Every outstanding write ended, in slot order; every handle let go.
    virtual void EndGeometryJobs();
    virtual void AddStaticBatchStats(int primitives, int vertices, int objects) { m_Stats.AddStaticBatch(primitives, vertices, objects); }
    // Dynamic batching on this device (DynamicBatching.h): small meshes,
    // vertices and sprites appended into one chunk of the dynamic buffer.
    virtual bool BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride, VertexDeclaration* declaration,
                                      uint32_t vertexCapacity, uint32_t indexCapacity, int topology);
    virtual bool DynamicBatchMesh(const Matrix4x4f& matrix, const VertexStreamsInfo& vertices, uint32_t firstVertex, uint32_t vertexCount,
                                  const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags);
    virtual void EndDynamicBatching(int transformType);
    virtual bool DynamicBatchSprite(const DynamicBatchSpriteRequest& request);
    virtual bool DynamicBatchVertices(const Matrix4x4f& matrix, const uint8_t* vertices, uint32_t vertexCount, const uint16_t* indices,
                                      uint32_t indexCount, uint32_t transformFlags);
    // Billboard instances over the four slots' outlines (DynamicBatching.h).
    virtual bool DynamicBatchBillboards(const BillboardSlotGeometry* slots, const float* instances, uint32_t floatCount);
    virtual void AddDynamicBatchStats(int primitives, int vertices, int objects) { m_Stats.AddDynamicBatch(primitives, vertices, objects); }
    virtual void AddSetPassCall() { m_Stats.AddSetPassCall(); }
    // Drop one reference of shared mesh or texture data (the last one frees
    // it), through the release the owning area installs.
    virtual void ReleaseSharedMeshData(SharedMeshData* data);
    virtual void ReleaseSharedTextureData(SharedTextureData* data);
    // Skinning on the GPU: without it there is no pose buffer and callers
    // skin on the CPU.
    virtual void* CreateGPUSkinningPoseBuffer() { return nullptr; }
    virtual void DeleteGPUSkinningPoseBuffer(void* /*poseBuffer*/) {}
    virtual void UpdateSkinPoseBuffer(void* /*poseBuffer*/, const Matrix4x4f* /*bones*/, int /*boneCount*/) {}
    // Skins `vertexCount` vertices of the source stream (position, then
    // normal and tangent by channel mask bits 1 and 7) with the influences
    // (bonesPerVertex 1, 2 or 4) into the destination; requests wait until
    // one arrives marked last in its batch.
    virtual void SkinOnGPU(const VertexStreamSource& /*source*/, VertexBuffer* /*boneInfluences*/, void* /*poseBuffer*/,
                           VertexBuffer* /*destination*/, int /*vertexCount*/, int /*bonesPerVertex*/, uint32_t /*channelMask*/,
                           bool /*lastInBatch*/)
    {
    }
    // CPU skin writes: a handle (24-bit index, 8-bit generation; never 0)
    // names one outstanding write from the pool. StartSkinWrites maps each
    // record's range, hands the address to the record's info and schedules
    // `job` on it; ReleaseSkinWrite (before the buffer is drawn) waits for
    // that job and ends the write. Releasing a handle that is not live does
    // nothing. Main thread only.
    uint32_t CreateSkinWriteHandle();
    void StartSkinWrites(JobFunc job, SkinWriteRecord* records, int count);
    void ReleaseSkinWrite(uint32_t handle);
    bool IsSkinWriteLive(uint32_t handle) const;
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                         TextureDimension dimension, int colorFormat, uint32_t flags) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                         TextureDimension dimension, int depthFormat, uint32_t flags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceHandle& handle) = 0;
    virtual void SetRenderTargets(const RenderTargetSetup& setup) = 0;
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void DiscardContents(RenderSurfaceHandle& handle) = 0;
    virtual void ClearActiveSurfaceMarks() {}
    virtual void ClearSurfaceMark(RenderSurfaceHandle /*handle*/) {}
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle /*color*/, RenderSurfaceHandle /*depth*/) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderColorSurfaceCount() const = 0;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() const { return m_BackBufferColorSurface; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() const { return m_BackBufferDepthSurface; }
    virtual void SetBackBufferColorSurface(RenderSurfaceHandle handle) { m_BackBufferColorSurface = handle; }
    virtual void SetBackBufferDepthSurface(RenderSurfaceHandle handle) { m_BackBufferDepthSurface = handle; }
    virtual bool IsRenderTargetSizeSupported(int width, int height, int format, int depthFormat) const;
    virtual void SetSurfaceFlags(RenderSurfaceHandle handle, uint32_t flags, uint32_t keepMask) = 0;
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID /*texture*/) {}
    virtual void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture);
    virtual void UnregisterNativeTexture(TextureID texture);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize, int width,
                                 int height, int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) = 0;
    // Replaces a rectangle of one level of an uploaded 2D texture.
    virtual void UploadTextureSubData2D(TextureID /*texture*/, const uint8_t* /*data*/, int /*dataSize*/, int /*mipLevel*/, int /*x*/,
                                        int /*y*/, int /*width*/, int /*height*/, int /*format*/, int /*colorSpace*/)
    {
    }
    // The six faces one after another, each with its mip levels.
    virtual void UploadTextureCube(TextureID /*texture*/, const uint8_t* /*data*/, int /*dataSize*/, int /*faceDataSize*/, int /*size*/,
                                   int /*format*/, int /*mipCount*/, uint32_t /*uploadFlags*/, int /*colorSpace*/)
    {
    }
    // A volume's levels one after another, each level its slices; uploaded as linear.
    virtual void UploadTexture3D(TextureID /*texture*/, const uint8_t* /*data*/, int /*dataSize*/, int /*width*/, int /*height*/,
                                 int /*depth*/, int /*format*/, int /*mipCount*/, uint32_t /*uploadFlags*/)
    {
    }
    virtual void DeleteTexture(TextureID texture) = 0;
    // Operations the threaded client forwards; the real devices give their
    // fixed answers and do nothing else.
    virtual void SyncQuery(void* /*target*/, int, int, int, int, int, int& first, int& second)
    {
        first = 1;
        second = 1;
    }
    virtual void DataRequest(void* /*target*/, int, int, int, int, const uint8_t* /*payload*/, size_t /*payloadSize*/, int) {}
    virtual bool SkipFrameStartReset() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    // A present with a record of what it shows (none on these devices).
    virtual void PresentFrameWithInfo(const void* /*info*/) { PresentFrame(); }
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() { return true; }
    virtual void SyncHook() {}
    virtual void FinishRendering() = 0;
    virtual int InsertCPUFence() { return 0; }
    virtual int GetNextCPUFence() { return 0; }
    // A value the device answers about itself (none of the real devices
    // has one); a client answers from its copy, refreshed at each frame.
    virtual int GetDeviceQueryValue() const { return 0; }
    virtual void WaitOnCPUFence(int /*fence*/) {}
    virtual void AcquireThreadOwnership() = 0;
    virtual void ReleaseThreadOwnership() = 0;
    virtual void ImmediateShape(float x, float y, float z, float size, int kind);
    // Deletes the dynamic vertex buffer and the immediate-mode state
    // (ReleaseOwnedResources does it for the devices).
    void ReleaseDynamicGeometry();
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    // The immediate-mode calls of the device interface (Begin ... End).
    virtual void ImmediateBegin(int topology, const ChannelAssigns* channels = nullptr);
    virtual void ImmediateEnd();
    // Reads a rectangle of the current target as RGBA8 (bottom row first).
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba) = 0;
    // Copies a rectangle of the current target into `image` at (destX, destY),
    // converting to the image's format; false when it does not fit there.
    virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY);
    // Copies a rectangle of the current target into the texture of `color`
    // (resolving a multisampled target first).
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle /*color*/, RenderSurfaceHandle /*depth*/, int /*x*/, int /*y*/, int /*width*/,
                                       int /*height*/)
    {
    }
    virtual void BeforeDrawCall() = 0;
    virtual void ReservedNoOp() {}
    // The window's surfaces are the only display: nothing to switch.
    virtual void ActivateDisplaySurfaces(void* /*displayContext*/) {}
    virtual void ResetFrameStats() { m_Stats.ResetFrame(); }
    virtual void BeginStatsTimer() { m_Stats.BeginTimer(); }
    virtual void EndStatsTimer() { m_Stats.EndTimer(); }
    virtual void SaveStats() { m_SavedStats.CopyCountersFrom(m_Stats); }
    virtual void RestoreStats() { m_Stats.CopyCountersFrom(m_SavedStats); }
    virtual void SynchronizeStats() {}
    virtual void SetGlobalDepthBias(float bias, float slopeBias)
    {
        m_GlobalDepthBias = bias;
        m_GlobalSlopeDepthBias = slopeBias;
    }
    // Debug labels of device objects (tools show them); nothing by default.
    virtual void SetTextureName(TextureID /*texture*/, const char* /*name*/) {}
    virtual void SetRenderSurfaceName(RenderSurfaceHandle /*surface*/, const char* /*name*/) {}
    virtual void SetVertexBufferName(VertexBuffer* /*buffer*/, const char* /*name*/) {}
    virtual void SetIndexBufferName(IndexBuffer* /*buffer*/, const char* /*name*/) {}
    virtual void SetGpuProgramName(GpuProgram* /*program*/, const char* /*name*/) {}
    virtual int GetCurrentTargetWidth() const { return 0; }
    virtual int GetCurrentTargetHeight() const { return 0; }
    virtual void ReservedHookA() {}
    virtual void ReservedHookB() {}
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLClipSpace, bool invertY) const;
    // Recreates the device's GPU resources after its context was lost;
    // every device says what that means for it.
    virtual void ReloadResources() = 0;
    virtual int GetDefaultRTFormat() const { return 0; }
    virtual int GetDefaultHDRRTFormat() const { return 2; }
    virtual void* GetNativeGfxDevice() { return nullptr; }
    virtual void* GetNativeTexturePointer(TextureID /*texture*/) { return nullptr; }
    virtual uint32_t GetNativeTextureID(TextureID texture);
    virtual void IssuePluginEvent(int eventID);
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID /*id*/) {}
    virtual void SetComputeBufferData(ComputeBufferID /*id*/, const void* /*data*/, size_t /*size*/) {}
    virtual void GetComputeBufferData(ComputeBufferID /*id*/, void* /*destination*/, size_t /*size*/) {}
    virtual void CopyComputeBufferCount(ComputeBufferID /*source*/, ComputeBufferID /*destination*/, uint32_t /*offset*/) {}
    virtual void SetRandomWriteTargetTexture(int /*index*/, TextureID /*texture*/) {}
    virtual void SetRandomWriteTargetBuffer(int /*index*/, ComputeBufferID /*buffer*/) {}
    virtual void ClearRandomWriteTargets() {}
    // Compute: a device without it makes no programs (null means "not
    // available" to callers) and ignores the rest.
    virtual void* CreateComputeProgram(const uint8_t* /*code*/, size_t /*size*/) { return nullptr; }
    virtual void DestroyComputeProgram(void*& /*program*/) {}
    // A kernel's constant buffers, textures, images and storage buffers and
    // its loose values as the compiled program declares them. With `merge`
    // the lists the asset was built with stay and only their bindings follow
    // the program.
    virtual void ResolveComputeProgramResources(void* /*program*/, ComputeShaderKernel& /*kernel*/,
                                                std::vector<ComputeShaderCB>& /*constantBuffers*/,
                                                std::vector<ComputeShaderParam>& /*looseParams*/, bool /*merge*/)
    {
    }
    // Compute kernels' constant buffers: one handle per size (null without
    // compute). An update uploads the buffers whose dirty bit is set from
    // data + offset and binds each with a binding of 0 or more; a buffer the
    // GPU may still read is exchanged, so the handles may change.
    virtual void CreateComputeConstantBuffers(unsigned count, const uint32_t* /*sizes*/, void** buffers)
    {
        for (unsigned i = 0; i < count; ++i)
            buffers[i] = nullptr;
    }
    virtual void DestroyComputeConstantBuffers(unsigned /*count*/, void** /*buffers*/) {}
    virtual void CreateComputeBuffer(ComputeBufferID /*id*/, int /*count*/, int /*stride*/, uint32_t /*typeFlags*/) {}
    virtual void DestroyComputeBuffer(ComputeBufferID /*id*/) {}
    // Sets one loose value of a program from `byteCount` bytes of 4-byte elements.
    virtual void SetComputeUniform(void* /*program*/, const ComputeShaderParam& /*param*/, size_t /*byteCount*/, const void* /*data*/) {}
    virtual void UpdateComputeConstantBuffers(unsigned /*count*/, void** /*buffers*/, uint32_t /*dirtyMask*/, const uint8_t* /*data*/,
                                              const uint32_t* /*sizes*/, const uint32_t* /*offsets*/, const int32_t* /*bindPoints*/)
    {
    }
    // Binds what the next dispatch reads (textures, samplers, buffers) and
    // writes (buffers and images).
    virtual void UpdateComputeResources(unsigned /*textureCount*/, const ComputeTextureBinding* /*textures*/, unsigned /*samplerCount*/,
                                        const uint32_t* /*samplers*/, unsigned /*inBufferCount*/, const ComputeBufferBinding* /*inBuffers*/,
                                        unsigned /*outCount*/, const ComputeBufferBinding* /*outs*/)
    {
    }
    virtual void ComputeNoOp(void*& /*handle*/) {}
    virtual void DispatchComputeProgram(void* /*program*/, int /*groupsX*/, int /*groupsY*/, int /*groupsZ*/) {}
    virtual void DrawNullGeometry(int /*topology*/, int /*vertexCount*/, int /*instanceCount*/) {}
    virtual void DrawNullGeometryIndirect(int /*topology*/, ComputeBufferID /*arguments*/, uint32_t /*offset*/) {}
    virtual void SetStereoTarget(int /*eye*/) {}
    // Three values for the VR device, passed on when one is set.
    virtual void VRDeviceHookA(uint32_t value);
    virtual void VRDeviceHookB(uint32_t value);
    virtual void VRDeviceHookC(uint32_t value);
    virtual bool ReservedTrue() { return true; }
    virtual uint64_t GetDeviceCacheKey() const { return 0; }
    virtual int ReservedZero() { return 0; }
    virtual int CameraHintNoOp(int /*hint*/) { return 0; }
    virtual DynamicVBO* CreateDynamicVBO();
    void DeleteDynamicVBO();
    // Vertices emitted one by one (Begin ... End), made on first use.
    ImmediateModeState& GetImmediateMode();

    // Beyond the common operation table: what these devices and the player add.
    // The depth state of a draw made now; false when the device cannot tell.
    virtual bool GetDrawDepthFacts(DrawDepthFacts& /*out*/) const { return false; }
    // Contents that will be read again (the current target before a grab, a
    // render texture's surfaces a script marks): devices here keep them anyway.
    virtual void MarkActiveTargetRestoreExpected() {}
    virtual void MarkSurfaceRestoreExpected(RenderSurfaceHandle /*handle*/) {}
    // The pixel steps (x, y) a sub-rectangle upload must keep to.
    virtual void GetTextureUploadGranularity(TextureID /*texture*/, int /*format*/, int /*width*/, int /*height*/, int /*mipLevel*/,
                                             int& granularityX, int& granularityY) const
    {
        granularityX = granularityY = 1;
    }
    // Replaces a rectangle of one level of one face of an uploaded cube map.
    virtual void UploadTextureSubDataCube(TextureID /*texture*/, const uint8_t* /*data*/, int /*dataSize*/, int /*face*/, int /*mipLevel*/,
                                          int /*x*/, int /*y*/, int /*width*/, int /*height*/, int /*format*/, int /*colorSpace*/)
    {
    }
    // Whether BeginFrame and EndFrame bracket a frame on this device.
    virtual bool IsInsideFrameSupported() const { return false; }
    // The platform's handles of the device and of a resource: none here.
    virtual intptr_t GetNativeDeviceHandle() { return 0; }
    virtual intptr_t GetNativeResourceHandle(intptr_t /*resource*/) { return 0; }
    // Makes the GL context of the key current for the device's work; 1 is
    // the device's own master context. Devices without contexts ignore it.
    virtual void SetActiveContext(void* /*context*/) {}
    // The chunk buffer for geometry made fresh for one draw, made on first
    // use through CreateDynamicVBO.
    virtual DynamicVBO& GetDynamicVBO();
    // The player's frame bracket reads these; not part of the device table.
    virtual bool IsInsideFrame() const { return m_InsideFrame; }
    // The statistics of the next frame start: the timer restarts.
    virtual void BeginFrameStats() { ResetFrameStats(); }

    // --- Non-virtual helpers ---
    int GetRenderer() const { return m_Renderer; }
    bool IsGLDevice() const { return m_IsGLDevice; }
    // Whether full-screen and pixel projections are moved by half a texel
    // to meet texel centres; no device here needs it.
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    // Tests turn the shift on to see the projections it gives.
    void SetUsesHalfTexelOffset(bool uses) { m_UsesHalfTexelOffset = uses; }
    int GetDeviceParameter() const { return m_DeviceParameter; }
    int GetDeviceOption() const { return m_DeviceOption; }
    bool IsThreadable() const { return m_IsThreadable; }
    bool IsRecordingDisplayList() const { return m_IsRecording; }
    // The render texture made active last (null: the back buffer) with the
    // mip level and cube face it was bound at; the texture library sets them
    // as it binds targets.
    RenderTexture* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    int GetActiveMipLevel() const { return m_ActiveMipLevel; }
    int GetActiveCubeFace() const { return m_ActiveCubeFace; }
    void SetActiveRenderTexture(RenderTexture* texture, int mipLevel = 0, int cubeFace = -1)
    {
        m_ActiveRenderTexture = texture;
        m_ActiveMipLevel = mipLevel;
        m_ActiveCubeFace = cubeFace;
    }
    // The device as the threadable base, or null for a device not built on it.
    GfxThreadableDevice* GetThreadableDevice() { return m_ThreadableDevice; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    const GfxFogParams& GetFogParams() const { return m_FogParams; }
    int GetForcedCullMode() const { return m_ForcedCullMode; }
    int GetStencilRefBits() const { return m_StencilRefBits; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    bool GetRevertBackfacing() const { return m_UserBackfaceMode; }

    Vector4f& GetBuiltinVector(int index) { return m_BuiltinVectors[index]; }
    Matrix4x4f& GetBuiltinMatrix(int index) { return m_BuiltinMatrices[index]; }
    Vector4f* GetBuiltinVectors() { return m_BuiltinVectors; }
    // The built-in texture parameters' environments, by built-in texture
    // index: the shader library's records, which it hands a device the
    // first time it looks one up there (null until then).
    TexEnv*& GetBuiltinTexEnvSlot(int index) { return m_BuiltinTexEnvs[index]; }

    // Writes the built-in light values of one of the eight lights.
    void SetLightHelper(int light, const GfxVertexLight& data);
    // The device's index buffer for DrawCustomIndexed, grown to a power of two.
    IndexBuffer* GetCustomIndexBuffer(int byteSize);
    // A constant stream for a missing channel: kind 1 serves normals and
    // tangents, kind 0 the rest; 8-byte vertices.
    VertexStreamSource GetDefaultVertexStream(int kind, int vertexCount);
    // Deletes the custom index buffer and the constant streams; devices call
    // it from their destructors (the base cannot reach their deletes).
    void ReleaseOwnedResources();
    // Buffer lists: the devices link what they create and unlink on delete.
    void LinkBuffer(GfxBuffer* buffer, bool isIndex);
    void UnlinkBuffer(GfxBuffer* buffer, bool isIndex);
    int CountLiveBuffers(bool isIndex) const;
    // Unique per device made in this process: caches of device objects
    // (vertex declarations) start over for a new device.
    uint32_t GetDeviceSerial() const { return m_DeviceSerial; }

protected:
    Vector4f m_BuiltinVectors[kBuiltinVectorCount];
    Matrix4x4f m_BuiltinMatrices[kBuiltinMatrixCount];
    TexEnv* m_BuiltinTexEnvs[kBuiltinTexEnvCount] = {};
    GfxFogParams m_FogParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_IsRecording = false;
    bool m_IsThreadable = false;
    RenderTexture* m_ActiveRenderTexture = nullptr;
    int32_t m_ActiveMipLevel = 0;
    int32_t m_ActiveCubeFace = -1;
    IndexBuffer* m_CustomIndexBuffer = nullptr;
    VertexBuffer* m_DefaultVertexStreams[2] = {};
    int32_t m_DefaultVertexStreamBytes[2] = {};
    const BuiltinMatrixParam* m_ActiveBuiltinMatrixParams[kShaderTypeCount];
    BuiltinMatrixParam m_NoBuiltinMatrixParams[kPerProgramBuiltinMatrixCount];
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    int32_t m_StencilRefBits = 0;
    bool m_InvertProjectionMatrix = false;
    bool m_UserBackfaceMode = false;
    int32_t m_ForcedCullMode = -1;
    int32_t m_Renderer = kGfxRendererNull;
    bool m_IsGLDevice = false;
    bool m_UsesHalfTexelOffset = false;
    int32_t m_DeviceParameter = 0;
    // A value the Metal device sets to 2 and the threaded client copies from
    // the real device; nothing reads it.
    int32_t m_DeviceOption = 0;
    RenderSurfaceHandle m_BackBufferColorSurface = nullptr;
    RenderSurfaceHandle m_BackBufferDepthSurface = nullptr;
    GfxBuffer* m_IndexBuffers = nullptr;
    GfxBuffer* m_VertexBuffers = nullptr;
    DynamicVBO* m_DynamicVBO = nullptr;
    ImmediateModeState* m_Immediate = nullptr;
    uint32_t m_DeviceSerial = 0;

private:
    friend class GfxThreadableDevice;
    GfxThreadableDevice* m_ThreadableDevice = nullptr;
    struct GeometryJobEntry
    {
        JobFence fence;
        VertexBuffer* buffer = nullptr;
        int size = 0;
        uint8_t generation = 1;
        bool live = false;
    };
    GeometryJobEntry* FindGeometryJob(uint32_t handle);
    // The geometry jobs' slots by the low 24 bits of their fence handles, and
    // the free slot indices the handles are drawn from.
    std::vector<GeometryJobEntry> m_GeometryJobs;
    std::vector<uint32_t> m_GeometryJobFences;
};


// The base of the devices that could run behind a render thread (the OpenGL
// ES device): they take programs with prepared values and refuse
// SetShadersMainThread.
class GfxThreadableDevice : public GfxDevice
{
public:
    GfxThreadableDevice()
    {
        m_IsThreadable = true;
        m_ThreadableDevice = this;
    }
    // Called once the device exists on the thread that drives it; nothing here.
    virtual void OnRealDeviceCreated(bool /*onRenderThread*/) {}
    virtual bool IsCombinerStageSupported() const { return true; }
    // The texture stages of a pass without programs with their textures,
    // scale/offsets and constant colours resolved (one each per stage): binds
    // stage i's texture to unit i and keeps the stages for the fixed-function
    // path.
    virtual void ApplyTextureCombinerStages(const GfxTextureCombiners& /*combiners*/, const TextureBinding* /*textures*/,
                                            const Vector4f* /*scaleOffsets*/, const ColorRGBAf* /*colors*/)
    {
    }
    // Binds the programs of a pass, one per program type (null when absent),
    // with their parameter tables and gathered values.
    virtual void ApplyShaderPrograms(GpuProgram* const* /*programs*/, const GpuProgramParameters* const* /*parameters*/,
                                     const uint8_t* const* /*values*/)
    {
    }
    // The same while a display list records: `patches` (one per program
    // type, null entries allowed) names the values a play refreshes, with
    // `resolveTexture` making a texture's binding from its source; a texture
    // found nowhere (`missingTexture`) leaves the recording unusable.
    virtual void RecordApplyShaderPrograms(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                                           const uint8_t* const* values, const PatchInfo* const* /*patches*/,
                                           GfxResolveTextureBinding /*resolveTexture*/, bool /*missingTexture*/)
    {
        ApplyShaderPrograms(programs, parameters, values);
    }
    // The GL context handling: bringing up the device on a display's GL
    // surface, a 32-bit value describing the current framebuffer (the GL
    // device: its name) and line smoothing. A device without a GL context
    // answers 0 to each.
    virtual bool Init(GLSurface& /*surface*/, int /*level*/, int /*maximumLevel*/) { return false; }
    virtual uint32_t GetCurrentFramebufferProperty() const { return 0; }
    virtual void SetLineSmoothing(bool /*enable*/) {}
};

// --- Device globals ---
// The current device; GetGfxDevice expects one to exist.
GfxDevice& GetGfxDevice();
GfxDevice* GetGfxDevicePtr();
GfxDevice& GetGfxDeviceForObjectSetup();
bool IsGfxDevice();
// Installs a device (tests install one they own), or null.
void SetGfxDevice(GfxDevice* device);
// The device that talks to the GPU: the real device when one is set, else
// the current one.
GfxDevice& GetRealGfxDevice();
GfxDevice& GetRealGfxDeviceForTextures();
void SetRealGfxDevice(GfxDevice* device);
// How the device runs (set by the device creation): 0 the real device on
// the main thread, 1 a client with a render thread, 2 a client without one.
void SetGfxThreadingMode(int mode);
int GetGfxThreadingMode();
// Asks InitializeGfxDevice for the threaded client and its render thread.
void SetGfxDeviceThreadedRequested(bool threaded);
bool IsGfxDeviceThreadedRequested();
// Records the calling thread as the real device's owner.
void SetRealGfxDeviceThreadOwnership();
void DestroyRealGfxDevice();

// The rendering API the shell prepared: 2 OpenGL ES 2, 3 OpenGL ES 3,
// 4 Metal; 0 (the default) when the shell has no GPU surface, which makes the
// device without output.
enum ShellRenderingAPI
{
    kShellRenderingAPIHeadless = 0,
    kShellRenderingAPIOpenGLES2 = 2,
    kShellRenderingAPIOpenGLES3 = 3,
    kShellRenderingAPIMetal = 4,
};
void SetShellRenderingAPI(int api);
int GetShellRenderingAPI();

// Runs the graphics-device callbacks, creates the device for the shell's
// rendering API and derives the render-path support. False when no device
// could be made (the shell then ends start-up).
bool InitializeGfxDevice();
// Destroys the device InitializeGfxDevice made, if any.
void CleanupGfxDevice();
// The device for a renderer code: the OpenGL ES device for 8, 11 and 17 (on
// the main GL surface), the Metal device for 16 (on the shell's Metal
// display, none without one), none for the null renderer.
GfxDevice* CreateRealGfxDevice(int renderer);
// Callbacks that run before the device is created (slot order).
void AddGfxDeviceInitCallback(void (*callback)());
// Callbacks that run when a device that owns GPU objects starts to go, its
// context still current: whoever keeps such objects past the device (shaders'
// programs) drops the ones the device made, and the next device makes its own.
using GfxDeviceDestroyCallback = void (*)(GfxDevice& device);
void AddGfxDeviceDestroyCallback(GfxDeviceDestroyCallback callback);
void RemoveGfxDeviceDestroyCallback(GfxDeviceDestroyCallback callback);
void RunGfxDeviceDestroyCallbacks(GfxDevice& device);

// Plugin render events: run in registration order by IssuePluginEvent.
typedef void (*PluginRenderEventCallback)(int eventID);
void RegisterPluginRenderEventCallback(PluginRenderEventCallback callback);
void ClearPluginRenderEventCallbacks();

// How shared data drops a reference: the areas that own the types fill the
// hooks "SharedMeshDataRelease" (meshes) and "SharedTextureDataRelease"
// (textures) through these; while one is empty the device keeps the
// reference.
void SetSharedMeshDataRelease(void (*release)(SharedMeshData* data));
void SetSharedTextureDataRelease(void (*release)(SharedTextureData* data));

// How a shader variant, an object of the shader library, is destroyed: the
// shaders area fills the hook "SubProgramDestroyer" through this.
void SetSubProgramDestroyer(void (*destroy)(Tintwork::SubProgram* subProgram));
// The window a device draws for has a new size: the render manager above the
// device makes it its window rectangle (0, 0, width, height). The cameras
// fill the hook "DeviceWindowSize" through the setter.
void SetDeviceWindowSizeHandler(void (*handler)(int width, int height));
void SetDeviceWindowSize(int width, int height);
void DestroySubProgramObject(Tintwork::SubProgram* subProgram);

// The VR device's three operations the device hooks forward to (hook 0, 1
// or 2 and the value): a VR module fills the hook "GfxVRDeviceForward"
// through this while its device exists.
typedef void (*GfxVRDeviceForward)(int hook, uint32_t value);
void SetGfxVRDeviceForward(GfxVRDeviceForward forward);

// The registry of native textures by texture id; made by the device start-up
// (or the first registration) and kept for the process.
void CreateNativeTextureRegistry();
// The device-wide id counters (atomic; the first id is 1).
void ResetGfxDeviceIdCountersForTests();

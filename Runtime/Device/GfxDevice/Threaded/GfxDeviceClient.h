#pragma once

#include <map>
#include <vector>

#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/Device/GfxDevice/Threaded/ThreadedResources.h"

#include "Core/Threads/ThreadSharedObject.h"

class GfxDeviceWorker;
class ThreadedCommandStream;
class GfxDeviceClient;
class PropertyBlock;

// A value of a recorded display list refreshed at every play: its source
// (null: looked up by name in the property block the list plays with) and
// the byte offset of the recorded field.
struct GfxPatch
{
    int32_t nameId = -1;
    const void* source = nullptr;
    uint32_t offset = 0;
};

// A texture binding refreshed at every play from its texture property
// (`resolve` makes the binding from `source`; a texture found only by name
// cannot be patched), with the stage value it was recorded with.
struct GfxTexturePatch
{
    int32_t nameId = -1;
    const void* source = nullptr;
    GfxResolveTextureBinding resolve = nullptr;
    int32_t stage = 0;
    uint32_t offset = 0;
};

enum GfxPatchKind
{
    kGfxPatchFloat = 0,
    kGfxPatchVector,
    kGfxPatchMatrix,
    kGfxPatchPointer,
    kGfxPatchKindCount
};

struct GfxPatchArrays
{
    std::vector<GfxPatch> values[kGfxPatchKindCount];
    std::vector<GfxTexturePatch> textures;
    void Clear();
    // The bytes the values take in a command stream, in the order written.
    uint32_t StreamedSize() const;
};

// What a recording writes besides its commands: context 0 goes with the
// ring stream, context 1 with the display-list stream.
struct GfxRecordingContext
{
    ThreadedCommandStream* stream = nullptr;
    GfxPatchArrays patches;
    bool notRecordable = false;
    bool stageFlagsValid = false;
    bool stageFlags[kShaderTypeCount] = {};
    // The stream offset of the last fog record: -1 none, -2 fog disabled.
    int32_t fogOffset = -1;
    // SetStencilRefBits's value, which deferred lighting ORs into its
    // stencil references.
    int32_t extraStencilRefBits = 0;
};

// A recorded run of device commands, played any number of times. Shared by
// reference count between the main thread and the render thread (a play in
// flight holds a reference).
class GfxDisplayList : public ThreadSharedObject
{
public:
    // Plays the list; its patched values come from their sources or, by
    // name, from `sheet` (null: none found).
    virtual void Call(const PropertyBlock* sheet) = 0;
};

// The size of the fog record a list keeps as state (mode, colour, start,
// end, density).
constexpr uint32_t kGfxFogRecordSize = 32;

class ThreadedDisplayList : public GfxDisplayList
{
public:
    ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, uint32_t size, const GfxRecordingContext& recorded,
                        std::vector<ThreadedDisplayList*> called);
    ~ThreadedDisplayList() override;
    void Call(const PropertyBlock* sheet) override;
    const uint8_t* GetBytes() const { return m_Bytes.data(); }
    uint8_t* GetMutableBytes() { return m_Bytes.data(); }
    uint32_t GetSize() const { return uint32_t(m_Bytes.size()); }
    const GfxPatchArrays& GetPatches() const { return m_Patches; }
    const GfxPatchArrays& GetStatePatches() const { return m_StatePatches; }
    uint8_t* GetStateBuffer() { return m_State; }
    int32_t GetFogOffset() const { return m_FogOffset; }
    bool HasStageFlags() const { return m_StageFlagsValid; }
    const bool* GetStageFlags() const { return m_StageFlags; }
    int32_t GetExtraStencilRefBits() const { return m_ExtraStencilRefBits; }

private:
    GfxDeviceClient& m_Client;
    std::vector<uint8_t> m_Bytes;
    GfxPatchArrays m_Patches;
    // The recorded fog record and the patches inside it, re-based to it.
    uint8_t m_State[kGfxFogRecordSize] = {};
    GfxPatchArrays m_StatePatches;
    int32_t m_FogOffset = -1;
    bool m_StageFlagsValid = false;
    bool m_StageFlags[kShaderTypeCount] = {};
    int32_t m_ExtraStencilRefBits = 0;
    // The lists it calls, held while it lives.
    std::vector<ThreadedDisplayList*> m_Called;
};

// Writes the current value of every patch into `out` in the stream order
// (floats, vectors, matrices, textures in 8-aligned 16-byte blocks, then
// 8-aligned pointers), or at the patch offsets when `atOffsets`.
void WriteGfxPatchValues(const GfxPatchArrays& patches, const PropertyBlock* sheet, ThreadedCommandStream* stream, uint8_t* atOffsets);
// The render thread's side: the values that follow a call in `stream`
// copied into the list's buffer at their offsets.
void ReadGfxPatchValues(const GfxPatchArrays& patches, ThreadedCommandStream& stream, uint8_t* buffer);

// Creation flags of CreateClientGfxDevice.
enum GfxClientFlags : uint32_t
{
    kGfxClientThreaded = 1u << 0,       // commands go through the ring to a render thread
    kGfxClientRealDeviceFlag = 1u << 1, // passed on to the real device's creation
    kGfxClientRealDeviceOnly = 1u << 2, // the real device, no client
    kGfxClientNoWorker = 1u << 3,       // neither worker nor real device
    kGfxClientNoThread = 1u << 4,       // with threaded: worker and device, no render thread
};

// The ring the client and the render thread share: 8 MiB.
constexpr uint32_t kGfxClientRingSize = 0x800000;

// The device on the main thread while a render thread owns the real device:
// every operation either runs on the real device (direct mode, or while the
// main thread owns it) or becomes a command for the worker. Queries the
// renderers make per draw are answered from copies kept here.
class GfxDeviceClient : public GfxThreadableDevice
{
public:
    GfxDeviceClient(bool threaded, bool noWorker);
    ~GfxDeviceClient() override;

    // Startup (CreateClientGfxDevice): the worker's real device or null.
    bool StartWorker(int renderer, bool realDeviceFlag, bool startThread);
    // The same over a device made by the caller (tests), which the worker
    // then owns and destroys.
    bool StartWorkerWith(GfxDevice* device, bool startThread);
    GfxDevice* GetRealDevice() const { return m_Real; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    ThreadedCommandStream& GetCommandStream() { return *m_Stream; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    // Display lists: every command from BeginRecording on goes into a list
    // (and runs once at EndRecording); a recording that held a command that
    // cannot be replayed yields none.
    bool BeginRecording();
    // Ends the recording and plays the list once with `sheet`.
    bool EndRecording(GfxDisplayList** outList, const PropertyBlock* sheet);
    bool IsRecording() const { return m_RecordingDepth != 0; }
    void CallDisplayList(ThreadedDisplayList& list, const PropertyBlock* sheet);
    const GfxRecordingContext& GetRecordingContext(int index) const { return m_Contexts[index]; }
    // SetTextureCombiners while recording, with each stage's texture source
    // (null: all fixed); a texture found only by name makes the recording
    // unusable.
    void RecordSetTextureCombiners(GfxTextureCombiners* combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                                   const ColorRGBAf* colors, const GfxPatchSource* textureSources);
    // Surface tracking of the contents states (off by default).
    void SetSurfaceTracking(bool on) { m_SurfaceTracking = on; }

    void InvalidateState() override;
    void BeforePluginRender() override {}
    void AfterPluginRender() override {}
    void SetDeviceParameter(int value) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void BlendBarrier() override;
    DeviceBlendState* CreateBlendState(const GfxBlendDesc& desc) override;
    DeviceDepthState* CreateDepthState(const GfxDepthDesc& desc) override;
    DeviceStencilState* CreateStencilState(const GfxStencilDesc& desc) override;
    DeviceRasterState* CreateRasterState(const GfxRasterDesc& desc) override;
    void RecordSetBlendState(const DeviceBlendState* state, int alphaRefProperty) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilRefBits(int bits) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetRevertBackfacing(bool enable) override;
    void SetForcedCullMode(int cullMode) override;
    void SetWireframe(bool enable) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_BuiltinMatrices[kShaderMatView]; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_BuiltinMatrices[kShaderMatProj]; }
    void SetLODFade(float fade) override;
    void SetLightmapST(const Vector4f& scaleOffset) override;
    void SetInvertWinding(bool invert) override;
    void SetLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void RecordSetMaterial(const GfxMaterialParams& params, const GfxPatchSource* sources) override;
    void SetMaterial(const GfxMaterialParams& params) override;
    void RecordSetColor(const ColorRGBAf& color, const GfxPatchSource& source) override;
    void SetColor(const ColorRGBAf& color) override;
    void RecordEnableFog(const GfxFogParams& fog, const GfxPatchSource* sources) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    GfxTextureCombiners* CreateTextureCombiners(int stageCount, const GfxTextureStage* stages, bool litOrVertexColored,
                                                bool separateSpecular) override;
    void DeleteTextureCombiners(GfxTextureCombiners*& combiners) override;
    void SetTextureCombiners(GfxTextureCombiners* combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                             const ColorRGBAf* colors) override;
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dimension,
                    float mipBias) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, int filter, int wrap, int anisoLevel, bool hasMipMaps,
                          int colorSpace) override;
    void ApplyPropertyBlock(const PropertyBlock& block) override;
    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override;
    void SetShadersMainThread(GpuProgram* const* programs) override;
    void ApplyShaderPrograms(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                             const uint8_t* const* values) override;
    void RecordApplyShaderPrograms(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                                   const uint8_t* const* values, const PatchInfo* const* patches, GfxResolveTextureBinding resolveTexture,
                                   bool missingTexture) override;
    bool IsShaderActive(ShaderType type) const override;
    void DestroySubProgram(Tintwork::SubProgram* subProgram) override;
    void RegisterConstantBuffer(int nameID, int size) override;
    void DisableLights(int firstLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const ColorRGBAf& color) override;
    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int value, int size, const void* data) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, int offset, int size) override;
    void EndIndexBufferWrite(IndexBuffer* buffer, int bytesWritten) override;
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int value, int size, const void* data) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size) override;
    void EndVertexBufferWrite(VertexBuffer* buffer, int bytesWritten) override;
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout) override;
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    void AddStaticBatchStats(int primitives, int vertices, int objects) override;
    void AddDynamicBatchStats(int primitives, int vertices, int objects) override;
    // Dynamic batches are built on the render thread, into the real device's
    // dynamic buffer.
    bool BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride, VertexDeclaration* declaration,
                              uint32_t vertexCapacity, uint32_t indexCapacity, int topology) override;
    bool DynamicBatchMesh(const Matrix4x4f& matrix, const VertexStreamsInfo& vertices, uint32_t firstVertex, uint32_t vertexCount,
                          const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags) override;
    bool DynamicBatchVertices(const Matrix4x4f& matrix, const uint8_t* vertices, uint32_t vertexCount, const uint16_t* indices,
                              uint32_t indexCount, uint32_t transformFlags) override;
    bool DynamicBatchSprite(const DynamicBatchSpriteRequest& request) override;
    void EndDynamicBatching(int transformType) override;
    void ScheduleGeometryJobs(JobFunc job, SkinWriteRecord* records, int count) override;
    void EndGeometryJob(uint32_t fence) override;
    void EndGeometryJobs() override;
    void AddSetPassCall() override;
    void ReleaseSharedMeshData(SharedMeshData* data) override;
    void ReleaseSharedTextureData(SharedTextureData* data) override;
    void* CreateGPUSkinningPoseBuffer() override;
    void DeleteGPUSkinningPoseBuffer(void* poseBuffer) override;
    void UpdateSkinPoseBuffer(void* poseBuffer, const Matrix4x4f* bones, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, VertexBuffer* boneInfluences, void* poseBuffer, VertexBuffer* destination,
                   int vertexCount, int bonesPerVertex, uint32_t channelMask, bool lastInBatch) override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dimension, int colorFormat, uint32_t flags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, TextureDimension dimension,
                                                 int depthFormat, uint32_t flags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& handle) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    void ClearActiveSurfaceMarks() override {}
    void ClearSurfaceMark(RenderSurfaceHandle handle) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_Targets.depth; }
    int GetActiveRenderColorSurfaceCount() const override { return m_Targets.colorCount; }
    bool IsRenderTargetSizeSupported(int width, int height, int format, int depthFormat) const override;
    void SetSurfaceFlags(RenderSurfaceHandle handle, uint32_t flags, uint32_t keepMask) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size, int format, int mipCount,
                           uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth, int format, int mipCount,
                         uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    bool SkipFrameStartReset() const override { return m_Real != nullptr && m_Real->SkipFrameStartReset(); }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return m_Real == nullptr || m_Real->IsValidState(); }
    bool HandleInvalidState() override;
    void FinishRendering() override;
    // The real device reloads on its own context; nothing goes to the worker.
    void ReloadResources() override {}
    int InsertCPUFence() override;
    int GetNextCPUFence() override { return m_Threaded ? m_FenceCounter + 1 : 0; }
    int GetDeviceQueryValue() const override { return m_DeviceQueryValue; }
    void WaitOnCPUFence(int fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int topology, const ChannelAssigns* channels = nullptr) override;
    void ImmediateEnd() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;
    void ResetFrameStats() override;
    void BeginStatsTimer() override;
    void EndStatsTimer() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SynchronizeStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override;
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override;
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    int GetCurrentTargetWidth() const override { return m_TargetWidth; }
    int GetCurrentTargetHeight() const override { return m_TargetHeight; }
    int GetDefaultRTFormat() const override { return m_Real != nullptr ? m_Real->GetDefaultRTFormat() : 0; }
    int GetDefaultHDRRTFormat() const override { return m_Real != nullptr ? m_Real->GetDefaultHDRRTFormat() : 2; }
    void* GetNativeGfxDevice() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    uint32_t GetNativeTextureID(TextureID texture) override;
    void IssuePluginEvent(int eventID) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID id, void* destination, size_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    void* CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(void*& program) override;
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, void** buffers) override;
    void DestroyComputeConstantBuffers(unsigned count, void** buffers) override;
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t typeFlags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void UpdateComputeConstantBuffers(unsigned count, void** buffers, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes,
                                      const uint32_t* offsets, const int32_t* bindPoints) override;
    void UpdateComputeResources(unsigned textureCount, const ComputeTextureBinding* textures, unsigned samplerCount,
                                const uint32_t* samplers, unsigned inBufferCount, const ComputeBufferBinding* inBuffers, unsigned outCount,
                                const ComputeBufferBinding* outs) override;
    void DispatchComputeProgram(void* program, int groupsX, int groupsY, int groupsZ) override;
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(int topology, ComputeBufferID arguments, uint32_t offset) override;
    void SetStereoTarget(int eye) override;
    void VRDeviceHookA(uint32_t value) override;
    void VRDeviceHookB(uint32_t value) override;
    void VRDeviceHookC(uint32_t value) override;
    DynamicVBO* CreateDynamicVBO() override;
    void GetTextureUploadGranularity(TextureID texture, int format, int width, int height, int mipLevel, int& granularityX,
                                     int& granularityY) const override;
    void UploadTextureSubDataCube(TextureID texture, const uint8_t* data, int dataSize, int face, int mipLevel, int x, int y, int width,
                                  int height, int format, int colorSpace) override;
    bool IsInsideFrameSupported() const override { return m_Threaded; }
    intptr_t GetNativeResourceHandle(intptr_t resource) override;
    void SetActiveContext(void* context) override;
    void BeginFrameStats() override { ResetFrameStats(); }

    // The worker's dynamic vertex buffer commands (ThreadedDynamicVBO).
    void WriteReleaseChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, int topology, const void* vertices,
                           const uint16_t* indices);
    void WriteDrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration);

private:
    template <class Proxy> Proxy* CreateBufferProxy();
    template <class Proxy> void UpdateBufferProxy(Proxy* proxy, int usage, int value, int size, const void* data);
    template <class Proxy> void* BeginBufferProxyWrite(Proxy* proxy, int offset, int size);
    template <class Proxy> void EndBufferProxyWrite(Proxy* proxy, int bytesWritten);
    template <class Proxy> void DeleteBufferProxy(Proxy* proxy);
    // The command's id and its row's blocks, each converted to its block
    // type; where the blocks lie, for a writer that patches them later.
    template <uint32_t Id, class... A> typename GfxCommandRow<Id>::Pointers Write(const A&... blocks)
    {
        return WriteGfxCommand<Id>(*m_Stream, blocks...);
    }
    void Submit();
    // Waits for the synchronous command just written.
    void SubmitAndWait();
    // Sends the built-in values the main thread changed since the last draw.
    void SendChangedBuiltins();
    template <uint32_t Id> void WriteName(uint64_t object, const char* name);
    static RenderSurfaceHandle DeviceSurface(RenderSurfaceHandle handle);
    void MarkBoundSurfaces(uint8_t state, uint32_t clearFlags);
    // A patch for the field at `field` (inside the recording stream) when
    // its source is not fixed.
    void AddPatch(GfxPatchKind kind, const GfxPatchSource& source, const void* field);
    void AddProgramPatches(const PatchInfo& info, const uint8_t* values, uint32_t size, GfxResolveTextureBinding resolveTexture);
    void SetTextureCombinersWith(GfxTextureCombiners* combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                                 const ColorRGBAf* colors, const GfxPatchSource* textureSources);
    void ApplyShaderProgramsWith(GpuProgram* const* programs, const GpuProgramParameters* const* parameters, const uint8_t* const* values,
                                 const PatchInfo* const* patches, GfxResolveTextureBinding resolveTexture);
    void MarkNotRecordable() { m_Contexts[m_CurrentContext].notRecordable |= m_RecordingDepth != 0; }

    GfxDevice* m_Real = nullptr;
    GfxDeviceWorker* m_Worker = nullptr;
    bool m_Threaded = false;
    bool m_Serialize = false;
    bool m_SurfaceTracking = false;
    ThreadedCommandStream* m_RingStream = nullptr;
    ThreadedCommandStream* m_Stream = nullptr;
    ThreadedCommandStream* m_RecordingStream = nullptr;
    int m_RecordingDepth = 0;
    GfxRecordingContext m_Contexts[2];
    int m_CurrentContext = 0;
    std::vector<ThreadedDisplayList*> m_RecordedCalls;

    std::map<GfxBlendDesc, ClientBlendState*> m_BlendStates;
    std::map<GfxDepthDesc, ClientDepthState*> m_DepthStates;
    std::map<GfxStencilDesc, ClientStencilState*> m_StencilStates;
    std::map<GfxRasterDesc, ClientRasterState*> m_RasterStates;

    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;
    uint32_t m_MatrixDirty = 3;
    RectInt m_Viewport;
    RectInt m_Scissor;
    int m_ScissorState = -1;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    bool m_InvertWinding = false;
    RenderTargetSetup m_Targets;
    int m_TargetWidth = 0;
    int m_TargetHeight = 0;
    int m_OwnershipDepth = 0;
    int m_FenceCounter = 0;
    int m_DeviceQueryValue = 0;
    uint32_t m_PresentCounter = 0;
    bool m_PresentPending = false;
    ClientSurface* m_BackBufferColor = nullptr;
    ClientSurface* m_BackBufferDepth = nullptr;
    ThreadedVertexDeclarationCache m_Declarations;
    // The built-in values as last sent to the render thread.
    Vector4f m_SentVectors[kBuiltinVectorCount];
    Matrix4x4f m_SentMatrices[kBuiltinMatrixCount];
    void (*m_PresentHandler)(void*) = nullptr;
    void* m_PresentContext = nullptr;
};

// The client's chunk buffer: chunks are written on the main thread and go to
// the real device's chunk buffer as commands.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}
    ~ThreadedDynamicVBO() override;
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology, void** outVertices,
                  uint16_t** outIndices) override;
    void ReleaseChunk(uint32_t vertices, uint32_t indices) override;
    void DrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration) override;

private:
    void FreeArrays();
    GfxDeviceClient& m_Client;
    uint8_t* m_Vertices = nullptr;
    uint16_t* m_Indices = nullptr;
    uint32_t m_MaxVertices = 0;
    uint32_t m_MaxIndices = 0;
    uint32_t m_Stride = 0;
    int m_Topology = 0;
    uint32_t m_LastVertexCount = 0;
    uint32_t m_LastIndexCount = 0;
    bool m_InsideChunk = false;
    bool m_LastDrawable = false;
    bool m_WantsIndices = false;
};

// The device to install as current for a renderer code and the flags above;
// null when the real device cannot be made.
GfxDevice* CreateClientGfxDevice(int renderer, uint32_t flags);

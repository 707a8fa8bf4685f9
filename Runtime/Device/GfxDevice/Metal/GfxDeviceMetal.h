#pragma once

#include <map>
#include <set>
#include <string>

#include "Platform/Metal/MetalStandin.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/VertexDeclarationCache.h"

// The Metal device over the platform's Metal layer (here the recording
// stand-in of Platform/Metal). Render state becomes pipeline and
// depth-stencil states cached by key, uniforms go into a ring of constant
// buffers, passes open lazily at the first draw or clear after a change of
// targets.

// A colour or depth attachment of the device (and the two back-buffer records).
struct RenderSurfaceMetal : RenderSurfaceBase
{
    int32_t reserved = 0;
    uint32_t flags = 0; // bit 1 mips, bit 2 sRGB, bit 6 back buffer, bit 7 (with 1) mips made after rendering
    uint8_t colorSurface = 1;
    uint8_t external = 0;
    MetalStandin::Texture* texture = nullptr;       // owned reference
    MetalStandin::Texture* secondTexture = nullptr; // resolve (colour) or stencil (depth) texture; owned reference
};

// What the device passes to make a surface.
struct RenderSurfaceDescMetal
{
    int32_t width = 0, height = 0, depth = 1, samples = 1, external = 0;
};

template <class Base>
struct BufferMetalImpl : Base
{
    ~BufferMetalImpl() override { MetalStandin::Release(metalBuffer); }
    // Fresh storage of the recorded size, without content.
    void RecreateStorage();
    MetalStandin::Buffer* metalBuffer = nullptr;
};
typedef BufferMetalImpl<VertexBuffer> VertexBufferMetal;
typedef BufferMetalImpl<IndexBuffer> IndexBufferMetal;

// The channel layout as it is: the pipeline cache makes the vertex
// descriptor from it.
struct VertexDeclarationMetal : VertexDeclaration
{
};
class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheMetal() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// Per-draw constants: a ring of four 512 KB buffers cut into 64-byte-aligned
// blocks; a bound block is never written again (the next block starts as its
// copy), and a ring buffer is reused only once the frame that last made it
// current has completed.
class ConstantBufferRingMetal
{
public:
    static constexpr int kBufferCount = 4;
    static constexpr int kBufferSize = 524288;
    void NextBuffer();
    void AcquireForFrame();
    void BeginBlock();
    void ReserveStage(int shaderType, int bytes);
    void AlignBlock();
    void BindStage(int shaderType, MetalStandin::RenderCommandEncoder* encoder);
    void CommitBlock();
    void Release();
    // The CPU address of a stage's constants in the current block.
    uint8_t* StageBase(int shaderType) const { return mapped + blockStart + stageOffsets[shaderType]; }

    int32_t blockStart = 0;
    int32_t stageOffsets[6] = {};
    int32_t blockSize = 0;
    MetalStandin::Buffer* buffers[kBufferCount] = {};
    uint8_t* mapped = nullptr;
    int32_t current = 0;
    int32_t frameUsed[kBufferCount] = {};
};
void WriteVectorConstant(ConstantBufferRingMetal& ring, int stage, int offset, int type, int components, const float* values);
void WriteMatrixConstant(ConstantBufferRingMetal& ring, int stage, int offset, bool half, const float* matrix);

// Metal buffer primitives.
MetalStandin::Buffer* MetalNewBuffer(const void* data, size_t length);
void* MetalBufferContents(MetalStandin::Buffer* buffer, size_t offset);
MetalStandin::Buffer* MetalUpdateBuffer(MetalStandin::Buffer* buffer, bool forceNew, const void* data, size_t length, size_t& outLength);

class GpuProgramMetal;

// The key of a render pipeline state; zero-filled, compared byte by byte.
struct MetalPipelineKey
{
    const GpuProgramMetal* vertexProgram;
    const GpuProgramMetal* fragmentProgram;
    const VertexDeclarationMetal* declaration;
    const DeviceBlendState* blend;
    uint32_t targetMask;
    uint32_t sourceMask;
    uint8_t channels[ChannelAssigns::kVertexComponentCount];
    uint8_t strides[4];
    uint64_t colorFormats[8];
    uint64_t depthFormat;
    uint64_t stencilFormat;
    int32_t sampleCount;
    uint8_t depthWrite;
    uint8_t hasStencil;
    uint8_t inputRange; // inputs 0..11 instead of 12..27
    uint8_t defaultNeeded;
    // The inputs the vertex function reads (all for a program of a shader;
    // a generated fixed-function program declares only what its state needs).
    uint32_t readMask;
    MetalPipelineKey() { std::memset(this, 0, sizeof(*this)); }
};
struct MetalPipelineKeyLess
{
    bool operator()(const MetalPipelineKey& a, const MetalPipelineKey& b) const { return std::memcmp(&a, &b, sizeof(a)) < 0; }
};
struct MetalDepthStencilKey
{
    const DeviceDepthState* depth;
    const DeviceStencilState* stencil;
    uint8_t invertProjection;
    MetalDepthStencilKey() { std::memset(this, 0, sizeof(*this)); }
};
struct MetalDepthStencilKeyLess
{
    bool operator()(const MetalDepthStencilKey& a, const MetalDepthStencilKey& b) const { return std::memcmp(&a, &b, sizeof(a)) < 0; }
};

class GfxDeviceMetal;
// Metal objects by key, owned and kept for the device's life.
template <class Key, class Less, class State> class MetalStateCache
{
public:
    int Size() const { return int(m_States.size()); }
    void Release()
    {
        for (auto& entry : m_States)
            MetalStandin::Release(entry.second);
        m_States.clear();
    }

protected:
    std::map<Key, State*, Less> m_States;
};
// Render pipeline states by key. A failed creation is kept as an empty
// state, so it is reported once and not retried.
class MetalPipelineCache : public MetalStateCache<MetalPipelineKey, MetalPipelineKeyLess, MetalStandin::RenderPipelineState>
{
public:
    MetalStandin::RenderPipelineState* Get(GfxDeviceMetal& device, const MetalPipelineKey& key);
};
// Depth-stencil states by key, each labelled by its number in the cache.
class MetalDepthStencilCache : public MetalStateCache<MetalDepthStencilKey, MetalDepthStencilKeyLess, MetalStandin::DepthStencilState>
{
public:
    MetalStandin::DepthStencilState* Get(GfxDeviceMetal& device, const MetalDepthStencilKey& key);
};

// The fixed-function state a draw without programs is generated for.
struct FixedFunctionStateMetal
{
    uint32_t colorCombiner[4];
    uint32_t alphaCombiner[4];
    uint32_t lightTypes;
    uint8_t stageCount;
    uint8_t lightCount;
    uint8_t cubeStageMask;
    int8_t fogMode;
    uint8_t alphaTest;
    uint8_t flags;
    FixedFunctionStateMetal() { std::memset(this, 0, sizeof(*this)); }
};
// The orders of the two program caches: each by the fields its text reads.
struct FixedFunctionVertexLess
{
    bool operator()(const FixedFunctionStateMetal& a, const FixedFunctionStateMetal& b) const;
};
struct FixedFunctionFragmentLess
{
    bool operator()(const FixedFunctionStateMetal& a, const FixedFunctionStateMetal& b) const;
};

// The generator of fixed-function programs.
std::string BuildFixedFunctionShaderMetal(const FixedFunctionStateMetal& state);
std::string BuildFixedFunctionVertexProgramMetal(const FixedFunctionStateMetal& state);
std::string BuildFixedFunctionFragmentShaderMetal(const FixedFunctionStateMetal& state);
void BuildFixedFunctionParamsMetal(GpuProgramParameters& vertexParameters, GpuProgramParameters& fragmentParameters);
bool StageUsesTexture(const FixedFunctionStateMetal& state, int stage);

// One vertex or fragment function compiled from shading-language text.
class GpuProgramMetal : public GpuProgram
{
public:
    ~GpuProgramMetal() override;
    void Apply(const GpuProgramParameters* parameters, const uint8_t* values) override;
    static GpuProgramMetal* CreateFromText(const std::string& text);
    void InitFromText(const std::string& text);
    static GpuProgramMetal* CreateFromSource(int kind, const std::string& source, const char* entryName);
    static GpuProgramMetal* CreateFromLibrary(int kind, MetalStandin::Library* library, const char* entryName);
    bool LoadEntryPoint(MetalStandin::Library* library, const char* entryName);
    void ApplyBuiltinValues(const GpuProgramParameters& parameters, const uint8_t* builtinValues);
    // Writes the first constant buffer's uniforms; the cursor moves past them.
    void WriteUniforms(const GpuProgramParameters& parameters, const uint8_t*& cursor, const uint8_t* builtinValues);

    std::string* name = nullptr;
    MetalStandin::Function* function = nullptr;
    int32_t kind = 1;
    // What the source may do to the draw's depth: drop fragments, write its
    // own depth (unknown programs may do both).
    bool mayDiscard = true, writesDepth = true;

private:
    explicit GpuProgramMetal(int programKind);
};
// Compiles shading-language source on the device's Metal device; null (and
// the messages printed) when it does not compile.
MetalStandin::Library* CompileMetalLibrary(const std::string& source);
// Stores one uniform value converted to its type; `count` values.
void WriteUniformValue(uint8_t* base, int valueType, int offset, const float* source, int count);

// The combiner object of the device: count and stages.
struct TextureCombinersMetal : GfxTextureCombiners
{
};

// What the device keeps per texture id (16-byte entries of a pool).
struct MetalTextureEntry
{
    MetalStandin::Texture* texture = nullptr;
    uint8_t reserved[4] = {};
    uint8_t filter = 0, wrap = 0, anisotropy = 0, flags = 0;
    uint64_t SamplerKey() const;
};

// Textures and samplers by texture id.
MetalTextureEntry* FindTextureMetal(TextureID texture);
void RegisterNativeTextureMetal(TextureID texture, MetalStandin::Texture* metalTexture);
void UnregisterNativeTextureMetal(TextureID texture);
MetalStandin::Texture* GetNativeTextureMetal(TextureID texture);
void SetTextureSamplerParamsMetal(TextureID texture, int filter, int wrap, int anisotropy, bool hasMipMaps);
void BindDefaultTextureMetal(TextureID texture);
typedef std::map<uint64_t, MetalStandin::SamplerState*> SamplerCacheMetal;
MetalStandin::SamplerState* GetSamplerStateMetal(SamplerCacheMetal& cache, uint64_t key);
void ClearSamplerCacheMetal(SamplerCacheMetal& cache);
bool BindTextureMetal(SamplerCacheMetal& cache, int stage, int textureIndex, int samplerIndex, TextureID texture);
void UploadTextureMetal(TextureID texture, int dimension, int sourceFormat, const uint8_t* data, size_t faceStride, int width, int height,
                        int depth, int mipCount, int colorSpace);
void UploadTextureSubData2DMetal(TextureID texture, const uint8_t* data, int mipLevel, int x, int y, int width, int height, int format);
void UploadTexture2DMetal(TextureID texture, int dimension, const uint8_t* data, int width, int height, int format, int mipCount, int colorSpace);
void UploadTextureCubeMetal(TextureID texture, const uint8_t* data, int bytesPerFace, int size, int format, int mipCount, int colorSpace);
void UploadTexture3DMetal(TextureID texture, const uint8_t* data, int width, int height, int depth, int format, int mipCount);
GfxTextureCombiners* CreateTextureCombinersMetal(int stageCount, const GfxTextureStage* stages);
void DeleteTextureMetal(TextureID texture);
// The platform format and the format the data is uploaded in.
uint64_t TextureFormatToMetal(int format, bool sRGB, int& uploadFormat);
uint64_t RenderTextureFormatToMetal(int format, bool sRGB);
int TextureFormatFromMetalPixelFormat(uint64_t format);
// The levels an upload makes of `requested` (the smallest ones below the
// format's minimum edge are left out).
int MetalUploadLevelCount(int format, int dimension, int requested);
RenderSurfaceMetal* InitRenderSurfaceMetal(RenderSurfaceMetal* surface, bool color, TextureID texture, const RenderSurfaceDescMetal& desc,
                                           uint32_t flags);
RenderSurfaceMetal* CreateRenderColorSurfaceMetal(int format, TextureID texture, int dimension, uint32_t flags, const RenderSurfaceDescMetal& desc);
RenderSurfaceMetal* CreateRenderDepthSurfaceMetal(int depthFormat, TextureID texture, int dimension, uint32_t flags,
                                                  const RenderSurfaceDescMetal& desc);
void DestroyRenderSurfaceMetal(RenderSurfaceMetal* surface);
// Lets the record's textures go and frees it (no registry work).
void FreeRenderSurfaceMetal(RenderSurfaceMetal* surface);
TextureID SetSurfaceNativeTextureMetal(RenderSurfaceMetal* surface, MetalStandin::Texture* texture);
bool IsBackbufferSurfaceMetal(const RenderSurfaceMetal* surface);
uint64_t GetSurfacePixelFormatMetal(const RenderSurfaceMetal* surface);
uint64_t GetSurfaceStencilPixelFormatMetal(const RenderSurfaceMetal* surface);

// The process-wide Metal state: the shell's frame hooks and the final blit
// reach it without a device.
struct MetalProcessState
{
    MetalStandin::Device* device = nullptr;
    MetalStandin::CommandQueue* queue = nullptr; // the display's queue, not owned
    MetalStandin::CommandBuffer* commandBuffer = nullptr;
    MetalStandin::RenderCommandEncoder* encoder = nullptr;
    int encoderState = 0; // 0 targets set, 1 encoding, 2 pass ended
    std::atomic<int32_t> frameCounter{0};
    // -1 until a frame's command buffer completed: what was made current
    // before the first frame is in flight until then.
    int32_t completedFrame = -1;
    const void* descriptorClasses[14] = {};
    RenderTargetSetup setup;
    RectInt viewport, scissor;
    RenderSurfaceMetal backBufferColor, backBufferDepth;
};
MetalProcessState& GetMetalState();

// The shell's frame hooks.
void MetalStartFrameRendering(RenderSurfaceMetal* color, RenderSurfaceMetal* depth);
void MetalSetBackBufferSurfaces(RenderSurfaceMetal* color, RenderSurfaceMetal* depth);
MetalStandin::CommandBuffer* MetalGetCurrentCommandBuffer();
MetalStandin::CommandBuffer* MetalTakeFrameCommandBuffer();
// Ensures a command buffer from the display's queue.
void MetalEnsureCommandBuffer();
// The display surfaces the shell gives the device (its colour and depth
// records and its command queue); the shell fills them.
struct MetalShellDisplay
{
    MetalStandin::Device* device = nullptr;
    MetalStandin::CommandQueue* queue = nullptr;
    RenderSurfaceMetal* color = nullptr;
    RenderSurfaceMetal* depth = nullptr;
    int width = 0, height = 0;
    // Acquires the display's next drawable into the colour record.
    void (*startFrameRendering)() = nullptr;
    // The present callback of the application (frame statistics).
    void (*present)() = nullptr;
};
void SetMetalShellDisplay(const MetalShellDisplay* display);
const MetalShellDisplay* GetMetalShellDisplay();

// The copy of the engine's off-screen frame onto the display surface.
class MetalFinalBlit
{
public:
    static MetalFinalBlit& Instance();
    ~MetalFinalBlit();
    // Whether the blit's functions exist; builds the pipeline for the
    // target's format when it changed.
    bool Prepare(RenderSurfaceMetal* targetSurface);
    void Draw(TextureID sourceTexture);
    void Release();

    MetalStandin::Function* vertexFunction = nullptr;
    MetalStandin::Function* fragmentFunction = nullptr;
    MetalStandin::Buffer* quadVertices = nullptr;
    MetalStandin::Buffer* quadIndices = nullptr;
    MetalStandin::VertexDescriptor vertexDescriptor;
    MetalStandin::RenderPipelineState* pipeline = nullptr;
    RenderSurfaceMetal* target = nullptr;
    uint64_t targetFormat = 0;
    bool prepared = false;
};
// The device's own program texts (the clear drawn inside a pass, the final
// blit): checked together once, so each costs no compiler run of its own.
std::vector<std::string> GetMetalDeviceShaderSources();
// The pipelines and states of clears drawn inside a pass (device destruction).
void ReleaseClearDrawMetal();

// Passes.
void MetalSetRenderTargets(const RenderTargetSetup& setup);
void MetalBeginRenderPass(uint32_t clearFlags, const ColorRGBAf& clearColor, int clearStencil, float clearDepth);
void MetalEnsureRenderPass();
void MetalEndRenderPass();
// The frame's command buffer with no encoder open, for a blit between the
// draws encoded so far and those to come: an open pass ends without its mip
// generation, and the next draw opens one that loads what was drawn.
MetalStandin::CommandBuffer* MetalPauseRenderPass();

class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    explicit GfxDeviceMetal(MetalStandin::Device* device);
    ~GfxDeviceMetal() override;

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    DeviceBlendState* CreateBlendState(const GfxBlendDesc& desc) override;
    DeviceDepthState* CreateDepthState(const GfxDepthDesc& desc) override;
    DeviceStencilState* CreateStencilState(const GfxStencilDesc& desc) override;
    DeviceRasterState* CreateRasterState(const GfxRasterDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() const override { return false; }
    void SetRevertBackfacing(bool enable) override;
    void SetForcedCullMode(int cullMode) override;
    void SetWireframe(bool enable) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetInvertWinding(bool invert) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_BuiltinMatrices[kShaderMatView]; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_ProjectionUnadjusted; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_BuiltinMatrices[kShaderMatProj]; }
    void SetLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const GfxMaterialParams& params) override;
    void SetColor(const ColorRGBAf& color) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return false; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    GfxTextureCombiners* CreateTextureCombiners(int stageCount, const GfxTextureStage* stages, bool litOrVertexColored,
                                                bool separateSpecular) override;
    void DeleteTextureCombiners(GfxTextureCombiners*& combiners) override;
    void SetTextureCombiners(GfxTextureCombiners* combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                             const ColorRGBAf* colors) override;
    void ApplyTextureCombinerStages(const GfxTextureCombiners& combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                                    const ColorRGBAf* colors) override;
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dimension, float mipBias) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, int filter, int wrap, int anisoLevel, bool hasMipMaps,
                          int colorSpace) override;
    void ApplyPropertyBlock(const PropertyBlock& block) override;
    void ApplyShaderPrograms(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                             const uint8_t* const* values) override;
    bool IsShaderActive(ShaderType type) const override;
    bool GetDrawDepthFacts(DrawDepthFacts& out) const override;
    void DestroySubProgram(Tintwork::SubProgram* subProgram) override;
    void DisableLights(int firstLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const ColorRGBAf& color) override;
    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int value, int size, const void* data) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, int offset, int size) override;
    void EndIndexBufferWrite(IndexBuffer*, int) override {}
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int value, int size, const void* data) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size) override;
    void EndVertexBufferWrite(VertexBuffer*, int) override {}
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout) override;
    DynamicVBO* CreateDynamicVBO() override;
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    void BeforeDrawCall() override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dimension, int colorFormat, uint32_t flags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, TextureDimension dimension,
                                                 int depthFormat, uint32_t flags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& handle) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderColorSurfaceCount() const override;
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size, int format, int mipCount,
                           uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth, int format, int mipCount,
                         uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void* GetNativeTexturePointer(TextureID texture) override;
    bool SkipFrameStartReset() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    bool IsInsideFrameSupported() const override { return true; }
    void FinishRendering() override {}
    // Metal objects outlive a lost context: nothing to make again.
    void ReloadResources() override {}
    void AcquireThreadOwnership() override {}
    void ReleaseThreadOwnership() override {}
    void* GetNativeGfxDevice() override { return m_MetalDevice; }
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override;
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override;
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    ConstantBufferRingMetal& GetConstantRing() { return m_Constants; }
    MetalPipelineCache& GetPipelineCache() { return m_Pipelines; }
    MetalDepthStencilCache& GetDepthStencilCache() { return m_DepthStencils; }
    // What lives on the encoder rather than in a pipeline: set when dirty.
    void MetalApplyRasterState(MetalStandin::RenderCommandEncoder* encoder);
    void MetalApplyDepthStencilState(MetalStandin::RenderCommandEncoder* encoder);
    MetalStandin::Device* GetMetalDevice() const { return m_MetalDevice; }
    const MetalStandin::Buffer* GetDefaultAttributeBuffer() const { return m_DefaultAttribute; }
    const ChannelInfo& GetDefaultAttributeChannel() const { return m_DefaultAttributeChannel; }
    bool IsRasterDirty() const { return m_RasterDirty; }
    bool IsDepthStencilDirty() const { return m_DepthStencilDirty; }
    const FixedFunctionStateMetal& GetLastFixedFunctionState() const { return m_LastFixedFunction; }
    int GetTextureStageCount() const { return m_TextureStageCount; }

private:
    void PrepareFixedFunction(const ChannelAssigns& channels);
    // What was set on the encoder is set again on the next one (the device's
    // own state stays as it is).
    void ForgetEncoderBindings();
    // Runs an upload; one that went through a blit ended the open pass, and
    // the next pass's encoder is given everything again.
    template <class Upload>
    void UploadBetweenDraws(const Upload& upload);
    MetalStandin::Device* m_MetalDevice;

    // Byte-wise order of a state's description.
    template <class State>
    struct StateLess
    {
        bool operator()(const State& a, const State& b) const { return std::memcmp(&a.sourceState, &b.sourceState, sizeof(a.sourceState)) < 0; }
    };
    std::set<DeviceBlendState, StateLess<DeviceBlendState>> m_BlendStates;
    std::set<DeviceDepthState, StateLess<DeviceDepthState>> m_DepthStates;
    std::set<DeviceStencilState, StateLess<DeviceStencilState>> m_StencilStates;
    std::set<DeviceRasterState, StateLess<DeviceRasterState>> m_RasterStates;
    const DeviceBlendState* m_CurrentBlend = nullptr;
    const DeviceRasterState* m_CurrentRaster = nullptr;
    const DeviceDepthState* m_CurrentDepth = nullptr;
    const DeviceStencilState* m_CurrentStencil = nullptr;
    int32_t m_StencilRef = -1;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    MetalStandin::RenderPipelineState* m_LastPipeline = nullptr;
    MetalPipelineCache m_Pipelines;
    MetalDepthStencilCache m_DepthStencils;
    bool m_InvertWinding = false;
    bool m_Wireframe = false;

    ConstantBufferRingMetal m_Constants;
    VertexDeclarationCacheMetal m_Declarations;
    MetalStandin::Buffer* m_BoundVertexBuffers[4] = {};
    int64_t m_BoundVertexOffsets[4] = {-1, -1, -1, -1};
    MetalStandin::Buffer* m_DefaultAttribute = nullptr;
    ChannelInfo m_DefaultAttributeChannel;

    GpuProgram* m_Programs[kShaderTypeCount] = {};
    const GpuProgramParameters* m_ProgramParameters[kShaderTypeCount] = {};

    Matrix4x4f m_World, m_ProjectionUnadjusted, m_WorldView;
    uint32_t m_MatrixDirty = 0;

    bool m_LightingOn = false, m_SeparateSpecular = false;
    int32_t m_ColorMaterial = 0;
    ColorRGBAf m_MatAmbient, m_MatDiffuse, m_MatSpecular, m_MatEmission;
    float m_Shininess = 0.0f;
    int32_t m_LightTypes[8] = {};
    int32_t m_ActiveLights = 0;
    bool m_VertexColor = false;
    // The programs in use are generated ones (set by the last draw without programs).
    bool m_FixedFunctionPrograms = false;
    bool m_FixedFunctionDraw = false;
    struct TextureStage
    {
        ColorRGBAf color;
        Vector4f scaleOffset;
        uint32_t colorCombiner = 0, alphaCombiner = 0;
        uint8_t dimension = 0, usesLightmap = 0;
    };
    TextureStage m_TextureStages[16];
    int32_t m_TextureStageCount = 0;
    FixedFunctionStateMetal m_LastFixedFunction;

    TextureID m_BoundTextures[6][32];
    bool m_RebindAllTextures = true;
    SamplerCacheMetal m_Samplers;

    RectInt m_Viewport, m_Scissor;
    int32_t m_LastStartedFrame = -1;
};

GfxDevice* CreateGfxDeviceMetal();

#pragma once

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include <sparsehash/dense_hash_map>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GLES/BuffersGLES.h"
#include "Runtime/Device/GfxDevice/GLES/DeviceStateGLES.h"
#include "Runtime/Device/GfxDevice/GLES/FixedFunctionGLES.h"
#include "Runtime/Device/GfxDevice/GLES/FramebufferGLES.h"
#include "Runtime/Device/GfxDevice/GLES/RenderSurfacesGLES.h"
#include "Runtime/Device/GfxDevice/GLES/TextureAlphaRowsGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/VertexDeclarationCache.h"

class GLSurface;
class GlslGpuProgramGLES;
class ConstantBufferCacheGLES;
struct ComputeStateGLES;

// A triangle of a draw on the screen: its corners from the viewport's
// centre, in pixels, and their first texture coordinates.
struct DrawnTriangleGLES
{
    double x[3], y[3], u[3], v[3];
};

// The graphics device on OpenGL ES 2 and 3 (and desktop core contexts
// through the same code), on the main GL surface. Every GL call goes through
// the API layer, which skips redundant work; state setters compare interned
// state objects by pointer first.
class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // Creates the layer on the surface's current context; false when the
    // context cannot be made current.
    bool Init(GLSurface& surface, int level, int maximumLevel) override;

    ApiLayerGLES& GetApi() { return m_Api; }
    FramebufferManagerGLES& GetFramebufferManager() { return *m_Framebuffers; }

    void InvalidateState() override;
    void BeforePluginRender() override;
    int GetContextLevel() const override { return m_Api.GetLevel(); }
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool) override {}
    void BlendBarrier() override;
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
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_State.world; }
    const Matrix4x4f& GetViewMatrix() const override { return m_BuiltinMatrices[kShaderMatView]; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_State.projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_State.projection; }
    void SetInvertWinding(bool invert) override;
    void SetMaterial(const GfxMaterialParams& params) override;
    void EnableFog(const GfxFogParams& fog) override;
    void SetLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetColor(const ColorRGBAf& color) override;
    GfxTextureCombiners* CreateTextureCombiners(int stageCount, const GfxTextureStage* stages, bool litOrVertexColored,
                                                bool separateSpecular) override;
    void DeleteTextureCombiners(GfxTextureCombiners*& combiners) override;
    void SetTextureCombiners(GfxTextureCombiners* combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                             const ColorRGBAf* colors) override;
    void ApplyTextureCombinerStages(const GfxTextureCombiners& combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                                    const ColorRGBAf* colors) override;
    void DisableFog() override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_State.viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_State.scissorEnabled; }
    RectInt GetScissorRect() const override { return m_State.scissor; }
    bool GetDrawDepthFacts(DrawDepthFacts& out) const override;
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dimension, float mipBias) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, int filter, int wrap, int anisoLevel, bool hasMipMaps,
                          int colorSpace) override;
    // Binds a GL texture to a unit; with compute, sampler kinds 0-3 sample it
    // through a shared sampler (nearest/linear, clamped/repeated), kind 4
    // through the texture's own parameters.
    void BindTextureToUnit(int unit, GLuint texture, GLenum target, int samplerKind);
    // Binds a unit's sampler kind (as above) where sampler objects are bound.
    void BindSamplerKind(int unit, int samplerKind);
    // Before a draw (samplesBaseLevelWhereMagnified): each mesh-mapped
    // sampler of the program whose mipmapped texture the draw's triangles
    // never minify samples the base level without mipmaps; the others
    // sample through the texture's own parameters.
    void ChooseBaseLevelSamplers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                                 int rangeCount, const VertexChannelLayout& layout, const ChannelAssigns& channels);
    // Hands each triangle of a draw, read back, to `visit` until it returns
    // false. False where the draw is not plain triangles, is not kept for
    // reading, or a triangle is not flat on the screen (w differs).
    bool ReadDrawnTriangles(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                            int rangeCount, const VertexChannelLayout& layout, const ChannelAssigns& channels,
                            const std::function<bool(const DrawnTriangleGLES&)>& visit);
    // Before a draw (drawsAlphaCutoffInPieces) of a program that discards
    // below an alpha cutoff: the window rectangles, apart from each other,
    // outside which the draw's texture never reaches the cutoff (0: it
    // reaches it nowhere), or -1 to draw it whole.
    static constexpr int kMaxAlphaPieces = 8;
    int AlphaCutoffPieces(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                          int rangeCount, const VertexChannelLayout& layout, const ChannelAssigns& channels, RectInt* pieces);
    // Issues a draw's ranges (`draw`) and counts them (`count`).
    void IssueDrawRanges(DataBufferGLES* indexData, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, const VertexChannelLayout& layout, const ChannelAssigns& channels, int vertexCount, bool draw,
                         bool count);
    // A write the device cannot read (part of a texture, a compute or draw
    // image write) leaves the texture's alpha unknown.
    void ForgetTextureAlpha(TextureID texture);
    // Writes a draw's own values over the current program's (same names).
    void ApplyPropertyBlock(const PropertyBlock& block) override;
    // After a context loss: the pooled buffers, the skinning and fixed-function
    // programs, the dynamic buffer, every context's framebuffers and vertex
    // array, and every graphics resource again.
    void ResetDynamicResources();
    void ReloadResources() override { ResetDynamicResources(); }
    // A program's uniform block, backed by a uniform buffer per (name, size).
    void RegisterConstantBuffer(int nameID, int size) override;
    ConstantBufferCacheGLES& GetConstantBufferCache();
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override;
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override;
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    bool IsShaderActive(ShaderType type) const override;
    void DestroySubProgram(Tintwork::SubProgram* subProgram) override;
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
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dimension, int colorFormat, uint32_t flags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, TextureDimension dimension,
                                                 int depthFormat, uint32_t flags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& handle) override;
    // An existing GL texture for the surface: its texture ID (a new one when
    // it has none), 0 without either.
    TextureID RegisterExternalTexture(RenderSurfaceGLES& surface, GLuint glName);
    // The current framebuffer resolved into the surface (colour), or into the
    // depth surface.
    void ResolveIntoSurface(RenderSurfaceGLES* surface);
    void ResolveDepthIntoSurface(RenderSurfaceGLES* depthSurface);
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    uint32_t GetCurrentFramebufferProperty() const override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderColorSurfaceCount() const override;
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int format, int colorSpace) override;
    void DeleteTexture(TextureID texture) override;
    // A GL texture made outside the device shown under a texture id; leaving
    // the id does not delete it.
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size, int format, int mipCount,
                           uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth, int format, int mipCount,
                         uint32_t uploadFlags) override;
    bool SkipFrameStartReset() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    bool IsInsideFrameSupported() const override { return true; }
    // The back buffer's render-texture format when render textures may have
    // it (else ARGB32); HDR: ARGBHalf when supported, else the default.
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;
    void SetActiveContext(void* context) override;
    int GetContextRecordCount() const { return m_Contexts.GetRecordCount(); }
    bool HandleInvalidState() override;
    void FinishRendering() override
    {
        m_Framebuffers->ResolveHeldClear();
        m_Api.glFinish();
    }
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void BeforeDrawCall() override;
    // Vertices without streams: the program makes them from their index.
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    // Smooth lines, where the context has polygon modes (desktop levels).
    void SetLineSmoothing(bool enable) override;
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    // Compute kernels' constant buffers (ComputeConstantBuffersGLES.cpp).
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, void** buffers) override;
    void DestroyComputeConstantBuffers(unsigned count, void** buffers) override;
    void UpdateComputeConstantBuffers(unsigned count, void** buffers, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes,
                                      const uint32_t* offsets, const int32_t* bindPoints) override;
    // Compute programs, buffers and their barriers (ComputeGLES.cpp).
    void* CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(void*& program) override;
    void ResolveComputeProgramResources(void* program, ComputeShaderKernel& kernel, std::vector<ComputeShaderCB>& constantBuffers,
                                        std::vector<ComputeShaderParam>& looseParams, bool merge) override;
    void SetComputeUniform(void* program, const ComputeShaderParam& param, size_t byteCount, const void* data) override;
    void UpdateComputeResources(unsigned textureCount, const ComputeTextureBinding* textures, unsigned samplerCount,
                                const uint32_t* samplers, unsigned inBufferCount, const ComputeBufferBinding* inBuffers, unsigned outCount,
                                const ComputeBufferBinding* outs) override;
    void DispatchComputeProgram(void* program, int groupsX, int groupsY, int groupsZ) override;
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t typeFlags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID id, void* destination, size_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    // Render textures and buffers the draws write (image unit, or storage
    // block and counter, at the index), bound before every draw, and draws
    // whose vertex and instance counts a buffer holds.
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    void DrawNullGeometryIndirect(int topology, ComputeBufferID arguments, uint32_t offset) override;
    ComputeStateGLES& GetComputeState();
    // A compute buffer bound for storage access (and its counter), with the
    // barriers its last write needs; `written` marks it written now.
    void BindComputeBuffer(const ComputeBufferBinding& binding, bool written);
    // A texture bound as image unit for writing, behind the barrier its last
    // write needs.
    void BindImageForWriting(int unit, TextureID texture, GLuint name, GLenum internalFormat);
    void BindRandomWriteTargets();
    // Skinning by transform feedback (GpuSkinningGLES.cpp).
    void* CreateGPUSkinningPoseBuffer() override;
    void DeleteGPUSkinningPoseBuffer(void* poseBuffer) override;
    void UpdateSkinPoseBuffer(void* poseBuffer, const Matrix4x4f* bones, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, VertexBuffer* boneInfluences, void* poseBuffer, VertexBuffer* destination,
                   int vertexCount, int bonesPerVertex, uint32_t channelMask, bool lastInBatch) override;

    // Makes a GLSL program current for the next draws (null: none), the form
    // of program setting that takes prepared parameters.
    void SetShadersThreadable(GpuProgram* program, const GpuProgramParameters* parameters, const uint8_t* values);
    // Binds the textures named in the gathered values of the current program.
    void BindProgramTextures(const GpuProgramParameters& parameters, const uint8_t* values);
    // An OpenGL ES program holds every stage: the first of kind 6 is bound.
    void ApplyShaderPrograms(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                             const uint8_t* const* values) override;
    GLuint GetNativeTextureName(TextureID texture) const;
    // The fixed-function state the next draw without a program uses.
    const FixedFunctionDeviceState& GetFixedFunctionState() const { return m_State.fixedFunction; }
    // What the device keeps of the GL state it set.
    const DeviceStateGLES& GetDeviceState() const { return m_State; }

    // The surfaces each frame begins on instead of the window's (a frame drawn
    // at another size, or multisampled); null goes back to the window.
    void SetOffscreenBackBuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    // Fills the whole window from a colour surface, scaled.
    void BlitToWindow(RenderSurfaceHandle source);
    // After the window has its copy: the off-screen colour, depth and stencil
    // and the window's depth and stencil are not needed past the present.
    // With all three null only the window's depth and stencil go.
    void DiscardOffscreenBuffers(RenderSurfaceHandle multisampled, RenderSurfaceHandle target, RenderSurfaceHandle depth);
    RenderSurfaceHandle GetWindowColorSurface();
    RenderSurfaceHandle GetWindowDepthSurface();

private:
    static void ClearWithMasks(void* context, GLbitfield mask, const ColorRGBAf& color, float depth, int stencil);
    static VertexStreamSource ProvideDefaultStream(void* context, int kind, int vertexCount);
    void ApplyFrontFace();
    // GL's depth test on or off for the current depth state.
    void ApplyDepthTest();
    void ApplyBlend(const DeviceBlendStateGLES* state, float alphaRef);
    // The QCOM alpha test when its function or reference changed; the
    // reference becomes the current one.
    void ApplyAlphaTest(const DeviceBlendStateGLES* old, const DeviceBlendStateGLES* state, float alphaRef);
    // Draws without a program through a program generated for the state.
    void ApplyFixedFunction();
    // The current program's built-in matrices that the dirty bits (world,
    // view, projection) make stale.
    void UploadBuiltinMatrices(uint32_t dirty);
    // The GL texture of a render surface, bound on unit 0 with its storage.
    // glFinish once a frame before the first upload, where the caps ask for it.
    void FinishBeforeFirstUpload();
    // Before texels of a texture are replaced: the frame's first-upload
    // finish, and the barrier after compute writes to it.
    void BeforeTextureUpload(TextureID texture);
    bool m_FinishedBeforeUpload = false;
    // Draws since the last end of frame: the first flush comes after a few.
    int m_DrawsThisFrame = 0;
    void ForgetSamplerBindings();
    void DeleteSharedSamplers();
    // Render surfaces (RenderSurfacesGLES.cpp): fills a new or an existing
    // record (a dummy with flag 64), gives it GL storage, creates colour and
    // depth surfaces of a format.
    RenderSurfaceGLES* InitRenderSurface(RenderSurfaceGLES* surface, bool isColor, int dimension, TextureID textureID, GLuint renderbuffer,
                                         GLenum internal, uint32_t flags, const RenderSurfaceSizeGLES& size);
    void CreateSurfaceStorage(RenderSurfaceGLES& surface);
    RenderSurfaceGLES* CreateColorSurface(int rtFormat, TextureID textureID, GLuint renderbuffer, int dimension, uint32_t flags,
                                          const RenderSurfaceSizeGLES& size);
    RenderSurfaceGLES* CreateDepthSurface(int depthFormat, TextureID textureID, GLuint renderbuffer, int dimension, uint32_t flags,
                                          const RenderSurfaceSizeGLES& size);
    // The framebuffer that holds the surface alone.
    GLuint SurfaceFramebuffer(RenderSurfaceGLES* surface);
    // Resolves the current framebuffer into a new single-sampled surface of
    // its format and binds that for reading; the caller destroys it.
    RenderSurfaceGLES* ResolveIntoTemporarySurface(RenderSurfaceGLES* current);
    // Blits a rectangle of one colour surface over the whole of another
    // (resolving samples and converting between float and fixed formats).
    void BlitSurfaceRect(RenderSurfaceGLES* from, RenderSurfaceGLES* to, int x, int y, int width, int height, int toWidth, int toHeight);

    ApiLayerGLES m_Api;
    DeviceStateGLES m_State;
    // Per GL context: its framebuffers and vertex array; the current
    // context's framebuffer manager.
    static FramebufferManagerGLES* CreateContextFramebuffers(ApiLayerGLES& api, void* device);
    ContextStateMapGLES m_Contexts{&GfxDeviceGLES::CreateContextFramebuffers, this};
    FramebufferManagerGLES* m_Framebuffers = nullptr;
    // The current context record's framebuffers, on the back buffer when new.
    void AdoptContextFramebuffers();
    GLSurface* m_Surface = nullptr;
    RenderSurfaceGLES m_BackColor, m_BackDepth;

    // Since the bound targets were set, their depth was cleared whole to the
    // far value and no draw wrote depth: a less-or-equal test that writes
    // nothing passes every fragment and is left off (a sky after a clear).
    bool m_DepthHoldsFarClear = false;
    // The depth and stencil cleared ahead at the last present, at this size
    // of the surface.
    bool m_ClearedAhead = false;
    int m_ClearedAheadWidth = 0, m_ClearedAheadHeight = 0;

    void UploadProgramConstantBuffers(const GpuProgramParameters& parameters, const uint8_t* values);
    // Texture IDs to GL names; the IDs come from a counter, so the two
    // largest values never name a texture.
    struct TextureNameMap : google::dense_hash_map<TextureID, GLuint>
    {
        TextureNameMap()
        {
            set_empty_key(std::numeric_limits<TextureID>::max());
            set_deleted_key(std::numeric_limits<TextureID>::max() - 1);
        }
    };
    TextureNameMap m_Textures;
    // How each uploaded 2D texture is sampled, as its owner last set it.
    struct TextureSamplingGLES
    {
        int width = 0, height = 0;
        int filter = 1, wrap = 0, anisoLevel = 0;
        bool mipmapped = false;
        // The base level's alpha rows, where a full upload gave them.
        std::shared_ptr<TextureAlphaRowsGLES> alphaRows;
    };
    std::unordered_map<TextureID, TextureSamplingGLES> m_TextureSampling;
    std::vector<RectInt> m_AlphaBlocks;
    std::set<RenderSurfaceGLES*> m_Surfaces;
    // Makes the current draw program current again after compute work.
    void RestoreDrawProgram();
};

// Creates the OpenGL ES device on the main GL surface (see GLSurface.h);
// null when there is no surface or no context.
GfxDevice* CreateGfxDeviceGLES(int level);

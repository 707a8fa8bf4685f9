#pragma once

#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/GLFunctionList.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"

// Engine enums GLES cannot express translate to this marker.
enum
{
    kGLInvalidEnum = 0xBEEFBEEF,
    kGLInvalidName = 0xFFFFFFFFu
};

// Enable caps the layer caches, by index.
enum GLEnableCap
{
    kGLCapBlend = 0,
    kGLCapColorLogicOp,
    kGLCapCullFace,
    kGLCapDebugOutput,
    kGLCapDebugOutputSynchronous,
    kGLCapDepthClamp,
    kGLCapDepthTest,
    kGLCapDither,
    kGLCapFramebufferSRGB,
    kGLCapLineSmooth,
    kGLCapMultisample,
    kGLCapPolygonOffsetFill,
    kGLCapPolygonOffsetLine,
    kGLCapPolygonOffsetPoint,
    kGLCapPolygonSmooth,
    kGLCapPrimitiveRestart,
    kGLCapPrimitiveRestartFixedIndex,
    kGLCapRasterizerDiscard,
    kGLCapSampleAlphaToCoverage,
    kGLCapSampleAlphaToOne,
    kGLCapSampleCoverage,
    kGLCapSampleShading,
    kGLCapSampleMask,
    kGLCapScissorTest,
    kGLCapStencilTest,
    kGLCapTextureCubeMapSeamless,
    kGLCapProgramPointSize,
    kGLCapAlphaTestQCOM,
    kGLCapCount
};

// Generic buffer-binding targets, by index into the translation's table.
enum GLBufferTarget
{
    kGLBufferElementArray = 0,
    kGLBufferArray,
    kGLBufferCopyWrite,
    kGLBufferCopyRead,
    kGLBufferPixelPack,
    kGLBufferPixelUnpack,
    kGLBufferDispatchIndirect,
    kGLBufferDrawIndirect,
    kGLBufferParameter,
    kGLBufferQuery,
    kGLBufferGenericCount,
    kGLBufferUniform = kGLBufferGenericCount,
    kGLBufferTransformFeedback,
    kGLBufferShaderStorage,
    kGLBufferAtomicCounter,
};

// The GL values of a device stencil state: the test switch, the masks, and
// comparison, pass, fail and depth-fail for the front, then the back face.
struct StencilStateGLES
{
    bool enabled = false;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    GLenum funcFront = GL_ALWAYS, passFront = GL_KEEP, failFront = GL_KEEP, zFailFront = GL_KEEP;
    GLenum funcBack = GL_ALWAYS, passBack = GL_KEEP, failBack = GL_KEEP, zFailBack = GL_KEEP;
};

class FramebufferManagerGLES;
class ApiLayerGLES;

// The device's GL contexts by key: each context keeps its own framebuffers
// (framebuffer objects are not shared between contexts) and vertex array.
class ContextStateMapGLES
{
public:
    struct Record
    {
        FramebufferManagerGLES* framebuffers = nullptr;
        GLuint vertexArray = 0;
    };
    // Makes the framebuffer manager of a new context record.
    using FramebufferFactory = FramebufferManagerGLES* (*)(ApiLayerGLES& api, void* context);

    ContextStateMapGLES(FramebufferFactory factory, void* factoryContext) : m_Factory(factory), m_FactoryContext(factoryContext) {}
    ~ContextStateMapGLES();
    ContextStateMapGLES(const ContextStateMapGLES&) = delete;
    ContextStateMapGLES& operator=(const ContextStateMapGLES&) = delete;

    // Deletes every record's framebuffers and vertex array on `api`.
    void Destroy(ApiLayerGLES& api);

    int GetRecordCount() const { return int(m_Records.size()); }
    const void* GetCurrentKey() const { return m_CurrentKey; }
    Record* GetCurrent() const { return m_Current; }
    const void* GetFirstKey() const { return m_FirstKey; }
    Record* GetFirst() const { return m_First; }
    int contextLevel = 0;
    int requestedLevel = 0;

private:
    friend class ApiLayerGLES;
    FramebufferFactory m_Factory;
    void* m_FactoryContext;
    std::vector<std::pair<const void*, Record*>> m_Records; // ordered by key
    const void* m_CurrentKey = nullptr;
    Record* m_Current = nullptr;
    const void* m_FirstKey = nullptr;
    Record* m_First = nullptr;
    ApiLayerGLES* m_Api = nullptr;
};

class ApiLayerGLES;

// Engine enums to GL enums. The per-layer part depends on the context's
// capabilities and is filled once per process, from the first device; the
// static tables hold for every context (kGLInvalidEnum where GLES has none).
class EnumTranslationGLES
{
public:
    void Init(const GfxDeviceCaps& caps);
    bool IsInitialized() const { return m_Initialized; }

    // Per layer: [draw, read]; by texture dimension 0-4 (2 2D, 3 3D, 4 cube);
    // by vertex component type 0-4; by buffer-target index 0-13; by
    // object-label type 0-10.
    GLenum framebufferTarget[2] = {GL_FRAMEBUFFER, GL_FRAMEBUFFER};
    GLenum textureTarget[5] = {kGLInvalidEnum, kGLInvalidEnum, GL_TEXTURE_2D, kGLInvalidEnum, GL_TEXTURE_CUBE_MAP};
    GLenum vertexComponentType[5] = {};
    GLenum bufferTarget[14] = {};
    GLenum objectLabelType[11] = {};

    static GLenum ShaderStage(int stage);
    // The stage of a GL shader type; kGLInvalidEnum for an unknown one.
    static GLenum StageOfShaderType(GLenum type);
    static GLenum MinFilter(int filter, bool mipmapped);
    static GLenum MagFilter(int filter);
    static GLenum EnableCapability(int index);
    static GLenum MemoryBarrier(int index);
    static GLenum Wrap(int mode);
    static GLbitfield BufferSelection(int selection);

private:
    bool m_Initialized = false;
    // What the tables were filled for.
    int32_t m_Level = 0;
    bool m_Separate = false;
    bool m_Has3D = false;
};

// The GL debug log: the layer's callback prints what the driver reports,
// and the engine's own lines go in beside it. Off unless the capabilities
// allow debug output, which they never do on this platform.
class DebugOutputGLES
{
public:
    explicit DebugOutputGLES(ApiLayerGLES& layer) : m_Layer(&layer) {}
    void Enable();
    void Log(const char* text);

    // The callback's texts for a source, a type and a severity.
    static const char* SourceText(GLenum source);
    static const char* TypeText(GLenum type);
    static const char* SeverityText(GLenum severity);

private:
    ApiLayerGLES* m_Layer;
};

// What a context's multisample extensions give, from the entry points each
// one loaded. A pair an extension left incomplete is dropped rather than
// half used: the storage slot is shared, so a later extension's missing
// entry point drops what an earlier one filled.
struct MultisampleCapsGLES
{
    bool hasTextureMultisample = false;
    bool hasMultisampleAPPLE = false;
    bool hasMultisampleRenderToTexture = false;
    bool hasMultisample = false;
    // Whether the sample count is read (with the query), or 1.
    bool readMaxSamples = false;
    GLenum maxSamplesQuery = GL_MAX_SAMPLES;
    bool dropStorage = false, dropAppleResolve = false, dropTextureAttachment = false;
};

// The one gateway of the OpenGL ES device to GL: the entry points resolved
// by name, the context level and version, and a cache of the GL state it has
// set, so that calls that would change nothing are skipped. Used only on the
// thread that owns the context.
class ApiLayerGLES
{
public:
    ApiLayerGLES();

    // Builds the layer for the current context: entry points, version and
    // the capabilities into `caps`. `requestedLevel` may be kGLLevelESLatest.
    void Init(int level, int requestedLevel, GfxDeviceCaps& caps);

    // The entry points (null when the driver lacks one). Public so that a
    // test can put a counting wrapper in front of any of them.
#define VELKO_GL_DECLARE_SLOT(name, type) type name = nullptr;
    GLES_CORE_FUNCTIONS(VELKO_GL_DECLARE_SLOT)
    GLES3_FUNCTIONS(VELKO_GL_DECLARE_SLOT)
    GLES31_FUNCTIONS(VELKO_GL_DECLARE_SLOT)
    GLES_EXTENSION_FUNCTIONS(VELKO_GL_DECLARE_SLOT)
#undef VELKO_GL_DECLARE_SLOT

    // Set through the frames nobody sees (a headless run that reads back one
    // frame): the device still prepares each draw, states and buffers, and
    // leaves out only the draw call, where the driver spends its vertex work.
    // Transform feedback's captures (DrawCapture) fill no pixels and go on.
    bool dropDraws = false;

    int GetLevel() const { return (m_RequestedLevel == kGLLevelESLatest || m_RequestedLevel == kGLLevelCoreLatest) ? m_Level : m_RequestedLevel; }
    int GetVersion() const { return m_Version; }
    // major x 10 + minor of the current context; 20 on an ES 2.0 level.
    void QueryVersion();
    // The context current when the layer was built.
    void* GetPlatformContext() const { return m_PlatformContext; }
    // The buffer target data updates bind to: 2 (copy-write) with buffer
    // copies, else 1 (array).
    int GetUploadBufferTarget() const { return m_UploadBufferTarget; }
    DebugOutputGLES& GetDebugOutput() { return m_DebugOutput; }
    const EnumTranslationGLES& GetTranslation() const { return *m_Translation; }
    // The serial of the device the layer belongs to: objects made through it
    // remember it, so the device can find them when it goes.
    uint32_t GetOwnerSerial() const { return m_OwnerSerial; }
    void SetOwnerSerial(uint32_t serial) { m_OwnerSerial = serial; }
    // Whole-name test against the extension list: "GL_EXT_sRGB" does not match
    // "GL_EXT_sRGB_write_control". Every extension is absent under the
    // "no-extensions" switch.
    bool HasExtension(const char* name) const;
    const std::string& GetExtensionsString() const { return m_Extensions; }
    // The whole-name test on a blank-separated list.
    static bool ExtensionListHas(const std::string& list, const char* name);
    // `hasExtension` answers whether the context lists an extension.
    template <class ExtensionTest>
    static MultisampleCapsGLES DetectMultisample(int level, ExtensionTest hasExtension, bool storageLoaded, bool appleResolveLoaded,
                                                 bool textureAttachmentLoaded);
    // Immutable texture storage: core on ES 3, an extension elsewhere.
    bool HasTextureStorage() const;
    // Stencil in render targets; ES 2.0 needs packed depth-stencil (and on
    // Adreno cube-map depth textures too).
    bool HasStencilRenderTarget(const GfxDeviceCaps& caps) const;
    const char* GetString(GLenum which) const;

    // Shaders and programs. The delete operations ignore 0 and the invalid
    // name and leave the invalid name in the variable.
    GLuint CreateShader(int stage, const char* source);
    GLuint CreateProgram();
    // Attaches every non-zero shader in stage order; does not link.
    GLuint CreateGraphicsProgram(GLuint vertex, GLuint tessControl, GLuint tessEvaluation, GLuint geometry, GLuint fragment);
    // Attaches and links.
    GLuint CreateComputeProgram(GLuint compute);
    void LinkProgram(GLuint program);
    bool CheckShader(GLuint& shader);
    void DeleteShader(GLuint& shader);
    bool CheckProgram(GLuint& program);
    void DeleteProgram(GLuint& program);
    // `usesTessellation` makes draws use patches.
    void UseProgram(GLuint program, bool usesTessellation = false);
    bool ProgramUsesTessellation() const { return m_ProgramUsesTessellation; }
    bool IsProgramCurrent(GLuint program) const { return m_CacheValid && m_Program == program; }
    bool CheckFramebufferStatus(GLuint framebuffer, int flags);
    // A renderbuffer with storage, multisampled when `samples` is above 1 and
    // the context has multisampling; none stays bound.
    GLuint CreateRenderbuffer(int samples, GLenum internal, int width, int height);
    // Ignores 0 and 0xFFFFFFFF; the name becomes 0xFFFFFFFF.
    void DeleteRenderbuffer(GLuint& renderbuffer);
    // A framebuffer bound for drawing or reading is replaced by 0 first.
    // Ignores 0 and 0xFFFFFFFF; the name becomes 0xFFFFFFFF.
    void DeleteFramebuffer(GLuint& framebuffer);
    // The bound framebuffer's bits: red, green, blue, alpha, depth, stencil,
    // samples, sample buffers, coverage samples, coverage buffers; what the
    // context cannot tell is 0.
    struct FramebufferBits
    {
        GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0, samples = 0, sampleBuffers = 0, coverageSamples = 0,
              coverageBuffers = 0;
    };
    FramebufferBits QueryFramebufferBits();
    // glClearColor, glClearDepthf and glClearStencil for the buffers of the
    // mask, then glClear.
    void ClearBuffers(GLbitfield mask, const float color[4], float depth, int stencil);
    // The diagnostic of an incomplete framebuffer bound to `target`: the
    // status name and every attachment with its kind and name.
    std::string DescribeFramebufferFailure(GLenum target, GLenum status);

    // Cached state.
    // Forgets and re-establishes all GL state; the vertex array of the map's
    // current context is bound (none without a map).
    void ResetState(const ContextStateMapGLES* contextMap = nullptr);
    void InvalidateCache() { m_CacheValid = false; }
    bool IsCacheValid() const { return m_CacheValid; }
    // Key 1 stands for the master context (the first record once there is
    // one). Creates the record of a new key; always resets the state.
    ContextStateMapGLES::Record* ActivateContext(ContextStateMapGLES& contextMap, const void* key);
    void InvalidateContexts(ContextStateMapGLES& contextMap);
    static FramebufferManagerGLES* GetCurrentFramebufferManager(const ContextStateMapGLES& contextMap);
    static GLuint GetCurrentVertexArray(const ContextStateMapGLES& contextMap);

    void EnableCap(GLEnableCap cap);
    void DisableCap(GLEnableCap cap);
    bool IsCapEnabled(GLEnableCap cap) const { return (m_EnabledCaps & (uint64_t(1) << cap)) != 0; }
    // Index 0 draw, 1 read; without separate targets both take the value.
    void BindFramebuffer(int index, GLuint framebuffer);
    GLuint GetFramebufferBinding(int index) const { return m_BoundFramebuffer[index & 1]; }
    // Both bindings at once (GL_FRAMEBUFFER).
    void BindFramebuffer(GLuint framebuffer);
    GLuint GetFramebufferBinding() const { return m_BoundFramebuffer[0]; }
    void BindArrayBuffer(GLuint buffer);
    // Also marks the device's vertex state dirty.
    void BindElementArrayBuffer(GLuint buffer);
    // Binds to the target buffer updates go through; answers that target.
    GLenum BindUploadBuffer(GLuint buffer);
    void BindDrawIndirectBuffer(GLuint buffer);
    void BindUniformBuffer(int index, GLuint buffer);
    void BindTransformFeedbackBuffer(int index, GLuint buffer);
    void BindShaderStorageBuffer(int index, GLuint buffer);
    void BindAtomicCounterBuffer(int index, GLuint buffer);
    GLuint GetBufferBinding(int target) const { return target >= 0 && target < kGLBufferGenericCount ? m_BoundBuffer[target] : 0; }
    GLuint GetUniformBufferBinding(int index) const { return index >= 0 && index < 64 ? m_BoundUniformBuffers[index] : 0; }
    // Unbinds the buffer from every binding that holds it, then deletes it.
    void DeleteBuffer(GLuint& buffer);
    GLuint CreateBuffer(GLsizeiptr size, const void* data, GLenum usage);
    void BufferData(GLuint buffer, GLsizeiptr size, const void* data, GLenum usage);
    void BufferSubData(GLuint buffer, GLintptr offset, GLsizeiptr size, const void* data);
    void* MapBufferRange(GLuint buffer, GLintptr offset, GLsizeiptr length, GLbitfield access);
    void UnmapBuffer(GLuint buffer);
    void FlushMappedBufferRange(GLuint buffer, GLintptr offset, GLsizeiptr length);
    void CopyBufferSubData(GLuint source, GLuint destination, GLintptr readOffset, GLintptr writeOffset, GLsizeiptr size);
    // The device's vertex state dirty bits (three) the element-array binding sets.
    void SetVertexStateDirtyBits(uint32_t* bits) { m_VertexStateDirty = bits; }

    // Draws: a program with tessellation draws patches whatever the topology.
    void DrawArrays(int topology, int first, int count, int instances);
    // 16-bit indices from the bound element-array buffer.
    void DrawElements(int topology, intptr_t indexOffset, int count, int baseVertex, int instances);
    // Into the bound transform-feedback buffers.
    void DrawCapture(int topology, int count);
    void DrawArraysIndirect(int topology, intptr_t offset);
    void SetPatchVertices(int count);
    void ApplyStencilState(const StencilStateGLES* state, int ref);
    void SetPolygonMode(bool wireframe);

    // Rectangles as x, y, width, height; `selection` a buffer-selection index.
    void BlitFramebuffer(GLuint source, GLuint destination, GLuint intermediate, const int sourceRect[4], const int destinationRect[4],
                         int selection);
    void ResolveFramebuffer(GLuint source, GLuint destination, int width, int height, int selection);

    // Labels by object-label type 0 to 10; nothing without debug labels.
    void ObjectLabel(int type, GLuint name, GLsizei length, const char* label);
    void GetObjectLabel(int type, GLuint name, GLsizei bufferSize, GLsizei* length, char* label);

    GLuint CreateVertexArray();
    void DeleteVertexArray(GLuint& vertexArray);
    void BindVertexArray(GLuint vertexArray);
    void EnableVertexAttribute(int location, GLuint buffer, int kind, int components, int format, int stride, intptr_t offset);
    void DisableVertexAttribute(int location);
    void ActiveTexture(int unit);
    // On the active unit; compares only the name.
    void BindTexture(GLuint texture, int dimension);
    void BindTextureOnUnit(int unit, GLuint texture, int dimension);
    void BindSampler(int unit, GLuint sampler);
    void BindTexture(int unit, GLuint texture, GLenum target);
    void ForgetTexture(GLuint texture);
    // A sampler object with the wrap mode, the filter (no mipmaps) and the
    // anisotropy clamped to the device's; 0 without sampler objects.
    GLuint CreateSampler(int filter, int wrap, int anisoLevel);
    // Ignores 0 and 0xFFFFFFFF; the name becomes 0xFFFFFFFF.
    void DeleteSampler(GLuint& sampler);
    void ApplyCullMode(int cullMode);
    void SetViewport(const int rect[4]);
    void SetScissor(const int rect[4]);

    static GLenum TranslateCompare(int function);
    static GLenum TranslateBlendFactor(int factor);
    static GLenum TranslateBlendOp(int op);
    static GLenum TranslateStencilOp(int op);
    static GLenum TranslateTopology(int topology);

private:
    friend class DebugOutputGLES;
    void LoadEntryPoints(int level);
    void DetectCaps(GfxDeviceCaps& caps);
    // The texture formats the context samples, from its level and extensions.
    void DetectTextureFormatCaps(GfxDeviceCaps& caps);

    int m_Level = 0;
    uint32_t m_OwnerSerial = 0;
    int m_RequestedLevel = 0;
    int m_Version = 0;
    std::string m_Extensions; // " name name ... " with blanks at both ends
    bool m_NoExtensions = false;
    bool m_CacheValid = false;
    void* m_PlatformContext = nullptr;
    int m_UploadBufferTarget = 1;
    DebugOutputGLES m_DebugOutput{*this};
    EnumTranslationGLES* m_Translation;
    bool m_HasDebugOutput = false;
    bool m_HasSynchronousDebugOutput = false;
    // For the framebuffer diagnostics.
    bool m_SeparateReadDrawFramebuffers = false;
    int m_MaxColorAttachments = 1;
    bool m_ProgramUsesTessellation = false;
    bool m_HasMultisample = false;
    bool m_HasPackedDepthStencil = false;
    bool m_HasCoverageSample = false;

    const GfxDeviceCaps* m_Caps = nullptr;
    uint32_t* m_VertexStateDirty = nullptr;
    void BindGenericBuffer(int target, GLuint buffer);
    void BindIndexedBuffer(int target, GLuint* bindings, int count, int index, GLuint buffer);
    GLenum DrawMode(int topology) const;

    uint64_t m_EnabledCaps = 0;
    GLuint m_Program = 0;
    GLuint m_BoundFramebuffer[2] = {};
    GLuint m_BoundBuffer[kGLBufferGenericCount] = {};
    GLuint m_BoundUniformBuffers[64] = {};
    GLuint m_BoundTransformFeedbackBuffers[4] = {};
    GLuint m_BoundShaderStorageBuffers[24] = {};
    GLuint m_BoundAtomicCounterBuffers[8] = {};
    GLuint m_VertexArray = 0;
    GLuint m_DefaultVertexArray = 0;
    int m_PatchVertices = 0;
    const StencilStateGLES* m_CurrentStencilState = nullptr;
    int m_StencilRef = 0;
    bool m_Wireframe = false;
    int m_BoundTextureDimensions[32] = {};
    GLuint m_BoundSamplers[32] = {};
    uint32_t m_EnabledAttributes = 0;
    struct AttributeState
    {
        GLuint buffer = kGLInvalidName;
        int kind = -1, components = 0, format = 0, stride = 0;
        intptr_t offset = 0;
    };
    AttributeState m_Attributes[16];
    int m_ActiveUnit = -1;
    GLuint m_BoundTextures[32] = {};
    int m_CullMode = -1;
    int m_Viewport[4] = {-1, -1, -1, -1};
    int m_Scissor[4] = {-1, -1, -1, -1};
};

// The layer of the running OpenGL ES device (null without one).
ApiLayerGLES* GetCurrentApiLayerGLES();
void SetCurrentApiLayerGLES(ApiLayerGLES* layer);

template <class ExtensionTest>
MultisampleCapsGLES ApiLayerGLES::DetectMultisample(int level, ExtensionTest hasExtension, bool storageLoaded, bool appleResolveLoaded,
                                                    bool textureAttachmentLoaded)
{
    MultisampleCapsGLES result;
    if (hasExtension("GL_ARB_texture_multisample"))
    {
        result.hasTextureMultisample = true;
        result.maxSamplesQuery = GL_MAX_COLOR_TEXTURE_SAMPLES;
    }
    if (hasExtension("GL_APPLE_framebuffer_multisample"))
    {
        if (storageLoaded && appleResolveLoaded)
        {
            result.hasMultisampleAPPLE = true;
            result.maxSamplesQuery = GL_MAX_SAMPLES;
        }
        else
        {
            result.dropStorage = result.dropAppleResolve = true;
            storageLoaded = false;
        }
    }
    bool nvUsable = false;
    if (hasExtension("GL_NV_framebuffer_multisample") && hasExtension("GL_NV_framebuffer_blit") && storageLoaded)
    {
        nvUsable = true;
        result.maxSamplesQuery = GL_MAX_SAMPLES;
    }
    bool renderToTextureUsable = false;
    const bool img = hasExtension("GL_IMG_multisampled_render_to_texture");
    if (img || hasExtension("GL_EXT_multisampled_render_to_texture"))
    {
        if (storageLoaded && textureAttachmentLoaded)
        {
            renderToTextureUsable = true;
            result.maxSamplesQuery = img ? GLenum(GL_MAX_SAMPLES_IMG) : GLenum(GL_MAX_SAMPLES);
        }
        else
            result.dropStorage = result.dropTextureAttachment = true;
    }
    const bool es20 = level == kGLLevelES20;
    result.hasMultisampleRenderToTexture = es20 && renderToTextureUsable;
    if (IsGLDesktopLevel(level) || (IsGLESLevel(level) && !es20))
        result.hasMultisample = true;
    else if (es20)
        result.hasMultisample = result.hasMultisampleAPPLE || renderToTextureUsable || nvUsable;
    result.readMaxSamples = result.hasMultisample;
    return result;
}

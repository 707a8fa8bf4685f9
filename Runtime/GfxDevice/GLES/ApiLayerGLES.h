#pragma once

#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/GLES/GLFunctionList.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"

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
    kGLCapCullFace,
    kGLCapDepthTest,
    kGLCapDither,
    kGLCapPolygonOffsetFill,
    kGLCapSampleAlphaToCoverage,
    kGLCapScissorTest,
    kGLCapStencilTest,
    kGLCapCount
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
    void ResetState();
    void InvalidateCache() { m_CacheValid = false; }
    void EnableCap(GLEnableCap cap);
    void DisableCap(GLEnableCap cap);
    bool IsCapEnabled(GLEnableCap cap) const { return (m_EnabledCaps & (1u << cap)) != 0; }
    void BindFramebuffer(GLuint framebuffer);
    GLuint GetFramebufferBinding() const { return m_BoundFramebuffer; }
    void BindArrayBuffer(GLuint buffer);
    void BindElementArrayBuffer(GLuint buffer);
    void DeleteBuffer(GLuint& buffer);
    void BindVertexArray(GLuint vertexArray);
    void EnableVertexAttribute(int location, GLuint buffer, int kind, int components, int format, int stride, intptr_t offset);
    void DisableVertexAttribute(int location);
    void ActiveTexture(int unit);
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

    uint32_t m_EnabledCaps = 0;
    GLuint m_Program = 0;
    GLuint m_BoundFramebuffer = 0;
    GLuint m_ArrayBuffer = 0;
    GLuint m_ElementArrayBuffer = 0;
    GLuint m_VertexArray = 0;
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

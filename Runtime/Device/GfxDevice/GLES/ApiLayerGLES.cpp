/*
 * Wraps one GL context for the renderer: it finds the entry points, works out what the context can
 * do, and mirrors GL's state so that repeated calls can be dropped. Init has to come first, with
 * the context current. It reads the version and extensions, loads functions, fills the caps, and
 * then fills the enum table that the layers share. ResetState then forces GL and the mirrored
 * state to one known setting and marks the cache valid; until it has run, most setters pass
 * straight through to GL. ActivateContext picks or creates the per-context record and ends with
 * that reset. Deleting an object also clears its cached bindings, because GL may hand the same
 * name out again.
 */
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GLES/FramebufferGLES.h"
#include "Runtime/Device/GfxDevice/GLES/TexturesGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/Images/TextureFormat.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <cstring>
#include <vector>

#include <EGL/egl.h>

#include "Platform/GL/GLProcAddress.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Logging/LogAssert.h"

namespace
{
// Desktop GL's limit, absent from the ES headers.
constexpr GLenum kGLMaxTransformFeedbackBuffers = 0x8E70;
// The vertex colour's attribute. A mesh without colours draws white under a
// shader that multiplies by them: GL's own default is black, and after a
// draw from a colour array the value left behind is undefined.
constexpr int kColorAttribute = 1;
} // namespace

namespace
{
// Set by a layer's Init or by SetCurrentApiLayerGLES and null before that. The pointer is
// borrowed: nothing here deletes the layer or clears the pointer when the layer goes away.
ApiLayerGLES* s_CurrentLayer = nullptr;
// Layers may be initialised on the render thread.
std::atomic<bool> s_ExtensionsIgnored{false};


template <typename T>
void Resolve(T& slot, const char* name)
{
    // The slot is overwritten even when the lookup gives null, so a failed lookup also erases an
    // entry point found earlier. Use ResolveIfNull where an earlier result has to survive.
    slot = reinterpret_cast<T>(GetGLProcAddress(name));
}

// Chained calls on one slot form a priority list: the first name that resolves stays, and later
// names are not looked up.
template <typename T>
void ResolveIfNull(T& slot, const char* name)
{
    if (slot == nullptr)
        Resolve(slot, name);
}

// Keeps driver-reported limits inside the sizes the code can handle. Clamp(48, 1, 32) gives 32,
// and Clamp(0, 1, 32) gives 1, which also covers a query that failed and left 0.
int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// Log text for CheckShader, indexed by the same stage number as kStageTypes below. The two arrays
// must keep the same order and length.
const char* const kStageNames[] = {"vertex shader", "tessellation control shader", "tessellation evaluation shader",
                                   "geometry evaluation shader", "fragment evaluation shader", "compute evaluation shader"};
// Position is the engine's stage number: 0 is the vertex stage, 4 the fragment stage, 5 compute.
// CreateShader indexes this array directly, and StageOfShaderType searches it in reverse.
const GLenum kStageTypes[] = {GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_GEOMETRY_SHADER,
                              GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER};
} // namespace

ApiLayerGLES* GetCurrentApiLayerGLES()
{
    return s_CurrentLayer;
}

void SetCurrentApiLayerGLES(ApiLayerGLES* layer)
{
    s_CurrentLayer = layer;
}

// The flag is read once, in ApiLayerGLES::Init. Changing it later leaves a running layer as it is
// until that layer is initialised again.
void SetGLESExtensionsIgnored(bool ignored)
{
    s_ExtensionsIgnored.store(ignored);
}

namespace
{
// The translation's per-layer part is computed once per process.
EnumTranslationGLES s_Translation;

// Desktop GL values the GLES headers leave out.
constexpr GLenum kGLColorLogicOp = 0x0BF2, kGLDepthClamp = 0x864F, kGLFramebufferSRGB = 0x8DB9, kGLLineSmooth = 0x0B20,
                 kGLMultisample = 0x809D, kGLPolygonOffsetLine = 0x2A02, kGLPolygonOffsetPoint = 0x2A01, kGLPolygonSmooth = 0x0B41,
                 kGLPrimitiveRestart = 0x8F9D, kGLSampleAlphaToOne = 0x809F, kGLTextureCubeMapSeamless = 0x884F,
                 kGLProgramPointSize = 0x8642, kGLParameterBuffer = 0x80EE, kGLQueryBuffer = 0x9192,
                 kGLScaledResolveFastest = 0x90BA;
} // namespace

// Fills the lookup tables that depend on the context. DetectCaps must have run on these caps
// before, because the level, the separate framebuffer targets and 3D texture support are read from
// them.
void EnumTranslationGLES::Init(const GfxDeviceCaps& caps)
{
    // Filled again for a context of another level: a launch that falls back
    // from OpenGL ES 3 to 2 (or a process with both) must not bind with the
    // other level's enums.
    const bool separate = caps.gles.hasSeparateReadDrawFramebuffers;
    // The test covers each cap that the tables below are built from. A new table entry that
    // depends on another cap needs that cap stored and compared here too, or a second context
    // would keep the first one's value.
    if (m_Initialized && m_Level == caps.gles.level && m_Separate == separate && m_Has3D == caps.has3DTextures)
        return;
    m_Initialized = true;
    m_Level = caps.gles.level;
    m_Separate = separate;
    m_Has3D = caps.has3DTextures;
    // Index 0 is the drawing target and index 1 the reading one. Without separate targets both
    // become GL_FRAMEBUFFER, so callers can use either index without asking which kind of context
    // it is.
    framebufferTarget[0] = separate ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    framebufferTarget[1] = separate ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
    // Only the 3D entry depends on the context, so it is the one entry of this table written here.
    // Without 3D textures it holds the invalid enum instead of a target the context would reject.
    textureTarget[3] = caps.has3DTextures ? GLenum(GL_TEXTURE_3D) : GLenum(kGLInvalidEnum);
    // The ES 2 extension and core GL give half floats different enum values, so the level decides.
    // The order is that of the format index taken by EnableVertexAttribute, where 0 is float and 1
    // is half float.
    const GLenum vertexTypes[5] = {GL_FLOAT, caps.gles.level == kGLLevelES20 ? GLenum(GL_HALF_FLOAT_OES) : GLenum(GL_HALF_FLOAT),
                                   GL_UNSIGNED_BYTE, GL_BYTE, GL_UNSIGNED_INT};
    std::copy(std::begin(vertexTypes), std::end(vertexTypes), vertexComponentType);
    // The position is the buffer target number used throughout the layer, and also the index into
    // m_BoundBuffer. Init relies on 1 being GL_ARRAY_BUFFER and 2 being GL_COPY_WRITE_BUFFER when
    // it chooses the upload target.
    const GLenum buffers[14] = {GL_ELEMENT_ARRAY_BUFFER,   GL_ARRAY_BUFFER,        GL_COPY_WRITE_BUFFER,      GL_COPY_READ_BUFFER,
                                GL_PIXEL_PACK_BUFFER,      GL_PIXEL_UNPACK_BUFFER, GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
                                kGLParameterBuffer,        kGLQueryBuffer,         GL_UNIFORM_BUFFER,         GL_TRANSFORM_FEEDBACK_BUFFER,
                                GL_SHADER_STORAGE_BUFFER,  GL_ATOMIC_COUNTER_BUFFER};
    std::copy(std::begin(buffers), std::end(buffers), bufferTarget);
    // Indexed by the type argument of ObjectLabel and GetObjectLabel, which accept 0 to 10. The
    // label extension has its own enums for buffers, shaders, programs, vertex arrays, queries and
    // pipelines; the other entries are ordinary GL enums.
    const GLenum labels[11] = {GL_BUFFER_OBJECT_EXT,          GL_SHADER_OBJECT_EXT, GL_PROGRAM_OBJECT_EXT, GL_VERTEX_ARRAY_OBJECT_EXT,
                               GL_QUERY_OBJECT_EXT,           GL_PROGRAM_PIPELINE_OBJECT_EXT, GL_TRANSFORM_FEEDBACK, GL_SAMPLER,
                               GL_TEXTURE,                    GL_RENDERBUFFER,      GL_FRAMEBUFFER};
    std::copy(std::begin(labels), std::end(labels), objectLabelType);
}

GLenum EnumTranslationGLES::ShaderStage(int stage)
{
    // The range test makes an unknown stage come back as the invalid enum instead of reading past
    // the table.
    return stage >= 0 && stage < 6 ? kStageTypes[stage] : GLenum(kGLInvalidEnum);
}

// The inverse of ShaderStage. The result is a small stage number carried in a GLenum:
// GL_FRAGMENT_SHADER gives 4. A type that is not in the table gives kGLInvalidEnum, so compare
// with that before using the result as an index.
GLenum EnumTranslationGLES::StageOfShaderType(GLenum type)
{
    for (int stage = 0; stage < 6; ++stage)
    {
        if (kStageTypes[stage] == type)
            return GLenum(stage);
    }
    return kGLInvalidEnum;
}

// Filter 2 blends between mip levels, so it has no meaning for a texture without mipmaps, and the
// plain table answers with the invalid enum. Filter 1 gives GL_LINEAR without mipmaps and
// GL_LINEAR_MIPMAP_NEAREST with them.
GLenum EnumTranslationGLES::MinFilter(int filter, bool mipmapped)
{
    static const GLenum kPlain[3] = {GL_NEAREST, GL_LINEAR, kGLInvalidEnum};
    static const GLenum kMipmapped[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    return filter >= 0 && filter < 3 ? (mipmapped ? kMipmapped : kPlain)[filter] : GLenum(kGLInvalidEnum);
}

// Magnification samples one level only, so filters 1 and 2 both become GL_LINEAR. Passing a mipmap
// filter here would be a GL error.
GLenum EnumTranslationGLES::MagFilter(int filter)
{
    static const GLenum kTable[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
    return filter >= 0 && filter < 3 ? kTable[filter] : GLenum(kGLInvalidEnum);
}

// The index is a GLEnableCap value, and EnableCap and DisableCap use that same number as the bit
// position in m_EnabledCaps. Reordering this table without the enum would make the cache and GL
// refer to different caps.
GLenum EnumTranslationGLES::EnableCapability(int index)
{
    static const GLenum kTable[28] = {GL_BLEND,
                                      kGLColorLogicOp,
                                      GL_CULL_FACE,
                                      GL_DEBUG_OUTPUT,
                                      GL_DEBUG_OUTPUT_SYNCHRONOUS,
                                      kGLDepthClamp,
                                      GL_DEPTH_TEST,
                                      GL_DITHER,
                                      kGLFramebufferSRGB,
                                      kGLLineSmooth,
                                      kGLMultisample,
                                      GL_POLYGON_OFFSET_FILL,
                                      kGLPolygonOffsetLine,
                                      kGLPolygonOffsetPoint,
                                      kGLPolygonSmooth,
                                      kGLPrimitiveRestart,
                                      GL_PRIMITIVE_RESTART_FIXED_INDEX,
                                      GL_RASTERIZER_DISCARD,
                                      GL_SAMPLE_ALPHA_TO_COVERAGE,
                                      kGLSampleAlphaToOne,
                                      GL_SAMPLE_COVERAGE,
                                      GL_SAMPLE_SHADING,
                                      GL_SAMPLE_MASK,
                                      GL_SCISSOR_TEST,
                                      GL_STENCIL_TEST,
                                      kGLTextureCubeMapSeamless,
                                      kGLProgramPointSize,
                                      GL_ALPHA_TEST_QCOM};
    // An index outside the 28 entries gives the invalid enum, which glEnable and glDisable reject
    // with an error without changing any state.
    return index >= 0 && index < 28 ? kTable[index] : GLenum(kGLInvalidEnum);
}

// Entry 13 is 0, which is a real answer meaning that no barrier bit is needed. It differs from
// kGLInvalidEnum, which is returned for an index outside the table.
GLenum EnumTranslationGLES::MemoryBarrier(int index)
{
    static const GLenum kTable[14] = {GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT, GL_UNIFORM_BARRIER_BIT,
                                      GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
                                      GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,  GL_BUFFER_UPDATE_BARRIER_BIT,
                                      GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_ATOMIC_COUNTER_BARRIER_BIT,
                                      GL_SHADER_STORAGE_BARRIER_BIT,      0};
    return index >= 0 && index < 14 ? kTable[index] : GLenum(kGLInvalidEnum);
}

GLenum EnumTranslationGLES::Wrap(int mode)
{
    return mode == 0 ? GLenum(GL_REPEAT) : mode == 1 ? GLenum(GL_CLAMP_TO_EDGE) : GLenum(kGLInvalidEnum);
}

// Selections 0, 1 and 2 are colour, depth and stencil alone, and 3 is colour with depth, without
// stencil. An unknown selection gives an empty mask, so a blit made with it copies nothing.
GLbitfield EnumTranslationGLES::BufferSelection(int selection)
{
    static const GLbitfield kTable[4] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                                         GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
    return selection >= 0 && selection < 4 ? kTable[selection] : 0;
}

// All layers point at the same static table. Its contents therefore follow the layer whose Init
// ran last.
ApiLayerGLES::ApiLayerGLES() : m_Translation(&s_Translation) {}

// The context must be current on the calling thread. The steps depend on each other: version, then
// extension list, then entry points, then caps, then the enum table. The layer keeps a pointer to
// caps, so the caller's object has to outlive it.
void ApiLayerGLES::Init(int level, int requestedLevel, GfxDeviceCaps& caps)
{
    m_PlatformContext = eglGetCurrentContext();
    SetCurrentApiLayerGLES(this);
    m_RequestedLevel = requestedLevel;
    // Copied before the first HasExtension call, so that loading and detection agree on whether
    // extensions count.
    m_NoExtensions = s_ExtensionsIgnored.load();
    // The level the context really offers is known once the version can be read.
    Resolve(glGetIntegerv, "glGetIntegerv");
    // These two functions are needed before the level is known, so they are resolved by hand ahead
    // of LoadEntryPoints.
    Resolve(glGetString, "glGetString");
    m_Level = level;
    QueryVersion();
    // A request for the latest level is replaced by the level the context offers. A context
    // reporting 3.1 has m_Version 31 and ends at kGLLevelES31; 3.2 or more ends at
    // kGLLevelES31AEP, and anything below 3.0 at kGLLevelES20. The version is then queried again,
    // because on ES 2 QueryVersion sets it to 20 without asking GL.
    if (level == kGLLevelESLatest)
    {
        m_Level = m_Version >= 32 ? kGLLevelES31AEP : m_Version >= 31 ? kGLLevelES31 : m_Version >= 30 ? kGLLevelES30 : kGLLevelES20;
        QueryVersion();
    }

    // A context may return null for this string; the list then stays at its two padding spaces and
    // every extension test fails.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The list is padded with a space on both sides. DetectCaps relies on that: a size of 2 means
    // that no extensions were reported, and printing starts after the first space.
    m_Extensions = " ";
    if (extensions != nullptr)
        m_Extensions += extensions;
    m_Extensions += " ";

    // Loading goes first because DetectCaps queries limits through the loaded functions and looks
    // at which multisample functions were found. The level passed is m_Level, not the requested
    // one, which may have been the latest-level placeholder.
    LoadEntryPoints(m_Level);
    DetectCaps(caps);
    // Uploads go through the copy-write binding where it exists, so they leave the array buffer
    // binding used for vertex setup alone. On ES 2 they share GL_ARRAY_BUFFER, and its cache
    // entry, with that setup.
    m_UploadBufferTarget = caps.gles.hasCopyBuffer ? 2 : 1;
    m_Translation->Init(caps);
    // The members set from here to the coverage flag are copies. A later change to caps does not
    // reach them, whereas code that reads through m_Caps does see it.
    m_HasDebugOutput = caps.gles.hasDebugOutput;
    m_HasSynchronousDebugOutput = caps.gles.hasSynchronousDebugOutput;
    m_SeparateReadDrawFramebuffers = caps.gles.hasSeparateReadDrawFramebuffers;
    m_MaxColorAttachments = caps.maxMRTs;
    m_HasMultisample = caps.hasMultiSample;
    m_HasPackedDepthStencil = caps.gles.hasPackedDepthStencil;
    m_HasCoverageSample = caps.gles.hasCoverageSample;
    m_Caps = &caps;
    // The cached values mean nothing for this context yet. Setters keep calling GL until
    // ResetState has brought both sides into line.
    m_CacheValid = false;
    if (m_HasDebugOutput)
        m_DebugOutput.Enable();
}

// Stores the version as major times ten plus minor, so 3.1 becomes 31. DetectCaps splits it again
// with a division and a remainder.
void ApiLayerGLES::QueryVersion()
{
    // ES 2 has no integer version queries; asking for them would raise a GL error and leave both
    // numbers at 0.
    if (m_Level == kGLLevelES20)
    {
        m_Version = 20;
        return;
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    m_Version = major * 10 + minor;
}

// With extensions ignored each test answers no, so the code falls back to what the level itself
// guarantees.
bool ApiLayerGLES::HasExtension(const char* name) const
{
    return !m_NoExtensions && ExtensionListHas(m_Extensions, name);
}

// Matches whole words in a space-separated list. A plain search for
// GL_EXT_texture_compression_s3tc would also hit GL_EXT_texture_compression_s3tc_srgb, so a match
// counts only with a space or the end of the list on either side.
bool ApiLayerGLES::ExtensionListHas(const std::string& list, const char* name)
{
    // An empty name would be found at every position, so it is refused before the search.
    if (name == nullptr || name[0] == '\0')
        return false;
    const size_t length = strlen(name);
    // After a partial match the search goes on one character further, because the exact name may
    // still follow later in the list.
    for (size_t at = list.find(name); at != std::string::npos; at = list.find(name, at + 1))
    {
        const bool startsWord = at == 0 || list[at - 1] == ' ';
        const bool endsWord = at + length == list.size() || list[at + length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// Turns a missing function or a null answer into an empty string, so that callers can assign the
// result to a std::string directly.
const char* ApiLayerGLES::GetString(GLenum which) const
{
    const GLubyte* text = glGetString != nullptr ? glGetString(which) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Fills the function slots in three passes: the sets that belong to the level, then extension
// functions that may replace them, then extension names for slots still empty. The order decides
// which variant wins. m_Extensions must be filled first, and the comparisons rely on the numeric
// order of the level constants.
void ApiLayerGLES::LoadEntryPoints(int level)
{
// Each list macro applies this to its entries. The slot's own name is turned into the string
// looked up, so a slot in those lists has to be spelled exactly like the GL function.
#define VELKO_GL_RESOLVE(name, type) Resolve(name, #name);
    GLES_CORE_FUNCTIONS(VELKO_GL_RESOLVE)
    if (level > kGLLevelES20)
    {
        GLES3_FUNCTIONS(VELKO_GL_RESOLVE)
    }
    if (level > kGLLevelES30)
    {
        GLES31_FUNCTIONS(VELKO_GL_RESOLVE)
    }
#undef VELKO_GL_RESOLVE
    if (IsGLDesktopLevel(level))
        Resolve(glDrawBuffer, "glDrawBuffer");
    if (HasExtension("GL_EXT_multisampled_render_to_texture"))
    {
        // The extension's storage function goes into the same slot as the core one, because
        // renderbuffers attached next to such a texture have to be allocated by the extension.
        // DetectCaps may clear the slot again later.
        Resolve(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
        Resolve(glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleEXT");
    }
    // Each multisample extension that is there overwrites the storage slot.
    if (HasExtension("GL_APPLE_framebuffer_multisample"))
    {
        Resolve(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
        Resolve(glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    }
    // On ES 2 this storage is of use only together with a blit that can resolve it, so both
    // extensions are asked for.
    if (level == kGLLevelES20 && HasExtension("GL_NV_framebuffer_multisample") && HasExtension("GL_NV_framebuffer_blit"))
        Resolve(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");
    if (HasExtension("GL_QCOM_alpha_test"))
        Resolve(glAlphaFuncQCOM, "glAlphaFuncQCOM");
    if (HasExtension("GL_KHR_debug"))
    {
        // The debug extension adds a KHR suffix to its functions on ES and none on desktop GL.
        // Looking up the wrong form could leave the slots null.
        const bool es = IsGLESLevel(level);
        Resolve(glDebugMessageControl, es ? "glDebugMessageControlKHR" : "glDebugMessageControl");
        Resolve(glDebugMessageCallback, es ? "glDebugMessageCallbackKHR" : "glDebugMessageCallback");
        Resolve(glDebugMessageInsert, es ? "glDebugMessageInsertKHR" : "glDebugMessageInsert");
        Resolve(glObjectLabel, es ? "glObjectLabelKHR" : "glObjectLabel");
        Resolve(glGetObjectLabel, es ? "glGetObjectLabelKHR" : "glGetObjectLabel");
        Resolve(glPushDebugGroup, es ? "glPushDebugGroupKHR" : "glPushDebugGroup");
        Resolve(glPopDebugGroup, es ? "glPopDebugGroupKHR" : "glPopDebugGroup");
    }
    // The older desktop extension is a fallback for when either of the two essential functions is
    // missing. Both slots are then replaced together, so control and callback come from the same
    // extension. It supplies no labels or groups, and those slots are left as they were.
    if ((glDebugMessageControl == nullptr || glDebugMessageCallback == nullptr) && HasExtension("GL_ARB_debug_output"))
    {
        Resolve(glDebugMessageControl, "glDebugMessageControlARB");
        Resolve(glDebugMessageCallback, "glDebugMessageCallbackARB");
    }
    if (HasExtension("GL_EXT_debug_marker"))
    {
        Resolve(glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
        Resolve(glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    }
    if (HasExtension("GL_EXT_debug_label"))
    {
        Resolve(glLabelObjectEXT, "glLabelObjectEXT");
        Resolve(glGetObjectLabelEXT, "glGetObjectLabelEXT");
    }
    // ES 2 has none of these features in its core, so they are taken from extensions. The slots
    // carry the core names, which lets the rest of the layer call them the same way on each level.
    if (level == kGLLevelES20)
    {
        if (HasExtension("GL_OES_texture_3D"))
        {
            ResolveIfNull(glTexImage3D, "glTexImage3DOES");
            ResolveIfNull(glTexSubImage3D, "glTexSubImage3DOES");
        }
        if (HasExtension("GL_OES_vertex_array_object"))
        {
            Resolve(glBindVertexArray, "glBindVertexArrayOES");
            Resolve(glDeleteVertexArrays, "glDeleteVertexArraysOES");
            Resolve(glGenVertexArrays, "glGenVertexArraysOES");
        }
        if (HasExtension("GL_EXT_disjoint_timer_query"))
            Resolve(glGenQueries, "glGenQueriesEXT");
        if (HasExtension("GL_NV_draw_buffers"))
            Resolve(glDrawBuffers, "glDrawBuffersNV");
        if (HasExtension("GL_OES_mapbuffer"))
        {
            Resolve(glMapBuffer, "glMapBufferOES");
            Resolve(glUnmapBuffer, "glUnmapBufferOES");
        }
        if (HasExtension("GL_EXT_map_buffer_range"))
        {
            Resolve(glMapBufferRange, "glMapBufferRangeEXT");
            Resolve(glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
            // The mapping extension is paired with the unmap function of the older buffer mapping
            // one, so that name is tried first and the EXT spelling fills in only if it is
            // missing.
            Resolve(glUnmapBuffer, "glUnmapBufferOES");
            ResolveIfNull(glUnmapBuffer, "glUnmapBufferEXT");
        }
    }
    if (level > kGLLevelES31)
    {
        // Patch size is set through one slot whichever name provides it: an entry point already
        // there wins, then EXT, then OES. SetPatchVertices does nothing if all of them are
        // missing.
        ResolveIfNull(glPatchParameteri, "glPatchParameteriEXT");
        ResolveIfNull(glPatchParameteri, "glPatchParameteriOES");
    }
    // When a context lists both extensions the OES function replaces the EXT one, since the second
    // Resolve overwrites the first.
    if (IsGLESLevel(level))
    {
        if (HasExtension("GL_EXT_draw_elements_base_vertex"))
            Resolve(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
        if (HasExtension("GL_OES_draw_elements_base_vertex"))
            Resolve(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    // Core on 3.2 contexts.
    ResolveIfNull(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertex");
    // The timer functions start from the core name and fall back to EXT and then NV. The plain
    // Resolve also clears whatever the slot held from an earlier Init.
    Resolve(glQueryCounter, "glQueryCounter");
    ResolveIfNull(glQueryCounter, "glQueryCounterEXT");
    ResolveIfNull(glQueryCounter, "glQueryCounterNV");
    Resolve(glGetQueryObjectui64v, "glGetQueryObjectui64v");
    ResolveIfNull(glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    ResolveIfNull(glGetQueryObjectui64v, "glGetQueryObjectui64vNV");
    Resolve(glBlendBarrierKHR, "glBlendBarrierKHR");
    ResolveIfNull(glBlendBarrierKHR, "glBlendBarrierNV");
    // Extension forms fill what the level left empty.
    ResolveIfNull(glGenQueries, "glGenQueriesEXT");
    // These fallbacks are not guarded by an extension test, so a filled slot does not prove that
    // the feature may be used. The flags set by DetectCaps decide that.
    ResolveIfNull(glDeleteQueries, "glDeleteQueriesEXT");
    ResolveIfNull(glBeginQuery, "glBeginQueryEXT");
    ResolveIfNull(glEndQuery, "glEndQueryEXT");
    ResolveIfNull(glGetQueryObjectuiv, "glGetQueryObjectuivEXT");
    ResolveIfNull(glMapBuffer, "glMapBufferOES");
    ResolveIfNull(glTexStorage2D, "glTexStorage2DEXT");
    ResolveIfNull(glTexStorage3D, "glTexStorage3DEXT");
    ResolveIfNull(glMapBufferRange, "glMapBufferRangeEXT");
    ResolveIfNull(glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
    ResolveIfNull(glUnmapBuffer, "glUnmapBufferOES");
    ResolveIfNull(glDrawBuffers, "glDrawBuffersNV");
    ResolveIfNull(glReadBuffer, "glReadBufferNV");
    // The discard function takes the same target, count and attachment list as the invalidate
    // function, so it can stand in the same slot without a change at the call sites.
    ResolveIfNull(glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    ResolveIfNull(glBlitFramebuffer, "glBlitFramebufferNV");
    ResolveIfNull(glGenVertexArrays, "glGenVertexArraysOES");
    ResolveIfNull(glBindVertexArray, "glBindVertexArrayOES");
    ResolveIfNull(glDeleteVertexArrays, "glDeleteVertexArraysOES");
    if (HasExtension("GL_OES_get_program_binary"))
    {
        ResolveIfNull(glGetProgramBinary, "glGetProgramBinaryOES");
        ResolveIfNull(glProgramBinary, "glProgramBinaryOES");
    }
}

// Fills caps from the level, the extension list and driver queries. It has to follow
// LoadEntryPoints. Order matters inside as well: later answers are built from earlier ones, such
// as the stencil answer from the renderer flags and the skinning choice from uniform buffer
// support.
void ApiLayerGLES::DetectCaps(GfxDeviceCaps& caps)
{
    const int level = GetLevel();
    const bool es20 = level == kGLLevelES20;
    const bool desktop = IsGLDesktopLevel(level);
    // Both ranges are bounded above by the latest ES level, so that a level beyond it is not
    // mistaken for ES 3.
    const bool es30Plus = level >= kGLLevelES30 && level <= kGLLevelESLatest;
    const bool es31Plus = level >= kGLLevelES31 && level <= kGLLevelESLatest;
    // For features that ES 2 has only through an extension and that each other level has anyway:
    // the extension is looked up on ES 2 alone.
    auto ruleB = [&](const char* extension) { return es20 ? HasExtension(extension) : true; };
    // Like the rule above, but a level that is neither desktop nor ES 2 must also lie in the ES 3
    // range.
    auto ruleC = [&](const char* extension) { return desktop ? true : es20 ? HasExtension(extension) : es30Plus; };
    // For extensions that mean something on desktop contexts only; an ES context gets no even if
    // the name is listed.
    auto ruleD = [&](const char* extension) { return desktop ? HasExtension(extension) : false; };
    // The value starts at 0, so a query that the context rejects reads as 0 and not as garbage.
    // The clamps and minimums further down rely on that.
    auto getInt = [&](GLenum what) {
        GLint value = 0;
        glGetIntegerv(what, &value);
        return static_cast<int>(value);
    };
    GfxDeviceCapsGLES& g = caps.gles;

    caps.extraVertexChannels = 4;
    g.level = level;
    g.glMajorVersion = m_Version / 10;
    g.glMinorVersion = m_Version % 10;
    // ES 2 gets 30, ES 3.0 and the desktop core levels 3.2 to 4.2 get 40, and ES 3.1 upwards and
    // core 4.3 upwards get 50. A level outside these ranges falls back to 30.
    caps.shaderLevel = level == kGLLevelES20 ? 30
                       : (level == kGLLevelES30 || (level >= kGLLevelCore32 && level <= kGLLevelCore42)) ? 40
                       : ((level >= kGLLevelES31 && level <= kGLLevelESLatest) || (level >= kGLLevelCore43 && level <= kGLLevelCoreLatest)) ? 50
                                                                                                                                              : 30;
    caps.vendorString = GetString(GL_VENDOR);
    caps.rendererString = GetString(GL_RENDERER);
    caps.versionString = GetString(GL_VERSION);
    DeriveGLVersionStrings(caps.versionString, caps.fixedVersionString, caps.driverVersionString, g.glesVersionFromText);

    const std::string& renderer = caps.rendererString;
    // The family is found by searching the driver's renderer string, so these flags must be set
    // before the choices below that read them.
    g.isPowerVR = renderer.find("PowerVR") != std::string::npos;
    g.isMali = renderer.find("Mali") != std::string::npos;
    g.isAdreno = renderer.find("Adreno") != std::string::npos;
    g.isTegra = renderer.find("Tegra") != std::string::npos;
    g.isIntel = renderer.find("Intel") != std::string::npos;
    g.isVivante = renderer.find("Vivante") != std::string::npos;
    // This renderer runs on the CPU, and the three flags that follow switch on its special
    // handling together. The second and third simply copy the first.
    g.flushAfterFirstDraws = renderer.find("llvmpipe") != std::string::npos;
    g.samplesBaseLevelWhereMagnified = g.flushAfterFirstDraws;
    g.drawsAlphaCutoffInPieces = g.flushAfterFirstDraws;
    caps.isMobileGPUFamily = g.isPowerVR || g.isMali || g.isVivante || g.isAdreno;
    // The mobile-GPU rules hold for every renderer on this platform.
    g.isPowerVR = true;
    caps.isMobileGPUFamily = true;
    g.isAdrenoCopy = g.isAdreno;
    // Computed after the override above, so this flag and the next are true whatever the renderer
    // string says.
    g.isPowerVROrMali = g.isPowerVR || g.isMali;
    g.isPowerVROrAdreno = g.isPowerVR || g.isAdreno;
    const int memory = GetSystemMemoryMB();
    // System memory is rounded up to a power of two and a quarter of it is taken as video memory.
    // For 3000 MB the loop stops at 4096, which gives 1024. If the memory size is unknown, at 0 or
    // below, the earlier value of videoMemoryMB stays.
    int roundedMemory = 1;
    while (roundedMemory < memory)
        roundedMemory <<= 1;
    caps.videoMemoryMB = memory > 0 ? roundedMemory / 4.0f : caps.videoMemoryMB;

    g.hasKHRDebugLabels = g.hasDebugOutput = g.hasSynchronousDebugOutput = false;
    g.hasDebugLabel = HasExtension("GL_EXT_debug_label");
    g.hasAlphaTestQCOM = HasExtension("GL_QCOM_alpha_test");
    g.hasDepthNonlinear = HasExtension("GL_NV_depth_nonlinear");
    g.hasCoverageSample = HasExtension("GL_NV_coverage_sample");
    // ES 3.1 includes compute. A desktop context must list three extensions, since compute shaders
    // are of little use here without image access and storage buffers to write their results to.
    caps.hasComputeShaders = es31Plus || (desktop && HasExtension("GL_ARB_compute_shader") &&
                                    HasExtension("GL_ARB_shader_image_load_store") && HasExtension("GL_ARB_shader_storage_buffer_object"));
    if (caps.hasComputeShaders)
    {
        // Capped at 24, the number of entries kept in m_BoundShaderStorageBuffers. Raising the cap
        // means enlarging that array and the count given to BindIndexedBuffer.
        g.maxShaderStorageBufferBindings = std::min(getInt(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        g.maxAtomicCounterBufferBindings = std::min(getInt(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 24);
    }
    g.hasDrawIndirect = es31Plus || (desktop && HasExtension("GL_ARB_draw_indirect"));
    // Either extension is enough, and ES 3.2 has the feature in its core. DrawElements checks the
    // function slot as well before using it.
    g.hasBaseVertex = desktop || HasExtension("GL_EXT_draw_elements_base_vertex") || HasExtension("GL_OES_draw_elements_base_vertex") ||
                      (m_Version >= 32 && IsGLESLevel(level));
    caps.hasInstancing = !es20 || HasExtension("GL_NV_draw_instanced") || HasExtension("GL_EXT_draw_instanced");

    PrintConsole("Renderer: %s\n", caps.rendererString.c_str());
    PrintConsole("Vendor:   %s\n", caps.vendorString.c_str());
    PrintConsole("Version:  %s\n", caps.versionString.c_str());
    PrintConsole("GLES:     %d\n", g.glesVersionFromText);
    // More than two characters means that there is something between the padding spaces. The
    // printed text starts after the leading one.
    if (m_Extensions.size() > 2)
        PrintConsoleLines(m_Extensions.c_str() + 1, -1);
    else
        PrintConsole("glGetString(GL_EXTENSIONS) - failure\n");

    // The decision is made from the level, the extension list and the functions that were really
    // found, so it has to come after loading.
    const MultisampleCapsGLES multisample = DetectMultisample(
        level, [this](const char* name) { return HasExtension(name); }, glRenderbufferStorageMultisample != nullptr,
        glResolveMultisampleFramebufferAPPLE != nullptr, glFramebufferTexture2DMultisampleEXT != nullptr);
    // Clearing a slot is how a rejected method is switched off: CreateRenderbuffer and
    // ResolveFramebuffer test the pointers and then take another path.
    if (multisample.dropStorage)
        glRenderbufferStorageMultisample = nullptr;
    if (multisample.dropAppleResolve)
        glResolveMultisampleFramebufferAPPLE = nullptr;
    if (multisample.dropTextureAttachment)
        glFramebufferTexture2DMultisampleEXT = nullptr;
    g.hasTextureMultisample = multisample.hasTextureMultisample;
    g.hasMultisampleAPPLE = multisample.hasMultisampleAPPLE;
    g.maxSamplesQuery = multisample.maxSamplesQuery;
    caps.hasMultisampleRenderToTexture = multisample.hasMultisampleRenderToTexture;
    caps.hasMultiSample = multisample.hasMultisample;
    // The limit is queried only where the enum is known to exist. The result is kept at 1 or more,
    // so 1 means no multisampling and callers need no case for 0.
    g.maxSamples = multisample.readMaxSamples ? getInt(g.maxSamplesQuery) : 1;
    if (g.maxSamples < 1)
        g.maxSamples = 1;

    g.hasSRGB = ruleC("GL_EXT_sRGB");
    g.hasNVSRGBFormats = HasExtension("GL_NV_sRGB_formats");
    g.hasPVRTCSRGB = HasExtension("GL_EXT_pvrtc_sRGB");
    g.hasTexImageSizedFormats = g.hasTextureBaseLevel = !es20;
    // ES 2 names these types and formats through extensions, with enums that differ from the later
    // core ones. Storing the right value here keeps the level test out of the upload code.
    g.halfFloatType = es20 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    g.srgbInternalFormat = es20 ? GL_SRGB_EXT : GL_SRGB8;
    g.srgbAlphaInternalFormat = es20 ? GL_SRGB_ALPHA_EXT : GL_SRGB8_ALPHA8;
    g.etcInternalFormat = es20 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2;
    caps.hasSRGBReadWrite = g.hasSRGB;
    caps.hasFramebufferSRGBControl = false;
    caps.hasSRGBRenderTextures = true;
    caps.hasMipMaxLevel = ruleB("GL_APPLE_texture_max_level");
    // Core ES 2 takes sizes that are not powers of two only with clamped wrapping and no mipmaps,
    // hence the lower value unless an extension lifts that limit.
    caps.npotTextureSupport = es20 ? ((HasExtension("GL_OES_texture_npot") || HasExtension("GL_ARB_texture_non_power_of_two")) ? 2 : 1) : 2;
    g.hasTextureStorage = HasTextureStorage();
    // On ES 2 the sized alpha and luminance formats arrive with the texture storage extension, so
    // this depends on the line above.
    g.hasSizedAlphaLuminance = desktop || (es20 && g.hasTextureStorage);
    // Must be known before EnumTranslationGLES::Init, which decides from it whether the 3D target
    // is usable.
    caps.has3DTextures = ruleB("GL_OES_texture_3D");
    g.hasSamplerObjects = es30Plus || (desktop && HasExtension("GL_ARB_sampler_objects"));
    g.hasHalfFloatLinear = ruleB("GL_OES_texture_half_float_linear");
    g.hasSeamlessCubeMap = desktop;

    // At most 32 units are used, as many as the texture and sampler caches have entries, and at
    // least 1 even if the query fails.
    caps.maxTexUnits = caps.maxTexImageUnits = Clamp(getInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 1, 32);
    caps.maxTextureSize = getInt(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = getInt(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.hasAnisoFilter = HasExtension("GL_EXT_texture_filter_anisotropic") || HasExtension("WEBKIT_EXT_texture_filter_anisotropic");
    // The limit's enum comes with the extension, so without it the query is skipped and 1, meaning
    // no anisotropy, is reported.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? getInt(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
    g.maxVertexTextureImageUnits = getInt(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS);
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    // glReadPixels gives the bottom row first, as textures store it.
    caps.flipReadbackY = false;
    // ES 3 attaches any level of a texture; ES 2 only the first.
    caps.hasMipMappedRenderTextures = !es20;
    caps.hasRenderTo3DTexture = caps.has3DTextures && caps.hasComputeShaders;
    // Reads isAdreno from the caps, so it has to stay below the renderer checks.
    caps.hasRenderTargetStencil = HasStencilRenderTarget(caps);
    g.hasPackedDepthStencil = ruleB("GL_OES_packed_depth_stencil");
    caps.hasTwoSidedStencil = g.hasPackedDepthStencil;
    // A depth-stencil texture serves as the stencil attachment on ES 3, and
    // on ES 2 with packed depth-stencil.
    caps.hasStencilInDepthTexture = !es20 || g.hasPackedDepthStencil;
    g.hasInvalidateFramebuffer = es30Plus || (es20 && HasExtension("GL_EXT_discard_framebuffer")) ||
                                 (desktop && HasExtension("GL_ARB_invalidate_subdata"));
    g.hasBlitFramebuffer = ruleB("GL_NV_framebuffer_blit");
    g.hasBlitScaled = HasExtension("GL_EXT_framebuffer_multisample_blit_scaled");
    // On ES 2 the NV route needs two extensions: one to choose several draw buffers and one to
    // attach more than one colour texture.
    g.hasDrawBuffers = !es20 || HasExtension("WEBGL_draw_buffers") ||
                       (HasExtension("GL_NV_draw_buffers") && HasExtension("GL_NV_fbo_color_attachments"));
    g.hasDepth24 = ruleB("GL_OES_depth24");
    caps.hasMixedBitDepthMRTs = !es20;
    // One target without draw buffer support, otherwise 1 to 8. DescribeFramebufferFailure walks
    // over this many attachments through m_MaxColorAttachments.
    caps.maxMRTs = g.hasDrawBuffers ? Clamp(getInt(GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
    caps.npotRenderTextureSupport = caps.npotTextureSupport;
    caps.isES20 = es20;
    caps.isDesktopCore = desktop;
    // On ES 2 both of these extensions bring distinct draw and read targets. The flag decides
    // whether BindFramebuffer may change one binding without touching the other.
    g.hasSeparateReadDrawFramebuffers = !es20 || HasExtension("GL_NV_framebuffer_blit") || HasExtension("GL_APPLE_framebuffer_multisample");
    caps.maxRenderTextureSize = getInt(GL_MAX_RENDERBUFFER_SIZE);
    g.hasMapBufferRange = ruleC("GL_EXT_map_buffer_range");
    g.hasCopyBuffer = es30Plus || desktop;
    caps.hasVertexHalfFloat = ruleB("GL_OES_vertex_half_float");
    g.useVertexArrayObjects = es31Plus || desktop;
    g.hasIndirectParameters = level == kGLLevelCoreLatest && HasExtension("GL_ARB_indirect_parameters");
    g.hasQueryBufferObject = level == kGLLevelCoreLatest
                                 ? HasExtension("GL_ARB_query_buffer_object") || HasExtension("GL_AMD_query_buffer_object")
                                 : desktop;
    g.hasES2Compatibility = ruleD("GL_ARB_ES2_compatibility");
    g.hasES3Compatibility = ruleD("GL_ARB_ES3_compatibility");
    g.hasES31Compatibility = ruleD("GL_ARB_ES3_1_compatibility");
    // The number for the shader's version line: 100 on ES 2, 300 on ES 3.0 and on desktop, 310
    // from ES 3.1 on. A level that fits none of these gives -1.
    g.glslVersion = es20 ? 100 : level == kGLLevelES30 ? 300 : es31Plus ? 310 : desktop ? 300 : -1;
    caps.maxLights = 8;
    caps.isGLES = IsGLESLevel(level);

    // Starting again from 0 lets detection run a second time without piling up tags. An ES context
    // gets one tag. A desktop context gets its own tag first and then those of the ES versions it
    // is compatible with, so up to three.
    g.shaderTagCount = 0;
    if (desktop)
    {
        g.shaderTags[g.shaderTagCount++] = "glcore ";
        if (m_Extensions.find("ARB_ES2_compatibility") != std::string::npos)
            g.shaderTags[g.shaderTagCount++] = "gles ";
        if (m_Extensions.find("ARB_ES3_compatibility") != std::string::npos)
            g.shaderTags[g.shaderTagCount++] = "gles3 ";
    }
    else if (es20)
        g.shaderTags[g.shaderTagCount++] = "gles ";
    else if (es30Plus)
        g.shaderTags[g.shaderTagCount++] = "gles3 ";

    g.hasUniformBuffers = !es20;
    g.hasTransformFeedback = !es20;
    // Desktop contexts bind several buffers; ES ones capture into one.
    g.maxTransformFeedbackBuffers = desktop ? std::min(getInt(kGLMaxTransformFeedbackBuffers), 4) : (g.hasTransformFeedback ? 1 : 0);
    // Skinning matrices go through uniform buffers wherever these exist, except on renderers
    // flagged isAdreno.
    g.useUniformBuffersForSkinning = g.hasUniformBuffers && !g.isAdreno;
    // ES 2 reports whole four-component vectors while later versions report single components.
    // Multiplying brings both to one unit: 128 vectors count as 512 components.
    g.maxVertexUniformComponents = es20 ? getInt(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4 : getInt(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    g.maxUniformBlockSize = g.hasUniformBuffers ? getInt(GL_MAX_UNIFORM_BLOCK_SIZE) : 0;
    // Capped at 64, the number of entries in m_BoundUniformBuffers that BindUniformBuffer and
    // ResetState work with.
    g.maxUniformBufferBindings = g.hasUniformBuffers ? std::min(getInt(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64) : 0;
    // ES 2 makes high precision in fragment shaders optional, so there it is used only on the two
    // renderer families named here.
    g.useHighpFragmentPrecision = !es20 || g.isTegra || g.isAdreno;
    g.maxVertexAttributes = Clamp(getInt(GL_MAX_VERTEX_ATTRIBS), 0, 11);
    g.maxVaryingVectors = getInt(GL_MAX_VARYING_VECTORS);
    caps.hasBlendColorFactors = caps.hasSeparateAlphaBlend = caps.hasBlendSub = true;
    caps.hasBlendMinMax = ruleB("GL_EXT_blend_minmax");
    caps.hasBlendAdvanced = HasExtension("GL_KHR_blend_equation_advanced") || HasExtension("GL_NV_blend_equation_advanced");
    g.hasAdvancedBlendCoherent =
        HasExtension("GL_KHR_blend_equation_advanced_coherent") || HasExtension("GL_NV_blend_equation_advanced_coherent");
    g.hasPolygonMode = desktop;

    // Depth and format support.
    caps.hasNativeDepthTexture = !es20 || HasExtension("GL_OES_depth_texture") || HasExtension("GL_GOOGLE_depth_texture") ||
                                 HasExtension("WEBGL_depth_texture") || HasExtension("GL_WEBGL_depth_texture") ||
                                 HasExtension("GL_ARB_depth_texture");
    caps.hasNativeShadowMap = !es20 || HasExtension("GL_EXT_shadow_samplers");
    caps.hasShadowSamplers = caps.hasNativeShadowMap;
    // Shadows are drawn only where the maps compare natively.
    caps.hasShadowMaps = caps.hasNativeShadowMap;
    caps.isDesktopGL = desktop;
    caps.hasReadableDepthBuffer = !es20 || g.hasPackedDepthStencil;
    caps.supportsRenderTextureFormat[0] = true;
    caps.supportsRenderTextureFormat[kRenderTextureFormatDepth] = caps.hasNativeDepthTexture;
    caps.supportsRenderTextureFormat[3] = caps.hasNativeShadowMap;
    caps.supportsRenderTextureFormat[16] = !es20 || HasExtension("GL_EXT_texture_rg");
    DetectRenderTextureFormatsGLES(*this, caps);
    // Uses the isIntel flag set above, so it must not move ahead of the renderer checks.
    DetectTextureFormatCaps(caps);
    // Random-write targets: the formats image load/store takes.
    for (bool& format : caps.supportsRandomWriteFormat)
        format = false;
    // Desktop image access covers many more formats than ES 3.1, which in its core lacks the
    // two-channel ones and the small single-channel ones. The ES list is therefore a subset of
    // this one. On lower levels no format is allowed.
    if (desktop)
    {
        for (int format : {kRTFormatARGB32, kRTFormatARGBHalf, kRTFormatARGB2101010, kRTFormatARGBFloat, kRTFormatRGFloat, kRTFormatRGHalf,
                           kRTFormatRFloat, kRTFormatRHalf, kRTFormatR8, kRTFormatARGBInt, kRTFormatRGInt, kRTFormatRInt})
            caps.supportsRandomWriteFormat[format] = true;
    }
    else if (es31Plus)
    {
        for (int format : {kRTFormatARGB32, kRTFormatARGBHalf, kRTFormatARGBFloat, kRTFormatRFloat, kRTFormatARGBInt, kRTFormatRInt})
            caps.supportsRandomWriteFormat[format] = true;
    }
    caps.disableSoftShadows = es20;
    caps.hasShadowCascades = desktop;
}

// Immutable texture storage is core from ES 3 on. ES 2 and desktop contexts each need their own
// extension, under different names.
bool ApiLayerGLES::HasTextureStorage() const
{
    const int level = GetLevel();
    if (level >= kGLLevelES30 && level <= kGLLevelESLatest)
        return true;
    if (IsGLESLevel(level))
        return HasExtension("GL_EXT_texture_storage");
    return IsGLDesktopLevel(level) && HasExtension("GL_ARB_texture_storage");
}

bool ApiLayerGLES::HasStencilRenderTarget(const GfxDeviceCaps& caps) const
{
    if (GetLevel() != kGLLevelES20)
        return true;
    // Adreno's ES 2.0 drivers need cube-map depth textures besides packed depth-stencil.
    return HasExtension("GL_OES_packed_depth_stencil") && (!caps.gles.isAdreno || HasExtension("GL_OES_depth_texture_cube_map"));
}

// Fills supportsTextureFormat from the extension list. Several extension names can stand for one
// format family, since browsers and drivers spell them differently; finding one of them is enough.
void ApiLayerGLES::DetectTextureFormatCaps(GfxDeviceCaps& caps)
{
    const int level = GetLevel();
    const bool es20 = level == kGLLevelES20;
    const bool es3x = level >= kGLLevelES30 && level <= kGLLevelESLatest;
    auto any = [this](std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            if (HasExtension(name))
                return true;
        }
        return false;
    };
    const bool hasRG = !es20 || HasExtension("GL_EXT_texture_rg");
    const bool hasFloat = !es20 || HasExtension("GL_OES_texture_float");
    const bool hasHalf = !es20 || HasExtension("GL_OES_texture_half_float");
    const bool s3tc = any({"GL_EXT_texture_compression_s3tc", "WEBGL_compressed_texture_s3tc", "WEBKIT_WEBGL_compressed_texture_s3tc"});
    const bool pvrtc = any({"GL_IMG_texture_compression_pvrtc", "WEBGL_compressed_texture_pvrtc"});
    const bool atc = any({"GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc", "WEBGL_compressed_texture_atc"});
    const bool astc = HasExtension("GL_KHR_texture_compression_astc_ldr");
    // ETC2 and EAC are core on every ES 3 level (ES 3.1 with its extension
    // pack and the newest level among them).
    bool etc1 = true, etc2 = true, eac = true;
    // Outside ES 3 the newer formats depend on the desktop compatibility extension. ETC1 is then
    // available as well, because an ETC2 decoder also reads ETC1 data; failing that, ETC1 can come
    // from an extension of its own.
    if (!es3x)
    {
        eac = etc2 = HasExtension("GL_ARB_ES3_compatibility");
        etc1 = eac || any({"GL_OES_compressed_ETC1_RGB8_texture", "WEBGL_compressed_texture_etc1"});
    }
    bool* formats = caps.supportsTextureFormat;
    // Full S3TC support includes this format; otherwise an extension that offers the single format
    // will do. The next two formats follow the same pattern.
    formats[kTexFormatDXT1] = s3tc || any({"GL_EXT_texture_compression_dxt1", "GL_ANGLE_texture_compression_dxt1"});
    formats[11] = s3tc || any({"GL_CHROMIUM_texture_compression_dxt3", "GL_ANGLE_texture_compression_dxt3"});
    formats[kTexFormatDXT5] = s3tc || any({"GL_CHROMIUM_texture_compression_dxt5", "GL_ANGLE_texture_compression_dxt5"});
    caps.hasS3TCCompression = s3tc;
    for (int format = 30; format <= 33; ++format)
        formats[format] = pvrtc;
    formats[35] = formats[36] = atc;
    for (int format = 48; format <= 59; ++format)
        formats[format] = astc;
    for (int format = 45; format <= 47; ++format)
        formats[format] = etc2;
    for (int format = 41; format <= 44; ++format)
        formats[format] = eac;
    formats[34] = etc1;
    formats[14] = any({"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888", "GL_IMG_texture_format_BGRA8888"});
    // On ES 2 the half-float formats stay off for renderers flagged isIntel even when the
    // extension is listed. From ES 3 on the flag has no influence.
    const bool halfOK = hasHalf && (!es20 || !caps.gles.isIntel);
    // These two need red-green texture support on top of half floats, whereas the format on the
    // next line needs half floats alone.
    formats[15] = formats[16] = halfOK && hasRG;
    formats[17] = halfOK;
    formats[18] = formats[19] = hasFloat && hasRG;
    formats[20] = hasFloat;
    formats[9] = formats[5] = formats[2] = formats[6] = formats[8] = false;
}

GLuint ApiLayerGLES::CreateProgram()
{
    return glCreateProgram();
}

// Attaches the stages and leaves linking to the caller, so attributes or captured outputs can
// still be set between this call and LinkProgram. An absent stage may be passed as 0 or as
// kGLInvalidName, which is what DeleteShader leaves behind.
GLuint ApiLayerGLES::CreateGraphicsProgram(GLuint vertex, GLuint tessControl, GLuint tessEvaluation, GLuint geometry, GLuint fragment)
{
    const GLuint program = CreateProgram();
    for (GLuint shader : {vertex, tessControl, tessEvaluation, geometry, fragment})
    {
        if (shader != 0 && shader != kGLInvalidName)
            glAttachShader(program, shader);
    }
    return program;
}

// Unlike the graphics version this links at once, because there is a single stage. Whether the
// link succeeded is still for CheckProgram to find out.
GLuint ApiLayerGLES::CreateComputeProgram(GLuint compute)
{
    const GLuint program = CreateProgram();
    glAttachShader(program, compute);
    LinkProgram(program);
    return program;
}

void ApiLayerGLES::LinkProgram(GLuint program)
{
    glLinkProgram(program);
}

// The stage must be 0 to 5; it is used as an index without a test. The source needs a terminating
// zero because no length is passed. The compile result is not read here: call CheckShader before
// relying on the shader.
GLuint ApiLayerGLES::CreateShader(int stage, const char* source)
{
    const GLuint shader = glCreateShader(kStageTypes[stage]);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Returns true and leaves the shader alone if it compiled. Otherwise it prints the source, the
// stage and the driver's log, deletes the shader and sets the caller's handle to kGLInvalidName,
// so the handle must not be used after a false result.
bool ApiLayerGLES::CheckShader(GLuint& shader)
{
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength != 0)
    {
        // One extra zeroed byte guarantees a terminated string even if the driver fills the whole
        // reported length.
        std::vector<char> log(logLength + 1, 0);
        glGetShaderInfoLog(shader, logLength, nullptr, log.data());
        GLint sourceLength = 0;
        glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength > 0)
        {
            std::vector<char> source(sourceLength + 1, 0);
            glGetShaderSource(shader, sourceLength, nullptr, source.data());
            GLint type = 0;
            glGetShaderiv(shader, GL_SHADER_TYPE, &type);
            // The stage number is looked up from GL's own record of the shader's type, since the
            // caller passes only the handle.
            int stage = 0;
            for (int i = 0; i < 6; ++i)
                if (kStageTypes[i] == static_cast<GLenum>(type))
                    stage = i;
            PrintConsole("-------- Shader compilation failed\n");
            PrintConsoleLines(source.data(), -1);
            PrintConsole("-------- failed compiling:\n");
            PrintConsoleLines(kStageNames[stage], -1);
        }
        PrintConsole("-------- GLSL error:\n\n");
        PrintConsoleLines(log.data(), -1);
    }
    else
        ReportMessage("GLSL compilation failed, no infolog provided", 0, "", 0, kErrorMode, 0);
    DeleteShader(shader);
    return false;
}

// The handle becomes kGLInvalidName in each case, so a second call with the same variable does
// nothing.
void ApiLayerGLES::DeleteShader(GLuint& shader)
{
    if (shader != 0 && shader != kGLInvalidName)
        glDeleteShader(shader);
    shader = kGLInvalidName;
}

// The counterpart of CheckShader for linking: on failure it reports the log, deletes the program
// and invalidates the caller's handle.
bool ApiLayerGLES::CheckProgram(GLuint& program)
{
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength != 0)
    {
        std::vector<char> log(logLength + 1, 0);
        glGetProgramInfoLog(program, logLength, nullptr, log.data());
        const std::string message = FormatString("-------- GLSL link error: %s\n\n", log.data());
        ReportMessage(message.c_str(), 0, "", 0, kErrorMode, 0);
    }
    else
        ReportMessage("-------- GLSL link failed, no info log provided.", 0, "", 0, kErrorMode, 0);
    DeleteProgram(program);
    return false;
}

void ApiLayerGLES::DeleteProgram(GLuint& program)
{
    if (program != 0 && program != kGLInvalidName)
    {
        // GL only marks a program for deletion while it is in use, so it is released first.
        // Clearing m_Program matters too: a new program could be given the same name, and
        // UseProgram would then skip the bind.
        if (m_Program == program)
        {
            m_Program = 0;
            m_ProgramUsesTessellation = false;
            glUseProgram(0);
        }
        glDeleteProgram(program);
    }
    program = kGLInvalidName;
}

// The tessellation flag is remembered because DrawMode needs it. It is not compared: for a program
// already in use the call returns early and the old flag stays, so a program has to be passed with
// the same flag each time.
void ApiLayerGLES::UseProgram(GLuint program, bool usesTessellation)
{
    if (m_CacheValid && m_Program == program)
        return;
    m_Program = program;
    m_ProgramUsesTessellation = usesTessellation;
    glUseProgram(program);
}

// Only bit 0 of flags is looked at; it asks for the failure to be printed. The framebuffer has to
// be bound for the query, so this call goes through the binding cache.
bool ApiLayerGLES::CheckFramebufferStatus(GLuint framebuffer, int flags)
{
    // Has to name a target that BindFramebuffer(framebuffer) really sets, and the draw target
    // exists only where the targets are separate.
    const GLenum target = m_SeparateReadDrawFramebuffers ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    const GLuint previous = m_BoundFramebuffer[0];
    BindFramebuffer(framebuffer);
    const GLenum status = glCheckFramebufferStatus(target);
    // The attachments are those of the framebuffer checked: described while
    // it is still bound.
    if (status != GL_FRAMEBUFFER_COMPLETE && (flags & 1) != 0)
        PrintConsole("%s", DescribeFramebufferFailure(target, status).c_str());
    BindFramebuffer(previous);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

// Multisampled storage is used only if more than one sample is asked for, the caps allow it and a
// storage function is loaded. Otherwise the request silently becomes single-sampled, and the
// caller is not told.
GLuint ApiLayerGLES::CreateRenderbuffer(int samples, GLenum internal, int width, int height)
{
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    if (samples > 1 && m_HasMultisample && glRenderbufferStorageMultisample != nullptr)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, internal, width, height);
    // Renderbuffer bindings are not cached by the layer, so the binding is put back to 0 directly.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}

void ApiLayerGLES::DeleteRenderbuffer(GLuint& renderbuffer)
{
    if (renderbuffer != 0 && renderbuffer != kGLInvalidName)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &renderbuffer);
    }
    renderbuffer = kGLInvalidName;
}

void ApiLayerGLES::DeleteFramebuffer(GLuint& framebuffer)
{
    if (framebuffer != 0 && framebuffer != kGLInvalidName)
    {
        // Deleting the bound name reverts GL to 0: the cache follows, or a
        // recycled name would be taken as bound already.
        for (int index = 0; index < 2; ++index)
            if (m_BoundFramebuffer[index] == framebuffer)
                BindFramebuffer(index, 0);
        glDeleteFramebuffers(1, &framebuffer);
    }
    framebuffer = kGLInvalidName;
}

// Describes the framebuffer bound at the time of the call. The stencil, sample and coverage
// numbers are queried only if the context supports them; if not, they keep the values
// FramebufferBits starts with.
ApiLayerGLES::FramebufferBits ApiLayerGLES::QueryFramebufferBits()
{
    FramebufferBits bits;
    glGetIntegerv(GL_RED_BITS, &bits.red);
    glGetIntegerv(GL_GREEN_BITS, &bits.green);
    glGetIntegerv(GL_BLUE_BITS, &bits.blue);
    glGetIntegerv(GL_ALPHA_BITS, &bits.alpha);
    glGetIntegerv(GL_DEPTH_BITS, &bits.depth);
    if (m_HasPackedDepthStencil)
        glGetIntegerv(GL_STENCIL_BITS, &bits.stencil);
    if (m_HasMultisample)
    {
        glGetIntegerv(GL_SAMPLES, &bits.samples);
        glGetIntegerv(GL_SAMPLE_BUFFERS, &bits.sampleBuffers);
    }
    if (m_HasCoverageSample)
    {
        glGetIntegerv(GL_COVERAGE_SAMPLES_NV, &bits.coverageSamples);
        glGetIntegerv(GL_COVERAGE_BUFFERS_NV, &bits.coverageBuffers);
    }
    return bits;
}

// A clear value is sent only for the buffers named in mask, so colour is not read when the colour
// bit is missing. glClear obeys the scissor and the write masks, and the caller has to have set
// those for the area and channels it wants cleared.
void ApiLayerGLES::ClearBuffers(GLbitfield mask, const float color[4], float depth, int stencil)
{
    if (mask & GL_COLOR_BUFFER_BIT)
        glClearColor(color[0], color[1], color[2], color[3]);
    if (mask & GL_DEPTH_BUFFER_BIT)
        glClearDepthf(depth);
    if (mask & GL_STENCIL_BUFFER_BIT)
        glClearStencil(stencil);
    glClear(mask);
}

std::string ApiLayerGLES::DescribeFramebufferFailure(GLenum target, GLenum status)
{
    static const char* const kNames[] = {"INCOMPLETE_ATTACHMENT", "INCOMPLETE_MISSING_ATTACHMENT", "unknown error",
                                         "INCOMPLETE_DIMENSIONS", "INCOMPLETE_FORMATS", "INCOMPLETE_DRAW_BUFFER",
                                         "INCOMPLETE_READ_BUFFER", "UNSUPPORTED"};
    // The framebuffer status values run consecutively from 0x8CD6, so the difference is the table
    // index: 0x8CD7 gives 1, the missing attachment. Any other status reads as unknown error.
    const char* name = (status >= 0x8CD6 && status <= 0x8CDD) ? kNames[status - 0x8CD6] : "unknown error";
    std::string text = FormatString("OPENGL ERROR, framebuffer fail: %s\nDetailed description:\n", name);
    // Asks the bound framebuffer what is attached at one point and adds a line for it. An
    // attachment point with no object is left out of the text.
    auto describe = [&](GLenum attachment, const std::string& label)
    {
        GLint type = GL_NONE;
        GLint object = 0;
        glGetFramebufferAttachmentParameteriv(target, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        glGetFramebufferAttachmentParameteriv(target, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &object);
        if (object == 0)
            return;
        const char* typeText = type == GL_RENDERBUFFER ? "GL_RENDERBUFFER" : type == GL_TEXTURE ? "GL_TEXTURE" : "GL_NONE";
        text += FormatString("%s Type:%s Value:%d\n", label.c_str(), typeText, object);
    };
    for (int i = 0; i < m_MaxColorAttachments; ++i)
        describe(GLenum(GL_COLOR_ATTACHMENT0 + i), FormatString("GL_COLOR_ATTACHMENT%d", i));
    describe(GL_DEPTH_ATTACHMENT, "GL_DEPTH_ATTACHMENT");
    describe(GL_STENCIL_ATTACHMENT, "GL_STENCIL_ATTACHMENT");
    return text;
}

// Puts GL into a fixed starting state and makes the cache agree with it. Needed after a context
// switch or after foreign code has changed GL state. The steps write through the normal setters
// where they can, so the cache is filled as a side effect.
void ApiLayerGLES::ResetState(const ContextStateMapGLES* contextMap)
{
    // Stands in before Init has supplied caps, so the code below can read them without testing for
    // null each time.
    static const GfxDeviceCaps s_NoCaps;
    const GfxDeviceCaps& caps = m_Caps != nullptr ? *m_Caps : s_NoCaps;
    const GfxDeviceCapsGLES& gles = caps.gles;
    // 1. Everything the cache knows is forgotten.
    m_PlatformContext = eglGetCurrentContext();
    // While this is false the setters skip their comparison and call GL. Setting it first is what
    // makes the calls below take effect, even where the old cached value happens to match.
    m_CacheValid = false;
    m_EnabledCaps = 0;

    // 2. Caps.
    DisableCap(kGLCapDepthTest);
    DisableCap(kGLCapBlend);
    DisableCap(kGLCapStencilTest);
    if (gles.hasAlphaTestQCOM)
        DisableCap(kGLCapAlphaTestQCOM);
    DisableCap(kGLCapPolygonOffsetFill);
    DisableCap(kGLCapScissorTest);
    EnableCap(kGLCapDither);
    if (IsGLDesktopLevel(m_Level))
        EnableCap(kGLCapMultisample);
    if (gles.hasSeamlessCubeMap)
        EnableCap(kGLCapTextureCubeMapSeamless);

    // 3. Fixed state.
    glDepthFunc(GL_NEVER);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GLenum(GL_FRONT), GLenum(GL_BACK)})
    {
        glStencilFuncSeparate(face, GL_ALWAYS, 0, 255);
        glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    glStencilMask(255);
    m_CurrentStencilState = nullptr;
    // No real mode has this value, so the cached mode cannot be mistaken for the one set on the
    // next line.
    m_CullMode = -1;
    ApplyCullMode(kCullBack);
    glFrontFace(GL_CW);
    m_Wireframe = true;
    SetPolygonMode(false);

    // 4. Samplers.
    const int units = std::min(caps.maxTexImageUnits, 32);
    for (GLuint& sampler : m_BoundSamplers)
        sampler = kGLInvalidName;
    if (gles.hasSamplerObjects && glBindSampler != nullptr)
        for (int unit = 0; unit < units; ++unit)
            BindSampler(unit, 0);

    // 5. Generic buffer bindings.
    for (GLuint& buffer : m_BoundBuffer)
        buffer = kGLInvalidName;
    // This goes through BindElementArrayBuffer so that vertex state watched through
    // m_VertexStateDirty is marked for a refresh as well.
    BindElementArrayBuffer(0);
    BindArrayBuffer(0);
    const GLenum* targets = m_Translation->bufferTarget;
    // Each optional target is touched only when the context has it; binding to an unknown target
    // would raise a GL error.
    if (gles.hasQueryBufferObject)
        glBindBuffer(targets[kGLBufferQuery], 0);
    if (gles.hasIndirectParameters)
        glBindBuffer(targets[kGLBufferParameter], 0);
    if (gles.hasDrawIndirect)
        glBindBuffer(targets[kGLBufferDrawIndirect], 0);
    if (gles.hasCopyBuffer)
    {
        glBindBuffer(targets[kGLBufferCopyRead], 0);
        glBindBuffer(targets[kGLBufferCopyWrite], 0);
    }

    // 6. Indexed bindings.
    if (gles.hasUniformBuffers && glBindBufferBase != nullptr)
        for (int i = 0; i < std::min(gles.maxUniformBufferBindings, 64); ++i)
        {
            // The slot is written next to the GL call, and no comparison takes place. Slots beyond
            // the context's limit are left alone because binding them would be an error.
            m_BoundUniformBuffers[i] = 0;
            glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(i), 0);
        }
    // An impossible count, so the first SetPatchVertices after the reset reaches GL.
    m_PatchVertices = -1;
    if (gles.hasTransformFeedback && glBindBufferBase != nullptr)
        for (int i = 0; i < std::min(gles.maxTransformFeedbackBuffers, 4); ++i)
        {
            m_BoundTransformFeedbackBuffers[i] = 0;
            glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, GLuint(i), 0);
        }
    if (caps.hasComputeShaders && glBindBufferBase != nullptr)
    {
        for (int i = 0; i < std::min(gles.maxShaderStorageBufferBindings, 24); ++i)
        {
            m_BoundShaderStorageBuffers[i] = 0;
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(i), 0);
        }
        for (int i = 0; i < std::min(gles.maxAtomicCounterBufferBindings, 8); ++i)
        {
            m_BoundAtomicCounterBuffers[i] = 0;
            glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, GLuint(i), 0);
        }
        glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    // 7. No program.
    m_Program = 0;
    m_ProgramUsesTessellation = false;
    glUseProgram(0);

    // 8. Textures, unit 0 active at the end.
    m_ActiveUnit = -1;
    for (int unit = 0; unit < 32; ++unit)
    {
        // Invalid names make each unit's entry differ from any real texture until the loop below
        // has bound 0 to the units in use.
        m_BoundTextures[unit] = kGLInvalidName;
        m_BoundTextureDimensions[unit] = kTexDim2D;
    }
    // Counting down leaves unit 0 active when the loop ends. The test after it catches the case of
    // no units at all, where no call selected one.
    for (int unit = std::min(caps.maxTexImageUnits, 32) - 1; unit >= 0; --unit)
        BindTextureOnUnit(unit, 0, kTexDim2D);
    if (m_ActiveUnit != 0)
        ActiveTexture(0);

    // 9. Tightly packed uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // 10. The default framebuffer for drawing and reading.
    m_BoundFramebuffer[0] = m_BoundFramebuffer[1] = kGLInvalidName;
    // The invalid names set just above are essential here, since BindFramebuffer compares even
    // while the cache is invalid and could otherwise skip name 0. Without separate targets this
    // call covers both, and the next one returns early.
    BindFramebuffer(0, 0);
    BindFramebuffer(1, 0);

    // 11. The context's own vertex array.
    m_DefaultVertexArray = contextMap != nullptr ? GetCurrentVertexArray(*contextMap) : 0;
    // The cached name is invalid until a bind follows, so a context without a vertex array of its
    // own does not appear to have one bound.
    m_VertexArray = kGLInvalidName;
    if (gles.useVertexArrayObjects && glBindVertexArray != nullptr && m_DefaultVertexArray != 0)
        BindVertexArray(m_DefaultVertexArray);

    // 12. No vertex attribute array; a mesh without colours draws white.
    m_EnabledAttributes = 0;
    // Emptying the records makes the next EnableVertexAttribute specify its pointer again,
    // whatever it was before.
    for (AttributeState& attribute : m_Attributes)
        attribute = AttributeState();
    // If the attribute limit is not known yet, 16 is assumed, which is also the number of
    // attributes the cache tracks.
    for (int i = 0; i < std::min(gles.maxVertexAttributes > 0 ? gles.maxVertexAttributes : 16, 16); ++i)
        glDisableVertexAttribArray(GLuint(i));
    glVertexAttrib4f(kColorAttribute, 1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
        m_Viewport[i] = m_Scissor[i] = -1;

    // 13.
    m_CacheValid = true;
}

// Needs the layer that last activated a context from this map, so the map must be destroyed before
// that layer. A map that was never activated owns no records and has nothing to free.
ContextStateMapGLES::~ContextStateMapGLES()
{
    if (m_Api != nullptr)
        Destroy(*m_Api);
}

// The map owns its records, their vertex arrays and their framebuffer managers. Clearing m_Api at
// the end makes the destructor do nothing after an explicit call.
void ContextStateMapGLES::Destroy(ApiLayerGLES& api)
{
    for (auto& entry : m_Records)
    {
        Record* record = entry.second;
        if (record->vertexArray != 0)
            api.DeleteVertexArray(record->vertexArray);
        delete record->framebuffers;
        delete record;
    }
    m_Records.clear();
    m_CurrentKey = m_FirstKey = nullptr;
    m_Current = m_First = nullptr;
    m_Api = nullptr;
}

// Makes the record for key current, creating it on first use, and then resets the state. The GL
// context itself must already be current, since a vertex array may be created here and the reset
// issues GL calls.
ContextStateMapGLES::Record* ApiLayerGLES::ActivateContext(ContextStateMapGLES& contextMap, const void* key)
{
    contextMap.m_Api = this;
    const void* const kMaster = reinterpret_cast<const void*>(uintptr_t(1));
    // Key 1 is an alias for the first record ever created. While the map is still empty there is
    // nothing to refer to, so the key is then handled like any other and gets a record of its own.
    if (key == kMaster && !contextMap.m_Records.empty())
    {
        contextMap.m_CurrentKey = contextMap.m_FirstKey;
        contextMap.m_Current = contextMap.m_First;
    }
    else if (key != contextMap.m_CurrentKey || contextMap.m_Current == nullptr)
    {
        auto& records = contextMap.m_Records;
        // The records are kept sorted by key, so the position found serves both for the lookup and
        // as the place to insert. std::less is used because a plain comparison of unrelated
        // pointers has no guaranteed order.
        auto it = std::lower_bound(records.begin(), records.end(), key,
                                   [](const std::pair<const void*, ContextStateMapGLES::Record*>& entry, const void* k) {
                                       return std::less<const void*>()(entry.first, k);
                                   });
        ContextStateMapGLES::Record* record = nullptr;
        if (it != records.end() && it->first == key)
            record = it->second;
        else
        {
            record = new ContextStateMapGLES::Record();
            // The factory may bind objects while it works. That does no harm, because the reset at
            // the end runs after it.
            if (contextMap.m_Factory != nullptr)
                record->framebuffers = contextMap.m_Factory(*this, contextMap.m_FactoryContext);
            if (m_Caps != nullptr && m_Caps->gles.useVertexArrayObjects)
                record->vertexArray = CreateVertexArray();
            // Has to be read before the insertion, after which the list is not empty any more.
            const bool first = records.empty();
            records.insert(it, {key, record});
            if (first)
            {
                contextMap.m_FirstKey = key;
                contextMap.m_First = record;
            }
        }
        contextMap.m_CurrentKey = key;
        contextMap.m_Current = record;
    }
    // Runs even if the key is already current, so callers can use ActivateContext to recover from
    // state changed behind the layer's back.
    ResetState(&contextMap);
    return contextMap.m_Current;
}

// Keeps the records but tells each framebuffer manager to drop what it believes about GL. With no
// current record left, the getters below return null and 0 until ActivateContext is called again.
void ApiLayerGLES::InvalidateContexts(ContextStateMapGLES& contextMap)
{
    for (auto& entry : contextMap.m_Records)
    {
        if (entry.second->framebuffers != nullptr)
            entry.second->framebuffers->InvalidateState();
        if (entry.second->vertexArray != 0)
            BindVertexArray(entry.second->vertexArray);
    }
    contextMap.m_CurrentKey = nullptr;
    contextMap.m_Current = nullptr;
}

FramebufferManagerGLES* ApiLayerGLES::GetCurrentFramebufferManager(const ContextStateMapGLES& contextMap)
{
    return contextMap.GetCurrent() != nullptr ? contextMap.GetCurrent()->framebuffers : nullptr;
}

GLuint ApiLayerGLES::GetCurrentVertexArray(const ContextStateMapGLES& contextMap)
{
    return contextMap.GetCurrent() != nullptr ? contextMap.GetCurrent()->vertexArray : 0;
}

// The cap's number is its bit in m_EnabledCaps, so the number has to stay below 64. A GL call is
// made if the bit is clear or the cache is not valid.
void ApiLayerGLES::EnableCap(GLEnableCap cap)
{
    const uint64_t bit = uint64_t(1) << cap;
    if (m_CacheValid && (m_EnabledCaps & bit) != 0)
        return;
    m_EnabledCaps |= bit;
    glEnable(EnumTranslationGLES::EnableCapability(cap));
}

void ApiLayerGLES::DisableCap(GLEnableCap cap)
{
    const uint64_t bit = uint64_t(1) << cap;
    if (m_CacheValid && (m_EnabledCaps & bit) == 0)
        return;
    m_EnabledCaps &= ~bit;
    glDisable(EnumTranslationGLES::EnableCapability(cap));
}

// Index 0 binds for drawing and 1 for reading; higher bits are cut off.
void ApiLayerGLES::BindFramebuffer(int index, GLuint framebuffer)
{
    index &= 1;
    // Compared even when the cache is invalid.
    if (m_BoundFramebuffer[index] == framebuffer)
        return;
    if (m_SeparateReadDrawFramebuffers)
    {
        m_BoundFramebuffer[index] = framebuffer;
        glBindFramebuffer(m_Translation->framebufferTarget[index], framebuffer);
    }
    else
    {
        // With a single target one bind changes both roles, so both entries have to follow.
        m_BoundFramebuffer[0] = m_BoundFramebuffer[1] = framebuffer;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
}

// Binds for drawing and reading at once. GL_FRAMEBUFFER sets both targets on contexts that
// separate them, so one call is enough, and it is skipped only when both entries already match.
void ApiLayerGLES::BindFramebuffer(GLuint framebuffer)
{
    if (m_BoundFramebuffer[0] == framebuffer && m_BoundFramebuffer[1] == framebuffer)
        return;
    m_BoundFramebuffer[0] = m_BoundFramebuffer[1] = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// The target is an index into the translation table and m_BoundBuffer, not a GL enum. No range
// test is made, so pass one of the kGLBuffer constants.
void ApiLayerGLES::BindGenericBuffer(int target, GLuint buffer)
{
    if (m_CacheValid && m_BoundBuffer[target] == buffer)
        return;
    m_BoundBuffer[target] = buffer;
    glBindBuffer(m_Translation->bufferTarget[target], buffer);
}

// Shared by the four kinds of numbered binding points. Count is the size of the bindings array,
// not the driver's limit, so an index within the array may still be too high for the context. An
// index outside the array is ignored.
void ApiLayerGLES::BindIndexedBuffer(int target, GLuint* bindings, int count, int index, GLuint buffer)
{
    if (index < 0 || index >= count || glBindBufferBase == nullptr)
        return;
    if (m_CacheValid && bindings[index] == buffer)
        return;
    bindings[index] = buffer;
    glBindBufferBase(m_Translation->bufferTarget[target], GLuint(index), buffer);
}

void ApiLayerGLES::BindArrayBuffer(GLuint buffer)
{
    BindGenericBuffer(kGLBufferArray, buffer);
}

// The dirty bits are set before the cache is consulted, so the owner of the vertex state is
// notified even when the bind itself is skipped.
void ApiLayerGLES::BindElementArrayBuffer(GLuint buffer)
{
    if (m_VertexStateDirty != nullptr)
        *m_VertexStateDirty |= 7u;
    BindGenericBuffer(kGLBufferElementArray, buffer);
}

// Returns the GL target it bound to, because this differs between contexts and the caller needs it
// for the call that follows.
GLenum ApiLayerGLES::BindUploadBuffer(GLuint buffer)
{
    BindGenericBuffer(m_UploadBufferTarget, buffer);
    return m_Translation->bufferTarget[m_UploadBufferTarget];
}

void ApiLayerGLES::BindDrawIndirectBuffer(GLuint buffer)
{
    BindGenericBuffer(kGLBufferDrawIndirect, buffer);
}

void ApiLayerGLES::BindUniformBuffer(int index, GLuint buffer)
{
    BindIndexedBuffer(kGLBufferUniform, m_BoundUniformBuffers, 64, index, buffer);
}

void ApiLayerGLES::BindTransformFeedbackBuffer(int index, GLuint buffer)
{
    BindIndexedBuffer(kGLBufferTransformFeedback, m_BoundTransformFeedbackBuffers, 4, index, buffer);
}

void ApiLayerGLES::BindShaderStorageBuffer(int index, GLuint buffer)
{
    BindIndexedBuffer(kGLBufferShaderStorage, m_BoundShaderStorageBuffers, 24, index, buffer);
}

void ApiLayerGLES::BindAtomicCounterBuffer(int index, GLuint buffer)
{
    BindIndexedBuffer(kGLBufferAtomicCounter, m_BoundAtomicCounterBuffers, 8, index, buffer);
}

// Clears each cached binding of the buffer before deleting it. GL drops the bindings of a deleted
// buffer and may reuse its name; a stale entry would then make a bind of the new buffer look
// unnecessary. The handle ends as kGLInvalidName, and 0 or an invalid handle is ignored.
void ApiLayerGLES::DeleteBuffer(GLuint& buffer)
{
    if (buffer == 0 || buffer == kGLInvalidName)
        return;
    static const GfxDeviceCaps s_NoCaps;
    const GfxDeviceCaps& caps = m_Caps != nullptr ? *m_Caps : s_NoCaps;
    if (m_BoundBuffer[kGLBufferArray] == buffer)
        BindArrayBuffer(0);
    if (m_BoundBuffer[kGLBufferElementArray] == buffer)
        BindElementArrayBuffer(0);
    // Each target is paired with the cap that provides it, so an enum unknown to the context is
    // not used.
    const struct
    {
        int target;
        bool present;
    } kTargets[] = {
        {kGLBufferQuery, caps.gles.hasQueryBufferObject},    {kGLBufferParameter, caps.gles.hasIndirectParameters},
        {kGLBufferCopyRead, caps.gles.hasCopyBuffer},        {kGLBufferCopyWrite, caps.gles.hasCopyBuffer},
        {kGLBufferDispatchIndirect, caps.hasComputeShaders}, {kGLBufferDrawIndirect, caps.gles.hasDrawIndirect},
    };
    for (const auto& t : kTargets)
        if (t.present && m_BoundBuffer[t.target] == buffer)
            BindGenericBuffer(t.target, 0);
    const struct
    {
        int target;
        GLuint* bindings;
        int count;
    } kIndexed[] = {
        {kGLBufferUniform, m_BoundUniformBuffers, 64},
        {kGLBufferTransformFeedback, m_BoundTransformFeedbackBuffers, 4},
        {kGLBufferShaderStorage, m_BoundShaderStorageBuffers, 24},
        {kGLBufferAtomicCounter, m_BoundAtomicCounterBuffers, 8},
    };
    // A buffer may sit in several slots at once, so the search does not stop at the first match.
    for (const auto& t : kIndexed)
        for (int i = 0; i < t.count; ++i)
            if (t.bindings[i] == buffer)
            {
                t.bindings[i] = 0;
                glBindBufferBase(m_Translation->bufferTarget[t.target], GLuint(i), 0);
            }
    // An attribute's pointer refers to the buffer it was set up with. Forgetting the record makes
    // the next EnableVertexAttribute set the pointer again, even with the same name and layout.
    for (AttributeState& attribute : m_Attributes)
        if (attribute.buffer == buffer)
            attribute = AttributeState();
    glDeleteBuffers(1, &buffer);
    buffer = kGLInvalidName;
}

// The new buffer stays bound to the upload target. Data may be null, in which case GL reserves the
// size without defined contents.
GLuint ApiLayerGLES::CreateBuffer(GLsizeiptr size, const void* data, GLenum usage)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    const GLenum target = BindUploadBuffer(buffer);
    glBufferData(target, size, data, usage);
    return buffer;
}

namespace
{
// Unbinds after an update on contexts that want it (none known).
struct UploadScope
{
    ApiLayerGLES& api;
    bool unbind;
    // Runs when the calling method returns, after its GL call, so each path through the method is
    // covered.
    ~UploadScope()
    {
        if (unbind)
            api.BindUploadBuffer(0);
    }
};
} // namespace

void ApiLayerGLES::BufferData(GLuint buffer, GLsizeiptr size, const void* data, GLenum usage)
{
    UploadScope scope{*this, m_Caps != nullptr && m_Caps->gles.unbindBufferAfterUpdate};
    glBufferData(BindUploadBuffer(buffer), size, data, usage);
}

void ApiLayerGLES::BufferSubData(GLuint buffer, GLintptr offset, GLsizeiptr size, const void* data)
{
    UploadScope scope{*this, m_Caps != nullptr && m_Caps->gles.unbindBufferAfterUpdate};
    glBufferSubData(BindUploadBuffer(buffer), offset, size, data);
}

// The range stays mapped until UnmapBuffer is called for the same buffer. The result can be null,
// either because the context has no such function or because GL refused, so test it before
// writing.
void* ApiLayerGLES::MapBufferRange(GLuint buffer, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    UploadScope scope{*this, m_Caps != nullptr && m_Caps->gles.unbindBufferAfterUpdate};
    const GLenum target = BindUploadBuffer(buffer);
    return glMapBufferRange != nullptr ? glMapBufferRange(target, offset, length, access) : nullptr;
}

void ApiLayerGLES::UnmapBuffer(GLuint buffer)
{
    UploadScope scope{*this, m_Caps != nullptr && m_Caps->gles.unbindBufferAfterUpdate};
    const GLenum target = BindUploadBuffer(buffer);
    if (glUnmapBuffer != nullptr)
        glUnmapBuffer(target);
}

// The offset counts from the start of the mapped range, not from the start of the buffer, as GL
// defines it. The range must have been mapped for explicit flushing.
void ApiLayerGLES::FlushMappedBufferRange(GLuint buffer, GLintptr offset, GLsizeiptr length)
{
    UploadScope scope{*this, m_Caps != nullptr && m_Caps->gles.unbindBufferAfterUpdate};
    const GLenum target = BindUploadBuffer(buffer);
    if (glFlushMappedBufferRange != nullptr)
        glFlushMappedBufferRange(target, offset, length);
}

// Source and destination use two different binding points, so neither disturbs vertex setup. The
// GL call names the copy-write target directly, which requires a context where BindUploadBuffer
// uses that target.
void ApiLayerGLES::CopyBufferSubData(GLuint source, GLuint destination, GLintptr readOffset, GLintptr writeOffset, GLsizeiptr size)
{
    BindUploadBuffer(destination);
    BindGenericBuffer(kGLBufferCopyRead, source);
    if (glCopyBufferSubData != nullptr)
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, readOffset, writeOffset, size);
}

// A program with tessellation stages accepts patches only, so the topology is ignored for it. The
// flag comes from the last UseProgram call, so the program has to be set before drawing.
GLenum ApiLayerGLES::DrawMode(int topology) const
{
    return m_ProgramUsesTessellation ? GLenum(GL_PATCHES) : TranslateTopology(topology);
}

// With one instance or fewer, or without instancing, this is a plain draw that happens once. A
// larger count on a context without instancing also draws once.
void ApiLayerGLES::DrawArrays(int topology, int first, int count, int instances)
{
    if (dropDraws)
        return;
    const GLenum mode = DrawMode(topology);
    const bool instancing = m_Caps != nullptr && m_Caps->hasInstancing;
    if (instancing && instances > 1 && glDrawArraysInstanced != nullptr)
        glDrawArraysInstanced(mode, first, count, instances);
    else
        glDrawArrays(mode, first, count);
}

// Indices are 16 bits wide, and indexOffset is a byte offset into the bound element buffer:
// starting at index 30 means passing 60.
void ApiLayerGLES::DrawElements(int topology, intptr_t indexOffset, int count, int baseVertex, int instances)
{
    if (dropDraws)
        return;
    const GLenum mode = DrawMode(topology);
    const void* offset = reinterpret_cast<const void*>(indexOffset);
    const bool instancing = m_Caps != nullptr && m_Caps->hasInstancing;
    // Both the cap and the function are required. Without them baseVertex is not passed on, so the
    // attribute offsets would have to contain it already.
    const bool baseVertexDraws = m_Caps != nullptr && m_Caps->gles.hasBaseVertex && glDrawElementsInstancedBaseVertex != nullptr;
    // A nonzero base vertex takes this call even for a single instance. The instance count is
    // passed unchanged, so it has to be at least 1 for anything to appear.
    if (instancing && baseVertexDraws && baseVertex != 0)
        glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, offset, instances, baseVertex);
    else if (instancing && instances > 1 && glDrawElementsInstanced != nullptr)
        glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, offset, instances);
    else
        glDrawElements(mode, count, GL_UNSIGNED_SHORT, offset);
}

// Records the output of the vertex stage for count vertices starting at 0. GL accepts only points,
// lines and triangles for the capture, which are topologies 5, 3 and 0; a strip would be rejected.
// The program and the capture buffers must be bound beforehand, and dropDraws has no effect here.
void ApiLayerGLES::DrawCapture(int topology, int count)
{
    const GLenum mode = TranslateTopology(topology);
    glBeginTransformFeedback(mode);
    glDrawArrays(mode, 0, count);
    glEndTransformFeedback();
}

// The draw parameters are read from the buffer set with BindDrawIndirectBuffer, at this byte
// offset.
void ApiLayerGLES::DrawArraysIndirect(int topology, intptr_t offset)
{
    if (dropDraws)
        return;
    if (glDrawArraysIndirect != nullptr)
        glDrawArraysIndirect(TranslateTopology(topology), reinterpret_cast<const void*>(offset));
}

// Matters only for programs with tessellation, whose draws use GL_PATCHES. Does nothing on
// contexts without the function.
void ApiLayerGLES::SetPatchVertices(int count)
{
    if (glPatchParameteri == nullptr || (m_CacheValid && m_PatchVertices == count))
        return;
    m_PatchVertices = count;
    glPatchParameteri(GL_PATCH_VERTICES, count);
}

// States are compared by address, not by content. A state object therefore has to stay unchanged
// after it was applied, since an edit in place would be taken for the same state. A null state
// leaves everything as it is.
void ApiLayerGLES::ApplyStencilState(const StencilStateGLES* state, int ref)
{
    if (state == nullptr || (m_CacheValid && state == m_CurrentStencilState && ref == m_StencilRef))
        return;
    // Only the reference changed: the operations and masks GL holds are right.
    const bool referenceOnly = m_CacheValid && state == m_CurrentStencilState;
    m_CurrentStencilState = state;
    m_StencilRef = ref;
    if (state->enabled)
        EnableCap(kGLCapStencilTest);
    else
        DisableCap(kGLCapStencilTest);
    if (m_Caps == nullptr || m_Caps->hasTwoSidedStencil)
    {
        // GL takes the comparison, the reference and the read mask in one call, so these are sent
        // again even if only the reference changed.
        glStencilFuncSeparate(GL_FRONT, state->funcFront, ref, state->readMask);
        glStencilFuncSeparate(GL_BACK, state->funcBack, ref, state->readMask);
        if (referenceOnly)
            return;
        glStencilOpSeparate(GL_FRONT, state->failFront, state->zFailFront, state->passFront);
        glStencilOpSeparate(GL_BACK, state->failBack, state->zFailBack, state->passBack);
    }
    else
    {
        // Without two-sided stencil the front settings serve for both faces and the back ones are
        // not used.
        glStencilFunc(state->funcFront, ref, state->readMask);
        if (referenceOnly)
            return;
        glStencilOp(state->failFront, state->zFailFront, state->passFront);
    }
    glStencilMask(state->writeMask);
}

void ApiLayerGLES::SetPolygonMode(bool wireframe)
{
    // Desktop contexts only: no OpenGL ES context has polygon modes.
    using PolygonMode = void (*)(GLenum, GLenum);
    // Looked up on first use and shared by all layers, since it is not among the slots that
    // LoadEntryPoints fills.
    static PolygonMode s_PolygonMode = nullptr;
    if (m_Caps == nullptr || !m_Caps->gles.hasPolygonMode)
        return;
    if (m_CacheValid && m_Wireframe == wireframe)
        return;
    m_Wireframe = wireframe;
    if (s_PolygonMode == nullptr)
        s_PolygonMode = reinterpret_cast<PolygonMode>(GetGLProcAddress("glPolygonMode"));
    constexpr GLenum kLine = 0x1B01, kFill = 0x1B02;
    // GL has a separate offset switch for polygons drawn as lines. Turning it on with wireframe
    // lets the depth offset apply to those lines too.
    if (wireframe)
        EnableCap(kGLCapPolygonOffsetLine);
    else
        DisableCap(kGLCapPolygonOffsetLine);
    if (s_PolygonMode != nullptr)
        s_PolygonMode(GL_FRONT_AND_BACK, wireframe ? kLine : kFill);
}

// Rectangles are x, y, width and height, while GL wants two corners, hence the sums below. A
// rectangle {10, 20, 100, 50} is passed as 10, 20, 110, 70. The intermediate framebuffer is used
// only for a scaled copy from a multisampled source on contexts that cannot do that in one blit.
void ApiLayerGLES::BlitFramebuffer(GLuint source, GLuint destination, GLuint intermediate, const int sourceRect[4],
                                   const int destinationRect[4], int selection)
{
    if (glBlitFramebuffer == nullptr)
        return;
    // 1.
    const GLuint previousDraw = m_BoundFramebuffer[0], previousRead = m_BoundFramebuffer[1];
    // The source is bound for drawing first because GL_SAMPLES reports on the draw framebuffer.
    BindFramebuffer(0, source);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    // 2.
    const bool sameSize = sourceRect[2] == destinationRect[2] && sourceRect[3] == destinationRect[3];
    // Copies of equal size need no filtering. A scaled copy is smoothed, and a scaled multisampled
    // one needs the special filter of the scaled blit extension. If that extension is missing, the
    // two-step path below does not use this value.
    const GLenum filter = sameSize ? GLenum(GL_NEAREST) : samples <= 1 ? GLenum(GL_LINEAR) : kGLScaledResolveFastest;
    const GLbitfield mask = EnumTranslationGLES::BufferSelection(selection);
    const int* s = sourceRect;
    const int* d = destinationRect;
    // 3.
    if (sameSize || samples <= 1 || (m_Caps != nullptr && m_Caps->gles.hasBlitScaled))
    {
        BindFramebuffer(1, source);
        BindFramebuffer(0, destination);
        glBlitFramebuffer(s[0], s[1], s[0] + s[2], s[1] + s[3], d[0], d[1], d[0] + d[2], d[1] + d[3], mask, filter);
    }
    else
    {
        // A multisampled blit may not change the size, so the samples are first resolved into the
        // intermediate at the same coordinates, and the single-sampled result is then scaled.
        // Going from 1920x1080 with 4 samples to 960x540 first fills a 1920x1080 area, so the
        // intermediate must be at least that large.
        BindFramebuffer(1, source);
        BindFramebuffer(0, intermediate);
        glBlitFramebuffer(s[0], s[1], s[0] + s[2], s[1] + s[3], s[0], s[1], s[0] + s[2], s[1] + s[3], mask, GL_NEAREST);
        BindFramebuffer(1, intermediate);
        BindFramebuffer(0, destination);
        glBlitFramebuffer(s[0], s[1], s[0] + s[2], s[1] + s[3], d[0], d[1], d[0] + d[2], d[1] + d[3], mask, GL_LINEAR);
    }
    // 4.
    BindFramebuffer(0, previousDraw);
    // Each role gets its own earlier framebuffer back, as the two may have differed.
    BindFramebuffer(1, previousRead);
}

// Resolves the area from the origin to width and height. The two rectangles are equal, so the blit
// does not need an intermediate and 0 can be passed for it. If neither method is available nothing
// is copied.
void ApiLayerGLES::ResolveFramebuffer(GLuint source, GLuint destination, int width, int height, int selection)
{
    const int rect[4] = {0, 0, width, height};
    if (m_Caps != nullptr && m_Caps->gles.hasBlitFramebuffer)
        BlitFramebuffer(source, destination, 0, rect, rect, selection);
    else if (m_Caps != nullptr && m_Caps->gles.hasMultisampleAPPLE && glResolveMultisampleFramebufferAPPLE != nullptr)
    {
        const GLuint previousDraw = m_BoundFramebuffer[0], previousRead = m_BoundFramebuffer[1];
        // This resolve takes no rectangles or filter: it reads the read framebuffer and writes the
        // draw framebuffer, so the bindings are its only input. The selection does not influence
        // it.
        BindFramebuffer(1, source);
        BindFramebuffer(0, destination);
        glResolveMultisampleFramebufferAPPLE();
        BindFramebuffer(0, previousDraw);
        BindFramebuffer(1, previousRead);
    }
}

// Type is a position in objectLabelType, from 0 to 10. Without the label extension the call is
// ignored, so callers need not test for it.
void ApiLayerGLES::ObjectLabel(int type, GLuint name, GLsizei length, const char* label)
{
    if (m_Caps == nullptr || !m_Caps->gles.hasDebugLabel || glLabelObjectEXT == nullptr || type < 0 || type > 10)
        return;
    glLabelObjectEXT(m_Translation->objectLabelType[type], name, length, label);
}

// When labels are not supported neither length nor label is written, so the caller should
// initialise both.
void ApiLayerGLES::GetObjectLabel(int type, GLuint name, GLsizei bufferSize, GLsizei* length, char* label)
{
    if (m_Caps == nullptr || !m_Caps->gles.hasDebugLabel || glGetObjectLabelEXT == nullptr || type < 0 || type > 10)
        return;
    glGetObjectLabelEXT(m_Translation->objectLabelType[type], name, bufferSize, length, label);
}

// Returns 0 when vertex arrays are not available. The context records take 0 to mean that they
// have none of their own.
GLuint ApiLayerGLES::CreateVertexArray()
{
    GLuint vertexArray = 0;
    if (glGenVertexArrays != nullptr)
        glGenVertexArrays(1, &vertexArray);
    return vertexArray;
}

void ApiLayerGLES::DeleteVertexArray(GLuint& vertexArray)
{
    if (vertexArray != 0 && glDeleteVertexArrays != nullptr)
    {
        // Deleting the bound array makes GL fall back to array 0. Marking the cached name as
        // unknown ensures that the next bind is sent, even if a new array receives the old name.
        if (m_VertexArray == vertexArray)
            m_VertexArray = kGLInvalidName;
        glDeleteVertexArrays(1, &vertexArray);
    }
    vertexArray = 0;
}

void ApiLayerGLES::BindVertexArray(GLuint vertexArray)
{
    if (glBindVertexArray == nullptr || (m_CacheValid && m_VertexArray == vertexArray))
        return;
    m_VertexArray = vertexArray;
    glBindVertexArray(vertexArray);
}

// Enables the attribute and describes its data, each only if it differs from what is cached. Kind
// 0 converts the values to float, 1 normalises them and 2 passes integers through. Stride and
// offset are in bytes. Locations outside 0 to 15 are ignored.
void ApiLayerGLES::EnableVertexAttribute(int location, GLuint buffer, int kind, int components, int format, int stride, intptr_t offset)
{
    if (location < 0 || location >= 16)
        return;
    // One bit for each location: location 3 is 8. The enabled state is tracked apart from the
    // layout, so switching an attribute back on with an unchanged layout costs a single call.
    const uint32_t bit = 1u << location;
    if (!m_CacheValid || (m_EnabledAttributes & bit) == 0)
    {
        m_EnabledAttributes |= bit;
        glEnableVertexAttribArray(location);
    }
    AttributeState& state = m_Attributes[location];
    if (m_CacheValid && state.buffer == buffer && state.kind == kind && state.components == components && state.format == format &&
        state.stride == stride && state.offset == offset)
        return;
    state.buffer = buffer;
    state.kind = kind;
    state.components = components;
    state.format = format;
    state.stride = stride;
    state.offset = offset;
    // The pointer call captures the array buffer bound at that moment, so the bind has to come
    // first.
    BindArrayBuffer(buffer);
    // An unknown format is treated as float, so the call still receives a valid type.
    const GLenum type = format >= 0 && format <= 4 ? m_Translation->vertexComponentType[format] : GLenum(GL_FLOAT);
    const void* pointer = reinterpret_cast<const void*>(offset);
    // Integer attributes need the integer version of the call, since the ordinary one would
    // convert the values to float. If that function is missing they do take the converting path.
    if (kind == 2 && glVertexAttribIPointer != nullptr)
        glVertexAttribIPointer(location, components, type, stride, pointer);
    else
        glVertexAttribPointer(location, components, type, kind == 1 ? GL_TRUE : GL_FALSE, stride, pointer);
}

// Leaves the cached layout in place, so enabling the same data again does not have to describe it
// anew.
void ApiLayerGLES::DisableVertexAttribute(int location)
{
    if (location < 0 || location >= 16)
        return;
    const uint32_t bit = 1u << location;
    if (m_CacheValid && (m_EnabledAttributes & bit) == 0)
        return;
    m_EnabledAttributes &= ~bit;
    glDisableVertexAttribArray(location);
    if (location == kColorAttribute)
        glVertexAttrib4f(kColorAttribute, 1.0f, 1.0f, 1.0f, 1.0f);
}

void ApiLayerGLES::ActiveTexture(int unit)
{
    if (m_CacheValid && m_ActiveUnit == unit)
        return;
    m_ActiveUnit = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

// Works on the active unit, so ActiveTexture must have been called since the last reset. With no
// unit chosen, at -1, nothing happens. An unknown dimension becomes the invalid enum, which GL
// rejects.
void ApiLayerGLES::BindTexture(GLuint texture, int dimension)
{
    const int unit = m_ActiveUnit;
    if (unit < 0 || unit >= 32)
        return;
    if (m_CacheValid && m_BoundTextures[unit] == texture)
        return;
    m_BoundTextures[unit] = texture;
    m_BoundTextureDimensions[unit] = dimension;
    const GLenum target = dimension >= 0 && dimension < 5 ? m_Translation->textureTarget[dimension] : GLenum(kGLInvalidEnum);
    glBindTexture(target, texture);
}

// Leaves the given unit active, which ResetState uses to finish on unit 0.
void ApiLayerGLES::BindTextureOnUnit(int unit, GLuint texture, int dimension)
{
    if (unit < 0 || unit >= 32)
        return;
    ActiveTexture(unit);
    BindTexture(texture, dimension);
}

void ApiLayerGLES::BindSampler(int unit, GLuint sampler)
{
    if (unit < 0 || unit >= 32 || glBindSampler == nullptr || (m_CacheValid && m_BoundSamplers[unit] == sampler))
        return;
    m_BoundSamplers[unit] = sampler;
    glBindSampler(GLuint(unit), sampler);
}

void ApiLayerGLES::BindTexture(int unit, GLuint texture, GLenum target)
{
    if (unit < 0 || unit >= 32)
        return;
    // The unit becomes active even when it holds the texture already: the
    // uploads and parameter calls that follow act on the active unit's texture.
    ActiveTexture(unit);
    if (m_CacheValid && m_BoundTextures[unit] == texture)
        return;
    m_BoundTextures[unit] = texture;
    // Translates the GL target back to the dimension number used by the other overload. Targets
    // other than 3D and cube map are recorded as 2D.
    m_BoundTextureDimensions[unit] = target == GL_TEXTURE_3D ? kTexDim3D : target == GL_TEXTURE_CUBE_MAP ? kTexDimCube : kTexDim2D;
    glBindTexture(target, texture);
}

// For use when a texture is deleted: GL then puts the context's units that held it back to 0, and
// this brings the cache to the same value. It makes no GL call itself.
void ApiLayerGLES::ForgetTexture(GLuint texture)
{
    for (GLuint& bound : m_BoundTextures)
        if (bound == texture)
            bound = 0;
}

// Switching culling off leaves GL's face choice alone. The face is sent again whenever culling
// comes back, because the cached mode has changed by then.
void ApiLayerGLES::ApplyCullMode(int cullMode)
{
    if (m_CacheValid && m_CullMode == cullMode)
        return;
    m_CullMode = cullMode;
    // Any other value (an unknown mode) is remembered and changes nothing.
    if (cullMode == kCullOff)
        DisableCap(kGLCapCullFace);
    else if (cullMode == kCullFront || cullMode == kCullBack)
    {
        EnableCap(kGLCapCullFace);
        glCullFace(cullMode == kCullFront ? GL_FRONT : GL_BACK);
    }
}

// The rectangle is x, y, width and height, compared as raw bytes. ResetState fills the cache with
// -1, a size GL does not accept, so the first real rectangle after it is sent. SetScissor works
// the same way.
void ApiLayerGLES::SetViewport(const int rect[4])
{
    if (m_CacheValid && memcmp(rect, m_Viewport, sizeof(m_Viewport)) == 0)
        return;
    memcpy(m_Viewport, rect, sizeof(m_Viewport));
    glViewport(rect[0], rect[1], rect[2], rect[3]);
}

void ApiLayerGLES::SetScissor(const int rect[4])
{
    if (m_CacheValid && memcmp(rect, m_Scissor, sizeof(m_Scissor)) == 0)
        return;
    memcpy(m_Scissor, rect, sizeof(m_Scissor));
    glScissor(rect[0], rect[1], rect[2], rect[3]);
}

// Entries 0 and 8 both mean that the test passes, so an unset comparison behaves like a disabled
// one.
GLenum ApiLayerGLES::TranslateCompare(int function)
{
    static const GLenum kTable[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return function >= 0 && function < 9 ? kTable[function] : kGLInvalidEnum;
}

GLenum ApiLayerGLES::TranslateBlendFactor(int factor)
{
    static const GLenum kTable[] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
                                    GL_ONE_MINUS_SRC_ALPHA};
    return factor >= 0 && factor < 11 ? kTable[factor] : kGLInvalidEnum;
}

// Operations 0 to 4 are the basic ones. The advanced ones start at kBlendOpAdvancedFirst, and the
// difference is the position in the second table: first plus 2 gives GL_OVERLAY_KHR. That range
// must span no more than the 15 entries listed.
GLenum ApiLayerGLES::TranslateBlendOp(int op)
{
    static const GLenum kBasic[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    static const GLenum kAdvanced[] = {GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR,
                                       GL_COLORDODGE_KHR, GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR,
                                       GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR};
    if (op >= 0 && op < 5)
        return kBasic[op];
    if (op >= kBlendOpAdvancedFirst && op <= kBlendOpAdvancedLast)
        return kAdvanced[op - kBlendOpAdvancedFirst];
    return kGLInvalidEnum;
}

// Covers operations 0 to 7. The plain increment and decrement stop at the limits of the stencil
// range, while the last two entries wrap around.
GLenum ApiLayerGLES::TranslateStencilOp(int op)
{
    static const GLenum kTable[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op >= 0 && op < 8 ? kTable[op] : kGLInvalidEnum;
}

// Topology 2 has no GL primitive here and gives the invalid enum, as does anything outside 0 to 5.
// A draw made with it is rejected by GL.
GLenum ApiLayerGLES::TranslateTopology(int topology)
{
    static const GLenum kTable[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, kGLInvalidEnum, GL_LINES, GL_LINE_STRIP, GL_POINTS};
    return topology >= 0 && topology < 6 ? kTable[topology] : kGLInvalidEnum;
}

// --- Debug output ---

namespace
{
// GL calls this for each message that is not filtered out. It must have GL's calling convention,
// hence GL_APIENTRY, and it has no access to a layer because null is registered as the user
// pointer.
void GL_APIENTRY DebugOutputCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* message, const void*)
{
    PrintConsole("OPENGL DEBUG: %s: %s(%s) %d: %s\n", DebugOutputGLES::SourceText(source), DebugOutputGLES::TypeText(type),
                 DebugOutputGLES::SeverityText(severity), int(id), message != nullptr ? message : "");
}
} // namespace

// Unknown values give an empty string and not null, since the callback passes the result straight
// to a %s. The two functions below do the same.
const char* DebugOutputGLES::SourceText(GLenum source)
{
    switch (source)
    {
    case GL_DEBUG_SOURCE_API: return "OpenGL";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "Windows";
    case GL_DEBUG_SOURCE_SHADER_COMPILER: return "Shader Compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY: return "Third Party";
    case GL_DEBUG_SOURCE_APPLICATION: return "Application";
    case GL_DEBUG_SOURCE_OTHER: return "Other";
    default: return "";
    }
}

const char* DebugOutputGLES::TypeText(GLenum type)
{
    switch (type)
    {
    case GL_DEBUG_TYPE_ERROR: return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "deprecated behavior";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "undefined behavior";
    case GL_DEBUG_TYPE_PORTABILITY: return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE: return "performance";
    case GL_DEBUG_TYPE_OTHER: return "message";
    case GL_DEBUG_TYPE_MARKER: return "marker";
    case GL_DEBUG_TYPE_PUSH_GROUP: return "push group";
    case GL_DEBUG_TYPE_POP_GROUP: return "pop group";
    default: return "";
    }
}

const char* DebugOutputGLES::SeverityText(GLenum severity)
{
    switch (severity)
    {
    case GL_DEBUG_SEVERITY_HIGH: return "high";
    case GL_DEBUG_SEVERITY_MEDIUM: return "medium";
    case GL_DEBUG_SEVERITY_LOW: return "low";
    case GL_DEBUG_SEVERITY_NOTIFICATION: return "notification";
    default: return "";
    }
}

// Does nothing unless both debug functions were loaded. The layer must have its entry points by
// then, which is why Init calls this last.
void DebugOutputGLES::Enable()
{
    ApiLayerGLES& api = *m_Layer;
    if (api.glDebugMessageControl == nullptr || api.glDebugMessageCallback == nullptr)
        return;
    if (api.m_HasSynchronousDebugOutput)
        api.glEnable(GL_DEBUG_OUTPUT);
    // Synchronous delivery makes GL run the callback inside the call that caused the message, so a
    // breakpoint there shows the culprit on the stack.
    api.glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    api.glDebugMessageCallback(&DebugOutputCallback, nullptr);
    // Later filter calls override earlier ones, so everything is switched on first and the noisy
    // kinds are switched off afterwards. In the other order this call would bring them back.
    api.glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    // Pairs of type and severity to silence: low and notification messages of the general kind,
    // and the notices GL sends for each debug group that is opened or closed.
    const GLenum quiet[4][2] = {{GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW},
                                {GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_NOTIFICATION},
                                {GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_SEVERITY_NOTIFICATION},
                                {GL_DEBUG_TYPE_POP_GROUP, GL_DEBUG_SEVERITY_NOTIFICATION}};
    for (const auto& pair : quiet)
        api.glDebugMessageControl(GL_DONT_CARE, pair[0], pair[1], 0, nullptr, GL_FALSE);
}

// Inserts the text into GL's own message stream, so it appears in order among the driver's
// messages. A null text is ignored. The length of -1 tells GL that the text ends with a zero.
void DebugOutputGLES::Log(const char* text)
{
    ApiLayerGLES& api = *m_Layer;
    if (!api.m_HasDebugOutput || api.glDebugMessageInsert == nullptr || text == nullptr)
        return;
    api.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
                             api.m_HasSynchronousDebugOutput ? GL_DEBUG_SEVERITY_NOTIFICATION : GL_DEBUG_SEVERITY_LOW, -1, text);
}

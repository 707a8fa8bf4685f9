// The GL API layer's state cache and call wrappers on Mesa's headless
// context: which GL calls reach the driver, and the GL state they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ConstantBufferCacheGLES.h"
#include "Runtime/Device/GfxDevice/GLES/FramebufferGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

namespace ApiLayerStateTestsFile {
namespace
{
// The calls the wrappers made, by name; the real entry points run behind
// the recording ones unless a test keeps them away from GL.
struct CallLog
{
    // Filled only by the four forwarding recorders; draws and blits go to the lists below.
    std::vector<std::string> calls;
    std::vector<GLenum> modes;
    std::vector<std::vector<GLint>> blits;
    int Count(const std::string& name) const { return int(std::count(calls.begin(), calls.end(), name)); }
} s_Log;

// The driver's entry points, saved by SetUp so the recorders can forward to them.
PFNGLBINDFRAMEBUFFERPROC s_BindFramebuffer;
PFNGLBINDTEXTUREPROC s_BindTexture;
PFNGLBUFFERSUBDATAPROC s_BufferSubData;
PFNGLSTENCILFUNCSEPARATEPROC s_StencilFuncSeparate;

// Logs the call and then makes it, so the GL state still changes and can be queried afterwards.
void RecordBindFramebuffer(GLenum target, GLuint framebuffer)
{
    s_Log.calls.push_back("glBindFramebuffer");
    s_BindFramebuffer(target, framebuffer);
}
void RecordBindTexture(GLenum target, GLuint texture)
{
    s_Log.calls.push_back("glBindTexture");
    s_BindTexture(target, texture);
}
void RecordBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    s_Log.calls.push_back("glBufferSubData");
    s_BufferSubData(target, offset, size, data);
}
void RecordStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask)
{
    s_Log.calls.push_back("glStencilFuncSeparate");
    s_StencilFuncSeparate(face, func, ref, mask);
}
// Kept from GL: only the mode is of interest.
void RecordDrawArrays(GLenum mode, GLint, GLsizei)
{
    s_Log.modes.push_back(mode);
}
// As nothing reaches GL, the draw tests need neither vertex data nor a real program.
void RecordDrawElements(GLenum mode, GLsizei, GLenum, const void*)
{
    s_Log.modes.push_back(mode);
}
void RecordBlit(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1, GLbitfield mask, GLenum filter)
{
    // Stored in argument order: source corners 0..3, destination corners 4..7, the mask at 8 and
    // the filter at 9. The tests rely on these positions.
    s_Log.blits.push_back({sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, GLint(mask), GLint(filter)});
}

GLint Integer(ApiLayerGLES& api, GLenum name)
{
    // A failed query leaves the variable untouched, so -1 shows up as a mismatch instead of a
    // plausible 0.
    GLint value = -1;
    api.glGetIntegerv(name, &value);
    return value;
}

class ApiLayerStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        m_Surface = CreateHeadlessGLSurface(32, 16, 3, error);
        ASSERT_NE(m_Surface, nullptr) << "no headless OpenGL ES context: " << error;
        // Init has to come before the hooks below: it fills in the entry points they save and
        // replace. The layer keeps following m_Caps, which the blit test uses to switch a feature
        // off and on.
        m_Api.Init(kGLLevelESLatest, kGLLevelESLatest, m_Caps);
        // The log is global and outlives a test, so it starts empty here.
        s_Log = CallLog();
        // The originals are saved before the recorders take their place. In the other order a
        // recorder would save itself and call itself without end.
        s_BindFramebuffer = m_Api.glBindFramebuffer;
        s_BindTexture = m_Api.glBindTexture;
        s_BufferSubData = m_Api.glBufferSubData;
        s_StencilFuncSeparate = m_Api.glStencilFuncSeparate;
        m_Api.glBindFramebuffer = &RecordBindFramebuffer;
        m_Api.glBindTexture = &RecordBindTexture;
        m_Api.glBufferSubData = &RecordBufferSubData;
        m_Api.glStencilFuncSeparate = &RecordStencilFuncSeparate;
    }
    void TearDown() override
    {
        // The context records hold GL objects, so they go while the surface and its context still
        // exist.
        m_Contexts.Destroy(m_Api);
        // TearDown also runs when SetUp stopped at its assertion, and then there is no surface.
        if (m_Surface != nullptr)
            DestroyGLSurface(m_Surface);
        // m_Api dies with the fixture, so the global pointer to the current layer must not keep
        // pointing at it.
        SetCurrentApiLayerGLES(nullptr);
    }

    // Callback through which the context map makes a framebuffer manager for a new record; the
    // user pointer is not needed.
    static FramebufferManagerGLES* MakeFramebuffers(ApiLayerGLES& api, void*)
    {
        return new FramebufferManagerGLES(api, nullptr, nullptr);
    }

    GLSurface* m_Surface = nullptr;
    GfxDeviceCaps m_Caps;
    ApiLayerGLES m_Api;
    ContextStateMapGLES m_Contexts{&ApiLayerStateTest::MakeFramebuffers, nullptr};
};

TEST_F(ApiLayerStateTest, AfterAResetRedundantBindingsReachNoDriver)
{
    m_Api.ResetState();
    // The reset makes GL calls of its own, so the log is cleared after it.
    s_Log = CallLog();
    // After the reset both bindings are known to be 0, so binding 0 again for drawing and reading
    // is filtered out.
    m_Api.BindFramebuffer(0, 0);
    m_Api.BindFramebuffer(1, 0);
    EXPECT_EQ(s_Log.Count("glBindFramebuffer"), 0);

    GLuint texture = 0;
    m_Api.glGenTextures(1, &texture);
    m_Api.BindTextureOnUnit(0, texture, kTexDim2D);
    EXPECT_EQ(s_Log.Count("glBindTexture"), 1);
    // The cache compares the name only: another dimension on the same unit
    // issues nothing.
    m_Api.BindTextureOnUnit(0, texture, kTexDimCube);
    EXPECT_EQ(s_Log.Count("glBindTexture"), 1);
    // Units are cached separately: the texture is bound on unit 0, yet unit 1 needs its own call.
    m_Api.BindTextureOnUnit(1, texture, kTexDim2D);
    EXPECT_EQ(s_Log.Count("glBindTexture"), 2);
    // An invalidated cache sends every call again.
    m_Api.InvalidateCache();
    m_Api.BindTextureOnUnit(1, texture, kTexDim2D);
    EXPECT_EQ(s_Log.Count("glBindTexture"), 3);
    m_Api.glDeleteTextures(1, &texture);
}

TEST_F(ApiLayerStateTest, ResetLeavesTheDocumentedGLState)
{
    // Activating a context makes its record and resets the state, so the tables below check the
    // reset without calling it.
    ContextStateMapGLES::Record* record = m_Api.ActivateContext(m_Contexts, m_Surface->GetContextKey());
    ASSERT_NE(record, nullptr);
    const struct
    {
        const char* name;
        GLenum query;
        GLint expected;
    } kCases[] = {
        {"depth function", GL_DEPTH_FUNC, GL_NEVER},
        {"depth writes", GL_DEPTH_WRITEMASK, GL_FALSE},
        {"blend source", GL_BLEND_SRC_RGB, GL_ONE},
        {"blend destination alpha", GL_BLEND_DST_ALPHA, GL_ZERO},
        {"blend equation", GL_BLEND_EQUATION_ALPHA, GL_FUNC_ADD},
        {"stencil function", GL_STENCIL_BACK_FUNC, GL_ALWAYS},
        {"stencil read mask", GL_STENCIL_VALUE_MASK, 255},
        {"stencil write mask", GL_STENCIL_WRITEMASK, 255},
        {"cull face", GL_CULL_FACE_MODE, GL_BACK},
        {"front face", GL_FRONT_FACE, GL_CW},
        {"program", GL_CURRENT_PROGRAM, 0},
        {"active unit", GL_ACTIVE_TEXTURE, GL_TEXTURE0},
        {"texture of unit 0", GL_TEXTURE_BINDING_2D, 0},
        {"unpack alignment", GL_UNPACK_ALIGNMENT, 1},
        {"draw framebuffer", GL_DRAW_FRAMEBUFFER_BINDING, 0},
        {"read framebuffer", GL_READ_FRAMEBUFFER_BINDING, 0},
        {"array buffer", GL_ARRAY_BUFFER_BINDING, 0},
        {"sampler of unit 0", GL_SAMPLER_BINDING, 0},
        {"vertex array", GL_VERTEX_ARRAY_BINDING, GLint(record->vertexArray)},
    };
    // These values come from GL itself, not from the cache.
    for (const auto& c : kCases)
        EXPECT_EQ(Integer(m_Api, c.query), c.expected) << c.name;
    const struct
    {
        GLenum cap;
        bool enabled;
    } kCaps[] = {{GL_DEPTH_TEST, false}, {GL_BLEND, false}, {GL_STENCIL_TEST, false}, {GL_SCISSOR_TEST, false},
                 {GL_POLYGON_OFFSET_FILL, false}, {GL_DITHER, true}, {GL_CULL_FACE, true}};
    for (const auto& c : kCaps)
    {
        EXPECT_EQ(m_Api.glIsEnabled(c.cap) == GL_TRUE, c.enabled) << std::hex << c.cap;
    }
    // The cache has to agree with what GL reported above.
    EXPECT_TRUE(m_Api.IsCapEnabled(kGLCapDither));
    EXPECT_FALSE(m_Api.IsCapEnabled(kGLCapBlend));
    EXPECT_TRUE(m_Api.IsCacheValid());
    // Also shows that neither the reset nor the queries used a name this context rejects.
    EXPECT_EQ(m_Api.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ApiLayerStateTest, ContextsAreKeptByKeyAndTheMasterKeyFindsTheFirst)
{
    const void* first = m_Surface->GetContextKey();
    // Only its address matters: it is a second key that differs from the surface's.
    int other = 0;
    ContextStateMapGLES::Record* a = m_Api.ActivateContext(m_Contexts, first);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->framebuffers, nullptr);
    // A vertex array is made exactly when the context supports them.
    EXPECT_EQ(a->vertexArray != 0, m_Caps.gles.useVertexArrayObjects);
    // A second key gets a record of its own (the same GL context here).
    ContextStateMapGLES::Record* b = m_Api.ActivateContext(m_Contexts, &other);
    EXPECT_NE(a, b);
    EXPECT_EQ(m_Contexts.GetRecordCount(), 2);
    // The static getters follow the record activated last, which is b here and a after the master
    // key.
    EXPECT_EQ(ApiLayerGLES::GetCurrentFramebufferManager(m_Contexts), b->framebuffers);
    EXPECT_EQ(m_Contexts.GetFirst(), a);
    EXPECT_EQ(m_Contexts.GetFirstKey(), first);
    // Key 1: the master context.
    EXPECT_EQ(m_Api.ActivateContext(m_Contexts, reinterpret_cast<const void*>(uintptr_t(1))), a);
    EXPECT_EQ(ApiLayerGLES::GetCurrentVertexArray(m_Contexts), a->vertexArray);
    // The same key again: the same record, the state reset.
    m_Api.EnableCap(kGLCapBlend);
    EXPECT_EQ(m_Api.ActivateContext(m_Contexts, first), a);
    EXPECT_FALSE(m_Api.IsCapEnabled(kGLCapBlend));
    // Forgets which context is current but keeps the records, so they can be activated again.
    m_Api.InvalidateContexts(m_Contexts);
    EXPECT_EQ(m_Contexts.GetCurrent(), nullptr);
    EXPECT_EQ(m_Contexts.GetCurrentKey(), nullptr);
    EXPECT_EQ(m_Contexts.GetRecordCount(), 2);
    // TearDown calls Destroy once more, which then meets an empty map.
    m_Contexts.Destroy(m_Api);
    EXPECT_EQ(m_Contexts.GetRecordCount(), 0);
}

TEST_F(ApiLayerStateTest, ReadBindingsAreTheirOwnOnlyWithSeparateTargets)
{
    ASSERT_TRUE(m_Caps.gles.hasSeparateReadDrawFramebuffers);
    m_Api.ResetState();
    GLuint framebuffer = 0;
    m_Api.glGenFramebuffers(1, &framebuffer);
    // Target 1 is reading and 0 is drawing; with separate targets only the read side changes.
    m_Api.BindFramebuffer(1, framebuffer);
    EXPECT_EQ(m_Api.GetFramebufferBinding(1), framebuffer);
    EXPECT_EQ(m_Api.GetFramebufferBinding(0), 0u);
    EXPECT_EQ(Integer(m_Api, GL_READ_FRAMEBUFFER_BINDING), GLint(framebuffer));
    EXPECT_EQ(Integer(m_Api, GL_DRAW_FRAMEBUFFER_BINDING), 0);
    // The name is passed by reference and overwritten with the invalid marker, so a stale name
    // cannot be used by accident.
    m_Api.DeleteFramebuffer(framebuffer);
    EXPECT_EQ(framebuffer, kGLInvalidName);
    EXPECT_EQ(m_Api.GetFramebufferBinding(1), 0u) << "a deleted framebuffer leaves its binding";

    // An OpenGL ES 2 context has one framebuffer binding for both.
    GfxDeviceCaps es2Caps;
    // A second layer with its own capabilities on the same GL context; only the requested level
    // differs.
    ApiLayerGLES es2;
    es2.Init(kGLLevelES20, kGLLevelES20, es2Caps);
    // Whether the level still separates the targets depends on the context, and the checks below
    // hold only where it does not.
    if (es2Caps.gles.hasSeparateReadDrawFramebuffers)
        GTEST_SKIP() << "this ES 2 level reads and draws separately";
    es2.ResetState();
    es2.glGenFramebuffers(1, &framebuffer);
    es2.BindFramebuffer(1, framebuffer);
    // Binding for reading has to show up on the draw side too, in the cache as well as in GL.
    EXPECT_EQ(es2.GetFramebufferBinding(0), framebuffer);
    EXPECT_EQ(es2.GetFramebufferBinding(1), framebuffer);
    EXPECT_EQ(Integer(es2, GL_FRAMEBUFFER_BINDING), GLint(framebuffer));
    es2.DeleteFramebuffer(framebuffer);
}

TEST_F(ApiLayerStateTest, DeletingABufferUnbindsItEverywhereFirst)
{
    m_Api.ResetState();
    const uint8_t bytes[64] = {};
    GLuint buffer = m_Api.CreateBuffer(sizeof bytes, bytes, GL_DYNAMIC_DRAW);
    ASSERT_NE(buffer, 0u);
    // Three kinds of binding at once: uniform slot 3, the array target and storage slot 1.
    // DeleteBuffer has to clear them all.
    m_Api.BindUniformBuffer(3, buffer);
    m_Api.BindArrayBuffer(buffer);
    m_Api.BindShaderStorageBuffer(1, buffer);
    GLint bound = 0;
    m_Api.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 3, &bound);
    ASSERT_EQ(bound, GLint(buffer));
    // Kept because DeleteBuffer overwrites the variable it is given.
    const GLuint name = buffer;
    m_Api.DeleteBuffer(buffer);
    EXPECT_EQ(buffer, kGLInvalidName);
    // GL is asked first and the cache further down. Should the two differ, a later bind of 0 could
    // be skipped while GL still held something else.
    m_Api.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 3, &bound);
    EXPECT_EQ(bound, 0);
    m_Api.glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 1, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(Integer(m_Api, GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(m_Api.GetUniformBufferBinding(3), 0u);
    EXPECT_EQ(m_Api.GetBufferBinding(kGLBufferArray), 0u);
    EXPECT_NE(name, 0u);
    // Names 0 and the deleted marker are ignored.
    GLuint none = 0;
    m_Api.DeleteBuffer(none);
    // By now buffer holds the invalid marker, so this is a second delete of the same variable.
    m_Api.DeleteBuffer(buffer);
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(m_Api.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ApiLayerStateTest, BufferUpdatesGoThroughTheUploadTargetAndCopiesReadTheirSource)
{
    m_Api.ResetState();
    const float source[4] = {1, 2, 3, 4};
    GLuint from = m_Api.CreateBuffer(sizeof source, source, GL_STATIC_DRAW);
    GLuint to = m_Api.CreateBuffer(sizeof source, nullptr, GL_DYNAMIC_DRAW);
    // Copies 8 bytes from offset 4 to offset 0, so the target starts with 2, 3. The update at byte
    // 8 then makes the third float 9. The fourth is never written and so is not checked.
    m_Api.CopyBufferSubData(from, to, 4, 0, 8);
    const float later[1] = {9};
    m_Api.BufferSubData(to, 8, sizeof later, later);
    const float* mapped = static_cast<const float*>(m_Api.MapBufferRange(to, 0, sizeof source, GL_MAP_READ_BIT));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped[0], 2.0f);
    EXPECT_EQ(mapped[1], 3.0f);
    EXPECT_EQ(mapped[2], 9.0f);
    // The pointer in mapped is invalid from here on.
    m_Api.UnmapBuffer(to);
    // Both buffers stay bound after use: the source on the copy-read target, the destination on
    // the upload target.
    EXPECT_EQ(m_Api.GetBufferBinding(kGLBufferCopyRead), from);
    EXPECT_EQ(m_Api.GetBufferBinding(m_Api.GetUploadBufferTarget()), to);
    m_Api.DeleteBuffer(from);
    m_Api.DeleteBuffer(to);
    EXPECT_EQ(m_Api.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ApiLayerStateTest, ATessellationProgramDrawsPatchesWhateverTheTopology)
{
    m_Api.ResetState();
    // Replaced after the reset and in this test only; the other tests do not draw.
    m_Api.glDrawArrays = &RecordDrawArrays;
    m_Api.glDrawElements = &RecordDrawElements;
    // Drawn before a tessellation program is in use, so the topology decides: lines stay GL_LINES.
    m_Api.DrawArrays(kPrimitiveLines, 0, 4, 1);
    // The second argument marks the program as tessellating. The number 7 is just a name, as no
    // program is created here.
    m_Api.UseProgram(7, true);
    m_Api.DrawArrays(kPrimitiveTriangles, 0, 3, 1);
    m_Api.DrawElements(kPrimitiveTriangleStrip, 0, 6, 0, 1);
    EXPECT_EQ(s_Log.modes, (std::vector<GLenum>{GL_LINES, GL_PATCHES, GL_PATCHES}));
    // With the cache invalid, the last UseProgram is not filtered out as redundant, and the empty
    // function keeps it away from GL.
    m_Api.InvalidateCache();
    m_Api.glUseProgram = [](GLuint) {};
    m_Api.UseProgram(0, false);
}

TEST_F(ApiLayerStateTest, AScaledBlitFromAMultisampledFramebufferResolvesThroughTheIntermediate)
{
    ASSERT_TRUE(m_Caps.hasMultiSample);
    m_Api.ResetState();
    // The multisampled source, the destination and the intermediate, in the order BlitFramebuffer
    // takes them.
    GLuint framebuffers[3] = {};
    m_Api.glGenFramebuffers(3, framebuffers);
    GLuint samples4 = m_Api.CreateRenderbuffer(4, GL_RGBA8, 16, 16);
    m_Api.BindFramebuffer(framebuffers[0]);
    // Attaches to the framebuffer bound just before, so these two lines belong together.
    m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, samples4);
    // Gives the later check of restored bindings a known value of 0.
    m_Api.BindFramebuffer(0);
    // The destination and the intermediate have no attachments, so a real blit would fail;
    // recording is enough.
    m_Api.glBlitFramebuffer = &RecordBlit;
    const int from[4] = {0, 0, 16, 16};
    // The rectangles are x, y, width, height, while GL takes corners: {2, 2, 8, 8} is recorded as
    // 2, 2, 10, 10.
    const int to[4] = {2, 2, 8, 8};
    // Forces the path in two steps whatever the context supports.
    m_Caps.gles.hasBlitScaled = false;
    m_Api.BlitFramebuffer(framebuffers[0], framebuffers[1], framebuffers[2], from, to, 0);
    ASSERT_EQ(s_Log.blits.size(), 2u);
    // GL resolves multisampled content only between equal rectangles, so the first blit keeps the
    // size and uses GL_NEAREST. The second one scales the resolved copy with GL_LINEAR.
    EXPECT_EQ(s_Log.blits[0], (std::vector<GLint>{0, 0, 16, 16, 0, 0, 16, 16, GL_COLOR_BUFFER_BIT, GL_NEAREST}));
    EXPECT_EQ(s_Log.blits[1], (std::vector<GLint>{0, 0, 16, 16, 2, 2, 10, 10, GL_COLOR_BUFFER_BIT, GL_LINEAR}));
    EXPECT_EQ(m_Api.GetFramebufferBinding(0), 0u) << "both bindings restored";
    EXPECT_EQ(m_Api.GetFramebufferBinding(1), 0u);

    // The same size, or a scaled blit the context can do: one blit.
    s_Log.blits.clear();
    // The last argument selects the plane: 0 is colour and 2 is stencil. GL allows only GL_NEAREST
    // for stencil.
    m_Api.BlitFramebuffer(framebuffers[0], framebuffers[1], framebuffers[2], from, from, 2);
    ASSERT_EQ(s_Log.blits.size(), 1u);
    EXPECT_EQ(s_Log.blits[0][8], GLint(GL_STENCIL_BUFFER_BIT));
    EXPECT_EQ(s_Log.blits[0][9], GLint(GL_NEAREST));
    s_Log.blits.clear();
    // Now the context claims it can scale while resolving, so the intermediate is not needed.
    m_Caps.gles.hasBlitScaled = true;
    m_Api.BlitFramebuffer(framebuffers[0], framebuffers[1], framebuffers[2], from, to, 0);
    ASSERT_EQ(s_Log.blits.size(), 1u);
    EXPECT_EQ(s_Log.blits[0][9], GLint(0x90BA)) << "the scaled resolve filter";
    // Resolving blits the whole rectangle onto itself.
    s_Log.blits.clear();
    m_Api.ResolveFramebuffer(framebuffers[0], framebuffers[1], 16, 16, 0);
    ASSERT_EQ(s_Log.blits.size(), 1u);
    EXPECT_EQ(s_Log.blits[0], (std::vector<GLint>{0, 0, 16, 16, 0, 0, 16, 16, GL_COLOR_BUFFER_BIT, GL_NEAREST}));
    m_Api.DeleteRenderbuffer(samples4);
    // Taken by reference, because DeleteFramebuffer writes the invalid marker back.
    for (GLuint& framebuffer : framebuffers)
        m_Api.DeleteFramebuffer(framebuffer);
}

TEST_F(ApiLayerStateTest, AStencilStateAppliesOnceForItsReference)
{
    m_Api.ResetState();
    s_Log = CallLog();
    StencilStateGLES state;
    state.enabled = true;
    state.funcFront = GL_EQUAL;
    state.writeMask = 0x0F;
    m_Api.ApplyStencilState(&state, 3);
    // Two calls, one for front faces and one for back faces. Without two-sided stencil the
    // separate entry point is not used at all.
    EXPECT_EQ(s_Log.Count("glStencilFuncSeparate"), m_Caps.hasTwoSidedStencil ? 2 : 0);
    m_Api.ApplyStencilState(&state, 3);
    EXPECT_EQ(s_Log.Count("glStencilFuncSeparate"), m_Caps.hasTwoSidedStencil ? 2 : 0) << "the same state and reference";
    // The reference is part of what is compared: the same state with 4 instead of 3 has to be sent
    // again.
    m_Api.ApplyStencilState(&state, 4);
    EXPECT_EQ(Integer(m_Api, GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(Integer(m_Api, GL_STENCIL_REF), 4);
    EXPECT_EQ(Integer(m_Api, GL_STENCIL_WRITEMASK), 0x0F);
    EXPECT_TRUE(m_Api.glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(ApiLayerStateTest, ConstantBuffersUploadOnlyChangedBytesAndBindThroughTheLayer)
{
    m_Api.ResetState();
    ConstantBufferCacheGLES cache(m_Api);
    cache.FindOrCreate(5, 32);
    // Asking again with the same name and size finds the existing entry, so the count stays at 1.
    cache.FindOrCreate(5, 32);
    ASSERT_EQ(cache.GetCount(), 1);
    // The second argument is the binding slot: after the commit the buffer is bound to uniform
    // slot 2.
    const int index = cache.FindIndex(5, 2, 32);
    ASSERT_EQ(index, 0);
    cache.Commit();
    EXPECT_EQ(s_Log.Count("glBufferSubData"), 1) << "a new buffer is dirty";
    EXPECT_EQ(m_Api.GetUniformBufferBinding(2), cache.GetBuffer(0));
    // Unchanged bytes, four or more at a time, leave the entry clean.
    const float zero[2] = {};
    // A new entry holds zeros, so writing zeros at bytes 0..3 and 8..15 changes nothing.
    cache.Update(index, 0, zero, 4);
    cache.Update(index, 8, zero, 8);
    EXPECT_FALSE(cache.IsDirty(index));
    cache.Commit();
    EXPECT_EQ(s_Log.Count("glBufferSubData"), 1);
    const float one = 1.0f;
    // Bytes 4..7 go from 0 to 1.0, which marks the entry dirty and costs one more upload at the
    // next commit.
    cache.Update(index, 4, &one, 4);
    EXPECT_TRUE(cache.IsDirty(index));
    cache.Commit();
    EXPECT_EQ(s_Log.Count("glBufferSubData"), 2);
    // Destroy deletes the buffers through the layer, which is how slot 2 becomes free in its cache
    // as well.
    cache.Destroy();
    EXPECT_EQ(m_Api.GetUniformBufferBinding(2), 0u) << "a deleted buffer leaves its binding";
}
} // namespace
} // namespace ApiLayerStateTestsFile

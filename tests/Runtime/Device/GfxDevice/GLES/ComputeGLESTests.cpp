/*
 * Runs compute kernels written as GLSL ES source through the GLES graphics device and checks what
 * comes back: reflected bindings, buffer contents, image pixels, reports and memory barriers. The
 * fixture creates a device on a small harness, and its helpers compile a program, resolve its
 * resources into shared lists, and look up or set loose uniforms from those lists. A typical test
 * compiles, resolves, uploads uniforms, binds resources, dispatches and reads a buffer back, so
 * the resolve has to come before anything that uses a reflected bind point. The last test needs no
 * device: it drives the barrier tracker alone with a recording function in place of the GL entry
 * point.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/ComputeGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace ComputeGLESTestsFile
{
// Property names for the device without the shader system: ids in order of
// first use, from 1.
std::map<std::string, int32_t> s_Names;
// The map lives as long as the process and is not cleared between tests, so the id of a name
// depends on which tests ran before. Expectations therefore compare against Id("...") and not
// against literal numbers.
int32_t InternForTest(const char* name)
{
    const auto found = s_Names.find(name);
    if (found != s_Names.end())
        return found->second;
    // The size is read before the insertion: with two names stored, the third gets id 3. Nothing
    // is erased from the map, so ids stay unique, and 0 is never handed out.
    const int32_t id = static_cast<int32_t>(s_Names.size()) + 1;
    s_Names.emplace(name, id);
    return id;
}
int32_t Id(const char* name)
{
    return InternForTest(name);
}

// Each input enters the result as a separate term, so a value that fails to arrive shifts the
// output by a recognisable amount. The block Params holds one float, and _Offsets and _Step are
// read only in their second component, which catches uploads that handle just the first.
const char* const kScaleKernel = R"(#version 310 es
layout(local_size_x = 4) in;
uniform float _Scale;
uniform vec2 _Offsets[2];
uniform ivec2 _Step;
layout(std140) uniform Params { float _Add; };
layout(std430, binding = 3) buffer Result { float values[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    values[i] = values[i] * _Scale + _Offsets[1].y + _Add + float(_Step.y) * float(i);
}
)";

// A buffer with its counter, named as the cross-compiler names it.
const char* const kCounterKernel = R"(#version 310 es
layout(local_size_x = 1) in;
layout(std430, binding = 2) buffer Result { uint values[]; };
layout(binding = 1, offset = 0) uniform atomic_uint Result_counter;
void main() { values[atomicCounterIncrement(Result_counter)] = 7u; }
)";

// Copies the uniform straight into element 0, so reading 16 bytes back shows exactly what the
// program's _Color holds.
const char* const kVectorKernel = R"(#version 310 es
layout(local_size_x = 1) in;
uniform vec4 _Color;
layout(std430, binding = 0) buffer Result { vec4 values[]; };
void main() { values[0] = _Color; }
)";

// Alpha depends on the texel position, from 0 at (0,0) to 6/8 at (3,3) on a 4x4 image, so a
// missing or misplaced write shows up in the readback.
const char* const kImageKernel = R"(#version 310 es
layout(local_size_x = 2, local_size_y = 2) in;
uniform vec4 _Fill;
layout(rgba8, binding = 2) writeonly uniform highp image2D _Target;
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    imageStore(_Target, p, vec4(_Fill.rgb, float(p.x + p.y) / 8.0));
}
)";

// The coordinate 0.5 is the border between the two texels of a 2x1 texture, which makes the filter
// visible: linear gives the mean of both, nearest picks texel floor(0.5 * 2) = 1.
const char* const kSampleKernel = R"(#version 310 es
layout(local_size_x = 1) in;
layout(binding = 1) uniform highp sampler2D _Source;
layout(std430, binding = 0) buffer Result { vec4 values[]; };
void main() { values[0] = textureLod(_Source, vec2(0.5, 0.5), 0.0); }
)";

// Indirect draw arguments: no vertices, one instance.
const char* const kArgumentsKernel = R"(#version 310 es
layout(local_size_x = 1) in;
layout(std430, binding = 0) buffer Arguments { uint values[]; };
void main() { values[0] = 0u; values[1] = 1u; values[2] = 0u; values[3] = 0u; }
)";

// Holds the device and the lists that a resolve fills. Programs and buffers made through the
// helpers are recorded here and released in TearDown; whatever a test creates directly on the
// device, such as textures and constant buffers, it has to release itself.
class ComputeGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Harness.Create(16, 16, error)) << error;
        m_Device = m_Harness.device;
        ASSERT_TRUE(gGraphicsCaps.hasComputeShaders) << "Mesa's OpenGL ES 3.2 runs compute";
        ASSERT_NE(m_Device->GetApi().glDispatchCompute, nullptr);
        // Names become ids while a program is being resolved, so the interner has to be in place
        // before the first Resolve, and it must be the same function that Id uses or no lookup
        // would match.
        SetShaderPropertyNameInterner(&InternForTest);
    }
    // GoogleTest runs this even when SetUp stopped at a failed assertion. m_Device may then still
    // be null, but both lists are empty, so neither loop touches it.
    void TearDown() override
    {
        for (void*& program : m_Programs)
            m_Device->DestroyComputeProgram(program);
        for (ComputeBufferID id : m_Buffers)
            m_Device->DestroyComputeBuffer(id);
        SetShaderPropertyNameInterner(nullptr);
    }

    // Passes the source length without the terminating zero. The check is an EXPECT because ASSERT
    // macros cannot be used in a function that returns a value, so after a failed compile the test
    // goes on with null, and null is also recorded for TearDown.
    void* Program(const char* source)
    {
        void* program = m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), strlen(source));
        EXPECT_NE(program, nullptr);
        m_Programs.push_back(program);
        return program;
    }
    // Creates a buffer of count * stride bytes, for example Buffer(8, 4) for eight floats. Id and
    // storage come from two separate device calls, and the id is only usable as a buffer after the
    // second.
    ComputeBufferID Buffer(int count, int stride, uint32_t flags = 0)
    {
        const ComputeBufferID id = m_Device->CreateComputeBufferID();
        m_Device->CreateComputeBuffer(id, count, stride, flags);
        m_Buffers.push_back(id);
        return id;
    }
    // Passes false for merging, so the three lists are rebuilt from the program alone. Pointers
    // obtained from Loose point into m_Loose and must not be kept across another call.
    void Resolve(void* program)
    {
        m_Device->ResolveComputeProgramResources(program, m_Kernel, m_ConstantBuffers, m_Loose, false);
    }
    // Returns null for a name that is not a loose uniform, which includes members of uniform
    // blocks such as _Add.
    const ComputeShaderParam* Loose(const char* name) const
    {
        for (const ComputeShaderParam& param : m_Loose)
            if (param.name == Id(name))
                return &param;
        return nullptr;
    }
    // T is deduced as the whole array type when an array is passed, so sizeof(T) is the full byte
    // count: a float[4] sends 16 bytes. A decayed pointer would send the size of the pointer
    // instead. A failed assertion leaves only this helper, not the calling test.
    template <typename T> void Set(void* program, const char* name, const T& value)
    {
        const ComputeShaderParam* param = Loose(name);
        ASSERT_NE(param, nullptr) << name;
        m_Device->SetComputeUniform(program, *param, sizeof(T), &value);
    }

    // Declared first and so destroyed last among the members, after TearDown has released the
    // programs and buffers through m_Device.
    GLESDeviceHarness m_Harness;
    GfxDeviceGLES* m_Device = nullptr;
    std::vector<void*> m_Programs;
    std::vector<ComputeBufferID> m_Buffers;
    ComputeShaderKernel m_Kernel;
    std::vector<ComputeShaderCB> m_ConstantBuffers;
    std::vector<ComputeShaderParam> m_Loose;
};

TEST_F(ComputeGLESTest, ResolvingDescribesTheProgramsValuesBlocksAndBuffers)
{
    void* program = Program(kScaleKernel);
    Resolve(program);

    struct Expected
    {
        const char* name;
        int type, arraySize, rows, columns;
    };
    // Vectors are described as one column with a row per component, so vec2 _Offsets[2] gives
    // arraySize 2, rowCount 2 and colCount 1. GL reports an array uniform as "_Offsets[0]"; the
    // lookup by plain name requires that the suffix is gone by the time the name is interned.
    const Expected kLoose[] = {
        {"_Scale", kComputeParamFloat, 1, 1, 1},
        {"_Offsets", kComputeParamFloat, 2, 2, 1},
        {"_Step", kComputeParamInt, 1, 2, 1},
    };
    // Three and not four: _Add belongs to the Params block and must not appear among the loose
    // values as well.
    EXPECT_EQ(m_Loose.size(), 3u);
    for (const Expected& expected : kLoose)
    {
        const ComputeShaderParam* param = Loose(expected.name);
        ASSERT_NE(param, nullptr) << expected.name;
        EXPECT_EQ(param->type, expected.type) << expected.name;
        EXPECT_EQ(param->arraySize, expected.arraySize) << expected.name;
        EXPECT_EQ(param->rowCount, expected.rows) << expected.name;
        EXPECT_EQ(param->colCount, expected.columns) << expected.name;
        EXPECT_GE(param->offset, 0) << expected.name << ": a loose value keeps its location";
    }

    ASSERT_EQ(m_ConstantBuffers.size(), 1u);
    EXPECT_EQ(m_ConstantBuffers[0].name, Id("Params"));
    // The block has a single 4-byte float, but its std140 size is expected rounded up to 16 bytes.
    // Code that uploads the block has to supply that many.
    EXPECT_EQ(m_ConstantBuffers[0].byteSize, 16);
    ASSERT_EQ(m_ConstantBuffers[0].params.size(), 1u);
    EXPECT_EQ(m_ConstantBuffers[0].params[0].name, Id("_Add"));
    EXPECT_EQ(m_ConstantBuffers[0].params[0].offset, 0);
    ASSERT_EQ(m_Kernel.cbs.size(), 1u);
    EXPECT_EQ(m_Kernel.cbs[0].name, Id("Params"));

    // A storage buffer is listed in inBuffers even though the kernel writes it; outBuffers
    // receives the images. Tests that bind a result buffer therefore read its bind point from
    // inBuffers.
    ASSERT_EQ(m_Kernel.inBuffers.size(), 1u);
    EXPECT_EQ(m_Kernel.inBuffers[0].name, Id("Result"));
    EXPECT_EQ(m_Kernel.inBuffers[0].bindPoint, 3);
    EXPECT_EQ(m_Kernel.inBuffers[0].secondaryBindPoint, -1) << "no counter";
    EXPECT_TRUE(m_Kernel.textures.empty());
    EXPECT_TRUE(m_Kernel.outBuffers.empty());

    // A second resolve starts over rather than appending.
    Resolve(program);
    EXPECT_EQ(m_Loose.size(), 3u);
    EXPECT_EQ(m_ConstantBuffers.size(), 1u);
    EXPECT_EQ(m_Kernel.inBuffers.size(), 1u);
}

// A buffer's counter is found through the uniform's counter buffer, read
// with a query the device accepts.
TEST_F(ComputeGLESTest, ABuffersCounterIsResolvedToItsBindingWithoutAGLError)
{
    ApiLayerGLES& api = m_Device->GetApi();
    // glGetError hands out one recorded error per call, so it is called until none is left.
    // Otherwise an error from the device's creation would be blamed on the resolve below.
    while (api.glGetError() != GL_NO_ERROR)
    {
    }
    void* program = Program(kCounterKernel);
    Resolve(program);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
    ASSERT_EQ(m_Kernel.inBuffers.size(), 1u);
    EXPECT_EQ(m_Kernel.inBuffers[0].name, Id("Result"));
    EXPECT_EQ(m_Kernel.inBuffers[0].bindPoint, 2);
    // The buffer sits at 2 and its counter at 1, so mixing up the two kinds of binding point
    // cannot pass unnoticed.
    EXPECT_EQ(m_Kernel.inBuffers[0].secondaryBindPoint, 1) << "the counter's binding";
}

TEST_F(ComputeGLESTest, AKernelWritesABufferWithItsUniformsAndConstantBuffer)
{
    void* program = Program(kScaleKernel);
    Resolve(program);
    const ComputeBufferID result = Buffer(8, 4);
    const float start[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    m_Device->SetComputeBufferData(result, start, sizeof(start));

    Set(program, "_Scale", 2.0f);
    // The array is two packed vec2 values, so _Offsets[1].y is the fourth float. The other three
    // are zero, and reading the wrong element would lose the 0.5.
    const float offsets[4] = {0.0f, 0.0f, 0.0f, 0.5f};
    Set(program, "_Offsets", offsets);
    const int32_t step[2] = {0, 10};
    Set(program, "_Step", step);

    void* cb = nullptr;
    // The size comes from the resolved block, and the params array below holds 16 bytes to match
    // it. If the block grows, that array has to grow too, since the update is told to take this
    // many bytes from it.
    const uint32_t size = static_cast<uint32_t>(m_ConstantBuffers[0].byteSize);
    m_Device->CreateComputeConstantBuffers(1, &size, &cb);
    ASSERT_NE(cb, nullptr);
    const float params[4] = {100.0f, 0, 0, 0};
    const uint32_t offset = 0;
    const int32_t binding = m_Kernel.cbs[0].bindPoint;
    m_Device->UpdateComputeConstantBuffers(1, &cb, 1u, reinterpret_cast<const uint8_t*>(params), &size, &offset, &binding);

    ComputeBufferBinding out;
    out.resource = result;
    out.bindPoint = m_Kernel.inBuffers[0].bindPoint;
    m_Device->UpdateComputeResources(0, nullptr, 0, nullptr, 0, nullptr, 1, &out);
    // Two groups of four invocations cover the eight elements exactly.
    m_Device->DispatchComputeProgram(program, 2, 1, 1);

    float values[8] = {};
    m_Device->GetComputeBufferData(result, values, sizeof(values));
    // For i = 3 the kernel computes 4 * 2 + 0.5 + 100 + 10 * 3 = 138.5.
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(values[i], start[i] * 2.0f + 0.5f + 100.0f + 10.0f * i) << i;
    m_Device->DestroyComputeConstantBuffers(1, &cb);
}

TEST_F(ComputeGLESTest, UniformsWithTooMuchDataAreCutAndWithTooLittleAreRefused)
{
    void* program = Program(kVectorKernel);
    Resolve(program);
    const ComputeShaderParam* color = Loose("_Color");
    ASSERT_NE(color, nullptr);
    const ComputeBufferID result = Buffer(1, 16);
    ComputeBufferBinding out;
    out.resource = result;
    out.bindPoint = m_Kernel.inBuffers.at(0).bindPoint;

    struct Case
    {
        const char* what;
        size_t bytes;
        const char* message;
        float expectedX;
    };
    // The order matters, because the uniform keeps its value from one case to the next. The first
    // leaves x at 1, the second replaces it with 2 and drops the fifth float, and the third is
    // refused, so the 2 must still be there. The element counts in the messages are bytes divided
    // by four: 20 gives 5 and 12 gives 3.
    const Case kCases[] = {
        {"exact", 16, nullptr, 1.0f},
        {"excess", 20, "ComputeShader: Trying to set uniform with 5 elements whereas only 4 were expected. The excess data is being discarded.",
         2.0f},
        {"too little", 12, "ComputeShader: Trying to set uniform with 3 elements whereas 4 were expected. Could not set uniform.", 2.0f},
    };
    for (const Case& c : kCases)
    {
        const float data[5] = {c.expectedX == 1.0f ? 1.0f : 2.0f, 0.25f, 0.5f, 0.75f, 9.0f};
        // The short upload carries 7 in x, a value no case expects, so accepting even part of it
        // would be seen. The array always has five floats, which keeps the 20-byte case within
        // bounds.
        const float sent[5] = {c.bytes == 12 ? 7.0f : data[0], data[1], data[2], data[3], data[4]};
        GfxReportCapture capture;
        m_Device->SetComputeUniform(program, *color, c.bytes, sent);
        if (c.message != nullptr)
            EXPECT_EQ(capture.Count(c.message), 1) << c.what;
        else
            EXPECT_TRUE(capture.Reports().empty()) << c.what;
        m_Device->UpdateComputeResources(0, nullptr, 0, nullptr, 0, nullptr, 1, &out);
        m_Device->DispatchComputeProgram(program, 1, 1, 1);
        float written[4] = {};
        m_Device->GetComputeBufferData(result, written, sizeof(written));
        EXPECT_FLOAT_EQ(written[0], c.expectedX) << c.what << ": a refused value leaves the last one";
        EXPECT_FLOAT_EQ(written[3], 0.75f) << c.what;
    }
}

TEST_F(ComputeGLESTest, AKernelWritesAnImageThatADrawThenSamplesBehindABarrier)
{
    void* program = Program(kImageKernel);
    Resolve(program);
    ASSERT_EQ(m_Kernel.outBuffers.size(), 1u);
    EXPECT_EQ(m_Kernel.outBuffers[0].name, Id("_Target"));
    // The bind point packs the image unit with a flag bit that tells images from buffers; here
    // unit 2 from the shader's layout. The same packed value is handed back unchanged when the
    // image is bound below.
    EXPECT_EQ(static_cast<uint32_t>(m_Kernel.outBuffers[0].bindPoint), kComputeImageBindFlag | 2u);

    const TextureID texture = m_Device->CreateTextureID();
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(texture, 4, 4, 1, 1, kTexDim2D, 0, 0);
    const float fill[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    Set(program, "_Fill", fill);
    ComputeBufferBinding image;
    image.resource = texture;
    image.bindPoint = m_Kernel.outBuffers[0].bindPoint;
    m_Device->UpdateComputeResources(0, nullptr, 0, nullptr, 0, nullptr, 1, &image);
    // 2x2 groups of 2x2 invocations touch each of the 16 texels once.
    m_Device->DispatchComputeProgram(program, 2, 2, 1);

    // Sampling what the kernel wrote needs a texture-fetch barrier, issued
    // once before the next draw.
    MemoryBarrierTrackerGLES& barriers = m_Device->GetComputeState().barriers;
    // Binding the texture for sampling is what notices the earlier image write and makes the fetch
    // barrier pending. The barrier itself is left to BeforeDrawCall, so several textures could
    // share one.
    m_Device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    EXPECT_NE(barriers.GetPending() & GL_TEXTURE_FETCH_BARRIER_BIT, 0u);
    m_Device->BeforeDrawCall();
    EXPECT_EQ(barriers.GetPending() & GL_TEXTURE_FETCH_BARRIER_BIT, 0u);
    // Binding the same texture again must add nothing, since the barrier just issued is newer than
    // the kernel's write.
    m_Device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    EXPECT_EQ(barriers.GetPending(), 0u) << "the barrier covers the write";

    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    uint8_t pixels[4 * 4 * 4] = {};
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 4, 4, pixels));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* p = pixels + 4 * (y * 4 + x);
            EXPECT_EQ(p[0], 255) << x << "," << y;
            // 0.5 is 127.5 in eight bits and may be stored as 127 or 128. The alpha expectation
            // truncates as well: for x + y = 3 it is 765 / 8 = 95, while the exact value is about
            // 95.6. Hence the tolerance of 1 on both.
            EXPECT_NEAR(p[1], 128, 1) << x << "," << y;
            EXPECT_EQ(p[2], 0) << x << "," << y;
            EXPECT_NEAR(p[3], (x + y) * 255 / 8, 1) << x << "," << y;
        }
    // The back buffer is made the target again before the surface is destroyed, so that the device
    // does not keep rendering to a deleted surface.
    RenderTargetSetup back;
    back.color[0] = m_Device->GetBackBufferColorSurface();
    back.depth = m_Device->GetBackBufferDepthSurface();
    back.colorCount = 1;
    m_Device->SetRenderTargets(back);
    m_Device->DestroyRenderSurface(color);
    m_Device->DeleteTexture(texture);
}

// The arguments a kernel wrote are read as commands: the indirect draw
// issues the command barrier itself rather than leaving it pending.
TEST_F(ComputeGLESTest, AnIndirectDrawWaitsForTheKernelThatWroteItsArguments)
{
    void* program = Program(kArgumentsKernel);
    Resolve(program);
    ASSERT_EQ(m_Kernel.inBuffers.size(), 1u);
    const ComputeBufferID arguments = Buffer(4, 4, 256); // draw-indirect arguments
    ComputeBufferBinding out;
    out.resource = arguments;
    out.bindPoint = m_Kernel.inBuffers[0].bindPoint;
    MemoryBarrierTrackerGLES& barriers = m_Device->GetComputeState().barriers;
    // Taken before the dispatch, the marker is the number the next barrier will get. If the
    // counter stands at 4 the marker is 5, and a command barrier numbered 4 or lower would fail
    // the check below because it came before the write.
    const uint64_t written = barriers.WriteMarker();
    m_Device->UpdateComputeResources(0, nullptr, 0, nullptr, 0, nullptr, 1, &out);
    m_Device->DispatchComputeProgram(program, 1, 1, 1);

    // The kernel wrote a vertex count of 0, so the draw rasterises nothing and the test can look
    // at the barrier alone.
    m_Device->DrawNullGeometryIndirect(0, arguments, 0);
    EXPECT_EQ(barriers.GetPending() & GL_COMMAND_BARRIER_BIT, 0u);
    EXPECT_GE(barriers.GetLastBarrier(MemoryBarrierTrackerGLES::kCommand), written) << "the barrier came after the write";
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    // Covered now: a second draw issues no command barrier again.
    const uint64_t last = barriers.GetLastBarrier(MemoryBarrierTrackerGLES::kCommand);
    m_Device->DrawNullGeometryIndirect(0, arguments, 0);
    EXPECT_EQ(barriers.GetLastBarrier(MemoryBarrierTrackerGLES::kCommand), last);
}

// Random-write targets are bound for every draw at their index: render
// textures as image units when their format allows it, buffers as storage
// blocks even after a dispatch bound others there.
TEST_F(ComputeGLESTest, DrawsBindTheirRandomWriteTargetsAtEachDraw)
{
    ApiLayerGLES& api = m_Device->GetApi();
    // Asks GL itself for the object bound at an index, so the checks do not rely on the device's
    // own records. The start value of -1 turns into a name no binding is expected to have, so a
    // query that writes nothing fails the comparison.
    auto bound = [&](GLenum binding, GLuint index) {
        GLint name = -1;
        api.glGetIntegeri_v(binding, index, &name);
        return GLuint(name);
    };
    GfxReportCapture capture;
    // One index past each end of the range. Index 7 is accepted further down, so valid indices run
    // from 0 to 7.
    m_Device->SetRandomWriteTargetTexture(8, 1);
    m_Device->SetRandomWriteTargetBuffer(-1, 1);
    EXPECT_EQ(capture.Count("Random write target index out of bounds"), 2);
    EXPECT_EQ(m_Device->GetComputeState().highestRandomWrite, -1) << "nothing changes";

    const TextureID writable = m_Device->CreateTextureID(), halfFloat = m_Device->CreateTextureID();
    RenderSurfaceHandle writableSurface = m_Device->CreateRenderColorSurface(writable, 4, 4, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle halfSurface = m_Device->CreateRenderColorSurface(halfFloat, 4, 4, 1, 1, kTexDim2D, kRTFormatRHalf, 0);
    const ComputeBufferID written = Buffer(4, 4);
    m_Device->SetRandomWriteTargetTexture(1, writable);
    m_Device->SetRandomWriteTargetBuffer(2, written);
    m_Device->SetRandomWriteTargetTexture(7, halfFloat);
    // This is the highest index in use, not a count: only 1, 2 and 7 are set, and -1 means none.
    EXPECT_EQ(m_Device->GetComputeState().highestRandomWrite, 7);

    // A kernel binds another buffer at index 2.
    void* program = Program(kVectorKernel);
    Resolve(program);
    const ComputeBufferID other = Buffer(4, 16);
    ComputeBufferBinding out;
    out.resource = other;
    out.bindPoint = 2;
    // Binding is enough to take over storage slot 2, so no dispatch is needed. The query below
    // confirms the takeover; without it, the check after the draw could pass without any
    // rebinding.
    m_Device->UpdateComputeResources(0, nullptr, 0, nullptr, 0, nullptr, 1, &out);
    const GLuint otherName = m_Device->GetComputeState().FindBuffer(other)->data->GetName();
    EXPECT_EQ(bound(GL_SHADER_STORAGE_BUFFER_BINDING, 2), otherName);

    m_Device->BeforeDrawCall();
    EXPECT_EQ(bound(GL_IMAGE_BINDING_NAME, 1), m_Device->GetNativeTextureName(writable));
    EXPECT_EQ(bound(GL_SHADER_STORAGE_BUFFER_BINDING, 2), m_Device->GetComputeState().FindBuffer(written)->data->GetName());
    EXPECT_EQ(bound(GL_IMAGE_BINDING_NAME, 7), 0u) << "a half-float R target is no image format of OpenGL ES";
    EXPECT_EQ(capture.Count("Bad render texture format for random writes: Not supported as GL image unit format."), 1);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));

    m_Device->ClearRandomWriteTargets();
    EXPECT_EQ(m_Device->GetComputeState().highestRandomWrite, -1);
    // With the targets cleared, this draw has no half-float target left to complain about, so the
    // report count stays at 1.
    m_Device->BeforeDrawCall();
    EXPECT_EQ(capture.Count("Bad render texture format for random writes: Not supported as GL image unit format."), 1);
    m_Device->DestroyRenderSurface(writableSurface);
    m_Device->DestroyRenderSurface(halfSurface);
}

// A kernel's texture samples through the fixed-state sampler given for its
// unit, else with the texture's own parameters, like a draw's texture.
TEST_F(ComputeGLESTest, KernelTexturesSampleThroughTheSamplerGivenForTheirUnit)
{
    void* program = Program(kSampleKernel);
    const ComputeBufferID result = Buffer(1, 16);
    // Red then green, point-sampled by its own parameters: the middle is green.
    const TextureID texture = m_Device->CreateTextureID();
    // Two RGBA texels of four bytes each, red at x = 0 and green at x = 1.
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    m_Device->UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 2, 1, 4 /* RGBA32 */, 1, 1, 0, 0);
    m_Device->SetTextureParams(texture, kTexDim2D, 0, 1, 0, false, 0);

    // Rows with a fixed sampler alternate with rows that must show the texture's own point filter,
    // so a sampler left bound from the previous dispatch would be caught. The texture is on unit
    // 1: (1 << 16) | 1 puts state 1 there and gives the mean 0.5, 0.5, while (3 << 16) | 2
    // addresses unit 2 and must not affect it.
    const struct
    {
        const char* what;
        std::vector<uint32_t> samplers; // (state << 16) | unit
        float red, green;
    } cases[] = {
        {"no fixed sampler", {}, 0.0f, 1.0f},
        {"linear clamped on the unit", {(1u << 16) | 1u}, 0.5f, 0.5f},
        {"back to the texture's own parameters", {}, 0.0f, 1.0f},
        {"linear repeated on another unit", {(3u << 16) | 2u}, 0.0f, 1.0f},
        {"nearest clamped on the unit", {(0u << 16) | 1u}, 0.0f, 1.0f},
        {"linear repeated on the unit", {(3u << 16) | 1u}, 0.5f, 0.5f},
        {"a state the device has no sampler for", {(9u << 16) | 1u}, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        ComputeTextureBinding binding;
        binding.texture = texture;
        // This test does not resolve the program, so the bind points are literals that have to
        // agree with the layout qualifiers in the kernel source.
        binding.bindPoint = 1;
        ComputeBufferBinding out;
        out.resource = result;
        out.bindPoint = 0;
        m_Device->UpdateComputeResources(1, &binding, static_cast<unsigned>(c.samplers.size()), c.samplers.data(), 0, nullptr, 1, &out);
        m_Device->DispatchComputeProgram(program, 1, 1, 1);
        float values[4] = {};
        m_Device->GetComputeBufferData(result, values, sizeof(values));
        EXPECT_NEAR(values[0], c.red, 0.01f) << c.what;
        EXPECT_NEAR(values[1], c.green, 0.01f) << c.what;
    }
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    m_Device->DeleteTexture(texture);
}

// Covers the merging mode, in which the lists already hold entries before the resolve. Names and
// order of surviving entries are kept, while image units are corrected from the program.
TEST_F(ComputeGLESTest, MergingKeepsTheBuiltListsAndTakesTheProgramsBindings)
{
    void* program = Program(kImageKernel);
    ComputeShaderResource target;
    target.name = Id("_Target");
    // Starts at unit 7 on purpose; the program declares unit 2, so a result of 2 can only come
    // from the program.
    target.bindPoint = static_cast<int32_t>(kComputeImageBindFlag | 7u);
    // The copy keeps the image flag, which makes _Gone an image entry the program does not
    // declare. _Written below is not declared either, but it has no flag and is therefore treated
    // as a buffer and kept.
    ComputeShaderResource unused = target;
    unused.name = Id("_Gone");
    ComputeShaderResource buffer;
    buffer.name = Id("_Written");
    buffer.bindPoint = 5;
    m_Kernel.outBuffers = {target, unused, buffer};
    ComputeShaderResource cb;
    cb.name = Id("Stale");
    m_Kernel.cbs = {cb};

    m_Device->ResolveComputeProgramResources(program, m_Kernel, m_ConstantBuffers, m_Loose, true);
    ASSERT_EQ(m_Kernel.outBuffers.size(), 2u) << "an image the program does not use goes";
    EXPECT_EQ(m_Kernel.outBuffers[0].name, Id("_Target"));
    EXPECT_EQ(static_cast<uint32_t>(m_Kernel.outBuffers[0].bindPoint), kComputeImageBindFlag | 2u);
    EXPECT_EQ(m_Kernel.outBuffers[1].name, Id("_Written")) << "buffers stay";
    EXPECT_TRUE(m_Kernel.cbs.empty()) << "constant-buffer bindings always come from the program";
    EXPECT_NE(Loose("_Fill"), nullptr);
}

// A target set once and drawn with every frame starts its count again at
// each draw.
TEST_F(ComputeGLESTest, EachDrawStartsItsAppendTargetsCountAgain)
{
    const ComputeBufferID append = Buffer(4, 4, 2), plain = Buffer(4, 4);
    m_Device->SetRandomWriteTargetBuffer(0, append);
    const uint32_t counted = 3;
    for (int draw = 0; draw < 2; ++draw)
    {
        // Puts 3 straight into the counter, as if an earlier draw had appended three elements. The
        // target is not set again inside the loop, so the second pass shows that the reset belongs
        // to the draw and not to setting the target.
        m_Device->GetComputeState().FindBuffer(append)->counter->Upload(0, 4, &counted);
        m_Device->BeforeDrawCall();
        // The destination is filled with 9 first. Without that, the 0 copied in the first pass
        // would still be there in the second and would hide a copy that did nothing.
        uint32_t values[4] = {9, 9, 9, 9};
        m_Device->SetComputeBufferData(plain, values, sizeof(values));
        m_Device->CopyComputeBufferCount(append, plain, 0);
        m_Device->GetComputeBufferData(plain, values, sizeof(values));
        EXPECT_EQ(values[0], 0u) << "draw " << draw;
    }
    m_Device->ClearRandomWriteTargets();
}

TEST_F(ComputeGLESTest, BuffersStartZeroedAndCopyTheirCounters)
{
    const ComputeBufferID plain = Buffer(4, 4);
    const ComputeBufferID append = Buffer(4, 4, 2);
    // Starts at 1 so that a readback that writes nothing cannot be mistaken for a zeroed buffer.
    uint32_t values[4] = {1, 1, 1, 1};
    m_Device->GetComputeBufferData(append, values, sizeof(values));
    EXPECT_EQ(values[0] + values[1] + values[2] + values[3], 0u);

    const uint32_t filled[4] = {9, 9, 9, 9};
    m_Device->SetComputeBufferData(plain, filled, sizeof(filled));
    // The offset is in bytes, so 8 lands on values[2]. The neighbours must keep their 9, which
    // shows that only four bytes are written.
    m_Device->CopyComputeBufferCount(append, plain, 8);
    m_Device->GetComputeBufferData(plain, values, sizeof(values));
    EXPECT_EQ(values[0], 9u);
    EXPECT_EQ(values[2], 0u) << "the append buffer's counter starts at 0";
    EXPECT_EQ(values[3], 9u);

    // A buffer without a counter, an offset past the end and unknown ids change nothing.
    m_Device->CopyComputeBufferCount(plain, append, 0);
    // The buffer has 16 bytes and a 4-byte count at 14 would end at 18. The copy has to be refused
    // as a whole, as a partial one would alter the last element.
    m_Device->CopyComputeBufferCount(append, plain, 14);
    m_Device->CopyComputeBufferCount(append, 999, 0);
    m_Device->GetComputeBufferData(plain, values, sizeof(values));
    EXPECT_EQ(values[3], 9u);
    m_Device->DestroyComputeBuffer(999);
}

TEST_F(ComputeGLESTest, NullAndBrokenProgramsDoNothing)
{
    void* none = nullptr;
    ComputeShaderParam param;
    // Describes a valid single float that matches the 4 bytes sent, so the null program is the
    // only reason for the call to do nothing.
    param.rowCount = param.colCount = param.arraySize = 1;
    const float value = 1.0f;
    m_Device->ResolveComputeProgramResources(none, m_Kernel, m_ConstantBuffers, m_Loose, false);
    m_Device->SetComputeUniform(none, param, 4, &value);
    m_Device->DispatchComputeProgram(none, 1, 1, 1);
    m_Device->DestroyComputeProgram(none);

    GfxReportCapture capture;
    const char broken[] = "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() { undefined(); }\n";
    // An array's sizeof includes the terminating zero, so one is subtracted to pass the same kind
    // of length as the strlen in Program.
    EXPECT_EQ(m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(broken), sizeof(broken) - 1), nullptr);
    EXPECT_NE(capture.Console().find("compute evaluation shader"), std::string::npos) << capture.Console();
    EXPECT_EQ(m_Device->CreateComputeProgram(nullptr, 0), nullptr);
}

// The barrier bookkeeping on its own: a glMemoryBarrier stand-in records the bits.
std::vector<GLbitfield> s_Barriers;
// Has to carry GL_APIENTRY, because it is stored in a function pointer with GL's calling
// convention. It can only reach global state, so the test clears s_Barriers before use.
void GL_APIENTRY RecordBarrier(GLbitfield bits)
{
    s_Barriers.push_back(bits);
}

TEST(MemoryBarrierTrackerGLES, AWriteIsCoveredOnlyByABarrierIssuedAfterIt)
{
    // Only glMemoryBarrier is filled in, which is enough because the tracker is given no other GL
    // work here and no context exists.
    ApiLayerGLES api;
    api.glMemoryBarrier = &RecordBarrier;
    s_Barriers.clear();
    MemoryBarrierTrackerGLES tracker;
    tracker.Issue(api); // nothing pending: no barrier, the draw set becomes relevant
    EXPECT_TRUE(s_Barriers.empty());

    // A kernel bound for writing now is covered only by barriers issued
    // after its dispatch.
    const uint64_t marker = tracker.WriteMarker();
    EXPECT_EQ(marker, tracker.GetCounter() + 1);
    // Selects the dispatch bits for the next Issue only. That call has nothing pending and sends
    // no barrier, and afterwards the draw set applies again, as the following Issue shows by
    // holding back the buffer-update bit.
    tracker.SetRelevant(MemoryBarrierTrackerGLES::kDispatchBits);
    tracker.Issue(api);
    EXPECT_TRUE(s_Barriers.empty());
    tracker.Require(MemoryBarrierTrackerGLES::kTextureFetch, marker);
    tracker.Require(MemoryBarrierTrackerGLES::kBufferUpdate, marker); // not a draw's bit: stays pending
    tracker.Issue(api);
    ASSERT_EQ(s_Barriers.size(), 1u);
    EXPECT_EQ(s_Barriers[0], static_cast<GLbitfield>(GL_TEXTURE_FETCH_BARRIER_BIT));
    EXPECT_EQ(tracker.GetPending(), static_cast<GLbitfield>(GL_BUFFER_UPDATE_BARRIER_BIT));

    // The marker is the old one, and a texture-fetch barrier has been issued since, so the request
    // is dropped instead of becoming pending.
    tracker.Require(MemoryBarrierTrackerGLES::kTextureFetch, marker);
    tracker.Issue(api);
    EXPECT_EQ(s_Barriers.size(), 1u) << "already covered";

    // CPU access: at once, and only while the write is newer than the last one.
    tracker.CheckNow(api, MemoryBarrierTrackerGLES::kBufferUpdate, marker);
    // The first call issued a barrier newer than the marker, so this repeat sends nothing and the
    // total is 2, not 3. It also settled the buffer-update bit left pending by the earlier Issue.
    tracker.CheckNow(api, MemoryBarrierTrackerGLES::kBufferUpdate, marker);
    ASSERT_EQ(s_Barriers.size(), 2u);
    EXPECT_EQ(s_Barriers[1], static_cast<GLbitfield>(GL_BUFFER_UPDATE_BARRIER_BIT));
    EXPECT_EQ(tracker.GetPending(), 0u);
}
} // namespace ComputeGLESTestsFile

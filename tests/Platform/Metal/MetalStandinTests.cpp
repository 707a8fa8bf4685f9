// The Metal stand-in: its shading-language check and reflection, the
// lifetimes of command buffers in flight, and each validation error
// provoked once by a deliberate misuse.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Platform/Metal/MetalShadingCheck.h"
#include "Platform/Metal/MetalStandin.h"

namespace MetalStandinTestsFile {
using namespace MetalStandin;

// The other tests rely on the slots this program uses: vertex attributes 0 and 3, Uniforms in
// buffer 0 of both stages, texture 0 and sampler 0. Some tests also find and replace pieces of its
// text, so a change here has to be followed there.
const char* const kProgram = R"(#include <metal_stdlib>
using namespace metal;
struct VertexInput
{
    float4 pos [[attribute(0)]];
    float2 uv [[attribute(3)]];
};
struct VertexOutput
{
    float4 position [[position]];
    float2 uv;
};
struct Uniforms
{
    float4x4 mvp;
    float3 tint;
    float scale;
};
vertex VertexOutput vmain(VertexInput i [[stage_in]], constant Uniforms& u [[buffer(0)]])
{
    VertexOutput o;
    o.position = u.mvp * float4(i.pos.xyz * u.scale, 1.0);
    o.uv = i.uv.yx;
    return o;
}
fragment float4 fmain(VertexOutput i [[stage_in]], texture2d<float> tex [[texture(0)]], sampler smp [[sampler(0)]],
                      constant Uniforms& u [[buffer(0)]])
{
    float4 c = tex.sample(smp, i.uv);
    c.rgb = mix(c.rgb, u.tint, c.a) * float(2.0);
    if (c.a < 0.5)
        discard_fragment();
    return clamp(c, 0.0, 1.0);
}
)";

// A library of kProgram (compiled once for the process).
Library* NewProgramLibrary(Device& device)
{
    // The function returns a value, so it can only report a failure with EXPECT; callers have to
    // check for null themselves. They also own the library and release it.
    CompileError error;
    Library* library = device.newLibraryWithSource(kProgram, error);
    EXPECT_NE(library, nullptr) << error.localizedFailureReason;
    return library;
}

// Gives each test a device and a queue and starts it with no validation errors. The error counts
// are static and shared by the process, so without the reset one test would see the errors of
// another.
class MetalStandinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Validation::Reset();
        // Printing is off because many of the errors here are provoked on purpose.
        Validation::SetPrinting(false);
        device = CreateSystemDefaultDevice();
        queue = device->newCommandQueue();
    }
    void TearDown() override
    {
        // Released in the reverse order of creation, the queue before the device that made it.
        Release(queue);
        Release(device);
        Validation::SetPrinting(true);
        Validation::Reset();
    }
    // The default format is the one NewPipeline asks for, so a plain target fits its pipeline. The
    // caller releases the texture.
    Texture* NewTarget(int width, int height, uint64_t format = kPixelFormatBGRA8Unorm, int levels = 1)
    {
        TextureDescriptor d;
        d.width = width;
        d.height = height;
        d.pixelFormat = format;
        d.mipmapLevelCount = levels;
        return device->newTextureWithDescriptor(d);
    }
    // The pipeline of kProgram for one BGRA target, position from buffer 1
    // (stride 24) and uv at offset 16 of it.
    RenderPipelineState* NewPipeline(Library& library, bool withUV = true)
    {
        // With withUV false, attribute 3 stays undescribed although vmain reads it. That is the
        // only thing wrong then, and the result is null.
        RenderPipelineDescriptor d;
        d.vertexFunction = library.newFunctionWithName("vmain");
        d.fragmentFunction = library.newFunctionWithName("fmain");
        d.colorAttachments[0].pixelFormat = kPixelFormatBGRA8Unorm;
        d.hasVertexDescriptor = true;
        // The vertices sit in buffer 1 because vmain has its Uniforms in buffer 0. The position
        // takes bytes 0 to 16 and uv 16 to 24, which makes the stride 24.
        d.vertexDescriptor.attributes[0] = VertexAttributeDescriptor{kVertexFormatFloat4, 0, 1, true};
        if (withUV)
            d.vertexDescriptor.attributes[3] = VertexAttributeDescriptor{kVertexFormatFloat2, 16, 1, true};
        d.vertexDescriptor.layouts[1] = VertexBufferLayoutDescriptor{24, 1, 1, true};
        CompileError error;
        RenderPipelineState* state = device->newRenderPipelineStateWithDescriptor(d, error);
        // The two functions were obtained for the descriptor alone, so they are released whether
        // or not the pipeline was made.
        Release(d.vertexFunction);
        Release(d.fragmentFunction);
        return state;
    }
    Device* device = nullptr;
    CommandQueue* queue = nullptr;
};

TEST(MetalShadingCheckTest, TheProgramCompilesAndAnErrorFailsWithTheCompilersMessage)
{
    std::string diagnostics;
    // Stands before the skip on purpose: valid text has to pass even where there is no host
    // compiler.
    EXPECT_TRUE(CheckShadingSource(kProgram, diagnostics)) << diagnostics;
    if (!IsShadingCompilerAvailable())
        GTEST_SKIP() << "no host compiler";
    // A float3 is not a float4, and float4 has no member "q".
    std::string wrong = kProgram;
    // Gives three components to uv, which is a float2. The 15 is the length of the text replaced;
    // if that text is gone from kProgram, find returns npos and replace throws.
    wrong.replace(wrong.find("o.uv = i.uv.yx;"), 15, "o.uv = i.pos.xyz;");
    EXPECT_FALSE(CheckShadingSource(wrong, diagnostics));
    EXPECT_NE(diagnostics.find("error"), std::string::npos) << diagnostics;
    std::string unknownSwizzle = kProgram;
    // A float2 has neither a z nor a q.
    unknownSwizzle.replace(unknownSwizzle.find("i.uv.yx"), 7, "i.uv.zq");
    EXPECT_FALSE(CheckShadingSource(unknownSwizzle, diagnostics));
    // Asked again, the answers come from the cache: no further compiler run.
    const int runs = GetShadingCompilerRuns();
    // The count was taken after all three texts had been checked once, so both a good and a bad
    // answer have to be remembered.
    EXPECT_TRUE(CheckShadingSource(kProgram, diagnostics));
    EXPECT_FALSE(CheckShadingSource(wrong, diagnostics));
    EXPECT_EQ(GetShadingCompilerRuns(), runs);
}

TEST(MetalShadingCheckTest, ABatchChecksItsTextsInOneRunAndFindsTheOneThatFails)
{
    if (!IsShadingCompilerAvailable())
        GTEST_SKIP() << "no host compiler";
    // Texts of their own on every run of the test (the cache knows the others).
    static int s_Run = 0;
    // Grows when the test is repeated within one process, where the cache would still know the
    // texts of the round before.
    ++s_Run;
    std::vector<std::string> sources;
    for (int i = 0; i < 3; ++i)
    {
        std::string source = kProgram;
        source += "constant float batchValue";
        // Keeps the names apart across texts and rounds: round 2 gives 2, 1002 and 2002. Names
        // stay distinct for the first 1000 rounds.
        source += std::to_string(i * 1000 + s_Run);
        source += " = 1.0;\n";
        sources.push_back(source);
    }
    const int runs = GetShadingCompilerRuns();
    EXPECT_EQ(CheckShadingSources(sources), (std::vector<bool>{true, true, true}));
    // Three new texts cost one run of the compiler, not three.
    EXPECT_EQ(GetShadingCompilerRuns(), runs + 1);
    std::string broken = kProgram;
    // Returns a float3 from a function declared float4, so this text alone is wrong.
    broken += "float4 broken" + std::to_string(s_Run) + "() { return float3(1.0); }\n";
    sources.push_back(broken);
    // The answers come in the order of the texts, and one bad text must not fail the good ones. No
    // number of runs is asked for here.
    EXPECT_EQ(CheckShadingSources(sources), (std::vector<bool>{true, true, true, false}));
}

TEST(MetalShadingCheckTest, ReflectionGivesAttributesBuffersWithStructSizesTexturesAndSamplers)
{
    std::vector<Function*> functions;
    std::string error;
    ASSERT_TRUE(ReflectEntryFunctions(kProgram, functions, error)) << error;
    // Functions come in the order of the source, vmain first and fmain second. The list holds
    // plain pointers, which the test releases below.
    ASSERT_EQ(functions.size(), 2u);
    const Function& v = *functions[0];
    EXPECT_EQ(v.name, "vmain");
    EXPECT_EQ(v.functionType, Function::kVertex);
    // Arguments are looked up by kind and slot, so uv is found at 3, the number in its attribute,
    // although it is the second member.
    const FunctionArgument* pos = v.FindArgument(FunctionArgument::kAttribute, 0);
    const FunctionArgument* uv = v.FindArgument(FunctionArgument::kAttribute, 3);
    ASSERT_TRUE(pos != nullptr && uv != nullptr);
    EXPECT_EQ(pos->components, 4);
    EXPECT_EQ(uv->components, 2);
    // float4x4, then a float3 (16 bytes on its alignment) and a float in its tail: 96 bytes.
    const FunctionArgument* uniforms = v.FindArgument(FunctionArgument::kBuffer, 0);
    ASSERT_NE(uniforms, nullptr);
    // mvp takes bytes 0 to 64, tint 64 to 80 and scale 80 to 84; the alignment of 16 rounds 84 up
    // to 96. Uniform buffers in this file are made with exactly this size.
    EXPECT_EQ(uniforms->size, 96);
    const Function& f = *functions[1];
    EXPECT_EQ(f.functionType, Function::kFragment);
    ASSERT_NE(f.FindArgument(FunctionArgument::kTexture, 0), nullptr);
    EXPECT_EQ(f.FindArgument(FunctionArgument::kTexture, 0)->textureType, kTextureType2D);
    EXPECT_NE(f.FindArgument(FunctionArgument::kSampler, 0), nullptr);
    EXPECT_EQ(f.FindArgument(FunctionArgument::kAttribute, 0), nullptr) << "a fragment's stage-in has no attributes";
    for (Function* function : functions)
        Release(function);

    int64_t size = 0, alignment = 0;
    // The first argument is source text in which structs are looked up, empty for built-in types.
    // A packed_float3 is 3 * 4 = 12 bytes, while a half3 is padded from 6 to 8.
    EXPECT_TRUE(ShadingTypeLayout("", "packed_float3", size, alignment));
    EXPECT_EQ(size, 12);
    EXPECT_TRUE(ShadingTypeLayout("", "half3", size, alignment));
    EXPECT_EQ(size, 8);
    EXPECT_FALSE(ShadingTypeLayout("", "mystery", size, alignment));
    // A struct that holds itself has no size (and is not followed forever).
    EXPECT_FALSE(ShadingTypeLayout("struct Loop { float4 a; Loop inner; };", "Loop", size, alignment));
    std::vector<Function*> none;
    // The text breaks off inside the parameter list; reading it has to end with an error rather
    // than run past the end.
    EXPECT_FALSE(ReflectEntryFunctions("vertex float4 open(float4 p", none, error));
    EXPECT_FALSE(error.empty());
    // Releases whatever was found before the failure, so the test does not count on an empty list.
    for (Function* function : none)
        Release(function);
}

TEST_F(MetalStandinTest, AMissingEntryIsNullAndACommandBufferCompletesTwoCommitsLater)
{
    Library* library = NewProgramLibrary(*device);
    ASSERT_NE(library, nullptr);
    // kProgram has no function of this name. A null result is an ordinary answer: the test ends
    // with no validation error.
    EXPECT_EQ(library->newFunctionWithName("xlatMtlMain"), nullptr);
    Release(library);

    // The handler captures nothing and gets its state through the context pointer, so this has to
    // outlive the first command buffer's completion.
    struct Completion
    {
        int calls = 0;
    } completion;
    CommandBuffer* first = queue->commandBuffer();
    first->addCompletedHandler([](void* context, CommandBuffer*) { ++static_cast<Completion*>(context)->calls; }, &completion);
    first->commit();
    EXPECT_EQ(first->status(), CommandBuffer::kCommitted);
    CommandBuffer* second = queue->commandBuffer();
    second->commit();
    EXPECT_EQ(completion.calls, 0) << "still in flight one frame later";
    CommandBuffer* third = queue->commandBuffer();
    // The first buffer now has two commits after it, so this commit completes it and calls its
    // handler, once.
    third->commit();
    EXPECT_EQ(first->status(), CommandBuffer::kCompleted);
    EXPECT_EQ(completion.calls, 1);
    // Waiting for the last buffer also completes the second, which was committed before it.
    third->waitUntilCompleted();
    EXPECT_EQ(second->status(), CommandBuffer::kCompleted);
    for (CommandBuffer* buffer : {first, second, third})
        Release(buffer);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

TEST_F(MetalStandinTest, TexturesKeepRealTexelsPerLevel)
{
    // The four levels are 8x4, 4x2, 2x1 and 1x1. The region below covers columns 1 and 2 of both
    // rows of level 1.
    Texture* texture = NewTarget(8, 4, kPixelFormatRGBA8Unorm, 4);
    ASSERT_NE(texture, nullptr);
    uint32_t texels[2 * 2];
    // Gives 0x01020304, 0x02040608, 0x0306090C and 0x04080C10. The bytes differ within a texel and
    // from texel to texel, so swapped channels or rows would show.
    for (int i = 0; i < 4; ++i)
        texels[i] = 0x01020304u * uint32_t(i + 1);
    Region region;
    region.x = 1;
    region.y = 0;
    region.width = 2;
    region.height = 2;
    // The arguments after the region are level 1 and slice 0; 8 is the length of a source row, two
    // texels of 4 bytes.
    texture->replaceRegion(region, 1, 0, texels, 8, 0);
    uint32_t back[4] = {};
    texture->getBytes(back, 8, region, 1);
    EXPECT_EQ(std::memcmp(back, texels, sizeof(back)), 0);
    EXPECT_EQ(texture->LevelBytes(3), 4u) << "8x4 at level 3 is 1x1";
    Release(texture);
    TextureDescriptor tooMany;
    tooMany.width = 8;
    tooMany.height = 8;
    // An 8x8 texture has four levels at most: 8, 4, 2 and 1. The fifth makes the device return
    // null, without counting a validation error.
    tooMany.mipmapLevelCount = 5;
    EXPECT_EQ(device->newTextureWithDescriptor(tooMany), nullptr);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

// A blit from a buffer writes a texture a committed command buffer still
// uses (the GPU writes it in order, the CPU does not), into the level, slice
// and depth its region names; the buffer it reads is checked like any other:
// too short, or changed while the copy is in flight.
TEST_F(MetalStandinTest, ABlitFromABufferWritesATextureInFlightAndChecksTheBufferItReads)
{
    Texture* texture = NewTarget(4, 4, kPixelFormatRGBA8Unorm, 2);
    ASSERT_NE(texture, nullptr);
    CommandBuffer* reading = queue->commandBuffer();
    BlitCommandEncoder* mips = reading->blitCommandEncoder();
    mips->generateMipmapsForTexture(texture);
    mips->endEncoding();
    // The commit puts the texture in flight, and it stays so because nothing waits for this buffer
    // until the end of the test.
    reading->commit();
    ASSERT_TRUE(texture->IsInFlight());

    // Four bytes of padding, then 2x2 texels in rows of 12 bytes.
    const uint32_t staged[1 + 3 * 2] = {0xDEADu, 1, 2, 0xDEADu, 3, 4, 0xDEADu};
    // Read from byte 4 in rows of 12, the first row is words 1 and 2 and the second, at byte 16,
    // words 4 and 5. The 0xDEAD words around them would show a wrong offset or row length.
    Buffer* staging = device->newBufferWithBytes(staged, sizeof(staged));
    CommandBuffer* writing = queue->commandBuffer();
    BlitCommandEncoder* blit = writing->blitCommandEncoder();
    Region corner;
    corner.x = corner.y = 2;
    corner.width = corner.height = 2;
    // The arguments are the buffer with its offset, row length and image length, then the texture
    // with slice, level and region. The copy reads bytes 4 to 24 of the 28.
    blit->copyFromBuffer(staging, 4, 12, 0, texture, 0, 0, corner);
    Region one;
    one.x = one.y = 1;
    one.width = one.height = 1;
    // Writes one texel into level 1, which is 2x2. A single row needs no row length, so 0 is
    // passed.
    blit->copyFromBuffer(staging, 4, 0, 0, texture, 0, 1, one);
    EXPECT_EQ(Validation::TotalErrors(), 0);
    uint32_t back[4] = {};
    texture->getBytes(back, 8, corner, 0);
    EXPECT_EQ(back[0], 1u);
    EXPECT_EQ(back[1], 2u);
    EXPECT_EQ(back[2], 3u);
    EXPECT_EQ(back[3], 4u);
    texture->getBytes(back, 4, one, 1);
    EXPECT_EQ(back[0], 1u);

    // A slice of a 3D texture by its depth.
    TextureDescriptor volume;
    volume.textureType = kTextureType3D;
    volume.width = volume.height = volume.depth = 2;
    Texture* deep = device->newTextureWithDescriptor(volume);
    ASSERT_NE(deep, nullptr);
    Region far;
    far.z = 1;
    far.width = far.height = 2;
    blit->copyFromBuffer(staging, 4, 12, 0, deep, 0, 0, far);
    // A depth slice of 2x2 texels takes 16 bytes, so depth 1 starts at byte 16 of the level.
    EXPECT_EQ(std::memcmp(deep->LevelMemory(0, 0) + 16, &staged[1], 8), 0) << "the first row of depth 1";
    EXPECT_EQ(Validation::TotalErrors(), 0);

    // Too short: nothing copied.
    blit->copyFromBuffer(staging, 12, 12, 0, texture, 0, 0, corner);
    // The copy would start at byte 12, step one row of 12 and read 8 more, ending at byte 32 of a
    // buffer of 28.
    EXPECT_EQ(Validation::TotalErrors(kErrBufferRange), 1);
    texture->getBytes(back, 8, corner, 0);
    EXPECT_EQ(back[0], 1u);
    blit->endEncoding();
    writing->commit();
    // A plain write to memory that the committed copy still reads. The error is looked for only
    // after the wait below, once the copy is complete.
    static_cast<uint32_t*>(staging->contents())[1] = 9;
    writing->waitUntilCompleted();
    EXPECT_EQ(Validation::TotalErrors(kErrBufferWrittenInFlight), 1);
    // The buffer that made the mipmaps was committed earlier, so this wait completed it too and
    // the texture is free again.
    EXPECT_FALSE(texture->IsInFlight());
    // One error for the short buffer and one for the late write, and nothing else.
    EXPECT_EQ(Validation::TotalErrors(), 2);
    for (Object* object : std::initializer_list<Object*>{reading, writing, staging, texture, deep})
        Release(object);
}

// One deliberate misuse per named error: each provokes that error and no other.
TEST_F(MetalStandinTest, EachMisuseIsItsNamedError)
{
    Library* library = NewProgramLibrary(*device);
    ASSERT_NE(library, nullptr);
    // All that one case may use, made anew for each so that a misuse cannot reach the next. Only
    // the library is shared.
    struct Fixture
    {
        MetalStandinTest* test;
        Library* library;
        Texture* target = nullptr;
        Texture* sampled = nullptr;
        Buffer* vertices = nullptr;
        Buffer* uniforms = nullptr;
        Buffer* indices = nullptr;
        SamplerState* sampler = nullptr;
        RenderPipelineState* pipeline = nullptr;
        CommandBuffer* commands = nullptr;
        RenderCommandEncoder* encoder = nullptr;
    };
    // Opens a pass on a 16x16 target with everything bound for a draw of 3 vertices.
    auto open = [&](Fixture& f)
    {
        f.target = NewTarget(16, 16);
        f.sampled = NewTarget(4, 4, kPixelFormatRGBA8Unorm);
        // The buffers are only just large enough, so a little too much is already an error. Three
        // vertices of 24 bytes make 72, where a draw of 4 needs 96; the index buffer holds 3
        // indices, where the indexed case asks for 6.
        f.vertices = device->newBufferWithLength(24 * 3);
        f.uniforms = device->newBufferWithLength(96);
        const uint16_t ids[3] = {0, 1, 2};
        f.indices = device->newBufferWithBytes(ids, sizeof(ids));
        f.sampler = device->newSamplerStateWithDescriptor(SamplerDescriptor());
        f.pipeline = NewPipeline(*library);
        f.commands = queue->commandBuffer();
        RenderPassDescriptor pass;
        pass.colorAttachments[0].texture = f.target;
        f.encoder = f.commands->renderCommandEncoderWithDescriptor(pass);
        f.encoder->setRenderPipelineState(f.pipeline);
        f.encoder->setVertexBuffer(f.vertices, 0, 1);
        f.encoder->setVertexBuffer(f.uniforms, 0, 0);
        f.encoder->setFragmentBuffer(f.uniforms, 0, 0);
        f.encoder->setFragmentTexture(f.sampled, 0);
        f.encoder->setFragmentSamplerState(f.sampler, 0);
    };
    auto close = [&](Fixture& f)
    {
        // Some cases have already ended the encoder or committed the buffer. Doing either twice
        // would be a misuse of its own and spoil the count of the case.
        if (!f.encoder->IsEnded() && f.commands->status() == CommandBuffer::kNotEnqueued)
            f.encoder->endEncoding();
        if (f.commands->status() == CommandBuffer::kNotEnqueued)
            f.commands->commit();
        // The wait comes before the releases, so nothing is given up while still in use. It also
        // completes the buffer for the cases that write in flight, which is why the errors are
        // counted after close.
        f.commands->waitUntilCompleted();
        Release(f.commands);
        for (Object* object : std::initializer_list<Object*>{f.target, f.sampled, f.vertices, f.uniforms, f.indices, f.sampler, f.pipeline})
            Release(object);
    };
    struct Case
    {
        int error;
        // A std::function, because the cases capture the device and the library by reference.
        std::function<void(Fixture&)> misuse;
    };
    const Case cases[] = {
        {kErrPipelineFormat,
         [&](Fixture& f)
         {
             RenderPassDescriptor pass;
             Texture* other = NewTarget(16, 16, kPixelFormatRGBA16Float);
             pass.colorAttachments[0].texture = other;
             // A command buffer may have only one encoder open, so the first has to end before the
             // second is made; otherwise kErrEncoderOpen would be counted too.
             f.encoder->endEncoding();
             RenderCommandEncoder* second = f.commands->renderCommandEncoderWithDescriptor(pass);
             second->setRenderPipelineState(f.pipeline);
             second->endEncoding();
             Release(other);
         }},
        {kErrPipelineSampleCount,
         [&](Fixture& f)
         {
             TextureDescriptor d;
             d.textureType = kTextureType2DMultisample;
             d.width = d.height = 16;
             d.pixelFormat = kPixelFormatBGRA8Unorm;
             // The format matches the pipeline and only the sample count differs, so no format
             // error joins in.
             d.sampleCount = 4;
             Texture* multisampled = device->newTextureWithDescriptor(d);
             RenderPassDescriptor pass;
             pass.colorAttachments[0].texture = multisampled;
             f.encoder->endEncoding();
             RenderCommandEncoder* second = f.commands->renderCommandEncoderWithDescriptor(pass);
             second->setRenderPipelineState(f.pipeline);
             second->endEncoding();
             Release(multisampled);
         }},
        {kErrVertexDescriptor, [&](Fixture&) { EXPECT_EQ(NewPipeline(*library, false), nullptr) << "uv is not in the descriptor"; }},
        {kErrPipelineCreation,
         [&](Fixture&)
         {
             // Only the vertex function is left out. The reason has to reach the caller as well,
             // through the CompileError.
             RenderPipelineDescriptor d;
             d.colorAttachments[0].pixelFormat = kPixelFormatBGRA8Unorm;
             CompileError error;
             EXPECT_EQ(device->newRenderPipelineStateWithDescriptor(d, error), nullptr) << "no vertex function";
             EXPECT_EQ(error.localizedFailureReason, "no vertex function");
         }},
        {kErrVertexBufferShort, [&](Fixture& f) { f.encoder->drawPrimitives(kPrimitiveTriangle, 0, 4); }},
        {kErrIndexBufferShort, [&](Fixture& f) { f.encoder->drawIndexedPrimitives(kPrimitiveTriangle, 6, 0, f.indices, 0); }},
        {kErrBufferNotBound,
         [&](Fixture& f)
         {
             f.encoder->setFragmentBuffer(nullptr, 0, 0);
             f.encoder->drawPrimitives(kPrimitiveTriangle, 0, 3);
         }},
        {kErrBufferRange,
         [&](Fixture& f)
         {
             // The buffer has 96 bytes, so from offset 16 only 80 are left for the 96 of Uniforms.
             f.encoder->setVertexBuffer(f.uniforms, 16, 0);
             f.encoder->drawPrimitives(kPrimitiveTriangle, 0, 3);
         }},
        {kErrTextureNotBound,
         [&](Fixture& f)
         {
             f.encoder->setFragmentTexture(nullptr, 0);
             f.encoder->drawPrimitives(kPrimitiveTriangle, 0, 3);
         }},
        {kErrTextureKind,
         [&](Fixture& f)
         {
             TextureDescriptor d;
             // fmain declares a texture2d, so a cube in its slot is bound but of the wrong kind.
             d.textureType = kTextureTypeCube;
             d.width = d.height = 4;
             Texture* cube = device->newTextureWithDescriptor(d);
             f.encoder->setFragmentTexture(cube, 0);
             f.encoder->drawPrimitives(kPrimitiveTriangle, 0, 3);
             // Binds the right texture again before the cube is released, so the open encoder is
             // not left with it.
             f.encoder->setFragmentTexture(f.sampled, 0);
             Release(cube);
         }},
        {kErrSamplerNotBound,
         [&](Fixture& f)
         {
             f.encoder->setFragmentSamplerState(nullptr, 0);
             f.encoder->drawPrimitives(kPrimitiveTriangle, 0, 3);
         }},
        {kErrNoPipeline,
         [&](Fixture& f)
         {
             f.encoder->setRenderPipelineState(nullptr);
             f.encoder->drawPrimitives(kPrimitiveTriangle, 0, 3);
         }},
        {kErrEncoderOpen, [&](Fixture& f) { f.commands->blitCommandEncoder()->endEncoding(); }},
        {kErrEncoderEnded,
         [&](Fixture& f)
         {
             f.encoder->endEncoding();
             f.encoder->drawPrimitives(kPrimitiveTriangle, 0, 3);
         }},
        {kErrCommandBufferCommitted,
         [&](Fixture& f)
         {
             f.encoder->endEncoding();
             f.commands->commit();
             // Only the second commit is the misuse. After it close finds the buffer committed and
             // does not commit it again.
             f.commands->commit();
         }},
        {kErrCommitWithOpenEncoder, [&](Fixture& f) { f.commands->commit(); }},
        {kErrAttachmentSize,
         [&](Fixture& f)
         {
             TextureDescriptor d;
             // The depth texture is 8x8 beside a colour target of 16x16.
             d.width = d.height = 8;
             d.pixelFormat = kPixelFormatDepth32Float;
             Texture* depth = device->newTextureWithDescriptor(d);
             RenderPassDescriptor pass;
             pass.colorAttachments[0].texture = f.target;
             pass.depthAttachment.texture = depth;
             f.encoder->endEncoding();
             f.commands->renderCommandEncoderWithDescriptor(pass)->endEncoding();
             Release(depth);
         }},
        {kErrAttachmentLevel,
         [&](Fixture& f)
         {
             RenderPassDescriptor pass;
             pass.colorAttachments[0].texture = f.target;
             // The target was made with a single level, so level 1 does not exist.
             pass.colorAttachments[0].level = 1;
             f.encoder->endEncoding();
             f.commands->renderCommandEncoderWithDescriptor(pass)->endEncoding();
         }},
        {kErrScissor, [&](Fixture& f) { f.encoder->setScissorRect(ScissorRect{8, 8, 16, 16}); }},
        {kErrRegion,
         [&](Fixture& f)
         {
             uint32_t texel = 0;
             Region region;
             // The texture is 4 wide with columns 0 to 3, so a region that starts at 4 lies just
             // outside.
             region.x = 4;
             region.width = region.height = 1;
             f.sampled->replaceRegion(region, 0, 0, &texel, 4, 0);
         }},
        {kErrBufferWrittenInFlight,
         [&](Fixture& f)
         {
             // The draw makes the committed buffer really use the uniforms. Adding 1 below changes
             // their bytes, and the change is found by comparing contents, so writing the same
             // value again would not do.
             f.encoder->drawPrimitives(kPrimitiveTriangle, 0, 3);
             f.encoder->endEncoding();
             f.commands->commit();
             static_cast<float*>(f.uniforms->contents())[0] += 1.0f;
         }},
        {kErrTextureWrittenInFlight,
         [&](Fixture& f)
         {
             f.encoder->drawPrimitives(kPrimitiveTriangle, 0, 3);
             f.encoder->endEncoding();
             f.commands->commit();
             uint32_t texel = 0;
             Region region;
             region.width = region.height = 1;
             // The region, level and row length are all valid; only the moment of the write is
             // wrong, since the draw still samples this texture.
             f.sampled->replaceRegion(region, 0, 0, &texel, 4, 0);
         }},
        {kErrReleasedInFlight,
         [&](Fixture& f)
         {
             // Such a command buffer keeps no references to what it uses, so the caller has to
             // keep each object alive until it completes. The case breaks exactly that rule.
             CommandBuffer* unretained = queue->commandBufferWithUnretainedReferences();
             // A buffer of its own, because those of the fixture are released by close after this
             // case is over.
             Buffer* transient = device->newBufferWithLength(96);
             RenderPassDescriptor pass;
             pass.colorAttachments[0].texture = f.target;
             f.encoder->endEncoding();
             RenderCommandEncoder* encoder = unretained->renderCommandEncoderWithDescriptor(pass);
             encoder->setRenderPipelineState(f.pipeline);
             encoder->setVertexBuffer(f.vertices, 0, 1);
             encoder->setVertexBuffer(transient, 0, 0);
             encoder->setFragmentBuffer(f.uniforms, 0, 0);
             encoder->setFragmentTexture(f.sampled, 0);
             encoder->setFragmentSamplerState(f.sampler, 0);
             encoder->drawPrimitives(kPrimitiveTriangle, 0, 3);
             encoder->endEncoding();
             unretained->commit();
             // The release has to fall between the commit and the wait. After the wait the buffer
             // would no longer be in use, and there would be no error.
             Release(transient);
             // close knows only the fixture's command buffer, so this one is waited for and
             // released here.
             unretained->waitUntilCompleted();
             Release(unretained);
         }},
    };
    for (const Case& c : cases)
    {
        // Adds the name of the error to any failure below, as the loop would not otherwise tell
        // which case failed.
        SCOPED_TRACE(ValidationErrorName(c.error));
        Validation::Reset();
        Fixture f{this, library};
        open(f);
        // Opening the pass must be free of errors, or the counts below would not belong to the
        // misuse.
        ASSERT_EQ(Validation::TotalErrors(), 0);
        c.misuse(f);
        close(f);
        // One misuse may be counted more than once, so at least one is asked for. The next line
        // then makes sure that all the errors are of this kind.
        EXPECT_GE(Validation::TotalErrors(c.error), 1);
        EXPECT_EQ(Validation::TotalErrors(), Validation::TotalErrors(c.error)) << "no other error";
    }
    // Every named error has its case.
    std::vector<bool> covered(kErrValidationCount, false);
    // The error numbers serve as indexes from 0 up to kErrValidationCount, so an error added
    // without a case fails the loop below and is named there.
    for (const Case& c : cases)
        covered[size_t(c.error)] = true;
    for (int error = 0; error < kErrValidationCount; ++error)
        EXPECT_TRUE(covered[size_t(error)]) << ValidationErrorName(error);
    Release(library);
}

TEST_F(MetalStandinTest, TheTraceCountsEncodersPipelinesDrawsAndBindingsPerFrame)
{
    Library* library = NewProgramLibrary(*device);
    ASSERT_NE(library, nullptr);
    // Starts a frame of its own, so the counts below begin at zero.
    Validation::BeginFrame();
    Texture* target = NewTarget(16, 16);
    Buffer* vertices = device->newBufferWithLength(24 * 3);
    Buffer* uniforms = device->newBufferWithLength(96);
    Texture* sampled = NewTarget(4, 4);
    SamplerState* sampler = device->newSamplerStateWithDescriptor(SamplerDescriptor());
    RenderPipelineState* pipeline = NewPipeline(*library);
    CommandBuffer* commands = queue->commandBuffer();
    RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = target;
    RenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(pass);
    encoder->setRenderPipelineState(pipeline);
    encoder->setVertexBuffer(vertices, 0, 1);
    encoder->setVertexBuffer(uniforms, 0, 0);
    encoder->setFragmentBuffer(uniforms, 0, 0);
    encoder->setFragmentTexture(sampled, 0);
    encoder->setFragmentSamplerState(sampler, 0);
    encoder->drawPrimitives(kPrimitiveTriangle, 0, 3);
    // A second draw with nothing bound again: the draws go to 2 while the bindings stay as they
    // were.
    encoder->drawPrimitives(kPrimitiveTriangle, 0, 3);
    encoder->endEncoding();
    commands->commit();
    // Held as a copy, since the frame that counts as current changes with the next BeginFrame.
    const FrameTrace frame = Validation::CurrentFrame();
    EXPECT_EQ(frame.renderEncoders, 1);
    EXPECT_EQ(frame.pipelinesSet, 1);
    EXPECT_EQ(frame.draws, 2);
    // Two vertex buffers, one fragment buffer, one texture and one sampler. The pipeline is
    // counted on its own.
    EXPECT_EQ(frame.bindings, 5);
    EXPECT_EQ(frame.commits, 1);
    EXPECT_EQ(frame.errors, 0);
    Validation::BeginFrame();
    EXPECT_EQ(Validation::CurrentFrame().draws, 0);
    // Three frames: the one already open when the test began and one for each of the two
    // BeginFrame calls.
    EXPECT_EQ(Validation::Frames().size(), 3u);
    // The objects are still in flight after the single commit, so the wait comes before the
    // releases.
    commands->waitUntilCompleted();
    Release(commands);
    for (Object* object : std::initializer_list<Object*>{target, vertices, uniforms, sampled, sampler, pipeline, library})
        Release(object);
}
} // namespace MetalStandinTestsFile

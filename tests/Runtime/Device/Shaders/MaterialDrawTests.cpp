/*
 * Draws quads on an OpenGL ES device and reads back one pixel to check the whole path from shader
 * text through material values and variant choice to the screen. Shader text is parsed into a
 * runtime shader, a material supplies the values, setting a pass binds a program, and the draw and
 * read follow within one frame. The device must exist before shader text is parsed, because
 * programs are already made at that point. Keywords, reloaders and reset callbacks are shared by
 * the whole process, so tests that install callbacks remove them again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/GraphicsResourceReload.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Settings/GfxDeviceResetCallbacks.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Support/MesaScene.h"

using Velko::Material;

namespace
{
// A tinted quad: the colour comes from the material, and the keyword
// TINT_GREEN selects a variant that ignores it.
const char kTintShader[] = R"(Shader "Test/Tint" {
Properties { _Color ("Tint", Color) = (1, 1, 1, 1) }
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        Cull Off
        ZTest Always
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "TINT_GREEN" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }
#endif
"
            }
            SubProgram "d3d11 " { "not for this device" }
        }
    }
}
})";

// Owns a 32 by 32 device, the Tint shader and one material using it. Tests either change that
// material or parse new text into m_Shader; shaders and materials they make themselves they also
// destroy themselves.
class MaterialDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The shader system comes first, then the device, then the shader: parsing builds a
        // program, which needs a current context.
        InitializeShaderSystem();
        std::string error;
        ASSERT_TRUE(m_Harness.Create(32, 32, error)) << error;
        m_Device = m_Harness.device;
        m_Shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        ASSERT_TRUE(m_Shader->SetScriptAndParse(kTintShader)) << "the GLES3 variant builds on Mesa";
        m_Material = Material::CreateMaterial(m_Shader, 0);
    }
    // Runs while m_Harness is still alive, since members are destroyed after TearDown, so the
    // shader objects go before the device.
    void TearDown() override { StopShadersAfter(m_Material, m_Shader); }

    // Clears to blue, sets the material's pass and draws a quad over the
    // whole target; the colour at the centre.
    void DrawAndRead(uint8_t out[4], const std::function<const Tintwork::ChannelBindings*()>& setPass = nullptr)
    {
        // The colour goes out through a pointer because the ASSERT macros need a function that
        // returns void.
        m_Device->BeginFrame();
        // Blue is the background for the blending test, and it makes a quad that was not drawn
        // easy to tell from one that was.
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        // Identity matrices leave the vertices as clip-space positions, so corners at -1 and 1
        // reach the edges of the target.
        m_Device->SetViewMatrix(Matrix4x4f());
        m_Device->SetProjectionMatrix(Matrix4x4f());
        m_Device->SetWorldMatrix(Matrix4x4f());
        // The pass is set after the matrices and right before the draw, so a test's setPass can
        // also apply state that belongs to this draw alone. A null result means there is nothing
        // to draw with.
        ASSERT_NE(setPass ? setPass() : m_Material->SetPass(0, GetGlobalShaderState()), nullptr);
        const float vertices[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        // Two triangles share the diagonal from corner 0 to corner 2; the passes use Cull Off, so
        // their winding does not matter.
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        VertexBuffer* vb = m_Device->CreateVertexBuffer();
        IndexBuffer* ib = m_Device->CreateIndexBuffer();
        m_Device->UpdateVertexBuffer(vb, 0, 0, sizeof(vertices), vertices);
        m_Device->UpdateIndexBuffer(ib, 0, 0, sizeof(indices), indices);
        VertexChannelLayout layout;
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        VertexStreamSource stream;
        stream.buffer = vb;
        // Each vertex is three floats, 3 x 4 = 12 bytes, with nothing between them.
        stream.stride = 12;
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        m_Device->DrawBuffers(ib, &stream, 1, &range, 1, m_Device->GetVertexDeclaration(layout), channels);
        m_Device->DeleteVertexBuffer(vb);
        m_Device->DeleteIndexBuffer(ib);
        // Reads a single pixel at the centre of the 32 by 32 target, before the frame ends.
        ASSERT_TRUE(m_Device->CaptureScreenshot(16, 16, 1, 1, out));
        m_Device->EndFrame();
    }

    // The material's draw comes out magenta, and at the next safe point the
    // shader takes the error shader for good.
    void ExpectTheErrorShaderDrawsAndStays()
    {
        // Callers have parsed new text into m_Shader, so the material is given the shader again
        // before it draws.
        m_Material->SetShader(m_Shader);
        uint8_t pixel[4] = {};
        DrawAndRead(pixel);
        EXPECT_EQ(pixel[0], 255);
        EXPECT_EQ(pixel[1], 0);
        EXPECT_EQ(pixel[2], 255);
        // The draw only queues the shader. Its runtime shader is replaced here, outside the frame,
        // after which it shares the error shader's own.
        Shader::ProcessQueuedShaders();
        EXPECT_EQ(m_Shader->GetRuntimeShader(), Shader::GetErrorShader()->GetRuntimeShader());
    }

    // Declared before the harness, so it is destroyed after it and still captures what is reported
    // while the device goes down.
    GfxReportCapture m_Capture;
    GLESDeviceHarness m_Harness;
    // Borrowed from m_Harness; it must be fetched again whenever the harness makes a new device.
    GfxDeviceGLES* m_Device = nullptr;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
};
} // namespace

TEST_F(MaterialDrawTest, MaterialColourAndBlendReachThePixels)
{
    // Slot 1 holds the programs of the "vp" block, here the plain variant and the TINT_GREEN one.
    ASSERT_EQ(m_Shader->GetRuntimeShader()->GetActiveSubShader().m_Passes[0]->m_State.programs[1]->GetSubProgramCount(), 2)
        << "the d3d11 variant is dropped on OpenGL ES";
    m_Material->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(1.0f, 0.0f, 0.0f, 0.5f));
    uint8_t pixel[4] = {};
    DrawAndRead(pixel);
    // Red is 1 x 0.5 over none and blue is 1 x (1 - 0.5) left of the background, so both are 127.5
    // and may round either way.
    EXPECT_NEAR(pixel[0], 128, 2);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_NEAR(pixel[2], 127, 2);

    // With alpha 1 the blend leaves nothing of the blue background, so the result is exact.
    m_Material->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(1.0f, 1.0f, 0.0f, 1.0f));
    DrawAndRead(pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
}

// Shaders outlive devices: the one going takes back the programs it made
// (while its context is current) and the next device makes its own.
TEST_F(MaterialDrawTest, AShaderDrawsAgainOnANewDeviceAfterTheFirstIsGone)
{
    m_Material->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    uint8_t pixel[4] = {};
    DrawAndRead(pixel);
    EXPECT_EQ(pixel[0], 255);
    // This pointer is kept across the device changes below: the variant itself stays in place, and
    // only the program and parameters it holds come and go.
    const Tintwork::SubProgram* variant =
        m_Shader->GetRuntimeShader()->GetActiveSubShader().m_Passes[0]->m_State.programs[1]->GetSubProgram(0);
    ASSERT_NE(variant->GetGpuProgram(), nullptr);
    // The serial tells which device made a program, so a program left from an earlier device would
    // show up here.
    EXPECT_EQ(variant->GetGpuProgram()->m_DeviceSerial, m_Device->GetDeviceSerial());

    // The second round shows that a program made on a replacement device is given back as well.
    // The colours differ each time, cyan and then blue after the first red, so an old value cannot
    // pass for a new one.
    for (int round = 0; round < 2; ++round)
    {
        m_Harness.Destroy();
        EXPECT_EQ(variant->GetGpuProgram(), nullptr) << "the program went with its device";
        EXPECT_EQ(variant->GetParameters(), nullptr);
        std::string error;
        ASSERT_TRUE(m_Harness.Create(32, 32, error)) << error;
        // The old pointer refers to the destroyed device, and DrawAndRead works through this
        // member.
        m_Device = m_Harness.device;
        m_Material->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(0.0f, round == 0 ? 1.0f : 0.0f, 1.0f, 1.0f));
        DrawAndRead(pixel);
        EXPECT_EQ(pixel[0], 0) << round;
        EXPECT_EQ(pixel[1], round == 0 ? 255 : 0) << round;
        EXPECT_EQ(pixel[2], 255) << round;
        ASSERT_NE(variant->GetGpuProgram(), nullptr);
        EXPECT_EQ(variant->GetGpuProgram()->m_DeviceSerial, m_Device->GetDeviceSerial());
        // Using a program or buffer name from the earlier context could raise a GL error even
        // where the pixels look right.
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(MaterialDrawTest, KeywordsSelectTheVariant)
{
    m_Material->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    // The material stays red, so a green pixel can come only from the keyword's variant, which
    // does not read _Color.
    m_Material->EnableKeyword("TINT_GREEN");
    uint8_t pixel[4] = {};
    DrawAndRead(pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_FALSE(GetGlobalShaderState().m_GlobalKeywords.IsEnabled(ShaderKeywordMap::Create("TINT_GREEN")))
        << "the material's keywords are only lent to the pass";
    // Without the keyword the plain variant is chosen again and the red shows.
    m_Material->DisableKeyword("TINT_GREEN");
    DrawAndRead(pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
}

namespace
{
// A pass without programs: vertex lighting with the material's colour and
// exponential fog, drawn through the device's generated program.
const char kFixedLitShader[] = R"(Shader "Test/FixedLit" {
Properties { _Color ("Main Color", Color) = (1, 0.5, 0.25, 1) }
SubShader {
    Pass {
        Cull Off
        ZTest Always
        Lighting On
        Material { Diffuse [_Color] Ambient (1, 1, 1, 1) }
        Fog { Mode Exp Density 1 Color (0, 0, 1, 1) }
    }
}
})";
} // namespace

TEST(MaterialFixedFunctionDraw, LitFoggedQuadFromShaderText)
{
    // This test does not use the fixture, so it sets up the shader system, device, shader and
    // material itself, in that order, and takes them down at the end.
    InitializeShaderSystem();
    GfxReportCapture capture;
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(32, 32, error)) << error;
    GfxDeviceGLES* device = harness.device;
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(shader->SetScriptAndParse(kFixedLitShader));
    Material* material = Material::CreateMaterial(shader, 0);

    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device->SetViewMatrix(Matrix4x4f());
    device->SetProjectionMatrix(Matrix4x4f());
    device->SetWorldMatrix(Matrix4x4f());
    // The light shines straight onto the quad, which leaves the angle out of the expected numbers.
    GfxVertexLight light;
    light.type = 1;
    light.position = Vector4f(0, 0, -1, 0);
    light.color = ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f);
    device->SetLight(0, light);
    device->SetAmbient(ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f));
    // The bindings tell, for each vertex component, which shader channel feeds it; a negative
    // source means the component is not fed.
    const Tintwork::ChannelBindings* bindings = material->SetPass(0, GetGlobalShaderState());
    ASSERT_NE(bindings, nullptr) << "a pass without programs draws";
    EXPECT_EQ(bindings->source[kVertexCompNormal], int(kShaderChannelNormal)) << "a lit pass takes the normals";

    ChannelAssigns channels;
    // Copies just the fed components into the form the draw call takes, so the quad is drawn with
    // exactly what the pass asked for.
    for (int target = 0; target < ChannelAssigns::kVertexComponentCount; ++target)
        if (bindings->source[target] >= 0)
            channels.Bind(bindings->source[target], target);
    // The expected fog below uses the same 0.5, with density 1, as its exponent.
    DrawLitQuad(*device, 0.5f, &channels);
    uint8_t pixel[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(16, 16, 1, 1, pixel));
    device->EndFrame();

    // (0.1 ambient + half the light 0.8 x diffuse) fogged by e^-0.5 towards
    // blue; a Double stage would give the light's other half.
    const float f = std::exp(-0.5f);
    // Before fog, red is 0.1 + 0.4 x 1 = 0.5, green 0.1 + 0.4 x 0.5 = 0.3 and blue 0.1 + 0.4 x
    // 0.25 = 0.2. With f about 0.607 the pixel is near 77, 46 and 131, where blue also gains the
    // fog's own 1 - f.
    EXPECT_NEAR(pixel[0], 0.5f * f * 255, 2);
    EXPECT_NEAR(pixel[1], 0.3f * f * 255, 2);
    EXPECT_NEAR(pixel[2], (0.2f * f + 1 - f) * 255, 2);

    // The material goes before the shader it uses, and both before the shared assets and the
    // shader system. The harness is destroyed last, when the function returns, so a device exists
    // throughout.
    DestroyObjectWithChecks(material, true);
    DestroyObjectWithChecks(shader, true);
    Shader::CleanupShaderAssets();
    CleanupShaderSystem();
}

namespace MaterialVariantFailureTests
{
// Shared by the good and the broken variants, so a failure to compile comes from the fragment body
// alone.
const char kVertexStage[] = R"(#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
)";

// A variant per entry: its keyword (none when empty) and a fragment body
// that compiles or not.
std::string VariantShaderText(const char* name, const std::vector<std::pair<const char*, bool>>& variants)
{
    // Builds one subshader with a single pass, whose "vp" block lists the variants in the order
    // given. That order matters, since the first one is built together with the shader.
    std::string text = std::string("Shader \"") + name + "\" {\nSubShader {\n    Pass {\n        Cull Off ZTest Always\n        Program \"vp\" {\n";
    for (const auto& [keyword, compiles] : variants)
    {
        text += "            SubProgram \"gles3 \" {\n";
        // An entry without a keyword gets no Keywords line, which makes it the variant left to
        // fall back on when no other fits.
        if (keyword[0] != '\0')
            text += std::string("                Keywords { \"") + keyword + "\" }\n";
        text += "                Bind \"vertex\" Vertex\n                Matrix 0 [glstate_matrix_mvp]\n";
        text += "                \"!!GLES3#version 300 es\n";
        text += kVertexStage;
        text += "#ifdef FRAGMENT\nprecision mediump float;\nout vec4 fragColor;\n";
        // The broken body is still well-formed shader text; it fails only when the device compiles
        // the GLSL, because the name is not declared.
        text += compiles ? "void main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n" : "void main() { fragColor = undeclared; }\n";
        text += "#endif\n\"\n            }\n";
    }
    text += "        }\n    }\n}\n}\n";
    return text;
}
} // namespace MaterialVariantFailureTests

// A variant that does not compile on the device is dropped and the next best
// one draws; its keyword set is remembered by the pass.
TEST_F(MaterialDrawTest, FailedVariantFallsBackToTheNextBest)
{
    using namespace MaterialVariantFailureTests;
    // The good variant comes first, so the parse succeeds and the broken one is not tried until
    // its keyword asks for it in the draw.
    ASSERT_TRUE(m_Shader->SetScriptAndParse(VariantShaderText("Test/Variants", {{"", true}, {"BROKEN_VARIANT", false}})));
    m_Material->SetShader(m_Shader);
    m_Material->EnableKeyword("BROKEN_VARIANT");
    uint8_t pixel[4] = {};
    DrawAndRead(pixel);
    // Green comes from the plain variant; magenta would have meant that the error shader was used
    // instead.
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    const Tintwork::PassState& state = m_Shader->GetRuntimeShader()->GetActiveSubShader().m_Passes[0]->m_State;
    // Two variants were parsed and the failed one was removed by the draw, which leaves one.
    EXPECT_EQ(state.programs[1]->GetSubProgramCount(), 1);
    ShaderKeywordSet broken;
    ShaderKeywordSet::FromString("BROKEN_VARIANT", broken);
    // Remembering the failed set lets the pass know that this combination has already been tried.
    EXPECT_NE(std::find(state.failedKeywords.begin(), state.failedKeywords.end(), broken), state.failedKeywords.end());
    // Drawn again, the remaining variant is chosen straight away.
    DrawAndRead(pixel);
    EXPECT_EQ(pixel[1], 255);
}

// With no variant left the error shader draws, and the shader is queued:
// it takes the error shader for good at the next processing.
TEST_F(MaterialDrawTest, NoRunnableVariantDrawsTheErrorShader)
{
    using namespace MaterialVariantFailureTests;
    // The first variant's program is made while the shader is built, and one
    // the device refuses is dropped then; the second fails when it is first
    // drawn.
    ASSERT_TRUE(m_Shader->SetScriptAndParse(VariantShaderText("Test/AllBroken", {{"OTHER_BROKEN", false}, {"", false}})));
    const Tintwork::PassState& state = m_Shader->GetRuntimeShader()->GetActiveSubShader().m_Passes[0]->m_State;
    // The keywordless variant is still counted because nobody has tried to compile it yet, which
    // is also why the parse reports success.
    EXPECT_EQ(state.programs[1]->GetSubProgramCount(), 1);
    ShaderKeywordSet other;
    ShaderKeywordSet::FromString("OTHER_BROKEN", other);
    EXPECT_NE(std::find(state.failedKeywords.begin(), state.failedKeywords.end(), other), state.failedKeywords.end());
    ExpectTheErrorShaderDrawsAndStays();

    // A pass whose only variant is refused while the shader is built has no
    // program: the shader takes the error shader at once.
    Shader* eager = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    // The parse reports failure, but the runtime shader is not left null: the error shader's is
    // used in its place.
    EXPECT_FALSE(eager->SetScriptAndParse(VariantShaderText("Test/FirstBroken", {{"", false}})));
    EXPECT_EQ(eager->GetRuntimeShader(), Shader::GetErrorShader()->GetRuntimeShader());
    DestroyObjectWithChecks(eager, true);
}

// A program holding every stage in the fragment slot, with no vertex program
// beside it, cannot be bound: the error shader draws and the shader is
// queued to take it.
TEST_F(MaterialDrawTest, AWholeProgramAloneInTheFragmentSlotDrawsTheErrorShader)
{
    using namespace MaterialVariantFailureTests;
    // The program itself compiles, so the parse succeeds and the trouble appears only when the
    // pass is bound.
    std::string text = VariantShaderText("Test/FragmentOnly", {{"", true}});
    const std::string vertexSlot = "Program \"vp\"";
    // The text has one program block, so replacing the first match moves the whole program to the
    // other slot.
    text.replace(text.find(vertexSlot), vertexSlot.size(), "Program \"fp\"");
    ASSERT_TRUE(m_Shader->SetScriptAndParse(text));
    ExpectTheErrorShaderDrawsAndStays();
}

namespace
{
// One program text for each pass below: `expression` gives the colour.
std::string ColourPass(const char* tags, const char* keywords, const char* expression)
{
    // The tags and keywords are inserted as written and may be empty. Unlike the Tint shader, the
    // text has no Matrix or Vector lines, yet the tests below expect both uniforms to be filled.
    return std::string("Pass { ") + tags + " Cull Off ZTest Always Program \"vp\" { SubProgram \"gles3 \" { " + keywords +
           " Bind \"vertex\" Vertex \"!!GLES3#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\nprecision mediump float;\n"
           "uniform vec4 _Color;\nout vec4 fragColor;\nvoid main() { fragColor = " +
           expression + "; }\n#endif\n\" } } }\n";
}
} // namespace

TEST_F(MaterialDrawTest, AnotherShadersPassDrawsWithThisMaterialsValues)
{
    const std::string inverse = "Shader \"Test/Inverse\" { Properties { _Color (\"Tint\", Color) = (1, 1, 1, 1) } SubShader { " +
                                ColourPass("", "", "vec4(1.0 - _Color.rgb, 1.0)") + "} }";
    Shader* other = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(other->SetScriptAndParse(inverse));
    m_Material->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    uint8_t pixel[4] = {};
    // The material's red (1, 0, 0) goes through 1 - rgb in the other shader and comes out as (0,
    // 1, 1), cyan. The Tint shader would have given red, so both the program and the value are
    // checked.
    DrawAndRead(pixel, [&] { return m_Material->SetPassWithShader(0, other, GetGlobalShaderState()); });
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 255) << "the other shader's pass with the material's red";
    // Its own shader goes through the ordinary pass.
    DrawAndRead(pixel, [&] { return m_Material->SetPassWithShader(0, m_Shader, GetGlobalShaderState()); });
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    // The fixture takes down its own shader only, so this one is destroyed here.
    DestroyObjectWithChecks(other, true);
}

// A pass without programs draws through its texture combiners, each stage
// resolved against the material when the pass is set.
TEST_F(MaterialDrawTest, CombinerStagesTakeTheirValuesFromTheMaterial)
{
    Shader* fixed = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    // The stage outputs its constant colour alone, so _MainTex needs no texture for the result to
    // be known.
    ASSERT_TRUE(fixed->SetScriptAndParse("Shader \"Test/Combiner\" { Properties { _Color (\"Tint\", Color) = (1, 1, 1, 1) } "
                                         "SubShader { Pass { Cull Off ZTest Always "
                                         "SetTexture [_MainTex] { constantColor [_Color] combine constant } } } }"));
    // Two colours through the same pass show that the stage is resolved anew on each set and does
    // not keep the first value.
    const Vector4f colours[] = {Vector4f(0.0f, 1.0f, 0.0f, 1.0f), Vector4f(1.0f, 0.0f, 1.0f, 1.0f)};
    for (const Vector4f& colour : colours)
    {
        m_Material->SetColor(FastPropertyName::FindOrCreate("_Color"), colour);
        uint8_t pixel[4] = {};
        DrawAndRead(pixel, [&] { return m_Material->SetPassWithShader(0, fixed, GetGlobalShaderState()); });
        // Each component is 0 or 1, so the product is exactly 0 or 255 and no tolerance is needed.
        EXPECT_EQ(pixel[0], int(colour.x * 255));
        EXPECT_EQ(pixel[1], int(colour.y * 255));
        EXPECT_EQ(pixel[2], int(colour.z * 255));
    }
    DestroyObjectWithChecks(fixed, true);
}

TEST_F(MaterialDrawTest, ShadowCasterPassAndShadowVariants)
{
    // Three passes: a plain one, a forward-add one with a variant for SHADOWS_DEPTH, and a shadow
    // caster that is green whatever the material says.
    const std::string text = "Shader \"Test/Caster\" { Properties { _Color (\"Tint\", Color) = (1, 1, 1, 1) } SubShader { " +
                             ColourPass("", "", "_Color") +
                             ColourPass("Tags { \"LightMode\" = \"ForwardAdd\" }", "Keywords { \"SHADOWS_DEPTH\" }", "_Color") +
                             ColourPass("Tags { \"LightMode\" = \"ShadowCaster\" }", "", "vec4(0.0, 1.0, 0.0, 1.0)") + "} }";
    Shader* caster = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(caster->SetScriptAndParse(text));
    const Tintwork::SubShader& sub = caster->GetRuntimeShader()->GetActiveSubShader();
    ASSERT_EQ(sub.m_Passes.size(), 3u);
    // The plain pass has no shadow keyword. The flag on the subshader below comes from the
    // forward-add pass, not from this one.
    EXPECT_FALSE(sub.m_Passes[0]->m_State.HasShadowVariants());
    EXPECT_TRUE(sub.m_Passes[1]->m_State.HasShadowVariants()) << "a variant for SHADOWS_DEPTH";
    EXPECT_TRUE(sub.m_ForwardAddShadows) << "the forward-add pass casts shadows through its variants";

    Material* material = Material::CreateMaterial(caster, 0);
    material->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    uint8_t pixel[4] = {};
    // The material is red, so green shows that the caster pass was picked out from the three.
    DrawAndRead(pixel, [&] { return material->SetShadowCasterPass(0, GetGlobalShaderState()); });
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    // The same material through pass 0 gives its own red, so drawing the shadow pass left nothing
    // behind.
    DrawAndRead(pixel, [&] { return material->SetPass(0, GetGlobalShaderState()); });
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    // The Tint shader's material through the caster's shadow pass.
    DrawAndRead(pixel, [&] { return m_Material->SetShadowCasterPassWithShader(caster, GetGlobalShaderState(), 0); });
    EXPECT_EQ(pixel[1], 255);
    DestroyObjectWithChecks(material, true);
    DestroyObjectWithChecks(caster, true);
}

TEST_F(MaterialDrawTest, APropertyBlockOverridesTheMaterialForOneDraw)
{
    const int color = FastPropertyName::FindOrCreate("_Color");
    m_Material->SetColor(color, Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    PropertyBlock block;
    block.AddVector(color, Vector4f(0.0f, 1.0f, 0.0f, 1.0f).GetPtr());
    // A value the program does not use must be passed over without disturbing the one beside it.
    block.AddFloat(FastPropertyName::FindOrCreate("_NotInTheProgram"), 3.0f);
    uint8_t pixel[4] = {};
    DrawAndRead(pixel, [&] {
        const Tintwork::ChannelBindings* bindings = m_Material->SetPass(0, GetGlobalShaderState());
        // Applied after the pass, because setting the pass writes the material's own values, which
        // the block then overrides. The material itself is not changed.
        m_Device->ApplyPropertyBlock(block);
        return bindings;
    });
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    // The next draw without the block has the material's value again.
    DrawAndRead(pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
}

namespace
{
// Reloaders are installed as plain function pointers, which cannot carry state, so the count is
// kept outside the test.
int s_ReloadedTextures = 0;
void CountTextureReload()
{
    ++s_ReloadedTextures;
}
} // namespace

TEST_F(MaterialDrawTest, ReloadingTheDeviceRebuildsShadersAndItsDynamicBuffer)
{
    // The shaders module installed the shaders' reloader at start.
    s_ReloadedTextures = 0;
    SetGraphicsResourceReloader(kReloadTextures, &CountTextureReload);
    // Asks for the dynamic buffer first, so the reset has one to deal with.
    m_Device->GetDynamicVBO();
    m_Device->ResetDynamicResources();
    // Removed before the checks, since the reloader would otherwise stay installed for later
    // tests.
    SetGraphicsResourceReloader(kReloadTextures, nullptr);
    EXPECT_EQ(s_ReloadedTextures, 1);
    EXPECT_NE(m_Shader->GetRuntimeShader(), nullptr);
    EXPECT_TRUE(m_Shader->IsSupported()) << "built again from its text";
    // Set after the reload, so the yellow pixel shows that a rebuilt program still takes new
    // values from the material made before it.
    m_Material->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(1.0f, 1.0f, 0.0f, 1.0f));
    uint8_t pixel[4] = {};
    DrawAndRead(pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 255);
}

TEST_F(MaterialDrawTest, ValuesInAUniformBlockReachThePixels)
{
    // Under std140 _Pad is at byte 0, _Color at 16 and _Scale at 32, so a value written at the
    // wrong offset changes the pixel. Multiplying _Pad by zero refers to it without altering the
    // colour.
    const char* text = R"(Shader "Test/Block" {
Properties { _Color ("Tint", Color) = (1, 1, 1, 1) _Scale ("Scale", Float) = 1 }
SubShader { Pass { Cull Off ZTest Always Program "vp" { SubProgram "gles3 " { Bind "vertex" Vertex
"!!GLES3#version 300 es
layout(std140) uniform PerMaterial { mediump vec4 _Pad; mediump vec4 _Color; mediump float _Scale; };
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 fragColor;
void main() { fragColor = vec4(_Color.rgb * _Scale, 1.0) + _Pad * 0.0; }
#endif
" } } } }
})";
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    // The captured console text is printed on failure and carries what was reported during the
    // build.
    ASSERT_TRUE(shader->SetScriptAndParse(text)) << m_Capture.Console();
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(0.0f, 1.0f, 1.0f, 1.0f));
    material->SetFloat(FastPropertyName::FindOrCreate("_Scale"), 1.0f);
    uint8_t pixel[4] = {};
    DrawAndRead(pixel, [&] { return material->SetPass(0, GetGlobalShaderState()); });
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 255);
    // Only _Scale changes between the draws: 1 x 0.5 gives 127.5, while a block left as it was
    // would still read 255.
    material->SetFloat(FastPropertyName::FindOrCreate("_Scale"), 0.5f);
    DrawAndRead(pixel, [&] { return material->SetPass(0, GetGlobalShaderState()); });
    EXPECT_NEAR(pixel[1], 128, 1) << "a changed member is uploaded again";
    DestroyObjectWithChecks(material, true);
    DestroyObjectWithChecks(shader, true);
}

namespace MaterialDrawResetFile
{
// Three callbacks write to one list, so their relative order can be compared, not just whether
// each one ran.
std::vector<std::string> s_ResetSteps;
void LogBeforeReset()
{
    s_ResetSteps.push_back("before");
}
void LogTextureReload()
{
    s_ResetSteps.push_back("textures");
}
void LogAfterReset()
{
    s_ResetSteps.push_back("after");
}
} // namespace MaterialDrawResetFile

TEST_F(MaterialDrawTest, ADeviceResetRunsTheCallbacksAroundTheDevicesReload)
{
    using namespace MaterialDrawResetFile;
    // The list outlives the test, so entries from an earlier run in the same process are dropped
    // first.
    s_ResetSteps.clear();
    GetGfxDeviceResetCallbacks().beforeReset.Register(&LogBeforeReset);
    GetGfxDeviceResetCallbacks().afterReset.Register(&LogAfterReset);
    SetGraphicsResourceReloader(kReloadTextures, &LogTextureReload);
    uint8_t pixel[4] = {};
    // Draws once before the reset, so the shader's program is already in use when the device
    // reloads.
    DrawAndRead(pixel);
    RunGfxDeviceResetCallbacks();
    // All three callbacks are taken out before the checks, so the draw and the tests that follow
    // run without them.
    GetGfxDeviceResetCallbacks().beforeReset.Unregister(&LogBeforeReset);
    GetGfxDeviceResetCallbacks().afterReset.Unregister(&LogAfterReset);
    SetGraphicsResourceReloader(kReloadTextures, nullptr);
    // The texture reloader runs as part of the device's own reload, which must fall between the
    // two callbacks. Comparing the whole list also catches a step that ran twice.
    EXPECT_EQ(s_ResetSteps, (std::vector<std::string>{"before", "textures", "after"}));
    EXPECT_TRUE(m_Shader->IsSupported()) << "the device's reload reached the shaders";
    DrawAndRead(pixel);
    // The material keeps the default white tint here, so red is 255 where the quad was drawn and 0
    // where only the blue clear shows.
    EXPECT_EQ(pixel[0], 255) << "draws again after the reset";
}

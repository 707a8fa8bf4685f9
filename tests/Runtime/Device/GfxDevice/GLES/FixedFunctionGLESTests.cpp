/*
 * Checks the fixed-function path of the GLES device at three levels: packed words and state keys,
 * the GLSL text generated from a key, and pixels read back from real draws. The text tests pass
 * device state through BuildFixedFunctionStateKey and search the generated shader for exact
 * fragments, spacing included, so a change in the generator's layout fails them as surely as a
 * change in meaning. The draw tests share a fixture that opens a 32 x 32 device with no shader
 * programs applied, which sends each draw through the generated shaders. Several of them change
 * the global gGraphicsCaps or clear the program caches and put things back, because both outlive a
 * single step of a test. The last tests cover the cache that drops unchanged uniform values and
 * the GL call count that depends on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Device/GfxDevice/GLES/ConstantBufferCacheGLES.h"
#include "Runtime/Device/GfxDevice/GLES/FixedFunctionGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/TextureCombiner.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Combiner words as the shader parser packs them.
const uint32_t kTextureTimesPrevious = 0x01010100u;          // texture * previous
const uint32_t kTextureTimesConstant = 0x01010102u;          // texture * constant
const uint32_t kTextureTimesConstantDouble = 0x02010102u;    // texture * constant Double
const uint32_t kLerpTextureAlpha = 0x01018500u | (1u << 16); // lerp(texture alpha) texture, previous
// The factor is the constant's alpha, not its colour: the decoded c operand is source 2 with
// modifier 1, and the generated line reads .aaaa from the constant.
const uint32_t kMultiplyAdd = 0x0101A200u;                   // texture * constant + previous
const uint32_t kConstantAlone = 0x01020000u;                 // constant

// Makes a key for a lit state without fog and without hardware alpha test. The types array must
// hold at least as many entries as lights, since the loop reads that many; the tests use 1 for
// directional, 2 for point and 0 for spot.
FixedFunctionStateKey LitKey(int lights, const int* types)
{
    FixedFunctionDeviceState state;
    state.lighting = true;
    state.lightCount = lights;
    for (int i = 0; i < lights; ++i)
        state.lightTypes[i] = types[i];
    FixedFunctionStateKey key;
    BuildFixedFunctionStateKey(state, 0, false, key);
    return key;
}

// Makes a key for one unlit stage. The defaults stand for a 2D texture, no alpha test and no fog,
// and the fog mode goes to the key builder as its own argument, not through the device state.
FixedFunctionStateKey StageKey(uint32_t color, uint32_t alpha, int dimension = 2, int alphaTest = 0, int fog = 0)
{
    FixedFunctionDeviceState state;
    state.stageCount = 1;
    state.stages[0].colorCombiner = color;
    state.stages[0].alphaCombiner = alpha;
    state.stages[0].dimension = dimension;
    state.alphaTest = alphaTest;
    FixedFunctionStateKey key;
    BuildFixedFunctionStateKey(state, fog, false, key);
    return key;
}

TEST(TextureCombinerDecode, ParserWordsDecodeToTheirOperations)
{
    // From the top byte down a word holds the scale, operand a, the operation with operand c, and
    // operand b. For a and b the low two bits are the source and the bits above them the modifier:
    // 0x0101040D has scale 1, a = 01 (texture, plain), operation 4 (subtract) and b = 0D = 3 * 4 +
    // 1, so texture with modifier 3. In the primary case 01 or-ed with 03 gives 03, hence source
    // 3. Operand b is decoded even for a replace, which makes no use of it: 0x01050004 still gives
    // b modifier 1.
    struct Case
    {
        uint32_t word;
        int operation, aSource, aModifier, bSource, bModifier, cSource, cModifier, scale;
    } cases[] = {
        {kTextureTimesPrevious, kCombinerModulate, 1, 0, 0, 0, 0, 0, 1},
        {kTextureTimesConstantDouble, kCombinerModulate, 1, 0, 2, 0, 0, 0, 2},
        {0x04010000u | (3u << 16), kCombinerReplace, 3, 0, 0, 0, 0, 0, 4}, // primary Quad
        {kLerpTextureAlpha, kCombinerInterpolate, 1, 0, 0, 0, 1, 1, 1},
        {kMultiplyAdd, kCombinerMultiplyAdd, 1, 0, 0, 0, 2, 1, 1},
        {0x01050004u, kCombinerReplace, 1, 1, 0, 1, 0, 0, 1}, // texture alpha
        {0x0101040Du, kCombinerSubtract, 1, 0, 1, 3, 0, 0, 1}, // texture - (one - texture alpha)
    };
    for (const Case& c : cases)
    {
        const DecodedTextureCombiner d = DecodeTextureCombiner(c.word);
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        EXPECT_EQ(d.operation, c.operation);
        EXPECT_EQ(d.a.source, c.aSource);
        EXPECT_EQ(d.a.modifier, c.aModifier);
        EXPECT_EQ(d.b.source, c.bSource);
        EXPECT_EQ(d.b.modifier, c.bModifier);
        EXPECT_EQ(d.c.source, c.cSource);
        EXPECT_EQ(d.c.modifier, c.cModifier);
        EXPECT_EQ(d.scale, c.scale);
    }
}

// Walks one state through several builds, changing a few fields each time. The key is reused as
// well, so each build must overwrite what the one before it left.
TEST(FixedFunctionKey, BuiltFromTheDeviceState)
{
    FixedFunctionDeviceState state;
    state.lighting = true;
    state.separateSpecular = true;
    state.colorMaterial = 2;
    state.lightCount = 2;
    state.lightTypes[0] = 1;
    state.lightTypes[1] = 2;
    state.noVertexColor = false;
    state.stageCount = 6; // more than the generator has
    // Dimension 4 marks a cube stage, and the mask has one bit per stage index: stage 1 gives 1 <<
    // 1 = 2.
    state.stages[1].dimension = 4;
    state.alphaTest = 5;
    FixedFunctionStateKey key;
    BuildFixedFunctionStateKey(state, -1, false, key);
    EXPECT_EQ(key.lightCount, 2);
    // Each light takes four bits, the first light lowest: type 1 in nibble 0 and type 2 in nibble
    // 1 give 0x21. The all-ones filler keeps an unused slot distinct from a spot light, whose type
    // is 0.
    EXPECT_EQ(key.lightTypes, 0xFFFFFF21u) << "lights past the count keep their all-ones nibbles";
    // The directional-only flag is missing here because light 1 is a point light.
    EXPECT_EQ(key.flags, FixedFunctionStateKey::kLighting | FixedFunctionStateKey::kSeparateSpecular |
                             FixedFunctionStateKey::kColorMaterialAmbientDiffuse);
    EXPECT_EQ(key.stageCount, 4);
    EXPECT_EQ(key.cubeStageMask, 2);
    EXPECT_EQ(key.fogMode, 0) << "an unknown fog mode counts as none";
    EXPECT_EQ(key.alphaTest, 5);

    BuildFixedFunctionStateKey(state, 2, true, key);
    EXPECT_EQ(key.alphaTest, 0) << "a context with hardware alpha test does it itself";
    EXPECT_EQ(key.fogMode, 2);

    state.lighting = false;
    state.noVertexColor = true;
    // Separate specular and colour material are still set in the state, yet with lighting off
    // neither they nor the lights may reach the key. Otherwise states that draw alike would get
    // programs of their own. Alpha functions 0, 8 and 255 all count as no test for the same
    // reason.
    for (int alpha : {0, 8, 255})
    {
        state.alphaTest = alpha;
        BuildFixedFunctionStateKey(state, 0, false, key);
        EXPECT_EQ(key.alphaTest, 0) << alpha;
        EXPECT_EQ(key.lightCount, 0);
        EXPECT_EQ(key.flags, FixedFunctionStateKey::kNoVertexColor);
    }
}

TEST(FixedFunctionKey, UnsupportedColorMaterialIsReportedAndIgnored)
{
    GfxReportCapture capture;
    FixedFunctionDeviceState state;
    state.lighting = true;
    state.colorMaterial = 7;
    state.noVertexColor = false;
    FixedFunctionStateKey key;
    BuildFixedFunctionStateKey(state, 0, false, key);
    EXPECT_EQ(capture.Count("Unsupported color material mode"), 1);
    // With no lights there is none with a position, so the directional-only flag is set. The
    // unknown mode adds no flag of its own.
    EXPECT_EQ(key.flags, FixedFunctionStateKey::kLighting | FixedFunctionStateKey::kAllLightsDirectional);
}

TEST(FixedFunctionGenerator, EyePositionOnlyForLightsWithAPosition)
{
    const int directional[2] = {1, 1};
    const std::string two = GenerateFixedFunctionVertexShader(LitKey(2, directional), 300);
    // The two spaces before the equals sign are the generator's own. The positive check on the
    // mixed lights below uses the same spacing, which keeps this negative check from passing just
    // because the text was laid out differently.
    EXPECT_FALSE(Contains(two, "eyePosition  ="));
    EXPECT_FALSE(Contains(two, "glstate_matrix_modelview0"));
    EXPECT_TRUE(Contains(two, "    color += computeDirLight(light1, eyeNormal, vertexColor);\n"));

    // One point light among directional ones is enough to bring in the eye position and the
    // modelview matrix, and only that light's call takes the extra argument.
    const int mixed[3] = {1, 1, 2};
    const std::string withPoint = GenerateFixedFunctionVertexShader(LitKey(3, mixed), 300);
    EXPECT_TRUE(Contains(withPoint, "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n"));
    EXPECT_TRUE(Contains(withPoint, "uniform highp mat4 glstate_matrix_modelview0;\n"));
    EXPECT_TRUE(Contains(withPoint, "    color += computePointLight(light2, eyePosition, eyeNormal, vertexColor);\n"));

    const int spot[1] = {0};
    EXPECT_TRUE(Contains(GenerateFixedFunctionVertexShader(LitKey(1, spot), 300), "computeSpotLight(light0, eyePosition"));
}

TEST(FixedFunctionGenerator, FogModes)
{
    // The last argument of StageKey is the fog mode: 3 is squared exponential, 2 exponential, 1
    // linear. Each reads its own component of _glesFogParams: x for mode 3, y for mode 2, and z
    // and w as scale and offset for mode 1.
    const std::string exp2 = GenerateFixedFunctionVertexShader(StageKey(0, 0, 2, 0, 3), 300);
    EXPECT_TRUE(Contains(exp2, "    float _patchFog = _glesFogParams.x * gl_Position.z;\n    _patchFog = _patchFog * _patchFog;\n"));
    // GLSL's exp2 is a power of two, so for fog of e^(-density * z) the y component has to carry
    // density / ln 2. The lit draw test below checks the result in pixels.
    const std::string exp = GenerateFixedFunctionVertexShader(StageKey(0, 0, 2, 0, 2), 300);
    EXPECT_TRUE(Contains(exp, "    float _patchFog = _glesFogParams.y * gl_Position.z;\n    _glesFogVar = vec4(clamp (exp2(-_patchFog)"));
    const std::string linear = GenerateFixedFunctionVertexShader(StageKey(0, 0, 2, 0, 1), 300);
    EXPECT_TRUE(Contains(linear, "_glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0));"));
    EXPECT_FALSE(Contains(linear, "_patchFog"));
    // The vertex shader only works out the factor. The blend is in the fragment shader, where the
    // fog colour is added as it is, so it must already be multiplied by one minus the factor.
    EXPECT_TRUE(Contains(GenerateFixedFunctionFragmentShader(StageKey(0, 0, 2, 0, 1), 300),
                         "    _glesFragColor = color * _glesFogVar + _glesFogColorPreMul;\n"));
    // Fog mode 0 leaves out every fog name, the uniforms and the varying included.
    EXPECT_FALSE(Contains(GenerateFixedFunctionVertexShader(StageKey(0, 0), 300), "_glesFog"));
}

TEST(FixedFunctionGenerator, AlphaTestLines)
{
    // The generated condition is the inverse of the function, since it says when to discard:
    // Greater (5) discards on <=, Less (2) on >=. Function 1 lets nothing pass, so its discard has
    // no condition in front and follows the colour write directly, whatever its indentation
    // suggests.
    struct Case
    {
        int function;
        const char* expected;
    } cases[] = {
        {5, "    if (color.a <=_glesAlphaTestReference)\n        discard;\n"},
        {2, "    if (color.a >=_glesAlphaTestReference)\n        discard;\n"},
        {1, "    _glesFragColor = color;\n        discard;\n"},
    };
    for (const Case& c : cases)
    {
        const std::string text = GenerateFixedFunctionFragmentShader(StageKey(kTextureTimesPrevious, kTextureTimesPrevious, 2, c.function), 300);
        EXPECT_TRUE(Contains(text, c.expected)) << c.function << "\n" << text;
        EXPECT_TRUE(Contains(text, "uniform lowp float _glesAlphaTestReference;\n"));
    }
    // Function 8 lets everything pass; the key stores it as 0, and so neither the uniform nor a
    // discard is written.
    const std::string always = GenerateFixedFunctionFragmentShader(StageKey(kTextureTimesPrevious, kTextureTimesPrevious, 2, 8), 300);
    EXPECT_FALSE(Contains(always, "_glesAlphaTestReference"));
    EXPECT_FALSE(Contains(always, "discard"));
}

TEST(FixedFunctionGenerator, CombinerStatements)
{
    // Equal colour and alpha words give one .rgba statement; different words give one for .rgb and
    // one for .a, each with its own scale. An interpolate becomes mix(b, a, c), so c = 1 yields
    // operand a, and a multiply-add becomes a * c + b. Modifier 3 is written as one minus the
    // source with its alpha spread over all components.
    struct Case
    {
        uint32_t color, alpha;
        const char* expected;
    } cases[] = {
        {kTextureTimesPrevious, kTextureTimesPrevious, "        color = (texture).rgba * (prev).rgba;\n"},
        {kTextureTimesConstantDouble, 0x01050004u,
         "        color.rgb = (texture).rgb * (_glesTextureEnvColor0).rgb * float(2.0);\n        color.a = (texture).a;\n"},
        {kLerpTextureAlpha, kLerpTextureAlpha, "        color = mix((prev).rgba, (texture).rgba, (texture).a);\n"},
        {kMultiplyAdd, kMultiplyAdd, "        color = ((texture).rgba * (_glesTextureEnvColor0).aaaa + (prev).rgba);\n"},
        {0x0101040Du, 0x0101040Du, "        color = ((texture).rgba - (vec4(1.0) - texture).aaaa);\n"},
    };
    for (const Case& c : cases)
    {
        const std::string text = GenerateFixedFunctionFragmentShader(StageKey(c.color, c.alpha), 300);
        EXPECT_TRUE(Contains(text, c.expected)) << text;
    }
}

TEST(FixedFunctionGenerator, UnknownOperationAndSourceGiveNeutralValues)
{
    GfxReportCapture capture;
    // Operation 3 has no statement of its own, so the stage yields white, which leaves a later
    // product unchanged. Both words are equal and share one statement, which is why the report
    // comes once and not twice.
    const std::string text = GenerateFixedFunctionFragmentShader(StageKey(0x01010300u, 0x01010300u), 300);
    EXPECT_TRUE(Contains(text, "        color = vec4(1.0);\n"));
    EXPECT_EQ(capture.Count("Error: Unknown combiner operation 3\n"), 1);
}

TEST(FixedFunctionGenerator, LanguageVersionsAndCubeStages)
{
    const FixedFunctionStateKey flat = StageKey(kTextureTimesPrevious, kTextureTimesPrevious);
    // Version 100 goes without a #version line and uses the older names: attribute, texture2D,
    // textureCube and gl_FragColor.
    const std::string es2 = GenerateFixedFunctionFragmentShader(flat, 100);
    EXPECT_FALSE(Contains(es2, "#version"));
    EXPECT_TRUE(Contains(es2, "texture2D(u_sampler0, v_texCoord0)"));
    EXPECT_TRUE(Contains(es2, "    gl_FragColor = color;\n"));
    EXPECT_TRUE(Contains(GenerateFixedFunctionVertexShader(flat, 100), "attribute highp vec4 _glesVertex;\nattribute mediump vec3"));
    const std::string es3 = GenerateFixedFunctionFragmentShader(flat, 300);
    // Searching backwards from position 0 can only match at the very start. GLSL ES 3.00 needs its
    // #version line there, before anything else.
    EXPECT_EQ(es3.rfind("#version 300 es\n", 0), 0u);
    EXPECT_TRUE(Contains(es3, "out lowp vec4 _glesFragColor;\n"));
    // The local may share its name with the built-in function because a GLSL variable comes into
    // scope only after its initializer, so the call on the right still means the built-in.
    EXPECT_TRUE(Contains(es3, "lowp vec4 texture = texture(u_sampler0, v_texCoord0);"));

    // A cube stage looks up by direction, so its coordinate is passed on as xyz without the scale
    // and offset that a 2D stage applies.
    const FixedFunctionStateKey cube = StageKey(kTextureTimesPrevious, kTextureTimesPrevious, 4);
    EXPECT_TRUE(Contains(GenerateFixedFunctionFragmentShader(cube, 100), "textureCube(u_sampler0"));
    EXPECT_TRUE(Contains(GenerateFixedFunctionFragmentShader(cube, 300), "uniform samplerCube u_sampler0;\n"));
    const std::string cubeVertex = GenerateFixedFunctionVertexShader(cube, 300);
    EXPECT_TRUE(Contains(cubeVertex, "    v_texCoord0 = _glesMultiTexCoord0.xyz;\n"));
    EXPECT_FALSE(Contains(cubeVertex, "_glesMultiTexCoord0.xy *"));
    EXPECT_TRUE(Contains(GenerateFixedFunctionVertexShader(flat, 300),
                         "    v_texCoord0 = _glesMultiTexCoord0.xy * _glesTextureST0.xy + _glesTextureST0.zw;\n"));
}

// --- On Mesa ---

class FixedFunctionDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp, and googletest then skips the test body, so no test
        // runs with a null m_Device.
        std::string error;
        ASSERT_TRUE(m_Harness.Create(32, 32, error)) << error;
        m_Device = m_Harness.device;
        m_Device->BeginFrame();
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        // The tests rely on default matrices that leave positions unchanged: the z given to
        // DrawQuad is then the clip z that the fog equations use.
        m_Device->SetViewMatrix(Matrix4x4f());
        m_Device->SetProjectionMatrix(Matrix4x4f());
        GfxRasterDesc raster;
        raster.cullMode = 0;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        GfxDepthDesc depth;
        depth.depthFunc = 8;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendDesc()), 0.0f);
        // Six null entries leave no stage with a program, and that is the condition under which a
        // draw takes the fixed-function shaders.
        m_Device->ApplyShaderPrograms(m_NoPrograms, m_NoParameters, m_NoValues);
    }

    void DrawQuad(float z) { DrawLitQuad(*m_Device, z); }

    // Reads the single pixel at (16, 16) of the 32 x 32 target and compares red, green and blue;
    // alpha is not checked. The tolerance of 2 allows for rounding in the shader and the target.
    // The ASSERT leaves only this helper, so the calling test goes on after a failed read.
    void ExpectCentre(int r, int g, int b, int tolerance = 2)
    {
        uint8_t pixel[4] = {};
        ASSERT_TRUE(m_Device->CaptureScreenshot(16, 16, 1, 1, pixel));
        EXPECT_NEAR(pixel[0], r, tolerance);
        EXPECT_NEAR(pixel[1], g, tolerance);
        EXPECT_NEAR(pixel[2], b, tolerance);
    }

    GLESDeviceHarness m_Harness;
    // Borrowed from m_Harness, which must stay alive for as long as this is used.
    GfxDeviceGLES* m_Device = nullptr;
    GpuProgram* m_NoPrograms[6] = {};
    const GpuProgramParameters* m_NoParameters[6] = {};
    const uint8_t* m_NoValues[6] = {};
};

TEST_F(FixedFunctionDrawTest, LitFoggedQuadMatchesTheFixedFunctionEquations)
{
    GfxVertexLight light;
    light.type = 1;
    light.position = Vector4f(0, 0, -1, 0); // shining down -z, onto the quad's face
    light.color = ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f);
    m_Device->SetLight(0, light);
    m_Device->SetAmbient(ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f));
    m_Device->SetLighting(true, false, 0);
    GfxMaterialParams material;
    material.ambient = ColorRGBAf(1, 1, 1, 1);
    material.diffuse = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
    m_Device->SetMaterial(material);
    GfxFogParams fog;
    fog.mode = 2;
    fog.density = 1.0f;
    fog.color = ColorRGBAf(0, 0, 1, 1);
    m_Device->EnableFog(fog);
    m_Device->SetTextureCombiners(nullptr, nullptr, nullptr, nullptr);
    DrawQuad(0.5f);

    // Lit: ambient 0.1 + diffuse x half the light 0.8 = (0.5, 0.3, 0.2) (the
    // passes' Double stages give the other half); fogged by e^(-density * z)
    // with clip z 0.5 towards blue.
    const float f = std::exp(-0.5f);
    // With f = e^(-0.5), about 0.607, the lit colour (0.5, 0.3, 0.2) becomes about (77, 46, 131):
    // blue is 0.2 * 0.607 + 0.393 = 0.515 of full.
    ExpectCentre(int(std::lround(0.5f * f * 255)), int(std::lround(0.3f * f * 255)), int(std::lround((0.2f * f + 1 - f) * 255)));
    int programs = 0, vertex = 0, fragment = 0;
    GetFixedFunctionCacheSizes(programs, vertex, fragment);
    // An exact count, so it holds only if the caches are empty when the test starts.
    EXPECT_EQ(programs, 1);

    // Linear fog from 0 to 1 leaves half of the colour at z 0.5.
    fog.mode = 1;
    fog.start = 0.0f;
    fog.end = 1.0f;
    m_Device->EnableFog(fog);
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    DrawQuad(0.5f);
    // Half of (0.5, 0.3, 0.2) plus half of the blue fog is (0.25, 0.15, 0.6), about (64, 38, 153).
    ExpectCentre(int(std::lround(0.25f * 255)), int(std::lround(0.15f * 255)), int(std::lround(0.6f * 255)));
    GetFixedFunctionCacheSizes(programs, vertex, fragment);
    // The fog mode is part of the key, so going from mode 2 to mode 1 adds a second program and
    // leaves the first in the cache.
    EXPECT_EQ(programs, 2);
}

// Where the caps put skinning matrices in blocks, the fixed-function
// transform is a block too: a point light seen through a moved world lights
// the same pixels either way.
TEST_F(FixedFunctionDrawTest, TheTransformBlockDrawsAsTheLooseMatrices)
{
    if (!gGraphicsCaps.gles.hasUniformBuffers)
        GTEST_SKIP() << "no uniform buffers";
    const bool blocksBefore = gGraphicsCaps.gles.useUniformBuffersForSkinning;
    GfxVertexLight light;
    light.type = 2;
    light.position = Vector4f(0.2f, 0.0f, 0.6f, 1.0f);
    light.range = 10.0f;
    light.color = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
    Matrix4x4f world;
    // Scales x and y by 0.75 and moves x by 0.1, so a transform that was lost or wrongly laid out
    // in the block would shift the light's distance and angle at the sampled pixel.
    world.Get(0, 0) = world.Get(1, 1) = 0.75f;
    world.Get(0, 3) = 0.1f;
    uint8_t pixels[2][4] = {};
    for (int blocks = 0; blocks < 2; ++blocks)
    {
        gGraphicsCaps.gles.useUniformBuffersForSkinning = blocks == 1;
        // The key does not record whether the transform is a block. Without this the second pass
        // would find the first pass's program and draw with loose matrices again.
        ClearFixedFunctionCaches(m_Device->GetApi());
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        m_Device->SetLight(0, light);
        m_Device->SetLighting(true, false, 0);
        m_Device->SetWorldMatrix(world);
        DrawQuad(0.5f);
        ASSERT_TRUE(m_Device->CaptureScreenshot(14, 16, 1, 1, pixels[blocks]));
        // Shows that the setting took effect: the loose pass, which runs first, must have made no
        // constant buffer, and the block pass must have made at least one.
        EXPECT_EQ(m_Device->GetConstantBufferCache().GetCount() > 0, blocks == 1);
    }
    gGraphicsCaps.gles.useUniformBuffersForSkinning = blocksBefore;
    ClearFixedFunctionCaches(m_Device->GetApi());
    // Two black pixels would be equal as well, so the comparison below means something only if the
    // light reached this one.
    EXPECT_GT(pixels[0][0], 0) << "lit";
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(pixels[0][c], pixels[1][c]) << "component " << c;
}

TEST_F(FixedFunctionDrawTest, TextureCombinersAndCachesShareShaders)
{
    // Four equal RGBA texels, so filtering and the exact sample position cannot change the
    // expected colour.
    const uint8_t texel[4 * 4] = {200, 100, 50, 255, 200, 100, 50, 255, 200, 100, 50, 255, 200, 100, 50, 255};
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, texel, sizeof(texel), 2, 2, 4 /* RGBA32 */, 1, 1, 0, 0);
    m_Device->SetTextureParams(texture, kTexDim2D, 0, 1, 1, false, 0);
    m_Device->SetColor(ColorRGBAf(1, 1, 1, 1));
    m_Device->DisableFog();
    m_Device->SetLighting(false, false, 0);

    GfxTextureStage stage;
    stage.colorCombiner = stage.alphaCombiner = kTextureTimesConstant;
    GfxTextureCombiners* combiners = m_Device->CreateTextureCombiners(1, &stage, false, false);
    ASSERT_NE(combiners, nullptr);
    TextureBinding binding;
    binding.texture = texture;
    binding.dimension = kTexDim2D;
    const Vector4f scaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
    const ColorRGBAf constant(0.5f, 1.0f, 1.0f, 1.0f);
    m_Device->ApplyTextureCombinerStages(*combiners, &binding, &scaleOffset, &constant);
    DrawQuad(0.0f);
    // Texture times constant: 200 * 0.5 = 100, with green and blue multiplied by 1. The Double
    // form below gives twice that, (200, 200, 100), with no component reaching the clamp at 255.
    ExpectCentre(100, 100, 50);

    // The combiner object points at this very stage, so changing the local is enough and the
    // object need not be made again. It also means the stage has to outlive the object and any
    // draw that uses it.
    stage.colorCombiner = kTextureTimesConstantDouble;
    m_Device->ApplyTextureCombinerStages(*combiners, &binding, &scaleOffset, &constant);
    DrawQuad(0.0f);
    ExpectCentre(200, 200, 100);
    m_Device->DeleteTextureCombiners(combiners);
    // The delete takes the pointer by reference and sets it to null. The stage applied before
    // stays in force on the device, and the draws below still expect its colour.
    EXPECT_EQ(combiners, nullptr);

    // An alpha test of Greater than 0.5 keeps the opaque texels; the
    // program differs, its vertex shader is the same.
    int programs = 0, vertex = 0, fragment = 0;
    // Taken as a baseline, so the checks below count only what the alpha test adds and do not
    // depend on how many programs the earlier draws made.
    GetFixedFunctionCacheSizes(programs, vertex, fragment);
    GfxBlendDesc tested;
    tested.alphaTest = 5;
    m_Device->SetBlendState(m_Device->CreateBlendState(tested), 0.5f);
    DrawQuad(0.0f);
    ExpectCentre(200, 200, 100);
    int programsAfter = 0, vertexAfter = 0, fragmentAfter = 0;
    GetFixedFunctionCacheSizes(programsAfter, vertexAfter, fragmentAfter);
    EXPECT_EQ(programsAfter, programs + 1);
    EXPECT_EQ(vertexAfter, vertex);
    EXPECT_EQ(fragmentAfter, fragment + 1);

    // A reference above the texels' alpha drops them all.
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Function 1 discards every fragment whatever the reference is. The clear just before is
    // needed, as the previous quad's colour would otherwise still be in the pixel.
    GfxBlendDesc never;
    never.alphaTest = 1;
    m_Device->SetBlendState(m_Device->CreateBlendState(never), 0.5f);
    DrawQuad(0.0f);
    ExpectCentre(0, 0, 0);
    m_Device->DeleteTexture(texture);
}

// Each stage takes a texture-coordinate attribute besides position, colour
// and normal: the device makes no combiner object for more stages than that.
TEST_F(FixedFunctionDrawTest, CombinerObjectsFitTheVertexAttributes)
{
    const int saved = gGraphicsCaps.gles.maxVertexAttributes;
    GfxTextureStage stages[8];
    // An object is made only while stages + 3 stays below the attribute limit. With 11 attributes,
    // 7 stages give 10 and pass, while 8 give 11 and fail; with 3 attributes even 0 stages fail.
    // The count may go beyond the 4 stages a key holds, since that cut is made when the key is
    // built.
    struct Case
    {
        int attributes, stages;
        bool made;
    } const cases[] = {{11, 0, true}, {11, 4, true}, {11, 7, true}, {11, 8, false}, {7, 3, true}, {7, 4, false}, {3, 0, false}};
    for (const Case& c : cases)
    {
        gGraphicsCaps.gles.maxVertexAttributes = c.attributes;
        GfxTextureCombiners* combiners = m_Device->CreateTextureCombiners(c.stages, stages, false, false);
        EXPECT_EQ(combiners != nullptr, c.made) << c.stages << " stages, " << c.attributes << " attributes";
        if (combiners != nullptr)
        {
            EXPECT_EQ(combiners->stageCount, c.stages);
            EXPECT_EQ(combiners->stages, stages) << "the caller's stages, not a copy";
        }
        // Runs for the refused cases too, so the delete has to accept a null pointer.
        m_Device->DeleteTextureCombiners(combiners);
    }
    gGraphicsCaps.gles.maxVertexAttributes = saved;
    // -1 + 3 would pass the attribute rule, so a negative count needs a refusal of its own.
    EXPECT_EQ(m_Device->CreateTextureCombiners(-1, stages, false, false), nullptr);
}

// Setting combiners takes each stage's values as the caller resolved them
// and runs the stage's own combiner on the next draw without programs.
TEST_F(FixedFunctionDrawTest, SetTextureCombinersAppliesEachStagesValues)
{
    m_Device->SetColor(ColorRGBAf(1, 1, 1, 1));
    m_Device->DisableFog();
    m_Device->SetLighting(false, false, 0);
    GfxTextureStage stage;
    stage.colorCombiner = stage.alphaCombiner = kConstantAlone;
    GfxTextureCombiners* combiners = m_Device->CreateTextureCombiners(1, &stage, false, false);
    ASSERT_NE(combiners, nullptr);
    const TextureBinding none;
    const Vector4f identity(1.0f, 1.0f, 0.0f, 0.0f);
    // The same object is set twice with different constants. Green in the second pass shows that
    // the new value replaced the black one and was not held back as already set.
    for (const ColorRGBAf& constant : {ColorRGBAf(0, 0, 0, 0), ColorRGBAf(0, 1, 0, 1)})
    {
        m_Device->SetTextureCombiners(combiners, &none, &identity, &constant);
        DrawQuad(0.0f);
        ExpectCentre(0, int(constant.g * 255), 0);
        // The generated shaders are not counted as an active fragment program, so callers can
        // still tell a fixed-function draw from a programmed one.
        EXPECT_FALSE(m_Device->IsShaderActive(kShaderFragment));
    }
    m_Device->DeleteTextureCombiners(combiners);
}

// A stage that names the lightmap matrix takes the lightmap's scale/offset
// as its texture transform at the draw; the others keep their own.
TEST_F(FixedFunctionDrawTest, LightmapStagesTakeTheLightmapTransform)
{
    const Vector4f lightmap(0.5f, 0.25f, 0.125f, 0.75f);
    m_Device->SetLightmapST(lightmap);
    // The lightmap stage comes first, so the second pass also shows that its transform does not
    // stick to a stage that does not ask for it.
    for (const uint8_t usesLightmap : {uint8_t(1), uint8_t(0)})
    {
        GfxTextureStage stage;
        stage.usesLightmapMatrix = usesLightmap;
        GfxTextureCombiners* combiners = m_Device->CreateTextureCombiners(1, &stage, false, false);
        ASSERT_NE(combiners, nullptr);
        const TextureBinding none;
        const Vector4f identity(1.0f, 1.0f, 0.0f, 0.0f);
        const ColorRGBAf black(0, 0, 0, 0);
        m_Device->SetTextureCombiners(combiners, &none, &identity, &black);
        // The choice of transform is made in the preparation for a draw, not when the combiners
        // are set, so the vector is right only after this call.
        m_Device->BeforeDrawCall();
        const Vector4f expected = usesLightmap != 0 ? lightmap : Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        EXPECT_EQ(m_Device->GetBuiltinVector(kShaderVecFFTextureST0), expected) << "lightmap stage " << int(usesLightmap);
        m_Device->DeleteTextureCombiners(combiners);
    }
}

TEST_F(FixedFunctionDrawTest, EveryGeneratedFormCompilesOnMesa)
{
    // Each key's shaders must compile and link: a record with a program.
    const int types[3] = {1, 2, 0};
    // Between them the keys cover the three light types, fog modes 0 to 3, 2D and cube stages, a
    // conditional and an unconditional discard, and separate specular with colour material.
    std::vector<FixedFunctionStateKey> keys = {LitKey(3, types), StageKey(kLerpTextureAlpha, kMultiplyAdd, 2, 5, 3),
                                               StageKey(kTextureTimesPrevious, 0x01050004u, 4, 1, 1)};
    FixedFunctionDeviceState specular;
    specular.lighting = true;
    specular.separateSpecular = true;
    specular.colorMaterial = 1;
    specular.noVertexColor = false;
    specular.lightCount = 1;
    specular.lightTypes[0] = 2;
    keys.emplace_back();
    BuildFixedFunctionStateKey(specular, 2, false, keys.back());
    for (int version : {100, 300})
    {
        // The caches key on the state alone: one language per device.
        ClearFixedFunctionCaches(m_Device->GetApi());
        for (const FixedFunctionStateKey& key : keys)
        {
            FixedFunctionProgramGLES* record = GetFixedFunctionProgram(m_Device->GetApi(), key, version);
            ASSERT_NE(record, nullptr) << GenerateFixedFunctionVertexShader(key, version) << GenerateFixedFunctionFragmentShader(key, version);
            EXPECT_NE(record->program, 0u);
        }
    }
    ClearFixedFunctionCaches(m_Device->GetApi());
}
} // namespace

namespace
{
// Update returns true when the caller has to send the value to GL, and remembers it for the next
// comparison.
TEST(UniformValueCache, OnlyChangedValuesPass)
{
    UniformValueCacheGLES cache;
    const float a[4] = {1, 2, 3, 4};
    const float b[4] = {1, 2, 3, 5};
    EXPECT_TRUE(cache.Update(0, a, 4)) << "the first value is always set";
    EXPECT_FALSE(cache.Update(0, a, 4));
    EXPECT_TRUE(cache.Update(3, a, 4)) << "slots are independent";
    EXPECT_TRUE(cache.Update(0, b, 4));
    // Slot 0 now holds b, whose first component is 1 as well. With a count of 1 the other three
    // are not looked at.
    EXPECT_FALSE(cache.Update(0, b, 1)) << "a float compares only its own component";
    cache.Clear();
    EXPECT_TRUE(cache.Update(0, b, 4));
}

// The fixture can be used here because unnamed namespaces in one source file are all the same
// namespace.
TEST_F(FixedFunctionDrawTest, UnchangedStateCostsNoGLCall)
{
    m_Device->SetLighting(false, false, 0);
    m_Device->DisableFog();
    m_Device->SetColor(ColorRGBAf(0, 1, 0, 1));
    m_Device->SetTextureCombiners(nullptr, nullptr, nullptr, nullptr);
    // This draw builds the program and sends every value once; only after it can the next
    // preparation find nothing to do.
    DrawQuad(0.0f);
    ExpectCentre(0, 255, 0);
    // The early flush of a frame's second draw is not a state call.
    const bool flushes = gGraphicsCaps.gles.flushAfterFirstDraws;
    gGraphicsCaps.gles.flushAfterFirstDraws = false;
    InstallGLCallCounter(m_Device->GetApi());
    ResetGLCallCount();
    // Calls the preparation alone, since a whole quad would add the GL calls of the draw itself to
    // the count.
    m_Device->BeforeDrawCall();
    EXPECT_EQ(GetGLCallCount(), 0) << "same program, same values";
    m_Device->SetColor(ColorRGBAf(1, 0, 0, 1));
    m_Device->BeforeDrawCall();
    // The colour is a uniform and not part of the key, so the program stays bound and only that
    // one value is sent. The count includes SetColor, which therefore makes no GL call of its own
    // beyond that one.
    EXPECT_EQ(GetGLCallCount(), 1) << "one changed value, one uniform call";
    gGraphicsCaps.gles.flushAfterFirstDraws = flushes;
}
} // namespace

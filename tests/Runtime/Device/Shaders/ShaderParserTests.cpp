/*
 * Feeds shader source text to ParseShaderText and checks the tree that comes back, together with
 * the messages gathered in a ShaderErrors. A syntax error, a number out of range or too deep
 * nesting yields a null shader and one message with its line, while semantic errors and warnings
 * are recorded and the tree is still returned. One large fixture text covers inheritance,
 * properties and program variants; short inline texts cover the remaining rules. Property names,
 * tags and keywords are registered globally, so parsing happens between the fixture's setup and
 * teardown.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Threads/Thread.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/ShaderErrors.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Device/Shaders/ShaderTags.h"

namespace ShaderParserTestsFile
{
using namespace Tintwork;

namespace
{
// Messages go into the caller's object, so a test that passes the same one to several parses sees
// the sum of them. The renderer decides which API variants of a Program block are kept.
std::unique_ptr<ParserShader> ParseText(const std::string& text, ShaderErrors& errors, int renderer = kGfxRendererNull)
{
    return ParseShaderText(text.data(), text.size(), renderer, errors);
}

// The cast is unchecked, so the index must name an ordinary Pass block. In the fixture shader that
// means 0 or 1; entries 2 and 3 are a UsePass and a GrabPass. A missing index throws through at().
const ParserPass& PassAt(const ParserShader& shader, size_t subShader, size_t pass)
{
    return static_cast<const ParserPass&>(*shader.m_SubShaders.at(subShader)->m_Passes.at(pass));
}

// Creates the name when it is absent, so a misspelt name gives a fresh id and the comparison fails
// instead of matching by accident.
int NameId(const char* name)
{
    return FastPropertyName::FindOrCreate(name);
}

// Category, SubShader and Pass state inheritance, properties, tags and
// sub-programs for two APIs in one text.
const char kFixtureShader[] = R"(Shader "Test/Fixture" {
Properties {
    _Color ("Main Color", Color) = (1, 0.5, 0.25, 1)
    [HDR] [myOwn] _Glow ("Glow", Vector) = (1, 2, 3)
    _Cutoff ("Cutoff", Range(0, 1)) = 0.5
    _Shine ("Shine", Float) = 2
    _Four ("Four", Float) = (1, 2, 3, 4)
    [NoScaleOffset] _MainTex ("Base", 2D) = "white" {}
    _Rect ("R", Rect) = "black" { }
}
Category {
    ZWrite Off
    Tags { "Queue" = "Transparent" }
    SubShader {
        Tags { "Queue" = "Overlay" "RenderType" = "A" "RenderType" = "B" }
        LOD 200
        Pass { }
        Cull Front
        Pass {
            Name "forwardBase"
            Tags { "LightMode" = "ForwardBase" }
            Blend SrcAlpha OneMinusSrcAlpha
            AlphaTest Greater [_Cutoff]
            Color [_Color]
            ColorMask RGB
            Stencil { Ref 2 Comp Always Pass Replace }
            Fog { Mode Linear Color (1, 0, 0) Range 1, 10 }
            Program "vp" {
                SubProgram "gles3 " {
                    Keywords { "FOG_LINEAR" "MY_KEY" }
                    Bind "vertex" Vertex
                    Matrix 0 [glstate_matrix_mvp]
                    Vector 4 [_Color]
                    "!!GLES3 vertex text"
                }
                SubProgram "d3d11 " {
                    Vector 0 [_Color]
                    "d3d11 text"
                }
            }
            Program "fp" {
                SubProgram "gles3 " {
                    ConstBuffer "$Globals" 32
                    Vector 0 [_Glow]
                    SetTexture 0 [_MainTex] 2D 1
                    SetTexture [_Rect] 2D
                    "!!GLES3 fragment text"
                }
            }
        }
        UsePass "Other/Shader/PASSNAME"
        GrabPass { Name "grab" "_Grabbed" }
    }
    Fallback "Diffuse"
}
})";
} // namespace

// Starts the shader system for each test and poses as a GLES device with one accepted program tag.
class ShaderParserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeShaderSystem();
        // The tag is spelled exactly like the SubProgram header in the fixture shader, trailing
        // space included. The count has to agree with the number of entries filled in.
        gGraphicsCaps.gles.shaderTagCount = 1;
        gGraphicsCaps.gles.shaderTags[0] = "gles3 ";
    }
    void TearDown() override
    {
        // The capabilities are global and outlive the fixture, so the tag is withdrawn before
        // later tests can see it.
        gGraphicsCaps.gles.shaderTagCount = 0;
        CleanupShaderSystem();
    }
};

TEST_F(ShaderParserTest, FixtureBuildsPropertiesSubShadersAndPasses)
{
    ShaderErrors errors;
    auto shader = ParseText(kFixtureShader, errors, kGfxRendererOpenGLES3x);
    ASSERT_NE(shader, nullptr);
    EXPECT_FALSE(errors.HasErrors());
    EXPECT_EQ(shader->m_Name, "Test/Fixture");
    EXPECT_EQ(GetCurrentParsedShaderName(), "Test/Fixture");
    EXPECT_EQ(shader->m_FallbackName, "Diffuse");

    ASSERT_EQ(shader->m_Properties.size(), 7u);
    const ParserProperty& color = shader->m_Properties[0];
    EXPECT_EQ(color.m_Kind, ParserProperty::kColor);
    EXPECT_FLOAT_EQ(color.m_Value[2], 0.25f);
    const ParserProperty& glow = shader->m_Properties[1];
    EXPECT_EQ(glow.m_Kind, ParserProperty::kVector);
    EXPECT_EQ(glow.m_Flags, static_cast<uint32_t>(ParserProperty::kHDR));
    // Of the two attributes on _Glow, [HDR] turns into a flag and only the unrecognized [myOwn]
    // stays in the list.
    ASSERT_EQ(glow.m_Attributes.size(), 1u);
    EXPECT_EQ(glow.m_Attributes[0], "myOwn");
    // The default has three components, (1, 2, 3); the missing fourth is filled with 1.
    EXPECT_FLOAT_EQ(glow.m_Value[3], 1.0f);
    const ParserProperty& cutoff = shader->m_Properties[2];
    EXPECT_EQ(cutoff.m_Kind, ParserProperty::kRange);
    // For a range, slot 0 holds the default value and slot 2 the upper limit: Range(0, 1) = 0.5
    // gives 0.5 and 1.
    EXPECT_FLOAT_EQ(cutoff.m_Value[0], 0.5f);
    EXPECT_FLOAT_EQ(cutoff.m_Value[2], 1.0f);
    EXPECT_EQ(shader->m_Properties[3].m_Kind, ParserProperty::kFloat);
    // _Four is declared as Float, but its default has four components, and the default's shape
    // decides the kind.
    EXPECT_EQ(shader->m_Properties[4].m_Kind, ParserProperty::kVector);
    const ParserProperty& mainTex = shader->m_Properties[5];
    EXPECT_EQ(mainTex.m_Kind, ParserProperty::kTexture);
    EXPECT_EQ(mainTex.m_DefaultTexture, "white");
    EXPECT_EQ(mainTex.m_Flags, static_cast<uint32_t>(ParserProperty::kNoScaleOffset));
    EXPECT_EQ(shader->m_Properties[6].m_TextureDimension, 2);

    ASSERT_EQ(shader->m_SubShaders.size(), 1u);
    const ParserSubShader& sub = *shader->m_SubShaders[0];
    EXPECT_EQ(sub.m_LOD, 200);
    // The lookup spells the tag QUEUE while the text has Queue, so tag names match regardless of
    // case.
    EXPECT_EQ(FindShaderTag(sub.m_Tags, ShaderTagID("QUEUE")), ShaderTagID("Transparent")) << "the enclosing block's tag wins";
    EXPECT_EQ(FindShaderTag(sub.m_Tags, ShaderTagID("RenderType")), ShaderTagID("B")) << "last value within one block";
    // Passes keep the order of the text: two ordinary ones, then the UsePass, then the GrabPass.
    ASSERT_EQ(sub.m_Passes.size(), 4u);

    const ParserPass& first = PassAt(*shader, 0, 0);
    EXPECT_EQ(first.m_State.zWrite, FloatVal::Literal(0)) << "category state reaches the pass";
    // This pass is written before Cull Front, so it still has the default 2; state commands in a
    // sub-shader affect only the passes after them.
    EXPECT_EQ(first.m_State.cull, FloatVal::Literal(2));
    const ParserPass& second = PassAt(*shader, 0, 1);
    EXPECT_EQ(second.m_State.cull, FloatVal::Literal(1)) << "sub-shader state between passes";
    // Pass names are stored in upper case; the text says forwardBase. Tag values are compared
    // separately below.
    EXPECT_EQ(second.m_State.name, "FORWARDBASE");
    EXPECT_EQ(FindShaderTag(second.m_State.tags, kLightModeTagID), ShaderTagID("ForwardBase"));
    EXPECT_EQ(second.m_State.srcBlend, FloatVal::Literal(5));
    // Blend was given a single pair of factors, which therefore also serves for alpha.
    EXPECT_EQ(second.m_State.dstBlendAlpha, FloatVal::Literal(10));
    EXPECT_EQ(second.m_State.alphaTestFunc, FloatVal::Literal(5));
    // A value in brackets is kept as a property name id to be looked up later, not as a literal
    // number.
    EXPECT_EQ(second.m_State.alphaTestRef.name, NameId("_Cutoff"));
    EXPECT_EQ(second.m_State.colors[ParserState::kColorConstant].vectorName, NameId("_Color"));
    // RGB gives 8 + 4 + 2 = 14, leaving the bit of value 1 clear.
    EXPECT_EQ(second.m_State.colorMask, FloatVal::Literal(14));
    EXPECT_EQ(second.m_State.stencilRef, FloatVal::Literal(2));
    EXPECT_EQ(second.m_State.stencilOp.comp, FloatVal::Literal(8));
    EXPECT_EQ(second.m_State.stencilOp.pass, FloatVal::Literal(2));
    EXPECT_EQ(second.m_State.fogMode, 1);
    // Fog Color (1, 0, 0) has no fourth component, so alpha becomes 1.
    EXPECT_EQ(second.m_State.fogColor[3], FloatVal::Literal(1));
    EXPECT_EQ(second.m_State.fogEnd, FloatVal::Literal(10));

    // Slot 1 holds the "vp" program and slot 2, read further down, the "fp" one.
    ASSERT_NE(second.m_Programs[1], nullptr);
    ASSERT_EQ(second.m_Programs[1]->m_SubPrograms.size(), 1u) << "the d3d11 variant is skipped on OpenGL ES 3";
    const ParserSubProgram& vp = *second.m_Programs[1]->m_SubPrograms[0];
    EXPECT_EQ(vp.m_Source, "!!GLES3 vertex text");
    EXPECT_TRUE(vp.m_Keywords.IsEnabled(ShaderKeywordMap::Create("FOG_LINEAR")));
    EXPECT_TRUE(vp.m_Keywords.IsEnabled(ShaderKeywordMap::Create("MY_KEY")));
    EXPECT_EQ(vp.m_Channels.source[0], 0);
    ASSERT_EQ(vp.m_MatrixParams.size(), 1u);
    EXPECT_EQ(vp.m_MatrixParams[0].rows, 4);
    ASSERT_EQ(vp.m_VectorParams.size(), 1u);
    EXPECT_EQ(vp.m_VectorParams[0].index, 4);
    const ParserSubProgram& fp = *second.m_Programs[2]->m_SubPrograms.at(0);
    ASSERT_EQ(fp.m_ConstantBuffers.size(), 1u);
    EXPECT_EQ(fp.m_ConstantBuffers[0].vectorParams.size(), 1u) << "parameters after ConstBuffer go into it";
    // _Glow went into the $Globals buffer, so it must not show up in the sub-program's own list as
    // well.
    EXPECT_TRUE(fp.m_VectorParams.empty());
    ASSERT_EQ(fp.m_TextureParams.size(), 2u);
    EXPECT_EQ(fp.m_TextureParams[0].samplerIndex, 1);
    // The second SetTexture has no index of its own and gets 1, the one after the explicit 0 of
    // _MainTex.
    EXPECT_EQ(fp.m_TextureParams[1].index, 1);

    EXPECT_EQ(sub.m_Passes[2]->m_Kind, ParserBasePass::kUsePass);
    EXPECT_EQ(static_cast<const ParserUsePass&>(*sub.m_Passes[2]).m_Name, "Other/Shader/PASSNAME");
    const auto& grab = static_cast<const ParserGrabPass&>(*sub.m_Passes[3]);
    // The grab pass name is put in upper case like other pass names, but the texture name keeps
    // its case because it is a property name.
    EXPECT_EQ(grab.m_Name, "GRAB");
    EXPECT_EQ(grab.m_TextureName, "_Grabbed");
}

TEST_F(ShaderParserTest, OtherApiKeepsItsOwnVariant)
{
    ShaderErrors errors;
    auto shader = ParseText(kFixtureShader, errors, 2);
    ASSERT_NE(shader, nullptr);
    // The gles3 variant comes first in the text, so finding the d3d11 one at position 0 shows that
    // the other was skipped.
    const ParserSubProgram& vp = *PassAt(*shader, 0, 1).m_Programs[1]->m_SubPrograms.at(0);
    EXPECT_EQ(vp.m_Source, "d3d11 text");
}

TEST_F(ShaderParserTest, SyntaxErrorsCarryTheirLine)
{
    const struct
    {
        const char* text;
        int line;
    } cases[] = {
        {"Shader \"a\" {\n SubShader {\n }\n}", 3},
        {"Shader \"a\" {\n Category {\n SubShader { Pass { } }\n ZWrite Off\n }\n}", 4},
        {"Shader \"a\" { }\n x", 2},
        {"Shader \"a\" { SubShader { Pass {\n SetTexture [_A]\n ZWrite Off } } }", 3},
        {"Shader \"a\" { SubShader { Pass { Program \"vp\" { SubProgram {\n SetTexture [_A] 2D\n Bind \"vertex\" vertex } } } } }", 3},
        {"Shader \"a\" {\n\n Properties { _A (\"a\", 2D) = \"white\"\n _B (\"b\", Color) = (1,1,1,1) } }", 4},
    };
    for (const auto& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(ParseText(c.text, errors), nullptr) << c.text;
        EXPECT_EQ(errors.GetErrors().size(), 1u) << c.text;
        // Stops here when nothing was recorded, because the lines below dereference begin().
        ASSERT_FALSE(errors.GetErrors().empty());
        EXPECT_EQ(errors.GetErrors().begin()->message, "Parse error: syntax error");
        EXPECT_EQ(errors.GetErrors().begin()->line, c.line) << c.text;
    }
}

// Numbers and nesting come from the file: each bound is a parse error with
// its line, never a wrapped integer or an exhausted stack.
TEST_F(ShaderParserTest, OutOfRangeIntegersAndDeepNestingAreParseErrors)
{
    std::string deep = "Shader \"d\" {\n";
    for (int i = 0; i < 100000; ++i)
        deep += "Category { ";
    // 5600000000 cut to 32 bits would become 1305032704, a believable LOD, so it has to be refused
    // instead. A 1 followed by 400 zeros exceeds even a double, and 2147483648 is just one past
    // the largest int.
    const struct
    {
        std::string text;
        const char* message;
        int line;
    } cases[] = {
        {"Shader \"a\" { SubShader {\n LOD 5600000000\n Pass { } } }", "Parse error: integer value out of range", 2},
        {"Shader \"a\" { SubShader {\n LOD -5600000000.5\n Pass { } } }", "Parse error: integer value out of range", 2},
        {"Shader \"a\" { SubShader {\n LOD 1" + std::string(400, '0') + "\n Pass { } } }", "Parse error: integer value out of range", 2},
        {"Shader \"a\" { SubShader {\n LOD 2147483648\n Pass { } } }", "Parse error: integer value out of range", 2},
        {deep, "Parse error: memory exhausted", 2},
    };
    for (const auto& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(ParseText(c.text, errors), nullptr) << c.text.substr(0, 60);
        ASSERT_EQ(errors.GetErrors().size(), 1u) << c.text.substr(0, 60);
        EXPECT_EQ(errors.GetErrors().begin()->message, c.message);
        EXPECT_EQ(errors.GetErrors().begin()->line, c.line) << c.text.substr(0, 60);
    }
    // The deepest accepted nesting still parses.
    std::string nested = "Shader \"n\" {\n";
    for (size_t i = 0; i < 64; ++i)
        nested += "Category { ";
    // 2147483520 is 2^31 - 128, the largest float below 2^31, so it survives a trip through float
    // and still fits an int.
    nested += "SubShader { LOD 2147483520 Pass { } }";
    for (size_t i = 0; i < 64; ++i)
        nested += " }";
    nested += " }";
    ShaderErrors errors;
    auto shader = ParseText(nested, errors);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->m_SubShaders.at(0)->m_LOD, 2147483520);

    // Both again on a thread with a loading thread's small stack (256 KB).
    struct OnSmallStack
    {
        std::string nested, deep;
        // Both start as false, so a thread that never ran makes the test fail.
        bool nestedParsed = false, deepRefused = false;
        static void* Entry(void* data)
        {
            OnSmallStack& self = *static_cast<OnSmallStack*>(data);
            // Shared by both parses, which is harmless because only a null or non-null result is
            // looked at.
            ShaderErrors threadErrors;
            self.nestedParsed = ParseText(self.nested, threadErrors) != nullptr;
            self.deepRefused = ParseText(self.deep, threadErrors) == nullptr;
            return nullptr;
        }
    } small{nested, deep};
    Thread thread;
    thread.Run(&OnSmallStack::Entry, &small, 256 * 1024);
    // The thread writes into a local of this test, so it must have ended before the flags are read
    // and before that object goes out of scope.
    thread.WaitForExit(false);
    EXPECT_TRUE(small.nestedParsed);
    EXPECT_TRUE(small.deepRefused);
}

TEST_F(ShaderParserTest, EmptyShapesAndByteOrderMark)
{
    ShaderErrors errors;
    auto empty = ParseText("Shader \"e\" { }", errors);
    // A shader with no content at all is valid, unlike an empty SubShader, which is a syntax
    // error.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->m_SubShaders.empty());
    // The byte order mark is skipped before parsing. The \xBF escape ends at the S only because S
    // is not a hex digit; a text starting with A to F here would be swallowed into the escape.
    auto marked = ParseText("\xEF\xBB\xBFShader \"m\" { SubShader { Pass { } } }", errors);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->m_SubShaders.size(), 1u);
    // A mark cut short after two bytes, and a whole mark with nothing behind it, both give no
    // shader.
    EXPECT_EQ(ParseText("\xEF\xBB", errors), nullptr);
    EXPECT_EQ(ParseText("\xEF\xBB\xBF", errors), nullptr);
}

TEST_F(ShaderParserTest, StateCommandValues)
{
    const auto passOf = [](const std::string& body, ShaderErrors& errors)
    { return ParseText("Shader \"s\" { SubShader { Pass { " + body + " } } }", errors); };
    // Collects messages from all the snippets below; the final check requires that none of them
    // reported an error.
    ShaderErrors errors;
    auto s = passOf("Blend Off", errors);
    EXPECT_EQ(PassAt(*s, 0, 0).m_State.srcBlendAlpha, FloatVal::Literal(1));
    s = passOf("Blend ConstantColor Zero", errors);
    EXPECT_EQ(PassAt(*s, 0, 0).m_State.srcBlend, FloatVal::Literal(1));
    s = passOf("AlphaTest Greater [_Cutoff] AlphaTest Off", errors);
    EXPECT_EQ(PassAt(*s, 0, 0).m_State.alphaTestFunc, FloatVal::Literal(0));
    EXPECT_EQ(PassAt(*s, 0, 0).m_State.alphaTestRef.name, NameId("_Cutoff")) << "Off keeps the reference";
    s = passOf("Color (1,0,0)", errors);
    // A colour written with three components gets an alpha of 1.
    EXPECT_EQ(PassAt(*s, 0, 0).m_State.colors[0][3], FloatVal::Literal(1));
    // Commands need no separator between them. The comma belongs to a command: RevSub is the
    // colour operation and Max the alpha one, and -1 is the offset factor with [_Units] as its
    // units.
    s = passOf("ZTest On Cull Off ZWrite [_ZW] BlendOp RevSub, Max Offset -1, [_Units]", errors);
    // Refers into the tree owned by s, so it must not be used after s is assigned again below.
    const ParserState& st = PassAt(*s, 0, 0).m_State;
    EXPECT_EQ(st.zTest, FloatVal::Literal(4));
    EXPECT_EQ(st.cull, FloatVal::Literal(0));
    EXPECT_EQ(st.zWrite.name, NameId("_ZW"));
    EXPECT_EQ(st.blendOp, FloatVal::Literal(2));
    EXPECT_EQ(st.blendOpAlpha, FloatVal::Literal(4));
    EXPECT_EQ(st.offsetFactor, FloatVal::Literal(-1));
    EXPECT_EQ(st.offsetUnits.name, NameId("_Units"));
    s = passOf("Lighting On Material { Diffuse (1,1,1,1) Shininess 0.7 } ColorMaterial AmbientAndDiffuse", errors);
    EXPECT_EQ(PassAt(*s, 0, 0).m_State.lighting, 1);
    EXPECT_EQ(PassAt(*s, 0, 0).m_State.shininess, FloatVal::Literal(0.7f));
    EXPECT_EQ(PassAt(*s, 0, 0).m_State.colorMaterial, 2);
    EXPECT_FALSE(errors.HasErrors());
}

TEST_F(ShaderParserTest, TextureStageCombiners)
{
    const struct
    {
        const char* combine;
        // Without a comma the one expression sets both words; "Texture, Primary" sets them
        // separately. The top byte follows the multiplier: 02 with Double, 04 with Quad, 01 in the
        // other rows.
        uint32_t color, alpha;
        const char* warning;
    } cases[] = {
        {"Combine Texture * Primary Double", 0x02010103u, 0x02010103u, nullptr},
        {"Combine Previous Lerp(Texture) Constant", 0x01008102u, 0x01008102u, nullptr},
        {"Combine Texture, Primary", 0x01010000u, 0x01070004u, nullptr},
        {"Combine Previous +- Texture", 0x01000201u, 0x01000201u, "Support for SetTexture combiner +- has been removed"},
        {"Combine Texture * Primary + Constant Quad", 0x0401A302u, 0x0401A302u, nullptr},
        {"Combine One - Texture", 0x01090000u, 0x01090000u, nullptr},
        {"Combine Texture Dot3 Primary", 0x01010203u, 0x01010203u, "Support for SetTexture combiner dot3 has been removed"},
    };
    for (const auto& c : cases)
    {
        ShaderErrors errors;
        auto s = ParseText(std::string("Shader \"s\" { SubShader { Pass { SetTexture [_MainTex] { ") + c.combine + " } } } }", errors);
        // Even the combiners reported as removed still give a shader and a packed value, just with
        // a warning added.
        ASSERT_NE(s, nullptr) << c.combine;
        const ParserTextureStage& stage = PassAt(*s, 0, 0).m_TextureStages.at(0);
        EXPECT_EQ(stage.colorCombiner, c.color) << c.combine;
        EXPECT_EQ(stage.alphaCombiner, c.alpha) << c.combine;
        EXPECT_EQ(errors.Contains(c.warning ? c.warning : "", true), c.warning != nullptr) << c.combine;
    }
}

TEST_F(ShaderParserTest, SemanticErrorsKeepParsing)
{
    ShaderErrors errors;
    auto s = ParseText("Shader \"s\" { SubShader { Pass { Program \"xp\" { } Program \"vp\" { } Program \"vp\" { SubProgram { \"t\" } }"
                       " BindChannels { Bind \"normal\", texcoord } SetTexture [_A] { Matrix [_M] } SetTexture [_B] { Matrix "
                       "[velko_LightmapMatrix] } } } }",
                       errors);
    // None of the mistakes in the text is a syntax error, so the tree exists and can be examined.
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(errors.Contains("Shader program had errors", false));
    EXPECT_TRUE(errors.Contains("Shader program of type 'vp' already exists", false));
    EXPECT_TRUE(errors.Contains("Invalid channel binding (1 to 3)", false));
    EXPECT_TRUE(errors.Contains("Fixed function texture matrix '_M' used; they don't do anything now", true));
    const ParserPass& pass = PassAt(*s, 0, 0);
    // The first "vp" block is empty and the second has one sub-program, so a size of 1 tells them
    // apart.
    EXPECT_EQ(pass.m_Programs[1]->m_SubPrograms.size(), 1u) << "the second vp program replaces the first";
    // The second stage names the lightmap matrix, which sets a flag; the first names [_M], which
    // only draws the warning above.
    EXPECT_EQ(pass.m_TextureStages[1].usesLightmapMatrix, 1);
    // The refused binding of normal to texcoord leaves no bit behind in the mask.
    EXPECT_EQ(pass.m_State.channels.targetMask, 0u);
}
} // namespace ShaderParserTestsFile

/*
 * Builds shaders from source text, checks the passes and subshaders that remain, and applies
 * passes to devices that log their calls. Build looks up fallbacks and UsePass targets among the
 * shaders already made in the test and keeps each success in m_Shaders. Tests that build a shader
 * on their own device clear m_Shaders before they uninstall it, so that the device can delete what
 * it made; one test does the reverse on purpose. Capabilities, the stencil switch and the fog hook
 * are process-wide, so the order of setting them, building and restoring matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "Core/Misc/Hook.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ShaderErrors.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace RuntimeShaderTestsFile
{
using namespace Tintwork;

namespace
{
// Shaders built so far, by name, as the asset layer would find them.
class RuntimeShaderTest : public testing::Test
{
protected:
    void SetUp() override { InitializeShaderSystem(); }
    // Shaders are destroyed before the systems they were built on. The level-of-detail limit is
    // process-wide and goes back to INT_MAX, which excludes no subshader.
    void TearDown() override
    {
        m_Shaders.clear();
        CleanupErrorRuntimeShader();
        SetGlobalMaximumShaderLOD(INT_MAX);
        CleanupShaderSystem();
    }

    // Returns a pointer owned by m_Shaders, or null when the text yields no shader. The key is the
    // name argument, not the name in the text. Building again under the same key destroys the
    // earlier shader, so pointers to it must not be kept. Afterwards m_Errors holds the errors of
    // this build alone.
    RuntimeShader* Build(const std::string& name, const std::string& text, int rendererKind = kGfxRendererNull)
    {
        m_Errors.Clear();
        // Runs while the new shader is still being created, so it sees earlier shaders and not the
        // one under construction.
        RuntimeShaderLookup lookup = [this](const std::string& n) -> const RuntimeShader*
        {
            auto it = m_Shaders.find(n);
            return it == m_Shaders.end() ? nullptr : it->second.get();
        };
        auto shader = CreateShaderFromText(text.data(), text.size(), lookup, nullptr, m_Errors, rendererKind);
        // Taken before the move below, which leaves the unique_ptr empty.
        RuntimeShader* raw = shader.get();
        if (shader != nullptr)
            m_Shaders[name] = std::move(shader);
        return raw;
    }

    // Owns the shaders. Clearing it destroys their passes and the device objects those passes
    // hold.
    std::map<std::string, std::unique_ptr<RuntimeShader>> m_Shaders;
    ShaderErrors m_Errors;
};
} // namespace

TEST_F(RuntimeShaderTest, DefaultsGoIntoThePropertySheet)
{
    RuntimeShader* s = Build("P", R"(Shader "P" {
        Properties {
            _Color ("c", Color) = (1, 0.5, 0, 1)
            _Cutoff ("x", Range(0.1, 0.9)) = 0.4
            _MainTex ("t", 2D) = "white" {}
        }
        SubShader { Pass { } } })");
    ASSERT_NE(s, nullptr);
    const int color = FastPropertyName::FindOrCreate("_Color");
    // The colour is stored as written, with 0.5 in y, and the name is marked as gamma. Conversion
    // is therefore not part of storing the default.
    ASSERT_NE(s->m_Properties->GetVector(color), nullptr);
    EXPECT_FLOAT_EQ(s->m_Properties->GetVector(color)->y, 0.5f);
    EXPECT_TRUE(s->m_Properties->IsGammaSpace(color));
    int source = 0;
    EXPECT_FLOAT_EQ(PropertySheet::FindFloat(s->m_Properties, GetGlobalShaderState(), FastPropertyName::FindOrCreate("_Cutoff"), source),
                    0.4f)
        << "a range contributes its default";
    // A texture default creates the property even though the build supplies no texture object.
    EXPECT_NE(s->m_Properties->GetTextureProperty(FastPropertyName::FindOrCreate("_MainTex")), nullptr);
}

TEST_F(RuntimeShaderTest, SelectionHonoursLevelOfDetailAndRenderPaths)
{
    // The three subshaders differ in level of detail and in the paths they serve. The first has
    // one ForwardBase pass, the second an untagged pass, and the third nothing but a shadow
    // caster.
    RuntimeShader* s = Build("L", R"(Shader "L" {
        SubShader { LOD 300 Tags { "Queue" = "Transparent+1" } Pass { Tags { "LightMode" = "ForwardBase" } } }
        SubShader { LOD 100 Tags { "Queue" = "Geometry" } Pass { } }
        SubShader { Pass { Tags { "LightMode" = "ShadowCaster" } } } })");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_ActiveSubShader, 0);
    // Transparent stands for 3000, so the offset +1 gives 3001.
    EXPECT_EQ(s->m_Queue, 3001);
    EXPECT_EQ(s->m_SubShaderForPath[2], 0);
    // The first subshader has no pass for path 0, so that path goes to the second one while path 2
    // stays with the first.
    EXPECT_EQ(s->m_SubShaderForPath[0], 1);
    // A shadow caster alone serves no render path, but its pass index is still recorded.
    EXPECT_EQ(s->m_SubShaders[2]->m_RenderPaths, 0);
    EXPECT_EQ(s->m_SubShaders[2]->m_ShadowCasterPass, 0);
    // A limit of 200 rules out the subshader with LOD 300. The active subshader, the queue and the
    // choice for path 2 must all follow.
    s->SetMaximumLOD(200);
    EXPECT_EQ(s->m_ActiveSubShader, 1);
    EXPECT_EQ(s->m_Queue, 2000);
    EXPECT_EQ(s->m_SubShaderForPath[2], 1);
    // 5 has bits 0 and 2 set, which matches the two entries of m_SubShaderForPath checked in this
    // test.
    EXPECT_EQ(s->m_SubShaders[1]->m_RenderPaths, 5);
}

TEST_F(RuntimeShaderTest, QueueNames)
{
    // Base names match without regard to case, and a plain number is refused. The largest accepted
    // offset is 2147480647, since 3000 + 2147480647 = 2147483647, the largest int; one more is
    // refused instead of wrapping.
    const struct
    {
        const char* text;
        bool ok;
        int queue;
    } cases[] = {{"geometry", true, 2000}, {"Transparent+1", true, 3001}, {"Overlay-10", true, 3990}, {"AlphaTest+x", false, 0},
                 {"3000", false, 0},       {"Background", true, 1000},
                 // Offsets that would take the queue past an int are refused.
                 {"Transparent+2147480647", true, 2147483647}, {"Transparent+2147480648", false, 0},
                 {"Transparent+99999999999", false, 0}, {"Background-99999999999999999999", false, 0}};
    for (const auto& c : cases)
    {
        int queue = 0;
        EXPECT_EQ(ParseQueueName(c.text, queue), c.ok) << c.text;
        // The number is compared for accepted names alone, because a refused one promises nothing
        // about queue.
        if (c.ok)
        {
            EXPECT_EQ(queue, c.queue) << c.text;
        }
    }
}

TEST_F(RuntimeShaderTest, FallbackAppendsTheOtherShadersSubShaders)
{
    // The fallback must be built first, since the lookup finds only shaders that already exist.
    ASSERT_NE(Build("Base", "Shader \"Base\" { SubShader { Pass { Name \"ONE\" } Pass { Name \"TWO\" } } }"), nullptr);
    RuntimeShader* s = Build("Top", "Shader \"Top\" { SubShader { LOD 500 Pass { } } Fallback \"Base\" }");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->m_SubShaders.size(), 2u);
    EXPECT_EQ(s->m_SubShaders[1]->m_Passes.size(), 2u);
    EXPECT_EQ(s->m_SubShaders[1]->m_Passes[0], m_Shaders["Base"]->m_SubShaders[0]->m_Passes[0]) << "passes are shared";
    // The shader's own subshader needs level 500, so a limit of 100 leaves the one appended from
    // the fallback, at index 1.
    s->SetMaximumLOD(100);
    EXPECT_EQ(s->m_ActiveSubShader, 1);

    GfxReportCapture capture;
    // A fallback that cannot be found is reported, but the shader's own subshaders are enough for
    // the build to succeed.
    RuntimeShader* missing = Build("M", "Shader \"M\" { SubShader { Pass { } } Fallback \"Nowhere\" }");
    ASSERT_NE(missing, nullptr);
    EXPECT_NE(capture.Console().find("Shader 'M': fallback shader 'Nowhere' not found"), std::string::npos);

    // Falling back to itself would add the shader to itself, so the name is emptied and an error
    // recorded while the shader still builds.
    RuntimeShader* self = Build("Self", "Shader \"Self\" { SubShader { Pass { } } Fallback \"Self\" }");
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(self->m_FallbackName.empty());
    EXPECT_TRUE(m_Errors.Contains("can't fallback to the same shader name 'Self'", true));
}

TEST_F(RuntimeShaderTest, UsePassTakesNamedPassesOfTheFirstSubShader)
{
    ASSERT_NE(Build("Lib/Passes", "Shader \"Lib/Passes\" { SubShader { Pass { Name \"A\" } Pass { Name \"a\" } Pass { Name \"A\" } } }"),
              nullptr);
    // The text after the last slash is the pass name and the rest is the shader name: Lib/Passes
    // and A.
    RuntimeShader* s = Build("U", "Shader \"U\" { SubShader { UsePass \"Lib/Passes/A\" } SubShader { Pass { } } }");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_SubShaders[0]->m_Passes.size(), 3u) << "pass names are upper case, every match is taken";
    // Pass names are made upper case when they are declared, but the name written in UsePass is
    // not. A lower-case reference therefore matches nothing, and its subshader is dropped.
    RuntimeShader* lower = Build("Lower", "Shader \"Lower\" { SubShader { UsePass \"Lib/Passes/a\" } SubShader { Pass { } } }");
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->m_SubShaders.size(), 1u) << "names compare with their case";

    // The slash comes first, so there is no shader name to look up. This is an error of its own,
    // distinct from a pass that is not found.
    RuntimeShader* bad = Build("B", "Shader \"B\" { SubShader { UsePass \"/A\" } SubShader { Pass { } } }");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->m_SubShaders.size(), 1u);
    EXPECT_TRUE(m_Errors.Contains("UsePass: unable to separate shader/passname part in '/A'", false));

    RuntimeShader* unknown = Build("N", "Shader \"N\" { SubShader { UsePass \"Lib/Passes/Z\" } SubShader { Pass { } } }");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->m_SubShaders.size(), 1u) << "a UsePass that finds nothing drops its sub-shader";
    // The over-long name matches no shader, and its subshader is the only one. Dropping it leaves
    // nothing to run, so the whole build returns null.
    std::string longText = "Shader \"Long\" { SubShader { UsePass \"";
    longText.append(400, 'x');
    longText += "/A\" } }";
    EXPECT_EQ(Build("Long", longText), nullptr);
    EXPECT_TRUE(m_Errors.Contains("No subshaders can run on this graphics card", true));

    // A long shader name is looked up whole: cut short, it would name
    // another shader.
    const std::string longName(300, 'y');
    ASSERT_NE(Build(longName, "Shader \"" + longName + "\" { SubShader { Pass { Name \"A\" } } }"), nullptr);
    // This shader's name is the first 255 characters of the longer one, and it has two passes
    // named A where the longer has one. The pass count below therefore tells which of the two was
    // found.
    ASSERT_NE(Build(longName.substr(0, 255),
                    "Shader \"" + longName.substr(0, 255) + "\" { SubShader { Pass { Name \"A\" } Pass { Name \"A\" } } }"),
              nullptr);
    RuntimeShader* whole = Build("Whole", "Shader \"Whole\" { SubShader { UsePass \"" + longName + "/A\" } }");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->m_SubShaders[0]->m_Passes.size(), 1u);
}

TEST_F(RuntimeShaderTest, FailuresAndTheErrorShader)
{
    // Three ways to get no shader: an empty subshader is a syntax error, an unknown program type
    // is a program error, and an empty shader with Fallback Off fails without recording an error.
    EXPECT_EQ(Build("Bad", "Shader \"Bad\" { SubShader { } }"), nullptr);
    EXPECT_TRUE(m_Errors.Contains("Parse error: syntax error", false));
    EXPECT_EQ(Build("Prog", "Shader \"Prog\" { SubShader { Pass { Program \"zz\" { } } } }"), nullptr);
    EXPECT_TRUE(m_Errors.Contains("Shader program had errors", false));
    EXPECT_EQ(Build("Off", "Shader \"Off\" { Fallback Off }"), nullptr);
    EXPECT_TRUE(m_Errors.GetErrors().empty()) << "Fallback Off silences the empty result";

    const RuntimeShader& error = GetErrorRuntimeShader();
    ASSERT_FALSE(error.m_SubShaders.empty());
    // The error shader is made once and shared, so two calls return the same object. It is
    // released in TearDown, and references to it end there.
    EXPECT_EQ(&GetErrorRuntimeShader(), &error);
    // The first pass has to carry a program in slot 1 of its own.
    EXPECT_NE(error.GetActiveSubShader().m_Passes[0]->m_State.programs[1], nullptr);
}

TEST_F(RuntimeShaderTest, UnsupportedBlendRemovesThePass)
{
    // Both capabilities are read while the shader is being built, so they are changed before Build
    // and restored at the end for the tests that follow.
    const bool saved = gGraphicsCaps.hasBlendMinMax;
    const bool savedFixed = gGraphicsCaps.hasFixedFunction;
    gGraphicsCaps.hasBlendMinMax = false;
    gGraphicsCaps.hasFixedFunction = false;
    GfxReportCapture capture;
    RuntimeShader* s = Build("Blend", R"(Shader "Blend" {
        SubShader { Pass { Name "Fancy" BlendOp Max } Pass { Tags { "LightMode" = "ShadowCaster" } } }
        SubShader { Pass { } } })");
    ASSERT_NE(s, nullptr);
    // Without fixed function no pass here can run: the first subshader keeps
    // its shadow pass and asks for a default pass, the second loses its only
    // pass and goes.
    EXPECT_EQ(s->m_SubShaders.size(), 1u);
    // The shadow pass keeps this subshader alive, but it cannot draw the object itself, so the
    // subshader asks for a default pass.
    EXPECT_TRUE(s->m_SubShaders[0]->m_NeedsDefaultPass);
    // Fancy is reported as FANCY, because pass names are stored in upper case.
    EXPECT_NE(capture.Console().find("Unsupported: 'Blend' - Pass 'FANCY' removed."), std::string::npos);
    EXPECT_NE(capture.Console().find("Unsupported: 'Blend' - Pass 'FANCY' has no shader programs (Fixed-Function not supported)\n"),
              std::string::npos);
    EXPECT_NE(capture.Console().find("Unsupported: 'Blend' - All passes removed\n"), std::string::npos);
    gGraphicsCaps.hasBlendMinMax = saved;
    gGraphicsCaps.hasFixedFunction = savedFixed;
}

TEST_F(RuntimeShaderTest, PassesWithoutProgramsBindTheirOwnChannels)
{
    // The first pass has no BindChannels block, so its bindings are worked out from its lighting
    // and texture states. The second lists its own, and nothing is derived for it from other
    // states.
    RuntimeShader* s = Build("FF", R"(Shader "FF" {
        Properties { _MainTex ("Base", 2D) = "white" {} _Detail ("Detail", 2D) = "grey" {} }
        SubShader {
            Pass { Lighting On ColorMaterial AmbientAndDiffuse SetTexture [_MainTex] { combine texture * primary } SetTexture [_Detail] { combine texture * previous Double } }
            Pass { BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord } SetTexture [_MainTex] { combine texture } }
        } })");
    ASSERT_NE(s, nullptr);
    const ChannelBindings& lit = s->m_SubShaders[0]->m_Passes[0]->m_Channels;
    // Pairs of target and expected source, where -1 means unbound. Two stages send coordinate
    // source 3 to targets 4 and 5. Target 3, the coordinate without a stage, stays empty, and so
    // does target 6, which has no stage to feed.
    struct Expect
    {
        int target, source;
    } expected[] = {{0, 0}, {1, 2}, {2, 1}, {3, -1}, {4, 3}, {5, 3}, {6, -1}};
    for (const Expect& e : expected)
        EXPECT_EQ(lit.source[e.target], e.source) << "target " << e.target;
    const ChannelBindings& bound = s->m_SubShaders[0]->m_Passes[1]->m_Channels;
    EXPECT_EQ(bound.source[3], -1) << "an unspecified texture coordinate goes to each stage";
    EXPECT_EQ(bound.source[4], 3);
    EXPECT_EQ(bound.source[2], -1) << "bound channels are kept as written";
}

TEST_F(RuntimeShaderTest, MoreThanFourCombinerStagesRemoveThePass)
{
    GfxReportCapture capture;
    // Five stages exceed the limit of four by one. The second subshader is there so that the build
    // still returns a shader once the first is dropped.
    RuntimeShader* s = Build("Stages", R"(Shader "Stages" {
        SubShader { Pass { SetTexture [_A] { combine texture } SetTexture [_A] { combine texture } SetTexture [_A] { combine texture }
                           SetTexture [_A] { combine texture } SetTexture [_A] { combine texture } } }
        SubShader { Pass { } } })");
    ASSERT_NE(s, nullptr);
    EXPECT_NE(capture.Console().find("Unsupported: 'Stages' - Too many SetTexture combiners used (maximum is 4)\n"), std::string::npos);
    EXPECT_EQ(s->m_SubShaders.size(), 1u) << "the subshader without a usable pass is dropped";
}

TEST_F(RuntimeShaderTest, RenderStatesFromPropertiesAreKeyedByTheirValues)
{
    // Declared and undeclared names are mixed: _ZWrite and _Cull have defaults in the material,
    // while _Src has none.
    RuntimeShader* s = Build("Keyed", R"(Shader "Keyed" {
        Properties { _ZWrite ("Z write", Float) = 1 _Cull ("Cull", Float) = 2 }
        SubShader { Pass { ZWrite [_ZWrite] Cull [_Cull] Blend [_Src] Zero } Pass { ZWrite [_ZWrite] } } })");
    ASSERT_NE(s, nullptr);
    const int zWrite = FastPropertyName::FindOrCreate("_ZWrite"), cull = FastPropertyName::FindOrCreate("_Cull");
    const int src = FastPropertyName::FindOrCreate("_Src");
    const PassState& first = s->m_SubShaders[0]->m_Passes[0]->m_State;
    // The list follows the order in which states are read and not the text, where Blend comes
    // last. The hash below walks this list, so its order has to be stable.
    EXPECT_EQ(first.stateProperties, (std::vector<int>{src, zWrite, cull})) << "in the order the states are read";
    EXPECT_TRUE(first.dependsOnUndeclaredProperties) << "_Src is not declared";
    EXPECT_FALSE(s->m_SubShaders[0]->m_Passes[1]->m_State.dependsOnUndeclaredProperties);
    // Both passes use _ZWrite, but the shader's list merges duplicates: _Src, _ZWrite and _Cull
    // make three.
    EXPECT_EQ(s->m_StateProperties.size(), 3u) << "each name once for the shader";

    // A pass whose states name no properties hashes to 0.
    EXPECT_EQ(HashFloatProperties({}, s->m_Properties, GetGlobalShaderState()), 0u);
    const uint32_t before = HashFloatProperties(first.stateProperties, s->m_Properties, GetGlobalShaderState());
    // Equal values must give an equal hash, since the hash serves as a key for the resulting
    // states.
    EXPECT_EQ(HashFloatProperties(first.stateProperties, s->m_Properties, GetGlobalShaderState()), before);
    // Works on a copy, so the shader's own defaults are left alone. Changing _Cull from 2 to 0 is
    // enough to change the key.
    PropertySheet changed(*s->m_Properties);
    changed.SetFloat(cull, 0);
    EXPECT_NE(HashFloatProperties(first.stateProperties, &changed, GetGlobalShaderState()), before);
}

namespace
{
// A device that combines no texture stages.
class NoCombinerDevice : public GfxDeviceRecording
{
public:
    // Null tells the pass that its stages cannot be combined. A count of 0 still goes to the base
    // class, so passes without stages remain usable on this device.
    GfxTextureCombiners* CreateTextureCombiners(int count, const GfxTextureStage* stages, bool lit, bool specular) override
    {
        return count > 0 ? nullptr : GfxDeviceRecording::CreateTextureCombiners(count, stages, lit, specular);
    }
};

// Two stages, the second reading a constant colour from _Tint. The text ends with the shader's
// closing brace, which a later test uses to insert a second subshader.
const char kTwoStageShader[] = R"(Shader "Stages2" {
    Properties { _MainTex ("Base", 2D) = "white" {} _Tint ("Tint", Color) = (1, 1, 1, 1) }
    SubShader { Pass { SetTexture [_MainTex] { combine texture } SetTexture [_MainTex] { constantColor [_Tint] combine previous * constant } } } })";
} // namespace

// A pass without programs gets its combiner object from the device when it
// is checked, sets it while no fragment program runs, and deletes it with
// the pass.
TEST_F(RuntimeShaderTest, PassesOwnTheirCombinerObjects)
{
    GfxDeviceRecording device;
    // The device has to be current before Build, because the combiner object is created when the
    // pass is checked.
    SetGfxDevice(&device);
    RuntimeShader* s = Build("Stages2", kTwoStageShader);
    ASSERT_NE(s, nullptr);
    Pass& pass = *s->m_SubShaders[0]->m_Passes[0];
    ASSERT_NE(pass.m_Combiners, nullptr);
    EXPECT_EQ(pass.m_Combiners->stageCount, 2);
    // The device runs the pass's stages translated into its own type.
    EXPECT_EQ(pass.m_Combiners->stages, pass.m_DeviceStages.data());
    // The combiner object points straight into m_DeviceStages, so that vector must not be resized
    // while the object is in use. Each entry has to match the parsed stage at the same index.
    ASSERT_EQ(pass.m_DeviceStages.size(), pass.m_Stages.size());
    for (size_t i = 0; i < pass.m_Stages.size(); ++i)
    {
        EXPECT_EQ(pass.m_DeviceStages[i].colorCombiner, pass.m_Stages[i].colorCombiner) << i;
        EXPECT_EQ(pass.m_DeviceStages[i].alphaCombiner, pass.m_Stages[i].alphaCombiner) << i;
        EXPECT_EQ(pass.m_DeviceStages[i].usesLightmapMatrix, pass.m_Stages[i].usesLightmapMatrix) << i;
    }
    EXPECT_EQ(device.CountLogged("CreateTextureCombiners stages=2"), 1);

    // Clears the creation logged during Build, so that the counts below cover the two applications
    // alone.
    device.ClearLog();
    ASSERT_NE(ApplyPass(pass, s->m_Properties, GetGlobalShaderState()), nullptr);
    ASSERT_NE(ApplyPass(pass, s->m_Properties, GetGlobalShaderState()), nullptr);
    EXPECT_EQ(device.CountLogged("SetTextureCombiners stages=2"), 2);
    EXPECT_EQ(device.CountLogged("CreateTextureCombiners"), 0) << "made once";

    // Destroying the shader deletes the combiner object. This happens while the device is still
    // current, since deletion goes through it.
    m_Shaders.clear();
    EXPECT_EQ(device.CountLogged("DeleteTextureCombiners"), 1);
    SetGfxDevice(nullptr);
}

// A device that cannot combine the stages makes the pass unsupported.
TEST_F(RuntimeShaderTest, StagesTheDeviceCannotCombineRemoveThePass)
{
    NoCombinerDevice device;
    SetGfxDevice(&device);
    GfxReportCapture capture;
    std::string text = kTwoStageShader;
    // rfind locates the shader's closing brace, so the plain subshader lands inside the shader. It
    // keeps the build from failing when the first subshader is dropped.
    text.insert(text.rfind('}'), "SubShader { Pass { } } ");
    RuntimeShader* s = Build("Stages2", text);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(capture.Console().find("Unsupported: 'Stages2' - Invalid texture combiner\n"), std::string::npos);
    EXPECT_EQ(s->m_SubShaders.size(), 1u) << "the subshader without a usable pass is dropped";
    m_Shaders.clear();
    SetGfxDevice(nullptr);
}

// Built without a device, the pass makes its combiner object when it is
// first set.
TEST_F(RuntimeShaderTest, CombinerObjectsMadeWithoutADeviceComeOnFirstUse)
{
    // The fixture installs no device, so Build has nothing to create combiners with and leaves the
    // pointer null without rejecting the pass.
    RuntimeShader* s = Build("Stages2", kTwoStageShader);
    ASSERT_NE(s, nullptr);
    Pass& pass = *s->m_SubShaders[0]->m_Passes[0];
    EXPECT_EQ(pass.m_Combiners, nullptr);
    GfxDeviceRecording device;
    SetGfxDevice(&device);
    // The first application both creates the object and sets it, which is why each call is logged
    // once.
    ApplyPass(pass, s->m_Properties, GetGlobalShaderState());
    EXPECT_EQ(device.CountLogged("CreateTextureCombiners stages=2"), 1);
    EXPECT_EQ(device.CountLogged("SetTextureCombiners stages=2"), 1);
    m_Shaders.clear();
    EXPECT_EQ(device.CountLogged("DeleteTextureCombiners"), 1);
    SetGfxDevice(nullptr);
}

// Variants go through the device: dropping failed keyword sets and
// destroying the program both ask it to destroy each variant.
TEST_F(RuntimeShaderTest, VariantsAreDestroyedThroughTheDevice)
{
    GfxDeviceRecording device;
    SetGfxDevice(&device);
    {
        // Lives in its own block so that its destruction can be counted after the brace.
        Program program(0);
        ChannelBindings channels;
        for (const char* keywords : {"FOG_LINEAR", "FOG_EXP", "SHADOWS_DEPTH"})
        {
            ParserSubProgram parsed;
            parsed.m_Source = "!!GLES3";
            ShaderKeywordSet::FromString(keywords, parsed.m_Keywords);
            program.AddSubProgram(std::make_unique<SubProgram>(parsed, channels));
        }
        ShaderKeywordSet failed;
        ShaderKeywordSet::FromString("FOG_EXP", failed);
        // Three variants go in and one is dropped, leaving two with one destruction logged. The
        // end of the block adds the other two, for a total of 3.
        program.RemoveFailedSubPrograms({failed});
        EXPECT_EQ(program.GetSubProgramCount(), 2);
        EXPECT_EQ(device.CountLogged("DestroySubProgram"), 1);
    }
    EXPECT_EQ(device.CountLogged("DestroySubProgram"), 3);
    // Null is accepted and leaves no entry in the log, so the count stays at 3.
    device.DestroySubProgram(nullptr);
    EXPECT_EQ(device.CountLogged("DestroySubProgram"), 3) << "none: nothing";
    SetGfxDevice(nullptr);
}

// Programs and combiners made by one device and outliving it are freed
// without asking the device current at their end, which never made them.
TEST_F(RuntimeShaderTest, ProgramsAndCombinersOfAnEarlierDeviceAreNotDestroyedThroughTheCurrentOne)
{
    // Held on the heap so that it can be destroyed ahead of the objects it made.
    auto maker = std::make_unique<ProgramCountingDevice>();
    SetGfxDevice(maker.get());
    RuntimeShader* s = Build("Stages2", kTwoStageShader);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_SubShaders[0]->m_Passes[0]->m_Combiners, nullptr);
    ChannelBindings channels;
    ParserSubProgram parsed;
    parsed.m_Source = "!!GLES3";
    auto subProgram = std::make_unique<SubProgram>(parsed, channels);
    // Creates the GPU program now, while maker is current. Without this call there would be
    // nothing belonging to the first device to test.
    subProgram->EnsureGpuProgram();
    ASSERT_NE(subProgram->GetGpuProgram(), nullptr);
    // The device is uninstalled before it is destroyed, so that nothing reaches it through the
    // current pointer.
    SetGfxDevice(nullptr);
    maker.reset();

    ProgramCountingDevice current;
    SetGfxDevice(&current);
    // Both owners die while a different device is current. They have to notice that it did not
    // make their objects and leave it alone, hence the two counts of 0.
    subProgram.reset();
    m_Shaders.clear();
    EXPECT_EQ(current.destroyedPrograms, 0);
    EXPECT_EQ(current.CountLogged("DeleteTextureCombiners"), 0);

    // The device that made them still destroys them itself.
    auto own = std::make_unique<SubProgram>(parsed, channels);
    // The opposite case: this program is both made and released under the same device, so exactly
    // one destruction is counted.
    own->EnsureGpuProgram();
    own.reset();
    EXPECT_EQ(current.destroyedPrograms, 1);
    SetGfxDevice(nullptr);
}

// A device whose program creation reports a parameter record and the
// attributes the program reads, and keeps the labels it is given.
class ReportingProgramDevice : public ProgramCountingDevice
{
public:
    // Fills in the reports before the base class makes the program. The parameter is added first
    // and MakeReady is called after it, once the record is complete. A missing shader name is
    // recorded as (none), so the test can tell it from an empty one.
    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override
    {
        nameAtCreation = output.m_ShaderName != nullptr ? *output.m_ShaderName : std::string("(none)");
        output.CreateParameters()->AddVectorParam("_Tint", 3, 0, 4, -1, nullptr);
        output.m_Parameters->MakeReady();
        ChannelAssigns& assigns = *output.CreateChannelAssigns();
        // The program reads the vertex at target 0 and the normal at target 2. These become the
        // variant's bindings.
        assigns.Bind(kShaderChannelVertex, 0);
        assigns.Bind(kShaderChannelNormal, 2);
        return ProgramCountingDevice::CreateGpuProgram(source, output);
    }
    // Keyed by program, so the test can check that the label went to the program it created.
    void SetGpuProgramName(GpuProgram* program, const char* name) override { labels[program] = name; }
    std::string nameAtCreation;
    std::map<GpuProgram*, std::string> labels;
};

TEST_F(RuntimeShaderTest, AVariantsProgramTakesTheShadersNameAndWhatItsCreationReports)
{
    ReportingProgramDevice device;
    SetGfxDevice(&device);
    // The current shader name is process-wide, so it is saved here and restored as soon as the
    // variant has been constructed.
    const std::string building = GetCurrentParsedShaderName();
    SetCurrentParsedShaderName("Labelled/Tinted");
    ParserSubProgram parsed;
    parsed.m_Source = "!!GLES3";
    ChannelBindings channels;
    ChannelBindings::Bind(channels, 3, 4, false, nullptr); // a binding the program does not read
    auto subProgram = std::make_unique<SubProgram>(parsed, channels);
    SetCurrentParsedShaderName(building);
    // The name is taken at construction. It still reads Labelled/Tinted although the process-wide
    // name has already been put back.
    EXPECT_EQ(subProgram->GetDebugName(), "Labelled/Tinted");

    // Creation is where the device sees the name, and where its parameters and channels replace
    // what the variant was constructed with.
    subProgram->EnsureGpuProgram();
    ASSERT_NE(subProgram->GetGpuProgram(), nullptr);
    EXPECT_EQ(device.nameAtCreation, "Labelled/Tinted");
    EXPECT_EQ(device.labels[subProgram->GetGpuProgram()], "Labelled/Tinted");
    ASSERT_NE(subProgram->GetParameters(), nullptr);
    ASSERT_EQ(subProgram->GetParameters()->GetValueParams().size(), 1u);
    EXPECT_EQ(subProgram->GetParameters()->GetValueParams()[0].nameId, FastPropertyName::FindOrCreate("_Tint"));
    EXPECT_EQ(subProgram->GetParameters()->GetValueParams()[0].location, 3);
    const ChannelBindings& taken = subProgram->GetChannels();
    EXPECT_EQ(taken.source[0], int(kShaderChannelVertex));
    EXPECT_EQ(taken.source[2], int(kShaderChannelNormal));
    EXPECT_EQ(taken.source[4], -1) << "the program's bindings replace the constructed ones";
    // The masks must agree with the new bindings: targets 0 and 2 give binary 101, which is 5. A
    // bit left for target 4 would mean the old binding was merged instead of replaced.
    EXPECT_EQ(taken.targetMask, (1u << 0) | (1u << 2));
    EXPECT_EQ(taken.sourceMask, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal));
    // Released while the device is current, so that the device can destroy the program before it
    // is uninstalled.
    subProgram.reset();
    SetGfxDevice(nullptr);
}

TEST_F(RuntimeShaderTest, LightModesFromTagsAndLighting)
{
    // Tag values match without regard to case. An unknown value is reported and treated as
    // kLightModeAlways. Without a tag, Lighting On selects kLightModeVertex, and a plain pass gets
    // kLightModeAlways.
    struct Case
    {
        const char* pass;
        int lightMode;
        bool softVegetation;
        bool invalid;
    } cases[] = {
        {R"(Pass { Tags { "LightMode" = "forwardBASE" } })", Pass::kLightModeForwardBase, false, false},
        {R"(Pass { Tags { "LightMode" = "forwardadd" } })", Pass::kLightModeForwardAdd, false, false},
        {R"(Pass { Tags { "LightMode" = "FORWARD" } })", Pass::kLightModeAlways, false, true},
        {R"(Pass { Lighting On })", Pass::kLightModeVertex, false, false},
        {R"(Pass { })", Pass::kLightModeAlways, false, false},
        {R"(Pass { Tags { "RequireOptions" = "softvegetation" } })", Pass::kLightModeAlways, true, false},
    };
    for (const Case& c : cases)
    {
        // Made afresh for each case, so a message from an earlier case is not counted again.
        GfxReportCapture capture;
        const std::string text = std::string("Shader \"L\" { SubShader { ") + c.pass + " } }";
        // Each round stores its shader under the same key and destroys the one before, so the pass
        // reference below is good for this round only.
        RuntimeShader* s = Build("L", text);
        ASSERT_NE(s, nullptr) << c.pass;
        const Pass& pass = *s->m_SubShaders[0]->m_Passes[0];
        EXPECT_EQ(pass.m_LightMode, c.lightMode) << c.pass;
        EXPECT_EQ(pass.m_SoftVegetation, c.softVegetation) << c.pass;
        EXPECT_EQ(capture.Count("Invalid lightMode: FORWARD"), c.invalid ? 1 : 0) << c.pass;
    }
}

TEST_F(RuntimeShaderTest, GrabPassesNeedRenderTexturesOfAnySize)
{
    const bool savedRT = gGraphicsCaps.hasRenderToTexture, savedGrab = gGraphicsCaps.hasGrabPass;
    const int savedNPOT = gGraphicsCaps.npotRenderTextureSupport;
    // All three conditions are needed: render to texture, the grab capability, and a size support
    // of at least 1. The last three cases each take away one of them.
    struct Case
    {
        bool renderToTexture;
        int npot;
        bool grab;
        bool supported;
    } cases[] = {{true, 1, true, true}, {true, 2, true, true}, {false, 2, true, false}, {true, 0, true, false}, {true, 2, false, false}};
    for (const Case& c : cases)
    {
        gGraphicsCaps.hasRenderToTexture = c.renderToTexture;
        gGraphicsCaps.npotRenderTextureSupport = c.npot;
        gGraphicsCaps.hasGrabPass = c.grab;
        // A pass made by hand is enough, because the answer depends on its kind and the
        // capabilities and not on a shader or device.
        Pass grab;
        grab.m_Kind = Pass::kGrab;
        EXPECT_EQ(grab.IsSupported(), c.supported) << c.renderToTexture << " " << c.npot << " " << c.grab;
    }
    gGraphicsCaps.hasRenderToTexture = savedRT;
    gGraphicsCaps.hasGrabPass = savedGrab;
    gGraphicsCaps.npotRenderTextureSupport = savedNPOT;
}

TEST_F(RuntimeShaderTest, AnUnspecifiedCoordinateFeedsOnlyStagesOfDeclaredTextures)
{
    // One coordinate is bound without naming a stage, and of the two stages only the first samples
    // a texture listed in Properties.
    RuntimeShader* s = Build("Bound", R"(Shader "Bound" {
        Properties { _MainTex ("Base", 2D) = "white" {} }
        SubShader { Pass { BindChannels { Bind "texcoord", texcoord } SetTexture [_MainTex] { combine texture } SetTexture [_Undeclared] { combine previous } } } })");
    ASSERT_NE(s, nullptr);
    const ChannelBindings& bound = s->m_SubShaders[0]->m_Passes[0]->m_Channels;
    EXPECT_EQ(bound.source[0], 0) << "the position is always bound";
    EXPECT_EQ(bound.source[3], -1);
    // Targets from 4 upwards belong to the stages in order, so the first stage gets coordinate
    // source 3 here and the second would have been target 5.
    EXPECT_EQ(bound.source[4], 3);
    EXPECT_EQ(bound.source[5], -1) << "the second stage samples no declared texture";
}

TEST_F(RuntimeShaderTest, AFallbackThatExistsWithoutARuntimeFormIsNotSet)
{
    GfxReportCapture capture;
    // The lookup has three answers: a shader, null for an unknown name, and this marker for a
    // shader that exists but has no runtime form. The marker must be recognised before it is used
    // as a shader.
    RuntimeShaderLookup lookup = [](const std::string& n) -> const RuntimeShader* { return n == "Half" ? ShaderFoundWithoutRuntime() : nullptr; };
    const std::string text = R"(Shader "Top" { SubShader { Pass { } } Fallback "Half" })";
    auto shader = CreateShaderFromText(text.data(), text.size(), lookup, nullptr, m_Errors, kGfxRendererNull);
    ASSERT_NE(shader, nullptr);
    // Nothing is appended from the fallback, and the message differs from the one for a name that
    // is not found.
    EXPECT_EQ(shader->m_SubShaders.size(), 1u);
    EXPECT_NE(capture.Console().find("Shader 'Top': failed to set fallback shader 'Half'\n"), std::string::npos);
    // Makes a separate sheet instead of handing out the shader's own. The caller holds a reference
    // and gives it up with Release.
    PropertySheet* defaults = shader->CreateDefaultPropertySheet();
    ASSERT_NE(defaults, nullptr);
    EXPECT_NE(defaults, shader->m_Properties);
    defaults->Release();
}

TEST_F(RuntimeShaderTest, TheStencilSwitchLeavesOnlyTheReference)
{
    GfxDeviceRecording device;
    SetGfxDevice(&device);
    RuntimeShader* s = Build("Stencil", R"(Shader "Stencil" { SubShader { Pass { Stencil { Ref 3 Comp Equal } } } })");
    ASSERT_NE(s, nullptr);
    Pass& pass = *s->m_SubShaders[0]->m_Passes[0];
    ASSERT_TRUE(IsPassStencilEnabled());
    // With the switch off the pass sends no stencil state, but its reference value 3 still reaches
    // the device.
    SetPassStencilEnabled(false);
    device.ClearLog();
    ApplyPass(pass, s->m_Properties, GetGlobalShaderState());
    EXPECT_EQ(device.CountLogged("SetStencilState"), 0);
    EXPECT_EQ(device.GetStencilRefBits(), 3);
    // Turns the process-wide switch back on for later tests. The same pass now sends its state,
    // which shows that it was withheld and not lost.
    SetPassStencilEnabled(true);
    ApplyPass(pass, s->m_Properties, GetGlobalShaderState());
    EXPECT_EQ(device.CountLogged("SetStencilState"), 1);
    m_Shaders.clear();
    SetGfxDevice(nullptr);

    // Support for 3D textures follows the capability at the time of the call, while cube textures
    // stay supported with it turned off.
    const bool saved = gGraphicsCaps.has3DTextures;
    gGraphicsCaps.has3DTextures = false;
    EXPECT_FALSE(IsTextureDimensionSupported(kTexDim3D));
    EXPECT_TRUE(IsTextureDimensionSupported(kTexDimCube));
    gGraphicsCaps.has3DTextures = true;
    EXPECT_TRUE(IsTextureDimensionSupported(kTexDim3D));
    gGraphicsCaps.has3DTextures = saved;
}

// Kept at file level because the function given to the hook captures nothing and needs somewhere
// to read the mode from.
int s_TestSceneFogMode = 0;

// Fixed-function fog: a pass that leaves the mode to the scene takes the
// scene's; one that names a mode keeps it, Off included.
TEST_F(RuntimeShaderTest, FixedFunctionFogTakesTheScenesModeUnlessThePassNamesOne)
{
    HookSnapshot hooks;
    GfxDeviceRecording device;
    SetGfxDevice(&device);
    RuntimeShader* s = Build("Fogged", R"(Shader "Fogged" {
        SubShader { Pass { } Pass { Fog { Mode Off } } Pass { Fog { Mode Exp } } } })");
    ASSERT_NE(s, nullptr);
    const SubShader& sub = *s->m_SubShaders[0];
    ASSERT_EQ(sub.m_Passes.size(), 3u);
    // Columns are the scene's mode, the pass index and the mode expected. Pass 0 names none and
    // follows the scene: 1, 3 and 0. Pass 1 says Off and stays 0 under scene mode 1. Pass 2 says
    // Exp and stays 2 whether the scene has 3 or 0.
    const struct
    {
        int sceneMode;
        size_t pass;
        int expected;
    } cases[] = {
        {1, 0, 1}, {3, 0, 3}, {0, 0, 0}, {1, 1, 0}, {3, 2, 2}, {0, 2, 2},
    };
    g_SceneFogMode.Fill([] { return s_TestSceneFogMode; });
    for (const auto& c : cases)
    {
        s_TestSceneFogMode = c.sceneMode;
        // Clears the mode left by the previous case, which could otherwise pass for the result of
        // this one.
        device.DisableFog();
        ApplyPass(*sub.m_Passes[c.pass], s->m_Properties, GetGlobalShaderState());
        EXPECT_EQ(device.GetFogParams().mode, c.expected) << "scene mode " << c.sceneMode << ", pass " << c.pass;
    }
    // Without a scene (no lighting area) such a pass draws without fog.
    g_SceneFogMode.Fill(nullptr);
    // Fog is switched on by hand first, so the 0 below shows that applying the pass turned it off.
    GfxFogParams linear;
    linear.mode = 1;
    device.EnableFog(linear);
    ApplyPass(*sub.m_Passes[0], s->m_Properties, GetGlobalShaderState());
    EXPECT_EQ(device.GetFogParams().mode, 0);
    m_Shaders.clear();
    SetGfxDevice(nullptr);
}

// While a display list records, the fixed-function values and the alpha
// reference that come from outside the material's own sheet reach the
// device by name, so that each play reads them again; the material's own
// values go as they are.
class DisplayListRecordingDevice : public GfxDeviceRecording
{
public:
    // Marks the device as recording from the start, so that passes applied to it use the Record
    // calls for values that have to be named.
    DisplayListRecordingDevice() { m_IsRecording = true; }
    // The property id arrives here in place of a number, and the base class gets 0 as a filler.
    // The plain SetBlendState below receives references that are already known, so the two fields
    // show which way a pass went.
    void RecordSetBlendState(const DeviceBlendState* state, int alphaRefProperty) override
    {
        recordedAlphaRef = alphaRefProperty;
        GfxDeviceRecording::SetBlendState(state, 0.0f);
    }
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override
    {
        fixedAlphaRef = alphaRef;
        GfxDeviceRecording::SetBlendState(state, alphaRef);
    }
    void RecordSetMaterial(const GfxMaterialParams& params, const GfxPatchSource* sources) override
    {
        material = params;
        // The sources are copied because the array belongs to the caller and need not outlive the
        // call.
        std::copy(sources, sources + 5, materialSources);
    }
    void RecordSetColor(const ColorRGBAf& value, const GfxPatchSource& source) override
    {
        color = value;
        colorSource = source;
    }
    void RecordEnableFog(const GfxFogParams& fog, const GfxPatchSource* sources) override
    {
        // Stored in the base class's field so that GetFogParams reports recorded fog as well.
        m_FogParams = fog;
        std::copy(sources, sources + 4, fogSources);
    }
    // The starting values -2 and -1 match nothing the test expects, so a call that did not arrive
    // is noticed.
    int recordedAlphaRef = -2;
    float fixedAlphaRef = -1.0f;
    GfxMaterialParams material;
    GfxPatchSource materialSources[5];
    ColorRGBAf color;
    GfxPatchSource colorSource;
    GfxPatchSource fogSources[4];
};

TEST_F(RuntimeShaderTest, ARecordedPassNamesTheValuesFromOutsideTheMaterial)
{
    DisplayListRecordingDevice device;
    SetGfxDevice(&device);
    // _Tint and _Cut are declared in the material, while _SharedDiffuse and _SharedCut are not and
    // must come from the global sheet. The two passes thus test the alpha reference once from each
    // side.
    RuntimeShader* s = Build("Recorded", R"(Shader "Recorded" {
        Properties { _Tint ("Tint", Color) = (0.25, 0.5, 0.75, 1) _Cut ("Cut", Float) = 0.5 }
        SubShader {
            Pass { Color [_Tint] Lighting On Material { Diffuse [_SharedDiffuse] Ambient (0.1, 0.2, 0.3, 1) } Fog { Mode Linear }
                   AlphaTest Greater [_SharedCut] }
            Pass { AlphaTest Greater [_Cut] }
        } })");
    ASSERT_NE(s, nullptr);
    const SubShader& sub = *s->m_SubShaders[0];
    PropertySheet globals;
    const int sharedDiffuse = FastPropertyName::FindOrCreate("_SharedDiffuse");
    const int sharedCut = FastPropertyName::FindOrCreate("_SharedCut");
    globals.SetVector(sharedDiffuse, Vector4f(0.0f, 1.0f, 0.0f, 1.0f));
    globals.SetFloat(sharedCut, 0.25f);
    GlobalShaderState global;
    global.m_GlobalProperties = &globals;

    // Each value is handled separately within the one pass: the tint and the literal ambient are
    // fixed, while the diffuse colour, the fog values and the alpha reference carry names.
    ApplyPass(*sub.m_Passes[0], s->m_Properties, global);
    EXPECT_TRUE(device.colorSource.IsFixed()) << "the material's own value";
    EXPECT_FLOAT_EQ(device.color.b, 0.75f);
    // Entry 1 is the diffuse colour and entry 0 the ambient one, in the same array.
    EXPECT_EQ(device.materialSources[1].nameId, sharedDiffuse);
    EXPECT_FLOAT_EQ(device.material.diffuse.g, 1.0f) << "evaluated as well, for a play without the name";
    EXPECT_TRUE(device.materialSources[0].IsFixed()) << "a literal";
    EXPECT_EQ(device.GetFogParams().mode, 1);
    // The pass sets the fog mode but no colour or range. Those come from global names, so a later
    // play picks up the values of that moment.
    EXPECT_EQ(device.fogSources[0].nameId, FastPropertyName::FindOrCreate("velko_FogColor"));
    EXPECT_EQ(device.fogSources[1].nameId, FastPropertyName::FindOrCreate("velko_FogStart"));
    EXPECT_EQ(device.recordedAlphaRef, sharedCut);

    ApplyPass(*sub.m_Passes[1], s->m_Properties, global);
    EXPECT_FLOAT_EQ(device.fixedAlphaRef, 0.5f) << "the material's own reference goes as it is";
    m_Shaders.clear();
    SetGfxDevice(nullptr);
}

TEST_F(RuntimeShaderTest, PassesKnowThePropertiesTheyRead)
{
    // Names appear in four places: a render state, a colour, a program parameter and a texture
    // stage. The test checks which of them count as read.
    RuntimeShader* s = Build("Used", R"(Shader "Used" {
        SubShader { Pass {
            AlphaTest Greater [_Cutoff]
            Color [_Tint]
            Program "vp" { SubProgram "gles3 " { Vector 4 [_Offset] Vector 5 [_Time] "!!GLES3" } }
            SetTexture [_MainTex] { constantColor [_Const] combine texture * constant }
        } } })");
    ASSERT_NE(s, nullptr);
    const Pass& pass = *s->m_SubShaders[0]->m_Passes[0];
    struct Case
    {
        // _MainTex is used as a stage's texture and not as a value, so it does not count, while
        // the stage's constant colour _Const does.
        const char* name;
        bool read;
    } cases[] = {{"_Cutoff", true}, {"_Tint", true}, {"_Const", true}, {"_Offset", true}, {"_MainTex", false}, {"_Other", false}};
    for (const Case& c : cases)
        EXPECT_EQ(pass.ReadsProperty(FastPropertyName::FindOrCreate(c.name)), c.read) << c.name;
    EXPECT_FALSE(pass.ReadsProperty(FastPropertyName::FindOrCreate("_Time"))) << "built-in values are the device's";
    // The list is ordered by id and not by position in the text, so code that adds names has to
    // keep it sorted.
    EXPECT_TRUE(std::is_sorted(pass.m_UsedProperties.begin(), pass.m_UsedProperties.end()));
}

TEST_F(RuntimeShaderTest, AVariantDescribedByTextGetsEveryParameterTheTextNames)
{
    ProgramCountingDevice device;
    SetGfxDevice(&device);
    // The lines of the text depend on each other: _Glow belongs to the $Globals buffer declared
    // just before it, and BindCB later gives that same buffer its bind point 3.
    RuntimeShader* s = Build("Described", R"(Shader "Described" {
        SubShader { Pass {
            Program "fp" { SubProgram "gles3 " {
                ConstBuffer "$Globals" 20
                Vector 0 [_Glow]
                BindCB "$Globals" 3
                SetTexture 0 [_MainTex] 2D 1
                SetBuffer 2 [_Points]
                "!!GLES3"
            } }
        } } })");
    ASSERT_NE(s, nullptr);
    const Pass& pass = *s->m_SubShaders[0]->m_Passes[0];
    ASSERT_NE(pass.m_State.programs[kShaderFragment], nullptr);
    const GpuProgramParameters* p = pass.m_State.programs[kShaderFragment]->GetSubProgram(0)->GetParameters();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetConstantBuffers().size(), 1u);
    // The text says 20, and the next multiple of 16 is 32.
    EXPECT_EQ(p->GetConstantBuffers()[0].size, 32) << "rounded up to 16 bytes";
    EXPECT_EQ(p->GetConstantBuffers()[0].bindPoint, 3);
    EXPECT_EQ(p->GetConstantBuffers()[0].values.size(), 1u);
    ASSERT_EQ(p->GetTextureParams().size(), 1u);
    // The last number on the SetTexture line is the sampler, and it is kept apart from the
    // texture's slot 0.
    EXPECT_EQ(p->GetTextureParams()[0].samplerIndex, 1);
    // Slots below the named one stay empty; the text gives no counter.
    ASSERT_EQ(p->GetBufferParams().size(), 3u);
    EXPECT_EQ(p->GetBufferParams()[0].nameId, -1);
    // The list is indexed by slot, so naming slot 2 makes it three entries long with _Points at
    // the end.
    EXPECT_EQ(p->GetBufferParams()[2].nameId, FastPropertyName::FindOrCreate("_Points"));
    EXPECT_EQ(p->GetBufferParams()[2].index, 2);
    EXPECT_EQ(p->GetBufferParams()[2].bindPoint, -1);
    // Buffers count as properties the pass reads, unlike the stage texture in the test above.
    EXPECT_TRUE(pass.ReadsProperty(FastPropertyName::FindOrCreate("_Points")));
    m_Shaders.clear();
    SetGfxDevice(nullptr);
}

// Only the first variant the text lists is made at once; when it is dropped,
// the next one waits for its first use like the rest.
TEST_F(RuntimeShaderTest, OnlyTheFirstListedVariantIsMadeAtOnce)
{
    ProgramCountingDevice device;
    SetGfxDevice(&device);
    // In the first case both variants stay and the first is made during the build. In the second
    // the SHADOWS_NATIVE variant is dropped, so index 0 is then the FOG_LINEAR one, which must not
    // be made in its place.
    struct Case
    {
        const char* firstKeywords;
        int variants;
        bool firstMade;
    } cases[] = {{"FOG_EXP", 2, true}, {"SHADOWS_NATIVE", 1, false}};
    for (const Case& c : cases)
    {
        const std::string text = std::string(R"(Shader "Eager" { SubShader { Pass { Program "vp" {
            SubProgram "metal " { Keywords { ")") +
                                 c.firstKeywords + R"(" } "first" }
            SubProgram "metal " { Keywords { "FOG_LINEAR" } "second" }
        } } } })";
        // The renderer kind has to match the "metal " label of the subprograms, so Build's default
        // kind is overridden here.
        RuntimeShader* s = Build("Eager", text, kGfxRendererMetal);
        ASSERT_NE(s, nullptr) << c.firstKeywords;
        const Program& program = *s->m_SubShaders[0]->m_Passes[0]->m_State.programs[kShaderVertex];
        ASSERT_EQ(program.GetSubProgramCount(), c.variants) << c.firstKeywords;
        // Asks whether creation was attempted, which tells a variant still waiting from one whose
        // creation failed.
        EXPECT_EQ(program.GetSubProgram(0)->HasTriedGpuProgram(), c.firstMade) << c.firstKeywords;
        if (c.variants == 2)
        {
            EXPECT_FALSE(program.GetSubProgram(1)->HasTriedGpuProgram());
        }
        // Cleared in each round while the device is current, so that it can destroy the programs
        // it made.
        m_Shaders.clear();
    }
    SetGfxDevice(nullptr);
}
} // namespace RuntimeShaderTestsFile

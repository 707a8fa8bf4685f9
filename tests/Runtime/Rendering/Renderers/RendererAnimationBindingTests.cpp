/*
 * Checks how animation curves reach a renderer's material slots and material properties.
 * GenerateBinding parses an attribute text into a number, BindValue resolves that for one
 * renderer, and the get and set calls then work on the bound curve. Slot curves swap whole
 * materials by instance ID. Property curves write into the renderer's own property block and leave
 * the shared material alone; reads use the material until the block exists. Writes to the emission
 * colour can also be passed on to the global illumination module.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Renderers/RendererAnimationBinding.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

using Velko::Material;

namespace
{
// A shader with a float property and no colour.
const char kGlossShaderText[] = R"(Shader "Test/Gloss" {
Properties { _Glossiness ("Gloss", Float) = 0.25 }
SubShader { Pass { Color (1, 1, 1, 1) } }
})";

// Adds the two binding steps to the drawing fixture, which supplies the quads, shaders and
// materials.
class RendererBindingTest : public ForwardDrawTest
{
protected:
    // Generates and binds an attribute text; false when it does not bind.
    bool Bind(const IAnimationBinding& binding, Renderer& renderer, const std::string& text, bool objectReference,
              AnimationBoundCurve& out)
    {
        AnimationGenericBinding generic;
        if (!binding.GenerateBinding(text, objectReference, generic))
            return false;
        binding.BindValue(renderer, generic, out);
        // The later get and set calls receive only the curve, so the curve has to carry its
        // renderer.
        out.target = &renderer;
        return true;
    }
};
} // namespace

TEST_F(RendererBindingTest, MaterialSlotAttributes)
{
    const RendererAnimationBinding& binding = GetRendererAnimationBinding();
    // The slot is the number in the brackets. A text binds only as an object reference, with the
    // exact prefix, a closing bracket and an index that is not negative.
    struct Case
    {
        const char* text;
        bool objectReference;
        bool binds;
        uint32_t slot;
    };
    const Case cases[] = {
        {"m_Materials.Array.data[2]", true, true, 2},
        {"m_Materials.Array.data[0]", true, true, 0},
        {"m_Materials.Array.data[2]", false, false, 0},
        {"m_Materials.Array.data[2", true, false, 0},
        {"m_Materials.Array.data[-1]", true, false, 0},
        {"m_Other.Array.data[1]", true, false, 0},
    };
    for (const Case& c : cases)
    {
        AnimationGenericBinding generic;
        EXPECT_EQ(binding.GenerateBinding(c.text, c.objectReference, generic), c.binds) << c.text;
        if (c.binds)
        {
            EXPECT_EQ(generic.attribute, c.slot) << c.text;
        }
    }

    Shader* shader = MakeShader(SolidColorShaderText("Test/Solid", "Geometry", false).c_str());
    Material* red = MakeMaterial(shader, ColorRGBAf(1, 0, 0, 1));
    Material* green = MakeMaterial(shader, ColorRGBAf(0, 1, 0, 1));
    MeshRenderer& quad = MakeQuad("quad", Vector3f::zero, 1.0f, red);
    AnimationBoundCurve slot0, slot2;
    ASSERT_TRUE(Bind(binding, quad, "m_Materials.Array.data[0]", true, slot0));
    // Slot 2 binds although the quad has a single material, because the range is checked when the
    // curve is used, not when it is bound.
    ASSERT_TRUE(Bind(binding, quad, "m_Materials.Array.data[2]", true, slot2));
    AnimationGenericBinding generic;
    binding.GenerateBinding("m_Materials.Array.data[0]", true, generic);
    // The return value tells the caller which class of object the curve refers to.
    EXPECT_EQ(binding.BindValue(quad, generic, slot0), int32_t(ClassID::Material));

    EXPECT_EQ(binding.GetPPtrValue(slot0), red->GetInstanceID());
    binding.SetPPtrValue(slot0, green->GetInstanceID());
    EXPECT_EQ(quad.GetMaterialInstanceID(0), green->GetInstanceID());
    // Beyond the slots: nothing changes, nothing reads.
    binding.SetPPtrValue(slot2, red->GetInstanceID());
    EXPECT_EQ(quad.GetMaterialCount(), 1);
    // An instance ID of 0 means no object.
    EXPECT_EQ(binding.GetPPtrValue(slot2), 0);
}

TEST_F(RendererBindingTest, MaterialPropertyAttributes)
{
    const RendererMaterialAnimationBinding& binding = GetRendererMaterialAnimationBinding();
    const uint32_t colorHash = FastPropertyName::NameHash("_Color");
    // The attribute packs flags above the name's hash. Bits 28 and 29 hold the component,
    // 0x40000000 marks colour letters, and 0x80000000 marks a property without a component. So .a
    // is 0x40000000 | 3 << 28 = 0x70000000 over the hash, while .z is 2 << 28 = 0x20000000.
    struct Case
    {
        const char* text;
        bool binds;
        uint32_t attribute;
    };
    const Case cases[] = {
        {"material._Color.r", true, 0x40000000u | colorHash},
        {"material._Color.a", true, 0x40000000u | 3u << 28 | colorHash},
        {"material._Color.x", true, colorHash},
        {"material._Color.z", true, 2u << 28 | colorHash},
        {"material._Color", true, 0x80000000u | colorHash},
        {"material._Color.rg", false, 0},
        {"material._Color.q", false, 0},
        {"_Color.r", false, 0},
    };
    for (const Case& c : cases)
    {
        AnimationGenericBinding generic;
        EXPECT_EQ(binding.GenerateBinding(c.text, false, generic), c.binds) << c.text;
        if (c.binds)
        {
            EXPECT_EQ(generic.attribute, c.attribute) << c.text;
        }
    }
    AnimationGenericBinding generic;
    // The same text binds in the table above; only the reference flag differs. Material properties
    // are numbers, so a curve of objects cannot drive them.
    EXPECT_FALSE(binding.GenerateBinding("material._Color.r", true, generic)) << "a reference curve";
}

TEST_F(RendererBindingTest, ValuesReadTheMaterialsUntilTheRendererHoldsItsOwn)
{
    const RendererMaterialAnimationBinding& binding = GetRendererMaterialAnimationBinding();
    Material* gloss = Material::CreateMaterial(MakeShader(kGlossShaderText), 0);
    // This material was not made with MakeMaterial, so the test adds it to the fixture's assets
    // itself.
    m_Assets.push_back(gloss);
    Material* coloured = MakeMaterial(MakeShader(SolidColorShaderText("Test/Solid", "Geometry", false).c_str()), ColorRGBAf(0.1f, 0.6f, 0.3f, 1));
    MeshRenderer& quad = MakeQuad("quad", Vector3f::zero, 1.0f, gloss);
    // The second slot has to exist before a material can be put into it.
    quad.SetMaterialCount(2);
    quad.SetMaterialInstanceID(gloss->GetInstanceID(), 0);
    quad.SetMaterialInstanceID(coloured->GetInstanceID(), 1);

    AnimationBoundCurve green, greenVector, glossiness;
    ASSERT_TRUE(Bind(binding, quad, "material._Color.g", false, green));
    ASSERT_TRUE(Bind(binding, quad, "material._Color.y", false, greenVector));
    ASSERT_TRUE(Bind(binding, quad, "material._Glossiness", false, glossiness));
    // The generated binding held the name's hash; the bound value holds the property's runtime id
    // instead. The mask drops the top four bits so that only the id is compared.
    EXPECT_EQ(uint32_t(green.boundValue) & 0x0FFFFFFFu, uint32_t(FastPropertyName::FindOrCreate("_Color")));

    // The first slot lacks the colour: the second slot's answers.
    EXPECT_FLOAT_EQ(binding.GetFloatValue(green), 0.6f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(glossiness), 0.25f);
    // Reading must not create a block, or the renderer would stop following its materials.
    EXPECT_EQ(quad.GetCustomPropertiesIfAny(), nullptr);

    const uint32_t hashBefore = quad.GetCustomPropertiesHash();
    // The first write creates the block, and the hash changes with it.
    binding.SetFloatValue(green, 0.9f);
    ASSERT_NE(quad.GetCustomPropertiesIfAny(), nullptr);
    EXPECT_NE(quad.GetCustomPropertiesHash(), hashBefore);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(green), 0.9f) << "the renderer's own value now";
    // A component write starts the others at zero; the material is untouched.
    EXPECT_FLOAT_EQ(quad.GetCustomPropertiesIfAny()->FindVector(FastPropertyName::FindOrCreate("_Color"))[0], 0.0f);
    EXPECT_FLOAT_EQ(coloured->GetColor(FastPropertyName::FindOrCreate("_Color")).y, 0.6f);
    // The letters g and y both name component 1 of the same four-value entry.
    EXPECT_FLOAT_EQ(binding.GetFloatValue(greenVector), 0.9f) << "colour and vector share the entry";

    binding.SetFloatValue(glossiness, 0.75f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(glossiness), 0.75f);
    // The float went to the block as well, so the material still has the shader's default of 0.25.
    EXPECT_FLOAT_EQ(gloss->GetFloat(FastPropertyName::FindOrCreate("_Glossiness")), 0.25f);

    // Without its block the renderer falls back to the material, so green reads 0.6 again.
    quad.ClearCustomProperties();
    EXPECT_EQ(quad.GetCustomPropertiesHash(), 0u);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(green), 0.6f);
}

namespace
{
// Stands in for realtime GI: records each emission colour it is given.
class EmissionRecorder : public IGlobalIllumination
{
public:
    bool SetRendererEmission(Renderer& renderer, const ColorRGBAf& color) override
    {
        // Keeps every call in order, so a test can check both how often colour was sent and with
        // what values.
        calls.push_back({&renderer, color});
        return true;
    }
    std::vector<std::pair<Renderer*, ColorRGBAf>> calls;
};
} // namespace

TEST_F(RendererBindingTest, AnAnimatedEmissionColourReachesRealtimeGIAfterItsBlueComponent)
{
    // Materials with an emission colour have named it before a clip binds.
    FastPropertyName::FindOrCreate("_EmissionColor");
    const RendererMaterialAnimationBinding& binding = GetRendererMaterialAnimationBinding();
    // With no material, the values checked below can come only from the renderer's own block.
    MeshRenderer& quad = MakeQuad("glowing", Vector3f::zero, 1.0f, nullptr);
    EmissionRecorder gi;
    // The module is a global pointer and the recorder is a local, so the previous one is kept here
    // and put back at the end.
    IGlobalIllumination* previous = GetIGlobalIllumination();
    SetIGlobalIllumination(&gi);

    AnimationBoundCurve r, g, b, colorB;
    ASSERT_TRUE(Bind(binding, quad, "material._EmissionColor.r", false, r));
    ASSERT_TRUE(Bind(binding, quad, "material._EmissionColor.g", false, g));
    ASSERT_TRUE(Bind(binding, quad, "material._EmissionColor.b", false, b));
    // The blue of another property, to show that the component alone does not trigger a send.
    ASSERT_TRUE(Bind(binding, quad, "material._Color.b", false, colorB));

    // Not in a realtime lightmap: nothing is sent.
    binding.SetFloatValue(b, 0.5f);
    EXPECT_TRUE(gi.calls.empty());

    // From here on the quad counts as part of a realtime lightmap, so a write to the emission's
    // blue is sent.
    quad.SetLightmapIndex(3, 1);
    binding.SetFloatValue(r, 0.25f);
    binding.SetFloatValue(g, 0.75f);
    binding.SetFloatValue(colorB, 1.0f);
    EXPECT_TRUE(gi.calls.empty()) << "only the blue component of the emission colour sends";
    // Blue sends the whole colour as the block holds it at that moment: red 0.25 and green 0.75
    // from the writes above, plus this 0.125. Red and green must therefore be written before blue,
    // or their old values would go out.
    binding.SetFloatValue(b, 0.125f);
    ASSERT_EQ(gi.calls.size(), 1u);
    EXPECT_EQ(gi.calls[0].first, &quad);
    EXPECT_FLOAT_EQ(gi.calls[0].second.r, 0.25f);
    EXPECT_FLOAT_EQ(gi.calls[0].second.g, 0.75f);
    EXPECT_FLOAT_EQ(gi.calls[0].second.b, 0.125f);

    // Without a GI module the write still lands in the renderer.
    SetIGlobalIllumination(nullptr);
    binding.SetFloatValue(b, 0.5f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(b), 0.5f);
    // The recorder is no longer installed, so its count stays at one.
    EXPECT_EQ(gi.calls.size(), 1u);
    SetIGlobalIllumination(previous);
}

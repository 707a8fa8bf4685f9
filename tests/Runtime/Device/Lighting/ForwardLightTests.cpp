/*
 * Checks how ranked lights are shared out to one object and how the result reaches the device.
 * Hand-built light records and a ranked list go through AssignForwardLights, which writes a block
 * into a byte buffer; the tests read the block back, or pass it to SetupForwardBaseLights and
 * compare the vectors, keywords and textures that arrive. A block refers to its lights by pointers
 * into the record list, so that list has to stay alive and must not grow while the block is in
 * use. Shader keywords and texture properties are global state, so the tests that check them clear
 * them again at the end.
 */
#include <gtest/gtest.h>

#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/Lighting/ForwardLights.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/TexEnv.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Device/Lighting/LightingTestSupport.h"
#include "tests/Runtime/Device/Textures/TextureTestSupport.h"

namespace
{
// Active point lights with the given importances and render modes, ranked
// in the order given.
struct RankedSet
{
    ActiveLights lights;
    std::vector<RankedLight> ranked;
};

// The records share one Light and differ only in renderMode, so a test states importances directly
// instead of placing lights to get them. Entry i of ranked names record i, which Importances
// relies on. Nothing is sorted here: callers pass the importances from high to low. The records'
// position is left at its default.
RankedSet MakeRanked(Light& light, const std::vector<float>& importances, const std::vector<int>& modes = {})
{
    RankedSet set;
    for (size_t i = 0; i < importances.size(); ++i)
    {
        ActiveLight record;
        record.light = &light;
        record.type = kLightPoint;
        record.range = 10.0f;
        record.cullingMask = 0xFFFFFFFFu;
        // A modes list shorter than importances gives the remaining records mode 0, so an empty
        // list means mode 0 throughout.
        record.renderMode = i < modes.size() ? modes[i] : 0;
        set.lights.lights.push_back(record);
        set.ranked.push_back({uint32_t(i), importances[i]});
    }
    return set;
}

// Turns the block's light pointers back into importances, so that one vector comparison checks
// which lights were chosen and in what order.
std::vector<float> Importances(const RankedSet& set, const ObjectLightBlock& block, bool pixel)
{
    std::vector<float> values;
    const int count = pixel ? block.addLightCount : block.vertexLightCount;
    for (int i = 0; i < count; ++i)
    {
        const ActiveLight* record = pixel ? block.GetAddLight(i) : block.GetVertexLight(i);
        // Subtracting the start of the record array gives the record's index, and the same index
        // fits ranked because MakeRanked fills both together. This holds only for a block assigned
        // from this very set.
        values.push_back(set.ranked[size_t(record - set.lights.lights.data())].importance);
    }
    return values;
}

// The camera's lights with the directional light as their main light.
ActiveLights WithMainLight(Light& sun)
{
    ActiveLights active;
    ActiveLight main;
    main.light = &sun;
    main.type = kLightDirectional;
    main.cullingMask = 0xFFFFFFFFu;
    active.lights.push_back(main);
    // The flag goes with the position: the main light is the record at index 0, which the tests
    // compare with &lights[0].
    active.hasMainLight = true;
    active.directionalCount = 1;
    return active;
}
} // namespace

using ForwardLightTest = LightingTest;

TEST_F(ForwardLightTest, PixelVertexAndFadeChoicesFollowTheRankedList)
{
    Light& light = MakeLight(kLightPoint);
    const struct
    {
        const char* name;
        std::vector<float> importances;
        std::vector<int> modes;
        uint8_t flags;
        // A light can stand in both lists. In the first two rows 4 is the last pixel light and
        // also the first vertex light, so the part its pixel pass fades out is made up per vertex.
        std::vector<float> pixel, vertex;
        // The weights of the last pixel light and the last vertex light. In the first row 4 is the
        // last pixel light and 3.9 the first one cut: (4 - 3.9) / (5 - 3.9 + 0.001) = 0.0908. The
        // second row also cuts vertex light 0.2 after 0.5: (0.5 - 0.2) / (1 - 0.2 + 0.001) =
        // 0.3745. Where no light is cut the weight is 1.
        float addFade, vertexFade;
    } cases[] = {
        {"cross-fade at the pixel limit", {5, 4, 3.9f, 1, 0.5f}, {}, 0, {5, 4}, {4, 3.9f, 1, 0.5f}, 0.0908f, 1.0f},
        {"five vertex lights cut to four", {5, 4, 3.9f, 1, 0.5f, 0.2f}, {}, 0, {5, 4}, {4, 3.9f, 1, 0.5f}, 0.0908f, 0.3745f},
        {"important light beyond the limit", {1005, 1004, 1003}, {1, 1, 1}, 0, {1005, 1004, 1003}, {}, 1.0f, 1.0f},
        {"not important is never a pixel light", {-995, -996}, {2, 2}, 0, {}, {-995, -996}, 1.0f, 1.0f},
        {"no additive pass", {5, 4, 3}, {}, kLightSelectionNoAddPass, {}, {5, 4, 3}, 1.0f, 1.0f},
        {"lightmapped keeps only pixel lights", {5, 4, 3, 2}, {}, kLightSelectionLightmapped, {5, 4}, {}, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        RankedSet set = MakeRanked(light, c.importances, c.modes);
        LightSelectionSettings settings;
        settings.flags = c.flags;
        // All rows share this limit. The row of important lights goes past it on purpose and still
        // gets three pixel lights.
        settings.pixelLightCount = 2;
        ForwardLightTarget target;
        std::vector<uint8_t> buffer;
        // The result is an offset, which GetObjectLightBlock resolves against the buffer
        // afterwards. The buffer has to outlive the reference taken from it.
        const size_t offset = AssignForwardLights(buffer, set.ranked.data(), int(set.ranked.size()), set.lights, target, settings);
        const ObjectLightBlock& block = GetObjectLightBlock(buffer, offset);
        EXPECT_EQ(Importances(set, block, true), c.pixel) << c.name;
        EXPECT_EQ(Importances(set, block, false), c.vertex) << c.name;
        // One side is a std::string, so this compares the text and not two literal addresses. The
        // addFade entry of the lightmapped row is not compared with anything.
        if (c.name != std::string("lightmapped keeps only pixel lights"))
        {
            EXPECT_NEAR(block.lastAddLightFade, c.addFade, 1e-4f) << c.name;
        }
        EXPECT_NEAR(block.lastVertexLightFade, c.vertexFade, 1e-4f) << c.name;
    }
}

TEST_F(ForwardLightTest, TheMainDirectionalLightIsTakenFromTheActiveLights)
{
    Light& sun = MakeLight(kLightDirectional);
    Light& point = MakeLight(kLightPoint);
    ActiveLights active = WithMainLight(sun);
    ActiveLight other;
    other.light = &point;
    other.type = kLightPoint;
    other.range = 10.0f;
    other.cullingMask = 0xFFFFFFFFu;
    // The list is complete before the first assignment. A later push_back could move the records
    // and leave the block's pointers behind.
    active.lights.push_back(other);
    // The first number is an index into active.lights: 0 is the sun, 1 the point light.
    const RankedLight ranked[] = {{0, 16.0f}, {1, 1.0f}};

    LightSelectionSettings settings;
    settings.pixelLightCount = 4;
    std::vector<uint8_t> buffer;
    const ObjectLightBlock& block =
        GetObjectLightBlock(buffer, AssignForwardLights(buffer, ranked, 2, active, ForwardLightTarget(), settings));
    EXPECT_EQ(block.mainLight, &active.lights[0]);
    // The sun went to mainLight and is not counted again as an additive light, which leaves the
    // point light. ASSERT stops the test before GetAddLight(0) is asked for an entry that is not
    // there.
    ASSERT_EQ(block.addLightCount, 1);
    EXPECT_EQ(block.GetAddLight(0), &active.lights[1]);

    // A layer outside the main light's mask: the walk finds no other directional light.
    active.lights[0].cullingMask = 0;
    // Assigning into the first buffer again could move its storage while block still refers to it,
    // so the second call gets a vector of its own.
    std::vector<uint8_t> second;
    const ObjectLightBlock& without =
        GetObjectLightBlock(second, AssignForwardLights(second, ranked, 2, active, ForwardLightTarget(), settings));
    EXPECT_EQ(without.mainLight, &active.lights[0]);
}

TEST_F(ForwardLightTest, AVertexLitShaderTakesAtMostTheDeviceLimitInListOrder)
{
    Light& light = MakeLight(kLightPoint);
    RankedSet set = MakeRanked(light, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    LightSelectionSettings settings;
    settings.flags = kLightSelectionVertexLit;
    // The vertex-lit path is bounded by this setting and not by the four vertex lights of the
    // table test: of twelve lights in falling order the first eight, 12 down to 5, are kept.
    settings.maxVertexLights = 8;
    std::vector<uint8_t> buffer;
    const ObjectLightBlock& block =
        GetObjectLightBlock(buffer, AssignForwardLights(buffer, set.ranked.data(), 12, set.lights, ForwardLightTarget(), settings));
    EXPECT_EQ(Importances(set, block, false), (std::vector<float>{12, 11, 10, 9, 8, 7, 6, 5}));
}

TEST_F(ForwardLightTest, ImportanceAddsTheRenderModeBias)
{
    ActiveLight record;
    record.type = kLightPoint;
    record.range = 10.0f;
    record.importance = 1.0f;
    // The light is as far from the origin as its range, so 1 / (1 + 25 * 10² / 10²) gives the
    // expected 1 / 26.
    record.position = Vector3f(10, 0, 0);
    EXPECT_FLOAT_EQ(ComputeLightImportance(record, Vector3f::zero), 1.0f / 26.0f);
    // The mode shifts the importance by 1000 up or down, far more than the distance term of this
    // light. The table test uses numbers of the same kind: 1005 is 5 for an important light, -995
    // is 5 for one that is not important.
    record.renderMode = kLightRenderImportant;
    EXPECT_FLOAT_EQ(ComputeLightImportance(record, Vector3f::zero), 1000.0f + 1.0f / 26.0f);
    record.renderMode = kLightRenderNotImportant;
    EXPECT_FLOAT_EQ(ComputeLightImportance(record, Vector3f::zero), -1000.0f + 1.0f / 26.0f);
}

namespace
{
// Looks a vector up by its shader name. The checks here are EXPECT because ASSERT cannot be used
// in a function that returns a value; an unknown name keeps index at -1, and the default vector is
// returned instead of asking the device for a bad index.
Vector4f ReadDeviceVector(GfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(IsBuiltinVectorName(name, &index)) << name;
    return index >= 0 ? device.GetBuiltinVector(index) : Vector4f();
}
} // namespace

TEST_F(ForwardLightTest, TheBasePassLoadsFourVertexLightsWithTheCrossFadeWeight)
{
    Light& light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    light.SetColor(ColorRGBAf(1, 1, 1, 1));
    RankedSet set = MakeRanked(light, {5, 4, 3.9f, 1, 0.5f});
    // MakeRanked does not copy the position from the light, so it is set here.
    for (ActiveLight& record : set.lights.lights)
        record.position = light.GetWorldPosition();
    LightSelectionSettings settings;
    settings.pixelLightCount = 2;
    std::vector<uint8_t> buffer;
    const ObjectLightBlock& block =
        GetObjectLightBlock(buffer, AssignForwardLights(buffer, set.ranked.data(), 5, set.lights, ForwardLightTarget(), settings));
    GfxDeviceRecording device(false);
    bool vertexLightsOn = false;
    SetupForwardBaseLights(device, block, vertexLightsOn);
    EXPECT_TRUE(vertexLightsOn);
    // This vector holds the x coordinates of the four vertex lights, one per component. The lights
    // share the position (1, 2, 3), hence four ones.
    EXPECT_EQ(ReadDeviceVector(device, "velko_4LightPosX0"), Vector4f(1, 1, 1, 1));
    // The records have range 10, and 25 / 10² = 0.25.
    EXPECT_NEAR(ReadDeviceVector(device, "velko_4LightAtten0").x, 0.25f, 1e-6f);
    // The first vertex light is the cut pixel light at 1 - fade.
    EXPECT_NEAR(ReadDeviceVector(device, "velko_LightColor0").x, 1.0f - block.lastAddLightFade, 1e-5f);
    // The list has no directional light, so the block has no main light and the base pass loads
    // black for it.
    EXPECT_EQ(ReadDeviceVector(device, "_LightColor0"), Vector4f(0, 0, 0, 0));

    // The additive pass scales the whole colour by the weight, alpha included, unlike the
    // vertex-lit path tested further down. The 1 in the position's w marks a point and not a
    // direction.
    light.SetupForwardAddLight(device, 0.5f);
    EXPECT_EQ(ReadDeviceVector(device, "_WorldSpaceLightPos0"), Vector4f(1, 2, 3, 1));
    EXPECT_EQ(ReadDeviceVector(device, "_LightColor0"), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
}

namespace
{
bool GlobalKeywordOn(int keyword)
{
    return GetGlobalShaderState().m_GlobalKeywords.IsEnabled(keyword);
}
} // namespace

TEST_F(ForwardLightTest, TheBasePassSetsItsMainLightsKeywordOverAnAdditiveLightsOne)
{
    Light& sun = MakeLight(kLightDirectional);
    ActiveLights active = WithMainLight(sun);
    const RankedLight ranked[] = {{0, 16.0f}};
    LightSelectionSettings settings;
    settings.pixelLightCount = 4;
    std::vector<uint8_t> lit, unlit;
    const ObjectLightBlock& withSun = GetObjectLightBlock(lit, AssignForwardLights(lit, ranked, 1, active, ForwardLightTarget(), settings));
    // No ranked lights and an empty list give a block without a main light, as the assertion below
    // confirms, so the temporary list may end with this statement.
    const ObjectLightBlock& withoutSun = GetObjectLightBlock(unlit, AssignForwardLights(unlit, ranked, 0, ActiveLights(), ForwardLightTarget(), settings));
    ASSERT_NE(withSun.mainLight, nullptr);
    ASSERT_EQ(withoutSun.mainLight, nullptr);

    GfxDeviceRecording device(false);
    bool vertexLightsOn = false;
    // What another object's point-light pass left behind.
    GetGlobalShaderState().m_GlobalKeywords.Enable(kLightKeywordPoint);
    SetupForwardBaseLights(device, withSun, vertexLightsOn);
    EXPECT_TRUE(GlobalKeywordOn(kLightKeywordDirectional));
    // The base pass has to switch the stale keyword off as well as its own on; otherwise both
    // would be enabled together.
    EXPECT_FALSE(GlobalKeywordOn(kLightKeywordPoint));

    // A sun with a cookie sets its cookie keyword and binds the cookie.
    TextureObjects textures;
    Texture2D* cookie = textures.Make<Texture2D>();
    sun.SetCookieInstanceID(cookie->GetInstanceID());
    sun.UpdateLightTexture();
    // The same block is used again without a new assignment. It points at the record and the
    // record at the Light, so the cookie set above is seen at setup.
    SetupForwardBaseLights(device, withSun, vertexLightsOn);
    EXPECT_TRUE(GlobalKeywordOn(kLightKeywordDirectionalCookie));
    static const ShaderPropertyID s_LightTexture0("_LightTexture0");
    Tintwork::PropertySheet::TextureProperty* property = GetGlobalProperties().GetTextureProperty(s_LightTexture0);
    ASSERT_NE(property, nullptr);
    ASSERT_NE(property->texEnv, nullptr);
    // The cast converts to the base class that m_UserTexture is compared as.
    EXPECT_EQ(property->texEnv->m_UserTexture, static_cast<ShaderTextureSource*>(cookie));
    // The global sheet outlives this test, so the cookie is unbound before its texture goes out of
    // scope.
    GetGlobalProperties().SetTexture(s_LightTexture0, nullptr);

    SetupForwardBaseLights(device, withoutSun, vertexLightsOn);
    // The loop relies on the light type keywords having consecutive values from spot to point
    // cookie.
    for (int keyword = kLightKeywordSpot; keyword <= kLightKeywordPointCookie; ++keyword)
        EXPECT_FALSE(GlobalKeywordOn(keyword)) << keyword;
    EXPECT_EQ(ReadDeviceVector(device, "_LightColor0"), Vector4f(0, 0, 0, 0));
    DisableLightTypeKeywords();
}

TEST_F(ForwardLightTest, VertexLitLightsAreScaledByTheirFadeUpToTheDeviceLimit)
{
    Light& light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    light.SetColor(ColorRGBAf(1, 0.5f, 0.25f, 0.5f));
    ActiveLight records[3];
    const ActiveLight* pointers[3];
    const float fades[3] = {1.0f, 0.25f, 0.5f};
    for (int i = 0; i < 3; ++i)
    {
        records[i].light = &light;
        records[i].fade = fades[i];
        pointers[i] = &records[i];
    }
    // The device limit is a global. It is put back right after the call, before a failing check
    // can get in the way.
    const int savedLimit = gGraphicsCaps.maxLights;
    gGraphicsCaps.maxLights = 2;
    GfxDeviceRecording device(false);
    SetupVertexLitLights(device, pointers, 3);
    gGraphicsCaps.maxLights = savedLimit;
    // A light fading out at the camera's edge dims instead of popping; alpha stays 1.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecLightColor0), Vector4f(1, 0.5f, 0.25f, 1));
    // Fade 0.25 times (1, 0.5, 0.25) gives the colour, while the light's own alpha of 0.5 does not
    // show up.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecLightColor0 + 1), Vector4f(0.25f, 0.125f, 0.0625f, 1));
    // The third light lies past the limit of 2, so its slot stays black although its fade is 0.5.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecLightColor0 + 2), Vector4f(0, 0, 0, 0));
}

TEST_F(ForwardLightTest, AnAdditivePassBindsTheLightTextureAndSetsTheCookieKeyword)
{
    TextureObjects textures;
    Cubemap* cube = textures.Make<Cubemap>();
    Light& light = MakeLight(kLightPoint);
    light.SetCookieInstanceID(cube->GetInstanceID());
    light.UpdateLightTexture();
    // A keyword of another light type is switched on first, so the loop below shows that the pass
    // clears it and does not merely add its own.
    GetGlobalShaderState().m_GlobalKeywords.Enable(kLightKeywordSpot);
    GfxDeviceRecording device(false);
    light.SetupForwardAddLight(device, 1.0f);
    EXPECT_TRUE(GlobalKeywordOn(kLightKeywordPointCookie));
    for (int keyword : {kLightKeywordSpot, kLightKeywordDirectional, kLightKeywordDirectionalCookie, kLightKeywordPoint})
        EXPECT_FALSE(GlobalKeywordOn(keyword)) << keyword;
    static const ShaderPropertyID s_LightTexture0("_LightTexture0");
    Tintwork::PropertySheet::TextureProperty* property = GetGlobalProperties().GetTextureProperty(s_LightTexture0);
    ASSERT_NE(property, nullptr);
    ASSERT_NE(property->texEnv, nullptr);
    EXPECT_EQ(property->texEnv->m_UserTexture, static_cast<ShaderTextureSource*>(cube));
    // Keywords and the bound cube would otherwise carry over into later tests.
    DisableLightTypeKeywords();
    GetGlobalProperties().SetTexture(s_LightTexture0, nullptr);
}

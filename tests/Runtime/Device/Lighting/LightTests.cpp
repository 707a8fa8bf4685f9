#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Device/Lighting/LightingTestSupport.h"
#include "tests/Runtime/Device/Textures/TextureTestSupport.h"

using LightTest = LightingTest;

TEST_F(LightTest, ANewLightIsAWhitePointLightOfRangeTenWithItsDerivedSpotValues)
{
    Light& light = MakeLight(kLightPoint);
    light.Reset();
    EXPECT_EQ(light.GetType(), kLightPoint);
    EXPECT_EQ(light.GetIntensity(), 1.0f);
    EXPECT_EQ(light.GetRange(), 10.0f);
    EXPECT_EQ(light.GetSpotAngle(), 30.0f);
    EXPECT_NEAR(light.GetSpotCotangent(), 3.7320509f, 1e-5f);
    EXPECT_NEAR(light.GetInvCosHalfSpotAngle(), 1.0352762f, 1e-6f);
    EXPECT_EQ(light.GetCookieSize(), 10.0f);
    EXPECT_EQ(light.GetLightmapping(), 4);
    EXPECT_EQ(light.GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(light.GetShadowSettings().m_Type, kShadowsNone);
    EXPECT_EQ(light.GetShadowSettings().m_Resolution, -1);
    EXPECT_EQ(light.GetShadowSettings().m_Bias, 0.05f);
    EXPECT_EQ(light.GetShadowSettings().m_NormalBias, 0.4f);
    EXPECT_EQ(light.GetBounceIntensity(), 1.0f);
    EXPECT_EQ(light.GetLightKeyword(), kLightKeywordPoint);
}

TEST_F(LightTest, IntensityIsClampedAndTheFinalColourFollowsIt)
{
    Light& light = MakeLight(kLightPoint);
    light.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    const struct
    {
        float set, stored;
    } cases[] = {{10.0f, 8.0f}, {-1.0f, 0.0f}, {2.0f, 2.0f}};
    for (const auto& c : cases)
    {
        light.SetIntensity(c.set);
        EXPECT_EQ(light.GetIntensity(), c.stored) << c.set;
        EXPECT_FLOAT_EQ(light.GetFinalColor().r, 0.5f * c.stored) << c.set;
        EXPECT_FLOAT_EQ(light.GetFinalColor().a, c.stored) << c.set;
    }
}

TEST_F(LightTest, ConsistencyCheckBringsLoadedValuesIntoRange)
{
    Light& light = MakeLight(kLightSpot);
    const struct
    {
        int lightmapping, expectedLightmapping;
        float spotAngle, expectedSpotAngle;
        int type, expectedType;
    } cases[] = {{0, 4, 0.0f, 1.0f, 7, 3}, {3, 4, 200.0f, 179.0f, -2, 0}, {8, 4, 45.0f, 45.0f, 1, 1}, {1, 1, 30.0f, 30.0f, 2, 2}};
    for (const auto& c : cases)
    {
        light.SetLightmapping(c.lightmapping);
        light.SetSpotAngle(c.spotAngle);
        light.SetType(c.type);
        light.CheckConsistency();
        EXPECT_EQ(light.GetLightmapping(), c.expectedLightmapping);
        EXPECT_EQ(light.GetSpotAngle(), c.expectedSpotAngle);
        EXPECT_EQ(light.GetType(), c.expectedType);
    }
}

TEST_F(LightTest, SetShadowsStoresOnlyTheShadowType)
{
    Light& light = MakeLight(kLightDirectional);
    const ColorRGBAf before = light.GetFinalColor();
    light.SetShadows(kShadowsSoft);
    EXPECT_EQ(light.GetShadows(), kShadowsSoft);
    EXPECT_EQ(light.GetFinalColor(), before);
}

TEST_F(LightTest, TheManagerListsEnabledLightsInOrderAndFiltersByTypeAndLayer)
{
    Light& a = MakeLight(kLightDirectional);
    Light& b = MakeLight(kLightPoint);
    Light& c = MakeLight(kLightDirectional);
    c.SetCullingMask(1u << 8);
    a.SetCullingMask(1u << 3);
    LightManager& manager = GetLightManager();
    ASSERT_EQ(manager.Count(), 3);
    EXPECT_EQ(manager.First(), &a);
    EXPECT_EQ(manager.Next(&a), &b);
    EXPECT_EQ(manager.Next(&c), nullptr);

    const std::vector<Light*> directional8 = manager.GetLights(kLightDirectional, 8);
    ASSERT_EQ(directional8.size(), 1u);
    EXPECT_EQ(directional8[0], &c);

    // Disabling unlinks; enabling again appends at the tail.
    a.SetEnabled(false);
    EXPECT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.First(), &b);
    a.SetEnabled(true);
    EXPECT_EQ(manager.Next(&c), &a);
}

// Adding a light that is already listed moves it to the tail, also when it
// is the tail or the only light.
TEST_F(LightTest, AddingAListedLightAgainMovesItToTheTail)
{
    LightManager& manager = GetLightManager();
    Light& a = MakeLight(kLightPoint);
    ASSERT_EQ(manager.Count(), 1);
    manager.AddLight(&a);
    manager.AddLight(&a);
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.First(), &a);
    EXPECT_EQ(manager.Next(&a), nullptr);

    Light& b = MakeLight(kLightSpot);
    manager.AddLight(&b);
    EXPECT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.First(), &a);
    EXPECT_EQ(manager.Next(&a), &b);
    manager.AddLight(&a);
    EXPECT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.First(), &b);
    EXPECT_EQ(manager.Next(&b), &a);
    EXPECT_EQ(manager.Next(&a), nullptr);
}

TEST_F(LightTest, AttenuationAndShapeFollowTheRange)
{
    Light& light = MakeLight(kLightPoint);
    EXPECT_FLOAT_EQ(light.AttenuationAt(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(light.AttenuationAt(100.0f), 1.0f / 26.0f);
    light.SetRange(0.0f);
    EXPECT_FALSE(light.HasValidShape());
    light.SetType(kLightDirectional);
    EXPECT_TRUE(light.HasValidShape());
}

TEST_F(LightTest, AVertexLightRecordOfAnUnknownTypeIsReported)
{
    Light& light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    VertexLightRecord record;
    light.BuildVertexLightRecord(record);
    EXPECT_EQ(record.position, Vector4f(1, 2, 3, 1));
    EXPECT_FLOAT_EQ(record.quadraticAttenuation, 0.25f);

    ReportCollector reports;
    light.SetType(5);
    light.BuildVertexLightRecord(record);
    ASSERT_EQ(ReportCollector::Messages().size(), 1u);
    EXPECT_EQ(ReportCollector::Messages()[0], "Unsupported light type");
}

namespace
{
// Keeps what the last set-light call was given.
class VertexLightDevice : public GfxDeviceRecording
{
public:
    VertexLightDevice() : GfxDeviceRecording(false) {}
    void SetLight(int light, const GfxVertexLight& data) override
    {
        GfxDeviceRecording::SetLight(light, data);
        last = data;
    }
    GfxVertexLight last;
};

Transform& TransformOf(Light& light)
{
    return *static_cast<Transform*>(light.GetGameObject().GetTransform());
}
} // namespace

TEST_F(LightTest, AnUnsupportedTypeIsReportedOncePerStaleVertexRecordAndKeepsItsGeometry)
{
    Light& light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    VertexLightDevice device;
    light.SetupVertexLight(device, 0, 1.0f);
    EXPECT_EQ(device.last.position, Vector4f(1, 2, 3, 1));

    ReportCollector reports;
    light.SetType(5);
    light.SetupVertexLight(device, 0, 1.0f);
    light.SetupVertexLight(device, 0, 0.5f);
    EXPECT_EQ(ReportCollector::Messages(), std::vector<std::string>{"Unsupported light type"});
    EXPECT_EQ(device.last.type, 5);
    EXPECT_EQ(device.last.position, Vector4f(1, 2, 3, 1));
    EXPECT_FLOAT_EQ(device.last.quadAtten, 0.25f);
    EXPECT_EQ(device.last.color, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));

    // Moved, rebuilt and reported again, still at the old place.
    TransformOf(light).SetPosition(Vector3f(4, 5, 6));
    light.SetupVertexLight(device, 0, 1.0f);
    EXPECT_EQ(ReportCollector::Messages().size(), 2u);
    EXPECT_EQ(device.last.position, Vector4f(1, 2, 3, 1));

    // An area light leaves the geometry as well, without a report.
    light.SetType(kLightArea);
    light.SetupVertexLight(device, 0, 1.0f);
    EXPECT_EQ(ReportCollector::Messages().size(), 2u);
    EXPECT_EQ(device.last.type, kLightArea);
    EXPECT_EQ(device.last.position, Vector4f(1, 2, 3, 1));
}

TEST_F(LightTest, ChangesToWhatTheVertexRecordHoldsRebuildIt)
{
    const struct
    {
        const char* name;
        void (*change)(Light&);
        bool rebuilds;
    } cases[] = {
        {"colour", [](Light& l) { l.SetColor(ColorRGBAf(1, 0, 0, 1)); }, true},
        {"intensity", [](Light& l) { l.SetIntensity(2.0f); }, true},
        {"type", [](Light& l) { l.SetType(5); }, true},
        {"range", [](Light& l) { l.SetRange(5.0f); }, true},
        {"spot angle", [](Light& l) { l.SetSpotAngle(60.0f); }, true},
        {"move", [](Light& l) { TransformOf(l).SetPosition(Vector3f(7, 8, 9)); }, true},
        {"move while disabled",
         [](Light& l) {
             l.SetEnabled(false);
             TransformOf(l).SetPosition(Vector3f(0, 1, 0));
             l.SetEnabled(true);
         },
         true},
        {"shadows", [](Light& l) { l.SetShadows(kShadowsHard); }, false},
        {"culling mask", [](Light& l) { l.SetCullingMask(1u); }, false},
    };
    VertexLightDevice device;
    for (const auto& c : cases)
    {
        Light& light = MakeLight(5);
        ReportCollector reports;
        light.SetupVertexLight(device, 0, 1.0f);
        c.change(light);
        light.SetupVertexLight(device, 0, 1.0f);
        EXPECT_EQ(ReportCollector::Messages().size(), c.rebuilds ? 2u : 1u) << c.name;
    }

    // A point light picks up its new place and range.
    Light& light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    light.SetupVertexLight(device, 0, 1.0f);
    TransformOf(light).SetPosition(Vector3f(4, 5, 6));
    light.SetRange(5.0f);
    light.SetupVertexLight(device, 0, 1.0f);
    EXPECT_EQ(device.last.position, Vector4f(4, 5, 6, 1));
    EXPECT_FLOAT_EQ(device.last.quadAtten, 1.0f);
    EXPECT_FLOAT_EQ(device.last.range, 5.0f);
}

TEST_F(LightTest, ConsistencyCheckKeepsOnlyCookiesThatFitTheLightsShape)
{
    TextureObjects textures;
    Texture2D* square = textures.Make<Texture2D>();
    ASSERT_TRUE(square->CreateStorage(64, 64, kTexFormatRGBA32, 0, 1));
    Texture2D* wide = textures.Make<Texture2D>();
    ASSERT_TRUE(wide->CreateStorage(128, 64, kTexFormatRGBA32, 0, 1));
    Cubemap* cube = textures.Make<Cubemap>();
    ASSERT_TRUE(cube->CreateStorage(8, 8, kTexFormatRGBA32, 0, 6));
    const char* const kNotSquare = "Spotlight cookies must be square (width and height must be equal)";
    const struct
    {
        int type;
        Texture* cookie;
        bool kept, reported;
    } cases[] = {
        {kLightPoint, cube, true, false},         {kLightPoint, square, false, false},       {kLightDirectional, square, true, false},
        {kLightDirectional, cube, false, false},  {kLightSpot, cube, false, false},          {kLightSpot, square, true, false},
        {kLightSpot, wide, false, true},          {kLightDirectional, wide, true, false},    {7, cube, false, false},
    };
    Light& light = MakeLight(kLightSpot);
    for (const auto& c : cases)
    {
        light.SetType(c.type);
        light.SetCookieInstanceID(c.cookie->GetInstanceID());
        ReportCollector reports;
        light.CheckConsistency();
        EXPECT_EQ(light.GetCookieInstanceID(), c.kept ? c.cookie->GetInstanceID() : 0) << c.type << " " << c.cookie->GetWidth();
        const std::vector<std::string> expected = c.reported ? std::vector<std::string>{kNotSquare} : std::vector<std::string>{};
        EXPECT_EQ(ReportCollector::Messages(), expected) << c.type;
    }
}

TEST_F(LightTest, TheLightTextureIsTheCookieTheAttenuationRampOrTheSpotCookieOfTheRenderSettings)
{
    TextureObjects textures;
    Texture2D* cookie = textures.Make<Texture2D>();
    Texture2D* spotCookie = textures.Make<Texture2D>();
    Cubemap* cube = textures.Make<Cubemap>();
    RenderSettings* settings = static_cast<RenderSettings*>(Object::Produce(ClassID::RenderSettings));
    settings->Reset();
    settings->SetSpotCookieInstanceID(spotCookie->GetInstanceID());
    Object* previous = GetManagerFromContext(ManagerContext::kRenderSettings);
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);

    Light& light = MakeLight(kLightSpot);
    const auto lightTexture = [&light](int type, Texture* withCookie) {
        light.SetCookieInstanceID(withCookie != nullptr ? withCookie->GetInstanceID() : 0);
        light.SetType(type);
        return light.GetLightTexture();
    };
    EXPECT_EQ(lightTexture(kLightSpot, cookie), cookie);
    EXPECT_EQ(lightTexture(kLightSpot, nullptr), spotCookie);
    EXPECT_EQ(lightTexture(kLightDirectional, cookie), cookie);
    EXPECT_EQ(light.GetLightKeyword(), kLightKeywordDirectionalCookie);
    EXPECT_EQ(lightTexture(kLightDirectional, nullptr), nullptr);
    EXPECT_EQ(lightTexture(kLightPoint, cube), cube);
    EXPECT_EQ(light.GetLightKeyword(), kLightKeywordPointCookie);
    EXPECT_EQ(lightTexture(kLightPoint, nullptr), GetAttenuationTexture());
    // A disabled spot light takes no render-settings cookie.
    light.SetEnabled(false);
    EXPECT_EQ(lightTexture(kLightSpot, nullptr), nullptr);
    light.SetEnabled(true);

    SetManagerPtrInContext(ManagerContext::kRenderSettings, previous);
    DeleteObjectUnderLock(settings);
}

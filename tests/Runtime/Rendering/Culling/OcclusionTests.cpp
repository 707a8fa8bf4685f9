/*
 * Tests how baked occlusion data and a portal's state decide what a camera's cull returns:
 * renderers, lights and shadow casters. The fixture swaps its own scene settings into the manager
 * context, fills them with the room's data and registers one static renderer and one closed
 * portal. Culling a camera then maps the data onto the scene, so tests that read node or portal
 * indexes cull first. After that they toggle the portal, the objects or the data and cull again to
 * see the effect.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Culling/OcclusionComponents.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Rendering/Culling/SceneSettings.h"
#include "Runtime/Rendering/Culling/OcclusionKitModule.h"
#include "Runtime/Rendering/Culling/ShadowCulling.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Platform/Occlusion/OcclusionRoom.h"

namespace OcclusionTestsFile
{
using OcclusionRoom::MakeBox;
using OcclusionRoom::RoomData;

// A scene with the room's occlusion data: a static renderer in the room,
// another one in it that is not in the data, and one outside.
class OcclusionCullTest : public CameraTest
{
protected:
    void SetUp() override
    {
        m_SavedSettings = GetManagerFromContext(ManagerContext::kSceneSettings);
        m_Settings = static_cast<SceneSettings*>(Object::Produce(ClassID::SceneSettings));
        SetManagerPtrInContext(ManagerContext::kSceneSettings, m_Settings);
        m_Static = &MakeBox("static", Vector3f(0, 0.5f, 15));
        m_Dynamic = &MakeBox("dynamic", Vector3f(2, 0.5f, 16));
        m_Outside = &MakeBox("outside", Vector3f(0, 0.5f, 4));
        GameObject& door = MakeGameObject("door");
        AddComponentsByName(door, "OcclusionPortal", nullptr);
        m_Portal = door.QueryComponent<OcclusionPortal>();
        m_Portal->m_Open = false;
        // The position in these arrays is what ties scene objects to the data: the static box is
        // object 0 and the door is portal 0. The other two boxes are left out, so they get no
        // static node.
        m_Settings->m_PVSObjectsArray.push_back(PPtr<Renderer>(static_cast<Renderer*>(m_Static)));
        m_Settings->m_PVSPortalsArray.push_back(PPtr<OcclusionPortal>(m_Portal));
        const std::vector<uint8_t> bytes = OcclusionKit::Write(RoomData());
        m_Settings->SetOcclusionData(bytes.data(), bytes.size());
        // Drops any earlier mapping, so that the next cull makes one from the settings just
        // filled.
        GetRendererScene().InvalidateOcclusionMapping();
    }
    void TearDown() override
    {
        // The saved manager goes back before the test's settings are destroyed, so the context
        // never points at a destroyed object.
        SetManagerPtrInContext(ManagerContext::kSceneSettings, m_SavedSettings);
        DestroyObjectWithChecks(m_Settings, true);
        CameraTest::TearDown();
        GetRendererScene().ClearOcclusionMapping();
    }
    // Culls once and returns the sorted names, so that tests can compare whole lists whatever
    // order the cull gives. The downcast holds only while every visible renderer is a
    // TestBoxRenderer, as those made by MakeBox are.
    std::vector<std::string> VisibleNames(Camera& camera)
    {
        CullResults results;
        camera.Cull(results);
        std::vector<std::string> names;
        for (const VisibleItem& item : results.visibleNodes)
            names.push_back(static_cast<TestBoxRenderer*>(static_cast<Renderer*>(item.renderer))->m_Name);
        std::sort(names.begin(), names.end());
        return names;
    }

    SceneSettings* m_Settings = nullptr;
    Object* m_SavedSettings = nullptr;
    TestBoxRenderer* m_Static = nullptr;
    TestBoxRenderer* m_Dynamic = nullptr;
    TestBoxRenderer* m_Outside = nullptr;
    OcclusionPortal* m_Portal = nullptr;
};

TEST_F(OcclusionCullTest, RenderersBehindAClosedPortalAreNotSeenUntilItOpens)
{
    // All three boxes lie in this camera's view, so any that is missing was removed by occlusion,
    // not by the frustum.
    Camera& camera = MakeCamera(Vector3f(0, 1, 0));
    using Names = std::vector<std::string>;
    EXPECT_EQ(VisibleNames(camera), (Names{"outside"}));
    // The mapping put the data's object at node 0.
    EXPECT_EQ(GetRendererScene().GetStaticNodeCount(), 1);
    EXPECT_EQ(m_Static->GetSceneHandle(), 0);
    EXPECT_EQ(m_Portal->GetPortalIndex(), 0);
    // Takes effect on the next cull without invalidating the mapping.
    m_Portal->SetOpen(true);
    EXPECT_EQ(VisibleNames(camera), (Names{"dynamic", "outside", "static"}));
    m_Portal->SetOpen(false);
    EXPECT_EQ(VisibleNames(camera), (Names{"outside"}));
    // A camera that does not ask for occlusion sees all of them.
    camera.SetOcclusionCulling(false);
    // The portal is still closed here, so the two boxes in the room return only because occlusion
    // is off.
    EXPECT_EQ(VisibleNames(camera), (Names{"dynamic", "outside", "static"}));
}

TEST_F(OcclusionCullTest, APortalOnAnInactiveObjectOrDeactivatedCountsAsOpen)
{
    Camera& camera = MakeCamera(Vector3f(0, 1, 0));
    // Makes the mapping first, so the deactivation reaches a portal that already has its index.
    VisibleNames(camera);
    EXPECT_FALSE(m_Portal->IsOpen());
    m_Portal->GetGameObject().Deactivate(kNormalDeactivate);
    // m_Open is still false; being inactive alone makes the portal count as open.
    EXPECT_TRUE(m_Portal->IsOpen());
    EXPECT_EQ(VisibleNames(camera).size(), 3u);
}

TEST_F(OcclusionCullTest, ABadPortalIndexIsReportedAndChangesNothing)
{
    Camera& camera = MakeCamera(Vector3f(0, 1, 0));
    VisibleNames(camera);
    GfxReportCapture capture;
    // Only portal 0 is registered, so index 3 is out of range. The one visible box afterwards
    // shows that the real portal stayed closed.
    GetRendererScene().SetOcclusionPortalOpen(3, true);
    EXPECT_EQ(capture.Count("Invalid portal index"), 1);
    EXPECT_EQ(VisibleNames(camera).size(), 1u);
}

TEST_F(OcclusionCullTest, DataOfAnotherVersionIsNotLoadedAndTheFrustumDecides)
{
    std::vector<uint8_t> bytes = OcclusionKit::Write(RoomData());
    // SetUp has already loaded valid data. Changing this byte makes the second load fail, and
    // HasContent being false shows that the earlier data is gone too.
    bytes[4] = 0;
    GfxReportCapture capture;
    m_Settings->SetOcclusionData(bytes.data(), bytes.size());
    EXPECT_EQ(capture.Count("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data."), 1);
    EXPECT_FALSE(m_Settings->HasContent());
    GetRendererScene().InvalidateOcclusionMapping();
    Camera& camera = MakeCamera(Vector3f(0, 1, 0));
    EXPECT_EQ(VisibleNames(camera).size(), 3u);
    EXPECT_EQ(GetRendererScene().GetStaticNodeCount(), 0);
}

// Asked as any scene manager, the settings have content only with loaded
// data; other scene managers always have.
TEST_F(OcclusionCullTest, SceneSettingsHaveContentOnlyWithLoadedData)
{
    // Seen through the base class, so the answer has to come from the override in the settings.
    const LevelGameManager& settings = *m_Settings;
    EXPECT_TRUE(settings.HasContent());
    m_Settings->SetOcclusionData(nullptr, 0);
    EXPECT_FALSE(settings.HasContent());
    LevelGameManager* other = static_cast<LevelGameManager*>(Object::Produce(ClassID::LightmapSettings));
    EXPECT_TRUE(other->HasContent());
    DestroyObjectWithChecks(other, true);
}

TEST_F(OcclusionCullTest, ARemovedStaticRendererLeavesAnEmptyNodeThatGoesWithTheData)
{
    Camera& camera = MakeCamera(Vector3f(0, 1, 0));
    VisibleNames(camera);
    // Counted after the cull, when the static box already holds node 0. Deactivating it clears
    // that node's renderer but keeps the slot, so the count stays; clearing the mapping then
    // removes the slot and the count drops by one.
    const int count = GetRendererScene().GetNodeCount();
    m_Static->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(GetRendererScene().GetNodeCount(), count);
    EXPECT_EQ(GetRendererScene().GetNode(0).renderer, nullptr);
    GetRendererScene().ClearOcclusionMapping();
    EXPECT_EQ(GetRendererScene().GetNodeCount(), count - 1);
}

// Lights and the sun's shadow casters that stand only in the closed room go
// with its renderers; the door opened brings them back.
TEST_F(OcclusionCullTest, LightsAndShadowCastersInAClosedRoomAreCulledWithIt)
{
    ScopedShadowQuality quality;
    // The caps are global, so they are saved here and put back at the end. Forcing them on lets
    // the shadow part run whatever the device supports.
    const bool caps[3] = {gGraphicsCaps.hasRenderToTexture, gGraphicsCaps.hasRenderToCubemap, gGraphicsCaps.hasShadowMaps};
    const int mrts = gGraphicsCaps.maxMRTs;
    gGraphicsCaps.hasRenderToTexture = gGraphicsCaps.hasRenderToCubemap = gGraphicsCaps.hasShadowMaps = true;
    gGraphicsCaps.maxMRTs = std::max(mrts, 1);

    // The sine and cosine of 22.5 degrees, half the angle, so the sun is turned 45 degrees about
    // x.
    Light& sun = MakeDirectionalLight(Quaternionf(0.38268343f, 0, 0, 0.92387953f));
    sun.SetShadows(kShadowsHard);
    auto makePoint = [&](const char* name, const Vector3f& where) -> Light& {
        Light& light = MakeDirectionalLight();
        light.GetGameObject().SetName(name);
        static_cast<Transform*>(light.GetGameObject().GetTransform())->SetPosition(where);
        light.SetType(kLightPoint);
        // With range 1.5 the light at z 15 reaches from 13.5 to 16.5 and the one at z 4 from 2.5
        // to 5.5, so neither touches the other's surroundings.
        light.SetRange(1.5f);
        return light;
    };
    Light& inRoom = makePoint("in the room", Vector3f(0, 2, 15));
    Light& outside = makePoint("outside", Vector3f(0, 1, 4));
    Camera& camera = MakeCamera(Vector3f(0, 1, 0));
    ProcessPendingRendererUpdates();

    // Culls with the portal in the given state. The sun, the outside light and the outside box
    // must show up either way, while the room's light and both its boxes must follow the portal.
    auto check = [&](bool open) {
        m_Portal->SetOpen(open);
        CullResults results;
        camera.Cull(results);
        auto lit = [&](const Light& light) {
            return std::any_of(results.activeLights.lights.begin(), results.activeLights.lights.end(),
                               [&](const ActiveLight& a) { return a.light == &light; });
        };
        EXPECT_TRUE(lit(sun)) << "open " << open;
        EXPECT_TRUE(lit(outside)) << "open " << open;
        EXPECT_EQ(lit(inRoom), open);
        // Shadows were switched on for the sun alone, hence one entry.
        ASSERT_EQ(results.shadowedLights.size(), 1u);
        ShadowedLightCull& entry = *results.shadowedLights[0];
        EXPECT_NE(entry.casterMap, nullptr);
        // The caster lists may be read only once this fence is synced.
        SyncFence(entry.fence);
        std::vector<const BaseRenderer*> casters;
        // The visible lists hold indexes into the node list of the same number, not renderers, so
        // each is looked up there.
        for (int l = 0; l < kCullingNodeListCount; ++l)
            for (int32_t index : entry.casters.visible[l])
                casters.push_back(entry.cullParameters.lists[l].nodes[index].renderer);
        auto casts = [&](const TestBoxRenderer* box) { return std::find(casters.begin(), casters.end(), box) != casters.end(); };
        EXPECT_TRUE(casts(m_Outside)) << "open " << open;
        EXPECT_EQ(casts(m_Static), open);
        EXPECT_EQ(casts(m_Dynamic), open);
    };
    check(false);
    check(true);
    // Without occlusion no map is made and the room's light is back.
    camera.SetOcclusionCulling(false);
    // Closed again, so the light's return can't be due to an open door. The three lights are the
    // sun and both point lights.
    m_Portal->SetOpen(false);
    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(results.shadowedLights.size(), 1u);
    EXPECT_EQ(results.shadowedLights[0]->casterMap, nullptr);
    EXPECT_EQ(results.activeLights.lights.size(), 3u);

    gGraphicsCaps.hasRenderToTexture = caps[0];
    gGraphicsCaps.hasRenderToCubemap = caps[1];
    gGraphicsCaps.hasShadowMaps = caps[2];
    gGraphicsCaps.maxMRTs = mrts;
}
} // namespace OcclusionTestsFile

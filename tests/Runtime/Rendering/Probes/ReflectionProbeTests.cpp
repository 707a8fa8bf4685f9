/*
 * Checks a probe's settings and stored form, the manager's slots, and how a renderer gets two
 * probe entries and a blend weight. Probes join the global manager's list when they are added to a
 * game object, but its cube and planar arrays change with RebuildProbeArrays.
 * GetRendererReflectionProbes works from those arrays, so a moved or changed probe needs a rebuild
 * before a selection; the Select helper sees to that. The tests render nothing and use textures as
 * identities to compare. The fixtures replace the manager before and after a test, so probes and
 * the default reflection do not carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Probes/ReflectionProbe.h"
#include "Runtime/Rendering/Probes/ReflectionProbeCapture.h"
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"
#include "Runtime/Rendering/Renderers/RendererLighting.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"
#include "tests/Support/StoredVersionRead.h"

namespace ReflectionProbeTestsFile
{
// The probe manager of a test is its own: made before, gone after.
void FreshProbeManager()
{
    DestroyReflectionProbeManager();
    CreateReflectionProbeManager();
}

// The game object owns the probe, so callers destroy the object and not the returned component.
ReflectionProbe& AddProbe(GameObject& gameObject)
{
    AddComponentsByName(gameObject, "ReflectionProbe", nullptr);
    return *gameObject.QueryComponent<ReflectionProbe>();
}

class ReflectionProbeSettingsTest : public CameraTest
{
protected:
    void SetUp() override { FreshProbeManager(); }
    void TearDown() override
    {
        // The test's objects go before the manager is replaced, so a probe that leaves can still
        // sign off from the manager that lists it.
        CameraTest::TearDown();
        FreshProbeManager();
    }
    ReflectionProbe& MakeProbe(const char* name, const Vector3f& position)
    {
        GameObject& gameObject = MakeGameObject(name);
        static_cast<Transform*>(gameObject.GetTransform())->SetPosition(position);
        return AddProbe(gameObject);
    }
};

TEST_F(ReflectionProbeSettingsTest, ConsistencyClampsEachFieldInItsOrder)
{
    struct Case
    {
        int resolution;
        float nearClip, farClip, shadowDistance, intensity;
        int expectedResolution;
        // The smallest far plane is the clamped near plane plus 0.00001. In the first case near 0
        // becomes 0.01, and far 0 then becomes 0.01001; in the second, far 1 lies before near 2
        // and becomes 2.00001. Clamping far first would use the wrong near plane.
        float expectedNear, expectedFar, expectedShadow, expectedIntensity;
    };
    // The far plane is clamped against the near plane after its own clamp.
    const Case cases[] = {
        {1, 0.0f, 0.0f, -1.0f, -2.0f, 2, 0.01f, 0.01001f, 0.0f, 0.0f},
        {0, 2.0f, 1.0f, 50.0f, 1.5f, 2, 2.0f, 2.00001f, 50.0f, 1.5f},
        {256, 0.3f, 1000.0f, 100.0f, 1.0f, 256, 0.3f, 1000.0f, 100.0f, 1.0f},
        // Stored values that are no numbers take the lower bounds.
        {2, std::nanf(""), std::nanf(""), std::nanf(""), std::nanf(""), 2, 0.01f, 0.01001f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // A probe produced on its own has no game object, so no fixture list covers it and the
        // loop destroys it by hand.
        ReflectionProbe* probe = static_cast<ReflectionProbe*>(Object::Produce(ClassID::ReflectionProbe));
        probe->Reset();
        probe->SetResolution(c.resolution);
        probe->SetNearClip(c.nearClip);
        probe->SetFarClip(c.farClip);
        probe->SetShadowDistance(c.shadowDistance);
        probe->SetIntensityMultiplier(c.intensity);
        // Values are judged after this call alone. The NaN case matters because NaN compares false
        // with everything, so a clamp that tests just for "too small" would let it through.
        probe->CheckConsistency();
        EXPECT_EQ(probe->GetResolution(), c.expectedResolution);
        EXPECT_FLOAT_EQ(probe->GetNearClip(), c.expectedNear);
        EXPECT_FLOAT_EQ(probe->GetFarClip(), c.expectedFar);
        EXPECT_FLOAT_EQ(probe->GetShadowDistance(), c.expectedShadow);
        EXPECT_FLOAT_EQ(probe->GetIntensityMultiplier(), c.expectedIntensity);
        DestroyObjectWithChecks(probe, true);
    }
}

TEST_F(ReflectionProbeSettingsTest, ResetKeepsTheTexturesAndNewProbesStartUnrendered)
{
    ReflectionProbe* probe = static_cast<ReflectionProbe*>(Object::Produce(ClassID::ReflectionProbe));
    EXPECT_TRUE(probe->GetNeedsRender());
    EXPECT_FALSE(probe->IsRefreshPending());
    // Both frame numbers start below zero, where they cannot be mistaken for a frame that was
    // counted, and index -1 means that the probe has no slot in the manager.
    EXPECT_EQ(probe->GetLastFinishedFrame(), -9999);
    EXPECT_EQ(probe->GetLastRequestedFrame(), -1);
    EXPECT_EQ(probe->GetManagerIndex(), -1);
    EXPECT_EQ(probe->GetRealtimeTexture(), nullptr);
    EXPECT_EQ(probe->GetClassID(), 215);
    Cubemap* cube = static_cast<Cubemap*>(Object::Produce(ClassID::Cubemap));
    probe->SetBakedTexture(cube);
    probe->SetMode(kReflectionProbeRealtime);
    probe->SetBoxSize(Vector3f(1, 2, 3));
    probe->SetCullingMask(5);
    // Mode, box size and culling mask were moved off their defaults first, so the checks below can
    // tell a field that was reset from one that was never touched. The baked texture reference is
    // the one that has to survive.
    probe->Reset();
    EXPECT_EQ(probe->GetBakedTextureInstanceID(), cube->GetInstanceID());
    EXPECT_EQ(probe->GetMode(), kReflectionProbeBaked);
    EXPECT_EQ(probe->GetBoxSize(), Vector3f(10, 10, 10));
    EXPECT_EQ(probe->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(probe->GetBackgroundColor(), ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f));
    EXPECT_TRUE(probe->GetHDR());
    EXPECT_TRUE(probe->GetUseOcclusionCulling());
    EXPECT_FLOAT_EQ(probe->GetNearClip(), 0.3f);
    DestroyObjectWithChecks(probe, true);
    DestroyObjectWithChecks(cube, true);
}

TEST_F(ReflectionProbeSettingsTest, StoredFieldsComeBackAndOldIntensitiesTurnToGamma)
{
    ReflectionProbe* source = static_cast<ReflectionProbe*>(Object::Produce(ClassID::ReflectionProbe));
    source->Reset();
    source->SetType(kReflectionProbeCube);
    source->SetMode(kReflectionProbeRealtime);
    source->SetRefreshMode(kReflectionProbeRefreshEveryFrame);
    source->SetTimeSlicingMode(kReflectionProbeIndividualFaces);
    source->SetResolution(64);
    source->SetImportance(3);
    source->SetBoxSize(Vector3f(4, 5, 6));
    source->SetBoxOffset(Vector3f(1, 0, -1));
    source->SetClearFlags(2);
    source->SetBackgroundColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.5f));
    source->SetCullingMask(0xF0u);
    source->SetBoxProjection(true);
    source->SetHDR(false);
    struct Case
    {
        int version;
        float stored, expected;
    };
    // Version 1 values pass from linear to gamma. For 0.5 that is the sRGB curve, 1.055 * 0.5^(1 /
    // 2.4) - 0.055 = 0.7354; above 1 it is a plain power, 2^(1 / 2.2) = 1.3703. Version 2 values
    // come back unchanged.
    const Case cases[] = {{1, 0.5f, 0.7354f}, {1, 2.0f, 1.3703f}, {2, 0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        source->SetIntensityMultiplier(c.stored);
        // A new copy per case, so a field that the read missed cannot keep its value from the
        // round before.
        ReflectionProbe* copy = static_cast<ReflectionProbe*>(Object::Produce(ClassID::ReflectionProbe));
        // Version 1 kept the intensity in linear space.
        EXPECT_TRUE(ReadAtStoredVersion(*source, *copy, c.version));
        // The tolerance is tight enough to tell the two curves apart: a plain power would give
        // 0.7297 for 0.5, and the sRGB formula 1.3533 for 2.
        EXPECT_NEAR(copy->GetIntensityMultiplier(), c.expected, 0.0005f);
        EXPECT_EQ(copy->GetMode(), kReflectionProbeRealtime);
        EXPECT_EQ(copy->GetRefreshMode(), kReflectionProbeRefreshEveryFrame);
        EXPECT_EQ(copy->GetTimeSlicingMode(), kReflectionProbeIndividualFaces);
        EXPECT_EQ(copy->GetResolution(), 64);
        EXPECT_EQ(copy->GetImportance(), 3);
        EXPECT_EQ(copy->GetBoxSize(), Vector3f(4, 5, 6));
        EXPECT_EQ(copy->GetBoxOffset(), Vector3f(1, 0, -1));
        EXPECT_EQ(copy->GetClearFlags(), 2u);
        EXPECT_EQ(copy->GetBackgroundColor(), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.5f));
        EXPECT_EQ(copy->GetCullingMask(), 0xF0u);
        EXPECT_TRUE(copy->GetBoxProjection());
        EXPECT_FALSE(copy->GetHDR());
        DestroyObjectWithChecks(copy, true);
    }
    DestroyObjectWithChecks(source, true);
}

TEST_F(ReflectionProbeSettingsTest, TheTextureFollowsTheModeAndAnUnknownModeIsReported)
{
    // Made before anything can be reported, because the test counts the message about the unknown
    // mode at the end.
    GfxReportCapture capture;
    ReflectionProbe& probe = MakeProbe("probe", Vector3f(0, 0, 0));
    Cubemap* baked = static_cast<Cubemap*>(Object::Produce(ClassID::Cubemap));
    Cubemap* custom = static_cast<Cubemap*>(Object::Produce(ClassID::Cubemap));
    probe.SetBakedTexture(baked);
    probe.SetCustomBakedTexture(custom);
    probe.SetMode(kReflectionProbeBaked);
    EXPECT_EQ(probe.GetTexture(), baked->GetInstanceID());
    probe.SetMode(kReflectionProbeCustom);
    EXPECT_EQ(probe.GetTexture(), custom->GetInstanceID());
    // A realtime probe that never finished shows the black cube.
    probe.SetMode(kReflectionProbeRealtime);
    Cubemap* black = GetBlackCubeTexture();
    // The builtin cube may be missing in a test run; the probe then has to answer 0.
    EXPECT_EQ(probe.GetTexture(), black != nullptr ? black->GetInstanceID() : 0);
    // The setter takes a mode outside the known ones. GetTexture is what notices, with one report
    // per call, so the count of 1 below rests on asking just once.
    probe.SetMode(7);
    EXPECT_EQ(probe.GetTexture(), 0);
    EXPECT_EQ(capture.Count("Unknown probe mode: 7"), 1);
    DestroyObjectWithChecks(baked, true);
    DestroyObjectWithChecks(custom, true);
}

TEST_F(ReflectionProbeSettingsTest, TheManagerListsActiveProbesAndTheirSlots)
{
    ReflectionProbeManager& manager = GetReflectionProbeManager();
    ReflectionProbe& a = MakeProbe("a", Vector3f(1, 2, 3));
    ReflectionProbe& planar = MakeProbe("planar", Vector3f(0, 5, 0));
    ReflectionProbe& b = MakeProbe("b", Vector3f(-4, 0, 0));
    planar.SetType(kReflectionProbePlanar);
    // A negative size must still give positive extents: half of (-2, 4, 6) without the sign is (1,
    // 2, 3). The box centre is position plus offset, (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
    a.SetBoxSize(Vector3f(-2, 4, 6));
    a.SetBoxOffset(Vector3f(0, 1, 0));
    a.SetBoxProjection(true);
    a.SetImportance(5);
    // All three are listed before any rebuild, because adding the component registers it. The
    // slots checked below exist after RebuildProbeArrays.
    ASSERT_EQ(manager.GetProbes().size(), 3u);
    manager.RebuildProbeArrays();
    ASSERT_EQ(manager.GetCubeBounds().size(), 2u);
    ASSERT_EQ(manager.GetPlanarFrames().size(), 1u);
    EXPECT_EQ(a.GetManagerIndex(), 0);
    // Indices count per kind: the planar probe has index 0 in its own array, and b gets 1 although
    // it is third in the list. An index therefore means nothing without the probe's type.
    EXPECT_EQ(planar.GetManagerIndex(), 0);
    EXPECT_EQ(b.GetManagerIndex(), 1);
    EXPECT_EQ(manager.GetCubeBounds()[0].m_Center, Vector3f(1, 3, 3));
    EXPECT_EQ(manager.GetCubeBounds()[0].m_Extent, Vector3f(1, 2, 3));
    // The data keeps the probe's own position, without the offset that moved the box centre.
    EXPECT_EQ(manager.GetCubeData()[0].position, Vector3f(1, 2, 3));
    EXPECT_EQ(manager.GetCubeData()[0].boxProjection, 1.0f);
    EXPECT_EQ(manager.GetCubeData()[0].importance, 5);
    EXPECT_EQ(manager.GetPlanarFrames()[0].position, Vector3f(0, 5, 0));
    EXPECT_EQ(manager.GetPlanarFrames()[0].forward, Vector3f(0, 0, 1));

    // Leaving swaps the last probe into the hole and forgets the index.
    a.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(a.GetManagerIndex(), -1);
    ASSERT_EQ(manager.GetProbes().size(), 2u);
    // The list a, planar, b becomes b, planar. The order of probes is not stable when one leaves.
    EXPECT_EQ(manager.GetProbes()[0], &b);
    manager.RebuildProbeArrays();
    // The slot of b moves from 1 to 0, so an index must not be kept across a rebuild.
    EXPECT_EQ(b.GetManagerIndex(), 0);
    EXPECT_EQ(manager.GetCubeBounds().size(), 1u);
}

TEST_F(ReflectionProbeSettingsTest, TheDefaultReflectionChangesTheDefaultBlendDataAtOnce)
{
    ReflectionProbeManager& manager = GetReflectionProbeManager();
    // Held by value, so it still describes the state without a default reflection after the hook
    // has changed the manager.
    ReflectionProbeBlendData none = manager.GetDefaultBlendData();
    EXPECT_EQ(none.weight, 0.0f);
    EXPECT_EQ(none.probes[0].texture, GetBlackCubeTextureID());
    // Infinite extents give the default a box without an end, unlike the finite box of a placed
    // probe.
    EXPECT_TRUE(std::isinf(none.probes[0].extents.x));
    EXPECT_EQ(none.probes[0], none.probes[1]);
    Cubemap* sky = static_cast<Cubemap*>(Object::Produce(ClassID::Cubemap));
    ASSERT_TRUE(sky->CreateStorage(4, 4, kTexFormatARGB32, 0, 6));
    // The render settings tell the manager through the hook.
    g_DefaultReflectionChanged.CallIfFilled(sky->GetInstanceID(), 0.5f);
    // Asked for again without RebuildProbeArrays: the default does not wait for the arrays. The
    // 0.5 passed to the hook has to arrive in hdr.x.
    const ReflectionProbeBlendData set = manager.GetDefaultBlendData();
    EXPECT_EQ(set.probes[0].texture, sky->GetTextureID());
    EXPECT_EQ(set.probes[1].texture, sky->GetTextureID());
    EXPECT_FLOAT_EQ(set.probes[0].hdr.x, 0.5f);
    EXPECT_EQ(set.probes[0].center, Vector3f(0, 0, 0));
    EXPECT_EQ(set.probes[0].boxProjection, 0.0f);
    DestroyObjectWithChecks(sky, true);
}

// Probe selection over the manager's cube slots, case by case.
class ProbeSelectionTest : public ReflectionProbeSettingsTest
{
protected:
    // The settings are made after the probe has joined the manager, so they do not count before
    // the next rebuild.
    ReflectionProbe& Box(const char* name, const Vector3f& center, const Vector3f& size, int importance, bool boxProjection = false)
    {
        ReflectionProbe& probe = MakeProbe(name, center);
        probe.SetBoxSize(size);
        probe.SetImportance(importance);
        probe.SetBoxProjection(boxProjection);
        return probe;
    }
    ReflectionProbeBlendData Select(TestBoxRenderer& renderer, const AABB& bounds, int usage)
    {
        ReflectionProbeManager& manager = GetReflectionProbeManager();
        // Must come before the selection, which works on the slots: a probe added, moved or
        // destroyed since the last rebuild would otherwise be missed or still be found.
        manager.RebuildProbeArrays();
        renderer.SetReflectionProbeUsage(usage);
        ReflectionProbeBlendData out;
        GetRendererReflectionProbes(renderer, bounds, manager.GetDefaultBlendData(), out);
        return out;
    }
    // Valid after Select has rebuilt the arrays. Before that a new probe has index -1, which as
    // size_t would reach far outside the array.
    const ReflectionProbeData& Slot(const ReflectionProbe& probe)
    {
        return GetReflectionProbeManager().GetCubeData()[size_t(probe.GetManagerIndex())];
    }
};

TEST_F(ProbeSelectionTest, OutsideEveryBoxTheDefaultReflectsFully)
{
    // This box spans x from 99 to 101, clear of the renderer. The last check moves the bounds
    // inside it, so there it is the usage, and not the distance, that keeps the probe out.
    Box("far", Vector3f(100, 0, 0), Vector3f(2, 2, 2), 1);
    TestBoxRenderer& renderer = MakeBox("r", Vector3f(0, 0, 0));
    const ReflectionProbeBlendData out = Select(renderer, AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), kReflectionProbesBlend);
    const ReflectionProbeBlendData fallback = GetReflectionProbeManager().GetDefaultBlendData();
    EXPECT_EQ(out.probes[0], fallback.probes[0]);
    EXPECT_EQ(out.probes[1], fallback.probes[1]);
    EXPECT_EQ(out.weight, 1.0f);
    // Usage off copies the default blend data with its weight 0.
    EXPECT_EQ(Select(renderer, AABB(Vector3f(100, 0, 0), Vector3f(1, 1, 1)), kReflectionProbesOff), fallback);
}

TEST_F(ProbeSelectionTest, WeightsFollowImportanceNestingAndUsage)
{
    // A renderer of volume 8 (extents 1) at the origin.
    const AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        const char* what;
        Vector3f centerA, sizeA;
        int importanceA;
        Vector3f centerB, sizeB;
        int importanceB;
        int usage;
        const char* first;
        float weight;
    };
    // Overlaps are volumes shared with the renderer's box, -1 to 1 on each axis. In the third case
    // a spans x 0.5 to 1, so 0.5 * 2 * 2 = 2 and the weight is 2 / 8 = 0.25; its importance puts
    // it first despite the smaller overlap. Side by side, both overlap by 4, and a comes first
    // because its centre is 0.5 away against 1.0.
    const Case cases[] = {
        // The nested one covers half the renderer (overlap 4), the outer all
        // (8): the outer comes first, weighted 1 - 4 / 8.
        {"outer overlaps more", {0.5f, 0, 0}, {1, 2, 2}, 1, {0, 0, 0}, {20, 20, 20}, 1, kReflectionProbesBlend, "b", 0.5f},
        {"outer first when more important", {0, 0, 0}, {20, 20, 20}, 2, {0.5f, 0, 0}, {1, 2, 2}, 1, kReflectionProbesBlend, "a", 1.0f},
        {"less overlap but more important", {0.75f, 0, 0}, {0.5f, 2, 2}, 3, {0, 0, 0}, {2, 2, 2}, 1, kReflectionProbesBlend, "a", 0.25f},
        {"side by side, equal", {-0.5f, 0, 0}, {1, 2, 2}, 1, {1.0f, 0, 0}, {2, 2, 2}, 1, kReflectionProbesBlend, "a", 0.5f},
        {"one probe, half covered, usage 2", {0.5f, 0, 0}, {1, 2, 2}, 1, {50, 0, 0}, {1, 1, 1}, 1, kReflectionProbesBlendWithSkybox, "a", 0.5f},
        {"one probe, half covered, usage 1", {0.5f, 0, 0}, {1, 2, 2}, 1, {50, 0, 0}, {1, 1, 1}, 1, kReflectionProbesBlend, "a", 1.0f},
        {"simple", {0.5f, 0, 0}, {1, 2, 2}, 1, {0, 0, 0}, {2, 2, 2}, 1, kReflectionProbesSimple, "b", 1.0f},
    };
    // The usage decides what a lone, half-covering probe gets: blending with the skybox leaves it
    // 4 / 8 = 0.5, plain blending gives it the full 1. The simple usage takes the best probe
    // alone, here b with overlap 8 against 4.
    TestBoxRenderer& renderer = MakeBox("r", Vector3f(0, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReflectionProbe& a = Box("a", c.centerA, c.sizeA, c.importanceA);
        ReflectionProbe& b = Box("b", c.centerB, c.sizeB, c.importanceB);
        const ReflectionProbeBlendData out = Select(renderer, bounds, c.usage);
        const ReflectionProbe& first = std::string(c.first) == "a" ? a : b;
        // The probes have no textures of their own, so the box centre, which differs between a and
        // b in each case, is what tells them apart.
        EXPECT_EQ(out.probes[0].center, GetReflectionProbeManager().GetCubeBounds()[size_t(first.GetManagerIndex())].m_Center);
        EXPECT_EQ(out.probes[0].texture, Slot(first).texture);
        EXPECT_NEAR(out.weight, c.weight, 1e-5f);
        DestroyGameObjectHierarchy(a.GetGameObject());
        DestroyGameObjectHierarchy(b.GetGameObject());
        // Both probes must go, or the next case would choose among four. Their objects are already
        // destroyed, so the list is cut back to its first entry, the renderer made before the
        // loop.
        m_Objects.resize(1);
    }
}

TEST_F(ProbeSelectionTest, TheNestedProbesWeightDependsOnWhichComesFirst)
{
    // Equal importance, equal overlap: the nearer box centre comes first.
    const AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    TestBoxRenderer& renderer = MakeBox("r", Vector3f(0, 0, 0));
    // The outer box spans x from -2 to 8 and the inner one from -1.5 to 1.5. Both hold the whole
    // renderer, so the overlaps tie at 8 and the centres, 3 away against 0, decide.
    ReflectionProbe& outer = Box("outer", Vector3f(3, 0, 0), Vector3f(10, 10, 10), 1);
    ReflectionProbe& inner = Box("inner", Vector3f(0, 0, 0), Vector3f(3, 3, 3), 1);
    ReflectionProbeBlendData out = Select(renderer, bounds, kReflectionProbesBlend);
    // Inner first: its overlap (8) over the renderer's volume (8).
    EXPECT_EQ(out.probes[0].center, Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(out.weight, 1.0f);
    // The inner one moved half out: the outer first, 1 - the inner's overlap (4) / 8.
    static_cast<Transform*>(outer.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, 0));
    // The inner box now spans x from 0 to 3 and shares 1 * 2 * 2 = 4 with the renderer. The
    // overlap of 8 puts the outer one first, and no distance is needed to decide.
    static_cast<Transform*>(inner.GetGameObject().GetTransform())->SetPosition(Vector3f(1.5f, 0, 0));
    out = Select(renderer, bounds, kReflectionProbesBlend);
    EXPECT_EQ(out.probes[0].center, Vector3f(0, 0, 0));
    EXPECT_EQ(out.probes[1].center, Vector3f(1.5f, 0, 0));
    EXPECT_FLOAT_EQ(out.weight, 0.5f);
}

TEST_F(ProbeSelectionTest, AnAnchorWithAProbeUsesItAloneAndBoxProjectionGrowsTheBox)
{
    const AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    TestBoxRenderer& renderer = MakeBox("r", Vector3f(0, 0, 0));
    // Covers the renderer and has the higher importance, so it would win if the anchor were
    // ignored.
    Box("here", Vector3f(0, 0, 0), Vector3f(4, 4, 4), 9);
    ReflectionProbe& away = Box("away", Vector3f(40, 0, 0), Vector3f(2, 2, 2), 1, true);
    // The anchor is given by the instance id of a transform, not of the game object or the probe.
    renderer.SetProbeAnchorInstanceID(away.GetGameObject().GetTransform()->GetInstanceID());
    ReflectionProbeBlendData out = Select(renderer, bounds, kReflectionProbesBlend);
    EXPECT_FLOAT_EQ(out.weight, 1.0f);
    // The anchor's probe is not blended with a second one: the other entry stays the default,
    // although the box named "here" overlaps the renderer.
    EXPECT_EQ(out.probes[1], GetReflectionProbeManager().GetDefaultBlendData().probes[1]);
    // Its box grown to hold the renderer: x from -1 to 41.
    EXPECT_FLOAT_EQ(out.probes[0].center.x, 20.0f);
    EXPECT_FLOAT_EQ(out.probes[0].extents.x, 21.0f);
    EXPECT_FLOAT_EQ(out.probes[0].extents.y, 1.0f);
    // An anchor without a probe moves the bounds to its position.
    GameObject& spot = MakeGameObject("spot");
    static_cast<Transform*>(spot.GetTransform())->SetPosition(Vector3f(40, 0, 0));
    // The bounds keep their size and now span x from 39 to 41, exactly the box of "away". The more
    // important "here" ends at x = 2 and is out of reach, so selection by overlap finds the
    // distant probe.
    renderer.SetProbeAnchorInstanceID(spot.GetTransform()->GetInstanceID());
    out = Select(renderer, bounds, kReflectionProbesBlend);
    EXPECT_EQ(out.probes[0].position, Vector3f(40, 0, 0));
}

TEST(ReflectionProbeFiltering, LevelsOfDetailOfTheFinalChain)
{
    // A 128-texel face halves seven times down to 1, which gives steps 1 to 7. The level of detail
    // climbs fast at first, 2.73 to 4.22, then flattens towards 7. Steps count from 1 and the
    // array from 0, hence k - 1.
    const float expected[7] = {2.73f, 4.22f, 5.12f, 5.73f, 6.21f, 6.59f, 7.0f};
    for (int k = 1; k <= 7; ++k)
        EXPECT_NEAR(CubeFilterLevelOfDetail(k, 7, 128), expected[k - 1], 0.01f) << k;
    // A 2 x 2 probe has one level, read at level of detail 7.
    EXPECT_EQ(CubeFilterLevelOfDetail(1, 1, 2), 7.0f);
}
} // namespace ReflectionProbeTestsFile

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TypeTree.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Simulation/Wind/TreeWind.h"
#include "Runtime/Simulation/Wind/TreeWindAsset.h"
#include "Runtime/Simulation/Wind/TreeWindManager.h"
#include "Runtime/Simulation/Wind/WindParameters.h"
#include "Runtime/Simulation/Wind/WindZone.h"

namespace TreeWindTestsFile
{
// A wind whose curves and oscillation rates rise with strength: point p is p.
TreeWind RisingWind()
{
    TreeWind wind;
    for (int p = 0; p < 10; ++p)
    {
        wind.m_sParams.m_afGlobalDistance[p] = float(p);
        wind.m_sParams.m_asBranch[0].m_afDistance[p] = float(p) * 2.0f;
        for (int c = 0; c < 10; ++c)
            wind.m_sParams.m_afOscillation[c][p] = float(c + 1);
    }
    return wind;
}

const float* Vector(const TreeWind& wind, int index)
{
    return wind.GetShaderTable() + 4 * index;
}

TEST(TreeWind, StrengthEasesToItsTargetOverTheResponseTime)
{
    TreeWind wind = RisingWind();
    wind.Advance(true, 10.0);
    // The first advance steps no phase, whatever the time.
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(0.0f, wind.GetPhases()[c]);
    wind.SetStrengthAndDirection(Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(wind.IsTransitioning());
    // A step of 1 takes the whole response, 5 s; smoothstep in between.
    struct Case
    {
        double time;
        float strength;
    } cases[] = {{10.0, 0.0f}, {11.25, 0.15625f}, {12.5, 0.5f}, {15.0, 1.0f}, {20.0, 1.0f}};
    for (const Case& c : cases)
    {
        wind.Advance(true, c.time);
        EXPECT_NEAR(c.strength, wind.GetCurrentStrength(), 1e-5f) << c.time;
        EXPECT_NEAR(c.strength, Vector(wind, 0)[3], 1e-5f) << c.time;
        // The curves at the effective strength: point p at p / 9.
        EXPECT_NEAR(c.strength * 9.0f, Vector(wind, 1)[1], 1e-4f) << c.time;
        EXPECT_NEAR(c.strength * 18.0f, Vector(wind, 2)[1], 1e-4f) << c.time;
    }
    EXPECT_FALSE(wind.IsTransitioning());
    // Phase c advances at its rate of c + 1 a second once the strength holds.
    const float before = wind.GetPhases()[3];
    wind.Advance(true, 22.0);
    EXPECT_NEAR(before + 2.0f * 4.0f, wind.GetPhases()[3], 1e-4f);
    // An unchanged target starts nothing.
    wind.SetStrengthAndDirection(Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(wind.IsTransitioning());
}

TEST(TreeWind, AReversedDirectionPassesThroughTheMiddle)
{
    TreeWind wind;
    wind.m_sParams.m_fDirectionResponse = 2.0f;
    wind.Advance(true, 0.0);
    wind.SetStrengthAndDirection(Vector4f(-1.0f, 0.0f, 0.0f, 0.0f));
    // Opposite: the whole response, 2 s; at half time the middle, (0, 0, 0).
    wind.Advance(true, 1.0);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), wind.GetCurrentDirection());
    wind.Advance(true, 2.0);
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, 0.0f), wind.GetCurrentDirection());
    // A quarter turn takes 3/4 of the response.
    wind.SetStrengthAndDirection(Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    wind.Advance(true, 2.0 + 1.5);
    EXPECT_NEAR(1.0f, wind.GetCurrentDirection().z, 1e-5f);
}

TEST(TreeWind, TheDisabledTableAndTheEdgeValues)
{
    TreeWind wind = RisingWind();
    wind.m_sParams.m_fGlobalHeight = 0.0f;
    for (int p = 0; p < 10; ++p)
        wind.m_sParams.m_afOscillation[5][p] = 0.0f;
    wind.Advance(true, 0.0);
    EXPECT_EQ(1.0f, Vector(wind, 1)[2]);
    // A rate of 0 gives no infinite sharpness.
    EXPECT_EQ(0.0f, Vector(wind, 10)[1]);
    wind.Advance(false, 3.0);
    const float disabledVector[4] = {1, 0, 0, 0}, disabledGlobal[4] = {0, 0, 1, 1}, disabledFrond[4] = {0, 0, 0, 1};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(disabledVector[k], Vector(wind, 0)[k]);
        EXPECT_EQ(disabledGlobal[k], Vector(wind, 1)[k]);
        EXPECT_EQ(disabledFrond[k], Vector(wind, 14)[k]);
    }
    EXPECT_EQ(1.0f, Vector(wind, 8)[2]);
    // The disabled advance moved the time: the next steps from 3.
    wind.Advance(true, 4.0);
    EXPECT_NEAR(1.0f * 1.0f, wind.GetPhases()[0], 1e-5f);
}

TEST(TreeWind, ItsParametersAreStoredUnderTheirOwnNames)
{
    TreeWind wind = RisingWind();
    wind.m_abOptions[TreeWind::kBranchDirectional2] = true;
    wind.m_fMaxBranchLevel1Length = 3.5f;
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(wind, bytes, 0));
    EXPECT_EQ(size_t(337 * 4 + 28), bytes.size());
    TreeWind copy;
    ASSERT_TRUE(ReadObjectFromBuffer(copy, bytes, 0));
    // The type tree names each point of a curve.
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    generate.TransferRoot(wind, nullptr);
    bool found = false;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        found = found || std::string(TypeTreeIterator(&tree, i).Name()) == "m_afWhip_9";
    EXPECT_TRUE(found);
    EXPECT_EQ(14.0f, copy.m_sParams.m_asBranch[0].m_afDistance[7]);
    EXPECT_EQ(4.0f, copy.m_sParams.m_afOscillation[3][9]);
    EXPECT_TRUE(copy.m_abOptions[TreeWind::kBranchDirectional2]);
    EXPECT_EQ(3.5f, copy.m_fMaxBranchLevel1Length);
}

// ---- The manager ----

struct TreeWindTest : testing::Test
{
    std::vector<GameObject*> objects;
    TreeWindAsset* asset = nullptr;
    TreeWindManager& manager = *GetTreeWindManager();

    void SetUp() override
    {
        // A fresh manager time: the directional sum is worked out again.
        manager.FrameStep(manager.GetTime() + 1.0f);
        asset = static_cast<TreeWindAsset*>(Object::Produce(ClassID::TreeWindAsset));
        asset->m_Wind = RisingWind();
        asset->AwakeAfterLoad(kAwakeDefault);
        asset->AwakeAfterLoad(kAwakeDefault);
    }
    void TearDown() override
    {
        for (GameObject* object : objects)
            DestroyGameObjectHierarchy(*object);
        DestroyObjectWithChecks(asset, true);
    }
    WindZone& Zone(const Vector3f& position, int mode)
    {
        GameObject* object = CreateGameObjectWithComponents("Wind", "Transform", "WindZone", nullptr);
        static_cast<Transform*>(object->GetTransform())->SetPosition(position);
        objects.push_back(object);
        WindZone& zone = *object->QueryComponent<WindZone>();
        zone.m_Mode = mode;
        zone.m_WindMain = 0.5f;
        return zone;
    }
};

TEST_F(TreeWindTest, WithoutZonesATreeHasNoWindAndTheSharedWindShowsItsDisabledTable)
{
    const int registered = manager.GetRegisteredCount();
    asset->AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(registered, manager.GetRegisteredCount());
    EXPECT_EQ(1.0f, asset->m_Wind.GetShaderTable()[0]);
    WindPhaseRecord record;
    record.phases[2] = 5.0f;
    TreeLocalWind* slot = nullptr;
    EXPECT_EQ(nullptr, manager.GetWindForRenderer(record, slot, AABB(Vector3f(), Vector3f(1, 1, 1)), asset));
    EXPECT_EQ(0.0f, record.phases[2]);
    EXPECT_EQ(nullptr, slot);
}

// A directional zone steers the shared wind; each frame step advances it
// when a tree used it, and the tree's own phases follow.
TEST_F(TreeWindTest, ADirectionalZoneDrivesTheSharedWindOverFrames)
{
    Zone(Vector3f(), WindZone::kDirectional);
    WindPhaseRecord record;
    TreeLocalWind* slot = nullptr;
    const AABB box(Vector3f(2, 0, 2), Vector3f(1, 1, 1));
    // The directional sum is worked out once for each manager time.
    float t = manager.GetTime() + 1.0f / 60.0f;
    manager.FrameStep(t);
    const TreeWind* wind = manager.GetWindForRenderer(record, slot, box, asset);
    ASSERT_EQ(&asset->m_Wind, wind);
    for (int frame = 0; frame < 240; ++frame)
    {
        t += 1.0f / 60.0f;
        manager.FrameStep(t);
        ASSERT_EQ(wind, manager.GetWindForRenderer(record, slot, box, asset));
        // A second query in the frame adds no more phase.
        const float once = record.phases[1];
        manager.GetWindForRenderer(record, slot, box, asset);
        ASSERT_EQ(once, record.phases[1]);
    }
    // The zone blows along +z with 0.5: after 4 s the direction is there.
    EXPECT_NEAR(1.0f, wind->GetCurrentDirection().z, 1e-4f);
    EXPECT_NEAR(0.5f, wind->GetCurrentStrength(), 1e-3f);
    // The tree's phases grew with the wind's since it first drew.
    EXPECT_GT(record.phases[0], 0.0f);
    EXPECT_LE(record.phases[0], wind->GetPhases()[0]);
    EXPECT_EQ(nullptr, slot);
}

TEST_F(TreeWindTest, ASphericalZoneGivesATreeInsideItALocalWindUntilItSettles)
{
    WindZone& zone = Zone(Vector3f(0, 0, 0), WindZone::kSpherical);
    zone.m_Radius = 10.0f;
    WindPhaseRecord record;
    TreeLocalWind* slot = nullptr;
    const AABB box(Vector3f(4, 0, 0), Vector3f(1, 1, 1));
    const int before = manager.GetLocalWindCount();
    const TreeWind* wind = manager.GetWindForRenderer(record, slot, box, asset);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(&slot->wind, wind);
    EXPECT_EQ(before + 1, manager.GetLocalWindCount());
    // The zone goes; the local wind eases back to nothing, then is let go.
    zone.SetEnabled(false);
    float t = manager.GetTime();
    for (int frame = 0; frame < 1200 && slot != nullptr; ++frame)
    {
        t += 1.0f / 30.0f;
        manager.FrameStep(t);
        manager.GetWindForRenderer(record, slot, box, asset);
    }
    EXPECT_EQ(nullptr, slot);
    EXPECT_EQ(before, manager.GetLocalWindCount());
}

// ---- Shader parameters ----

TEST(WindParameterBlock, FullAndReducedFormsCarryTheTableWithTheTreesOwnPhases)
{
    TreeWind wind = RisingWind();
    wind.Advance(true, 0.0);
    wind.SetStrengthAndDirection(Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    wind.Advance(true, 3.0);
    WindPhaseRecord record;
    for (int c = 0; c < 10; ++c)
        record.phases[c] = 100.0f + float(c);
    PropertyBlock full, reduced, none;
    FillWindParameterBlock(full, false, false, &wind, record);
    FillWindParameterBlock(reduced, false, true, &wind, record);
    FillWindParameterBlock(none, false, false, nullptr, record);
    EXPECT_EQ(16, full.GetPropertyCount());
    EXPECT_EQ(4, reduced.GetPropertyCount());
    const int enabled = FastPropertyName::FindOrCreate("_WindEnabled");
    const int global = FastPropertyName::FindOrCreate("_ST_WindGlobal");
    const int twitch = FastPropertyName::FindOrCreate("_ST_WindLeaf1Twitch");
    EXPECT_EQ(1.0f, *full.FindFloat(enabled));
    EXPECT_EQ(0.0f, *none.FindFloat(enabled));
    EXPECT_EQ(100.0f, full.FindVector(global)[0]);
    EXPECT_EQ(105.0f, full.FindVector(twitch)[2]);
    EXPECT_EQ(0.0f, reduced.FindVector(global)[0]);
    EXPECT_EQ(wind.GetShaderTable()[5], reduced.FindVector(global)[1]);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(0.0f, none.FindVector(global)[k]);
    // Filling again keeps the layout.
    FillWindParameterBlock(full, true, false, nullptr, record);
    EXPECT_EQ(16, full.GetPropertyCount());
    PropertyBlock simple;
    CopyWindParameterBlockToSimple(simple, reduced);
    EXPECT_EQ(4, simple.GetPropertyCount());
    EXPECT_EQ(0.0f, simple.FindVector(global)[0]);
}
} // namespace TreeWindTestsFile

/*
 * Checks the terrain manager and what terrains get through it: the list of active terrains, height
 * queries, base-map materials, lightmap indices, world bounds and light probe ranges for trees.
 * Enabled terrains enter the manager's list by themselves, and most queries then take a terrain or
 * its data as argument. Several tests put their own camera or lightmap settings in place of the
 * global ones; they have to restore the former ones before destroying theirs. Terrains outlive the
 * test bodies with the fixture, so they give up data, templates and probes made here before these
 * are destroyed.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/Lighting/LightProbes.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Simulation/Terrain/Terrain.h"
#include "Runtime/Simulation/Terrain/TerrainCollider.h"
#include "Runtime/Simulation/Terrain/TerrainManager.h"
#include "tests/Runtime/Simulation/Terrain/TerrainTestSupport.h"

namespace TerrainManagerTestsFile
{
using TerrainManagerTest = TerrainWorldTest;

// The active terrain is the first in the list, or null when the list is empty. Adding a listed
// terrain and removing an absent one both leave it unchanged.
TEST_F(TerrainManagerTest, ActiveTerrainsInTheOrderTheyCame)
{
    TerrainManager& manager = *GetTerrainManagerPtr();
    EXPECT_EQ(&manager, GetITerrainManager());
    EXPECT_EQ(nullptr, manager.GetActiveTerrain());
    Terrain* a = Make("A", Vector3f(), "Terrain").QueryComponent<Terrain>();
    Terrain* b = Make("B", Vector3f(), "Terrain").QueryComponent<Terrain>();
    EXPECT_EQ(a, manager.GetActiveTerrain());
    manager.AddTerrain(a);
    EXPECT_EQ(2u, manager.GetActiveTerrains().size());
    manager.RemoveTerrain(a);
    EXPECT_EQ(b, manager.GetActiveTerrain());
    manager.RemoveTerrain(a);
    // a is out of the list by now, so disabling it must cope with that; enabling adds it anew,
    // behind b.
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_EQ(a, manager.GetActiveTerrains().back());
}

// The terrain is 16 x 2 = 32 long on both axes, so from this origin it covers x from 10 to 42 and
// z from -4 to 28. Both borders belong to it: (42, 28) is answered at 1, 1, while 42.01 is
// refused.
TEST_F(TerrainManagerTest, InterpolatedHeightInsideTheTerrainOnly)
{
    TerrainData& data = Data(17, Vector3f(2.0f, 30.0f, 2.0f));
    TerrainManager& manager = *GetTerrainManagerPtr();
    const Vector3f origin(10.0f, 3.0f, -4.0f);
    struct Case
    {
        float x, z;
        bool inside;
    } cases[] = {{10.0f, -4.0f, true}, {42.0f, 28.0f, true}, {42.01f, 0.0f, false}, {9.99f, 0.0f, false}, {20.0f, 28.01f, false},
                 {20.0f, -4.01f, false}};
    for (const Case& c : cases)
    {
        // An impossible height, to show that a refused query leaves the output alone.
        float height = -99.0f;
        EXPECT_EQ(c.inside, manager.GetInterpolatedHeight(&data, origin, Vector3f(c.x, 0.0f, c.z), height)) << c.x << ", " << c.z;
        // The answer is in world space, so the origin's height is added to the heightmap's. The y
        // of the asked position plays no part.
        if (c.inside)
            EXPECT_FLOAT_EQ(origin.y + data.m_Heightmap.GetInterpolatedHeight((c.x - 10.0f) / 32.0f, (c.z + 4.0f) / 32.0f), height);
        else
            EXPECT_EQ(-99.0f, height);
    }
    float untouched = -1.0f;
    EXPECT_FALSE(manager.GetInterpolatedHeight(nullptr, origin, origin, untouched));
    // Any object can be passed in; one that is not terrain data is refused just like null.
    EXPECT_FALSE(manager.GetInterpolatedHeight(m_Manager, origin, origin, untouched));
    EXPECT_EQ(-1.0f, untouched);
}

TEST_F(TerrainManagerTest, CreatedTerrainObjectsCarryTheirDataAndACollider)
{
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    GameObject* gameObject = GetTerrainManagerPtr()->CreateTerrainGameObject(&data);
    ASSERT_NE(nullptr, gameObject);
    // Made by the manager rather than by the fixture's Make, so it has to be listed by hand to be
    // destroyed with the others.
    m_Objects.push_back(gameObject);
    EXPECT_STREQ("Terrain", gameObject->GetName());
    ASSERT_NE(nullptr, gameObject->QueryComponent<Terrain>());
    EXPECT_EQ(&data, gameObject->QueryComponent<Terrain>()->GetTerrainData().Get());
    ASSERT_NE(nullptr, gameObject->QueryComponent<TerrainCollider>());
    // A shape shows that the collider was given the data too, not just added.
    EXPECT_NE(nullptr, gameObject->QueryComponent<TerrainCollider>()->GetShape());
    EXPECT_TRUE(data.IsUsedBy(gameObject));
}

// A custom terrain's template material gives the splat shaders; its
// distant patches still draw with the base-map material made from them.
TEST_F(TerrainManagerTest, DistantPatchesDrawWithTheBaseMapMaterialNotTheTemplate)
{
    // Parsed before the shader that names it as a dependency, so the name can be found.
    Shader* base = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(base->SetScriptAndParse(R"(Shader "Test/TerrainBase" { SubShader { Pass { } } })"));
    Shader* first = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(first->SetScriptAndParse(
        R"(Shader "Test/TerrainFirstPass" { SubShader { Pass { } } Dependency "BaseMapShader" = "Test/TerrainBase" })"));
    Velko::Material* custom = Velko::Material::CreateMaterial(first, 0);
    // The terrain is 16 x 62.5 = 1000 wide and begins at z = 0. The camera stands at the middle of
    // that side, 100 before it, and the far plane reaches well past the other end.
    Camera& camera = *Make("Eye", Vector3f(500.0f, 50.0f, -100.0f), "Camera").QueryComponent<Camera>();
    camera.SetFarClipPlane(5000.0f);
    Terrain& terrain = *Make("T", Vector3f(), "Terrain").QueryComponent<Terrain>();
    terrain.SetTerrainData(PPtr<TerrainData>(&Data(17, Vector3f(62.5f, 10.0f, 62.5f))));
    terrain.m_MaterialType = 3;
    // With a splat distance of 0 the patches count as distant and take the base map.
    terrain.m_SplatMapDistance = 0.0f;
    terrain.SetMaterialTemplate(PPtr<Velko::Material>(custom));
    // Culling works for the current camera, which is global, so the former one is put back
    // straight after.
    Camera* previous = GetRenderManager().GetCurrentCamera();
    GetRenderManager().SetCurrentCamera(&camera);
    GetTerrainManagerPtr()->CullAllTerrains(~0u);
    GetRenderManager().SetCurrentCamera(previous);

    ASSERT_NE(terrain.GetBaseMapMaterial(), nullptr);
    const CullingNodeList nodes = camera.GetIntermediateRenderers().GetNodeList();
    // Without this the loop below would pass on an empty list.
    ASSERT_GT(nodes.count, 0);
    for (int i = 0; i < nodes.count; ++i)
        EXPECT_EQ(nodes.nodes[i].renderer->GetMaterialInstanceID(0), terrain.GetBaseMapMaterial()->GetInstanceID()) << i;
    // The nodes refer to the material and stay with the camera, so they go before the materials
    // and shaders do. The terrain then lets go of the template before that is destroyed.
    camera.GetIntermediateRenderers().Clear();
    terrain.SetTerrainData(PPtr<TerrainData>());
    terrain.SetMaterialTemplate(PPtr<Velko::Material>());
    DestroyObjectWithChecks(custom, true);
    DestroyObjectWithChecks(first, true);
    DestroyObjectWithChecks(base, true);
}

// The GI albedo pass draws a terrain with this material's "_MainTex": the
// base map, for the built-in types (no template) as for a custom one.
TEST_F(TerrainManagerTest, TheMaterialForGIAlbedoIsTheBaseMapNotTheTemplate)
{
    TerrainManager& manager = *GetTerrainManagerPtr();
    // The built-in types' base-map shader.
    Shader* diffuse = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(diffuse->SetScriptAndParse(R"(Shader "Diffuse" { Properties { _MainTex ("Base", 2D) = "white" {} } SubShader { Pass { } } })"));
    // The template shares the shader with the built-in types, so having the texture property would
    // not tell it from the base map. Comparing the pointers does.
    Velko::Material* custom = Velko::Material::CreateMaterial(diffuse, 0);
    for (int type : {0, 3})
    {
        Terrain& terrain = *Make("T", Vector3f(), "Terrain").QueryComponent<Terrain>();
        terrain.m_MaterialType = type;
        terrain.SetTerrainData(PPtr<TerrainData>(&Data(17, Vector3f(1, 1, 1))));
        if (type == 3)
            terrain.SetMaterialTemplate(PPtr<Velko::Material>(custom));
        // Applies the type, data and template just set, so that the material asked for next
        // belongs to them.
        terrain.FlushDirty();
        Velko::Material* material = manager.GetTerrainTemplateMaterial(&terrain);
        ASSERT_NE(material, nullptr) << type;
        EXPECT_EQ(material, terrain.GetBaseMapMaterial()) << type;
        EXPECT_NE(material, custom) << type;
        EXPECT_TRUE(material->HasProperty(FastPropertyName::FindOrCreate(manager.GetBaseTexturePropertyName()))) << type;
        // Without its splat materials (out of the manager) there is none.
        terrain.SetEnabled(false);
        EXPECT_EQ(manager.GetTerrainTemplateMaterial(&terrain), nullptr) << type;
        // Put back in the manager before its data and template are taken away, so each type starts
        // from the same state.
        terrain.SetEnabled(true);
        terrain.SetTerrainData(PPtr<TerrainData>());
        terrain.SetMaterialTemplate(PPtr<Velko::Material>());
    }
    EXPECT_EQ(manager.GetTerrainTemplateMaterial(nullptr), nullptr);
    DestroyObjectWithChecks(custom, true);
    DestroyObjectWithChecks(diffuse, true);
}

// Indices are held in 16 bits with 0xFFFF for none. Both -1 and 65535 mean none and are accepted
// silently; 65536 does not fit, is reported once and also ends as none.
TEST_F(TerrainManagerTest, LightmapIndicesAndOffsets)
{
    Terrain& terrain = *Make("T", Vector3f(), "Terrain").QueryComponent<Terrain>();
    TerrainReportCapture capture;
    struct Case
    {
        int32_t value;
        uint16_t stored;
        int messages;
    } cases[] = {{3, 3, 0}, {-1, 0xFFFF, 0}, {65535, 0xFFFF, 0}, {65536, 0xFFFF, 1}};
    for (const Case& c : cases)
    {
        TerrainReportCapture::Messages().clear();
        terrain.SetLightmapIndex(c.value, 0);
        EXPECT_EQ(c.stored, terrain.GetLightmapIndex(0)) << c.value;
        EXPECT_EQ(c.messages, TerrainReportCapture::Count("Lightmap index must be less than 65535")) << c.value;
    }
    terrain.SetLightmapIndex(0, 0);
    terrain.ShiftLightmapIndex(3);
    EXPECT_EQ(3, terrain.GetLightmapIndex(0));
    // Shifting does not treat none as special: 0xFFFF + 3 wraps around in 16 bits to 2.
    terrain.SetLightmapIndex(-1, 0);
    terrain.ShiftLightmapIndex(3);
    EXPECT_EQ(2, terrain.GetLightmapIndex(0));
    terrain.m_LightmapTilingOffsetDynamic = Vector4f(2.0f, 3.0f, 0.5f, 0.25f);
    terrain.m_DynamicUVST = Vector4f(0.5f, 2.0f, 1.0f, 1.0f);
    // The two transforms are chained. Scales multiply: 2 x 0.5 = 1 and 3 x 2 = 6. The inner offset
    // is scaled before the outer is added: 1 x 2 + 0.5 = 2.5 and 1 x 3 + 0.25 = 3.25.
    EXPECT_EQ(Vector4f(1.0f, 6.0f, 2.5f, 3.25f), terrain.GetLightmapST(1));
    // Clearing reaches disabled terrains too.
    terrain.SetLightmapIndex(5, 1);
    // A disabled terrain is not in the active list, so clearing cannot simply walk that list.
    terrain.SetEnabled(false);
    GetTerrainManagerPtr()->ClearTerrainLightmaps();
    EXPECT_EQ(0xFFFF, terrain.GetLightmapIndex(1));
    // Clearing also resets the tiling to the identity, scale 1 and offset 0.
    EXPECT_EQ(Vector4f(1.0f, 1.0f, 0.0f, 0.0f), terrain.m_LightmapTilingOffsetDynamic);
}

// After an additive load's objects are awoken, its terrains' lightmap
// indices move past the lightmaps held so far (a terrain without one ends at
// the last of them), and only then do the lightmap settings append the
// loaded lightmaps: the terrain's entry comes first in that list.
TEST_F(TerrainManagerTest, AnAdditiveLoadMovesItsTerrainsPastTheLightmapsHeld)
{
    // Makes settings holding the given number of empty lightmaps. The instance ID is needed later
    // to look the object up again.
    auto makeSettings = [](int lightmaps) {
        LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(ClassID::LightmapSettings));
        Object::AllocateInstanceID(settings);
        settings->Reset();
        dynamic_array<LightmapData> maps;
        maps.resize(size_t(lightmaps));
        settings->SetLightmaps(maps);
        return settings;
    };
    LightmapSettings* open = makeSettings(3);
    Object* previous = GetManagerFromContext(ManagerContext::kLightmapSettings);
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, open);
    Terrain* lit = Make("Lit", Vector3f(), "Terrain").QueryComponent<Terrain>();
    Terrain* unlit = Make("Unlit", Vector3f(), "Terrain").QueryComponent<Terrain>();
    // In the last row the 3 lightmaps held move index 1 to 4 and none, 0xFFFF, to 2; then the 2
    // loaded ones make 5. Appending first would shift by 5 and give 6. This row has to stay last,
    // as it leaves the open settings with more than the 3 the others expect.
    const struct
    {
        int mode;
        int loadedLightmaps;
        uint16_t lit, unlit;
        size_t held;
    } cases[] = {{0, 2, 1, 0xFFFF, 3}, {2, 2, 1, 0xFFFF, 3}, {1, 0, 1, 0xFFFF, 3}, {5, 2, 4, 2, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        lit->SetLightmapIndex(1, 0);
        unlit->SetLightmapIndex(-1, 0);
        LightmapSettings* loaded = makeSettings(c.loadedLightmaps);
        // Kept because the callbacks may destroy the loaded settings, after which the pointer
        // could not be used to ask.
        const int32_t loadedID = loaded->GetInstanceID();
        ObjectLoadQueue queue;
        queue.Add(*loaded);
        queue.Add(*lit);
        queue.Add(*unlit);
        // Runs the registered callbacks directly, with a queue standing for the loaded objects; no
        // scene is loaded.
        GetGlobalCallbackLists().sceneAwakeCompleted.Invoke("scene", queue, c.mode);
        EXPECT_EQ(lit->GetLightmapIndex(0), c.lit);
        EXPECT_EQ(unlit->GetLightmapIndex(0), c.unlit);
        EXPECT_EQ(open->GetLightmaps().size(), c.held);
        // Destroys the settings when they are still there, whichever way the case went.
        if (Object* left = Object::IDToPointer(loadedID))
            DestroyObjectWithChecks(left, true);
    }
    // The context must not point to the open settings once they are destroyed.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, previous);
    DestroyObjectWithChecks(open, true);
}

TEST_F(TerrainManagerTest, TheQuadMeshIsMadeOnceAndBoundsFollowTheTerrain)
{
    TerrainData& data = Data(17, Vector3f(2.0f, 10.0f, 2.0f));
    Terrain& terrain = *Make("T", Vector3f(5.0f, 1.0f, 0.0f), "Terrain").QueryComponent<Terrain>();
    Mesh* mesh = terrain.GetQuadMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(mesh, GetTerrainManagerPtr()->GetTerrainQuadMesh(&terrain));
    // Without data there is no size, so the extent is zero rather than an error.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), terrain.GetWorldBounds().m_Extent);
    terrain.SetTerrainData(&data);
    const AABB bounds = GetTerrainManagerPtr()->GetTerrainBoundsForGI(&terrain);
    // The terrain starts at its position and is 16 x 2 = 32 long, so the centre is 16 further on:
    // 21 along x, and 16 along z where the position is 0.
    EXPECT_FLOAT_EQ(5.0f + 16.0f, bounds.m_Center.x);
    EXPECT_FLOAT_EQ(16.0f, bounds.m_Center.z);
    EXPECT_FLOAT_EQ(16.0f, bounds.m_Extent.x);
}
} // namespace TerrainManagerTestsFile

namespace TerrainManagerTestsFile
{
// A terrain's trees take the probe set its light probes keep for it, while
// the terrain bakes probes for trees, has data and the scene has probes.
TEST_F(TerrainManagerTest, TreesTakeTheProbeSetBakedForTheirTerrain)
{
    Terrain& terrain = *Make("T", Vector3f(), "Terrain").QueryComponent<Terrain>();
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    LightProbes* probes = static_cast<LightProbes*>(Object::Produce(ClassID::LightProbes));
    Object::AllocateInstanceID(probes);
    // Ranges are held against these 12 positions: 4 + 5 = 9 and 0 + 12 = 12 fit, 8 + 5 = 13 does
    // not.
    probes->m_Data.m_Positions.resize(12);
    ProbeSetIndex set;
    set.m_Hash = LightProbes::TerrainTreeProbeSetHash(terrain.GetInstanceID());
    probes->m_Data.m_ProbeSets.push_back(set);
    // Maps the terrain's hash to entry 0 of the probe sets. A lookup goes from hash to index to
    // range, so both lists need their entry.
    probes->m_Data.m_NonTetrahedralizedProbeSetIndexMap.entries.push_back({set.m_Hash, 0});
    LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(ClassID::LightmapSettings));
    Object::AllocateInstanceID(settings);
    settings->Reset();
    Object* saved = GetManagerFromContext(ManagerContext::kLightmapSettings);
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
    struct Case
    {
        bool bake, hasData, hasProbes;
        int offset, size;
        // The answer expected; -1 and 0 stand for no range. Each of the first three conditions is
        // switched off once on its own, then the range itself is made too long or negative.
        int first, count;
    } cases[] = {
        {true, true, true, 4, 5, 4, 5},     {false, true, true, 4, 5, -1, 0}, {true, false, true, 4, 5, -1, 0},
        {true, true, false, 4, 5, -1, 0},   {true, true, true, 8, 5, -1, 0},  {true, true, true, 0, 12, 0, 12},
        {true, true, true, -1, 3, -1, 0},
    };
    for (const Case& c : cases)
    {
        terrain.m_BakeLightProbesForTrees = c.bake;
        terrain.SetTerrainData(PPtr<TerrainData>(c.hasData ? &data : nullptr));
        settings->SetLightProbes(c.hasProbes ? probes : nullptr);
        probes->m_Data.m_ProbeSets[0].m_Offset = c.offset;
        probes->m_Data.m_ProbeSets[0].m_Size = c.size;
        // Neither an answer nor the value for none, so a call that leaves the outputs unwritten is
        // caught.
        int first = 7, count = 7;
        TerrainManager::GetTreeLightProbeRange(terrain, first, count);
        EXPECT_EQ(c.first, first) << c.bake << c.hasData << c.hasProbes << " " << c.offset << "+" << c.size;
        EXPECT_EQ(c.count, count) << c.bake << c.hasData << c.hasProbes << " " << c.offset << "+" << c.size;
    }
    // Another terrain's set is not this one's.
    int first = 7, count = 7;
    // A different ID gives a different hash, which is not in the map, so the outputs are set to
    // none.
    probes->GetTerrainTreeProbeRange(terrain.GetInstanceID() + 2, first, count);
    EXPECT_EQ(-1, first);
    EXPECT_EQ(0, count);
    terrain.SetTerrainData(PPtr<TerrainData>());
    // The former settings return first. The probes go last, since the settings may still refer to
    // them.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, saved);
    DestroyObjectWithChecks(settings, true);
    DestroyObjectWithChecks(probes, true);
}
} // namespace TerrainManagerTestsFile

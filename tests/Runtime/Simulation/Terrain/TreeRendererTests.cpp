#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/LODGroup.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Simulation/Terrain/ImposterRenderTexture.h"
#include "Runtime/Simulation/Terrain/TreeBillboardMesh.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Simulation/Terrain/Terrain.h"
#include "Runtime/Simulation/Terrain/TerrainManager.h"
#include "Runtime/Simulation/Terrain/Tree.h"
#include "Runtime/Simulation/Terrain/TreeRenderer.h"
#include "Runtime/Simulation/Wind/TreeWindAsset.h"
#include "Runtime/Simulation/Wind/WindZone.h"
#include "tests/Runtime/Simulation/Terrain/TerrainTestSupport.h"

namespace TreeRendererTestsFile
{
using Velko::Material;

// A terrain of 1000 x 1000 metres planted with mesh trees of one prototype
// (a box 2 wide and 10 tall).
class TreeRendererTest : public TerrainWorldTest
{
protected:
    void SetUp() override
    {
        TerrainWorldTest::SetUp();
        m_Shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        EXPECT_TRUE(m_Shader->SetScriptAndParse(R"(Shader "Test/RendererTree" { SubShader { Pass { } } })"));
        m_Material = Material::CreateMaterial(m_Shader, 0);
        m_Mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        const Vector3f corners[3] = {{-1, 0, -1}, {1, 10, 1}, {-1, 10, 1}};
        const uint32_t triangle[3] = {0, 1, 2};
        m_Mesh->SetVertices(corners, 3);
        m_Mesh->SetTriangles(triangle, 3, 0);
        GameObject& prefab = Make("Fir", Vector3f(), "MeshFilter", "MeshRenderer");
        prefab.SetIsPersistent(true);
        prefab.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(m_Mesh));
        MeshRenderer& renderer = *prefab.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(m_Material->GetInstanceID(), 0);
        m_Data = &Data(17, Vector3f(62.5f, 10.0f, 62.5f));
        m_Data->m_TreeDatabase.m_TreePrototypes.resize(1);
        m_Data->m_TreeDatabase.m_TreePrototypes[0].prefab = &prefab;
        m_Camera = Make("Eye", Vector3f(0.0f, 5.0f, 0.0f), "Camera").QueryComponent<Camera>();
        m_Camera->SetFarClipPlane(5000.0f);
    }
    void TearDown() override
    {
        TreeRenderer::SetAtlasSupportOverride(-1);
        m_Camera->GetIntermediateRenderers().Clear();
        m_Data->m_TreeDatabase.DestroyPrototypeMaterials();
        DestroyObjectWithChecks(m_Mesh, true);
        DestroyObjectWithChecks(m_Material, true);
        DestroyObjectWithChecks(m_Shader, true);
        TerrainWorldTest::TearDown();
    }
    void Plant(const std::vector<Vector3f>& positions)
    {
        for (const Vector3f& p : positions)
        {
            TreeInstance tree;
            tree.position = p;
            m_Data->m_TreeDatabase.m_TreeInstances.push_back(tree);
        }
        TerrainReportCapture capture;
        m_Data->m_TreeDatabase.RefreshPrototypes();
    }
    static int CountLeaves(const TreeBSPNode* node, size_t& largest)
    {
        if (node == nullptr)
            return 0;
        if (node->IsLeaf())
        {
            largest = std::max(largest, node->instances.size());
            return 1;
        }
        return CountLeaves(node->left.get(), largest) + CountLeaves(node->right.get(), largest);
    }
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    Mesh* m_Mesh = nullptr;
    TerrainData* m_Data = nullptr;
    Camera* m_Camera = nullptr;
    // No terrain shaders are loaded here: the billboard shader's error is expected.
    TerrainReportCapture m_Capture;
};

TEST_F(TreeRendererTest, ThePartitionSplitsUntilLeavesHoldAtMost500Trees)
{
    std::vector<Vector3f> grid;
    for (int i = 0; i < 1200; ++i)
        grid.push_back(Vector3f((i % 40) / 40.0f, 0.0f, (i / 40) / 30.0f));
    // A heap of trees on one spot is never split.
    for (int i = 0; i < 600; ++i)
        grid.push_back(Vector3f(0.99f, 0.0f, 0.99f));
    Plant(grid);
    TreeRenderer trees(m_Data, Vector3f());
    size_t largest = 0;
    const int leaves = CountLeaves(trees.GetPartition(), largest);
    EXPECT_GE(leaves, 4);
    EXPECT_EQ(600u, largest);
    // Every tree is in exactly one leaf.
    std::vector<int> seen(grid.size(), 0);
    std::vector<const TreeBSPNode*> stack{trees.GetPartition()};
    while (!stack.empty())
    {
        const TreeBSPNode* node = stack.back();
        stack.pop_back();
        if (node->IsLeaf())
            for (int32_t i : node->instances)
                ++seen[size_t(i)];
        else
        {
            stack.push_back(node->left.get());
            stack.push_back(node->right.get());
        }
    }
    EXPECT_EQ(std::vector<int>(grid.size(), 1), seen);
}

// The mesh limit is the mesh start plus the fade band, each clamped.
TEST_F(TreeRendererTest, DistancesFollowTheBillboardDistanceAndFade)
{
    Plant({Vector3f(0.5f, 0.0f, 0.5f)});
    struct Case
    {
        int atlas;
        float D, B, F, limit, fade;
    } cases[] = {
        {1, 300.0f, 100.0f, 20.0f, 120.0f, 20.0f},  {1, 300.0f, 400.0f, 20.0f, 300.0f, 0.0f}, {1, 300.0f, 100.0f, 500.0f, 300.0f, 200.0f},
        {1, 300.0f, 100.0f, -5.0f, 100.0f, 0.0f},   {0, 300.0f, 100.0f, 20.0f, 100.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        TreeRenderer::SetAtlasSupportOverride(c.atlas);
        TreeRenderer trees(m_Data, Vector3f());
        trees.Render(m_Camera, {}, 0, c.D, c.B, c.F);
        EXPECT_FLOAT_EQ(c.limit, trees.GetMeshLimit()) << c.D << " " << c.B << " " << c.F;
        EXPECT_FLOAT_EQ(c.fade, trees.GetFadeLength()) << c.D << " " << c.B << " " << c.F;
    }
}

// Near trees are meshes, trees in the far band of a near leaf are quads of
// the far mesh, whole far leaves their own quad meshes; a tree exactly at
// the mesh limit is a billboard.
TEST_F(TreeRendererTest, NearTreesAreMeshesAndFarOnesBillboards)
{
    TreeRenderer::SetAtlasSupportOverride(1);
    // Trees at 20 m, 100 m (the limit) and 150 m along +z from the camera at
    // the origin, all in one leaf; and 600 trees far away that make leaves of
    // their own.
    std::vector<Vector3f> positions = {Vector3f(0.5f, 0.0f, 0.02f), Vector3f(0.5f, 0.0f, 0.1f), Vector3f(0.5f, 0.0f, 0.15f)};
    for (int i = 0; i < 600; ++i)
        positions.push_back(Vector3f(0.4f + (i % 30) * 0.005f, 0.0f, 0.6f + (i / 30) * 0.01f));
    Plant(positions);
    m_Camera->QueryComponent<Transform>()->SetPosition(Vector3f(500.0f, 5.0f, 0.0f));
    TerrainReportCapture capture;
    TreeRenderer trees(m_Data, Vector3f());
    trees.Render(m_Camera, {}, 0, 2000.0f, 100.0f, 0.0f);
    EXPECT_EQ(std::vector<int32_t>{0}, trees.GetMeshList());
    EXPECT_EQ((std::vector<int32_t>{2, 1}), trees.GetFarList());
    ASSERT_FALSE(trees.GetVisibleLeaves().empty());
    int quads = 0;
    for (const TreeBSPNode* leaf : trees.GetVisibleLeaves())
    {
        ASSERT_NE(nullptr, leaf->billboardMesh.Get());
        EXPECT_EQ(leaf->instances.size() * 4, leaf->billboardMesh.Get()->GetVertexCount());
        quads += int(leaf->instances.size());
    }
    EXPECT_EQ(600, quads);
    ASSERT_NE(nullptr, trees.GetFarBillboardMesh());
    EXPECT_EQ(8u, trees.GetFarBillboardMesh()->GetVertexCount());
    const float* distances = trees.GetBillboardProperties().FindVector(FastPropertyName::FindOrCreate("_TreeBillboardDistances"));
    ASSERT_NE(nullptr, distances);
    EXPECT_FLOAT_EQ(2000.0f * 2000.0f, distances[0]);
    // Far leaves not seen again lose their meshes.
    GameObject& backObject = Make("Back", Vector3f(500.0f, 5.0f, 0.0f));
    backObject.QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(0.0f, 3.14159265f, 0.0f)));
    AddComponentsByName(backObject, "Camera", nullptr);
    Camera& back = *backObject.QueryComponent<Camera>();
    trees.Render(&back, {}, 0, 2000.0f, 100.0f, 0.0f);
    back.GetIntermediateRenderers().Clear();
    EXPECT_TRUE(trees.GetVisibleLeaves().empty());
}

// Inside the fade band the tree squashes towards its billboard plane; the
// wind bends it about the axis across the wind.
TEST_F(TreeRendererTest, MeshTreesSquashInTheFadeBandAndBendInTheWind)
{
    TreeRenderer::SetAtlasSupportOverride(1);
    Plant({Vector3f(0.0f, 0.0f, 0.02f), Vector3f(0.0f, 0.0f, 0.11f)});
    m_Data->m_TreeDatabase.m_TreeInstances[1].color = ColorRGBA32(128, 255, 0, 255);
    m_Data->m_TreeDatabase.m_TreeInstances[1].lightmapColor = ColorRGBA32(255, 127, 255, 255);
    TreeRenderer trees(m_Data, Vector3f());
    // Mesh start 100, band 20: the tree at 110 m is half way.
    trees.Render(m_Camera, {}, 0, 2000.0f, 100.0f, 20.0f);
    ASSERT_EQ(2u, trees.GetMeshList().size());
    const int squash = FastPropertyName::FindOrCreate("_SquashAmount");
    const int colour = FastPropertyName::FindOrCreate("_TreeInstanceColor");
    const int bend = FastPropertyName::FindOrCreate("_TerrainEngineBendTree");
    const PropertyBlock* nearBlock = trees.GetMeshTreeRenderer(0)->GetCustomPropertiesIfAny();
    const PropertyBlock* midBlock = trees.GetMeshTreeRenderer(1)->GetCustomPropertiesIfAny();
    ASSERT_TRUE(nearBlock != nullptr && midBlock != nullptr);
    EXPECT_FLOAT_EQ(1.0f, *nearBlock->FindFloat(squash));
    EXPECT_NEAR(0.5f + 0.5f * 0.04f, *midBlock->FindFloat(squash), 1e-3f);
    EXPECT_EQ(1, trees.GetMeshTreeRenderer(0)->GetCastShadows());
    EXPECT_EQ(0, trees.GetMeshTreeRenderer(1)->GetCastShadows());
    const float* c = midBlock->FindVector(colour);
    ASSERT_NE(nullptr, c);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, c[0]);
    EXPECT_FLOAT_EQ(float((255 * 128) / 256) / 255.0f, c[1]);
    EXPECT_FLOAT_EQ(0.0f, c[2]);
    // No wind: no bend.
    const float* still = nearBlock->FindProperty(bend, 4, 4);
    ASSERT_NE(nullptr, still);
    EXPECT_FLOAT_EQ(1.0f, still[0]);
    EXPECT_FLOAT_EQ(0.0f, still[1]);
    // A wind along +x tips the tree over about -z... towards +x.
    GameObject& zoneObject = Make("Wind", Vector3f(), "WindZone");
    zoneObject.QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(0.0f, 1.5707964f, 0.0f)));
    WindZone& zone = *zoneObject.QueryComponent<WindZone>();
    zone.m_WindMain = 3.0f;
    zone.m_WindTurbulence = 0.0f;
    zone.m_WindPulseMagnitude = 0.0f;
    trees.Render(m_Camera, {}, 0, 2000.0f, 100.0f, 20.0f);
    const float* bent = trees.GetMeshTreeRenderer(0)->GetCustomPropertiesIfAny()->FindProperty(bend, 4, 4);
    ASSERT_NE(nullptr, bent);
    Matrix4x4f matrix(bent);
    const Vector3f top = matrix.MultiplyPoint3(Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_GT(top.x, 0.05f);
    EXPECT_LT(top.y, 1.0f);
}

TEST_F(TreeRendererTest, OnlyTheFirstFourLightsLightTheTrees)
{
    Plant({Vector3f(0.0f, 0.0f, 0.02f)});
    std::vector<Light*> lights;
    for (int i = 0; i < 6; ++i)
        lights.push_back(Make("Sun", Vector3f(), "Light").QueryComponent<Light>());
    const int colour1 = FastPropertyName::FindOrCreate("_TerrainTreeLightColors1");
    const int direction0 = FastPropertyName::FindOrCreate("_TerrainTreeLightDirections0");
    TreeRenderer trees(m_Data, Vector3f());
    trees.Render(m_Camera, {lights[0]}, 0, 500.0f, 100.0f, 0.0f);
    ASSERT_NE(nullptr, GetGlobalProperties().GetVector(colour1));
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), *GetGlobalProperties().GetVector(colour1));
    // A light with no turn shines along +z: its direction to the light is -z.
    ASSERT_NE(nullptr, GetGlobalProperties().GetVector(direction0));
    EXPECT_EQ(Vector4f(0.0f, 0.0f, -1.0f, 0.0f), *GetGlobalProperties().GetVector(direction0));
    trees.Render(m_Camera, lights, 0, 500.0f, 100.0f, 0.0f);
    const ColorRGBAf& c = lights[1]->GetFinalColor();
    EXPECT_EQ(Vector4f(c.r, c.g, c.b, c.a), *GetGlobalProperties().GetVector(colour1));
}

TEST(TreeBillboardMeshTest, ViewBucketsAroundALeaf)
{
    const Vector3f low(0.0f, 0.0f, 0.0f), high(10.0f, 5.0f, 10.0f);
    struct Case
    {
        float x, z;
        int bucket;
    } cases[] = {{-1, 11, 0}, {5, 11, 1}, {11, 11, 2}, {-1, 5, 3}, {5, 5, 4}, {11, 5, 5}, {-1, -1, 6}, {5, -1, 7}, {11, -1, 8}, {0, 0, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(c.bucket, TreeBillboardViewBucket(low, high, c.x, c.z)) << c.x << ", " << c.z;
    EXPECT_EQ(Vector3f(1.0f, 0.0f, -1.0f), TreeBillboardSortDirection(8));
}

TEST(TreeBillboardMeshTest, ColoursTurnLinearWhenTheProjectIs)
{
    TreeInstance tree;
    tree.color = ColorRGBA32(128, 128, 128, 200);
    tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
    const ColorRGBA32 gamma = TreeBillboardColor(tree, false);
    const ColorRGBA32 linear = TreeBillboardColor(tree, true);
    EXPECT_EQ(128, gamma.r);
    EXPECT_NEAR(0.216f, GammaToLinearTreeChannel(128.0f / 255.0f), 1e-3f);
    EXPECT_EQ(int(0.2158f * 255.0f + 0.5f), int(linear.r));
    EXPECT_EQ(200, linear.a);
    EXPECT_FLOAT_EQ(std::pow(1.5f, 2.2f), GammaToLinearTreeChannel(1.5f));
}

TEST(TreeBillboardMeshTest, CameraFactorsFollowThePitch)
{
    EXPECT_FLOAT_EQ(0.1f, TreeBillboardUpFactor(10.0f));
    EXPECT_FLOAT_EQ(0.5f, TreeBillboardUpFactor(-65.0f));
    EXPECT_FLOAT_EQ(1.0f, TreeBillboardUpFactor(90.0f));
    EXPECT_NEAR(0.5f, TreeBillboardPositionFactor(60.0f), 1e-6f);
}

TEST(ImposterTextureTest, TheStripIsSharedByTheAspects)
{
    EXPECT_EQ(512, ImposterRenderTexture::ComputeWidth({0.5f, 1.0f, 2.0f}));
    EXPECT_EQ(256, ImposterRenderTexture::ComputeWidth({1.0f}));
    EXPECT_EQ(2048, ImposterRenderTexture::ComputeWidth(std::vector<float>(20, 1.0f)));
    EXPECT_EQ(0, ImposterRenderTexture::ComputeWidth({}));
    std::vector<Vector4f> areas;
    ImposterRenderTexture::ComputeAreas({1.0f}, 256, areas);
    ASSERT_EQ(1u, areas.size());
    EXPECT_FLOAT_EQ(1.0f / 256.0f, areas[0].x);
    EXPECT_FLOAT_EQ(256.0f / 257.0f - 2.0f / 256.0f, areas[0].z);
    EXPECT_FLOAT_EQ(1.0f, areas[0].w);
    ImposterRenderTexture::ComputeAreas({0.5f, 1.0f, 2.0f}, 512, areas);
    ASSERT_EQ(3u, areas.size());
    EXPECT_FLOAT_EQ(128.0f / 643.0f + 1.0f / 512.0f, areas[1].x);
}

// Turning slowly re-renders on every update whose angle moved 0.1 degree
// from the last render; standing still switches to the still texture on the
// 17th update after the last render.
TEST_F(TreeRendererTest, ImpostersRenderAgainOnlyWhenTheViewTurns)
{
    Plant({Vector3f(0.5f, 0.0f, 0.5f)});
    ImposterRenderTexture atlas(m_Data->m_TreeDatabase);
    EXPECT_TRUE(atlas.IsOnStillTexture());
    Transform& eye = *m_Camera->QueryComponent<Transform>();
    const float step = 0.05f * 3.14159265f / 180.0f;
    atlas.UpdateImposters(*m_Camera);
    const int first = atlas.GetRenderCount();
    for (int i = 1; i <= 10; ++i)
    {
        eye.SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.3f + step * float(i), 0.0f)));
        atlas.UpdateImposters(*m_Camera);
    }
    EXPECT_NEAR(5, atlas.GetRenderCount() - first, 1);
    EXPECT_FALSE(atlas.IsOnStillTexture());
    // A last clear turn renders; the count starts from there.
    eye.SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.5f, 0.0f)));
    atlas.UpdateImposters(*m_Camera);
    const int moving = atlas.GetRenderCount();
    bool switched = false;
    int updates = 0;
    while (!switched && updates < 40)
    {
        switched = atlas.UpdateImposters(*m_Camera);
        ++updates;
    }
    EXPECT_TRUE(atlas.IsOnStillTexture());
    EXPECT_EQ(17, updates);
    EXPECT_EQ(moving + 1, atlas.GetRenderCount());
    float a = 0.0f, b = 0.0f;
    atlas.GetBillboardParams(a, b);
    EXPECT_NEAR(0.0f, a, 1e-5f);
    EXPECT_FLOAT_EQ(0.1f, b);
}
} // namespace TreeRendererTestsFile

namespace TreeRendererTestsFile
{
// A level-of-detail tree whose one mesh renderer is listed by both levels.
class LODTreeTest : public TreeRendererTest
{
protected:
    void SetUp() override
    {
        TreeRendererTest::SetUp();
        GameObject& prefab = Make("Oak", Vector3f(), "LODGroup");
        prefab.SetIsPersistent(true);
        m_Part = &Make("Crown", Vector3f(), "MeshFilter", "MeshRenderer");
        m_Part->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(m_Mesh));
        MeshRenderer& renderer = *m_Part->QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(m_Material->GetInstanceID(), 0);
        renderer.SetLightProbeUsage(1);
        std::vector<LOD> lods(2);
        for (LOD& lod : lods)
            lod.renderers.push_back(LODRenderer{PPtr<Renderer>(&renderer)});
        lods[0].screenRelativeHeight = 0.5f;
        lods[1].screenRelativeHeight = 0.1f;
        lods[1].fadeTransitionWidth = 0.2f;
        prefab.QueryComponent<LODGroup>()->SetLODs(lods);
        prefab.QueryComponent<LODGroup>()->SetFadeMode(kLODFadeCrossFade);
        prefab.QueryComponent<LODGroup>()->SetSize(10.0f);
        m_Data->m_TreeDatabase.m_TreePrototypes[0].prefab = &prefab;
    }
    // The crown's material wants wind and its tree names a wind asset; both
    // are destroyed with the fixture.
    void GiveTheCrownWind()
    {
        m_Windy = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        ASSERT_TRUE(m_Windy->SetScriptAndParse(R"(Shader "Test/WindyTree" { Properties { _WindQuality ("Q", Float) = 1 } SubShader { Pass { } } })"));
        m_Material->SetShader(m_Windy);
        m_Material->SetFloat(FastPropertyName::FindOrCreate("_WindQuality"), 1.0f);
        m_WindAsset = Object::Produce(ClassID::TreeWindAsset);
        m_WindAsset->AwakeAfterLoad(kAwakeDefault);
        AddComponentsByName(*m_Part, "Tree", nullptr);
        PPtr<TreeWindAsset> reference;
        reference.SetInstanceID(m_WindAsset->GetInstanceID());
        m_Part->QueryComponent<Tree>()->SetTreeWindAsset(reference);
    }
    // A terrain of the data, culled for the test's camera as the current one
    // (put back at the end).
    Terrain& CullWoods()
    {
        Terrain& terrain = *Make("Woods", Vector3f(), "Terrain").QueryComponent<Terrain>();
        terrain.SetTerrainData(PPtr<TerrainData>(m_Data));
        m_Previous = GetRenderManager().GetCurrentCamera();
        m_Restore = true;
        GetRenderManager().SetCurrentCamera(m_Camera);
        GetTerrainManagerPtr()->CullAllTerrains(~0u);
        return terrain;
    }
    void TearDown() override
    {
        if (m_Restore)
            GetRenderManager().SetCurrentCamera(m_Previous);
        for (GameObject* object : m_Objects)
            if (Terrain* terrain = object->QueryComponent<Terrain>())
                terrain->SetTerrainData(PPtr<TerrainData>());
        TreeRendererTest::TearDown();
        if (m_WindAsset != nullptr)
            DestroyObjectWithChecks(m_WindAsset, true);
        if (m_Windy != nullptr)
            DestroyObjectWithChecks(m_Windy, true);
    }
    GameObject* m_Part = nullptr;
    Camera* m_Previous = nullptr;
    bool m_Restore = false;
    Shader* m_Windy = nullptr;
    Object* m_WindAsset = nullptr;
};

TEST_F(LODTreeTest, EachLevelListingGetsARendererWithTheLevelMask)
{
    std::vector<Vector3f> positions;
    for (int i = 0; i < 8; ++i)
        positions.push_back(Vector3f(0.1f * float(i), 0.0f, 0.5f));
    Plant(positions);
    TreeRenderer trees(m_Data, Vector3f());
    // Two renderers an instance (one per listing), each of mask 3, no partition.
    ASSERT_EQ(16u, trees.GetLODNodes().size());
    EXPECT_EQ(nullptr, trees.GetPartition());
    for (const RendererNode& node : trees.GetLODNodes())
    {
        EXPECT_EQ(3u, node.lodMask);
        EXPECT_EQ(uint16_t(trees.GetLODGroups().GetManagerIndex()), node.lodManagerIndex);
    }
    EXPECT_EQ(trees.GetLODNodes()[2].lodGroupIndex, trees.GetLODNodes()[3].lodGroupIndex);
    EXPECT_EQ(9, trees.GetLODGroups().GetGroupCount());
    // The group's cross-fade comes with it: the second level fades in.
    EXPECT_GT(trees.GetLODGroups().GetRecord(1).fadeParams[1], 0.0f);
    EXPECT_EQ(0.0f, trees.GetLODGroups().GetRecord(1).fadeParams[0]);
    EXPECT_TRUE(trees.GetWindInstances().empty());
    // Light probes: the first 5 instances take probes 10 on.
    trees.SetLightProbeRange(10, 5);
    const auto& nodes = trees.GetLODNodes();
    auto probe = [&](int node) { return static_cast<const TreeIntermediateRenderer*>(nodes[size_t(node)].renderer); };
    EXPECT_EQ(2, probe(6)->GetLightProbeUsage());
    EXPECT_EQ(13, probe(6)->GetLightProbeIndex());
    EXPECT_EQ(13, probe(6)->GetLightProbeHint()) << "the probe lighting reads its probe from the hint";
    EXPECT_EQ(1, probe(14)->GetLightProbeUsage());
    EXPECT_EQ(-1, probe(14)->GetLightProbeIndex());
    // Without wind they batch.
    LODTreeInstanceRenderer* renderer = static_cast<LODTreeInstanceRenderer*>(nodes[0].renderer);
    renderer->BindWind();
    EXPECT_TRUE(renderer->CanBatch());
    EXPECT_EQ(nullptr, renderer->GetCustomPropertiesIfAny());
    // The terrain manager's table of level sets finds the tree renderer's.
    std::vector<RendererNode> collected;
    std::vector<AABB> bounds;
    trees.CollectRenderNodes(collected, bounds);
    EXPECT_EQ(16u, collected.size());
}

// With a wind asset the instance's wind is prepared once a frame, however
// many of its renderers are seen, and again after the nodes are collected.
TEST_F(LODTreeTest, TreeWindIsPreparedOncePerFrame)
{
    GiveTheCrownWind();
    Plant({Vector3f(0.5f, 0.0f, 0.5f)});
    {
        TreeRenderer trees(m_Data, Vector3f());
        ASSERT_EQ(1u, trees.GetWindInstances().size());
        ASSERT_EQ(2u, trees.GetLODNodes().size());
        auto* first = static_cast<LODTreeInstanceRenderer*>(trees.GetLODNodes()[0].renderer);
        auto* second = static_cast<LODTreeInstanceRenderer*>(trees.GetLODNodes()[1].renderer);
        EXPECT_FALSE(first->HasNoWind());
        first->BindWind();
        EXPECT_EQ(TreeWindInstance::kPrepared, trees.GetWindInstances()[0].flags & TreeWindInstance::kPrepared);
        const float* enabled = first->GetCustomPropertiesIfAny()->FindFloat(FastPropertyName::FindOrCreate("_WindEnabled"));
        ASSERT_NE(nullptr, enabled);
        second->BindWind();
        EXPECT_EQ(first->GetCustomPropertiesHash(), second->GetCustomPropertiesHash());
        std::vector<RendererNode> nodes;
        std::vector<AABB> bounds;
        trees.CollectRenderNodes(nodes, bounds);
        EXPECT_EQ(0, trees.GetWindInstances()[0].flags & TreeWindInstance::kPrepared);
    }
}
} // namespace TreeRendererTestsFile

namespace TreeRendererTestsFile
{
// The terrain manager hands the camera the tree nodes of the terrains it
// draws and their level sets, and binds each tree renderer's wind once.
TEST_F(LODTreeTest, TheManagerCollectsTreeNodesAndLevelSetsForTheCamera)
{
    Plant({Vector3f(0.2f, 0.0f, 0.5f), Vector3f(0.6f, 0.0f, 0.5f)});
    Terrain& terrain = CullWoods();
    TerrainManager& manager = *GetTerrainManagerPtr();
    std::vector<RendererNode> nodes(3);
    std::vector<AABB> bounds(3);
    manager.CollectTreeRenderNodes(nodes, bounds);
    ASSERT_EQ(7u, nodes.size());
    EXPECT_EQ(nodes.size(), bounds.size());
    TerrainRendererSet* set = terrain.FindRendererSet(m_Camera);
    ASSERT_TRUE(set != nullptr && set->trees != nullptr);
    std::vector<LODGroupSet*> table(1, nullptr);
    manager.CollectTreeLODData(m_Camera, table);
    const size_t index = size_t(set->trees->GetLODGroups().GetManagerIndex());
    ASSERT_LT(index, table.size());
    EXPECT_EQ(&set->trees->GetLODGroups(), table[index]);
    std::vector<LODGroupSet*> other(1, nullptr);
    manager.CollectTreeLODData(reinterpret_cast<const Camera*>(&manager), other);
    EXPECT_EQ(1u, other.size());
    // A terrain that does not draw trees gives none.
    terrain.m_DrawTreesAndFoliage = false;
    std::vector<RendererNode> none;
    std::vector<AABB> noBounds;
    manager.CollectTreeRenderNodes(none, noBounds);
    EXPECT_TRUE(none.empty());
}
} // namespace TreeRendererTestsFile

namespace TreeRendererTestsFile
{
// Four vertices a tree at its root, the atlas column in the first texture
// coordinate and the corner offsets in the second, scaled by the tree.
TEST_F(TreeRendererTest, BillboardQuadsCarryTheirTreesSizes)
{
    Plant({Vector3f(0.25f, 0.0f, 0.5f)});
    TreeInstance& tree = m_Data->m_TreeDatabase.m_TreeInstances[0];
    tree.widthScale = 2.0f;
    tree.heightScale = 0.5f;
    const TreeRuntimePrototype& P = m_Data->m_TreeDatabase.GetRuntimePrototypes()[0];
    const std::vector<Vector4f> areas = {Vector4f(0.125f, 0.0f, 0.5f, 1.0f)};
    TreeBillboardSource source{&m_Data->m_TreeDatabase, Vector3f(1000.0f, 10.0f, 1000.0f), Vector3f(5.0f, 1.0f, 0.0f), &areas, false};
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    FillTreeBillboardMesh(*mesh, {0}, source, true);
    ASSERT_EQ(4u, mesh->GetVertexCount());
    std::vector<Vector3f> positions(4);
    std::vector<Vector2f> uv0(4), uv1(4);
    mesh->GetVertices(positions.data());
    mesh->GetUV(0, uv0.data());
    mesh->GetUV(1, uv1.data());
    const float H = P.treeHeight, W = P.treeWidth, V = P.treeVisibleHeight, S = std::max(H, W), o = (S - H) / 2.0f;
    EXPECT_EQ(Vector3f(255.0f, 1.0f, 500.0f), positions[3]);
    EXPECT_FLOAT_EQ(0.125f, uv0[0].x);
    EXPECT_FLOAT_EQ(0.625f, uv0[1].x);
    EXPECT_FLOAT_EQ(-2.0f * S / 2.0f, uv0[0].y);
    EXPECT_FLOAT_EQ(2.0f * S / 2.0f, uv0[3].y);
    EXPECT_FLOAT_EQ(-2.0f * W / 2.0f, uv1[0].x);
    EXPECT_FLOAT_EQ(-0.5f * (H - V + o), uv1[1].y);
    EXPECT_FLOAT_EQ(0.5f * (V + o), uv1[2].y);
    EXPECT_EQ(6u, mesh->GetTotalIndexCount());
    DestroyObjectWithChecks(mesh, true);
}

// A camera that stays on one side of a far leaf never sorts its quads
// again; crossing the leaf's low x plane sorts them once.
TEST_F(TreeRendererTest, FarLeavesSortAgainOnlyWhenTheCameraChangesSides)
{
    TreeRenderer::SetAtlasSupportOverride(1);
    std::vector<Vector3f> positions;
    for (int i = 0; i < 40; ++i)
        positions.push_back(Vector3f(0.5f + (i % 8) * 0.01f, 0.0f, 0.6f + (i / 8) * 0.01f));
    Plant(positions);
    TreeRenderer trees(m_Data, Vector3f());
    auto look = [&](float x) {
        GameObject& eye = Make("Eye", Vector3f(x, 5.0f, 0.0f), nullptr);
        AddComponentsByName(eye, "Camera", nullptr);
        Camera& camera = *eye.QueryComponent<Camera>();
        camera.SetFarClipPlane(5000.0f);
        trees.Render(&camera, {}, 0, 2000.0f, 100.0f, 0.0f);
        camera.GetIntermediateRenderers().Clear();
        EXPECT_EQ(1u, trees.GetVisibleLeaves().size()) << x;
        return trees.GetVisibleLeaves().empty() ? -1 : trees.GetVisibleLeaves()[0]->builtBucket;
    };
    // The leaf spans x 499..571: from x 520 the camera is inside its x range.
    EXPECT_EQ(7, look(520.0f));
    const TreeBSPNode* leaf = trees.GetVisibleLeaves()[0];
    const std::vector<uint8_t> sorted = leaf->billboardMesh.Get()->GetIndexBuffer();
    EXPECT_EQ(7, look(530.0f));
    EXPECT_EQ(sorted, leaf->billboardMesh.Get()->GetIndexBuffer());
    EXPECT_EQ(6, look(480.0f));
    EXPECT_NE(sorted, leaf->billboardMesh.Get()->GetIndexBuffer());
}
} // namespace TreeRendererTestsFile

namespace TreeRendererTestsFile
{
// A tree renderer seen by two culling passes of a frame binds its wind in
// the first only; the next collection of nodes starts a new frame.
TEST_F(LODTreeTest, VisibleTreesBindTheirWindOncePerCollection)
{
    GiveTheCrownWind();
    Plant({Vector3f(0.5f, 0.0f, 0.5f)});
    {
        CullWoods();
        TerrainManager& manager = *GetTerrainManagerPtr();
        std::vector<RendererNode> nodes;
        std::vector<AABB> bounds;
        manager.CollectTreeRenderNodes(nodes, bounds);
        ASSERT_EQ(2u, nodes.size());
        const std::vector<int32_t> visible = {0, 1};
        manager.PrepareVisibleTreeWind(nodes.data(), int(nodes.size()), visible);
        auto* first = static_cast<IntermediateRenderer*>(nodes[0].renderer);
        ASSERT_NE(nullptr, first->GetCustomPropertiesIfAny());
        // Taken away, it stays away for the rest of the frame...
        first->SetProperties(PropertyBlock());
        manager.PrepareVisibleTreeWind(nodes.data(), int(nodes.size()), visible);
        EXPECT_EQ(nullptr, first->GetCustomPropertiesIfAny());
        // ...and comes back with the next frame's nodes.
        nodes.clear();
        bounds.clear();
        manager.CollectTreeRenderNodes(nodes, bounds);
        manager.PrepareVisibleTreeWind(nodes.data(), int(nodes.size()), visible);
        EXPECT_NE(nullptr, static_cast<IntermediateRenderer*>(nodes[0].renderer)->GetCustomPropertiesIfAny());
    }
}
} // namespace TreeRendererTestsFile

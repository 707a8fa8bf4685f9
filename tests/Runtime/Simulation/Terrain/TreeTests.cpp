/*
 * Checks how terrain tree prototypes, tree instances, wind and mesh drawing behave, using small
 * hand-built prefabs and inline shaders. The prototype tests fill m_TreePrototypes, call
 * RefreshPrototypes, then read the runtime records, which come out as a mesh tree, a LOD group
 * tree or unusable. Two wind tests send kOnWillRenderObject to objects carrying a Tree and read
 * the property block left on the renderer. The drawing test runs TreeRenderer against a camera and
 * needs the prototypes refreshed first. Expected numbers follow from the box corners and material
 * values set in each test.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/LODGroup.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Simulation/Terrain/Tree.h"
#include "Runtime/Simulation/Terrain/TreeRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Wind/TreeWindAsset.h"
#include "Runtime/Simulation/Wind/WindZone.h"
#include "tests/Runtime/Simulation/Terrain/TerrainTestSupport.h"

namespace TreeTestsFile
{
using Velko::Material;

// Ownership is split: shaders, meshes, materials and the wind asset are registered through Keep
// and destroyed here, while game objects come from the base fixture's Make and are not put in
// m_Assets.
class TreeTest : public TerrainWorldTest
{
protected:
    void TearDown() override
    {
        // Newest first, so a material goes before the shader it was created from, and all of them
        // go before the base fixture tears down.
        for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        m_Assets.clear();
        TerrainWorldTest::TearDown();
    }
    // Returns the pointer it was given, so a creation call can be wrapped in place. An object must
    // be registered once only, since TearDown destroys every entry.
    template <class T> T* Keep(T* object)
    {
        m_Assets.push_back(object);
        return object;
    }
    // The shader is registered before its text is parsed, so it is destroyed even when parsing
    // fails. A failed parse prints the source and marks the test failed, but the test goes on with
    // the returned shader.
    Shader* NewShader(const char* text)
    {
        Shader* shader = Keep(static_cast<Shader*>(Object::Produce(ClassID::Shader)));
        EXPECT_TRUE(shader->SetScriptAndParse(text)) << text;
        return shader;
    }
    // A box mesh of the given corners.
    Mesh* Box(const Vector3f& low, const Vector3f& high)
    {
        Mesh* mesh = Keep(static_cast<Mesh*>(Object::Produce(ClassID::Mesh)));
        // One triangle is enough to give the mesh its bounds. The first two corners span the whole
        // box and the third lies on it, so the bounds are exactly low to high.
        const Vector3f corners[3] = {low, high, Vector3f(low.x, high.y, high.z)};
        const uint32_t triangle[3] = {0, 1, 2};
        mesh->SetVertices(corners, 3);
        mesh->SetTriangles(triangle, 3, 0);
        return mesh;
    }
    // A mesh-tree prefab (an asset) with one material per entry.
    GameObject& MeshTree(const char* name, Mesh* mesh, const std::vector<Material*>& materials)
    {
        GameObject& prefab = Make(name, Vector3f(), "MeshFilter", "MeshRenderer");
        // RefreshPrototypes accepts only persistent objects as prefabs; one without this flag is
        // reported as not being an asset.
        prefab.SetIsPersistent(true);
        prefab.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer& renderer = *prefab.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(int(materials.size()));
        // A null entry still takes up a slot, with instance ID 0. That differs from an empty list,
        // which leaves the renderer with no slots, and the two cases give different messages.
        for (size_t i = 0; i < materials.size(); ++i)
            renderer.SetMaterialInstanceID(materials[i] != nullptr ? materials[i]->GetInstanceID() : 0, int(i));
        return prefab;
    }
    std::vector<Object*> m_Assets;
};

// One prefab carries two materials, one with a billboard shader dependency, cutoff and colour, the
// other with none of them, so each per-material array shows both the derived value and the
// fallback.
TEST_F(TreeTest, MeshTreeRecordsTakeSizesColoursAndCutoffsFromThePrefab)
{
    Shader* billboard = NewShader(R"(Shader "Test/TreeBillboard" { Properties { _HalfOverCutoff ("H", Float) = 1 } SubShader { Pass { } } })");
    Shader* soft = NewShader(R"(Shader "Test/SoftTree" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) _Cutoff ("Cutoff", Float) = 0.5 }
SubShader { Pass { } }
Dependency "BillboardShader" = "Test/TreeBillboard"
})");
    Shader* plain = NewShader(R"(Shader "Test/PlainTree" { SubShader { Pass { } } })");
    Material* leaves = Keep(Material::CreateMaterial(soft, 0));
    // Overrides the shader's default of 0.5, so the expected half-over-cutoff is 0.5 / 0.25 = 2.
    // Had the default been read instead, the result would be 1, the same as the fallback.
    leaves->SetFloat(FastPropertyName::FindOrCreate("_Cutoff"), 0.25f);
    leaves->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(0.5f, 0.25f, 1.0f, 1.0f));
    Material* bark = Keep(Material::CreateMaterial(plain, 0));
    GameObject& prefab = MeshTree("Oak", Box(Vector3f(-2.0f, 0.0f, -3.0f), Vector3f(2.0f, 10.0f, 3.0f)), {leaves, bark});
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    data.m_TreeDatabase.m_TreePrototypes.resize(1);
    data.m_TreeDatabase.m_TreePrototypes[0].prefab = &prefab;
    data.m_TreeDatabase.m_TreePrototypes[0].bendFactor = 0.75f;
    TerrainReportCapture capture;
    data.m_TreeDatabase.RefreshPrototypes();
    // The plain material has no billboard shader: a warning, still a mesh tree.
    EXPECT_EQ(1, TerrainReportCapture::Count("The tree Oak must use the Nature/Soft Occlusion shader."));
    ASSERT_EQ(1u, data.m_TreeDatabase.GetRuntimePrototypes().size());
    const TreeRuntimePrototype& record = data.m_TreeDatabase.GetRuntimePrototypes()[0];
    EXPECT_EQ(TreeRuntimePrototype::kMeshTree, record.kind);
    // The box runs from y = 0 to y = 10, which gives the height.
    EXPECT_FLOAT_EQ(10.0f, record.treeHeight);
    EXPECT_FLOAT_EQ(10.0f, record.treeVisibleHeight);
    // The width is 1.9 times the larger horizontal half size: the box reaches 2 along x and 3
    // along z, so 1.9 * 3 = 5.7. The aspect below is width over height, 5.7 / 10 = 0.57.
    EXPECT_FLOAT_EQ(5.7f, record.treeWidth);
    EXPECT_FLOAT_EQ(0.57f, record.treeAspect);
    EXPECT_FLOAT_EQ(0.75f, record.bendFactor);
    ASSERT_EQ(2u, record.materials.size());
    EXPECT_FLOAT_EQ(2.0f, record.halfOverCutoffs[0]);
    // The plain shader has neither _Cutoff nor _Color, so its entry falls back to 1 and, below, to
    // white.
    EXPECT_FLOAT_EQ(1.0f, record.halfOverCutoffs[1]);
    EXPECT_EQ(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f), record.colors[0]);
    EXPECT_EQ(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), record.colors[1]);
    Material* copy = dynamic_cast<Material*>(Object::IDToPointer(record.materials[0]));
    Material* board0 = dynamic_cast<Material*>(Object::IDToPointer(record.billboardMaterials[0]));
    Material* board1 = dynamic_cast<Material*>(Object::IDToPointer(record.billboardMaterials[1]));
    ASSERT_TRUE(copy != nullptr && board0 != nullptr && board1 != nullptr);
    // The record holds its own hidden copy of the material, so the prefab's material is left
    // alone.
    EXPECT_NE(leaves, copy);
    EXPECT_EQ(Object::kHideAndDontSave, copy->GetHideFlags());
    // The billboard copy uses the shader named by the "BillboardShader" dependency and receives
    // the computed cutoff. The material without that dependency keeps its own shader.
    EXPECT_EQ(billboard, board0->GetShader());
    EXPECT_FLOAT_EQ(2.0f, board0->GetFloat(FastPropertyName::FindOrCreate("_HalfOverCutoff")));
    EXPECT_EQ(plain, board1->GetShader());
    // The copies go with the records.
    const int32_t copyID = record.materials[0];
    // The ID was read beforehand because record refers into the database's own list. Looking that
    // ID up afterwards shows whether the copy itself was destroyed.
    data.m_TreeDatabase.DestroyPrototypeMaterials();
    EXPECT_EQ(nullptr, Object::IDToPointer(copyID));
}

// Each row pairs one defective prefab with the message it must produce. Whatever the defect, the
// record is still created, but with kind kUnusable, no materials and a height of 1.
TEST_F(TreeTest, BrokenPrefabsLeaveUnusableRecordsWithTheirMessage)
{
    Shader* plain = NewShader(R"(Shader "Test/PlainTree" { SubShader { Pass { } } })");
    Material* bark = Keep(Material::CreateMaterial(plain, 0));
    Mesh* mesh = Box(Vector3f(-1, 0, -1), Vector3f(1, 2, 1));
    GameObject& scenePrefab = MeshTree("Loose", mesh, {bark});
    // MeshTree marks its prefab persistent; taking that back leaves a prefab whose only defect is
    // not being an asset.
    scenePrefab.SetIsPersistent(false);
    GameObject& bare = Make("Bare", Vector3f());
    bare.SetIsPersistent(true);
    GameObject& noMaterial = MeshTree("Naked", mesh, {});
    GameObject& missing = MeshTree("Lost", mesh, {nullptr});
    GameObject& billboardFirst = Make("Early", Vector3f(), "LODGroup", "BillboardRenderer");
    billboardFirst.SetIsPersistent(true);
    std::vector<LOD> lods(2);
    // The billboard sits in level 0 of two, so it is not in the last level, which is what the
    // message complains about.
    lods[0].renderers.push_back(LODRenderer{PPtr<Renderer>(billboardFirst.QueryComponent<Renderer>())});
    billboardFirst.QueryComponent<LODGroup>()->SetLODs(lods);
    struct Case
    {
        GameObject* prefab;
        const char* message;
    } cases[] = {
        {nullptr, "A tree couldn't be loaded because the prefab is missing."},
        {&scenePrefab, "Tree 'Loose' couldn't be selected because it is not an asset."},
        {&bare, "The tree Bare couldn't be instanced because the prefab contains no valid mesh renderer."},
        {&noMaterial, "The tree Naked couldn't be instanced because it has no material."},
        {&missing, "The tree Lost couldn't be instanced because one of the materials is missing."},
        {&billboardFirst, "The tree Early couldn't be instanced because billboard can only appear as the last LOD."},
    };
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    for (const Case& c : cases)
    {
        // Replaces the whole list, so nothing from the previous case's prototype carries over.
        data.m_TreeDatabase.m_TreePrototypes.assign(1, TreePrototype());
        data.m_TreeDatabase.m_TreePrototypes[0].prefab = c.prefab;
        TerrainReportCapture capture;
        data.m_TreeDatabase.RefreshPrototypes();
        EXPECT_EQ(1, TerrainReportCapture::Count(c.message)) << c.message;
        const TreeRuntimePrototype& record = data.m_TreeDatabase.GetRuntimePrototypes()[0];
        EXPECT_EQ(TreeRuntimePrototype::kUnusable, record.kind) << c.message;
        EXPECT_TRUE(record.materials.empty()) << c.message;
        EXPECT_FLOAT_EQ(1.0f, record.treeHeight) << c.message;
        EXPECT_FALSE(data.m_TreeDatabase.HasValidPrototype());
    }
}

// The prefab root has only a LODGroup; its mesh and billboard renderers sit on separate objects
// reached through the levels.
TEST_F(TreeTest, LODGroupTreesTakeTheGroupsBoundsAndItsLastBillboard)
{
    Shader* plain = NewShader(R"(Shader "Test/PlainTree" { SubShader { Pass { } } })");
    Material* bark = Keep(Material::CreateMaterial(plain, 0));
    GameObject& prefab = Make("Pine", Vector3f(), "LODGroup");
    prefab.SetIsPersistent(true);
    GameObject& near = MeshTree("Near", Box(Vector3f(-1, 0, -1), Vector3f(1, 2, 1)), {bark});
    GameObject& far = Make("Far", Vector3f(), "BillboardRenderer");
    std::vector<LOD> lods(2);
    lods[0].renderers.push_back(LODRenderer{PPtr<Renderer>(near.QueryComponent<Renderer>())});
    lods[1].renderers.push_back(LODRenderer{PPtr<Renderer>(far.QueryComponent<Renderer>())});
    LODGroup& group = *prefab.QueryComponent<LODGroup>();
    group.SetLODs(lods);
    // Size 8 around (0, 4, 0) deliberately disagrees with the mesh, whose box is 2 high and
    // centred at (0, 1, 0). The bounds checks can therefore tell which source was used.
    group.SetSize(8.0f);
    group.SetLocalReferencePoint(Vector3f(0.0f, 4.0f, 0.0f));
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    data.m_TreeDatabase.m_TreePrototypes.assign(1, TreePrototype());
    data.m_TreeDatabase.m_TreePrototypes[0].prefab = &prefab;
    data.m_TreeDatabase.RefreshPrototypes();
    const TreeRuntimePrototype& record = data.m_TreeDatabase.GetRuntimePrototypes()[0];
    EXPECT_EQ(TreeRuntimePrototype::kLODGroupTree, record.kind);
    EXPECT_EQ(&group, record.lodGroup.Get());
    EXPECT_EQ(far.QueryComponent<Renderer>()->GetInstanceID(), record.billboardRenderer.GetInstanceID());
    // The group's bounds are its renderers' in its space (the billboard
    // without an asset has none), not its size around the reference point.
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), record.bounds.m_Center);
    EXPECT_FLOAT_EQ(2.0f, record.treeHeight);
    // The box reaches 1 along both x and z, so the same 1.9 factor gives 1.9.
    EXPECT_FLOAT_EQ(1.9f * 1.0f, record.treeWidth);
}

TEST_F(TreeTest, InstancesOfMissingPrototypesAreRemovedAndReportedOnce)
{
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    data.m_TreeDatabase.m_TreePrototypes.resize(3);
    std::vector<TreeInstance> trees(5);
    // With three prototypes the valid indices are 0 to 2. Index 5 appears twice to show that a
    // missing prototype is reported once, not once per instance.
    const int indices[5] = {5, 0, 5, 7, 2};
    for (int i = 0; i < 5; ++i)
        trees[size_t(i)].index = indices[i];
    // Instance 1 is valid but lies outside the terrain's 0 to 1 range. Validation clamps each
    // coordinate, so 1.2 becomes 1, -0.1 becomes 0 and 0.5 stays.
    trees[1].position = Vector3f(1.2f, -0.1f, 0.5f);
    data.m_TreeDatabase.m_TreeInstances = trees;
    TerrainReportCapture capture;
    data.m_TreeDatabase.ValidateTreeInstances();
    ASSERT_EQ(2u, TerrainReportCapture::Messages().size());
    EXPECT_NE(std::string::npos, TerrainReportCapture::Messages()[0].find("Tree removed: invalid prototype 5"));
    EXPECT_NE(std::string::npos, TerrainReportCapture::Messages()[1].find("Tree removed: invalid prototype 7"));
    ASSERT_EQ(2u, data.m_TreeDatabase.m_TreeInstances.size());
    // The survivors keep their relative order, index 0 before index 2.
    EXPECT_EQ(0, data.m_TreeDatabase.m_TreeInstances[0].index);
    EXPECT_EQ(2, data.m_TreeDatabase.m_TreeInstances[1].index);
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.5f), data.m_TreeDatabase.m_TreeInstances[0].position);
}

// Without a wind asset the tree hands the wind zones' force to its renderer,
// turned into the renderer's own space.
TEST_F(TreeTest, LegacyWindIsTheZonesForceInLocalSpace)
{
    Shader* plain = NewShader(R"(Shader "Test/PlainTree" { SubShader { Pass { } } })");
    Material* bark = Keep(Material::CreateMaterial(plain, 0));
    GameObject& tree = MeshTree("Birch", Box(Vector3f(-1, 0, -1), Vector3f(1, 2, 1)), {bark});
    AddComponentsByName(tree, "Tree", nullptr);
    // Turned a quarter about y: the world's +z is its local -x.
    static_cast<Transform*>(tree.GetTransform())->SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 1.5707964f, 0.0f)));
    const int wind = FastPropertyName::FindOrCreate("_Wind");
    MeshRenderer& renderer = *tree.QueryComponent<MeshRenderer>();
    // No wind zone exists yet. The _Wind property must still be written, as a zero vector.
    tree.SendMessage(kOnWillRenderObject);
    const float* still = renderer.GetCustomProperties().FindVector(wind);
    ASSERT_NE(nullptr, still);
    EXPECT_EQ(0.0f, still[0] * still[0] + still[1] * still[1] + still[2] * still[2] + still[3] * still[3]);

    GameObject& zoneObject = Make("Wind", Vector3f(), "WindZone");
    WindZone& zone = *zoneObject.QueryComponent<WindZone>();
    // With pulse and turbulence at zero the wind is steady, so the force computed further down can
    // be compared with the one the tree already stored.
    zone.m_WindMain = 2.0f;
    zone.m_WindPulseMagnitude = 0.0f;
    zone.m_WindTurbulence = 0.0f;
    tree.SendMessage(kOnWillRenderObject);
    const float* blowing = renderer.GetCustomProperties().FindVector(wind);
    ASSERT_NE(nullptr, blowing);
    const Vector4f world = ComputeTotalWind(renderer.GetWorldAABB());
    // Guards the next check, which would pass trivially if both sides were near zero.
    ASSERT_GT(std::fabs(world.z), 0.1f);
    EXPECT_NEAR(-world.z, blowing[0], 1e-4f);
    EXPECT_NEAR(0.0f, blowing[2], 1e-4f);
    // The fourth component is not part of the direction, so it passes through the rotation
    // unchanged.
    EXPECT_FLOAT_EQ(world.w, blowing[3]);
    EXPECT_NE(0u, renderer.GetCustomPropertiesHash());
    EXPECT_TRUE(renderer.CanBatch());
}

// Mesh trees within the tree distance of the camera are drawn as meshes;
// those beyond it and those of broken prototypes are not.
TEST_F(TreeTest, MeshTreesAreDrawnWithinTheTreeDistance)
{
    // The terrain is (17 - 1) * 10 = 160 metres wide, which turns the normalised x positions 0.1,
    // 0.5 and 0.95 into 16, 80 and 152.
    TerrainData& data = Data(17, Vector3f(10.0f, 10.0f, 10.0f));
    Shader* plain = NewShader(R"(Shader "Test/PlainTree" { SubShader { Pass { } } })");
    GameObject& prefab = MeshTree("Tree", Box(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), {Keep(Material::CreateMaterial(plain, 0))});
    GameObject& empty = Make("Empty", Vector3f());
    empty.SetIsPersistent(true);
    data.m_TreeDatabase.m_TreePrototypes.resize(2);
    data.m_TreeDatabase.m_TreePrototypes[0].prefab = &prefab;
    data.m_TreeDatabase.m_TreePrototypes[1].prefab = &empty;
    for (float x : {0.1f, 0.5f, 0.95f})
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0.0f, 0.0f);
        data.m_TreeDatabase.m_TreeInstances.push_back(tree);
    }
    TreeInstance broken;
    broken.index = 1;
    data.m_TreeDatabase.m_TreeInstances.push_back(broken);
    {
        // Takes in the message that the empty prefab causes during the refresh.
        TerrainReportCapture capture;
        data.m_TreeDatabase.RefreshPrototypes();
    }
    Camera& camera = *Make("Eye", Vector3f(0.0f, 5.0f, 0.0f), "Camera").QueryComponent<Camera>();
    // The override is static and outlives this test, so it is set back to -1 at the end.
    TreeRenderer::SetAtlasSupportOverride(0);
    {
        TreeRenderer trees(&data, Vector3f(0.0f, 0.0f, 0.0f));
        // Instances at x = 16, 80 and 152 metres; without billboards the
        // billboard distance is the limit.
        trees.Render(&camera, {}, 0, 500.0f, 100.0f, 5.0f);
        // With a limit of 100 the trees at 16 and 80 pass, and the one at 152 does not. The
        // instance of the broken prototype is near the camera but is not counted.
        EXPECT_EQ(2u, trees.GetMeshList().size());
        std::vector<RendererNode> nodes;
        std::vector<AABB> bounds;
        trees.CollectRenderNodes(nodes, bounds);
        ASSERT_EQ(2u, nodes.size());
        EXPECT_EQ(trees.GetMeshTreeRenderer(0), nodes[0].renderer);
        // A limit of 10 excludes even the nearest tree, at 16, and the list from the previous call
        // must not linger.
        trees.Render(&camera, {}, 0, 500.0f, 10.0f, 5.0f);
        EXPECT_TRUE(trees.GetMeshList().empty());
        // The stored distance is squared, 256, and ignores height: the camera's y of 5 would
        // otherwise add 25.
        EXPECT_NEAR(16.0f * 16.0f, data.m_TreeDatabase.m_TreeInstances[0].temporaryDistance, 1e-3f);
    }
    TreeRenderer::SetAtlasSupportOverride(-1);
    camera.GetIntermediateRenderers().Clear();
}
} // namespace TreeTestsFile

namespace TreeTestsFile
{
// Two levels of one tree share its wind asset: the first level's tree owns
// the wind and updates it once per time value; the other level takes the
// owner's values.
TEST_F(TreeTest, TheLevelsOfATreeShareTheWindOfItsFirstMeshLevel)
{
    Shader* windy = NewShader(R"(Shader "Test/WindyLevels" { Properties { _WindQuality ("Q", Float) = 1 } SubShader { Pass { } } })");
    Material* bark = Keep(Material::CreateMaterial(windy, 0));
    bark->SetFloat(FastPropertyName::FindOrCreate("_WindQuality"), 1.0f);
    Object* asset = Keep(Object::Produce(ClassID::TreeWindAsset));
    asset->AwakeAfterLoad(kAwakeDefault);
    PPtr<TreeWindAsset> wind;
    wind.SetInstanceID(asset->GetInstanceID());
    Mesh* mesh = Box(Vector3f(-1, 0, -1), Vector3f(1, 4, 1));
    GameObject& group = Make("Elm", Vector3f(), "LODGroup");
    GameObject& near = MeshTree("Near", mesh, {bark});
    GameObject& far = MeshTree("Far", mesh, {bark});
    std::vector<LOD> lods(2);
    lods[0].renderers.push_back(LODRenderer{PPtr<Renderer>(near.QueryComponent<Renderer>())});
    lods[1].renderers.push_back(LODRenderer{PPtr<Renderer>(far.QueryComponent<Renderer>())});
    group.QueryComponent<LODGroup>()->SetLODs(lods);
    for (GameObject* level : {&near, &far})
    {
        AddComponentsByName(*level, "Tree", nullptr);
        level->QueryComponent<Tree>()->SetTreeWindAsset(wind);
        // Ties the level's renderer to the group, through which a level's tree can reach the first
        // level.
        level->QueryComponent<Renderer>()->SetLODGroup(group.QueryComponent<LODGroup>());
    }
    // A steady directional wind gives the asset's wind a strength.
    Make("Wind", Vector3f(), "WindZone");
    // Only the far level is told it will render, yet the near level's tree must be the one whose
    // wind time advances. The far tree's time stays at -1, the value of a tree that has not
    // updated any wind.
    far.SendMessage(kOnWillRenderObject);
    Tree& owner = *near.QueryComponent<Tree>();
    Tree& other = *far.QueryComponent<Tree>();
    EXPECT_NE(-1.0f, owner.GetLastWindTime());
    EXPECT_EQ(-1.0f, other.GetLastWindTime());
    const PropertyBlock* ownerBlock = near.QueryComponent<Renderer>()->GetCustomPropertiesIfAny();
    const PropertyBlock* otherBlock = far.QueryComponent<Renderer>()->GetCustomPropertiesIfAny();
    ASSERT_TRUE(ownerBlock != nullptr && otherBlock != nullptr);
    const int enabled = FastPropertyName::FindOrCreate("_WindEnabled");
    ASSERT_NE(nullptr, ownerBlock->FindFloat(enabled));
    EXPECT_EQ(*ownerBlock->FindFloat(enabled), *otherBlock->FindFloat(enabled));
    // Equal hashes show that the far level received the owner's whole set of wind values, not just
    // _WindEnabled.
    EXPECT_EQ(ownerBlock->GetHash(), otherBlock->GetHash());
    // A material without wind quality turns the renderer's wind off.
    bark->SetFloat(FastPropertyName::FindOrCreate("_WindQuality"), 0.0f);
    // Both levels use this material, but only the near one is sent the message. Its wind time
    // returns to -1 and its property block is removed altogether, rather than being left with
    // zeros.
    near.SendMessage(kOnWillRenderObject);
    EXPECT_EQ(-1.0f, owner.GetLastWindTime());
    EXPECT_EQ(nullptr, near.QueryComponent<Renderer>()->GetCustomPropertiesIfAny());
}
} // namespace TreeTestsFile

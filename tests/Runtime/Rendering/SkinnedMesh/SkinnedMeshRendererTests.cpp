/*
 * Skins a small two-bone strip and checks the result three ways: as floats read back from the
 * output vertex buffer, as pixels of a rendered frame, and through the renderer's own state. The
 * fixture swaps its own player settings into the manager context, so a test can switch between CPU
 * and GPU skinning. A test builds the strip, hangs a renderer and bones on it, then skins through
 * PrepareSkin, SkinImmediately or UpdateAllSkinnedMeshes. A CPU skin leaves a write open on the
 * output buffer, which has to end before that buffer is read back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ClassRegistry.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Core/Utilities/Checksum.h"
#include "Runtime/Device/GfxDevice/GLES/BuffersGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"
#include "tests/Support/SkinnedStrip.h"

using Velko::Material;

namespace
{
// The skinned strip (tests/Support/SkinnedStrip.h); the bones are game
// objects of their own at the origin and at y = 1.
class SkinnedMeshRendererTest : public ForwardDrawTest
{
protected:
    void SetUp() override
    {
        ForwardDrawTest::SetUp();
        // The current settings are remembered before the context is overwritten, since TearDown
        // has to put the same pointer back.
        m_SavedSettings = GetManagerFromContext(ManagerContext::kPlayerSettings);
        m_Settings = static_cast<PlayerSettings*>(Object::Produce(ClassID::PlayerSettings));
        m_Assets.push_back(m_Settings);
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
    }
    void TearDown() override
    {
        // The context is restored before the base teardown, so that teardown no longer finds this
        // test's settings through the context.
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_SavedSettings);
        ForwardDrawTest::TearDown();
    }

    // Produces a mesh, fills it and registers it at the front of m_Assets, ahead of the settings
    // that SetUp appended. The returned reference stays valid when the vector grows, because the
    // vector holds pointers.
    Mesh& MakeStrip(bool withBones)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        m_Assets.insert(m_Assets.begin(), mesh);
        FillSkinnedStrip(*mesh, withBones);
        return *mesh;
    }

    // Builds a game object whose renderer is ready to skin: one material slot, quality, bones,
    // then the mesh, and last a flush of the pending renderer updates. A null material puts
    // instance ID 0 in the slot. Without bones, m_Bones is left as it was, so a test may touch it
    // only after a call with bones.
    SkinnedMeshRenderer& MakeSkinned(Mesh& mesh, Material* material, bool withBones)
    {
        GameObject& gameObject = MakeGameObject("skinned");
        AddComponentsByName(gameObject, "SkinnedMeshRenderer", nullptr);
        SkinnedMeshRenderer& renderer = *gameObject.QueryComponent<SkinnedMeshRenderer>();
        // The slot count is set first so that index 0 exists when the material is assigned.
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(material != nullptr ? material->GetInstanceID() : 0, 0);
        renderer.SetQuality(4);
        if (withBones)
        {
            std::vector<PPtr<Transform>> bones;
            for (int i = 0; i < 2; ++i)
            {
                GameObject& bone = MakeGameObject(i == 0 ? "bone0" : "bone1");
                Transform* transform = static_cast<Transform*>(bone.GetTransform());
                // Bone i stands at y = i, so bone 1 is the pivot (0, 1) that the bend tests turn
                // about.
                transform->SetPosition(Vector3f(0.0f, float(i), 0.0f));
                bones.emplace_back(transform);
                m_Bones[i] = transform;
            }
            renderer.SetBones(bones);
        }
        renderer.SetMesh(PPtr<Mesh>(&mesh));
        ProcessPendingRendererUpdates();
        return renderer;
    }

    // Plain white, so a covered pixel stands out clearly against the black background that the
    // bend test sets.
    Material* SolidMaterial()
    {
        return MakeMaterial(MakeShader(SolidColorShaderText("Test/Solid", "Geometry", false).c_str()), ColorRGBAf(1, 1, 1, 1));
    }

    // Projects a world point on the plane z = 0 to the screen, truncates to a whole pixel and
    // tests its first channel against half brightness. The camera must be the one that rendered
    // the frame, unmoved since.
    bool Lit(const std::vector<uint8_t>& frame, const Camera& camera, float x, float y)
    {
        const Vector3f screen = camera.WorldToScreenPoint(Vector3f(x, y, 0.0f));
        return PixelAt(frame, int(screen.x), int(screen.y))[0] > 128;
    }

    // Copies the skinned vertices back from the GLES buffer. The result has the requested length
    // even when there is no buffer or the map fails; it then holds -99 throughout, which no
    // expectation here accepts. Callers end a pending CPU write first. The cast needs the GLES
    // device to be the active one.
    std::vector<float> ReadOutput(SkinnedMeshRenderer& renderer, int floats)
    {
        std::vector<float> out(size_t(floats), -99.0f);
        VertexBuffer* buffer = renderer.GetOutputVertexBuffer();
        DataBufferGLES* data = buffer != nullptr ? static_cast<VertexBufferGLES*>(buffer)->GetDataBuffer() : nullptr;
        if (data == nullptr)
            return out;
        if (const void* mapped = data->Map(0, floats * 4, GL_MAP_READ_BIT))
            std::memcpy(out.data(), mapped, out.size() * 4);
        data->Unmap();
        return out;
    }

    PlayerSettings* m_Settings = nullptr;
    Object* m_SavedSettings = nullptr;
    // Filled by the last MakeSkinned call that asked for bones.
    Transform* m_Bones[2] = {};
};

// Bone 1 turns a quarter about z: the top row folds over to the left. The
// same vertices come from the CPU and from transform feedback, and the frame
// shows the fold.
TEST_F(SkinnedMeshRendererTest, ATwoBoneBendDrawsTheSameFromTheCPUAndTheGPU)
{
    Camera& camera = MakeCamera(Vector3f(0, 1, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Mesh& mesh = MakeStrip(true);
    SkinnedMeshRenderer& renderer = MakeSkinned(mesh, SolidMaterial(), true);
    // 24 bytes are six floats: position, then normal. The fixed offsets below (vertex * 6 +
    // component) depend on this layout.
    ASSERT_EQ(mesh.GetVertexData().GetStream(0).stride, 24u);

    std::vector<uint8_t> frame = RenderFrame();
    // Upright, the strip spans x -0.5 to 0.5 and y 0 to 2, so the first point lies on it and the
    // second lies to its left. After the bend the two swap.
    EXPECT_TRUE(Lit(frame, camera, 0.0f, 1.75f));
    EXPECT_FALSE(Lit(frame, camera, -0.9f, 1.0f));
    EXPECT_TRUE(renderer.IsOnSkinnedList());

    // Half of 90 degrees has sine and cosine sqrt(0.5), so this is a quarter turn about z, taking
    // +x to +y.
    m_Bones[1]->SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
    std::vector<float> results[2];
    // The flag doubles as the index into results: 0 holds the CPU pass, 1 the GPU pass.
    for (bool gpu : {false, true})
    {
        SCOPED_TRACE(gpu);
        m_Settings->SetGPUSkinning(gpu);
        // The GPU is allowed in both passes, so the player setting alone decides the path. This
        // info is made just to inspect the choice and is destroyed unused; the skinning itself
        // happens in UpdateAllSkinnedMeshes.
        SkinMeshInfo* skin = renderer.PrepareSkin(kSkinAllowGPU | kSkinKeepOutputBuffer);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->gpuSkinning, gpu);
        DestroySkinMeshInfo(skin);
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
        EXPECT_EQ(renderer.GetPendingWriteHandle() != 0, !gpu) << "a CPU skin writes until the draw";
        // Ends the CPU write so that ReadOutput can map the buffer. In the GPU pass the handle is
        // already 0.
        renderer.ReleasePendingWrite();
        results[gpu] = ReadOutput(renderer, 6 * 6);
        // Top left (-0.5, 2) turns about (0, 1) to (-1, 0.5); its normal stays.
        EXPECT_NEAR(results[gpu][4 * 6 + 0], -1.0f, 1e-4f);
        EXPECT_NEAR(results[gpu][4 * 6 + 1], 0.5f, 1e-4f);
        // Component 5 is the normal's z, which a turn about z leaves alone.
        EXPECT_NEAR(results[gpu][4 * 6 + 5], -1.0f, 1e-4f);
        // The middle row moves halfway: (0.5, 1) blends (0.5, 1) and (0, 1.5).
        EXPECT_NEAR(results[gpu][3 * 6 + 0], 0.25f, 1e-4f);
        EXPECT_NEAR(results[gpu][3 * 6 + 1], 1.25f, 1e-4f);
        frame = RenderFrame();
        EXPECT_FALSE(Lit(frame, camera, 0.0f, 1.75f));
        EXPECT_TRUE(Lit(frame, camera, -0.9f, 1.0f));
    }
    // Compares all 36 floats, so vertices not checked by hand above must agree as well.
    for (size_t i = 0; i < results[0].size(); ++i)
        EXPECT_NEAR(results[0][i], results[1][i], 1e-4f) << "float " << i;
}

// A blend shape at half its full weight moves its vertices half the way, with
// bones and without; weights past the channels are refused.
TEST_F(SkinnedMeshRendererTest, ABlendShapeAtHalfWeightMovesHalfway)
{
    for (bool withBones : {false, true})
    {
        SCOPED_TRACE(withBones);
        Mesh& mesh = MakeStrip(withBones);
        SkinnedMeshRenderer& renderer = MakeSkinned(mesh, SolidMaterial(), withBones);
        ASSERT_EQ(renderer.GetBlendShapeCount(), 1u);
        EXPECT_EQ(renderer.GetBlendShapeWeight(0), 0.0f);
        // The full weight is 100, so 50 is half.
        renderer.SetBlendShapeWeight(0, 50.0f);
        EXPECT_EQ(renderer.GetBlendShapeWeights().size(), 1u);
        EXPECT_EQ(renderer.GetBlendShapeWeight(0), 50.0f);
        const char kOutOfBounds[] = "Array index (1) is out of bounds (size=1)";
        // The count is taken first because the loop runs twice and the message from the first pass
        // is still in the capture.
        const int before = m_Capture.Count(kOutOfBounds);
        renderer.SetBlendShapeWeight(1, 10.0f);
        EXPECT_EQ(m_Capture.Count(kOutOfBounds), before + 1);
        EXPECT_EQ(renderer.GetBlendShapeWeight(1), 0.0f);

        m_Settings->SetGPUSkinning(true);
        ASSERT_TRUE(renderer.SkinImmediately());
        renderer.ReleasePendingWrite();
        // The stride comes from the mesh, in floats, so the offsets below hold for the strip with
        // bones and without.
        const int stride = int(mesh.GetVertexData().GetStream(0).stride) / 4;
        const std::vector<float> out = ReadOutput(renderer, 6 * stride);
        // The shape lifts the top row by 2, so half of it takes vertex 5 from y = 2 to y = 3. The
        // next two checks show that x stays and that the bottom row does not move.
        EXPECT_NEAR(out[size_t(5 * stride + 1)], 3.0f, 1e-4f);
        EXPECT_NEAR(out[size_t(4 * stride + 0)], -0.5f, 1e-4f);
        EXPECT_NEAR(out[size_t(1 * stride + 1)], 0.0f, 1e-4f);
    }
}
} // namespace

namespace
{
// Curves name a channel; paths name an index into the weights.
TEST_F(SkinnedMeshRendererTest, TheBlendShapeBindingFindsChannelsByName)
{
    Mesh& mesh = MakeStrip(false);
    SkinnedMeshRenderer& renderer = MakeSkinned(mesh, nullptr, false);
    const BlendShapeAnimationBinding& binding = GetBlendShapeAnimationBinding();
    AnimationGenericBinding generic;
    // The attribute must carry the blendShape prefix and the flag must be false; the two refused
    // calls break one condition each.
    EXPECT_FALSE(binding.GenerateBinding("blendShape.lift", true, generic));
    EXPECT_FALSE(binding.GenerateBinding("m_Lift", false, generic));
    ASSERT_TRUE(binding.GenerateBinding("blendShape.lift", false, generic));
    AnimationBoundCurve bound;
    // The mesh's channel has no name hash yet: nothing binds.
    EXPECT_EQ(binding.BindValue(renderer, generic, bound), kAnimationBindFailed);

    // The shapes are edited in a copy, which takes effect through SetBlendShapes.
    BlendShapeData shapes = mesh.GetBlendShapes();
    MeshBlendShapeChannel other = shapes.channels[0];
    other.name = "squash";
    // The new channel goes in front, so "lift" moves from index 0 to 1. A binding that simply took
    // the first channel would then fail the check on boundValue.
    shapes.channels.insert(shapes.channels.begin(), other);
    // fullWeights runs parallel to channels, so it needs an entry at the same place.
    shapes.fullWeights.insert(shapes.fullWeights.begin(), 100.0f);
    for (MeshBlendShapeChannel& channel : shapes.channels)
        channel.nameHash = StandardCRC32(channel.name.data(), channel.name.size());
    mesh.SetBlendShapes(shapes);
    // The renderer has to pick up the changed mesh before its channels can be bound.
    renderer.UpdateCachedMesh();
    ASSERT_EQ(binding.BindValue(renderer, generic, bound), kAnimationBindFloatValue);
    EXPECT_EQ(bound.boundValue, 1u);
    // The target is filled in by hand before a value is written or read through the bound curve.
    bound.target = &renderer;
    // Setting a weight past the array grows it to the channel count.
    binding.SetFloatValue(bound, 25.0f);
    EXPECT_EQ(renderer.GetBlendShapeWeights().size(), 2u);
    EXPECT_EQ(binding.GetFloatValue(bound), 25.0f);

    EXPECT_EQ(binding.AttributeToPropertyPath(1), "m_BlendShapeWeights.Array.data[1]");
    EXPECT_EQ(binding.PropertyPathToAttribute(&renderer, "m_BlendShapeWeights.Array.data[1]"), "blendShape.lift");
    // With two channels, index 2 is one past the end and -1 lies before the start, so neither
    // names a channel. The last check passes a mesh where a renderer is expected.
    EXPECT_EQ(binding.PropertyPathToAttribute(&renderer, "m_BlendShapeWeights.Array.data[2]"), "");
    EXPECT_EQ(binding.PropertyPathToAttribute(&renderer, "m_BlendShapeWeights.Array.data[-1]"), "");
    EXPECT_EQ(binding.PropertyPathToAttribute(&mesh, "m_BlendShapeWeights.Array.data[0]"), "");
}
} // namespace

namespace
{
// Bounds come from the bones once and are kept while the bones move; with
// updates when off screen they follow the bones. A bone's box holds its
// vertices at every blend shape too: bone 1's reaches up to the lifted top row.
TEST_F(SkinnedMeshRendererTest, BoundsComeFromTheBones)
{
    Mesh& mesh = MakeStrip(true);
    SkinnedMeshRenderer& renderer = MakeSkinned(mesh, nullptr, true);
    AABB world = renderer.GetWorldAABB();
    EXPECT_FALSE(renderer.IsBoundsDirty());
    // The box runs from y = 0 to y = 4: the rest pose ends at 2 and the full lift adds 2 more.
    EXPECT_NEAR(world.m_Center.y, 2.0f, 1e-5f);
    EXPECT_NEAR(world.m_Extent.x, 0.5f, 1e-5f);
    EXPECT_NEAR(world.m_Extent.y, 2.0f, 1e-5f);

    // Bone 1 turns a quarter about z: its box (y 1 to 4) folds to x -3 to 0.
    m_Bones[1]->SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
    renderer.TransformChanged();
    world = renderer.GetWorldAABB();
    EXPECT_NEAR(world.m_Center.y, 2.0f, 1e-5f) << "the cached bounds stay";
    renderer.SetUpdateWhenOffscreen(true);
    world = renderer.GetWorldAABB();
    // Bone 0's box (x -0.5 to 0.5, y 0 to 1) joins bone 1's folded one (x -3 to 0, y 0.5 to 1.5).
    // Together they span x -3 to 0.5, which gives centre -1.25 and extent 1.75, and y 0 to 1.5,
    // which gives 0.75 for both.
    EXPECT_NEAR(world.m_Center.x, -1.25f, 1e-5f);
    EXPECT_NEAR(world.m_Extent.x, 1.75f, 1e-5f);
    EXPECT_NEAR(world.m_Center.y, 0.75f, 1e-5f);
    EXPECT_NEAR(world.m_Extent.y, 0.75f, 1e-5f);
}
} // namespace

namespace
{
// The observer is a plain function pointer that carries no context, so the mesh to watch and the
// recorded count live in globals.
Mesh* s_WatchedMesh = nullptr;
size_t s_UsersWhenHandedOver = 0;

void RecordWatchedMeshUsers(uint32_t, uint32_t)
{
    s_UsersWhenHandedOver = s_WatchedMesh->GetUserList().GetCount();
}

// Unloading deletes a batch on the deleter thread once it is handed over, while
// the main thread goes on using what stays: by then no renderer going may still
// be linked into a mesh's users (a destructor unlinking there raced the main
// thread and corrupted the list).
TEST_F(SkinnedMeshRendererTest, UnloadedRenderersLeaveTheirMeshsUsersBeforeTheBatchIsHandedOver)
{
    Mesh& mesh = MakeStrip(true);
    for (const char* kind : {"MeshRenderer", "SkinnedMeshRenderer"})
    {
        const bool skinned = std::strcmp(kind, "SkinnedMeshRenderer") == 0;
        // A MeshRenderer gets its mesh through a MeshFilter beside it, while a skinned one holds
        // the mesh itself. The name lists end with nullptr.
        GameObject* gameObject = skinned ? CreateGameObjectWithComponents("unloaded", "Transform", kind, nullptr)
                                         : CreateGameObjectWithComponents("unloaded", "Transform", "MeshFilter", kind, nullptr);
        if (skinned)
            gameObject->QueryComponent<SkinnedMeshRenderer>()->SetMesh(PPtr<Mesh>(&mesh));
        else
            gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(&mesh));
        ASSERT_EQ(mesh.GetUserList().GetCount(), 1u) << kind;

        // The batch names the game object and its components, with IDs gathered while the objects
        // still exist.
        std::vector<int32_t> unloaded{gameObject->GetInstanceID()};
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            unloaded.push_back(gameObject->GetComponentAtIndex(i).GetInstanceID());
        s_WatchedMesh = &mesh;
        // 99 is a marker: if the observer were not called, the value would stay and the check for
        // 0 would fail.
        s_UsersWhenHandedOver = 99;
        SetDeleteBatchObserver(&RecordWatchedMeshUsers);
        DeleteObjectsByInstanceID(unloaded.data(), unloaded.size());
        // Removed at once, so later deletions do not reach the observer with a pointer to a mesh
        // that may be gone.
        SetDeleteBatchObserver(nullptr);
        EXPECT_EQ(s_UsersWhenHandedOver, 0u) << kind;
        EXPECT_EQ(mesh.GetUserList().GetCount(), 0u) << kind;
    }
}
} // namespace

namespace
{
// Blend shapes count up to the last one with weight above 0.0001.
TEST_F(SkinnedMeshRendererTest, TheActiveBlendShapesEndAtTheLastWeightedOne)
{
    Mesh& mesh = MakeStrip(true);
    BlendShapeData shapes = mesh.GetBlendShapes();
    // Copies of channel 0, with matching full weights, bring the mesh to five channels.
    while (shapes.channels.size() < 5)
    {
        shapes.channels.push_back(shapes.channels[0]);
        shapes.fullWeights.push_back(shapes.fullWeights[0]);
    }
    mesh.SetBlendShapes(shapes);
    SkinnedMeshRenderer& renderer = MakeSkinned(mesh, nullptr, true);
    ASSERT_EQ(renderer.GetBlendShapeCount(), 5u);
    struct Case
    {
        std::vector<float> weights;
        int active;
    };
    // In the first case index 2 is the last weight above the limit, so the count is 3, including
    // the zeros before it. In the second, 0.0001 equals the limit without exceeding it, so nothing
    // counts. In the third, the last channel alone makes all five count.
    const Case cases[] = {{{0.0f, 0.0f, 0.5f, 0.0f, 0.00005f}, 3}, {{0.0001f, 0.0f, 0.0001f, 0.0f, 0.00005f}, 0}, {{0, 0, 0, 0, 1}, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.active);
        // All five weights are written for each case, so none carries over from the case before.
        for (uint32_t i = 0; i < 5; ++i)
            renderer.SetBlendShapeWeight(i, c.weights[i]);
        SkinMeshInfo* info = renderer.PrepareSkin(kSkinKeepOutputBuffer);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->blendShapeCount, c.active);
        EXPECT_EQ(info->blendWeights != nullptr, c.active > 0);
        EXPECT_EQ(info->boneCount, 2);
        DestroySkinMeshInfo(info);
    }
}

// Blended bones mark the transform as non-uniformly scaled; one bone does not.
TEST_F(SkinnedMeshRendererTest, BlendedBonesMarkTheTransformScaled)
{
    Mesh& mesh = MakeStrip(true);
    SkinnedMeshRenderer& renderer = MakeSkinned(mesh, nullptr, true);
    const std::pair<int, bool> cases[] = {{1, false}, {2, true}, {4, true}};
    for (const auto& [quality, marked] : cases)
    {
        SCOPED_TRACE(quality);
        renderer.SetQuality(quality);
        // The transform info is refreshed through this call after the quality has changed.
        renderer.TransformChanged();
        EXPECT_EQ((renderer.GetTransformInfo().transformType & 2u) != 0, marked);
    }
}

// A CPU skin of the frame writes until the renderer draws: the draw ends
// the write, and a renderer that goes away with one open ends it too.
TEST_F(SkinnedMeshRendererTest, TheDrawEndsTheFramesSkinWrite)
{
    Camera& camera = MakeCamera(Vector3f(0, 1, -5));
    camera.SetClearFlags(kClearSolidColor);
    Mesh& mesh = MakeStrip(true);
    SkinnedMeshRenderer& renderer = MakeSkinned(mesh, SolidMaterial(), true);
    m_Settings->SetGPUSkinning(false);
    // This frame comes first because the renderer must be on the skinned list before
    // UpdateAllSkinnedMeshes is asked to skin it.
    RenderFrame();
    ASSERT_TRUE(renderer.IsOnSkinnedList());
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    // The handle is copied out because the renderer's own goes back to 0 at the draw, and the
    // device is still asked about the old one afterwards.
    const uint32_t handle = renderer.GetPendingWriteHandle();
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(GetGfxDevice().IsSkinWriteLive(handle));
    RenderFrame();
    EXPECT_EQ(renderer.GetPendingWriteHandle(), 0u);
    EXPECT_FALSE(GetGfxDevice().IsSkinWriteLive(handle));

    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    const uint32_t open = renderer.GetPendingWriteHandle();
    ASSERT_NE(open, 0u);
    // The renderer reference dangles from here on, so the last check uses the copied handle and
    // the device.
    DestroyObjectWithChecks(&renderer, true);
    EXPECT_FALSE(GetGfxDevice().IsSkinWriteLive(open));
}
} // namespace

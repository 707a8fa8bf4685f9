/*
 * Checks how renderers added for one frame reach culling: a box goes into a camera's own list or
 * the scene-wide one, and the number of visible nodes shows which cameras see it. Culling leaves
 * both lists filled, while rendering empties the camera's own.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
std::unique_ptr<IntermediateRenderer> MakeOneFrameBox(const Vector3f& position, int layer = 0)
{
    auto renderer = std::make_unique<IntermediateRenderer>();
    Matrix4x4f matrix;
    matrix.SetTranslate(position);
    // The box is centred on the position and reaches 0.5 to each side, so one at z 5 spans 4.5 to
    // 5.5.
    renderer->Initialize(matrix, AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f)), 0, layer, 1, true);
    return renderer;
}

size_t CountVisible(Camera& camera)
{
    CullResults results;
    camera.Cull(results);
    return results.visibleNodes.size();
}
} // namespace

using IntermediateRendererTest = CameraTest;

TEST_F(IntermediateRendererTest, ACamerasOwnRenderersAreSeenByItAloneAndTheSceneListByAll)
{
    Camera& a = MakeCamera();
    Camera& b = MakeCamera();
    a.GetIntermediateRenderers().Add(MakeOneFrameBox(Vector3f(0, 0, 5)));
    EXPECT_EQ(CountVisible(a), 1u);
    EXPECT_EQ(CountVisible(b), 0u);

    GetSceneFrameRenderers().Add(MakeOneFrameBox(Vector3f(0, 0, 6)));
    // One from its own list, still there after the earlier cull, plus one from the scene's.
    EXPECT_EQ(CountVisible(a), 2u);
    EXPECT_EQ(CountVisible(b), 1u);
    GetSceneFrameRenderers().Clear(0);
    EXPECT_EQ(CountVisible(b), 0u);
}

TEST_F(IntermediateRendererTest, TheCamerasListIsEmptiedAfterItRenders)
{
    Camera& camera = MakeCamera();
    camera.GetIntermediateRenderers().Add(MakeOneFrameBox(Vector3f(0, 0, 5)));
    CullResults results;
    camera.Cull(results);
    camera.Render(results);
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 0);
}

TEST_F(IntermediateRendererTest, AnOutOfRangeLayerBecomesZeroAndTheRendererStartsVisible)
{
    auto renderer = MakeOneFrameBox(Vector3f(1, 2, 3), 40);
    EXPECT_EQ(renderer->GetLayer(), 0u);
    EXPECT_TRUE(renderer->IsVisible());
    EXPECT_FALSE(renderer->IsTransformInfoDirty());
    // The local box is centred on zero, so its world centre is the translation itself.
    EXPECT_EQ(renderer->GetWorldAABB().m_Center, Vector3f(1, 2, 3));
}

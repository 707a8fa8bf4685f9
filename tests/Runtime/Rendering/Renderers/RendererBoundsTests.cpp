/*
 * Checks the helpers that read a game object's bounds through its renderer, in world space and in
 * the object's own space. Both tests build their boxes with the camera fixture and compare centre
 * and extent through ExpectBox. The second test also pins the failure rule: a false result comes
 * with an output box set to zero.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/RendererBounds.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"

namespace RendererBoundsTestsFile
{
using RendererBoundsTest = CameraTest;

void ExpectBox(const AABB& box, const Vector3f& center, const Vector3f& extent)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(center[i], box.m_Center[i], 1e-5f) << "centre " << i;
        EXPECT_NEAR(extent[i], box.m_Extent[i], 1e-5f) << "extent " << i;
    }
}

TEST_F(RendererBoundsTest, BoundsInWorldAndObjectSpace)
{
    TestBoxRenderer& box = MakeBox("box", Vector3f(1, 2, 3));
    Transform& transform = *static_cast<Transform*>(box.GetGameObject().GetTransform());
    // Scaling x by 2 turns the half extent 0.5 into 1 in world space, while y and z keep 0.5.
    transform.SetLocalScale(Vector3f(2, 1, 1));
    AABB world, local;
    ASSERT_TRUE(GetRendererWorldAABBOfGameObject(box.GetGameObject(), world));
    ExpectBox(world, Vector3f(1, 2, 3), Vector3f(1, 0.5f, 0.5f));
    ExpectBox(GetRendererBounds(box.GetGameObject()), Vector3f(1, 2, 3), Vector3f(1, 0.5f, 0.5f));
    // The renderer's own box, back in the object's space: scale undone too.
    ASSERT_TRUE(GetRendererAABBOfGameObject(box.GetGameObject(), local));
    ExpectBox(local, Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
}

TEST_F(RendererBoundsTest, NoRendererOrAZeroBoxGivesFalseAndAZeroBox)
{
    GameObject& empty = MakeGameObject("empty");
    // Starts non-zero, so the zero box expected below can only come from the call writing it.
    AABB out(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    EXPECT_FALSE(GetRendererAABBOfGameObject(empty, out));
    ExpectBox(out, Vector3f::zero, Vector3f::zero);
    EXPECT_FALSE(GetRendererWorldAABBOfGameObject(empty, out));

    TestBoxRenderer& flat = MakeBox("flat", Vector3f(0, 0, 5));
    // The zero extent alone makes this box count as none: its centre is (1, 0, 0), yet the centre
    // that comes back is zero too.
    flat.SetLocalAABB(AABB(Vector3f(1, 0, 0), Vector3f::zero));
    out = AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    EXPECT_FALSE(GetRendererAABBOfGameObject(flat.GetGameObject(), out));
    ExpectBox(out, Vector3f::zero, Vector3f::zero);
    EXPECT_FALSE(GetRendererWorldAABBOfGameObject(flat.GetGameObject(), out));
}
} // namespace RendererBoundsTestsFile

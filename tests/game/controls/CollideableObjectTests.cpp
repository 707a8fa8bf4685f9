// The virtual controls' collider hit test: a screen point is inside when it
// lies between the screen points of the collider's bounds corners, as the
// camera that sees the collider's layer projects them.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Rendering/Camera.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace CollideableObjectTestsFile
{
bool Contains(TrellisBehaviour* control, float x, float y)
{
    Trellis::ScriptObject* instance = control->GetInstance();
    const Trellis::ScriptMethod* method = Trellis::GetObjectClass(instance)->FindOwnMethod("AABBContains", 2);
    EXPECT_NE(method, nullptr);
    void* args[] = {&x, &y};
    Trellis::ScriptObject* exception = nullptr;
    Trellis::ScriptObject* result = Trellis::Invoke(method, instance, args, &exception);
    EXPECT_EQ(exception, nullptr);
    return result != nullptr && *static_cast<bool*>(Trellis::Unbox(result));
}

void InitCollider(TrellisBehaviour* control, GameObject& object)
{
    Trellis::ScriptObject* instance = control->GetInstance();
    const Trellis::ScriptMethod* method = Trellis::GetObjectClass(instance)->FindOwnMethod("InitCollider", 1);
    ASSERT_NE(method, nullptr);
    void* args[] = {ScriptingWrapperFor(&object)};
    Trellis::ScriptObject* exception = nullptr;
    Trellis::Invoke(method, instance, args, &exception);
    EXPECT_EQ(exception, nullptr);
}

TEST(CollideableObject, APointIsInsideBetweenTheProjectedCornersOfItsCollider)
{
    GroundWorld ground;
    ScriptWorld& world = ground.world;
    // Cameras other tests left running would see the collider first.
    const int32_t others = VelkoEngine::Camera::allCamerasCount();
    auto* running = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Camera*>*>(
        Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Camera>(), others));
    VelkoEngine::Camera::GetAllCameras(running);
    const uint32_t keep = Trellis::NewPinnedHandle(running);
    for (int32_t i = 0; i < others; ++i)
        running->Data()[i]->set_enabled(false);
    struct Restore
    {
        Trellis::ScriptArrayOf<VelkoEngine::Camera*>* cameras;
        int32_t count;
        uint32_t handle;
        ~Restore()
        {
            for (int32_t i = 0; i < count; ++i)
                if (VelkoEngine::Object::op_Implicit(cameras->Data()[i]))
                    cameras->Data()[i]->set_enabled(true);
            Trellis::FreeHandle(handle);
        }
    } restore{running, others, keep};
    GameObject& eye = world.Make("Eye");
    AddComponentsByName(eye, "Camera", nullptr);
    ASSERT_NE(eye.QueryComponent<Camera>(), nullptr);
    static_cast<Transform*>(eye.GetTransform())->SetPosition(Vector3f(0.0f, 5.0f, -10.0f));
    GameObject& button = world.Make("Button");
    static_cast<Transform*>(button.GetTransform())->SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    AddComponentsByName(button, "BoxCollider", nullptr);
    button.QueryComponent<BoxCollider>()->SetSize(Vector3f(2.0f, 2.0f, 0.0f));
    TrellisBehaviour* control = world.AddScript(world.Make("Control"), "VCCollideableObject");
    ASSERT_NE(control, nullptr);
    ground.Run(0.05);

    EXPECT_FALSE(Contains(control, 0.0f, 0.0f)) << "no collider yet";
    InitCollider(control, button);
    auto* camera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(eye.QueryComponent<Camera>()));
    const VelkoEngine::Vector3 low = camera->WorldToScreenPoint(VelkoEngine::Vector3(-1.0f, 4.0f, 0.0f));
    const VelkoEngine::Vector3 high = camera->WorldToScreenPoint(VelkoEngine::Vector3(1.0f, 6.0f, 0.0f));
    ASSERT_LT(low.x, high.x);
    ASSERT_LT(low.y, high.y);
    const float midX = (low.x + high.x) * 0.5f, midY = (low.y + high.y) * 0.5f;
    EXPECT_TRUE(Contains(control, midX, midY));
    EXPECT_TRUE(Contains(control, low.x, low.y)) << "the edges count as inside";
    EXPECT_TRUE(Contains(control, high.x, high.y));
    EXPECT_FALSE(Contains(control, low.x - 1.0f, midY));
    EXPECT_FALSE(Contains(control, midX, high.y + 1.0f));

    // A collider no camera sees is hit nowhere.
    eye.QueryComponent<Camera>()->SetCullingMask(0);
    InitCollider(control, button);
    EXPECT_FALSE(Contains(control, midX, midY));
}
} // namespace CollideableObjectTestsFile

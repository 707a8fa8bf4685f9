// The gameplay camera's shake through the tween library, stepped by the
// script frames: the camera's rig moves about its place in world space and
// comes to rest exactly where it started.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/tween/Swoosh.h"
#include "tests/game/ScriptWorld.h"

namespace CameraShakeTestsFile
{
TEST(CameraShake, TheRigShakesInWorldSpaceAndComesToRestWhereItStarted)
{
    ScriptWorld world;
    // Tweens are kept in static state that outlives a test, so it is cleared here and again at the
    // end; a tween left over from elsewhere would spoil the empty check below.
    SwooshKit::Swoosh::ResetForTests();
    GameObject& rig = world.Make("001 - Camera");
    Transform& rigTransform = *static_cast<Transform*>(rig.GetTransform());
    rigTransform.SetPosition(Vector3f(2, 3, -10));
    GameObject& cam = world.Make("Gameplay Camera");
    static_cast<Transform*>(cam.GetTransform())->SetParent(&rigTransform);
    TrellisBehaviour* camera = world.AddScript(cam, "Smart2DCamera");
    ASSERT_NE(camera, nullptr);
    world.RunFrame(0.1);
    world.RunFrame(0.1);

    Trellis::ScriptObject* instance = camera->GetInstance();
    const Trellis::ScriptMethod* shake = Trellis::GetObjectClass(instance)->FindOwnMethod("Shake", 2);
    ASSERT_NE(shake, nullptr);
    VelkoEngine::Vector3 power(0.5f, 0.25f, 0.0f);
    float duration = 0.5f;
    // The invoker takes the arguments by address, in parameter order, so both locals must live
    // through the call.
    void* args[] = {&power, &duration};
    shake->GetInvoker()(shake, instance, args);

    bool moved = false;
    for (int i = 0; i < 4; ++i)
    {
        world.RunFrame(0.1);
        const Vector3f at = rigTransform.GetPosition();
        // One displaced frame is enough, as a shaken position may land on the start by chance. The
        // bounds are the power per axis; z has power 0 and must stay exactly -10.
        moved = moved || at.x != 2.0f || at.y != 3.0f;
        EXPECT_LE(std::fabs(at.x - 2.0f), 0.5f);
        EXPECT_LE(std::fabs(at.y - 3.0f), 0.25f);
        EXPECT_EQ(at.z, -10.0f);
    }
    EXPECT_TRUE(moved);
    // The first loop covers 0.4 s of the 0.5 s shake; these frames bring it to 0.8 s, past the
    // end.
    for (int i = 0; i < 4; ++i)
        world.RunFrame(0.1);
    const Vector3f rest = rigTransform.GetPosition();
    EXPECT_EQ(rest.x, 2.0f);
    EXPECT_EQ(rest.y, 3.0f);
    EXPECT_TRUE(SwooshKit::Swoosh::tweens().empty());
    SwooshKit::Swoosh::ResetForTests();
}
} // namespace CameraShakeTestsFile

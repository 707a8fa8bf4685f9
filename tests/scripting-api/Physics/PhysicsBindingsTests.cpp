#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "scripting-api/Physics/Physics.h"
#include "tests/scripting-api/Async/CoroutineTestSupport.h"
#include "tests/scripting-api/InternalCallTableChecks.h"

namespace PhysicsBindingsTestsFile
{

namespace
{
const char* const kPhysicsNullObject = "System.NullReferenceException";

TEST(PhysicsBindings, TooShortDirectionsHitNothingAndClearTheCollider)
{
    VelkoEngine::RaycastHit hit;
    hit.m_Collider = reinterpret_cast<ScriptingObjectPtr>(&hit);
    EXPECT_FALSE(VelkoEngine::Physics::Raycast(VelkoEngine::Vector3(0, 0, 0), VelkoEngine::Vector3(0, 0, 0), hit));
    EXPECT_EQ(hit.m_Collider, nullptr);
    EXPECT_FALSE(VelkoEngine::Physics::Raycast(VelkoEngine::Vector3(0, 0, 0), VelkoEngine::Vector3(0, 0, 1e-6f)));
    Trellis::ScriptArrayOf<VelkoEngine::RaycastHit>* all =
        VelkoEngine::Physics::RaycastAll(VelkoEngine::Vector3(0, 0, 0), VelkoEngine::Vector3(0, 0, 0));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(ScriptingArraySize(reinterpret_cast<ScriptingArrayPtr>(all)), 0);
}

TEST(PhysicsBindings, EveryCallIsRegisteredAndNullComponentsRaise)
{
    auto call = [](const char* signature) { return const_cast<void*>(Trellis::LookupInternalCall(signature)); };
    const char* const signatures[] = {
        "VelkoEngine.Physics::IgnoreLayerCollision(System.Int32,System.Int32,System.Boolean)",
        "VelkoEngine.Physics::IgnoreCollision(VelkoEngine.Collider,VelkoEngine.Collider,System.Boolean)",
        "VelkoEngine.Rigidbody::set_drag(System.Single)",
        "VelkoEngine.Collider::get_isTrigger()",
        "VelkoEngine.SphereCollider::set_radius(System.Single)",
        "VelkoEngine.CapsuleCollider::set_height(System.Single)",
        "VelkoEngine.CharacterController::get_isGrounded()",
        "VelkoEngine.CharacterController::get_collisionFlags()",
        "VelkoEngine.MeshCollider::get_sharedMesh()",
        "VelkoEngine.MeshCollider::set_convex(System.Boolean)",
    };
    for (const char* signature : signatures)
        EXPECT_NE(call(signature), nullptr) << signature;
    // Only the script side's internal calls: the overloads written over them add none.
    int count = 0;
    const InternalCallTable* tables = GetPhysicsInternalCallTables(count);
    ExpectOneRowPerCall(tables, count, 37);
    EXPECT_EQ(call("VelkoEngine.Physics::Raycast"), nullptr);

    struct Case
    {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"IgnoreCollision",
         []
         {
             RegisteredCall<void (*)(ScriptingObjectPtr, ScriptingObjectPtr, bool)>(
                 "VelkoEngine.Physics::IgnoreCollision(VelkoEngine.Collider,VelkoEngine.Collider,System.Boolean)")(nullptr, nullptr, true);
         }},
        {"Rigidbody velocity",
         []
         {
             RegisteredCall<void (*)(ScriptingObjectPtr, const Vector3f&)>(
                 "VelkoEngine.Rigidbody::INTERNAL_set_velocity(VelkoEngine.Vector3&)")(nullptr, Vector3f(1, 0, 0));
         }},
        {"Collider isTrigger", [] { RegisteredCall<bool (*)(ScriptingObjectPtr)>("VelkoEngine.Collider::get_isTrigger()")(nullptr); }},
        {"CharacterController Move",
         []
         {
             RegisteredCall<int32_t (*)(ScriptingObjectPtr, const Vector3f&)>(
                 "VelkoEngine.CharacterController::INTERNAL_CALL_Move("
                 "VelkoEngine.CharacterController,VelkoEngine.Vector3&)")(nullptr, Vector3f());
         }},
        {"MeshCollider convex",
         [] { RegisteredCall<void (*)(ScriptingObjectPtr, bool)>("VelkoEngine.MeshCollider::set_convex(System.Boolean)")(nullptr, true); }},
        {"MeshCollider sharedMesh",
         []
         {
             RegisteredCall<void (*)(ScriptingObjectPtr, ScriptingObjectPtr)>("VelkoEngine.MeshCollider::set_sharedMesh(VelkoEngine.Mesh)")(
                 nullptr, nullptr);
         }},
        {"a dead collider",
         []
         {
             // A wrapper of no engine object stands for one destroyed.
             VelkoEngine::BoxCollider* collider = Trellis::New<VelkoEngine::BoxCollider>();
             collider->set_size(VelkoEngine::Vector3(1, 1, 1));
         }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedBy(c.run), kPhysicsNullObject) << c.what;
}

// The property has no engine side: the method exists for scripts and does nothing.
TEST(PhysicsBindings, SmoothSphereCollisionsIsAMethodWithoutAnInternalCall)
{
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoEngine.MeshCollider::set_smoothSphereCollisions(System.Boolean)"), nullptr);
    EXPECT_NE(FindScriptingMethodByNames(kEngineImageName, "VelkoEngine", "MeshCollider", "set_smoothSphereCollisions"), nullptr);
}
} // namespace

} // namespace PhysicsBindingsTestsFile

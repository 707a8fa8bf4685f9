/*
 * Checks the physics script bindings at their edges: queries with a direction too short to use,
 * the lookup of internal calls by signature, and calls on null components. The tests call the
 * bindings directly, with no scene or colliders set up, so they cover refusals and registration
 * and no real hits. Signatures are plain strings, so a change to a method's name or parameter
 * types must be repeated in the table here.
 */
#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Physics/PhysicsBindings.h"
#include "tests/scripting-api/CoroutineTestSupport.h"

namespace PhysicsBindingsTestsFile {

namespace
{
const char* const kPhysicsNullObject = "System.NullReferenceException";

TEST(PhysicsBindings, TooShortDirectionsHitNothingAndClearTheCollider)
{
    VelkoEngine::RaycastHit hit;
    // A non-null marker that is compared but not followed as an object; without it the null check
    // below could not tell a cleared collider from one left alone.
    hit.m_Collider = reinterpret_cast<ScriptingObjectPtr>(&hit);
    EXPECT_FALSE(VelkoEngine::Physics::Raycast(VelkoEngine::Vector3(0, 0, 0), VelkoEngine::Vector3(0, 0, 0), hit));
    EXPECT_EQ(hit.m_Collider, nullptr);
    // The length here is 0.000001, not zero, so the refusal has to come from a minimum length and
    // not from a test for an exact zero vector.
    EXPECT_FALSE(VelkoEngine::Physics::Raycast(VelkoEngine::Vector3(0, 0, 0), VelkoEngine::Vector3(0, 0, 1e-6f)));
    Trellis::ScriptArrayOf<VelkoEngine::RaycastHit>* all =
        VelkoEngine::Physics::RaycastAll(VelkoEngine::Vector3(0, 0, 0), VelkoEngine::Vector3(0, 0, 0));
    // No hits means an array of length 0; scripts loop over the result, so null would break them.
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

    // Each run must raise by itself: what names the call in a failure, and run holds it back until
    // RaisedBy makes it.
    struct Case
    {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"IgnoreCollision", [] { PhysicsBindings::IgnoreCollision(nullptr, nullptr, true); }},
        {"Rigidbody velocity", [] { PhysicsBindings::Rigidbody_INTERNAL_set_velocity(nullptr, Vector3f(1, 0, 0)); }},
        {"Collider isTrigger", [] { PhysicsBindings::Collider_get_isTrigger(nullptr); }},
        {"CharacterController Move", [] { PhysicsBindings::CharacterController_INTERNAL_CALL_Move(nullptr, Vector3f()); }},
        {"MeshCollider convex", [] { PhysicsBindings::MeshCollider_set_convex(nullptr, true); }},
        {"MeshCollider sharedMesh", [] { PhysicsBindings::MeshCollider_set_sharedMesh(nullptr, nullptr); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedBy(c.run), kPhysicsNullObject) << c.what;
}

// The property has no engine side: the method exists for scripts and does nothing.
TEST(PhysicsBindings, SmoothSphereCollisionsIsAMethodWithoutAnInternalCall)
{
    // The two lookups belong together: the first shows that no native call answers to the
    // signature, the second that scripts still find the method on the class.
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoEngine.MeshCollider::set_smoothSphereCollisions(System.Boolean)"), nullptr);
    EXPECT_NE(FindScriptingMethodByNames(kEngineImageName, "VelkoEngine", "MeshCollider", "set_smoothSphereCollisions"), nullptr);
}
} // namespace

} // namespace PhysicsBindingsTestsFile

/*
 * Checks how an engine collision report becomes the Collision object a script receives, seen from
 * either side. Four array slots pose as two rigid bodies and two colliders, and a wrapper function
 * installed by the test turns an address into a numbered script object, so the result tells which
 * slot was picked. That function is shared state and is set back to null before the last checks.
 */
#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRegistration.h"
#include "scripting-api/Physics/CollisionConversion.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace CollisionConversionTestsFile {

namespace
{
using namespace VelkoEngine;

// Engine objects stand in as addresses; the wrapper function names them.
int s_Bodies[4];
::Object* Body(int index)
{
    // The address serves as an identity to be compared and is not read as an object.
    return reinterpret_cast<::Object*>(&s_Bodies[index]);
}

struct Tagged : Trellis::ScriptObject
{
    int32_t id;
};
const Trellis::ClassRegistrationOf<Tagged> s_Tagged("CollisionTests", "Tests", "Tagged", [](auto& c) { c.Field("id", &Tagged::id); });

ScriptingObjectPtr TaggedWrapper(::Object* object)
{
    Tagged* wrapper = Trellis::New<Tagged>();
    // The pointer difference counts in ints, so the address of s_Bodies[2] gives 2.
    wrapper->id = static_cast<int32_t>(reinterpret_cast<int*>(object) - s_Bodies);
    return wrapper;
}

int32_t WrapperID(ScriptingObjectPtr wrapper)
{
    // No slot has the index -1, so a missing wrapper is told from Body(0).
    return wrapper != nullptr ? static_cast<Tagged*>(wrapper)->id : -1;
}

TEST(CollisionConversion, FlippedAndPlainReportsMirrorEachOther)
{
    SetObjectWrapperFunction(&TaggedWrapper);
    CollisionReport report;
    report.rigidbodies[0] = Body(0);
    report.rigidbodies[1] = Body(1);
    report.colliders[0] = Body(2);
    report.colliders[1] = Body(3);
    report.relativeVelocity = Vector3{1, -2, 3};
    report.contacts.push_back({{-16, -18}, Vector3{4, 5, 6}, Vector3{0, 1, 0}});
    report.contacts.push_back({{-16, 0}, Vector3{7, 8, 9}, Vector3{1, 0, 0}});

    struct Case
    {
        bool flipped;
        int32_t body, collider;
        Vector3 velocity, firstNormal;
        int32_t firstThis, firstOther, secondThis, secondOther;
    };
    // A plain report picks index 1 of each pair, body 1 and collider 3; a flipped one picks index
    // 0, body 0 and collider 2. The velocity is negated in the plain case, the normals and the
    // order of the two collider IDs turn round in the flipped one.
    const Case cases[] = {
        {false, 1, 3, Vector3{-1, 2, -3}, Vector3{0, 1, 0}, -16, -18, -16, 0},
        {true, 0, 2, Vector3{1, -2, 3}, Vector3{0, -1, 0}, -18, -16, 0, -16},
    };
    for (const Case& c : cases)
    {
        report.flipped = c.flipped;
        Collision* collision = ConvertCollisionToScript(report);
        EXPECT_EQ(WrapperID(collision->m_Rigidbody), c.body);
        EXPECT_EQ(WrapperID(collision->m_Collider), c.collider);
        EXPECT_TRUE(collision->m_RelativeVelocity.Equals(Boxed(c.velocity)));
        ASSERT_EQ(collision->m_Contacts->Length(), 2u);
        const ContactPoint* points = collision->m_Contacts->Data();
        EXPECT_TRUE(points[0].m_Point.Equals(Boxed(Vector3{4, 5, 6})));
        EXPECT_TRUE(points[0].m_Normal.Equals(Boxed(c.firstNormal)));
        EXPECT_EQ(points[0].m_ThisColliderInstanceID, c.firstThis);
        EXPECT_EQ(points[0].m_OtherColliderInstanceID, c.firstOther);
        EXPECT_EQ(points[1].m_ThisColliderInstanceID, c.secondThis);
        EXPECT_EQ(points[1].m_OtherColliderInstanceID, c.secondOther);
    }

    // Without a wrapper function and without contacts.
    SetObjectWrapperFunction(nullptr);
    report.contacts.clear();
    Collision* bare = ConvertCollisionToScript(report);
    EXPECT_EQ(bare->m_Rigidbody, nullptr);
    EXPECT_EQ(bare->m_Contacts->Length(), 0u);
    // Pins the place of the contacts in the class's field order.
    EXPECT_EQ(Trellis::ClassOf<Collision>()->GetFields()[3]->GetName(), std::string("m_Contacts"));
}
} // namespace

} // namespace CollisionConversionTestsFile

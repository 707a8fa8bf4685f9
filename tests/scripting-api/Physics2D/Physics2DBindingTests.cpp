// The script face of 2D physics, called as a script calls it: the internal
// calls looked up by their registered names, and collision messages reaching
// a script method.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <box2d/b2_fixture.h>

#include "Platform/Trellis/TrellisInternalCalls.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Simulation/Physics2D/Physics2DSettings.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Physics2D/Physics2D.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"
#include "tests/scripting-api/Physics2D/Physics2DTestSettings.h"

namespace Physics2DBindingTestsFile
{

namespace ObjTests
{
// Made on first use and shared by the probes. It outlives a single test, which is why the fixture
// empties it in SetUp.
std::vector<std::string>& Collision2DLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

// A missing component becomes a word of its own, so that the log line shows it instead of the
// probe raising an error.
std::string NameOf(VelkoEngine::Component* component)
{
    return component != nullptr ? ScriptingStringToUTF8(component->gameObject()->name()) : "null";
}

// Logs what each 2D collision message carried: "<own object> <other
// collider's object> <contacts> <normal y sign> <relative velocity y sign>
// <the contact's own collider's object>".
struct collisionProbe2D : VelkoEngine::TrellisBehaviour
{
    // Found by the name registered below and run once for each object that receives the message.
    void OnCollisionEnter2D(VelkoEngine::Collision2D* collision)
    {
        // Keeps At(0) from being asked of an empty array, and leaves a line that cannot match the
        // expected ones.
        if (collision == nullptr || collision->contacts() == nullptr || collision->contacts()->Length() == 0)
        {
            Collision2DLog().push_back("empty");
            return;
        }
        // The sign is enough to tell whose side a vector is seen from, and it does not depend on
        // the exact speed at impact.
        auto sign = [](float v) { return v > 0.0f ? "+" : v < 0.0f ? "-" : "0"; };
        const VelkoEngine::ContactPoint2D& first = collision->contacts()->At(0);
        // The collision's collider() is the other side's, while the contact's otherCollider() is
        // the receiver's own. The crate's line thus reads "crate ground 2 + - crate": two
        // contacts, the normal up, the velocity down.
        Collision2DLog().push_back(NameOf(this) + " " + NameOf(collision->collider()) + " " + std::to_string(collision->contacts()->Length()) +
                                   " " + sign(first.normal().y) + " " + sign(collision->relativeVelocity().y) + " " +
                                   NameOf(first.otherCollider()));
    }
};

// The names given here are what the script world knows the class by, whatever C++ namespaces
// enclose it. AddScript in the collision test finds it by the class name, and the message by the
// method name.
const Trellis::ClassRegistrationOf<collisionProbe2D>
    s_CollisionProbe2D("ObjectBindingTests", "ObjTests", "collisionProbe2D",
                       [](auto& c)
                       {
                           c.template Parent<VelkoEngine::TrellisBehaviour>();
                           c.template Method<&collisionProbe2D::OnCollisionEnter2D>("OnCollisionEnter2D");
                       });
} // namespace ObjTests

namespace
{
typedef Collider2D* NativeCollider;

// The call as the script side resolves it: by its registered name, with the
// type the script side expects.
template <class Function> Function Resolved(const char* name)
{
    // The lookup gives the function together with the type it was registered with, so a changed
    // parameter shows as a failed check and not as a wrong call.
    const Trellis::InternalCallFound found = Trellis::FindInternalCall(name);
    EXPECT_NE(found.function, nullptr) << name;
    EXPECT_EQ(found.type, Trellis::InternalCallTypeOf<Function>()) << name;
    // The EXPECT lines above report but do not stop the test. The exception keeps a missing
    // function, or one of another type, from being called.
    if (found.function == nullptr || found.type != Trellis::InternalCallTypeOf<Function>())
        throw std::runtime_error(std::string("no internal call ") + name + " of the expected type");
    return reinterpret_cast<Function>(const_cast<void*>(found.function));
}

// Two floats in a row, the layout of the script's Vector2, so elements of a script array can be
// written through it.
struct Points
{
    float x, y;
};

// Resolved compares the whole function type, so the template has to spell the registered
// parameters: the script's Vector2 here, the engine's Vector2f in the setters below.
ScriptingObjectPtr OverlapPoint(const Vector2f& point, int32_t mask, float minDepth, float maxDepth)
{
    return Resolved<VelkoEngine::Collider2D* (*)(const VelkoEngine::Vector2&, int32_t, float, float)>(
        "VelkoEngine.Physics2D::INTERNAL_CALL_OverlapPoint")(VelkoEngine::Vector2(point.x, point.y), mask, minDepth, maxDepth);
}
void SetOffset(ScriptingObjectPtr self, const Vector2f& value)
{
    Resolved<void (*)(ScriptingObjectPtr, const Vector2f&)>("VelkoEngine.Collider2D::INTERNAL_set_offset")(self, value);
}
// Null is a valid material and brings back the default one.
void SetSharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Resolved<void (*)(ScriptingObjectPtr, ScriptingObjectPtr)>("VelkoEngine.Collider2D::set_sharedMaterial")(self, material);
}
void SetSize(ScriptingObjectPtr self, const Vector2f& value)
{
    Resolved<void (*)(ScriptingObjectPtr, const Vector2f&)>("VelkoEngine.BoxCollider2D::INTERNAL_set_size")(self, value);
}
// A null array is passed on as it is. The edge collider refuses it with a console error, whereas
// the polygon call below takes it as one empty path.
void SetEdgePoints(ScriptingObjectPtr self, ScriptingArrayPtr points)
{
    Resolved<void (*)(ScriptingObjectPtr, ScriptingArrayPtr)>("VelkoEngine.EdgeCollider2D::set_points")(self, points);
}
void SetPolygonPoints(ScriptingObjectPtr self, ScriptingArrayPtr points)
{
    Resolved<void (*)(ScriptingObjectPtr, ScriptingArrayPtr)>("VelkoEngine.PolygonCollider2D::set_points")(self, points);
}

// As the two depth limits, minus and plus infinity let a collider at any z count.
const float kInfinity = std::numeric_limits<float>::infinity();

// A settings manager of its own in its slot, and the objects of the script
// object world.
class Physics2DBindingTest : public ObjectBindingTest
{
protected:
    void SetUp() override
    {
        ObjectBindingTest::SetUp();
        // The settings are made after the object world stands; TearDown takes them away after the
        // objects.
        m_Settings.emplace();
        ObjTests::Collision2DLog().clear();
    }
    void TearDown() override
    {
        // A material is looked up by its ID, so one that is already gone is simply passed over.
        for (int32_t id : m_Materials)
            if (Object* material = Object::IDToPointer(id))
                DestroyObjectWithChecks(material, true);
        ObjectBindingTest::TearDown();
        m_Settings.reset();
    }

    // A game object at the position with the engine component of that class.
    template <class T> T& Make(const char* name, const char* className, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject& holder = MakeNode(name);
        // Placed before the component is added, so the collider is made at its final position.
        static_cast<Transform*>(holder.GetTransform())->SetPosition(position);
        AddComponentsByName(holder, className, nullptr);
        // T has to be the class that className names or a base of it, as in Make<Collider2D> with
        // three different class names further down.
        return *holder.QueryComponent<T>();
    }
    PhysicsMaterial2D& Material(float friction)
    {
        PhysicsMaterial2D* material = static_cast<PhysicsMaterial2D*>(Object::Produce(ClassID::PhysicsMaterial2D));
        // Reset fills in the defaults, so the friction has to be set after it and before the
        // object awakes.
        material->Reset();
        material->friction = friction;
        material->AwakeAfterLoad(kAwakeCreatedFromCode);
        // Remembered by ID and not by pointer, so TearDown can tell whether the object still
        // exists.
        m_Materials.push_back(material->GetInstanceID());
        return *material;
    }
    static ScriptingArrayPtr PointArray(const std::vector<Points>& points)
    {
        // An empty list gives an array of length 0, which the tests treat as a case apart from a
        // null array.
        ScriptingArrayPtr array = ScriptingArrayNew(Trellis::ClassOf<VelkoEngine::Vector2>(), sizeof(Points), intptr_t(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            *static_cast<Points*>(ScriptingArrayElementAddress(array, int(i), sizeof(Points))) = points[i];
        return array;
    }

    // Optional, so that the settings can begin and end inside SetUp and TearDown instead of living
    // as long as the fixture object.
    std::optional<ScopedPhysics2DSettings> m_Settings;
    std::vector<int32_t> m_Materials;
};
} // namespace

TEST_F(Physics2DBindingTest, OverlapPointAnswersTheColliderWrapperWithinTheDepthsAndNullOutside)
{
    BoxCollider2D& box = Make<BoxCollider2D>("box", "BoxCollider2D", Vector3f(2.0f, 0.0f, 5.0f));
    ScriptingObjectPtr wrapper = WrapperOf(box);

    // The point (2.2, 0.3) is 0.2 and 0.3 away from the box's centre, within half its side of 0.5,
    // while the origin is 2 away. The box stands at z 5, so the depths -1 to 1 miss it and 4 to 6
    // hold it.
    struct Case
    {
        Vector2f point;
        float minDepth, maxDepth;
        bool hits;
    } cases[] = {
        {Vector2f(2.2f, 0.3f), -kInfinity, kInfinity, true},
        {Vector2f(0.0f, 0.0f), -kInfinity, kInfinity, false},
        {Vector2f(2.2f, 0.3f), -1.0f, 1.0f, false},
        {Vector2f(2.2f, 0.3f), 4.0f, 6.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverlapPoint(c.point, -1, c.minDepth, c.maxDepth), c.hits ? wrapper : nullptr) << c.point.x << " " << c.minDepth;
    // The script method looks at every depth; the mask leaves layer 0 out.
    EXPECT_EQ(VelkoEngine::Physics2D::OverlapPoint(VelkoEngine::Vector2(2.2f, 0.3f)), wrapper);
    // ~1 has every bit set but bit 0, so layer 0, where the box is, is left out.
    EXPECT_EQ(VelkoEngine::Physics2D::OverlapPoint(VelkoEngine::Vector2(2.2f, 0.3f), ~1), nullptr);
    // The script method runs the class's static constructor first: its list
    // of last disabled bodies exists, empty, and is the class's static field.
    Trellis::ScriptListOf<VelkoEngine::Rigidbody2D*>* disabled = VelkoEngine::Physics2D::m_LastDisabledRigidbody2D;
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(disabled->_size, 0);
    // Running the static constructor again must keep the list that exists; a new one would cut off
    // whoever holds the first.
    VelkoEngine::Physics2D::StaticConstructor();
    EXPECT_EQ(VelkoEngine::Physics2D::m_LastDisabledRigidbody2D, disabled);
    const Trellis::ScriptField* field =
        Trellis::ClassOf<VelkoEngine::Physics2D>()->GetFieldFromName("m_LastDisabledRigidbody2D");
    ASSERT_NE(field, nullptr);
    // The field found by name and the C++ static share one storage, so a write through either is
    // seen by the other.
    EXPECT_EQ(field->GetStaticAddress(), static_cast<void*>(&VelkoEngine::Physics2D::m_LastDisabledRigidbody2D));
}

TEST_F(Physics2DBindingTest, OffsetAndSizeMoveAndReshapeTheFixtures)
{
    BoxCollider2D& box = Make<BoxCollider2D>("box", "BoxCollider2D");
    ScriptingObjectPtr wrapper = WrapperOf(box);
    // Moves the unit box's centre to x 3, so it covers 2.5 to 3.5: the origin falls out and 3.2
    // lies inside.
    SetOffset(wrapper, Vector2f(3.0f, 0.0f));
    EXPECT_EQ(OverlapPoint(Vector2f(0.0f, 0.0f), -1, -kInfinity, kInfinity), nullptr);
    EXPECT_EQ(OverlapPoint(Vector2f(3.2f, 0.0f), -1, -kInfinity, kInfinity), wrapper);
    SetSize(wrapper, Vector2f(4.0f, 1.0f));
    EXPECT_EQ(box.GetSize(), Vector2f(4.0f, 1.0f));
    // A width of 4 about the centre at 3 reaches from 1 to 5. The point 4.8 would be outside the
    // old width, so the hit shows that the fixture itself was reshaped.
    EXPECT_EQ(OverlapPoint(Vector2f(4.8f, 0.0f), -1, -kInfinity, kInfinity), wrapper);
    // The script methods go the same way.
    static_cast<VelkoEngine::BoxCollider2D*>(wrapper)->set_size(VelkoEngine::Vector2(1.0f, 1.0f));
    static_cast<VelkoEngine::Collider2D*>(wrapper)->set_offset(VelkoEngine::Vector2(0.0f, 0.0f));
    // Back to a unit box about the origin, so the point that missed after the first offset hits
    // again.
    EXPECT_EQ(OverlapPoint(Vector2f(0.0f, 0.0f), -1, -kInfinity, kInfinity), wrapper);
}

// Fixtures keep the old friction until they are built again, then take the
// material (the default one for null).
TEST_F(Physics2DBindingTest, SharedMaterialIsStoredAndReachesFixturesWhenTheyAreRebuilt)
{
    BoxCollider2D& box = Make<BoxCollider2D>("box", "BoxCollider2D");
    ScriptingObjectPtr wrapper = WrapperOf(box);
    // Read before a material is set, so it is the friction of the default one.
    const float defaultFriction = box.GetShapes().at(0)->GetFriction();
    PhysicsMaterial2D& slippery = Material(0.05f);

    SetSharedMaterial(wrapper, WrapperOf(slippery));
    EXPECT_EQ(box.GetMaterialInstanceID(), slippery.GetInstanceID());
    EXPECT_FLOAT_EQ(box.GetShapes().at(0)->GetFriction(), defaultFriction);
    // The setter does not rebuild the fixtures by itself, so the test asks for it; the friction
    // changes from here on.
    box.ReCreate(true, nullptr);
    EXPECT_FLOAT_EQ(box.GetShapes().at(0)->GetFriction(), 0.05f);

    SetSharedMaterial(wrapper, nullptr);
    // The ID 0 stands for no material, although the fixture still carries the friction of the last
    // one.
    EXPECT_EQ(box.GetMaterialInstanceID(), 0);
    EXPECT_FLOAT_EQ(box.GetShapes().at(0)->GetFriction(), 0.05f);
    box.ReCreate(true, nullptr);
    EXPECT_FLOAT_EQ(box.GetShapes().at(0)->GetFriction(), defaultFriction);
}

TEST_F(Physics2DBindingTest, EdgePointsBelowTwoAreAnErrorAndKeepTheShape)
{
    EdgeCollider2D& edge = Make<EdgeCollider2D>("edge", "EdgeCollider2D");
    ScriptingObjectPtr wrapper = WrapperOf(edge);
    // A copy, so that it keeps the first shape whatever happens to the collider afterwards.
    const std::vector<Vector2f> before = edge.GetPoints();
    // The new edge must have a shape of its own, or keeping it could not be told from clearing it.
    ASSERT_GE(before.size(), 2u);

    struct Case
    {
        const char* what;
        ScriptingArrayPtr points;
    } refused[] = {{"one point", PointArray({{1.0f, 1.0f}})}, {"empty", PointArray({})}, {"null", nullptr}};
    for (const Case& c : refused)
    {
        // The console count runs from the start of the test and grows with each refused case, so
        // it is compared with its value just before the call.
        const int errors = CountConsole("Invalid points assigned to 2D edge collider.");
        SetEdgePoints(wrapper, c.points);
        EXPECT_EQ(CountConsole("Invalid points assigned to 2D edge collider."), errors + 1) << c.what;
        EXPECT_EQ(edge.GetPoints(), before) << c.what;
    }

    SetEdgePoints(wrapper, PointArray({{-2.0f, 0.0f}, {0.0f, 1.0f}, {2.0f, 0.0f}}));
    EXPECT_EQ(edge.GetPoints(), (std::vector<Vector2f>{Vector2f(-2, 0), Vector2f(0, 1), Vector2f(2, 0)}));
    // Three points make two segments, and each segment is a shape of its own.
    EXPECT_EQ(edge.GetShapes().size(), 2u);
}

TEST_F(Physics2DBindingTest, PolygonPointsBecomeOnePathAndAnEmptyArrayOneEmptyPath)
{
    PolygonCollider2D& polygon = Make<PolygonCollider2D>("polygon", "PolygonCollider2D");
    ScriptingObjectPtr wrapper = WrapperOf(polygon);
    SetPolygonPoints(wrapper, PointArray({{0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 4.0f}}));
    ASSERT_EQ(polygon.GetPaths().size(), 1u);
    EXPECT_EQ(polygon.GetPaths()[0].size(), 3u);
    // The triangle covers the points whose x and y add up to at most 4. (1, 1) gives 2 and is
    // inside; (3, 3) gives 6 and is outside, though it lies within the triangle's bounding box.
    EXPECT_EQ(OverlapPoint(Vector2f(1.0f, 1.0f), -1, -kInfinity, kInfinity), wrapper);
    EXPECT_EQ(OverlapPoint(Vector2f(3.0f, 3.0f), -1, -kInfinity, kInfinity), nullptr);

    // Null does not keep the old triangle: the one path stays but is empty, and no fixture is
    // left.
    SetPolygonPoints(wrapper, nullptr);
    ASSERT_EQ(polygon.GetPaths().size(), 1u);
    EXPECT_TRUE(polygon.GetPaths()[0].empty());
    EXPECT_TRUE(polygon.GetShapes().empty());
}

// A null wrapper and one whose collider was destroyed: the null-reference
// error, and nothing else happens.
TEST_F(Physics2DBindingTest, EveryMemberCallRaisesNullReferenceForANullOrDestroyedCollider)
{
    // Wrapped as functions of the collider alone, so the loop below can run them with null and
    // with dead wrappers alike.
    const std::pair<const char*, std::function<void(ScriptingObjectPtr)>> calls[] = {
        {"offset", [](ScriptingObjectPtr s) { SetOffset(s, Vector2f(1, 1)); }},
        {"sharedMaterial", [](ScriptingObjectPtr s) { SetSharedMaterial(s, nullptr); }},
        {"size", [](ScriptingObjectPtr s) { SetSize(s, Vector2f(1, 1)); }},
        {"edge points", [](ScriptingObjectPtr s) { SetEdgePoints(s, nullptr); }},
        {"polygon points", [](ScriptingObjectPtr s) { SetPolygonPoints(s, nullptr); }},
    };
    std::vector<ScriptingObjectPtr> dead;
    for (const char* className : {"BoxCollider2D", "EdgeCollider2D", "PolygonCollider2D"})
    {
        Collider2D& collider = Make<Collider2D>("doomed", className);
        // The wrapper has to be fetched while the collider lives; afterwards it is all that
        // remains of it.
        dead.push_back(WrapperOf(collider));
        DestroyNow(collider);
    }
    for (const auto& call : calls)
    {
        EXPECT_EQ(Raised([&] { call.second(nullptr); }).first, "System.NullReferenceException") << call.first;
        // The calls also meet wrappers of another collider class, such as the size call on a dead
        // edge, and the error is the same.
        for (ScriptingObjectPtr self : dead)
            EXPECT_EQ(Raised([&] { call.second(self); }).first, "System.NullReferenceException") << call.first;
    }
    // The edge call gets null points, which would log this error if it went past the check of its
    // collider. No such line shows that it stopped there.
    EXPECT_EQ(CountConsole("Invalid points"), 0);
}

// A crate falls on a ground box; both sides' scripts get a Collision2D that
// names the other side, with the normal and velocity seen from their side.
TEST_F(Physics2DBindingTest, CollisionMessagesCarryACollision2DFromTheReceiversSide)
{
    BoxCollider2D& ground = Make<BoxCollider2D>("ground", "BoxCollider2D");
    ground.SetSize(Vector2f(10.0f, 1.0f));
    AddScript(ground.GetGameObject(), "collisionProbe2D");
    // The ground's top is at y 0.5 and the crate's lower side at 1.0, so the crate has to fall
    // half a unit before they touch.
    GameObject& crate = Make<BoxCollider2D>("crate", "BoxCollider2D", Vector3f(0.0f, 1.5f, 0.0f)).GetGameObject();
    // Just the crate gets a body, so the ground stays in place while the crate falls.
    AddComponentsByName(crate, "Rigidbody2D", nullptr);
    AddScript(crate, "collisionProbe2D");

    // Stops at the first step that logs something, which keeps later contacts out of the log. The
    // limit of 120 steps, two seconds of simulated time, ends the loop if no message comes.
    for (int i = 0; i < 120 && ObjTests::Collision2DLog().empty(); ++i)
        GetPhysics2DManager()->Step(1.0f / 60.0f);
    // Both sides have to be told within the same step, as the loop does not run on after the first
    // message.
    ASSERT_EQ(ObjTests::Collision2DLog().size(), 2u);
    std::vector<std::string> log = ObjTests::Collision2DLog();
    // Sorted, because which side hears first is not what is checked here.
    std::sort(log.begin(), log.end());
    // The normal points from the other side to the receiver's, and the
    // relative velocity is the receiver's minus the other's: the crate
    // moves down onto the ground.
    EXPECT_EQ(log, (std::vector<std::string>{"crate ground 2 + - crate", "ground crate 2 - + ground"}));
}

} // namespace Physics2DBindingTestsFile

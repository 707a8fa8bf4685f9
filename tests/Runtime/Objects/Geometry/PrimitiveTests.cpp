/*
 * Checks what CreatePrimitive builds for each shape and what it asks of the installed services
 * along the way. A recording service table appends a line of text for each request to a shared
 * log, and the fixture installs that table and empties the log before each test. Tests then
 * compare the log, the component class IDs and the collider's reset count with expected values.
 * The log is in call order, so a changed order of requests fails as surely as a missing one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/Geometry/Primitives.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"
#include "tests/Runtime/Objects/BaseClasses/SceneTestSupport.h"

namespace
{
typedef std::vector<std::string> Lines;

// What the services were asked, in order.
Lines& ServiceLog()
{
    static Lines log;
    return log;
}

// Replaced in each SetUp by fresh assets. Describe recognises them by address, so they have to be
// set before a service call is logged.
Object* s_Mesh = nullptr;
Object* s_Material = nullptr;

std::string Describe(const Object* object)
{
    return object == nullptr ? "null" : object == s_Mesh ? "mesh" : object == s_Material ? "material" : "other";
}

// The lambdas capture nothing, so they share state with the tests through ServiceLog and the two
// asset pointers. Height is cut to an int before logging, which keeps the expected text free of
// decimals.
const PrimitiveServices kRecordingServices = {
    [](int32_t classID, const char* name) -> Object*
    {
        ServiceLog().push_back("resource " + std::to_string(classID) + " " + name);
        // Only the cube's mesh is built in here.
        return std::string(name) == "Cube.fbx" ? s_Mesh : nullptr;
    },
    []() -> Object*
    {
        ServiceLog().push_back("default material");
        return s_Material;
    },
    [](Component& meshFilter, Object* mesh) { ServiceLog().push_back(std::string(meshFilter.GetClassName()) + " mesh " + Describe(mesh)); },
    [](Component& renderer, Object* material, int index)
    { ServiceLog().push_back(std::string(renderer.GetClassName()) + " material " + std::to_string(index) + " " + Describe(material)); },
    [](Component& capsule, float height)
    { ServiceLog().push_back(std::string(capsule.GetClassName()) + " height " + std::to_string(int(height))); },
};

class PrimitiveTest : public SceneTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the assets are produced. The table goes in last, when
        // both pointers that its callbacks return are valid.
        SceneTest::SetUp();
        ServiceLog().clear();
        s_Mesh = ProduceTest<TestAsset>();
        s_Material = ProduceTest<TestAsset>();
        Own(s_Mesh);
        Own(s_Material);
        SetPrimitiveServices(&kRecordingServices);
    }
    void TearDown() override
    {
        // Services are removed before the base fixture tears down, so no test leaves its recording
        // table installed for the next one.
        SetPrimitiveServices(nullptr);
        SceneTest::TearDown();
    }

    GameObject* Create(int type)
    {
        // Own is handed the result unchecked, so it also receives null when CreatePrimitive
        // refuses a type.
        GameObject* gameObject = CreatePrimitive(type);
        Own(gameObject);
        return gameObject;
    }

    // Keeps the component order, so a comparison also pins which index the collider sits at.
    static std::vector<int32_t> ClassIDs(const GameObject& gameObject)
    {
        std::vector<int32_t> ids;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            ids.push_back(gameObject.GetComponentClassIDAtIndex(i));
        return ids;
    }

    static int GameObjectCount() { return Object::FindAllObjectsOfType(ClassID::GameObject, nullptr, false); }
};

struct PrimitiveCase
{
    int type;
    const char* name;
    int32_t collider;
    const char* mesh;
    // The collider's fitting: "height" for capsules, "refit" when reset and woken again, "" when left alone.
    const char* fitting;
};

TEST_F(PrimitiveTest, EachShapeGetsItsComponentsMeshColliderAndMaterial)
{
    const PrimitiveCase cases[] = {
        {kPrimitiveSphere, "Sphere", ClassID::SphereCollider, "New-Sphere.fbx", ""},
        {kPrimitiveCapsule, "Capsule", ClassID::CapsuleCollider, "New-Capsule.fbx", "height"},
        {kPrimitiveCylinder, "Cylinder", ClassID::CapsuleCollider, "New-Cylinder.fbx", "height"},
        {kPrimitiveCube, "Cube", ClassID::BoxCollider, "Cube.fbx", "refit"},
        {kPrimitivePlane, "Plane", ClassID::MeshCollider, "New-Plane.fbx", "refit"},
        {kPrimitiveQuad, "Quad", ClassID::MeshCollider, "Quad.fbx", "refit"},
    };
    for (const PrimitiveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ServiceLog().clear();
        SceneLog().clear();
        GameObject* gameObject = Create(c.type);
        ASSERT_NE(gameObject, nullptr);
        EXPECT_STREQ(gameObject->GetName(), c.name);
        EXPECT_TRUE(gameObject->IsActiveInHierarchy());
        EXPECT_EQ(ClassIDs(*gameObject),
                  (std::vector<int32_t>{ClassID::Transform, ClassID::MeshFilter, c.collider, ClassID::MeshRenderer}));

        const std::string collider = Object::ClassIDToString(c.collider);
        // Only the cube's resource request finds a mesh. For the others the mesh filter is still
        // called, with null, and the log reads "MeshFilter mesh null".
        Lines expected = {"resource 43 " + std::string(c.mesh),
                          std::string("MeshFilter mesh ") + (c.type == kPrimitiveCube ? "mesh" : "null")};
        if (std::string(c.fitting) == "height")
            expected.push_back(collider + " height 2");
        expected.push_back("default material");
        expected.push_back("MeshRenderer material 0 material");
        EXPECT_EQ(ServiceLog(), expected);

        RecordingComponent& colliderComponent = static_cast<RecordingComponent&>(gameObject->GetComponentAtIndex(2));
        const bool refit = std::string(c.fitting) == "refit";
        // One reset comes from adding the collider and a second from the refit, giving 2 for cube,
        // plane and quad and 1 for the rest.
        EXPECT_EQ(colliderComponent.m_PostResetCount, refit ? 2 : 1);
        // The refit wakes the collider with mode 0 after it was added.
        const std::string lastLine = SceneLog().empty() ? "" : SceneLog().back();
        // Works both ways: the refit shapes must end the scene log with this line and the others
        // must not.
        EXPECT_EQ(lastLine == collider + " awake 0", refit) << lastLine;
    }
}

TEST_F(PrimitiveTest, TypesOutsideTheTableCreateNothing)
{
    // The count is compared with a starting value, so objects that already exist don't matter. It
    // would expose a game object made before the type was refused.
    const int before = GameObjectCount();
    EXPECT_EQ(Create(-1), nullptr);
    EXPECT_EQ(Create(6), nullptr);
    EXPECT_EQ(GameObjectCount(), before);
    EXPECT_EQ(ServiceLog(), Lines{});
}

TEST_F(PrimitiveTest, EveryCallMakesANewGameObject)
{
    GameObject* first = Create(kPrimitiveCube);
    GameObject* second = Create(kPrimitiveCube);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(second->GetName(), "Cube");
}

TEST_F(PrimitiveTest, WithoutServicesTheShapeIsStillBuilt)
{
    // Drops the table SetUp installed. The component list must match the one built with services,
    // while the log stays empty.
    SetPrimitiveServices(nullptr);
    GameObject* gameObject = Create(kPrimitiveCylinder);
    ASSERT_NE(gameObject, nullptr);
    EXPECT_EQ(ClassIDs(*gameObject),
              (std::vector<int32_t>{ClassID::Transform, ClassID::MeshFilter, ClassID::CapsuleCollider, ClassID::MeshRenderer}));
    EXPECT_EQ(ServiceLog(), Lines{});
}
} // namespace

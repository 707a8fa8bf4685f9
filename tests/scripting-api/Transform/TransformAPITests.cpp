// The script class VelkoEngine.Transform: scripts moving and reparenting
// transforms, the members computed on the script side, and the child
// enumerator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"
#include "scripting-api/Transform/RectTransform.h"
#include "tests/scripting-api/Transform/TransformTestSupport.h"

namespace TransformAPITestsFile {

using VelkoEngine::Quaternion;
using VelkoEngine::Space;
using VelkoEngine::Vector3;
typedef VelkoEngine::Transform ScriptTransform;

namespace
{
const char* const kTestImage = "TransformTestScripts";
const float kQuarterTurn = 1.5707964f;

// A game script that places two transforms and hangs one under the other.
struct transformMover : Trellis::ScriptObject
{
    static void MoveAndReparent(ScriptTransform* child, ScriptTransform* parent)
    {
        parent->set_position(Vector3(10.0f, 0.0f, 0.0f));
        parent->set_rotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
        parent->set_localScale(Vector3(2.0f, 2.0f, 2.0f));
        child->set_position(Vector3(1.0f, 2.0f, 3.0f));
        child->set_parent(parent);
    }
    static void MoveLocally(ScriptTransform* child)
    {
        child->set_localPosition(Vector3(1.0f, 0.0f, 0.0f));
        child->Translate(0.0f, 1.0f, 0.0f);
    }
    static Vector3 ReadPosition(ScriptTransform* transform) { return transform->position(); }
};

const Trellis::ClassRegistrationOf<transformMover> s_Mover(kTestImage, "", "transformMover",
                                                           [](auto& c)
                                                           {
                                                               c.template Method<&transformMover::MoveAndReparent>("MoveAndReparent");
                                                               c.template Method<&transformMover::MoveLocally>("MoveLocally");
                                                               c.template Method<&transformMover::ReadPosition>("ReadPosition");
                                                           });

const char* const kRectTransformWarning =
    "Parent of RectTransform is being set with parent property. Consider using the SetParent method instead, with the "
    "worldPositionStays argument set to false. This will retain local orientation and scale rather than world orientation and "
    "scale, which can prevent common UI scaling issues.";

Quaternionf Euler(float x, float y, float z)
{
    return EulerToQuaternion(Vector3f(x, y, z));
}

class TransformAPITest : public TransformScriptTest
{
protected:
    ScriptingClassPtr MoverClass() { return FindScriptingClass(kTestImage, "", "transformMover"); }
};
} // namespace

TEST_F(TransformAPITest, WrappersOfTransformsAreTheTransformScriptClass)
{
    GameObject& node = MakeNode("node");
    ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", "VelkoEngine", "Transform");
    ASSERT_NE(klass, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(ScriptOf(node)), klass);
    EXPECT_TRUE(ScriptingClassIsSubclassOf(klass, FindScriptingClass("VelkoEngine", "VelkoEngine", "Component")));

    // Members are found by their script names.
    NativeOf(node).SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    ScriptingInvocation getter(ScriptOf(node), "get_position");
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr boxed = getter.Invoke(&exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_TRUE(VectorsNear(Native(*static_cast<Vector3*>(ScriptingObjectUnbox(boxed))), Vector3f(4.0f, 5.0f, 6.0f)));
}

// A script places a parent, puts a child at a world point, reparents it
// (the world pose stays) and then moves it in local terms.
TEST_F(TransformAPITest, ScriptMovesAndReparentsTransforms)
{
    GameObject& parent = MakeNode("parent");
    GameObject& child = MakeNode("child");
    ScriptingExceptionPtr exception = nullptr;

    ScriptingInvocation reparent(MoverClass(), "MoveAndReparent");
    reparent.Arguments().AddObject(ScriptOf(child));
    reparent.Arguments().AddObject(ScriptOf(parent));
    reparent.Invoke(&exception);
    ASSERT_EQ(exception, nullptr);

    Transform& native = NativeOf(child);
    EXPECT_EQ(native.GetParent(), &NativeOf(parent));
    EXPECT_TRUE(VectorsNear(native.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f)));
    // Undo the parent's translation, quarter turn and doubling.
    EXPECT_TRUE(VectorsNear(native.GetLocalPosition(), Vector3f(-1.5f, 1.0f, -4.5f)));
    EXPECT_TRUE(RotationsNear(native.GetRotation(), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(VectorsNear(native.GetLocalScale(), Vector3f(0.5f, 0.5f, 0.5f)));

    ScriptingInvocation move(MoverClass(), "MoveLocally");
    move.Arguments().AddObject(ScriptOf(child));
    move.Invoke(&exception);
    ASSERT_EQ(exception, nullptr);
    // One local unit along the parent's x is two world units along -z; then
    // one unit up along the child's own (world-aligned) y.
    EXPECT_TRUE(VectorsNear(native.GetPosition(), Vector3f(10.0f, 1.0f, -2.0f)));
    EXPECT_TRUE(VectorsNear(native.GetLocalPosition(), Vector3f(1.0f, 0.5f, 0.0f)));

    ScriptingInvocation read(MoverClass(), "ReadPosition");
    read.Arguments().AddObject(ScriptOf(child));
    ScriptingObjectPtr boxed = read.Invoke(&exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_TRUE(VectorsNear(Native(*static_cast<Vector3*>(ScriptingObjectUnbox(boxed))), Vector3f(10.0f, 1.0f, -2.0f)));
}

// The null-reference error of a dead transform stops at the script
// boundary: the call yields null and the error is reported.
TEST_F(TransformAPITest, DeadTransformErrorIsCaughtAndReportedAtTheScriptBoundary)
{
    GameObject& doomed = MakeNode("doomed");
    ScriptTransform* dead = ScriptOf(doomed);
    Destroy(doomed);
    ConsoleCapture console;

    ScriptingInvocation read(MoverClass(), "ReadPosition");
    read.Arguments().AddObject(dead);
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(read.Invoke(&exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(exception)->GetFullName(), "System.NullReferenceException");
    EXPECT_NE(ConsoleCapture::Text().find("NullReferenceException"), std::string::npos) << ConsoleCapture::Text();
}

TEST_F(TransformAPITest, ScriptMembersReadAndWriteTheEngineTransform)
{
    GameObject& parent = MakeNode("parent");
    GameObject& child = MakeNode("child", &parent);
    GameObject& grandchild = MakeNode("grandchild", &child);
    Transform& native = NativeOf(child);
    NativeOf(parent).SetLocalTRS(Vector3f(0.0f, 3.0f, 0.0f), Euler(0.0f, 0.0f, kQuarterTurn), Vector3f(1.0f, 3.0f, 1.0f));
    ScriptTransform* self = ScriptOf(child);

    self->set_localPosition(Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(VectorsNear(Native(self->localPosition()), Vector3f(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(VectorsNear(Native(self->position()), native.GetPosition()));
    self->set_localScale(Vector3(2.0f, 1.0f, 1.0f));
    EXPECT_TRUE(VectorsNear(native.GetLocalScale(), Vector3f(2.0f, 1.0f, 1.0f)));
    EXPECT_TRUE(VectorsNear(Native(self->localScale()), Vector3f(2.0f, 1.0f, 1.0f)));
    EXPECT_TRUE(VectorsNear(Native(self->lossyScale()), native.GetWorldScaleLossy()));

    self->set_localRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    EXPECT_TRUE(RotationsNear(native.GetLocalRotation(), Euler(0.0f, kQuarterTurn, 0.0f)));
    EXPECT_TRUE(RotationsNear(Native(self->localRotation()), native.GetLocalRotation()));
    EXPECT_TRUE(RotationsNear(Native(self->rotation()), native.GetRotation()));
    self->set_localEulerAngles(Vector3(0.0f, 0.0f, 45.0f));
    EXPECT_TRUE(VectorsNear(Native(self->localEulerAngles()), Vector3f(0.0f, 0.0f, 45.0f), 1e-4f));

    const Vector3f point(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(VectorsNear(Native(self->TransformPoint(1.0f, 2.0f, 3.0f)), native.TransformPoint(point)));
    EXPECT_TRUE(VectorsNear(Native(self->InverseTransformPoint(Vector3(1.0f, 2.0f, 3.0f))), native.InverseTransformPoint(point)));
    EXPECT_TRUE(VectorsNear(Native(self->TransformDirection(Vector3(1.0f, 2.0f, 3.0f))), native.TransformDirection(point)));
    EXPECT_TRUE(VectorsNear(Native(self->InverseTransformDirection(Vector3(1.0f, 2.0f, 3.0f))), native.InverseTransformDirection(point)));
    const VelkoEngine::Matrix4x4 toWorld = self->localToWorldMatrix();
    const VelkoEngine::Matrix4x4 toLocal = self->worldToLocalMatrix();
    EXPECT_TRUE(VectorsNear(Native(toWorld.MultiplyPoint3x4(Vector3(1.0f, 2.0f, 3.0f))), native.TransformPoint(point)));
    EXPECT_TRUE(VectorsNear(Native(toLocal.MultiplyPoint3x4(Vector3(1.0f, 2.0f, 3.0f))), native.InverseTransformPoint(point)));

    EXPECT_EQ(self->parent(), ScriptOf(parent));
    EXPECT_EQ(self->parentInternal(), ScriptOf(parent));
    EXPECT_EQ(ScriptOf(grandchild)->root(), ScriptOf(parent));
    EXPECT_EQ(self->childCount(), 1);
    EXPECT_EQ(self->GetChild(0), ScriptOf(grandchild));
    self->set_hasChanged(false);
    EXPECT_FALSE(self->hasChanged());
    self->RotateAroundLocal(Vector3(0.0f, 1.0f, 0.0f), kQuarterTurn);
    EXPECT_TRUE(self->hasChanged());
}

// The parent is a handle: a script's test of the call's result asks whether
// there is a live parent, and the handle is the parent's wrapper.
TEST_F(TransformAPITest, TheParentTestsTrueOnlyUnderALiveParent)
{
    GameObject& parent = MakeNode("parent");
    GameObject& child = MakeNode("child", &parent);
    const VelkoEngine::Ref<ScriptTransform> above = ScriptOf(child)->parent();
    EXPECT_TRUE(static_cast<bool>(above));
    EXPECT_EQ(above.get(), ScriptOf(parent));
    EXPECT_FALSE(static_cast<bool>(ScriptOf(parent)->parent()));
    EXPECT_EQ(ScriptOf(parent)->parent().get(), nullptr);
}

TEST_F(TransformAPITest, TranslateMovesInOwnOrWorldAxes)
{
    GameObject& node = MakeNode("node");
    ScriptTransform* self = ScriptOf(node);
    struct Case
    {
        const char* name;
        void (*translate)(ScriptTransform*);
        Vector3f expected;
    } cases[] = {
        {"vector in Self", [](ScriptTransform* t) { t->Translate(Vector3(0.0f, 0.0f, 1.0f), Space::Self); }, Vector3f(1.0f, 0.0f, 0.0f)},
        {"vector in World", [](ScriptTransform* t) { t->Translate(Vector3(0.0f, 0.0f, 1.0f), Space::World); }, Vector3f(0.0f, 0.0f, 1.0f)},
        {"x, y, z", [](ScriptTransform* t) { t->Translate(0.0f, 0.0f, 1.0f); }, Vector3f(1.0f, 0.0f, 0.0f)},
        {"x, y, z in World", [](ScriptTransform* t) { t->Translate(0.0f, 0.0f, 1.0f, Space::World); }, Vector3f(0.0f, 0.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        // Turned a quarter about y: its forward is world +x.
        NativeOf(node).SetPositionAndRotation(Vector3f(0.0f, 5.0f, 0.0f), Euler(0.0f, kQuarterTurn, 0.0f));
        c.translate(self);
        EXPECT_TRUE(VectorsNear(NativeOf(node).GetPosition(), Vector3f(0.0f, 5.0f, 0.0f) + c.expected)) << c.name;
    }
}

TEST_F(TransformAPITest, RotateTurnsAboutLocalOrWorldAxes)
{
    GameObject& node = MakeNode("node");
    ScriptTransform* self = ScriptOf(node);
    const Quaternionf turn = Euler(0.0f, kQuarterTurn, 0.0f);

    // Unrotated, both spaces agree.
    self->Rotate(0.0f, 90.0f, 0.0f);
    EXPECT_TRUE(RotationsNear(NativeOf(node).GetRotation(), turn));
    NativeOf(node).SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    self->Rotate(0.0f, 90.0f, 0.0f, Space::World);
    EXPECT_TRUE(RotationsNear(NativeOf(node).GetRotation(), turn));

    // Rolled a quarter about z: local up is world -x, so the spaces differ.
    const Quaternionf rolled = Euler(0.0f, 0.0f, kQuarterTurn);
    NativeOf(node).SetRotation(rolled);
    self->Rotate(Vector3(0.0f, 90.0f, 0.0f), Space::Self);
    EXPECT_TRUE(RotationsNear(NativeOf(node).GetRotation(), rolled * turn));
    EXPECT_TRUE(VectorsNear(Native(self->up()), Vector3f(-1.0f, 0.0f, 0.0f)));

    NativeOf(node).SetRotation(rolled);
    self->Rotate(Vector3(0.0f, 90.0f, 0.0f), Space::World);
    EXPECT_TRUE(RotationsNear(NativeOf(node).GetRotation(), turn * rolled));
    EXPECT_FALSE(RotationsNear(rolled * turn, turn * rolled));
}

TEST_F(TransformAPITest, DirectionsAndEulerAnglesComeFromTheRotation)
{
    GameObject& node = MakeNode("node");
    ScriptTransform* self = ScriptOf(node);
    NativeOf(node).SetRotation(Euler(0.0f, kQuarterTurn, 0.0f));
    EXPECT_TRUE(VectorsNear(Native(self->right()), Vector3f(0.0f, 0.0f, -1.0f)));
    EXPECT_TRUE(VectorsNear(Native(self->up()), Vector3f(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(VectorsNear(Native(self->forward()), Vector3f(1.0f, 0.0f, 0.0f)));

    // Read back as the quaternion's normalised angles, not as written.
    struct Case
    {
        Vector3 written;
        Vector3f read;
    } cases[] = {
        {Vector3(0.0f, -90.0f, 0.0f), Vector3f(0.0f, 270.0f, 0.0f)},
        {Vector3(0.0f, 450.0f, 0.0f), Vector3f(0.0f, 90.0f, 0.0f)},
        {Vector3(10.0f, 20.0f, 30.0f), Vector3f(10.0f, 20.0f, 30.0f)},
    };
    for (const Case& c : cases)
    {
        self->set_eulerAngles(c.written);
        EXPECT_TRUE(VectorsNear(Native(self->eulerAngles()), c.read, 1e-3f)) << c.written.y;
        EXPECT_TRUE(RotationsNear(NativeOf(node).GetRotation(), Native(Quaternion::Euler(c.written))));
    }
}

TEST_F(TransformAPITest, LookAtFacesALiveTargetAndIgnoresADeadOne)
{
    GameObject& node = MakeNode("node");
    GameObject& target = MakeNode("target");
    GameObject& doomed = MakeNode("doomed");
    NativeOf(target).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    ScriptTransform* self = ScriptOf(node);

    self->LookAt(ScriptOf(target));
    EXPECT_TRUE(VectorsNear(Native(self->forward()), Vector3f(1.0f, 0.0f, 0.0f)));
    self->LookAt(Vector3(0.0f, 0.0f, -3.0f), Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(VectorsNear(Native(self->forward()), Vector3f(0.0f, 0.0f, -1.0f)));

    const Quaternionf before = NativeOf(node).GetRotation();
    ScriptTransform* dead = ScriptOf(doomed);
    Destroy(doomed);
    self->LookAt(dead);
    self->LookAt(dead, Vector3(0.0f, 1.0f, 0.0f));
    self->LookAt(static_cast<ScriptTransform*>(nullptr));
    EXPECT_EQ(NativeOf(node).GetRotation(), before);
}

TEST_F(TransformAPITest, FindAndFindChildAgree)
{
    GameObject& root = MakeNode("root");
    GameObject& arm = MakeNode("arm", &root);
    MakeNode("hand", &arm);
    ScriptTransform* self = ScriptOf(root);
    for (const char* name : {"arm", "arm/hand", "hand", "nobody"})
    {
        ScriptingStringPtr text = ScriptingStringNew(name);
        EXPECT_EQ(self->Find(text), self->FindChild(text)) << name;
    }
    EXPECT_EQ(self->FindChild(ScriptingStringNew("arm")), ScriptOf(arm));
}

TEST_F(TransformAPITest, ParentSetterKeepsTheWorldPoseAndWarnsOnlyForRectTransforms)
{
    GameObject& parent = MakeNode("parent");
    GameObject& child = MakeNode("child");
    NativeOf(parent).SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    NativeOf(child).SetPosition(Vector3f(1.0f, 1.0f, 1.0f));
    ConsoleCapture console;

    ScriptOf(child)->set_parent(ScriptOf(parent));
    EXPECT_EQ(NativeOf(child).GetParent(), &NativeOf(parent));
    EXPECT_TRUE(VectorsNear(NativeOf(child).GetLocalPosition(), Vector3f(-2.0f, 1.0f, 1.0f)));
    ScriptOf(child)->set_parent(nullptr);
    EXPECT_EQ(NativeOf(child).GetParent(), nullptr);
    EXPECT_TRUE(VectorsNear(NativeOf(child).GetPosition(), Vector3f(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(ConsoleCapture::Count(kRectTransformWarning), 0);

    // A rectangle transform, whose wrapper is of the script class of that name.
    GameObject* ui = CreateGameObjectWithComponents("ui", "RectTransform", nullptr);
    ASSERT_NE(ui, nullptr);
    m_Owned.push_back(ui->GetInstanceID());
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(GetTransformOf(*ui));
    ASSERT_EQ(ScriptingObjectGetClass(wrapper), FindScriptingClass(kEngineImageName, "VelkoEngine", "RectTransform"));
    static_cast<ScriptTransform*>(wrapper)->set_parent(ScriptOf(parent));
    EXPECT_EQ(GetTransformOf(*ui)->GetParent(), &NativeOf(parent));
    EXPECT_EQ(ConsoleCapture::Count(kRectTransformWarning), 1) << ConsoleCapture::Text();
    // The parentInternal setter never warns.
    static_cast<ScriptTransform*>(wrapper)->set_parentInternal(nullptr);
    EXPECT_EQ(GetTransformOf(*ui)->GetParent(), nullptr);
    EXPECT_EQ(ConsoleCapture::Count(kRectTransformWarning), 1);
}

TEST_F(TransformAPITest, ARectTransformCallsTheScriptsThatDriveItBackByName)
{
    GameObject* ui = CreateGameObjectWithComponents("ui", "RectTransform", nullptr);
    ASSERT_NE(ui, nullptr);
    m_Owned.push_back(ui->GetInstanceID());
    auto& native = *static_cast<::RectTransform*>(GetTransformOf(*ui));
    using Driven = VelkoEngine::RectTransform;
    // With no callback stored, the call has no effect.
    ASSERT_EQ(Driven::reapplyDrivenProperties, nullptr);
    native.SendReapplyDrivenProperties();

    static std::vector<std::pair<int, Driven*>> s_Calls;
    s_Calls.clear();
    Driven::ReapplyDrivenProperties* first =
        Driven::ReapplyDrivenProperties::New([](Trellis::ScriptObject*, Driven* driven) { s_Calls.emplace_back(1, driven); }, nullptr);
    Driven::ReapplyDrivenProperties* second =
        Driven::ReapplyDrivenProperties::New([](Trellis::ScriptObject*, Driven* driven) { s_Calls.emplace_back(2, driven); }, nullptr);
    Driven::reapplyDrivenProperties = Driven::ReapplyDrivenProperties::Combine(first, second);
    // The native rect transform calls the script method by name with its wrapper.
    native.SendReapplyDrivenProperties();
    Driven::reapplyDrivenProperties = nullptr;
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(&native);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(wrapper)), "RectTransform");
    EXPECT_EQ(s_Calls, (std::vector<std::pair<int, Driven*>>{{1, static_cast<Driven*>(wrapper)}, {2, static_cast<Driven*>(wrapper)}}));
}

TEST_F(TransformAPITest, EnumeratorStepsThroughTheChildrenAsTheyAreAtEachStep)
{
    GameObject& parent = MakeNode("parent");
    ScriptTransform* self = ScriptOf(parent);

    ScriptTransform::Enumerator* empty = self->GetEnumerator();
    EXPECT_EQ(empty->outer, self);
    EXPECT_EQ(empty->currentIndex, -1);
    EXPECT_FALSE(empty->MoveNext());

    std::vector<ScriptTransform*> children;
    for (const char* name : {"a", "b", "c"})
        children.push_back(ScriptOf(MakeNode(name, &parent)));
    ScriptTransform::Enumerator* it = self->GetEnumerator();
    EXPECT_EQ(Raised([&] { it->Current(); }).second, "Transform child out of bounds");
    std::vector<ScriptTransform*> seen;
    while (it->MoveNext())
    {
        seen.push_back(it->Current());
        // A child added during the walk is seen by the later steps.
        if (seen.size() == 1)
            children.push_back(ScriptOf(MakeNode("d", &parent)));
    }
    EXPECT_EQ(seen, children);
    EXPECT_EQ(Raised([&] { it->Current(); }).second, "Transform child out of bounds");

    it->outer = nullptr;
    EXPECT_EQ(Raised([&] { it->MoveNext(); }).first, "System.NullReferenceException");
}

} // namespace TransformAPITestsFile

// The engine side of VelkoEngine.Transform: the internal-call table, the
// null-object rule of every entry point, and the calls' own edge cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"
#include "tests/scripting-api/Transform/TransformTestSupport.h"

namespace TransformBindingTestsFile
{

// The calls as the script side makes them: looked up in the class's table
// by name, with the type the script side expects.
template <class Function> Function Registered(const char* method)
{
    // The table is searched afresh on each call. A row counts only if both the method name and the
    // type tag match. The tag comparison is what makes the cast below valid, since
    // reinterpret_cast checks nothing itself.
    const InternalCallTable table = VelkoEngine::GetTransformInternalCalls();
    for (int i = 0; i < table.count; ++i)
    {
        if (std::strcmp(table.entries[i].method, method) == 0 && table.entries[i].type == Trellis::InternalCallTypeOf<Function>())
            return reinterpret_cast<Function>(const_cast<void*>(table.entries[i].function));
    }
    // A miss is reported when the call is made, not when the test is compiled, so a renamed method
    // or a changed parameter list shows up as a failure in the tests that use it.
    ADD_FAILURE() << "no internal call " << method << " of the expected type";
    return nullptr;
}

// Defines a function that has the name and parameters of the internal call. Inside it,
// decltype(&name) is the function's own pointer type and #name its own spelling, so one
// declaration gives both the lookup key and the expected type. The trailing arguments are the
// parameter names, forwarded in order.
#define TRANSFORM_CALL(Ret, name, params, ...)                                                                                             \
    Ret name params                                                                                                                        \
    {                                                                                                                                      \
        return Registered<decltype(&name)>(#name)(__VA_ARGS__);                                                                            \
    }
// The parameter lists are part of what is tested: getters fill a reference and setters take a
// const one, while the direction and point conversions return their vector by value. Self comes
// first in each of them.
TRANSFORM_CALL(void, INTERNAL_get_position, (ScriptingObjectPtr s, Vector3f& v), s, v)
TRANSFORM_CALL(void, INTERNAL_set_position, (ScriptingObjectPtr s, const Vector3f& v), s, v)
TRANSFORM_CALL(void, INTERNAL_get_localPosition, (ScriptingObjectPtr s, Vector3f& v), s, v)
TRANSFORM_CALL(void, INTERNAL_set_localPosition, (ScriptingObjectPtr s, const Vector3f& v), s, v)
TRANSFORM_CALL(void, INTERNAL_get_localEulerAngles, (ScriptingObjectPtr s, Vector3f& v), s, v)
TRANSFORM_CALL(void, INTERNAL_set_localEulerAngles, (ScriptingObjectPtr s, const Vector3f& v), s, v)
TRANSFORM_CALL(void, INTERNAL_get_rotation, (ScriptingObjectPtr s, Quaternionf& v), s, v)
TRANSFORM_CALL(void, INTERNAL_set_rotation, (ScriptingObjectPtr s, const Quaternionf& v), s, v)
TRANSFORM_CALL(void, INTERNAL_get_localRotation, (ScriptingObjectPtr s, Quaternionf& v), s, v)
TRANSFORM_CALL(void, INTERNAL_set_localRotation, (ScriptingObjectPtr s, const Quaternionf& v), s, v)
TRANSFORM_CALL(void, INTERNAL_get_localScale, (ScriptingObjectPtr s, Vector3f& v), s, v)
TRANSFORM_CALL(void, INTERNAL_set_localScale, (ScriptingObjectPtr s, const Vector3f& v), s, v)
TRANSFORM_CALL(ScriptingObjectPtr, get_parentInternal, (ScriptingObjectPtr s), s)
TRANSFORM_CALL(void, set_parentInternal, (ScriptingObjectPtr s, ScriptingObjectPtr p), s, p)
TRANSFORM_CALL(void, INTERNAL_get_worldToLocalMatrix, (ScriptingObjectPtr s, Matrix4x4f& m), s, m)
TRANSFORM_CALL(void, INTERNAL_get_localToWorldMatrix, (ScriptingObjectPtr s, Matrix4x4f& m), s, m)
TRANSFORM_CALL(void, INTERNAL_CALL_LookAt, (ScriptingObjectPtr s, const Vector3f& p, const Vector3f& u), s, p, u)
TRANSFORM_CALL(Vector3f, INTERNAL_CALL_TransformDirection, (ScriptingObjectPtr s, const Vector3f& v), s, v)
TRANSFORM_CALL(Vector3f, INTERNAL_CALL_InverseTransformDirection, (ScriptingObjectPtr s, const Vector3f& v), s, v)
TRANSFORM_CALL(Vector3f, INTERNAL_CALL_TransformPoint, (ScriptingObjectPtr s, const Vector3f& v), s, v)
TRANSFORM_CALL(Vector3f, INTERNAL_CALL_InverseTransformPoint, (ScriptingObjectPtr s, const Vector3f& v), s, v)
TRANSFORM_CALL(ScriptingObjectPtr, get_root, (ScriptingObjectPtr s), s)
TRANSFORM_CALL(int32_t, get_childCount, (ScriptingObjectPtr s), s)
TRANSFORM_CALL(ScriptingObjectPtr, Find, (ScriptingObjectPtr s, ICallString n), s, n)
TRANSFORM_CALL(void, INTERNAL_get_lossyScale, (ScriptingObjectPtr s, Vector3f& v), s, v)
TRANSFORM_CALL(bool, get_hasChanged, (ScriptingObjectPtr s), s)
TRANSFORM_CALL(void, set_hasChanged, (ScriptingObjectPtr s, bool v), s, v)
TRANSFORM_CALL(void, INTERNAL_CALL_RotateAroundLocal, (ScriptingObjectPtr s, const Vector3f& a, float r), s, a, r)
TRANSFORM_CALL(ScriptingObjectPtr, GetChild, (ScriptingObjectPtr s, int32_t i), s, i)
#undef TRANSFORM_CALL

namespace
{
// Each signature the script side spells and the row it resolves to.
struct ExpectedTransformCall
{
    // The full spelling given to the runtime's lookup: class, method and parameter types, with &
    // for a parameter passed by reference.
    const char* signature;
    // The bare method name, compared with the method column of the engine's table.
    const char* row;
};
// Adjacent string literals are joined by the compiler, so T "get_root()" becomes
// "VelkoEngine.Transform::get_root()".
#define T "VelkoEngine.Transform::"
// For instance methods self is left out of the spelling, so INTERNAL_get_position lists one
// parameter although its wrapper above takes two. The INTERNAL_CALL_ methods name the transform as
// their first parameter. The length of this array is also the expected number of rows in
// OneRegistrationFunctionPerCall, so a call added to the engine's table needs a line here as well.
const ExpectedTransformCall kSignatures[] = {
    {T "INTERNAL_get_position(VelkoEngine.Vector3&)", "INTERNAL_get_position"},
    {T "INTERNAL_set_position(VelkoEngine.Vector3&)", "INTERNAL_set_position"},
    {T "INTERNAL_get_localPosition(VelkoEngine.Vector3&)", "INTERNAL_get_localPosition"},
    {T "INTERNAL_set_localPosition(VelkoEngine.Vector3&)", "INTERNAL_set_localPosition"},
    {T "INTERNAL_get_localEulerAngles(VelkoEngine.Vector3&)", "INTERNAL_get_localEulerAngles"},
    {T "INTERNAL_set_localEulerAngles(VelkoEngine.Vector3&)", "INTERNAL_set_localEulerAngles"},
    {T "INTERNAL_get_rotation(VelkoEngine.Quaternion&)", "INTERNAL_get_rotation"},
    {T "INTERNAL_set_rotation(VelkoEngine.Quaternion&)", "INTERNAL_set_rotation"},
    {T "INTERNAL_get_localRotation(VelkoEngine.Quaternion&)", "INTERNAL_get_localRotation"},
    {T "INTERNAL_set_localRotation(VelkoEngine.Quaternion&)", "INTERNAL_set_localRotation"},
    {T "INTERNAL_get_localScale(VelkoEngine.Vector3&)", "INTERNAL_get_localScale"},
    {T "INTERNAL_set_localScale(VelkoEngine.Vector3&)", "INTERNAL_set_localScale"},
    {T "get_parentInternal()", "get_parentInternal"},
    {T "set_parentInternal(VelkoEngine.Transform)", "set_parentInternal"},
    {T "INTERNAL_get_worldToLocalMatrix(VelkoEngine.Matrix4x4&)", "INTERNAL_get_worldToLocalMatrix"},
    {T "INTERNAL_get_localToWorldMatrix(VelkoEngine.Matrix4x4&)", "INTERNAL_get_localToWorldMatrix"},
    {T "INTERNAL_CALL_LookAt(VelkoEngine.Transform,VelkoEngine.Vector3&,VelkoEngine.Vector3&)", "INTERNAL_CALL_LookAt"},
    {T "INTERNAL_CALL_TransformDirection(VelkoEngine.Transform,VelkoEngine.Vector3&)", "INTERNAL_CALL_TransformDirection"},
    {T "INTERNAL_CALL_InverseTransformDirection(VelkoEngine.Transform,VelkoEngine.Vector3&)", "INTERNAL_CALL_InverseTransformDirection"},
    {T "INTERNAL_CALL_TransformPoint(VelkoEngine.Transform,VelkoEngine.Vector3&)", "INTERNAL_CALL_TransformPoint"},
    {T "INTERNAL_CALL_InverseTransformPoint(VelkoEngine.Transform,VelkoEngine.Vector3&)", "INTERNAL_CALL_InverseTransformPoint"},
    {T "get_root()", "get_root"},
    {T "get_childCount()", "get_childCount"},
    {T "Find(System.String)", "Find"},
    {T "INTERNAL_get_lossyScale(VelkoEngine.Vector3&)", "INTERNAL_get_lossyScale"},
    {T "get_hasChanged()", "get_hasChanged"},
    {T "set_hasChanged(System.Boolean)", "set_hasChanged"},
    {T "INTERNAL_CALL_RotateAroundLocal(VelkoEngine.Transform,VelkoEngine.Vector3&,System.Single)", "INTERNAL_CALL_RotateAroundLocal"},
    {T "GetChild(System.Int32)", "GetChild"},
};
#undef T

// One call of every entry point with the given self.
struct EntryPoint
{
    // Used only in failure messages, to tell which call misbehaved.
    const char* name;
    // Takes self alone. The other arguments are fixed inside each lambda and results are dropped,
    // because only the error raised and the side effects matter.
    std::function<void(ScriptingObjectPtr self)> call;
};

// Serves as position, angles, scale, axis and look-at target alike, so it has no zero component.
const Vector3f kVector(1.0f, 2.0f, 3.0f);
// The identity rotation, in x, y, z, w order.
const Quaternionf kRotation(0.0f, 0.0f, 0.0f, 1.0f);

// The arguments besides self are ordinary ones, which leaves self as the reason for an error.
// Nothing compares this list with the internal-call table, so a new call has to be added by hand
// to be covered by the null and destroyed cases.
const EntryPoint kEntryPoints[] = {
    {"INTERNAL_get_position",
     [](ScriptingObjectPtr s)
     {
         // Getters need somewhere to write. The local is thrown away, as no value is expected from
         // a call that raises.
         Vector3f v;
         INTERNAL_get_position(s, v);
     }},
    {"INTERNAL_set_position", [](ScriptingObjectPtr s) { INTERNAL_set_position(s, kVector); }},
    {"INTERNAL_get_localPosition",
     [](ScriptingObjectPtr s)
     {
         Vector3f v;
         INTERNAL_get_localPosition(s, v);
     }},
    {"INTERNAL_set_localPosition", [](ScriptingObjectPtr s) { INTERNAL_set_localPosition(s, kVector); }},
    {"INTERNAL_get_localEulerAngles",
     [](ScriptingObjectPtr s)
     {
         Vector3f v;
         INTERNAL_get_localEulerAngles(s, v);
     }},
    {"INTERNAL_set_localEulerAngles", [](ScriptingObjectPtr s) { INTERNAL_set_localEulerAngles(s, kVector); }},
    {"INTERNAL_get_rotation",
     [](ScriptingObjectPtr s)
     {
         Quaternionf q;
         INTERNAL_get_rotation(s, q);
     }},
    {"INTERNAL_set_rotation", [](ScriptingObjectPtr s) { INTERNAL_set_rotation(s, kRotation); }},
    {"INTERNAL_get_localRotation",
     [](ScriptingObjectPtr s)
     {
         Quaternionf q;
         INTERNAL_get_localRotation(s, q);
     }},
    {"INTERNAL_set_localRotation", [](ScriptingObjectPtr s) { INTERNAL_set_localRotation(s, kRotation); }},
    {"INTERNAL_get_localScale",
     [](ScriptingObjectPtr s)
     {
         Vector3f v;
         INTERNAL_get_localScale(s, v);
     }},
    {"INTERNAL_set_localScale", [](ScriptingObjectPtr s) { INTERNAL_set_localScale(s, kVector); }},
    {"get_parentInternal", [](ScriptingObjectPtr s) { get_parentInternal(s); }},
    {"set_parentInternal", [](ScriptingObjectPtr s) { set_parentInternal(s, nullptr); }},
    {"INTERNAL_get_worldToLocalMatrix",
     [](ScriptingObjectPtr s)
     {
         Matrix4x4f m;
         INTERNAL_get_worldToLocalMatrix(s, m);
     }},
    {"INTERNAL_get_localToWorldMatrix",
     [](ScriptingObjectPtr s)
     {
         Matrix4x4f m;
         INTERNAL_get_localToWorldMatrix(s, m);
     }},
    {"INTERNAL_CALL_LookAt", [](ScriptingObjectPtr s) { INTERNAL_CALL_LookAt(s, kVector, kVector); }},
    {"INTERNAL_CALL_TransformDirection", [](ScriptingObjectPtr s) { INTERNAL_CALL_TransformDirection(s, kVector); }},
    {"INTERNAL_CALL_InverseTransformDirection", [](ScriptingObjectPtr s) { INTERNAL_CALL_InverseTransformDirection(s, kVector); }},
    {"INTERNAL_CALL_TransformPoint", [](ScriptingObjectPtr s) { INTERNAL_CALL_TransformPoint(s, kVector); }},
    {"INTERNAL_CALL_InverseTransformPoint", [](ScriptingObjectPtr s) { INTERNAL_CALL_InverseTransformPoint(s, kVector); }},
    {"get_root", [](ScriptingObjectPtr s) { get_root(s); }},
    {"get_childCount", [](ScriptingObjectPtr s) { get_childCount(s); }},
    {"Find", [](ScriptingObjectPtr s) { Find(s, ICallString{ScriptingStringNew("a")}); }},
    {"INTERNAL_get_lossyScale",
     [](ScriptingObjectPtr s)
     {
         Vector3f v;
         INTERNAL_get_lossyScale(s, v);
     }},
    {"get_hasChanged", [](ScriptingObjectPtr s) { get_hasChanged(s); }},
    {"set_hasChanged", [](ScriptingObjectPtr s) { set_hasChanged(s, true); }},
    {"INTERNAL_CALL_RotateAroundLocal", [](ScriptingObjectPtr s) { INTERNAL_CALL_RotateAroundLocal(s, kVector, 1.0f); }},
    {"GetChild", [](ScriptingObjectPtr s) { GetChild(s, 0); }},
};

// The script exception's class and its message, in the form that Raised returns them, so that one
// comparison checks both.
std::pair<std::string, std::string> NullReference()
{
    return {"System.NullReferenceException", ""};
}

// Unlike the null-reference error this one carries a text, and the comparison is exact, so
// rewording the message in the engine breaks the tests that use it.
std::pair<std::string, std::string> ChildOutOfBounds()
{
    return {"VelkoEngine.VelkoException", "Transform child out of bounds"};
}

// Adds nothing to its base. It gives these tests a suite name of their own and inherits the setup
// that registers the calls and the scripting manager.
class TransformBindingTest : public TransformScriptTest
{
};
} // namespace

TEST_F(TransformBindingTest, EverySignatureResolvesToItsEngineFunction)
{
    // Two routes to the same function are compared: the row found by its bare name, and the
    // address the runtime finds from the full signature.
    const InternalCallTable table = VelkoEngine::GetTransformInternalCalls();
    for (const ExpectedTransformCall& e : kSignatures)
    {
        const InternalCallEntry* row = nullptr;
        for (int i = 0; i < table.count; ++i)
        {
            if (std::strcmp(table.entries[i].method, e.row) == 0)
                row = &table.entries[i];
        }
        // Fatal, because the next line reads through the row.
        ASSERT_NE(row, nullptr) << e.row;
        // This works only because the fixture's SetUp has registered the table with the runtime.
        // Comparing addresses also catches a signature that resolves, but to another method's
        // function.
        EXPECT_EQ(Trellis::LookupInternalCall(e.signature), row->function) << e.signature;
    }
}

TEST_F(TransformBindingTest, OneRegistrationFunctionPerCall)
{
    const InternalCallTable table = VelkoEngine::GetTransformInternalCalls();
    // The helper takes an array of tables, so the single table is passed by address with a count
    // of 1. The expected number of rows is the length of kSignatures, 29.
    ExpectOneRowPerCall(&table, 1, std::size(kSignatures), "VelkoEngine.Transform");
}

// A null wrapper and one whose transform was destroyed: the null-reference
// error with an empty message, and nothing else happens.
TEST_F(TransformBindingTest, EveryEntryPointRaisesNullReferenceForANullOrDeadTransform)
{
    GameObject& doomed = MakeNode("doomed");
    // The wrapper has to be fetched while the object is alive, since ScriptOf goes through the
    // native transform. It then outlasts that transform and becomes the dead self for the loop.
    VelkoEngine::Transform* dead = ScriptOf(doomed);
    ASSERT_NE(dead, nullptr);
    Destroy(doomed);
    // Confirms the starting point: destruction has cleared the native pointer, yet the wrapper
    // itself can still be read. Without this, the second half of the loop might be testing a live
    // transform.
    ASSERT_EQ(dead->m_CachedPtr, nullptr);

    // A live parent and child that the calls must leave as they are.
    GameObject& parent = MakeNode("parent");
    // Having a parent makes an unwanted unparenting visible, as set_parentInternal is called with
    // a null parent in the loop.
    GameObject& child = MakeNode("child", &parent);
    // Cleared beforehand, so that a stray set_hasChanged(true) or a pose setter reaching this
    // transform would show in the check at the end.
    NativeOf(child).SetHasChanged(false);

    for (const EntryPoint& entry : kEntryPoints)
    {
        // Both kinds of missing self must give the same error, although a null wrapper has no
        // memory to read and a dead one has a cleared pointer inside.
        EXPECT_EQ(Raised([&] { entry.call(nullptr); }), NullReference()) << entry.name << " with null";
        EXPECT_EQ(Raised([&] { entry.call(dead); }), NullReference()) << entry.name << " with a destroyed transform";
    }
    EXPECT_EQ(NativeOf(child).GetParent(), &NativeOf(parent));
    EXPECT_FALSE(NativeOf(child).GetHasChanged());
}

TEST_F(TransformBindingTest, GetChildOutsideTheChildrenRaisesTheEngineError)
{
    // Children are numbered in the order they were parented, so first is index 0 and second is
    // index 1.
    GameObject& parent = MakeNode("parent");
    GameObject& first = MakeNode("first", &parent);
    GameObject& second = MakeNode("second", &parent);
    VelkoEngine::Transform* self = ScriptOf(parent);

    EXPECT_EQ(GetChild(self, 0), ScriptOf(first));
    EXPECT_EQ(GetChild(self, 1), ScriptOf(second));
    // The edges of the valid range 0 to 1: one below it, the child count itself, and the smallest
    // integer, which catches a check that tests only the upper end.
    for (int32_t index : {-1, 2, INT32_MIN})
        EXPECT_EQ(Raised([&] { GetChild(self, index); }), ChildOutOfBounds()) << index;
    // A transform with no children has no valid index, so even 0 is out of bounds.
    EXPECT_EQ(Raised([&] { GetChild(ScriptOf(first), 0); }), ChildOutOfBounds());
}

// The parent is read from its wrapper: a destroyed one unparents, keeping the
// world pose.
TEST_F(TransformBindingTest, SetParentInternalWithADestroyedParentMakesARoot)
{
    // The old parent stands at x = 5 and the child at local x = 1, which puts the child at world x
    // = 6. The old parent is neither turned nor scaled, so the two simply add up.
    GameObject& oldParent = MakeNode("old");
    GameObject& doomed = MakeNode("doomed");
    GameObject& child = MakeNode("child", &oldParent);
    NativeOf(oldParent).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    NativeOf(child).SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    // Taken before the object is destroyed, which leaves a non-null wrapper without a native
    // transform behind it.
    VelkoEngine::Transform* deadParent = ScriptOf(doomed);
    Destroy(doomed);

    // The same destroyed wrapper that raises an error as self is accepted as the parent argument,
    // where it means no parent.
    set_parentInternal(ScriptOf(child), deadParent);
    EXPECT_EQ(NativeOf(child).GetParent(), nullptr);
    // With no parent, local and world position are the same, so the local x goes from 1 to 6. A
    // value of 1 here would mean that the local pose was kept instead of the world pose.
    EXPECT_TRUE(VectorsNear(NativeOf(child).GetLocalPosition(), Vector3f(6.0f, 0.0f, 0.0f)));
    EXPECT_EQ(get_parentInternal(ScriptOf(child)), nullptr);
}

// A parent the engine refuses (self, or one of self's descendants) leaves
// the hierarchy as it was and raises nothing.
TEST_F(TransformBindingTest, SetParentInternalRefusalsAreSilent)
{
    // A chain of three. Putting root under itself, child or grandchild would close a loop in each
    // case.
    GameObject& root = MakeNode("root");
    GameObject& child = MakeNode("child", &root);
    GameObject& grandchild = MakeNode("grandchild", &child);
    // Created before the calls, so that anything they log is captured for the check at the end.
    ConsoleCapture console;

    for (GameObject* refused : {&root, &child, &grandchild})
    {
        // Only the exception's class is looked at, and an empty one means that nothing was raised.
        EXPECT_EQ(Raised([&] { set_parentInternal(ScriptOf(root), ScriptOf(*refused)); }).first, "") << refused->GetName();
        EXPECT_EQ(NativeOf(root).GetParent(), nullptr);
    }
    // The links further down are checked too, since a refusal could leave root alone and still
    // have detached one of the others.
    EXPECT_EQ(NativeOf(child).GetParent(), &NativeOf(root));
    EXPECT_EQ(NativeOf(grandchild).GetParent(), &NativeOf(child));
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

// A wrapper whose native object is not a transform (the bridge or a script
// handing over the wrong wrapper) is refused with a script error, and the
// hierarchy stays as it was.
TEST_F(TransformBindingTest, SetParentInternalRefusesAWrapperOfAnotherClass)
{
    GameObject& parent = MakeNode("parent");
    GameObject& child = MakeNode("child", &parent);
    // Made from the game object, not from its transform, so it is a valid live wrapper of the
    // wrong class. That sets it apart from the null and destroyed parents in the other tests.
    ScriptingObjectPtr gameObjectWrapper = ScriptingWrapperFor(&child);
    ASSERT_NE(gameObjectWrapper, nullptr);

    EXPECT_EQ(Raised([&] { set_parentInternal(ScriptOf(child), gameObjectWrapper); }),
              (std::pair<std::string, std::string>{"System.ArgumentException",
                                                   "Transform.parent: the new parent is a GameObject, not a Transform"}));
    // The refusal has to come before any change, so the child keeps the parent it had.
    EXPECT_EQ(NativeOf(child).GetParent(), &NativeOf(parent));
}

TEST_F(TransformBindingTest, FindLooksBelowSelfIncludingInactiveGameObjects)
{
    GameObject& root = MakeNode("root");
    GameObject& arm = MakeNode("arm", &root);
    GameObject& hand = MakeNode("hand", &arm);
    // Switching arm off makes hand inactive in the hierarchy as well, so the two paths that lead
    // to them show that the search ignores the active state.
    arm.SetActive(false);
    VelkoEngine::Transform* self = ScriptOf(root);

    // A path is followed one level at a time from self. That is why "hand" alone finds nothing
    // although it exists two levels down, while "arm/hand" does. The ".." step goes back up, so
    // "arm/.." ends at root, and an empty path stays on self.
    struct Case
    {
        const char* path;
        GameObject* expected;
    } cases[] = {
        {"arm", &arm}, {"arm/hand", &hand}, {"hand", nullptr}, {"arm/..", &root}, {"", &root}, {"missing", nullptr},
    };
    for (const Case& c : cases)
    {
        // Results are compared as wrapper pointers, which relies on the object services returning
        // the same wrapper each time they are asked for the same transform.
        ScriptingObjectPtr expected = c.expected != nullptr ? ScriptOf(*c.expected) : nullptr;
        EXPECT_EQ(Find(self, ICallString{ScriptingStringNew(c.path)}), expected) << c.path;
    }
    // A null name is the empty path.
    EXPECT_EQ(Find(self, ICallString{nullptr}), self);
}

TEST_F(TransformBindingTest, RootChildCountAndChangedFlag)
{
    GameObject& root = MakeNode("root");
    GameObject& child = MakeNode("child", &root);
    GameObject& grandchild = MakeNode("grandchild", &child);

    // The walk goes all the way up, not just to the parent. A transform without a parent is its
    // own root, so the result is not null.
    EXPECT_EQ(get_root(ScriptOf(grandchild)), ScriptOf(root));
    EXPECT_EQ(get_root(ScriptOf(root)), ScriptOf(root));
    // Only direct children count: root has two descendants but one child.
    EXPECT_EQ(get_childCount(ScriptOf(root)), 1);
    EXPECT_EQ(get_childCount(ScriptOf(grandchild)), 0);
    EXPECT_EQ(get_parentInternal(ScriptOf(grandchild)), ScriptOf(child));

    // Cleared through the script call first, so that the flag seen after the move can only come
    // from the move.
    set_hasChanged(ScriptOf(child), false);
    EXPECT_FALSE(get_hasChanged(ScriptOf(child)));
    INTERNAL_set_localPosition(ScriptOf(child), kVector);
    EXPECT_TRUE(get_hasChanged(ScriptOf(child)));
}

// Matrices, scale and the space conversions under a moved, turned and scaled
// parent, against the engine's transform.
TEST_F(TransformBindingTest, ValuesAndConversionsAreTheEnginesTransform)
{
    GameObject& parent = MakeNode("parent");
    GameObject& child = MakeNode("child", &parent);
    Transform& native = NativeOf(child);
    // The parent stands at x = 10, is turned a quarter about y and is scaled by 2.
    // EulerToQuaternion takes radians, unlike the euler angle calls further down, which use
    // degrees.
    NativeOf(parent).SetLocalTRS(Vector3f(10.0f, 0.0f, 0.0f), EulerToQuaternion(Vector3f(0.0f, 1.5707964f, 0.0f)),
                                 Vector3f(2.0f, 2.0f, 2.0f));
    VelkoEngine::Transform* self = ScriptOf(child);

    INTERNAL_set_localPosition(self, Vector3f(1.0f, 0.0f, 0.0f));
    Vector3f world;
    INTERNAL_get_position(self, world);
    // Local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and moved by the parent's 10
    // along x, giving (10, 0, -2).
    EXPECT_TRUE(VectorsNear(world, Vector3f(10.0f, 0.0f, -2.0f)));
    INTERNAL_set_position(self, Vector3f(10.0f, 4.0f, 0.0f));
    // The same steps backwards: (10, 4, 0) less the parent's position is (0, 4, 0), the turn about
    // y leaves it alone, and halving it gives (0, 2, 0).
    EXPECT_TRUE(VectorsNear(native.GetLocalPosition(), Vector3f(0.0f, 2.0f, 0.0f)));

    Vector3f lossy;
    INTERNAL_get_lossyScale(self, lossy);
    // The child's own scale is still 1, so what is left is the parent's 2 on each axis.
    EXPECT_TRUE(VectorsNear(lossy, Vector3f(2.0f, 2.0f, 2.0f)));

    Matrix4x4f toWorld;
    Matrix4x4f toLocal;
    INTERNAL_get_localToWorldMatrix(self, toWorld);
    INTERNAL_get_worldToLocalMatrix(self, toLocal);
    EXPECT_TRUE(VectorsNear(toWorld.MultiplyPoint3(Vector3f(0.0f, 0.0f, 1.0f)), native.TransformPoint(Vector3f(0.0f, 0.0f, 1.0f))));
    // The variable still holds (10, 0, -2) from before the child moved, so it is not the child's
    // present position. It serves as a world point away from the origin and maps to local (1, -2,
    // 0).
    EXPECT_TRUE(VectorsNear(toLocal.MultiplyPoint3(world), native.InverseTransformPoint(world)));

    const Vector3f point(1.0f, 2.0f, 3.0f);
    // Here (1, 2, 3) becomes (1, 4, 3) in the parent's space and (16, 8, -2) in the world, so
    // position, turn and scale all take part.
    EXPECT_TRUE(VectorsNear(INTERNAL_CALL_TransformPoint(self, point), native.TransformPoint(point)));
    EXPECT_TRUE(VectorsNear(INTERNAL_CALL_InverseTransformPoint(self, INTERNAL_CALL_TransformPoint(self, point)), point));
    // Directions take the rotation only. With the parent's scale applied, the result would be two
    // units long instead of one.
    EXPECT_TRUE(VectorsNear(INTERNAL_CALL_TransformDirection(self, Vector3f(1.0f, 0.0f, 0.0f)), Vector3f(0.0f, 0.0f, -1.0f)));
    EXPECT_TRUE(VectorsNear(INTERNAL_CALL_InverseTransformDirection(self, Vector3f(0.0f, 0.0f, -1.0f)), Vector3f(1.0f, 0.0f, 0.0f)));

    // Rotations: the world setter normalises, the local getter reads what is stored.
    INTERNAL_set_rotation(self, Quaternionf(0.0f, 0.0f, 0.0f, 2.0f));
    Quaternionf local;
    INTERNAL_get_localRotation(self, local);
    // The child's world rotation is now the identity, so its local rotation must undo the parent's
    // quarter turn, which is the conjugate of the parent's rotation.
    EXPECT_TRUE(RotationsNear(local, Conjugate(NativeOf(parent).GetRotation())));
    // The length is checked by itself and more tightly, as the value passed in was 2 long.
    EXPECT_NEAR(Magnitude(local), 1.0f, 1e-6f);
    INTERNAL_set_localEulerAngles(self, Vector3f(0.0f, 0.0f, 90.0f));
    Vector3f euler;
    INTERNAL_get_localEulerAngles(self, euler);
    // The angles pass through a quaternion and back and are as large as 90, so the tolerance is
    // wider than the default.
    EXPECT_TRUE(VectorsNear(euler, Vector3f(0.0f, 0.0f, 90.0f), 1e-4f));

    // Half a turn about the local z axis, in radians as passed.
    INTERNAL_set_localRotation(self, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    // The axis is three units long on purpose: the expected result is still exactly half a turn,
    // so the length of the axis must not change the angle.
    INTERNAL_CALL_RotateAroundLocal(self, Vector3f(0.0f, 0.0f, 3.0f), 3.14159265f);
    EXPECT_TRUE(RotationsNear(native.GetLocalRotation(), Quaternionf(0.0f, 0.0f, 1.0f, 0.0f)));

    // Facing a world point straight ahead along world z.
    Vector3f here;
    // LookAt takes a world point, not a direction, so the target is built from the current
    // position: (10, 4, 0) plus 5 along z is (10, 4, 5).
    INTERNAL_get_position(self, here);
    INTERNAL_CALL_LookAt(self, here + Vector3f(0.0f, 0.0f, 5.0f), Vector3f(0.0f, 1.0f, 0.0f));
    // Checked in world space. The parent is still turned by a quarter, so a LookAt that wrote its
    // result as a local rotation would end up facing along x.
    EXPECT_TRUE(VectorsNear(native.TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)), Vector3f(0.0f, 0.0f, 1.0f)));
}

} // namespace TransformBindingTestsFile

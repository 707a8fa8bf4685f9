/*
 * Tests what scripts see of engine objects over their whole life, above all after the engine
 * object is destroyed while its script wrapper remains. The first test checks that the listed
 * script names resolve and that the tables hold one row per call. The identity tests then follow
 * equality, handles, naming, destruction and cloning through the script classes. The last group
 * calls native entry points directly with null and with destroyed wrappers, and checks how an
 * error inside a script reaches the console.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/ObjectBindings.h"
#include "scripting-api/Object/TrackedReference.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace ObjectBindingTestsFile
{

namespace
{
// Named apart from the engine's Object, since many tests here use both for the same node.
typedef VelkoEngine::Object ScriptObjectClass;
using Trellis::ScriptObject;

const char* const kNullReference = "System.NullReferenceException";

// Every script name of these classes, as the script side asks for it.
const char* const kSignatures[] = {
    "VelkoEngine.Object::Internal_CloneSingle(VelkoEngine.Object)",
    "VelkoEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(VelkoEngine.Object,VelkoEngine.Vector3&,VelkoEngine.Quaternion&)",
    "VelkoEngine.Object::Destroy(VelkoEngine.Object,System.Single)",
    "VelkoEngine.Object::DestroyImmediate(VelkoEngine.Object,System.Boolean)",
    "VelkoEngine.Object::FindObjectsOfType(System.Type)",
    "VelkoEngine.Object::get_name()",
    "VelkoEngine.Object::set_name(System.String)",
    "VelkoEngine.Object::DontDestroyOnLoad(VelkoEngine.Object)",
    "VelkoEngine.Object::set_hideFlags(VelkoEngine.HideFlags)",
    "VelkoEngine.Object::ToString()",
    "VelkoEngine.Component::get_transform()",
    "VelkoEngine.Component::get_gameObject()",
    "VelkoEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)",
    "VelkoEngine.Component::CompareTag(System.String)",
    "VelkoEngine.Component::SendMessageUpwards(System.String,System.Object,VelkoEngine.SendMessageOptions)",
    "VelkoEngine.Component::SendMessage(System.String,System.Object,VelkoEngine.SendMessageOptions)",
    "VelkoEngine.Component::BroadcastMessage(System.String,System.Object,VelkoEngine.SendMessageOptions)",
    "VelkoEngine.GameObject::Internal_CreateGameObject(VelkoEngine.GameObject,System.String)",
    "VelkoEngine.GameObject::Internal_AddComponentWithType(System.Type)",
    "VelkoEngine.GameObject::CreatePrimitive(VelkoEngine.PrimitiveType)",
    "VelkoEngine.GameObject::GetComponent(System.Type)",
    "VelkoEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)",
    "VelkoEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean,System.Object)",
    "VelkoEngine.GameObject::get_transform()",
    "VelkoEngine.GameObject::get_layer()",
    "VelkoEngine.GameObject::set_layer(System.Int32)",
    "VelkoEngine.GameObject::SetActive(System.Boolean)",
    "VelkoEngine.GameObject::get_activeSelf()",
    "VelkoEngine.GameObject::get_activeInHierarchy()",
    "VelkoEngine.GameObject::get_tag()",
    "VelkoEngine.GameObject::set_tag(System.String)",
    "VelkoEngine.GameObject::FindGameObjectWithTag(System.String)",
    "VelkoEngine.GameObject::FindGameObjectsWithTag(System.String)",
    "VelkoEngine.GameObject::Find(System.String)",
    "VelkoEngine.GameObject::SendMessage(System.String,System.Object,VelkoEngine.SendMessageOptions)",
    "VelkoEngine.GameObject::BroadcastMessage(System.String,System.Object,VelkoEngine.SendMessageOptions)",
    "VelkoEngine.Behaviour::get_enabled()",
    "VelkoEngine.Behaviour::set_enabled(System.Boolean)",
    "VelkoEngine.LayerMask::LayerToName(System.Int32)",
    "VelkoEngine.LayerMask::NameToLayer(System.String)",
    "VelkoEngine.TrellisBehaviour::Internal_CancelInvokeAll()",
    "VelkoEngine.TrellisBehaviour::Invoke(System.String,System.Single)",
    "VelkoEngine.TrellisBehaviour::InvokeRepeating(System.String,System.Single,System.Single)",
    "VelkoEngine.TrellisBehaviour::CancelInvoke(System.String)",
    "VelkoEngine.TrellisBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)",
    "VelkoEngine.TrellisBehaviour::StopAllCoroutines()",
    "VelkoEngine.TrellisBehaviour::set_useGUILayout(System.Boolean)",
};

// Checks both directions: each listed signature leads to a function, and the number of rows in the
// tables matches the number of signatures. A new entry point needs its row and its line in
// kSignatures.
TEST(ObjectInternalCalls, EveryScriptNameResolves)
{
    for (const char* signature : kSignatures)
        EXPECT_NE(Trellis::LookupInternalCall(signature), nullptr) << signature;
    // The bridge registers Object, Component, Behaviour and TrellisBehaviour,
    // the script API the rest; together, in name order.
    std::vector<InternalCallTable> tables;
    // Both getters have the same function type, so their addresses can stand in one list and share
    // the loop body.
    for (auto get : {&GetInternalCallTables, &GetObjectInternalCallTables})
    {
        // Each getter writes its number of tables here and returns the first of them.
        int count = 0;
        const InternalCallTable* list = get(count);
        for (int t = 0; t < count; ++t)
        {
            const std::string name = list[t].managedClassName;
            // These two classes have no names in kSignatures, so their rows would spoil the count
            // below.
            if (name != "VelkoEngine.ScriptableObject" && name != "VelkoEngine.Coroutine")
                tables.push_back(list[t]);
        }
    }
    // The tables come from two lists and are merged by class name, ignoring case, before the row
    // check sees them as one.
    std::sort(tables.begin(), tables.end(),
              [](const InternalCallTable& a, const InternalCallTable& b) { return StrICmp(a.managedClassName, b.managedClassName) < 0; });
    ExpectOneRowPerCall(tables.data(), int(tables.size()), std::size(kSignatures));
}

// Turns a script name into a callable function pointer. The template argument must match the real
// signature, with the script object as first parameter for instance calls, because the cast hides
// a mismatch from the compiler. A name that does not resolve would give a null pointer, which is
// why the names used here also belong in kSignatures.
template <class Function> Function Native(const char* name)
{
    return reinterpret_cast<Function>(const_cast<void*>(Trellis::LookupInternalCall(name)));
}

class ObjectIdentityTest : public ObjectBindingTest
{
};

TEST_F(ObjectIdentityTest, DestroyedObjectEqualsNull)
{
    GameObject& node = MakeNode("Doomed");
    GameObject& other = MakeNode("Other");
    auto* wrapper = Wrap<ScriptObjectClass>(node);
    auto* otherWrapper = Wrap<ScriptObjectClass>(other);
    EXPECT_EQ(wrapper->GetInstanceID(), node.GetInstanceID());
    // While the object lives, the wrapper is unequal to null and to another object's wrapper, and
    // equal to the wrapper fetched again for the same node.
    EXPECT_FALSE(ScriptObjectClass::op_Equality(wrapper, nullptr));
    EXPECT_TRUE(ScriptObjectClass::op_Inequality(wrapper, otherWrapper));
    EXPECT_TRUE(ScriptObjectClass::op_Equality(wrapper, Wrap<ScriptObjectClass>(node)));
    EXPECT_TRUE(ScriptObjectClass::op_Implicit(wrapper));
    // The same question is asked again after the destroy, with the opposite answer.
    EXPECT_FALSE(wrapper->Equals(Text("a string")));
    EXPECT_TRUE(wrapper->Equals(wrapper));

    // From here on node is a dangling reference, and just the wrapper may be used.
    DestroyNow(node);

    // Null is tried on both sides of the operator, because the destroyed object may stand on
    // either.
    EXPECT_TRUE(ScriptObjectClass::op_Equality(wrapper, nullptr));
    EXPECT_TRUE(ScriptObjectClass::op_Equality(nullptr, wrapper));
    EXPECT_FALSE(ScriptObjectClass::op_Inequality(wrapper, nullptr));
    EXPECT_FALSE(ScriptObjectClass::op_Implicit(wrapper));
    EXPECT_TRUE(wrapper->Equals(nullptr));
    // A string has no engine object behind it and neither has the destroyed wrapper any more, so
    // the two count as equal.
    EXPECT_TRUE(wrapper->Equals(Text("a string")));
    // The deletion path of the object model clears the wrapper's ID too.
    EXPECT_EQ(wrapper->GetInstanceID(), 0);
    EXPECT_TRUE(ScriptObjectClass::CompareBaseObjects(nullptr, nullptr));
    // Two nulls are equal, and a null reference tests false like a destroyed one.
    EXPECT_FALSE(ScriptObjectClass::op_Implicit(nullptr));
    // Unlike the operators, this helper does not accept null: it raises.
    EXPECT_EQ(Raised([] { ScriptObjectClass::IsNativeObjectAlive(nullptr); }).first, kNullReference);
}

// A handle is the pointer it holds in every use but truth, which is the
// script side's: a destroyed object tests false while the pointer stays.
static_assert(sizeof(VelkoEngine::Ref<ScriptObjectClass>) == sizeof(ScriptObjectClass*));
// A handle declared without an initialiser is left unset, just like a raw pointer, so it has to be
// given a value before it is read.
static_assert(std::is_trivially_default_constructible_v<VelkoEngine::Ref<ScriptObjectClass>>);
// Copying the bytes copies the handle; there is no count or registration that a plain memory copy
// would miss.
static_assert(std::is_trivially_copyable_v<VelkoEngine::Ref<ScriptObjectClass>>);
// Tested as a condition or cast, a handle asks whether its object lives; a
// plain copy into a bool, which would test only the pointer, is refused.
static_assert(std::is_constructible_v<bool, VelkoEngine::Ref<ScriptObjectClass>>);
// The pair of checks pins an explicit conversion: the first allows bool(handle), and this one
// forbids bool b = handle.
static_assert(!std::is_convertible_v<VelkoEngine::Ref<ScriptObjectClass>, bool>);

TEST_F(ObjectIdentityTest, AHandleTestsTrueOnlyWhileItsObjectLives)
{
    GameObject& node = MakeNode("Held");
    // Read before the node goes: a destroyed node's memory is freed.
    const int32_t nodeID = node.GetInstanceID();
    // The wrapper stays usable as an address after the destroy, and the rows below compare the
    // handle against it.
    auto* wrapper = Wrap<VelkoEngine::GameObject>(node);
    const VelkoEngine::Ref<VelkoEngine::GameObject> held = wrapper;
    // A handle of the derived class converts to one of the base class. This copy is made before
    // the destroy and must notice it all the same.
    const VelkoEngine::Ref<ScriptObjectClass> asObject = held;
    const VelkoEngine::Ref<VelkoEngine::GameObject> none = nullptr;
    struct Case
    {
        const char* what;
        bool destroyFirst;
        // A reference, not a copy: rows one and three look at the same handle, before and after
        // its object goes.
        const VelkoEngine::Ref<VelkoEngine::GameObject>& ref;
        bool truth;
        // Kept apart from truth because a destroyed object is neither: it tests false and yet is
        // not null.
        bool isNull;
    };
    // The order of the rows is part of the test. The object is alive for the first two and
    // destroyed when the third begins, and it cannot come back for a later row.
    const Case cases[] = {
        {"live", false, held, true, false},
        {"null", false, none, false, true},
        {"destroyed", true, held, false, false},
        {"still null", true, none, false, true},
    };
    for (const Case& c : cases)
    {
        // Two rows ask for the destroy, so the ID is looked up first. By the fourth row it finds
        // nothing, and the freed node is not touched again.
        if (c.destroyFirst && Object::IDToPointer(nodeID) != nullptr)
            DestroyNow(node);
        // The truth of the handle is read in each form a script would use: a cast, a negation, a
        // choice and a logical and. The last check ties it to the script side's own operator.
        EXPECT_EQ(static_cast<bool>(c.ref), c.truth) << c.what;
        EXPECT_EQ(!c.ref, !c.truth) << c.what;
        EXPECT_EQ(c.ref ? 1 : 0, c.truth ? 1 : 0) << c.what;
        EXPECT_EQ(c.ref && true, c.truth) << c.what;
        EXPECT_EQ(static_cast<bool>(c.ref), ScriptObjectClass::op_Implicit(c.ref)) << c.what;
        // Comparisons and the pointer stay the pointer's.
        EXPECT_EQ(c.ref == nullptr, c.isNull) << c.what;
        // The pointer survives the destroy unchanged; only the null handle differs from the
        // wrapper.
        EXPECT_EQ(c.ref.get() == wrapper, !c.isNull) << c.what;
    }
    EXPECT_FALSE(asObject);
    // Two handles to the same destroyed object are still equal, because the comparison is between
    // pointers.
    EXPECT_TRUE(asObject == held);
    EXPECT_EQ(&*held, wrapper);
    // Taking the address through the handle works for a destroyed object, but a call that needs
    // the engine object raises.
    EXPECT_EQ(Raised([&] { held->name(); }).first, kNullReference);
}

TEST_F(ObjectIdentityTest, AScriptFindsItsComponentsByClassFromItsOwnMembers)
{
    GameObject& node = MakeNode("Prober");
    auto* probe = Wrap<ObjTests::probe>(AddScript(node, "probe"));
    // The node has a probe but no marker yet, so the search from inside the script gives null.
    EXPECT_EQ(probe->OwnMarker(), nullptr);
    TrellisBehaviour& child = AddScript(node, "markerChild");
    // The script asks for marker and gets the markerChild, so the search by class accepts a
    // derived one.
    EXPECT_EQ(probe->OwnMarker(), Wrap<ObjTests::marker>(child));
    EXPECT_EQ(Wrap<VelkoEngine::GameObject>(node)->GetComponent<ObjTests::markerChild>(), Wrap<ObjTests::markerChild>(child));
    // A component's search covers its whole game object, the component itself included.
    EXPECT_EQ(probe->GetComponent<ObjTests::probe>(), probe);
}

TEST_F(ObjectIdentityTest, DestroyedObjectNameRaisesButDestroyAndToStringDoNot)
{
    GameObject& node = MakeNode("Gone");
    auto* wrapper = Wrap<ScriptObjectClass>(node);
    // The text is the object's name followed by the script class in brackets.
    EXPECT_EQ(ScriptingStringToUTF8(wrapper->ToString()), "Gone (VelkoEngine.GameObject)");
    EXPECT_EQ(ScriptingStringToUTF8(wrapper->name()), "Gone");
    DestroyNow(node);

    // Reading the name needs the engine object and raises, whereas ToString answers with the text
    // "null".
    EXPECT_EQ(Raised([&] { wrapper->name(); }), std::make_pair(std::string(kNullReference), std::string()));
    EXPECT_EQ(ScriptingStringToUTF8(wrapper->ToString()), "null");
    // An empty class name from Raised means that nothing was thrown. Destroying something already
    // gone, or null, is a quiet no-op for scripts.
    EXPECT_EQ(Raised([&] { ScriptObjectClass::Destroy(wrapper); }).first, "");
    EXPECT_EQ(Raised([&] { ScriptObjectClass::DestroyImmediate(wrapper); }).first, "");
    EXPECT_EQ(Raised([&] { ScriptObjectClass::DontDestroyOnLoad(wrapper); }).first, "");
    EXPECT_EQ(Raised([] { ScriptObjectClass::Destroy(nullptr); }).first, "");
}

TEST_F(ObjectIdentityTest, DestroyWithoutDelayGoesAtTheNextDelayedPass)
{
    GameObject& node = MakeNode("Later");
    // The ID is kept because it can be looked up safely once the object is gone, while the
    // reference cannot be used any more.
    const int32_t id = node.GetInstanceID();
    ScriptObjectClass::Destroy(Wrap<ScriptObjectClass>(node));
    // Destroy only queues the object; it is still there until the delayed calls run.
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    // No time passes: a delay of exactly 0 is already due.
    GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(ObjectIdentityTest, DestroyImmediateOneArgumentDestroysAtOnce)
{
    GameObject& node = MakeNode("Now");
    const int32_t id = node.GetInstanceID();
    ScriptObjectClass::DestroyImmediate(Wrap<ScriptObjectClass>(node));
    // No delayed pass is run here, in contrast to Destroy above: the object is gone when the call
    // returns.
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(ObjectIdentityTest, RenamingAComponentRenamesItsGameObject)
{
    GameObject& node = MakeNode("Before");
    TrellisBehaviour& script = AddScript(node, "probe");
    // A component has no name of its own, so the new name lands on the game object it sits on.
    Wrap<ScriptObjectClass>(script)->set_name(Text("After"));
    EXPECT_STREQ(node.GetName(), "After");
    // A null name is taken as an empty one and does not raise.
    Wrap<ScriptObjectClass>(node)->set_name(nullptr);
    EXPECT_STREQ(node.GetName(), "");
}

TEST_F(ObjectIdentityTest, HideFlagsReachTheEngineObject)
{
    GameObject& node = MakeNode("Hidden");
    Wrap<ScriptObjectClass>(node)->set_hideFlags(VelkoEngine::HideFlags::HideAndDontSave);
    // The engine side must hold the same number as the script's flag value, which is 61 for this
    // combination.
    EXPECT_EQ(node.GetHideFlags(), 61);
}

TEST_F(ObjectIdentityTest, FindObjectOfTypeWithoutObjectsIsNull)
{
    Trellis::ScriptSystemType* markerType = TypeOfClass("ObjTests", "markerChild");
    // The inner check tests the result and the outer one that nothing was raised, so an empty
    // search gives null and not an error.
    EXPECT_EQ(Raised([&] { EXPECT_EQ(ScriptObjectClass::FindObjectOfType(markerType), nullptr); }).first, "");

    GameObject& node = MakeNode("Holder");
    TrellisBehaviour& script = AddScript(node, "markerChild");
    EXPECT_EQ(ScriptObjectClass::FindObjectOfType(markerType), Wrap<ScriptObjectClass>(script));
    // The plural form returns an array, and its length shows that the script is listed once.
    EXPECT_EQ(ScriptObjectClass::FindObjectsOfType(markerType)->Length(), 1u);
}

TEST_F(ObjectIdentityTest, InstantiateClonesAtThePose)
{
    GameObject& node = MakeNode("Original");
    // Null is refused with an argument error and its own message, unlike the null-reference error
    // that the native clone calls raise.
    EXPECT_EQ(Raised(
                  [] {
                      ScriptObjectClass::Instantiate(nullptr, VelkoEngine::Vector3{}, VelkoEngine::Quaternion{0, 0, 0, 1});
                  }),
              std::make_pair(std::string("System.ArgumentException"), std::string("The thing you want to instantiate is null.")));

    // The pose differs from the original's position, so finding 1, 2, 3 below shows that it came
    // from the arguments.
    ScriptObjectClass* clone =
        ScriptObjectClass::Instantiate(Wrap<ScriptObjectClass>(node), VelkoEngine::Vector3{1, 2, 3}, VelkoEngine::Quaternion{0, 0, 0, 1});
    ASSERT_NE(clone, nullptr);
    GameObject* native = static_cast<GameObject*>(static_cast<Object*>(clone->GetCachedPtr()));
    // Clones are not made by MakeNode, so each is handed to Own.
    Own(native);
    EXPECT_STREQ(native->GetName(), "Original(Clone)");
    const Vector3f position = static_cast<Transform*>(native->GetTransform())->GetPosition();
    EXPECT_EQ(position, Vector3f(1, 2, 3));

    // The plain clone takes no pose. Its ID must differ from the original's, which shows that a
    // second engine object was made.
    ScriptObjectClass* copy = ScriptObjectClass::Internal_CloneSingle(Wrap<ScriptObjectClass>(node));
    Own(static_cast<Object*>(copy->GetCachedPtr()));
    EXPECT_NE(copy->GetInstanceID(), node.GetInstanceID());
}

TEST(TrackedReferenceEquality, NullPointersAndAddresses)
{
    using VelkoEngine::TrackedReference;
    // This reference is never given a pointer, and it is expected to compare equal to null.
    auto* empty = static_cast<TrackedReference*>(Trellis::NewObject(Trellis::ClassOf<TrackedReference>()));
    auto* a = static_cast<TrackedReference*>(Trellis::NewObject(Trellis::ClassOf<TrackedReference>()));
    auto* b = static_cast<TrackedReference*>(Trellis::NewObject(Trellis::ClassOf<TrackedReference>()));
    // Only the address of this local matters; it stands for a native object and is not read.
    int target = 0;
    a->m_Ptr = &target;
    b->m_Ptr = &target;
    EXPECT_TRUE(TrackedReference::op_Equality(empty, nullptr));
    EXPECT_TRUE(TrackedReference::op_Equality(nullptr, empty));
    EXPECT_TRUE(TrackedReference::op_Equality(nullptr, nullptr));
    EXPECT_FALSE(TrackedReference::op_Equality(a, nullptr));
    // Two separate script objects are equal because both hold the same address.
    EXPECT_TRUE(TrackedReference::op_Equality(a, b));
    EXPECT_FALSE(TrackedReference::op_Equality(a, empty));
    EXPECT_TRUE(a->Equals(b));
    // A string is no tracked reference and counts as null here, which an empty reference equals.
    EXPECT_TRUE(empty->Equals(Trellis::NewString("not a handle")));
    // Equal references must hash alike, or they could not find each other in a hashed collection.
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
}

// One case per entry point that takes an engine object: a destroyed object
// and null both raise the null-reference error with an empty message.
struct NullObjectCase
{
    // Printed with a failure, so that one bad entry point among the many can be told from the
    // rest.
    const char* name;
    // Which destroyed wrapper the call gets: 0 a game object, 1 a script
    // component.
    int kind;
    // Receives the object to test as self. The lambda fills in all other arguments with usable
    // values, so self is the only cause for an error.
    std::function<void(ScriptingObjectPtr)> call;
};

class EntryPointNullObjectTest : public ObjectBindingTest
{
};

TEST_F(EntryPointNullObjectTest, NullAndDestroyedObjectsRaiseTheNullReferenceError)
{
    // Short names for the object and string pointers, which appear in nearly every function type
    // below.
    typedef ScriptingObjectPtr O;
    typedef ScriptingStringPtr S;
    Trellis::ScriptSystemType* type = TypeOfClass("ObjTests", "marker");
    // These strings are made once and captured by reference, so the lambdas must not outlive this
    // test.
    S name = Text("Ping");
    // Deer is a defined tag. CompareTag converts the name before it looks at self, so an undefined
    // one would raise the wrong error.
    S tag = Text("Deer");
    Vector3f position(0, 0, 0);
    Quaternionf rotation(0, 0, 0, 1);
    const NullObjectCase cases[] = {
        {"Object::Internal_CloneSingle", 0, [](O o) { Native<O (*)(O)>("VelkoEngine.Object::Internal_CloneSingle")(o); }},
        {"Object::INTERNAL_CALL_Internal_InstantiateSingle", 0,
         [&](O o)
         {
             Native<O (*)(O, const Vector3f&, const Quaternionf&)>("VelkoEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle")(
                 o, position, rotation);
         }},
        {"Object::get_name", 0, [](O o) { Native<S (*)(O)>("VelkoEngine.Object::get_name")(o); }},
        {"Object::set_name", 0, [&](O o) { Native<void (*)(O, S)>("VelkoEngine.Object::set_name")(o, name); }},
        {"Object::set_hideFlags", 0, [](O o) { Native<void (*)(O, int32_t)>("VelkoEngine.Object::set_hideFlags")(o, 1); }},
        {"Component::get_transform", 1, [](O o) { Native<O (*)(O)>("VelkoEngine.Component::get_transform")(o); }},
        {"Component::get_gameObject", 1, [](O o) { Native<O (*)(O)>("VelkoEngine.Component::get_gameObject")(o); }},
        {"Component::GetComponentFastPath", 1,
         [&](O o)
         {
             // The call gets the address of the second slot and puts its result one pointer before
             // it, in the first. That slot starts with a value other than null, its own array's
             // address, so a result that was never written would be noticed.
             void* slots[2] = {&slots, nullptr};
             // The exception is caught just long enough to look at the slot. If the call threw
             // nothing, this check would be skipped, but the comparison with the expected error
             // would then fail.
             try
             {
                 Native<void (*)(O, O, void*)>("VelkoEngine.Component::GetComponentFastPath")(o, type, &slots[1]);
             }
             catch (...)
             {
                 // The result must be cleared before the error is raised, so a caller that reads
                 // the slot afterwards finds null and not an old value.
                 EXPECT_EQ(slots[0], nullptr);
                 // Thrown on so that Raised still sees the error.
                 throw;
             }
         }},
        {"Component::CompareTag", 1, [&](O o) { Native<bool (*)(O, S)>("VelkoEngine.Component::CompareTag")(o, tag); }},
        {"Component::SendMessageUpwards", 1,
         [&](O o) { Native<void (*)(O, S, O, int32_t)>("VelkoEngine.Component::SendMessageUpwards")(o, name, nullptr, 0); }},
        {"Component::SendMessage", 1,
         [&](O o) { Native<void (*)(O, S, O, int32_t)>("VelkoEngine.Component::SendMessage")(o, name, nullptr, 0); }},
        {"Component::BroadcastMessage", 1,
         [&](O o) { Native<void (*)(O, S, O, int32_t)>("VelkoEngine.Component::BroadcastMessage")(o, name, nullptr, 0); }},
        {"Behaviour::get_enabled", 1, [](O o) { Native<bool (*)(O)>("VelkoEngine.Behaviour::get_enabled")(o); }},
        {"Behaviour::set_enabled", 1, [](O o) { Native<void (*)(O, bool)>("VelkoEngine.Behaviour::set_enabled")(o, false); }},
        {"TrellisBehaviour::Internal_CancelInvokeAll", 1,
         [](O o) { Native<void (*)(O)>("VelkoEngine.TrellisBehaviour::Internal_CancelInvokeAll")(o); }},
        {"TrellisBehaviour::Invoke", 1, [&](O o) { Native<void (*)(O, S, float)>("VelkoEngine.TrellisBehaviour::Invoke")(o, name, 0.0f); }},
        {"TrellisBehaviour::InvokeRepeating", 1,
         [&](O o) { Native<void (*)(O, S, float, float)>("VelkoEngine.TrellisBehaviour::InvokeRepeating")(o, name, 0.0f, 1.0f); }},
        {"TrellisBehaviour::CancelInvoke", 1, [&](O o) { Native<void (*)(O, S)>("VelkoEngine.TrellisBehaviour::CancelInvoke")(o, name); }},
        {"TrellisBehaviour::StopAllCoroutines", 1, [](O o) { Native<void (*)(O)>("VelkoEngine.TrellisBehaviour::StopAllCoroutines")(o); }},
        {"TrellisBehaviour::set_useGUILayout", 1,
         [](O o) { Native<void (*)(O, bool)>("VelkoEngine.TrellisBehaviour::set_useGUILayout")(o, false); }},
        {"GameObject::GetComponent", 0, [&](O o) { Native<O (*)(O, O)>("VelkoEngine.GameObject::GetComponent")(o, type); }},
        {"GameObject::GetComponentFastPath", 0,
         [&](O o)
         {
             // The same set-up as for the component's version: a marked result slot, followed by
             // the slot whose address is passed.
             void* slots[2] = {&slots, nullptr};
             try
             {
                 Native<void (*)(O, O, void*)>("VelkoEngine.GameObject::GetComponentFastPath")(o, type, &slots[1]);
             }
             catch (...)
             {
                 // Here too the result has to be null by the time the error arrives.
                 EXPECT_EQ(slots[0], nullptr);
                 throw;
             }
         }},
        {"GameObject::GetComponentsInternal", 0,
         [&](O o)
         {
             // The null at the end is a valid argument, the place for a result list that is not
             // supplied, so it must not be what raises.
             Native<ScriptingArrayPtr (*)(O, O, bool, bool, bool, bool, O)>("VelkoEngine.GameObject::GetComponentsInternal")(
                 o, type, false, true, false, false, nullptr);
         }},
        {"GameObject::get_transform", 0, [](O o) { Native<O (*)(O)>("VelkoEngine.GameObject::get_transform")(o); }},
        {"GameObject::get_layer", 0, [](O o) { Native<int32_t (*)(O)>("VelkoEngine.GameObject::get_layer")(o); }},
        {"GameObject::set_layer", 0, [](O o) { Native<void (*)(O, int32_t)>("VelkoEngine.GameObject::set_layer")(o, 1); }},
        {"GameObject::SetActive", 0, [](O o) { Native<void (*)(O, bool)>("VelkoEngine.GameObject::SetActive")(o, true); }},
        {"GameObject::get_activeSelf", 0, [](O o) { Native<bool (*)(O)>("VelkoEngine.GameObject::get_activeSelf")(o); }},
        {"GameObject::get_activeInHierarchy", 0, [](O o) { Native<bool (*)(O)>("VelkoEngine.GameObject::get_activeInHierarchy")(o); }},
        {"GameObject::get_tag", 0, [](O o) { Native<S (*)(O)>("VelkoEngine.GameObject::get_tag")(o); }},
        // Self is resolved before the tag name, which is not defined here.
        {"GameObject::set_tag", 0, [](O o) { Native<void (*)(O, S)>("VelkoEngine.GameObject::set_tag")(o, Text("NoSuchTag")); }},
        {"GameObject::SendMessage", 0,
         [&](O o) { Native<void (*)(O, S, O, int32_t)>("VelkoEngine.GameObject::SendMessage")(o, name, nullptr, 0); }},
        {"GameObject::BroadcastMessage", 0,
         [&](O o) { Native<void (*)(O, S, O, int32_t)>("VelkoEngine.GameObject::BroadcastMessage")(o, name, nullptr, 0); }},
        {"GameObject::Internal_AddComponentWithType", 0,
         [&](O o) { Native<O (*)(O, O)>("VelkoEngine.GameObject::Internal_AddComponentWithType")(o, type); }},
    };

    // The script sits on a node of its own. Destroying deadNode therefore does not take it along,
    // and the two deaths stay independent.
    GameObject& deadNode = MakeNode("DeadNode");
    GameObject& holder = MakeNode("Holder");
    TrellisBehaviour& deadScript = AddScript(holder, "probe");
    // Wrappers are collected while both objects live. The order matches NullObjectCase::kind:
    // index 0 is the game object and index 1 the script component.
    ScriptingObjectPtr deadWrappers[2] = {WrapperOf(deadNode), WrapperOf(deadScript)};
    DestroyNow(deadNode);
    DestroyNow(deadScript);
    // The wrappers must have lost their engine objects by now. Otherwise the loop would run the
    // calls on live objects and its results would mean nothing.
    ASSERT_EQ(ScriptingObjectGetCachedPtr(deadWrappers[0]), nullptr);
    ASSERT_EQ(ScriptingObjectGetCachedPtr(deadWrappers[1]), nullptr);

    // One expected pair serves all cases: the null-reference class with an empty message, unlike
    // the CHECK_PTR or "(null)" messages of other calls.
    const std::pair<std::string, std::string> expected(kNullReference, "");
    for (const NullObjectCase& entry : cases)
    {
        // A reference that is null and a wrapper whose engine object is gone take turns, so both
        // ways of having no object must end in the same error.
        EXPECT_EQ(Raised([&] { entry.call(nullptr); }), expected) << entry.name << " (null)";
        EXPECT_EQ(Raised([&] { entry.call(deadWrappers[entry.kind]); }), expected) << entry.name << " (destroyed)";
    }
}

TEST_F(EntryPointNullObjectTest, ErrorInAScriptIsReportedAtTheCallBoundary)
{
    GameObject& node = MakeNode("Toucher");
    auto* probe = Wrap<ObjTests::probe>(AddScript(node, "probe"));
    GameObject& doomed = MakeNode("Doomed");
    // The script keeps a reference to an object that is then destroyed, so TouchTarget works on a
    // dead wrapper and not on null.
    probe->target = Wrap<ScriptObjectClass>(doomed);
    DestroyNow(doomed);

    // The message reaches the script, whose error stops there.
    EXPECT_EQ(Raised([&] { Wrap<VelkoEngine::GameObject>(node)->SendMessage(Text("TouchTarget")); }).first, "");
    // The error is not lost: it appears once in the console although the sender saw nothing.
    EXPECT_EQ(CountConsole("NullReferenceException"), 1);
    // The method stopped at the error and wrote nothing to the script log.
    EXPECT_TRUE(ObjectScriptLog().empty());
}

// The log names where the error happened: the script's class and method,
// then the game object the script sits on.
TEST_F(EntryPointNullObjectTest, AScriptErrorNamesTheScriptClassTheMethodAndTheGameObject)
{
    GameObject& node = MakeNode("Antlered Deer");
    TrellisBehaviour& behaviour = AddScript(node, "probe");
    // This time the target is plainly null; the error in the console is of the same class as for a
    // destroyed one.
    Wrap<ObjTests::probe>(behaviour)->target = nullptr;
    // The result is true although the method threw: the error is reported inside the call and does
    // not come out of it.
    EXPECT_TRUE(behaviour.CallMethodByName("TouchTarget"));
    EXPECT_EQ(CountConsole("NullReferenceException"), 1);
    // The expected text begins with a line break, so the script's line must start a line of its
    // own, with the game object's line straight after it.
    EXPECT_EQ(CountConsole("\nObjTests.probe:TouchTarget()\non the game object 'Antlered Deer'"), 1);
    // A message sent by name is named by the method that threw, once.
    Wrap<VelkoEngine::GameObject>(node)->SendMessage(Text("TouchTarget"));
    // The count runs over both calls: one entry from the direct call and one from the message make
    // 2.
    EXPECT_EQ(CountConsole("ObjTests.probe:TouchTarget()\non the game object 'Antlered Deer'"), 2);
    // The method's line must not stand twice in a row, which would happen if both the message and
    // the method added their name.
    EXPECT_EQ(CountConsole("TouchTarget()\nObjTests.probe:TouchTarget()"), 0);
}
} // namespace

} // namespace ObjectBindingTestsFile

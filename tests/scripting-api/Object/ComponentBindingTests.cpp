/*
 * Runs the script-side component queries, messages, tags, enabling, delayed calls and coroutine
 * start against real engine objects. The query tests share one small hierarchy built in SetUp and
 * compare the wrappers they get back by identity. The message tests build their own nodes with
 * probe scripts and read what those scripts wrote to ObjectScriptLog. Where the order of argument
 * checks matters, the native entry point is looked up by name and called directly, so that a null
 * self can be passed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace ComponentBindingTestsFile {

namespace
{
using VelkoEngine::SendMessageOptions;
// The aliases keep the script classes apart from the engine's own GameObject, which is used in the
// same tests under its plain name.
typedef VelkoEngine::Component ScriptComponent;
typedef VelkoEngine::GameObject ScriptGameObject;

// A small hierarchy with a marker on each node:
//   root [a]
//     sleeper (inactive) [b]
//       dreamer [c]
//     waker [d]
//   bare (no marker)
//     leaf [e]
class ComponentQueryTest : public ObjectBindingTest
{
protected:
    // Sibling order matters here: sleeper is created before waker, so a depth-first walk from root
    // meets the inactive branch first.
    void SetUp() override
    {
        ObjectBindingTest::SetUp();
        root = &MakeNode("root");
        sleeper = &MakeNode("sleeper", root);
        dreamer = &MakeNode("dreamer", sleeper);
        waker = &MakeNode("waker", root);
        bare = &MakeNode("bare");
        leaf = &MakeNode("leaf", bare);
        a = Wrap<ScriptComponent>(AddScript(*root, "marker"));
        b = Wrap<ScriptComponent>(AddScript(*sleeper, "marker"));
        // This node gets markerChild where the others get marker. Queries for marker are expected
        // to return it too, which shows that a derived class matches.
        c = Wrap<ScriptComponent>(AddScript(*dreamer, "markerChild"));
        d = Wrap<ScriptComponent>(AddScript(*waker, "marker"));
        e = Wrap<ScriptComponent>(AddScript(*leaf, "marker"));
        // Only sleeper itself is switched off. The dreamer below it is inactive through its
        // parent, so b and c are both out of reach of searches that skip inactive objects.
        sleeper->SetActive(false);
        markerType = TypeOfClass("ObjTests", "marker");
    }

    // Copies the script array into a vector, so that one comparison covers length, content and
    // order. The array must not be null, since it is read without a check.
    static std::vector<ScriptComponent*> Items(Trellis::ScriptArrayOf<ScriptComponent*>* array)
    {
        return std::vector<ScriptComponent*>(array->Data(), array->Data() + array->Length());
    }

    GameObject* root;
    GameObject* sleeper;
    GameObject* dreamer;
    GameObject* waker;
    GameObject* bare;
    GameObject* leaf;
    // These are the script wrappers in depth-first order: a to d under root, and e on leaf.
    ScriptComponent *a, *b, *c, *d, *e;
    Trellis::ScriptSystemType* markerType;
};

TEST_F(ComponentQueryTest, GetComponentFindsInactiveObjectsOwnComponents)
{
    EXPECT_EQ(Wrap<ScriptGameObject>(*sleeper)->GetComponent(markerType), b);
    // The search type is marker while the component is a markerChild, so the match goes through
    // the base class.
    EXPECT_EQ(Wrap<ScriptGameObject>(*dreamer)->GetComponent(markerType), c);
    // The marker on leaf is not reported for bare: GetComponent looks at the object itself and not
    // at its children.
    EXPECT_EQ(Wrap<ScriptGameObject>(*bare)->GetComponent(markerType), nullptr);
    // From a component, through its game object.
    EXPECT_EQ(d->GetComponent(markerType), d);
    // The free template takes the class as its template argument instead of a type object, and
    // works from a game object as well as from a component.
    EXPECT_EQ(VelkoEngine::GetComponent<ObjTests::marker>(Wrap<ScriptGameObject>(*sleeper)), b);
    EXPECT_EQ(VelkoEngine::GetComponent<ObjTests::markerChild>(c), c);
}

TEST_F(ComponentQueryTest, GetComponentInChildrenSkipsInactiveObjects)
{
    // Its own first, before any child's.
    EXPECT_EQ(Wrap<ScriptGameObject>(*root)->GetComponentInChildren(markerType), a);
    // Depth first: the inactive branch comes first in child order and is
    // passed over.
    DestroyNow(*static_cast<Object*>(a->GetCachedPtr()));
    // With a gone, the walk goes from root to sleeper, passes over it and dreamer, and reaches
    // waker, which gives d and not b.
    EXPECT_EQ(Wrap<ScriptGameObject>(*root)->GetComponentInChildren(markerType), d);
    // Sleeper carries b itself, yet the result is null: the object the search starts from must be
    // active too.
    EXPECT_EQ(Wrap<ScriptGameObject>(*sleeper)->GetComponentInChildren(markerType), nullptr);
    // An object without the component gives its child's.
    EXPECT_EQ(Wrap<ScriptGameObject>(*bare)->GetComponentInChildren(markerType), e);
    // Called on a component, the search begins at that component's own game object.
    EXPECT_EQ(e->GetComponentInChildren(markerType), e);
    EXPECT_EQ(VelkoEngine::GetComponentInChildren<ObjTests::marker>(Wrap<ScriptGameObject>(*bare)), e);
}

TEST_F(ComponentQueryTest, GetComponentsInChildrenIncludesInactiveOnlyWhenAsked)
{
    ScriptGameObject* top = Wrap<ScriptGameObject>(*root);
    // The default leaves out b and c. With true the list is complete, in the order of the walk: a,
    // b, c, d.
    EXPECT_EQ(Items(top->GetComponentsInChildren(markerType)), (std::vector<ScriptComponent*>{a, d}));
    EXPECT_EQ(Items(top->GetComponentsInChildren(markerType, true)), (std::vector<ScriptComponent*>{a, b, c, d}));
    // The array is one of Component unless the search type is asked for.
    EXPECT_EQ(top->GetComponentsInChildren(markerType)->m_Class->GetElementClass(), Trellis::ClassOf<ScriptComponent>());
    // This call asks for an array of the search type itself, so the element class is marker and
    // not Component. It also stays on the one object: of the four markers under root only a is
    // found, hence the length 1.
    Trellis::ScriptArray* typed = top->GetComponentsInternal(markerType, true, false, true, false, nullptr);
    EXPECT_EQ(typed->m_Class->GetElementClass(), Trellis::GetClassFromSystemType(markerType));
    EXPECT_EQ(Trellis::ScriptArrayLength(typed), 1u);
}

TEST_F(ComponentQueryTest, ComponentReachesItsGameObjectAndTransform)
{
    // The comparison is between object addresses: the property must return the very wrapper the
    // engine object already has, not a second one for the same object.
    EXPECT_EQ(reinterpret_cast<Trellis::ScriptObject*>(d->gameObject()), WrapperOf(*waker));
    EXPECT_EQ(reinterpret_cast<Trellis::ScriptObject*>(d->transform()), WrapperOf(*waker->GetTransform()));
    EXPECT_EQ(reinterpret_cast<Trellis::ScriptObject*>(Wrap<ScriptGameObject>(*waker)->transform()), WrapperOf(*waker->GetTransform()));
    EXPECT_EQ(Wrap<ScriptGameObject>(*waker)->gameObject(), Wrap<ScriptGameObject>(*waker));
}

class ComponentMessageTest : public ObjectBindingTest
{
};

TEST_F(ComponentMessageTest, ShortFormsSendNullAndAnyReceiverOption)
{
    GameObject& parent = MakeNode("parent");
    GameObject& child = MakeNode("child", &parent);
    GameObject& grandchild = MakeNode("grandchild", &child);
    AddScript(parent, "probe");
    ScriptComponent* middle = Wrap<ScriptComponent>(AddScript(child, "probe"));
    AddScript(grandchild, "probe");

    // A method without parameters is called only when the value is null.
    middle->SendMessage(Text("Ping"));
    // The option stands where the value of the longer form would be. If it were taken for the
    // value, Ping, which has no parameter, would not be called and the log would lack its second
    // entry.
    middle->SendMessage(Text("Ping"), SendMessageOptions::DontRequireReceiver);
    middle->SendMessage(Text("Hello"), Text("there"));
    EXPECT_EQ(ObjectScriptLog(), (std::vector<std::string>{"Ping", "Ping", "Hello there"}));

    ObjectScriptLog().clear();
    middle->BroadcastMessage(Text("Ping"));
    // A broadcast goes down from the middle: child and grandchild answer, parent does not.
    EXPECT_EQ(ObjectScriptLog().size(), 2u);
    ObjectScriptLog().clear();
    middle->SendMessageUpwards(Text("Ping"), SendMessageOptions::RequireReceiver);
    // Going upwards, child and parent answer and grandchild does not, so the count is 2 again.
    EXPECT_EQ(ObjectScriptLog().size(), 2u);
    ObjectScriptLog().clear();
    Wrap<ScriptGameObject>(parent)->BroadcastMessage(Text("Hello"), Text("all"));
    // Started at the top, the broadcast reaches all three probes, each with the value.
    EXPECT_EQ(ObjectScriptLog(), (std::vector<std::string>{"Hello all", "Hello all", "Hello all"}));

    // Nobody handles it: nothing is raised or logged, whatever the option.
    ObjectScriptLog().clear();
    middle->SendMessage(Text("NoSuchMethod"), nullptr, SendMessageOptions::RequireReceiver);
    Wrap<ScriptGameObject>(child)->SendMessage(Text("NoSuchMethod"));
    EXPECT_TRUE(ObjectScriptLog().empty());
    EXPECT_EQ(CountConsole("NoSuchMethod"), 0);
}

TEST_F(ComponentMessageTest, CompareTagConvertsTheNameFirst)
{
    GameObject& node = MakeNode("tagged");
    ScriptComponent* script = Wrap<ScriptComponent>(AddScript(node, "probe"));
    script->set_tag(Text("Deer"));
    EXPECT_EQ(ScriptingStringToUTF8(script->tag()), "Deer");
    EXPECT_TRUE(script->CompareTag(Text("Deer")));
    EXPECT_FALSE(script->CompareTag(Text("Untagged")));

    // LookupInternalCall returns a const void pointer, so const_cast comes before the cast to a
    // function type. The first parameter is the script object itself, which lets the test pass
    // null for it.
    auto* compareTag = reinterpret_cast<bool (*)(ScriptingObjectPtr, ScriptingStringPtr)>(
        const_cast<void*>(Trellis::LookupInternalCall("VelkoEngine.Component::CompareTag")));
    // Both arguments are bad here, and the error is the one about the tag, so the name is
    // converted before the object is looked at. With a tag that exists, the next call gets as far
    // as the null object.
    EXPECT_EQ(Raised([&] { compareTag(nullptr, Text("Nope")); }),
              std::make_pair(std::string("VelkoEngine.VelkoException"), std::string("Tag: Nope is not defined.")));
    EXPECT_EQ(Raised([&] { compareTag(nullptr, Text("Deer")); }).first, "System.NullReferenceException");
}

TEST_F(ComponentMessageTest, EnabledGoesThroughTheBehaviour)
{
    GameObject& node = MakeNode("switch");
    TrellisBehaviour& native = AddScript(node, "probe");
    auto* behaviour = Wrap<VelkoEngine::Behaviour>(native);
    EXPECT_TRUE(behaviour->enabled());
    behaviour->set_enabled(false);
    EXPECT_FALSE(native.GetEnabled());
    // Setting the value it already has is allowed and leaves the behaviour disabled.
    behaviour->set_enabled(false);
    EXPECT_FALSE(behaviour->enabled());
    behaviour->set_enabled(true);
    EXPECT_TRUE(native.GetEnabled());
}

TEST_F(ComponentMessageTest, InvokeRepeatingRefusesATinyRate)
{
    GameObject& node = MakeNode("invoker");
    ScriptingObjectPtr self = WrapperOf(AddScript(node, "probe"));
    auto* invokeRepeating = reinterpret_cast<void (*)(ScriptingObjectPtr, ScriptingStringPtr, float, float)>(
        const_cast<void*>(Trellis::LookupInternalCall("VelkoEngine.TrellisBehaviour::InvokeRepeating")));
    // The rate 0.000001 is above 0 but below the limit of 0.00001, so it is refused. Exactly 0 is
    // let through by the next call.
    EXPECT_EQ(Raised([&] { invokeRepeating(self, Text("Tick"), 0.0f, 0.000001f); }),
              std::make_pair(std::string("VelkoEngine.VelkoException"), std::string("Invoke repeat rate has to be larger than 0.00001F)")));
    EXPECT_EQ(Raised([&] { invokeRepeating(self, Text("Tick"), 0.0f, 0.0f); }).first, "");
    // The queue is run twice so that a repeating call would have a chance to show a second Tick.
    GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
    GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
    // A rate of 0 runs once, as Invoke does.
    EXPECT_EQ(ObjectScriptLog(), std::vector<std::string>{"Tick"});
}

TEST_F(ComponentMessageTest, StartCoroutineChecksRoutineThenBehaviour)
{
    GameObject& node = MakeNode("runner");
    ScriptingObjectPtr self = WrapperOf(AddScript(node, "probe"));
    auto* start = reinterpret_cast<ScriptingObjectPtr (*)(ScriptingObjectPtr, ScriptingObjectPtr)>(
        const_cast<void*>(Trellis::LookupInternalCall("VelkoEngine.TrellisBehaviour::StartCoroutine_Auto")));
    // The behaviour is valid and the routine is null, so the routine is what raises. The message
    // is the literal text "(null)", not an empty one.
    EXPECT_EQ(Raised([&] { start(self, nullptr); }), std::make_pair(std::string("System.NullReferenceException"), std::string("(null)")));
    // The string only has to be something other than null: the missing behaviour is reported
    // before the routine is put to use.
    EXPECT_EQ(
        Raised([&] { start(nullptr, Text("not a routine")); }),
        std::make_pair(std::string("System.ArgumentException"), std::string("Coroutines can only be started from a TrellisBehaviour")));
    // A game object is a live engine object but not a TrellisBehaviour, and it is refused with the
    // same class of error as null.
    EXPECT_EQ(Raised([&] { start(WrapperOf(node), Text("not a routine")); }).first, "System.ArgumentException");
}
} // namespace

} // namespace ComponentBindingTestsFile

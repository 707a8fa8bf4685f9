/*
 * Checks the script class GameObject against the engine object behind it: construction, adding
 * components, activation, layers, tags and lookup by path. Each test changes one side and reads
 * the other, through the wrapper or through the native reference. Errors come in two forms that
 * the tests keep apart: some calls raise a script exception, seen through Raised, and others
 * return null or change nothing and write a console message, seen through CountConsole.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace GameObjectBindingTestsFile {

namespace
{
typedef VelkoEngine::GameObject ScriptGameObject;
typedef Trellis::ScriptArrayOf<Trellis::ScriptSystemType*> TypeArray;

class GameObjectBindingTest : public ObjectBindingTest
{
protected:
    // Goes from a wrapper to its engine object. Objects made by the script constructors do not
    // come from MakeNode, so each is passed to Own here. The wrapper must still have its engine
    // object, because the pointer is dereferenced at once.
    GameObject& NativeOf(ScriptGameObject* wrapper)
    {
        GameObject* native = static_cast<GameObject*>(static_cast<Object*>(wrapper->GetCachedPtr()));
        Own(native);
        return *native;
    }

    // Builds the script array of types that the constructor with components takes, in the order of
    // the list.
    TypeArray* Types(std::initializer_list<Trellis::ScriptSystemType*> types)
    {
        // The element class is the script's System.Type, which is what makes the cast to TypeArray
        // fit.
        auto* array = static_cast<TypeArray*>(Trellis::NewArray(Trellis::GetSystemTypeClass(), intptr_t(types.size())));
        size_t i = 0;
        for (Trellis::ScriptSystemType* type : types)
            array->Data()[i++] = type;
        return array;
    }
};

TEST_F(GameObjectBindingTest, ConstructorsNameTheObjectAndBindTheWrapper)
{
    ScriptGameObject* unnamed = ScriptGameObject::New();
    GameObject& first = NativeOf(unnamed);
    EXPECT_STREQ(first.GetName(), "New Game Object");
    // A new object has exactly one component, its Transform, at index 0. Added components
    // therefore start at index 1.
    ASSERT_EQ(first.GetComponentCount(), 1);
    EXPECT_EQ(first.GetComponentAtIndex(0).GetClassID(), ClassID::Transform);
    // The constructed object is the game object's wrapper; no second one.
    EXPECT_EQ(WrapperOf(first), unnamed);

    ScriptGameObject* named = ScriptGameObject::New(Text("Named"));
    EXPECT_STREQ(NativeOf(named).GetName(), "Named");
}

TEST_F(GameObjectBindingTest, ConstructorAddsComponentTypesInArrayOrder)
{
    // The constructed object should carry Transform, markerChild and probe in this order, which
    // makes the count 3 and the script indices 1 and 2.
    ScriptGameObject* wrapper =
        ScriptGameObject::New(Text("Built"), Types({TypeOfClass("ObjTests", "markerChild"), TypeOfClass("ObjTests", "probe")}));
    GameObject& native = NativeOf(wrapper);
    ASSERT_EQ(native.GetComponentCount(), 3);
    EXPECT_STREQ(static_cast<TrellisBehaviour&>(native.GetComponentAtIndex(1)).GetScriptClassName().c_str(), "markerChild");
    EXPECT_STREQ(static_cast<TrellisBehaviour&>(native.GetComponentAtIndex(2)).GetScriptClassName().c_str(), "probe");

    EXPECT_EQ(Raised([&] { ScriptGameObject::New(Text("Orphan"), nullptr); }).first, "System.NullReferenceException");
    // It exists already when the error comes.
    Transform* orphan = Transform::FindTransformWithPath("Orphan");
    // The constructor raised and returned no wrapper, so the half-built object is found by its
    // name and handed to Own.
    ASSERT_NE(orphan, nullptr);
    Own(orphan->GetGameObjectPtr());
}

TEST_F(GameObjectBindingTest, AddComponentOfTypesThatAreNoComponents)
{
    GameObject& node = MakeNode("Adder");
    ScriptGameObject* wrapper = Wrap<ScriptGameObject>(node);
    // LayerMask is a known class but no component. The call raises nothing: it returns null and
    // writes one message. A null type does the same with another message.
    EXPECT_EQ(wrapper->AddComponent(TypeOfClass("VelkoEngine", "LayerMask")), nullptr);
    EXPECT_EQ(CountConsole("AddComponent asking for \"LayerMask\" which is not a Velko engine type."), 1);
    EXPECT_EQ(wrapper->AddComponent(nullptr), nullptr);
    EXPECT_EQ(CountConsole("AddComponent asking for invalid type"), 1);
    // Neither refused call left anything behind; the Transform is still alone.
    EXPECT_EQ(node.GetComponentCount(), 1);

    VelkoEngine::Component* added = wrapper->AddComponent(TypeOfClass("ObjTests", "probe"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added, WrapperOf(node.GetComponentAtIndex(1)));
}

TEST_F(GameObjectBindingTest, ActivationAndLayers)
{
    GameObject& parent = MakeNode("Parent");
    GameObject& child = MakeNode("Child", &parent);
    ScriptGameObject* top = Wrap<ScriptGameObject>(parent);
    ScriptGameObject* below = Wrap<ScriptGameObject>(child);
    top->SetActive(false);
    // The two properties part here: the parent's own flag is off, the child's own flag stays on,
    // and only the child's state in the hierarchy follows the parent.
    EXPECT_FALSE(top->activeSelf());
    EXPECT_TRUE(below->activeSelf());
    EXPECT_FALSE(below->activeInHierarchy());
    top->SetActive(true);
    EXPECT_TRUE(below->activeInHierarchy());

    below->set_layer(8);
    EXPECT_EQ(below->layer(), 8);
    // The first number past the range 0 to 31 is refused with a message, and the layer keeps its
    // earlier value 8.
    below->set_layer(32);
    EXPECT_EQ(below->layer(), 8);
    EXPECT_EQ(CountConsole("A game object can only be in one layer. The layer needs to be in the range [0...31]"), 1);
}

TEST_F(GameObjectBindingTest, TagsByName)
{
    GameObject& deer = MakeNode("Deer1");
    // The last argument creates the node inactive, so one of the two deer should be missing from
    // the searches by tag.
    GameObject& sleeping = MakeNode("Deer2", nullptr, false);
    ScriptGameObject* wrapper = Wrap<ScriptGameObject>(deer);
    EXPECT_EQ(ScriptingStringToUTF8(wrapper->tag()), "Untagged");
    wrapper->set_tag(Text("Deer"));
    Wrap<ScriptGameObject>(sleeping)->set_tag(Text("Deer"));
    // The engine stores a number, not the name: Deer maps to the first number open to user tags.
    EXPECT_EQ(deer.GetTag(), TagManager::kFirstUserTag);

    EXPECT_EQ(ScriptGameObject::FindGameObjectWithTag(Text("Deer")), wrapper);
    Trellis::ScriptArrayOf<ScriptGameObject*>* all = ScriptGameObject::FindGameObjectsWithTag(Text("Deer"));
    ASSERT_NE(all, nullptr);
    // Two objects carry the tag, but Deer2 is inactive, so the length is 1.
    ASSERT_EQ(all->Length(), 1u);
    EXPECT_EQ(all->Data()[0], wrapper);
    EXPECT_EQ(all->m_Class->GetElementClass(), Trellis::ClassOf<ScriptGameObject>());
    // Nobody carries it, and tag 0 is never listed: empty arrays, not null.
    for (const char* none : {"Orphan", "Untagged"})
    {
        Trellis::ScriptArrayOf<ScriptGameObject*>* found = ScriptGameObject::FindGameObjectsWithTag(Text(none));
        ASSERT_NE(found, nullptr) << none;
        EXPECT_EQ(found->Length(), 0u) << none;
    }
    // The single search answers null where the list answers an empty array.
    EXPECT_EQ(ScriptGameObject::FindGameObjectWithTag(Text("Orphan")), nullptr);

    EXPECT_EQ(Raised([&] { wrapper->set_tag(Text("Unicorn")); }),
              std::make_pair(std::string("VelkoEngine.VelkoException"), std::string("Tag: Unicorn is not defined.")));
    // A null name has its own error class and message, separate from a name that is not defined.
    EXPECT_EQ(Raised([&] { wrapper->set_tag(nullptr); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("Tag: tag name is null.")));
    // A tag number without a name.
    deer.SetTag(12345);
    // Reading the tag must turn the number back into a name, and 12345 has none, so here the
    // getter raises.
    EXPECT_EQ(Raised([&] { wrapper->tag(); }),
              std::make_pair(std::string("VelkoEngine.VelkoException"), std::string("GameObject has undefined tag!")));
}

TEST_F(GameObjectBindingTest, FindListsOnlyActiveObjects)
{
    GameObject& awake = MakeNode("Awake");
    MakeNode("Inside", &awake);
    // Inner is active by its own flag, but its parent is not, so neither the parent nor the path
    // through it can be found.
    GameObject& asleep = MakeNode("Asleep", nullptr, false);
    MakeNode("Inner", &asleep);
    // A slash separates the levels of a path, so this means the node Inside below Awake. The
    // expected wrapper comes from the engine's own path lookup.
    EXPECT_EQ(ScriptGameObject::Find(Text("Awake/Inside")),
              WrapperOf(*Transform::FindTransformWithPath("Awake/Inside")->GetGameObjectPtr()));
    EXPECT_EQ(ScriptGameObject::Find(Text("Asleep/Inner")), nullptr);
    EXPECT_EQ(ScriptGameObject::Find(Text("Asleep")), nullptr);
    // A null name finds nothing and raises nothing.
    EXPECT_EQ(ScriptGameObject::Find(nullptr), nullptr);
}
} // namespace

} // namespace GameObjectBindingTestsFile

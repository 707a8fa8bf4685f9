#include <gtest/gtest.h>

#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace GenericMethodTestsFile {

namespace
{
using namespace VelkoEngine;
using Trellis::ScriptObject;

// A small scene: nodes act as game object and transform at once, each with
// up to four components.
struct Node : ScriptObject
{
    Node* parent;
    Trellis::ScriptArrayOf<ScriptObject*>* components;
};
struct Widget : ScriptObject
{
    Node* owner;
};
struct UILabel : Widget
{
};
struct Button : Widget
{
};

const char* const kImage = "GenericTests";
const Trellis::ClassRegistrationOf<Node> s_Node(kImage, "Tests", "Node",
                                                [](auto& c)
                                                {
                                                    c.Field("parent", &Node::parent);
                                                    c.Field("components", &Node::components);
                                                });
const Trellis::ClassRegistrationOf<Widget> s_Widget(kImage, "", "Widget", [](auto& c) { c.Field("owner", &Widget::owner); });
const Trellis::ClassRegistrationOf<UILabel> s_Label(kImage, "", "UILabel", [](auto& c) { c.template Parent<Widget>(); });
const Trellis::ClassRegistrationOf<Button> s_Button(kImage, "", "Button", [](auto& c) { c.template Parent<Widget>(); });

Node* NodeOf(ScriptObject* object)
{
    if (object->m_Class == Trellis::ClassOf<Node>())
        return static_cast<Node*>(object);
    return static_cast<Widget*>(object)->owner;
}

Trellis::ScriptClass* s_AddedInstead = nullptr;
bool s_SlotAfterTouched = false;

void FastPath(ScriptObject* self, Trellis::ScriptClass* type, void** slotAfterResult)
{
    Node* node = NodeOf(self);
    slotAfterResult[-1] = nullptr;
    for (size_t i = 0; i < node->components->Length(); ++i)
        if (ScriptObject* component = node->components->Data()[i]; component != nullptr && Trellis::IsInstanceOf(component, type))
        {
            slotAfterResult[-1] = component;
            break;
        }
    s_SlotAfterTouched = s_SlotAfterTouched || slotAfterResult[0] != nullptr;
}

ScriptObject* Add(ScriptObject* gameObject, Trellis::ScriptClass* type)
{
    Node* node = NodeOf(gameObject);
    auto* added = static_cast<Widget*>(Trellis::NewObject(s_AddedInstead != nullptr ? s_AddedInstead : type));
    added->owner = node;
    for (size_t i = 0; i < node->components->Length(); ++i)
        if (node->components->Data()[i] == nullptr)
        {
            node->components->Data()[i] = added;
            break;
        }
    return added;
}

// The arguments of the last component-list search; the result holds the
// node's components of the type in an array of `s_ListElementClass`.
std::string s_ListArguments;
Trellis::ScriptClass* s_ListElementClass = nullptr;
Trellis::ScriptArray* ComponentList(ScriptObject* gameObject, Trellis::ScriptClass* type, bool useSearchType, bool recursive,
                                    bool includeInactive, bool reverse, ScriptObject* resultList)
{
    s_ListArguments = std::string(useSearchType ? "T" : "F") + (recursive ? "T" : "F") + (includeInactive ? "T" : "F") +
                      (reverse ? "T" : "F") + (resultList == nullptr ? "-" : "+");
    Node* node = NodeOf(gameObject);
    size_t count = 0;
    for (size_t i = 0; i < node->components->Length(); ++i)
        count += node->components->Data()[i] != nullptr && Trellis::IsInstanceOf(node->components->Data()[i], type);
    auto* array = static_cast<Trellis::ScriptArrayOf<ScriptObject*>*>(
        Trellis::NewArray(s_ListElementClass != nullptr ? s_ListElementClass : type, static_cast<intptr_t>(count)));
    count = 0;
    for (size_t i = 0; i < node->components->Length(); ++i)
        if (node->components->Data()[i] != nullptr && Trellis::IsInstanceOf(node->components->Data()[i], type))
            array->Data()[count++] = node->components->Data()[i];
    return array;
}

ScriptObject* GameObjectOf(ScriptObject* component)
{
    return NodeOf(component);
}
ScriptObject* TransformOf(ScriptObject* gameObject)
{
    return gameObject;
}
ScriptObject* ParentOf(ScriptObject* transform)
{
    return static_cast<Node*>(transform)->parent;
}
ScriptObject* CloneSingle(ScriptObject* original)
{
    return Trellis::NewObject(original->m_Class);
}

class GenericMethods : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Calls.GetComponentFastPath = &FastPath;
        m_Calls.AddComponent = &Add;
        m_Calls.GetGameObject = &GameObjectOf;
        m_Calls.GetTransform = &TransformOf;
        m_Calls.GetParent = &ParentOf;
        m_Calls.CloneSingle = &CloneSingle;
        m_Calls.GetComponentsInternal = &ComponentList;
        s_ListElementClass = nullptr;
        m_SavedCalls = &GetGenericEngineCalls();
        SetGenericEngineCalls(&m_Calls);
        s_AddedInstead = nullptr;
        s_SlotAfterTouched = false;
        m_Root = NewNode(nullptr);
        m_Child = NewNode(m_Root);
        m_GrandChild = NewNode(m_Child);
    }
    // The engine's own calls serve the other tests of this program.
    void TearDown() override { SetGenericEngineCalls(m_SavedCalls); }

    static Node* NewNode(Node* parent)
    {
        Node* node = Trellis::New<Node>();
        node->parent = parent;
        node->components = static_cast<Trellis::ScriptArrayOf<ScriptObject*>*>(Trellis::NewArray(Trellis::GetSystemObjectClass(), 4));
        return node;
    }

    GenericEngineCalls m_Calls;
    const GenericEngineCalls* m_SavedCalls = nullptr;
    Node* m_Root = nullptr;
    Node* m_Child = nullptr;
    Node* m_GrandChild = nullptr;
};

TEST_F(GenericMethods, GetComponentReadsTheSlotBeforeTheOneHandedOver)
{
    EXPECT_EQ(GetComponent<UILabel>(m_Child), nullptr);
    UILabel* label = AddComponent<UILabel>(m_Child);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(GetComponent<UILabel>(m_Child), label);
    EXPECT_EQ(GetComponent<Widget>(label), label);
    EXPECT_EQ(GetComponent<Button>(m_Child), nullptr);
    EXPECT_FALSE(s_SlotAfterTouched);
}

TEST_F(GenericMethods, AddComponentOfAnotherClassGivesNull)
{
    s_AddedInstead = Trellis::ClassOf<Button>();
    EXPECT_EQ(AddComponent<UILabel>(m_Root), nullptr);
    EXPECT_NE(GetComponent<Button>(m_Root), nullptr);
    // Found but not a T: AddMissingComponent adds one more.
    s_AddedInstead = nullptr;
    UILabel* label = AddMissingComponent<UILabel>(m_Root);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(AddMissingComponent<UILabel>(m_Root), label);
    EXPECT_EQ(Raised([] { AddMissingComponent<UILabel>(nullptr); }).first, "System.NullReferenceException");
}

TEST_F(GenericMethods, FindInParentsPrefersTheObjectItselfAndStopsAtTheRoot)
{
    EXPECT_EQ(FindInParents<UILabel>(m_GrandChild), nullptr);
    UILabel* rootLabel = AddComponent<UILabel>(m_Root);
    EXPECT_EQ(FindInParents<UILabel>(m_GrandChild), rootLabel);
    UILabel* ownLabel = AddComponent<UILabel>(m_GrandChild);
    EXPECT_EQ(FindInParents<UILabel>(m_GrandChild), ownLabel);
    EXPECT_EQ(FindInParentsOfTransform<UILabel>(m_Child), rootLabel);
    EXPECT_EQ(FindInParents<UILabel>(nullptr), nullptr);
}

TEST_F(GenericMethods, InstantiateChecksNullAndCasts)
{
    auto raised = Raised([] { Instantiate<Node>(nullptr); });
    EXPECT_EQ(raised.first, "System.ArgumentException");
    EXPECT_EQ(raised.second, "The thing you want to instantiate is null.");
    EXPECT_EQ(Instantiate<Node>(m_Root)->m_Class, Trellis::ClassOf<Node>());
    EXPECT_EQ(Raised([&] { Instantiate<Button>(m_Root); }).first, "System.InvalidCastException");
    // Calls nobody installed raise the null-reference error.
    EXPECT_EQ(Raised([] { CreateInstance<Node>(); }).first, "System.NullReferenceException");
}

TEST_F(GenericMethods, ComponentListsPassTheirSearchAndCastTheArray)
{
    AddComponent<UILabel>(m_Child);
    AddComponent<Button>(m_Child);
    auto* widgets = GetComponents<Widget>(m_Child);
    EXPECT_EQ(s_ListArguments, "TFTF-");
    EXPECT_EQ(widgets->Length(), 2u);
    EXPECT_EQ(GetComponentsOfComponent<UILabel>(widgets->Data()[1])->Length(), 1u);
    GetComponentsInChildren<Button>(m_Child, false);
    EXPECT_EQ(s_ListArguments, "TTFF-");
    s_ListElementClass = Trellis::ClassOf<Node>();
    EXPECT_EQ(Raised([&] { GetComponents<Widget>(m_Child); }).first, "System.InvalidCastException");
}

TEST(GenericTypeName, DropsTheKitOrEnginePrefix)
{
    EXPECT_EQ(GetTypeName<UILabel>(), "Label");
    EXPECT_EQ(GetTypeName<Button>(), "Button");
    EXPECT_EQ(GetTypeName<Node>(), "Tests.Node");
    EXPECT_EQ(TypeNameWithoutKitPrefix(Trellis::FindClass(Trellis::FindImage("VelkoEngine"), "VelkoEngine", "Object")), "Object");
}
} // namespace

} // namespace GenericMethodTestsFile

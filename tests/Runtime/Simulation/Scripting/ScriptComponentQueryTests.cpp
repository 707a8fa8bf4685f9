/*
 * Checks component queries against one small tree of nodes that SetUp builds afresh for every
 * test. A test fills a ComponentQuery, runs GetComponentsOfTypeImplementation on it and reads the
 * answer back as text through Labels and Label. Arrays are compared as ordered lists, so the order
 * of the search is tested along with the matches. Other tests cover the single-object result, a
 * list supplied by the caller and the error for a null type.
 */
#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Simulation/Scripting/GetComponentsOfType.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "tests/Runtime/Simulation/Scripting/ScriptComponentTestSupport.h"

namespace
{
typedef std::vector<std::string> Lines;

// root (base, other)
//   child (derived)
//   hidden, inactive (derived)
//     grandchild, active itself (base)
class ScriptComponentQueryTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        // Has to come first: it installs the scripting manager and clears the log before any node
        // or script is made.
        ScriptComponentTest::SetUp();
        m_Root = &MakeNode("root");
        AddScript(*m_Root, "baseScript", "root.base");
        AddScript(*m_Root, "otherScript", "root.other");
        m_Child = &MakeNode("child", m_Root);
        AddScript(*m_Child, "derivedScript", "child.derived");
        m_Hidden = &MakeNode("hidden", m_Root);
        AddScript(*m_Hidden, "derivedScript", "hidden.derived");
        m_Grandchild = &MakeNode("grandchild", m_Hidden);
        AddScript(*m_Grandchild, "baseScript", "grandchild.base");
        // Switched off last, once the grandchild hangs below it, so the grandchild keeps its own
        // active flag and is inactive only through its parent.
        m_Hidden->SetActive(false);
    }

    static ScriptingSystemTypeObjectPtr TypeOf(const char* scriptClass)
    {
        return ScriptingClassGetSystemType(FindTestScriptClass(scriptClass));
    }

    // The labels of the script instances in a result array.
    static Lines Labels(ScriptingObjectPtr result)
    {
        Lines labels;
        ScriptingArrayPtr array = static_cast<ScriptingArrayPtr>(result);
        for (int i = 0; i < ScriptingArraySize(array); ++i)
            labels.push_back(Label(ScriptingArrayGetObject(array, i)));
        return labels;
    }
    // Null slots read as "null", and objects outside TestScript read as their class name, because
    // only a TestScript has the label that the cast below relies on.
    static std::string Label(ScriptingObjectPtr object)
    {
        if (object == nullptr)
            return "null";
        if (!ScriptingClassIsSubclassOf(ScriptingObjectGetClass(object), FindTestScriptClass("TestScript")))
            return ScriptingClassGetName(ScriptingObjectGetClass(object));
        return ScriptingStringToUTF8(static_cast<TestScript*>(object)->label);
    }

public:
    // Public because the test body, a class derived from this fixture, names
    // &ScriptComponentQueryTest::m_Root; C++ refuses that form for a protected member of a base.
    GameObject* m_Root = nullptr;
    GameObject* m_Child = nullptr;
    GameObject* m_Hidden = nullptr;
    GameObject* m_Grandchild = nullptr;
};

TEST_F(ScriptComponentQueryTest, ScriptTypesMatchSubclassesAndInterfaces)
{
    struct Case
    {
        const char* type;
        bool recursive;
        bool includeInactive;
        // In the rows below 0 searches from the start node downwards and 1 searches upwards
        // through its parents.
        int32_t reverse;
        GameObject* ScriptComponentQueryTest::*start;
        Lines expected;
    };
    // The upward rows show the hierarchy rule: from the grandchild with inactive nodes included,
    // three scripts match; without them only "root.base" is left, since both the grandchild and
    // its parent count as inactive. The last row finds nothing because otherScript sits on the
    // root, above the start node.
    const Case cases[] = {
        {"baseScript", false, false, 0, &ScriptComponentQueryTest::m_Root, {"root.base"}},
        {"baseScript", true, false, 0, &ScriptComponentQueryTest::m_Root, {"root.base", "child.derived"}},
        // An active grandchild under an inactive child is not active in the hierarchy.
        {"baseScript",
         true,
         true,
         0,
         &ScriptComponentQueryTest::m_Root,
         {"root.base", "child.derived", "hidden.derived", "grandchild.base"}},
        {"derivedScript", true, true, 0, &ScriptComponentQueryTest::m_Root, {"child.derived", "hidden.derived"}},
        {"IDamageable", true, false, 0, &ScriptComponentQueryTest::m_Root, {"root.other"}},
        {"baseScript", true, true, 1, &ScriptComponentQueryTest::m_Grandchild, {"grandchild.base", "hidden.derived", "root.base"}},
        {"baseScript", true, false, 1, &ScriptComponentQueryTest::m_Grandchild, {"root.base"}},
        {"otherScript", true, false, 0, &ScriptComponentQueryTest::m_Child, {}},
    };
    for (const Case& test : cases)
    {
        ComponentQuery query;
        query.gameObject = this->*test.start;
        query.type = TypeOf(test.type);
        query.recursive = test.recursive;
        query.includeInactive = test.includeInactive;
        query.reverse = test.reverse;
        EXPECT_EQ(Labels(GetComponentsOfTypeImplementation(query)), test.expected)
            << test.type << " from " << query.gameObject->GetName() << " recursive " << test.recursive << " inactive "
            << test.includeInactive << " reverse " << test.reverse;
    }
}

TEST_F(ScriptComponentQueryTest, NativeTypesMatchByClassID)
{
    ComponentQuery query;
    query.gameObject = m_Root;
    query.type = ScriptingClassGetSystemType(GetCommonScriptingClasses().component);
    // The transform was attached by MakeNode before any script, so it leads the list, and it
    // prints as "Component" because it has no label.
    EXPECT_EQ(Labels(GetComponentsOfTypeImplementation(query)), (Lines{"Component", "root.base", "root.other"}));

    query.type = ScriptingClassGetSystemType(GetCommonScriptingClasses().trellisBehaviour);
    query.recursive = true;
    // Makes the result array take the searched type as its element class, which the last check of
    // this test confirms.
    query.searchTypeAsArrayType = true;
    ScriptingObjectPtr result = GetComponentsOfTypeImplementation(query);
    EXPECT_EQ(Labels(result), (Lines{"root.base", "root.other", "child.derived"}));
    EXPECT_EQ(ScriptingObjectGetClass(result), Trellis::GetArrayClass(GetCommonScriptingClasses().trellisBehaviour));
}

// With firstOnly the answer is the object itself instead of an array, and null when nothing
// matches: the root holds no derivedScript, so the search without recursion gives null.
TEST_F(ScriptComponentQueryTest, FirstOnlyAndGetComponent)
{
    ComponentQuery query;
    query.gameObject = m_Root;
    query.type = TypeOf("derivedScript");
    query.firstOnly = true;
    query.recursive = true;
    EXPECT_EQ(Label(GetComponentsOfTypeImplementation(query)), "child.derived");
    query.recursive = false;
    EXPECT_EQ(GetComponentsOfTypeImplementation(query), nullptr);

    EXPECT_EQ(Label(GameObjectGetComponentOfSystemType(*m_Child, TypeOf("baseScript"))), "child.derived");
    EXPECT_EQ(Label(GameObjectGetComponentOfSystemType(*m_Hidden, TypeOf("derivedScript"))), "hidden.derived");
    EXPECT_EQ(GameObjectGetComponentOfSystemType(*m_Child, TypeOf("otherScript")), nullptr);
    ScriptingObjectPtr transform =
        GameObjectGetComponentOfSystemType(*m_Child, ScriptingClassGetSystemType(GetCommonScriptingClasses().component));
    ASSERT_NE(transform, nullptr);
    // The child's transform comes before its script, so a search for the general component type
    // has to stop at the transform.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(transform), m_Child->GetTransform());
}

TEST_F(ScriptComponentQueryTest, ResultListReceivesTheMatches)
{
    ScriptingClassPtr baseClass = FindTestScriptClass("baseScript");
    Trellis::ScriptList* list = static_cast<Trellis::ScriptList*>(ScriptingObjectNew(Trellis::GetListClass(baseClass)));
    list->_items = ScriptingArrayNew(baseClass, 8, 10);
    // Fills all ten slots with "root.base" (index 0 is the transform, index 1 the first script),
    // so that any slot the query fails to clear shows up in the labels.
    for (int i = 0; i < 10; ++i)
        ScriptingArraySetElement(list->_items, i, m_Root->GetComponentPtrAtIndex(1)->GetCachedScriptingObject());
    list->_size = 10;
    list->_version = 7;

    ComponentQuery query;
    query.gameObject = m_Root;
    query.type = TypeOf("baseScript");
    query.recursive = true;
    query.includeInactive = true;
    query.resultList = list;
    query.reverse = 0;
    // The matches go into the list, so the return value is null.
    EXPECT_EQ(GetComponentsOfTypeImplementation(query), nullptr);
    EXPECT_EQ(list->_size, 4);
    // One refill raises the version by one, from 7 to 8, however many elements were written.
    EXPECT_EQ(list->_version, 8);
    // Four matches fit into ten slots, so the array is kept; slots 4 to 9 lose their old
    // references and read as "null".
    EXPECT_EQ(ScriptingArraySize(list->_items), 10);
    Lines labels = Labels(list->_items);
    EXPECT_EQ(labels,
              (Lines{"root.base", "child.derived", "hidden.derived", "grandchild.base", "null", "null", "null", "null", "null", "null"}));

    // A shorter backing array is replaced by one of exactly the match count.
    list->_items = ScriptingArrayNew(baseClass, 8, 1);
    GetComponentsOfTypeImplementation(query);
    EXPECT_EQ(ScriptingArraySize(list->_items), 4);
    EXPECT_EQ(list->_size, 4);
}

TEST_F(ScriptComponentQueryTest, NullTypeIsAnArgumentError)
{
    // The type is left unset on purpose; the start node is valid, so the type alone can cause the
    // error.
    ComponentQuery query;
    query.gameObject = m_Root;
    try
    {
        GetComponentsOfTypeImplementation(query);
        // Reached only when the query returns normally, which would otherwise let the test pass
        // without checking anything.
        ADD_FAILURE() << "no exception";
    }
    catch (const Trellis::ArgumentException& exception)
    {
        EXPECT_EQ(Trellis::GetExceptionMessage(exception.GetException()), "Type cannot be null.");
    }
}
} // namespace

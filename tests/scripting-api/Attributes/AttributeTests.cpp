/*
 * Tests the attribute lookups of AttributeHelperEngine on a small tree of script classes
 * registered here, then the attribute constructors, the equality of DefaultValueAttribute and the
 * stack behind GenericStack. Static registration objects describe the tree, and the fixture adds
 * the RequireComponent attributes to it once. For each fixture test a services object is installed
 * that answers the TrellisBehaviour lookup with BehaviourStandIn, which is where the helper's walk
 * up the parent chain has to end. Type objects are compared as pointers throughout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"
#include "scripting-api/Attributes/Attributes.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace AttributeTestsFile
{

namespace
{
using namespace VelkoEngine;
using Trellis::ScriptClass;

// A chain of script component classes under a stand-in for TrellisBehaviour.
struct BehaviourStandIn : Trellis::ScriptObject
{
};
struct RigidbodyStandIn : Trellis::ScriptObject
{
};
struct ColliderStandIn : Trellis::ScriptObject
{
};
struct AudioStandIn : Trellis::ScriptObject
{
};
struct Mover : BehaviourStandIn
{
};
struct FastMover : Mover
{
};
struct TwoRequires : BehaviourStandIn
{
};
struct Plain : BehaviourStandIn
{
};
struct Single : BehaviourStandIn
{
};
struct SingleChild : Single
{
};
struct SingleGrandChild : SingleChild
{
};
struct EditorTool : BehaviourStandIn
{
};
struct EditorToolChild : EditorTool
{
};
struct MenuListed : BehaviourStandIn
{
};

const char* const kImage = "AttributeTests";
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;
// The base carries ExecuteInEditMode itself, so a search that went as far as the base would report
// every class below it as an editor script. The check on Plain depends on this.
const Reg<BehaviourStandIn> s_Behaviour(kImage, "VelkoEngine", "TrellisBehaviour",
                                        [](auto& c) { c.template Attribute<ExecuteInEditMode>(); });
// These three have no parent in the tree. They serve only as the component types that other
// classes require.
const Reg<RigidbodyStandIn> s_Rigidbody(kImage, "Tests", "Rigidbody");
const Reg<ColliderStandIn> s_Collider(kImage, "Tests", "Collider");
const Reg<AudioStandIn> s_Audio(kImage, "Tests", "AudioSource");
const Reg<Mover> s_Mover(kImage, "", "mover", [](auto& c) { c.template Parent<BehaviourStandIn>(); });
const Reg<FastMover> s_FastMover(kImage, "", "fastMover", [](auto& c) { c.template Parent<Mover>(); });
const Reg<TwoRequires> s_TwoRequires(kImage, "", "twoRequires", [](auto& c) { c.template Parent<BehaviourStandIn>(); });
const Reg<Plain> s_Plain(kImage, "", "plain", [](auto& c) { c.template Parent<BehaviourStandIn>(); });
// Single and its grandchild both carry DisallowMultipleComponent while the class between them does
// not. That makes the nearest and the topmost carrier differ, which the parent lookup test needs.
const Reg<Single> s_Single(kImage, "", "single",
                           [](auto& c)
                           {
                               c.template Parent<BehaviourStandIn>();
                               c.template Attribute<DisallowMultipleComponent>();
                           });
const Reg<SingleChild> s_SingleChild(kImage, "", "singleChild", [](auto& c) { c.template Parent<Single>(); });
const Reg<SingleGrandChild> s_SingleGrandChild(kImage, "", "singleGrandChild",
                                               [](auto& c)
                                               {
                                                   c.template Parent<SingleChild>();
                                                   c.template Attribute<DisallowMultipleComponent>();
                                               });
const Reg<EditorTool> s_EditorTool(kImage, "", "editorTool",
                                   [](auto& c)
                                   {
                                       c.template Parent<BehaviourStandIn>();
                                       c.template Attribute<ExecuteInEditMode>();
                                   });
// Registered without the attribute, so a true answer for this class can only come from its parent.
const Reg<EditorToolChild> s_EditorToolChild(kImage, "", "editorToolChild", [](auto& c) { c.template Parent<EditorTool>(); });
// No attribute appears in this registration; they all come from the separate declaration that
// follows.
const Reg<MenuListed> s_MenuListed(kImage, "", "menuListed", [](auto& c) { c.template Parent<BehaviourStandIn>(); });
// Declared before the runtime runs, as the kits' registrations do.
const ClassAttributes<MenuListed> s_MenuListedAttributes{ComponentMenu("Tests/Listed/menuListed"),
                                                         RequiresComponents<RigidbodyStandIn, ColliderStandIn>(), RunsInEditMode()};

// The scripting manager's class lookup, answering TrellisBehaviour with the
// stand-in.
class StandInServices : public ScriptingEngineServices
{
public:
    ScriptingClassPtr GetScriptingClassForClassID(int) override { return nullptr; }
    int GetBaseClassID(int) override { return 0; }
    ScriptingImagePtr GetFirstAssemblyImage() override { return nullptr; }
    // Ignores the assembly name. Namespace and class name must both match; any other request gets
    // null.
    ScriptingClassPtr FindScriptingClass(const char*, const char* nameSpace, const char* className) override
    {
        if (std::strcmp(nameSpace, "VelkoEngine") == 0 && std::strcmp(className, "TrellisBehaviour") == 0)
            return Trellis::ClassOf<BehaviourStandIn>();
        return nullptr;
    }
    ScriptingMethodPtr GetCommonMethod(CommonScriptingMethod) override { return nullptr; }
};

// Gives the System.Type object of a registered class. The expectations compare these pointers, so
// they rely on the runtime handing out the same object for a class each time.
template <class T> Trellis::ScriptSystemType* TypeOf()
{
    return Trellis::GetSystemType(Trellis::ClassOf<T>());
}

class AttributeHelper : public ::testing::Test
{
protected:
    // Adds the attributes that need class pointers as arguments, which is done here rather than in
    // the static registrations.
    static void SetUpTestSuite()
    {
        // Class attributes outlive the suite, and gtest sets a suite up again when tests are
        // repeated in one process. Without the flag a second pass would give Mover two attributes,
        // and it would no longer be the single-attribute case that keeps its null slots.
        static bool declared = false;
        if (declared)
            return;
        declared = true;
        AddClassAttribute(Trellis::ClassOf<Mover>(), NewRequireComponent(Trellis::ClassOf<RigidbodyStandIn>()));
        // The middle slot is left null on purpose: the expected list for FastMover shows that the
        // gap is dropped and the third type moves up.
        AddClassAttribute(Trellis::ClassOf<FastMover>(),
                          NewRequireComponent(Trellis::ClassOf<ColliderStandIn>(), nullptr, Trellis::ClassOf<AudioStandIn>()));
        // Two separate attributes with one type each, as opposed to one attribute with two types.
        // The order of the calls is the order expected in the result.
        AddClassAttribute(Trellis::ClassOf<TwoRequires>(), NewRequireComponent(Trellis::ClassOf<RigidbodyStandIn>()));
        AddClassAttribute(Trellis::ClassOf<TwoRequires>(), NewRequireComponent(Trellis::ClassOf<ColliderStandIn>()));
    }
    // The services pointer refers to a member of the fixture, so it must be cleared in TearDown
    // before the fixture object goes away.
    void SetUp() override { SetScriptingEngineServices(&m_Services); }
    void TearDown() override { SetScriptingEngineServices(nullptr); }

    // Copies the returned array into a vector for comparison. A null array becomes one entry of
    // -1, which keeps it distinct from an empty array and from an array that holds null. The
    // marker is only compared, never dereferenced.
    static std::vector<Trellis::ScriptSystemType*> Required(Trellis::ScriptSystemType* type)
    {
        std::vector<Trellis::ScriptSystemType*> types;
        auto* array = AttributeHelperEngine::GetRequiredComponents(type);
        if (array == nullptr)
            return {reinterpret_cast<Trellis::ScriptSystemType*>(-1)};
        for (size_t i = 0; i < array->Length(); ++i)
            types.push_back(array->Data()[i]);
        return types;
    }

    StandInServices m_Services;
};

TEST_F(AttributeHelper, RequiredComponentsDirectlyUnderTheBehaviourKeepNullEntries)
{
    typedef std::vector<Trellis::ScriptSystemType*> Types;
    Trellis::ScriptSystemType* none = reinterpret_cast<Trellis::ScriptSystemType*>(-1);
    // One attribute on a class directly under the behaviour: its three slots come back as they
    // are, so one type is followed by two nulls.
    EXPECT_EQ(Required(TypeOf<Mover>()), (Types{TypeOf<RigidbodyStandIn>(), nullptr, nullptr}));
    // Deeper chains and several attributes: the non-null types, own class first.
    EXPECT_EQ(Required(TypeOf<FastMover>()), (Types{TypeOf<ColliderStandIn>(), TypeOf<AudioStandIn>(), TypeOf<RigidbodyStandIn>()}));
    // Also directly under the behaviour, but with two attributes. Their six slots shrink to the
    // two types that are set.
    EXPECT_EQ(Required(TypeOf<TwoRequires>()), (Types{TypeOf<RigidbodyStandIn>(), TypeOf<ColliderStandIn>()}));
    // With nothing required the answer is a null array, not an empty one, and a null type gives
    // the same.
    EXPECT_EQ(Required(TypeOf<Plain>()), Types{none});
    EXPECT_EQ(Required(nullptr), Types{none});
    auto* array = AttributeHelperEngine::GetRequiredComponents(TypeOf<Mover>());
    // The array must be typed as System.Type[], since script code receives it as such.
    EXPECT_EQ(array->m_Class->GetElementClass()->GetFullName(), "System.Type");
}

TEST_F(AttributeHelper, DisallowingParentIsTheOneNearestTheBehaviour)
{
    // The chain is SingleGrandChild, SingleChild, Single, behaviour. The first and third carry the
    // attribute; the walk must go on past the first match and answer Single.
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<SingleGrandChild>()), TypeOf<Single>());
    // SingleChild has no attribute of its own, yet the answer is still its parent.
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<SingleChild>()), TypeOf<Single>());
    // A chain without the attribute and a null type both give null.
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<Plain>()), nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(nullptr), nullptr);
}

TEST_F(AttributeHelper, EditorScriptsCarryExecuteInEditModeBelowTheBehaviour)
{
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<EditorTool>()));
    // Found one level up, on EditorTool.
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<EditorToolChild>()));
    // The behaviour's own attributes are not looked at.
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<Plain>()));
}

TEST_F(AttributeHelper, AttributesDeclaredBesideARegistrationAreFoundOnceTheRuntimeRuns)
{
    typedef std::vector<Trellis::ScriptSystemType*> Types;
    // One attribute directly under the behaviour again, so the third slot, for which no type was
    // given, stays in the result as null.
    EXPECT_EQ(Required(TypeOf<MenuListed>()), (Types{TypeOf<RigidbodyStandIn>(), TypeOf<ColliderStandIn>(), nullptr}));
    std::vector<Trellis::ScriptObject*> menus = GetOwnAttributes(Trellis::ClassOf<MenuListed>(), Trellis::ClassOf<AddComponentMenu>());
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(Trellis::StringToUTF8(static_cast<AddComponentMenu*>(menus[0])->m_AddComponentMenu), "Tests/Listed/menuListed");
    // Looked up again, the declaration is not made twice.
    EXPECT_EQ(GetOwnAttributes(Trellis::ClassOf<MenuListed>(), Trellis::ClassOf<AddComponentMenu>()).size(), 1u);
    // The declaration reaches the class it names and not its sibling under the same base.
    EXPECT_FALSE(HasOwnAttribute(Trellis::ClassOf<Plain>(), Trellis::ClassOf<AddComponentMenu>()));
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<MenuListed>()));
}

// Goes through the runtime's metadata instead of the C++ functions: class, method and field are
// all found by their text names, so renaming one of them fails here although the C++ still
// compiles.
TEST_F(AttributeHelper, EngineFindsTheHelperByName)
{
    ScriptClass* helper = Trellis::FindClass(Trellis::FindImage(kEngineImageName), "VelkoEngine", "AttributeHelperEngine");
    ASSERT_NE(helper, nullptr);
    // A reference argument is placed in the array directly. The method is static, so the instance
    // passed to Invoke is null.
    void* args[] = {TypeOf<EditorToolChild>()};
    Trellis::ScriptObject* thrown = nullptr;
    Trellis::ScriptObject* result = Trellis::Invoke(helper->FindOwnMethod("CheckIsEditorScript", 1), nullptr, args, &thrown);
    // The bool result comes back boxed; Unbox gives the address of the value inside the object.
    EXPECT_TRUE(*static_cast<bool*>(Trellis::Unbox(result)));
    // The static address is the place where the reference is stored. It is read as a plain object
    // reference first and then cast down to the array.
    auto* disallow = static_cast<Trellis::ScriptArray*>(
        *static_cast<Trellis::ScriptObject**>(helper->GetFieldFromName("_disallowMultipleComponentArray")->GetStaticAddress()));
    ASSERT_NE(disallow, nullptr);
    EXPECT_EQ(disallow->m_Length, 1u);
}

TEST(Attributes, ConstructorsStoreTheirArguments)
{
    auto* menu = Trellis::New<AddComponentMenu>();
    menu->Construct(Str("Game/Mover"));
    EXPECT_EQ(Text(menu->m_AddComponentMenu), "Game/Mover");
    // The constructor that takes only a name leaves the ordering at zero.
    EXPECT_EQ(menu->m_Ordering, 0);

    auto* range = Trellis::New<RangeAttribute>();
    range->Construct(-1.5f, 4.0f);
    EXPECT_EQ(range->min, -1.5f);
    EXPECT_EQ(range->max, 4.0f);
    // Together these two lines fix the chain RangeAttribute, PropertyAttribute, System.Attribute,
    // with no class in between.
    EXPECT_TRUE(Trellis::ClassOf<RangeAttribute>()->IsSubclassOf(Trellis::ClassOf<PropertyAttribute>()));
    EXPECT_EQ(Trellis::ClassOf<RangeAttribute>()->GetParent()->GetParent()->GetFullName(), "System.Attribute");

    // No Construct call is made here; a new object must already have an alignment of 1.
    EXPECT_EQ(Trellis::New<TrellisStructAlignmentAttribute>()->Align, 1);

    auto* rule = Trellis::New<TypeInferenceRuleAttribute>();
    // This constructor stores the name of the enum value as text, which ToString then returns.
    // Constructing the same object again with a string replaces that text.
    rule->ConstructFromRule(TypeInferenceRules::ArrayOfTypeReferencedByFirstArgument);
    EXPECT_EQ(Text(rule->ToString()), "ArrayOfTypeReferencedByFirstArgument");
    rule->Construct(Str("custom"));
    EXPECT_EQ(Text(rule->ToString()), "custom");

    ScriptClass* formerly =
        Trellis::FindClass(Trellis::FindImage(kEngineImageName), "VelkoEngine.Serialization", "FormerlySerializedAsAttribute");
    ASSERT_NE(formerly, nullptr);
    EXPECT_NE(formerly->GetFieldFromName("m_oldName"), nullptr);
    EXPECT_EQ(Trellis::ClassOf<RequireComponent>()->GetFieldFromName("m_Type2")->GetType()->GetName(), "System.Type");
}

TEST(Attributes, DefaultValueEqualityAndHash)
{
    // Sets the field directly, since the cases need null and boxed values as well as strings.
    auto make = [](Trellis::ScriptObject* value)
    {
        auto* attribute = Trellis::New<DefaultValueAttribute>();
        attribute->DefaultValue = value;
        return attribute;
    };
    int32_t three = 3;
    int32_t four = 4;
    struct Case
    {
        DefaultValueAttribute* a;
        Trellis::ScriptObject* b;
        bool equal;
    };
    // Null equals only null, and boxed numbers compare by value. In the last two rows the argument
    // is not an attribute at all: a bare string is unequal to an attribute holding the same text,
    // and a null reference is unequal to an attribute whose value is null.
    const Case cases[] = {
        {make(Str("x")), make(Str("x")), true},
        {make(Str("x")), make(Str("y")), false},
        {make(nullptr), make(nullptr), true},
        {make(nullptr), make(Str("x")), false},
        {make(Str("x")), make(nullptr), false},
        {make(Boxed(three)), make(Boxed(three)), true},
        {make(Boxed(three)), make(Boxed(four)), false},
        {make(Str("x")), Str("x"), false},
        {make(nullptr), nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a->Equals(c.b), c.equal);
    // Attributes that compare equal must hash alike, and hashing has to cope with a null value.
    EXPECT_EQ(make(Str("same"))->GetHashCode(), make(Str("same"))->GetHashCode());
    EXPECT_EQ(make(nullptr)->GetHashCode(), make(nullptr)->GetHashCode());

    // The text is kept as a string and not turned into a number, which is also what makes the cast
    // below valid.
    auto* constructed = Trellis::New<DefaultValueAttribute>();
    constructed->Construct(Str("5"));
    EXPECT_EQ(Text(static_cast<Trellis::ScriptString*>(constructed->Value())), "5");
}
TEST(Attributes, GenericStackIsTheRuntimesStack)
{
    ScriptClass* generic = Trellis::FindClass(Trellis::FindImage(kEngineImageName), "VelkoEngineInternal", "GenericStack");
    ASSERT_NE(generic, nullptr);
    ScriptClass* stackClass = generic->GetParent();
    ASSERT_NE(stackClass, nullptr);
    EXPECT_EQ(stackClass->GetFullName(), "System.Collections.Stack");
    EXPECT_EQ(generic->GetFields().size(), 0u) << "no additions";

    auto* stack = static_cast<GenericStack*>(Trellis::NewObject(generic));
    Trellis::ScriptObject* thrown = nullptr;
    // The stack's own parameterless constructor is run by hand before the first use. It is looked
    // up on the parent class, because that is where it is declared.
    Trellis::Invoke(stackClass->FindOwnMethod(".ctor", 0), stack, nullptr, &thrown);
    ASSERT_EQ(thrown, nullptr);
    EXPECT_EQ(stack->Count(), 0);
    // Last in, first out, through a growth of the backing array.
    std::vector<Trellis::ScriptString*> pushed;
    for (int i = 0; i < 12; ++i)
    {
        // Kept in order of pushing so that Peek and Pop can be checked for the identical object:
        // after twelve pushes index 11 is on top, and two pops leave a count of 10.
        pushed.push_back(Trellis::NewString(std::to_string(i).c_str()));
        void* args[] = {pushed.back()};
        Trellis::Invoke(stackClass->FindOwnMethod("Push", 1), stack, args, &thrown);
        ASSERT_EQ(thrown, nullptr);
    }
    EXPECT_EQ(stack->Count(), 12);
    EXPECT_EQ(stack->Peek(), pushed[11]);
    EXPECT_EQ(stack->Pop(), pushed[11]);
    EXPECT_EQ(stack->Pop(), pushed[10]);
    EXPECT_EQ(stack->Count(), 10);
    stack->Push(nullptr);
    EXPECT_EQ(stack->Pop(), nullptr) << "null is a value like any other";
    // Ten entries are left at this point, so Clear has real work to do and leaves the stack empty
    // for the next checks.
    stack->Clear();
    EXPECT_EQ(stack->Count(), 0);
    // An empty stack has nothing to give.
    for (const char* method : {"Pop", "Peek"})
    {
        // Reset on each turn, or the exception from Pop would still be there and hide a Peek that
        // failed to throw.
        thrown = nullptr;
        Trellis::Invoke(stackClass->FindOwnMethod(method, 0), stack, nullptr, &thrown);
        ASSERT_NE(thrown, nullptr) << method;
        EXPECT_EQ(Trellis::GetExceptionMessage(thrown), "Stack empty.") << method;
        EXPECT_EQ(thrown->m_Class->GetFullName(), "System.InvalidOperationException") << method;
    }
}
} // namespace

} // namespace AttributeTestsFile

/*
 * Registers the script-visible attribute classes with the runtime and answers which attributes a
 * script class carries. Native code declares attributes as recipes through DeclareClassAttributes;
 * the next query turns them into pinned script objects, and GetOwnAttributes and HasOwnAttribute
 * combine those with the attribute classes the runtime has recorded on the class itself. The
 * AttributeHelperEngine queries build on these two by walking from a script class up to
 * TrellisBehaviour. Two mutexes guard the shared lists: s_PendingMutex is taken first and
 * s_DeclaredMutex inside it, so code holding s_DeclaredMutex must not apply pending declarations.
 */
#include "scripting-api/Attributes/Attributes.h"

#include <cstddef>
#include <mutex>
#include <unordered_map>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Lang/ScriptValues.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptClass;
using Trellis::ScriptObject;
using Trellis::ScriptString;
using Trellis::ScriptSystemType;

// Declared attribute objects, pinned: the record lives in native memory.
std::mutex s_DeclaredMutex;
// Handles by class, in the order they were added. The map is made on the first call, so it does
// not depend on the initialisation order of other static objects. Hold s_DeclaredMutex while using
// the returned reference.
std::unordered_map<ScriptClass*, std::vector<uint32_t>>& Declared()
{
    static std::unordered_map<ScriptClass*, std::vector<uint32_t>> declared;
    return declared;
}

ScriptClass* CoreClass(const char* nameSpace, const char* name)
{
    return Trellis::FindClass(Trellis::GetCoreLibraryImage(), nameSpace, name);
}

// Serves both as the declared type of the m_Type fields and as the element class of the array that
// GetRequiredComponents returns.
ScriptClass* SystemTypeBase()
{
    return CoreClass("System", "Type");
}

// Scripts hand over types as plain objects. One the runtime finds no class for becomes null
// instead of being cast, so the attribute then holds no type in that place.
ScriptSystemType* AsType(ScriptObject* object)
{
    return Trellis::GetClassFromSystemType(object) != nullptr ? static_cast<ScriptSystemType*>(object) : nullptr;
}

ScriptClass* TrellisBehaviourClass()
{
    return FindScriptingClass(kEngineImageName, "VelkoEngine", "TrellisBehaviour");
}

// The classes from `klass` up to (not including) TrellisBehaviour.
std::vector<ScriptClass*> ScriptClassChain(ScriptClass* klass)
{
    // If the lookup yields null, the loop below ends at the root class and the chain also holds
    // the engine and core base classes.
    ScriptClass* stop = TrellisBehaviourClass();
    std::vector<ScriptClass*> chain;
    // Most derived class first: for Door deriving from Base deriving from TrellisBehaviour, the
    // chain of Door is Door, Base. TrellisBehaviour itself gives an empty chain, as does null,
    // while a class not derived from it gives all its ancestors up to the root.
    for (ScriptClass* c = klass; c != nullptr && c != stop; c = c->GetParent())
        chain.push_back(c);
    return chain;
}

// Sets the first type and leaves m_Type1 and m_Type2 as the object was created with.
void RequireComponentCtor1(RequireComponent* self, ScriptObject* a)
{
    self->m_Type0 = AsType(a);
}

void RequireComponentCtor2(RequireComponent* self, ScriptObject* a, ScriptObject* b)
{
    self->Construct2(AsType(a), AsType(b));
}

void RequireComponentCtor3(RequireComponent* self, ScriptObject* a, ScriptObject* b, ScriptObject* c)
{
    self->Construct3(AsType(a), AsType(b), AsType(c));
}

// The script class AttributeHelperEngine, which has no C++ members.
struct AttributeHelperEngineTag : ScriptObject
{
};

// This and the next two functions are the entry points for scripts: they convert the plain object
// argument with AsType and pass it on to the C++ methods of AttributeHelperEngine.
ScriptObject* ParentDisallowing(ScriptObject* type)
{
    return AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(AsType(type));
}

Trellis::ScriptArray* RequiredComponents(ScriptObject* klass)
{
    return AttributeHelperEngine::GetRequiredComponents(AsType(klass));
}

bool IsEditorScript(ScriptObject* klass)
{
    return AttributeHelperEngine::CheckIsEditorScript(AsType(klass));
}

template <class T> using Reg = Trellis::ClassRegistrationOf<T>;
const char* const kEngine = "VelkoEngine";

template <class T> void AttributeParent(Trellis::ClassBuilder<T>& c)
{
    // System.Attribute of the core library.
    c.SetParent(CoreClass("System", "Attribute"));
}

// Describes the field by hand, with System.Type as its script type and the offset worked out from
// the member pointer. The pointer's type limits this helper to members of RequireComponent.
template <class T> void TypeField(Trellis::ClassBuilder<T>& c, const char* name, ScriptSystemType* RequireComponent::*member)
{
    c.AddField(name, SystemTypeBase()->GetType(), Trellis::Detail::MemberOffset<RequireComponent>(member), Trellis::kFieldAttrPrivate);
}

// AddScriptApiMethods draws on the ScriptApiRows of the same class further down. Static objects of
// one file are initialised from top to bottom, so the rows come into being after this registration
// object. The same order holds for the other registrations here that have rows.
const Reg<RequireComponent> s_RequireComponent(kEngineImageName, kEngine, "RequireComponent",
                                               [](auto& c)
                                               {
                                                   AttributeParent(c);
                                                   TypeField(c, "m_Type0", &RequireComponent::m_Type0);
                                                   TypeField(c, "m_Type1", &RequireComponent::m_Type1);
                                                   TypeField(c, "m_Type2", &RequireComponent::m_Type2);
                                                   AddScriptApiMethods<RequireComponent>(c);
                                               });
const Reg<AddComponentMenu> s_AddComponentMenu(kEngineImageName, kEngine, "AddComponentMenu",
                                               [](auto& c)
                                               {
                                                   AttributeParent(c);
                                                   c.Field("m_AddComponentMenu", &AddComponentMenu::m_AddComponentMenu,
                                                           Trellis::kFieldAttrPrivate);
                                                   c.Field("m_Ordering", &AddComponentMenu::m_Ordering, Trellis::kFieldAttrPrivate);
                                                   AddScriptApiMethods<AddComponentMenu>(c);
                                               });
const Reg<ContextMenu> s_ContextMenu(kEngineImageName, kEngine, "ContextMenu",
                                     [](auto& c)
                                     {
                                         AttributeParent(c);
                                         c.Field("m_ItemName", &ContextMenu::m_ItemName, Trellis::kFieldAttrPrivate);
                                         AddScriptApiMethods<ContextMenu>(c);
                                     });
// Base of RangeAttribute and MultilineAttribute. Being abstract, it is passed over by
// GetOwnAttributes, which would otherwise try to create an object of it when it is recorded on a
// class.
const Reg<PropertyAttribute> s_PropertyAttribute(kEngineImageName, kEngine, "PropertyAttribute",
                                                 [](auto& c)
                                                 {
                                                     AttributeParent(c);
                                                     c.Abstract();
                                                 });
const Reg<RangeAttribute>
    s_RangeAttribute(kEngineImageName, kEngine, "RangeAttribute",
                     [](auto& c)
                     {
                         // The word template is required because the type of c depends on the
                         // generic lambda's parameter; without it the angle bracket would parse as
                         // a comparison.
                         c.template Parent<PropertyAttribute>();
                         c.Sealed();
                         // Init-only binds script code: scripts can read the limits but assign
                         // them only during construction. The native Construct writes the members
                         // directly.
                         c.Field("min", &RangeAttribute::min, Trellis::kFieldAttrPublic | Trellis::kFieldAttrInitOnly);
                         c.Field("max", &RangeAttribute::max, Trellis::kFieldAttrPublic | Trellis::kFieldAttrInitOnly);
                         AddScriptApiMethods<RangeAttribute>(c);
                     });
const Reg<MultilineAttribute> s_MultilineAttribute(kEngineImageName, kEngine, "MultilineAttribute",
                                                   [](auto& c)
                                                   {
                                                       c.template Parent<PropertyAttribute>();
                                                       c.Sealed();
                                                       c.Field("lines", &MultilineAttribute::lines,
                                                               Trellis::kFieldAttrPublic | Trellis::kFieldAttrInitOnly);
                                                       AddScriptApiMethods<MultilineAttribute>(c);
                                                   });
const Reg<DefaultValueAttribute> s_DefaultValueAttribute(kEngineImageName, "VelkoEngine.Internal", "DefaultValueAttribute",
                                                         [](auto& c)
                                                         {
                                                             AttributeParent(c);
                                                             c.Field("DefaultValue", &DefaultValueAttribute::DefaultValue,
                                                                     Trellis::kFieldAttrPrivate);
                                                             AddScriptApiMethods<DefaultValueAttribute>(c);
                                                         });
const Reg<FormerlySerializedAsAttribute>
    s_FormerlySerializedAs(kEngineImageName, "VelkoEngine.Serialization", "FormerlySerializedAsAttribute",
                           [](auto& c)
                           {
                               AttributeParent(c);
                               c.Field("m_oldName", &FormerlySerializedAsAttribute::m_oldName, Trellis::kFieldAttrPrivate);
                               AddScriptApiMethods<FormerlySerializedAsAttribute>(c);
                           });
// The value names are repeated in kNames of ConstructFromRule. A value added here needs its name
// there too, or the attribute stores the number as text.
const Reg<TypeInferenceRules>
    s_TypeInferenceRules(kEngineImageName, "VelkoEngineInternal", "TypeInferenceRules",
                         [](auto& c)
                         {
                             c.EnumValue("TypeReferencedByFirstArgument", TypeInferenceRules::TypeReferencedByFirstArgument);
                             c.EnumValue("TypeReferencedBySecondArgument", TypeInferenceRules::TypeReferencedBySecondArgument);
                             c.EnumValue("ArrayOfTypeReferencedByFirstArgument", TypeInferenceRules::ArrayOfTypeReferencedByFirstArgument);
                             c.EnumValue("TypeOfFirstArgument", TypeInferenceRules::TypeOfFirstArgument);
                         });
// Adds no members of its own; everything it offers to scripts comes from the parent ScriptStack.
const Reg<GenericStack> s_GenericStack(kEngineImageName, "VelkoEngineInternal", "GenericStack",
                                       [](auto& c) { c.template Parent<Trellis::ScriptStack>(); });
const Reg<TypeInferenceRuleAttribute> s_TypeInferenceRuleAttribute(kEngineImageName, "VelkoEngineInternal", "TypeInferenceRuleAttribute",
                                                                   [](auto& c)
                                                                   {
                                                                       AttributeParent(c);
                                                                       c.Field("_rule", &TypeInferenceRuleAttribute::_rule,
                                                                               Trellis::kFieldAttrPrivate | Trellis::kFieldAttrInitOnly);
                                                                       AddScriptApiMethods<TypeInferenceRuleAttribute>(c);
                                                                   });
const Reg<TrellisStructAlignmentAttribute> s_StructAlignment(kEngineImageName, kEngine, "TrellisStructAlignmentAttribute",
                                                             [](auto& c)
                                                             {
                                                                 AttributeParent(c);
                                                                 c.Field("Align", &TrellisStructAlignmentAttribute::Align);
                                                             });
// A plain class holding the state of a drag, not an attribute, so AttributeParent is not called
// for it.
const Reg<SliderState> s_SliderState(kEngineImageName, kEngine, "SliderState",
                                     [](auto& c)
                                     {
                                         c.Field("dragStartPos", &SliderState::dragStartPos);
                                         c.Field("dragStartValue", &SliderState::dragStartValue);
                                         c.Field("isDragging", &SliderState::isDragging);
                                     });

// For attributes that carry no data, where presence on a class is the whole message. The argument
// serves as C++ type, as part of the variable name and as script class name, so renaming the C++
// type also renames the class scripts see.
#define VELKO_PLAIN_ATTRIBUTE(Name) const Reg<Name> s_##Name(kEngineImageName, kEngine, #Name, [](auto& c) { AttributeParent(c); });
VELKO_PLAIN_ATTRIBUTE(HideInInspector)
VELKO_PLAIN_ATTRIBUTE(ExecuteInEditMode)
VELKO_PLAIN_ATTRIBUTE(WritableAttribute)
VELKO_PLAIN_ATTRIBUTE(AssemblyIsEditorAssembly)
VELKO_PLAIN_ATTRIBUTE(WrapperlessIcall)
VELKO_PLAIN_ATTRIBUTE(ExcludeFromDocsAttribute)
VELKO_PLAIN_ATTRIBUTE(DisallowMultipleComponent)
#undef VELKO_PLAIN_ATTRIBUTE

// Created with length 1 on first use and never filled: kept for scripts that
// read them.
ScriptObject* s_DisallowMultipleComponentArray = nullptr;
ScriptObject* s_ExecuteInEditModeArray = nullptr;
ScriptObject* s_RequireComponentArray = nullptr;

// The tag type stands in for the missing C++ class: it is the key that ties this registration to
// the rows giving the script its three methods.
const Reg<AttributeHelperEngineTag> s_AttributeHelperEngine(
    kEngineImageName, kEngine, "AttributeHelperEngine",
    [](auto& c)
    {
        c.Sealed();
        // Registers the address of the native variable as the field's storage, so scripts see
        // whatever the variable holds at that moment. That is null until one of the three queries
        // has run EnsureHelperArrays.
        c.AddStaticField("_disallowMultipleComponentArray",
                         Trellis::GetArrayClass(Trellis::ClassOf<DisallowMultipleComponent>())->GetType(),
                         &s_DisallowMultipleComponentArray, Trellis::kFieldAttrPublic | Trellis::kFieldAttrStatic);
        c.AddStaticField("_executeInEditModeArray", Trellis::GetArrayClass(Trellis::ClassOf<ExecuteInEditMode>())->GetType(),
                         &s_ExecuteInEditModeArray, Trellis::kFieldAttrPublic | Trellis::kFieldAttrStatic);
        c.AddStaticField("_requireComponentArray", Trellis::GetArrayClass(Trellis::ClassOf<RequireComponent>())->GetType(),
                         &s_RequireComponentArray, Trellis::kFieldAttrPublic | Trellis::kFieldAttrStatic);
        AddScriptApiMethods<AttributeHelperEngineTag>(c);
    });

// Called at the start of the three helper queries. Threads arriving together wait until the first
// has finished, so none of them goes on with the arrays half made.
void EnsureHelperArrays()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // Pinned for good: the statics live in native memory.
                       s_DisallowMultipleComponentArray = Trellis::NewArray(Trellis::ClassOf<DisallowMultipleComponent>(), 1);
                       s_ExecuteInEditModeArray = Trellis::NewArray(Trellis::ClassOf<ExecuteInEditMode>(), 1);
                       s_RequireComponentArray = Trellis::NewArray(Trellis::ClassOf<RequireComponent>(), 1);
                       // The handles are dropped on purpose: nothing releases them, so the arrays
                       // neither move nor get collected while the static variables point at them.
                       Trellis::NewPinnedHandle(s_DisallowMultipleComponentArray);
                       Trellis::NewPinnedHandle(s_ExecuteInEditModeArray);
                       Trellis::NewPinnedHandle(s_RequireComponentArray);
                   });
}
} // namespace

// Leaves m_Type2 untouched. Null is accepted for either argument, here and in Construct3.
void RequireComponent::Construct2(ScriptSystemType* a, ScriptSystemType* b)
{
    m_Type0 = a;
    m_Type1 = b;
}

void RequireComponent::Construct3(ScriptSystemType* a, ScriptSystemType* b, ScriptSystemType* c)
{
    m_Type0 = a;
    m_Type1 = b;
    m_Type2 = c;
}

// The constructor scripts use takes no ordering, so it is set to 0 here.
void AddComponentMenu::Construct(ScriptString* menuName)
{
    m_AddComponentMenu = menuName;
    m_Ordering = 0;
}

void ContextMenu::Construct(ScriptString* name)
{
    m_ItemName = name;
}

void RangeAttribute::Construct(float minValue, float maxValue)
{
    min = minValue;
    max = maxValue;
}

void MultilineAttribute::Construct(int32_t lineCount)
{
    lines = lineCount;
}

void DefaultValueAttribute::Construct(ScriptString* value)
{
    DefaultValue = value;
}

ScriptObject* DefaultValueAttribute::Value() const
{
    return DefaultValue;
}

// Compares the wrapped values, not the attribute objects. A missing value equals only another
// missing value; with a value on this side ObjectEquals decides, and it is called on the non-null
// one. An object of an unrelated class, or null, is unequal.
bool DefaultValueAttribute::Equals(ScriptObject* obj) const
{
    if (obj == nullptr || !obj->m_Class->IsSubclassOf(Trellis::ClassOf<DefaultValueAttribute>()))
        return false;
    ScriptObject* other = static_cast<DefaultValueAttribute*>(obj)->DefaultValue;
    if (DefaultValue == nullptr)
        return other == nullptr;
    return ObjectEquals(DefaultValue, other);
}

// Without a value the hash comes from the attribute's class, so two such attributes of the same
// class hash alike, as Equals requires of objects it calls equal.
int32_t DefaultValueAttribute::GetHashCode() const
{
    if (DefaultValue == nullptr)
        return ObjectHashCode(Trellis::GetSystemType(m_Class));
    return ObjectHashCode(DefaultValue);
}

void FormerlySerializedAsAttribute::Construct(ScriptString* oldName)
{
    m_oldName = oldName;
}

void TypeInferenceRuleAttribute::Construct(ScriptString* rule)
{
    _rule = rule;
}

// Stores the rule as text, the same form the string constructor takes. Index 1 gives
// "TypeReferencedBySecondArgument"; a number outside 0 to 3, such as 7 or -1, which a script can
// cast to the enum, is stored as "7" or "-1" and does not read past the table.
void TypeInferenceRuleAttribute::ConstructFromRule(TypeInferenceRules rule)
{
    // Indexed by the numeric value of the enum, so the order must follow it, and the bound 4 below
    // must grow with the table.
    static const char* const kNames[] = {"TypeReferencedByFirstArgument", "TypeReferencedBySecondArgument",
                                         "ArrayOfTypeReferencedByFirstArgument", "TypeOfFirstArgument"};
    int32_t index = static_cast<int32_t>(rule);
    _rule = index >= 0 && index < 4 ? Trellis::NewString(kNames[index]) : Trellis::NewString(std::to_string(index).c_str());
}

ScriptString* TypeInferenceRuleAttribute::ToString() const
{
    return _rule;
}

// Takes classes instead of type objects, for native callers. It goes to Construct3 without AsType,
// since the type objects come from the runtime itself.
RequireComponent* NewRequireComponent(ScriptClass* type0, ScriptClass* type1, ScriptClass* type2)
{
    RequireComponent* attribute = Trellis::New<RequireComponent>();
    attribute->Construct3(Trellis::GetSystemType(type0), Trellis::GetSystemType(type1), Trellis::GetSystemType(type2));
    return attribute;
}

namespace
{
// One call of DeclareClassAttributes. The entry stays in the list after it has been applied,
// because the recipes are needed again when classOf later returns a different class.
struct PendingClassAttributes
{
    // A function and not a class pointer, so that a declaration can be recorded before the class
    // exists. It runs with s_PendingMutex held and must therefore not declare or query attributes
    // itself, which would lock the same mutex twice.
    ScriptClass* (*classOf)();
    std::vector<ClassAttributeDeclaration> declarations;
    // The class they were made for: a runtime that starts again makes
    // its classes, and the attributes, anew.
    ScriptClass* madeFor = nullptr;
};

// Guards the pending list together with the madeFor marks in it. std::mutex is
// constant-initialised and the list is made on first use, so static initialisers of other files
// can declare attributes whatever order they run in.
std::mutex s_PendingMutex;
std::vector<PendingClassAttributes>& PendingDeclarations()
{
    static std::vector<PendingClassAttributes> pending;
    return pending;
}

// Turns a recipe into a script object, so it needs a running runtime. A kind other than the two
// tested first is treated as a component requirement.
ScriptObject* MakeDeclaredAttribute(const ClassAttributeDeclaration& declaration)
{
    if (declaration.kind == ClassAttributeDeclaration::kExecuteInEditMode)
        return Trellis::New<ExecuteInEditMode>();
    if (declaration.kind == ClassAttributeDeclaration::kComponentMenu)
    {
        AddComponentMenu* menu = Trellis::New<AddComponentMenu>();
        menu->Construct(Trellis::NewString(declaration.menuPath != nullptr ? declaration.menuPath : ""));
        return menu;
    }
    // The required classes are looked up now, not when declared, for the same reason as classOf.
    // Unused places stay null.
    ScriptClass* types[3] = {};
    for (int i = 0; i < 3; ++i)
        types[i] = declaration.required[i] != nullptr ? declaration.required[i]() : nullptr;
    return NewRequireComponent(types[0], types[1], types[2]);
}

// Makes the declared attributes of every class not yet given them.
void ApplyPendingDeclarations()
{
    // Held for the whole pass, so two threads querying at once cannot both make the attributes of
    // one class.
    std::lock_guard<std::mutex> lock(s_PendingMutex);
    for (PendingClassAttributes& pending : PendingDeclarations())
    {
        ScriptClass* klass = pending.classOf();
        // Null means the class is not available yet, and the entry waits for a later query. A
        // class equal to madeFor already has its attributes, and making them again would list them
        // twice. If classOf gives null, then Door, then Door again, the objects are made on the
        // second pass alone.
        if (klass == nullptr || klass == pending.madeFor)
            continue;
        pending.madeFor = klass;
        for (const ClassAttributeDeclaration& declaration : pending.declarations)
            AddClassAttribute(klass, MakeDeclaredAttribute(declaration));
    }
}

// The three constructors share one name and differ in their number of arguments. The first
// parameter of these free functions is the object under construction.
static const ScriptApiRows<RequireComponent> s_RequireComponentRows{
    ScriptApiRow::MethodOnly<&RequireComponentCtor1>(".ctor"),
    ScriptApiRow::MethodOnly<&RequireComponentCtor2>(".ctor"),
    ScriptApiRow::MethodOnly<&RequireComponentCtor3>(".ctor"),
};

// Here the first parameter is the type to examine, not an object the method is called on.
static const ScriptApiRows<AttributeHelperEngineTag> s_AttributeHelperEngineTagRows{
    ScriptApiRow::MethodOnly<&ParentDisallowing>("GetParentTypeDisallowingMultipleInclusion"),
    ScriptApiRow::MethodOnly<&RequiredComponents>("GetRequiredComponents"),
    ScriptApiRow::MethodOnly<&IsEditorScript>("CheckIsEditorScript"),
};

} // namespace

// Keeps the pointer, not a copy of the text. The path is read when the attribute is made, and
// again if the class is made anew, so it must stay valid throughout; a string literal does.
ClassAttributeDeclaration ComponentMenu(const char* path)
{
    ClassAttributeDeclaration declaration;
    declaration.kind = ClassAttributeDeclaration::kComponentMenu;
    declaration.menuPath = path;
    return declaration;
}

ClassAttributeDeclaration RunsInEditMode()
{
    ClassAttributeDeclaration declaration;
    declaration.kind = ClassAttributeDeclaration::kExecuteInEditMode;
    return declaration;
}

// Records the recipes without creating script objects, so it can be called before the runtime
// runs. The list is copied because an initializer_list does not outlive the call. A further call
// for the same class adds to the earlier ones and replaces nothing.
void DeclareClassAttributes(ScriptClass* (*classOf)(), std::initializer_list<ClassAttributeDeclaration> declarations)
{
    std::lock_guard<std::mutex> lock(s_PendingMutex);
    PendingDeclarations().push_back(PendingClassAttributes{classOf, std::vector<ClassAttributeDeclaration>(declarations), nullptr});
}

// Gives the class an attribute object that later queries return as it is, with its field values.
// Null arguments are ignored, and adding twice lists twice. It must not apply pending
// declarations, as it is itself called while s_PendingMutex is held.
void AddClassAttribute(ScriptClass* klass, ScriptObject* attribute)
{
    if (klass == nullptr || attribute == nullptr)
        return;
    // A native map of plain pointers would neither keep the object alive nor follow it if it
    // moved, hence the handle. It is made before the lock, which then covers the map alone.
    uint32_t handle = Trellis::NewPinnedHandle(attribute);
    std::lock_guard<std::mutex> lock(s_DeclaredMutex);
    Declared()[klass].push_back(handle);
}

// Returns the declared objects first, in the order they were added, then a new object for each
// matching recorded class that has no declared one. Those new objects differ from call to call, so
// callers must not compare them by identity. Base classes are not searched for declared
// attributes; walking the chain is up to the caller.
std::vector<ScriptObject*> GetOwnAttributes(ScriptClass* klass, ScriptClass* attributeClass)
{
    std::vector<ScriptObject*> result;
    if (klass == nullptr)
        return result;
    ApplyPendingDeclarations();
    std::vector<ScriptClass*> declaredClasses;
    {
        // The inner block ends the lock before the loop below creates objects, so the runtime is
        // not entered for that with the mutex held.
        std::lock_guard<std::mutex> lock(s_DeclaredMutex);
        auto found = Declared().find(klass);
        if (found != Declared().end())
            for (uint32_t handle : found->second)
            {
                ScriptObject* attribute = Trellis::GetHandleTarget(handle);
                declaredClasses.push_back(attribute->m_Class);
                // The test has to hold for the class itself as well as for derived ones: the
                // helper queries ask for RequireComponent and expect objects of exactly that
                // class.
                if (attribute->m_Class->IsSubclassOf(attributeClass))
                    result.push_back(attribute);
            }
    }
    for (ScriptClass* recorded : klass->GetAttributes())
    {
        // An abstract class cannot have an object, so it is left out of the result.
        if (!recorded->IsSubclassOf(attributeClass) || recorded->IsAbstract())
            continue;
        bool hasObject = false;
        // A declared object carries the real field values and takes precedence over an empty one
        // of the same class. The match is exact: with ExecuteInEditMode both declared and
        // recorded, the result holds just the declared object.
        for (ScriptClass* declared : declaredClasses)
            hasObject = hasObject || declared == recorded;
        if (!hasObject)
            result.push_back(Trellis::NewObject(recorded));
    }
    return result;
}

// Answers the same question as GetOwnAttributes without creating objects for recorded classes,
// which suits the queries that need a yes or no. The runtime's record is asked first; the map and
// its lock come into play if that finds nothing.
bool HasOwnAttribute(ScriptClass* klass, ScriptClass* attributeClass)
{
    if (klass == nullptr)
        return false;
    ApplyPendingDeclarations();
    if (klass->HasAttribute(attributeClass))
        return true;
    std::lock_guard<std::mutex> lock(s_DeclaredMutex);
    auto found = Declared().find(klass);
    if (found == Declared().end())
        return false;
    for (uint32_t handle : found->second)
        if (Trellis::GetHandleTarget(handle)->m_Class->IsSubclassOf(attributeClass))
            return true;
    return false;
}

ScriptSystemType* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(ScriptSystemType* type)
{
    EnsureHelperArrays();
    // The chain runs from the derived class upwards, so walking it backwards finds the topmost
    // carrier. If Door and its parent Base both carry the attribute, the result is Base. Null
    // means no class in the chain has it.
    std::vector<ScriptClass*> chain = ScriptClassChain(Trellis::GetClassFromSystemType(type));
    // From the class nearest TrellisBehaviour down to `type`.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (HasOwnAttribute(*it, Trellis::ClassOf<DisallowMultipleComponent>()))
            return Trellis::GetSystemType(*it);
    return nullptr;
}

// Gathers the required types of the class and its script base classes. The result is null without
// any RequireComponent, and otherwise takes one of two shapes: a fixed array of three that may
// contain nulls, or a compact list without them.
Trellis::ScriptArrayOf<ScriptSystemType*>* AttributeHelperEngine::GetRequiredComponents(ScriptSystemType* klass)
{
    EnsureHelperArrays();
    ScriptClass* start = Trellis::GetClassFromSystemType(klass);
    if (start == nullptr)
        return nullptr;
    ScriptClass* behaviour = TrellisBehaviourClass();
    ScriptClass* requireClass = Trellis::ClassOf<RequireComponent>();
    ScriptClass* typeClass = SystemTypeBase();
    auto makeArray = [typeClass](size_t length)
    { return static_cast<Trellis::ScriptArrayOf<ScriptSystemType*>*>(Trellis::NewArray(typeClass, static_cast<intptr_t>(length))); };

    // Tells an attribute that names no types from no attribute at all: the first gives an array of
    // length 0 in the compact form, the second null.
    bool haveList = false;
    // Type objects are never collected, so a native list may hold them.
    std::vector<ScriptObject*> types;
    for (ScriptClass* c : ScriptClassChain(start))
    {
        std::vector<ScriptObject*> attributes = GetOwnAttributes(c, requireClass);
        // Taken when the sole attribute found so far sits on a direct child of TrellisBehaviour:
        // requiring just Body there gives Body, null, null. A subclass without attributes of its
        // own reaches the same result through its base. The null check on behaviour matters
        // because a root class has a null parent, which would otherwise match a failed lookup.
        if (!haveList && attributes.size() == 1 && c->GetParent() == behaviour && behaviour != nullptr)
        {
            auto* require = static_cast<RequireComponent*>(attributes[0]);
            auto* result = makeArray(3);
            result->Data()[0] = require->m_Type0;
            result->Data()[1] = require->m_Type1;
            result->Data()[2] = require->m_Type2;
            return result;
        }
        for (ScriptObject* object : attributes)
        {
            auto* require = static_cast<RequireComponent*>(object);
            haveList = true;
            // Types of the derived class come before those of its bases, and repeats are kept. If
            // Door requires Body and Joint and its base requires Body, the list is Body, Joint,
            // Body.
            for (ScriptSystemType* type : {require->m_Type0, require->m_Type1, require->m_Type2})
                if (type != nullptr)
                    types.push_back(type);
        }
    }
    if (!haveList)
        return nullptr;
    auto* result = makeArray(types.size());
    for (size_t i = 0; i < types.size(); ++i)
        result->Data()[i] = static_cast<ScriptSystemType*>(types[i]);
    return result;
}

// The attribute works through inheritance: one base class below TrellisBehaviour that carries
// ExecuteInEditMode is enough to make its subclasses count.
bool AttributeHelperEngine::CheckIsEditorScript(ScriptSystemType* klass)
{
    EnsureHelperArrays();
    for (ScriptClass* c : ScriptClassChain(Trellis::GetClassFromSystemType(klass)))
        if (HasOwnAttribute(c, Trellis::ClassOf<ExecuteInEditMode>()))
            return true;
    return false;
}

// Empty on purpose: a call to it makes the linker take this object file from a static library, and
// with it the static registrations above, which nothing else needs to refer to by name.
void LinkAttributeClasses() {}

static const ScriptApiRows<AddComponentMenu> s_AddComponentMenuRows{
    ScriptApiRow::Method<&AddComponentMenu::Construct>(".ctor"),
};

static const ScriptApiRows<ContextMenu> s_ContextMenuRows{
    ScriptApiRow::Method<&ContextMenu::Construct>(".ctor"),
};

static const ScriptApiRows<RangeAttribute> s_RangeAttributeRows{
    ScriptApiRow::Method<&RangeAttribute::Construct>(".ctor"),
};

static const ScriptApiRows<MultilineAttribute> s_MultilineAttributeRows{
    ScriptApiRow::Method<&MultilineAttribute::Construct>(".ctor"),
};

// Value is exposed under the getter name get_Value, which is how a script property read reaches
// it. Equals and GetHashCode are given together, since hashed collections rely on the two
// agreeing.
static const ScriptApiRows<DefaultValueAttribute> s_DefaultValueAttributeRows{
    ScriptApiRow::Method<&DefaultValueAttribute::Construct>(".ctor"),
    ScriptApiRow::Method<&DefaultValueAttribute::Value>("get_Value"),
    ScriptApiRow::Method<&DefaultValueAttribute::Equals>("Equals"),
    ScriptApiRow::Method<&DefaultValueAttribute::GetHashCode>("GetHashCode"),
};

static const ScriptApiRows<FormerlySerializedAsAttribute> s_FormerlySerializedAsAttributeRows{
    ScriptApiRow::Method<&FormerlySerializedAsAttribute::Construct>(".ctor"),
};

// Both constructors appear as .ctor and are told apart by their argument, a string or a
// TypeInferenceRules value.
static const ScriptApiRows<TypeInferenceRuleAttribute> s_TypeInferenceRuleAttributeRows{
    ScriptApiRow::Method<&TypeInferenceRuleAttribute::Construct>(".ctor"),
    ScriptApiRow::Method<&TypeInferenceRuleAttribute::ConstructFromRule>(".ctor"),
    ScriptApiRow::Method<&TypeInferenceRuleAttribute::ToString>("ToString"),
};

} // namespace VelkoEngine

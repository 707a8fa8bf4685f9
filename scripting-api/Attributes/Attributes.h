#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisObject.h"
#include "Platform/Trellis/TrellisRegistration.h"

// The attribute classes scripts declare on their classes and fields, and
// the per-class record of attribute objects that carry values.
//
// The runtime records a class's attributes as attribute classes only. An
// attribute with values (RequireComponent with its types, ...) is declared
// as an object through AddClassAttribute once the runtime runs; lookups see
// both forms.
namespace VelkoEngine
{
struct Attribute : Trellis::ScriptObject
{
};

struct RequireComponent : Attribute
{
    Trellis::ScriptSystemType* m_Type0;
    Trellis::ScriptSystemType* m_Type1;
    Trellis::ScriptSystemType* m_Type2;
    void Construct(Trellis::ScriptSystemType* requiredComponent) { m_Type0 = requiredComponent; }
    void Construct2(Trellis::ScriptSystemType* a, Trellis::ScriptSystemType* b);
    void Construct3(Trellis::ScriptSystemType* a, Trellis::ScriptSystemType* b, Trellis::ScriptSystemType* c);
};

struct AddComponentMenu : Attribute
{
    Trellis::ScriptString* m_AddComponentMenu;
    int32_t m_Ordering;
    void Construct(Trellis::ScriptString* menuName);
};

struct ContextMenu : Attribute
{
    Trellis::ScriptString* m_ItemName;
    void Construct(Trellis::ScriptString* name);
};

struct PropertyAttribute : Attribute
{
};

struct RangeAttribute : PropertyAttribute
{
    float min;
    float max;
    void Construct(float minValue, float maxValue);
};

struct MultilineAttribute : PropertyAttribute
{
    int32_t lines;
    void Construct(int32_t lineCount);
};

struct DefaultValueAttribute : Attribute
{
    Trellis::ScriptObject* DefaultValue;
    void Construct(Trellis::ScriptString* value);
    Trellis::ScriptObject* Value() const;
    bool Equals(Trellis::ScriptObject* obj) const;
    int32_t GetHashCode() const;
};

struct FormerlySerializedAsAttribute : Attribute
{
    Trellis::ScriptString* m_oldName;
    void Construct(Trellis::ScriptString* oldName);
};

enum class TypeInferenceRules : int32_t
{
    TypeReferencedByFirstArgument = 0,
    TypeReferencedBySecondArgument = 1,
    ArrayOfTypeReferencedByFirstArgument = 2,
    TypeOfFirstArgument = 3,
};

// The runtime's stack, as the engine's internal namespace names it.
struct GenericStack : Trellis::ScriptStack
{
};

struct TypeInferenceRuleAttribute : Attribute
{
    Trellis::ScriptString* _rule;
    void Construct(Trellis::ScriptString* rule);
    // Stores the name of the enumeration value.
    void ConstructFromRule(TypeInferenceRules rule);
    Trellis::ScriptString* ToString() const;
};

struct TrellisStructAlignmentAttribute : Attribute
{
    int32_t Align = 1;
};

// State of a GUI slider while it is dragged.
struct SliderState : Trellis::ScriptObject
{
    float dragStartPos;
    float dragStartValue;
    bool isDragging;
};

// Attributes without fields. SerializeField and SerializePrivateVariables
// belong to the field serialization in the scripting layer, which reads them.
struct HideInInspector : Attribute
{
};
struct ExecuteInEditMode : Attribute
{
};
struct WritableAttribute : Attribute
{
};
struct AssemblyIsEditorAssembly : Attribute
{
};
struct WrapperlessIcall : Attribute
{
};
struct ExcludeFromDocsAttribute : Attribute
{
};
struct DisallowMultipleComponent : Attribute
{
};

// A new attribute object with the constructor's arguments.
RequireComponent* NewRequireComponent(Trellis::ScriptClass* type0, Trellis::ScriptClass* type1 = nullptr,
                                      Trellis::ScriptClass* type2 = nullptr);

// Declares an attribute object on a class (kept alive from then on).
void AddClassAttribute(Trellis::ScriptClass* klass, Trellis::ScriptObject* attribute);
// The attributes declared on the class itself (not inherited) whose class is
// `attributeClass` or derives from it: the declared objects in declaration
// order, then a fresh default object for each matching attribute class the
// runtime records on the class.
std::vector<Trellis::ScriptObject*> GetOwnAttributes(Trellis::ScriptClass* klass, Trellis::ScriptClass* attributeClass);
bool HasOwnAttribute(Trellis::ScriptClass* klass, Trellis::ScriptClass* attributeClass);

struct AttributeHelperEngine
{
    static Trellis::ScriptSystemType* GetParentTypeDisallowingMultipleInclusion(Trellis::ScriptSystemType* type);
    static Trellis::ScriptArrayOf<Trellis::ScriptSystemType*>* GetRequiredComponents(Trellis::ScriptSystemType* klass);
    static bool CheckIsEditorScript(Trellis::ScriptSystemType* klass);
};

void LinkAttributeClasses();

// A class attribute of a script class registered in C++ (the kits', the
// effects', the game's): its component-menu path, the components it
// requires, or that it runs in edit mode as well.
struct ClassAttributeDeclaration
{
    enum Kind
    {
        kComponentMenu,
        kRequireComponent,
        kExecuteInEditMode,
    };
    Kind kind = kComponentMenu;
    const char* menuPath = nullptr;
    Trellis::ScriptClass* (*required[3])() = {};
};

ClassAttributeDeclaration ComponentMenu(const char* path);
ClassAttributeDeclaration RunsInEditMode();
template <class... Types> ClassAttributeDeclaration RequiresComponents()
{
    static_assert(sizeof...(Types) >= 1 && sizeof...(Types) <= 3, "a RequireComponent names one to three types");
    ClassAttributeDeclaration declaration;
    declaration.kind = ClassAttributeDeclaration::kRequireComponent;
    int i = 0;
    ((declaration.required[i++] = &Trellis::ClassOf<Types>), ...);
    return declaration;
}

// Declares class attributes beside a registration, before the runtime runs:
//   const ClassAttributes<vexoSprite> s_SpriteAttributes{ComponentMenu("Vexo/Sprite/vexoSprite"),
//                                                        RequiresComponents<MeshFilter, MeshRenderer>()};
// They become attribute objects the first time a class's attributes are
// looked up, when the runtime runs.
void DeclareClassAttributes(Trellis::ScriptClass* (*classOf)(), std::initializer_list<ClassAttributeDeclaration> declarations);
template <class T> struct ClassAttributes
{
    ClassAttributes(std::initializer_list<ClassAttributeDeclaration> declarations)
    {
        DeclareClassAttributes(&Trellis::ClassOf<T>, declarations);
    }
};
} // namespace VelkoEngine

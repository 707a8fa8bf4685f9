/*
 * Keeps a table, keyed by C++ type, of the attributes that component classes declare, and answers
 * queries from it. DeclareClassAttributes fills the table; the menu, edit mode and requirement
 * queries read it, and AddRequiredComponents acts on it by adding to a game object whatever
 * required components it lacks. Lookups use the exact type, so a derived class does not inherit
 * what its base declared.
 */
#include "kits/ui/UIClassAttributes.h"

#include <string>
#include <typeindex>
#include <unordered_map>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "kits/ui/UIKitLog.h"

namespace UI
{
namespace
{
std::unordered_map<std::type_index, std::vector<ClassAttribute>>& DeclaredClassAttributes()
{
    // A local static is built on first use, so declarations made by static objects in other source
    // files find the table ready whatever the order of initialisation.
    static std::unordered_map<std::type_index, std::vector<ClassAttribute>> declared;
    return declared;
}

const std::vector<ClassAttribute>* AttributesOf(const std::type_info& type)
{
    const auto& declared = DeclaredClassAttributes();
    auto found = declared.find(std::type_index(type));
    return found != declared.end() ? &found->second : nullptr;
}

bool EngineComponentIsOn(const GameObject& gameObject, const char* className)
{
    // A negative ID means the name matches no engine class, which counts as not present. The query
    // also accepts derived classes, so a requirement for a base class is met by a subclass.
    const int32_t classID = Object::StringToClassID(className);
    return classID >= 0 && gameObject.QueryComponentDerived(classID) != nullptr;
}
} // namespace

// Leaves isOn and add null. RequiresComponent fills them in and RequiresEngineComponent sets the
// flag that avoids them; a bare requirement must not be declared, because AddRequiredComponents
// would call the null pointers.
ClassAttribute Requirement(const char* name)
{
    VelkoEngine::ClassAttributeDeclaration declaration;
    declaration.kind = VelkoEngine::ClassAttributeDeclaration::kRequireComponent;
    ClassAttribute attribute(declaration);
    attribute.requiredName = name;
    return attribute;
}

ClassAttribute RequiresEngineComponent(const char* engineClassName)
{
    ClassAttribute attribute = Requirement(engineClassName);
    attribute.requiresEngineClass = true;
    return attribute;
}

void DeclareClassAttributes(const std::type_info& type, std::initializer_list<ClassAttribute> attributes)
{
    // Declaring the same type again appends to its list and replaces nothing; ComponentMenuOf then
    // returns the earliest menu path.
    std::vector<ClassAttribute>& declared = DeclaredClassAttributes()[std::type_index(type)];
    declared.insert(declared.end(), attributes.begin(), attributes.end());
}

const char* ComponentMenuOf(const std::type_info& type)
{
    if (const std::vector<ClassAttribute>* attributes = AttributesOf(type))
        for (const ClassAttribute& attribute : *attributes)
            if (attribute.declaration.kind == VelkoEngine::ClassAttributeDeclaration::kComponentMenu)
                return attribute.declaration.menuPath;
    return nullptr;
}

bool RunsInEditModeOf(const std::type_info& type)
{
    if (const std::vector<ClassAttribute>* attributes = AttributesOf(type))
        for (const ClassAttribute& attribute : *attributes)
            if (attribute.declaration.kind == VelkoEngine::ClassAttributeDeclaration::kExecuteInEditMode)
                return true;
    return false;
}

std::vector<const char*> RequiredComponentsOf(const std::type_info& type)
{
    std::vector<const char*> names;
    if (const std::vector<ClassAttribute>* attributes = AttributesOf(type))
        for (const ClassAttribute& attribute : *attributes)
            if (attribute.declaration.kind == VelkoEngine::ClassAttributeDeclaration::kRequireComponent)
                names.push_back(attribute.requiredName);
    // These are the declared pointers, not copies, so the names passed to a requirement must
    // outlive the table; string literals do.
    return names;
}

void AddRequiredComponents(GameObject& gameObject, const std::type_info& type)
{
    const std::vector<ClassAttribute>* attributes = AttributesOf(type);
    if (attributes == nullptr)
        return;
    for (const ClassAttribute& attribute : *attributes)
    {
        if (attribute.declaration.kind != VelkoEngine::ClassAttributeDeclaration::kRequireComponent)
            continue;
        // Kit classes are checked and added through the bound functions, engine classes by name
        // below. Either way a component already present is left alone, so repeating the call adds
        // no duplicates.
        if (!attribute.requiresEngineClass)
        {
            if (!attribute.isOn(gameObject))
                attribute.add(gameObject);
            continue;
        }
        if (EngineComponentIsOn(gameObject, attribute.requiredName))
            continue;
        // An abstract class (a collider) cannot be added for the designer:
        // the engine says which to add, and the kit's component comes anyway.
        std::string error;
        // A failure is reported and the loop goes on to the remaining requirements.
        if (AddComponentByName(gameObject, attribute.requiredName, &error) == nullptr)
            UIKitError(error);
    }
}
} // namespace UI

#pragma once

#include <initializer_list>
#include <typeinfo>
#include <vector>

#include "kits/ui/UIBehaviour.h"
#include "scripting-api/Attributes/Attributes.h"

namespace UI
{
// A class attribute of one of the kit's components, as a script class
// declares it (`VelkoEngine::ComponentMenu`, `VelkoEngine::RunsInEditMode`),
// or a component it requires on its game object: one of the kit's, or an
// engine class by name. Adding the component adds what it requires first.
struct ClassAttribute
{
    ClassAttribute(const VelkoEngine::ClassAttributeDeclaration& declared) : declaration(declared) {}
    VelkoEngine::ClassAttributeDeclaration declaration;
    // The required class's name; for an engine class, the engine's name.
    const char* requiredName = nullptr;
    bool requiresEngineClass = false;
    bool (*isOn)(const GameObject& gameObject) = nullptr;
    void (*add)(GameObject& gameObject) = nullptr;
};

ClassAttribute RequiresEngineComponent(const char* engineClassName);
template <class T> ClassAttribute RequiresComponent(const char* name);

// Declares a kit class's attributes beside its code:
//   const ClassAttributes<UIScrollView> s_ScrollViewAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Scroll View"),
//                                                              RequiresComponent<UIPanel>("UIPanel")};
// They hold for that class only, as the kit's classes have no registration
// that names their bases.
void DeclareClassAttributes(const std::type_info& type, std::initializer_list<ClassAttribute> attributes);
template <class T> struct ClassAttributes
{
    ClassAttributes(std::initializer_list<ClassAttribute> attributes) { DeclareClassAttributes(typeid(T), attributes); }
};

// What a class declared: its menu path (null when it has none), whether it
// runs in edit mode, the names of the components it requires, in order.
const char* ComponentMenuOf(const std::type_info& type);
bool RunsInEditModeOf(const std::type_info& type);
std::vector<const char*> RequiredComponentsOf(const std::type_info& type);

// A requirement named but not yet bound to a class.
ClassAttribute Requirement(const char* name);
template <class T> ClassAttribute RequiresComponent(const char* name)
{
    ClassAttribute attribute = Requirement(name);
    attribute.isOn = [](const GameObject& gameObject) { return UIBehaviour::Get<T>(&gameObject) != nullptr; };
    attribute.add = [](GameObject& gameObject) { UIBehaviour::Add<T>(gameObject); };
    return attribute;
}
} // namespace UI

/*
 * Adds components to game objects, with whatever those components require, and decides whether a
 * component may be removed. Adding has two phases: a recursive collection checks the request and
 * gathers its requirements into a creation list, then each entry is produced, attached, reset and
 * woken. A refusal during collection therefore leaves the game object without new components.
 * Native classes are described by the engine's class information, while script classes are reached
 * through a table of hooks that the scripting layer fills, and each hook may be absent. The
 * functions that take names, and those that create game objects, end in the same AddComponent.
 */
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"

#include <cstdarg>
#include <cstring>
#include <strings.h>

#include "Runtime/Objects/BaseClasses/ComponentRequirements.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/Hook.h"
#include "Core/Strings/StringUtilities.h"

namespace
{
// The hook points at a copy: the scripting layer fills it from a record of
// its start-up.
ScriptComponentHooks s_ScriptComponentHooksCopy = {};
Hook<const ScriptComponentHooks*> s_ScriptComponentHooks("ScriptComponentHooks");
// Stands in while no hooks are filled, so callers test single function pointers and never the
// table itself.
const ScriptComponentHooks kNoScriptComponentHooks = {};

const ScriptComponentHooks& FilledScriptComponentHooks()
{
    return s_ScriptComponentHooks ? *s_ScriptComponentHooks.Get() : kNoScriptComponentHooks;
}

// One component to add: the class, and for a script component its class.
struct ComponentToAdd
{
    // For a native component scriptClass stays null; for a script, classID is
    // ClassID::TrellisBehaviour and scriptClass tells the scripts apart.
    int32_t classID;
    ScriptingClassPtr scriptClass;
};
typedef std::vector<ComponentToAdd, stl_allocator<ComponentToAdd, kMemTempAlloc>> ComponentsToAdd;

// Replaces any earlier text, and accepts a null pointer from callers that want no message.
void SetError(std::string* error, const std::string& message)
{
    if (error != nullptr)
        *error = message;
}

const char* ClassName(int32_t classID)
{
    return Object::ClassIDToString(classID).c_str();
}

// A class ID without type information counts as not abstract.
bool IsAbstractClass(int32_t classID)
{
    const ClassRTTI* rtti = Object::ClassIDToRTTI(classID);
    return rtti != nullptr && rtti->isAbstract;
}

// Returns an empty string rather than null, since the result goes straight into %s formats and
// string building.
const char* ScriptClassName(ScriptingClassPtr klass)
{
    const char* name = (klass && FilledScriptComponentHooks().getClassName) ? FilledScriptComponentHooks().getClassName(klass) : nullptr;
    return name ? name : "";
}

bool ScriptClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    // A null on either side is no match, so two unknown classes do not count as the same one.
    // Equality is settled before the hook, and so works without it.
    if (klass == nullptr || base == nullptr)
        return false;
    if (klass == base)
        return true;
    return FilledScriptComponentHooks().classIsSubclassOf && FilledScriptComponentHooks().classIsSubclassOf(klass, base);
}

ScriptingClassPtr ScriptClassForClassID(int32_t classID)
{
    return FilledScriptComponentHooks().getScriptingClassForClassID ? FilledScriptComponentHooks().getScriptingClassForClassID(classID)
                                                                    : nullptr;
}

ScriptingClassPtr ComponentScriptClass(Component& component)
{
    return FilledScriptComponentHooks().getComponentScriptClass ? FilledScriptComponentHooks().getComponentScriptClass(component) : nullptr;
}

// Null for a null class, which lets AddComponent call it for native entries too.
Object* FindRuntimeScript(ScriptingClassPtr klass)
{
    return (klass && FilledScriptComponentHooks().findRuntimeScript) ? FilledScriptComponentHooks().findRuntimeScript(klass) : nullptr;
}

// "'AudioListener' or 'AudioSource'": the non-abstract classes derived from
// an abstract required class.
std::string RequiredClassChoices(int32_t classID)
{
    std::vector<int32_t> classes;
    Object::FindAllDerivedClasses(classID, classes, true);
    std::string choices;
    for (int32_t derived : classes)
    {
        if (!choices.empty())
            choices += " or ";
        choices += "'";
        choices += ClassName(derived);
        choices += "'";
    }
    return choices;
}

// An abstract requirement cannot be met automatically because there is no single class to create,
// so the message lists the concrete choices and leaves the pick to the user.
void RefuseAbstractRequirement(int32_t classID, const GameObject& gameObject, std::string* error)
{
    SetError(error, FormatString("Adding component failed. Add required component of type %s to the game object '%s' first.",
                                 RequiredClassChoices(classID).c_str(), gameObject.GetName()));
}

// Looks at components accepted in this request but not attached yet, which queries on the game
// object cannot see. A pending class derived from the wanted one is enough.
bool PendingCoversClass(const ComponentsToAdd& pending, int32_t classID)
{
    for (const ComponentToAdd& entry : pending)
    {
        if (Object::IsDerivedFrom(entry.classID, classID))
            return true;
    }
    return false;
}

bool PendingCoversScriptType(const ComponentsToAdd& pending, ScriptingClassPtr type)
{
    for (const ComponentToAdd& entry : pending)
    {
        // A required script type may be met by a native component, so native entries are first
        // mapped to their scripting class.
        ScriptingClassPtr klass = entry.scriptClass ? entry.scriptClass : ScriptClassForClassID(entry.classID);
        if (ScriptClassIsSubclassOf(klass, type))
            return true;
    }
    return false;
}

// The counterpart of PendingCoversScriptType for components already attached. Empty slots are
// skipped, and a script component is asked for its own class because its class ID is shared by all
// scripts.
bool GameObjectCoversScriptType(const GameObject& gameObject, ScriptingClassPtr type)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        const int32_t classID = gameObject.GetComponentClassIDAtIndex(i);
        ScriptingClassPtr klass = classID == ClassID::TrellisBehaviour ? ComponentScriptClass(*component) : ScriptClassForClassID(classID);
        if (ScriptClassIsSubclassOf(klass, type))
            return true;
    }
    return false;
}

// Declared ahead because the two collectors call each other: a script may require a native
// component or another script, and each of those has requirements of its own.
bool CollectComponentsToAdd(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, ComponentsToAdd& creationList,
                            ComponentsToAdd& pendingList, std::string* error);

// Script checks: a usable script, one instance where the class asks for it,
// and the components its attributes require.
bool CollectScriptComponent(GameObject& gameObject, ScriptingClassPtr scriptClass, ComponentsToAdd& creationList,
                            ComponentsToAdd& pendingList, std::string* error)
{
    const char* scriptName = ScriptClassName(scriptClass);
    // With no runtime script for the class there is nothing to check here, and collection goes on.
    // A type code of 0, or no hook to supply one, counts as usable.
    if (Object* script = FindRuntimeScript(scriptClass))
    {
        const int code = FilledScriptComponentHooks().getScriptTypeCode ? FilledScriptComponentHooks().getScriptTypeCode(*script) : 0;
        if (code != 0)
        {
            const char* format;
            // The order decides which message wins: a file name mismatch is reported even for an
            // editor script, while the editor message takes precedence over the remaining codes.
            if (code == -3)
                format = "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!";
            else if (FilledScriptComponentHooks().isEditorScript && FilledScriptComponentHooks().isEditorScript(*script))
                format = "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the "
                         "'Editor' folder.";
            else if (code == -5)
                format = "Can't add script behaviour %s. The script can't be an interface!";
            else if (code == -4)
                format = "Can't add script behaviour %s. The script class can't be abstract!";
            else if (code == -1)
                format = "Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try "
                         "again.";
            else if (code == -6)
                format = "Can't add script behaviour %s. Generic TrellisBehaviours are not supported!";
            else
                format = "Can't add script behaviour %s. The script needs to derive from TrellisBehaviour!";
            // The format is picked at run time, so every text above must hold exactly one %s, for
            // the script's name.
            SetError(error, FormatString(format, scriptName));
            return false;
        }
    }

    // The hook names the class that asks for a single instance, which may be a base of the one
    // being added. If Base asks for it and DerivedA is attached, adding DerivedB is refused,
    // because DerivedA is a subclass of Base.
    ScriptingClassPtr disallowing = (scriptClass && FilledScriptComponentHooks().getDisallowingScriptClass)
                                        ? FilledScriptComponentHooks().getDisallowingScriptClass(scriptClass)
                                        : nullptr;
    if (disallowing != nullptr)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component* component = gameObject.GetComponentPtrAtIndex(i);
            if (component == nullptr || gameObject.GetComponentClassIDAtIndex(i) != ClassID::TrellisBehaviour)
                continue;
            ScriptingClassPtr existing = ComponentScriptClass(*component);
            if (!ScriptClassIsSubclassOf(existing, disallowing))
                continue;
            std::string message = FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!", scriptName,
                                               gameObject.GetName(), ScriptClassName(existing));
            // When the attached script is not itself the restricting class, the first sentence
            // alone would not explain the refusal, so the class behind the rule is named as well.
            if (existing != disallowing)
                message += FormatString("\nA GameObject can only contain one '%s' component", ScriptClassName(disallowing));
            SetError(error, message);
            return false;
        }
    }

    std::vector<ScriptingClassPtr> requiredTypes;
    if (scriptClass && FilledScriptComponentHooks().getRequiredComponentTypes)
        FilledScriptComponentHooks().getRequiredComponentTypes(scriptClass, requiredTypes);
    for (ScriptingClassPtr type : requiredTypes)
    {
        // A requirement already met by this request or by the game object adds nothing. This check
        // also ends the recursion when two scripts require each other, since each is pending
        // before its requirements are read.
        if (type == nullptr || PendingCoversScriptType(pendingList, type) || GameObjectCoversScriptType(gameObject, type))
            continue;

        // Stays -1 until a native component class is found; after that test, a negative value
        // means the type has to be resolved as a script.
        int32_t requiredClassID = -1;
        ScriptingClassPtr requiredScriptClass = nullptr;
        const char* nameSpace =
            FilledScriptComponentHooks().getClassNamespace ? FilledScriptComponentHooks().getClassNamespace(type) : nullptr;
        // Only types in the engine's namespace, compared without regard to case, are looked up as
        // native classes. A user's script that shares a native class's name in another namespace
        // is thus still treated as a script.
        if (nameSpace != nullptr && strcasecmp(nameSpace, "VelkoEngine") == 0)
        {
            const int32_t nativeID = Object::StringToClassID(ScriptClassName(type));
            if (nativeID >= 0 && Object::IsDerivedFrom(nativeID, ClassID::Component))
                requiredClassID = nativeID;
        }
        if (requiredClassID < 0)
        {
            // A type that is neither a native component nor a known script is passed over without
            // an error, so the requesting script is still added.
            if (FindRuntimeScript(type) == nullptr)
                continue;
            requiredClassID = ClassID::TrellisBehaviour;
            requiredScriptClass = type;
        }
        if (IsAbstractClass(requiredClassID))
        {
            RefuseAbstractRequirement(requiredClassID, gameObject, error);
            return false;
        }
        if (!CollectComponentsToAdd(gameObject, requiredClassID, requiredScriptClass, creationList, pendingList, error))
            return false;
    }

    // Appended after its requirements, so they are created first. If A requires B and B requires
    // C, the pending list grows A, B, C while the creation list becomes C, B, A.
    creationList.push_back(ComponentToAdd{ClassID::TrellisBehaviour, scriptClass});
    return true;
}

// Checks one class against the game object and the pending list, then recurses into what it
// requires. It creates nothing. On false the lists may be partly filled and must be dropped, as
// AddComponent does.
bool CollectComponentsToAdd(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, ComponentsToAdd& creationList,
                            ComponentsToAdd& pendingList, std::string* error)
{
    const char* className = ClassName(classID);
    if (gameObject.IsDestroying())
    {
        SetError(error, "Can't add component to object that is being destroyed.");
        return false;
    }
    if (!Object::IsDerivedFrom(classID, ClassID::Component))
    {
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", className));
        return false;
    }
    if (Component* existing = gameObject.FindConflictingComponent(classID))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!",
                                     className, gameObject.GetName(), existing->GetClassName()));
        return false;
    }
    // FindConflictingComponent covers what is attached; this covers what the same request is about
    // to add, such as two requirements that exclude each other. A pending class derived from a
    // conflicting one is refused as well.
    const ComponentClassList& conflicts = GetConflictingComponentClasses(classID);
    for (const ComponentToAdd& pending : pendingList)
    {
        for (int32_t conflicting : conflicts)
        {
            if (!Object::IsDerivedFrom(pending.classID, conflicting))
                continue;
            SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the '%s' derived component!", className,
                                         gameObject.GetName(), ClassName(conflicting)));
            return false;
        }
    }
    // A component of a derived class also counts as already present, unless the class allows
    // several.
    if (gameObject.QueryComponentDerived(classID) != nullptr && !IsComponentMultipleAllowed(classID))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because such a component is already added to the game object!",
                                     className, gameObject.GetName()));
        return false;
    }
    // Both conditions are needed: a persistent object that is editable, or a scene object with the
    // flag, passes.
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & Object::kNotEditable) != 0)
    {
        SetError(error, FormatString("Can't add component '%s' to %s because the game object is a generated prefab and can only be "
                                     "modified through an AssetPostprocessor.",
                                     className, gameObject.GetName()));
        return false;
    }
    if (IsAbstractClass(classID))
    {
        SetError(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of type that is derived "
                                     "from '%s' instead.",
                                     className, className));
        return false;
    }

    // Must come before the requirements are visited. If A requires B and B requires A, B then
    // finds A pending and stops; with the push after the loop the two would recurse without end.
    pendingList.push_back(ComponentToAdd{classID, scriptClass});

    // Native requirements apply to script components too; those from a script's attributes follow
    // in CollectScriptComponent.
    for (int32_t requiredClass : GetRequiredComponentClasses(classID))
    {
        if (gameObject.QueryComponentDerived(requiredClass) != nullptr || PendingCoversClass(pendingList, requiredClass))
            continue;
        if (IsAbstractClass(requiredClass))
        {
            RefuseAbstractRequirement(requiredClass, gameObject, error);
            return false;
        }
        if (!CollectComponentsToAdd(gameObject, requiredClass, nullptr, creationList, pendingList, error))
            return false;
    }

    // A native component is complete here, behind its requirements in the creation list. A script
    // is appended by CollectScriptComponent once its own checks have passed.
    if (classID != ClassID::TrellisBehaviour)
    {
        creationList.push_back(ComponentToAdd{classID, scriptClass});
        return true;
    }
    return CollectScriptComponent(gameObject, scriptClass, creationList, pendingList, error);
}

// Carries out one entry of the creation list. Returns null with a message when the component is
// refused or cannot be produced, and null without one when script code destroyed it during
// creation.
Component* CreateAndAttachComponent(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, Object* script,
                                    std::string* error)
{
    if (classID == ClassID::Transform && gameObject.QueryComponentExact(ClassID::Transform) != nullptr)
    {
        SetError(error, FormatString("Can't add a %s component because one is already added.", "Transform"));
        return nullptr;
    }
    Object* produced = Object::Produce(classID);
    // Null both when nothing was produced and when the object is not a component; in the second
    // case the object exists and has to be deleted here.
    Component* component = dynamic_cast<Component*>(produced);
    if (component == nullptr)
    {
        if (produced != nullptr)
            DeleteObjectUnderLock(produced);
        SetError(error, FormatString("Can't add component because the component '%s' can't be produced.", ClassName(classID)));
        return nullptr;
    }
    // Kept because script code run below can destroy the component. The pointer would then dangle,
    // while looking up the ID shows whether the object still exists.
    const int32_t instanceID = component->GetInstanceID();
    component->Reset();
    // Attached without the activation wake and woken once, at the end. A wake
    // here (mode 8 on an active game object) would mark a script component as
    // joined to the update lists before its script instance exists: joining
    // does nothing then, the final wake sees it joined already, and the
    // script's Start and Update would never run. It would also build from
    // values the second Reset and PostReset still change.
    gameObject.AttachComponent(component, false);

    if (classID == ClassID::TrellisBehaviour)
    {
        // A script object takes precedence; the class alone is used when no script object was
        // found or its hook is absent.
        if (script != nullptr && FilledScriptComponentHooks().setScript)
            FilledScriptComponentHooks().setScript(*component, *script);
        else if (scriptClass != nullptr && FilledScriptComponentHooks().rebuildScriptInstance)
            FilledScriptComponentHooks().rebuildScriptInstance(*component, scriptClass);
        // Script code run by the creation may have destroyed it.
        if (Object::IDToPointer(instanceID) == nullptr)
            return nullptr;
    }

    // Runs a second time because the component is now attached and, for a script, its instance has
    // been set up, neither of which held at the first Reset.
    component->Reset();
    component->PostReset();
    // Done before the wake, so the component wakes with the game object's transform already
    // settled.
    if (classID == ClassID::Transform || classID == ClassID::RectTransform)
        gameObject.EnsureUniqueTransform(classID == ClassID::Transform, true);
    component->AwakeAfterLoad(kAwakeCreatedFromCode);
    return component;
}

// The names end with a null pointer. Callers must pass it as a pointer, since a plain 0 is an int
// and reading it as const char* is undefined. A name that fails is logged and the rest are still
// added.
void AddComponentsByNameV(GameObject& gameObject, const char* firstName, va_list names)
{
    for (const char* name = firstName; name != nullptr; name = va_arg(names, const char*))
    {
        std::string error;
        if (AddComponentByName(gameObject, name, &error) == nullptr)
            ErrorString(error.c_str());
    }
}

GameObject* CreateGameObjectV(const char* name, bool activate, int hideFlags, bool setHideFlags, const char* firstComponentName,
                              va_list names)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
    if (gameObject == nullptr)
        return nullptr;
    // The flag separates "leave the hide flags alone" from "set them to 0";
    // CreateGameObjectWithComponents passes 0 and false, so its 0 is never applied.
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeCreatedFromCode);
    if (activate)
        gameObject->Activate();
    // Components come last, when the game object is named, awake and, if asked for, active.
    // Failures among them do not affect the returned object.
    AddComponentsByNameV(*gameObject, firstComponentName, names);
    return gameObject;
}
} // namespace

// Copies the table, so the caller's record may go away afterwards, and later changes to it have no
// effect until it is set again. Null empties the hook, and the table without functions applies
// from then on.
void SetScriptComponentHooks(const ScriptComponentHooks* hooks)
{
    if (hooks != nullptr)
        s_ScriptComponentHooksCopy = *hooks;
    s_ScriptComponentHooks.Fill(hooks != nullptr ? &s_ScriptComponentHooksCopy : nullptr);
}

const ScriptComponentHooks& GetScriptComponentHooks()
{
    return FilledScriptComponentHooks();
}

Component* AddComponent(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, std::string* error)
{
    ComponentsToAdd creationList;
    ComponentsToAdd pendingList;
    if (!CollectComponentsToAdd(gameObject, classID, scriptClass, creationList, pendingList, error))
        return nullptr;

    // Failed creations do not undo earlier ones; the result is the last one's.
    Component* component = nullptr;
    // The requested component is last in the list, so its result is the one returned. Null can
    // therefore come back although components it requires were attached.
    for (const ComponentToAdd& entry : creationList)
    {
        Object* script = FindRuntimeScript(entry.scriptClass);
        // Each entry gets its own string because SetError replaces text; appending below keeps the
        // messages of several failures. The caller's string is not cleared first, so it should
        // start out empty.
        std::string creationError;
        component = CreateAndAttachComponent(gameObject, entry.classID, entry.scriptClass, script, &creationError);
        if (!creationError.empty() && error != nullptr)
            *error += creationError;
    }
    return component;
}

// Tries native classes first and scripts second, so a native component wins over a script of the
// same name. A null name is treated as an empty one.
Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error)
{
    if (name == nullptr)
        name = "";
    static const char kPrefix[] = "VelkoEngine.";
    // The size of the array includes the terminator, hence the - 1: 12 characters are compared and
    // skipped, and "VelkoEngine.Camera" becomes "Camera".
    if (std::strncmp(name, kPrefix, sizeof(kPrefix) - 1) == 0)
        name += sizeof(kPrefix) - 1;

    const int32_t classID = Object::StringToClassID(name);
    // A known class that is not a component does not end the search; a script may have the same
    // name. The class ID is used again below to choose the error.
    if (classID >= 0 && Object::IsDerivedFrom(classID, ClassID::Component))
        return AddComponent(gameObject, classID, nullptr, error);

    Object* script =
        FilledScriptComponentHooks().findRuntimeScriptByName ? FilledScriptComponentHooks().findRuntimeScriptByName(name) : nullptr;
    ScriptingClassPtr scriptClass =
        (script && FilledScriptComponentHooks().getScriptClass) ? FilledScriptComponentHooks().getScriptClass(*script) : nullptr;
    if (scriptClass != nullptr)
        return AddComponent(gameObject, ClassID::TrellisBehaviour, scriptClass, error);

    if (classID >= 0)
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", name));
    else
        SetError(error, FormatString("Can't add component because class '%s' doesn't exist!", name));
    return nullptr;
}

// The list must end with a null char pointer; a null firstName adds nothing.
void AddComponentsByName(GameObject& gameObject, const char* firstName, ...)
{
    va_list names;
    va_start(names, firstName);
    AddComponentsByNameV(gameObject, firstName, names);
    va_end(names);
}

GameObject* CreateGameObjectWithComponents(const char* name, const char* firstComponentName, ...)
{
    va_list names;
    va_start(names, firstComponentName);
    GameObject* gameObject = CreateGameObjectV(name, true, 0, false, firstComponentName, names);
    va_end(names);
    return gameObject;
}

// Unlike CreateGameObjectWithComponents, applies the given hide flags, even when they are 0, and
// lets the caller leave the game object inactive.
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags, const char* firstComponentName, ...)
{
    va_list names;
    va_start(names, firstComponentName);
    GameObject* gameObject = CreateGameObjectV(name, activate, hideFlags, true, firstComponentName, names);
    va_end(names);
    return gameObject;
}

// Only answers the question and removes nothing. A component that is not attached to a game object
// gives false with no message.
bool CanRemoveComponent(Component& component, std::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) < 0)
        return false;

    const int32_t classID = component.GetClassID();
    if (classID == ClassID::Transform)
    {
        SetError(error, FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call "
                                     "'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                                     gameObject->GetName()));
        return false;
    }

    const bool isScript = classID == ClassID::TrellisBehaviour;
    ScriptingClassPtr scriptClass = isScript ? ComponentScriptClass(component) : nullptr;
    std::string dependents;
    // Counts the component itself, since the loop visits it too; 2 or more means another of its
    // kind would remain.
    int sameKind = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* other = gameObject->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        const int32_t otherClassID = gameObject->GetComponentClassIDAtIndex(i);
        const ComponentClassList& required = GetRequiredComponentClasses(otherClassID);
        // The search is valid only while the list of required classes is sorted by class ID.
        if (std::binary_search(required.begin(), required.end(), classID))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += ClassName(otherClassID);
        }
        // Scripts all share one class ID, so they are of the same kind only when their script
        // classes are equal.
        if (isScript ? (otherClassID == ClassID::TrellisBehaviour && ComponentScriptClass(*other) == scriptClass) : otherClassID == classID)
            ++sameKind;
    }

    // Dependents block removal only of the last one. With two AudioSource components and another
    // component that requires the class, either may go; once one is left, it is refused.
    if (!dependents.empty() && sameKind < 2)
    {
        const std::string name = isScript ? std::string(ScriptClassName(scriptClass)) + " (Script)" : std::string(ClassName(classID));
        SetError(error, FormatString("Can't remove %s because %s depends on it", name.c_str(), dependents.c_str()));
        return false;
    }
    // Success clears the caller's text, which AddComponent does not do.
    if (error != nullptr)
        error->clear();
    return true;
}

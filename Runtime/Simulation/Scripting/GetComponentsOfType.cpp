/*
 * Finds components by reflection type and hands them back as script wrappers. The type is first
 * resolved to a scripting class and, where the manager knows one, a native class ID; both go into
 * a matcher that tests each component entry. A walk over one object, its subtree or its ancestors
 * gathers native pointers, and wrappers are requested only once it has ended. The single-component
 * lookup asks the game object directly for native classes and reuses the general query for script
 * classes.
 */
#include "Runtime/Simulation/Scripting/GetComponentsOfType.h"

#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"

namespace
{
struct Matcher
{
    ScriptingClassPtr klass;
    // The native class when the type mirrors one, else -1 (script match).
    int32_t classID;

    bool Matches(const GameObject::ComponentPair& entry) const
    {
        // An entry can lack its component; it matches nothing, even if its class ID would fit.
        if (entry.component == nullptr)
            return false;
        if (classID >= 0)
            return Object::IsDerivedFrom(entry.classID, classID);
        // This exact class ID check is what makes the static_cast below valid.
        if (entry.classID != ClassID::TrellisBehaviour)
            return false;
        ScriptingClassPtr bound = static_cast<TrellisBehaviour*>(entry.component)->GetClass();
        // A behaviour with no class bound matches no script type.
        return bound != nullptr && ScriptingClassIsSubclassOf(bound, klass);
    }
};

// Collects matches of one game object; true when the first-only search may
// stop.
bool CollectFrom(const GameObject& gameObject, const ComponentQuery& query, const Matcher& matcher, std::vector<Component*>& matches)
{
    // Only this object's components are skipped; false lets the caller's walk go on to other
    // objects.
    if (!query.includeInactive && !gameObject.IsActiveInHierarchy())
        return false;
    for (const GameObject::ComponentPair& entry : gameObject.GetComponentContainer())
    {
        if (!matcher.Matches(entry))
            continue;
        matches.push_back(entry.component);
        if (query.firstOnly)
            return true;
    }
    return false;
}

// Depth first, parent before children, so a first-only search returns the object's own match ahead
// of any below it. True unwinds the whole recursion.
bool VisitDescendants(const GameObject& gameObject, const ComponentQuery& query, const Matcher& matcher, std::vector<Component*>& matches)
{
    if (CollectFrom(gameObject, query, matcher, matches))
        return true;
    Transform* transform = GetTransformOf(gameObject);
    if (transform == nullptr)
        return false;
    const int childCount = transform->GetChildrenCount();
    // The count is read again each turn so the index stays in range if the list shrinks during the
    // walk; children beyond the initial count are not visited.
    for (int i = 0; i < childCount && i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChildren()[size_t(i)];
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject != nullptr && VisitDescendants(*childObject, query, matcher, matches))
            return true;
    }
    return false;
}

void Visit(const ComponentQuery& query, const Matcher& matcher, std::vector<Component*>& matches)
{
    GameObject& start = *query.gameObject;
    if (!query.recursive)
    {
        CollectFrom(start, query, matcher, matches);
        return;
    }
    if (query.reverse == 0)
    {
        VisitDescendants(start, query, matcher, matches);
        return;
    }
    // Any nonzero value climbs, beginning with the start object itself. An inactive object may
    // contribute nothing, yet the climb continues to its parent.
    for (GameObject* current = &start; current != nullptr;)
    {
        if (CollectFrom(*current, query, matcher, matches))
            return;
        Transform* transform = GetTransformOf(*current);
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
}

void FillResultList(Trellis::ScriptList& list, const std::vector<Component*>& matches)
{
    const size_t count = matches.size();
    // The existing array is kept when it is large enough; otherwise a new one of exactly the match
    // count replaces it.
    if (Trellis::ScriptArrayLength(list._items) < count)
    {
        ScriptingClassPtr elementClass = list.m_Class->GetElementClass();
        list._items = ScriptingArrayNew(elementClass, 8, intptr_t(count));
    }
    const size_t length = Trellis::ScriptArrayLength(list._items);
    // Runs over the full array, not just the matches, so old references don't linger past the end:
    // 3 matches in an array of 8 fill slots 0 to 2 and null slots 3 to 7, with size 3.
    for (size_t i = 0; i < length; ++i)
        ScriptingArraySetElement(list._items, int(i), i < count ? ScriptingWrapperFor(matches[i]) : nullptr);
    list._size = int32_t(count);
    // The version change tells enumerators already running over the list that its contents
    // changed.
    ++list._version;
}
} // namespace

ScriptingObjectPtr GetComponentsOfTypeImplementation(const ComponentQuery& query)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(query.type);
    if (query.type == nullptr || klass == nullptr)
        RaiseArgumentException("Type cannot be null.");

    const ScriptingManager* manager = GetScriptingManagerPtr();
    // Without a manager the ID is -1, so the type is matched as a script class.
    const Matcher matcher = {klass, manager != nullptr ? manager->ClassIDForScriptingClass(klass) : -1};
    std::vector<Component*> matches;
    if (query.gameObject != nullptr)
        Visit(query, matcher, matches);

    // Tested before the result list, so a first-only query leaves a given list untouched.
    if (query.firstOnly)
        return matches.empty() ? nullptr : ScriptingWrapperFor(matches.front());
    if (query.resultList != nullptr)
    {
        FillResultList(*query.resultList, matches);
        return nullptr;
    }
    ScriptingClassPtr elementClass = query.searchTypeAsArrayType ? klass : GetCommonScriptingClasses().component;
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, 8, intptr_t(matches.size()));
    for (size_t i = 0; i < matches.size(); ++i)
        ScriptingArraySetElement(array, int(i), ScriptingWrapperFor(matches[i]));
    return array;
}

ScriptingObjectPtr GameObjectGetComponentOfSystemType(GameObject& gameObject, ScriptingSystemTypeObjectPtr type)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    if (type == nullptr || klass == nullptr)
        RaiseArgumentException("Type cannot be null.");
    const ScriptingManager* manager = GetScriptingManagerPtr();
    const int32_t classID = manager != nullptr ? manager->ClassIDForScriptingClass(klass) : -1;
    if (classID >= 0)
        return ScriptingWrapperFor(gameObject.QueryComponentDerived(classID));
    ComponentQuery query;
    query.gameObject = &gameObject;
    query.type = type;
    query.firstOnly = true;
    // The walk would otherwise skip an inactive object, while this lookup must still find its
    // script components.
    query.includeInactive = true;
    return GetComponentsOfTypeImplementation(query);
}

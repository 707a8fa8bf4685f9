/*
 * Links a component to its game object and passes naming and messages on to it. Both sides hold
 * the link: the component points at the game object, which in turn lists the component.
 * CheckConsistency repairs the case where only the component's side is present.
 */
#include "Runtime/Objects/BaseClasses/Component.h"

#include <string>

#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/LoadedObjectNames.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"

Component::Component(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

Component::~Component() = default;

VELKO_IMPLEMENT_CLASS(Component)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(Component)

const char* Component::GetName() const
{
    // A component has no name of its own, so naming a cloned component "Lamp(Clone)" renames the
    // game object it sits on.
    if (GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return Object::ClassIDToString(GetClassID()).c_str();
}

void Component::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* gameObject = GetGameObjectPtr();
    // A negative index means the game object does not list this component, the one case that needs
    // repair.
    if (gameObject == nullptr || gameObject->GetComponentIndex(this) >= 0)
        return;
    // A second transform would split the game object's hierarchy: this one
    // leaves the game object instead (Transform then cuts it loose).
    if (Object::IsDerivedFrom(GetClassID(), ClassID::Transform) && gameObject->QueryComponentDerived(ClassID::Transform) != nullptr)
    {
        const std::string message = "CheckConsistency: " + DescribeLoadedObject(*this) + " is not listed by its game object " +
                                    DescribeLoadedObject(*gameObject) + ", which has a transform already; detached from it";
        ErrorStringObject(message.c_str(), gameObject->GetInstanceID());
        // Clears only this side of the link, as the game object has no entry to remove.
        SetGameObjectInternal(nullptr);
        return;
    }
    const std::string message = FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.",
                                             Object::ClassIDToString(GetClassID()).c_str());
    ErrorStringObject(message.c_str(), gameObject->GetInstanceID());
    // Listed only: the load wakes it with the others once all are checked.
    gameObject->AddComponentEntry(this);
    // The component takes over the flags of the game object it has just joined.
    SetHideFlags(gameObject->GetHideFlags());
}

GameObject* Component::ResolveGameObjectReference(int32_t instanceID, bool threaded)
{
    // The cast turns an object of another class into null, and a null lookup result stays null.
    return dynamic_cast<GameObject*>(InstanceIDToObjectThreadSafe(instanceID, threaded));
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
}

void Component::MarkDependencies(GenerateIDFunctor& collector) const
{
    // The returned ID is ignored: the collector is only told about the reference, and the
    // component keeps its pointer.
    collector.GenerateID(GetGameObjectInstanceID(), kNoTransferMetaFlags);
}

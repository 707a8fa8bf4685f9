/*
 * Forwards a component's name and messages to its game object, and repairs the link between the
 * two. The methods shown also work for a component without a game object: the name falls back to
 * the class name, while renaming and messages do nothing.
 */
#include "Runtime/BaseClasses/Component.h"

#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Serialize/TransferKinds.h"
#include "Runtime/Core/Strings/StringUtilities.h"

Component::Component(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

Component::~Component() = default;

VELKO_IMPLEMENT_CLASS(Component)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(Component)

const char* Component::GetName() const
{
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
    // A negative index means the game object does not list this component, although the component
    // points to it. Adding it below restores the link from the other side.
    if (gameObject == nullptr || gameObject->GetComponentIndex(this) >= 0)
        return;
    const std::string message = FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.",
                                             Object::ClassIDToString(GetClassID()).c_str());
    ErrorStringObject(message.c_str(), gameObject->GetInstanceID());
    gameObject->AddComponentInternal(this);
}

GameObject* Component::ResolveGameObjectReference(int32_t instanceID, bool threaded)
{
    // An id that belongs to another kind of object gives null, not a wrongly typed pointer.
    return dynamic_cast<GameObject*>(InstanceIDToObjectThreadSafe(instanceID, threaded));
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
}

#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"

class GameObject;
class GenerateIDFunctor;
struct MessageIdentifier;
struct MessageData;

// Why a game object's components are being deactivated.
enum DeactivateOperation
{
    kNormalDeactivate = 0,
    // The component alone is about to be destroyed.
    kWillDestroySingleComponentDeactivate = 1,
    // Its game object's hierarchy is about to be destroyed.
    kWillDestroyGameObjectDeactivate = 2,
};

// The base of everything attached to a game object. The game object talks to
// its components through the four operations below; it sets and clears the
// game object pointer (GameObject::AddComponentInternal and friends).
class Component : public EditorExtension
{
    VELKO_DECLARE_OBJECT_CLASS(Component, EditorExtension)
    VELKO_DECLARE_OBJECT_SERIALIZE(Component)

public:
    Component(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Component() override;

    // Re-attaches a component whose game object does not list it.
    void CheckConsistency() override;
    // The game object's name; without one, the class name.
    const char* GetName() const override;
    // Renames the game object; nothing without one.
    void SetName(const char* name) override;

    // The bit set of built-in message groups this component wants; the game
    // object ORs them.
    virtual uint32_t GetSupportedMessages() { return 0; }
    // The game object's mask changed; every component hears it.
    virtual void SupportedMessagesDidChange(uint32_t mask) { (void)mask; }
    // Before the component or its game object is destroyed.
    virtual void WillDestroyComponent() {}
    // The game object left the active hierarchy.
    virtual void Deactivate(DeactivateOperation operation) { (void)operation; }

    GameObject* GetGameObjectPtr() const { return m_GameObject.Get(); }
    GameObject& GetGameObject() const { return *m_GameObject.Get(); }
    int32_t GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    // Attached to a game object that is active in the hierarchy.
    bool IsActive() const;

    // The first component of the game object whose class derives from T.
    template <class T> T* QueryComponent() const;

    // Sends to the game object's components; nothing without a game object.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);

    // Keeps the game object alive through an unused-asset sweep (0 when none).
    void MarkDependencies(GenerateIDFunctor& collector) const;

private:
    friend class GameObject;
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject.Set(gameObject); }
    // The game object an instance ID names, or null when it names anything else.
    static GameObject* ResolveGameObjectReference(int32_t instanceID, bool threaded);

    ImmediatePtr<GameObject> m_GameObject;
};

VELKO_DECLARE_CLASS_CALLBACKS(Component)

// The game object's half of the model. Component's templates are defined
// there, after both classes are complete.
#include "Runtime/Objects/BaseClasses/GameObject.h"

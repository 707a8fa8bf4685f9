#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/BehaviourManager.h"
#include "Runtime/Objects/BaseClasses/Component.h"

// A component that can be switched on and off. While enabled and active in
// the hierarchy it is linked into its subclass's update lists.
class Behaviour : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(Behaviour, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(Behaviour)

public:
    Behaviour(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Behaviour() override;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);

    bool GetEnabled() const { return m_Enabled != 0; }
    // Whether the behaviour is linked into its update lists now.
    bool IsAddedToManager() const { return m_AddedToManager; }

    // Activation of the game object arrives here.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Deactivation of the game object arrives here.
    void Deactivate(DeactivateOperation operation) override;

    // Class start-up and clean-up: create and delete the update managers.
    static void InitializeClass();
    static void CleanupClass();

protected:
    // Called strictly alternately, starting with an addition.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    void UpdateEnabledState(bool active);

private:
    uint8_t m_Enabled = 1;
    bool m_AddedToManager = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(Behaviour)

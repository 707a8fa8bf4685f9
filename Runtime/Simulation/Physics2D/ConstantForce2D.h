/*
 * Splits a constant push in two: the base class handles membership in the fixed-update list, and
 * the derived class holds the values and applies them in FixedUpdate.
 */
#pragma once

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/BehaviourManager.h"
#include "Core/Math/Vector2.h"

// A behaviour updated in the fixed-step loop, before the default order.
class PhysicsUpdateBehaviour2D : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(PhysicsUpdateBehaviour2D, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(PhysicsUpdateBehaviour2D)

    PhysicsUpdateBehaviour2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PhysicsUpdateBehaviour2D() override;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // Built with `this`, so the list can lead back to the behaviour. The node lies inside the
    // object, so it has to leave the list before the object dies.
    BehaviourListNode m_FixedUpdateNode{this};
};

// Pushes the Rigidbody2D on its own game object every fixed step.
class ConstantForce2D : public PhysicsUpdateBehaviour2D
{
    VELKO_DECLARE_OBJECT_CLASS(ConstantForce2D, PhysicsUpdateBehaviour2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(ConstantForce2D)

    ConstantForce2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ConstantForce2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void FixedUpdate() override;

    Vector2f m_Force;
    Vector2f m_RelativeForce;
    // Degrees.
    float m_Torque = 0.0f;
};

VELKO_DECLARE_CLASS_CALLBACKS(PhysicsUpdateBehaviour2D)
VELKO_DECLARE_CLASS_CALLBACKS(ConstantForce2D)

template <class TransferFunction> void PhysicsUpdateBehaviour2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// The base's data goes first, then the three values by name. The names and their order are part of
// the stored form, so changing them affects data already saved.
template <class TransferFunction> void ConstantForce2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force", kCompoundValueMetaFlag);
    transfer.Transfer(m_RelativeForce, "m_RelativeForce", kCompoundValueMetaFlag);
    transfer.Transfer(m_Torque, "m_Torque");
}

#pragma once

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/BehaviourManager.h"
#include "Core/Math/Vector3.h"

// Pushes the rigid body on its own game object with four fixed vectors every
// fixed step: a world force, a force in the body's frame, a world torque and
// a torque in the body's frame.
class ConstantForce : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(ConstantForce, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(ConstantForce)

    ConstantForce(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ConstantForce() override;

    void Reset() override;
    void FixedUpdate() override;

    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    BehaviourListNode m_FixedUpdateNode{this};
};

VELKO_DECLARE_CLASS_CALLBACKS(ConstantForce)

template <class TransferFunction> void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
}

/*
 * Pushes and turns the rigidbody on the same game object at each fixed update, while the behaviour
 * is registered with the fixed manager. World vectors go to the body as stored; relative ones are
 * first rotated by the body's current rotation.
 */
#include "Runtime/Simulation/Physics/ConstantForce.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Physics/ColliderGeometry.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"

ConstantForce::ConstantForce(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
ConstantForce::~ConstantForce() = default;

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f();
}

void ConstantForce::AddToManager()
{
    // Registers the same node that RemoveFromManager takes out, so the two calls must stay paired.
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void ConstantForce::RemoveFromManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
}

void ConstantForce::FixedUpdate()
{
    // Looked up on every step rather than cached, so no pointer outlives a removed body.
    Rigidbody* body = static_cast<Rigidbody*>(GetGameObject().QueryComponentExact(ClassID::Rigidbody));
    if (body == nullptr)
    {
        ErrorStringObject("ConstantForce requires a Rigidbody component, but non is present.", GetInstanceID());
        return;
    }
    // Without an actor, or while kinematic, the step is skipped silently.
    if (body->GetActor() == nullptr || body->GetIsKinematic())
        return;
    const Vector3f zero;
    // Read once, so both relative vectors use the same orientation.
    Quaternionf rotation = body->GetRotation();
    if (!(m_Force == zero))
        body->AddForce(m_Force, 0);
    if (!(m_RelativeForce == zero))
        body->AddForce(ColliderGeometry::Rotate(rotation, m_RelativeForce), 0);
    if (!(m_Torque == zero))
        body->AddTorque(m_Torque, 0);
    if (!(m_RelativeTorque == zero))
        body->AddTorque(ColliderGeometry::Rotate(rotation, m_RelativeTorque), 0);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)
VELKO_IMPLEMENT_CLASS(ConstantForce)

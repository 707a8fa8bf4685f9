/*
 * Pushes the Rigidbody2D on the same game object with a force, a relative force and a torque. The
 * base class holds the behaviour in the fixed-update list between AddToManager and
 * RemoveFromManager.
 */
#include "Runtime/Simulation/Physics2D/ConstantForce2D.h"

#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"

PhysicsUpdateBehaviour2D::PhysicsUpdateBehaviour2D(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
PhysicsUpdateBehaviour2D::~PhysicsUpdateBehaviour2D() = default;

void PhysicsUpdateBehaviour2D::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void PhysicsUpdateBehaviour2D::RemoveFromManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
}

ConstantForce2D::ConstantForce2D(MemLabelIdentifier label, ObjectCreationMode mode) : PhysicsUpdateBehaviour2D(label, mode) {}
ConstantForce2D::~ConstantForce2D() = default;

void ConstantForce2D::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = Vector2f();
    m_Torque = 0.0f;
}

void ConstantForce2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One bad component clears the whole vector: (3, NaN) becomes (0, 0), not (3, 0), so no half
    // of a broken force is applied.
    for (Vector2f* force : {&m_Force, &m_RelativeForce})
        if (!std::isfinite(force->x) || !std::isfinite(force->y))
            *force = Vector2f();
    if (!std::isfinite(m_Torque))
        m_Torque = 0.0f;
}

void ConstantForce2D::FixedUpdate()
{
    // Looked up anew in each step, so no pointer to a removed body is kept; without a body the
    // step does nothing.
    Rigidbody2D* body = static_cast<Rigidbody2D*>(GetGameObject().QueryComponentExact(ClassID::Rigidbody2D));
    if (body == nullptr)
        return;
    body->AddForce(m_Force, 0);
    body->AddRelativeForce(m_RelativeForce, 0);
    // The field is in degrees: 90 reaches AddTorque as about 1.5708.
    body->AddTorque(m_Torque * 0.017453292f, 0);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(PhysicsUpdateBehaviour2D)
VELKO_IMPLEMENT_CLASS_FULL(PhysicsUpdateBehaviour2D, nullptr, true, nullptr, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(ConstantForce2D)
VELKO_IMPLEMENT_CLASS(ConstantForce2D)

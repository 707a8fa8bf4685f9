#pragma once

#include <cmath>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Vector2.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"

class b2Joint;
struct b2JointDef;

struct JointMotor2D
{
    float m_MotorSpeed = 0.0f;
    float m_MaximumMotorForce = 10000.0f;

    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

struct JointAngleLimits2D
{
    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;

    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;

    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

struct JointSuspension2D
{
    float m_DampingRatio = 0.7f;
    float m_Frequency = 2.0f;
    float m_Angle = 90.0f;

    static const char* GetTypeString() { return "JointSuspension2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Ties its game object's Rigidbody2D to another one, or to the ground body.
// Its Box2D joint is never changed in place: a change builds it anew.
class Joint2D : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(Joint2D, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Joint2D)

    Joint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Joint2D() override;
    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    void ReCreate(bool discardSavedState);
    virtual void Cleanup(bool discardSavedState);
    b2Joint* GetJoint() const { return m_Joint; }
    void SetConnectedBody(Rigidbody2D* body);
    void SetEnableCollision(bool enable);

    bool m_EnableCollision = false;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
    virtual void Create() = 0;
    void FinalizeCreateJoint(b2JointDef& definition);
    // Both bodies, created on demand; null when there is no own body.
    bool GetBodies(class b2Body*& bodyA, class b2Body*& bodyB);

    b2Joint* m_Joint = nullptr;
};

class AnchoredJoint2D : public Joint2D
{
    VELKO_DECLARE_OBJECT_CLASS(AnchoredJoint2D, Joint2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(AnchoredJoint2D)

    AnchoredJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AnchoredJoint2D() override;
    void Reset() override;
    void CheckConsistency() override;
    void SetAnchor(const Vector2f& anchor);
    void SetConnectedAnchor(const Vector2f& anchor);

    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;

protected:
    // The common start of every Create: false when nothing is to be built.
    bool Preamble(Vector2f& localAnchorA, Vector2f& localAnchorB);
};

class DistanceJoint2D : public AnchoredJoint2D
{
    VELKO_DECLARE_OBJECT_CLASS(DistanceJoint2D, AnchoredJoint2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(DistanceJoint2D)

    DistanceJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~DistanceJoint2D() override;
    void Reset() override;
    void CheckConsistency() override;

    float m_Distance = 1.0f;
    bool m_MaxDistanceOnly = false;

protected:
    void Create() override;
};

class SpringJoint2D : public AnchoredJoint2D
{
    VELKO_DECLARE_OBJECT_CLASS(SpringJoint2D, AnchoredJoint2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(SpringJoint2D)

    SpringJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SpringJoint2D() override;
    void Reset() override;
    void CheckConsistency() override;

    float m_Distance = 1.0f;
    float m_DampingRatio = 0.0f;
    float m_Frequency = 1.0f;

protected:
    void Create() override;
};

// Derives each spring's stiffness and damping from its frequency, damping
// ratio and the mass along its axis; run before every world step.
void UpdateSpringJoints2D(class b2World& world);

class HingeJoint2D : public AnchoredJoint2D
{
    VELKO_DECLARE_OBJECT_CLASS(HingeJoint2D, AnchoredJoint2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(HingeJoint2D)

    HingeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~HingeJoint2D() override;
    void Reset() override;
    void CheckConsistency() override;
    void Cleanup(bool discardSavedState) override;

    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointAngleLimits2D m_AngleLimits;
    bool m_HasSavedReferenceAngle = false;
    float m_SavedReferenceAngle = 0.0f;

protected:
    void Create() override;
};

class SliderJoint2D : public AnchoredJoint2D
{
    VELKO_DECLARE_OBJECT_CLASS(SliderJoint2D, AnchoredJoint2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(SliderJoint2D)

    SliderJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SliderJoint2D() override;
    void Reset() override;
    void CheckConsistency() override;
    void Cleanup(bool discardSavedState) override;

    float m_Angle = 0.0f;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointTranslationLimits2D m_TranslationLimits;
    bool m_HasSavedReferenceAngle = false;
    float m_SavedReferenceAngle = 0.0f;

protected:
    void Create() override;
};

class WheelJoint2D : public AnchoredJoint2D
{
    VELKO_DECLARE_OBJECT_CLASS(WheelJoint2D, AnchoredJoint2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(WheelJoint2D)

    WheelJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~WheelJoint2D() override;
    void Reset() override;
    void CheckConsistency() override;

    JointSuspension2D m_Suspension;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;

protected:
    void Create() override;
};

VELKO_DECLARE_CLASS_CALLBACKS(Joint2D)
VELKO_DECLARE_CLASS_CALLBACKS(AnchoredJoint2D)
VELKO_DECLARE_CLASS_CALLBACKS(DistanceJoint2D)
VELKO_DECLARE_CLASS_CALLBACKS(SpringJoint2D)
VELKO_DECLARE_CLASS_CALLBACKS(HingeJoint2D)
VELKO_DECLARE_CLASS_CALLBACKS(SliderJoint2D)
VELKO_DECLARE_CLASS_CALLBACKS(WheelJoint2D)

template <class TransferFunction> void JointSuspension2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_Angle, "m_Angle");
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // The first form kept the axis as a vector.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            Vector2f axis(0.0f, 1.0f);
            transfer.Transfer(axis, "m_LocalAxis");
            m_Angle = std::isfinite(axis.x) && std::isfinite(axis.y) ? std::atan2(axis.y, axis.x) * 0.5f / 3.1415927f * 360.0f : 90.0f;
        }
    }
}

template <class TransferFunction> void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
}

template <class TransferFunction> void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Anchor, "m_Anchor", kCompoundValueMetaFlag);
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kCompoundValueMetaFlag);
}

template <class TransferFunction> void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
}

template <class TransferFunction> void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

template <class TransferFunction> void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

template <class TransferFunction> void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // The first form measured the angle from the other axis.
        if (transfer.IsVersionSmallerOrEqual(1))
            m_Angle += 90.0f;
    }
}

template <class TransferFunction> void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
}

#pragma once

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"

namespace PhysicsKit
{
class Joint;
}
class Rigidbody;

// Records the joints share; angles in degrees.
struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;

    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct JointLimits
{
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;
    float bounceMinVelocity = 0.2f;
    float contactDistance = 0.0f;

    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct JointMotor
{
    float targetVelocity = 0.0f;
    float force = 0.0f;
    int32_t freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SoftJointLimit
{
    float limit = 0.0f;
    float bounciness = 0.0f;
    float contactDistance = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SoftJointLimitSpring
{
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimitSpring"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The first stored form of a soft limit, which carried its own spring.
struct SoftJointLimitVelko4
{
    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimit_Velko4"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
    }
    SoftJointLimit Limit() const { return SoftJointLimit{limit, bounciness, 0.0f}; }
};

// Two first-form limits read as today's pair and their shared spring: the
// larger spring and the larger damper.
template <class TransferFunction>
void TransferFirstFormLimits(TransferFunction& transfer, const char* lowName, const char* highName, SoftJointLimit& low,
                             SoftJointLimit& high, SoftJointLimitSpring& spring)
{
    SoftJointLimitVelko4 first, second;
    transfer.Transfer(first, lowName);
    transfer.Transfer(second, highName);
    low = first.Limit();
    high = second.Limit();
    spring = SoftJointLimitSpring{first.spring > second.spring ? first.spring : second.spring,
                                  first.damper > second.damper ? first.damper : second.damper};
}

// Mode bits: 1 position, 2 velocity.
struct JointDrive
{
    int32_t mode = 0;
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 3.4028235e38f;

    static const char* GetTypeString() { return "JointDrive"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Ties the Rigidbody on its game object to a connected body, or to a frame
// in the world when there is none, through one kit joint. Anchor and axes
// are given in the game object's space and become two constraint frames of
// one world orientation.
class Joint : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(Joint, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(Joint)

    Joint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Joint() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    void SetAxis(const Vector3f& axis);
    void SetAnchor(const Vector3f& anchor);
    void SetConnectedAnchor(const Vector3f& anchor);
    void SetAutoConfigureConnectedAnchor(bool value);
    void SetEnableCollision(bool value);
    void SetEnablePreprocessing(bool value);
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    void SetConnectedBody(Rigidbody* body);
    // World anchor, axis and normal of the joint frame.
    virtual void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    // May rewrite the connected anchor when it is configured automatically.
    Vector3f CalculateConnectedAnchorWorld(bool autoConfigure);
    // Builds or reconfigures the kit joint.
    virtual void Create() = 0;
    // 1 the frames' rotations, 2 their positions.
    void UpdateFrames(int flags);
    void SetLocalFrames(int flags);
    void GetConstraintForce(Vector3f& force, Vector3f& torque) const;

    PhysicsKit::Joint* GetKitJoint() const { return m_Joint; }
    // The scene goes: the kit joint with it.
    void ForgetKitJoint()
    {
        m_Joint = nullptr;
        m_FramesInitialized = false;
    }
    Rigidbody* GetOwnBody() const;
    Rigidbody* GetConnectedBody() const;

    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis{1.0f, 0.0f, 0.0f};
    bool m_FramesInitialized = false;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision = false;
    bool m_EnablePreprocessing = true;
    PPtr<Rigidbody> m_ConnectedBody;

protected:
    // The common set-up once the kit joint exists; ownIndex is the own
    // body's actor slot.
    void SetupJoint(int ownIndex);
    void ReleaseJoint();
    // The kit joint of this kind between the own and the connected body,
    // with identity frames; null without an own body's actor.
    PhysicsKit::Joint* CreateKitJoint(int type);
    // The frame from the axis and a normal hint, in world space; the axes
    // are the object's unless they are world directions already.
    void GlobalFrameFromNormal(const Vector3f& normalHint, bool worldAxes, Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    // A joint without a Rigidbody on its game object builds nothing.
    bool HasOwnBody() const;

    template <class TransferFunction> void TransferConnection(TransferFunction& transfer, bool axis, bool anchors);
    template <class TransferFunction> void TransferBreak(TransferFunction& transfer);

    PhysicsKit::Joint* m_Joint = nullptr;
};

class FixedJoint : public Joint
{
    VELKO_DECLARE_OBJECT_CLASS(FixedJoint, Joint)
    VELKO_DECLARE_OBJECT_SERIALIZE(FixedJoint)

    FixedJoint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~FixedJoint() override;
    void Reset() override;
    void Create() override;
};

class HingeJoint : public Joint
{
    VELKO_DECLARE_OBJECT_CLASS(HingeJoint, Joint)
    VELKO_DECLARE_OBJECT_SERIALIZE(HingeJoint)

    HingeJoint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~HingeJoint() override;
    void CheckConsistency() override;
    void Create() override;

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
    bool m_UseSpringDrive = false;

    // Wakes each moving, non-kinematic body of the kit joint, so a changed
    // setting acts on bodies that had fallen asleep.
    void WakeJointActors();

private:
    void ApplyLimits();
};

class SpringJoint : public Joint
{
    VELKO_DECLARE_OBJECT_CLASS(SpringJoint, Joint)
    VELKO_DECLARE_OBJECT_SERIALIZE(SpringJoint)

    SpringJoint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SpringJoint() override;
    void Reset() override;
    void Create() override;

    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_Spring = 10.0f;
    float m_Damper = 0.2f;
};

class CharacterJoint : public Joint
{
    VELKO_DECLARE_OBJECT_CLASS(CharacterJoint, Joint)
    VELKO_DECLARE_OBJECT_SERIALIZE(CharacterJoint)

    CharacterJoint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CharacterJoint() override;
    void CheckConsistency() override;
    void Reset() override;
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    void Create() override;

    void SetSwingAxis(const Vector3f& axis);
    void SetLowTwistLimit(const SoftJointLimit& limit);
    void SetHighTwistLimit(const SoftJointLimit& limit);
    void SetSwing1Limit(const SoftJointLimit& limit);
    void SetSwing2Limit(const SoftJointLimit& limit);
    void SetTwistLimitSpring(const SoftJointLimitSpring& spring);
    void SetSwingLimitSpring(const SoftJointLimitSpring& spring);

    Vector3f m_SwingAxis{0.0f, 1.0f, 0.0f};
    SoftJointLimitSpring m_TwistLimitSpring;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimitSpring m_SwingLimitSpring;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
    bool m_EnableProjection = false;
    float m_ProjectionDistance = 0.0f;
    float m_ProjectionAngle = 0.0f;

private:
    void SetTwistBound(bool high);
    void SetSwingBound(bool second);
};

class ConfigurableJoint : public Joint
{
    VELKO_DECLARE_OBJECT_CLASS(ConfigurableJoint, Joint)
    VELKO_DECLARE_OBJECT_SERIALIZE(ConfigurableJoint)

    ConfigurableJoint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ConfigurableJoint() override;
    void CheckConsistency() override;
    void Reset() override;
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    void Create() override;
    void SetSecondaryAxis(const Vector3f& axis);

    int32_t m_XMotion = 2, m_YMotion = 2, m_ZMotion = 2;
    int32_t m_AngularXMotion = 2, m_AngularYMotion = 2, m_AngularZMotion = 2;
    SoftJointLimitSpring m_LinearLimitSpring;
    SoftJointLimit m_LinearLimit;
    SoftJointLimitSpring m_AngularXLimitSpring;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimitSpring m_AngularYZLimitSpring;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    JointDrive m_AngularYZDrive, m_AngularXDrive, m_SlerpDrive;
    int32_t m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    float m_ProjectionAngle = 180.0f;
    int32_t m_RotationDriveMode = 0;
    bool m_ConfiguredInWorldSpace = false;
    bool m_SwapBodies = false;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    Vector3f m_SecondaryAxis{0.0f, 1.0f, 0.0f};

private:
    void ApplySettings();
};

// The unit frame the joints build from an axis and a normal: the axis, the
// normal made perpendicular to it (or a perpendicular of it), both unit.
void OrthoNormalizeJointAxes(Vector3f& axis, Vector3f& normal);
Vector3f OrthoNormalVector(const Vector3f& v);
// The rotation whose X and Y axes are x and y (Z their cross product).
Quaternionf JointRotationFromAxes(const Vector3f& x, const Vector3f& y);
// Twist limits within [-180, 180], the low one not above the high one.
void ClampTwistLimits(SoftJointLimit& low, SoftJointLimit& high);

VELKO_DECLARE_CLASS_CALLBACKS(Joint)
VELKO_DECLARE_CLASS_CALLBACKS(FixedJoint)
VELKO_DECLARE_CLASS_CALLBACKS(HingeJoint)
VELKO_DECLARE_CLASS_CALLBACKS(SpringJoint)
VELKO_DECLARE_CLASS_CALLBACKS(CharacterJoint)
VELKO_DECLARE_CLASS_CALLBACKS(ConfigurableJoint)

template <class TransferFunction> void JointSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring", kMetaFlag0x800);
    transfer.Transfer(damper, "damper", kMetaFlag0x800);
    transfer.Transfer(targetPosition, "targetPosition", kMetaFlag0x800);
}

template <class TransferFunction> void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min", kMetaFlag0x800);
    transfer.Transfer(max, "max", kMetaFlag0x800);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        transfer.Transfer(bounciness, "bounciness", kMetaFlag0x800);
        // Older data kept a bounce for each end.
        if (!transfer.DidReadLastProperty())
        {
            float minBounce = 0.0f, maxBounce = 0.0f;
            transfer.Transfer(minBounce, "minBounce");
            transfer.Transfer(maxBounce, "maxBounce");
            bounciness = minBounce > maxBounce ? minBounce : maxBounce;
        }
    }
    else
        transfer.Transfer(bounciness, "bounciness", kMetaFlag0x800);
    transfer.Transfer(bounceMinVelocity, "bounceMinVelocity", kMetaFlag0x800);
    transfer.Transfer(contactDistance, "contactDistance", kMetaFlag0x800);
}

template <class TransferFunction> void JointMotor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity", kMetaFlag0x800);
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin", TransferMetaFlags(0x100));
}

template <class TransferFunction> void SoftJointLimit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit", kMetaFlag0x800);
    transfer.Transfer(bounciness, "bounciness", kMetaFlag0x800);
    transfer.Transfer(contactDistance, "contactDistance", kMetaFlag0x800);
}

template <class TransferFunction> void SoftJointLimitSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring", kMetaFlag0x800);
    transfer.Transfer(damper, "damper", kMetaFlag0x800);
}

template <class TransferFunction> void JointDrive::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(mode, "mode", kMetaFlag0x800);
    transfer.Transfer(positionSpring, "positionSpring", kMetaFlag0x800);
    transfer.Transfer(positionDamper, "positionDamper", kMetaFlag0x800);
    transfer.Transfer(maximumForce, "maximumForce", kMetaFlag0x800);
    if constexpr (TransferFunction::IsSafeBinaryRead())
        if (transfer.IsOldVersion(1) && mode == 1)
            maximumForce = 3.4028235e38f;
}

template <class TransferFunction> void Joint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction> void Joint::TransferConnection(TransferFunction& transfer, bool axis, bool anchors)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kMetaFlag0x800);
    if (!anchors)
        return;
    transfer.Transfer(m_Anchor, "m_Anchor", kMetaFlag0x800 | kCompoundValueMetaFlag);
    if (axis)
        transfer.Transfer(m_Axis, "m_Axis", kMetaFlag0x800 | kCompoundValueMetaFlag);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", kMetaFlag0x800);
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kMetaFlag0x800 | kCompoundValueMetaFlag);
}

template <class TransferFunction> void Joint::TransferBreak(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
}

template <class TransferFunction> void FixedJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferConnection(transfer, false, false);
    TransferBreak(transfer);
}

template <class TransferFunction> void HingeJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferConnection(transfer, true, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferBreak(transfer);
}

template <class TransferFunction> void SpringJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferConnection(transfer, false, true);
    transfer.Transfer(m_Spring, "m_Spring", kMetaFlag0x800);
    transfer.Transfer(m_Damper, "m_Damper", kMetaFlag0x800);
    transfer.Transfer(m_MinDistance, "m_MinDistance", kMetaFlag0x800);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", kMetaFlag0x800);
    TransferBreak(transfer);
}

template <class TransferFunction> void CharacterJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TransferConnection(transfer, true, true);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis", kCompoundValueMetaFlag);
    bool firstForm = false;
    if constexpr (TransferFunction::IsSafeBinaryRead())
        firstForm = transfer.IsVersionSmallerOrEqual(1);
    if (firstForm)
    {
        TransferFirstFormLimits(transfer, "m_LowTwistLimit", "m_HighTwistLimit", m_LowTwistLimit, m_HighTwistLimit, m_TwistLimitSpring);
        TransferFirstFormLimits(transfer, "m_Swing1Limit", "m_Swing2Limit", m_Swing1Limit, m_Swing2Limit, m_SwingLimitSpring);
    }
    else
    {
        transfer.Transfer(m_TwistLimitSpring, "m_TwistLimitSpring");
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_SwingLimitSpring, "m_SwingLimitSpring");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    }
    transfer.Transfer(m_EnableProjection, "m_EnableProjection");
    transfer.Align();
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    TransferBreak(transfer);
}

template <class TransferFunction> void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TransferConnection(transfer, true, true);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis", kCompoundValueMetaFlag);
    transfer.Transfer(m_XMotion, "m_XMotion");
    transfer.Transfer(m_YMotion, "m_YMotion");
    transfer.Transfer(m_ZMotion, "m_ZMotion");
    transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
    transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
    transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
    bool firstForm = false;
    if constexpr (TransferFunction::IsSafeBinaryRead())
        firstForm = transfer.IsVersionSmallerOrEqual(1);
    if (firstForm)
    {
        SoftJointLimitVelko4 linear;
        transfer.Transfer(linear, "m_LinearLimit");
        m_LinearLimit = linear.Limit();
        m_LinearLimitSpring = SoftJointLimitSpring{linear.spring, linear.damper};
        TransferFirstFormLimits(transfer, "m_LowAngularXLimit", "m_HighAngularXLimit", m_LowAngularXLimit, m_HighAngularXLimit,
                                m_AngularXLimitSpring);
        TransferFirstFormLimits(transfer, "m_AngularYLimit", "m_AngularZLimit", m_AngularYLimit, m_AngularZLimit, m_AngularYZLimitSpring);
    }
    else
    {
        transfer.Transfer(m_LinearLimitSpring, "m_LinearLimitSpring");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
        transfer.Transfer(m_AngularXLimitSpring, "m_AngularXLimitSpring");
        transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
        transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
        transfer.Transfer(m_AngularYZLimitSpring, "m_AngularYZLimitSpring");
        transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
        transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    }
    transfer.Transfer(m_TargetPosition, "m_TargetPosition", kCompoundValueMetaFlag);
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity", kCompoundValueMetaFlag);
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation", kCompoundValueMetaFlag);
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity", kCompoundValueMetaFlag);
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    transfer.Align();
    TransferBreak(transfer);
}

/*
 * Declares the 2D joint components, the small setting structs they share and the code that loads
 * and stores both. Each class lists its fields once in a macro, which is expanded again to
 * declare, reset, clamp and transfer them, so a new field belongs in the list and the list's order
 * is the transfer order. Joint2D holds the Box2D joint and the rebuild cycle, AnchoredJoint2D adds
 * the two anchors, and the concrete classes supply Create. Setters store a value and then call
 * PropertyChanged to rebuild. The Transfer templates at the end also convert older stored forms of
 * the suspension and the slider.
 */
#pragma once

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Vector2.h"
#include "Core/Serialize/FieldList.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"

// Forward declarations are enough, as the classes below use these types through pointers and
// references.
class b2Joint;
struct b2JointDef;

// An anchor's clamp: a point that is not finite becomes the origin.
struct FieldFiniteOrZero
{
};
// Picked by overload through the FieldFiniteOrZero tag in the anchors' field list. One bad
// component resets both, so (NaN, 3) becomes (0, 0) and not (0, 3). Finite values pass unchanged,
// however large.
inline void ClampBy(Vector2f& value, const FieldFiniteOrZero&)
{
    if (!std::isfinite(value.x) || !std::isfinite(value.y))
        value = Vector2f();
}

// Shared by the hinge, slider and wheel. The maximum acts as a torque on the hinge and wheel and
// as a force on the slider. Hinge and wheel speeds are in degrees per second: 90 reaches Box2D as
// about 1.57 radians per second.
struct JointMotor2D
{
// The force limit cannot go below 0, while the speed may be negative to run the motor backwards.
#define VELKO_JOINT_MOTOR_2D_FIELDS(X)                                                                                                     \
    X(float, m_MotorSpeed, 0.0f, "m_MotorSpeed", FieldClampToLow(-1000000.0f, 1000000.0f))                                                 \
    X(float, m_MaximumMotorForce, 10000.0f, "m_MaximumMotorForce", FieldClampToLow(0.0f, 1000000.0f))
    VELKO_JOINT_MOTOR_2D_FIELDS(VELKO_FIELD_DECLARE)
    void CheckConsistency() { VELKO_JOINT_MOTOR_2D_FIELDS(VELKO_FIELD_CLAMP) }

    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        VELKO_JOINT_MOTOR_2D_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// Degrees, relative to the hinge's reference angle. Clamping treats each end alone and does not
// order them; HingeJoint2D::Create swaps them when needed.
struct JointAngleLimits2D
{
#define VELKO_JOINT_ANGLE_LIMITS_2D_FIELDS(X)                                                                                              \
    X(float, m_LowerAngle, 0.0f, "m_LowerAngle", FieldClampToLow(-1000000.0f, 1000000.0f))                                                 \
    X(float, m_UpperAngle, 359.0f, "m_UpperAngle", FieldClampToLow(-1000000.0f, 1000000.0f))
    VELKO_JOINT_ANGLE_LIMITS_2D_FIELDS(VELKO_FIELD_DECLARE)
    void CheckConsistency() { VELKO_JOINT_ANGLE_LIMITS_2D_FIELDS(VELKO_FIELD_CLAMP) }

    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        VELKO_JOINT_ANGLE_LIMITS_2D_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// Distances along the slider's axis. With the defaults, 0 and 0, switching limits on holds the
// slider at its zero position.
struct JointTranslationLimits2D
{
#define VELKO_JOINT_TRANSLATION_LIMITS_2D_FIELDS(X)                                                                                        \
    X(float, m_LowerTranslation, 0.0f, "m_LowerTranslation", FieldClampToLow(-1000000.0f, 1000000.0f))                                     \
    X(float, m_UpperTranslation, 0.0f, "m_UpperTranslation", FieldClampToLow(-1000000.0f, 1000000.0f))
    VELKO_JOINT_TRANSLATION_LIMITS_2D_FIELDS(VELKO_FIELD_DECLARE)
    // The upper end is never below the lower one.
    void CheckConsistency()
    {
        // Clamped first, so that the comparison below works on values in range. Limits of 5 and 2
        // then become 5 and 5: the upper end is raised, whereas angle limits would be swapped.
        VELKO_JOINT_TRANSLATION_LIMITS_2D_FIELDS(VELKO_FIELD_CLAMP)
        m_UpperTranslation = std::max(m_UpperTranslation, m_LowerTranslation);
    }

    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        VELKO_JOINT_TRANSLATION_LIMITS_2D_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// The wheel's spring along its axis. The angle is in degrees in the frame of the joint's own body.
struct JointSuspension2D
{
#define VELKO_JOINT_SUSPENSION_2D_FIELDS(X)                                                                                                \
    X(float, m_DampingRatio, 0.7f, "m_DampingRatio", FieldClampToLow(0.0f, 1.0f))                                                          \
    X(float, m_Frequency, 2.0f, "m_Frequency", FieldClampToLow(0.0f, 1000000.0f))                                                          \
    X(float, m_Angle, 90.0f, "m_Angle", FieldClampToLow(-1000000.0f, 1000000.0f))
    VELKO_JOINT_SUSPENSION_2D_FIELDS(VELKO_FIELD_DECLARE)
    void CheckConsistency() { VELKO_JOINT_SUSPENSION_2D_FIELDS(VELKO_FIELD_CLAMP) }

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

    // Call this after writing fields that have no setter. Pass true to take the bodies' present
    // pose as the new zero angle of a hinge or slider.
    void ReCreate(bool discardSavedState);
    // The base version ignores the flag; the hinge and slider use it to drop their saved angle. An
    // override that reads m_Joint must do so before calling the base, which clears it.
    virtual void Cleanup(bool discardSavedState);
    // Null while the component is inactive or disabled, or when a build was given up. The pointer
    // dies with the next ReCreate or Cleanup, so fetch it again instead of keeping it.
    b2Joint* GetJoint() const { return m_Joint; }
    // By hand: it takes the body, not a reference to it.
    void SetConnectedBody(Rigidbody2D* body);

// m_ConnectedRigidBody is a plain entry without a listed setter; SetConnectedBody fills that role.
#define VELKO_JOINT_2D_FIELDS(X)                                                                                                           \
    VELKO_FIELD_PROPERTY(X, EnableCollision, bool, m_EnableCollision, false, "m_EnableCollision", FieldAlign())                            \
    X(PPtr<Rigidbody2D>, m_ConnectedRigidBody, PPtr<Rigidbody2D>(), "m_ConnectedRigidBody")
    VELKO_JOINT_2D_FIELDS(VELKO_FIELD_DECLARE)
    VELKO_JOINT_2D_FIELDS(VELKO_FIELD_SETTER)

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
    // Called by ReCreate once the old joint is gone. An implementation fills a definition and ends
    // in FinalizeCreateJoint; returning early is the normal way to build nothing.
    virtual void Create() = 0;
    // Sets the bodies, the collision flag and the user data itself, so a Create supplies just what
    // is special to its joint type. On failure m_Joint stays null.
    void FinalizeCreateJoint(b2JointDef& definition);
    // Both bodies, created on demand; null when there is no own body.
    bool GetBodies(class b2Body*& bodyA, class b2Body*& bodyB);

    // The memory belongs to the Box2D world. FinalizeCreateJoint sets the pointer and Cleanup
    // destroys the joint and clears it.
    b2Joint* m_Joint = nullptr;

private:
    // The step of the listed setters: the joint is built anew.
    void PropertyChanged() { ReCreate(false); }
};

// Adds an anchor on each body, in that object's local space before scaling. The connected anchor
// is in the ground body's frame when no body is connected.
class AnchoredJoint2D : public Joint2D
{
    VELKO_DECLARE_OBJECT_CLASS(AnchoredJoint2D, Joint2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(AnchoredJoint2D)

    AnchoredJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AnchoredJoint2D() override;
    void Reset() override;
    void CheckConsistency() override;

// Both anchors have setters, and each call rebuilds a built joint; setting both one after the
// other rebuilds twice.
#define VELKO_ANCHORED_JOINT_2D_FIELDS(X)                                                                                                  \
    VELKO_FIELD_PROPERTY(X, Anchor, Vector2f, m_Anchor, Vector2f(), "m_Anchor", FieldFlags(kCompoundValueMetaFlag), FieldFiniteOrZero())   \
    VELKO_FIELD_PROPERTY(X, ConnectedAnchor, Vector2f, m_ConnectedAnchor, Vector2f(), "m_ConnectedAnchor",                                 \
                         FieldFlags(kCompoundValueMetaFlag), FieldFiniteOrZero())
    VELKO_ANCHORED_JOINT_2D_FIELDS(VELKO_FIELD_DECLARE)
    VELKO_ANCHORED_JOINT_2D_FIELDS(VELKO_FIELD_SETTER)

protected:
    // The common start of every Create: false when nothing is to be built.
    bool Preamble(Vector2f& localAnchorA, Vector2f& localAnchorB);

private:
    // The step of the listed setters: a built joint is built anew.
    void PropertyChanged()
    {
        // With no joint there is nothing to refresh, and the next Create picks up the stored
        // value. Joint2D's own PropertyChanged has no such test, so changing the collision flag
        // can also build a joint that was missing.
        if (m_Joint != nullptr)
            ReCreate(false);
    }
};

// Holds two anchors at a fixed distance, or below a maximum. Its own fields have no setters, so
// writing one directly takes effect at the next ReCreate.
class DistanceJoint2D : public AnchoredJoint2D
{
    VELKO_DECLARE_OBJECT_CLASS(DistanceJoint2D, AnchoredJoint2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(DistanceJoint2D)

    DistanceJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~DistanceJoint2D() override;
    void Reset() override;
    void CheckConsistency() override;

#define VELKO_DISTANCE_JOINT_2D_FIELDS(X)                                                                                                  \
    X(float, m_Distance, 1.0f, "m_Distance", FieldClampToLow(0.005f, 1000000.0f))                                                          \
    X(bool, m_MaxDistanceOnly, false, "m_MaxDistanceOnly", FieldAlign())
    VELKO_DISTANCE_JOINT_2D_FIELDS(VELKO_FIELD_DECLARE)

protected:
    void Create() override;
};

// A soft distance joint tuned by frequency and damping ratio, or a rigid one at frequency 0.
class SpringJoint2D : public AnchoredJoint2D
{
    VELKO_DECLARE_OBJECT_CLASS(SpringJoint2D, AnchoredJoint2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(SpringJoint2D)

    SpringJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SpringJoint2D() override;
    void Reset() override;
    void CheckConsistency() override;

// Frequency and damping ratio are read again by UpdateSpringJoints2D, so a change between positive
// frequencies needs no rebuild. The distance does need one, and so does going to or from frequency
// 0, because Create alone sets the length limits.
#define VELKO_SPRING_JOINT_2D_FIELDS(X)                                                                                                    \
    X(float, m_Distance, 1.0f, "m_Distance", FieldClampToLow(0.005f, 1000000.0f))                                                          \
    X(float, m_DampingRatio, 0.0f, "m_DampingRatio", FieldClampToLow(0.0f, 1.0f))                                                          \
    X(float, m_Frequency, 1.0f, "m_Frequency", FieldClampToLow(0.0f, 1000000.0f))
    VELKO_SPRING_JOINT_2D_FIELDS(VELKO_FIELD_DECLARE)

protected:
    void Create() override;
};

// Derives each spring's stiffness and damping from its frequency, damping
// ratio and the mass along its axis; run before every world step.
void UpdateSpringJoints2D(class b2World& world);

// Lets the bodies turn about a shared point, with an optional motor and angle limits.
class HingeJoint2D : public AnchoredJoint2D
{
    VELKO_DECLARE_OBJECT_CLASS(HingeJoint2D, AnchoredJoint2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(HingeJoint2D)

    HingeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~HingeJoint2D() override;
    void Reset() override;
    void CheckConsistency() override;
    void Cleanup(bool discardSavedState) override;

// The motor and limit values are kept and passed to Box2D even while their switch is off.
#define VELKO_HINGE_JOINT_2D_FIELDS(X)                                                                                                     \
    X(bool, m_UseMotor, false, "m_UseMotor", FieldAlign())                                                                                 \
    X(JointMotor2D, m_Motor, JointMotor2D(), "m_Motor", FieldNested())                                                                     \
    X(bool, m_UseLimits, false, "m_UseLimits", FieldAlign())                                                                               \
    X(JointAngleLimits2D, m_AngleLimits, JointAngleLimits2D(), "m_AngleLimits", FieldNested())
    VELKO_HINGE_JOINT_2D_FIELDS(VELKO_FIELD_DECLARE)
    bool m_HasSavedReferenceAngle = false;
    // In radians, and meaningful only while the flag above is true. Both stay out of the field
    // list, so they are neither transferred nor reset with the settings.
    float m_SavedReferenceAngle = 0.0f;

protected:
    void Create() override;
};

// Lets body B slide along an axis fixed in body A without turning against it. The axis angle is in
// degrees.
class SliderJoint2D : public AnchoredJoint2D
{
    VELKO_DECLARE_OBJECT_CLASS(SliderJoint2D, AnchoredJoint2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(SliderJoint2D)

    SliderJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SliderJoint2D() override;
    void Reset() override;
    void CheckConsistency() override;
    void Cleanup(bool discardSavedState) override;

#define VELKO_SLIDER_JOINT_2D_FIELDS(X)                                                                                                    \
    X(float, m_Angle, 0.0f, "m_Angle", FieldClampToLow(-1000000.0f, 1000000.0f))                                                           \
    X(bool, m_UseMotor, false, "m_UseMotor", FieldAlign())                                                                                 \
    X(JointMotor2D, m_Motor, JointMotor2D(), "m_Motor", FieldNested())                                                                     \
    X(bool, m_UseLimits, false, "m_UseLimits", FieldAlign())                                                                               \
    X(JointTranslationLimits2D, m_TranslationLimits, JointTranslationLimits2D(), "m_TranslationLimits", FieldNested())
    VELKO_SLIDER_JOINT_2D_FIELDS(VELKO_FIELD_DECLARE)
    bool m_HasSavedReferenceAngle = false;
    // The relative angle the slider holds the bodies at, in radians. Keeping it across rebuilds
    // stops small errors at the moment of a rebuild from becoming the new rest angle.
    float m_SavedReferenceAngle = 0.0f;

protected:
    void Create() override;
};

// A wheel that spins freely or by motor and moves on a spring along the suspension axis. It keeps
// no reference angle, so the base Cleanup is enough.
class WheelJoint2D : public AnchoredJoint2D
{
    VELKO_DECLARE_OBJECT_CLASS(WheelJoint2D, AnchoredJoint2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(WheelJoint2D)

    WheelJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~WheelJoint2D() override;
    void Reset() override;
    void CheckConsistency() override;

#define VELKO_WHEEL_JOINT_2D_FIELDS(X)                                                                                                     \
    X(JointSuspension2D, m_Suspension, JointSuspension2D(), "m_Suspension", FieldNested())                                                 \
    X(bool, m_UseMotor, false, "m_UseMotor", FieldAlign())                                                                                 \
    X(JointMotor2D, m_Motor, JointMotor2D(), "m_Motor", FieldNested())
    VELKO_WHEEL_JOINT_2D_FIELDS(VELKO_FIELD_DECLARE)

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
    // Set before the fields so that the version test below has something to compare with. Raise it
    // when the stored form changes again.
    transfer.SetVersion(2);
    VELKO_JOINT_SUSPENSION_2D_FIELDS(VELKO_FIELD_TRANSFER)
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // The first form kept the axis as a vector.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            // Pointing up, this starting value converts to 90, the same as the default of m_Angle.
            Vector2f axis(0.0f, 1.0f);
            transfer.Transfer(axis, "m_LocalAxis");
            // Undoes the conversion in WheelJoint2D::Create: (0, 1) gives 90, (1, 0) gives 0 and
            // (0, -1) gives -90. The vector's length does not matter. An axis that is not finite
            // falls back to 90, so no NaN gets into the angle.
            m_Angle = std::isfinite(axis.x) && std::isfinite(axis.y) ? std::atan2(axis.y, axis.x) * 0.5f / 3.1415927f * 360.0f : 90.0f;
        }
    }
}

// Base fields go first here and in the classes below. Moving the call would change the order in
// which the fields are transferred.
template <class TransferFunction> void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    VELKO_JOINT_2D_FIELDS(VELKO_FIELD_TRANSFER)
}

template <class TransferFunction> void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    VELKO_ANCHORED_JOINT_2D_FIELDS(VELKO_FIELD_TRANSFER)
}

template <class TransferFunction> void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    VELKO_DISTANCE_JOINT_2D_FIELDS(VELKO_FIELD_TRANSFER)
}

template <class TransferFunction> void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    VELKO_SPRING_JOINT_2D_FIELDS(VELKO_FIELD_TRANSFER)
}

template <class TransferFunction> void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    VELKO_HINGE_JOINT_2D_FIELDS(VELKO_FIELD_TRANSFER)
}

template <class TransferFunction> void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // This version belongs to the slider's own data and is separate from the one in
    // JointSuspension2D.
    transfer.SetVersion(2);
    // Fields are read before the correction, which needs the stored m_Angle: a version 1 angle of
    // 0 becomes 90, which Create turns into the axis (0, 1).
    VELKO_SLIDER_JOINT_2D_FIELDS(VELKO_FIELD_TRANSFER)
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // The first form measured the angle from the other axis.
        if (transfer.IsVersionSmallerOrEqual(1))
            m_Angle += 90.0f;
    }
}

// No version of its own is needed; the older axis form is converted inside the nested suspension.
template <class TransferFunction> void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    VELKO_WHEEL_JOINT_2D_FIELDS(VELKO_FIELD_TRANSFER)
}

/*
 * Declares the physics joint components, a common Joint base with five concrete kinds, together
 * with the small records of limits, springs, motors and drives they hold and the templates that
 * serialize them. Most fields are written once in a list macro, and that list is expanded to
 * declare the members and again to transfer them, so the row order fixes the stored order. A
 * kind's Transfer runs the base class, the connection fields, its own fields and last the break
 * fields. Create turns the settings into the kit joint kept in m_Joint, which the setters and
 * frame updates then work on. Data in older layouts is converted while it is read, so the members
 * hold just the current form.
 */
#pragma once

#include <limits>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"
#include "Core/Serialize/FieldList.h"

namespace PhysicsKit
{
// Used only through pointers here, so the declaration is enough. It is a different type from the
// Joint component below, which is why the component spells out PhysicsKit::Joint for its kit
// object: inside the class, plain Joint means the component.
class Joint;
}
class Rigidbody;

// Records the joints share; angles in degrees.
struct JointSpring
{
// A row gives type, member, default value, stored name and, where needed, flags. Adding a row here
// adds the member and its transfer together; reordering or renaming a stored name changes the data
// layout.
#define VELKO_JOINT_SPRING_FIELDS(X)                                                                                                       \
    X(float, spring, 0.0f, "spring", FieldFlags(kMetaFlag0x800))                                                                           \
    X(float, damper, 0.0f, "damper", FieldFlags(kMetaFlag0x800))                                                                           \
    X(float, targetPosition, 0.0f, "targetPosition", FieldFlags(kMetaFlag0x800))
    VELKO_JOINT_SPRING_FIELDS(VELKO_FIELD_DECLARE)

    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Unlike its neighbours this record has no field list, because reading bounciness needs a fallback
// for older data. A new field must therefore be added both here and in JointLimits::Transfer, or
// it will not be stored.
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
// The three rows do not share flags: force has none and freeSpin has its own. freeSpin is a switch
// by name but is kept as a 32-bit integer, so its type must stay as it is for the stored size to
// match.
#define VELKO_JOINT_MOTOR_FIELDS(X)                                                                                                        \
    X(float, targetVelocity, 0.0f, "targetVelocity", FieldFlags(kMetaFlag0x800))                                                           \
    X(float, force, 0.0f, "force")                                                                                                         \
    X(int32_t, freeSpin, 0, "freeSpin", FieldFlags(TransferMetaFlags(0x100)))
    VELKO_JOINT_MOTOR_FIELDS(VELKO_FIELD_DECLARE)

    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SoftJointLimit
{
// The order of these rows matters beyond storage: SoftJointLimitVelko4::Limit fills the record by
// position as limit, bounciness, contactDistance. All three are floats, so swapping rows would
// still compile and put values in the wrong members.
#define VELKO_SOFT_JOINT_LIMIT_FIELDS(X)                                                                                                   \
    X(float, limit, 0.0f, "limit", FieldFlags(kMetaFlag0x800))                                                                             \
    X(float, bounciness, 0.0f, "bounciness", FieldFlags(kMetaFlag0x800))                                                                   \
    X(float, contactDistance, 0.0f, "contactDistance", FieldFlags(kMetaFlag0x800))
    VELKO_SOFT_JOINT_LIMIT_FIELDS(VELKO_FIELD_DECLARE)

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SoftJointLimitSpring
{
// Filled by position as spring, then damper, by the conversion of first-form limits. Both are
// floats, so a changed order would swap them without a compile error.
#define VELKO_SOFT_JOINT_LIMIT_SPRING_FIELDS(X)                                                                                            \
    X(float, spring, 0.0f, "spring", FieldFlags(kMetaFlag0x800))                                                                           \
    X(float, damper, 0.0f, "damper", FieldFlags(kMetaFlag0x800))
    VELKO_SOFT_JOINT_LIMIT_SPRING_FIELDS(VELKO_FIELD_DECLARE)

    static const char* GetTypeString() { return "SoftJointLimitSpring"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The first stored form of a soft limit, which carried its own spring.
struct SoftJointLimitVelko4
{
// Describes data that already exists, so these rows stay fixed even when SoftJointLimit gains
// fields. There is no contactDistance here, while spring and damper sit inside each limit instead
// of in a record shared by a pair.
#define VELKO_SOFT_JOINT_LIMIT_FIRST_FORM_FIELDS(X)                                                                                        \
    X(float, limit, 0.0f, "limit")                                                                                                         \
    X(float, bounciness, 0.0f, "bounciness")                                                                                               \
    X(float, spring, 0.0f, "spring")                                                                                                       \
    X(float, damper, 0.0f, "damper")
    VELKO_SOFT_JOINT_LIMIT_FIRST_FORM_FIELDS(VELKO_FIELD_DECLARE)

    static const char* GetTypeString() { return "SoftJointLimit_Velko4"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        VELKO_SOFT_JOINT_LIMIT_FIRST_FORM_FIELDS(VELKO_FIELD_TRANSFER)
    }
    // Keeps limit and bounciness and sets contactDistance to 0, since the first form has no value
    // for it. The spring and damper are dropped here, so the caller has to take them from the
    // record itself, as TransferFirstFormLimits does.
    SoftJointLimit Limit() const { return SoftJointLimit{limit, bounciness, 0.0f}; }
};

// Two first-form limits read as today's pair and their shared spring: the
// larger spring and the larger damper.
template <class TransferFunction>
void TransferFirstFormLimits(TransferFunction& transfer, const char* lowName, const char* highName, SoftJointLimit& low,
                             SoftJointLimit& high, SoftJointLimitSpring& spring)
{
    // Both records start from their defaults and are never filled from low, high or spring, and
    // the three outputs are overwritten at the end. The function is therefore for reading only:
    // run on a write, it would store zeros and wipe the live limits. Its callers reach it just for
    // a safe binary read of version 1 data.
    SoftJointLimitVelko4 first, second;
    transfer.Transfer(first, lowName);
    transfer.Transfer(second, highName);
    // The old records were read under the names passed in, which are the same names today's limits
    // use. Only the layout beneath the name differs, so the version decides which type to read
    // with.
    low = first.Limit();
    high = second.Limit();
    // Spring and damper are chosen separately, so the result may mix the two records. With spring
    // 10 and damper 5 in the first, and spring 40 and damper 2 in the second, the pair gets spring
    // 40 and damper 5. One of the two limits can thus end up stiffer than it was stored.
    spring = SoftJointLimitSpring{first.spring > second.spring ? first.spring : second.spring,
                                  first.damper > second.damper ? first.damper : second.damper};
}

// Mode bits: 1 position, 2 velocity.
struct JointDrive
{
// The mode bits combine, so 3 asks for position and velocity and 0 for neither. The default
// maximumForce is the largest finite float, which makes a new drive effectively unlimited;
// JointDrive::Transfer uses the same number when it mends old data, and the two should be kept
// equal.
#define VELKO_JOINT_DRIVE_FIELDS(X)                                                                                                        \
    X(int32_t, mode, 0, "mode", FieldFlags(kMetaFlag0x800))                                                                                \
    X(float, positionSpring, 0.0f, "positionSpring", FieldFlags(kMetaFlag0x800))                                                           \
    X(float, positionDamper, 0.0f, "positionDamper", FieldFlags(kMetaFlag0x800))                                                           \
    X(float, maximumForce, 3.4028235e38f, "maximumForce", FieldFlags(kMetaFlag0x800))
    VELKO_JOINT_DRIVE_FIELDS(VELKO_FIELD_DECLARE)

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
    // By hand: each sets its own flag of a built kit joint.
    void SetEnableCollision(bool value);
    void SetEnablePreprocessing(bool value);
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

    // Null until a kit joint has been built and again after ForgetKitJoint, so callers have to
    // test it before use. A joint with no Rigidbody on its game object never gets one.
    PhysicsKit::Joint* GetKitJoint() const { return m_Joint; }
    // The scene goes: the kit joint with it.
    void ForgetKitJoint()
    {
        // Only the pointer is dropped and nothing is released, because the scene disposes of the
        // kit joint itself.
        m_Joint = nullptr;
        // Cleared together with the pointer, since it describes the frames of the joint just
        // forgotten. Left true, it would vouch for frames that the next kit joint does not have
        // yet.
        m_FramesInitialized = false;
    }
    Rigidbody* GetOwnBody() const;
    Rigidbody* GetConnectedBody() const;

    // Being on by default means the connected anchor is normally derived and not typed in.
    // FixedJoint does not transfer this field, so loading a FixedJoint leaves it as it was.
    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor;
    // While automatic configuration is on, CalculateConnectedAnchorWorld may replace this value,
    // so a hand-set anchor is sure to last only with that switch off.
    Vector3f m_ConnectedAnchor;
    // Points along the object's own X axis until set. FixedJoint and SpringJoint do not store it,
    // so an axis given to one of those is not kept in its data.
    Vector3f m_Axis{1.0f, 0.0f, 0.0f};
    // Run-time state only: no Transfer touches it, so it starts false for each new component.
    bool m_FramesInitialized = false;
    // Stored after each kind's own fields.
#define VELKO_JOINT_BREAK_FIELDS(X)                                                                                                        \
    VELKO_FIELD_PROPERTY(X, BreakForce, float, m_BreakForce, std::numeric_limits<float>::infinity(), "m_BreakForce")                       \
    VELKO_FIELD_PROPERTY(X, BreakTorque, float, m_BreakTorque, std::numeric_limits<float>::infinity(), "m_BreakTorque")                    \
    X(bool, m_EnableCollision, false, "m_EnableCollision")                                                                                 \
    X(bool, m_EnablePreprocessing, true, "m_EnablePreprocessing")
    // Both break limits start at infinity, which no finite force or torque exceeds, so a new joint
    // does not break until a limit is set. These members belong to the base, yet Joint::Transfer
    // does not store them; each kind calls TransferBreak after its own fields.
    VELKO_JOINT_BREAK_FIELDS(VELKO_FIELD_DECLARE)
    VELKO_JOINT_BREAK_FIELDS(VELKO_FIELD_SETTER)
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

    // The two switches pick which fields a kind stores beyond the connected body. axis counts only
    // when anchors is true: with anchors false the function returns before it gets to the axis.
    template <class TransferFunction> void TransferConnection(TransferFunction& transfer, bool axis, bool anchors);
    template <class TransferFunction> void TransferBreak(TransferFunction& transfer);

    // Null means nothing is built, which is a normal state and not an error.
    PhysicsKit::Joint* m_Joint = nullptr;

private:
    // The step of the listed setters: a built kit joint takes both break limits.
    void PropertyChanged();
};

// Has no settings of its own. Its data is the base component, the connected body and the break
// fields, without anchor or axis.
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

// Each switch stands directly before the record it governs and carries an alignment, so the
// record's 32-bit values follow on aligned data. m_UseSpringDrive is declared outside the list and
// is therefore not stored.
#define VELKO_HINGE_JOINT_FIELDS(X)                                                                                                        \
    X(bool, m_UseSpring, false, "m_UseSpring", FieldAlign())                                                                               \
    X(JointSpring, m_Spring, JointSpring(), "m_Spring")                                                                                    \
    X(bool, m_UseMotor, false, "m_UseMotor", FieldAlign())                                                                                 \
    X(JointMotor, m_Motor, JointMotor(), "m_Motor")                                                                                        \
    X(bool, m_UseLimits, false, "m_UseLimits", FieldAlign())                                                                               \
    X(JointLimits, m_Limits, JointLimits(), "m_Limits")
    VELKO_HINGE_JOINT_FIELDS(VELKO_FIELD_DECLARE)
    bool m_UseSpringDrive = false;

    // Wakes each moving, non-kinematic body of the kit joint, so a changed
    // setting acts on bodies that had fallen asleep.
    void WakeJointActors();

private:
    void ApplyLimits();
};

// Stores anchors but no axis: its Transfer asks TransferConnection for the anchors alone.
class SpringJoint : public Joint
{
    VELKO_DECLARE_OBJECT_CLASS(SpringJoint, Joint)
    VELKO_DECLARE_OBJECT_SERIALIZE(SpringJoint)

    SpringJoint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SpringJoint() override;
    void Reset() override;
    void Create() override;

// A new spring joint starts with spring 10 and damper 0.2, while both distances start at 0. Unlike
// the hinge's spring, these are plain floats of the component and not a JointSpring record.
#define VELKO_SPRING_JOINT_FIELDS(X)                                                                                                       \
    X(float, m_Spring, 10.0f, "m_Spring", FieldFlags(kMetaFlag0x800))                                                                      \
    X(float, m_Damper, 0.2f, "m_Damper", FieldFlags(kMetaFlag0x800))                                                                       \
    X(float, m_MinDistance, 0.0f, "m_MinDistance", FieldFlags(kMetaFlag0x800))                                                             \
    X(float, m_MaxDistance, 0.0f, "m_MaxDistance", FieldFlags(kMetaFlag0x800))
    VELKO_SPRING_JOINT_FIELDS(VELKO_FIELD_DECLARE)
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

    // By hand: each limit has its own clamp and kit bound, each spring mends
    // negative values and reaches its own kit limit.
    void SetLowTwistLimit(const SoftJointLimit& limit);
    void SetHighTwistLimit(const SoftJointLimit& limit);
    void SetSwing1Limit(const SoftJointLimit& limit);
    void SetSwing2Limit(const SoftJointLimit& limit);
    void SetTwistLimitSpring(const SoftJointLimitSpring& spring);
    void SetSwingLimitSpring(const SoftJointLimitSpring& spring);

    // The stored fields in three sections: the limits between them have a
    // first stored form of their own. A new component's limits and
    // projection are Reset's, not these (which data lacking them keeps).
#define VELKO_CHARACTER_JOINT_AXES(X)                                                                                                      \
    VELKO_FIELD_PROPERTY(X, SwingAxis, Vector3f, m_SwingAxis, Vector3f(0.0f, 1.0f, 0.0f), "m_SwingAxis", FieldFlags(kCompoundValueMetaFlag))
// The twist limits share one spring record and the two swing limits share another. This pairing is
// what lets first-form data, which has a spring in each of the four limits, be folded into two
// springs. A row added here is not read from version 1 data unless that branch of Transfer handles
// it too.
#define VELKO_CHARACTER_JOINT_LIMITS(X)                                                                                                    \
    X(SoftJointLimitSpring, m_TwistLimitSpring, SoftJointLimitSpring(), "m_TwistLimitSpring")                                              \
    X(SoftJointLimit, m_LowTwistLimit, SoftJointLimit(), "m_LowTwistLimit")                                                                \
    X(SoftJointLimit, m_HighTwistLimit, SoftJointLimit(), "m_HighTwistLimit")                                                              \
    X(SoftJointLimitSpring, m_SwingLimitSpring, SoftJointLimitSpring(), "m_SwingLimitSpring")                                              \
    X(SoftJointLimit, m_Swing1Limit, SoftJointLimit(), "m_Swing1Limit")                                                                    \
    X(SoftJointLimit, m_Swing2Limit, SoftJointLimit(), "m_Swing2Limit")
#define VELKO_CHARACTER_JOINT_PROJECTION(X)                                                                                                \
    X(bool, m_EnableProjection, false, "m_EnableProjection", FieldAlign())                                                                 \
    X(float, m_ProjectionDistance, 0.0f, "m_ProjectionDistance")                                                                           \
    X(float, m_ProjectionAngle, 0.0f, "m_ProjectionAngle")
// Joins the sections in the order Transfer runs them. Transfer expands them one at a time so that
// it can replace the middle one for old data, so a new section has to be added there as well as
// here.
#define VELKO_CHARACTER_JOINT_FIELDS(X) VELKO_CHARACTER_JOINT_AXES(X) VELKO_CHARACTER_JOINT_LIMITS(X) VELKO_CHARACTER_JOINT_PROJECTION(X)
    // PropertyChanged is not virtual. Setters expanded in this class find the private one declared
    // below, which turns the frames, while those expanded in Joint find Joint's own, which passes
    // on the break limits. A derived class that lists property fields needs its own version,
    // because the one in Joint is private.
    VELKO_CHARACTER_JOINT_FIELDS(VELKO_FIELD_DECLARE)
    VELKO_CHARACTER_JOINT_FIELDS(VELKO_FIELD_SETTER)

private:
    // The step of the listed setters: the frames' rotations follow the axis.
    void PropertyChanged() { UpdateFrames(1); }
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

    // The stored fields in three sections: the limits between them have a
    // first stored form of their own.
#define VELKO_CONFIGURABLE_JOINT_AXES(X)                                                                                                   \
    VELKO_FIELD_PROPERTY(X, SecondaryAxis, Vector3f, m_SecondaryAxis, Vector3f(0.0f, 1.0f, 0.0f), "m_SecondaryAxis",                       \
                         FieldFlags(kCompoundValueMetaFlag))                                                                               \
    X(int32_t, m_XMotion, 2, "m_XMotion")                                                                                                  \
    X(int32_t, m_YMotion, 2, "m_YMotion")                                                                                                  \
    X(int32_t, m_ZMotion, 2, "m_ZMotion")                                                                                                  \
    X(int32_t, m_AngularXMotion, 2, "m_AngularXMotion")                                                                                    \
    X(int32_t, m_AngularYMotion, 2, "m_AngularYMotion")                                                                                    \
    X(int32_t, m_AngularZMotion, 2, "m_AngularZMotion")
// One linear limit serves all three linear axes, angular X has a low and a high end, and angular Y
// and Z have one limit each but share a spring. That makes five limits and three springs, the same
// grouping the first-form branch of Transfer produces.
#define VELKO_CONFIGURABLE_JOINT_LIMITS(X)                                                                                                 \
    X(SoftJointLimitSpring, m_LinearLimitSpring, SoftJointLimitSpring(), "m_LinearLimitSpring")                                            \
    X(SoftJointLimit, m_LinearLimit, SoftJointLimit(), "m_LinearLimit")                                                                    \
    X(SoftJointLimitSpring, m_AngularXLimitSpring, SoftJointLimitSpring(), "m_AngularXLimitSpring")                                        \
    X(SoftJointLimit, m_LowAngularXLimit, SoftJointLimit(), "m_LowAngularXLimit")                                                          \
    X(SoftJointLimit, m_HighAngularXLimit, SoftJointLimit(), "m_HighAngularXLimit")                                                        \
    X(SoftJointLimitSpring, m_AngularYZLimitSpring, SoftJointLimitSpring(), "m_AngularYZLimitSpring")                                      \
    X(SoftJointLimit, m_AngularYLimit, SoftJointLimit(), "m_AngularYLimit")                                                                \
    X(SoftJointLimit, m_AngularZLimit, SoftJointLimit(), "m_AngularZLimit")
// The two bools at the end are stored side by side, with a single alignment after the second;
// giving the first an alignment too would shift the data that follows. Projection defaults differ
// from CharacterJoint's: distance 0.1 and angle 180 here, 0 and 0 there.
#define VELKO_CONFIGURABLE_JOINT_DRIVES(X)                                                                                                 \
    X(Vector3f, m_TargetPosition, Vector3f(), "m_TargetPosition", FieldFlags(kCompoundValueMetaFlag))                                      \
    X(Vector3f, m_TargetVelocity, Vector3f(), "m_TargetVelocity", FieldFlags(kCompoundValueMetaFlag))                                      \
    X(JointDrive, m_XDrive, JointDrive(), "m_XDrive")                                                                                      \
    X(JointDrive, m_YDrive, JointDrive(), "m_YDrive")                                                                                      \
    X(JointDrive, m_ZDrive, JointDrive(), "m_ZDrive")                                                                                      \
    X(Quaternionf, m_TargetRotation, Quaternionf(), "m_TargetRotation", FieldFlags(kCompoundValueMetaFlag))                                \
    X(Vector3f, m_TargetAngularVelocity, Vector3f(), "m_TargetAngularVelocity", FieldFlags(kCompoundValueMetaFlag))                        \
    X(int32_t, m_RotationDriveMode, 0, "m_RotationDriveMode")                                                                              \
    X(JointDrive, m_AngularXDrive, JointDrive(), "m_AngularXDrive")                                                                        \
    X(JointDrive, m_AngularYZDrive, JointDrive(), "m_AngularYZDrive")                                                                      \
    X(JointDrive, m_SlerpDrive, JointDrive(), "m_SlerpDrive")                                                                              \
    X(int32_t, m_ProjectionMode, 0, "m_ProjectionMode")                                                                                    \
    X(float, m_ProjectionDistance, 0.1f, "m_ProjectionDistance")                                                                           \
    X(float, m_ProjectionAngle, 180.0f, "m_ProjectionAngle")                                                                               \
    X(bool, m_ConfiguredInWorldSpace, false, "m_ConfiguredInWorldSpace")                                                                   \
    X(bool, m_SwapBodies, false, "m_SwapBodies", FieldAlign())
// As with CharacterJoint, this whole list serves declaration and setters, while Transfer expands
// the three sections separately in this same order.
#define VELKO_CONFIGURABLE_JOINT_FIELDS(X)                                                                                                 \
    VELKO_CONFIGURABLE_JOINT_AXES(X) VELKO_CONFIGURABLE_JOINT_LIMITS(X) VELKO_CONFIGURABLE_JOINT_DRIVES(X)
    VELKO_CONFIGURABLE_JOINT_FIELDS(VELKO_FIELD_DECLARE)
    VELKO_CONFIGURABLE_JOINT_FIELDS(VELKO_FIELD_SETTER)

private:
    // The step of the listed setters: the frames' rotations follow the axis.
    void PropertyChanged() { UpdateFrames(1); }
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
    VELKO_JOINT_SPRING_FIELDS(VELKO_FIELD_TRANSFER)
}

template <class TransferFunction> void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min", kMetaFlag0x800);
    transfer.Transfer(max, "max", kMetaFlag0x800);
    // The fallback is compiled only for a safe binary read, so other transfer kinds need not offer
    // DidReadLastProperty. They take the plain branch, which handles bounciness at the same place
    // in the order.
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // DidReadLastProperty speaks of the latest transferred field, so no other transfer may be
        // put between this line and the test.
        transfer.Transfer(bounciness, "bounciness", kMetaFlag0x800);
        // Older data kept a bounce for each end.
        if (!transfer.DidReadLastProperty())
        {
            // Starting both at 0 means that an end the data does not have cannot win the
            // comparison, and data with neither gives a bounciness of 0.
            float minBounce = 0.0f, maxBounce = 0.0f;
            transfer.Transfer(minBounce, "minBounce");
            transfer.Transfer(maxBounce, "maxBounce");
            // One value now serves both ends, so the livelier one is kept: a minBounce of 0.1 and
            // a maxBounce of 0.4 give 0.4.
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
    VELKO_JOINT_MOTOR_FIELDS(VELKO_FIELD_TRANSFER)
}

template <class TransferFunction> void SoftJointLimit::Transfer(TransferFunction& transfer)
{
    VELKO_SOFT_JOINT_LIMIT_FIELDS(VELKO_FIELD_TRANSFER)
}

template <class TransferFunction> void SoftJointLimitSpring::Transfer(TransferFunction& transfer)
{
    VELKO_SOFT_JOINT_LIMIT_SPRING_FIELDS(VELKO_FIELD_TRANSFER)
}

template <class TransferFunction> void JointDrive::Transfer(TransferFunction& transfer)
{
    // Version 2 marks data whose maximumForce can be taken as stored for every mode; version 1
    // data gets the correction after the fields.
    transfer.SetVersion(2);
    // The fields have to be read before the version check, which looks at mode and overwrites
    // maximumForce. The test is for mode exactly 1, not for the position bit. Version 1 data with
    // mode 1 and maximumForce 50 ends up with the largest float, while modes 2 and 3 keep their
    // 50.
    VELKO_JOINT_DRIVE_FIELDS(VELKO_FIELD_TRANSFER)
    if constexpr (TransferFunction::IsSafeBinaryRead())
        if (transfer.IsOldVersion(1) && mode == 1)
            maximumForce = 3.4028235e38f;
}

template <class TransferFunction> void Joint::Transfer(TransferFunction& transfer)
{
    // Passes on the base component's data and none of Joint's own fields. Those must wrap around
    // each kind's fields, connection before and break settings after, so every kind calls
    // TransferConnection and TransferBreak itself. A new kind that called only Super::Transfer
    // would lose them.
    Super::Transfer(transfer);
}

template <class TransferFunction> void Joint::TransferConnection(TransferFunction& transfer, bool axis, bool anchors)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kMetaFlag0x800);
    // FixedJoint stops here, with just the connected body transferred.
    if (!anchors)
        return;
    transfer.Transfer(m_Anchor, "m_Anchor", kMetaFlag0x800 | kCompoundValueMetaFlag);
    if (axis)
        transfer.Transfer(m_Axis, "m_Axis", kMetaFlag0x800 | kCompoundValueMetaFlag);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", kMetaFlag0x800);
    // The bool before this takes less than four bytes, so the stream is aligned before the floats
    // of the connected anchor. Removing the call would shift every later field against existing
    // data.
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kMetaFlag0x800 | kCompoundValueMetaFlag);
}

template <class TransferFunction> void Joint::TransferBreak(TransferFunction& transfer)
{
    // Runs last in each kind, so these fields sit at the end of the stored object, whatever the
    // kind puts before them.
    VELKO_JOINT_BREAK_FIELDS(VELKO_FIELD_TRANSFER)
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
    // The hinge's own fields must stay between the connection and the break fields, as the stored
    // order depends on it.
    VELKO_HINGE_JOINT_FIELDS(VELKO_FIELD_TRANSFER)
    TransferBreak(transfer);
}

template <class TransferFunction> void SpringJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferConnection(transfer, false, true);
    VELKO_SPRING_JOINT_FIELDS(VELKO_FIELD_TRANSFER)
    TransferBreak(transfer);
}

template <class TransferFunction> void CharacterJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Version 2 is the form in which springs are records of their own. Data of version 1 or below
    // still has them inside each limit and takes the conversion branch below.
    transfer.SetVersion(2);
    TransferConnection(transfer, true, true);
    VELKO_CHARACTER_JOINT_AXES(VELKO_FIELD_TRANSFER)
    bool firstForm = false;
    // firstForm can become true only for a safe binary read; every other transfer kind goes on to
    // the current layout. The branch on it is an ordinary if, though, so the first-form code still
    // has to compile for all transfer kinds.
    if constexpr (TransferFunction::IsSafeBinaryRead())
        firstForm = transfer.IsVersionSmallerOrEqual(1);
    if (firstForm)
    {
        // Each call folds one pair. If the low twist limit was stored with spring 20 and the high
        // one with spring 30, m_TwistLimitSpring gets 30, and both limits get a contactDistance of
        // 0.
        TransferFirstFormLimits(transfer, "m_LowTwistLimit", "m_HighTwistLimit", m_LowTwistLimit, m_HighTwistLimit, m_TwistLimitSpring);
        TransferFirstFormLimits(transfer, "m_Swing1Limit", "m_Swing2Limit", m_Swing1Limit, m_Swing2Limit, m_SwingLimitSpring);
    }
    else
    {
        VELKO_CHARACTER_JOINT_LIMITS(VELKO_FIELD_TRANSFER)
    }
    // Read the same way for both versions, since only the limits changed form.
    VELKO_CHARACTER_JOINT_PROJECTION(VELKO_FIELD_TRANSFER)
    TransferBreak(transfer);
}

template <class TransferFunction> void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TransferConnection(transfer, true, true);
    VELKO_CONFIGURABLE_JOINT_AXES(VELKO_FIELD_TRANSFER)
    bool firstForm = false;
    if constexpr (TransferFunction::IsSafeBinaryRead())
        firstForm = transfer.IsVersionSmallerOrEqual(1);
    if (firstForm)
    {
        // The linear limit has no partner, so its spring and damper are copied straight across and
        // no larger value has to be chosen as for the angular pairs.
        SoftJointLimitVelko4 linear;
        transfer.Transfer(linear, "m_LinearLimit");
        m_LinearLimit = linear.Limit();
        m_LinearLimitSpring = SoftJointLimitSpring{linear.spring, linear.damper};
        TransferFirstFormLimits(transfer, "m_LowAngularXLimit", "m_HighAngularXLimit", m_LowAngularXLimit, m_HighAngularXLimit,
                                m_AngularXLimitSpring);
        // Y and Z are separate axes and not two ends of one range, but they share a spring today,
        // so they are folded in the same way: the stiffer spring and the stronger damper then act
        // on both.
        TransferFirstFormLimits(transfer, "m_AngularYLimit", "m_AngularZLimit", m_AngularYLimit, m_AngularZLimit, m_AngularYZLimitSpring);
    }
    else
    {
        VELKO_CONFIGURABLE_JOINT_LIMITS(VELKO_FIELD_TRANSFER)
    }
    // Each JointDrive inside this section sets and checks its own version, so old drives are
    // mended on their own, independently of the joint's firstForm.
    VELKO_CONFIGURABLE_JOINT_DRIVES(VELKO_FIELD_TRANSFER)
    TransferBreak(transfer);
}

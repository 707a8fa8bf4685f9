#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"

// Joints of the kit: a fixed weld, a revolute hinge, a distance range with a
// spring, and the six-axis joint whose axes are each locked, limited or free.
// Each joint holds two frames, one in each actor's frame (the world's when
// an actor is null). Angles are radians; the angular axes measure the
// second frame's rotation relative to the first.
namespace PhysicsKit
{
enum class JointType
{
    Fixed = 0,
    Revolute = 1,
    Distance = 2,
    D6 = 3,
};

enum JointConstraintFlags : uint32_t
{
    kJointProjection = 6,
    kJointCollisionEnabled = 8,
    kJointDisablePreprocessing = 0x200,
};

enum RevoluteJointFlags : uint32_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteDriveEnabled = 2,
    kRevoluteDriveFreeSpin = 4,
};

enum DistanceJointFlags : uint32_t
{
    kDistanceMaxEnabled = 2,
    kDistanceMinEnabled = 4,
    kDistanceSpringEnabled = 8,
};

enum class D6Axis
{
    X = 0,
    Y = 1,
    Z = 2,
    Twist = 3,
    Swing1 = 4,
    Swing2 = 5,
};

enum class D6Motion
{
    Locked = 0,
    Limited = 1,
    Free = 2,
};

enum class D6Drive
{
    X = 0,
    Y = 1,
    Z = 2,
    Swing = 3,
    Twist = 4,
    Slerp = 5,
};

// A limit is soft while its stiffness or damping is above zero.
struct JointLimitParameters
{
    float restitution = 0.0f;
    float bounceThreshold = 0.0f;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float contactDistance = 0.0f;
};

struct JointAngularLimitPair : JointLimitParameters
{
    float upper = 0.0f;
    float lower = 0.0f;
};

struct JointLimitCone : JointLimitParameters
{
    float yAngle = 0.0f;
    float zAngle = 0.0f;
};

struct JointLinearLimit : JointLimitParameters
{
    float value = 0.0f;
};

struct D6JointDrive
{
    float stiffness = 0.0f;
    float damping = 0.0f;
    float forceLimit = 3.4028235e38f;
    uint32_t flags = 0;
};

class Joint
{
public:
    JointType GetType() const { return m_Type; }
    Scene* GetScene() const { return m_Scene; }

    void GetActors(RigidActor*& actor0, RigidActor*& actor1) const;
    void SetActors(RigidActor* actor0, RigidActor* actor1);
    const Pose& GetLocalPose(int index) const { return m_Frames[index & 1]; }
    void SetLocalPose(int index, const Pose& pose);

    // Above either, the joint breaks at the end of a step and is reported.
    void SetBreakForce(float force, float torque);
    void GetBreakForce(float& force, float& torque) const;
    bool IsBroken() const { return m_Broken; }
    void SetConstraintFlag(uint32_t flag, bool value);
    uint32_t GetConstraintFlags() const { return m_ConstraintFlags; }
    void SetMinResponseThreshold(float threshold) { m_MinResponseThreshold = threshold; }
    float GetMinResponseThreshold() const { return m_MinResponseThreshold; }
    // What the joint applied in the last step: the force on the first actor
    // and the torque about the joint point.
    void GetConstraintForce(Vector3f& force, Vector3f& torque) const;

    // Revolute joints: the drive velocity is the first actor's turning
    // relative to the second about the joint's X axis.
    void SetRevoluteJointFlag(uint32_t flag, bool value);
    uint32_t GetRevoluteJointFlags() const { return m_RevoluteFlags; }
    void SetLimit(const JointAngularLimitPair& limit);
    const JointAngularLimitPair& GetLimit() const { return m_Twist; }
    void SetDriveVelocity(float velocity);
    float GetDriveVelocity() const { return m_DriveAngularVelocity.x; }
    void SetDriveForceLimit(float limit);
    float GetDriveForceLimit() const { return m_DriveForceLimit; }

    // Distance joints.
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetStiffness(float stiffness);
    float GetStiffness() const { return m_Stiffness; }
    void SetDamping(float damping);
    float GetDamping() const { return m_Damping; }
    void SetDistanceJointFlags(uint32_t flags);
    uint32_t GetDistanceJointFlags() const { return m_DistanceFlags; }
    // The distance between the two joint points now.
    float GetDistance() const;

    // Six-axis joints.
    void SetMotion(D6Axis axis, D6Motion motion);
    D6Motion GetMotion(D6Axis axis) const { return m_Motion[int(axis)]; }
    void SetLinearLimit(const JointLinearLimit& limit);
    const JointLinearLimit& GetLinearLimit() const { return m_LinearLimit; }
    void SetTwistLimit(const JointAngularLimitPair& limit);
    const JointAngularLimitPair& GetTwistLimit() const { return m_Twist; }
    void SetSwingLimit(const JointLimitCone& limit);
    const JointLimitCone& GetSwingLimit() const { return m_Swing; }
    void SetDrive(D6Drive index, const D6JointDrive& drive);
    const D6JointDrive& GetDrive(D6Drive index) const { return m_Drives[int(index)]; }
    void SetDrivePosition(const Pose& pose);
    const Pose& GetDrivePosition() const { return m_DrivePose; }
    void SetDriveVelocity(const Vector3f& linear, const Vector3f& angular);
    void GetDriveVelocity(Vector3f& linear, Vector3f& angular) const;
    void SetProjectionLinearTolerance(float tolerance) { m_ProjectionLinear = tolerance; }
    float GetProjectionLinearTolerance() const { return m_ProjectionLinear; }
    void SetProjectionAngularTolerance(float tolerance) { m_ProjectionAngular = tolerance; }
    float GetProjectionAngularTolerance() const { return m_ProjectionAngular; }

    void* userData = nullptr;

    struct Impl;
    Impl* GetImpl() const { return m_Impl; }

private:
    friend class Scene;
    friend struct SceneJoints;
    Joint(Scene* scene, JointType type, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1);
    ~Joint();
    void Changed();

    Scene* m_Scene;
    JointType m_Type;
    RigidActor* m_Actors[2];
    Pose m_Frames[2];
    float m_BreakForce = 3.4028235e38f;
    float m_BreakTorque = 3.4028235e38f;
    bool m_Broken = false;
    uint32_t m_ConstraintFlags = 0;
    float m_MinResponseThreshold = 0.0f;
    uint32_t m_RevoluteFlags = 0;
    float m_DriveForceLimit = 3.4028235e38f;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_Stiffness = 0.0f;
    float m_Damping = 0.0f;
    uint32_t m_DistanceFlags = kDistanceMaxEnabled;
    D6Motion m_Motion[6] = {D6Motion::Locked, D6Motion::Locked, D6Motion::Locked,
                            D6Motion::Locked, D6Motion::Locked, D6Motion::Locked};
    JointLinearLimit m_LinearLimit;
    JointAngularLimitPair m_Twist{{}, 1.5707964f, -1.5707964f};
    JointLimitCone m_Swing{{}, 1.5707964f, 1.5707964f};
    D6JointDrive m_Drives[6];
    Pose m_DrivePose;
    Vector3f m_DriveLinearVelocity;
    Vector3f m_DriveAngularVelocity;
    float m_ProjectionLinear = 1e10f;
    float m_ProjectionAngular = 3.1415927f;
    Impl* m_Impl;
};
} // namespace PhysicsKit

#pragma once

#include <vector>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector3.h"

class b2Body;
class b2Joint;
class Collider2D;
class Transform;

// A position and rotation as the write-back and interpolation keep them.
struct Pose2D
{
    Vector3f position;
    Quaternionf rotation;
};

// Makes its game object simulated by the 2D world: one dynamic or kinematic
// body, which the colliders of the object and below put their fixtures on.
class Rigidbody2D : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(Rigidbody2D, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(Rigidbody2D)

    Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    enum Constraints
    {
        kFreezePositionX = 1,
        kFreezePositionY = 2,
        kFreezeRotation = 4,
    };

    void CreateBody();
    void RemoveBody(int kind);
    void UpdateConstraints(bool removeOnly);
    // The body's mass properties by the component's rule: its own mass, the
    // shapes' centre and inertia without triggers.
    void UpdateMassData();

    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetDrag(float linear, float angular);
    void SetGravityScale(float scale);
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetSleepingMode(int mode);
    void SetConstraints(int constraints);
    int GetConstraints() const { return m_Constraints; }
    void SetInterpolation(int mode);
    int GetInterpolation() const { return m_Interpolate; }

    void AddForce(const Vector2f& force, int mode);
    void AddRelativeForce(const Vector2f& force, int mode);
    void AddTorque(float torque, int mode);
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    float GetAngularVelocityDegrees() const;
    bool IsSleeping() const;
    bool IsBodyActive() const;

    void SavePreviousPose();
    void RestoreAngularMotion();
    void ResetNonFinitePose();
    void RebuildAttachedJoints();
    int GetAttachedColliders(std::vector<Collider2D*>& colliders) const;
    void DriveRotationTo(float angle);

    void TransformChanged(int mask);
    void RootMotion(struct AnimatorMoveData& data);

    b2Body* GetBody() const { return m_Body; }
    Transform& GetTransform() const;

    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_IsKinematic = false;
    int32_t m_Constraints = 0;
    uint8_t m_Interpolate = 0;
    uint8_t m_SleepingMode = 1;
    uint8_t m_CollisionDetection = 0;

    // The manager's bookkeeping.
    int m_Bucket = -1;
    Pose2D m_PreviousPose;
    Pose2D m_LastSyncedPose;
    Pose2D m_CurrentPose;
    float m_SavedAngularVelocity = 0.0f;
    bool m_WritingTransform = false;
    // Awake at the last write-back: the step that puts a body to sleep still
    // moves it, and its pose is written once more.
    bool m_AwakeAtWriteBack = false;
    bool m_PreviousPoseValid = false;
    bool m_AngularVelocityOverridden = false;

private:
    void ApplySettings();

    b2Body* m_Body = nullptr;
    b2Joint* m_FreezeJointX = nullptr;
    b2Joint* m_FreezeJointY = nullptr;
};

VELKO_DECLARE_CLASS_CALLBACKS(Rigidbody2D)

template <class TransferFunction> void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // The first form froze rotation or nothing.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            bool fixedAngle = false;
            transfer.Transfer(fixedAngle, "m_FixedAngle");
            m_Constraints = fixedAngle ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
        }
    }
    transfer.Transfer(m_Constraints, "m_Constraints", kMetaFlag0x400000 | kMetaFlag0x1);
}

#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/BaseClasses/Component.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Physics/Collider.h"

class Transform;
namespace PhysicsKit
{
class Vehicle;
struct WheelQueryResult;
} // namespace PhysicsKit

// A simulated body: one dynamic kit actor carrying the shapes of the
// colliders on its game object and below it.
class Rigidbody : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(Rigidbody, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(Rigidbody)

    // First, beside the component's game object: what each step reads of
    // every body, on one cache line rather than spread over two.
private:
    PhysicsKit::RigidActor* m_Actor = nullptr;
    int32_t m_Constraints = 0;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;

public:
    // No interpolation across a teleport; a kinematic body moved by target.
    bool m_SkipInterpolation = true;
    bool m_MovedByTarget = false;

    enum Interpolation
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };

    Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Rigidbody() override;

    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    PhysicsKit::RigidActor* GetActor() const { return m_Actor; }
    // Makes the actor when the body is active and has none (for joints and
    // wheels that need it now).
    void EnsureActor();
    bool IsReleasingActor() const { return m_ReleasingActor; }

    // The vehicle of the wheel colliders that ride on this body.
    PhysicsKit::Vehicle* GetVehicle() const { return m_Vehicle; }
    PhysicsKit::WheelQueryResult* GetWheelQueryResults() const { return m_WheelQueryResults; }
    int32_t GetVehicleIndex() const { return m_VehicleIndex; }
    void SetVehicleIndex(int32_t index) { m_VehicleIndex = index; }
    // Takes the vehicle and its wheels' records (the old records go).
    void SetVehicle(PhysicsKit::Vehicle* vehicle, PhysicsKit::WheelQueryResult* results, int32_t index);
    // The vehicle is gone (its records stay until the next one).
    void ForgetVehicle(PhysicsKit::Vehicle* vehicle);

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);
    // Counts each change of any body's interpolation, so the manager knows
    // when to count its interpolating bodies again.
    static uint32_t GetInterpolationChanges();
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);
    // Bits 4-6 of the constraints.
    void SetFreezeRotation(bool freeze);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);

    // The mass frame. Setting any of these stops it following the shapes.
    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& local);
    Quaternionf GetInertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensor(const Vector3f& inertia);
    bool GetAutoMassDistribution() const { return m_AutoMassDistribution; }
    // Mass and inertia from the shapes (while they follow them), then the
    // freezes.
    void UpdateMassDistribution();
    // Holds frozen position axes at the transform's and stops turning about
    // frozen rotation axes; the step runs it for awake bodies.
    void ApplyConstraints();
    // The actor jumps to the transform's pose.
    void TeleportToTransform();
    // Files the body under its hierarchy depth, for the order of write-back.
    void RegisterInOrderingList();

    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    void AddForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    // In the body's own axes, through its centre of mass.
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    // Teleports: no interpolation across the jump.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // The step wrote the actor's pose into the transform.
    void WriteBackPose();
    void TransformChanged(int mask);
    // Follows an animator's root motion: a moving body takes its velocity
    // (gravity kept by the record's weight), a kinematic one its pose.
    void ApplyRootMotion(struct AnimatorMoveData& motion);
    Transform& GetTransform() const;

    // Interpolation between steps.
    Vector3f m_PreviousPosition;
    Quaternionf m_PreviousRotation;

private:
    static void NoteInterpolationChange();
    void Teleport(const PhysicsKit::Pose& pose, bool rotation);
    PhysicsKit::Pose TargetWith(const PhysicsKit::Pose& pose, bool whole, bool rotation) const;
    void Create();
    void Release();
    void RecreateColliders();
    void ApplyProperties();

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    int32_t m_CollisionDetection = 0;
    // The mode the shapes were built with.
    int32_t m_AppliedCollisionDetection = 0;
    bool m_DetectCollisions = true;
    bool m_AutoMassDistribution = true;
    friend class PhysicsManager;
    int m_OrderingList = -1;
    bool m_ReleasingActor = false;
    PhysicsKit::Vehicle* m_Vehicle = nullptr;
    PhysicsKit::WheelQueryResult* m_WheelQueryResults = nullptr;
    int32_t m_VehicleIndex = -1;
    void UpdateVehicleSprungMasses();
    // The motion and mass frame of the last actor, or given while there is
    // none, for the next one (a new actor's until then).
    struct CarriedState
    {
        bool valid = false;
        Vector3f velocity;
        Vector3f angularVelocity;
        PhysicsKit::Pose massFrame;
        Vector3f inertia = Vector3f(1.0f, 1.0f, 1.0f);
    } m_Carried;
};

VELKO_DECLARE_CLASS_CALLBACKS(Rigidbody)

template <class TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", TransferMetaFlags(0x800));
    transfer.Transfer(m_Drag, "m_Drag", TransferMetaFlags(0x800));
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", TransferMetaFlags(0x800));
    transfer.Transfer(m_UseGravity, "m_UseGravity", TransferMetaFlags(0x800));
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    if constexpr (TransferFunction::IsReading())
        NoteInterpolationChange();
    transfer.Align();
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // The first form froze all rotation or none.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            bool freezeRotation = false;
            transfer.Transfer(freezeRotation, "m_FreezeRotation");
            if (transfer.DidReadLastProperty())
                m_Constraints = freezeRotation ? 112 : 0;
        }
    }
    transfer.Transfer(m_Constraints, "m_Constraints", TransferMetaFlags(0x400001));
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

/*
 * Declares the controller component together with its serialized settings and its runtime state.
 * Settings live in public fields, but the setters also carry a change to the live capsule, by
 * resizing, moving or rebuilding it. The state read by the getters is what the last completed Move
 * left behind, so it doesn't change between moves. Transfer saves the settings only.
 */
#pragma once

#include "Runtime/Simulation/Physics/Collider.h"

// A collider that moves its game object by sweeping an upright capsule
// through the scene: it climbs steps and walkable slopes, slides along
// walls and reports what it touched.
class CharacterController : public Collider
{
    VELKO_DECLARE_OBJECT_CLASS(CharacterController, Collider)
    VELKO_DECLARE_OBJECT_SERIALIZE(CharacterController)

    enum CollisionFlags
    {
        kCollidedNone = 0,
        kCollidedSides = 1,
        kCollidedAbove = 2,
        kCollidedBelow = 4,
    };

    CharacterController(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CharacterController() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void SetIsTrigger(bool trigger) override;
    void Cleanup() override;
    void TransformChanged(int mask) override;

    int Move(const Vector3f& motion);
    static void InitializeClass();
    void SmartReset() override;
    void GetBounds(Vector3f& center, Vector3f& extents) const override;
    // Moves by an animator's root motion, with gravity gathered by the
    // record's weight, and takes its rotation.
    void ApplyRootMotion(struct AnimatorMoveData& motion);
    float GetRootMotionFallSpeed() const { return m_RootMotionFallSpeed; }
    // Tells whether the last completed move touched something below; a controller that hasn't
    // moved yet reports false.
    bool IsGrounded() const { return (m_CollisionFlags & kCollidedBelow) != 0; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int GetCollisionFlags() const { return m_CollisionFlags; }
    PhysicsKit::CapsuleController* GetKitController() const { return m_Controller; }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    // True when nothing is wrong; reports each problem it finds.
    bool ValidateSettings() const;

    // The initialisers here are the same values that Reset restores.
    float m_MinMoveDistance = 0.001f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center;

protected:
    PhysicsKit::Geometry ScaledGeometry() const override;
    void Create() override;

private:
    Vector3f ControllerPosition() const;

    // Null whenever no kit capsule exists, and for a moment while Move writes the transform.
    PhysicsKit::CapsuleController* m_Controller = nullptr;
    bool m_DetectCollisions = true;
    Vector3f m_Velocity;
    // Vertical speed gathered by root motion, negative while falling; plain calls to Move don't
    // add to it.
    float m_RootMotionFallSpeed = 0.0f;
    int32_t m_CollisionFlags = 0;
    // Simulated time of the last Move, where 0 stands for none yet.
    double m_LastMoveTime = 0.0;
};

VELKO_DECLARE_CLASS_CALLBACKS(CharacterController)

template <class TransferFunction> void CharacterController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", TransferMetaFlags(2048));
    transfer.Transfer(m_Radius, "m_Radius", TransferMetaFlags(2048));
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", TransferMetaFlags(2048));
    transfer.Transfer(m_StepOffset, "m_StepOffset", TransferMetaFlags(2048));
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", TransferMetaFlags(2048));
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Data of version 1 may hold steeper limits, which are lowered on load: a stored 60
        // becomes 45, while 60 saved as version 2 stays. Other transfer kinds don't compile this
        // step in.
        if (transfer.IsVersionSmallerOrEqual(1) && m_SlopeLimit > 45.0f)
            m_SlopeLimit = 45.0f;
    }
}

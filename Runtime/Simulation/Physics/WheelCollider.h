#pragma once

#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/Joints.h"

namespace PhysicsKit
{
class Vehicle;
}

// A tire's grip against its slip: rising to the extremum, easing to the
// asymptote, flat after it; the stiffness scales the force.
struct WheelFrictionCurve
{
    float extremumSlip = 1.0f;
    float extremumValue = 20000.0f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 10000.0f;
    float stiffness = 1.0f;

    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "m_ExtremumSlip", kMetaFlag0x800);
        transfer.Transfer(extremumValue, "m_ExtremumValue", kMetaFlag0x800);
        transfer.Transfer(asymptoteSlip, "m_AsymptoteSlip", kMetaFlag0x800);
        transfer.Transfer(asymptoteValue, "m_AsymptoteValue", kMetaFlag0x800);
        transfer.Transfer(stiffness, "m_Stiffness", kMetaFlag0x800);
    }
};

// A collider with no shape of its own: one wheel of the vehicle that the
// nearest Rigidbody on its game object or above it carries.
class WheelCollider : public Collider
{
    VELKO_DECLARE_OBJECT_CLASS(WheelCollider, Collider)
    VELKO_DECLARE_OBJECT_SERIALIZE(WheelCollider)

    WheelCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~WheelCollider() override;
    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    void Deactivate(DeactivateOperation operation) override;
    bool SupportsMaterial() const override { return false; }
    void Cleanup() override;
    void TransformChanged(int mask) override;

    Rigidbody* GetAttachedRigidbody() const { return m_AttachedRigidbody; }
    int GetWheelIndex() const { return m_WheelIndex; }
    // Joins the vehicle of the nearest Rigidbody other than the excluded one.
    void CreateWheel(Rigidbody* excluded);
    int CreateIfNeeded();
    void ReattachWheel(Rigidbody* excluded);
    void UpdateWheelLayer();

    void SetCenter(const Vector3f& center);
    void SetRadius(float radius);
    void SetSuspensionSpring(const JointSpring& spring);
    void SetSuspensionDistance(float distance);
    void SetForceAppPointDistance(float distance);
    void SetMass(float mass);
    void SetWheelDampingRate(float rate);
    void SetForwardFriction(const WheelFrictionCurve& curve);
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    // Recomputes every enabled wheel's offsets and shares of the body's mass.
    static void UpdateSprungMasses(Rigidbody& body, PhysicsKit::Vehicle& vehicle, float totalMass);
    // The tire model the kit calls for each wheel in contact; the data is the
    // wheel's two curves, forward first.
    static void TireForceModel(const void* curves, float longSlip, float latSlip, float radius, float load, float& wheelTorque,
                               float& longForce, float& latForce, float& alignMoment);
    // The grip of one curve at a slip's size.
    static float CurveValue(const WheelFrictionCurve& curve, float slip);

    Vector3f m_Center;
    float m_Radius = 0.5f;
    JointSpring m_SuspensionSpring{0.0f, 0.0f, 0.0f};
    float m_SuspensionDistance = 0.3f;
    float m_ForceAppPointDistance = 0.0f;
    float m_Mass = 20.0f;
    float m_WheelDampingRate = 0.25f;
    WheelFrictionCurve m_ForwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve m_SidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

protected:
    void Create() override;
    PhysicsKit::Geometry ScaledGeometry() const override { return PhysicsKit::Geometry(); }

private:
    Rigidbody* FindWheelRigidbody(Rigidbody* excluded) const;
    void AddWheel(Rigidbody& body);
    void SetupWheel(Rigidbody& body, uint32_t slot);
    // R, D and P: radius, travel and force point at the transform's scale.
    float Scaled(float value) const;
    void WriteOffsets(PhysicsKit::Vehicle& vehicle, Rigidbody& body, Vector3f& centre);
    void WriteSuspensionTravel(PhysicsKit::Vehicle& vehicle);
    void WriteWheelInertia(PhysicsKit::Vehicle& vehicle);
    // The vehicle and slot when the wheel is in one whose body has an actor.
    PhysicsKit::Vehicle* LiveVehicle() const;
    void WakeVehicle();

    Rigidbody* m_AttachedRigidbody = nullptr;
    int32_t m_WheelIndex = -1;
};

VELKO_DECLARE_CLASS_CALLBACKS(WheelCollider)

template <class TransferFunction> void WheelCollider::Transfer(TransferFunction& transfer)
{
    // The collider's material and trigger flag are not the wheel's.
    Component::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center", kCompoundValueMetaFlag);
    transfer.Transfer(m_Radius, "m_Radius", kMetaFlag0x800);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", kMetaFlag0x800);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", kMetaFlag0x800);
    transfer.Transfer(m_ForceAppPointDistance, "m_ForceAppPointDistance", kMetaFlag0x800);
    transfer.Transfer(m_Mass, "m_Mass", kMetaFlag0x800);
    transfer.Transfer(m_WheelDampingRate, "m_WheelDampingRate", kMetaFlag0x800);
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(0x101));
    transfer.Align();
}

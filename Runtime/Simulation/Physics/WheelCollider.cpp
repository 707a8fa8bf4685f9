/*
 * Turns each collider into one wheel slot of a vehicle owned by the nearest usable Rigidbody above
 * it. CreateWheel finds the body and takes a disabled slot, or has AddWheel build a vehicle one
 * wheel larger; SetupWheel then fills the slot, and Cleanup gives it up. While the wheel is in a
 * vehicle, the setters store a member and pass the change on to the slot, scaled by the transform.
 * The vehicle holds a pointer to the friction curves instead, and TireForceModel reads them
 * through it. Offsets come before sprung masses, which are worked out from the wheel centres.
 */
#include "Runtime/Simulation/Physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKitVehicle.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Physics/PhysicsFilter.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Simulation/Physics/VehicleRegistry.h"

namespace
{
// Sizes the stack arrays of UpdateSprungMasses and limits AddWheel. The error text there spells
// out the same number.
const uint32_t kMaxWheelsPerVehicle = 20;

void WheelLayersChangedHandler(Component* receiver, int, MessageData&)
{
    static_cast<WheelCollider*>(receiver)->UpdateWheelLayer();
}

void WheelRecreateHandler(Component* receiver, int, MessageData&)
{
    // A wheel already in a vehicle gives up its slot first, inside CreateWheel.
    static_cast<WheelCollider*>(receiver)->CreateWheel(nullptr);
}

void WheelTransformChangedHandler(Component* receiver, int, MessageData& data)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The manager can switch these messages off; without a manager they still go through.
    if (manager != nullptr && !manager->GetColliderTransformMessagesEnabled())
        return;
    static_cast<WheelCollider*>(receiver)->TransformChanged(data.GetInt());
}

// Zero counts as positive, so the result is 1 or -1 and can be used as a plain factor.
float WheelSign(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}
} // namespace

WheelCollider::WheelCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

WheelCollider::~WheelCollider() = default;

void WheelCollider::InitializeClass()
{
    RegisterMessageHandler(ClassID::WheelCollider, kOnLayersChanged, &WheelLayersChangedHandler, 0);
    RegisterMessageHandler(ClassID::WheelCollider, kForceRecreateCollider, &WheelRecreateHandler, 0);
    RegisterMessageHandler(ClassID::WheelCollider, kOnTransformChanged, &WheelTransformChangedHandler, kMessageParameterInt);
}

void WheelCollider::CleanupBeforeDestroy()
{
    Cleanup();
    Super::CleanupBeforeDestroy();
}

// A load changes the members directly, so a wheel already in a vehicle passes them through the
// setters again. The friction curves need no such call, as the vehicle reads them in place.
void WheelCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_WheelIndex != -1)
    {
        // Rewrites the wheel's data in the vehicle.
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionSpring(m_SuspensionSpring);
        SetSuspensionDistance(m_SuspensionDistance);
        SetForceAppPointDistance(m_ForceAppPointDistance);
        SetMass(m_Mass);
        SetWheelDampingRate(m_WheelDampingRate);
    }
    Super::AwakeAfterLoad(mode);
}

void WheelCollider::CheckConsistency()
{
    Component::CheckConsistency();
    // The target splits the travel into compression and droop. Outside 0 to 1 one of the two would
    // turn negative.
    m_SuspensionSpring.targetPosition = std::clamp(m_SuspensionSpring.targetPosition, 0.0f, 1.0f);
}

// Writes the members only and touches no vehicle. SmartReset sets the same values through the
// setters, so the two lists must be kept equal.
void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f();
    m_Radius = 0.5f;
    m_SuspensionSpring = JointSpring{35000.0f, 4500.0f, 0.5f};
    m_SuspensionDistance = 0.3f;
    m_ForceAppPointDistance = 0.0f;
    m_Mass = 20.0f;
    m_WheelDampingRate = 0.25f;
    m_ForwardFriction = WheelFrictionCurve{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    m_SidewaysFriction = WheelFrictionCurve{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
}

void WheelCollider::SmartReset()
{
    SetRadius(0.5f);
    SetSuspensionSpring(JointSpring{35000.0f, 4500.0f, 0.5f});
    SetSuspensionDistance(0.3f);
    SetForceAppPointDistance(0.0f);
    SetMass(20.0f);
    SetWheelDampingRate(0.25f);
    SetForwardFriction(WheelFrictionCurve{0.4f, 1.0f, 0.8f, 0.5f, 1.0f});
    SetSidewaysFriction(WheelFrictionCurve{0.2f, 1.0f, 0.5f, 0.75f, 1.0f});
}

// Gives up the slot, so an inactive wheel no longer takes part in its vehicle.
void WheelCollider::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

// Uses the size of the world x scale, whatever the other axes are: 0.5 at a scale of -2 gives 1.
// The floor turns a zero length into 1e-5, so a radius or travel written from it stays above zero.
float WheelCollider::Scaled(float value) const
{
    float scale = std::fabs(GetTransform().GetWorldScaleLossy().x);
    return std::max(std::fabs(value * scale), 1e-5f);
}

// Null tells the setters to store their value and leave the kit alone. It also comes back null
// when the body has an actor but no vehicle.
PhysicsKit::Vehicle* WheelCollider::LiveVehicle() const
{
    if (m_WheelIndex == -1 || m_AttachedRigidbody == nullptr || m_AttachedRigidbody->GetActor() == nullptr)
        return nullptr;
    return m_AttachedRigidbody->GetVehicle();
}

void WheelCollider::WakeVehicle()
{
    if (m_AttachedRigidbody != nullptr && m_AttachedRigidbody->GetActor() != nullptr)
        m_AttachedRigidbody->GetActor()->WakeUp();
}

// Where the wheel sits: its attachment point in the body's mass frame, the
// centre a share of the travel below it, and the force point on the travel.
void WheelCollider::WriteOffsets(PhysicsKit::Vehicle& vehicle, Rigidbody& body, Vector3f& centre)
{
    const Vector3f travel = vehicle.GetSuspTravelDirection(uint32_t(m_WheelIndex));
    Vector3f world = GetTransform().TransformPoint(m_Center);
    // Subtracting the centre of mass makes it the origin of the offsets, which UpdateSprungMasses
    // relies on.
    Vector3f attachment = body.GetTransform().InverseTransformPoint(world) - body.GetCenterOfMass();
    float target = m_SuspensionSpring.targetPosition;
    // With travel 0.3 and target 0.5 at scale 1, the centre sits 0.15 along the travel direction
    // from the attachment. A target of 1 leaves it at the attachment.
    centre = attachment + travel * ((1.0f - target) * Scaled(m_SuspensionDistance));
    // Measured from the wheel centre: radius 0.5 and distance 0.1 put the forces 0.4 further along
    // the travel. A distance near zero puts them at the foot of the wheel.
    Vector3f forcePoint = centre + travel * (Scaled(m_Radius) - Scaled(m_ForceAppPointDistance));
    vehicle.SetWheelCentreOffset(uint32_t(m_WheelIndex), centre);
    vehicle.SetSuspForceAppPointOffset(uint32_t(m_WheelIndex), forcePoint);
    vehicle.SetTireForceAppPointOffset(uint32_t(m_WheelIndex), forcePoint);
}

void WheelCollider::WriteSuspensionTravel(PhysicsKit::Vehicle& vehicle)
{
    // Read, changed and written back, so that spring strength, damping and sprung mass survive.
    PhysicsKit::VehicleSuspensionData suspension = vehicle.GetSuspensionData(uint32_t(m_WheelIndex));
    float d = Scaled(m_SuspensionDistance);
    // The two shares add up to the whole travel: 0.3 with target 0.25 gives 0.225 of compression
    // and 0.075 of droop.
    suspension.maxCompression = d * (1.0f - m_SuspensionSpring.targetPosition);
    suspension.maxDroop = d * m_SuspensionSpring.targetPosition;
    vehicle.SetSuspensionData(uint32_t(m_WheelIndex), suspension);
}

void WheelCollider::WriteWheelInertia(PhysicsKit::Vehicle& vehicle)
{
    PhysicsKit::VehicleWheelData wheel = vehicle.GetWheelData(uint32_t(m_WheelIndex));
    float r = Scaled(m_Radius);
    wheel.radius = r;
    // The inertia of a solid cylinder about its axle: mass 20 and radius 0.5 give 2.5. It follows
    // from mass and radius, so a change of either must redo it.
    wheel.momentOfInertia = 0.5f * wheel.mass * r * r;
    vehicle.SetWheelData(uint32_t(m_WheelIndex), wheel);
}

void WheelCollider::UpdateSprungMasses(Rigidbody& body, PhysicsKit::Vehicle& vehicle, float totalMass)
{
    // The enabled wheels are packed to the front of the arrays, and slots maps a packed entry back
    // to its place in the vehicle. With slot 1 of three disabled, slots holds 0 and 2.
    Vector3f centres[kMaxWheelsPerVehicle];
    uint32_t slots[kMaxWheelsPerVehicle];
    uint32_t count = 0;
    for (uint32_t i = 0; i < vehicle.GetWheelCount() && count < kMaxWheelsPerVehicle; ++i)
    {
        if (vehicle.IsWheelDisabled(i))
            continue;
        WheelCollider* wheel = static_cast<WheelCollider*>(vehicle.GetUserData(i));
        if (wheel == nullptr)
            continue;
        // Each wheel writes through its own m_WheelIndex, which therefore has to match the slot
        // that holds its pointer.
        wheel->WriteOffsets(vehicle, body, centres[count]);
        slots[count++] = i;
    }
    if (count == 0)
        return;
    float masses[kMaxWheelsPerVehicle];
    // The centres are relative to the centre of mass, so the origin is passed for it.
    PhysicsKit::VehicleComputeSprungMasses(count, centres, Vector3f(), totalMass, 1, masses);
    bool negative = false;
    for (uint32_t k = 0; k < count; ++k)
        negative = negative || masses[k] < 0.0f;
    for (uint32_t k = 0; k < count; ++k)
    {
        PhysicsKit::VehicleSuspensionData suspension = vehicle.GetSuspensionData(slots[k]);
        // One negative share discards the whole solution and splits the mass evenly: 1200 over
        // four wheels gives 300 each. The floor keeps a share above zero.
        suspension.sprungMass = std::max(negative ? totalMass / float(count) : masses[k], 1e-5f);
        vehicle.SetSuspensionData(slots[k], suspension);
    }
}

// Works on the size of the slip and leaves the sign to the caller. Neither division can meet a
// zero: the first branch needs an extremum slip above 0, the second an asymptote slip beyond the
// extremum.
float WheelCollider::CurveValue(const WheelFrictionCurve& curve, float slip)
{
    float x = std::fabs(slip);
    float e = curve.extremumSlip, a = curve.asymptoteSlip;
    if (x < e)
    {
        float t = x / e;
        // The cubic reaches 1 with zero slope at t = 1, so the curve meets the next piece without
        // a kink. Slip 0.2 against an extremum at 0.4 gives t = 0.5 and 0.625 of the peak.
        return curve.extremumValue * (t + t * t - t * t * t);
    }
    if (x < a)
    {
        float t = (x - e) / (a - e);
        float v = curve.extremumValue;
        // A smoothstep, flat at both ends. From 1 at slip 0.4 to 0.5 at slip 0.8, a slip of 0.6
        // gives 0.75.
        return v + (3.0f * t * t - 2.0f * t * t * t) * (curve.asymptoteValue - v);
    }
    return curve.asymptoteValue;
}

void WheelCollider::TireForceModel(const void* data, float longSlip, float latSlip, float radius, float load, float& wheelTorque,
                                   float& longForce, float& latForce, float& alignMoment)
{
    // The pointer is the address of m_ForwardFriction, so m_SidewaysFriction must stay declared
    // directly after it.
    const WheelFrictionCurve* curves = static_cast<const WheelFrictionCurve*>(data);
    const WheelFrictionCurve& forward = curves[0];
    const WheelFrictionCurve& sideways = curves[1];
    float longValue = CurveValue(forward, longSlip) * WheelSign(longSlip);
    // The minus sign makes the sideways force oppose the sideways slip.
    float latValue = -(CurveValue(sideways, latSlip) * WheelSign(latSlip));
    float longitudinal = longValue * load;
    float lateral = latValue * load;
    // The two grips share one ellipse.
    float a = forward.extremumValue != 0.0f ? longValue / forward.extremumValue : 0.0f;
    // Each grip is taken as a share of its own peak. A peak of zero counts as no share, which
    // avoids the division.
    float b = sideways.extremumValue != 0.0f ? latValue / sideways.extremumValue : 0.0f;
    float ellipse = a * a + b * b;
    if (ellipse > 1.0f)
    {
        // Both tires' shares at their peak give 1 + 1 = 2, so each force is divided by 1.414. The
        // direction of the combined force is kept, relative to the two peaks.
        float root = std::sqrt(ellipse);
        longitudinal /= root;
        lateral /= root;
    }
    // Stiffness is applied after the limit, so it scales the final force and does not alter how
    // the two grips are shared.
    longForce = longitudinal * forward.stiffness;
    latForce = lateral * sideways.stiffness;
    // The road's push on the tire turns back on the wheel with the radius as its arm.
    wheelTorque = -(longForce * radius);
    alignMoment = 0.0f;
}

// Starts at the wheel's own game object and climbs to the root. A body that is giving up its actor
// is passed over, as is the excluded one, so a wheel can move to a body further up.
Rigidbody* WheelCollider::FindWheelRigidbody(Rigidbody* excluded) const
{
    for (Transform* t = &GetTransform(); t != nullptr; t = t->GetParent())
    {
        GameObject* gameObject = t->GetGameObjectPtr();
        Rigidbody* body = gameObject != nullptr ? static_cast<Rigidbody*>(gameObject->QueryComponentExact(ClassID::Rigidbody)) : nullptr;
        if (body != nullptr && body != excluded && !body->IsReleasingActor())
            return body;
    }
    return nullptr;
}

void WheelCollider::Create()
{
    CreateWheel(nullptr);
}

// Returns -1 when the wheel is inactive, disabled or could not join a vehicle.
int WheelCollider::CreateIfNeeded()
{
    if (m_WheelIndex == -1 && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy() && m_Enabled)
        CreateWheel(nullptr);
    return m_WheelIndex;
}

// An inactive or disabled wheel is left as it is.
void WheelCollider::ReattachWheel(Rigidbody* excluded)
{
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy() && m_Enabled)
        CreateWheel(excluded);
}

// Leaves the present vehicle first, so a failure further on ends with index -1 and no slot held.
void WheelCollider::CreateWheel(Rigidbody* excluded)
{
    if (m_WheelIndex != -1)
        Cleanup();
    Rigidbody* body = FindWheelRigidbody(excluded);
    if (body == nullptr)
    {
        ErrorStringObject("WheelCollider requires an attached Rigidbody to function.", GetInstanceID());
        return;
    }
    // The actor has to exist before the vehicle, which is set up on it.
    body->EnsureActor();
    m_AttachedRigidbody = body;
    if (body->GetActor() == nullptr)
    {
        ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
        return;
    }
    // A slot freed by an earlier Cleanup is taken before the vehicle is rebuilt at a larger size.
    PhysicsKit::Vehicle* vehicle = body->GetVehicle();
    if (vehicle != nullptr)
        for (uint32_t i = 0; i < vehicle->GetWheelCount(); ++i)
            if (vehicle->IsWheelDisabled(i))
            {
                SetupWheel(*body, i);
                return;
            }
    AddWheel(*body);
}

// The wheel count is fixed when a vehicle is allocated, so one more wheel means a new vehicle and
// a copy of the old one's wheels. The old vehicle must stay alive until its spin and shader data
// have been copied.
void WheelCollider::AddWheel(Rigidbody& body)
{
    PhysicsKit::Vehicle* old = body.GetVehicle();
    uint32_t n = old != nullptr ? old->GetWheelCount() : 0;
    if (n == kMaxWheelsPerVehicle)
    {
        ErrorStringObject("Could not create wheel collider.  Maximum number of wheels per actor is 20.", GetInstanceID());
        return;
    }
    PhysicsKit::Vehicle* vehicle = PhysicsKit::Vehicle::Allocate(n + 1);
    PhysicsKit::WheelQueryResult* results = new PhysicsKit::WheelQueryResult[n + 1];
    if (PhysicsKit::WheelQueryResult* oldResults = body.GetWheelQueryResults())
        std::copy(oldResults, oldResults + n, results);
    // Read before SetVehicle replaces it, as the old vehicle is unregistered by this index at the
    // end.
    int32_t oldIndex = body.GetVehicleIndex();
    uint32_t index = VehicleRegistry::RegisterVehicle(vehicle, results, n + 1);
    // Must come before SetupWheel, which takes both the vehicle and its index from the body.
    body.SetVehicle(vehicle, results, int32_t(index));
    m_WheelIndex = int32_t(n);

    vehicle->SetMinLongSlipDenominator(4.0f);
    for (uint32_t i = 0; i < n; ++i)
    {
        vehicle->CopyWheel(*old, i, i);
        vehicle->SetUserData(i, old->GetUserData(i));
        PhysicsKit::FilterData filter = old->GetSceneQueryFilterData(i);
        // The copied filter still has the old vehicle's tag in its upper half. The lower half is
        // kept.
        filter.word2 = (filter.word2 & 0xFFFFu) | ((index + 1) << 16);
        vehicle->SetSceneQueryFilterData(i, filter);
    }
    SetupWheel(body, n);
    vehicle->Setup(body.GetActor());
    vehicle->SetToRestState();
    // Spin and angle are restored after the rest state is set, so that it cannot overwrite them.
    // With no old vehicle n is 0 and the loop does not run.
    for (uint32_t i = 0; i < n; ++i)
    {
        vehicle->SetWheelRotationSpeed(i, old->GetWheelRotationSpeed(i));
        vehicle->SetWheelRotationAngle(i, old->GetWheelRotationAngle(i));
        vehicle->SetTireForceShaderData(i, old->GetTireForceShaderData(i));
    }
    vehicle->SetTireForceShaderData(n, &m_ForwardFriction);
    vehicle->SetTireForceShader(&WheelCollider::TireForceModel);
    if (old != nullptr)
    {
        // The new vehicle was appended last, so this normally moves it into the old index: with
        // old at 1 and new at 3, new ends up at 1.
        VehicleRegistry::UnregisterVehicle(old, uint32_t(oldIndex));
        PhysicsKit::Vehicle::Free(old);
        // The vehicle that moved into the old index may have been this one.
        if (VehicleRegistry::GetVehicle(uint32_t(oldIndex)) == vehicle)
            body.SetVehicleIndex(oldIndex);
    }
}

// Fills a fresh or reused slot from the members. The body must already hold the vehicle and its
// index.
void WheelCollider::SetupWheel(Rigidbody& body, uint32_t slot)
{
    PhysicsKit::Vehicle& vehicle = *body.GetVehicle();
    vehicle.EnableWheel(slot);
    vehicle.SetSubStepCount(5.0f, 5, 1);
    // Set early, because WriteOffsets below addresses the slot through it.
    m_WheelIndex = int32_t(slot);

    PhysicsKit::VehicleSuspensionData suspension;
    suspension.springStrength = m_SuspensionSpring.spring;
    suspension.springDamperRate = m_SuspensionSpring.damper;
    float d = Scaled(m_SuspensionDistance);
    suspension.maxCompression = d * (1.0f - m_SuspensionSpring.targetPosition);
    suspension.maxDroop = d * m_SuspensionSpring.targetPosition;
    // A first value only; UpdateSprungMasses replaces it below with this wheel's share.
    suspension.sprungMass = body.GetMass();
    vehicle.SetSuspensionData(slot, suspension);

    PhysicsKit::VehicleWheelData wheel;
    wheel.radius = Scaled(m_Radius);
    wheel.width = 0.1f;
    wheel.mass = std::max(m_Mass, 1e-5f);
    wheel.momentOfInertia = 0.5f * wheel.mass * wheel.radius * wheel.radius;
    wheel.dampingRate = 0.25f;
    wheel.maxBrakeTorque = 1500.0f;
    vehicle.SetWheelData(slot, wheel);

    PhysicsKit::VehicleTireData tire;
    tire.latStiffX = 2.0f;
    tire.latStiffY = 17.90493f;
    tire.longitudinalStiffnessPerUnitGravity = 1000.0f;
    tire.camberStiffnessPerUnitGravity = 5.729578f;
    vehicle.SetTireData(slot, tire);

    // WriteOffsets reads this direction back, so it has to be written first.
    vehicle.SetSuspTravelDirection(slot, Vector3f(0.0f, -1.0f, 0.0f));
    Vector3f centre;
    WriteOffsets(vehicle, body, centre);
    vehicle.SetUserData(slot, this);
    vehicle.SetWheelShapeMapping(slot, 255);
    PhysicsKit::FilterData filter;
    // WheelRaycastPreFilter reads the layer from word 0, the collider from its words and the
    // vehicle tag from the upper half of word 2.
    filter.word0 = uint32_t(GetGameObject().GetLayer());
    PhysicsFilter::SetColliderWords(filter, this);
    filter.word2 = uint32_t(body.GetVehicleIndex() + 1) << 16;
    vehicle.SetSceneQueryFilterData(slot, filter);

    // A further wheel changes the share of the others too. This one is counted because it is
    // enabled and has its user data by now.
    UpdateSprungMasses(body, vehicle, body.GetMass());
    vehicle.SetTireForceShaderData(slot, &m_ForwardFriction);
    vehicle.SetTireForceShader(&WheelCollider::TireForceModel);
}

// Can be called repeatedly: once the index is -1, the vehicle is left alone.
void WheelCollider::Cleanup()
{
    Rigidbody* body = m_AttachedRigidbody;
    if (m_WheelIndex != -1 && body != nullptr && body->GetVehicle() != nullptr)
    {
        PhysicsKit::Vehicle* vehicle = body->GetVehicle();
        vehicle->SetUserData(uint32_t(m_WheelIndex), nullptr);
        // The slot stays in the vehicle, disabled, for a later CreateWheel to reuse.
        vehicle->DisableWheel(uint32_t(m_WheelIndex));
        bool allDisabled = true;
        for (uint32_t i = 0; i < vehicle->GetWheelCount(); ++i)
            allDisabled = allDisabled && vehicle->IsWheelDisabled(i);
        if (allDisabled)
        {
            // The last wheel to leave takes the vehicle with it. Unregistering comes before
            // freeing, as it still reads the vehicle's wheel count.
            VehicleRegistry::UnregisterVehicle(vehicle, uint32_t(body->GetVehicleIndex()));
            PhysicsKit::Vehicle::Free(vehicle);
            body->ForgetVehicle(vehicle);
        }
    }
    m_WheelIndex = -1;
    m_AttachedRigidbody = nullptr;
}

void WheelCollider::TransformChanged(int mask)
{
    // With this bit the wheel may belong to another body, so the search is run again and the wheel
    // moves only if the answer differs. The other bits are then not looked at.
    if (mask & 0x20)
    {
        if (FindWheelRigidbody(nullptr) != m_AttachedRigidbody)
            ReattachWheel(nullptr);
        return;
    }
    if (m_WheelIndex == -1 || m_AttachedRigidbody == nullptr || m_AttachedRigidbody->GetVehicle() == nullptr)
        return;
    PhysicsKit::Vehicle& vehicle = *m_AttachedRigidbody->GetVehicle();
    Vector3f centre;
    WriteOffsets(vehicle, *m_AttachedRigidbody, centre);
    // Moving one wheel shifts how the body's mass is spread, so all enabled wheels get new shares.
    UpdateSprungMasses(*m_AttachedRigidbody, vehicle, m_AttachedRigidbody->GetMass());
    // Radius, inertia and travel depend on the transform's scale and are redone for this bit
    // alone.
    if (mask & 8)
    {
        WriteWheelInertia(vehicle);
        WriteSuspensionTravel(vehicle);
    }
    WakeVehicle();
}

void WheelCollider::UpdateWheelLayer()
{
    PhysicsKit::Vehicle* vehicle = LiveVehicle();
    if (vehicle == nullptr)
        return;
    PhysicsKit::FilterData filter = vehicle->GetSceneQueryFilterData(uint32_t(m_WheelIndex));
    // Only the layer changes. The collider words and the vehicle tag are kept for the ray filter.
    filter.word0 = uint32_t(GetGameObject().GetLayer());
    vehicle->SetSceneQueryFilterData(uint32_t(m_WheelIndex), filter);
}

// Each setter rewrites the wheel's kit data even when the value is the
// stored one: a load that changed the members relies on it.
void WheelCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (LiveVehicle() != nullptr)
    {
        // The mask 3 contains neither 0x20 nor 8, so offsets and sprung masses are redone while
        // radius and travel stay.
        TransformChanged(3);
        WakeVehicle();
    }
}

void WheelCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (PhysicsKit::Vehicle* vehicle = LiveVehicle())
    {
        Vector3f centre;
        // The radius also enters the force point, so the offsets change along with the inertia.
        WriteOffsets(*vehicle, *m_AttachedRigidbody, centre);
        WriteWheelInertia(*vehicle);
        WakeVehicle();
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    if (PhysicsKit::Vehicle* vehicle = LiveVehicle())
    {
        Vector3f centre;
        // The spring's target position moves the wheel centre, so the offsets are redone too.
        WriteOffsets(*vehicle, *m_AttachedRigidbody, centre);
        PhysicsKit::VehicleSuspensionData suspension = vehicle->GetSuspensionData(uint32_t(m_WheelIndex));
        suspension.springStrength = spring.spring;
        suspension.springDamperRate = spring.damper;
        vehicle->SetSuspensionData(uint32_t(m_WheelIndex), suspension);
        // Reads the suspension data back, so it keeps the strength and damping only because they
        // were written just above.
        WriteSuspensionTravel(*vehicle);
        WakeVehicle();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    m_SuspensionDistance = distance;
    if (PhysicsKit::Vehicle* vehicle = LiveVehicle())
    {
        Vector3f centre;
        // The rest position is a share of the travel, so a new distance moves the centre as well
        // as the limits.
        WriteOffsets(*vehicle, *m_AttachedRigidbody, centre);
        WriteSuspensionTravel(*vehicle);
        WakeVehicle();
    }
}

void WheelCollider::SetForceAppPointDistance(float distance)
{
    m_ForceAppPointDistance = distance;
    if (PhysicsKit::Vehicle* vehicle = LiveVehicle())
    {
        Vector3f centre;
        WriteOffsets(*vehicle, *m_AttachedRigidbody, centre);
        WakeVehicle();
    }
}

void WheelCollider::SetMass(float mass)
{
    // The floor holds for the stored member too: a mass of 0 is kept as 1e-5.
    m_Mass = std::max(mass, 1e-5f);
    if (PhysicsKit::Vehicle* vehicle = LiveVehicle())
    {
        PhysicsKit::VehicleWheelData wheel = vehicle->GetWheelData(uint32_t(m_WheelIndex));
        wheel.mass = m_Mass;
        // Mass 40 at a scaled radius of 0.5 gives 5, twice the inertia of mass 20.
        wheel.momentOfInertia = 0.5f * m_Mass * Scaled(m_Radius) * Scaled(m_Radius);
        vehicle->SetWheelData(uint32_t(m_WheelIndex), wheel);
        WakeVehicle();
    }
}

void WheelCollider::SetWheelDampingRate(float rate)
{
    // Rates below 0.001 are raised to it, in the member as well as in the vehicle.
    m_WheelDampingRate = std::max(rate, 0.001f);
    if (PhysicsKit::Vehicle* vehicle = LiveVehicle())
    {
        PhysicsKit::VehicleWheelData wheel = vehicle->GetWheelData(uint32_t(m_WheelIndex));
        wheel.dampingRate = m_WheelDampingRate;
        vehicle->SetWheelData(uint32_t(m_WheelIndex), wheel);
        WakeVehicle();
    }
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    // The vehicle points at this member, so storing the curve is enough for the next tire force;
    // only the waking is left to do.
    m_ForwardFriction = curve;
    WakeVehicle();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    // Reached through the same pointer as the forward curve, as the entry after it.
    m_SidewaysFriction = curve;
    WakeVehicle();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(WheelCollider, &WheelCollider::InitializeClass, nullptr, nullptr)

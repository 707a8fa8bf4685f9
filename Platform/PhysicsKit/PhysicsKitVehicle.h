#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

// Wheeled vehicles of the kit: a dynamic actor carried by wheels on
// suspensions. Each step the wheels cast their suspension rays, and the
// update turns spring, damper and tire forces into impulses on the actor and
// spins the wheels under drive, brake and tire torques. Wheel offsets are
// in the actor's centre-of-mass frame.
namespace PhysicsKit
{
struct VehicleSuspensionData
{
    float springStrength = 0.0f;
    float springDamperRate = 0.0f;
    float maxCompression = 0.3f;
    float maxDroop = 0.1f;
    float sprungMass = 0.0f;
    float camberAtRest = 0.0f;
    float camberAtMaxCompression = 0.0f;
    float camberAtMaxDroop = 0.0f;
};

struct VehicleWheelData
{
    float radius = 0.0f;
    float width = 0.0f;
    float mass = 20.0f;
    float momentOfInertia = 0.0f;
    float dampingRate = 0.25f;
    float maxBrakeTorque = 1500.0f;
    float maxHandBrakeTorque = 0.0f;
    float maxSteer = 0.0f;
    float toeAngle = 0.0f;
};

struct VehicleTireData
{
    float latStiffX = 2.0f;
    float latStiffY = 17.95f;
    float longitudinalStiffnessPerUnitGravity = 1000.0f;
    float camberStiffnessPerUnitGravity = 5.73f;
    float frictionVsSlipGraph[3][2] = {{0.0f, 1.0f}, {0.1f, 1.0f}, {1.0f, 1.0f}};
    uint32_t type = 0;
};

// What the last update found for one wheel.
struct WheelQueryResult
{
    Pose localPose;
    bool isInAir = true;
    int32_t surfaceType = -1;
    Shape* tireContactShape = nullptr;
    RigidActor* tireContactActor = nullptr;
    Vector3f tireContactPoint;
    Vector3f tireContactNormal;
    Vector3f tireLongitudinalDir;
    Vector3f tireLateralDir;
    float suspJounce = 0.0f;
    float suspSpringForce = 0.0f;
    float tireLongitudinalSlip = 0.0f;
    float tireLateralSlip = 0.0f;
    float steerAngle = 0.0f;
};

// The tire model: from a wheel's slips (longitudinal as a ratio, lateral as
// an angle), radius and load, the forces along the tire's forward and side
// directions and the torque the road puts on the wheel.
typedef void (*TireForceFunction)(const void* shaderData, float longSlip, float latSlip, float radius, float load, float& wheelTorque,
                                  float& longForce, float& latForce, float& alignMoment);

// Whether a wheel's suspension ray (its query filter data) may stop at a
// shape (the shape's query filter data).
typedef QueryHitType (*WheelRaycastPreFilter)(const FilterData& query, const FilterData& shape);

class Vehicle
{
public:
    static Vehicle* Allocate(uint32_t wheelCount);
    static void Free(Vehicle* vehicle);

    uint32_t GetWheelCount() const { return static_cast<uint32_t>(m_Wheels.size()); }

    // Simulation data.
    const VehicleSuspensionData& GetSuspensionData(uint32_t wheel) const { return m_Wheels[wheel].suspension; }
    void SetSuspensionData(uint32_t wheel, const VehicleSuspensionData& data) { m_Wheels[wheel].suspension = data; }
    const VehicleWheelData& GetWheelData(uint32_t wheel) const { return m_Wheels[wheel].data; }
    void SetWheelData(uint32_t wheel, const VehicleWheelData& data) { m_Wheels[wheel].data = data; }
    const VehicleTireData& GetTireData(uint32_t wheel) const { return m_Wheels[wheel].tire; }
    void SetTireData(uint32_t wheel, const VehicleTireData& data) { m_Wheels[wheel].tire = data; }
    const Vector3f& GetSuspTravelDirection(uint32_t wheel) const { return m_Wheels[wheel].travel; }
    void SetSuspTravelDirection(uint32_t wheel, const Vector3f& direction) { m_Wheels[wheel].travel = direction; }
    const Vector3f& GetWheelCentreOffset(uint32_t wheel) const { return m_Wheels[wheel].centre; }
    void SetWheelCentreOffset(uint32_t wheel, const Vector3f& offset) { m_Wheels[wheel].centre = offset; }
    const Vector3f& GetSuspForceAppPointOffset(uint32_t wheel) const { return m_Wheels[wheel].suspensionPoint; }
    void SetSuspForceAppPointOffset(uint32_t wheel, const Vector3f& offset) { m_Wheels[wheel].suspensionPoint = offset; }
    const Vector3f& GetTireForceAppPointOffset(uint32_t wheel) const { return m_Wheels[wheel].tirePoint; }
    void SetTireForceAppPointOffset(uint32_t wheel, const Vector3f& offset) { m_Wheels[wheel].tirePoint = offset; }
    int32_t GetWheelShapeMapping(uint32_t wheel) const { return m_Wheels[wheel].shapeMapping; }
    void SetWheelShapeMapping(uint32_t wheel, int32_t shape) { m_Wheels[wheel].shapeMapping = shape; }
    const FilterData& GetSceneQueryFilterData(uint32_t wheel) const { return m_Wheels[wheel].queryFilter; }
    void SetSceneQueryFilterData(uint32_t wheel, const FilterData& data) { m_Wheels[wheel].queryFilter = data; }
    void* GetUserData(uint32_t wheel) const { return m_Wheels[wheel].userData; }
    void SetUserData(uint32_t wheel, void* data) { m_Wheels[wheel].userData = data; }
    void EnableWheel(uint32_t wheel) { m_Wheels[wheel].disabled = false; }
    void DisableWheel(uint32_t wheel);
    bool IsWheelDisabled(uint32_t wheel) const { return m_Wheels[wheel].disabled; }
    // Below the threshold speed each update runs in `below` sub-steps, else
    // in `above`.
    void SetSubStepCount(float thresholdSpeed, uint32_t below, uint32_t above);
    void SetMinLongSlipDenominator(float denominator) { m_MinLongSlipDenominator = denominator; }
    float GetMinLongSlipDenominator() const { return m_MinLongSlipDenominator; }
    // The simulation data of another vehicle's wheel.
    void CopyWheel(const Vehicle& from, uint32_t fromWheel, uint32_t toWheel);

    // Dynamic state.
    float GetWheelRotationSpeed(uint32_t wheel) const { return m_Wheels[wheel].rotationSpeed; }
    void SetWheelRotationSpeed(uint32_t wheel, float speed) { m_Wheels[wheel].rotationSpeed = speed; }
    float GetWheelRotationAngle(uint32_t wheel) const { return m_Wheels[wheel].rotationAngle; }
    void SetWheelRotationAngle(uint32_t wheel, float angle) { m_Wheels[wheel].rotationAngle = angle; }
    const void* GetTireForceShaderData(uint32_t wheel) const { return m_Wheels[wheel].shaderData; }
    void SetTireForceShaderData(uint32_t wheel, const void* data) { m_Wheels[wheel].shaderData = data; }
    void SetTireForceShader(TireForceFunction shader) { m_TireForce = shader; }
    void SetDriveTorque(uint32_t wheel, float torque) { m_Wheels[wheel].driveTorque = torque; }
    void SetBrakeTorque(uint32_t wheel, float torque) { m_Wheels[wheel].brakeTorque = torque; }
    void SetSteerAngle(uint32_t wheel, float angle) { m_Wheels[wheel].steerAngle = angle; }
    float GetSteerAngle(uint32_t wheel) const { return m_Wheels[wheel].steerAngle; }

    void Setup(RigidActor* actor) { m_Actor = actor; }
    RigidActor* GetActor() const { return m_Actor; }
    // Wheels still, torques and steering zero.
    void SetToRestState();

private:
    friend struct VehicleStep;
    struct Wheel
    {
        VehicleSuspensionData suspension;
        VehicleWheelData data;
        VehicleTireData tire;
        Vector3f travel{0.0f, -1.0f, 0.0f};
        Vector3f centre, suspensionPoint, tirePoint;
        int32_t shapeMapping = -1;
        FilterData queryFilter;
        void* userData = nullptr;
        bool disabled = false;
        float rotationSpeed = 0.0f, rotationAngle = 0.0f;
        float driveTorque = 0.0f, brakeTorque = 0.0f, steerAngle = 0.0f;
        const void* shaderData = nullptr;
        // The last suspension ray.
        bool hit = false;
        float jounce = 0.0f, previousJounce = 0.0f;
        bool hadJounce = false;
        QueryHit contact;
    };
    explicit Vehicle(uint32_t wheelCount) : m_Wheels(wheelCount) {}
    std::vector<Wheel> m_Wheels;
    RigidActor* m_Actor = nullptr;
    TireForceFunction m_TireForce = nullptr;
    float m_MinLongSlipDenominator = 4.0f;
    float m_SubStepThreshold = 5.0f;
    uint32_t m_SubStepsBelow = 3, m_SubStepsAbove = 1;
};

// The suspension rays of every enabled wheel, from the wheel's centre at
// full compression down its travel as far as full droop and its radius.
void VehicleSuspensionRaycasts(Scene& scene, Vehicle* const* vehicles, uint32_t count, WheelRaycastPreFilter filter);
// One step of the vehicles after their raycasts; results (per vehicle an
// array of its wheels' records, or null) are filled.
void VehicleUpdates(float dt, const Vector3f& gravity, Vehicle* const* vehicles, uint32_t count, WheelQueryResult* const* results);
// The share of the total mass each wheel carries so that they balance at the
// centre of mass, with gravity along the axis given (0 x, 1 y, 2 z).
void VehicleComputeSprungMasses(uint32_t count, const Vector3f* positions, const Vector3f& centreOfMass, float totalMass,
                                int gravityDirection, float* masses);
} // namespace PhysicsKit

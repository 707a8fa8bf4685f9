#include "Platform/PhysicsKit/PhysicsKitVehicle.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
Vehicle* Vehicle::Allocate(uint32_t wheelCount)
{
    return new Vehicle(wheelCount);
}

void Vehicle::Free(Vehicle* vehicle)
{
    delete vehicle;
}

void Vehicle::DisableWheel(uint32_t wheel)
{
    Wheel& w = m_Wheels[wheel];
    w.disabled = true;
    w.hit = false;
    w.rotationSpeed = w.driveTorque = w.brakeTorque = 0.0f;
}

void Vehicle::SetSubStepCount(float thresholdSpeed, uint32_t below, uint32_t above)
{
    m_SubStepThreshold = thresholdSpeed;
    m_SubStepsBelow = std::max(below, 1u);
    m_SubStepsAbove = std::max(above, 1u);
}

void Vehicle::CopyWheel(const Vehicle& from, uint32_t fromWheel, uint32_t toWheel)
{
    const Wheel& source = from.m_Wheels[fromWheel];
    Wheel& target = m_Wheels[toWheel];
    target.suspension = source.suspension;
    target.data = source.data;
    target.tire = source.tire;
    target.travel = source.travel;
    target.centre = source.centre;
    target.suspensionPoint = source.suspensionPoint;
    target.tirePoint = source.tirePoint;
    target.shapeMapping = source.shapeMapping;
    target.queryFilter = source.queryFilter;
    target.disabled = source.disabled;
}

void Vehicle::SetToRestState()
{
    for (Wheel& w : m_Wheels)
    {
        w.rotationSpeed = w.rotationAngle = 0.0f;
        w.driveTorque = w.brakeTorque = w.steerAngle = 0.0f;
        w.hit = w.hadJounce = false;
        w.jounce = w.previousJounce = 0.0f;
    }
}

namespace
{
Vector3f VehicleRotate(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = 2.0f * Cross(u, v);
    return v + q.w * t + Cross(u, t);
}

// The vehicle's mass frame in the world: the actor's pose moved to its
// centre of mass.
Pose VehicleMassFrame(const RigidActor& actor)
{
    Pose pose = actor.GetGlobalPose();
    pose.p = pose.p + VehicleRotate(pose.q, actor.GetCMassLocalPose().p);
    return pose;
}

Vector3f VehicleToWorld(const Pose& frame, const Vector3f& local)
{
    return frame.p + VehicleRotate(frame.q, local);
}

struct WheelRayFilter : QueryFilterCallback
{
    WheelRaycastPreFilter filter = nullptr;
    QueryHitType PreFilter(const FilterData& queryData, Shape* shape, RigidActor*) override
    {
        return filter != nullptr ? filter(queryData, shape->GetQueryFilterData()) : QueryHitType::Block;
    }
    QueryHitType PostFilter(const FilterData&, const QueryHit&) override { return QueryHitType::Block; }
};
} // namespace

struct VehicleStep
{
    static void Raycasts(Scene& scene, Vehicle* const* vehicles, uint32_t count, WheelRaycastPreFilter filter);
    static void Update(Vehicle& vehicle, float dt, const Vector3f& gravity, WheelQueryResult* results);
};

void VehicleStep::Raycasts(Scene& scene, Vehicle* const* vehicles, uint32_t count, WheelRaycastPreFilter filter)
{
    WheelRayFilter callback;
    callback.filter = filter;
    for (uint32_t v = 0; v < count; ++v)
    {
        Vehicle* vehicle = vehicles[v];
        if (vehicle == nullptr || vehicle->m_Actor == nullptr)
            continue;
        Pose frame = VehicleMassFrame(*vehicle->m_Actor);
        for (Vehicle::Wheel& w : vehicle->m_Wheels)
        {
            w.hit = false;
            if (w.disabled)
                continue;
            Vector3f travel = VehicleRotate(frame.q, w.travel);
            Vector3f start = VehicleToWorld(frame, w.centre - w.travel * w.suspension.maxCompression);
            float length = w.suspension.maxCompression + w.suspension.maxDroop + w.data.radius;
            QueryFilter query;
            query.data = w.queryFilter;
            query.flags = kQueryStatic | kQueryDynamic | kQueryPreFilter;
            query.callback = &callback;
            QueryHit hit;
            if (length > 0.0f && scene.Raycast(start, travel, length, query, hit))
            {
                w.hit = true;
                w.contact = hit;
                w.jounce = std::clamp(w.suspension.maxCompression + w.data.radius - hit.distance, -w.suspension.maxDroop,
                                      w.suspension.maxCompression);
            }
        }
    }
}

void VehicleSuspensionRaycasts(Scene& scene, Vehicle* const* vehicles, uint32_t count, WheelRaycastPreFilter filter)
{
    VehicleStep::Raycasts(scene, vehicles, count, filter);
}


void VehicleStep::Update(Vehicle& vehicle, float dt, const Vector3f& gravity, WheelQueryResult* results)
{
    RigidActor* actor = vehicle.m_Actor;
    if (actor == nullptr || !actor->IsDynamic() || !actor->GetImpl()->inWorld)
        return;
    btRigidBody* body = static_cast<btRigidBody*>(actor->GetImpl()->object);
    const float g = Magnitude(gravity);
    const Pose frame = VehicleMassFrame(*actor);
    const Vector3f forward = VehicleRotate(frame.q, Vector3f(0.0f, 0.0f, 1.0f));
    const float speed = std::fabs(Dot(FromBt(body->getLinearVelocity()), forward));
    const uint32_t subSteps = speed < vehicle.m_SubStepThreshold ? vehicle.m_SubStepsBelow : vehicle.m_SubStepsAbove;
    const float h = dt / float(subSteps);
    bool anyForce = false;

    for (uint32_t i = 0; i < vehicle.m_Wheels.size(); ++i)
    {
        Vehicle::Wheel& w = vehicle.m_Wheels[i];
        if (w.disabled)
            continue;
        const float inertia = std::max(w.data.momentOfInertia, 1e-6f);
        const Vector3f up = -VehicleRotate(frame.q, w.travel);
        const Vector3f suspensionPoint = VehicleToWorld(frame, w.suspensionPoint);
        const Vector3f tirePoint = VehicleToWorld(frame, w.tirePoint);
        // Suspension: the sprung mass at rest, the spring beyond it and the
        // damper on how fast the wheel is pushed in, taken implicitly over
        // the step at the chassis' point so that a stiff spring on a light
        // body stays steady.
        float springForce = 0.0f;
        if (w.hit && dt > 0.0f)
        {
            btVector3 r = ToBt(suspensionPoint) - body->getCenterOfMassPosition();
            btVector3 axis = ToBt(up);
            btVector3 arm = r.cross(axis);
            float inverseMass = body->getInvMass() + arm.dot(body->getInvInertiaTensorWorld() * arm);
            float compressionSpeed = -Dot(FromBt(body->getVelocityInLocalPoint(r)), up);
            float k = w.suspension.springStrength, c = w.suspension.springDamperRate;
            float soft = dt * k + c;
            float impulse = dt * (w.suspension.sprungMass * g + k * w.jounce + soft * compressionSpeed) / (1.0f + dt * soft * inverseMass);
            springForce = std::max(impulse, 0.0f) / dt;
        }
        w.previousJounce = w.hit ? w.jounce : 0.0f;
        w.hadJounce = w.hit;
        Vector3f longDir, latDir, contactPoint;
        float longSlip = 0.0f, latSlip = 0.0f;
        if (w.hit)
        {
            const Vector3f n = w.contact.normal;
            // The wheel's heading, turned by its steering about the
            // suspension axis.
            Vector3f heading = forward;
            if (w.steerAngle != 0.0f)
            {
                float half = 0.5f * w.steerAngle;
                Vector3f axis = up * std::sin(half);
                heading = VehicleRotate(Quaternionf(axis.x, axis.y, axis.z, std::cos(half)), forward);
            }
            longDir = heading - n * Dot(n, heading);
            float length = Magnitude(longDir);
            longDir = length > 1e-6f ? longDir / length : Vector3f(0.0f, 0.0f, 1.0f);
            latDir = Cross(n, longDir);
            contactPoint = w.contact.position;
        }
        for (uint32_t s = 0; s < subSteps; ++s)
        {
            float torque = w.driveTorque - w.data.dampingRate * w.rotationSpeed;
            if (w.hit)
            {
                btVector3 r = ToBt(tirePoint) - body->getCenterOfMassPosition();
                Vector3f v = FromBt(body->getVelocityInLocalPoint(r));
                float vLong = Dot(v, longDir), vLat = Dot(v, latDir);
                float wheelSpeed = w.rotationSpeed * w.data.radius;
                longSlip = (wheelSpeed - vLong) / std::max(std::fabs(vLong), vehicle.m_MinLongSlipDenominator);
                latSlip = std::fabs(vLong) > 1e-4f || std::fabs(vLat) > 1e-4f ? std::atan2(vLat, std::fabs(vLong)) : 0.0f;
                float wheelTorque = 0.0f, longForce = 0.0f, latForce = 0.0f, align = 0.0f;
                if (vehicle.m_TireForce != nullptr && springForce > 0.0f)
                    vehicle.m_TireForce(w.shaderData, longSlip, latSlip, w.data.radius, springForce, wheelTorque, longForce, latForce, align);
                // A sub-step's tire impulse at most stops the sliding it
                // answers, never turns it round: slow and light vehicles
                // would chatter otherwise.
                auto inverseMassAlong = [&](const Vector3f& direction)
                {
                    btVector3 arm = r.cross(ToBt(direction));
                    return body->getInvMass() + arm.dot(body->getInvInertiaTensorWorld() * arm);
                };
                float latLimit = std::fabs(vLat) / std::max(inverseMassAlong(latDir), 1e-9f) / h;
                latForce = std::clamp(latForce, -latLimit, latLimit);
                float rim = wheelSpeed - vLong;
                float longInverse = inverseMassAlong(longDir) + w.data.radius * w.data.radius / inertia;
                float longLimit = std::fabs(rim) / std::max(longInverse, 1e-9f) / h;
                if (std::fabs(longForce) > longLimit)
                {
                    float scale = longLimit / std::fabs(longForce);
                    longForce *= scale;
                    wheelTorque *= scale;
                }
                torque += wheelTorque;
                Vector3f tireImpulse = (longDir * longForce + latDir * latForce) * h;
                Vector3f suspensionImpulse = up * (springForce * h);
                body->applyImpulse(ToBt(tireImpulse), r);
                body->applyImpulse(ToBt(suspensionImpulse), ToBt(suspensionPoint) - body->getCenterOfMassPosition());
                anyForce = true;
            }
            w.rotationSpeed += h * torque / inertia;
            // The brake slows the wheel down to a stop, never past it.
            float brake = h * std::max(w.brakeTorque, 0.0f) / inertia;
            w.rotationSpeed = w.rotationSpeed > 0.0f ? std::max(w.rotationSpeed - brake, 0.0f) : std::min(w.rotationSpeed + brake, 0.0f);
        }
        w.rotationAngle = std::fmod(w.rotationAngle + w.rotationSpeed * dt, 6.2831855f);

        if (results == nullptr)
            continue;
        WheelQueryResult& result = results[i];
        result = WheelQueryResult();
        result.isInAir = !w.hit;
        result.suspJounce = w.hit ? w.jounce : -w.suspension.maxDroop;
        result.suspSpringForce = springForce;
        result.steerAngle = w.steerAngle;
        result.localPose.p = actor->GetCMassLocalPose().p + w.centre - w.travel * result.suspJounce;
        float half = 0.5f * w.rotationAngle;
        result.localPose.q = Quaternionf(std::sin(half), 0.0f, 0.0f, std::cos(half));
        if (w.hit)
        {
            result.surfaceType = 0;
            result.tireContactShape = w.contact.shape;
            result.tireContactActor = w.contact.actor;
            result.tireContactPoint = contactPoint;
            result.tireContactNormal = w.contact.normal;
            result.tireLongitudinalDir = longDir;
            result.tireLateralDir = latDir;
            result.tireLongitudinalSlip = longSlip;
            result.tireLateralSlip = latSlip;
        }
    }
    if (anyForce)
        body->activate();
}

void VehicleUpdates(float dt, const Vector3f& gravity, Vehicle* const* vehicles, uint32_t count, WheelQueryResult* const* results)
{
    if (!(dt > 0.0f))
        return;
    for (uint32_t v = 0; v < count; ++v)
        if (vehicles[v] != nullptr)
            VehicleStep::Update(*vehicles[v], dt, gravity, results != nullptr ? results[v] : nullptr);
}

void VehicleComputeSprungMasses(uint32_t count, const Vector3f* positions, const Vector3f& centreOfMass, float totalMass,
                                int gravityDirection, float* masses)
{
    if (count == 0)
        return;
    const float even = totalMass / float(count);
    if (count == 1)
    {
        masses[0] = totalMass;
        return;
    }
    // The two axes across gravity.
    const int a = gravityDirection == 0 ? 1 : 0;
    const int b = gravityDirection == 2 ? 1 : 2;
    auto at = [](const Vector3f& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    // The masses closest to even shares that sum to the total and balance at
    // the centre: m = even + A^T (A A^T)^-1 (c - A even), A's rows 1, x, z.
    double rows[3][3] = {};
    double residual[3] = {totalMass, totalMass * at(centreOfMass, a), totalMass * at(centreOfMass, b)};
    for (uint32_t i = 0; i < count; ++i)
    {
        const double column[3] = {1.0, at(positions[i], a), at(positions[i], b)};
        for (int r = 0; r < 3; ++r)
        {
            residual[r] -= column[r] * even;
            for (int c = 0; c < 3; ++c)
                rows[r][c] += column[r] * column[c];
        }
    }
    // Wheels in a line leave one balance unsolvable: a small ridge keeps the
    // system solvable and solves the rest.
    for (int r = 0; r < 3; ++r)
        rows[r][r] += 1e-9 * (1.0 + rows[r][r]);
    // Gaussian elimination on the 3x3 system.
    double m[3][4];
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            m[r][c] = rows[r][c];
        m[r][3] = residual[r];
    }
    for (int p = 0; p < 3; ++p)
    {
        int best = p;
        for (int r = p + 1; r < 3; ++r)
            if (std::fabs(m[r][p]) > std::fabs(m[best][p]))
                best = r;
        for (int c = 0; c < 4; ++c)
            std::swap(m[p][c], m[best][c]);
        for (int r = 0; r < 3; ++r)
        {
            if (r == p || m[p][p] == 0.0)
                continue;
            double f = m[r][p] / m[p][p];
            for (int c = p; c < 4; ++c)
                m[r][c] -= f * m[p][c];
        }
    }
    double y[3];
    for (int r = 0; r < 3; ++r)
        y[r] = m[r][r] != 0.0 ? m[r][3] / m[r][r] : 0.0;
    for (uint32_t i = 0; i < count; ++i)
        masses[i] = float(even + y[0] + y[1] * at(positions[i], a) + y[2] * at(positions[i], b));
}
} // namespace PhysicsKit

/*
 * Exercises wheel colliders at several levels: the tire force formula as a plain function, the
 * data a wheel writes into its body's vehicle, the registry of vehicles with its ray filter, and
 * whole cars simulated on flat ground. A wheel joins the vehicle of the Rigidbody above it and
 * takes a slot there; the slot number indexes the vehicle's per-wheel data. The vehicle in turn
 * holds an index in the static VehicleRegistry. The tests therefore make the body first, add
 * wheels as its children, and then read the vehicle through the body. Registry state is shared, so
 * a test that registers vehicles by hand also unregisters them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/PhysicsKit/PhysicsKitVehicle.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Simulation/Physics/PhysicsFilter.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Simulation/Physics/VehicleRegistry.h"
#include "Runtime/Simulation/Physics/WheelCollider.h"
#include "tests/Runtime/Simulation/Physics/PhysicsTestSupport.h"

namespace WheelColliderTestsFile
{
class WheelTest : public PhysicsWorldTest
{
protected:
    // A child of the body with a wheel collider at the given local point.
    WheelCollider& AddWheel(GameObject& body, const Vector3f& at, const char* name = "wheel")
    {
        // The child is parented and placed before it gets the component, because a wheel looks for
        // its Rigidbody when it is added and reports a message if there is none above it.
        GameObject& child = Make(name, Vector3f(), nullptr);
        Transform& transform = *static_cast<Transform*>(child.GetTransform());
        transform.SetParent(static_cast<Transform*>(body.GetTransform()));
        transform.SetLocalPosition(at);
        AddComponentsByName(child, "WheelCollider", nullptr);
        return *child.QueryComponent<WheelCollider>();
    }
    // The object must carry a Rigidbody, since the query's result is used directly.
    static Vector3f VelocityOf(GameObject& car) { return car.QueryComponent<Rigidbody>()->GetVelocity(); }
};

TEST_F(WheelTest, TheTireModelFollowsItsCurves)
{
    // Entry 0 answers the forward slip and entry 1 the sideways slip. As the expected forces show,
    // the first four numbers are the slip and value at the extremum, then the slip and value at
    // the asymptote.
    const WheelFrictionCurve curves[2] = {{0.4f, 1.0f, 0.8f, 0.5f, 1.0f}, {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}};
    struct Case
    {
        float longSlip, latSlip, longForce, latForce;
    } cases[] = {
        {0.2f, 0.0f, 625.0f, 0.0f},   // t 0.5: 0.625 of the load, inside the ellipse
        {1.0f, 0.0f, 500.0f, 0.0f},   // past the asymptote
        {-0.2f, 0.0f, -625.0f, 0.0f}, // the sign of the slip
        {0.6f, 0.0f, 750.0f, 0.0f},   // halfway down from the extremum: 1 + 0.5 * (0.5 - 1)
        {0.0f, 0.1f, 0.0f, -625.0f},  // sideways opposes the slip
    };
    for (const Case& c : cases)
    {
        float torque = 0.0f, longForce = 0.0f, latForce = 0.0f, align = 1.0f;
        // The 0.5 is the lever arm that turns the forward force into torque, and 1000 is the load.
        // A sideways slip of 0.1 is half of that curve's extremum slip of 0.2, so it reaches the
        // same 0.625 of the load as a forward slip of 0.2 does on its own curve.
        WheelCollider::TireForceModel(curves, c.longSlip, c.latSlip, 0.5f, 1000.0f, torque, longForce, latForce, align);
        EXPECT_NEAR(longForce, c.longForce, 1e-3f) << c.longSlip;
        EXPECT_NEAR(latForce, c.latForce, 1e-3f) << c.latSlip;
        EXPECT_NEAR(torque, -longForce * 0.5f, 1e-3f);
        // It went in as 1, so a 0 here shows that the model writes this output instead of leaving
        // it alone.
        EXPECT_EQ(align, 0.0f);
    }
    // Both at their extremum: the ellipse sum 2 divides each by its root.
    float torque, longForce, latForce, align;
    WheelCollider::TireForceModel(curves, 0.4f, 0.2f, 0.5f, 1000.0f, torque, longForce, latForce, align);
    // Either slip alone would give 1000. Divided by the root of 2, each force becomes about 707.1,
    // and together they have a length of 1000 again, so the combined grip doesn't exceed the load.
    EXPECT_NEAR(longForce, 1000.0f / std::sqrt(2.0f), 1e-2f);
    EXPECT_NEAR(latForce, -1000.0f / std::sqrt(2.0f), 1e-2f);
}

TEST_F(WheelTest, SuspensionTravelScaleAndClamps)
{
    GameObject& car = Make("car", Vector3f(0, 5, 0), "BoxCollider", "Rigidbody");
    WheelCollider& wheel = AddWheel(car, Vector3f(1, 0, 0));
    ASSERT_EQ(wheel.GetWheelIndex(), 0);
    PhysicsKit::Vehicle& vehicle = *car.QueryComponent<Rigidbody>()->GetVehicle();
    // The suspension distance is split evenly about the wheel's middle position: 0.15 up and 0.15
    // down make a travel of 0.3.
    EXPECT_NEAR(vehicle.GetSuspensionData(0).maxCompression, 0.15f, 1e-6f);
    EXPECT_NEAR(vehicle.GetSuspensionData(0).maxDroop, 0.15f, 1e-6f);
    // The centre sits 0.15 below the attachment point.
    EXPECT_NEAR(vehicle.GetWheelCentreOffset(0).y, -0.15f, 1e-6f);
    EXPECT_NEAR(vehicle.GetWheelCentreOffset(0).x, 1.0f, 1e-6f);
    // The force point at the wheel's lowest point.
    EXPECT_NEAR(vehicle.GetSuspForceAppPointOffset(0).y, -0.65f + 1e-5f, 1e-6f); // the force point at least 1e-5 up

    // The sign of the scale is dropped and its size applied: radius 0.5 becomes 1.0 and
    // compression 0.15 becomes 0.3. The vehicle data follows the transform at once, without a
    // simulation step between.
    static_cast<Transform*>(wheel.GetGameObject().GetTransform())->SetLocalScale(Vector3f(-2, 1, 1));
    EXPECT_NEAR(vehicle.GetWheelData(0).radius, 1.0f, 1e-6f);
    EXPECT_NEAR(vehicle.GetSuspensionData(0).maxCompression, 0.3f, 1e-6f);

    wheel.SetMass(0.0f);
    // Zero is raised to a small positive floor, not refused. The comparison is exact because the
    // floor itself is stored.
    EXPECT_EQ(wheel.m_Mass, 1e-5f);
    wheel.SetWheelDampingRate(0.0f);
    EXPECT_EQ(wheel.m_WheelDampingRate, 0.001f);
    // The vehicle gets the clamped value, not the 0 that was passed in.
    EXPECT_EQ(vehicle.GetWheelData(0).dampingRate, 0.001f);
}

// A load writes the members directly and then calls each setter with the
// stored value: the setter still hands it to the kit.
TEST_F(WheelTest, ASetterRewritesTheVehicleDataEvenWithTheStoredValue)
{
    GameObject& car = Make("car", Vector3f(0, 5, 0), "BoxCollider", "Rigidbody");
    WheelCollider& wheel = AddWheel(car, Vector3f(1, 0, 0));
    ASSERT_EQ(wheel.GetWheelIndex(), 0);
    PhysicsKit::Vehicle& vehicle = *car.QueryComponent<Rigidbody>()->GetVehicle();
    // Writing the member first makes the setter see an equal value. A shortcut that returns when
    // nothing has changed would leave the vehicle on its old radius and fail here.
    wheel.m_Radius = 0.8f;
    wheel.SetRadius(0.8f);
    EXPECT_NEAR(vehicle.GetWheelData(0).radius, 0.8f, 1e-6f);
    wheel.m_Mass = 40.0f;
    wheel.SetMass(40.0f);
    EXPECT_NEAR(vehicle.GetWheelData(0).mass, 40.0f, 1e-6f);
    wheel.m_WheelDampingRate = 0.5f;
    wheel.SetWheelDampingRate(0.5f);
    EXPECT_NEAR(vehicle.GetWheelData(0).dampingRate, 0.5f, 1e-6f);
    wheel.m_SuspensionDistance = 0.5f;
    wheel.SetSuspensionDistance(0.5f);
    // Half of the new distance of 0.5, as the travel is shared between compression and droop.
    EXPECT_NEAR(vehicle.GetSuspensionData(0).maxCompression, 0.25f, 1e-6f);
    wheel.m_SuspensionSpring.spring = 1000.0f;
    // The argument is the stored member itself, so the setter has to cope with being given its own
    // data.
    wheel.SetSuspensionSpring(wheel.m_SuspensionSpring);
    EXPECT_NEAR(vehicle.GetSuspensionData(0).springStrength, 1000.0f, 1e-3f);
}

TEST_F(WheelTest, TwentyWheelsJoinOneBodySlotsAreReusedAndTheLastFreesTheVehicle)
{
    // The capture has to exist before the wheels are added, as the message about the twenty-first
    // comes from adding it.
    PhysicsReportCapture capture;
    GameObject& car = Make("car", Vector3f(0, 5, 0), "BoxCollider", "Rigidbody");
    Rigidbody& body = *car.QueryComponent<Rigidbody>();
    std::vector<WheelCollider*> wheels;
    for (int i = 0; i < 21; ++i)
        wheels.push_back(&AddWheel(car, Vector3f(float(i), 0, 0)));
    EXPECT_EQ(body.GetVehicle()->GetWheelCount(), 20u);
    EXPECT_EQ(wheels[19]->GetWheelIndex(), 19);
    // The wheel over the limit stays on its object as a component, but without a slot. It can
    // still join later, once a slot is free.
    EXPECT_EQ(wheels[20]->GetWheelIndex(), -1);
    // Added from code, a wheel wakes once: one message.
    EXPECT_EQ(PhysicsReportCapture::Count("Could not create wheel collider.  Maximum number of wheels per actor is 20."), 1);

    // One goes: its slot is free and the next wheel takes it, no new vehicle.
    PhysicsKit::Vehicle* vehicle = body.GetVehicle();
    wheels[3]->SetEnabled(false);
    EXPECT_TRUE(vehicle->IsWheelDisabled(3));
    // Nothing hands the free slot to the waiting wheel by itself: this call makes it try again,
    // and it takes slot 3, not a new one at the end.
    wheels[20]->CreateIfNeeded();
    EXPECT_EQ(wheels[20]->GetWheelIndex(), 3);
    EXPECT_EQ(body.GetVehicle(), vehicle);

    // Wheel 3 is already disabled and is disabled a second time here, which must do no harm. The
    // vehicle goes with the last wheel, so the local pointer to it is not used after this loop.
    for (WheelCollider* wheel : wheels)
        wheel->SetEnabled(false);
    EXPECT_EQ(body.GetVehicle(), nullptr);
    EXPECT_EQ(body.GetVehicleIndex(), -1);
    EXPECT_EQ(VehicleRegistry::GetVehicleCount(), 0u);

    // This object has no parent and no Rigidbody, so there is no body for its wheel to join.
    GameObject& loose = Make("loose", Vector3f(), nullptr);
    AddComponentsByName(loose, "WheelCollider", nullptr);
    EXPECT_EQ(PhysicsReportCapture::Count("WheelCollider requires an attached Rigidbody to function."), 1);
}

TEST_F(WheelTest, TheRegistryCountsWheelsInFoursMovesTheLastIntoAHoleAndGrowsItsRays)
{
    // The test allocates and frees these vehicles itself; registering and unregistering only enter
    // them and take them out.
    PhysicsKit::Vehicle* three = PhysicsKit::Vehicle::Allocate(3);
    PhysicsKit::Vehicle* five = PhysicsKit::Vehicle::Allocate(5);
    uint32_t first = VehicleRegistry::RegisterVehicle(three, nullptr, 3);
    uint32_t second = VehicleRegistry::RegisterVehicle(five, nullptr, 5);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    // Each vehicle's count is rounded up to a multiple of four before it is added: 3 becomes 4 and
    // 5 becomes 8, which makes 12.
    EXPECT_EQ(VehicleRegistry::GetTotalWheelCount(), 12u);
    VehicleRegistry::UnregisterVehicle(three, first);
    EXPECT_EQ(VehicleRegistry::GetTotalWheelCount(), 8u);
    // The last vehicle was moved into the hole at 0, so the index returned in second no longer
    // fits it. Unregistering it has to use 0.
    EXPECT_EQ(VehicleRegistry::GetVehicle(0), five);
    VehicleRegistry::UnregisterVehicle(five, 0);
    PhysicsKit::Vehicle::Free(three);
    PhysicsKit::Vehicle::Free(five);

    // 132 wheels outgrow a new scene's 128 rays: the next update makes room
    // for 164.
    VehicleRegistry::Release();
    VehicleRegistry::SetUp();
    std::vector<PhysicsKit::Vehicle*> many;
    for (int i = 0; i < 33; ++i)
    {
        many.push_back(PhysicsKit::Vehicle::Allocate(4));
        VehicleRegistry::RegisterVehicle(many.back(), nullptr, 4);
    }
    EXPECT_EQ(VehicleRegistry::GetTotalWheelCount(), 132u);
    // Registering doesn't grow the ray buffer, even with 33 times 4 wheels in a buffer for 128.
    // Only the update does, and it goes to 32 more than the 132 needed.
    EXPECT_EQ(VehicleRegistry::GetRaycastCapacity(), 128u);
    VehicleRegistry::UpdateVehicles(0.02f);
    EXPECT_EQ(VehicleRegistry::GetRaycastCapacity(), 164u);
    // Backwards, so that each vehicle is the last one when it goes and many[i] still sits at index
    // i. From the front, the last vehicle would move into each hole and the indices would stop
    // matching.
    for (size_t i = many.size(); i-- > 0;)
    {
        VehicleRegistry::UnregisterVehicle(many[i], uint32_t(i));
        PhysicsKit::Vehicle::Free(many[i]);
    }
    EXPECT_EQ(VehicleRegistry::GetVehicleCount(), 0u);
}

TEST_F(WheelTest, WheelRaysPassTheirOwnVehicleAndTriggers)
{
    GameObject& trigger = Make("trigger", Vector3f(), "BoxCollider");
    trigger.QueryComponent<Collider>()->SetIsTrigger(true);
    GameObject& solid = Make("solid", Vector3f(), "BoxCollider");
    PhysicsKit::FilterData ray, own, other, triggerData, solidData;
    // The vehicle's number sits in the upper 16 bits of word2. The ray carries the number of its
    // own vehicle, so a shape with the same number is passed through.
    ray.word2 = 3u << 16;
    own.word2 = 3u << 16;
    other.word2 = 4u << 16;
    PhysicsFilter::SetColliderWords(triggerData, trigger.QueryComponent<Collider>());
    PhysicsFilter::SetColliderWords(solidData, solid.QueryComponent<Collider>());
    EXPECT_EQ(VehicleRegistry::WheelRaycastPreFilter(ray, own), PhysicsKit::QueryHitType::None);
    EXPECT_EQ(VehicleRegistry::WheelRaycastPreFilter(ray, other), PhysicsKit::QueryHitType::Block);
    EXPECT_EQ(VehicleRegistry::WheelRaycastPreFilter(ray, triggerData), PhysicsKit::QueryHitType::None);
    EXPECT_EQ(VehicleRegistry::WheelRaycastPreFilter(ray, solidData), PhysicsKit::QueryHitType::Block);
    PhysicsKit::FilterData untagged;
    // Both sides hold equal default data here. Equal words alone must not count as the same
    // vehicle, or wheels would fall through plain ground.
    EXPECT_EQ(VehicleRegistry::WheelRaycastPreFilter(untagged, PhysicsKit::FilterData()), PhysicsKit::QueryHitType::Block);
}

// A car of 1000 on four wheels stands on a plane, speeds up under drive
// torque and stops under the brakes, rolling straight all the while.
TEST_F(WheelTest, AVehicleAcceleratesAndBrakesOnAPlane)
{
    // The box is 1 high and centred at -0.5, so its top lies at height 0.
    GameObject& ground = Make("ground", Vector3f(0, -0.5f, 0), "BoxCollider");
    ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(200, 1, 200));
    GameObject& car = Make("car", Vector3f(0, 1.2f, 0), "BoxCollider", "Rigidbody");
    car.QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 0.5f, 4));
    Rigidbody& body = *car.QueryComponent<Rigidbody>();
    body.SetMass(1000.0f);
    // The corners are symmetric about the centre, so the mass of 1000 divides into four equal
    // shares of 250.
    const Vector3f corners[] = {{-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
    for (const Vector3f& corner : corners)
        AddWheel(car, corner);
    PhysicsKit::Vehicle& vehicle = *body.GetVehicle();
    ASSERT_EQ(vehicle.GetWheelCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(vehicle.GetSuspensionData(i).sprungMass, 250.0f, 1e-2f);

    // With an attachment 0.3 down, a middle position 0.15 below that and a radius of 0.5, the
    // wheels touch at mid travel when the body is at 0.95. The car starts at 1.2 and has to drop
    // and settle first.
    Step(100);
    const float restY = car.QueryComponent<Transform>()->GetPosition().y;
    EXPECT_NEAR(Magnitude(VelocityOf(car)), 0.0f, 0.05f);
    // Standing on its wheels, the body clear of the ground.
    EXPECT_GT(restY, 0.6f);
    EXPECT_LT(restY, 1.2f);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(body.GetWheelQueryResults()[i].isInAir);

    // A torque of 300 at a radius of 0.5 pushes with 600 per wheel, 2400 in all, which gives a
    // mass of 1000 an acceleration of up to 2.4.
    for (uint32_t i = 0; i < 4; ++i)
        vehicle.SetDriveTorque(i, 300.0f);
    Step(100);
    float speed = VelocityOf(car).z;
    EXPECT_GT(speed, 2.0f);
    EXPECT_NEAR(VelocityOf(car).x, 0.0f, 0.05f);
    EXPECT_GT(vehicle.GetWheelRotationSpeed(0), 0.0f);

    for (uint32_t i = 0; i < 4; ++i)
    {
        // The drive is cleared as well, since the brakes would otherwise work against it.
        vehicle.SetDriveTorque(i, 0.0f);
        vehicle.SetBrakeTorque(i, 1500.0f);
    }
    // Taken before the braking steps, as the stopping distance is measured from here.
    const float brakeFrom = car.QueryComponent<Transform>()->GetPosition().z;
    Step(150);
    EXPECT_NEAR(VelocityOf(car).z, 0.0f, 0.05f);
    // Exactly 0, not merely near it: the brakes must lock the wheel, not leave it creeping.
    EXPECT_EQ(vehicle.GetWheelRotationSpeed(0), 0.0f);
    // It stopped within a braking distance, and sits as it stood.
    EXPECT_LT(car.QueryComponent<Transform>()->GetPosition().z - brakeFrom, speed * speed / 2.0f);
    EXPECT_NEAR(car.QueryComponent<Transform>()->GetPosition().y, restY, 0.05f);
}

// The wheels' stiff springs hold a light body (the Rigidbody's unit mass)
// steady too: no bounce, no chatter (it may roll on its free wheels).
TEST_F(WheelTest, ALightBodyOnStiffSuspensionsStandsStill)
{
    GameObject& ground = Make("ground", Vector3f(0, -0.5f, 0), "BoxCollider");
    ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(20, 1, 20));
    GameObject& cart = Make("cart", Vector3f(0, 1.0f, 0), "BoxCollider", "Rigidbody");
    cart.QueryComponent<BoxCollider>()->SetSize(Vector3f(1, 0.2f, 1.5f));
    for (const Vector3f& corner : {Vector3f(-0.5f, -0.2f, 0.6f), Vector3f(0.5f, -0.2f, 0.6f), Vector3f(-0.5f, -0.2f, -0.6f),
                                   Vector3f(0.5f, -0.2f, -0.6f)})
        AddWheel(cart, corner);
    // The first 100 steps let the cart settle, and the height it has then is the reference for the
    // next 50.
    Step(100);
    const float y = cart.QueryComponent<Transform>()->GetPosition().y;
    Step(50);
    EXPECT_NEAR(cart.QueryComponent<Transform>()->GetPosition().y, y, 0.002f);
    // Two equal heights could still be two moments of one bounce, so the vertical speed must be
    // close to 0 as well.
    EXPECT_LT(std::fabs(VelocityOf(cart).y), 0.005f);
    // The box is 0.2 high, so above 0.6 it is held up by its wheels and not lying on the ground.
    EXPECT_GT(y, 0.6f);
}
} // namespace WheelColliderTestsFile

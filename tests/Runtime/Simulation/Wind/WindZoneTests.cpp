/*
 * Places WindZone components in a small test world and compares their direction, force and summed
 * wind with values worked out by hand. An enabled zone links itself into one global list, and
 * ComputeTotalWind and the particle source both read that list. A test therefore sees the zones
 * that are alive and enabled at that moment. The fixture destroys its objects after each test, so
 * the next one starts with an empty list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemOptionalModules.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "Runtime/Simulation/Wind/WindModule.h"
#include "Runtime/Simulation/Wind/WindZone.h"
#include "tests/Support/TestWorld.h"

namespace WindZoneTestsFile
{
VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule,
                 &kPhysicsModule, &kWindModule);

struct WindZoneTest : testing::Test
{
    std::vector<GameObject*> objects;
    // The zones go with their game objects. One left behind would stay in the global list and add
    // to the sums of the next test, and one test starts by expecting a total of exactly zero.
    void TearDown() override
    {
        for (GameObject* object : objects)
            DestroyGameObjectHierarchy(*object);
    }
    WindZone& Zone(const Vector3f& position, int mode, const Quaternionf& rotation = Quaternionf())
    {
        GameObject* object = CreateGameObjectWithComponents("Wind", "Transform", "WindZone", nullptr);
        Transform& transform = *static_cast<Transform*>(object->GetTransform());
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        objects.push_back(object);
        WindZone& zone = *object->QueryComponent<WindZone>();
        zone.m_Mode = mode;
        return zone;
    }
    // The list is a ring whose head is a bare node and not a zone. The walk starts after the head
    // and stops on reaching it again, so an empty list, where the head follows itself, counts 0.
    static int ListedCount()
    {
        int n = 0;
        for (WindZoneNode* node = GetWindZoneList()->next; node != GetWindZoneList(); node = node->next)
            ++n;
        return n;
    }
};

// A unit quaternion holds the half angle. A quarter turn gives (0, 0.7071, 0, 0.7071), which takes
// a zone's forward +z to +x; a half turn takes it to -z.
Quaternionf YTurn(float angle)
{
    return Quaternionf(0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f));
}

// The expected pulse factor. The box centre shifts the phase, so boxes in different places are out
// of step. Three cosines weighted by 0.333 keep the factor within 1 ± 0.999 * magnitude. For the
// box at (3, 1, 4) at time 0 the angle is 0.3 + 0.4 = 0.7, the cosines add up to about 2.73, and a
// magnitude of 0.5 gives about 1.45.
float Pulse(float time, float frequency, float magnitude, const AABB& box)
{
    const float angle = time * 3.1415927f * frequency + 0.1f * box.m_Center.x + 0.1f * box.m_Center.z;
    return 1.0f + magnitude * 0.333f * (std::cos(angle) + std::cos(0.375f * angle) + std::cos(0.05f * angle));
}

// A directional zone turned a quarter about y blows along +x everywhere,
// pulsing over time.
TEST_F(WindZoneTest, DirectionalWindOverTime)
{
    WindZone& zone = Zone(Vector3f(50, 0, 0), WindZone::kDirectional, YTurn(3.1415927f * 0.5f));
    zone.m_WindMain = 2.0f;
    zone.m_WindTurbulence = 0.5f;
    zone.m_WindPulseFrequency = 0.25f;
    const AABB box(Vector3f(3, 1, 4), Vector3f(1, 2, 1));
    Vector3f direction;
    float weight = 0.0f;
    ASSERT_TRUE(zone.ComputeWindDirection(box, direction, weight));
    EXPECT_NEAR(1.0f, direction.x, 1e-5f);
    EXPECT_NEAR(0.0f, direction.z, 1e-5f);
    // The weight is m_WindMain itself: the pulse acts on the force only.
    EXPECT_EQ(2.0f, weight);
    for (float t : {0.0f, 0.5f, 3.0f, 17.25f, 400.0f})
    {
        // The magnitude of 0.5 is the zone's default, since the test has not set
        // m_WindPulseMagnitude by this point.
        const float pulse = Pulse(t, 0.25f, 0.5f, box);
        const Vector4f force = zone.ComputeWindForce(box, t);
        EXPECT_NEAR(pulse * 2.0f, force.x, 1e-4f) << t;
        EXPECT_NEAR(0.0f, force.z, 1e-4f) << t;
        EXPECT_NEAR(pulse * 0.5f, force.w, 1e-4f) << t;
        // With a single zone in the list the total must equal its force exactly, so no tolerance
        // is given.
        EXPECT_EQ(force, ComputeTotalWind(box, t)) << t;
    }
    // Without a magnitude the factor is 1 at any time, which leaves m_WindMain alone.
    zone.m_WindPulseMagnitude = 0.0f;
    EXPECT_NEAR(2.0f, zone.ComputeWindForce(box, 12.0f).x, 1e-6f);
}

// A spherical zone reaches a box inside its radius, attenuated by distance
// for the force, at full strength for the direction.
TEST_F(WindZoneTest, SphericalWindReachesBoxesInsideItsRadius)
{
    WindZone& zone = Zone(Vector3f(0, 0, 0), WindZone::kSpherical);
    zone.m_Radius = 10.0f;
    zone.m_WindPulseMagnitude = 0.0f;
    // The attenuation is 1 - (d / radius)², with d measured to the nearest point of the box and
    // not to its centre. The box at 6 with extent 1 is 5 away, which gives 1 - 25 / 100 = 0.75.
    // The box around the zone has d = 0 and gets the full force.
    struct Case
    {
        AABB box;
        bool acts;
        float attenuation;
    } cases[] = {
        {AABB(Vector3f(6, 0, 0), Vector3f(1, 1, 1)), true, 1.0f - 25.0f / 100.0f},
        {AABB(Vector3f(11, 0, 0), Vector3f(1, 1, 1)), false, 0.0f}, // touches the sphere: a = 0
        {AABB(Vector3f(30, 0, 0), Vector3f(1, 1, 1)), false, 0.0f},
        {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), true, 1.0f},
    };
    for (const Case& c : cases)
    {
        Vector3f direction;
        float weight = 0.0f;
        EXPECT_EQ(c.acts, zone.ComputeWindDirection(c.box, direction, weight)) << c.box.m_Center.x;
        const Vector4f force = zone.ComputeWindForce(c.box, 1.0f);
        if (!c.acts)
        {
            EXPECT_EQ(Vector4f(0, 0, 0, 0), force);
            continue;
        }
        EXPECT_EQ(1.0f, weight);
        // Towards the box's centre raised by half its height.
        const Vector3f target(c.box.m_Center.x, c.box.m_Center.y + 0.5f, c.box.m_Center.z);
        // The raise keeps this length above zero for the box centred on the zone: its target is
        // (0, 0.5, 0), so the wind there blows straight up.
        const float length = std::sqrt(target.x * target.x + target.y * target.y + target.z * target.z);
        EXPECT_NEAR(target.x / length, direction.x, 1e-5f);
        EXPECT_NEAR(c.attenuation * target.y / length, force.y, 1e-5f);
        EXPECT_NEAR(c.attenuation, force.w, 1e-5f);
    }
}

TEST_F(WindZoneTest, TheListHoldsEnabledZonesOnceAndOppositeZonesCancel)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), ComputeTotalWind(box, 2.0f));
    WindZone& a = Zone(Vector3f(), WindZone::kDirectional);
    WindZone& b = Zone(Vector3f(), WindZone::kDirectional, YTurn(3.1415927f));
    EXPECT_EQ(2, ListedCount());
    // Both zones get the same box and time and so the same pulse. One blows along +z and the other
    // along -z, and the sum is zero at any moment of the pulse.
    const Vector4f sum = ComputeTotalWind(box, 2.0f);
    EXPECT_NEAR(0.0f, sum.x, 1e-5f);
    EXPECT_NEAR(0.0f, sum.z, 1e-5f);
    a.SetEnabled(false);
    EXPECT_EQ(1, ListedCount());
    // Only the turned zone is left. Its default pulse stays above 0.5, so the sign of z is certain
    // whatever the time.
    EXPECT_LT(ComputeTotalWind(box, 2.0f).z, 0.0f);
    a.SetEnabled(true);
    // Enabling an enabled zone must not link its node a second time, which would upset the ring
    // that ListedCount walks.
    a.SetEnabled(true);
    EXPECT_EQ(2, ListedCount());
    // The particles see the same zones.
    dynamic_array<ParticleWindZone> zones;
    ASSERT_TRUE(bool(g_ParticleWindZoneSource));
    g_ParticleWindZoneSource(zones);
    EXPECT_EQ(2u, zones.size());
    (void)b;
}

TEST_F(WindZoneTest, TheStoredFieldsComeBack)
{
    WindZone& zone = Zone(Vector3f(), WindZone::kSpherical);
    zone.m_Radius = 7.0f;
    zone.m_WindTurbulence = 0.25f;
    zone.m_WindPulseFrequency = 0.5f;
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(zone), bytes, 0));
    // The copy starts as directional, so a mode of 1 can only have come from the bytes.
    WindZone& copy = Zone(Vector3f(), WindZone::kDirectional);
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(copy), bytes, 0));
    EXPECT_EQ(1, copy.m_Mode);
    EXPECT_EQ(7.0f, copy.m_Radius);
    EXPECT_EQ(0.25f, copy.m_WindTurbulence);
    EXPECT_EQ(0.5f, copy.m_WindPulseFrequency);
}
} // namespace WindZoneTestsFile

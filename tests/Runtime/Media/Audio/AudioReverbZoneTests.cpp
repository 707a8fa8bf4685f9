/*
 * Checks reverb zones both by their fields and by ear. The field tests cover clamping and how a
 * preset overwrites the zone's values. The listening test plays a short burst and measures what is
 * left after it has ended, so that a level above the dry one can only come from the reverb. The
 * zone holds a kit reverb that follows its enabled state and position and is made again when the
 * kit restarts.
 */
#include <gtest/gtest.h>

#include "Runtime/Media/Audio/AudioReverbZone.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "tests/Runtime/Media/Audio/AudioTestSupport.h"

namespace
{
struct ZoneClampCase
{
    const char* name;
    float minDistance, maxDistance, hfReference, lfReference;
    float expectedMin, expectedMax, expectedHF, expectedLF;
};

// Negative distances become 0, and a maximum below the minimum is raised to it, so 20 and 15 give
// 20 and 20. The two references meet at 1000: the high one may not go below it and the low one may
// not go above it.
const ZoneClampCase kZoneClampCases[] = {
    {"negative distances", -3.0f, -5.0f, 5000.0f, 250.0f, 0.0f, 0.0f, 5000.0f, 250.0f},
    {"maximum below minimum", 20.0f, 15.0f, 5000.0f, 250.0f, 20.0f, 20.0f, 5000.0f, 250.0f},
    {"references outside their ranges", 10.0f, 15.0f, 500.0f, 5000.0f, 10.0f, 15.0f, 1000.0f, 1000.0f},
};

AudioReverbZone& ZoneOf(GameObject& object)
{
    return *object.QueryComponent<AudioReverbZone>();
}

// A 50 ms tone once, then what follows it.
float TailAfterBurst(AudioTests::AudioFixture& fixture, AudioClip* burst)
{
    // Each call makes a source of its own and does not loop it. The burst's 2400 samples end after
    // 50 ms, which leaves another 50 ms before the measured part begins.
    GameObject& object = fixture.MakeObject("Burst", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    source.SetClip(burst);
    source.Play();
    const std::vector<float> out = fixture.Render(24000);
    // From 100 ms on, only a reverb still sounds.
    return AudioTests::LeftRms(out, 4800);
}
} // namespace

TEST(AudioReverbZone, ConsistencyClampsDistancesAndReferences)
{
    AudioTests::AudioFixture fixture;
    AudioReverbZone& zone = ZoneOf(fixture.MakeObject("Zone", "AudioReverbZone"));
    for (const ZoneClampCase& c : kZoneClampCases)
    {
        zone.m_MinDistance = c.minDistance;
        zone.m_MaxDistance = c.maxDistance;
        zone.m_HFReference = c.hfReference;
        zone.m_LFReference = c.lfReference;
        zone.CheckConsistency();
        EXPECT_EQ(c.expectedMin, zone.m_MinDistance) << c.name;
        EXPECT_EQ(c.expectedMax, zone.m_MaxDistance) << c.name;
        EXPECT_EQ(c.expectedHF, zone.m_HFReference) << c.name;
        EXPECT_EQ(c.expectedLF, zone.m_LFReference) << c.name;
    }
}

TEST(AudioReverbZone, APresetGivesItsWholeRowAndUserValuesTheirOwnRecord)
{
    AudioTests::AudioFixture fixture;
    AudioReverbZone& zone = ZoneOf(fixture.MakeObject("Zone", "AudioReverbZone"));

    // This preset stands for the user's own values: the record is filled from the zone's fields,
    // and RefreshFromPreset leaves those fields alone.
    zone.m_ReverbPreset = 27;
    zone.m_Room = -2000;
    AudioKit::ReverbProperties user = zone.GetReverbProperties(zone.m_ReverbPreset);
    EXPECT_EQ(-1, user.Environment);
    EXPECT_EQ(-2000, user.Room);
    EXPECT_FLOAT_EQ(0.25f, user.ModulationTime);
    EXPECT_EQ(0x33fu, user.Flags);
    zone.RefreshFromPreset();
    EXPECT_EQ(-2000, zone.m_Room);

    // The underwater row, its modulation included; the fields take its values
    // at load whatever was stored.
    zone.m_ReverbPreset = 23;
    // A stale value on purpose: awakening must replace it with the preset's 1700.
    zone.m_Reverb = 5;
    zone.AwakeAfterLoad(kAwakeDefault);
    const AudioKit::ReverbProperties underwater = zone.GetReverbProperties(23);
    EXPECT_EQ(22, underwater.Environment);
    EXPECT_FLOAT_EQ(1.18f, underwater.ModulationTime);
    EXPECT_FLOAT_EQ(0.348f, underwater.ModulationDepth);
    EXPECT_EQ(-1000, zone.m_Room);
    EXPECT_EQ(1700, zone.m_Reverb);
    ASSERT_NE(nullptr, zone.GetKitReverb());
    AudioKit::ReverbProperties given;
    // Reads the values back from the kit, to show that the preset reached the reverb that sounds
    // and not just the zone's fields.
    zone.GetKitReverb()->getProperties(&given);
    EXPECT_EQ(1700, given.Reverb);
    EXPECT_FLOAT_EQ(1.18f, given.ModulationTime);
}

TEST(AudioReverbZone, AListenerInsideTheZoneHearsATailThatFollowsTheZone)
{
    AudioTests::AudioFixture fixture;
    AudioClip* burst = fixture.MakeSineClip("burst.wav", 800.0f, 2400);
    fixture.MakeObject("Ear", "AudioListener");
    // Measured before any zone exists, to prove that the burst alone leaves nothing behind after
    // 100 ms. Without this the later threshold would mean little.
    const float dry = TailAfterBurst(fixture, burst);
    EXPECT_LT(dry, 0.001f);

    GameObject& object = fixture.MakeObject("Hall", "AudioReverbZone");
    AudioReverbZone& zone = ZoneOf(object);
    zone.m_ReverbPreset = 10; // a hall: a long decay
    // Setting the field alone does not apply the preset; awakening again copies its row into the
    // zone and on to the kit reverb.
    zone.AwakeAfterLoad(kAwakeDefault);
    ASSERT_NE(nullptr, zone.GetKitReverb());
    EXPECT_GT(TailAfterBurst(fixture, burst), 0.005f);

    // Switched off, the kit reverb stays but is silent; on again, it sounds.
    zone.SetEnabled(false);
    ASSERT_NE(nullptr, zone.GetKitReverb());
    // Starts as the opposite of what is expected, so a getActive call that wrote nothing would
    // fail the check.
    bool active = true;
    zone.GetKitReverb()->getActive(&active);
    EXPECT_FALSE(active);
    EXPECT_LT(TailAfterBurst(fixture, burst), 0.001f);
    zone.SetEnabled(true);
    zone.GetKitReverb()->getActive(&active);
    EXPECT_TRUE(active);

    // Moved far from the listener, the kit reverb follows on the next frame.
    object.QueryComponent<Transform>()->SetPosition(Vector3f(500.0f, 0.0f, 0.0f));
    // The length does not matter here; a frame has to pass for the new position to reach the kit.
    fixture.Render(256);
    AudioKit::Vector position;
    float minDistance = 0.0f, maxDistance = 0.0f;
    zone.GetKitReverb()->get3DAttributes(&position, &minDistance, &maxDistance);
    EXPECT_FLOAT_EQ(500.0f, position.x);
    EXPECT_FLOAT_EQ(15.0f, maxDistance);
    // The listener is now 500 units away and the zone ends at 15, so the tail is gone although the
    // reverb is still active.
    EXPECT_LT(TailAfterBurst(fixture, burst), 0.001f);
}

TEST(AudioReverbZone, AKitRestartMakesTheZonesReverbAgain)
{
    AudioTests::AudioFixture fixture;
    AudioReverbZone& zone = ZoneOf(fixture.MakeObject("Zone", "AudioReverbZone"));
    ASSERT_NE(nullptr, zone.GetKitReverb());
    fixture.Manager().RestartSystem();
    ASSERT_NE(nullptr, zone.GetKitReverb());
    bool active = false;
    zone.GetKitReverb()->getActive(&active);
    EXPECT_TRUE(active);
    fixture.Manager().StopSystem();
    EXPECT_EQ(nullptr, zone.GetKitReverb());
    // Started again so that the fixture is torn down with a running system, as in the other tests.
    fixture.Manager().StartSystem();
}

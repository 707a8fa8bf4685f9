/*
 * Feeds made-up controller states, accelerometer samples and a recording sensor back-end through
 * the input code and checks what comes out. Pad states go from a file-scope vector through the
 * source callbacks into the poll made by the touch update, and from there into joystick keys and
 * axes of the input manager. The sources are installed globally, so the tests set them first and
 * put null back at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/Input/GameControllers.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Objects/Input/TouchInput.h"
#include "tests/Runtime/Objects/Input/InputTestSupport.h"

namespace GameControllerTestsFile
{
using namespace InputTests;

namespace
{
// The callbacks below capture nothing, so they reach the pads through this file-scope vector; a
// test changes an entry and the next poll sees it.
std::vector<GameControllerState> s_Pads;

const GameControllerSource kPads = {[] { return int(s_Pads.size()); },
                                    [](int index, GameControllerState& out)
                                    {
                                        // An index without a pad answers false and leaves the
                                        // output as it was; the name lookup for index 5 takes this
                                        // path.
                                        if (index < 0 || index >= int(s_Pads.size()))
                                            return false;
                                        out = s_Pads[size_t(index)];
                                        return true;
                                    }};

class GameControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from one fresh pad, since the vector outlives a single test and would otherwise
        // carry buttons and sticks over.
        s_Pads.assign(1, GameControllerState());
        s_Pads[0].extended = true;
        SetGameControllerSource(&kPads);
    }
    void TearDown() override { SetGameControllerSource(nullptr); }

    // One frame: the poll at the end of the touch update, then the axes.
    void Frame()
    {
        // Cleared before the poll and not after it, so the key down and key up marks this frame
        // makes are still there when the test looks at them.
        m_World.Input().ClearKeysDownUp();
        UpdateTouches();
        m_World.Input().ProcessInput(0.1f);
    }

    InputWorld m_World;
};

// The codes run in groups of 20 buttons: any joystick starts at 330 and joystick 1 at 350, so
// button 14 is 344 and 364. The axis of the same number reads a full 1.0, although the button was
// given 0.8.
TEST_F(GameControllerTest, ButtonsSetTheirJoystickAndAnyJoystickKeysAndAxes)
{
    s_Pads[0].buttonA = {true, 0.8f};
    Frame();
    InputManager& input = m_World.Input();
    EXPECT_TRUE(input.GetKey(364));
    EXPECT_TRUE(input.GetKey(344));
    EXPECT_EQ(input.GetJoystickAxis(1, 14), 1.0f);
    // Default "Fire1"... "Jump" rows read any-joystick buttons 0..3 only.
    EXPECT_FALSE(input.GetButton("Jump"));
    s_Pads[0].buttonA = {};
    Frame();
    EXPECT_TRUE(input.GetKeyUp(364));
}

TEST_F(GameControllerTest, SticksAreNegatedInYAndTheBasicProfileReadsThePad)
{
    InputManager& input = m_World.Input();
    s_Pads[0].leftStickY = 1.0f;
    s_Pads[0].padY = 1.0f;
    Frame();
    EXPECT_EQ(input.GetJoystickAxis(1, 1), -1.0f);
    EXPECT_NEAR(input.GetAxis("Vertical"), 1.0f, 1e-6f);

    // A fresh state drops the extended flag, which selects the basic profile. Axis 0 then follows
    // padX at -1 and not the stick at 0.5, and the pressed trigger does not reach button 10.
    s_Pads[0] = GameControllerState();
    s_Pads[0].padX = -1.0f;
    s_Pads[0].leftStickX = 0.5f;
    s_Pads[0].leftTrigger = {true, 1.0f};
    Frame();
    EXPECT_EQ(input.GetJoystickAxis(1, 0), -1.0f);
    EXPECT_FALSE(input.GetKey(JoystickButtonKeyCode(1, 10)));
}

// The pause arrives as an event with no matching release, so the poll has to let go of the button
// by itself: the first frame sees it go down, the second no longer sees it held.
TEST_F(GameControllerTest, APausePressIsButtonZeroForExactlyOneFrame)
{
    InputManager& input = m_World.Input();
    OnControllerPaused(0);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(JoystickButtonKeyCode(1, 0)));
    Frame();
    EXPECT_FALSE(input.GetKey(JoystickButtonKeyCode(1, 0)));
    // Two presses between polls cancel each other.
    OnControllerPaused(0);
    OnControllerPaused(0);
    Frame();
    EXPECT_FALSE(input.GetKey(JoystickButtonKeyCode(1, 0)));
}

// The joystick number in the name is the pad's index plus one.
TEST_F(GameControllerTest, NamesDescribeProfileAttachmentNumberAndVendor)
{
    s_Pads[0].vendorName = "Forwarded Pad";
    s_Pads.push_back(GameControllerState());
    s_Pads[1].vendorName = "Acme";
    std::vector<std::string> names;
    CollectJoystickNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"[extended,unknown] joystick 1 by Forwarded Pad", "[basic,wireless] joystick 2 by Acme"}));
    EXPECT_EQ(GetGameControllerName(5), "unknown");
}

TEST(Acceleration, SamplesAreReorientedAndKeptForOneTouchFrame)
{
    const Vector3f raw(0.5f, 0.2f, -0.9f);
    // Only x and y turn with the screen, z stays: landscape right gives (y, -x), upside down (-x,
    // -y), landscape left (-y, x).
    EXPECT_EQ(OrientAcceleration(raw, kLandscapeRight), Vector3f(0.2f, -0.5f, -0.9f));
    EXPECT_EQ(OrientAcceleration(raw, kPortraitUpsideDown), Vector3f(-0.5f, -0.2f, -0.9f));
    EXPECT_EQ(OrientAcceleration(raw, kLandscapeLeft), Vector3f(-0.2f, 0.5f, -0.9f));
    InputWorld world;
    PushAccelerationSample(raw, 2.0);
    PushAccelerationSample(raw, 2.25);
    ASSERT_EQ(GetAccelerationSamples().size(), 2u);
    EXPECT_FLOAT_EQ(GetAccelerationSamples()[1].deltaTime, 0.25f);
    // The touch update closes the frame for the samples: the next push leaves one in the list, not
    // three.
    UpdateTouches();
    PushAccelerationSample(raw, 2.5);
    EXPECT_EQ(GetAccelerationSamples().size(), 1u);
}

std::vector<double> s_SensorStarts;
int s_SensorStops = 0;
bool s_HasAccelerometer = true;
const MotionSensorSource kRecordingSensors = {[](double interval)
                                              {
                                                  s_SensorStarts.push_back(interval);
                                                  // The result tells the caller whether there is an
                                                  // accelerometer; on false the sensors do not count
                                                  // as running.
                                                  return s_HasAccelerometer;
                                              },
                                              [] { ++s_SensorStops; },
                                              [] { PushAccelerationSample(Vector3f(0.0f, 0.0f, -1.0f), 1.0); }};

// The player setting's frequency decides whether the accelerometer runs and
// how often it is sampled; the start is made once until the stop.
TEST(MotionSensors, AFrequencyAboveZeroStartsTheAccelerometerAtThatRateOnce)
{
    struct Case
    {
        int frequency;
        bool hasAccelerometer;
        std::vector<double> starts;
        bool running;
        int stops;
    };
    // A negative frequency acts like 0 and never reaches the back-end. At 30 without an
    // accelerometer the start is tried once, but nothing runs, so there is nothing to stop either.
    const Case cases[] = {
        {60, true, {1.0 / 60.0}, true, 1},
        {0, true, {}, false, 0},
        {-5, true, {}, false, 0},
        {30, false, {1.0 / 30.0}, false, 0},
    };
    SetMotionSensorSource(&kRecordingSensors);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        s_SensorStarts.clear();
        s_SensorStops = 0;
        s_HasAccelerometer = c.hasAccelerometer;
        StartMotionSensors(c.frequency);
        // Must add no start in any of the cases, even where the first call was turned down for its
        // frequency or found no accelerometer. Only the stop further down makes a new start
        // possible for the next case.
        StartMotionSensors(100);
        EXPECT_EQ(s_SensorStarts, c.starts);
        EXPECT_EQ(AreMotionSensorsRunning(), c.running);
        // Emptied first, so that a sample counted below can only come from the poll.
        ClearAccelerationSamples();
        PollMotionSensors();
        EXPECT_EQ(GetAccelerationSamples().size(), c.running ? 1u : 0u) << "the poll reads a running accelerometer only";
        ClearAccelerationSamples();
        StopMotionSensors();
        EXPECT_EQ(s_SensorStops, c.stops);
        EXPECT_FALSE(AreMotionSensorsRunning());
    }
    // Without a back-end there is nothing to start.
    SetMotionSensorSource(nullptr);
    StartMotionSensors(60);
    EXPECT_FALSE(AreMotionSensorsRunning());
    StopMotionSensors();
}
} // namespace
} // namespace GameControllerTestsFile

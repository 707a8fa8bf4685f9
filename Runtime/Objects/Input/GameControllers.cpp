/*
 * Feeds game controllers and the accelerometer into the input system through two installable
 * sources. PollGameControllers reads each controller and passes its state to the InputManager as
 * axes and key states, adding pause presses noted by OnControllerPaused. Motion sensors are
 * started once, polled while running, and their samples gather in a mutex-guarded record from
 * which readers get copies. Without a source the controller count is 0 and the polls do nothing.
 */
#include "Runtime/Objects/Input/GameControllers.h"

#include <cstdio>

#include "Core/Misc/Hook.h"
#include "Core/Threads/Mutex.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Objects/Input/TouchInput.h"

namespace
{
Hook<const GameControllerSource*> s_GameControllerSource("GameControllerSource");
Hook<const MotionSensorSource*> s_MotionSensorSource("MotionSensorSource");
// The start is made once, as the motion manager is created once.
bool s_MotionSensorsStarted = false;
// Set from the result of the source's start call, so it can stay false after StartMotionSensors.
bool s_AccelerometerRunning = false;
// One flag for each of the first four controllers, set between polls and consumed by
// PollGameControllers.
unsigned char s_PauseFlags[4] = {};

void SetAxis(int joystick, int axis, float value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickAxis(joystick, axis, value);
}

// Reports a button twice: as a key state and as an axis with the button's own number, which is 1
// for any non-zero value and otherwise 0.
void Button(int joystick, int button, const GameControllerElement& element)
{
    SetJoystickButtonState(joystick, button, element.pressed);
    SetAxis(joystick, button, element.value != 0.0f ? 1.0f : 0.0f);
}

void ReadController(int joystick, const GameControllerState& c)
{
    if (c.extended)
    {
        SetAxis(joystick, 0, c.leftStickX);
        // Vertical axes are negated, so pushing up gives a negative value.
        SetAxis(joystick, 1, -c.leftStickY);
        SetAxis(joystick, 2, c.rightStickX);
        SetAxis(joystick, 3, -c.rightStickY);
    }
    else
    {
        // Basic controllers have no sticks read, so the pad stands in for the left one on axes 0
        // and 1.
        SetAxis(joystick, 0, c.padX);
        SetAxis(joystick, 1, -c.padY);
    }
    Button(joystick, 4, c.padUp);
    Button(joystick, 5, c.padRight);
    Button(joystick, 6, c.padDown);
    Button(joystick, 7, c.padLeft);
    Button(joystick, 14, c.buttonA);
    Button(joystick, 13, c.buttonB);
    Button(joystick, 12, c.buttonY);
    Button(joystick, 15, c.buttonX);
    Button(joystick, 8, c.leftShoulder);
    Button(joystick, 9, c.rightShoulder);
    // Triggers are read only for extended controllers; for basic ones buttons 10 and 11 are not
    // touched.
    if (c.extended)
    {
        Button(joystick, 10, c.leftTrigger);
        Button(joystick, 11, c.rightTrigger);
    }
}

// The mutex guards all the other fields. frameStamp holds the touch frame counter as of the latest
// push.
struct AccelerationState
{
    Mutex mutex;
    std::vector<AccelerationSample> samples;
    Vector3f last;
    double lastTimestamp = 0.0;
    uint32_t frameStamp = 0;
};

AccelerationState& Acceleration()
{
    static AccelerationState s_State;
    return s_State;
}
} // namespace

void SetGameControllerSource(const GameControllerSource* source)
{
    s_GameControllerSource.Fill(source);
}

int GetGameControllerCount()
{
    return s_GameControllerSource ? s_GameControllerSource.Get()->count() : 0;
}

std::string GetGameControllerName(int index)
{
    GameControllerState state;
    if (!s_GameControllerSource || !s_GameControllerSource.Get()->read(index, state))
        return "unknown";
    // The vendor name is tested first, so a forwarded controller is "unknown" even when it is
    // attached.
    const char* attachment = state.vendorName.find("Forwarded") != std::string::npos ? "unknown"
                             : state.attachedToDevice                                ? "wired"
                                                                                     : "wireless";
    char buffer[128] = {};
    // The number shown is one-based, as in the key names. Long vendor names are cut to fit the
    // 128-byte buffer.
    std::snprintf(buffer, sizeof(buffer), "[%s,%s] joystick %d by %s", state.extended ? "extended" : "basic", attachment, index + 1,
                  state.vendorName.c_str());
    return buffer;
}

void CollectJoystickNames(std::vector<std::string>& outNames)
{
    outNames.clear();
    for (int i = 0; i < GetGameControllerCount(); ++i)
        outNames.push_back(GetGameControllerName(i));
}

void OnControllerPaused(int index)
{
    if (index >= 0 && index < 4)
        s_PauseFlags[index] ^= 1;
}

// Sets two keys for each button, one for the given joystick and one without a number: joystick 2,
// button 5 sets "joystick 2 button 5" and "joystick button 5".
void SetJoystickButtonState(int joystick, int button, bool pressed)
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    char name[64];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    input->SetKeyState(StringToKeyCode(name), pressed);
    std::snprintf(name, sizeof(name), "joystick button %d", button);
    input->SetKeyState(StringToKeyCode(name), pressed);
}

void PollGameControllers()
{
    if (!s_GameControllerSource)
        return;
    GameControllerState state;
    for (int i = 0; i < s_GameControllerSource.Get()->count(); ++i)
    {
        const int joystick = i + 1;
        if (!s_GameControllerSource.Get()->read(i, state))
            continue;
        ReadController(joystick, state);
        const bool paused = i < 4 && s_PauseFlags[i] != 0;
        // Pause appears as button 0. The flag is cleared right after use, so the button is down
        // for one poll and released by the next.
        SetJoystickButtonState(joystick, 0, paused);
        if (i < 4)
            s_PauseFlags[i] = 0;
    }
}

void PushAccelerationSample(const Vector3f& acceleration, double timestamp)
{
    AccelerationState& state = Acceleration();
    MutexAutoLock lock(state.mutex);
    if (state.frameStamp != GetTouchFrameCounter())
        ClearAccelerationSamples();
    // Time since the previous sample, 0 for the very first: stamps 10.00 and 10.02 give about
    // 0.02.
    const float dt = state.lastTimestamp > 0.0 ? float(timestamp - state.lastTimestamp) : 0.0f;
    state.samples.push_back({acceleration, dt});
    state.last = acceleration;
    state.lastTimestamp = timestamp;
    state.frameStamp = GetTouchFrameCounter();
}

// Leaves lastTimestamp alone, so the next sample's interval is still measured from the last one
// pushed.
void ClearAccelerationSamples()
{
    AccelerationState& state = Acceleration();
    MutexAutoLock lock(state.mutex);
    state.samples.clear();
    state.last = Vector3f(0.0f, 0.0f, 0.0f);
}

std::vector<AccelerationSample> GetAccelerationSamples()
{
    AccelerationState& state = Acceleration();
    MutexAutoLock lock(state.mutex);
    // The copy is made while the lock is held, so the caller can walk it without locking.
    return state.samples;
}

Vector3f GetLastAcceleration()
{
    AccelerationState& state = Acceleration();
    MutexAutoLock lock(state.mutex);
    return state.last;
}

// Rotates x and y into the content's orientation and keeps z. A raw (0, -1) becomes (1, 0) in
// landscape left and (-1, 0) in landscape right.
Vector3f OrientAcceleration(const Vector3f& raw, int contentOrientation)
{
    switch (contentOrientation)
    {
    case kPortraitUpsideDown:
        return Vector3f(-raw.x, -raw.y, raw.z);
    case kLandscapeLeft:
        return Vector3f(-raw.y, raw.x, raw.z);
    case kLandscapeRight:
        return Vector3f(raw.y, -raw.x, raw.z);
    default:
        return raw;
    }
}

void SetMotionSensorSource(const MotionSensorSource* source)
{
    s_MotionSensorSource.Fill(source);
}

void StartMotionSensors(int accelerometerFrequency)
{
    if (s_MotionSensorsStarted)
        return;
    // Set before the frequency and source are checked: a call with frequency 0 or no source also
    // counts as the start, and later calls do nothing until StopMotionSensors. A frequency of 60
    // asks for an interval of 1/60.
    s_MotionSensorsStarted = true;
    if (accelerometerFrequency > 0 && s_MotionSensorSource)
        s_AccelerometerRunning = s_MotionSensorSource.Get()->start(1.0 / double(accelerometerFrequency));
}

void StopMotionSensors()
{
    if (s_AccelerometerRunning && s_MotionSensorSource)
        s_MotionSensorSource.Get()->stop();
    // Both flags are reset even when nothing was running, which allows a new start.
    s_AccelerometerRunning = false;
    s_MotionSensorsStarted = false;
}

void PollMotionSensors()
{
    // poll is optional in a source, hence the null test.
    if (s_AccelerometerRunning && s_MotionSensorSource && s_MotionSensorSource.Get()->poll != nullptr)
        s_MotionSensorSource.Get()->poll();
}

bool AreMotionSensorsRunning()
{
    return s_AccelerometerRunning;
}

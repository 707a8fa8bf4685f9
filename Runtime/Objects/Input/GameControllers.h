#pragma once

#include <string>
#include <vector>

#include "Core/Math/Vector3.h"

// Game controllers and the accelerometer. Each frame the controllers are read
// into the input manager's joystick axes and key states: the controller at
// index i is joystick i + 1. The shell back-end supplies the controllers;
// without it there are none. Controllers: main thread only.

struct GameControllerElement
{
    bool pressed = false;
    float value = 0.0f;
};

// One controller as the back-end reads it.
struct GameControllerState
{
    // The extended profile has thumbsticks and triggers; the basic one only
    // the pad, the four face buttons and the shoulders.
    bool extended = false;
    bool attachedToDevice = false;
    std::string vendorName;
    float leftStickX = 0.0f, leftStickY = 0.0f;
    float rightStickX = 0.0f, rightStickY = 0.0f;
    float padX = 0.0f, padY = 0.0f;
    GameControllerElement padUp, padRight, padDown, padLeft;
    GameControllerElement buttonA, buttonB, buttonX, buttonY;
    GameControllerElement leftShoulder, rightShoulder, leftTrigger, rightTrigger;
};

struct GameControllerSource
{
    int (*count)();
    // False when there is no controller at the index.
    bool (*read)(int index, GameControllerState& out);
};
// The shell's back-end fills the hook "GameControllerSource" while it is
// open; `source` must outlive it, null empties it.
void SetGameControllerSource(const GameControllerSource* source);

int GetGameControllerCount();
// "[extended|basic,unknown|wired|wireless] joystick N by vendor"; "unknown"
// for a missing controller.
std::string GetGameControllerName(int index);
void CollectJoystickNames(std::vector<std::string>& outNames);
// The pause button of the controller at the index (0..3) was pressed.
void OnControllerPaused(int index);
void PollGameControllers();
// Sets joystick N's button M and the any-joystick button M.
void SetJoystickButtonState(int joystick, int button, bool pressed);

// --- Accelerometer (any thread; samples of one touch frame) ---
struct AccelerationSample
{
    Vector3f acceleration;
    float deltaTime;
};
void PushAccelerationSample(const Vector3f& acceleration, double timestamp);
void ClearAccelerationSamples();
std::vector<AccelerationSample> GetAccelerationSamples();
Vector3f GetLastAcceleration();
// Re-orients a raw sample's x and y to the content orientation.
Vector3f OrientAcceleration(const Vector3f& raw, int contentOrientation);

// The accelerometer of the shell's back-end: `start` begins sampling every
// `interval` seconds and answers whether there is an accelerometer to sample;
// the back-end hands each sample (in g, the device's own axes) to
// PushAccelerationSample, re-oriented with OrientAcceleration.
// `poll` (may be null) hands the readings that arrived since the last poll
// to PushAccelerationSample.
struct MotionSensorSource
{
    bool (*start)(double interval);
    void (*stop)();
    void (*poll)();
};
// The back-end fills the hook "MotionSensorSource" while it is open;
// `source` must outlive it, null empties it.
void SetMotionSensorSource(const MotionSensorSource* source);
// At graphics start: the first call with a frequency above 0 starts the
// accelerometer at that rate (a frequency of 0 or less leaves it off, and a
// later call starts nothing).
void StartMotionSensors(int accelerometerFrequency);
// At termination: the accelerometer stops; a later start may begin again.
void StopMotionSensors();
bool AreMotionSensorsRunning();
// Each frame before the touch update: the accelerometer's new readings
// become the frame's samples.
void PollMotionSensors();

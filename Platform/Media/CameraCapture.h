#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Misc/Hook.h"

// Camera capture: the machine's cameras (V4L2 video-capture devices, read
// through libv4l2, which converts what the device gives), or, with a camera
// source file set (the player's -camera-source), one camera that plays that
// movie. Frames arrive on the main thread: CameraCaptureDeliverFrames, once a
// frame, hands each running capture's newest picture to its callback as a
// pixel buffer of 32-bit BGRA pixels, rows top-down.

// Calls back once per camera in device order: its name and whether it faces
// the user (no camera here says so: false).
typedef void (*CameraDeviceCallback)(void* user, const char* name, bool frontFacing);
void CameraCaptureEnumerateDevices(CameraDeviceCallback callback, void* user);
std::vector<std::string> GetCameraDeviceNames();

// The movie a file camera plays; empty: the machine's cameras.
void SetCameraSourceFile(const std::string& path);
const std::string& GetCameraSourceFile();

// A captured picture: BGRA, `bytesPerRow` apart.
struct CameraPixelBuffer
{
    int width = 0;
    int height = 0;
    size_t bytesPerRow = 0;
    std::vector<uint8_t> pixels;
};
// A callback may stop its own capture (the frame is gone after that).
typedef void (*CameraFrameCallback)(const CameraPixelBuffer& frame, void* user);
// Told at each delivery that brings a running capture no new picture: the
// deliveries without one and the seconds of their clock since the capture
// started or gave its last picture. It may stop its own capture.
typedef void (*CameraNoFrameCallback)(int deliveries, double seconds, void* user);

struct CameraCaptureController;

// A capture of the camera at `device` near the requested size and rate,
// configured but not running; null when the device cannot be opened or set
// up. `user` goes back with every frame.
CameraCaptureController* CameraCaptureStartCapture(int device, int width, int height, int fps, CameraFrameCallback callback,
                                                   void* user);
void CameraCaptureStart(CameraCaptureController* controller);
// What a capture that waits for pictures is told (null: nothing); `user` is
// the capture's.
void CameraCaptureSetNoFrameCallback(CameraCaptureController* controller, CameraNoFrameCallback callback);
// Stops delivering; the device stays open and Start resumes.
void CameraCapturePause(CameraCaptureController* controller);
// Stops and releases the controller.
void CameraCaptureStop(CameraCaptureController* controller);
// The last frame's size, 0 by 0 before the first.
void CameraCaptureGetSize(const CameraCaptureController* controller, unsigned& width, unsigned& height);
// Copies the last frame into `destination`, rows bottom-up. A size other than
// the last frame's is refused with an error and nothing is written.
bool VelkoCameraCaptureReadToMemory(const CameraCaptureController* controller, void* destination, int width, int height);
int VelkoCameraCaptureVideoRotationDeg(const CameraCaptureController* controller);
// Whether the frame's texture is flipped for a sampler whose origin is the
// bottom row: always, as the rows arrive top-down.
bool CameraCaptureVerticallyMirrored(const CameraCaptureController* controller);

// Main thread, once a frame: every running capture's new picture goes to its
// callback. `seconds` is the clock a file camera plays by.
void CameraCaptureDeliverFrames(double seconds);
// How many captures exist (tests).
int CameraCaptureCount();

// The game view's content orientation (1 to 4), which the shell gives.
extern Hook<int()> g_CameraContentOrientation;
// The application's permission to capture (kind 1: video): 2 denied, any
// other answer allowed; the shell gives it. A denied camera never starts.
extern Hook<int(int kind)> g_CapturePermission;

// The four capture presets, in order, by the width each stands for.
extern const int kCapturePresetWidths[4];
extern const int kCapturePresetHeights[4];
// The preset whose width is nearest to the requested one among those the
// device can use (ties keep the earlier; the height is not used); -1 after
// reporting "Cannot pick capture preset" when none is usable.
int PickCapturePreset(int width, bool (*canUse)(int preset, void* user), void* user);

struct FrameRateRange
{
    double minimum = 0.0;
    double maximum = 0.0;
};
// The range whose clamp of the rate is nearest to it (ties keep the first);
// 0 after reporting "Cannot pick frame rate range" when there is none.
int PickFrameRateRange(const std::vector<FrameRateRange>& ranges, double fps);

// The picture's rotation for the game view's content orientation: portrait
// 90, upside down 270, landscape left 180 for a front camera (else 0),
// landscape right 0 for a front camera (else 180); -1 after reporting
// "bad orientation" for any other orientation.
int CameraCaptureVideoRotationDeg(int contentOrientation, bool frontFacing);

// Copies a frame of 4-byte pixels into `destination`, rows bottom-up:
// destination row i is source row height - 1 - i.
void CopyCaptureFrameBottomUp(const uint8_t* source, size_t bytesPerRow, int width, int height, uint8_t* destination);

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The shell's side of camera capture: the cameras this machine has (V4L2
// video-capture devices) and the rules a capture follows, the capture preset
// from the requested width, the frame-rate range from the requested rate,
// the picture's rotation and the copy of a frame into memory. Main thread.

// Calls back once per camera in device order: its name and whether it faces
// the user (no camera here says so: false).
typedef void (*CameraDeviceCallback)(void* user, const char* name, bool frontFacing);
void CameraCaptureEnumerateDevices(CameraDeviceCallback callback, void* user);
std::vector<std::string> GetCameraDeviceNames();

// The four capture presets, in order, by the width each stands for.
extern const int kCapturePresetWidths[4];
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

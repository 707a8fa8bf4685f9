/*
 * Finds the machine's cameras by probing the V4L2 device nodes, and holds the selection rules and
 * the frame copy a capture needs. Enumeration queries each node in turn and reports those that
 * capture video; the name list is built on top of it. The preset, frame-rate, rotation and copy
 * functions keep no state and depend only on their arguments.
 */
#include "Classes/CameraCapture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Input/ScreenManager.h"

const int kCapturePresetWidths[4] = {352, 640, 1280, 1920};

namespace
{
// The camera nodes a machine may have.
const int kMaxVideoNodes = 64;

bool QueryCamera(int index, std::string& outName)
{
    char path[32];
    std::snprintf(path, sizeof path, "/dev/video%d", index);
    const int handle = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return false;
    v4l2_capability capability{};
    const bool queried = ::ioctl(handle, VIDIOC_QUERYCAP, &capability) == 0;
    ::close(handle);
    if (!queried)
        return false;
    // One camera driver can expose several nodes. device_caps describes just the opened node while
    // capabilities covers the whole device, so using the former where present keeps a camera's
    // non-capture nodes out of the list.
    const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps : capability.capabilities;
    if ((caps & V4L2_CAP_VIDEO_CAPTURE) == 0)
        return false;
    // The card name is a fixed field that need not end in NUL.
    const char* card = reinterpret_cast<const char*>(capability.card);
    outName.assign(card, strnlen(card, sizeof capability.card));
    return true;
}
} // namespace

void CameraCaptureEnumerateDevices(CameraDeviceCallback callback, void* user)
{
    if (callback == nullptr)
        return;
    std::string name;
    // Node numbers can have gaps, so a failed query skips that number and does not end the scan.
    // The name buffer is reused, so a callback must copy the text if it wants to keep it.
    for (int i = 0; i < kMaxVideoNodes; ++i)
        if (QueryCamera(i, name))
            callback(user, name.c_str(), false);
}

std::vector<std::string> GetCameraDeviceNames()
{
    std::vector<std::string> names;
    CameraCaptureEnumerateDevices([](void* user, const char* name, bool) { static_cast<std::vector<std::string>*>(user)->push_back(name); },
                                  &names);
    return names;
}

int PickCapturePreset(int width, bool (*canUse)(int preset, void* user), void* user)
{
    int best = -1;
    // Far below the real widths, so the first usable preset is taken for ordinary requests. For
    // width 1000 the distances are 648, 360, 280 and 920, which picks preset 2 (1280). The strict
    // comparison settles ties: 960 is 320 away from both 640 and 1280 and keeps 640.
    int bestWidth = -10000;
    for (int preset = 0; preset < 4; ++preset)
    {
        const int candidate = kCapturePresetWidths[preset];
        if (std::abs(candidate - width) < std::abs(bestWidth - width) && (canUse == nullptr || canUse(preset, user)))
        {
            best = preset;
            bestWidth = candidate;
        }
    }
    if (best < 0)
        ErrorString("Cannot pick capture preset");
    return best;
}

int PickFrameRateRange(const std::vector<FrameRateRange>& ranges, double fps)
{
    if (ranges.empty())
    {
        // 0 is also a valid index, so a caller must check for an empty list itself before using
        // the result.
        ErrorString("Cannot pick frame rate range");
        return 0;
    }
    int best = 0;
    double bestDifference = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        // A rate inside a range clamps to itself, giving difference 0, so the first range
        // containing it wins. For 24 with ranges 1-15 and 30-60 the clamps are 15 and 30, the
        // differences 9 and 6, and index 1 is returned.
        const double clamped = fps > ranges[i].maximum ? ranges[i].maximum : fps > ranges[i].minimum ? fps : ranges[i].minimum;
        const double difference = std::fabs(fps - clamped);
        if (difference < bestDifference)
        {
            best = int(i);
            bestDifference = difference;
        }
    }
    return best;
}

int CameraCaptureVideoRotationDeg(int contentOrientation, bool frontFacing)
{
    switch (contentOrientation)
    {
    case kPortrait:
        return 90;
    case kPortraitUpsideDown:
        return 270;
    case kLandscapeLeft:
        return frontFacing ? 180 : 0;
    case kLandscapeRight:
        return frontFacing ? 0 : 180;
    default:
        ErrorString("false && \"bad orientation returned from VelkoCurrentOrientation()\"");
        return -1;
    }
}

void CopyCaptureFrameBottomUp(const uint8_t* source, size_t bytesPerRow, int width, int height, uint8_t* destination)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return;
    // The destination is tightly packed, while source rows may carry padding and step by
    // bytesPerRow. With width 2, height 3 and bytesPerRow 16, destination row 0 takes 8 bytes from
    // source offset 32.
    const size_t rowBytes = size_t(width) * 4;
    for (int i = 0; i < height; ++i)
        std::memcpy(destination + size_t(i) * rowBytes, source + size_t(height - 1 - i) * bytesPerRow, rowBytes);
}

/*
 * Finds cameras and hands their pictures to callbacks as BGRA frames, taken from V4L2 devices or
 * from one movie file that replaces them. CameraCaptureStartCapture makes a controller,
 * CameraCaptureStart sets it going and CameraCaptureStop frees it; s_Captures lists the
 * controllers in between. CameraCaptureDeliverFrames walks that list, fills a running capture's
 * frame from its clip or device, and reports a wait when nothing new came. The source file path is
 * shared state, read when cameras are enumerated and when a capture starts, so an open capture
 * keeps the source it began with.
 */
#include "Platform/Media/CameraCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "Platform/Media/MediaClip.h"
#include "Platform/Media/MediaLibraries.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/PathUtilities.h"

// Widths and heights pair by index: preset 2 is 1280 x 720. A change in length has to reach the
// loop bound in PickCapturePreset and the fallback preset in SetUpDeviceCapture.
const int kCapturePresetWidths[4] = {352, 640, 1280, 1920};
const int kCapturePresetHeights[4] = {288, 480, 720, 1080};
Hook<int()> g_CameraContentOrientation("CameraContentOrientation");
Hook<int(int kind)> g_CapturePermission("CapturePermission");

namespace
{
// The camera nodes a machine may have.
const int kMaxVideoNodes = 64;
// The engine's screen orientations.
enum
{
    kCapturePortrait = 1,
    kCapturePortraitUpsideDown = 2,
    kCaptureLandscapeLeft = 3,
    kCaptureLandscapeRight = 4,
};

std::string s_CameraSourceFile;

std::string VideoNodePath(int index)
{
    char path[32];
    std::snprintf(path, sizeof path, "/dev/video%d", index);
    return path;
}

bool QueryCamera(int index, std::string& outName)
{
    const std::string path = VideoNodePath(index);
    const int handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return false;
    v4l2_capability capability{};
    const bool queried = ::ioctl(handle, VIDIOC_QUERYCAP, &capability) == 0;
    ::close(handle);
    if (!queried)
        return false;
    // capabilities describes the whole device, device_caps this node. A webcam may have a capture
    // node and a metadata node, and testing the device-wide bits would list both as cameras.
    const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps : capability.capabilities;
    if ((caps & V4L2_CAP_VIDEO_CAPTURE) == 0)
        return false;
    // The card name is a fixed field that need not end in NUL.
    const char* card = reinterpret_cast<const char*>(capability.card);
    outName.assign(card, strnlen(card, sizeof capability.card));
    return true;
}

std::string CameraSourceName()
{
    return "Camera source " + GetLastPathNameComponent(s_CameraSourceFile);
}

// The video nodes that are cameras, in device order.
std::vector<int> CameraNodes()
{
    // The position in this list is the device number callers use, not the node number. With
    // capture nodes /dev/video0 and /dev/video2, the list is {0, 2} and device 1 opens
    // /dev/video2. CameraCaptureEnumerateDevices scans in the same order, so names line up.
    std::vector<int> nodes;
    std::string name;
    for (int i = 0; i < kMaxVideoNodes; ++i)
        if (QueryCamera(i, name))
            nodes.push_back(i);
    return nodes;
}
} // namespace

void SetCameraSourceFile(const std::string& path)
{
    s_CameraSourceFile = path;
}

const std::string& GetCameraSourceFile()
{
    return s_CameraSourceFile;
}

void CameraCaptureEnumerateDevices(CameraDeviceCallback callback, void* user)
{
    if (callback == nullptr)
        return;
    if (!s_CameraSourceFile.empty())
    {
        callback(user, CameraSourceName().c_str(), false);
        return;
    }
    std::string name;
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

// Keeps the nearest preset so far, from narrow to wide. For width 800 the distances are 448, 160,
// 480 and 1120, so preset 1 wins. For 960 both 640 and 1280 are 320 away, and the strict
// comparison keeps 640.
int PickCapturePreset(int width, bool (*canUse)(int preset, void* user), void* user)
{
    int best = -1;
    int bestWidth = -10000;
    for (int preset = 0; preset < 4; ++preset)
    {
        const int candidate = kCapturePresetWidths[preset];
        // canUse is asked last, for presets that would improve the choice, because for a device it
        // costs a series of ioctl calls.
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

// An fps inside a range clamps to itself and scores 0. With ranges 15 to 15 and 5 to 30 and fps
// 24, the first scores 9 and the second 0, so the result is 1. The 0 for an empty list is no valid
// index; SetUpDeviceCapture tests for empty before it calls.
int PickFrameRateRange(const std::vector<FrameRateRange>& ranges, double fps)
{
    if (ranges.empty())
    {
        ErrorString("Cannot pick frame rate range");
        return 0;
    }
    int best = 0;
    double bestDifference = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < ranges.size(); ++i)
    {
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

// Facing matters in landscape alone, where a front camera has 0 and 180 the other way round. The
// -1 is an error mark, not an angle, and VelkoCameraCaptureVideoRotationDeg passes it on.
int CameraCaptureVideoRotationDeg(int contentOrientation, bool frontFacing)
{
    switch (contentOrientation)
    {
    case kCapturePortrait:
        return 90;
    case kCapturePortraitUpsideDown:
        return 270;
    case kCaptureLandscapeLeft:
        return frontFacing ? 180 : 0;
    case kCaptureLandscapeRight:
        return frontFacing ? 0 : 180;
    default:
        ErrorString("false && \"bad orientation returned from VelkoCurrentOrientation()\"");
        return -1;
    }
}

// Source rows may have padding between them; the destination is packed at width * 4 bytes a row
// and must hold height such rows. With 3 rows, destination row 0 takes source row 2. The buffers
// must not overlap, as memcpy requires.
void CopyCaptureFrameBottomUp(const uint8_t* source, size_t bytesPerRow, int width, int height, uint8_t* destination)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return;
    const size_t rowBytes = size_t(width) * 4;
    for (int i = 0; i < height; ++i)
        std::memcpy(destination + size_t(i) * rowBytes, source + size_t(height - 1 - i) * bytesPerRow, rowBytes);
}

// ---- captures ----------------------------------------------------------------

struct CameraCaptureController
{
    CameraFrameCallback callback = nullptr;
    CameraNoFrameCallback noFrame = nullptr;
    void* user = nullptr;
    // The wait for the next picture: deliveries, and the clock at the last
    // picture or the first delivery.
    int waitDeliveries = 0;
    // Negative means that the wait has not begun, so the clock given to CameraCaptureDeliverFrames
    // has to be zero or more. clockStart uses the same mark.
    double waitSince = -1.0;
    bool running = false;
    bool frontFacing = false;
    CameraPixelBuffer frame;
    // A file camera: the movie and where in it the capture is.
    std::unique_ptr<Media::MediaClip> clip;
    // The clock when the current stretch of play began; playedBeforePause is the movie position it
    // began from.
    double clockStart = -1.0;
    double playedBeforePause = 0.0;
    // A device camera: its handle and the format it gives.
    int handle = -1;
    int deviceWidth = 0;
    int deviceHeight = 0;
    size_t deviceRowBytes = 0;
    std::vector<uint8_t> readBuffer;
};

namespace
{
// Holds bare pointers: a controller enters once it is set up, and CameraCaptureStop takes it out
// before the delete.
std::vector<CameraCaptureController*> s_Captures;

// Whether the camera gives the preset's size in BGR: a size it lists, or
// one inside a range it lists; a camera that lists no sizes may take any.
bool DeviceCanCaptureSize(int preset, void* user)
{
    const int handle = *static_cast<const int*>(user);
    const uint32_t w = uint32_t(kCapturePresetWidths[preset]);
    const uint32_t h = uint32_t(kCapturePresetHeights[preset]);
    v4l2_frmsizeenum size{};
    size.pixel_format = V4L2_PIX_FMT_BGR24;
    for (size.index = 0; size.index < 256 && Media::Av().v4l2_ioctl(handle, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index)
    {
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE)
        {
            if (size.discrete.width == w && size.discrete.height == h)
                return true;
        }
        else if (w >= size.stepwise.min_width && w <= size.stepwise.max_width && h >= size.stepwise.min_height &&
                 h <= size.stepwise.max_height)
            return true;
    }
    // Index 0 means the first query already failed: the camera lists nothing, so the size is tried
    // anyway and VIDIOC_S_FMT settles it. Above 0, a list was read without a match.
    return size.index == 0;
}

// Opens the node, sets a format, then asks for a rate. On false the handle may still be open in
// c.handle, and CameraCaptureStartCapture closes it.
bool SetUpDeviceCapture(CameraCaptureController& c, int node, int width, int fps)
{
    std::string missing;
    if (!Media::LoadMediaLibraries(missing))
    {
        ErrorString(("Camera capture: " + missing).c_str());
        return false;
    }
    const std::string path = VideoNodePath(node);
    // libv4l2 can convert other camera formats to the BGR24 asked for below. Non-blocking lets
    // DeliverDeviceFrame return at once when no picture is ready, instead of holding up the main
    // thread.
    c.handle = Media::Av().v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (c.handle < 0)
        return false;
    int preset = PickCapturePreset(width, &DeviceCanCaptureSize, &c.handle);
    if (preset < 0)
        preset = 3; // the largest picture
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = uint32_t(kCapturePresetWidths[preset]);
    format.fmt.pix.height = uint32_t(kCapturePresetHeights[preset]);
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    // A driver may change the size or format and still report success, so the format is checked
    // again and the size is taken from its answer, not from the preset.
    if (Media::Av().v4l2_ioctl(c.handle, VIDIOC_S_FMT, &format) < 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_BGR24)
        return false;
    const uint32_t w = format.fmt.pix.width;
    const uint32_t h = format.fmt.pix.height;
    // Covers a driver that reports a row length of 0 or too little. A row of 1280 pixels needs
    // 3840 bytes, and a reported length above 7936 is refused, which bounds the read buffer.
    const uint32_t rowBytes = std::max(format.fmt.pix.bytesperline, w * 3);
    if (w == 0 || h == 0 || w > 8192 || h > 8192 || rowBytes > w * 3 + 4096)
        return false;
    c.deviceWidth = int(w);
    c.deviceHeight = int(h);
    c.deviceRowBytes = rowBytes;
    c.readBuffer.resize(size_t(rowBytes) * h);

    // The frame-rate range of that size that holds the rate best.
    std::vector<FrameRateRange> ranges;
    v4l2_frmivalenum interval{};
    interval.pixel_format = V4L2_PIX_FMT_BGR24;
    interval.width = w;
    interval.height = h;
    for (interval.index = 0; Media::Av().v4l2_ioctl(c.handle, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0 && interval.index < 64; ++interval.index)
    {
        // V4L2 lists intervals, the inverse of rates, so the longest interval gives the lowest
        // rate: 1/30 to 1/5 of a second becomes the range 5 to 30.
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE && interval.discrete.numerator > 0 && interval.discrete.denominator > 0)
        {
            const double rate = double(interval.discrete.denominator) / interval.discrete.numerator;
            ranges.push_back({rate, rate});
        }
        else if (interval.stepwise.min.numerator > 0 && interval.stepwise.max.numerator > 0)
            ranges.push_back({double(interval.stepwise.max.denominator) / interval.stepwise.max.numerator,
                              double(interval.stepwise.min.denominator) / interval.stepwise.min.numerator});
    }
    v4l2_streamparm parameters{};
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parameters.parm.capture.timeperframe.numerator = 1;
    parameters.parm.capture.timeperframe.denominator = uint32_t(std::max(fps, 1));
    if (!ranges.empty())
    {
        const FrameRateRange& range = ranges[size_t(PickFrameRateRange(ranges, fps))];
        const double rate = std::clamp(double(fps), range.minimum, range.maximum);
        // Thousandths keep a fractional rate. With fps 30 and a camera fixed at 30000/1001, the
        // clamp gives about 29.97 and the interval becomes 1000/29970.
        parameters.parm.capture.timeperframe.numerator = 1000;
        parameters.parm.capture.timeperframe.denominator = uint32_t(std::lround(rate * 1000.0));
    }
    Media::Av().v4l2_ioctl(c.handle, VIDIOC_S_PARM, &parameters); // a camera with a fixed rate refuses: fine
    return true;
}

// The picture goes to the callback, which may stop the capture.
void HandOnFrame(CameraCaptureController& c, double seconds)
{
    // The wait is reset before the call, because the callback may stop the capture and free c. For
    // the same reason nothing touches c afterwards, here or in the two functions that end with
    // this call.
    c.waitDeliveries = 0;
    c.waitSince = seconds;
    c.callback(c.frame, c.user);
}

// False when the capture has no new picture.
bool DeliverFileFrame(CameraCaptureController& c, double seconds)
{
    if (c.clockStart < 0.0)
        c.clockStart = seconds;
    // After a pause at 4.0, the first delivery at clock 10.0 sets clockStart and reads 4.0; at
    // clock 10.5 it reads 4.5. Time spent paused does not count.
    double at = c.playedBeforePause + seconds - c.clockStart;
    Media::FrameResult result = c.clip->ReadFrameAt(at);
    if (result == Media::FrameResult::kEnd)
    {
        // A camera never ends: the movie plays again.
        c.clockStart = seconds;
        c.playedBeforePause = 0.0;
        result = c.clip->ReadFrameAt(0.0);
    }
    if (result != Media::FrameResult::kNew)
        return false;
    CameraPixelBuffer& frame = c.frame;
    frame.width = c.clip->GetWidth();
    frame.height = c.clip->GetHeight();
    frame.bytesPerRow = size_t(frame.width) * 4;
    // The kFramePadding bytes let ConvertFrame write straight into this buffer; without them it
    // would convert into its own and copy.
    frame.pixels.resize(frame.bytesPerRow * size_t(frame.height) + Media::MediaClip::kFramePadding);
    if (!c.clip->ConvertFrame(frame.pixels.data(), frame.bytesPerRow, frame.pixels.size(), Media::PixelOrder::kBGRA))
        return false;
    HandOnFrame(c, seconds);
    return true;
}

bool DeliverDeviceFrame(CameraCaptureController& c, double seconds)
{
    const ssize_t got = Media::Av().v4l2_read(c.handle, c.readBuffer.data(), c.readBuffer.size());
    if (got < ssize_t(c.deviceRowBytes) * c.deviceHeight)
        return false; // nothing new yet, or a short frame
    CameraPixelBuffer& frame = c.frame;
    frame.width = c.deviceWidth;
    frame.height = c.deviceHeight;
    frame.bytesPerRow = size_t(frame.width) * 4;
    frame.pixels.resize(frame.bytesPerRow * size_t(frame.height));
    for (int y = 0; y < frame.height; ++y)
    {
        const uint8_t* in = c.readBuffer.data() + size_t(y) * c.deviceRowBytes;
        uint8_t* out = frame.pixels.data() + size_t(y) * frame.bytesPerRow;
        for (int x = 0; x < frame.width; ++x, in += 3, out += 4)
        {
            // Both formats put blue first, so the pixel gains an opaque alpha and no channel is
            // swapped.
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
    }
    HandOnFrame(c, seconds);
    return true;
}

// A delivery without a picture: the wait grows and the capture is told.
void WaitForFrame(CameraCaptureController& c, double seconds)
{
    // The first delivery after a start counts as the beginning. With deliveries at 5.0 and 5.5 and
    // no picture, noFrame is told 1 and 0.0, then 2 and 0.5.
    if (c.waitSince < 0.0)
        c.waitSince = seconds;
    ++c.waitDeliveries;
    if (c.noFrame != nullptr)
        c.noFrame(c.waitDeliveries, seconds - c.waitSince, c.user);
}
} // namespace

// The unique_ptr frees the controller and its clip on a failure, but the device handle is a plain
// int and is closed by hand. At the end ownership passes to the caller, who returns it through
// CameraCaptureStop.
CameraCaptureController* CameraCaptureStartCapture(int device, int width, int height, int fps, CameraFrameCallback callback,
                                                   void* user)
{
    (void)height; // the preset follows the width
    if (device < 0 || callback == nullptr)
        return nullptr;
    if (g_CapturePermission.CallOr(1, 1) == 2)
    {
        ErrorString("Camera capture: the application may not use the camera (permission denied)");
        return nullptr;
    }
    std::unique_ptr<CameraCaptureController> c = std::make_unique<CameraCaptureController>();
    c->callback = callback;
    c->user = user;
    if (!s_CameraSourceFile.empty())
    {
        if (device != 0)
            return nullptr;
        c->clip = std::make_unique<Media::MediaClip>();
        if (!c->clip->OpenFile(s_CameraSourceFile) || !c->clip->HasVideo())
        {
            ErrorString(c->clip->GetError().empty() ? ("The camera source '" + s_CameraSourceFile + "' has no picture.").c_str()
                                                    : c->clip->GetError().c_str());
            return nullptr;
        }
    }
    else
    {
        const std::vector<int> nodes = CameraNodes();
        if (device >= int(nodes.size()) || !SetUpDeviceCapture(*c, nodes[size_t(device)], width, fps))
        {
            if (c->handle >= 0)
                Media::Av().v4l2_close(c->handle);
            return nullptr;
        }
    }
    s_Captures.push_back(c.get());
    return c.release();
}

// A call on a running capture changes nothing, so the movie's clock does not jump.
// playedBeforePause is left alone, which lets a paused movie go on from where it was.
void CameraCaptureStart(CameraCaptureController* controller)
{
    if (controller != nullptr && !controller->running)
    {
        controller->running = true;
        controller->clockStart = -1.0;
        controller->waitDeliveries = 0;
        controller->waitSince = -1.0;
    }
}

void CameraCaptureSetNoFrameCallback(CameraCaptureController* controller, CameraNoFrameCallback callback)
{
    if (controller != nullptr)
        controller->noFrame = callback;
}

// No clock is passed in, so the position comes from the frame shown: paused on the frame at 3.96,
// the movie resumes from 3.96. The max keeps the stored position from moving back.
void CameraCapturePause(CameraCaptureController* controller)
{
    if (controller == nullptr || !controller->running)
        return;
    controller->running = false;
    if (controller->clip != nullptr && controller->clip->GetFrameTime() >= 0.0)
        controller->playedBeforePause = std::max(controller->playedBeforePause, controller->clip->GetFrameTime());
}

// A capture's own callback may call this, as CameraCaptureDeliverFrames runs over a copy of the
// list. The caller's pointer is invalid afterwards.
void CameraCaptureStop(CameraCaptureController* controller)
{
    if (controller == nullptr)
        return;
    s_Captures.erase(std::remove(s_Captures.begin(), s_Captures.end(), controller), s_Captures.end());
    if (controller->handle >= 0)
        Media::Av().v4l2_close(controller->handle);
    delete controller;
}

void CameraCaptureGetSize(const CameraCaptureController* controller, unsigned& width, unsigned& height)
{
    width = controller != nullptr ? unsigned(controller->frame.width) : 0u;
    height = controller != nullptr ? unsigned(controller->frame.height) : 0u;
}

// destination must hold width * height * 4 bytes, which cannot be checked here. Before the first
// picture the frame is 0 by 0, and a request for that size is refused by the test for empty
// pixels.
bool VelkoCameraCaptureReadToMemory(const CameraCaptureController* controller, void* destination, int width, int height)
{
    if (controller == nullptr || destination == nullptr)
        return false;
    // The copy is of the frame's size: another size would read or write past a buffer.
    if (width != controller->frame.width || height != controller->frame.height || controller->frame.pixels.empty())
    {
        ErrorString("w == controller->_width && h == controller->_height");
        return false;
    }
    CopyCaptureFrameBottomUp(controller->frame.pixels.data(), controller->frame.bytesPerRow, width, height,
                             static_cast<uint8_t*>(destination));
    return true;
}

int VelkoCameraCaptureVideoRotationDeg(const CameraCaptureController* controller)
{
    const bool front = controller != nullptr && controller->frontFacing;
    return CameraCaptureVideoRotationDeg(g_CameraContentOrientation.CallOr(int(kCaptureLandscapeLeft)), front);
}

bool CameraCaptureVerticallyMirrored(const CameraCaptureController* controller)
{
    return controller != nullptr;
}

void CameraCaptureDeliverFrames(double seconds)
{
    // The copy keeps the loop valid while callbacks change s_Captures. A capture started by a
    // callback is not in it and gets its first delivery in the next call.
    for (CameraCaptureController* c : std::vector<CameraCaptureController*>(s_Captures))
    {
        if (!c->running)
            continue;
        // A capture that gave its picture may be gone (its callback may stop it).
        const bool delivered = c->clip != nullptr ? DeliverFileFrame(*c, seconds) : DeliverDeviceFrame(*c, seconds);
        if (!delivered)
            WaitForFrame(*c, seconds);
    }
}

int CameraCaptureCount()
{
    return int(s_Captures.size());
}

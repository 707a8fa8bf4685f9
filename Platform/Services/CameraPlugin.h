#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Misc/Hook.h"

// The camera, the photo album and the album's saves. A camera pick takes the
// first picture the first camera delivers (the capture stops there), fit and
// encoded as the album's; with no camera, or one that gives no picture in a
// few seconds, it answers as a cancelled one. The album is the PNG and JPEG
// files of the folder the settings name for the pickers (the first by name
// that reads, in the encoding asked, fit to the maximum size) and its video
// files; saves go to "Camera Roll" beside the kit's database, each
// written whole under a new name. Answers go to "IOSCamera". Main thread only.
extern "C"
{
    void _PAV_InitCameraAPI(float compressionRate, int32_t maxSize, int32_t encoding);
    void _PAV_GetImageFromCamera();
    void _PAV_GetImageFromAlbum();
    void _PAV_GetVideoPathFromAlbum();
    void _PAV_SaveToCameraRoll(const char* encodedMedia);
}

namespace Services
{
// Image files larger than this are passed over by the album, and saves
// larger than this are refused.
constexpr size_t kMaxCameraImageBytes = 16u << 20;

// A picked PNG or JPEG file in the encoding asked (0 PNG, 1 JPEG), at most
// `maxSize` wide and high, a JPEG at `quality` (0 to 1); false when the file
// does not decode. The image codecs sit above this kit: the platform
// services' module fills it. Left empty, the album hands on only files
// already in the encoding asked, as they are.
extern Hook<bool(const std::string& file, int32_t maxSize, float quality, int32_t encoding, std::string& picture)> g_ServicesRecodeImage;

// A camera picture, RGBA rows bottom-up, fit to `maxSize` and encoded as
// above; the platform services' module fills it. Left empty, a camera pick
// ends with nothing.
extern Hook<bool(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t maxSize, float quality, int32_t encoding,
                 std::string& picture)>
    g_ServicesEncodeCameraPicture;

// The folder saves go to.
std::string CameraRollFolder();
// "png", "jpeg" or empty: what the bytes begin with.
std::string CameraImageKind(const std::string& bytes);
// Forgets the init values and stops a camera pick under way (tests, exit).
void ResetCamera();
} // namespace Services

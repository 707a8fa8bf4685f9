#pragma once

#include <cstdint>
#include <vector>

class ImageReference;

struct ImageColorF
{
    float r = 0, g = 0, b = 0, a = 0;
};
struct ImageColor32
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Single pixel and rectangle access behind the scripts' pixel calls. Failures
// are reported and leave the image untouched.
// Outside coordinates are clamped with `clamp`, else wrapped.
bool SetImagePixel(ImageReference& image, int x, int y, bool clamp, const ImageColorF& color);
bool SetImagePixels(uint8_t* data, int imageWidth, int imageHeight, int format, int x, int y, int width, int height, int colorCount,
                    const ImageColorF* colors);
bool GetImagePixels(const uint8_t* data, int imageWidth, int imageHeight, int format, int x, int y, int width, int height,
                    ImageColorF* out);
bool GetImagePixels32(const uint8_t* data, int imageWidth, int imageHeight, int format, int x, int y, int width, int height,
                      ImageColor32* out);
// RGBA32 pixels decoded from a compressed image around a rectangle: whole
// block rows spanning the image's width (the whole image for PVRTC, whose
// blocks blend into their neighbours). Pixel (px, py) of the image is at
// ((py - originY) x width + px - originX) x 4.
struct DecompressedImageRegion
{
    std::vector<uint8_t> pixels;
    int width = 0;
    int blockHeight = 0;
    int originX = 0;
    int originY = 0;
};
// The edge of a compressed format's square blocks (4 but for ASTC).
int GetCompressedBlockEdge(int format);
// False, and `out` empty, for a rectangle outside the image or a format
// without a software decoder.
bool DecompressImageRegion(const uint8_t* data, int imageWidth, int imageHeight, int format, int x, int y, int width, int height,
                           DecompressedImageRegion& out);
// The truncating float-to-half of the pixel writer.
uint16_t FloatToHalfTruncated(float value);

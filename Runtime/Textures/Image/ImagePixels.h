#pragma once

#include <cstdint>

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
// The truncating float-to-half of the pixel writer.
uint16_t FloatToHalfTruncated(float value);

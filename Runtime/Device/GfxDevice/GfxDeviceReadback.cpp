/*
 * Reads a rectangle of the screen into an image at a given position, going through a temporary
 * RGBA8 image, and returns false if the rectangle does not fit or the capture fails.
 */
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
bool ReadbackFitsImage(const ImageReference& image, int width, int height, int destX, int destY)
{
    // Widened to 64 bits so a huge offset cannot wrap past the check. In an image 100 wide, offset
    // 60 takes width 40 but not 41.
    return image.IsValid() && width > 0 && height > 0 && destX >= 0 && destY >= 0 && int64_t(destX) + width <= image.GetWidth() &&
           int64_t(destY) + height <= image.GetHeight();
}
} // namespace

// Devices that read only 8-bit colour: RGBA8, then the blitter converts.
bool GfxDevice::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    if (!ReadbackFitsImage(image, width, height, destX, destY))
        return false;
    Image read(width, height, kTexFormatRGBA32);
    if (!CaptureScreenshot(left, bottom, width, height, read.GetImageData()))
        return false;
    read.BlitImageAt(image, destX, destY);
    return true;
}

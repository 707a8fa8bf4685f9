#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Images/Bitmap.h"
#include "Runtime/Objects/Images/TextureDecompression.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
std::string TextureMessage(const char* format, const char* name)
{
    char buffer[512];
    snprintf(buffer, sizeof(buffer), format, name);
    return buffer;
}

std::string RangeMessage(const char* format, int value)
{
    char buffer[256];
    snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}
} // namespace

bool Texture2D::CheckReadable() const
{
    if (m_Data != nullptr)
        return true;
    ErrorStringObject(TextureMessage(m_IsReadable
                                         ? "Texture '%s' has no data"
                                         : "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                                           "can make the texture readable in the Texture Import Settings.",
                                     GetName())
                          .c_str(),
                      GetInstanceID());
    return false;
}

void Texture2D::SetPixel(int image, int x, int y, const ImageColorF& color)
{
    if (!CheckReadable())
        return;
    if (image < 0 || image >= m_Data->GetImageCount())
    {
        ErrorStringObject(
            RangeMessage("SetPixel called on an undefined image (valid values are 0 - %d", m_Data->GetImageCount() - 1).c_str(),
            GetInstanceID());
        return;
    }
    ImageReference view;
    if (!GetWriteImageReference(view, image, 0))
    {
        ErrorStringObject(IsCompressedTextureFormat(uint32_t(m_Data->GetFormat()))
                              ? "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"
                              : "Unable to retrieve image reference",
                          GetInstanceID());
        return;
    }
    SetImagePixel(view, x, y, m_TextureSettings.m_WrapMode == 1, color);
}

template <typename Reader>
static bool ReadTextureRectangle(const Texture2D& texture, int width, int height, int mip, int image, Reader read)
{
    if (width == 0 || height == 0)
        return true;
    if (!texture.CheckReadable())
        return false;
    if (mip < 0 || mip >= texture.CountMipmaps())
    {
        ErrorStringObject("Invalid mip level", texture.GetInstanceID());
        return false;
    }
    const SharedTextureData& data = *texture.GetSharedData();
    if (image < 0 || image >= data.GetImageCount())
    {
        ErrorStringObject(RangeMessage("GetPixels called on an undefined image (valid values are 0 - %d", data.GetImageCount() - 1).c_str(),
                          texture.GetInstanceID());
        return false;
    }
    if (mip >= data.GetMipCount())
    {
        ErrorStringObject("Invalid mip level", texture.GetInstanceID());
        return false;
    }
    const int w = std::max(1, data.GetWidth() >> mip), h = std::max(1, data.GetHeight() >> mip);
    return read(data.GetLevelData(image, mip), w, h, data.GetFormat());
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mip, ImageColorF* out, int image) const
{
    return ReadTextureRectangle(*this, width, height, mip, image,
                                [&](const uint8_t* level, int w, int h, int format)
                                { return GetImagePixels(level, w, h, format, x, y, width, height, out); });
}

bool Texture2D::GetPixels32Rect(int x, int y, int width, int height, int mip, ImageColor32* out, int image) const
{
    return ReadTextureRectangle(*this, width, height, mip, image,
                                [&](const uint8_t* level, int w, int h, int format)
                                { return GetImagePixels32(level, w, h, format, x, y, width, height, out); });
}

bool Texture2D::GetPixels32(int mip, ImageColor32* out, int bufferPixels) const
{
    if (m_Data == nullptr || mip < 0 || mip >= m_Data->GetMipCount())
        return false;
    const int format = m_Data->GetFormat();
    auto tooSmall = [bufferPixels](int w, int h)
    {
        char message[256];
        snprintf(message, sizeof(message), "GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", bufferPixels,
                 w, h);
        ErrorString(message);
        return false;
    };
    if (!IsCompressedTextureFormat(uint32_t(format)))
    {
        ImageReference level;
        if (!m_Data->GetImageReference(level, 0, mip))
            return false;
        if (int64_t(bufferPixels) < int64_t(level.GetWidth()) * level.GetHeight())
            return tooSmall(level.GetWidth(), level.GetHeight());
        ImageReference target(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32, out);
        level.BlitImage(target, kImageBlitCopy);
        return true;
    }
    const int m = GetMinTextureSizeForFormat(uint32_t(format));
    const int lw = std::max(m_Data->GetWidth() >> mip, m), lh = std::max(m_Data->GetHeight() >> mip, m);
    const int rw = (lw + m - 1) / m * m, rh = (lh + m - 1) / m * m;
    if (int64_t(bufferPixels) < int64_t(rw) * rh)
        return tooSmall(rw, rh);
    const uint32_t* blocks = reinterpret_cast<const uint32_t*>(m_Data->GetLevelData(0, mip));
    if (rw == lw && rh == lh)
        return DecompressNativeTextureFormat(format, lw, lh, blocks, lw, lh, reinterpret_cast<uint32_t*>(out));
    Image decoded(rw, rh, kTexFormatRGBA32);
    if (!DecompressNativeTextureFormat(format, lw, lh, blocks, rw, rh, reinterpret_cast<uint32_t*>(decoded.GetImageData())))
        return false;
    ImageReference target(lw, lh, lw * 4, kTexFormatRGBA32, out);
    decoded.ClipImage(0, 0, lw, lh).BlitImage(target, kImageBlitCopy);
    return true;
}

bool Texture2D::SetPixels32(int mip, const ImageColor32* pixels, int count)
{
    ImageReference level;
    if (!GetWriteImageReference(level, 0, mip) || int64_t(count) != int64_t(level.GetWidth()) * level.GetHeight())
        return false;
    ImageReference source(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32, const_cast<ImageColor32*>(pixels));
    source.BlitImage(level, kImageBlitCopy);
    return true;
}

void Texture2D::ReadPixels(int image, int sx, int sy, int width, int height, int dx, int dy, bool flip, bool recalculateMipMaps)
{
    const int id = GetInstanceID();
    if (dx < 0 || dy < 0 || dx >= GetWidth() || dy >= GetHeight())
    {
        ErrorStringObject("Trying to read pixels out of bounds", id);
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject("Negative read pixels rectangle width|height", id);
        return;
    }
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame() && RenderTexture::GetActive() == nullptr)
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", id);
    const int imageCount = m_Data != nullptr ? m_Data->GetImageCount() : 0;
    if (image < 0 || image >= imageCount)
    {
        char message[256];
        snprintf(message, sizeof(message), "ReadPixels called on undefined image %d (valid values are 0 - %d", image, imageCount - 1);
        ErrorStringObject(message, id);
        return;
    }
    const int format = m_Data->GetFormat();
    const bool mobile = device.GetRenderer() == kGfxRendererOpenGLES20 || device.GetRenderer() == kGfxRendererOpenGLES3x ||
                        device.GetRenderer() == kGfxRendererMetal;
    if (!(format == kTexFormatRGB24 || format == kTexFormatARGB32 || format == kTexFormatARGBFloat || format == kTexFormatRGBAHalf ||
          format == kTexFormatRGBAFloat || (format == kTexFormatAlpha8 && mobile)))
    {
        ErrorStringObject("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf", id);
        return;
    }
    ImageReference view;
    if (!GetWriteImageReference(view, image, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", id);
        return;
    }
    ClipReadRectToTarget(sx, sy, width, height);
    width = std::min(width, GetWidth() - dx);
    height = std::min(height, GetHeight() - dy);
    if (width <= 0 || height <= 0)
        return;
    // Bottom row first, as the storage is laid out; float targets keep their range.
    if (!device.ReadbackImage(view, sx, sy, width, height, dx, dy))
        return;
    if (flip)
        view.ClipImage(dx, dy, width, height).FlipImageY();
    if (recalculateMipMaps && HasMipMap())
        RebuildMipLevels();
}

bool Texture2D::Resize(int width, int height, int format, bool hasMipMap)
{
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(uint32_t(format)))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    return CreateStorage(width, height, format, hasMipMap ? kTexCreateMipMap : 0, 1);
}

bool Texture2D::EncodeToPNG(std::vector<uint8_t>& out)
{
    if (m_Data != nullptr && IsCompressedTextureFormat(uint32_t(m_Data->GetFormat())))
    {
        ErrorStringObject("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats",
                          GetInstanceID());
        return false;
    }
    ImageReference view;
    if (!GetWriteImageReference(view, 0, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return false;
    }
    if (!EncodeImageToPNG(view, out))
    {
        ErrorString("Failed to encode to PNG");
        return false;
    }
    return true;
}

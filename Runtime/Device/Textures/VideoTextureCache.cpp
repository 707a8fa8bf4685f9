/*
 * Turns camera pixel buffers into device textures and recycles them between frames. A texture is
 * either live, held by a caller, or parked in the cache's released list, where a picture of the
 * same size can take it up again. The sampling functions at the end run this cycle for one stream:
 * release the last texture, trim the spares, then make or reuse one for the new picture. Textures
 * have to be handed back before their cache is released.
 */
#include "Runtime/Device/Textures/VideoTextureCache.h"

#include <cstdio>
#include <cstdlib>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Texture.h"

namespace
{
bool IsMetalDevice()
{
    return IsGfxDevice() && GetGfxDevice().GetRenderer() == kGfxRendererMetal;
}

void PrintVideoCacheError(const char* what, int status)
{
    char message[128];
    std::snprintf(message, sizeof message, "Error at %s: %d", what, status);
    ErrorString(message);
}

// A whole upload creates the storage and records its memory; otherwise only the pixels of an
// existing texture are replaced, so the recorded size still holds. The caller must have checked
// that the image has the texture's size and that a device exists.
void UploadVideoPicture(const VideoCacheTexture& texture, const VideoPixelBuffer& image, bool whole)
{
    GfxDevice& device = GetGfxDevice();
    const int size = texture.width * texture.height * 4;
    if (whole)
    {
        device.UploadTexture2D(texture.texture, kTexDim2D, image.pixels.data(), size, texture.width, texture.height, kTexFormatBGRA32, 1,
                               0x03, 0, 0);
        TextureDeviceMemory::SetUploaded(texture.texture, size);
    }
    else
        device.UploadTextureSubData2D(texture.texture, image.pixels.data(), size, 0, 0, 0, texture.width, texture.height,
                                      kTexFormatBGRA32, 0);
    device.SetTextureParams(texture.texture, kTexDim2D, 1, 1, 1, false, 0);
}
} // namespace

// Without a device the result is null. The other functions accept a null cache, and making a
// texture from it then fails with an error.
VideoTextureCache* NewVideoTextureCache()
{
    if (!IsGfxDevice())
    {
        PrintVideoCacheError("CVOpenGLESTextureCacheCreate", -1);
        return nullptr;
    }
    return new VideoTextureCache();
}

void FlushVideoTextureCache(VideoTextureCache* cache)
{
    if (cache == nullptr)
        return;
    // One spare stays for the next picture.
    while (cache->released.size() > 1)
    {
        // Released textures are added at the back, so the front one is the oldest. Of three parked
        // textures, the two oldest are deleted and the newest stays.
        VideoCacheTexture* texture = cache->released.front();
        cache->released.erase(cache->released.begin());
        if (IsGfxDevice())
            GetGfxDevice().DeleteTexture(texture->texture);
        TextureDeviceMemory::Forget(texture->texture);
        delete texture;
    }
}

// Deletes the parked textures and the cache, but not the live ones, which the cache counts without
// keeping pointers to them.
void ReleaseVideoTextureCache(VideoTextureCache* cache)
{
    if (cache == nullptr)
        return;
    for (VideoCacheTexture* texture : cache->released)
    {
        if (IsGfxDevice())
            GetGfxDevice().DeleteTexture(texture->texture);
        TextureDeviceMemory::Forget(texture->texture);
        delete texture;
    }
    delete cache;
}

VideoCacheTexture* NewTextureFromVideoImage(VideoTextureCache* cache, const VideoPixelBuffer& image, int width, int height)
{
    // The upload gets no row stride, so rows must be tightly packed: a 640x480 picture needs 2560
    // bytes per row and at least 1,228,800 bytes in total.
    const bool fits = width > 0 && height > 0 && image.width == width && image.height == height &&
                      image.bytesPerRow == size_t(width) * 4 && image.pixels.size() >= size_t(width) * size_t(height) * 4;
    if (cache == nullptr || !fits || !IsGfxDevice())
    {
        PrintVideoCacheError("CVOpenGLESTextureCacheCreateTextureFromImage", -6661);
        return nullptr;
    }
    VideoCacheTexture* texture = nullptr;
    for (size_t i = 0; i < cache->released.size(); ++i)
        if (cache->released[i]->width == width && cache->released[i]->height == height)
        {
            texture = cache->released[i];
            // Taken off the released list before reuse, so that a texture is never both parked and
            // in a caller's hands.
            cache->released.erase(cache->released.begin() + std::ptrdiff_t(i));
            UploadVideoPicture(*texture, image, false);
            break;
        }
    if (texture == nullptr)
    {
        texture = new VideoCacheTexture{GetGfxDevice().CreateTextureID(), width, height};
        UploadVideoPicture(*texture, image, true);
    }
    ++cache->live;
    return texture;
}

void ReleaseVideoCacheTexture(VideoTextureCache* cache, VideoCacheTexture* texture)
{
    if (texture == nullptr)
        return;
    // With no cache to park it in, the texture is destroyed at once.
    if (cache == nullptr)
    {
        if (IsGfxDevice())
            GetGfxDevice().DeleteTexture(texture->texture);
        TextureDeviceMemory::Forget(texture->texture);
        delete texture;
        return;
    }
    --cache->live;
    // The device texture is kept alive here, which lets the next picture of this size skip
    // creating one.
    cache->released.push_back(texture);
}

namespace
{
// Asking for the other API's texture is a programming error: it ends the process.
void VideoCacheAssert(bool condition, const char* message)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}
} // namespace

intptr_t GetGLTextureFromCVTextureCache(const VideoCacheTexture* texture)
{
    // The check comes before the null test, so even a null texture ends the process under the
    // wrong API. With no device at all, IsMetalDevice is false and this check passes.
    VideoCacheAssert(!IsMetalDevice(), "VelkoSelectedRenderingAPI() != apiMetal");
    return texture != nullptr ? intptr_t(GetGfxDevice().GetNativeTexturePointer(texture->texture)) : 0;
}

intptr_t GetMetalTextureFromCVTextureCache(const VideoCacheTexture* texture)
{
    VideoCacheAssert(IsMetalDevice(), "VelkoSelectedRenderingAPI() == apiMetal");
    return texture != nullptr ? intptr_t(GetGfxDevice().GetNativeTexturePointer(texture->texture)) : 0;
}

intptr_t VideoTextureHandle(const VideoCacheTexture* texture)
{
    return IsMetalDevice() ? GetMetalTextureFromCVTextureCache(texture) : GetGLTextureFromCVTextureCache(texture);
}

VideoPixelBuffer NewCachePixelBuffer(int width, int height)
{
    VideoPixelBuffer buffer;
    // A refused size gives a buffer without pixels. The upper limit also keeps the byte count
    // within an int, as UploadVideoPicture computes it: 8192 x 8192 x 4 is 268,435,456.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return buffer;
    buffer.width = width;
    buffer.height = height;
    buffer.bytesPerRow = size_t(width) * 4;
    buffer.pixels.assign(buffer.bytesPerRow * size_t(height), 0);
    return buffer;
}

VideoCacheTexture* NewCacheBackedTarget(VideoTextureCache* cache, int width, int height, VideoPixelBuffer& outBuffer)
{
    outBuffer = NewCachePixelBuffer(width, height);
    // A refused size needs no test of its own: the buffer without pixels fails the fit check, and
    // the result is null.
    return NewTextureFromVideoImage(cache, outBuffer, width, height);
}

bool VideoTextureIsFlipped(const VideoCacheTexture* texture)
{
    return texture != nullptr;
}

void CMVideoSampling_Initialize(CMVideoSampling& sampling)
{
    // Lets an initialised sampling be set up again without leaking its cache. The fields are read
    // here, so they must already be null or valid.
    CMVideoSampling_Uninitialize(sampling);
    sampling.cache = NewVideoTextureCache();
}

intptr_t CMVideoSampling_SampleBuffer(CMVideoSampling& sampling, const VideoPixelBuffer& image)
{
    // The old texture is released before the new one is requested. At an unchanged size the flush
    // keeps it as the one spare, and the request below picks it up again.
    if (sampling.texture != nullptr)
    {
        ReleaseVideoCacheTexture(sampling.cache, sampling.texture);
        sampling.texture = nullptr;
        FlushVideoTextureCache(sampling.cache);
    }
    // Only the address is kept; the caller still owns the image and decides how long it lives.
    sampling.pixelBuffer = &image;
    sampling.texture = NewTextureFromVideoImage(sampling.cache, image, image.width, image.height);
    return sampling.texture != nullptr ? VideoTextureHandle(sampling.texture) : 0;
}

void CMVideoSampling_Uninitialize(CMVideoSampling& sampling)
{
    // The texture has to go back while the cache exists: it is parked there and then destroyed
    // together with the cache. Clearing the fields makes a second call harmless.
    if (sampling.texture != nullptr)
        ReleaseVideoCacheTexture(sampling.cache, sampling.texture);
    sampling.texture = nullptr;
    sampling.pixelBuffer = nullptr;
    ReleaseVideoTextureCache(sampling.cache);
    sampling.cache = nullptr;
}

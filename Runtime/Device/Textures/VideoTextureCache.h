#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Media/CameraCapture.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

// Turns decoded pictures (32-bit BGRA pixel buffers) into device textures
// for the camera and the video player. A texture released back to its cache
// is kept for the next picture of its size, so a stream of frames uploads
// into one texture instead of making one a frame; a flush frees the others.
// Main thread, with the graphics device running.
typedef CameraPixelBuffer VideoPixelBuffer;

struct VideoCacheTexture
{
    TextureID texture = 0;
    int width = 0;
    int height = 0;
};

struct VideoTextureCache
{
    std::vector<VideoCacheTexture*> released;
    int live = 0;
};

// Null without a graphics device, after printing
// "Error at CVOpenGLESTextureCacheCreate: %d".
VideoTextureCache* NewVideoTextureCache();
// Frees the cache and every texture it still keeps.
void ReleaseVideoTextureCache(VideoTextureCache* cache);
void FlushVideoTextureCache(VideoTextureCache* cache);
// A texture of the picture (BGRA, plane 0); null after printing
// "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d" when the
// buffer does not hold width x height pixels.
VideoCacheTexture* NewTextureFromVideoImage(VideoTextureCache* cache, const VideoPixelBuffer& image, int width, int height);
void ReleaseVideoCacheTexture(VideoTextureCache* cache, VideoCacheTexture* texture);
// The device's name of the texture: the GL name under OpenGL ES, the texture
// under Metal; asking for the other one is a programming error.
intptr_t GetGLTextureFromCVTextureCache(const VideoCacheTexture* texture);
intptr_t GetMetalTextureFromCVTextureCache(const VideoCacheTexture* texture);
intptr_t VideoTextureHandle(const VideoCacheTexture* texture);
VideoPixelBuffer NewCachePixelBuffer(int width, int height);
VideoCacheTexture* NewCacheBackedTarget(VideoTextureCache* cache, int width, int height, VideoPixelBuffer& outBuffer);
// Rows are stored top-down, so a sampler whose origin is the bottom row sees
// every cache texture flipped.
bool VideoTextureIsFlipped(const VideoCacheTexture* texture);

// The last picture of a stream and the texture made of it. The picture's
// buffer belongs to the stream (the capture, the player), which keeps it
// until its next picture.
struct CMVideoSampling
{
    VideoTextureCache* cache = nullptr;
    VideoCacheTexture* texture = nullptr;
    const VideoPixelBuffer* pixelBuffer = nullptr;
};
void CMVideoSampling_Initialize(CMVideoSampling& sampling);
// Releases the last texture, flushes, and makes the texture of the new
// picture; its handle, 0 when it could not be made.
intptr_t CMVideoSampling_SampleBuffer(CMVideoSampling& sampling, const VideoPixelBuffer& image);
void CMVideoSampling_Uninitialize(CMVideoSampling& sampling);

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Device/Textures/Texture.h"
#include "Runtime/Device/Textures/VideoTextureCache.h"

// Textures whose pixels come from a stream each frame. Each owns a CPU image
// of 32-bit pixels (with one spare row and column) and the device texture,
// sized to what the device samples. Every live one is on one process-wide
// list, which the audio module's per-frame driver walks.
class BaseVideoTexture : public Texture
{
    VELKO_DECLARE_OBJECT_CLASS(BaseVideoTexture, Texture)

public:
    BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    void CleanupBeforeDestroy() override;

    int GetDimension() const override { return kTexDim2D; }
    bool CopyIntoImage(ImageReference& destination, int) const override;
    int GetWidth() const override { return m_VideoWidth; }
    int GetHeight() const override { return m_VideoHeight; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    // The device texture follows the stream, not the data: nothing to do.
    void UnloadFromDevice(bool) override {}
    void ReloadToDevice() override {}
    size_t GetRuntimeMemorySize() const override { return size_t(m_GLWidth) * size_t(m_GLHeight) * 4; }

    // Sizes the image and the device texture for a w x h stream.
    virtual void InitVideoMemory(int width, int height);
    virtual void ReleaseVideoMemory();
    virtual uint32_t* GetImageBuffer() { return m_ImageBuffer; }
    virtual void Update() = 0;
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    // Two per-frame hooks that no video texture here uses.
    virtual void NotifyA() {}
    virtual void NotifyB() {}
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    virtual int GetBufferTextureFormat() const { return 5; } // ARGB32

    bool IsUpdatedThisFrame() const { return m_UpdatedThisFrame; }
    void SetUpdatedThisFrame(bool updated) { m_UpdatedThisFrame = updated; }
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    int GetBufferWidth() const { return m_BufferWidth; }
    int GetBufferHeight() const { return m_BufferHeight; }
    bool GetUseImageBuffer() const { return m_UseImageBuffer; }

protected:
    // Uploads the image (or a black block of the device size) and sets the
    // sampling and the UV scale.
    void CreateDeviceTexture();

    uint32_t* m_ImageBuffer = nullptr;
    void* m_ImageAllocation = nullptr;
    int32_t m_VideoWidth = 16;
    int32_t m_VideoHeight = 16;
    int32_t m_GLWidth = 16;
    int32_t m_GLHeight = 16;
    int32_t m_BufferWidth = 0;
    int32_t m_BufferHeight = 0;
    bool m_IsPlaying = false;
    bool m_UpdatedThisFrame = false;
    bool m_UseImageBuffer = true;

private:
    void LeaveList();
    bool m_Listed = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(BaseVideoTexture)

// What a camera texture asks its capture for: a size, a frame rate and a
// device by name (zeros and empty for "whatever the camera gives").
class BaseWebCamTexture : public BaseVideoTexture
{
public:
    using BaseVideoTexture::BaseVideoTexture;

    void SetDeviceName(const std::string& name) { m_DeviceName = name; }
    const std::string& GetDeviceName() const { return m_DeviceName; }
    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    float GetRequestedFPS() const { return m_RequestedFPS; }

protected:
    int32_t m_RequestedWidth = 0;
    int32_t m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;
    std::string m_DeviceName;
};

// A camera's live picture. A capture starts on the first Play; each frame
// the capture gives becomes a device texture bound to this texture's id, and
// the CPU image is filled only when asked for.
class WebCamTexture : public BaseWebCamTexture
{
    VELKO_DECLARE_OBJECT_CLASS(WebCamTexture, BaseWebCamTexture)

public:
    WebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~WebCamTexture() override;

    void CleanupBeforeDestroy() override;
    uint32_t* GetImageBuffer() override;
    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetVideoRotationAngle() const override;
    bool IsVideoVerticallyMirrored() const override;
    int GetBufferTextureFormat() const override { return 14; } // BGRA32
    bool IsCapturing() const { return m_Capturing; }

    // The cameras by name: a name met before gets " 1", then " 2", ...
    static std::vector<std::string> GetDeviceNames();
    static void AppendUniqueDeviceName(std::vector<std::string>& names, const std::string& name);
    // The index of the named camera (the first for an empty name), or -1
    // with an error.
    static int FindDevice(const std::string& name);

    // What the capture shares with this texture.
    struct CaptureRecord
    {
        CameraCaptureController* capture = nullptr;
        intptr_t platformTexture = 0;
        TextureID textureID = 0;
        bool newFrame = false;
        bool bufferCurrent = false;
        CMVideoSampling sampling;
    };

private:
    void InitCapture();
    void FreeCapture();

    bool m_Capturing = false;
    CaptureRecord* m_Capture = nullptr;
};

VELKO_DECLARE_CLASS_CALLBACKS(WebCamTexture)

// The capture's callback for each new camera frame (main thread): keeps the
// frame's device texture in the record and binds it to the camera texture.
void WebCamTextureFrameCallback(intptr_t nativeTexture, WebCamTexture::CaptureRecord* record);

// Every live video texture, in the order they were made.
std::vector<BaseVideoTexture*>& GetVideoTextureList();

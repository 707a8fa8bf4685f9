#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Textures/Texture.h"

// Textures whose pixels come from a stream each frame. Every live one is on
// one process-wide list, which the audio module's per-frame driver walks.
// There is no movie decoder here, and the camera texture has no capture
// behind it on this platform: it answers that no camera is found.
class BaseVideoTexture : public Texture
{
    VELKO_DECLARE_OBJECT_CLASS(BaseVideoTexture, Texture)

public:
    BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    void CleanupBeforeDestroy() override;

    int GetDimension() const override { return kTexDim2D; }
    bool CopyIntoImage(ImageReference&, int) const override { return false; }
    int GetWidth() const override { return m_VideoWidth; }
    int GetHeight() const override { return m_VideoHeight; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    // The device texture follows the stream, not the data: nothing to do.
    void UnloadFromDevice(bool) override {}
    void ReloadToDevice() override {}

    virtual void Update() = 0;
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    // Two per-frame hooks that no video texture here uses.
    virtual void NotifyA() {}
    virtual void NotifyB() {}

    bool IsUpdatedThisFrame() const { return m_UpdatedThisFrame; }
    void SetUpdatedThisFrame(bool updated) { m_UpdatedThisFrame = updated; }

protected:
    int32_t m_VideoWidth = 16;
    int32_t m_VideoHeight = 16;
    bool m_IsPlaying = false;
    bool m_UpdatedThisFrame = false;

private:
    void LeaveList();
    bool m_Listed = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(BaseVideoTexture)

// A device camera's live picture.
class WebCamTexture : public BaseVideoTexture
{
    VELKO_DECLARE_OBJECT_CLASS(WebCamTexture, BaseVideoTexture)

public:
    WebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsCapturing() const { return m_Capturing; }

    void SetDeviceName(const std::string& name) { m_DeviceName = name; }
    // The index of the named camera (the first for an empty name), or -1
    // with an error.
    static int FindDevice(const std::string& name);

private:
    void InitCapture();
    std::string m_DeviceName;
    bool m_Capturing = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(WebCamTexture)

// Every live video texture, in the order they were made.
std::vector<BaseVideoTexture*>& GetVideoTextureList();

#pragma once

#include <vector>

// What the audio module needs of the video textures (movie and camera
// textures): the list of live ones and their per-frame operations. The
// texture classes join the list as they are made and leave it when destroyed.
class IVideoTexture
{
public:
    virtual ~IVideoTexture() = default;
    virtual void UpdateVideoFrame() = 0;
    virtual void PauseVideo() = 0;
    virtual void StopVideo() = 0;
    // Notifications and texture operations that video textures ignore.
    virtual void NotifyA() {}
    virtual void NotifyB() {}
    virtual void UnloadFromDevice() {}
    virtual void ReleaseDeviceData() {}

    bool m_IsPlaying = false;
    bool m_UpdatedThisFrame = false;
};

std::vector<IVideoTexture*>& GetVideoTextureList();
void RegisterVideoTexture(IVideoTexture* texture);
void UnregisterVideoTexture(IVideoTexture* texture);

/*
 * Copies the running device's capability fields into the record behind the system-information
 * calls and installs that copying function as their source.
 */
#include "scripting-api/Application/GraphicsCapsSystemInfo.h"

#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"

// The reference is to a record of the calling thread, so threads do not overwrite each other's
// copy; the next call on the same thread refills it.
const SystemInfoCaps& GetSystemInfoCapsFromGraphicsCaps()
{
    // Read afresh each time: the record is rewritten when a device is re-created.
    thread_local SystemInfoCaps s_Caps;
    s_Caps.shaderLevel = gGraphicsCaps.shaderLevel;
    s_Caps.hasRenderToTexture = gGraphicsCaps.hasRenderToTexture;
    s_Caps.npotRenderTextureSupport = gGraphicsCaps.npotRenderTextureSupport;
    s_Caps.has3DTexture = gGraphicsCaps.has3DTextures;
    s_Caps.hasComputeShaders = gGraphicsCaps.hasComputeShaders;
    static_assert(static_cast<int>(SystemInfoCaps::kRenderTextureFormatCount) <= static_cast<int>(kRenderTextureFormatCount),
                  "the record covers every script render-texture format");
    for (int i = 0; i < SystemInfoCaps::kRenderTextureFormatCount; ++i)
        s_Caps.supportsRenderTextureFormat[i] = gGraphicsCaps.supportsRenderTextureFormat[i];
    return s_Caps;
}

void InstallGraphicsCapsSystemInfo()
{
    SetSystemInfoCapsSource(&GetSystemInfoCapsFromGraphicsCaps);
}

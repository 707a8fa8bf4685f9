/*
 * Supplies the grab pass handler: it copies the current camera's pixels into a pooled render
 * texture and binds that as a global shader property. The two static containers hold the textures
 * between calls, so the handler, release and reset all work on the same state. Release must run
 * between cameras, or a named grab would find the previous camera's copy and reuse it.
 */
#include "Runtime/Rendering/Drawers/GrabPassTextures.h"

#include <utility>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Containers/dynamic_array.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Textures/RenderTexture.h"

namespace
{
// Main thread only, like the render loop that grabs.
RenderTexture* s_UnnamedGrabTexture = nullptr;
dynamic_array<std::pair<int, RenderTexture*>> s_NamedGrabTextures;

constexpr int kGrabDepthFormat = 2;
constexpr int kGrabColorFormat = 7;
constexpr int kGrabColorFormatHDR = 9;
constexpr int kGrabFilterBilinear = 1;

// Takes the size of the active render target, or without one the camera's pixel rectangle rounded
// to nearest: a width of 639.6 gives 640. May return null, which the caller checks.
RenderTexture* NewGrabTexture(const Camera& camera)
{
    int width = 0, height = 0;
    if (const RenderTexture* active = RenderTexture::GetActive())
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }
    else
    {
        const Rectf rect = camera.GetPixelRect();
        width = int(rect.width + 0.5f);
        height = int(rect.height + 0.5f);
    }
    RenderTexture* texture = GetTemporaryRenderTexture(GetRenderBufferManager(), width, height, kGrabDepthFormat,
                                                       camera.GetHDR() ? kGrabColorFormatHDR : kGrabColorFormat, 0, kRTReadWriteDefault, 1);
    if (texture != nullptr)
        texture->SetName("GrabPass Temp");
    return texture;
}

void BindGrabTexture(RenderTexture& texture, int name)
{
    static const ShaderPropertyID s_GrabTextureName("_GrabTexture");
    texture.SetFilterMode(kGrabFilterBilinear);
    // A name of -1 marks the unnamed grab; other values are used directly as the property ID.
    GetGlobalProperties().SetTexture(name == -1 ? s_GrabTextureName : name, &texture);
}

void GrabCurrentFrame(int name)
{
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return;
    if (name != -1)
        for (const auto& [grabbed, texture] : s_NamedGrabTextures)
            if (grabbed == name && texture != nullptr)
            {
                // One grab per name and camera: later passes share it.
                BindGrabTexture(*texture, name);
                return;
            }
    RenderTexture* texture = nullptr;
    if (name == -1)
    {
        // The old texture goes back before a new one is requested, so the pool has it available
        // again. The pointer is then overwritten even by null, so a returned texture is not kept.
        if (s_UnnamedGrabTexture != nullptr)
            ReleaseTemporaryRenderTexture(GetRenderBufferManager(), s_UnnamedGrabTexture);
        s_UnnamedGrabTexture = texture = NewGrabTexture(*camera);
    }
    else if ((texture = NewGrabTexture(*camera)) != nullptr)
        s_NamedGrabTextures.push_back({name, texture});
    // A failed named request was not added to the list, so the next pass with that name tries
    // again.
    if (texture == nullptr)
        return;
    const RectInt rect = RectfToRectInt(camera->GetPixelRect());
    texture->GrabPixels(rect.x, rect.y, rect.width, rect.height);
    texture->SetFlipY(false);
    BindGrabTexture(*texture, name);
}
} // namespace

void InstallGrabPassTextures()
{
    Tintwork::SetGrabPassHandler(&GrabCurrentFrame);
}

void ReleaseGrabPassTextures()
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (s_UnnamedGrabTexture != nullptr)
        ReleaseTemporaryRenderTexture(pool, s_UnnamedGrabTexture);
    for (const auto& entry : s_NamedGrabTextures)
        if (entry.second != nullptr)
            ReleaseTemporaryRenderTexture(pool, entry.second);
    // Forgetting the pointers keeps a second release from returning the same textures twice.
    ResetGrabPassTextures();
}

void ResetGrabPassTextures()
{
    s_UnnamedGrabTexture = nullptr;
    s_NamedGrabTextures.clear();
}

/*
 * Keeps one hook for each kind of graphics resource, so the device can have resources rebuilt or
 * let go without knowing who owns them. Owners fill the hooks first; a later call runs those that
 * are filled and passes over the rest.
 */
#include "Runtime/Device/GfxDevice/GraphicsResourceReload.h"

#include "Core/Misc/Hook.h"

namespace
{
Hook<void()> s_ReloadRenderTargets("GraphicsResourceReloader.renderTargets");
Hook<void()> s_ReloadShaders("GraphicsResourceReloader.shaders");
Hook<void()> s_ReloadTextures("GraphicsResourceReloader.textures");
Hook<void()> s_ReleaseRenderTargets("GraphicsResourceReleaser.renderTargets");
} // namespace

// Takes exactly one flag, compared by equality: a combination such as 3 installs nothing, while
// ReloadGraphicsResources accepts combined bits.
void SetGraphicsResourceReloader(int flag, void (*reload)())
{
    if (flag == kReloadRenderTargets)
        s_ReloadRenderTargets.Fill(reload);
    else if (flag == kReloadShaders)
        s_ReloadShaders.Fill(reload);
    else if (flag == kReloadTextures)
        s_ReloadTextures.Fill(reload);
}

void ReloadGraphicsResources(int flags)
{
    // Textures first: shaders and render textures that are rebuilt may bind them.
    if ((flags & kReloadTextures) != 0)
        s_ReloadTextures.CallIfFilled();
    if ((flags & kReloadShaders) != 0)
        s_ReloadShaders.CallIfFilled();
    if ((flags & kReloadRenderTargets) != 0)
        s_ReloadRenderTargets.CallIfFilled();
}

void SetGraphicsResourceReleaser(void (*release)())
{
    s_ReleaseRenderTargets.Fill(release);
}

void ReleaseGraphicsResources()
{
    s_ReleaseRenderTargets.CallIfFilled();
}

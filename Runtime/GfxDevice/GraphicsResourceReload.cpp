/*
 * Holds one reload callback for each kind of graphics resource and runs those whose bits are set
 * in a mask, skipping kinds with no callback.
 */
#include "Runtime/GfxDevice/GraphicsResourceReload.h"

namespace
{
void (*s_ReloadRenderTargets)() = nullptr;
void (*s_ReloadShaders)() = nullptr;
void (*s_ReloadTextures)() = nullptr;
} // namespace

void SetGraphicsResourceReloader(int flag, void (*reload)())
{
    // Compared for equality rather than tested as bits, so one call sets at most one callback;
    // null removes it.
    if (flag == kReloadRenderTargets)
        s_ReloadRenderTargets = reload;
    else if (flag == kReloadShaders)
        s_ReloadShaders = reload;
    else if (flag == kReloadTextures)
        s_ReloadTextures = reload;
}

void ReloadGraphicsResources(int flags)
{
    // Textures first: shaders and render textures that are rebuilt may bind them.
    if ((flags & kReloadTextures) != 0 && s_ReloadTextures != nullptr)
        s_ReloadTextures();
    if ((flags & kReloadShaders) != 0 && s_ReloadShaders != nullptr)
        s_ReloadShaders();
    if ((flags & kReloadRenderTargets) != 0 && s_ReloadRenderTargets != nullptr)
        s_ReloadRenderTargets();
}

#pragma once

// Everything the device made from assets, made again after the graphics
// context was lost. Each area installs what it reloads.
enum GraphicsResourceReloadFlags
{
    kReloadRenderTargets = 1, // the back buffer active again, render textures recreated
    kReloadShaders = 2,
    kReloadTextures = 4, // all but procedural textures, unloaded and uploaded again
};
// Fills the hook "GraphicsResourceReloader.renderTargets", ".shaders" or
// ".textures" of one flag (null empties it).
void SetGraphicsResourceReloader(int flag, void (*reload)());
void ReloadGraphicsResources(int flags);
// Lets go of the render textures' device resources before the device
// recovers from an invalid state; the render textures are made again when
// next used. Fills the hook "GraphicsResourceReleaser.renderTargets".
void SetGraphicsResourceReleaser(void (*release)());
void ReleaseGraphicsResources();

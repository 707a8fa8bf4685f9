#pragma once

#include "Core/Misc/Hook.h"

class Object;

// The screen's resolution as the quality settings see it when a level change
// needs the back buffer rebuilt.
struct ScreenResolutionState
{
    // The pending request; -1 where nothing is pending.
    int requestedWidth = -1;
    int requestedHeight = -1;
    int requestedFullScreen = -1;
    int requestedRefreshRate = -1;
    // The screen's current values.
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    int refreshRate = 0;
};

// What the settings managers push into, or ask of, areas above them: the
// cursor state, textures, levels of detail and the screen. Each area fills
// its hooks when its module starts; an empty hook is skipped. Main thread
// only.
struct SettingsServices
{
    // Cursor state (the shell): records the texture and hot spot as the
    // default and the current cursor. Never called without a texture.
    Hook<void(Object& texture, float hotspotX, float hotspotY)> setDefaultCursor{"SettingsServices.setDefaultCursor"};

    // Textures: the global anisotropic mode, and the number of top mip levels
    // dropped (applied to the loaded textures when it changes and reload is set).
    Hook<void(int mode)> setAnisotropicFilteringMode{"SettingsServices.setAnisotropicFilteringMode"};
    Hook<void(int limit, bool reloadTextures)> setMasterTextureLimit{"SettingsServices.setMasterTextureLimit"};

    // The level-of-detail groups of the cameras.
    Hook<void(float bias)> setLODBias{"SettingsServices.setLODBias"};
    Hook<void(int level)> setMaximumLODLevel{"SettingsServices.setMaximumLODLevel"};

    // The screen manager: fills the state, false when there is none; and its
    // resolution request.
    Hook<bool(ScreenResolutionState& state)> getScreenResolutionState{"SettingsServices.getScreenResolutionState"};
    Hook<void(int width, int height, bool fullScreen, int refreshRate)> requestResolution{"SettingsServices.requestResolution"};

    // Every hook empty (a test's settings managers alone).
    void EmptyAll()
    {
        setDefaultCursor.Fill(nullptr);
        setAnisotropicFilteringMode.Fill(nullptr);
        setMasterTextureLimit.Fill(nullptr);
        setLODBias.Fill(nullptr);
        setMaximumLODLevel.Fill(nullptr);
        getScreenResolutionState.Fill(nullptr);
        requestResolution.Fill(nullptr);
    }
};

SettingsServices& GetSettingsServices();

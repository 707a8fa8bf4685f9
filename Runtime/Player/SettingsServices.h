#pragma once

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

// What the settings managers push into, or ask of, areas outside the player:
// the graphics device, the cursor state, textures, levels of detail and the
// screen. Each area fills its entries when it starts; an empty entry is an
// absent service and is skipped. Main thread only.
struct SettingsServices
{
    // Graphics device: whether it renders in linear colour space.
    bool (*supportsLinearColorSpace)() = nullptr;

    // Cursor state: records the texture and hot spot as the default and the
    // current cursor. Never called without a texture.
    void (*setDefaultCursor)(Object& texture, float hotspotX, float hotspotY) = nullptr;

    // Textures: the global anisotropic mode, and the number of top mip levels
    // dropped (applied to the loaded textures when it changes and reload is set).
    void (*setAnisotropicFilteringMode)(int mode) = nullptr;
    void (*setMasterTextureLimit)(int limit, bool reloadTextures) = nullptr;

    // The level-of-detail manager; each does nothing while it does not exist.
    void (*setLODBias)(float bias) = nullptr;
    void (*setMaximumLODLevel)(int level) = nullptr;

    // The screen manager: fills the state, false when there is none; and its
    // resolution request.
    bool (*getScreenResolutionState)(ScreenResolutionState& state) = nullptr;
    void (*requestResolution)(int width, int height, bool fullScreen, int refreshRate) = nullptr;
};

SettingsServices& GetSettingsServices();

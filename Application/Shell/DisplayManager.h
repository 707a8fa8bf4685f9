#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Application/Shell/LifeCycle.h"

// Rendering API codes.
enum RenderingApi
{
    kApiNone = 0,
    kApiOpenGLES2 = 2,
    kApiOpenGLES3 = 3,
    kApiMetal = 4,
};

// A screen the platform reports: an id and its size in pixels.
struct ShellScreen
{
    int id = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

// The record one frame of a display is rendered into. The graphics layer
// owns what the pointers name; the shell decides when buffers are rebuilt.
struct DisplaySurface
{
    void* engineColorSurface = nullptr;
    void* engineDepthSurface = nullptr;
    void* systemColorBuffer = nullptr;
    void* systemDepthBuffer = nullptr;
    void* videoCache = nullptr;
    void* videoCacheTexture = nullptr;
    void* videoPixelBuffer = nullptr;
    uint32_t targetWidth = 0;
    uint32_t targetHeight = 0;
    uint32_t systemWidth = 0;
    uint32_t systemHeight = 0;
    int32_t sampleCount = 0;
    int32_t useVideoCache = 0;
    int32_t sRGBOutput = 0;
    int32_t noDepthStencil = 0;
    int32_t captureAllowed = 0;
    int32_t api = kApiNone;
    // The screen buffers exist (GL: the screen framebuffer; Metal: a drawable).
    bool hasScreenBuffers = false;
};

// The graphics layer's buffer work; each member may be null (nothing to do).
struct DisplaySurfaceBuilder
{
    bool multisampleSupported = false;
    void (*buildScreenBuffers)(DisplaySurface& surface) = nullptr;
    void (*buildTargetBuffers)(DisplaySurface& surface) = nullptr;
    void (*buildDepthBuffer)(DisplaySurface& surface) = nullptr;
    void (*bindEngineSurfaces)(DisplaySurface& surface) = nullptr;
    void (*releaseBuffers)(DisplaySurface& surface) = nullptr;
    void (*startFrame)(DisplaySurface& surface) = nullptr;
    void (*endFrame)(DisplaySurface& surface) = nullptr;
    void (*preparePresent)(DisplaySurface& surface) = nullptr;
    void (*present)(DisplaySurface& surface) = nullptr;
};

// One screen's connection: its surface, its size, and a rendering size
// requested for it that applies after the next present.
class DisplayConnection
{
public:
    explicit DisplayConnection(const ShellScreen& screen);
    ~DisplayConnection();

    // Creates the surface record once, for the selected API.
    void InitRendering(int api);
    // Rebuilds the buffer groups the parameters and the screen size make stale.
    void RecreateSurface(const RenderingSurfaceParams& params);
    // Frees the buffers and forgets the surface record: its surfaces belonged
    // to a GL surface or device that is gone.
    void ReleaseSurface();
    void Present();
    void RequestRenderingResolution(int width, int height);
    // The screen's current size (a window resize).
    void SetScreenSize(int pixelWidth, int pixelHeight);

    const ShellScreen& GetScreen() const { return m_Screen; }
    DisplaySurface* GetSurface() const { return m_Surface.get(); }
    // The surface as the OpenGL ES or the Metal one; asking for the one of
    // the other API is a programming error.
    DisplaySurface* GetSurfaceGLES() const;
    DisplaySurface* GetSurfaceMTL() const;
    bool HasView() const { return m_HasView; }
    void CreateView() { m_HasView = true; }
    bool NeedsRecreateSurface() const { return m_NeedRecreateSurface; }

private:
    ShellScreen m_Screen;
    std::unique_ptr<DisplaySurface> m_Surface;
    bool m_NeedRecreateSurface = false;
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    bool m_HasView = false;
};

// One connection per screen; the main screen's is fixed at creation.
class DisplayManager
{
public:
    // Creates the single instance with the screens; a second call is a
    // programming error.
    static void Initialize(const std::vector<ShellScreen>& screens, int mainScreenId);
    static DisplayManager& Instance();
    static DisplayManager* InstanceIfCreated();
    static void Destroy();

    void RegisterScreen(const ShellScreen& screen);
    // Every connection's surface record, when the graphics layer goes away.
    void ReleaseSurfaces();
    int GetDisplayCount() const { return int(m_Connections.size()); }
    DisplayConnection* GetDisplay(int screenId) const;
    DisplayConnection& GetMainDisplay() const { return *m_MainDisplay; }
    bool IsDisplayAvailable(int screenId) const { return GetDisplay(screenId) != nullptr; }

    void StartFrameRendering();
    void EndFrameRendering();
    void Present();
    // Marks the display-list change for the scripts' next frame.
    void UpdateDisplayListInVelko();
    void ScreenDidConnect(const ShellScreen& screen);
    // Tells the engine the screen's surfaces are gone, then drops it.
    void ScreenDidDisconnect(int screenId);

private:
    std::map<int, std::unique_ptr<DisplayConnection>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
};

// The rendering API the shell selected (OpenGL ES 3 over Mesa by default).
void SetSelectedRenderingApi(int api);
int GetSelectedRenderingApi();

// Whether surfaces get multisampled buffers (the graphics layer says; always
// on Metal).
bool IsDisplayMultisampleSupported();

// The graphics layer installs its buffer work; null for none. A change of
// builder drops every surface record, releasing its buffers first.
void SetDisplaySurfaceBuilder(const DisplaySurfaceBuilder* builder);
// The engine forgets surfaces of a disconnected screen (cameras drop them as
// targets); null for nobody to tell.
void SetForgetRenderSurfaces(void (*forget)(void* color, void* depth));
// Tells the engine (when someone listens) that two surfaces are gone.
void ForgetRenderSurfaces(void* color, void* depth);
// The engine's resolution request for the main screen ("Requesting
// Resolution: %ux%u").
void RequestResolution(unsigned width, unsigned height);

// --- The engine's display queries ---
int DisplayGetCount();
bool DisplayIsAvailable(int screenId);
// Ensures the display has a view and a surface first.
void DisplayGetSystemExtents(int screenId, int& outWidth, int& outHeight);
void DisplayGetRenderingBuffers(int screenId, void** outColor, void** outDepth);
void DisplaySetRenderingResolution(int screenId, int width, int height);
void DisplayEnsureSurface(DisplayConnection& connection);
// The player setting "disableDepthAndStencilBuffers" for new surfaces.
void SetDisplayNoDepthStencilDefault(bool noDepthStencil);

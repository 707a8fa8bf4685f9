/*
 * Decides when the buffers of each screen are built, rebuilt, presented and released, and leaves
 * the work itself to the steps of an installed builder. The manager holds one connection per
 * screen, and each connection holds a surface record that is created on demand and handed to every
 * step. Frame calls go from the manager to the connections that have a surface, while the engine's
 * queries create a missing surface first. The builder, the selected API and the manager are
 * file-wide state, so a builder or API should be set before the first surface is made.
 */
#include "Application/Shell/DisplayManager.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Application/Shell/PendingAppEvents.h"
#include "Application/Shell/ShellDisplayServices.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Input/DisplayServices.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"

namespace
{
// Stands in for a missing builder with every step null, so s_Builder can be read without a null
// check. An installed builder is kept by pointer and must outlive its last use, which includes the
// release steps run when the manager is destroyed.
const DisplaySurfaceBuilder kNoBuilder;
const DisplaySurfaceBuilder* s_Builder = &kNoBuilder;
void (*s_Forget)(void*, void*) = nullptr;
std::unique_ptr<DisplayManager> s_Manager;
bool s_NoDepthStencilDefault = false;
int s_SelectedApi = kApiOpenGLES3;

void Run(void (*step)(DisplaySurface&), DisplaySurface& surface)
{
    if (step != nullptr)
        step(surface);
}

[[noreturn]] void ProgrammingError(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}
} // namespace

void SetSelectedRenderingApi(int api)
{
    // Affects surface records created from now on; an existing record keeps its API until
    // ReleaseSurface drops it.
    s_SelectedApi = api;
}

int GetSelectedRenderingApi()
{
    return s_SelectedApi;
}

bool IsDisplayMultisampleSupported()
{
    return s_Builder->multisampleSupported || s_SelectedApi == kApiMetal;
}

void SetDisplaySurfaceBuilder(const DisplaySurfaceBuilder* builder)
{
    const DisplaySurfaceBuilder* next = builder != nullptr ? builder : &kNoBuilder;
    // Surfaces built by the old builder (or by none) are released by it and
    // forgotten: their sizes would otherwise pass for current and keep the
    // new builder from binding its own buffers.
    if (next != s_Builder && s_Manager != nullptr)
        s_Manager->ReleaseSurfaces();
    s_Builder = next;
}

void SetForgetRenderSurfaces(void (*forget)(void* color, void* depth))
{
    s_Forget = forget;
}

void ForgetRenderSurfaces(void* color, void* depth)
{
    if (s_Forget != nullptr)
        s_Forget(color, depth);
}

void SetDisplayNoDepthStencilDefault(bool noDepthStencil)
{
    s_NoDepthStencilDefault = noDepthStencil;
}

void RequestResolution(unsigned width, unsigned height)
{
    PrintConsole("Requesting Resolution: %ux%u\n", width, height);
    GetScreenManager().RequestResolution(int(width), int(height), 1, -1);
}

// ---------------------------------------------------------------------------
// DisplayConnection

DisplayConnection::DisplayConnection(const ShellScreen& screen) : m_Screen(screen) {}

DisplayConnection::~DisplayConnection()
{
    // Uses the builder installed now, which is why a change of builder has to release the surfaces
    // beforehand.
    if (m_Surface != nullptr)
        Run(s_Builder->releaseBuffers, *m_Surface);
}

namespace
{
// A missing surface passes through as null; a surface of the wrong kind aborts the program. The
// test is just Metal or not Metal, so both OpenGL ES codes count as the same kind.
DisplaySurface* SurfaceOfAPI(DisplaySurface* surface, bool metal, const char* requirement)
{
    if (surface != nullptr && (surface->api == kApiMetal) != metal)
    {
        std::fprintf(stderr, "%s\n", requirement);
        std::abort();
    }
    return surface;
}
} // namespace

DisplaySurface* DisplayConnection::GetSurfaceGLES() const
{
    return SurfaceOfAPI(m_Surface.get(), false, "_surface->api != apiMetal");
}

DisplaySurface* DisplayConnection::GetSurfaceMTL() const
{
    return SurfaceOfAPI(m_Surface.get(), true, "_surface->api == apiMetal");
}

void DisplayConnection::InitRendering(int api)
{
    if (m_Surface != nullptr)
        return;
    m_Surface = std::make_unique<DisplaySurface>();
    m_Surface->api = api;
}

void DisplayConnection::SetScreenSize(int pixelWidth, int pixelHeight)
{
    // Changes the recorded size alone. The next RecreateSurface compares it with the surface's
    // system size and rebuilds.
    m_Screen.pixelWidth = pixelWidth;
    m_Screen.pixelHeight = pixelHeight;
}

// Compares the wanted sizes and options with the record, stores the new values, then runs the
// build steps that are needed. A render size of 0 or less means the screen's own size. With a
// 1920x1080 screen and a 1280x720 target, asking for 1280x720 again rebuilds nothing, while asking
// for -1 by -1 finds a target that differs from the screen and rebuilds target and depth.
void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    InitRendering(s_SelectedApi);
    DisplaySurface& s = *m_Surface;
    // Taken before the record is overwritten: the old system size shows whether the target
    // followed the screen until now.
    const uint32_t oldSystemWidth = s.systemWidth, oldSystemHeight = s.systemHeight;
    const uint32_t newWidth = uint32_t(m_Screen.pixelWidth), newHeight = uint32_t(m_Screen.pixelHeight);
    const bool sizeChanged = newWidth != oldSystemWidth || newHeight != oldSystemHeight;
    const bool multisample = IsDisplayMultisampleSupported();
    // Without multisampling the stored count is 0, so a request for 4 samples would look like a
    // change on every call if support were not tested here.
    const bool samplesChanged = multisample && params.sampleCount != s.sampleCount;

    bool rebuildTarget = false, rebuildDepth = false;
    if ((params.renderWidth > 0 && uint32_t(params.renderWidth) != s.targetWidth) ||
        (params.renderHeight > 0 && uint32_t(params.renderHeight) != s.targetHeight) ||
        (params.renderWidth <= 0 && s.targetWidth != oldSystemWidth) || (params.renderHeight <= 0 && s.targetHeight != oldSystemHeight) ||
        sizeChanged)
        rebuildTarget = rebuildDepth = true;
    else
    {
        // With all sizes unchanged the two groups go stale separately: the video cache option
        // touches the target, the depth option touches the depth buffer, and a new sample count
        // touches both.
        rebuildTarget = samplesChanged || s.useVideoCache != params.useVideoCache;
        rebuildDepth = samplesChanged || s.noDepthStencil != params.noDepthStencil;
    }

    // The build steps receive nothing but the record, so all its fields must be set before the
    // first step runs.
    s.noDepthStencil = params.noDepthStencil;
    s.systemWidth = newWidth;
    s.systemHeight = newHeight;
    s.targetWidth = params.renderWidth > 0 ? uint32_t(params.renderWidth) : s.systemWidth;
    s.targetHeight = params.renderHeight > 0 ? uint32_t(params.renderHeight) : s.systemHeight;
    s.sampleCount = multisample ? params.sampleCount : 0;
    s.useVideoCache = params.useVideoCache;
    s.sRGBOutput = params.sRGBOutput;

    // The second test covers a new record for a screen of 0 by 0, whose size equals the record's
    // initial zeros and so does not count as changed.
    if (sizeChanged || !s.hasScreenBuffers)
    {
        Run(s_Builder->buildScreenBuffers, s);
        s.hasScreenBuffers = true;
    }
    if (rebuildTarget)
        Run(s_Builder->buildTargetBuffers, s);
    if (rebuildDepth)
        Run(s_Builder->buildDepthBuffer, s);
    // Runs last, once the rebuilt buffers are in place, and is needed even if just one of the two
    // groups was rebuilt.
    if (rebuildTarget || rebuildDepth)
        Run(s_Builder->bindEngineSurfaces, s);
}

void DisplayConnection::ReleaseSurface()
{
    // The buffers are released while the record still names them. A pending resolution request is
    // dropped as well, and the next surface is created from whatever parameters its creator
    // passes.
    if (m_Surface != nullptr)
        Run(s_Builder->releaseBuffers, *m_Surface);
    m_Surface.reset();
    m_NeedRecreateSurface = false;
    m_RequestedWidth = m_RequestedHeight = -1;
}

void DisplayConnection::Present()
{
    if (m_Surface == nullptr)
        return;
    Run(s_Builder->preparePresent, *m_Surface);
    Run(s_Builder->present, *m_Surface);
    // A requested size is applied after the finished frame has been presented, so that frame keeps
    // its old buffers. The other options are carried over from the current record. If -1 by -1 was
    // requested on a 1920x1080 screen, the stored request afterwards reads 1920 by 1080.
    if (m_NeedRecreateSurface)
    {
        const RenderingSurfaceParams params = {m_Surface->sampleCount,    m_RequestedWidth,
                                               m_RequestedHeight,         0,
                                               m_Surface->noDepthStencil, m_Surface->videoCache != nullptr ? 1 : 0};
        RecreateSurface(params);
        m_NeedRecreateSurface = false;
        m_RequestedWidth = int(m_Surface->targetWidth);
        m_RequestedHeight = int(m_Surface->targetHeight);
    }
}

void DisplayConnection::RequestRenderingResolution(int width, int height)
{
    // Takes effect in Present. A later request before that replaces this one, and without a
    // surface it stays pending until a surface exists or ReleaseSurface clears it.
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_NeedRecreateSurface = true;
}

// ---------------------------------------------------------------------------
// DisplayManager

void DisplayManager::Initialize(const std::vector<ShellScreen>& screens, int mainScreenId)
{
    // Instance creates a manager by itself when there is none, so Initialize has to come before
    // the first call of Instance or it aborts here.
    if (s_Manager != nullptr)
        ProgrammingError("[DisplayManager Initialize] called after creating handler");
    s_Manager = std::make_unique<DisplayManager>();
    for (const ShellScreen& screen : screens)
        s_Manager->RegisterScreen(screen);
    s_Manager->m_MainDisplay = s_Manager->GetDisplay(mainScreenId);
    if (s_Manager->m_MainDisplay == nullptr)
        ProgrammingError("DisplayManager needs the main screen among the screens");
    // The main screen's view is the game view.
    s_Manager->m_MainDisplay->CreateView();
}

DisplayManager& DisplayManager::Instance()
{
    // The fallback is a single main screen with id 0 and size 0 by 0; SetScreenSize can give it a
    // real size later.
    if (s_Manager == nullptr)
        Initialize({ShellScreen{}}, 0);
    return *s_Manager;
}

DisplayManager* DisplayManager::InstanceIfCreated()
{
    // Unlike Instance this creates nothing and answers null when there is no manager.
    return s_Manager.get();
}

void DisplayManager::Destroy()
{
    // Destroying the connections runs the release step for each surface, so the builder must still
    // be usable. Pointers obtained from GetDisplay end here.
    s_Manager.reset();
}

void DisplayManager::RegisterScreen(const ShellScreen& screen)
{
    // Registering an id again destroys its earlier connection, along with pointers to it. Adding
    // other screens leaves existing connections at their addresses, since the map holds them
    // through unique_ptr.
    m_Connections[screen.id] = std::make_unique<DisplayConnection>(screen);
}

void DisplayManager::ReleaseSurfaces()
{
    for (auto& [id, connection] : m_Connections)
        connection->ReleaseSurface();
}

DisplayConnection* DisplayManager::GetDisplay(int screenId) const
{
    auto it = m_Connections.find(screenId);
    return it != m_Connections.end() ? it->second.get() : nullptr;
}

void DisplayManager::StartFrameRendering()
{
    for (auto& [id, connection] : m_Connections)
    {
        // A connection nobody has drawn to yet has no surface and is skipped.
        if (DisplaySurface* surface = connection->GetSurface())
            Run(s_Builder->startFrame, *surface);
    }
}

void DisplayManager::EndFrameRendering()
{
    for (auto& [id, connection] : m_Connections)
    {
        if (DisplaySurface* surface = connection->GetSurface())
            Run(s_Builder->endFrame, *surface);
    }
}

void DisplayManager::Present()
{
    for (auto& [id, connection] : m_Connections)
        connection->Present();
}

void DisplayManager::UpdateDisplayListInVelko()
{
    // Set before the receiver is looked up, so the change is marked even when nobody takes the
    // list.
    SetPendingAppEvent(kPendingDisplayListChanged);
    const DisplayListReceiver* receiver = GetDisplayListReceiver();
    if (receiver == nullptr || receiver->recreateDisplayList == nullptr || m_MainDisplay == nullptr)
        return;
    // Main screen first, then the others in screen order.
    std::vector<intptr_t> handles;
    // With screens 0, 1 and 2 and main screen 1, the handles go out in the order 1, 0, 2. The
    // array is local, so its pointer is good just for the duration of the call.
    handles.push_back(DisplayHandleForScreen(m_MainDisplay->GetScreen().id));
    for (const auto& [id, connection] : m_Connections)
        if (connection.get() != m_MainDisplay)
            handles.push_back(DisplayHandleForScreen(id));
    receiver->recreateDisplayList(handles.data(), int(handles.size()));
}

void DisplayManager::ScreenDidConnect(const ShellScreen& screen)
{
    RegisterScreen(screen);
    UpdateDisplayListInVelko();
}

void DisplayManager::ScreenDidDisconnect(int screenId)
{
    auto it = m_Connections.find(screenId);
    // An unknown id is ignored, and so is the main screen, because m_MainDisplay must keep
    // pointing at a live connection.
    if (it == m_Connections.end() || it->second.get() == m_MainDisplay)
        return;
    // The order matters: the engine drops its references while the surfaces still exist, erasing
    // then releases the buffers, and the list sent last no longer holds the screen.
    if (DisplaySurface* surface = it->second->GetSurface(); surface != nullptr)
        ForgetRenderSurfaces(surface->engineColorSurface, surface->engineDepthSurface);
    m_Connections.erase(it);
    UpdateDisplayListInVelko();
}

// ---------------------------------------------------------------------------
// The engine's display queries

int DisplayGetCount()
{
    return DisplayManager::Instance().GetDisplayCount();
}

bool DisplayIsAvailable(int screenId)
{
    return DisplayManager::Instance().IsDisplayAvailable(screenId);
}

void DisplayEnsureSurface(DisplayConnection& connection)
{
    if (!connection.HasView())
        connection.CreateView();
    DisplaySurface* surface = connection.GetSurface();
    if (surface == nullptr || !surface->hasScreenBuffers)
    {
        // Creates the surface at the screen's own size. StartFrameRendering passes over displays
        // without a surface, so the new one gets its start step here.
        connection.RecreateSurface({0, -1, -1, 0, s_NoDepthStencilDefault ? 1 : 0, 0});
        Run(s_Builder->startFrame, *connection.GetSurface());
    }
}

void DisplayGetSystemExtents(int screenId, int& outWidth, int& outHeight)
{
    // An unknown screen answers 0 by 0.
    outWidth = outHeight = 0;
    DisplayConnection* connection = DisplayManager::Instance().GetDisplay(screenId);
    if (connection == nullptr)
        return;
    DisplayEnsureSurface(*connection);
    outWidth = int(connection->GetSurface()->systemWidth);
    outHeight = int(connection->GetSurface()->systemHeight);
}

void DisplayGetRenderingBuffers(int screenId, void** outColor, void** outDepth)
{
    DisplayConnection* connection = DisplayManager::Instance().GetDisplay(screenId);
    // For an unknown screen the outputs are left untouched, so the caller should initialise them.
    // Either output pointer may be null.
    if (connection == nullptr)
        return;
    DisplayEnsureSurface(*connection);
    if (outColor != nullptr)
        *outColor = connection->GetSurface()->engineColorSurface;
    if (outDepth != nullptr)
        *outDepth = connection->GetSurface()->engineDepthSurface;
}

void DisplaySetRenderingResolution(int screenId, int width, int height)
{
    DisplayManager& manager = DisplayManager::Instance();
    DisplayConnection* connection = manager.GetDisplay(screenId);
    if (connection == nullptr)
        return;
    DisplayEnsureSurface(*connection);
    // The main screen's size goes through the screen manager; any other screen keeps the request
    // in its connection until its next present.
    if (connection == &manager.GetMainDisplay())
        RequestResolution(unsigned(width), unsigned(height));
    else
        connection->RequestRenderingResolution(width, height);
}

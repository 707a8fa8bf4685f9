/*
 * Runs the player from launch to termination on a window or headless back-end and measures its
 * frames. RunShellApplication sets up clock, screenshots and rendering platform before the launch,
 * since the start already runs frames, then loops: wait for the next tick, feed input, run a
 * frame, record its times. The rest serves that loop: scripted events, the GL surface's life and
 * the launch screen. The handlers it installs refer to its locals and to the back-end, so they are
 * replaced before it returns. Statistics live at file level, where the exit handler can reach
 * them.
 */
#include "Application/Shell/ShellRunLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <time.h>

#include "Application/Shell/DisplaySurfaceGL.h"
#include "Application/Shell/DisplaySurfaceMetal.h"
#include "Application/Shell/RenderingSelection.h"
#include "Application/Shell/FrameSchedule.h"
#include "Application/Shell/Screenshot.h"
#include "Application/Shell/SplashScreen.h"
#include "Platform/Shell/AtomicFile.h"
#include "Platform/Shell/PlatformValueJson.h"
#include "Application/Shell/ScriptedControllers.h"
#include "Application/Shell/StateHash.h"
#include "Application/Shell/ShellServices.h"
#include "Platform/GL/GLSurface.h"
#include "Platform/Metal/MetalShadingCheck.h"
#include "Platform/Metal/MetalStandin.h"
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Files/PlatformFolders.h"
#include "Core/Strings/PathUtilities.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Objects/Input/GameControllers.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Objects/Input/TouchInput.h"
#include "Core/Math/Random.h"
#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/AssetLoading/PreloadManager.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"

namespace
{
typedef std::chrono::steady_clock Clock;

constexpr int kMaxFramesBehind = 4;

// The clock game time follows with -fixed-fps.
double s_FixedClock = 0.0;
double ReadFixedClock(void*)
{
    return s_FixedClock;
}

// Processor time: CLOCK_PROCESS_CPUTIME_ID counts all the process's
// threads (the driver's among them), CLOCK_THREAD_CPUTIME_ID the caller's.
double ProcessorSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// File-level because the exit handler takes no arguments; s_PrintSummary says whether this run's
// summary is still owed.
ShellFrameStats s_Stats;
bool s_PrintSummary = false;

// The window's launch screen while the start runs: its size in pixels, when
// it was first shown and the indicator's leading spoke last drawn.
struct LaunchScreen
{
    int pixelWidth = 0;
    int pixelHeight = 0;
    Clock::time_point shown;
    // -1 means nothing is drawn yet. It differs from any spoke the indicator can lead with, so the
    // first call draws.
    int spoke = -1;
};
LaunchScreen s_LaunchScreen;

// Draws and shows the launch screen; while an indicator turns, again at each
// step of its spokes.
void DrawLaunchScreen()
{
    GLSurface* surface = GetMainGLSurface();
    // Behind a render thread the context is that thread's.
    if (surface == nullptr || SplashScreen::Instance() == nullptr || GetGfxThreadingMode() == 1)
        return;
    // Without an indicator the picture does not change, so one drawing is enough.
    if (s_LaunchScreen.spoke >= 0 && GetActivityIndicator() == nullptr)
        return;
    const double seconds = std::chrono::duration<double>(Clock::now() - s_LaunchScreen.shown).count();
    const int spoke = ActivityIndicator::LeadingSpoke(seconds);
    // The preload wait may call far more often than the spokes turn; only a changed spoke costs a
    // redraw and a swap.
    if (spoke == s_LaunchScreen.spoke)
        return;
    s_LaunchScreen.spoke = spoke;
    const unsigned framebuffer = surface->GetDefaultFramebuffer();
    const bool picture = DrawSplashScreen(s_LaunchScreen.pixelWidth, s_LaunchScreen.pixelHeight, framebuffer);
    const bool indicator = DrawActivityIndicator(s_LaunchScreen.pixelWidth, s_LaunchScreen.pixelHeight, framebuffer, seconds);
    // The window's own swap: the back-end's present only clears a window
    // nothing draws into.
    if (picture || indicator)
        surface->SwapBuffers();
}

void PrintSummaryOnce()
{
    if (!s_PrintSummary)
        return;
    // Cleared before printing, so the summary appears once whether the run ends normally or the
    // process exits in the middle of it and the exit handler gets here first.
    s_PrintSummary = false;
    PrintConsole("%s\n", s_Stats.Summary().c_str());
}
} // namespace

// Files one frame under the scene it belongs to. The overall count, total and worst include each
// frame; a scene's own list leaves out the frame that loaded it, so a slow load does not distort
// that scene's average.
void ShellFrameStats::Add(double seconds, const std::string& before, const std::string& after, double processorSeconds,
                          double mainThreadSeconds)
{
    ++frames;
    totalSeconds += seconds;
    if (seconds > worstSeconds)
        worstSeconds = seconds;
    if (before != after)
    {
        // The frame that changed the scene is its load time, and the scene's own frames start with
        // the next. If frame 10 brings in "B", frames is already 10 here, so "B" gets firstFrame
        // 11 and frame 10's seconds as loadSeconds.
        scenes.push_back(Scene{after, frames + 1, {}, seconds});
        return;
    }
    // A scene that was current before any change was seen starts at this very frame, with no load
    // time. Reloading a scene under the same name is not seen as a change and continues its list.
    if (scenes.empty() || scenes.back().name != after)
        scenes.push_back(Scene{after, frames, {}, 0.0});
    scenes.back().frameTimes.push_back(FrameTime{float(seconds), float(processorSeconds), float(mainThreadSeconds)});
}

void ShellFrameStats::AddTimed(long frameBody, double seconds, double processorSeconds, double mainThreadSeconds)
{
    // The first timed frame is included: with timedFrom 100, body 99 is skipped and body 100
    // counts. Zero switches the timing off.
    if (timedFrom <= 0 || frameBody < timedFrom)
        return;
    ++timedFrames;
    timedSeconds += seconds;
    timedProcessorSeconds += processorSeconds;
    timedMainThreadSeconds += mainThreadSeconds;
}

std::string ShellFrameStats::Summary() const
{
    // Load frames count here but not in the scene averages below: frames of 500, 10 and 10 ms, the
    // first a load, give 173.3 ms overall and 10 ms for the scene.
    const double average = frames > 0 ? totalSeconds / double(frames) : 0.0;
    std::string summary =
        FormatString("%s run: %ld frames, average %.3f ms, worst %.3f ms", kind.c_str(), frames, average * 1000.0, worstSeconds * 1000.0);
    for (const Scene& scene : scenes)
    {
        double total = 0.0, worst = 0.0;
        for (const FrameTime& frame : scene.frameTimes)
        {
            total += frame.seconds;
            worst = std::max(worst, double(frame.seconds));
        }
        const double sceneAverage = scene.frameTimes.empty() ? 0.0 : total / double(scene.frameTimes.size());
        long overTwice = 0;
        std::string which, times;
        for (size_t i = 0; i < scene.frameTimes.size(); ++i)
        {
            const FrameTime& frame = scene.frameTimes[i];
            // Strictly over twice the average. Nine frames of 10 ms and one of 50 ms average 14
            // ms, so the limit is 28 ms and only the slow one is listed; as the tenth frame of a
            // scene with firstFrame 11 it is number 20.
            if (double(frame.seconds) <= 2.0 * sceneAverage)
                continue;
            const long number = scene.firstFrame + long(i);
            // The summary line names at most eight frames, while overTwice goes on counting and
            // the times text below lists them all.
            if (++overTwice <= 8)
                which += (which.empty() ? " (frames " : " ") + std::to_string(number);
            times += FormatString(" %ld %.1f/%.1f/%.1f", number, frame.seconds * 1000.0, frame.processorSeconds * 1000.0,
                                  frame.mainThreadSeconds * 1000.0);
        }
        if (!which.empty())
            which += ")";
        summary += FormatString("\n%s scene \"%s\": loaded in %.3f ms, %zu frames, average %.3f ms, worst %.3f ms, %ld over twice the average%s",
                                kind.c_str(), scene.name.c_str(), scene.loadSeconds * 1000.0, scene.frameTimes.size(), sceneAverage * 1000.0,
                                worst * 1000.0, overTwice, which.c_str());
        // Appended, not formatted: a formatted text is cut at 10 KB, some 500
        // frames.
        if (!times.empty())
            summary += "\n" + kind + " scene \"" + scene.name + "\": over twice the average, frame wall/processor/main thread ms:" + times;
    }
    if (timedFrom > 0)
    {
        // Dividing by 1 when the run ended before the first timed frame prints zeros instead of
        // not-a-number.
        const double count = timedFrames > 0 ? double(timedFrames) : 1.0;
        summary += FormatString("\ntimed frames: %ld from frame %ld, average %.3f ms, processor %.3f ms, main thread %.3f ms", timedFrames,
                                timedFrom, timedSeconds * 1000.0 / count, timedProcessorSeconds * 1000.0 / count,
                                timedMainThreadSeconds * 1000.0 / count);
    }
    return summary;
}

void DeliverScriptedNotification(const InputScriptEvent& event, ShellApplication& application)
{
    // The file is outside input: a damaged one is reported and nothing arrives.
    std::string text;
    std::string error;
    PlatformValue payload;
    if (ReadWholeFile(event.text, text, &error) != kReadWholeFileOK)
    {
        ErrorString(("The notification file '" + event.text + "' cannot be read: " + error).c_str());
        return;
    }
    // A text can parse and still be no dictionary, such as a JSON array. If the parser then leaves
    // no error text, the message says "another value".
    if (!ParsePlatformValueJson(text, payload, error) || payload.kind != PlatformValue::kDictionary)
    {
        ErrorString(("The notification file '" + event.text + "' holds no JSON object: " + (error.empty() ? "another value" : error)).c_str());
        return;
    }
    // The event's down flag selects the kind here: set for a local notification, clear for a
    // remote one.
    if (event.down)
        application.DidReceiveLocalNotification(payload);
    else
        application.DidReceiveRemoteNotification(payload);
}

void OpenScriptedScene(const std::string& name)
{
    // As a script's level load: the change comes with the next frame, and a
    // name the build lacks is reported.
    std::string scenePath, sharedAssetsPath;
    int index = -1;
    if (!ResolveLevelPath(name, -1, scenePath, sharedAssetsPath, index))
        return;
    PrintConsole("Input script: opening the scene \"%s\"\n", name.c_str());
    // Nothing here waits for the load, so the reference held through the returned pointer is given
    // up at once; a null result needs no release.
    if (LoadSceneOperation* operation = CreateLoadSceneOperation(scenePath, sharedAssetsPath, index, kSceneLoadReplace, true))
        operation->Release();
}

// Carries out one scripted event through the same entry points for window and headless runs. quit
// is only ever set here, never cleared, so the caller must start it as false and test it itself.
void ApplyInputScriptEvent(const InputScriptEvent& event, ShellApplication& application, TouchTracker& touches, double time, bool& quit)
{
    switch (event.kind)
    {
    case InputScriptEvent::kKey:
        ShellSetKeyState(event.id, event.down);
        break;
    case InputScriptEvent::kTouch:
        // Any phase other than began or moved ends the touch, and the phase is passed on so the
        // tracker can tell how it ended.
        if (event.phase == kTouchBegan)
            touches.Began(event.id, event.x, event.y, time);
        else if (event.phase == kTouchMoved)
            touches.Moved(event.id, event.x, event.y, time);
        else
            touches.Finished(event.id, event.phase, time);
        break;
    case InputScriptEvent::kAxis:
        ShellSetJoystickAxis(event.id, event.axis, event.x);
        break;
    case InputScriptEvent::kController:
        ApplyScriptedControllerEvent(event);
        break;
    case InputScriptEvent::kText:
        ShellAppendInputString(event.text.c_str());
        break;
    case InputScriptEvent::kFocusLost:
        application.WillResignActive();
        break;
    case InputScriptEvent::kFocusGained:
        application.DidBecomeActive();
        break;
    case InputScriptEvent::kBackground:
        application.DidEnterBackground();
        break;
    case InputScriptEvent::kForeground:
        application.WillEnterForeground();
        break;
    case InputScriptEvent::kQuit:
        quit = true;
        break;
    case InputScriptEvent::kNotification:
        DeliverScriptedNotification(event, application);
        break;
    case InputScriptEvent::kScene:
        OpenScriptedScene(event.text);
        break;
    }
}

namespace
{
const GameControllerSource kScriptedControllerSource = {&ScriptedControllerCount, &ReadScriptedController};
// Without a window there is no device to hold an accelerometer.
const MotionSensorSource kNoMotionSensors = {[](double) { return false; }, [] {}, nullptr};
} // namespace

bool HeadlessBackend::Open(std::string&)
{
    // The script's controllers are the only ones without a window.
    ResetScriptedControllers();
    SetGameControllerSource(&kScriptedControllerSource);
    SetMotionSensorSource(&kNoMotionSensors);
    return true;
}

HeadlessBackend::~HeadlessBackend()
{
    Close();
}

namespace
{
// Plugin render events of the shell: draws dropped or filled from the next frame on.
constexpr int kDropDrawsEvent = 0x564B4430;
constexpr int kFillDrawsEvent = 0x564B4431;

// Switches the GL state and the API layer's dropDraws flag together, so the two agree. It must run
// on the thread that has the context, and does nothing when there is no API layer or its functions
// are not loaded.
void SetDropDraws(bool drop)
{
    if (ApiLayerGLES* api = GetCurrentApiLayerGLES(); api != nullptr && api->glEnable != nullptr && api->glDisable != nullptr)
    {
        (drop ? api->glEnable : api->glDisable)(GL_RASTERIZER_DISCARD);
        api->dropDraws = drop;
    }
}

void ShellDropDrawsEvent(int eventID)
{
    // Events with other ids are ignored, so they do not disturb the drop state.
    if (eventID == kDropDrawsEvent || eventID == kFillDrawsEvent)
        SetDropDraws(eventID == kDropDrawsEvent);
}
} // namespace

GLSurface* HeadlessBackend::CreateGLSurface(int esMajorVersion, std::string& error)
{
    // The surface is made once. A later call gets the same one even if it asks for another ES
    // version, which is why callers read the version from the surface. After a failure the pointer
    // is still null and the next call tries again.
    if (m_GLSurface == nullptr)
        m_GLSurface = CreateHeadlessGLSurface(int(m_Width), int(m_Height), esMajorVersion, error);
    return m_GLSurface;
}

// Runs at the end of a run and again from the destructor. The first pass nulls m_GLSurface, so the
// second has no surface to release.
void HeadlessBackend::Close()
{
    SetGameControllerSource(nullptr);
    SetMotionSensorSource(nullptr);
    ResetScriptedControllers();
    ReleaseShellGLSurface(m_GLSurface);
}

// Makes the back-end's surface the main one and the current context, then installs the display on
// it. On failure it returns before touching any of that shared state, so the caller can try
// another version.
bool OpenShellGraphics(ShellBackend& backend, int esMajorVersion, bool batchMode)
{
    std::string error;
    GLSurface* surface = backend.CreateGLSurface(esMajorVersion, error);
    if (surface == nullptr)
    {
        PrintConsole("No OpenGL ES %d surface (%s)\n", esMajorVersion, error.c_str());
        return false;
    }
    // The API comes from the surface and not from the argument, as the back-end may return one it
    // created earlier for a different version.
    const int api = surface->GetRequestedESVersion() == 2 ? kApiOpenGLES2 : kApiOpenGLES3;
    SetMainGLSurface(surface);
    SetEAGLContext(surface);
    SetShellRenderingAPI(api == kApiOpenGLES2 ? kShellRenderingAPIOpenGLES2 : kShellRenderingAPIOpenGLES3);
    InstallDisplaySurfaceGL(*surface, api, !batchMode);
    return true;
}

void StartShellGraphics(ShellBackend& backend, bool batchMode)
{
    if (!OpenShellGraphics(backend, 3, batchMode))
        PrintConsole("No OpenGL ES surface; drawing nothing\n");
}

RenderingPlatform GetBackendRenderingPlatform(ShellBackend& backend, bool batchMode)
{
    RenderingPlatform platform;
    // The function keeps a reference to the back-end, so the back-end must outlive the platform;
    // batchMode is copied.
    platform.createContext = [&backend, batchMode](int esMajorVersion)
    {
        if (!OpenShellGraphics(backend, esMajorVersion, batchMode))
            return int(kApiNone);
        return GetMainGLSurface()->GetRequestedESVersion() == 2 ? int(kApiOpenGLES2) : int(kApiOpenGLES3);
    };
    return platform;
}

// Detaches a surface from everything that refers to it before destroying it: first the display,
// then the current context. A surface that is not the main one leaves the display alone. The
// caller's pointer is nulled, which makes a repeated call harmless.
void ReleaseShellGLSurface(GLSurface*& surface)
{
    if (surface == nullptr)
        return;
    if (GetMainGLSurface() == surface)
    {
        RemoveDisplaySurfaceGL();
        SetShellRenderingAPI(kShellRenderingAPIHeadless);
    }
    if (GetEAGLContext() == surface)
        SetEAGLContext(nullptr);
    DestroyGLSurface(surface);
    surface = nullptr;
}

void HeadlessBackend::GetViewSize(float& width, float& height, float& scale) const
{
    width = m_Width;
    height = m_Height;
    // At scale 1 the view size is also the pixel size the off-screen surface is created with.
    scale = 1.0f;
}

void HeadlessBackend::PumpEvents(ShellApplication& application, long frame, double time)
{
    // Made on first use, because the touch view belongs to the application, which this back-end
    // first meets here.
    if (m_Touches == nullptr)
        m_Touches = std::make_unique<TouchTracker>(application.GetGameView().GetTouchView());
    // Applies what is due, including events of earlier frames, and stops at the first later one,
    // so the list has to be ordered by frame. With events at 0, 2 and 2, frame 0 applies one,
    // frame 1 none and frame 2 both. A quit leaves the rest unapplied.
    while (m_Next < m_Events.size() && m_Events[m_Next].frame <= frame && !m_Quit)
        ApplyInputScriptEvent(m_Events[m_Next++], application, *m_Touches, time, m_Quit);
}

// Runs one application on one back-end; both must outlive the call, which closes the back-end
// itself. Any way the loop ends, the result is 0.
int RunShellApplication(ShellApplication& application, ShellBackend& backend, const std::string& applicationPath)
{
    const ShellOptions& options = application.GetOptions();
    // The Metal display and its frame hooks reach the device itself on this
    // thread: the stand-in runs without the render thread.
    const bool threaded = options.threadedDevice && options.renderer != "metal-standin";
    if (options.threadedDevice && !threaded)
        WarningString("-threaded-device is not used with -renderer metal-standin; the Metal device runs on the main thread");
    SetGfxDeviceThreadedRequested(threaded);
    // A window run prints its frames as a headless one does: the frame rate
    // is read from it, not from the wall clock.
    s_Stats = ShellFrameStats();
    s_Stats.kind = backend.IsHeadless() ? "headless" : "window";
    s_Stats.timedFrom = options.timedFrom;
    s_PrintSummary = true;
    // Registered once per process, however many runs there are; a failed registration is tried
    // again by the next run. It covers exits from inside a frame, which never reach the end of
    // this function.
    static bool s_Registered = false;
    if (!s_Registered)
        s_Registered = std::atexit(&PrintSummaryOnce) == 0;
    SetShellApplication(&application);

    float width = 0.0f, height = 0.0f, scale = 1.0f;
    backend.GetViewSize(width, height, scale);
    application.GetGameView().SetContentScaleFactor(scale);
    // The start's frames count toward the limit: -frames N runs N frames of
    // the player when nothing pauses it.
    const long requested = options.frames > 0 ? options.frames : backend.IsHeadless() ? kDefaultHeadlessFrames : 0;
    std::vector<FrameScreenshot> screenshots;
    // The first entry exists even without -screenshot; IsWanted tells the two cases apart, and
    // further files count only when the first is wanted.
    screenshots.emplace_back(options.screenshot, options.screenshotFrame, requested);
    if (screenshots.front().IsWanted())
        for (const ShellOptions::FurtherScreenshot& further : options.furtherScreenshots)
            screenshots.emplace_back(further.path, further.frame, requested);
    const bool screenshotWanted = screenshots.front().IsWanted();
    // The pictures are read before the back-end presents, because a swap may leave the back
    // buffer's contents undefined. The handler refers to the local list of screenshots.
    application.SetPresentHandler([&backend, &application, &screenshots, screenshotWanted] {
        if (screenshotWanted)
        {
            const ScreenManagerIPhone& screen = GetScreenManager();
            for (FrameScreenshot& screenshot : screenshots)
                screenshot.BeforePresent(GetGfxDevicePtr(), application.GetShownFrameCount(), screen.GetWidth(), screen.GetHeight());
        }
        backend.Present();
    });
    // A headless frame nobody reads back is never seen: it runs and submits
    // its draws, and the device drops them before the driver transforms
    // their vertices or fills pixels (clears are discarded too).
    if (options.rasterizeScreenshotOnly && !backend.IsHeadless())
        WarningString("-rasterize-screenshot-only is for headless runs; a window shows every frame");
    else if (options.rasterizeScreenshotOnly &&
             std::all_of(screenshots.begin(), screenshots.end(), [](const FrameScreenshot& shot) { return !shot.IsWanted() || shot.GetTargetFrame() > 0; }))
    {
        // Reached only when each wanted picture has a frame number known in advance; otherwise any
        // frame might be the one to save and none may be dropped. With no picture wanted the list
        // stays empty and every frame is dropped.
        std::vector<long> shown;
        for (const FrameScreenshot& shot : screenshots)
            if (shot.IsWanted())
                shown.push_back(shot.GetTargetFrame());
        static bool s_DropDrawsEventRegistered = false;
        if (options.threadedDevice && !s_DropDrawsEventRegistered)
        {
            RegisterPluginRenderEventCallback(&ShellDropDrawsEvent);
            s_DropDrawsEventRegistered = true;
        }
        // Sets the state anew at each frame body, so a wanted frame is followed by dropping again:
        // with 30 and 60 wanted, 29 drops, 30 fills and 31 drops. The list is copied, as it ends
        // with this block while the handler lives on.
        application.SetFrameBodyStartHandler([shown](long frameBody) {
            const bool drop = std::find(shown.begin(), shown.end(), frameBody) == shown.end();
            // Behind a render thread the switch travels with the frame's
            // commands and flips where the context is.
            if (GetGfxThreadingMode() == 1 && IsGfxDevice())
                GetGfxDevice().IssuePluginEvent(drop ? kDropDrawsEvent : kFillDrawsEvent);
            else
                SetDropDraws(drop);
        });
    }
    // The flag is tested, not the value, so 0 is a usable seed. Seeding comes before the launch,
    // whose frames may already draw numbers.
    if (options.hasRandomSeed)
        RandomSeed(GetScriptingRandomState(), options.randomSeed);
    // The fixed clock is in place before the time manager loads, so the start
    // frames and the real time since start-up are the same every run.
    const bool fixedRate = options.fixedFps > 0.0f;
    if (fixedRate)
    {
        s_FixedClock = 0.0;
        // The default serves a time manager created later; the call below switches one that
        // already exists. The clock stands at 0 through the launch and moves first in the loop.
        TimeManager::SetDefaultTimeSource(&ReadFixedClock, nullptr);
        if (TimeManager* time = GetTimeManagerPtr())
            time->SetTimeSource(&ReadFixedClock, nullptr);
    }
    RenderingPlatform platform = GetBackendRenderingPlatform(backend, options.batchMode);
    const bool metalStandin = options.renderer == "metal-standin";
    if (metalStandin)
    {
        // The stand-in is the platform's Metal framework for this run.
        InstallMetalStandinFramework();
        MetalStandin::Validation::Reset();
        // Program texts checked once stay checked, as the platform keeps its
        // compiled programs, in the caches folder.
        if (const std::string caches = GetCachesPath(); !caches.empty())
            MetalStandin::SetShadingCheckCacheFolder(AppendPathName(caches, "shading-check"));
        platform.forcedAPI = kApiMetal;
        const bool clearFrames = !options.batchMode;
        // Called back once Metal has started, so the view is measured then. The surface is sized
        // in pixels: a 400 by 300 view at scale 2 gives 800 by 600.
        platform.metalStarted = [&backend, clearFrames]
        {
            float viewWidth = 0.0f, viewHeight = 0.0f, viewScale = 1.0f;
            backend.GetViewSize(viewWidth, viewHeight, viewScale);
            InstallDisplaySurfaceMetal(static_cast<MetalStandin::Device*>(GetMetalDevice()), int(viewWidth * viewScale),
                                       int(viewHeight * viewScale), clearFrames);
        };
    }
    // Must come before the launch, which picks the rendering API and creates its context through
    // this platform.
    application.SetRenderingPlatform(platform);
    application.DidFinishLaunching(applicationPath, width, height);
    // A window shows the launch picture, the activity indicator turning over
    // it, while graphics and the first scene start; headless, its name was
    // logged.
    const bool launchScreen = !backend.IsHeadless() && GetMainGLSurface() != nullptr;
    if (launchScreen)
    {
        s_LaunchScreen = LaunchScreen{int(width * scale), int(height * scale), Clock::now(), -1};
        DrawLaunchScreen();
        SetPreloadWaitingCallback(&DrawLaunchScreen);
    }
    application.DidBecomeActive();
    application.RunLoopTurn();
    // Taken out after the first turn, or later scene loads would draw the launch screen over the
    // game.
    if (launchScreen)
        SetPreloadWaitingCallback(nullptr);
    // Every Nth frame body's state, to find where two runs part.
    long hashedBody = 0;
    auto hashEveryNth = [&]
    {
        const long body = application.GetFrameBodyCount();
        // A paused turn leaves the body count unchanged, and the comparison with hashedBody keeps
        // it from printing the same hash again. Starting hashedBody at 0 also leaves out body 0,
        // which is a multiple of everything.
        if (options.stateHashEvery <= 0 || body == hashedBody || body % options.stateHashEvery != 0)
            return;
        hashedBody = body;
        PrintConsole("state hash after frame %ld: %s\n", body, ComputeStateHash().c_str());
    };
    hashEveryNth();

    const long startFrames = application.GetFrameBodyCount();
    // With 300 requested and 2 run by the start, 298 turns remain. When the start has used them
    // all this is 0, and the loop tests requested to tell that from no limit. Turns are counted,
    // so a paused one uses up the limit too.
    const long frameLimit = requested > startFrames ? requested - startFrames : 0;
    const Clock::time_point start = Clock::now();
    FrameSchedule schedule(start, kMaxFramesBehind);
    // Only when the timed frames begin after the start's own; otherwise the moment before them has
    // already passed.
    bool hashBeforeTimed = options.stateHash && options.timedFrom > startFrames;
    for (long frame = 0; requested == 0 || frame < frameLimit; ++frame)
    {
        double now = 0.0;
        // Divided afresh each time, not summed, so rounding does not build up: at 50 frames per
        // second the first turn is at 0.02 and the fiftieth at 1.0. Nothing sleeps in this mode.
        if (fixedRate)
            now = s_FixedClock = double(frame + 1) / double(options.fixedFps);
        else
        {
            // The display link, and the headless timer that stands in for
            // it, fire every interval-th refresh of a 60 Hz display.
            const int interval = application.GetFrameInterval() > 0 ? application.GetFrameInterval() : 1;
            // An interval of 2 halves the rate to 30 Hz; zero or a negative interval counts as 1.
            std::this_thread::sleep_until(schedule.NextDue(Clock::now(), interval));
            now = std::chrono::duration<double>(Clock::now() - start).count();
        }
        // Input goes in before the frame so that the same frame sees it, and a quit ends the loop
        // before another frame runs.
        backend.PumpEvents(application, frame, now);
        if (backend.QuitRequested())
            break;
        // The state the timed frames start from, outside their time.
        if (hashBeforeTimed && application.GetFrameBodyCount() + 1 >= options.timedFrom)
        {
            hashBeforeTimed = false;
            PrintConsole("state hash before frame %ld: %s\n", options.timedFrom, ComputeStateHash().c_str());
        }
        const double processorBefore = ProcessorSeconds();
        const double threadBefore = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
        const Clock::time_point before = Clock::now();
        // Copied before the frame, since a scene change inside it is found by comparing the names
        // on either side.
        const std::string sceneBefore = GetLoadedLevelName();
        // A tick that runs no frame answers false and stays out of the statistics.
        if (application.DisplayLinkFired())
        {
            const double seconds = std::chrono::duration<double>(Clock::now() - before).count();
            // Summed over the process's threads, so it can exceed the wall time of the same frame.
            const double processor = ProcessorSeconds() - processorBefore;
            const double mainThread = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID) - threadBefore;
            s_Stats.Add(seconds, sceneBefore, GetLoadedLevelName(), processor, mainThread);
            // The body count is read after the frame, so it is the number of the frame just
            // measured.
            s_Stats.AddTimed(application.GetFrameBodyCount(), seconds, processor, mainThread);
        }
        hashEveryNth();
    }

    for (FrameScreenshot& screenshot : screenshots)
        screenshot.Finish();
    // The state the last frame left, before the quit messages run.
    if (options.stateHash)
        PrintConsole("state hash: %s\n", ComputeStateHash().c_str());
    // Termination may still present. From here on it goes straight to the back-end, without the
    // finished screenshots.
    application.SetPresentHandler([&backend] { backend.Present(); });
    application.SetFrameBodyStartHandler(nullptr);
    application.WillTerminate();
    if (metalStandin)
    {
        RemoveDisplaySurfaceMetal();
        const std::vector<MetalStandin::FrameTrace>& frames = MetalStandin::Validation::Frames();
        // The size is unsigned, so an empty list is caught before one is taken off; 301 traces
        // print as 300.
        PrintConsole("Metal stand-in: %lld validation errors in %zu frames, %lld draws encoded, %lld device draw calls presented\n",
                     static_cast<long long>(MetalStandin::Validation::TotalErrors()), frames.size() > 0 ? frames.size() - 1 : 0,
                     static_cast<long long>(MetalStandin::Validation::TotalDraws()),
                     static_cast<long long>(application.GetPresentedDrawCalls()));
    }
    else if (options.rendererGiven)
        PrintConsole("OpenGL ES device: %lld device draw calls presented\n", static_cast<long long>(application.GetPresentedDrawCalls()));
    backend.Close();
    SetShellApplication(nullptr);
    // Undoes both places the fixed clock was put in, so a later run in this process does not
    // inherit it.
    TimeManager::SetDefaultTimeSource(nullptr, nullptr);
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetTimeSource(nullptr, nullptr);
    PrintSummaryOnce();
    return 0;
}

/*
 * Drives the application from launch to termination, keeps the main display's surface in step with
 * the view, and runs the player loop frame by frame. DidFinishLaunching prepares the player and
 * shows the launch picture, the first DidBecomeActive schedules the start, and the next
 * RunLoopTurn runs StartVelko, which brings up graphics, loads the content and shows the game.
 * After that DisplayLinkFired leads to Repaint, which settles orientation and surface and then
 * runs the movie or the frame body; presents arrive in CallbackPresent. Flags for readiness,
 * resigned focus and skipped presents decide what each step may do. Free functions reach the
 * application through one pointer shared by the file.
 */
#include "Application/Shell/ShellApplication.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include "Application/Shell/AppNotificationCenter.h"
#include "Application/Shell/DisplayManager.h"
#include "Application/Shell/DisplaySurfaceGL.h"
#include "Application/Shell/DisplaySurfaceMetal.h"
#include "Application/Shell/MoviePlayback.h"
#include "Application/Shell/Notifications.h"
#include "Application/Shell/PendingAppEvents.h"
#include "Application/Shell/SplashScreen.h"
#include "Core/Files/ApplicationFolders.h"
#include "Application/Shell/WebViewPage.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Services/AppEventsPlugin.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Logging/LogAssert.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Runtime/Objects/Input/GameControllers.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Settings/PlatformQueries.h"
#include "PlayerLoop/PlayerLoop.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "PlayerLoop/PlayerStartup.h"
#include "Runtime/Device/Settings/QualitySettings.h"

namespace
{
// DeviceGeneration of the iPhone 4.
const int kDeviceGenerationIPhone4 = 8;
// Set from outside through SetShellApplication and not owned here. While it is null, the accessors
// below return null or 0.
ShellApplication* s_Application = nullptr;
// Chooses who presents: false lets the frame body do it, true leaves it to the graphics device
// through NotifyPresent. Doing both would present a frame twice.
bool s_DevicePresents = false;

// Programming errors of the shell end the process with their message.
void ShellAssert(bool condition, const char* message)
{
    if (!condition)
    {
        PrintConsole("%s\n", message);
        std::abort();
    }
}
} // namespace

// The entries are matched to the fields of ShellPlayer by position, so both have to keep the same
// order.
const ShellPlayer& GetDefaultShellPlayer()
{
    static const ShellPlayer s_Player = {
        &InitApplicationNoGraphics, &InitApplicationGraphics, &LoadApplication,          &PlayerLoopAndCheckQuit,
        &CleanupApplication,        &IsPlayerPaused,          &SetPlayerPause,           &SetPlayerFocus,
        &NotifyWillPause,           &NotifyWillResume,        &GetAppInBackgroundBehavior,
    };
    return s_Player;
}

ShellApplication* GetShellApplication()
{
    return s_Application;
}

void SetShellApplication(ShellApplication* application)
{
    s_Application = application;
}

const RootViewControllers* GetAppRootViewController()
{
    return s_Application != nullptr ? &s_Application->GetViewControllers() : nullptr;
}

ShellGameView* GetAppVelkoView()
{
    return s_Application != nullptr ? &s_Application->GetGameView() : nullptr;
}

int GetAppContentOrientation()
{
    return s_Application != nullptr ? s_Application->GetGameView().GetContentOrientation() : 0;
}

// Settings 3 and 4 scale the screen, 5 to 7 give fixed sizes, and any other value keeps the
// screen's own size. Setting 3 turns 640 x 960 into 480 x 720, or into 384 x 576 on an iPhone 4.
void TargetResolutionFor(int setting, int screenWidth, int screenHeight, bool iPhone4, int& outWidth, int& outHeight)
{
    double scale = 1.0;
    switch (setting)
    {
    case 3:
        scale = iPhone4 ? 0.6 : 0.75;
        break;
    case 4:
        scale = iPhone4 ? 0.8 : 1.0;
        break;
    // The fixed sizes ignore the screen and return at once, past the scaling at the end.
    case 5:
        outWidth = 320;
        outHeight = 480;
        return;
    case 6:
        outWidth = 640;
        outHeight = 960;
        return;
    case 7:
        outWidth = 768;
        outHeight = 1024;
        return;
    default:
        break;
    }
    // The cast cuts off the fraction: 0.75 of 1366 is 1024.5 and gives 1024.
    outWidth = int(double(screenWidth) * scale);
    outHeight = int(double(screenHeight) * scale);
}

void GetTargetResolution(int& outWidth, int& outHeight)
{
    const ShellScreen& screen = DisplayManager::Instance().GetMainDisplay().GetScreen();
    TargetResolutionFor(GetTargetResolutionSetting(), screen.pixelWidth, screen.pixelHeight, GetDeviceGeneration() == kDeviceGenerationIPhone4,
                        outWidth, outHeight);
}

void InitMainDisplayRendering(int& outWidth, int& outHeight)
{
    GetTargetResolution(outWidth, outHeight);
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    // A resolution is requested only when the target differs from the screen's pixels, so the
    // native size leaves no request behind.
    if (outWidth != main.GetScreen().pixelWidth || outHeight != main.GetScreen().pixelHeight)
        RequestResolution(unsigned(outWidth), unsigned(outHeight));
    main.InitRendering(GetSelectedRenderingApi());
}

// Kind 1 asks for the camera's device node, any other kind for the sound devices. The answer is 2
// only when the node exists and reading it is denied.
int QueryCapturePermission(int kind)
{
    const char* node = kind == 1 ? "/dev/video0" : "/dev/snd";
    if (::access(node, F_OK) != 0)
        return 1;
    // The whole condition before the question mark is one test, and errno is looked at only after
    // the read check has failed. A failure other than EACCES still gives 1.
    return ::access(node, R_OK) == 0 || errno != EACCES ? 1 : 2;
}

void SetDevicePresents(bool devicePresents)
{
    s_DevicePresents = devicePresents;
}

// The entry for a graphics device that presents by itself; the statistics are gathered at that
// moment.
void NotifyPresent()
{
    if (s_Application != nullptr)
        s_Application->CallbackPresent(GatherFrameStatistics());
}

FrameStatistics GatherFrameStatistics()
{
    FrameStatistics record;
    const PlayerFrameStats& player = GetPlayerFrameStats();
    record.delayedCalls = player.delayedCalls;
    record.fixedBehaviours = player.fixedBehaviours;
    record.physics = player.physics;
    record.behaviours = player.behaviours;
    record.animation = player.animation;
    record.skinning = player.skinning;
    record.rendering = player.rendering;
    record.fixedStepCount = player.fixedStepCount;
    GfxDevice* device = GetGfxDevicePtr();
    // Without a device the player's timings are still returned, and the device counters keep their
    // initial values.
    if (device == nullptr)
        return record;
    const GfxDeviceStats::Counters& c = device->GetFrameStats().GetCounters();
    record.reservedSecond = c.reservedSecond;
    record.clearTime = c.clearTime;
    record.drawOperations = c.drawOperations;
    record.reservedFirst = c.reservedFirst;
    record.drawCalls = c.drawCalls;
    record.primitives = c.primitives;
    record.vertices = c.vertices;
    record.batchingTime = c.batchingTime;
    record.dynamicBatches = c.dynamicBatches;
    record.dynamicBatchObjects = c.dynamicBatchedObjects;
    record.dynamicBatchPrimitives = c.dynamicBatchedPrimitives;
    record.dynamicBatchVertices = c.dynamicBatchedVertices;
    record.staticBatches = c.staticBatches;
    record.staticBatchObjects = c.staticBatchedObjects;
    record.staticBatchPrimitives = c.staticBatchedPrimitives;
    record.staticBatchVertices = c.staticBatchedVertices;
    return record;
}

// ---------------------------------------------------------------------------
// Game view

ShellGameView::ShellGameView(ShellApplication* application)
    : m_Application(application), m_View(std::make_shared<TouchView>()), m_ContentOrientation(kScreenOrientationUnknown)
{
}

void ShellGameView::OnUpdateSurfaceSize(float width, float height)
{
    m_View->width = width;
    m_View->height = height;
    // Rounds to the nearest pixel: 333 points at a scale of 1.5 are 499.5 and become 500.
    const int pixelWidth = int(std::lround(width * m_Scale));
    const int pixelHeight = int(std::lround(height * m_Scale));
    // A view wider than tall corrects a portrait orientation to landscape.
    const int orientation = m_ContentOrientation != kScreenOrientationUnknown ? m_ContentOrientation : kPortrait;
    // The screen manager's answer is stored, so the next size update starts from the corrected
    // orientation and not from portrait again.
    m_ContentOrientation = GetScreenManager().UpdateSurface(pixelWidth, pixelHeight, orientation);
}

void ShellGameView::LayoutSubviews(float width, float height)
{
    // The comparison has to come before the update below, which overwrites the stored size. The
    // flag stays up until RecreateSurface clears it.
    if (width != m_View->width || height != m_View->height)
        m_RecreateView = true;
    OnUpdateSurfaceSize(width, height);
}

void ShellGameView::WillRotateToOrientation(int to, int from)
{
    // A from of 0 means there is no earlier orientation to turn from, so the new one is taken as
    // it is. Otherwise the turn between the two is applied to the content's orientation.
    m_ContentOrientation = from != 0 ? OrientationAfterTransform(m_ContentOrientation, TransformBetweenOrientations(from, to)) : to;
}

void ShellGameView::DidRotate()
{
    // A rotation that left the view's size alone needs no new surface.
    if (!m_RecreateView || m_Application == nullptr)
        return;
    m_Application->RecreateSurface();
    // RecreateSurface runs its own frame with presents held back; this further one is allowed to
    // reach the screen.
    if (m_Application->IsAppReady())
        m_Application->RunFrameBodyUnlessPaused();
}

// ---------------------------------------------------------------------------
// Lifecycle

ShellApplication::ShellApplication(const ShellOptions& options, const ShellPlayer& player)
    : m_Options(options), m_Player(player), m_GameView(this)
{
    // The controllers point to the view inside this object, and the view points back to the
    // application, so the object has to stay at one address.
    m_ViewControllers.SetGameView(&m_GameView);
}

ShellApplication::~ShellApplication()
{
    // Undoes only a selection this object made, so an application without a rendering platform
    // leaves the selection alone.
    if (m_SelectedRendering)
        ResetRenderingSelection();
}

int ShellApplication::FrameIntervalForTarget(int scriptTargetFrameRate)
{
    // Counts display refreshes per frame on a base of 60, with the fraction cut off: a clamped
    // rate of 60 gives 1, 30 gives 2, and 25 gives 2.4 and so 2.
    const int interval = int(60.0 / double(ClampDisplayLinkTargetFrameRate(scriptTargetFrameRate)));
    // A rate above 60 would give 0 here and end the process, so the clamp has to keep the rate
    // within 60.
    ShellAssert(interval >= 1, "animationFrameInterval >= 1");
    return interval;
}

unsigned ShellApplication::SupportedInterfaceOrientationsForWindow()
{
    // One bit for each orientation, placed at the orientation's own number.
    return (1u << kPortrait) | (1u << kPortraitUpsideDown) | (1u << kLandscapeLeft) | (1u << kLandscapeRight);
}

void ShellApplication::DidFinishLaunching(const std::string& applicationPath, float viewWidth, float viewHeight,
                                          const ShellLaunchOptions* launchOptions)
{
    PrintConsole("-> applicationDidFinishLaunching()\n");
    if (launchOptions != nullptr)
    {
        // Notifications that came with the launch are stored before the player is initialised.
        // Unlike those that arrive later, they are not posted to subscribers.
        if (!launchOptions->localNotification.IsNull())
            AddLocalNotification(launchOptions->localNotification);
        if (!launchOptions->remoteNotification.IsNull())
            AddRemoteNotification(launchOptions->remoteNotification);
    }
    m_Player.initNoGraphics(applicationPath);
    // The build settings are loaded now: they name the APIs to try. Making
    // the context installs the main display's buffers for its API.
    if (m_RenderingPlatform.createContext)
    {
        SelectRenderingAPI(m_RenderingPlatform);
        // Tells the destructor that there is a selection to reset.
        m_SelectedRendering = true;
        RenderingAPI();
    }
    // Has to run before the display gets its size below, because this is what gives the screen
    // manager its pixel size.
    m_GameView.LayoutSubviews(viewWidth, viewHeight);
    // The main screen is the window: the game view's size in pixels.
    DisplayManager::Instance().GetMainDisplay().SetScreenSize(GetScreenManager().GetSystemWidth(), GetScreenManager().GetSystemHeight());
    SetTouchGameView(m_GameView.GetTouchView());
    // The user interface: the root controller over the game view.
    ShellAssert(m_GameView.GetTouchView() != nullptr, "_velkoView should be inited at this point");
    m_ViewControllers.CreateRootViewController(GetScreenManager());
    ShellAssert(GetTouchGameView() == m_GameView.GetTouchView(), "_rootView  should be inited at this point");
    ShellAssert(m_ViewControllers.GetRootController() >= 0, "_rootController should be inited at this point");
    // Nothing animates while the user interface is made.
    SetViewAnimationsEnabled(false);
    // The launch picture covers the window until the game view shows.
    SplashScreenSettings splash = ReadSplashScreenSettings(GetPlayerSettingsPtr());
    // A storyboard name, when there is one, takes the place of the name in the player settings.
    if (const char* storyboard = GetLaunchStoryboardName())
        splash.launchStoryboardName = storyboard;
    SplashScreenDevice device;
    device.boundsWidth = viewWidth;
    device.boundsHeight = viewHeight;
    device.scale = m_GameView.GetContentScaleFactor();
    // The launch pictures are in the data folder, which the content builder
    // fills (the bundle's "Data" unless -dataPath names another).
    ShowSplashScreen(splash, device, ToInterfaceOrientation(m_ViewControllers.GetCurrentOrientation()), GetDataPath());
    ShowActivityIndicator(SplashScreen::Instance(), splash.activityIndicatorStyle, device.scale);
    PostShellNotification(kDidFinishLaunchingNotification);
}

void ShellApplication::DidBecomeActive()
{
    PrintConsole("-> applicationDidBecomeActive()\n");
    // Back from the browser that showed the web page: the page closes.
    if (WebViewController* page = GetShownWebView())
        page->action();
    // A ready player is resumed, and the first activation schedules the start. An activation
    // between the two does neither, because the request is remembered.
    if (m_AppReady)
    {
        if (m_Player.isPaused())
        {
            // The player is unpaused before it is told of the resume, and only if it was paused: a
            // player that kept running in the background just gets its focus back.
            m_Player.setPaused(false);
            m_Player.notifyWillResume();
        }
        m_Player.setFocus(true);
    }
    else if (!m_StartRequested)
    {
        // Graphics start on the next turn of the run loop, once the launch
        // has returned and the window is up.
        m_StartRequested = true;
        m_StartScheduled = true;
    }
    // Lets DisplayLinkFired and CallbackPresent work again.
    m_DidResignActive = false;
    PostShellNotification(kDidBecomeActiveNotification);
}

void ShellApplication::WillResignActive()
{
    PrintConsole("-> applicationWillResignActive()\n");
    FinishCurrentMovieContext();
    if (m_AppReady)
    {
        m_Player.setFocus(false);
        // Behaviours 0 and 1 pause the player. The cast turns a negative value into a large one,
        // which leaves the player running just as 2 and above do.
        if (unsigned(m_Player.backgroundBehavior()) <= 1u)
        {
            // The order matters: Repaint runs the frame body only while the player is not paused,
            // so the pause itself has to come last.
            m_Player.notifyWillPause();
            // This last frame delivers the pause message.
            Repaint();
            m_Player.setPaused(true);
            // No snapshot of the view exists on this platform, so none covers it.
        }
    }
    // Set after the last frame, since CallbackPresent drops presents once this flag is up.
    m_DidResignActive = true;
    PostShellNotification(kWillResignActiveNotification);
}

void ShellApplication::DidEnterBackground()
{
    PrintConsole("-> applicationDidEnterBackground()\n");
    PostShellNotification(kDidEnterBackgroundNotification);
}

void ShellApplication::WillEnterForeground()
{
    PrintConsole("-> applicationWillEnterForeground()\n");
    // Until the game is up, the start itself makes the surface, so there is nothing to bring up to
    // date.
    if (m_AppReady)
        RecreateSurfaceIfNeeded();
    PostShellNotification(kWillEnterForegroundNotification);
}

void ShellApplication::WillTerminate()
{
    PrintConsole("-> applicationWillTerminate()\n");
    // Subscribers hear of the end before the player is cleaned up, while it can still be used.
    PostShellNotification(kWillTerminateNotification);
    m_Player.cleanup();
    StopMotionSensors();
}

void ShellApplication::DidReceiveMemoryWarning()
{
    PrintConsole("WARNING -> applicationDidReceiveMemoryWarning()\n");
    // No shell notification stands for it; the platform services' subscribers hear it.
    Services::PostApplicationEvent("applicationDidReceiveMemoryWarning");
}

void ShellApplication::DidReceiveLocalNotification(const PlatformValue& notification)
{
    // Posted to subscribers first, then stored; both happen for a notification that arrives while
    // the application runs.
    PostAppNotification(kVelkoDidReceiveLocalNotification, &notification);
    AddLocalNotification(notification);
}

void ShellApplication::DidReceiveRemoteNotification(const PlatformValue& payload)
{
    PostAppNotification(kVelkoDidReceiveRemoteNotification, &payload);
    AddRemoteNotification(payload);
}

void ShellApplication::DidRegisterForRemoteNotificationsWithDeviceToken(const PlatformValue& token)
{
    PostAppNotification(kVelkoDidRegisterForRemoteNotificationsWithDeviceToken, &token);
    SetDeviceToken(token);
}

void ShellApplication::DidFailToRegisterForRemoteNotificationsWithError(const char* localizedDescription)
{
    // Without a description subscribers get a null value, since no string can be made from a null
    // pointer.
    const PlatformValue error = localizedDescription != nullptr ? PlatformValue::String(localizedDescription) : PlatformValue();
    PostAppNotification(kVelkoDidFailToRegisterForRemoteNotificationsWithError, &error);
    SetRemoteNotificationError(localizedDescription);
}

bool ShellApplication::OpenURL(const PlatformValue& url, const PlatformValue& sourceApplication, const PlatformValue& annotation)
{
    // Only the parts that were given are entered, so a subscriber has to expect missing keys.
    PlatformValue info = PlatformValue::Dictionary();
    if (!url.IsNull())
        info.Set("url", url);
    if (!sourceApplication.IsNull())
        info.Set("sourceApplication", sourceApplication);
    if (!annotation.IsNull())
        info.Set("annotation", annotation);
    PostAppNotification(kVelkoOnOpenURL, &info);
    return true;
}

void ShellApplication::RunLoopTurn()
{
    if (!m_StartScheduled)
        return;
    // Cleared before the start, so a turn of the run loop during StartVelko does not start it a
    // second time.
    m_StartScheduled = false;
    StartVelko();
}

void ShellApplication::StartVelko()
{
    ShellAssert(!m_AppReady, "[VelkoAppController startVelko:] called after Velko has been initialized");
    // Ends the process on a second start. The steps below build on each other: graphics, then the
    // main display's surface, then the content, then the first frames.
    m_Player.initGraphics();
    CallbackGfxInited();
    // The scripts get the display list now and its event at the next frame.
    DisplayManager::Instance().UpdateDisplayListInVelko();
    m_Player.loadApplication();
    ShowGameUI();
    // Read after the content has loaded and its first frames have run, so a rate that a script
    // sets by then is the one used.
    m_FrameInterval = FrameIntervalForTarget(GetTargetFrameRate());
    m_Player.setFocus(true);
}

void ShellApplication::CallbackGfxInited()
{
    const int api = GetSelectedRenderingApi();
    if (api == kApiOpenGLES2 || api == kApiOpenGLES3)
        InitRenderingGLES(api);
    else if (api == kApiMetal)
        SetupRenderingMTL();
    // Has to be set before the RecreateSurface call below, which returns at once while it is
    // false.
    m_RenderingInited = true;
    int width = 0, height = 0;
    InitMainDisplayRendering(width, height);
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    // The render plugin sees the display's surface once rendering is initialised and before the
    // first recreation, whose own callbacks follow.
    if (m_RenderDelegate != nullptr)
        RenderPluginDelegateMainDisplayInited(*m_RenderDelegate, main.GetSurface());
    RecreateSurface();
    main.GetSurface()->captureAllowed = 1;
}

void ShellApplication::ShowGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    // The application is not marked ready yet, so this call makes the surface without running a
    // frame.
    RecreateSurface();
    m_AppReady = true;
    // The first frame runs with presents held back; the Repaint below then brings the first frame
    // that may reach the screen.
    m_SkipPresent = true;
    if (!m_Player.isPaused())
        RunFrameBody();
    m_SkipPresent = false;
    Repaint();
    // Ends the ban on animations that DidFinishLaunching set.
    SetViewAnimationsEnabled(true);
}

// ---------------------------------------------------------------------------
// Surfaces and frames

RenderingSurfaceParams ShellApplication::WantedSurfaceParams() const
{
    // Collects what the surface should be now. RecreateSurfaceIfNeeded compares it with the
    // surface in use, and RecreateSurface builds from it.
    RenderingSurfaceParams params = {0, 0, 0, 0, 0, 0};
    GetScreenManager().GetRequestedOrCurrentSize(params.renderWidth, params.renderHeight);
    params.sampleCount = GetSurfaceAntiAliasing(0);
    params.sRGBOutput = IsLinearColorSpace() ? 1 : 0;
    params.noDepthStencil = GetDisableDepthAndStencilBuffers() ? 1 : 0;
    return params;
}

void ShellApplication::RecreateSurfaceIfNeeded()
{
    const RenderingSurfaceParams wanted = WantedSurfaceParams();
    const DisplaySurface* surface = DisplayManager::Instance().GetMainDisplay().GetSurface();
    // A missing surface counts as different. Sample counts are compared only where multisampling
    // is supported; elsewhere a wanted count that the surface cannot have would force a new
    // surface at every repaint.
    const bool same = surface != nullptr && int(surface->targetWidth) == wanted.renderWidth &&
                      int(surface->targetHeight) == wanted.renderHeight && surface->noDepthStencil == wanted.noDepthStencil &&
                      surface->sRGBOutput == wanted.sRGBOutput &&
                      (!IsDisplayMultisampleSupported() || surface->sampleCount == wanted.sampleCount);
    if (m_GameView.NeedsRecreate() || !same)
        RecreateSurface();
}

void ShellApplication::RecreateSurface()
{
    // Layout changes can come before graphics are up; CallbackGfxInited calls this again once they
    // are.
    if (!m_RenderingInited)
        return;
    ScreenManagerIPhone& screen = GetScreenManager();
    const RenderingSurfaceParams params = WantedSurfaceParams();
    if (m_RenderDelegate != nullptr && m_RenderDelegate->onBeforeMainDisplaySurfaceRecreate)
        m_RenderDelegate->onBeforeMainDisplaySurfaceRecreate(params);
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    main.SetScreenSize(screen.GetSystemWidth(), screen.GetSystemHeight());
    main.RecreateSurface(params);
    // The size is read back from the finished surface, so the back buffer and the cameras follow
    // what was really made and not what was asked for.
    const int width = int(main.GetSurface()->targetWidth), height = int(main.GetSurface()->targetHeight);
    screen.SetBackBufferSize(width, height);
    // The cameras' window follows at once, before the next frame draws: a
    // script that asks a camera in between gets the new size.
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
    if (m_RenderDelegate != nullptr && m_RenderDelegate->onAfterMainDisplaySurfaceRecreate)
        m_RenderDelegate->onAfterMainDisplaySurfaceRecreate();
    if (m_AppReady)
    {
        // The flag's old value is kept, because a caller such as ShowGameUI may already be holding
        // presents back and still needs that afterwards.
        const bool skip = m_SkipPresent;
        m_SkipPresent = true;
        // Fills the new surface with a frame at once, without showing it.
        if (!m_Player.isPaused())
            RunFrameBody();
        m_SkipPresent = skip;
    }
    // Takes down the request raised by LayoutSubviews; from here on only a difference in the
    // parameters leads to a new surface.
    m_GameView.ClearRecreate();
}

// True when the game was running as the frame began. A movie over a paused game is still
// repainted, yet gives false.
bool ShellApplication::DisplayLinkFired()
{
    if (m_DidResignActive)
        return false;
    // Read before the repaint, in which a script can change the pause state.
    const bool runs = !m_Player.isPaused();
    Repaint();
    return runs;
}

void ShellApplication::NoticeAudioRouteChange()
{
    const AudioManager* audio = GetAudioManagerPtr();
    // Without an audio manager the known count stands in for the new one, so no change is seen.
    const uint32_t changes = audio != nullptr ? audio->GetOutputDeviceChangeCount() : m_AudioRouteChanges;
    if (changes == m_AudioRouteChanges)
        return;
    // The count is stored, not a flag, so several changes between two repaints are handled as one.
    m_AudioRouteChanges = changes;
    // The sound moved to another output: a stopped video player starts
    // again once, and the movie over the game plays on.
    VideoPlayer::AudioRouteChanged();
    if (MPVideoContext* movie = GetCurrentMovieContext())
        movie->audioRouteChanged();
}

void ShellApplication::Repaint()
{
    // Everything up to the surface check settles the state that the frame is drawn with, so it
    // comes before the drawing.
    ReleaseFinishedMovieContexts();
    NoticeAudioRouteChange();
    m_ViewControllers.CheckOrientationRequest(GetScreenManager(), m_AppReady);
    RecreateSurfaceIfNeeded();
    DeliverPendingKeyboardShow();
    // A movie replaces the frame only while the game is paused. A running game draws its own frame
    // even with a movie present, and a paused game without one draws nothing.
    if (GetCurrentMovieContext() != nullptr && m_Player.isPaused())
        RepaintMovie();
    else if (!m_Player.isPaused())
        RunFrameBody();
}

void ShellApplication::ViewWillTransitionToSize(float width, float height)
{
    // A window that went from wide to tall, or back, turned a quarter: the
    // turn the screen manager makes of a view of the other shape.
    const bool wasWide = m_GameView.GetWidth() > m_GameView.GetHeight();
    // A square counts as tall. Going from 960 x 540 to 540 x 960 is a turn; going from 960 x 540
    // to 800 x 600 is not.
    const bool wide = width > height;
    // Before the first layout the view has no width and so no earlier shape to turn from; the
    // transform then stays the default one.
    const AffineTransform turn = wasWide != wide && m_GameView.GetWidth() > 0.0f ? TransformBetweenOrientations(kPortrait, kLandscapeLeft)
                                                                                  : AffineTransform();
    // The launch picture's controller is the window's root until the game
    // view shows.
    if (SplashScreenController* splash = SplashScreenController::Instance(); splash != nullptr && !m_AppReady)
        splash->SizeTransition(splash->GetInterfaceOrientation(), turn);
    // The view is laid out here only when the controllers return false.
    if (!m_ViewControllers.ViewWillTransitionToSize(width, height, turn, GetScreenManager()))
        m_GameView.LayoutSubviews(width, height);
}

void ShellApplication::RepaintMovie()
{
    // The movie covers the paused game: its picture is the frame, and its
    // sound goes on in a mixer that follows the game's clock.
    ++m_MovieFrames;
    if (AudioManager* audio = GetAudioManagerPtr(); audio != nullptr && audio->GetKitSystem() != nullptr)
    {
        AudioKit::System& mixer = *audio->GetKitSystem();
        // No player loop runs here, so such an output has to be moved on to the real time since
        // startup before the mixer updates.
        if (mixer.IsGameTimeOutput())
            if (const TimeManager* time = GetTimeManagerPtr())
                mixer.AdvanceOutput(time->GetRealtimeSinceStartup());
        mixer.update();
    }
    DisplayManager& displays = DisplayManager::Instance();
    displays.StartFrameRendering();
    ScreenManagerIPhone& screen = GetScreenManager();
    GetCurrentMovieContext()->Step(float(screen.GetWidth()), float(screen.GetHeight()));
    // A device frame still open after the movie's step is ended here, before the display's own
    // rendering ends.
    if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && device->IsInsideFrame())
        device->EndFrame();
    displays.EndFrameRendering();
    // Called whoever normally presents, since no player loop has run for this picture.
    CallbackPresent(GatherFrameStatistics());
}

void ShellApplication::RunFrameBody()
{
    // Sensors and touches, then one pass of the player loop.
    if (GetPlayerPauseState() == kPlayerRunning)
    {
        // Polled before the player loop, so scripts see this frame's sensors and touches. While
        // the player is not in its running state, neither is updated.
        PollMotionSensors();
        UpdateTouches();
    }
    DisplayManager& displays = DisplayManager::Instance();
    displays.StartFrameRendering();
    // Counted before the hook runs, so the hook gets the number of the frame about to start.
    ++m_FrameBodies;
    if (m_FrameBodyStart)
        m_FrameBodyStart(m_FrameBodies);
    m_Player.playerLoop(m_Options.batchMode);
    displays.EndFrameRendering();
    // Until a graphics device presents (and calls NotifyPresent), the frame
    // body presents itself.
    if (!s_DevicePresents)
        CallbackPresent(GatherFrameStatistics());
}

void ShellApplication::RunFrameBodyUnlessPaused()
{
    if (!m_Player.isPaused())
        RunFrameBody();
}

void ShellApplication::CallbackPresent(const FrameStatistics& statistics)
{
    // A present held back leaves no trace: its statistics are not stored and its draw calls are
    // not added to the total.
    if (m_SkipPresent || m_DidResignActive)
        return;
    m_PresentedStatistics = statistics;
    m_PresentedDrawCalls += int64_t(statistics.drawCalls);
    if (m_RenderDelegate != nullptr && m_RenderDelegate->onFrameResolved)
        m_RenderDelegate->onFrameResolved();
    // The displays present first, and the shell's own present function, when set, follows.
    DisplayManager::Instance().Present();
    if (m_Present)
        m_Present();
}

void ShellApplication::CallbackFramerateChange(int rate)
{
    // A rate of 0 or less gives 1. A rate of 30 gives 2, and 120 gives 0.5, which is cut to 0 and
    // raised to 1 below; unlike FrameIntervalForTarget, nothing here ends the process.
    int interval = rate > 0 ? int(60.0 / double(rate)) : 1;
    m_FrameInterval = interval <= 0 ? 1 : interval;
}

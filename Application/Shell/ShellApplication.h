#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Application/Shell/LifeCycle.h"
#include "Application/Shell/Orientation.h"
#include "Application/Shell/RenderingSelection.h"
#include "Application/Shell/ShellCommandLine.h"
#include "Platform/Shell/PlatformValue.h"
#include "Runtime/Objects/Input/TouchInput.h"

// One frame's statistics as the present hands them to the shell: the player
// loop's timings, then the device's counters, in this order.
struct FrameStatistics
{
    uint64_t delayedCalls = 0, fixedBehaviours = 0, physics = 0, behaviours = 0, animation = 0, skinning = 0, rendering = 0;
    int64_t reservedSecond = 0;
    int64_t clearTime = 0;
    int32_t fixedStepCount = 0;
    uint32_t drawOperations = 0;
    int64_t reservedFirst = 0;
    uint32_t drawCalls = 0, primitives = 0, vertices = 0;
    int64_t batchingTime = 0;
    uint32_t dynamicBatches = 0, dynamicBatchObjects = 0, dynamicBatchPrimitives = 0, dynamicBatchVertices = 0;
    uint32_t staticBatches = 0, staticBatchObjects = 0, staticBatchPrimitives = 0, staticBatchVertices = 0;
};

// The frame's record from the current device's counters (zeros without a
// device) and the player loop's last timings.
FrameStatistics GatherFrameStatistics();

// The player as the shell drives it. The default is the real player; tests
// put their own functions in.
struct ShellPlayer
{
    // Each of the three start-up steps ends the process with code 1 on failure.
    void (*initNoGraphics)(const std::string& applicationPath);
    void (*initGraphics)();
    void (*loadApplication)();
    // One player-loop pass; a quit request ends the process with code 0.
    void (*playerLoop)(bool batchMode);
    void (*cleanup)();
    bool (*isPaused)();
    void (*setPaused)(bool paused);
    void (*setFocus)(bool focused);
    // "OnApplicationPause" (true / false) pending for the next frame.
    void (*notifyWillPause)();
    void (*notifyWillResume)();
    // The player setting "iosAppInBackgroundBehavior": 0 or 1 pause while
    // inactive; anything else (-1) keeps running.
    int (*backgroundBehavior)();
};
const ShellPlayer& GetDefaultShellPlayer();

class ShellApplication;

// The full-screen view the main display renders into: it receives touches
// and reports its pixel size and orientation to the screen manager.
class ShellGameView
{
public:
    // The application whose main surface it re-creates (null: none).
    explicit ShellGameView(ShellApplication* application = nullptr);

    const std::shared_ptr<TouchView>& GetTouchView() const { return m_View; }
    // A layout with the view's size in points; a new size marks the surface
    // for re-creation.
    void LayoutSubviews(float width, float height);
    float GetWidth() const { return m_View->width; }
    float GetHeight() const { return m_View->height; }
    // The interface turns from `from` to `to` (1..4): the content turns with
    // it; from 0 (the first turn) the content takes `to` at once.
    void WillRotateToOrientation(int to, int from);
    // After a turn: a marked surface is re-created, and a ready, running
    // application shows one frame of the new size at once.
    void DidRotate();
    void SetContentScaleFactor(float scale) { m_Scale = scale; }
    float GetContentScaleFactor() const { return m_Scale; }
    int GetContentOrientation() const { return m_ContentOrientation; }
    bool NeedsRecreate() const { return m_RecreateView; }
    void ClearRecreate() { m_RecreateView = false; }

private:
    void OnUpdateSurfaceSize(float width, float height);

    ShellApplication* m_Application;
    std::shared_ptr<TouchView> m_View;
    float m_Scale = 1.0f;
    int m_ContentOrientation;
    bool m_RecreateView = false;
};

// What the platform launched the application for: a local notification (a
// dictionary of "alertBody" and "userInfo") or a remote payload; null for none.
struct ShellLaunchOptions
{
    PlatformValue localNotification;
    PlatformValue remoteNotification;
};

// The application delegate: the platform's lifecycle becomes calls of the
// player; the display link's ticks become frames. Main thread only.
class ShellApplication
{
public:
    explicit ShellApplication(const ShellOptions& options, const ShellPlayer& player = GetDefaultShellPlayer());
    // Forgets the rendering API it selected.
    ~ShellApplication();
    ShellApplication(const ShellApplication&) = delete;
    ShellApplication& operator=(const ShellApplication&) = delete;

    // --- Platform lifecycle ---
    // Launch: the engine without graphics, the rendering API chosen from the
    // build settings (with a rendering platform set), then the game view of
    // the given size in points. Graphics wait for the first activation.
    // A notification in the options goes to the scripts' queue (no shell
    // notification is posted for it).
    void DidFinishLaunching(const std::string& applicationPath, float viewWidth, float viewHeight,
                            const ShellLaunchOptions* launchOptions = nullptr);
    void DidBecomeActive();
    void WillResignActive();
    void DidEnterBackground();
    void WillEnterForeground();
    void WillTerminate();
    // The system runs short of memory: reported, nothing more.
    void DidReceiveMemoryWarning();
    // The interface orientations any window may take: bits 1..4 (30).
    static unsigned SupportedInterfaceOrientationsForWindow();

    // --- Notifications and URLs ---
    // Each posts its named notification to the shell's observers, then hands
    // a copy to the scripts' queues.
    void DidReceiveLocalNotification(const PlatformValue& notification);
    void DidReceiveRemoteNotification(const PlatformValue& payload);
    void DidRegisterForRemoteNotificationsWithDeviceToken(const PlatformValue& token);
    // The error's localized description; null for none.
    void DidFailToRegisterForRemoteNotificationsWithError(const char* localizedDescription);
    // Posts "kVelkoOnOpenURL" with "url", "sourceApplication" and
    // "annotation", each only when not null; answers true.
    bool OpenURL(const PlatformValue& url, const PlatformValue& sourceApplication, const PlatformValue& annotation);

    // One turn of the main run loop: runs the start the first activation
    // scheduled.
    void RunLoopTurn();

    // --- Frames ---
    // The display link fired: one repaint unless inactive. Answers whether a
    // frame body ran.
    bool DisplayLinkFired();
    void Repaint();
    // The window took a new size in points: the root controller's size
    // transition, turning the interface a quarter when the window's shape
    // went from wide to tall or back. The view takes the size in any case
    // (a window, unlike a screen, has it already).
    void ViewWillTransitionToSize(float width, float height);
    // Each repaint: tells the video players when the sound's output device changed.
    void NoticeAudioRouteChange();
    void RunFrameBody();
    // One frame body unless the player is paused.
    void RunFrameBodyUnlessPaused();
    // The device's present with the frame's statistics: every display unless
    // suppressed.
    void CallbackPresent(const FrameStatistics& statistics);
    // What the last present handed over.
    const FrameStatistics& GetPresentedFrameStatistics() const { return m_PresentedStatistics; }
    // The device's draw calls of every frame presented so far.
    int64_t GetPresentedDrawCalls() const { return m_PresentedDrawCalls; }
    // A script changed the target frame rate.
    void CallbackFramerateChange(int rate);
    // Display-link ticks (of a 60 Hz display) per frame; 0 before the link exists.
    int GetFrameInterval() const { return m_FrameInterval; }
    // Frame bodies run so far, the start's included.
    long GetFrameBodyCount() const { return m_FrameBodies; }
    // Frames shown: the frame bodies and the repaints of a movie over the
    // paused game.
    long GetShownFrameCount() const { return m_FrameBodies + m_MovieFrames; }
    // The frame interval a target frame rate gives when the link is created:
    // 0 or less counts as 30, above 60 as 60.
    static int FrameIntervalForTarget(int scriptTargetFrameRate);

    // --- State ---
    bool IsAppReady() const { return m_AppReady; }
    bool IsResignedActive() const { return m_DidResignActive; }
    bool IsStartRequested() const { return m_StartRequested; }
    bool IsRenderingInited() const { return m_RenderingInited; }
    ShellGameView& GetGameView() { return m_GameView; }
    const RootViewControllers& GetViewControllers() const { return m_ViewControllers; }
    const ShellOptions& GetOptions() const { return m_Options; }

    // Where presents go (the window's swap); null for none.
    void SetPresentHandler(std::function<void()> present) { m_Present = std::move(present); }
    // Called as each frame body starts, with its number (counted from 1, as
    // GetFrameBodyCount); null for none.
    void SetFrameBodyStartHandler(std::function<void(long)> start) { m_FrameBodyStart = std::move(start); }
    // The contexts the launch chooses the rendering API from; a shell without
    // one (under test) chooses none and its device has no output.
    void SetRenderingPlatform(RenderingPlatform platform) { m_RenderingPlatform = std::move(platform); }
    // At most one rendering plug-in delegate; null for none.
    void SetRenderDelegate(RenderPluginDelegate* delegate) { m_RenderDelegate = delegate; }
    // Re-creates the main surface when the view's size or the engine's wanted
    // size changed (called before each repaint).
    void RecreateSurfaceIfNeeded();
    void RecreateSurface();

private:
    // The main surface the engine's settings ask for: the requested or current
    // size, the quality level's samples (0..4), sRGB for linear colour, and
    // the depth choice.
    RenderingSurfaceParams WantedSurfaceParams() const;
    void StartVelko();
    void CallbackGfxInited();
    void ShowGameUI();
    void RepaintMovie();

    ShellOptions m_Options;
    ShellPlayer m_Player;
    ShellGameView m_GameView;
    RootViewControllers m_ViewControllers;
    std::function<void()> m_Present;
    std::function<void(long)> m_FrameBodyStart;
    RenderingPlatform m_RenderingPlatform;
    bool m_SelectedRendering = false;
    RenderPluginDelegate* m_RenderDelegate = nullptr;
    bool m_RenderingInited = false;
    bool m_AppReady = false;
    bool m_SkipPresent = false;
    // The audio output's device changes seen so far.
    uint32_t m_AudioRouteChanges = 0;
    bool m_DidResignActive = false;
    bool m_StartRequested = false;
    bool m_StartScheduled = false;
    int m_FrameInterval = 0;
    long m_FrameBodies = 0;
    long m_MovieFrames = 0;
    FrameStatistics m_PresentedStatistics;
    int64_t m_PresentedDrawCalls = 0;
};

// The graphics device presents from its own present step and calls
// NotifyPresent; until one does, the frame body presents after the player
// loop.
void SetDevicePresents(bool devicePresents);
void NotifyPresent();

// The delegate of the running shell, or null (the player's entry points reach
// it through here).
ShellApplication* GetShellApplication();
void SetShellApplication(ShellApplication* application);

// The running delegate's root view controllers, game view and the game
// view's content orientation; null (or 0) without a delegate.
const RootViewControllers* GetAppRootViewController();
ShellGameView* GetAppVelkoView();
int GetAppContentOrientation();

// The rendering size the player setting "targetResolution" asks for: 3 and
// 4 scale the main display's screen size (0.6 and 0.8 on an iPhone 4, else
// 0.75 and 1), 5, 6 and 7 are 320 x 480, 640 x 960 and 768 x 1024; any other
// value is the screen size.
void GetTargetResolution(int& outWidth, int& outHeight);
// The same rule for a setting, a screen size and whether the device is an
// iPhone 4.
void TargetResolutionFor(int setting, int screenWidth, int screenHeight, bool iPhone4, int& outWidth, int& outHeight);
// At graphics start: the main display's rendering begins at the size the
// settings ask for. A size other than the screen's is requested from the
// engine; the screen's own size is not, so a window that is resized keeps
// rendering at its own size.
void InitMainDisplayRendering(int& outWidth, int& outHeight);

// Whether capture of `kind` (1 video, 2 audio; any other kind counts as
// audio) is allowed: 0 undecided, 1 authorised, 2 denied. There is no
// prompt here: a capture device whose node this user may not open is
// denied, anything else authorised.
int QueryCapturePermission(int kind);

#pragma once

#include <string>
#include <vector>

#include "Application/Shell/InputScript.h"
#include "Application/Shell/RenderingSelection.h"
#include "Application/Shell/ShellApplication.h"
#include "Application/Shell/TouchTracker.h"

class GLSurface;

// What a platform gives the run loop: a view, its events, a present.
class ShellBackend
{
public:
    virtual ~ShellBackend() = default;
    // False with the reason when the platform cannot be used.
    virtual bool Open(std::string& error) = 0;
    // The game view's size in points and its points-to-pixels factor.
    virtual void GetViewSize(float& width, float& height, float& scale) const = 0;
    // Hands the platform's events that arrived before the frame to the
    // application; `frame` counts the display link's frames from 0.
    virtual void PumpEvents(ShellApplication& application, long frame, double time) = 0;
    virtual bool QuitRequested() const = 0;
    virtual void Present() {}
    virtual void Close() {}
    virtual bool IsHeadless() const = 0;
    // The GL surface the graphics device draws into, its context of OpenGL ES
    // major version 2 or 3, made once after Open (later calls answer the
    // surface made); the back-end keeps it until Close. Null with the reason
    // when none can be made.
    virtual GLSurface* CreateGLSurface(int esMajorVersion, std::string& error) = 0;
    GLSurface* CreateGLSurface(std::string& error) { return CreateGLSurface(3, error); }
};

// Frames from a timer, input from a script: repeatable runs without a display.
class HeadlessBackend : public ShellBackend
{
public:
    explicit HeadlessBackend(std::vector<InputScriptEvent> events) : m_Events(std::move(events)) {}
    ~HeadlessBackend() override;

    bool Open(std::string& error) override;
    void GetViewSize(float& width, float& height, float& scale) const override;
    void PumpEvents(ShellApplication& application, long frame, double time) override;
    bool QuitRequested() const override { return m_Quit; }
    bool IsHeadless() const override { return true; }
    // An off-screen OpenGL ES surface of the view's size.
    using ShellBackend::CreateGLSurface;
    GLSurface* CreateGLSurface(int esMajorVersion, std::string& error) override;
    void Close() override;

    // The view the headless player pretends to show, in points.
    static constexpr float kViewWidth = 1136.0f;
    static constexpr float kViewHeight = 640.0f;
    // Another size, before the surface is made.
    void SetViewSize(float width, float height)
    {
        m_Width = width;
        m_Height = height;
    }

private:
    float m_Width = kViewWidth;
    float m_Height = kViewHeight;
    std::vector<InputScriptEvent> m_Events;
    size_t m_Next = 0;
    std::unique_ptr<TouchTracker> m_Touches;
    bool m_Quit = false;
    GLSurface* m_GLSurface = nullptr;
};

// Creates the back-end's OpenGL ES context of the major version (2 or 3): its
// GL surface becomes the main one, with that rendering API and the main
// display's buffers on it. False, saying why, when the back-end makes none.
bool OpenShellGraphics(ShellBackend& backend, int esMajorVersion, bool batchMode);
// OpenShellGraphics for OpenGL ES 3, without the build's choice (a player
// started by hand); without a surface the device has no output.
void StartShellGraphics(ShellBackend& backend, bool batchMode);
// The rendering the application chooses from on a back-end: its contexts.
RenderingPlatform GetBackendRenderingPlatform(ShellBackend& backend, bool batchMode);
// Undoes StartShellGraphics and destroys the surface (a back-end's Close,
// before its window goes).
void ReleaseShellGLSurface(GLSurface*& surface);

// Applies one scripted event to the application (shared by the back-ends
// that replay scripts).
void ApplyInputScriptEvent(const InputScriptEvent& event, ShellApplication& application, TouchTracker& touches, double time, bool& quit);
// A scene line: the build's scene of that name replaces the one open, as a
// script's level load does; a name the build lacks is reported.
void OpenScriptedScene(const std::string& name);
// A notification line: the JSON object in its file arrives as a local or a
// remote notification; a file that cannot be read or parsed is reported.
void DeliverScriptedNotification(const InputScriptEvent& event, ShellApplication& application);

// Frame statistics of a run: frame bodies timed by the display link, in
// all and by the scene they ran in. A frame in which another scene came in
// is that scene's load, kept apart from its frames.
struct ShellFrameStats
{
    // "headless" or "window": the summary's first word.
    std::string kind = "headless";
    long frames = 0;
    double totalSeconds = 0.0;
    double worstSeconds = 0.0;
    // The frames from frame `timedFrom` on (-timed-from), on their own, so
    // that a benchmark reads a window of one run, the same frames in each
    // run it compares.
    long timedFrom = 0;
    long timedFrames = 0;
    double timedSeconds = 0.0;
    double timedProcessorSeconds = 0.0;
    double timedMainThreadSeconds = 0.0;

    // A frame's wall time, and the processor time of all the process's
    // threads and of the thread that runs the frames during it: a frame
    // whose driver threads waited for a core shows little processor time
    // beside its wall time, one with more work to do shows more.
    struct FrameTime
    {
        float seconds = 0.0f;
        float processorSeconds = 0.0f;
        float mainThreadSeconds = 0.0f;
    };
    struct Scene
    {
        std::string name;
        // The run's number of the scene's first own frame (the run's first
        // frame is 1).
        long firstFrame = 0;
        std::vector<FrameTime> frameTimes;
        double loadSeconds = 0.0;
    };
    std::vector<Scene> scenes;

    // A frame body that began in scene `before` and ended in `after`.
    void Add(double seconds, const std::string& before = std::string(), const std::string& after = std::string(),
             double processorSeconds = 0.0, double mainThreadSeconds = 0.0);
    // The frame body numbered `frameBody` (from 1), with the processor time
    // of all the process's threads and of the frames' own thread during it:
    // counted when it is timed.
    void AddTimed(long frameBody, double seconds, double processorSeconds, double mainThreadSeconds = 0.0);
    // "headless run: <frames> frames, average <ms> ms, worst <ms> ms", then
    // a line a scene: "headless scene "<name>": loaded in <ms> ms, <frames>
    // frames, average <ms> ms, worst <ms> ms, <n> over twice the average",
    // and where there are such frames, " (frames <n> <n> ...)": the first
    // eight of them, numbered as the run counts its timed frames, then a
    // line naming every one of them with its times: "headless scene
    // "<name>": over twice the average, frame wall/processor/main thread
    // ms: <n> <ms>/<ms>/<ms> ..."; with -timed-from last "timed frames: <n>
    // from frame <N>, average <ms> ms, processor <ms> ms, main thread <ms> ms".
    std::string Summary() const;
};

// The whole life of the application on an opened back-end: launch, first activation,
// the deferred start, then one frame per display-link tick until the frame
// limit, a platform quit or the player's quit, then termination. Frames are
// paced at the display link's rate, or run back to back with game time
// advancing 1 / fixedFps per frame. Answers the exit code. A headless run
// prints its summary line at exit, also when a quit request ends the process
// inside a frame.
int RunShellApplication(ShellApplication& application, ShellBackend& backend, const std::string& applicationPath);

// The frames a run without a window makes unless -frames says otherwise (the
// start's frames included).
constexpr long kDefaultHeadlessFrames = 300;

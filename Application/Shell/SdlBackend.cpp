/*
 * Joins the shell to SDL: it opens the window, turns SDL events into calls on the application, the
 * touch tracker, the key state and an open keyboard, and offers controllers and the accelerometer
 * to the engine through tables of functions. Open starts SDL and installs those tables and the
 * clipboard functions; Close takes them out again before SDL ends. In between, PumpEvents drains
 * the event queue, then replays the due events of the input script, and Present swaps or clears
 * the window. The controller list and the accelerometer state are shared by the whole file, since
 * the tables' functions carry no object with them.
 */
#include "Application/Shell/SdlBackend.h"

#include <cstdlib>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include "Application/Shell/KeyboardDelegate.h"
#include "Application/Shell/ScriptedControllers.h"
#include "Application/Shell/ShellApplication.h"
#include "Application/Shell/ShellServices.h"
#include "Platform/GL/GLSurface.h"
#include "Platform/Shell/DesktopURL.h"
#include "Platform/Shell/Pasteboard.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Input/GameControllers.h"
#include "Runtime/Objects/Input/KeyCodes.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"

namespace
{
// Controllers in the order they were connected: index i is joystick i + 1.
std::vector<SDL_GameController*> s_Controllers;

float AxisValue(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
    // SDL axes run from -32768 to 32767, so 32767 gives exactly 1, 0 stays 0, and the lowest
    // reading lands a hair under -1.
    return float(SDL_GameControllerGetAxis(controller, axis)) / 32767.0f;
}

// The button is digital, so its value is exactly 1 or 0; the pad axes in ReadController are
// computed from these values.
GameControllerElement Button(SDL_GameController* controller, SDL_GameControllerButton button)
{
    const bool pressed = SDL_GameControllerGetButton(controller, button) != 0;
    return {pressed, pressed ? 1.0f : 0.0f};
}

GameControllerElement Trigger(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
    // A trigger has no negative half, so a reading below zero counts as released.
    const float value = std::max(0.0f, AxisValue(controller, axis));
    // Pressed means past half travel: a raw 20000 gives about 0.61 and is pressed, a raw 16000
    // gives about 0.49 and is not.
    return {value > 0.5f, value};
}

// With two connected controllers, indexes 0 and 1 read SDL and index 2 becomes scripted controller
// 0. False means no reading was made for the index.
bool ReadController(int index, GameControllerState& out)
{
    // An input script's controllers come after the connected ones.
    if (index >= int(s_Controllers.size()))
        return ReadScriptedController(index - int(s_Controllers.size()), out);
    // A negative index is below any list size and so passes the test above; it has to stop here,
    // before the cast to size_t would make it a huge index.
    if (index < 0)
        return false;
    SDL_GameController* c = s_Controllers[size_t(index)];
    // The caller's state may hold an earlier reading, so it is reset before the fields are filled.
    out = GameControllerState();
    // Every controller SDL maps has sticks and triggers.
    out.extended = true;
    out.attachedToDevice = true;
    // SDL may know no name for a controller, and a string cannot be made from a null pointer.
    const char* name = SDL_GameControllerName(c);
    out.vendorName = name != nullptr ? name : "unknown";
    out.leftStickX = AxisValue(c, SDL_CONTROLLER_AXIS_LEFTX);
    // SDL's y grows downwards; the engine's layer negates up.
    out.leftStickY = -AxisValue(c, SDL_CONTROLLER_AXIS_LEFTY);
    out.rightStickX = AxisValue(c, SDL_CONTROLLER_AXIS_RIGHTX);
    out.rightStickY = -AxisValue(c, SDL_CONTROLLER_AXIS_RIGHTY);
    out.padUp = Button(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
    out.padRight = Button(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    out.padDown = Button(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    out.padLeft = Button(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    // The pad's axes come from its buttons: right alone gives 1, left alone gives -1, and both
    // together cancel to 0. Up is positive, as for the sticks.
    out.padX = out.padRight.value - out.padLeft.value;
    out.padY = out.padUp.value - out.padDown.value;
    out.buttonA = Button(c, SDL_CONTROLLER_BUTTON_A);
    out.buttonB = Button(c, SDL_CONTROLLER_BUTTON_B);
    out.buttonX = Button(c, SDL_CONTROLLER_BUTTON_X);
    out.buttonY = Button(c, SDL_CONTROLLER_BUTTON_Y);
    out.leftShoulder = Button(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    out.rightShoulder = Button(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    out.leftTrigger = Trigger(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    out.rightTrigger = Trigger(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    return true;
}

// The count adds the two lists in the same way ReadController splits its index, and it is worked
// out anew at each call, so connecting or removing a controller shows at once.
const GameControllerSource kSdlControllers = {[] { return int(s_Controllers.size()) + ScriptedControllerCount(); }, &ReadController};

// Events name a controller by its instance id, which stays the same while it is connected, whereas
// its place in the list moves when an earlier one is removed. The result is -1 when no listed
// controller has the id.
int ControllerIndexOf(SDL_JoystickID instance)
{
    for (size_t i = 0; i < s_Controllers.size(); ++i)
    {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s_Controllers[i])) == instance)
            return int(i);
    }
    return -1;
}

// The handles belong to SDL, so this has to run before SDL_Quit.
void CloseControllers()
{
    for (SDL_GameController* controller : s_Controllers)
        SDL_GameControllerClose(controller);
    s_Controllers.clear();
}

// The device's accelerometer through SDL's sensor API, sampled from its
// update events at the asked interval at most.
struct AccelerometerState
{
    // Non-null while the accelerometer runs; it then also stands for one start of SDL's sensor
    // subsystem, which StopSdlAccelerometer gives back.
    SDL_Sensor* sensor = nullptr;
    // In seconds, like the times it is compared with.
    double interval = 0.0;
    // Negative until a first reading is taken, which lets that reading pass whatever the interval.
    double lastSample = -1.0;
    // Readings of the events since the frame body's last poll.
    struct Reading
    {
        float data[3];
        double time;
    };
    // Filled by OnSensorUpdate while events are pumped, emptied by PollSdlAccelerometer.
    std::vector<Reading> pending;
};
AccelerometerState s_Accelerometer;
// More readings than this between two frames are dropped: the frame keeps the first ones.
constexpr size_t kMaxPendingReadings = 256;

// Does nothing when no sensor is open, so StartSdlAccelerometer and Close call it without asking
// first.
void StopSdlAccelerometer()
{
    if (s_Accelerometer.sensor == nullptr)
        return;
    SDL_SensorClose(s_Accelerometer.sensor);
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
    // The reset also drops waiting readings and the last sample time, so a later start neither
    // delivers old readings nor measures its interval from them.
    s_Accelerometer = AccelerometerState();
}

// Starting again while running closes the old sensor first, so this also serves to change the
// interval. On false nothing stays open.
bool StartSdlAccelerometer(double interval)
{
    StopSdlAccelerometer();
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
        return false;
    // The first accelerometer that opens ends the search; one that fails to open leaves the
    // pointer null, and the loop goes on to the next.
    for (int i = 0; i < SDL_NumSensors() && s_Accelerometer.sensor == nullptr; ++i)
    {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
            s_Accelerometer.sensor = SDL_SensorOpen(i);
    }
    if (s_Accelerometer.sensor == nullptr)
    {
        // StopSdlAccelerometer returns early without a sensor, so the subsystem started above has
        // to be given back here.
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
        return false;
    }
    s_Accelerometer.interval = interval;
    return true;
}

void PollSdlAccelerometer()
{
    std::vector<AccelerometerState::Reading> readings;
    // The swap empties the shared list before a reading is delivered, so the loop walks a list
    // that belongs to this call alone.
    readings.swap(s_Accelerometer.pending);
    for (const AccelerometerState::Reading& reading : readings)
        OnAccelerometerData(reading.data, reading.time);
}

const MotionSensorSource kSdlMotionSensors = {&StartSdlAccelerometer, &StopSdlAccelerometer, &PollSdlAccelerometer};

void OnSensorUpdate(const SDL_SensorEvent& event)
{
    // Skips other sensors, and events still in the queue after the accelerometer was stopped.
    if (s_Accelerometer.sensor == nullptr || event.which != SDL_SensorGetInstanceID(s_Accelerometer.sensor))
        return;
    // The sensor's own microsecond stamp is preferred, with the event's millisecond stamp as the
    // fallback. Both end up in seconds: 2500000 and 2500 each give 2.5.
    const double time = event.timestamp_us != 0 ? double(event.timestamp_us) / 1e6 : double(event.timestamp) / 1000.0;
    // A little slack so that a sensor running at the asked rate is not halved.
    if (s_Accelerometer.lastSample >= 0.0 && time - s_Accelerometer.lastSample < s_Accelerometer.interval * 0.9)
        return;
    // Only a reading that passed the interval test moves this time. With an interval of 0.02 s and
    // readings 0.01 s apart, the limit is 0.018 s: the next reading is skipped and the one after
    // it is taken.
    s_Accelerometer.lastSample = time;
    if (s_Accelerometer.pending.size() < kMaxPendingReadings)
        s_Accelerometer.pending.push_back({{event.data[0], event.data[1], event.data[2]}, time});
}

// The editing keys of an open keyboard.
void EditKeyboardText(SDL_Keycode key)
{
    // Keys act on text only while a keyboard exists and has the input focus; the key state is set
    // apart from this, in PumpEvents.
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfCreated();
    if (keyboard == nullptr || !keyboard->HasInputFocus())
        return;
    if (key == SDLK_BACKSPACE)
        keyboard->DeleteBackward();
    else if (key == SDLK_ESCAPE)
        keyboard->TextInputCancel();
    else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
    {
        // SDL sends no text event for Return, so a multi-line field gets its line break from here.
        if (keyboard->IsMultiline())
            keyboard->InsertText("\n");
        else
            keyboard->TextFieldShouldReturn();
    }
}

// Touch-screen fingers get ids after the mouse's finger 0.
int FingerId(SDL_FingerID finger)
{
    // The mask keeps 30 bits, so the result lies between 1 and 1073741824: it fits an int and
    // never meets the mouse's 0.
    return 1 + int(finger & 0x3FFFFFFF);
}
} // namespace

// Tries the shared characters first, then the table, then the runs of keys that follow one another
// in both numberings.
int KeyCodeFromSdlKey(int sdlKey)
{
    // Printable keys share their character codes.
    if ((sdlKey >= 32 && sdlKey <= 64 && sdlKey != 37) || (sdlKey >= 91 && sdlKey <= 122))
        return sdlKey;
    // SDL keys whose engine names differ from their characters.
    static const struct
    {
        SDL_Keycode sdl;
        int engine;
    } kKeys[] = {
        {SDLK_BACKSPACE, 8},    {SDLK_TAB, 9},           {SDLK_CLEAR, 12},      {SDLK_RETURN, 13},        {SDLK_PAUSE, 19},
        {SDLK_ESCAPE, 27},      {SDLK_DELETE, 127},      {SDLK_KP_PERIOD, 266}, {SDLK_KP_DIVIDE, 267},    {SDLK_KP_MULTIPLY, 268},
        {SDLK_KP_MINUS, 269},   {SDLK_KP_PLUS, 270},     {SDLK_KP_ENTER, 271},  {SDLK_KP_EQUALS, 272},    {SDLK_UP, 273},
        {SDLK_DOWN, 274},       {SDLK_RIGHT, 275},       {SDLK_LEFT, 276},      {SDLK_INSERT, 277},       {SDLK_HOME, 278},
        {SDLK_END, 279},        {SDLK_PAGEUP, 280},      {SDLK_PAGEDOWN, 281},  {SDLK_NUMLOCKCLEAR, 300}, {SDLK_CAPSLOCK, 301},
        {SDLK_SCROLLLOCK, 302}, {SDLK_RSHIFT, 303},      {SDLK_LSHIFT, 304},    {SDLK_RCTRL, 305},        {SDLK_LCTRL, 306},
        {SDLK_RALT, 307},       {SDLK_LALT, 308},        {SDLK_RGUI, 309},      {SDLK_LGUI, 310},         {SDLK_MODE, 313},
        {SDLK_HELP, 315},       {SDLK_PRINTSCREEN, 316}, {SDLK_SYSREQ, 317},    {SDLK_MENU, 319},         {SDLK_POWER, 320},
        {SDLK_UNDO, 322},
    };
    for (const auto& key : kKeys)
    {
        if (key.sdl == sdlKey)
            return key.engine;
    }
    // SDL numbers keypad 1 to 9 in a row and puts 0 after 9, so 0 needs a test of its own below.
    // Keypad 5 gives 257 + 4 = 261.
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9)
        return 257 + (sdlKey - SDLK_KP_1);
    if (sdlKey == SDLK_KP_0)
        return 256;
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return 282 + (sdlKey - SDLK_F1);
    // SDL's F13 does not follow its F12 directly, though the engine's codes do: F12 gives 293 and
    // F13 gives 294.
    if (sdlKey >= SDLK_F13 && sdlKey <= SDLK_F15)
        return 294 + (sdlKey - SDLK_F13);
    return 0;
}

bool OpenURLOnDesktop(const std::string& url, bool inWindow, const char* opener)
{
    // This test comes before the URL check, so without a window a URL of a refused kind is merely
    // logged too.
    if (!inWindow)
    {
        PrintConsole("Application.OpenURL: %s (no window: not opened)\n", url.c_str());
        return false;
    }
    if (!IsDesktopOpenableURL(url))
    {
        WarningString(("Application.OpenURL refused \"" + url + "\": only http, https and mailto URLs are opened").c_str());
        return false;
    }
    // The argument array takes writable characters, so the opener and the URL are copied into
    // strings that live until the call returns.
    std::string program = opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The result is an error number with 0 for success. A null environment entry is not passed:
    // the opener gets this process's own environment.
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
    {
        WarningString((std::string("Application.OpenURL: could not start ") + opener).c_str());
        return false;
    }
    // The opener hands the URL on and ends; reap it without holding the frame.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    // Says only that the opener's process was started; its exit status is not looked at.
    return true;
}

void ShellOpenURL(const std::string& url)
{
    OpenURLOnDesktop(url, SDL_WasInit(SDL_INIT_VIDEO) != 0, "xdg-open");
}

bool IsWindowSystemAvailable()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as missing. No connection is tried.
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

SdlBackend::SdlBackend(std::vector<InputScriptEvent> events) : m_Events(std::move(events)) {}

SdlBackend::~SdlBackend()
{
    Close();
}

bool SdlBackend::Open(std::string& error)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
    {
        error = std::string("Cannot start the window system: ") + SDL_GetError();
        return false;
    }
    // Set before the window is made, so that the Close below ends SDL when the window fails.
    m_SdlStarted = true;
    m_Window = SDL_CreateWindow("Velko", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_Width, m_Height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_Window == nullptr)
    {
        // The message is taken before Close, whose SDL calls could replace it.
        error = std::string("Cannot open the window: ") + SDL_GetError();
        Close();
        return false;
    }
    // SDL sends text events only while text input is started, and PumpEvents gets typed text from
    // them.
    SDL_StartTextInput();
    ResetScriptedControllers();
    SetGameControllerSource(&kSdlControllers);
    SetMotionSensorSource(&kSdlMotionSensors);
    // Copy and paste go through the desktop's clipboard while the window is open.
    SetPasteboardBackend(
        []
        {
            // SDL hands over a buffer that the caller must free, so the text is copied into a
            // string first.
            char* text = SDL_GetClipboardText();
            std::string copied = text != nullptr ? text : "";
            SDL_free(text);
            return copied;
        },
        [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    return true;
}

// Before Open this gives the configured size and a scale of 1. A window of 960 points with 1920
// pixels across gives a scale of 2.
void SdlBackend::GetViewSize(float& width, float& height, float& scale) const
{
    int w = m_Width, h = m_Height, pixelWidth = 0, pixelHeight = 0;
    if (m_Window != nullptr)
    {
        SDL_GetWindowSize(m_Window, &w, &h);
        SDL_GetWindowSizeInPixels(m_Window, &pixelWidth, &pixelHeight);
    }
    width = float(w);
    height = float(h);
    scale = w > 0 && pixelWidth > 0 ? float(pixelWidth) / float(w) : 1.0f;
}

void SdlBackend::PumpEvents(ShellApplication& application, long frame, double time)
{
    // The tracker needs the application's touch view, so it is made at the first call and kept,
    // along with its fingers, for the later ones.
    if (m_Touches == nullptr)
        m_Touches = std::make_unique<TouchTracker>(application.GetGameView().GetTouchView());
    TouchTracker& touches = *m_Touches;
    const TouchView& view = *application.GetGameView().GetTouchView();
    SDL_Event event;
    // The quit flag is tested first, so events behind a quit stay in the queue.
    while (!m_Quit && SDL_PollEvent(&event))
    {
        switch (event.type)
        {
        case SDL_QUIT:
            m_Quit = true;
            break;
        case SDL_APP_LOWMEMORY:
            application.DidReceiveMemoryWarning();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event)
            {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                application.WillResignActive();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                application.DidBecomeActive();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                m_Minimised = true;
                application.DidEnterBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
                // SDL also reports a restore when a maximised window shrinks back; the flag lets
                // only the one after a minimise count as a return to the foreground.
                if (m_Minimised)
                {
                    m_Minimised = false;
                    application.WillEnterForeground();
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // The event carries window units, not pixels, which is what the view's layout
                // expects.
                application.ViewWillTransitionToSize(float(event.window.data1), float(event.window.data2));
                break;
            case SDL_WINDOWEVENT_CLOSE:
                m_Quit = true;
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches. Without the test for their id, one
            // finger would arrive twice: as finger 0 and under its own id.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            {
                m_MouseDown = true;
                touches.Began(0, float(event.button.x), float(event.button.y), time, event.button.clicks);
            }
            break;
        case SDL_MOUSEMOTION:
            // A mouse moving without its button held is no finger, so it is not reported.
            if (event.motion.which != SDL_TOUCH_MOUSEID && m_MouseDown)
                touches.Moved(0, float(event.motion.x), float(event.motion.y), time);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && m_MouseDown)
            {
                m_MouseDown = false;
                touches.Finished(0, kTouchEnded, time);
            }
            break;
        case SDL_FINGERDOWN:
            // With multi-touch off, a finger begins only while the tracker has none down. SDL
            // gives finger positions as fractions of the window: 0.5 across a view 960 wide is
            // 480.
            if (GetMultipleTouchEnabled() || touches.DownCount() == 0)
                touches.Began(FingerId(event.tfinger.fingerId), event.tfinger.x * view.width, event.tfinger.y * view.height, time);
            break;
        case SDL_FINGERMOTION:
            touches.Moved(FingerId(event.tfinger.fingerId), event.tfinger.x * view.width, event.tfinger.y * view.height, time);
            break;
        case SDL_FINGERUP:
            touches.Finished(FingerId(event.tfinger.fingerId), kTouchEnded, time);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat == 0)
                ShellSetKeyState(KeyCodeFromSdlKey(event.key.keysym.sym), event.type == SDL_KEYDOWN);
            // Repeats are left out of the key state above but let through here, so holding
            // backspace goes on deleting.
            if (event.type == SDL_KEYDOWN)
                EditKeyboardText(event.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            // An open keyboard takes the typing; otherwise it is the frame's text.
            if (KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfCreated(); keyboard != nullptr && keyboard->HasInputFocus())
                keyboard->InsertText(event.text.text);
            else
                ShellAppendInputString(event.text.text);
            break;
        case SDL_SENSORUPDATE:
            OnSensorUpdate(event.sensor);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For this event the number is a device index, while the removal event carries an
            // instance id. A controller that cannot be opened is not listed.
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which))
                s_Controllers.push_back(controller);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
        {
            // Later controllers move down by one: when the second of three is removed, joystick 3
            // becomes joystick 2.
            const int index = ControllerIndexOf(event.cdevice.which);
            if (index >= 0)
            {
                SDL_GameControllerClose(s_Controllers[size_t(index)]);
                s_Controllers.erase(s_Controllers.begin() + index);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            // ReadController does not copy the Start button; it reaches the engine here, as a
            // pause of the controller at that place in the list.
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                OnControllerPaused(ControllerIndexOf(event.cbutton.which));
            break;
        default:
            break;
        }
    }
    // The position only moves forward, so each event is applied once, and one whose frame was
    // passed over is applied at the next call. A later event at the front holds back those behind
    // it, so the list has to be in frame order.
    while (m_Next < m_Events.size() && m_Events[m_Next].frame <= frame && !m_Quit)
        ApplyInputScriptEvent(m_Events[m_Next++], application, touches, time, m_Quit);

    // The screen saver stays away while scripts turned the idle timer off.
    const bool idleTimer = GetScreenManager().IsIdleTimerEnabled();
    // SDL is called only when its setting differs from what is wanted, not at every frame.
    if (idleTimer != (SDL_IsScreenSaverEnabled() == SDL_TRUE))
        idleTimer ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
}

void SdlBackend::Present()
{
    if (m_Window == nullptr)
        return;
    // With a swap handler set, SDL's own window surface stays untouched.
    if (m_Swap)
    {
        m_Swap();
        return;
    }
    // The surface is asked for at each present because SDL makes a new one after the window is
    // resized.
    if (SDL_Surface* surface = SDL_GetWindowSurface(m_Window))
    {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 24, 32, 28));
        SDL_UpdateWindowSurface(m_Window);
    }
}

bool SdlBackend::GetNativeWindow(void*& outDisplay, unsigned long& outWindow) const
{
    // Cleared first, so a false result leaves a null display and window 0.
    outDisplay = nullptr;
    outWindow = 0;
    if (m_Window == nullptr)
        return false;
    SDL_SysWMinfo info;
    // SDL reads this version to learn the layout of the structure and fails the call when it is
    // not filled in.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_Window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    outDisplay = info.info.x11.display;
    outWindow = info.info.x11.window;
    return true;
}

GLSurface* SdlBackend::CreateGLSurface(int esMajorVersion, std::string& error)
{
    // A second call returns the surface already made, whatever version it asks for.
    if (m_GLSurface != nullptr)
        return m_GLSurface;
    void* display = nullptr;
    unsigned long window = 0;
    if (!GetNativeWindow(display, window))
    {
        error = m_Window == nullptr ? "no window" : "the window is not on an X11 display";
        return nullptr;
    }
    // On failure the member stays null, so a later call can try again.
    m_GLSurface = CreateWindowGLSurface(display, window, esMajorVersion, error);
    // The display's present swaps the window's buffers; SDL's own window
    // framebuffer must never touch a window EGL draws into.
    if (m_GLSurface != nullptr)
        m_Swap = [] {};
    return m_GLSurface;
}

void SdlBackend::Close()
{
    // EGL lets go of the window and of SDL's X connection before they close.
    ReleaseShellGLSurface(m_GLSurface);
    m_Swap = nullptr;
    // The engine's sources are taken away before the controllers they read are closed.
    SetGameControllerSource(nullptr);
    StopSdlAccelerometer();
    SetMotionSensorSource(nullptr);
    SetPasteboardBackend(nullptr, nullptr);
    CloseControllers();
    ResetScriptedControllers();
    if (m_Window != nullptr)
    {
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
    }
    // Tracked apart from the window, since Open can start SDL and then fail to make one.
    if (m_SdlStarted)
    {
        KeepGLLibrariesLoaded();
        SDL_Quit();
        m_SdlStarted = false;
    }
}

// Flips each sign and divides by SDL_STANDARD_GRAVITY, 9.80665: a reading of (0, 9.80665, 0)
// becomes (0, -1, 0) before it is turned to the content orientation.
Vector3f AccelerationFromSdl(const float data[3], int contentOrientation)
{
    // SDL gives metres per second squared, gravity pointing up the device;
    // samples are in g with gravity pointing down it.
    const Vector3f device(-data[0] / SDL_STANDARD_GRAVITY, -data[1] / SDL_STANDARD_GRAVITY, -data[2] / SDL_STANDARD_GRAVITY);
    return OrientAcceleration(device, contentOrientation);
}

void OnAccelerometerData(const float data[3], double timestamp)
{
    // The orientation is the one at delivery, in the frame's poll, not the one at the time the
    // event came in.
    PushAccelerationSample(AccelerationFromSdl(data, GetAppContentOrientation()), timestamp);
}

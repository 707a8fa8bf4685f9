/*
 * Checks the SDL side of the shell: opening URLs, key codes, accelerometer samples and a run in a
 * real window. The URL tests use a script in place of the desktop's opener and a console hook that
 * gathers messages. The window test starts this same executable again under Xvfb. There
 * WindowFrame replaces the player loop, queues SDL events in one frame and looks for their effect
 * in the next. What it finds goes to s_Log, whose order the test compares at the end.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "Application/Shell/SdlBackend.h"
#include "Application/Shell/ShellServices.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Input/GameControllers.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/KeyCodes.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "PlayerLoop/PlayerStartup.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "tests/Support/ChildProcess.h"

namespace
{
// Messages are appended here, so a test clears it before the call whose output it wants.
std::string s_OpenURLConsole;

int RecordOpenURLConsole(int, const char* format, va_list args)
{
    char line[512];
    // Formatting stops at the buffer's size, so a message longer than 511 characters is cut.
    std::vsnprintf(line, sizeof(line), format, args);
    s_OpenURLConsole += line;
    return 0;
}

// The opener that stands in for the desktop's: it writes its argument count
// and arguments, one a line, where the test reads them.
std::string RunFakeOpener(const ScratchFolder& folder, const std::string& url, bool inWindow, bool& started)
{
    const std::filesystem::path opener = folder.Path() / "fake-opener";
    const std::filesystem::path out = folder.Path() / "opened";
    // Output left by the previous case would otherwise be taken for this one's.
    std::filesystem::remove(out);
    // The script writes to a .part file and renames it when finished, so the wait below cannot
    // find the output half written. The argument count comes first, which shows whether a URL was
    // split.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << ".part' && mv '" << out.string() << ".part' '"
                          << out.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    started = OpenURLOnDesktop(url, inWindow, opener.c_str());
    // The opener runs on its own, so its file is awaited for at most 500 times 10 ms, or 5
    // seconds. A refused URL started nothing and is not waited for.
    for (int i = 0; started && i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If nothing was opened the file does not exist, the read fails and the text stays empty.
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ShellOpenURL, AWindowOpensWebAndMailURLsAsOneArgumentAndRefusesTheRest)
{
    ScratchFolder folder;
    struct Case
    {
        const char* url;
        bool inWindow;
        bool opened;
        const char* console;
    };
    // The first URL has spaces, a semicolon and a command substitution, all of which have to
    // arrive unchanged in one argument. The upper-case MAILTO shows that the scheme is matched
    // without regard to case, and the URL with a newline is refused although its scheme is
    // allowed.
    const Case cases[] = {
        {"https://example.org/a b;echo $(id)", true, true, ""},
        {"http://example.org/", true, true, ""},
        {"MAILTO:deer@example.org", true, true, ""},
        {"file:///etc/passwd", true, false, "Application.OpenURL refused \"file:///etc/passwd\": only http, https and mailto URLs are opened"},
        {"javascript:alert(1)", true, false, "refused"},
        {"example.org", true, false, "refused"},
        {"https://example.org/\nnext", true, false, "refused"},
        {"https://example.org/", false, false, "Application.OpenURL: https://example.org/ (no window: not opened)"},
    };
    // The hook belongs to the whole process, so it is taken out again after the loop.
    SetConsoleHook(&RecordOpenURLConsole);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        s_OpenURLConsole.clear();
        bool started = false;
        const std::string opened = RunFakeOpener(folder, c.url, c.inWindow, started);
        EXPECT_EQ(started, c.opened);
        // For a URL that opened, the script's first line is the argument count, 1, and the second
        // is the URL.
        EXPECT_EQ(opened, c.opened ? "1\n" + std::string(c.url) + "\n" : "");
        EXPECT_NE(s_OpenURLConsole.find(c.console), std::string::npos) << s_OpenURLConsole;
    }
    SetConsoleHook(nullptr);
}

// The shell's services give Application.OpenURL its opener.
TEST(ShellOpenURL, TheShellFillsTheScriptsOpenURLHook)
{
    HookSnapshot saved;
    // Emptied first, so that the handler found below can only have come from InstallShellServices.
    g_OpenURLHandler.Fill(nullptr);
    InstallShellServices();
    EXPECT_EQ(g_OpenURLHandler.Get(), &ShellOpenURL);
    SetConsoleHook(&RecordOpenURLConsole);
    s_OpenURLConsole.clear();
    g_OpenURLHandler("https://example.org/deer"); // no SDL video here: logged only
    SetConsoleHook(nullptr);
    EXPECT_NE(s_OpenURLConsole.find("Application.OpenURL: https://example.org/deer (no window: not opened)"), std::string::npos)
        << s_OpenURLConsole;
    SetDeviceServices(nullptr);
}

TEST(SdlKeys, KeysMapToTheEngineCodes)
{
    // The expected codes are looked up by the engine's own key names, so the table holds no
    // numbers of its own.
    const struct
    {
        int sdl;
        const char* name;
    } cases[] = {{SDLK_a, "a"},
                 {SDLK_z, "z"},
                 {SDLK_0, "0"},
                 {SDLK_SPACE, "space"},
                 {SDLK_RETURN, "return"},
                 {SDLK_ESCAPE, "escape"},
                 {SDLK_BACKSPACE, "backspace"},
                 {SDLK_UP, "up"},
                 {SDLK_LEFT, "left"},
                 {SDLK_LSHIFT, "left shift"},
                 {SDLK_RCTRL, "right ctrl"},
                 {SDLK_LALT, "left alt"},
                 {SDLK_F1, "f1"},
                 {SDLK_F15, "f15"},
                 {SDLK_KP_0, "[0]"},
                 {SDLK_KP_9, "[9]"},
                 {SDLK_KP_ENTER, "enter"},
                 {SDLK_PAGEDOWN, "page down"},
                 {SDLK_LEFTBRACKET, "["},
                 {SDLK_DELETE, "delete"}};
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodeFromSdlKey(c.sdl), StringToKeyCode(c.name)) << c.name;
    // A key that has no engine code gives 0.
    EXPECT_EQ(KeyCodeFromSdlKey(SDLK_VOLUMEUP), 0);
    EXPECT_EQ(KeyCodeFromSdlKey(SDLK_PERCENT), 0);
}

// SDL's readings are metres per second squared with gravity up the device;
// the samples are in g with gravity down it, re-oriented as the view turns.
TEST(SdlAccelerometer, ReadingsBecomeSamplesInGReorientedToTheContent)
{
    const float g = SDL_STANDARD_GRAVITY;
    // Dividing by g and changing the sign gives (0.5, 0.2, -0.9) in portrait. Landscape right then
    // turns x and y into (0.2, -0.5), and upside down negates both. No turn touches z.
    const float reading[3] = {-0.5f * g, -0.2f * g, 0.9f * g};
    struct Case
    {
        int orientation;
        Vector3f expected;
    };
    const Case cases[] = {
        {kPortrait, Vector3f(0.5f, 0.2f, -0.9f)},
        {kLandscapeRight, Vector3f(0.2f, -0.5f, -0.9f)},
        {kPortraitUpsideDown, Vector3f(-0.5f, -0.2f, -0.9f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        const Vector3f sample = AccelerationFromSdl(reading, c.orientation);
        EXPECT_NEAR(sample.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(sample.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(sample.z, c.expected.z, 1e-6f);
    }
    // Without a game view the content orientation is unknown: as read.
    ClearAccelerationSamples();
    // The samples are kept outside the test, so they are cleared before and after. Only z is
    // compared, which is the same in every orientation.
    OnAccelerometerData(reading, 1.0);
    ASSERT_EQ(GetAccelerationSamples().size(), 1u);
    EXPECT_NEAR(GetLastAcceleration().z, -0.9f, 1e-6f);
    ClearAccelerationSamples();
}

// --- A real window, run under Xvfb by the test itself ---------------------

std::vector<std::string> s_Log;
int s_Frames = 0;
// Opened by WindowFrame in frame 6 and closed by the test after the run, so it stays attached for
// the frames between.
SDL_Joystick* s_VirtualPad = nullptr;

void Push(SDL_Event event)
{
    // SDL copies the event into its queue, so a local one can be pushed.
    SDL_PushEvent(&event);
}

void PushWindowEvent(Uint8 what)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    Push(event);
}

// Each frame checks what the previous frame's events did, then queues more.
void WindowFrame(bool)
{
    InputManager& input = GetInputManager();
    ++s_Frames;
    switch (s_Frames)
    {
    case 4:
    {
        SDL_Event key = {};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_SPACE;
        Push(key);
        SDL_Event click = {};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 100;
        click.button.y = 40;
        click.button.clicks = 1;
        Push(click);
        SDL_Event text = {};
        text.type = SDL_TEXTINPUT;
        // The event carries its text in a fixed array, so the copy is bounded by that array's
        // size.
        std::snprintf(text.text.text, sizeof(text.text.text), "%s", "ok");
        Push(text);
        break;
    }
    case 5:
        // A finding is logged only when it holds, so a failed one shows as a gap in the list
        // compared at the end. No key-up event was sent, so space (code 32) is still held.
        if (input.GetKey(32))
            s_Log.push_back("space held");
        if (input.GetInputString() == "ok")
            s_Log.push_back("text typed");
        if (GetFrameTouchCount() == 1)
            s_Log.push_back("mouse is a touch");
        break;
    case 6:
    {
        // A game controller plugged in: SDL's virtual one, its left stick
        // pushed half way right and its A button held.
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        // A failed attach gives a negative index and a null pad. The run then goes on, and the
        // missing log entry fails the test.
        s_VirtualPad = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
        if (s_VirtualPad != nullptr)
        {
            // The axis reaches 32767, so 16384 is just over 0.5, inside the 0.49 to 0.51 that the
            // next frame accepts.
            SDL_JoystickSetVirtualAxis(s_VirtualPad, SDL_CONTROLLER_AXIS_LEFTX, 16384);
            SDL_JoystickSetVirtualButton(s_VirtualPad, SDL_CONTROLLER_BUTTON_A, 1);
        }
        break;
    }
    case 7:
        // Joysticks count from 1 and axes from 0 here, and the controller's A button arrives as
        // button 14.
        if (GetGameControllerCount() == 1 && input.GetJoystickAxis(1, 0) > 0.49f && input.GetJoystickAxis(1, 0) < 0.51f &&
            input.GetKey(StringToKeyCode("joystick 1 button 14")))
            s_Log.push_back("controller stick and A");
        break;
    case 8:
        // Both events are queued in one frame, so the focus has gone and come back before frame 9
        // logs its line.
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        break;
    case 9:
        s_Log.push_back("frame after the focus came back");
        break;
    default:
        break;
    }
    // This function stands in for the whole player loop, so it has to end the frame's key state
    // itself.
    input.ClearKeysDownUp();
}

std::string s_Console;

int Swallow(int, const char* format, va_list arguments)
{
    char line[1024];
    // The returned length is that of the full message, even if the line kept was cut to the
    // buffer.
    const int written = std::vsnprintf(line, sizeof line, format, arguments);
    s_Console += line;
    return written;
}

TEST(SdlWindow, ThirtyFramesInARealWindow)
{
    // Without the variable this is the outer run, which only starts the child and checks its exit
    // code. The path names this process by number, because /proc/self would mean whichever process
    // opened it. With the variable set, the child skips this block, so it does not start another.
    if (std::getenv("VELKO_TEST_INSIDE_XVFB") == nullptr)
    {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
        // The child's output is shown only when it fails: it is what says why.
        const std::string command = "VELKO_TEST_INSIDE_XVFB=1 xvfb-run -a /proc/" + std::to_string(getpid()) +
                                    "/exe --gtest_filter=SdlWindow.ThirtyFramesInARealWindow";
        const ProcessResult result = RunCommand(command);
        EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.output;
        return;
    }

    // A repeated run in this process starts from nothing again.
    s_Frames = 0;
    s_Log.clear();
    s_Console.clear();
    s_VirtualPad = nullptr;
    // The context is copied because a local InputManager is about to take its slot. Putting the
    // copy back at the end keeps the slot from pointing at a dead object.
    ManagerContext saved = GetManagerContext();
    if (Object::ClassIDToRTTI(InputManager::GetClassIDStatic()) == nullptr)
        InputManager::RegisterThisClass();
    Object::InitializeAllClasses();
    // Lives on the stack, so it has to be declared in this scope and outlast the whole run.
    InputManager input(kMemBaseObject, kCreateObjectDefault);
    SetManagerPtrInContext(ManagerContext::kInputManager, &input);
    SetConsoleHook(&Swallow);

    // The default player's steps are replaced one by one, so that the window and its events are
    // real while graphics, loading and pausing do nothing.
    ShellPlayer player = GetDefaultShellPlayer();
    player.initNoGraphics = [](const std::string&) {};
    player.initGraphics = [] {};
    player.loadApplication = [] {};
    player.playerLoop = &WindowFrame;
    player.cleanup = [] { s_Log.push_back("cleanup"); };
    player.isPaused = [] { return false; };
    player.setPaused = [](bool) {};
    player.setFocus = [](bool focused) { s_Log.push_back(focused ? "focus" : "no focus"); };
    player.notifyWillPause = [] {};
    player.notifyWillResume = [] {};
    player.backgroundBehavior = [] { return -1; };

    ShellOptions options;
    // Counts the start frames too: 2 of them and 30 from the display link.
    options.frames = 32;
    options.fixedFps = 60.0f;
    ShellApplication application(options, player);
    SdlBackend window;
    std::string error;
    // The reason for a failed open is in error, which is why it is printed with the assertion.
    ASSERT_TRUE(window.Open(error)) << error;
    ASSERT_NE(window.GetWindow(), nullptr);
    // What an EGL window surface is made over.
    void* display = nullptr;
    unsigned long nativeWindow = 0;
    EXPECT_TRUE(window.GetNativeWindow(display, nativeWindow));
    EXPECT_NE(display, nullptr);
    EXPECT_NE(nativeWindow, 0u);
    EXPECT_EQ(RunShellApplication(application, window, "/app"), 0);
    // Closed only after the run, since the application reads the pad until its last frame.
    if (s_VirtualPad != nullptr)
        SDL_JoystickClose(s_VirtualPad);
    s_VirtualPad = nullptr;
    SetConsoleHook(nullptr);
    CleanupInput();
    GetManagerContext() = saved;

    // Two start frames, then 30 display-link frames: 32 in all, as asked.
    EXPECT_EQ(s_Frames, 2 + 30);
    // Its frames are summed up as a headless run's are.
    EXPECT_NE(s_Console.find("window run: 30 frames, average "), std::string::npos) << s_Console;
    // The window system may give the new window its focus once more.
    s_Log.erase(std::unique(s_Log.begin(), s_Log.end()), s_Log.end());
    EXPECT_EQ(s_Log, (std::vector<std::string>{"focus", "space held", "text typed", "mouse is a touch", "controller stick and A", "no focus", "focus",
                                               "frame after the focus came back", "cleanup"}));
}
} // namespace

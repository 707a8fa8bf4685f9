#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "Application/Shell/DisplayManager.h"
#include "Application/Shell/DisplaySurfaceGL.h"
#include "Application/Shell/Screenshot.h"
#include "Application/Shell/SdlBackend.h"
#include "Application/Shell/ShellApplication.h"
#include "Application/Shell/ShellRunLoop.h"
#include "Application/Shell/ShellServices.h"
#include "Platform/GL/GLSurface.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "PlayerLoop/PlayerLoop.h"
#include "PlayerLoop/PlayerStartup.h"
#include "Runtime/Device/Textures/ImageDecoding.h"

// Last: Xlib defines short macros (None, Bool, Status).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
struct Rgb
{
    int r = -1, g = -1, b = -1;
};

bool IsClearColour(const Rgb& c)
{
    const auto near = [](int value, float wanted) { return std::abs(value - int(wanted * 255.0f + 0.5f)) <= 1; };
    return near(c.r, kFrameClearColor.r) && near(c.g, kFrameClearColor.g) && near(c.b, kFrameClearColor.b);
}

std::string Text(const Rgb& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// What the frames saw: the back buffer read inside the frame (after the
// frame start cleared it) and, for a window, what the X server shows.
struct GraphicsRunLog
{
    int frames = 0;
    int presents = 0;
    Rgb backBuffer;
    Rgb backBufferCorner;
    Rgb screenBeforeResize;
    Rgb screenAfterResize;
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    bool engineSurfaceIsBackBuffer = false;
};
GraphicsRunLog s_Run;
SdlBackend* s_Window = nullptr;

Rgb ReadBackBuffer(int x, int y)
{
    uint8_t rgba[4] = {};
    Rgb c;
    if (GetGfxDevice().CaptureScreenshot(x, y, 1, 1, rgba))
        c = {rgba[0], rgba[1], rgba[2]};
    return c;
}

// The window's pixel as the X server holds it: what was presented.
Rgb ReadWindowPixel(int x, int y)
{
    void* display = nullptr;
    unsigned long window = 0;
    Rgb c;
    if (s_Window == nullptr || !s_Window->GetNativeWindow(display, window))
        return c;
    Display* x11 = static_cast<Display*>(display);
    XSync(x11, False);
    if (XImage* image = XGetImage(x11, window, x, y, 1, 1, AllPlanes, ZPixmap))
    {
        const unsigned long pixel = XGetPixel(image, 0, 0);
        c = {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
        XDestroyImage(image);
    }
    return c;
}

// A player loop pass with nothing to draw: the frame start cleared the back
// buffer; the loop ends the frame and presents as the real one does.
void GraphicsFrame(bool)
{
    ++s_Run.frames;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle back = device.GetBackBufferColorSurface();
    s_Run.backBufferWidth = back->width;
    s_Run.backBufferHeight = back->height;
    s_Run.backBuffer = ReadBackBuffer(2, 2);
    s_Run.backBufferCorner = ReadBackBuffer(back->width - 1, back->height - 1);
    const DisplaySurface* surface = DisplayManager::Instance().GetMainDisplay().GetSurface();
    s_Run.engineSurfaceIsBackBuffer = surface != nullptr && surface->engineColorSurface == back;
    if (s_Window != nullptr)
    {
        if (s_Run.frames == 6)
        {
            s_Run.screenBeforeResize = ReadWindowPixel(SdlBackend::kDefaultWidth - 2, SdlBackend::kDefaultHeight - 2);
            SDL_SetWindowSize(s_Window->GetWindow(), 1100, 620);
        }
        if (s_Run.frames == 18)
            s_Run.screenAfterResize = ReadWindowPixel(1100 - 2, 620 - 2);
    }
    device.EndFrame();
    PresentFrame();
}

ShellPlayer GraphicsPlayer(void (*frame)(bool) = &GraphicsFrame)
{
    ShellPlayer player = GetDefaultShellPlayer();
    player.initNoGraphics = [](const std::string&) {};
    player.initGraphics = [] { ASSERT_TRUE(InitializeGfxDevice()); };
    player.loadApplication = [] {};
    player.playerLoop = frame;
    player.cleanup = &CleanupGfxDevice;
    player.isPaused = [] { return false; };
    player.setPaused = [](bool) {};
    player.setFocus = [](bool) {};
    player.notifyWillPause = [] {};
    player.notifyWillResume = [] {};
    player.backgroundBehavior = [] { return -1; };
    return player;
}

int Swallow(int, const char*, va_list)
{
    return 0;
}

// Runs the frames of a graphics run on an opened back-end, its GL surface
// made the main one as the shell's entry does.
int RunGraphicsFrames(ShellBackend& backend, long frames, const std::string& screenshot = "", long screenshotFrame = 0,
                      void (*frame)(bool) = &GraphicsFrame)
{
    s_Run = GraphicsRunLog();
    SetConsoleHook(&Swallow);
    StartShellGraphics(backend, false);
    std::string error;
    GLSurface* surface = backend.CreateGLSurface(error);
    EXPECT_NE(surface, nullptr) << error;
    EXPECT_EQ(GetMainGLSurface(), surface);
    ShellOptions options;
    options.frames = frames;
    options.fixedFps = 60.0f;
    options.screenshot = screenshot;
    options.screenshotFrame = screenshotFrame;
    ShellApplication application(options, GraphicsPlayer(frame));
    // Told of each frame the shell presents.
    RenderPluginDelegate presents;
    presents.onFrameResolved = [] { ++s_Run.presents; };
    application.SetRenderDelegate(&presents);
    const int code = RunShellApplication(application, backend, "/app");
    SetConsoleHook(nullptr);
    EXPECT_EQ(GetMainGLSurface(), nullptr) << "the back-end's close releases the surface";
    // ... and the display's record of it: a later run must not take its sizes
    // and the gone device's back buffer for current.
    EXPECT_EQ(DisplayManager::Instance().GetMainDisplay().GetSurface(), nullptr);
    return code;
}

TEST(ShellGraphics, HeadlessFramesStartOnTheClearedBackBufferAndPresentThroughTheShell)
{
    HeadlessBackend backend({});
    ASSERT_EQ(RunGraphicsFrames(backend, 8), 0);
    EXPECT_EQ(s_Run.frames, 8);
    // The start's first frame presents nothing; every other frame presents once.
    EXPECT_EQ(s_Run.presents, 8 - 1);
    EXPECT_TRUE(IsClearColour(s_Run.backBuffer)) << Text(s_Run.backBuffer);
    EXPECT_TRUE(IsClearColour(s_Run.backBufferCorner)) << Text(s_Run.backBufferCorner);
    EXPECT_EQ(s_Run.backBufferWidth, int(HeadlessBackend::kViewWidth));
    EXPECT_EQ(s_Run.backBufferHeight, int(HeadlessBackend::kViewHeight));
    EXPECT_TRUE(s_Run.engineSurfaceIsBackBuffer);
}

TEST(ShellGraphics, ScreenshotSavesTheFrameAskedForAsAPngAndNothingForAFrameNeverShown)
{
    // A name of this process's own: the tests of this binary run side by side.
    const std::string path = testing::TempDir() + "velko_shot_" + std::to_string(getpid()) + ".png";
    for (const long frame : {5L, 0L})
    {
        std::remove(path.c_str());
        HeadlessBackend backend({});
        ASSERT_EQ(RunGraphicsFrames(backend, 8, path, frame), 0);
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr) << "frame " << frame << " was written";
        std::vector<uint8_t> bytes(1 << 20);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
        PngDecoder png;
        png.SetData(bytes.data(), bytes.size());
        ASSERT_EQ(png.GetWidth(), uint32_t(HeadlessBackend::kViewWidth));
        ASSERT_EQ(png.GetHeight(), uint32_t(HeadlessBackend::kViewHeight));
        std::vector<uint8_t> pixels(size_t(png.GetWidth() * png.GetHeight() * 4));
        ASSERT_TRUE(png.Decode(pixels.data(), int(png.GetWidth() * 4), false, kTexFormatRGBA32));
        Rgb corner{pixels[0], pixels[1], pixels[2]};
        EXPECT_TRUE(IsClearColour(corner)) << Text(corner);
    }

    // A frame past the end of the run: no file, and the run still ends well.
    std::remove(path.c_str());
    HeadlessBackend backend({});
    ASSERT_EQ(RunGraphicsFrames(backend, 4, path, 50), 0);
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

// The frame's alpha is whatever the blending left; the saved picture is the
// colour the window shows, opaque.
TEST(ShellGraphics, AScreenshotIsSavedOpaqueWhateverTheFrameAlphaHolds)
{
    const uint8_t frame[2 * 4] = {200, 100, 50, 0, 10, 20, 30, 128};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeScreenshotPNG(frame, 2, 1, bytes));
    PngDecoder png;
    png.SetData(bytes.data(), bytes.size());
    ASSERT_EQ(png.GetWidth(), 2u);
    uint8_t pixels[2 * 4] = {};
    ASSERT_TRUE(png.Decode(pixels, 2 * 4, false, kTexFormatRGBA32));
    const uint8_t expected[2 * 4] = {200, 100, 50, 255, 10, 20, 30, 255};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pixels[i], expected[i]) << i;
}

TEST(ShellGraphics, ExtensionsAreKnownByWholeNameOnTheCurrentContextAndES3UsesEveryBufferFeature)
{
    EXPECT_FALSE(IsGLExtensionSupported("GL_KHR_debug")) << "no context yet";
    HeadlessBackend backend({});
    StartShellGraphics(backend, false);
    ASSERT_TRUE(InitializeGfxDevice());
    const struct
    {
        const char* name;
        bool listed;
    } cases[] = {
        {"GL_KHR_debug", true},
        {"GL_EXT_sRGB_write_control", true},
        {"GL_EXT_sRGB", false}, // only longer names begin with it
        {"GL_APPLE_framebuffer_multisample", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsGLExtensionSupported(c.name), c.listed) << (c.name != nullptr ? c.name : "null");
    // ES 2 takes the surface features from the extensions; ES 3 has them all.
    InitRenderingGLES(kApiOpenGLES2);
    EXPECT_FALSE(GetRenderingGLESFlags().multisampleSupported);
    EXPECT_EQ(GetRenderingGLESFlags().packedDepthStencilSupported, IsGLExtensionSupported("GL_OES_packed_depth_stencil"));
    InitRenderingGLES(kApiOpenGLES3);
    EXPECT_TRUE(GetRenderingGLESFlags().discardSupported);
    EXPECT_TRUE(GetRenderingGLESFlags().multisampleSupported);
    EXPECT_TRUE(GetRenderingGLESFlags().packedDepthStencilSupported);
    EXPECT_DEATH(InitRenderingGLES(kApiMetal), "api == apiOpenGLES2 \\|\\| api == apiOpenGLES3");
    CleanupGfxDevice();
    backend.Close();
    EXPECT_EQ(GetMainGLSurface(), nullptr);
}

// A device that reports an OpenGL ES 2.0 driver under an ES 3 context.
void PretendAnES2Driver()
{
    gGraphicsCaps.gles.level = kGLLevelES30;
    gGraphicsCaps.gles.glMajorVersion = 2;
    gGraphicsCaps.gles.glMinorVersion = 0;
    gGraphicsCaps.rendererString = "Old GPU";
}

int ToStandardError(int, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 0;
}

TEST(ShellGraphicsDeathTest, AGpuBelowTheRequiredLevelEndsTheStartWithItsMessageAndCodeOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetConsoleHook(&ToStandardError);
            InstallShellServices();
            HeadlessBackend backend({});
            StartShellGraphics(backend, false);
            GetGlobalCallbackLists().gfxDeviceInitialized.Register(&PretendAnES2Driver);
            InitApplicationGraphics();
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        "PlayerInitEngineGraphics: GPU not supported; OpenGL ES 3.0 is required. Your GPU \\(Old GPU\\) or OpenGL ES drivers only "
        "supports OpenGL 2.0\n   gfx intialization failed");
}

// --- A real window, run under Xvfb by the test itself ---------------------

TEST(ShellGraphics, AWindowRunPresentsTheClearColourAndFollowsAResize)
{
    if (std::getenv("VELKO_TEST_INSIDE_XVFB") == nullptr)
    {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
        const std::string command = "VELKO_TEST_INSIDE_XVFB=1 xvfb-run -a -s '-screen 0 1280x800x24' /proc/" +
                                    std::to_string(getpid()) +
                                    "/exe --gtest_filter=ShellGraphics.AWindowRunPresentsTheClearColourAndFollowsAResize";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return;
    }

    SdlBackend window;
    std::string error;
    ASSERT_TRUE(window.Open(error)) << error;
    s_Window = &window;
    const int code = RunGraphicsFrames(window, 20);
    s_Window = nullptr;
    ASSERT_EQ(code, 0);

    // The resize is a size transition of the root controller: the surface is
    // re-created with one frame of its own, which presents nothing, as the
    // start's first frame, then one frame of the new size shows at once.
    EXPECT_EQ(s_Run.frames, 20 + 2);
    EXPECT_EQ(s_Run.presents, 20 + 2 - 2);
    EXPECT_TRUE(s_Run.engineSurfaceIsBackBuffer);
    EXPECT_TRUE(IsClearColour(s_Run.backBuffer)) << Text(s_Run.backBuffer);
    EXPECT_TRUE(IsClearColour(s_Run.screenBeforeResize)) << "the window shows " << Text(s_Run.screenBeforeResize);
    // The back buffer took the window's new size, and the new area is cleared
    // and presented too.
    EXPECT_EQ(s_Run.backBufferWidth, 1100);
    EXPECT_EQ(s_Run.backBufferHeight, 620);
    EXPECT_TRUE(IsClearColour(s_Run.backBufferCorner)) << Text(s_Run.backBufferCorner);
    EXPECT_TRUE(IsClearColour(s_Run.screenAfterResize)) << "the window shows " << Text(s_Run.screenAfterResize);
}
// A frame rendered at half the window's size, then multisampled: each frame
// clears the engine's back buffer to its own colour; the window must show it
// after the present, scaled over the whole window.
struct OffscreenRunLog
{
    int frames = 0;
    int engineWidth = 0, engineHeight = 0;
    bool engineIsTarget = false;
    Rgb windowBefore, windowCorner, windowCentre, windowMultisampled, captureMultisampled;
    int multisampledSamples = 0;
    bool capturedMultisampled = false;
};
OffscreenRunLog s_Offscreen;
constexpr ColorRGBAf kOffscreenRed(1, 0, 0, 1);
constexpr ColorRGBAf kOffscreenGreen(0, 1, 0, 1);

// What the window's own framebuffer holds.
Rgb ReadWindowFramebuffer(int x, int y)
{
    ApiLayerGLES* api = GetCurrentApiLayerGLES();
    Rgb c;
    if (api == nullptr)
        return c;
    GLint previous = 0;
    api->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    api->glBindFramebuffer(GL_READ_FRAMEBUFFER, GetMainGLSurface()->GetDefaultFramebuffer());
    uint8_t rgba[4] = {};
    api->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    api->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    return {rgba[0], rgba[1], rgba[2]};
}

void OffscreenFrame(bool)
{
    ++s_Offscreen.frames;
    GfxDevice& device = GetGfxDevice();
    const int width = int(HeadlessBackend::kViewWidth), height = int(HeadlessBackend::kViewHeight);
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    if (s_Offscreen.frames == 2)
    {
        s_Offscreen.windowBefore = ReadWindowFramebuffer(width - 1, height - 1);
        DisplaySetRenderingResolution(main.GetScreen().id, width / 2, height / 2);
    }
    if (s_Offscreen.frames == 6)
    {
        // Frame 5 was drawn at half size and copied to the window.
        s_Offscreen.windowCorner = ReadWindowFramebuffer(width - 1, height - 1);
        s_Offscreen.windowCentre = ReadWindowFramebuffer(width / 2, height / 2);
        RenderSurfaceHandle back = device.GetBackBufferColorSurface();
        s_Offscreen.engineWidth = back->width;
        s_Offscreen.engineHeight = back->height;
        s_Offscreen.engineIsTarget = main.GetSurface()->engineColorSurface == back && main.GetSurface()->systemColorBuffer != nullptr;

        // Four samples at the same size: the present resolves, then copies.
        const RenderingSurfaceParams params = {4, width / 2, height / 2, 0, 0, 0};
        main.RecreateSurface(params);
        s_Offscreen.multisampledSamples = device.GetBackBufferColorSurface()->samples;
        device.Clear(kGfxClearAll, kOffscreenGreen, 1.0f, 0);
        // A capture reads the frame being drawn, multisampled as it is.
        uint8_t rgba[4] = {1, 2, 3, 4};
        s_Offscreen.capturedMultisampled = device.CaptureScreenshot(width / 8, height / 8, 1, 1, rgba);
        s_Offscreen.captureMultisampled = {rgba[0], rgba[1], rgba[2]};
        DisplayManager::Instance().Present();
        s_Offscreen.windowMultisampled = ReadWindowFramebuffer(width / 4, height / 4);
    }
    if (s_Offscreen.frames >= 2)
        device.Clear(kGfxClearAll, kOffscreenRed, 1.0f, 0);
    device.EndFrame();
    PresentFrame();
}

TEST(ShellGraphics, AFrameOfAnotherSizeOrMultisampledIsCopiedOntoTheWindow)
{
    HeadlessBackend backend({});
    s_Offscreen = OffscreenRunLog();
    const int code = RunGraphicsFrames(backend, 8, "", 0, &OffscreenFrame);
    ASSERT_EQ(code, 0);
    GetScreenManager() = ScreenManagerIPhone();
    EXPECT_TRUE(IsClearColour(s_Offscreen.windowBefore)) << Text(s_Offscreen.windowBefore);
    EXPECT_EQ(s_Offscreen.engineWidth, int(HeadlessBackend::kViewWidth) / 2);
    EXPECT_EQ(s_Offscreen.engineHeight, int(HeadlessBackend::kViewHeight) / 2);
    EXPECT_TRUE(s_Offscreen.engineIsTarget);
    EXPECT_EQ(Text(s_Offscreen.windowCorner), "255,0,0") << "the half-size frame fills the whole window";
    EXPECT_EQ(Text(s_Offscreen.windowCentre), "255,0,0");
    EXPECT_EQ(s_Offscreen.multisampledSamples, 4);
    EXPECT_EQ(Text(s_Offscreen.windowMultisampled), "0,255,0");
    EXPECT_TRUE(s_Offscreen.capturedMultisampled);
    EXPECT_EQ(Text(s_Offscreen.captureMultisampled), "0,255,0");
}

// A re-created main surface gives the cameras' window its size at once.
struct WindowRectRunLog
{
    int frames = 0;
    Rectf afterRecreate;
};
WindowRectRunLog s_WindowRect;

void WindowRectFrame(bool)
{
    GfxDevice& device = GetGfxDevice();
    if (++s_WindowRect.frames == 3)
    {
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
        GetShellApplication()->RecreateSurface();
        s_WindowRect.afterRecreate = GetRenderManager().GetWindowRect();
    }
    device.EndFrame();
    PresentFrame();
}

TEST(ShellGraphics, ARecreatedSurfaceGivesTheCamerasWindowItsSize)
{
    const bool hadRenderManager = GetRenderManagerPtr() != nullptr;
    if (!hadRenderManager)
        CreateRenderManager();
    HeadlessBackend backend({});
    s_WindowRect = WindowRectRunLog();
    const int code = RunGraphicsFrames(backend, 5, "", 0, &WindowRectFrame);
    if (!hadRenderManager)
        DestroyRenderManager();
    ASSERT_EQ(code, 0);
    GetScreenManager() = ScreenManagerIPhone();
    EXPECT_EQ(s_WindowRect.afterRecreate, Rectf(0.0f, 0.0f, float(HeadlessBackend::kViewWidth), float(HeadlessBackend::kViewHeight)));
}

// A GL error left by a step is printed once with the place it was read at.
std::vector<std::string> s_GLErrorLines;

int RecordConsole(int, const char* format, va_list args)
{
    char line[256];
    std::vsnprintf(line, sizeof(line), format, args);
    s_GLErrorLines.push_back(line);
    return 0;
}

void GLErrorFrame(bool)
{
    GfxDevice& device = GetGfxDevice();
    if (s_GLErrorLines.empty())
    {
        ApiLayerGLES* api = GetCurrentApiLayerGLES();
        ASSERT_NE(api, nullptr);
        while (api->glGetError() != GL_NO_ERROR)
        {
        }
        SetConsoleHook(&RecordConsole);
        ReportGLErrorAt("Clean.cpp", 1);
        api->glEnable(0x7fff);
        ReportGLErrorAt("Application/Shell/GlesHelper.cpp", 42);
        ReportGLErrorAt("Again.cpp", 3);
        SetConsoleHook(&Swallow);
        s_GLErrorLines.push_back("done");
    }
    device.EndFrame();
    PresentFrame();
}

TEST(ShellGraphics, AGLErrorIsPrintedWithItsPlaceAndTheWorkGoesOn)
{
    HeadlessBackend backend({});
    s_GLErrorLines.clear();
    const int code = RunGraphicsFrames(backend, 3, "", 0, &GLErrorFrame);
    ASSERT_EQ(code, 0);
    GetScreenManager() = ScreenManagerIPhone();
    const std::vector<std::string> expected = {"OpenGLES error 0x0500 in Application/Shell/GlesHelper.cpp:42\n", "done"};
    EXPECT_EQ(s_GLErrorLines, expected);
}
} // namespace

/*
 * Runs the display manager against a fake surface builder whose callbacks append a word to one
 * shared log, so a test can read from it which buffer groups were built and in what order. The
 * fixture starts a manager with main screen 0 and external screen 7 and removes it afterwards;
 * single tests then connect screens, swap builders or install receivers. Taking the log also
 * empties it, so an expectation covers just the calls since the previous take. The last tests go
 * through the script-facing services and check which graphics API may ask a connection for its
 * surface.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Application/Shell/DisplayManager.h"
#include "Application/Shell/PendingAppEvents.h"
#include "Application/Shell/ShellDisplayServices.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Input/DisplayServices.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"

namespace
{
std::vector<std::string> s_Built;

DisplaySurfaceBuilder RecordingBuilder(bool multisample)
{
    DisplaySurfaceBuilder builder;
    builder.multisampleSupported = multisample;
    builder.buildScreenBuffers = [](DisplaySurface&) { s_Built.push_back("screen"); };
    builder.buildTargetBuffers = [](DisplaySurface&) { s_Built.push_back("target"); };
    builder.buildDepthBuffer = [](DisplaySurface&) { s_Built.push_back("depth"); };
    // The tests need engine surfaces that are non-null and differ from screen to screen, and they
    // compare them without reading through them. The addresses of two fields of the surface itself
    // meet that without allocating anything.
    builder.bindEngineSurfaces = [](DisplaySurface& s)
    {
        s_Built.push_back("bind");
        s.engineColorSurface = &s.targetWidth;
        s.engineDepthSurface = &s.targetHeight;
    };
    builder.present = [](DisplaySurface&) { s_Built.push_back("present"); };
    return builder;
}

class DisplayManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        DisplayManager::Destroy();
        m_Builder = RecordingBuilder(true);
        // The builder is registered by address, so a test that edits m_Builder later changes what
        // the manager calls. It is a member so that it outlives the test body.
        SetDisplaySurfaceBuilder(&m_Builder);
        DisplayManager::Initialize({{0, 1136, 640}, {7, 1920, 1080}}, 0);
        // Cleared last, so nothing logged during set-up shows up in the first Take().
        s_Built.clear();
    }
    void TearDown() override
    {
        // The displays go while their builder is still registered. The pending events are
        // delivered at the end so that a queued display list change does not leak into the next
        // test.
        DisplayManager::Destroy();
        SetDisplaySurfaceBuilder(nullptr);
        SetForgetRenderSurfaces(nullptr);
        DeliverPendingAppEvents();
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> built;
        built.swap(s_Built);
        return built;
    }

    DisplaySurfaceBuilder m_Builder;
};

typedef std::vector<std::string> Built;

TEST_F(DisplayManagerTest, OnlyStaleBufferGroupsAreRebuilt)
{
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    // A width or height of -1 asks for the screen's own size, here 1136 x 640. With no surface
    // yet, every group is stale and gets built.
    main.RecreateSurface({0, -1, -1, 0, 0, 0});
    EXPECT_EQ(Take(), (Built{"screen", "target", "depth", "bind"}));
    EXPECT_EQ(main.GetSurface()->targetWidth, 1136u);

    // The rows run in order on one surface, and each is compared with what the row before left.
    // The row that drops depth repeats the 4 samples of the previous one, so depth alone is stale;
    // run first, it would rebuild the target too.
    const struct
    {
        const char* name;
        // In order: samples, width, height, sRGB, a flag that drops the depth buffer, and a flag
        // for the video cache.
        RenderingSurfaceParams params;
        Built built;
    } cases[] = {
        {"0 and -1 both mean the screen size: nothing to do", {0, 0, 0, 0, 0, 0}, {}},
        {"the current target size again: nothing to do", {0, 1136, 640, 0, 0, 0}, {}},
        {"a smaller target rebuilds target and depth", {0, 568, 320, 0, 0, 0}, {"target", "depth", "bind"}},
        {"back to the screen size", {0, -1, -1, 0, 0, 0}, {"target", "depth", "bind"}},
        {"more samples rebuild both", {4, -1, -1, 0, 0, 0}, {"target", "depth", "bind"}},
        {"dropping depth rebuilds only depth", {4, -1, -1, 0, 1, 0}, {"depth", "bind"}},
        {"a video cache rebuilds only the target", {4, -1, -1, 0, 1, 1}, {"target", "bind"}},
    };
    for (const auto& c : cases)
    {
        main.RecreateSurface(c.params);
        EXPECT_EQ(Take(), c.built) << c.name;
    }
    // A new screen size rebuilds everything even with the same request.
    main.SetScreenSize(1280, 720);
    main.RecreateSurface({4, -1, -1, 0, 1, 1});
    EXPECT_EQ(Take(), (Built{"screen", "target", "depth", "bind"}));
    EXPECT_EQ(main.GetSurface()->systemWidth, 1280u);
}

TEST_F(DisplayManagerTest, ANewBuilderStartsFromFreshSurfacesAfterTheOldOneReleasedItsBuffers)
{
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    main.RecreateSurface({0, -1, -1, 0, 0, 0});
    // Set after the surface was built, so the release is logged only when the builder is replaced.
    // The Take() below discards the words of the first build.
    m_Builder.releaseBuffers = [](DisplaySurface&) { s_Built.push_back("release"); };
    Take();

    // Without the drop, the same request on the new builder would find the
    // sizes current and never bind its buffers.
    DisplaySurfaceBuilder next = RecordingBuilder(true);
    SetDisplaySurfaceBuilder(&next);
    EXPECT_EQ(Take(), (Built{"release"}));
    EXPECT_EQ(main.GetSurface(), nullptr);
    main.RecreateSurface({0, -1, -1, 0, 0, 0});
    EXPECT_EQ(Take(), (Built{"screen", "target", "depth", "bind"}));
    // The local builder is about to go out of scope, so the fixture's one is registered again
    // before TearDown destroys the displays.
    SetDisplaySurfaceBuilder(&m_Builder);
}

TEST_F(DisplayManagerTest, WithoutMultisamplingTheSampleCountStaysZero)
{
    m_Builder = RecordingBuilder(false);
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    main.RecreateSurface({4, -1, -1, 0, 0, 0});
    EXPECT_EQ(main.GetSurface()->sampleCount, 0);
    Take();
    // Both 4 and 2 samples come down to 0 on this builder, so the second request matches the
    // current surface and builds nothing.
    main.RecreateSurface({2, -1, -1, 0, 0, 0});
    EXPECT_TRUE(Take().empty());
}

TEST_F(DisplayManagerTest, AnExternalScreenGetsItsSurfaceOnFirstUseAndItsResolutionAfterAPresent)
{
    EXPECT_EQ(DisplayGetCount(), 2);
    EXPECT_TRUE(DisplayIsAvailable(7));
    EXPECT_FALSE(DisplayIsAvailable(3));
    DisplayConnection* external = DisplayManager::Instance().GetDisplay(7);
    EXPECT_EQ(external->GetSurface(), nullptr);
    int width = 0, height = 0;
    // Asking for the extents is the first use: it gives the screen its view and surface. The
    // Take() below drops the words logged by that build.
    DisplayGetSystemExtents(7, width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_TRUE(external->HasView());
    Take();

    // The request for an external screen is held until the next present. The width therefore stays
    // 1920 here, and the log shows the present before the rebuild; the screen buffers stay because
    // the screen's own size did not change.
    DisplaySetRenderingResolution(7, 1280, 720);
    EXPECT_EQ(external->GetSurface()->targetWidth, 1920u);
    DisplayManager::Instance().Present();
    EXPECT_EQ(external->GetSurface()->targetWidth, 1280u);
    EXPECT_EQ(Take(), (Built{"present", "target", "depth", "bind"}));

    // The main screen's request goes to the engine at once.
    int (*swallow)(int, const char*, va_list) = [](int, const char*, va_list) { return 0; };
    SetConsoleHook(swallow);
    DisplaySetRenderingResolution(0, 1024, 768);
    SetConsoleHook(nullptr);
    // The product is compared so that 1024 x 768 and 768 x 1024 both pass, whichever way round the
    // screen manager holds the request.
    EXPECT_EQ(GetScreenManager().GetRequestedWidth() * GetScreenManager().GetRequestedHeight(), 1024 * 768);
    // The screen manager is global, so it is put back to its defaults for the tests that follow.
    GetScreenManager() = ScreenManagerIPhone();
}

void* s_ForgottenColor = nullptr;

TEST_F(DisplayManagerTest, ADisconnectingScreenLosesItsSurfacesFirstAndTheListChanges)
{
    SetForgetRenderSurfaces([](void* color, void*) { s_ForgottenColor = color; });
    ShellScreen tv{9, 800, 600};
    DisplayManager::Instance().ScreenDidConnect(tv);
    EXPECT_TRUE(IsPendingAppEventSet(kPendingDisplayListChanged));
    // Clears the event of the connection, so the check after the disconnection sees an event of
    // its own.
    DeliverPendingAppEvents();
    void* color = nullptr;
    // Asking for the buffers gives screen 9 a surface. Without one the forget callback would not
    // run, as screen 7 shows below.
    DisplayGetRenderingBuffers(9, &color, nullptr);
    ASSERT_NE(color, nullptr);
    DisplayManager::Instance().ScreenDidDisconnect(9);
    EXPECT_EQ(s_ForgottenColor, color);
    EXPECT_FALSE(DisplayIsAvailable(9));
    EXPECT_TRUE(IsPendingAppEventSet(kPendingDisplayListChanged));
    // A screen without a surface leaves no camera to tell.
    s_ForgottenColor = nullptr;
    DisplayManager::Instance().ScreenDidDisconnect(7);
    EXPECT_EQ(s_ForgottenColor, nullptr);
    EXPECT_EQ(DisplayGetCount(), 1);
}
std::vector<std::vector<intptr_t>> s_Lists;
int s_Fired = 0;

TEST_F(DisplayManagerTest, ScriptsGetTheListAtOnceAndItsEventOnTheNextFrame)
{
    // The handles are copied out during the call, so the test does not depend on how long the
    // passed array lives.
    const DisplayListReceiver receiver = {[](const intptr_t* handles, int count) { s_Lists.emplace_back(handles, handles + count); },
                                          [] { ++s_Fired; }};
    SetDisplayListReceiver(&receiver);
    s_Lists.clear();
    s_Fired = 0;
    // Screen 3 connects after 7 but is listed before it.
    DisplayManager::Instance().ScreenDidConnect({3, 640, 480});
    ASSERT_EQ(s_Lists.size(), 1u);
    // Main screen first, then the others by id.
    EXPECT_EQ(s_Lists[0], (std::vector<intptr_t>{DisplayHandleForScreen(0), DisplayHandleForScreen(3), DisplayHandleForScreen(7)}));
    EXPECT_EQ(s_Fired, 0);
    DeliverPendingAppEvents();
    EXPECT_EQ(s_Fired, 1);
    DisplayManager::Instance().ScreenDidDisconnect(3);
    EXPECT_EQ(s_Lists.back().size(), 2u);
    // The receiver is a local registered by address, so it is removed before it goes out of scope.
    SetDisplayListReceiver(nullptr);
}
} // namespace

TEST_F(DisplayManagerTest, ScriptsReachScreensByHandleAndNeverByAStrayOne)
{
    InstallShellDisplayServices();
    const DisplayServices& services = *GetDisplayServices();
    struct Case
    {
        intptr_t handle;
        int width, height;
    };
    // 0 is the main screen; a screen's handle is its id plus one; others name nothing.
    const Case cases[] = {
        {0, 1136, 640}, {DisplayHandleForScreen(7), 1920, 1080}, {DisplayHandleForScreen(0), 1136, 640}, {DisplayHandleForScreen(3), 0, 0},
        {-5, 0, 0},     {intptr_t(0x7fff12345678), 0, 0}};
    for (const Case& c : cases)
    {
        // Starting from -1 tells a service that writes 0 for an unknown handle from one that
        // leaves the outputs untouched.
        int width = -1, height = -1;
        services.getExtents(c.handle, width, height);
        EXPECT_EQ(width, c.width) << c.handle;
        EXPECT_EQ(height, c.height) << c.handle;
    }
    void* color = nullptr;
    void* depth = nullptr;
    services.getRenderingBuffers(DisplayHandleForScreen(7), color, depth);
    EXPECT_EQ(color, DisplayManager::Instance().GetDisplay(7)->GetSurface()->engineColorSurface);
    EXPECT_NE(color, nullptr);

    // Without SDL's video the cursor request is only remembered.
    services.setCursorVisible(false);
    EXPECT_FALSE(IsShellCursorVisible());
    services.setCursorVisible(true);
    SetDisplayServices(nullptr);
}

namespace
{
TEST(DisplayConnectionDeathTest, TheSurfaceIsAskedForByItsOwnAPI)
{
    // The threadsafe style runs the test again from its start in a new process for each death
    // check, so the connections are set up afresh there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DisplayConnection gles(ShellScreen{0, 64, 64});
    gles.InitRendering(kApiOpenGLES3);
    EXPECT_EQ(gles.GetSurfaceGLES(), gles.GetSurface());
    EXPECT_DEATH(gles.GetSurfaceMTL(), "_surface->api == apiMetal");
    DisplayConnection metal(ShellScreen{1, 64, 64});
    metal.InitRendering(kApiMetal);
    EXPECT_EQ(metal.GetSurfaceMTL(), metal.GetSurface());
    EXPECT_DEATH(metal.GetSurfaceGLES(), "_surface->api != apiMetal");
    // No surface yet: nothing to ask.
    DisplayConnection none(ShellScreen{2, 64, 64});
    // A missing surface answers null for both APIs instead of failing the assertion.
    EXPECT_EQ(none.GetSurfaceGLES(), nullptr);
    EXPECT_EQ(none.GetSurfaceMTL(), nullptr);
}
} // namespace

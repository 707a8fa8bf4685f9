#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerLoop/PlayerStartup.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Files/FileSystem.h"
#include "Core/Utilities/PlayerPrefsBackend.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "tests/Runtime/Device/Settings/PlayerTestSupport.h"
#include "Runtime/Media/Audio/AudioModule.h"
#include "tests/PlayerLoop/AudioProbe.h"
#include "tests/Runtime/Device/Settings/RecordingAudio.h"
#include "tests/Runtime/Device/Settings/SettingsTestSupport.h"
#include "tests/Support/ChildProcess.h"

namespace PlayerStartupTestsFile
{

namespace
{
std::vector<std::string> s_Log;
// Points at the fixture's probe between SetUp and TearDown and is null otherwise. Hooks without
// captures and the preference store reach the probe through it.
AudioProbe* s_Audio = nullptr;

// --- The player process ---

ProcessResult RunPlayer(const std::filesystem::path& dataFolder, const std::filesystem::path& home)
{
    // Its preferences go to the scratch home, not the user's.
    return RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -batchmode -dataPath '" + dataFolder.string() + "'");
}

TEST(PlayerProcessTest, AStartUpWithoutUsableMainDataEndsWithCodeOne)
{
    struct Case
    {
        const char* name;
        bool writeMainData;
        const char* message;
        // Then what a new user is told: the folder, the file and the class.
        const char* advice;
    };
    // An empty advice means that nothing is expected after the line about the failed
    // initialization.
    const Case cases[] = {
        {"no mainData", false, "No mainData file was found, quitting player!\n", ""},
        // An emptied file is damaged data, named with what is wrong with it.
        {"an emptied mainData", true, "PlayerInitEngineNoGraphics settings: Unknown error occurred while loading 'mainData'.\n",
         "' cannot be read: its file mainData is empty. Build the data with ./velko content, or give the folder that "
         "holds it with -dataPath DIR\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::filesystem::path data = scratch.Path() / "Data";
        // The folder exists in both cases, so the difference lies in the file alone.
        std::filesystem::create_directories(data);
        if (c.writeMainData)
            std::ofstream(data / "mainData") << "";
        const ProcessResult result = RunPlayer(data, scratch.Path());
        EXPECT_EQ(result.exitCode, 1);
        std::string expected = std::string(c.message) + "   engine intialization failed\n";
        // The advice begins with the quote that closes the folder's name, so it must follow the
        // path directly.
        if (c.advice[0] != '\0')
            expected += "The game data in '" + data.string() + c.advice;
        // The expected lines must appear as one unbroken piece, but other output may come before
        // or after them.
        EXPECT_NE(result.output.find(expected), std::string::npos) << result.output;
    }
}

// --- Pause, quit and clean-up in the process ---

// Records the writes to storage; the tests store no values.
class CountingPrefs : public PlayerPrefsBackend
{
public:
    // A read finds nothing and a write reports failure, so Synchronize is the one call that leaves
    // a trace.
    bool GetValue(const std::string&, PlayerPrefsValue&) override { return false; }
    bool SetValue(const std::string&, const PlayerPrefsValue&) override { return false; }
    void RemoveValue(const std::string&) override {}
    // Looks at the audio before logging, so a change of its state since the last look comes ahead
    // of Prefs.Sync. SetUp installs this store before it sets s_Audio, so the pointer can still be
    // null here.
    bool Synchronize() override
    {
        if (s_Audio != nullptr)
            s_Audio->Look();
        s_Log.push_back("Prefs.Sync");
        return true;
    }
};

void RecordPlayerCleanupList()
{
    s_Log.push_back("List14");
}

void RecordEnterPlayModeList()
{
    s_Log.push_back("List16");
}

void RecordExitPlayModeList()
{
    s_Log.push_back("List17");
}

// Stand-ins for the settings managers in their slots, the audio area
// watched, a recording audio interface for the scene layer, a recording
// preference store and recording services.
class PlayerStateTest : public testing::Test
{
protected:
    // Copies the whole manager context first, so TearDown can put back every slot at once,
    // whichever ones a test fills. The log is cleared last, which drops what the set-up itself
    // caused.
    void SetUp() override
    {
        m_SavedContext = GetManagerContext();
        m_SavedPrefs = GetPlayerPrefsBackend();
        SetPlayerPrefsBackend(&m_Prefs);
        // The scene layer reaches the audio through its hook.
        SetIAudio(&m_SceneAudio);
        s_Audio = &m_Audio;
        m_Time.SetTimeSource(&FakeClock::Read, &m_Clock);
        m_Time.ResetTime(true);
        SetManagerPtrInContext(ManagerContext::kTimeManager, &m_Time);

        PlayerStartupServices& services = GetPlayerStartupServices();
        SetManagerPtrInContext(ManagerContext::kInputManager, &m_Input);
        services.ResetCursorState.Fill(
            []
            {
                // The probe notices a state change only when it looks. Looking before the entry is
                // written puts Audio.Pause or Audio.Quit ahead of ResetCursorState, where the
                // change happened.
                s_Audio->Look();
                s_Log.push_back("ResetCursorState");
            });
        GetGlobalCallbackLists().playerCleanup.Register(&RecordPlayerCleanupList);
        GetGlobalCallbackLists().enterPlayMode.Register(&RecordEnterPlayModeList);
        GetGlobalCallbackLists().exitPlayMode.Register(&RecordExitPlayModeList);
        s_Log.clear();
    }

    // The pause is undone first, while the context, the preference store and s_Audio are still
    // those of the test, since a resume uses all three.
    void TearDown() override
    {
        // Back to running, with the build settings still in place.
        SetPlayerPauseState(kPlayerRunning);
        // The lists belong to the process and not to the fixture, so the recorders have to be
        // taken out by hand.
        GetGlobalCallbackLists().playerCleanup.Unregister(&RecordPlayerCleanupList);
        GetGlobalCallbackLists().enterPlayMode.Unregister(&RecordEnterPlayModeList);
        GetGlobalCallbackLists().exitPlayMode.Unregister(&RecordExitPlayModeList);
        // Drops the pointers to the fixture's own managers before those members are destroyed.
        GetManagerContext() = m_SavedContext;
        SetPlayerPrefsBackend(m_SavedPrefs);
        s_Audio = nullptr;
    }

    // The player's clean-up stops the binary's engine for good: a test that
    // runs it whole runs in a child process of its own, so the tests after it
    // (in any order) still find the engine running.
    template <class Body> void InAChildProcess(Body body)
    {
        // The child starts the binary again and runs this one test from its beginning. Failed
        // checks in the body reach the parent only through the exit code, so they become code 1.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                body();
                std::exit(testing::Test::HasFailure() ? 1 : 0);
            },
            testing::ExitedWithCode(0), "");
    }

    // Any object marks a manager as loaded for these checks.
    void LoadSettingsManagers()
    {
        // A pause depends on the first slot and a quit on the second. One object serves both, as
        // its presence is what counts.
        SetManagerPtrInContext(ManagerContext::kBuildSettings, &m_SettingsStandIn);
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, &m_SettingsStandIn);
    }

    // The swap empties s_Log, so a later call returns only newer entries.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(s_Log);
        return log;
    }

    // A full copy, not a pointer: the tests change the live context in place.
    ManagerContext m_SavedContext;
    HookSnapshot m_SavedHooks;
    PlayerPrefsBackend* m_SavedPrefs = nullptr;
    CountingPrefs m_Prefs;
    // Source of the entries about level loads, such as Audio.PrepareLevelLoad; the probe below
    // reports on the real audio module.
    RecordingAudio m_SceneAudio{s_Log};
    // The false leaves the frame's steps unwatched, as no test here runs a frame, and so no voice
    // is kept.
    AudioProbe m_Audio{s_Log, false};
    FakeClock m_Clock;
    TimeManager m_Time{kMemBaseObject, kCreateObjectDefault};
    TimeManager m_SettingsStandIn{kMemBaseObject, kCreateObjectDefault};
    InputManager m_Input{kMemBaseObject, kCreateObjectDefault};
};

// Shortens the expected logs. One with several entries needs parentheses around it inside a gtest
// macro, because the preprocessor would split the braces at their commas.
typedef std::vector<std::string> Log;

TEST_F(PlayerStateTest, PauseNeedsTheBuildSettings)
{
    SetPlayerPause(true);
    EXPECT_FALSE(IsPlayerPaused());
    // The preferences are written all the same.
    EXPECT_EQ(TakeLog(), Log{"Prefs.Sync"});
}

TEST_F(PlayerStateTest, PauseAndResumeFlushThePreferencesAndPauseTheAudioOnce)
{
    LoadSettingsManagers();
    // The test makes a screen manager only if there is none, and then releases only its own.
    const bool ownScreen = GetScreenManagerPtr() == nullptr;
    if (ownScreen)
        InitScreenManager();
    GetScreenManager().SetAllowCursorLock(true);
    GetScreenManager().SetCursorInsideWindow(true);
    SetPlayerPause(true);
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_FALSE(GetScreenManager().GetAllowCursorLock()) << "a paused player may not lock the cursor";
    EXPECT_FALSE(GetScreenManager().GetCursorInsideWindow());
    if (ownScreen)
        ReleaseScreenManager();
    // The player is already paused, so this must add nothing: the log below holds a single
    // Audio.Pause.
    SetPlayerPauseState(kPlayerPaused);
    // 1 while paused changes nothing.
    SetPlayerPauseState(kPlayerPausing);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    SetPlayerPause(false);
    EXPECT_FALSE(IsPlayerPaused());
    // The first three entries come from the pause, the last two from the resume. A resume writes
    // the preferences again but does not reset the cursor.
    EXPECT_EQ(TakeLog(), (Log{"Audio.Pause", "ResetCursorState", "Prefs.Sync", "Audio.Resume", "Prefs.Sync"}));
}

TEST_F(PlayerStateTest, APauseChangeMakesTheNextFrameAdvanceByTheStartupStep)
{
    LoadSettingsManagers();
    // Three updates bring the clock past its first frames, so the step measured below is not
    // simply that of a start.
    m_Time.Update();
    m_Clock.now += 0.01;
    m_Time.Update();
    m_Clock.now += 0.01;
    m_Time.Update();
    SetPlayerPause(true);
    // Time spent in the pause. The next update must advance by 0.02 and not by these 100 seconds.
    m_Clock.now += 100.0;
    const double before = m_Time.GetCurTime();
    m_Time.Update();
    EXPECT_NEAR(m_Time.GetCurTime() - before, 0.02, 1e-9);
}

TEST_F(PlayerStateTest, AQuitAsksTheInputManagerThenStopsTheAreas)
{
    InAChildProcess(
        [&]
        {
            LoadSettingsManagers();
            if (GetScreenManagerPtr() == nullptr)
                InitScreenManager();
            GetScreenManager().SetAllowCursorLock(true);
            GetScreenManager().SetCursorInsideWindow(true);
            // The preferences are written before the engine goes.
            EXPECT_TRUE(PlayerCleanup(false));
            EXPECT_FALSE(GetScreenManager().GetAllowCursorLock());
            EXPECT_FALSE(GetScreenManager().GetCursorInsideWindow());
            EXPECT_TRUE(GetScreenManager().GetShowCursor());
            // The unforced quit raised the request, and with no object to clear it the request
            // still stands.
            EXPECT_TRUE(m_Input.IsQuitRequested());
            EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
            // The video textures stop before the audio quits, and the preferences are written
            // last, after the clean-up list.
            EXPECT_EQ(TakeLog(), (Log{"Audio.StopVideoTextures", "Audio.Quit", "ResetCursorState", "List14", "Prefs.Sync"}));
        });
}

TEST_F(PlayerStateTest, AWorldThatStartedPlayingStopsPlayingOnceBeforeTheCleanupList)
{
    InAChildProcess(
        [&]
        {
            LoadSettingsManagers();
            PlayerEnterPlayMode();
            // Takes the entry of the start, so the next log holds the quit alone.
            EXPECT_EQ(TakeLog(), Log{"List16"});
            EXPECT_TRUE(PlayerCleanup(true));
            // List17 comes once, after the audio has stopped and before List14.
            EXPECT_EQ(TakeLog(), (Log{"Audio.StopVideoTextures", "Audio.Quit", "ResetCursorState", "List17", "List14", "Prefs.Sync"}));
            // (The other quits never entered play mode: they log no list 17.)
        });
}

TEST_F(PlayerStateTest, WithoutAnAudioModulePauseLevelLoadAndQuitStillRun)
{
    InAChildProcess(
        [&]
        {
            // Cuts both ways to the audio: the hook that the scene layer uses and the module
            // itself.
            SetIAudio(nullptr);
            kAudioModule.cleanup();
            LoadSettingsManagers();
            SetPlayerPause(true);
            SetPlayerPause(false);
            // Finishing a load records the level in this shared state, so a copy is taken first
            // and written back.
            const LoadedLevelState saved = *GetLoadedLevelState();
            PlayerFinishLevelLoad(2, "level2", nullptr);
            *GetLoadedLevelState() = saved;
            EXPECT_TRUE(PlayerCleanup(true));
            // The pause gives the first two entries, the resume the third and the quit the last
            // three. The level load adds none, as its audio hook is empty and no recorder is
            // registered for it.
            EXPECT_EQ(TakeLog(), (Log{"ResetCursorState", "Prefs.Sync", "Prefs.Sync", "ResetCursorState", "List14", "Prefs.Sync"}));
            EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
        });
}

TEST_F(PlayerStateTest, AnObjectThatClearsTheRequestCancelsTheQuitUnlessItIsForced)
{
    LoadSettingsManagers();
    // Static so that the lambda can use it without a capture. It is set to 0 separately because
    // the initial value of a static is applied only once per process.
    static int heard;
    heard = 0;
    QuitCancellingComponent::s_OnQuit = []
    {
        ++heard;
        // Clearing the request while the quit is being announced is how an object cancels it.
        GetInputManagerPtr()->SetQuitRequested(false);
    };
    GameObject* listener = CreateGameObjectWithComponents("listener", "QuitCancellingComponent", nullptr);
    ASSERT_NE(listener, nullptr);

    // Cancelled: nothing stops and the player keeps running.
    EXPECT_FALSE(PlayerCleanup(false));
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(m_Input.IsQuitRequested());
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    // A cancelled quit leaves no trace: the audio goes on and not even the preferences are
    // written.
    EXPECT_TRUE(TakeLog().empty());

    // A forced quit goes ahead even though the object clears the request.
    EXPECT_TRUE(PlayerQuit(true));
    // The object is still told of a forced quit; only its answer is ignored.
    EXPECT_EQ(heard, 2);
    // PlayerQuit stops the audio and resets the cursor but runs neither the clean-up list nor the
    // preference write, which come with PlayerCleanup. The test can therefore stay in this
    // process.
    EXPECT_EQ(TakeLog(), (Log{"Audio.StopVideoTextures", "Audio.Quit", "ResetCursorState"}));
    DestroyGameObjectHierarchy(*listener);
    // The callback is static and would otherwise stay in place for later tests.
    QuitCancellingComponent::s_OnQuit = nullptr;
}

TEST_F(PlayerStateTest, WithoutPlayerSettingsAQuitGoesAheadAtOnce)
{
    EXPECT_TRUE(PlayerQuit(false));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PlayerStateTest, FocusIsSentOnlyWithBuildSettings)
{
    // Nothing to deliver to without game objects; the call must not fail
    // either way.
    SetPlayerFocus(true);
    LoadSettingsManagers();
    SetPlayerFocus(false);
    EXPECT_TRUE(TakeLog().empty());
}

// --- Levels ---

// Build settings listing three scenes: level 0 is the main data file, then
// "level0" and "level1".
class BuildSettingsInSlot
{
public:
    // The object gets its values and is awakened before it goes into the slot, so nobody finds it
    // there half set up.
    BuildSettingsInSlot() : m_Settings(static_cast<BuildSettings*>(Object::Produce(ClassID::BuildSettings)))
    {
        SettingsTests::FieldValueRead values;
        values.Set("scenes", std::vector<std::string>{"Assets/menu.scene", "Assets/level1.scene", "Assets/scene2.scene"});
        m_Settings->Transfer(values);
        m_Settings->AwakeAfterLoad(kAwakeLoadedFromFile);
        SetManagerPtrInContext(ManagerContext::kBuildSettings, m_Settings);
    }
    // The slot is emptied before the object is destroyed, so the context never points at a dead
    // one. It is left null; the fixture's TearDown restores the earlier context.
    ~BuildSettingsInSlot()
    {
        SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
        ObjectDestroyAndUnregister(m_Settings);
    }

private:
    BuildSettings* m_Settings;
};

// A bundle's scene, found before these, is tested with the scene layer
// (tests/Runtime/Simulation/SceneManager/LevelPathTests.cpp): it needs its file open.
TEST_F(PlayerStateTest, LevelsResolveByNameOrIndex)
{
    BuildSettingsInSlot buildSettings;

    // Level files exist for 0 and 1 only.
    ScratchFolder data;
    std::ofstream(data.Path() / "mainData") << "";
    std::ofstream(data.Path() / "level0") << "";
    // The level files are looked up by relative name, so the scratch folder has to be the current
    // one during the calls.
    const std::string previous = GetFileSystem().SetCurrentDirectory(data.Path().c_str());

    struct Case
    {
        const char* name;
        int index;
        bool ok;
        const char* scenePath;
        const char* sharedAssets;
        int outIndex;
    };
    // Files lag one behind the index: scene 1, named level1, lives in the file level0 with
    // sharedassets1.assets. Index 2 is listed, but its file level1 does not exist; index 7 is
    // beyond the list. Both fail in the same way as an unknown name.
    const Case cases[] = {
        {"", 0, true, "mainData", "sharedassets0.assets", 0},
        {"level1", -1, true, "level0", "sharedassets1.assets", 1},
        {"nowhere", -1, false, "", "", -1},
        {"", 2, false, "", "", -1},
        {"", 7, false, "", "", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.index);
        ReportCapture capture;
        // Filled with wrong values, so a failed call must be seen to overwrite them with empty
        // strings and -1.
        std::string scenePath = "stale", sharedAssets = "stale";
        int outIndex = 99;
        EXPECT_EQ(ResolveLevelPath(c.name, c.index, scenePath, sharedAssets, outIndex), c.ok);
        EXPECT_EQ(scenePath, c.scenePath);
        EXPECT_EQ(sharedAssets, c.sharedAssets);
        EXPECT_EQ(outIndex, c.outIndex);
        const std::vector<ReportCapture::Report> reports = capture.TakeReports();
        if (c.ok)
        {
            EXPECT_TRUE(reports.empty());
            continue;
        }
        // ASSERT leaves the test on failure, which protects the access to reports[0] below.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].message, "Level '" + std::string(c.name) + "' (" + std::to_string(c.index) +
                                          ") couldn't be loaded because it has not been added to the build settings.\n"
                                          "To add a level to the build settings use the menu File->Build Settings...");
        EXPECT_EQ(reports[0].mode & 1, 1);
    }
    EXPECT_TRUE(GetLoadedLevelState()->pendingBundleSceneName.empty());
    GetFileSystem().SetCurrentDirectory(previous.c_str());
}

void RecordLevelLoaded()
{
    s_Log.push_back("List0");
}

TEST_F(PlayerStateTest, FinishingALevelLoadKeepsMarkedObjectsAndRecordsTheLevel)
{
    LoadedLevelState& state = *GetLoadedLevelState();
    // A copy of the process-wide state. state is a reference, so the assignment at the end writes
    // the copy back.
    const LoadedLevelState saved = state;
    state = LoadedLevelState();
    BuildSettingsInSlot buildSettings;
    GetGlobalCallbackLists().levelLoadFinished.Register(&RecordLevelLoaded);

    // The old scene goes, the kept object and what it references stay.
    Object* kept = Object::Produce(ClassID::GameObject);
    Object* destroyed = Object::Produce(ClassID::GameObject);
    Object* sceneObject = Object::Produce(ClassID::GameObject);
    ASSERT_NE(kept, nullptr);
    // The IDs are taken before the load, because an object that is gone can be looked up by ID but
    // no longer asked for it.
    const int32_t keptID = kept->GetInstanceID();
    const int32_t sceneObjectID = sceneObject->GetInstanceID();
    // Marked and then destroyed before the load, so its entry must not survive in keptObjects. The
    // null mark below must add nothing either.
    MarkDontDestroyOnLoad(destroyed);
    MarkDontDestroyOnLoad(kept);
    MarkDontDestroyOnLoad(nullptr);
    ObjectDestroyAndUnregister(destroyed);

    ReportCapture capture;
    PlayerFinishLevelLoad(1, "level1", nullptr);
    EXPECT_TRUE(capture.TakeReports().empty());
    // The scene layer's audio is prepared before the finished list runs, and its video textures
    // are paused after it.
    EXPECT_EQ(TakeLog(), (Log{"Audio.PrepareLevelLoad", "List0", "Audio.PauseVideoTextures"}));
    ASSERT_EQ(Object::IDToPointer(keptID), kept);
    EXPECT_EQ(Object::IDToPointer(sceneObjectID), nullptr);
    // Surviving the load must not leave the object persistent.
    EXPECT_FALSE(kept->IsPersistent());
    EXPECT_EQ(state.keptObjects, std::vector<int32_t>{keptID});
    EXPECT_EQ(state.loadedLevelIndex, 1);
    EXPECT_FALSE(state.loadedFromBundle);
    EXPECT_EQ(GetLoadedLevelName(), "level1");
    // The time manager starts the level at time 0.
    m_Clock.now += 1.0;
    // The first update after the load: the second that passed on the clock must not count towards
    // the level's time.
    m_Time.Update();
    EXPECT_FLOAT_EQ(m_Time.GetTimeSinceLevelLoad(), 0.0f);

    // A bundle scene takes the name its resolve left.
    state.pendingBundleSceneName = "bundled";
    // The index is -1 for a scene outside the build settings. The pending name is used up by the
    // load, so it cannot mark a later one as a bundle scene.
    PlayerFinishLevelLoad(-1, "bundled", nullptr);
    EXPECT_TRUE(state.loadedFromBundle);
    EXPECT_EQ(GetLoadedLevelName(), "bundled");
    EXPECT_TRUE(state.pendingBundleSceneName.empty());

    GetGlobalCallbackLists().levelLoadFinished.Unregister(&RecordLevelLoaded);
    // It survived the load by design, so the test has to destroy it.
    ObjectDestroyAndUnregister(kept);
    state = saved;
}

TEST(ScreenOrientationTest, DefaultOrientationSettingMapsToOrientations)
{
    // Not a plain shift by one: setting 2 gives 4 and setting 3 gives 3.
    const int expected[] = {1, 2, 4, 3, 5};
    for (int setting = 0; setting < 5; ++setting)
        EXPECT_EQ(ScreenOrientationFromSetting(setting), expected[setting]);
}

// Settings 0 to 3 request their orientation; others leave the request alone.
TEST(ScreenOrientationTest, OnlyTheFourFixedSettingsRequestAnOrientation)
{
    ScreenManagerIPhone& screen = GetScreenManager();
    // The qualified name calls the base class's version directly, even if the derived class has
    // one of its own.
    const int before = screen.ScreenManager::GetRequestedOrientation();
    const std::pair<int, int> cases[] = {{0, kPortrait}, {1, kPortraitUpsideDown}, {2, kLandscapeRight}, {3, kLandscapeLeft}};
    for (const auto& [setting, orientation] : cases)
    {
        RequestOrientationFromPlayerSettings(setting);
        EXPECT_EQ(screen.ScreenManager::GetRequestedOrientation(), orientation) << setting;
    }
    // The loop above ended with setting 3, so the request must still be kLandscapeLeft after each
    // of these.
    for (int setting : {4, 5, -1})
    {
        RequestOrientationFromPlayerSettings(setting);
        EXPECT_EQ(screen.ScreenManager::GetRequestedOrientation(), kLandscapeLeft) << setting;
    }
    // The screen manager is shared by the process, so the earlier request is put back.
    screen.RequestOrientation(before);
}
} // namespace

} // namespace PlayerStartupTestsFile

// The whole engine: the content builder writes the game's data from
// content/, and the player boots it as a separate process.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <png.h>

#include "Platform/Metal/MetalShadingCheck.h"
#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Rendering/Renderers/LODGroup.h"
#include "Runtime/Rendering/Renderers/LODGroupSet.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Textures/Texture.h"
#include "tests/Platform/HttpKit/LoopbackHttpServer.h"
#include "tests/Support/ActualFrames.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/FakeStreamTransfer.h"
#include "tests/Support/GameContent.h"
#include "tests/tools/content/ContentMetalSources.h"

namespace
{
const char* const kStartedLine = "worldBoot: the world started";
// Touches and typing through the sprite UI's demonstration scene, in
// game-view points from the top left of its 160 x 104 view.
const char* const kSpriteUIDemoInput = "4 touch began 1 48 52\n5 touch ended 1\n"
                                       "7 touch began 1 104 12\n8 touch ended 1\n"
                                       "10 touch began 1 104 48\n11 touch ended 1\n"
                                       "13 touch began 1 40 88\n14 touch ended 1\n15 text EXO VEX\n"
                                       "17 touch began 1 120 76\n18 touch moved 1 120 68\n19 touch moved 1 120 60\n20 touch ended 1\n"
                                       "24 touch began 1 104 12\n25 touch ended 1\n"
                                       "27 touch began 1 28 28\n";

class PlayerBootTest : public testing::Test
{
protected:
    // One build of the content for every test; each test gets its own copy.
    static void SetUpTestSuite()
    {
        s_Built = new ScratchFolder();
        s_BuildResult = RunCommand(ContentBuildCommand(VELKO_CONTENT_FOLDER, DataOf(*s_Built).string()));
    }
    static void TearDownTestSuite()
    {
        delete s_Built;
        s_Built = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(0, s_BuildResult.exitCode) << s_BuildResult.output;
        std::filesystem::copy(DataOf(*s_Built), Data(), std::filesystem::copy_options::recursive);
    }

    static std::filesystem::path DataOf(const ScratchFolder& folder) { return folder.Path() / "Data"; }
    std::filesystem::path Data() const { return DataOf(m_Scratch); }

    ProcessResult RunPlayer(const std::string& arguments) { return RunPlayerUnder("", "-batchmode " + arguments); }

    // The player started by `launcher` (empty for none), without -batchmode
    // unless the arguments say it.
    ProcessResult RunPlayerUnder(const std::string& launcher, const std::string& arguments)
    {
        return RunCommand(ScratchHomeEnvironment(m_Scratch.Path()) + launcher + " '" VELKO_PLAYER_PATH "' -dataPath '" + Data().string() +
                          "' " + arguments);
    }

    // An error or warning in the player's output, leaving out the graphics
    // device's extension list (names such as "mirror_clamp" and "no_error").
    static bool ReportsError(const std::string& text)
    {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.find("GL_") == std::string::npos && line.find("rror") != std::string::npos)
                return true;
        }
        return false;
    }

    // The whole frame against the reference looked at when the scene was
    // made: at most 8 apart in a channel but on 16 pixels. VELKO_WRITE_GOLDEN
    // writes the reference instead.
    static void ExpectMatchesReference(const std::filesystem::path& shot, const std::vector<uint8_t>& pixels, int width, int height,
                                       const std::string& name)
    {
        const std::filesystem::path golden =
            std::filesystem::path(VELKO_CONTENT_FOLDER).parent_path() / ("tests/tools/content/golden/" + name + ".png");
        if (std::getenv("VELKO_WRITE_GOLDEN") != nullptr)
            std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
        int goldenWidth = 0, goldenHeight = 0;
        const std::vector<uint8_t> reference = ReadShot(golden, goldenWidth, goldenHeight);
        ASSERT_EQ(goldenWidth, width) << golden;
        ASSERT_EQ(goldenHeight, height) << golden;
        int off = 0;
        for (size_t i = 0; i < pixels.size(); i += 3)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(int(pixels[i + c]) - int(reference[i + c])) > 8)
                {
                    ++off;
                    break;
                }
        if (off <= 16)
            return;
        // The shot leaves with the run's scratch folder: the frame is kept
        // in the test run's temporary folder.
        const std::filesystem::path actual = ActualFramePath(name);
        std::error_code error;
        std::filesystem::copy_file(shot, actual, std::filesystem::copy_options::overwrite_existing, error);
        ADD_FAILURE() << off << " pixels off the reference " << golden << ", more than 16; the frame is "
                      << (error ? "not written to " : "") << actual.string();
    }

    // A screenshot's pixels as RGB rows from the bottom (x, y as the screen
    // counts them); empty when it cannot be read.
    static std::vector<uint8_t> ReadShot(const std::filesystem::path& path, int& width, int& height)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            return {};
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        width = int(image.width);
        height = int(image.height);
        if (!png_image_finish_read(&image, nullptr, pixels.data(), -int(image.width) * 3, nullptr))
            return {};
        return pixels;
    }

    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    static ScratchFolder* s_Built;
    static ProcessResult s_BuildResult;
    ScratchFolder m_Scratch;
};

ScratchFolder* PlayerBootTest::s_Built = nullptr;
ProcessResult PlayerBootTest::s_BuildResult;
} // namespace

TEST_F(PlayerBootTest, TheBuilderWritesTheFilesThePlayerOpens)
{
    EXPECT_NE(std::string::npos, s_BuildResult.output.find("velko_content: ")) << s_BuildResult.output;
    EXPECT_EQ(std::string::npos, s_BuildResult.output.find("rror")) << s_BuildResult.output;
    for (const char* name : {"mainData", "sharedassets0.assets", "velko default resources", "Resources/velko_builtin_extra"})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::is_regular_file(Data() / name));
    }
}

// The game writes its own quality levels: the engine's six, but for
// "Beautiful" and "Fantastic", which keep each texture's own anisotropy
// instead of forcing it and draw without multisampling; "Fantastic" stays the
// level in force. Loaded from the
// built data as the player loads them, and applied.
TEST_F(PlayerBootTest, TheGamesQualityLevelsLoadAsTheContentWritesThem)
{
    PathNamePersistentManager& manager = *GetPersistentManager();
    const std::string mainData = (Data() / "mainData").string();
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> classIDs;
    manager.GetAllFileIDsAndClassIDs(mainData, pathIDs, classIDs);
    const auto found = std::find(classIDs.begin(), classIDs.end(), int32_t(ClassID::QualitySettings));
    ASSERT_NE(found, classIDs.end()) << "mainData holds the quality settings";
    const int64_t pathID = pathIDs[size_t(found - classIDs.begin())];

    // Loading applies the level in force: what the engine's services hold is
    // put back after.
    const int anisoMode = Texture::GetAnisotropicFilteringMode();
    const int textureLimit = Texture::GetMasterTextureLimit();
    const float lodBias = GetLODGroupManager().m_LODBias;
    const int maximumLOD = GetLODGroupManager().m_MaximumLODLevel;
    Texture::SetAnisotropicFilteringMode(2, true);
    QualitySettings* quality = PPtr<QualitySettings>::FromInstanceID(manager.GetInstanceIDFromPathAndFileID(mainData, pathID)).Get();
    const int appliedMode = Texture::GetAnisotropicFilteringMode();
    Texture::SetAnisotropicFilteringMode(anisoMode, true);
    Texture::SetMasterTextureLimit(textureLimit, false);
    GetLODGroupManager().m_LODBias = lodBias;
    GetLODGroupManager().m_MaximumLODLevel = maximumLOD;
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(appliedMode, 1) << "the level in force keeps each texture's own anisotropy";

    std::vector<QualitySetting> expected = QualitySettings::GetDefaultLevels();
    expected[QualitySettings::kBeautiful].anisotropicTextures = 1;
    expected[QualitySettings::kFantastic].anisotropicTextures = 1;
    expected[QualitySettings::kBeautiful].antiAliasing = 0;
    expected[QualitySettings::kFantastic].antiAliasing = 0;
    EXPECT_EQ(quality->GetCurrentIndex(), int(QualitySettings::kFantastic));
    ASSERT_EQ(quality->GetLevels().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        QualitySetting loaded = quality->GetLevels()[i];
        EXPECT_EQ(loaded.anisotropicTextures, expected[i].anisotropicTextures);
        EXPECT_EQ(loaded.antiAliasing, expected[i].antiAliasing);
        // Every other field as the engine's own level has it.
        TestTransfer::FakeStreamWrite loadedBytes, expectedBytes;
        loaded.Transfer(loadedBytes);
        expected[i].Transfer(expectedBytes);
        EXPECT_EQ(loadedBytes.m_Bytes, expectedBytes.m_Bytes);
    }

    DeleteObjectUnderLock(quality);
    manager.UnloadStream(mainData, true);
}

// A scene added as content/README.md walks through it, in the middle of the
// build list and with no number written: the builder numbers it and every
// scene after it, and the player opens it and a later scene by name.
TEST_F(PlayerBootTest, ASceneAddedInTheMiddleOfTheBuildListOpensByNameAndTheLaterScenesStillLoad)
{
    const std::filesystem::path content = m_Scratch.Path() / "content";
    std::filesystem::copy(VELKO_CONTENT_FOLDER, content, std::filesystem::copy_options::recursive);
    const std::filesystem::path managers = content / "managers.content";
    std::string text;
    {
        std::ifstream in(managers);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string after = "\"Assets/Scenes/mainLevel.scene\",";
    const size_t at = text.find(after);
    ASSERT_NE(std::string::npos, at);
    text.insert(at + after.size(), " \"Assets/Scenes/meadowDemo.scene\",");
    std::ofstream(managers) << text;
    std::ofstream(content / "scenes/meadowDemo.content") << R"(
file sharedassets "meadowDemo"
object PreloadData at 1 { m_Assets = [] }

file scene "meadowDemo"
gameobject "Main Camera" {
    m_Tag = "MainCamera"
    component Transform { m_LocalPosition = [0, 0, -10] }
    component Camera { m_ClearFlags = 2 m_BackGroundColor = #6b9ec7 }
}
gameobject "Demo" {
    component Transform {}
    component TrellisBehaviour { m_Script = @computeDemoScript }
}
)";
    std::filesystem::remove_all(Data());
    const ProcessResult built = RunCommand(ContentBuildCommand(content.string(), Data().string()));
    ASSERT_EQ(0, built.exitCode) << built.output;
    // One level file more than the game's own build: the last scene's.
    EXPECT_TRUE(std::filesystem::is_regular_file(Data() / "level43"));
    EXPECT_FALSE(std::filesystem::is_regular_file(DataOf(*s_Built) / "level43"));

    const struct
    {
        const char* scene;
        const char* line;
    } runs[] = {
        {"meadowDemo", "computeDemo: the kernels field is null"},
        {"computeDemo", "computeDemo: the kernels' asset found, 1 kernel, its program made"},
    };
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.scene);
        const ProcessResult result =
            RunPlayerUnder("", std::string("-headless -rasterize-screenshot-only -frames 3 -screen-size 160x90 -scene ") + run.scene);
        EXPECT_EQ(0, result.exitCode) << result.output;
        EXPECT_NE(std::string::npos, result.output.find(run.line)) << result.output;
    }
}

// The scene's script starts once and sees every frame the player ran.
TEST_F(PlayerBootTest, ThePlayerBootsTheContentRunsTheFramesAskedAndExitsWithZero)
{
    const ProcessResult result = RunPlayer("-frames 12");
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_EQ(1u, Count(result.output, kStartedLine)) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("worldBoot: 12 frames ran")) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("creating from code")) << result.output;
    EXPECT_FALSE(ReportsError(result.output)) << result.output;
    EXPECT_LT(result.output.find(kStartedLine), result.output.find("12 frames ran"));
}

// The title, the play scene and a walk from the title into the play scene on
// the Metal device over the recording stand-in: every call is checked as the
// platform would, and none fails (the walk's new glyphs and its scene's
// textures are written while the frames before still sample them); the game's
// shaders carry Metal programs written from their GLSL, so the Metal device
// draws the passes the OpenGL ES device draws, as many. Each run starts from a
// home of its own: the game keeps its slot's state (the time of day among it)
// in the preferences, so a run after another starts a later world. The runs
// share one caches folder, where the checked program texts are kept.
TEST_F(PlayerBootTest, TheTitleAndThePlaySceneRunOnTheMetalStandInWithoutValidationErrorsAndDrawAsMuchAsOnGLES)
{
    const std::filesystem::path walk = m_Scratch.Path() / "walk.input";
    std::ofstream(walk) << "30 key down space\n32 key up space\n90 key down right\n";
    const struct
    {
        std::string arguments;
        int frames;
        const char* line; // a line the run prints (empty: none asked)
    } runs[] = {
        {"", 420, ""},
        {"-scene mainLevel ", 420, ""},
        {"-input-script '" + walk.string() + "' ", 600, "menuManager: a new game in slot 1"},
    };
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.arguments);
        const std::string frames =
            "-headless -fixed-fps 60 -frames " + std::to_string(run.frames) + " -rasterize-screenshot-only -random-seed 3 " + run.arguments;
        // The content's programs, checked in one compiler run into the
        // runs' caches folder: the players find every answer there.
        if (&run == &runs[0])
        {
            std::vector<std::string> sources;
            for (const auto& shader : ContentShaderTexts())
                for (const std::string& source : MetalProgramSources(AddMetalProgramsToShaderText(shader.second, nullptr)))
                    sources.push_back(source);
            MetalStandin::SetShadingCheckCacheFolder((s_Built->Path() / "cache/velko/shading-check").string());
            MetalStandin::CheckShadingSources(sources);
            MetalStandin::SetShadingCheckCacheFolder("");
        }
        const auto runIn = [this](const std::string& arguments)
        {
            ScratchFolder home;
            return RunCommand(ScratchHomeEnvironment(home.Path()) + "XDG_CACHE_HOME='" + (s_Built->Path() / "cache").string() + "' '" VELKO_PLAYER_PATH
                              "' -dataPath '" + Data().string() + "' " + arguments);
        };
        const ProcessResult metal = runIn(frames + "-renderer metal-standin");
        EXPECT_EQ(0, metal.exitCode) << metal.output;
        EXPECT_NE(std::string::npos, metal.output.find("Metal stand-in: 0 validation errors in " + std::to_string(run.frames) + " frames"))
            << metal.output;
        EXPECT_EQ(std::string::npos, metal.output.find("Metal validation error")) << metal.output;
        EXPECT_NE(std::string::npos, metal.output.find(run.line)) << metal.output;
        EXPECT_EQ(std::string::npos, metal.output.find("Compilation failed")) << metal.output;
        EXPECT_EQ(std::string::npos, metal.output.find("Metal: Error creating pipeline state")) << metal.output;
        const ProcessResult gles = runIn(frames + "-renderer gles");
        EXPECT_EQ(0, gles.exitCode) << gles.output;
        const std::string metalKey = " draws encoded, ", glesKey = "OpenGL ES device: ";
        const size_t metalAt = metal.output.find(metalKey), glesAt = gles.output.find(glesKey);
        ASSERT_NE(std::string::npos, metalAt) << metal.output;
        ASSERT_NE(std::string::npos, glesAt) << gles.output;
        const long long metalDraws = std::atoll(metal.output.c_str() + metalAt + metalKey.size());
        const long long glesDraws = std::atoll(gles.output.c_str() + glesAt + glesKey.size());
        EXPECT_GT(glesDraws, 0);
        EXPECT_EQ(glesDraws, metalDraws);
    }
}

// A repeatable run: frames as fast as they go, input from a script.
TEST_F(PlayerBootTest, AHeadlessRunDrivenByAnInputScriptRunsItsFramesAndPrintsTheSummary)
{
    const std::filesystem::path script = m_Scratch.Path() / "run.input";
    std::ofstream(script) << "# keys, a touch and typed text across the run\n"
                             "0 key down space\n"
                             "2 touch began 1 100 200\n"
                             "3 touch moved 1 120 210\n"
                             "4 touch ended 1\n"
                             "5 key up space\n"
                             "6 text deer\n";
    const ProcessResult result = RunPlayerUnder("", "-headless -fixed-fps 60 -frames 10 -input-script '" + script.string() + "'");
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_EQ(1u, Count(result.output, kStartedLine)) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("worldBoot: 10 frames ran")) << result.output;
    // The two start frames are not the display link's.
    EXPECT_NE(std::string::npos, result.output.find("headless run: 8 frames, average ")) << result.output;
    EXPECT_FALSE(ReportsError(result.output)) << result.output;
}

// The window path: an SDL2 window on a virtual X display the test starts.
TEST_F(PlayerBootTest, UnderAnXServerThePlayerRunsInAWindowAndExitsWithZero)
{
    if (RunCommand("command -v xvfb-run").exitCode != 0)
        GTEST_SKIP() << "xvfb-run is not installed (./velko setup installs it)";
    const ProcessResult result = RunPlayerUnder("xvfb-run -a", "-frames 30");
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_EQ(1u, Count(result.output, kStartedLine)) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("worldBoot: 30 frames ran")) << result.output;
    // A window, not the fallback.
    EXPECT_EQ(std::string::npos, result.output.find("running without a window")) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("headless run:")) << result.output;
    // The device draws into the window itself.
    EXPECT_NE(std::string::npos, result.output.find("OPENGL LOG: Creating OpenGL ES 3")) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("No OpenGL ES surface")) << result.output;
    EXPECT_FALSE(ReportsError(result.output)) << result.output;
    // Without a sound device (as here, with no sound cards) one line says so,
    // never the sound libraries' own errors.
    EXPECT_EQ(std::string::npos, result.output.find("ALSA lib")) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("couldn't open play stream")) << result.output;
    if (!std::filesystem::exists("/dev/snd"))
    {
        EXPECT_NE(std::string::npos,
                  result.output.find("No sound device could be opened: the sound is off (-audio-out FILE writes it to a WAV file)"))
            << result.output;
    }
}

TEST_F(PlayerBootTest, WithoutMainDataThePlayerPrintsTheStartUpMessagesAndExitsWithOne)
{
    std::filesystem::remove(Data() / "mainData");
    const ProcessResult result = RunPlayer("-frames 3");
    EXPECT_EQ(1, result.exitCode) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("No mainData file was found, quitting player!\n   engine intialization failed\n"))
        << result.output;
    // A new user learns where the player looked and how to fill it.
    EXPECT_NE(std::string::npos,
              result.output.find("No game data in '" + Data().string() +
                                 "' (it has no file mainData): build it with ./velko content, or give the folder that holds it "
                                 "with -dataPath DIR"))
        << result.output;
    EXPECT_EQ(std::string::npos, result.output.find(kStartedLine)) << result.output;
}

// What a new user meets first: each run started from the scratch folder, its
// exit code, the lines it must print and the lines it must not.
TEST_F(PlayerBootTest, ANewUsersFirstRunsSayWhatIsWrongAndHowToMendIt)
{
    struct Case
    {
        const char* name;
        std::string arguments;
        int exitCode;
        std::vector<std::string> printed;
        std::vector<std::string> notPrinted;
    };
    const std::string none = (m_Scratch.Path() / "none").string();
    const Case cases[] = {
        // The start-up makes the data folder the current one before it reads
        // it: a relative folder is taken from where the player started.
        {"a relative data folder", "-dataPath Data -frames 3", 0, {kStartedLine}, {"Could.....", "intialization"}},
        {"a missing data folder",
         "-dataPath none -frames 3",
         1,
         {"No game data in '" + none +
              "' (it has no file mainData): build it with ./velko content, or give the folder that holds it "
              "with -dataPath DIR",
          "No mainData file was found, quitting player!\n"},
         {kStartedLine}},
        {"a scene the build lacks",
         "-dataPath Data -frames 3 -scene mainMenus",
         1,
         {"-scene mainMenus: the build has no scene of that name; its scenes are: boot, mainMenu, mainLevel, "},
         {"File->Build Settings", "menuManager: the title menu is open"}},
        // Names are the build's, whatever their case.
        {"a scene of the build", "-dataPath Data -frames 3 -scene MAINMENU", 0, {"menuManager: the title menu is open"}, {"-scene"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ProcessResult result = RunCommand("cd '" + m_Scratch.Path().string() + "' && " + ScratchHomeEnvironment(m_Scratch.Path()) +
                                                "'" VELKO_PLAYER_PATH "' -batchmode " + c.arguments);
        EXPECT_EQ(c.exitCode, result.exitCode) << result.output;
        for (const std::string& line : c.printed)
            EXPECT_NE(std::string::npos, result.output.find(line)) << line << "\n" << result.output;
        for (const std::string& line : c.notPrinted)
            EXPECT_EQ(std::string::npos, result.output.find(line)) << line << "\n" << result.output;
    }
}

// Data that is there and cannot be read, a kind of damage each on a copy of
// the built data: the run ends with code 1 and a message that names the
// data folder, the file and what is wrong with it, before the world goes on
// without it (a later scene: at once, with no title).
TEST_F(PlayerBootTest, DamagedDataEndsTheRunWithCodeOneNamingTheFileAndWhatIsWrong)
{
    struct Case
    {
        const char* name;
        const char* file;
        // The bytes the file keeps: 0 empties it, -1 keeps half.
        int kept;
        const char* arguments;
        std::string printed;
    };
    const std::string folder = (m_Scratch.Path() / "a folder").string();
    std::filesystem::create_directories(folder);
    const Case cases[] = {
        {"an emptied first scene", "mainData", 0, "", "its file mainData is empty"},
        {"emptied shared assets of the first scene", "sharedassets0.assets", 0, "", "its file sharedassets0.assets is empty"},
        {"an emptied title scene", "level0", 0, "", "its file level0 is empty"},
        {"a title scene cut short", "level0", -1, "", "its file level0 is cut short: its header counts more bytes than the file has"},
        {"an emptied scene opened by -scene", "level1", 0, "-scene mainLevel", "its file level1 is empty"},
        {"an input script that is a folder", nullptr, 0, "", "the input script '" + folder + "' is a folder, not a file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path data = m_Scratch.Path() / c.name;
        std::filesystem::copy(Data(), data, std::filesystem::copy_options::recursive);
        std::string arguments = c.arguments;
        std::string printed = c.printed;
        if (c.file != nullptr)
        {
            const std::filesystem::path file = data / c.file;
            const uintmax_t kept = c.kept < 0 ? std::filesystem::file_size(file) / 2 : uintmax_t(c.kept);
            std::filesystem::resize_file(file, kept);
            printed = "The game data in '" + data.string() + "' cannot be read: " + printed +
                      ". Build the data with ./velko content, or give the folder that holds it with -dataPath DIR\n";
        }
        else
            arguments += " -input-script '" + folder + "'";
        const ProcessResult result = RunCommand(ScratchHomeEnvironment(m_Scratch.Path()) + "'" VELKO_PLAYER_PATH "' -dataPath '" +
                                                data.string() + "' -batchmode -frames 60 " + arguments);
        EXPECT_EQ(1, result.exitCode) << result.output;
        EXPECT_NE(std::string::npos, result.output.find(printed)) << printed << "\n" << result.output;
        for (const char* line : {"menuManager: the title menu is open", "Recursive Serialization", "The referenced script", "holds no"})
            EXPECT_EQ(std::string::npos, result.output.find(line)) << line << "\n" << result.output;
        std::filesystem::remove_all(data);
    }
}

TEST_F(PlayerBootTest, AFrameCountThatIsNoPositiveNumberIsRefused)
{
    struct Case
    {
        const char* arguments;
        const char* message;
    };
    // A negative number is a value; a word that begins with "-" reads as the
    // next switch: no value was given.
    const Case cases[] = {{"-frames 0", "-frames wants a positive number of frames, not '0'"},
                          {"-frames ten", "-frames wants a positive number of frames, not 'ten'"},
                          {"-frames 5x", "-frames wants a positive number of frames, not '5x'"},
                          {"-frames -4", "-frames wants a positive number of frames, not '-4'"},
                          {"-frames -batchmode", "-frames wants a value (N)"},
                          {"-frames", "-frames wants a value (N)"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const ProcessResult result = RunPlayer(c.arguments);
        EXPECT_EQ(1, result.exitCode) << result.output;
        EXPECT_NE(std::string::npos, result.output.find(c.message)) << result.output;
        EXPECT_EQ(std::string::npos, result.output.find(kStartedLine)) << result.output;
    }
}

// Every hook of the program, the library whose module fills it in the
// player (or nothing yet) and the libraries that call it, by the names of
// CONTRIBUTING.md's layer table. The empty ones are the places of areas not
// built yet, and the player's start-up names them; an area that is built
// fills its hook, or moves its work into a direct call, and its row changes
// here. A hook's uses are the names whose use in a library's sources is a
// use of the hook: its variable, its accessors ("Record.member": a source
// naming the record and the member); none given, its own name.
const char* const kNotBuiltYet = nullptr;
struct HookRow
{
    const char* name;
    const char* filledBy;
    std::vector<std::string> callers;
    std::vector<std::string> uses = {};
};
const HookRow kHookTable[] = {
    {"AnimatorSkinningHooks.resolveNodes", "velko_animation", {"velko_skinnedmesh"}},
    {"AnimatorSkinningHooks.skinBones", "velko_animation", {"velko_skinnedmesh"}},
    {"AnimatorSkinningHooks.skinMatrixFence", "velko_animation", {"velko_skinnedmesh"}},
    {"AudioFilterScriptHooks.destroy", "velko_audio", {"velko_scripting"}},
    {"AudioFilterScriptHooks.disable", "velko_audio", {"velko_scripting"}},
    {"AudioFilterScriptHooks.enable", "velko_audio", {"velko_scripting"}},
    {"BackBufferViewportSource", "velko_camera", {"velko_textures"}, {"s_BackBufferViewportSource", "SetBackBufferViewportSource"}},
    {"BindProducedScriptBehaviour", "velko_scripting", {"velko_assetloading"}, {"g_BindProducedScriptBehaviour"}},
    {"BuiltinTextureSource", "velko_textures", {"velko_shaders"}, {"s_BuiltinTextureSource", "SetBuiltinTextureSource"}},
    {"CameraContentOrientation", "velko_shell", {"velko_platform_media"}, {"g_CameraContentOrientation"}},
    {"CameraDebugViewDraw", "velko_gi", {"velko_camera"}, {"g_CameraDebugViewDraw"}},
    {"CameraExplicitRenderPrepare", "velko_canvas", {"velko_renderloop"}, {"g_CameraExplicitRenderPrepare"}},
    {"CameraScriptEventHook", "velko_scripting_api", {"velko_camera"}, {"s_CameraScriptEventHook", "SetCameraScriptEventHook"}},
    {"CapturePermission", "velko_shell", {"velko_platform_media"}, {"g_CapturePermission"}},
    {"CloneProceduralMaterial", "velko_textures", {"velko_shaders"}, {"g_CloneProceduralMaterial"}},
    {"CloudDownloadScriptCall", "velko_scripting", {"velko_player_runtime"}, {"g_CloudDownloadScriptCall"}},
    {"CoroutineDownloadCalls", "velko_scripting_api", {"velko_scripting"}, {"s_DownloadCalls", "SetCoroutineDownloadCalls"}},
    {"CoroutineOperationCalls", "velko_scripting_api", {"velko_scripting"}, {"s_OperationCalls", "SetCoroutineOperationCalls"}},
    {"DefaultTextureSource", "velko_textures", {"velko_shaders"}, {"s_DefaultTextureSource", "SetDefaultTextureSource"}},
    {"DeliverPendingAppEvents", "velko_shell", {"velko_playerloop"}},
    {"DeviceServices", "velko_shell", {"velko_scripting", "velko_scripting_api"}, {"s_Services", "SetDeviceServices"}},
    {"DeviceWindowSize", "velko_camera", {"velko_gfxdevice"}, {"s_DeviceWindowSize", "SetDeviceWindowSizeHandler"}},
    {"DisplayServices",
     "velko_shell",
     {"velko_input", "velko_camera", "velko_scripting_api"},
     {"s_DisplayServices", "SetDisplayServices", "GetDisplayServices"}},
    {"DontDestroyOnLoadFunction", "velko_scripting_api", {"velko_scripting"}, {"s_DontDestroyOnLoad", "SetDontDestroyOnLoadFunction"}},
    {"DrawObjectsMetaPass", "velko_gi", {"velko_camera"}, {"g_DrawObjectsMetaPass"}},
    {"FlareRaycast", "velko_physics", {"velko_camera"}, {"g_FlareRaycast"}},
    {"FontTextureRebuiltCallback",
     "velko_scripting_api",
     {"velko_text"},
     {"gTextureRebuiltCallback", "SetFontTextureRebuiltCallback"}},
    {"FrameRateChanged", "velko_shell", {"velko_player_runtime"}},
    {"GUIScriptCallbacks",
     "velko_scripting_api",
     {"velko_imgui"},
     {"s_GUIScriptCallbacks", "SetGUIScriptCallbacks", "GetGUIScriptCallbacks"}},
    {"GUIScriptHooks.add", "velko_imgui", {"velko_scripting"}},
    {"GUIScriptHooks.destroyState", "velko_imgui", {"velko_scripting"}},
    {"GameControllerSource", "velko_shell", {"velko_input"}, {"s_GameControllerSource", "SetGameControllerSource"}},
    {"GfxInited", "velko_shell", {"velko_playerloop"}},
    {"GfxVRDeviceForward", "velko_vr", {"velko_gfxdevice"}, {"s_VRDeviceForward", "SetGfxVRDeviceForward"}},
    {"GrabPassHandler", "velko_camera", {"velko_shaders"}, {"s_GrabPassHandler", "SetGrabPassHandler"}},
    {"GraphicsResourceReleaser.renderTargets",
     "velko_textures",
     {"velko_gfxdevice"},
     {"s_ReleaseRenderTargets", "SetGraphicsResourceReleaser"}},
    {"GraphicsResourceReloader.renderTargets",
     "velko_textures",
     {"velko_gfxdevice"},
     {"s_ReloadRenderTargets", "SetGraphicsResourceReloader.kReloadRenderTargets"}},
    {"GraphicsResourceReloader.shaders",
     "velko_shaders",
     {"velko_gfxdevice"},
     {"s_ReloadShaders", "SetGraphicsResourceReloader.kReloadShaders"}},
    {"GraphicsResourceReloader.textures",
     "velko_textures",
     {"velko_gfxdevice"},
     {"s_ReloadTextures", "SetGraphicsResourceReloader.kReloadTextures"}},
    {"IAnimation", "velko_animation", {"velko_camera", "velko_skinnedmesh", "velko_sprites"}, {"GetIAnimation", "SetIAnimation"}},
    {"IAudio", "velko_audio", {"velko_scenemanager"}, {"GetIAudio", "SetIAudio"}},
    {"IGlobalIllumination", "velko_gi", {"velko_camera"}, {"GetIGlobalIllumination", "SetIGlobalIllumination"}},
    {"IParticleSystem", "velko_particlesystem", {"velko_camera"}, {"GetIParticleSystem", "SetIParticleSystem"}},
    {"ITerrainManager", "velko_terrain", {"velko_camera", "velko_gi"}, {"GetITerrainManager", "SetITerrainManager"}},
    {"IVRDevice", "velko_vr", {"velko_camera"}, {"GetIVRDevice", "SetIVRDevice"}},
    {"ImageFilterScriptHooks.add", "velko_scripting_api", {"velko_scripting"}},
    {"ImageFilterScriptHooks.remove", "velko_scripting_api", {"velko_scripting"}},
    {"KitComponentMessages", "velko_kit_ui", {"velko_scripting"}, {"g_KitComponentMessages"}},
    {"LightOverlayHooks.addFlare", "velko_camera", {"velko_lighting"}},
    {"LightOverlayHooks.addHalo", "velko_camera", {"velko_lighting"}},
    {"LightOverlayHooks.removeFlare", "velko_camera", {"velko_lighting"}},
    {"LightOverlayHooks.removeHalo", "velko_camera", {"velko_lighting"}},
    {"LightOverlayHooks.updateFlare", "velko_camera", {"velko_lighting"}},
    {"LightOverlayHooks.updateHalo", "velko_camera", {"velko_lighting"}},
    {"LoadingThreadServices.attachThread", "velko_scripting", {"velko_assetloading"}},
    {"LoadingThreadServices.beginProceduralLoad", "velko_textures", {"velko_assetloading"}},
    {"LoadingThreadServices.detachCurrentThread", "velko_scripting", {"velko_assetloading"}},
    {"LoadingThreadServices.getDomain", "velko_scripting", {"velko_assetloading"}},
    {"LoadingThreadServices.proceduralLoadDone", "velko_textures", {"velko_assetloading"}},
    {"LoadingThreadServices.updateProceduralLoad", "velko_textures", {"velko_assetloading"}},
    {"LoadingThreadServices.uploadPendingThreadedTextures", "velko_textures", {"velko_assetloading"}},
    {"MarkApplicationPausePending", "velko_shell", {"velko_playerloop"}},
    {"MarkSpriteUVsDirty", "velko_sprites", {"velko_textures"}, {"g_MarkSpriteUVsDirty"}},
    {"MeshEmitterHooks", "velko_particlesystem", {"velko_meshes"}, {"s_MeshEmitterHooks", "SetMeshEmitterHooks"}},
    {"MeshPhysicsServices",
     "velko_physics",
     {"velko_meshes"},
     {"s_MeshPhysicsServices", "SetMeshPhysicsServices", "GetMeshPhysicsServices"}},
    {"MeshRendererHooks", "velko_camera", {"velko_meshes"}, {"s_MeshRendererHooks", "SetMeshRendererHooks"}},
    {"MotionSensorSource", "velko_shell", {"velko_input"}, {"s_MotionSensorSource", "SetMotionSensorSource"}},
    {"MouseEventSink", "velko_imgui", {"velko_input"}, {"s_MouseEventSink", "SetMouseEventSink"}},
    {"NavMeshRendererBounds", "velko_scripting_api", {"velko_navigation"}, {"g_NavMeshRendererBounds"}},
    {"NetworkObservedSerializers.animation", "velko_scripting_api", {"velko_network"}},
    {"NetworkObservedSerializers.rigidbody", "velko_scripting_api", {"velko_network"}},
    {"NetworkObservedSerializers.script", "velko_scripting_api", {"velko_network"}},
    {"NetworkScriptCalls.instantiated", "velko_scripting_api", {"velko_network"}},
    {"NetworkScriptCalls.invoke", "velko_scripting_api", {"velko_network"}},
    {"NetworkScriptCalls.registerNames", "velko_scripting_api", {"velko_network"}},
    {"ObjectLifetimeScriptingHooks",
     "velko_scripting",
     {"velko_baseclasses"},
     {"s_LifetimeHooks", "SetObjectLifetimeScriptingHooks", "GetObjectLifetimeScriptingHooks"}},
    {"ObjectScriptingHooks",
     "velko_scripting",
     {"velko_baseclasses"},
     {"s_ObjectScriptingHooks", "SetObjectScriptingHooks", "GetObjectScriptingHooks"}},
    {"OnScreenKeyboardShell",
     "velko_shell",
     {"velko_input", "velko_scenemanager", "velko_kit_sprite", "velko_kit_ui"},
     {"s_OnScreenKeyboardShell", "SetOnScreenKeyboardShell", "GetOnScreenKeyboardShell"}},
    {"OpenURLHandler", "velko_shell", {"velko_scripting_api"}, {"g_OpenURLHandler"}},
    {"ParticleWindZoneSource", "velko_wind", {"velko_particlesystem"}, {"g_ParticleWindZoneSource"}},
    {"PlayMovieHandler", "velko_shell", {"velko_scripting_api"}, {"g_PlayMovieHandler"}},
    {"PrimitiveServices", "velko_scripting_api", {"velko_geometry"}, {"s_PrimitiveServices", "SetPrimitiveServices"}},
    {"RectTransform.getRendererSprite", "velko_sprites", {"velko_baseclasses"}, {"s_RectTransformRendererSprite", "SetRectTransformHooks"}},
    {"RectTransform.sendReapplyDrivenProperties",
     "velko_scripting_api",
     {"velko_baseclasses", "velko_sprites"},
     {"s_RectTransformReapply", "SetRectTransformReapplyHook", "SetRectTransformHooks"}},
    {"ReflectionProbeCaptureRender", "velko_renderloop", {"velko_camera"}, {"g_ReflectionProbeCaptureRender"}},
    {"ReleaseHardwareStatsRequest", "velko_shell", {"velko_playerloop"}},
    {"RenderManager.renderObjectCall", "velko_scripting_api", {"velko_camera"}, {"s_RenderObjectCall", "SetRenderObjectCall"}},
    {"RenderObjectScriptHooks.add", "velko_scripting_api", {"velko_scripting"}},
    {"RenderSettings.defaultReflectionChanged", "velko_camera", {"velko_lighting"}, {"g_DefaultReflectionChanged"}},
    {"ResetCursorState", "velko_shell", {"velko_playerloop"}},
    {"SceneFogMode", "velko_lighting", {"velko_shaders"}, {"g_SceneFogMode"}},
    {"SceneLoadServices.collectScriptGarbage", "velko_scripting", {"velko_scenemanager"}},
    {"ScriptComponentHooks",
     "velko_scripting",
     {"velko_baseclasses"},
     {"s_ScriptComponentHooks", "SetScriptComponentHooks", "GetScriptComponentHooks"}},
    {"ScriptExecutionOrder", "velko_scripting", {"velko_baseclasses"}, {"g_ScriptExecutionOrder"}},
    {"ScriptInstanceData", "velko_scripting", {"velko_assetloading"}, {"g_ScriptInstanceData"}},
    {"ScriptStackProvider",
     kNotBuiltYet,
     {"velko_scripting_api"},
     {"s_StackProvider", "SetScriptStackProvider"}}, // script frame records (C++ scripts keep none)
    {"SendHardwareStats", "velko_shell", {"velko_playerloop"}},
    {"ServicesEncodeCameraPicture", "velko_kit_services_scripts", {"velko_platform_services"}, {"g_ServicesEncodeCameraPicture"}},
    {"ServicesOpenURL", "velko_kit_services_scripts", {"velko_platform_services"}, {"g_ServicesOpenURL"}},
    {"ServicesRecodeImage", "velko_kit_services_scripts", {"velko_platform_services"}, {"g_ServicesRecodeImage"}},
    {"ServicesVideoSite", "velko_kit_services_scripts", {"velko_platform_services"}, {"g_ServicesVideoSite"}},
    {"SettingsServices.getScreenResolutionState", "velko_camera", {"velko_player_runtime"}},
    {"SettingsServices.requestResolution", "velko_camera", {"velko_player_runtime"}},
    {"SettingsServices.setAnisotropicFilteringMode", "velko_textures", {"velko_player_runtime"}},
    {"SettingsServices.setDefaultCursor", "velko_shell", {"velko_player_runtime"}},
    {"SettingsServices.setLODBias", "velko_camera", {"velko_player_runtime"}},
    {"SettingsServices.setMasterTextureLimit", "velko_textures", {"velko_player_runtime"}},
    {"SettingsServices.setMaximumLODLevel", "velko_camera", {"velko_player_runtime"}},
    {"SharedMeshDataRelease", "velko_meshes", {"velko_gfxdevice"}, {"s_SharedMeshDataRelease", "SetSharedMeshDataRelease"}},
    {"SharedTextureDataRelease", "velko_textures", {"velko_gfxdevice"}, {"s_SharedTextureDataRelease", "SetSharedTextureDataRelease"}},
    {"ShellCleanup", "velko_shell", {"velko_playerloop"}},
    {"SkinnedMeshRenderer.clothBounds", "velko_physics", {"velko_skinnedmesh"}, {"s_SkinnedClothBounds", "SetClothBoundsFunction"}},
    {"SkinnedMeshRenderer.clothVertices", "velko_physics", {"velko_skinnedmesh"}, {"s_SkinnedClothVertices", "SetClothVerticesFunction"}},
    {"SubProgramDestroyer", "velko_shaders", {"velko_gfxdevice"}, {"s_SubProgramDestroyer", "SetSubProgramDestroyer"}},
    {"TemporaryCameraSize", "velko_camera", {"velko_textures"}, {"g_TemporaryCameraSize"}},
};


// The layer table's libraries from the bottom up, and the folder of each
// from the folder table, read from CONTRIBUTING.md.
struct LayerTables
{
    std::vector<std::string> libraries;
    std::vector<std::pair<std::string, std::string>> folders; // folder, library
};

std::vector<std::vector<std::string>> ReadGuideTable(const std::string& guide, const std::string& heading)
{
    std::vector<std::vector<std::string>> rows;
    const size_t begin = guide.find("\n## " + heading + "\n");
    if (begin == std::string::npos)
        return rows;
    const size_t end = guide.find("\n## ", begin + 1);
    std::istringstream lines(guide.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("| `", 0) != 0)
            continue;
        std::vector<std::string> cells;
        std::istringstream cellStream(line.substr(1));
        for (std::string cell; std::getline(cellStream, cell, '|');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The names in backquotes of a cell, in order.
std::vector<std::string> QuotedNames(const std::string& cell)
{
    std::vector<std::string> names;
    for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1))
    {
        const size_t close = cell.find('`', open + 1);
        if (close == std::string::npos)
            break;
        names.push_back(cell.substr(open + 1, close - open - 1));
        open = close;
    }
    return names;
}

LayerTables ReadLayerTables()
{
    std::ifstream stream(std::filesystem::path(VELKO_SOURCE_DIR) / "CONTRIBUTING.md");
    const std::string guide((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    LayerTables tables;
    for (const std::vector<std::string>& row : ReadGuideTable(guide, "Layers"))
        tables.libraries.push_back(QuotedNames(row[0]).at(0));
    for (const std::vector<std::string>& row : ReadGuideTable(guide, "Layout"))
    {
        for (const std::string& name : QuotedNames(row.back()))
        {
            if (std::find(tables.libraries.begin(), tables.libraries.end(), name) != tables.libraries.end())
            {
                tables.folders.emplace_back(QuotedNames(row[0]).at(0), name);
                break;
            }
        }
    }
    // A file belongs to the deepest folder that holds it.
    std::sort(tables.folders.begin(), tables.folders.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return tables;
}

int LayerOf(const LayerTables& tables, const std::string& library)
{
    const auto at = std::find(tables.libraries.begin(), tables.libraries.end(), library);
    return at == tables.libraries.end() ? -1 : int(at - tables.libraries.begin());
}

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The names a source uses: its comments, the lines that define hooks (and
// the ones naming a hook's text) and the declarations at namespace scope
// left out.
std::set<std::string> NamesUsedIn(const std::filesystem::path& file, const std::set<std::string>& hookNames)
{
    std::set<std::string> names;
    std::ifstream stream(file);
    for (std::string line; std::getline(stream, line);)
    {
        line = line.substr(0, line.find("//"));
        if (line.find("Hook<") != std::string::npos)
            continue;
        bool namesAHook = false;
        for (size_t quote = line.find('"'); quote != std::string::npos && !namesAHook; quote = line.find('"', quote + 1))
        {
            const size_t close = line.find('"', quote + 1);
            if (close == std::string::npos)
                break;
            namesAHook = hookNames.count(line.substr(quote + 1, close - quote - 1)) != 0;
            quote = close;
        }
        if (namesAHook)
            continue;
        const bool namespaceScope = !line.empty() && line[0] != ' ' && line[0] != '\t';
        for (size_t at = 0; at < line.size();)
        {
            if (!IsIdentifierChar(line[at]) || std::isdigit(static_cast<unsigned char>(line[at])))
            {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < line.size() && IsIdentifierChar(line[end]))
                ++end;
            const size_t next = line.find_first_not_of(" \t", end);
            if (!namespaceScope || next == std::string::npos || line[next] != '(')
                names.insert(line.substr(at, end - at));
            at = end;
        }
    }
    return names;
}

// Each library's sources as the names they use, one set per file.
std::map<std::string, std::vector<std::set<std::string>>> NamesUsedByLibrary(const LayerTables& tables)
{
    std::set<std::string> hookNames;
    for (const HookRow& row : kHookTable)
        hookNames.insert(row.name);
    std::map<std::string, std::vector<std::set<std::string>>> used;
    const std::filesystem::path root(VELKO_SOURCE_DIR);
    for (const auto& [folder, library] : tables.folders)
    {
        if (!std::filesystem::is_directory(root / folder))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
        {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
            const auto owner = std::find_if(tables.folders.begin(), tables.folders.end(),
                                            [&](const auto& row) { return relative.rfind(row.first, 0) == 0; });
            if (owner->second == library)
                used[library].push_back(NamesUsedIn(entry.path(), hookNames));
        }
    }
    return used;
}

bool UsesHook(const std::set<std::string>& names, const HookRow& row)
{
    const std::vector<std::string> uses = row.uses.empty() ? std::vector<std::string>{row.name} : row.uses;
    for (const std::string& use : uses)
    {
        const size_t dot = use.find('.');
        if (dot == std::string::npos)
        {
            if (names.count(use) != 0)
                return true;
            continue;
        }
        const std::string record = use.substr(0, dot);
        if (names.count(use.substr(dot + 1)) != 0 &&
            std::any_of(names.begin(), names.end(), [&](const std::string& name) { return name.find(record) != std::string::npos; }))
            return true;
    }
    return false;
}

// The table names every hook of the program, so a new one is given its row.
TEST(PlayerHooksTable, NamesEveryHookOfTheProgram)
{
    std::vector<std::string> names;
    for (const HookRow& row : kHookTable)
        names.push_back(row.name);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(FindAllHooks(), names);
}

// A hook is the way up: its filler sits above every library that calls it
// in the layer table's order (a caller above its filler calls it directly).
TEST(PlayerHooksTable, EveryFillerSitsAboveTheLibrariesThatCallIt)
{
    const LayerTables tables = ReadLayerTables();
    ASSERT_FALSE(tables.libraries.empty()) << "CONTRIBUTING.md's layer table was not read";
    for (const HookRow& row : kHookTable)
    {
        for (const std::string& caller : row.callers)
        {
            EXPECT_NE(LayerOf(tables, caller), -1) << row.name << ": the caller " << caller << " has no row in the layer table";
            if (row.filledBy == kNotBuiltYet)
                continue;
            EXPECT_NE(LayerOf(tables, row.filledBy), -1) << row.name << ": the filler " << row.filledBy << " has no row in the layer table";
            EXPECT_GT(LayerOf(tables, row.filledBy), LayerOf(tables, caller))
                << "the hook " << row.name << " is filled by " << row.filledBy << ", which is not above its caller " << caller
                << ": the caller calls the filler directly";
        }
    }
}

// The callers of each hook are the libraries whose sources use it, but its
// filler: the libraries come from the folder table, so the check follows
// the folders wherever they go.
TEST(PlayerHooksTable, TheCallersAreTheLibrariesWhoseSourcesUseTheHook)
{
    const LayerTables tables = ReadLayerTables();
    ASSERT_FALSE(tables.folders.empty()) << "CONTRIBUTING.md's folder table was not read";
    const std::map<std::string, std::vector<std::set<std::string>>> used = NamesUsedByLibrary(tables);
    ASSERT_FALSE(used.empty()) << "no source was read under " << VELKO_SOURCE_DIR;
    for (const HookRow& row : kHookTable)
    {
        std::set<std::string> users;
        for (const auto& [library, files] : used)
        {
            if (std::any_of(files.begin(), files.end(), [&](const std::set<std::string>& names) { return UsesHook(names, row); }))
                users.insert(library);
        }
        std::set<std::string> expected(row.callers.begin(), row.callers.end());
        if (row.filledBy != kNotBuiltYet)
            expected.insert(row.filledBy);
        EXPECT_EQ(users, expected) << row.name;
    }
}

// The player's start-up names, on one line, exactly the hooks no module
// filled: the places of the areas not built yet.
TEST_F(PlayerBootTest, TheStartUpNamesOnlyTheHooksOfAreasNotBuiltYet)
{
    const ProcessResult result = RunPlayer("-frames 2");
    ASSERT_EQ(0, result.exitCode) << result.output;
    const std::string head = "Player start-up: hooks left empty: ";
    ASSERT_EQ(1u, Count(result.output, head)) << result.output;
    const size_t begin = result.output.find(head) + head.size();
    std::string expected;
    for (const HookRow& row : kHookTable)
    {
        if (row.filledBy == kNotBuiltYet)
            expected += (expected.empty() ? "" : ", ") + std::string(row.name);
    }
    EXPECT_EQ(result.output.substr(begin, result.output.find('\n', begin) - begin), expected);
}

// A fault in a description stops the build with the file and line, and
// writes nothing.
TEST(ContentBuilderProcessTest, AFaultyDescriptionEndsTheBuildWithCodeOne)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "broken");
    std::ofstream(scratch.Path() / "broken/scene.content") << "file \"mainData\"\n\nobject TimeManager { \"Fixed Timestep\" = fast }\n";
    const ProcessResult result = RunCommand("cd '" + scratch.Path().string() + "' && '" VELKO_CONTENT_BUILDER_PATH "' broken out");
    EXPECT_EQ(1, result.exitCode) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("velko_content: broken/scene.content:3: expected a value, found 'fast'"))
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "out"));

    const ProcessResult missing = RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' '" + (scratch.Path() / "none").string() + "' out");
    EXPECT_EQ(1, missing.exitCode) << missing.output;
    EXPECT_NE(std::string::npos, missing.output.find("does not exist")) << missing.output;
}

// A mainData that reads whole but holds none of the settings managers is of
// no use: the player says which one it lacks and ends with code 1.
TEST(ContentBuilderProcessTest, AMainDataWithoutItsSettingsManagersEndsThePlayerWithCodeOne)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "lean");
    std::ofstream(scratch.Path() / "lean/scene.content") << "file \"mainData\"\n\nobject TimeManager { }\n";
    // The builder always writes the built-in resources; they stay empty here.
    std::ofstream(scratch.Path() / "lean/builtin.content") << "file \"Library/velko default resources\" as \"velko default resources\"\n";
    const ProcessResult built = RunCommand("cd '" + scratch.Path().string() + "' && '" VELKO_CONTENT_BUILDER_PATH "' lean out");
    ASSERT_EQ(0, built.exitCode) << built.output;
    const std::filesystem::path data = scratch.Path() / "out";
    ASSERT_TRUE(std::filesystem::exists(data / "mainData")) << built.output;

    const ProcessResult result = RunCommand(ScratchHomeEnvironment(scratch.Path()) + "'" VELKO_PLAYER_PATH "' -batchmode -dataPath '" +
                                            data.string() + "'");
    EXPECT_EQ(1, result.exitCode) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("The game data in '" + data.string() +
                                                    "' is incomplete: its file mainData holds no PlayerSettings."))
        << result.output;
}

// The player only reads serialized files: the writer is linked into the
// builder and never into the player.
TEST(ContentBuilderProcessTest, OnlyTheBuilderCarriesTheFileWriter)
{
    auto carriesWriter = [](const char* program)
    {
        // Read in one piece: a byte-wise read of a debug build's program
        // outlasts the test's time under the sanitizers.
        std::ifstream stream(program, std::ios::binary | std::ios::ate);
        std::string bytes(size_t(std::max<std::streamoff>(0, stream.tellg())), '\0');
        stream.seekg(0);
        stream.read(bytes.data(), std::streamsize(bytes.size()));
        EXPECT_FALSE(bytes.empty()) << program;
        return bytes.find("SerializedFileWriter") != std::string::npos;
    };
    EXPECT_TRUE(carriesWriter(VELKO_CONTENT_BUILDER_PATH));
    EXPECT_FALSE(carriesWriter(VELKO_PLAYER_PATH));
}

// The terrain's demonstration scene: the heightmap drawn with its splat
// layers under the sky, and the ball rolling down the slope on the terrain's
// collider (the camera follows it and says where it is once a second).
TEST_F(PlayerBootTest, TheTerrainDemonstrationDrawsItsHillsAndRollsTheBallDownTheSlope)
{
    const std::filesystem::path shot = m_Scratch.Path() / "terrain_demo.png";
    const ProcessResult result = RunPlayerUnder("", "-headless -fixed-fps 60 -frames 241 -screen-size 284x160 -scene terrainDemo "
                                                    "-rasterize-screenshot-only -screenshot '" +
                                                        shot.string() + "' -screenshot-frame 240");
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_FALSE(ReportsError(result.output)) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("Unable to find shaders used for the terrain engine")) << result.output;
    // The terrain shaders find the shaders they depend on and fall back to,
    // and the mesh trees their billboard shader.
    EXPECT_EQ(std::string::npos, result.output.find("' not found")) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("must use the Nature/Soft Occlusion shader")) << result.output;
    std::vector<std::array<float, 3>> ball;
    for (size_t at = result.output.find("terrainDemo: the ball at "); at != std::string::npos;
         at = result.output.find("terrainDemo: the ball at ", at + 1))
    {
        std::array<float, 3> p{};
        std::istringstream(result.output.substr(at + 25)) >> p[0] >> p[1] >> p[2];
        ball.push_back(p);
    }
    ASSERT_EQ(4u, ball.size()) << result.output;
    EXPECT_GT(ball[3][0], ball[0][0] + 4.0f) << "it rolls along +x";
    EXPECT_LT(ball[3][1], ball[0][1] - 0.5f) << "and down";
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = ReadShot(shot, width, height);
    ASSERT_EQ(284, width);
    int grass = 0, sky = 0;
    for (int x = 0; x < width; x += 4)
    {
        const uint8_t* low = &pixels[(size_t(10) * size_t(width) + size_t(x)) * 3];
        grass += low[1] > low[0] + 20 && low[1] > low[2] + 20;
        const uint8_t* top = &pixels[(size_t(height - 5) * size_t(width) + size_t(x)) * 3];
        sky += top[2] > top[0] + 30 && top[2] > 180;
    }
    EXPECT_GT(grass, 40) << "grass along the bottom row";
    EXPECT_GT(sky, 60) << "sky along the top row";
    // Trees stand on the hills below the horizon: dark green, meshes near
    // and billboards far.
    int trees = 0;
    for (int y = height / 2; y < height - 10; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
            trees += p[1] > p[0] + 25 && p[1] < 110 && p[2] < 70 && p[0] < 60;
        }
    EXPECT_GT(trees, 500) << "trees on the hills";
}

// The bundle demonstration: the container the builder packed, served in
// slow chunks, downloaded into the cache, its scene opened from it; a
// damaged one ends the start-up with its reason.
TEST_F(PlayerBootTest, TheBundleDemonstrationOpensItsSceneFromADownloadedBundle)
{
    std::ifstream in(Data() / "Bundles" / "bundleDemo.bundle", std::ios::binary);
    const std::string container((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(container.size(), 1000u);
    HttpKitTests::LoopbackHttpServer server;
    server.SetFile("bundleDemo.bundle", container, 4096, 1);
    server.SetFile("damaged.bundle", container.substr(0, container.size() / 2));

    const std::filesystem::path shot = m_Scratch.Path() / "bundle_demo.png";
    const ProcessResult result =
        RunPlayerUnder("", "-headless -fixed-fps 60 -frames 4 -screen-size 284x160 -bundle '" + server.Url("/files/bundleDemo.bundle") +
                               "' -scene bundleDemo -rasterize-screenshot-only -screenshot '" + shot.string() + "' -screenshot-frame 3");
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_FALSE(ReportsError(result.output)) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("opened the bundle 'bundleDemo'")) << result.output;
    EXPECT_NE(std::string::npos, result.output.find(" cached to ")) << result.output;
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = ReadShot(shot, width, height);
    ASSERT_EQ(284, width);
    int deer = 0, sky = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
    {
        deer += pixels[i] > 150 && pixels[i] > pixels[i + 1] + 30 && pixels[i + 1] > pixels[i + 2] + 20;
        sky += pixels[i + 2] > 170 && pixels[i + 2] > pixels[i] + 50;
    }
    EXPECT_GT(deer, 200) << "the brown deer from the bundle";
    EXPECT_GT(sky, 2000) << "the sky behind the mountains";

    const ProcessResult damaged = RunPlayer("-frames 2 -bundle '" + server.Url("/files/damaged.bundle") + "' -scene bundleDemo");
    EXPECT_EQ(1, damaged.exitCode) << damaged.output;
    EXPECT_NE(std::string::npos, damaged.output.find("damaged.bundle: Bad file length.")) << damaged.output;
}

// The lighting demonstration: the sun's shadow collected on the screen,
// the spot light's pool, the point light's shadow of the pillar on the back
// wall, the projector's blob under the floating ball and the room in the
// shiny sphere and box.
TEST_F(PlayerBootTest, TheLightingDemonstrationShowsItsShadowsAndTheProjectorsBlob)
{
    const std::filesystem::path shot = m_Scratch.Path() / "lighting_demo.png";
    const ProcessResult result = RunPlayerUnder("", "-headless -fixed-fps 60 -frames 10 -screen-size 284x160 -scene lightingDemo "
                                                    "-rasterize-screenshot-only -screenshot '" +
                                                        shot.string() + "' -screenshot-frame 8");
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_FALSE(ReportsError(result.output)) << result.output;
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = ReadShot(shot, width, height);
    ASSERT_EQ(284, width);
    // Rows from the bottom; the probes are given from the top.
    auto red = [&](int x, int y) { return int(pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 3]); };
    EXPECT_LT(red(37, 112) + 60, red(75, 100)) << "the left wall's sun shadow on the floor, against the spot light's pool";
    EXPECT_LT(red(172, 50) + 20, red(150, 50)) << "the pillar's shadow from the point light on the back wall";
    EXPECT_LT(red(172, 50) + 20, red(190, 50));
    EXPECT_LT(red(152, 115) + 30, red(175, 117)) << "the blob under the floating ball";
    // The shiny sphere's own realtime probe: the lit floor below it, the open
    // room above; the shiny box's baked probe: its front mirrors the floor
    // under the dark beyond the room.
    EXPECT_LT(red(131, 76) + 100, red(131, 86)) << "the floor and the dark reflected in the shiny sphere";
    EXPECT_LT(red(190, 91) + 100, red(190, 105)) << "the floor and the dark reflected in the shiny box";
}

// The lighting demonstration's white ball, lit by the light probes alone,
// swings from the red lamp (frame 8) to the blue one (frame 240): its colour
// follows the probes it passes. The lamps' light is baked into the floor's
// lightmap too.
TEST_F(PlayerBootTest, TheLightingDemonstrationsProbeLitBallTurnsRedThenBlue)
{
    struct Shot
    {
        int frame, x, y;
        bool red;
    } shots[] = {{8, 78, 72, true}, {240, 206, 72, false}};
    const auto file = [this](const Shot& s) { return m_Scratch.Path() / ("probe_ball_" + std::to_string(s.frame) + ".png"); };
    // One run saves both frames.
    std::string arguments = "-headless -fixed-fps 60 -frames " + std::to_string(shots[1].frame + 2) +
                            " -screen-size 284x160 -scene lightingDemo -rasterize-screenshot-only";
    for (const Shot& s : shots)
        arguments += " -screenshot '" + file(s).string() + "' -screenshot-frame " + std::to_string(s.frame);
    const ProcessResult result = RunPlayerUnder("", arguments);
    EXPECT_EQ(0, result.exitCode) << result.output;
    for (const Shot& s : shots)
    {
        int width = 0, height = 0;
        const std::vector<uint8_t> pixels = ReadShot(file(s), width, height);
        ASSERT_EQ(284, width);
        const uint8_t* p = &pixels[(size_t(height - 1 - s.y) * size_t(width) + size_t(s.x)) * 3];
        if (s.red)
            EXPECT_GT(int(p[0]), int(p[2]) + 40) << "by the red lamp: " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        else
            EXPECT_GT(int(p[2]), int(p[0]) + 40) << "by the blue lamp: " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        // The floor's lightmap: reddish under the red lamp, bluish under the blue.
        const uint8_t* left = &pixels[(size_t(height - 1 - 118) * size_t(width) + 50) * 3];
        const uint8_t* right = &pixels[(size_t(height - 1 - 115) * size_t(width) + 240) * 3];
        EXPECT_GT(int(left[0]), int(left[2]) + 20) << "the floor by the red lamp";
        EXPECT_GT(int(right[2]), int(right[0]) + 10) << "the floor by the blue lamp";
    }
}

// The realtime GI demonstration: the walls' colours bounced onto the floor
// by the GI kit, against the same scene without its precomputed data (the
// kit's files removed: each is named, and the room draws lit by its light
// alone); and the light the script moves after a second changes the bounce
// within a few frames.
TEST_F(PlayerBootTest, TheRealtimeGIDemonstrationBouncesTheWallsColoursOntoTheFloor)
{
    // One run saves the frames `frames` (file name, frame), in order.
    auto shoot = [&](const std::vector<std::pair<std::string, int>>& frames, const std::string& extra = std::string())
    {
        int last = 0;
        std::string shots;
        for (const auto& [name, frame] : frames)
        {
            shots += " -screenshot '" + (m_Scratch.Path() / name).string() + "' -screenshot-frame " + std::to_string(frame);
            last = std::max(last, frame);
        }
        const ProcessResult result = RunPlayerUnder("", "-headless -fixed-fps 60 -frames " + std::to_string(last + 2) +
                                                            " -screen-size 284x160 -scene giDemo -rasterize-screenshot-only" + shots + extra);
        EXPECT_EQ(0, result.exitCode) << result.output;
        std::vector<std::vector<uint8_t>> pictures;
        for (const auto& shot : frames)
        {
            int width = 0, height = 0;
            pictures.push_back(ReadShot(m_Scratch.Path() / shot.first, width, height));
            EXPECT_EQ(284, width);
        }
        return std::make_pair(result.output, pictures);
    };
    // Rows from the bottom; the probes are given from the top.
    auto at = [](const std::vector<uint8_t>& pixels, int x, int y) { return &pixels[(size_t(159 - y) * 284 + size_t(x)) * 3]; };
    const auto [onOutput, onAndMoved] = shoot({{"gi_on.png", 40}, {"gi_moved.png", 66}});
    EXPECT_FALSE(ReportsError(onOutput)) << onOutput;
    const std::vector<uint8_t>& on = onAndMoved[0];
    const std::vector<uint8_t>& moved = onAndMoved[1];
    // The debug view of the system's albedo, drawn with the walls' meta
    // passes, in the 150-pixel overlay at the lower left (over the red wall):
    // the red wall's chart (second row, first column of the 64-texel
    // lightmap) red, the green wall's beside it green.
    const auto [debugOutput, debugShots] = shoot({{"gi_albedo_view.png", 2}}, " -gi-debug-view 1");
    const std::vector<uint8_t>& debug = debugShots[0];
    EXPECT_FALSE(ReportsError(debugOutput)) << debugOutput;
    const uint8_t* redChart = at(debug, 28, 159 - 78);
    const uint8_t* greenChart = at(debug, 79, 159 - 78);
    EXPECT_GT(int(redChart[0]), int(redChart[1]) + 60) << int(redChart[0]) << " " << int(redChart[1]);
    EXPECT_GT(int(greenChart[1]), int(greenChart[0]) + 60) << int(greenChart[0]) << " " << int(greenChart[1]);
    std::filesystem::remove_all(Data() / "GI");
    const auto [offOutput, offShots] = shoot({{"gi_off.png", 40}});
    const std::vector<uint8_t>& off = offShots[0];
    EXPECT_NE(std::string::npos, offOutput.find("Failed opening GI file: '")) << offOutput;
    EXPECT_NE(std::string::npos, offOutput.find("Failed loading system data for hash: 0x")) << offOutput;
    ASSERT_EQ(on.size(), off.size());
    ASSERT_EQ(on.size(), moved.size());
    // The floor beside the red wall: redder with the bounce, and redder than green.
    const uint8_t* redOn = at(on, 75, 145);
    const uint8_t* redOff = at(off, 75, 145);
    EXPECT_GT(int(redOn[0]), int(redOff[0]) + 25) << "red " << int(redOn[0]) << " against " << int(redOff[0]) << " without GI";
    EXPECT_GT(int(redOn[0]) - int(redOn[1]), int(redOff[0]) - int(redOff[1]) + 10);
    // Beside the green wall: greener.
    const uint8_t* greenOn = at(on, 210, 145);
    const uint8_t* greenOff = at(off, 210, 145);
    EXPECT_GT(int(greenOn[1]) - int(greenOn[0]), int(greenOff[1]) - int(greenOff[0]) + 10)
        << int(greenOn[0]) << " " << int(greenOn[1]) << " against " << int(greenOff[0]) << " " << int(greenOff[1]);
    // Six frames after the light started towards the red wall, the red
    // bounce beside it has grown and the green one has not.
    const uint8_t* redMoved = at(moved, 75, 145);
    const uint8_t* greenMoved = at(moved, 210, 145);
    EXPECT_GT(int(redMoved[0]), int(redOn[0]) + 10) << int(redMoved[0]) << " against " << int(redOn[0]);
    EXPECT_LE(int(greenMoved[1]), int(greenOn[1])) << int(greenMoved[1]) << " against " << int(greenOn[1]);
}

// The render demonstration: a field of pine cards drawn by the billboard
// renderer in one batch, the lamps' halos glowing over their posts, the
// sun's lens flare, and the stone room whose block occlusion culling hides.
TEST_F(PlayerBootTest, TheRenderDemonstrationDrawsItsPineCardsTheLampsHalosAndTheSunsFlare)
{
    const std::filesystem::path shot = m_Scratch.Path() / "render_demo.png";
    const ProcessResult result = RunPlayerUnder("", "-headless -fixed-fps 60 -frames 21 -screen-size 284x160 -scene renderDemo "
                                                    "-rasterize-screenshot-only -screenshot '" +
                                                        shot.string() + "' -screenshot-frame 20");
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_FALSE(ReportsError(result.output)) << result.output;
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = ReadShot(shot, width, height);
    ASSERT_EQ(284, width);
    auto at = [&](int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3]; };
    // Pine crowns along the band above the horizon: dark green.
    int crowns = 0;
    for (int x = 0; x < width; x += 2)
    {
        const uint8_t* p = at(x, 95);
        crowns += p[1] > p[0] + 30 && p[1] > p[2] + 30 && p[1] < 200;
    }
    EXPECT_GT(crowns, 30) << "pine cards across the field";
    // The nearest lamp's halo: warm and bright over its post.
    int glow = 0;
    for (int y = 80; y < 102; ++y)
        for (int x = 105; x < 128; ++x)
        {
            const uint8_t* p = at(x, y);
            glow += p[0] > 190 && p[1] > 170;
        }
    EXPECT_GT(glow, 4) << "the first lamp's halo";
    // The sun's lens flare, up to the left, nearly white over the sky.
    int flare = 0;
    for (int y = 104; y < 118; ++y)
        for (int x = 96; x < 112; ++x)
        {
            const uint8_t* p = at(x, y);
            flare += p[0] > 230 && p[1] > 230 && p[2] > 230;
        }
    EXPECT_GT(flare, 10) << "the sun's flare";
    // The picture is drawn by deferred shading; through the room's doorway
    // the red block does not show: it stands behind a closed portal.
    EXPECT_NE(std::string::npos, result.output.find("renderDemo: deferred shading")) << result.output;
    int red = 0, stone = 0;
    for (int y = 58; y < 72; ++y)
        for (int x = 214; x < 244; ++x)
        {
            const uint8_t* p = at(x, y);
            red += p[0] > 120 && p[1] < 70 && p[2] < 70;
            stone += p[0] > 60 && std::abs(int(p[0]) - int(p[2])) < 50 && p[1] < p[0] + 20;
        }
    EXPECT_EQ(red, 0) << "the culled block";
    EXPECT_GT(stone, 20) << "the room's walls";
}

// The sprite kit's demonstration scene, opened alone: its components wake
// from their stored fields, and at an odd screen size the pixel-exact camera
// puts the native origin, the grass's first texel, on screen pixel (1, 2).
TEST_F(PlayerBootTest, TheSpriteKitDemonstrationSceneDrawsPixelExactThroughThePlayer)
{
    const std::filesystem::path shot = m_Scratch.Path() / "vexo_demo.png";
    const ProcessResult result =
        RunPlayerUnder("", "-headless -fixed-fps 60 -frames 20 -screen-size 161x107 -scene vexoDemo -screenshot '" + shot.string() +
                               "' -screenshot-frame 15");
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_FALSE(ReportsError(result.output)) << result.output;
    for (const char* report : {"has no stored data", "Upgraded from version", "not found in collection"})
        EXPECT_EQ(std::string::npos, result.output.find(report)) << result.output;
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = ReadShot(shot, width, height);
    ASSERT_EQ(width, 161) << result.output;
    ASSERT_EQ(height, 107);
    auto at = [&](int x, int y)
    {
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> sky{140, 191, 242}, grass{0x5a, 0xa0, 0x3c};
    EXPECT_EQ(at(1, 2), grass) << "the native origin";
    EXPECT_EQ(at(0, 2), sky) << "left of it";
    EXPECT_EQ(at(1, 1), sky) << "below it";
    EXPECT_EQ(at(160, 2), grass) << "the grass tiled along 160 pixels";
    // The panel's light frame from native (80, 66); the title's V, its top
    // left texel at native (8, 98) with the sky above it.
    EXPECT_EQ(at(81, 68), (std::vector<int>{0xdc, 0xc8, 0x96})) << "the sliced panel's corner";
    EXPECT_EQ(at(9, 100), (std::vector<int>{255, 255, 255})) << "the title's V";
    EXPECT_EQ(at(9, 101), sky) << "above the V";
    // The font texture shown whole from a run-time collection, centred on
    // native (128, 52): its V's top left texel, sky left of it.
    EXPECT_EQ(at(119, 56), (std::vector<int>{255, 255, 255})) << "the whole texture's V";
    EXPECT_EQ(at(118, 56), sky) << "left of the texture";
    // The ball pinned to the lower right corner, 10 pixels in and 20 up.
    EXPECT_EQ(at(150, 29), (std::vector<int>{170, 180, 42})) << "the pinned ball";
    EXPECT_EQ(at(150, 36), sky) << "above the pinned ball";
    // The tile map from native (4, 44): a bar at its upper left, the third
    // bar turned a quarter (red above yellow), the last panel's upper right
    // corner tinted red through the colour channel.
    const std::vector<int> barRed{240, 42, 30}, barYellow{240, 160, 30};
    EXPECT_EQ(at(5, 62), barRed) << "the tile map's first bar";
    EXPECT_EQ(at(4, 62), sky) << "left of the tile map";
    EXPECT_EQ(at(45, 74), barRed) << "the turned bar's top";
    EXPECT_EQ(at(45, 66), barYellow) << "the turned bar's bottom";
    EXPECT_EQ(at(35, 76), (std::vector<int>{0xdc, 0xc8, 0x96})) << "the second panel's corner, untinted";
    const std::vector<int> tinted = at(67, 76);
    EXPECT_GT(tinted[0], tinted[1] + 80) << "the tinted corner";
    EXPECT_EQ(at(41, 78), sky) << "above the tile map";
    // The static batch from native (112, 16): two balls, a panel from
    // native (112, 34) and white text on it.
    EXPECT_EQ(at(113, 36), (std::vector<int>{0xdc, 0xc8, 0x96})) << "the batch's panel corner";
    EXPECT_EQ(at(112, 36), sky) << "left of the batch's panel";
    EXPECT_EQ(at(121, 40), (std::vector<int>{255, 255, 255})) << "the batch's text";
    EXPECT_EQ(at(121, 25), (std::vector<int>{200, 150, 42})) << "the batch's first ball";
    EXPECT_EQ(at(137, 25), (std::vector<int>{140, 210, 42})) << "the batch's mirrored ball";
}

// The sprite UI's demonstration scene driven by an input script's touches
// and typed text, at 160 x 104 (a screen pixel a native pixel): the third
// toggle taken, the menu's third string chosen and the menu opened again,
// "EXO VEX" typed into the field, the list swiped up under its mask, and
// the button held in its down look.
TEST_F(PlayerBootTest, TheSpriteUIDemonstrationSceneAnswersScriptedTouchesAndTyping)
{
    const std::filesystem::path script = m_Scratch.Path() / "ui.input";
    std::ofstream(script) << kSpriteUIDemoInput;
    const std::filesystem::path shot = m_Scratch.Path() / "vexo_ui_demo.png";
    const ProcessResult result =
        RunPlayerUnder("", "-headless -fixed-fps 60 -frames 40 -screen-size 160x104 -scene vexoUIDemo -input-script '" + script.string() +
                               "' -screenshot '" + shot.string() + "' -screenshot-frame 34");
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_FALSE(ReportsError(result.output)) << result.output;
    for (const char* report : {"Unable to find", "has no stored data", "not found in collection"})
        EXPECT_EQ(std::string::npos, result.output.find(report)) << result.output;
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = ReadShot(shot, width, height);
    ASSERT_EQ(width, 160) << result.output;
    ASSERT_EQ(height, 104);
    auto at = [&](int x, int y)
    {
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> sky{140, 191, 242};
    EXPECT_EQ(at(48, 52), (std::vector<int>{60, 200, 75})) << "the third toggle, on";
    EXPECT_EQ(at(16, 52), (std::vector<int>{180, 180, 180})) << "the first toggle, off again";
    EXPECT_EQ(at(20, 72), (std::vector<int>{42, 90, 156})) << "the held button's down look";
    EXPECT_EQ(at(9, 69), sky) << "the held button, shrunk";
    EXPECT_EQ(at(44, 36), (std::vector<int>{156, 210, 60})) << "the bar up to 60 %";
    EXPECT_EQ(at(60, 36), (std::vector<int>{90, 90, 90})) << "the track past 60 %";
    EXPECT_EQ(at(14, 17), (std::vector<int>{38, 38, 63})) << "the typed text's first letter";
    EXPECT_EQ(at(88, 92), (std::vector<int>{255, 255, 255})) << "the chosen string on the menu";
    EXPECT_EQ(at(100, 53), (std::vector<int>{248, 230, 122})) << "the chosen row, highlighted, in front of the mask";
    EXPECT_EQ(at(140, 56), sky) << "the list's first row, swiped above its window, masked";
    EXPECT_EQ(at(100, 46), (std::vector<int>{255, 255, 255})) << "the list's second row's text at the window's top";

    ExpectMatchesReference(shot, pixels, width, height, "vexo_ui_demo");
}

// A headless run that fills pixels only in the frame it saves (the others
// run and submit their draws, which the device drops) saves the picture a
// run that fills every frame does, through scripted touches that change
// the screen from frame to frame.
TEST_F(PlayerBootTest, AHeadlessRunThatFillsOnlyItsScreenshotSavesTheSamePicture)
{
    const std::filesystem::path script = m_Scratch.Path() / "ui.input";
    std::ofstream(script) << kSpriteUIDemoInput;
    std::vector<uint8_t> pictures[2];
    for (int only = 0; only < 2; ++only)
    {
        SCOPED_TRACE(only);
        const std::filesystem::path shot = m_Scratch.Path() / (only ? "only.png" : "every.png");
        const ProcessResult result = RunPlayerUnder(
            "", "-headless -fixed-fps 60 -frames 40 -screen-size 160x104 -scene vexoUIDemo -input-script '" + script.string() +
                    "' -screenshot '" + shot.string() + "' -screenshot-frame 34" + (only ? " -rasterize-screenshot-only" : ""));
        EXPECT_EQ(0, result.exitCode) << result.output;
        EXPECT_FALSE(ReportsError(result.output)) << result.output;
        int width = 0, height = 0;
        pictures[only] = ReadShot(shot, width, height);
        ASSERT_EQ(width, 160) << result.output;
        ASSERT_EQ(height, 104);
    }
    size_t differing = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i)
        differing += pictures[0][i] != pictures[1][i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

// The UI kit's demonstration screen at 320 x 200, built from its content
// (atlas, sprite list, bitmap font, Liberation Sans, the localization
// table) and run by the engine's frame: it opens in English, and a tap on
// its language button through the UI camera switches it to German.
TEST_F(PlayerBootTest, TheUIKitDemonstrationScreenDrawsFromItsContentAndSwitchesLanguage)
{
    const std::filesystem::path script = m_Scratch.Path() / "tap.input";
    // The button's centre, game-view points from the top left.
    std::ofstream(script) << "3 touch began 1 264 102\n4 touch ended 1\n";
    const std::filesystem::path shot = m_Scratch.Path() / "ui_kit_demo.png";
    // The picture does not depend on the rasterizer's threads.
    const ProcessResult result =
        RunPlayerUnder("env LP_NUM_THREADS=2", "-headless -fixed-fps 60 -frames 10 -screen-size 320x200 -scene uiDemo -input-script '" +
                                                   script.string() + "' -screenshot '" + shot.string() + "' -screenshot-frame 8");
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_FALSE(ReportsError(result.output)) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("clipped shader version")) << result.output;
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = ReadShot(shot, width, height);
    ASSERT_EQ(width, 320) << result.output;
    ASSERT_EQ(height, 200);
    // (x, y) from the top left, as the picture is looked at.
    auto at = [&](int x, int y)
    {
        const uint8_t* p = &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    auto count = [&](int x0, int y0, int x1, int y1, auto&& test)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    };
    auto near = [](const std::vector<int>& a, const std::vector<int>& b)
    { return std::abs(a[0] - b[0]) <= 3 && std::abs(a[1] - b[1]) <= 3 && std::abs(a[2] - b[2]) <= 3; };
    EXPECT_TRUE(near(at(5, 100), {41, 51, 76})) << "the camera's background outside the window";
    EXPECT_TRUE(near(at(12, 100), {210, 187, 135})) << "the window's sliced rim, 95 % opaque";
    EXPECT_TRUE(near(at(40, 22), {200, 90, 60})) << "the tiled title strip";
    EXPECT_TRUE(near(at(40, 60), {30, 90, 40})) << "the progress bar's rim";
    EXPECT_TRUE(near(at(258, 80), {250, 220, 90})) << "the radial clock";
    // Crisp: the game's level keeps each texture's own anisotropy, and a
    // forced one greys the dynamic font's strokes below this.
    EXPECT_GT(count(80, 12, 230, 32, [](const std::vector<int>& c) { return c[0] + c[1] + c[2] > 700; }), 60) << "the localized title";
    EXPECT_TRUE(near(at(230, 95), {190, 213, 245})) << "the language button";
    EXPECT_GT(count(230, 12, 310, 32, [](const std::vector<int>& c) { return c[0] > 230 && c[1] > 220 && c[2] > 150; }), 60)
        << "the day counter in the bitmap font";
    EXPECT_GT(count(40, 50, 100, 66, [](const std::vector<int>& c) { return c[0] > 170 && c[1] > 140 && c[2] < 120; }), 12)
        << "the percentage's markup colour";
    EXPECT_GT(count(100, 80, 220, 100, [](const std::vector<int>& c) { return c[2] > 120 && c[2] > c[0] + 50; }), 4)
        << "the note's blue word";
    ExpectMatchesReference(shot, pixels, width, height, "ui_kit_demo");
}

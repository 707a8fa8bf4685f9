// The render thread draws the game as the main thread does: the play scene
// run with -threaded-device shows the same pictures and leaves the same
// state hash as the run on the device of the main thread, at a frame soon
// after the start and at one after walking for a while.
#include <future>
#include <string>

#include <gtest/gtest.h>

#include "tests/Support/ShellTestSupport.h"
#include "tests/game/PlayerRunSupport.h"

namespace ThreadedDeviceRunTestsFile
{
struct ThreadedDeviceRun : PlayerRunSuite
{
    static ProcessResult Play(const std::string& name, int frames, bool threaded)
    {
        const std::filesystem::path home = s_Scratch->Path() / name;
        const std::filesystem::path script = s_Scratch->Path() / (name + ".input");
        std::ofstream(script) << "90 key down right\n300 key up right\n320 key down space\n326 key up space\n";
        return RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                          "' -headless -fixed-fps 60 -random-seed 7 -scene mainLevel -state-hash -frames " + std::to_string(frames) +
                          " -input-script '" + script.string() + "' -screenshot '" + Shot(name) + "' -screenshot-frame " +
                          std::to_string(frames) + " -rasterize-screenshot-only" + (threaded ? " -threaded-device" : ""));
    }

    static std::string HashOf(const std::string& output)
    {
        const std::string head = "state hash: ";
        const size_t at = output.find(head);
        return at == std::string::npos ? std::string() : output.substr(at + head.size(), 32);
    }
};

TEST_F(ThreadedDeviceRun, ThePlaySceneLooksAndEndsTheSameThroughTheRenderThread)
{
    ASSERT_TRUE(s_Built);
    for (int frames : {60, 420})
    {
        const std::string direct = "direct" + std::to_string(frames), threaded = "threaded" + std::to_string(frames);
        std::future<ProcessResult> a = std::async(std::launch::async, [&] { return Play(direct, frames, false); });
        std::future<ProcessResult> b = std::async(std::launch::async, [&] { return Play(threaded, frames, true); });
        const ProcessResult runs[] = {a.get(), b.get()};
        ASSERT_EQ(runs[0].exitCode, 0) << runs[0].output;
        ASSERT_EQ(runs[1].exitCode, 0) << runs[1].output;
        EXPECT_NE(runs[1].output.find("GfxDevice: creating device client; threaded=1"), std::string::npos) << runs[1].output;
        EXPECT_EQ(runs[0].output.find("creating device client"), std::string::npos);
        ASSERT_FALSE(HashOf(runs[0].output).empty()) << runs[0].output;
        EXPECT_EQ(HashOf(runs[0].output), HashOf(runs[1].output)) << "frame " << frames;
        const std::string pictures[] = {ReadFileBytes(Shot(direct)), ReadFileBytes(Shot(threaded))};
        ASSERT_FALSE(pictures[0].empty()) << runs[0].output;
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the pictures of frame " << frames << " differ";
    }
}
} // namespace ThreadedDeviceRunTestsFile

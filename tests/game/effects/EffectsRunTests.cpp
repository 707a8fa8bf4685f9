// The image effects in the player: the demonstration scene's pictures of
// each effect against their references, and the title's camera with the
// options' effects switched on.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Shell/UserDefaults.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Support/ChildProcess.h"
#include "tests/game/PlayerRunSupport.h"

namespace EffectsRunTestsFile
{
struct EffectsRun : PlayerRunSuite
{
    // The frames `shots` (name, frame) of one run of the demonstration scene,
    // seeded; `fillAll` fills every frame before them (an effect that reads
    // what earlier frames drew), else only theirs are filled.
    static ProcessResult ShowDemo(const std::string& home, const std::vector<std::pair<std::string, int>>& shots, bool fillAll)
    {
        int last = 0;
        std::string command = ScratchHomeEnvironment(s_Scratch->Path() / home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                              "' -headless -fixed-fps 60 -random-seed 5 -scene effectsDemo";
        for (const auto& [name, frame] : shots)
        {
            command += " -screenshot '" + Shot(name) + "' -screenshot-frame " + std::to_string(frame);
            last = std::max(last, frame);
        }
        command += " -frames " + std::to_string(last + 1);
        if (!fillAll)
            command += " -rasterize-screenshot-only";
        return RunCommand(command);
    }

    static bool Differs(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance, size_t atLeast)
    {
        size_t off = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            for (int k = 0; k < 3; ++k)
                if (std::abs(int(a[i + k]) - int(b[i + k])) > tolerance)
                {
                    ++off;
                    break;
                }
        return off >= atLeast;
    }
};

// Each effect's picture, 25 frames into its turn of 30 (the plain picture
// first).
TEST_F(EffectsRun, TheDemonstrationShowsEachEffectInItsTurn)
{
    ASSERT_TRUE(s_Built);
    const struct
    {
        const char* name;
        const char* effect;
        int frame;
        bool fillAll;
        // It changes only edges: a few pixels, a little.
        bool edgesOnly = false;
    } shots[] = {
        {"plain", "no effect", 25, false},
        {"contrast", "ContrastStretchEffect", 55, true},
        {"bloom", "FastBloom", 85, false},
        {"shafts", "SunShafts", 115, false},
        {"overlay", "ScreenOverlay", 145, false},
        {"grain", "NoiseAndGrain", 175, false},
        {"dof", "DepthOfFieldScatter", 205, false},
        {"bloom_flares", "Bloom", 235, false},
        {"bloom_ghosts", "BloomAndLensFlares", 265, false},
        {"ramp", "ColorCorrectionEffect", 295, false},
        {"grayscale", "GrayscaleEffect", 325, false},
        {"sepia", "SepiaToneEffect", 355, false},
        {"twirl", "TwirlEffect", 385, false},
        {"vortex", "VortexEffect", 415, false},
        {"blur", "BlurEffect", 445, false},
        {"glow", "GlowEffect", 475, false},
        {"noise", "NoiseEffect", 505, false},
        {"occlusion", "SSAOEffect", 535, false},
        {"unsharp", "ContrastEnhance", 565, false},
        {"tonemap", "Tonemapping", 595, false},
        {"grade", "ColorCorrectionLut", 625, false},
        {"curves", "ColorCorrectionCurves", 655, false},
        {"motion", "CameraMotionBlur", 685, false},
        {"fisheye", "Fisheye", 715, false},
        {"separable_blur", "Blur", 745, false},
        {"tilt_shift", "TiltShiftHdr", 775, false},
        {"vignette", "Vignetting", 805, false},
        {"fog", "GlobalFog", 835, false},
        {"obscurance", "AmbientObscurance", 865, false},
        {"crease", "Crease", 895, false},
        {"edges", "EdgeDetectEffectNormals", 925, false},
        {"antialiasing", "AntialiasingAsPostEffect", 955, false, true},
        {"water", "Water", 985, false},
        {"tiled_water", "tiled Water", 1015, false},
        {"dof_layered_bokeh", "DepthOfField34 with bokeh", 1045, false},
        {"dof_scatter_bokeh", "DepthOfFieldScatter with bokeh", 1075, false},
    };
    // One run for the pictures that fill only their own frames, one for those
    // that fill every frame before theirs.
    ProcessResult runs[2];
    for (int fillAll = 0; fillAll < 2; ++fillAll)
    {
        std::vector<std::pair<std::string, int>> frames;
        for (const auto& shot : shots)
            if (shot.fillAll == (fillAll != 0))
                frames.emplace_back(std::string("effects_") + shot.name, shot.frame);
        runs[fillAll] = ShowDemo(fillAll != 0 ? "demoFilled" : "demo", frames, fillAll != 0);
    }
    std::vector<uint8_t> plain;
    for (const auto& shot : shots)
    {
        const std::string name = std::string("effects_") + shot.name;
        const ProcessResult& run = runs[shot.fillAll ? 1 : 0];
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(std::string("effectsDemo: ") + shot.effect), std::string::npos) << run.output;
        for (const char* fault : {"Missing shader", "is not supported", "has been disabled", "Exception", "should be overwritten"})
            EXPECT_EQ(run.output.find(fault), std::string::npos) << shot.name << ": " << run.output;
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(ReadFramePng(Shot(name), pixels, width, height));
        ExpectMatchesGolden(pixels, width, height, name.c_str(), 12, width * height / 100);
        if (plain.empty())
            plain = pixels;
        else
            EXPECT_TRUE(shot.edgesOnly ? Differs(pixels, plain, 3, size_t(width * height / 1000)) : Differs(pixels, plain, 12, size_t(width * height / 50)))
                << shot.name << " changes the picture";
    }
}

// The title with the three effects the options show switched on (bloom, sun
// shafts, the vignette) differs from the title without them, and none of
// them fails; the three without a row stay off whichever script starts
// first.
TEST_F(EffectsRun, TheOptionsEffectsChangeTheTitle)
{
    ASSERT_TRUE(s_Built);
    std::vector<uint8_t> pictures[2];
    int width = 0, height = 0;
    for (int on = 0; on < 2; ++on)
    {
        const std::filesystem::path home = s_Scratch->Path() / (on != 0 ? "titleEffects" : "titlePlain");
        std::filesystem::create_directories(home / "config" / "velko");
        ASSERT_TRUE(SetIntKeys(PrefsFile(home),
                               {{"firstTimeLoaded", 1}, {"bloomSet", on != 0 ? 0 : 1}, {"sunshaftSet", on != 0 ? 0 : 1}, {"vignetteSet", on != 0 ? 0 : 1}}));
        const std::string name = on != 0 ? "effects_title" : "effects_title_plain";
        const ProcessResult run = PlayIn(home, name, "", 40, 30, 7);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (const char* fault : {"Missing shader", "is not supported", "has been disabled", "Exception"})
            EXPECT_EQ(run.output.find(fault), std::string::npos) << run.output;
        ASSERT_TRUE(ReadFramePng(Shot(name), pictures[on], width, height));
    }
    EXPECT_TRUE(Differs(pictures[0], pictures[1], 12, size_t(width * height / 20)));
    ExpectMatchesGolden(pictures[1], width, height, "effects_title", 12, width * height / 100);
}
} // namespace EffectsRunTestsFile

#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Shell/UserDefaults.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/GameContent.h"
#include "tests/game/TitleFade.h"

// A suite of player runs as separate processes on the game's content, each
// in a home folder of the suite's scratch folder.
struct PlayerRunSuite : testing::Test
{
    static void SetUpTestSuite()
    {
        s_Scratch = new ScratchFolder();
        s_Data = GameData();
        s_Built = !s_Data.empty();
    }
    static void TearDownTestSuite()
    {
        delete s_Scratch;
        s_Scratch = nullptr;
    }

    // Runs the player with the home folder `home` for `frames` on the input
    // script `input`; the frame `shotFrame` is written to Shot(name). A run
    // that takes no picture draws nothing, which is several times faster;
    // one that takes a picture fills the pixels of that frame only.
    // With a `seed` the scripts' random numbers repeat from run to run.
    static ProcessResult PlayIn(const std::filesystem::path& home, const std::string& name, const std::string& input, int frames,
                                int shotFrame, int seed = 0)
    {
        const std::filesystem::path script = s_Scratch->Path() / (name + ".input");
        std::ofstream(script) << input;
        std::string command = ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data + "' " +
                              (shotFrame > 0 ? "-headless" : "-batchmode") + " -fixed-fps 60 -frames " + std::to_string(frames) +
                              " -input-script '" + script.string() + "'";
        if (seed != 0)
            command += " -random-seed " + std::to_string(seed);
        if (shotFrame > 0)
            command += " -screenshot '" + Shot(name) + "' -screenshot-frame " + std::to_string(shotFrame) + " -rasterize-screenshot-only";
        return RunCommand(command);
    }

    static std::string Shot(const std::string& name) { return (s_Scratch->Path() / (name + ".png")).string(); }

    // The preferences file of the home folder `home`, and a whole-number key
    // of it (-999 when absent).
    static std::string PrefsFile(const std::filesystem::path& home) { return (home / "config" / "velko" / "player.prefs").string(); }
    static int64_t IntKeyOf(const std::string& prefs, const char* key)
    {
        UserDefaults keys(prefs);
        PlayerPrefsValue value;
        return keys.GetValue(key, value) ? value.integer : -999;
    }
    // A real-number key of it, as IntKeyOf.
    static double FloatKeyOf(const std::string& prefs, const char* key)
    {
        UserDefaults keys(prefs);
        PlayerPrefsValue value;
        return keys.GetValue(key, value) ? value.real : -999.0;
    }

    inline static ScratchFolder* s_Scratch = nullptr;
    inline static std::string s_Data;
    inline static bool s_Built = false;
};

// Writes whole-number keys into the preferences file `prefs`, as a prepared
// slot needs them; false when the file could not be written.
inline bool SetIntKeys(const std::string& prefs, std::initializer_list<std::pair<const char*, int64_t>> values)
{
    UserDefaults keys(prefs);
    for (const auto& [key, number] : values)
    {
        PlayerPrefsValue value;
        value.typeCode = "q";
        value.integer = number;
        keys.SetValue(key, value);
    }
    return keys.Synchronize();
}

// Writes real-number keys (a stored place) into `prefs`, as SetIntKeys.
inline bool SetFloatKeys(const std::string& prefs, std::initializer_list<std::pair<const char*, double>> values)
{
    UserDefaults keys(prefs);
    for (const auto& [key, number] : values)
        keys.SetValue(key, PlayerPrefsValue::Float(float(number)));
    return keys.Synchronize();
}

// Slot 1's world in the home folder `home`: a new world's first three
// blocks (the save block, the brook, an orchard block) and `block` as block
// 3, at x 111; the deer stands on block 3 at x `x` (its save point too).
inline bool PrepareWorldWithBlock3(const std::filesystem::path& home, const std::string& block, double x)
{
    std::ofstream(home / "data" / "velko" / "SaveData1.xml")
        << "<0><type>orchard-save-large01(Clone)</type><x>0</x><y>0</y><z>0</z></0>\n"
           "<1><type>orchard-brook01(Clone)</type><x>37</x><y>0</y><z>0</z></1>\n"
           "<2><type>orchard-common-large02(Clone)</type><x>74</x><y>0</y><z>0</z></2>\n"
           "<3><type>" +
               block +
               "(Clone)</type><x>111</x><y>0</y><z>0</z></3>\n"
               "<lastEndPosition><x>148.5</x><y>0</y></lastEndPosition>\n";
    const std::string prefs = PlayerRunSuite::PrefsFile(home);
    return SetIntKeys(prefs, {{"playerBlock1", 3}, {"saveBlock1", 3}}) &&
           SetFloatKeys(prefs, {{"saveX1", x}, {"saveY1", 0.0}, {"playerX1", x}, {"playerY1", 0.0}});
}

// The screenshot's pixels, bottom row first, cut to the rectangles the
// menus draw in (fractions of the frame), the rest blanked: the world
// behind belongs to other parts of the game.
inline std::vector<uint8_t> Keep(std::vector<uint8_t> pixels, int width, int height, std::initializer_list<std::array<float, 4>> boxes)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const float fx = (float(x) + 0.5f) / float(width), fy = (float(y) + 0.5f) / float(height);
            bool kept = false;
            for (const auto& box : boxes)
                kept = kept || (fx >= box[0] && fx <= box[2] && fy >= box[1] && fy <= box[3]);
            if (!kept)
                std::fill_n(pixels.begin() + (size_t(y) * width + x) * 4, 4, uint8_t(0));
        }
    return pixels;
}

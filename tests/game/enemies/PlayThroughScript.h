#pragma once

// The scripted life the play-through test and benchmark share: the content
// with a wolf placed on the third block, and the input of the run.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/game/TitleFade.h"

namespace PlayThrough
{
constexpr int kFrames = AfterTitle(2400);
constexpr int kFightFrame = AfterTitle(900);

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void Replace(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The content with a copy of the "Wolf" prefab placed in the play scene at
// x 104 on the third block, hunting fawns too.
inline bool ContentWithAWolf(const std::filesystem::path& source, const std::filesystem::path& folder, std::string& error)
{
    std::error_code failure;
    std::filesystem::copy(source, folder, std::filesystem::copy_options::recursive, failure);
    if (failure)
    {
        error = failure.message();
        return false;
    }
    const std::filesystem::path enemies = folder / "prefabs" / "enemies.content";
    std::string text = ReadText(enemies);
    const size_t prefab = text.find("gameobject \"Wolf\" Wolf {");
    if (prefab == std::string::npos)
    {
        error = "no Wolf prefab in " + enemies.string();
        return false;
    }
    // The wolf's objects run to the next prefab's root.
    const size_t next = text.find("gameobject \"Elder\"", prefab);
    std::string wolf = text.substr(prefab, next == std::string::npos ? std::string::npos : next - prefab);
    for (const char* name : {"wolfTransform", "wolfBite", "wolfHealthBar", "wolfSync"})
        Replace(wolf, std::string("@") + name + "\n", std::string("@placed_") + name + "\n");
    Replace(wolf, "component TrellisBehaviour wolfSync {", "component TrellisBehaviour placed_wolfSync {");
    Replace(wolf, "component Transform wolfTransform {", "component Transform placed_wolfTransform {");
    Replace(wolf, "gameobject \"bite\" wolfBite {", "gameobject \"bite\" placed_wolfBite {");
    Replace(wolf, "gameobject \"Health Bar\" wolfHealthBar {", "gameobject \"Health Bar\" placed_wolfHealthBar {");
    Replace(wolf, "gameobject \"Wolf\" Wolf {", "gameobject \"Wolf\" placed_Wolf {");
    Replace(wolf, "growthLimit = 1", "growthLimit = 0");
    Replace(wolf, "m_LocalPosition = [0, 0, 0.5]", "m_LocalPosition = [104, 1.7, 0.5]");
    std::ofstream(enemies, std::ios::app) << "\nfile \"level1\"\n\n" << wolf;
    return true;
}

// Space on the title; right from frame 90 (control comes 4.25 s into the
// play scene; a fawn runs 11 units a second); "down" while passing the bush
// at x 30; a jump over the brook (x 57 to 61); right let go at x 110, 6
// units past the wolf; then back out of the wolf's sight (to x 99) and in
// again, so that a wolf that has wandered or missed the deer's first coming
// meets it once more.
inline void WriteLifeInput(const std::filesystem::path& path)
{
    std::ostringstream script;
    script << "30 key down space\n32 key up space\n90 key down right\n";
    for (int frame = 430; frame < 490; frame += 4)
        script << frame << " key down down\n" << frame + 2 << " key up down\n";
    script << "596 key down space\n608 key up space\n885 key up right\n";
    script << "960 key down left\n1020 key up left\n1040 key down right\n1100 key up right\n";
    std::ofstream(path) << AfterTitle(script.str());
}
} // namespace PlayThrough

// The play scene's screen elements are drawn by depth (the z of their
// place): the covers lie over the HUD they cover, so no control shows
// through a dark screen.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "tests/game/ContentText.h"

namespace HudLayersTestsFile
{
// The depth of every game object of the play scene's content that has a
// place, by name (the first object of a name).
std::map<std::string, float> Depths()
{
    std::map<std::string, float> depths;
    const std::regex object(R"re(\ngameobject "([^"]+)"[^\n]*\n\s*component Transform[^{]*\{[^}]*m_LocalPosition = \[[^,\]]+,[^,\]]+, *([-0-9.]+)\])re");
    for (const char* file : {"scenes/mainLevel.content", "prefabs/deerPowers.content"})
    {
        const std::string text = "\n" + ContentFileText(file);
        for (std::sregex_iterator it(text.begin(), text.end(), object), end; it != end; ++it)
            depths.emplace((*it)[1], std::stof((*it)[2]));
    }
    return depths;
}

TEST(HudLayers, TheRevivalsCoverLiesOverTheHudAndUnderThePauseAndTheSceneFade)
{
    const std::map<std::string, float> depths = Depths();
    ASSERT_EQ(depths.count("essenceFader"), 1u);
    const float cover = depths.at("essenceFader");
    for (const char* control : {"Bars", "Bar Frame", "Karma", "Day", "Buff 1", "ItemBar", "Selector", "slot1", "slot6", "ItemBar Button",
                                "joystickouter", "joystickinner", "jump-mobile", "skill-mobile"})
    {
        ASSERT_EQ(depths.count(control), 1u) << control;
        EXPECT_LT(depths.at(control), cover) << control << " shows through the revival's dark cover";
    }
    ASSERT_EQ(depths.count("Darken"), 1u);
    ASSERT_EQ(depths.count("Fader"), 1u);
    EXPECT_LT(cover, depths.at("Darken"));
    EXPECT_LT(depths.at("Darken"), depths.at("Fader"));
}
} // namespace HudLayersTestsFile

// The boss's health bar over fake time and its place beside the HUD, the
// bosses' depth beside the deer, and the boss pieces' scripts as the
// bosses and the deer call them by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/bosses/BossBar.h"
#include "tests/game/ContentText.h"
#include "tests/game/GameScriptChecks.h"

namespace
{
// The bar shows only while its boss is inside the camera's frame, edges
// included, and in front of it.
TEST(BossBar, ItsBossIsInViewInsideTheFrameAndInFront)
{
    const struct
    {
        float x, y, z;
        bool inView;
    } cases[] = {{0.5f, 0.5f, 20.0f, true},  {0.0f, 1.0f, 5.0f, true},   {-0.01f, 0.5f, 20.0f, false}, {1.2f, 0.5f, 20.0f, false},
                 {0.5f, 1.01f, 20.0f, false}, {0.5f, -0.3f, 20.0f, false}, {0.5f, 0.5f, -1.0f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(BossInView(c.x, c.y, c.z), c.inView) << c.x << ", " << c.y << ", " << c.z;
}

TEST(BossBar, AFreshBarGrowsFromEmptyToFullInAQuarterSecond)
{
    BossBar bar;
    bar.SetTotal(40);
    EXPECT_EQ(bar.Total(), 40);
    EXPECT_EQ(bar.OldHealth(), 0);
    EXPECT_EQ(bar.Health(), 40);
    EXPECT_NEAR(bar.Step(0.125f).scaleX, 0.9375f * 0.5f, 1e-5f);
    const BossBar::Filling full = bar.Step(0.125f);
    EXPECT_NEAR(full.scaleX, 0.9375f, 1e-5f);
    EXPECT_NEAR(full.positionX, 0.0f, 1e-5f) << "a full bar spans -0.46875 to 0.46875";
    EXPECT_NEAR(bar.Step(1.0f).scaleX, 0.9375f, 1e-5f) << "the blend stops at its end";
}

TEST(BossBar, ANegativeHealthEmptiesItAndTheLeftEdgeStays)
{
    BossBar bar;
    bar.SetTotal(10);
    bar.Step(1.0f);
    bar.Update(-5);
    EXPECT_EQ(bar.Health(), 0);
    const BossBar::Filling empty = bar.Step(1.0f);
    EXPECT_NEAR(empty.scaleX, 0.0f, 1e-6f);
    EXPECT_NEAR(empty.positionX, -0.46875f, 1e-6f);
}

TEST(BossBar, ASecondUpdateBlendsFromTheFirstValueNotTheWidthShown)
{
    BossBar bar;
    bar.SetTotal(10);
    bar.Step(1.0f);
    bar.Update(6);
    bar.Step(0.05f); // partway from 10 to 6
    bar.Update(2);
    EXPECT_EQ(bar.OldHealth(), 6);
    EXPECT_NEAR(bar.Step(0.0f).scaleX, 0.6f * 0.9375f, 1e-5f) << "it jumps to the first value";
    EXPECT_NEAR(bar.Step(0.25f).scaleX, 0.2f * 0.9375f, 1e-5f);
}

// A GUI element of the content as laid out in viewport units: its place
// and size through its fathers' transforms (no rotation in the HUD).
struct GuiPiece
{
    std::string name, transform, father;
    float local[3] = {0, 0, 0}, scale[3] = {1, 1, 1};
    bool texture = false, text = false, hidden = false;
    int fontSize = 0, anchor = 0;
};

// The word after `field` (up to a space, a brace or the line's end), or
// empty when the block has no such field.
std::string WordAfter(const std::string& block, const std::string& field)
{
    const size_t at = block.find(field);
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + field.size();
    return block.substr(from, block.find_first_of(" {\n", from) - from);
}

std::vector<GuiPiece> GuiPieces(const std::string& text)
{
    std::vector<GuiPiece> pieces;
    const std::string head = "\ngameobject \"";
    for (size_t at = text.find(head); at != std::string::npos;)
    {
        const size_t next = text.find(head, at + 1);
        // The object ends at its closing brace, before any comment or file line.
        const size_t close = text.find("\n}", at);
        const std::string block = text.substr(at, std::min(close, next) - at);
        at = next;
        GuiPiece piece;
        piece.name = block.substr(head.size(), block.find('"', head.size()) - head.size());
        piece.transform = WordAfter(block, "component Transform ");
        piece.father = WordAfter(block, "m_Father = @");
        for (const auto& [field, out] : {std::pair{"m_LocalPosition = [", piece.local}, std::pair{"m_LocalScale = [", piece.scale}})
            if (const size_t values = block.find(field); values != std::string::npos)
                std::sscanf(block.c_str() + values + std::strlen(field), "%f, %f, %f", &out[0], &out[1], &out[2]);
        piece.texture = block.find("component GUITexture") != std::string::npos;
        piece.text = block.find("component GUIText ") != std::string::npos;
        piece.hidden = block.find("m_Color.a = 0\n") != std::string::npos;
        piece.fontSize = std::atoi(WordAfter(block, "m_FontSize = ").c_str());
        piece.anchor = std::atoi(WordAfter(block, "m_Anchor = ").c_str());
        pieces.push_back(piece);
    }
    return pieces;
}

struct Box
{
    float left, bottom, right, top; // pixels, from the bottom left
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

// Each shown element below `root` (a transform name) as a box on a screen
// of `width` x `height`, `rootAt` replacing the root's own place. Elements
// whose nearest listed father is `skipped` (not `kept`) are left out. A
// text's box is estimated for a word of ten letters at its font size.
std::map<std::string, Box> ShownBoxes(const std::vector<GuiPiece>& pieces, const std::string& root, const std::vector<std::string>& skipped,
                                      const std::vector<std::string>& kept, float width, float height, const float* rootAt = nullptr)
{
    std::map<std::string, const GuiPiece*> byTransform;
    for (const GuiPiece& piece : pieces)
        if (!piece.transform.empty())
            byTransform[piece.transform] = &piece;
    std::map<std::string, Box> boxes;
    for (const GuiPiece& piece : pieces)
    {
        if ((!piece.texture && !piece.text) || piece.hidden)
            continue;
        std::vector<const GuiPiece*> chain{&piece};
        while (!chain.back()->father.empty() && byTransform.count(chain.back()->father) != 0)
            chain.push_back(byTransform[chain.back()->father]);
        if (chain.back()->transform != root)
            continue;
        bool skip = false;
        for (const GuiPiece* link : chain)
        {
            if (std::find(kept.begin(), kept.end(), link->transform) != kept.end())
                break;
            if (std::find(skipped.begin(), skipped.end(), link->transform) != skipped.end())
            {
                skip = true;
                break;
            }
        }
        if (skip)
            continue;
        float at[3] = {0, 0, 0}, size[3] = {1, 1, 1};
        for (auto link = chain.rbegin(); link != chain.rend(); ++link)
        {
            const float* local = (*link)->transform == root && rootAt != nullptr ? rootAt : (*link)->local;
            for (int i = 0; i < 3; ++i)
            {
                at[i] += size[i] * local[i];
                size[i] *= (*link)->scale[i];
            }
        }
        Box box{};
        if (piece.texture)
        {
            box = {(at[0] - size[0] * 0.5f) * width, (at[1] - size[1] * 0.5f) * height, (at[0] + size[0] * 0.5f) * width,
                   (at[1] + size[1] * 0.5f) * height};
        }
        else
        {
            const float w = 10 * 0.6f * float(piece.fontSize), h = 1.2f * float(piece.fontSize);
            const float x = at[0] * width - w * 0.5f * float(piece.anchor % 3),
                        y = at[1] * height - h * (1.0f - 0.5f * float(piece.anchor / 3));
            box = {x, y, x + w, y + h};
        }
        boxes[piece.name + (piece.text ? " (text)" : "")] = box;
    }
    return boxes;
}

// The bar a boss makes at the top middle of the screen (0.5, 0.95) covers
// none of the HUD shown in play (the deer's bars and ring, its buffs, the
// karma bar and word, the item bar, the tutorial and day notices), on the
// wide screens and the 3:2 one, and lies wholly on the screen.
TEST(BossBar, TheBarCoversNoPartOfTheHudAndStaysOnScreen)
{
    const std::vector<GuiPiece> hud = GuiPieces(ContentFileText("scenes/mainLevel.content"));
    const std::vector<GuiPiece> bar = GuiPieces(ContentFileText("prefabs/bosses.content"));
    const float made[3] = {0.5f, 0.95f, 0.0f};
    const float screens[][2] = {{1136, 640}, {1920, 1080}, {960, 640}};
    for (const auto& screen : screens)
    {
        // The pause, the inventory and journal screens and the fade cover lie
        // over the whole play when shown; the buffs hang on the inventory
        // but show in play.
        const std::map<std::string, Box> shown =
            ShownBoxes(hud, "hudRoot", {"hudPause", "hudInventory"}, {"buffsRoot"}, screen[0], screen[1]);
        const std::map<std::string, Box> pieces = ShownBoxes(bar, "bossBarTransform", {}, {}, screen[0], screen[1], made);
        ASSERT_GE(shown.size(), 20u);
        ASSERT_TRUE(shown.count("Karma Frame") != 0 && shown.count("Health Frame") != 0 && shown.count("Karma Word (text)") != 0 &&
                    shown.count("Buff 8") != 0 && shown.count("Slot 6 Frame") != 0);
        ASSERT_GE(pieces.size(), 2u) << "the frame and its filling";
        for (const auto& [piece, box] : pieces)
        {
            EXPECT_TRUE(box.left >= 0 && box.bottom >= 0 && box.right <= screen[0] && box.top <= screen[1]) << piece << " at " << screen[0];
            for (const auto& [element, other] : shown)
            {
                if (element == "Fader")
                    continue;
                EXPECT_FALSE(box.Overlaps(other)) << piece << " covers " << element << " on " << screen[0] << "x" << screen[1] << ": x "
                                                  << other.left << "-" << other.right << ", y " << other.bottom << "-" << other.top;
            }
        }
    }
}

// The depth of an object of the content, through its fathers in the same
// file (a block's own root stands at depth 0).
float DepthOf(const std::vector<GuiPiece>& pieces, const std::string& name)
{
    std::map<std::string, const GuiPiece*> byTransform;
    for (const GuiPiece& piece : pieces)
        if (!piece.transform.empty())
            byTransform[piece.transform] = &piece;
    for (const GuiPiece& piece : pieces)
    {
        if (piece.name != name)
            continue;
        float depth = piece.local[2];
        for (const GuiPiece* link = &piece; byTransform.count(link->father) != 0;)
        {
            link = byTransform[link->father];
            depth += link->local[2];
        }
        return depth;
    }
    ADD_FAILURE() << name << " not found";
    return 0.0f;
}

// The deer passes through a boss once the fight starts: the bosses that
// stand on the ground are drawn behind it (farther from the camera, which
// looks along +z), so that it stays in sight.
TEST(BossLook, TheGroundBossesAreDrawnBehindTheDeer)
{
    const std::vector<GuiPiece> level = GuiPieces(ContentFileText("scenes/mainLevel.content"));
    const std::vector<GuiPiece> arenas = GuiPieces(ContentFileText("prefabs/arenas.content"));
    const std::vector<GuiPiece> bosses = GuiPieces(ContentFileText("prefabs/bosses.content"));
    const float deer = DepthOf(level, "Deer Visual");
    EXPECT_NEAR(deer, 0.5f, 1e-6f);
    for (const char* visual : {"Toad Visual", "Cobra Visual", "Turtle Visual"})
        EXPECT_GT(DepthOf(arenas, visual), deer) << visual;
    EXPECT_GT(DepthOf(bosses, "Wolverine Visual"), deer);
}

// The eagle sets the deer down at its nest: the deer stands in front of the
// nest's picture, legs in sight, and the chicks before the nest too.
TEST(BossLook, TheDeerStandsInFrontOfTheEaglesNest)
{
    const std::vector<GuiPiece> level = GuiPieces(ContentFileText("scenes/mainLevel.content"));
    const std::vector<GuiPiece> arenas = GuiPieces(ContentFileText("prefabs/arenas.content"));
    const float nest = DepthOf(arenas, "Nest");
    EXPECT_GT(nest, DepthOf(level, "Deer Visual"));
    EXPECT_LT(DepthOf(arenas, "Chick Visual"), nest);
}

TEST(BossScripts, AnswerTheirMessages)
{
    ExpectGameScriptMethods({
        {"bossAggro", "OnTriggerEnter", 1},   {"bossHitBox", "gotHit", 1},           {"bossHitBox", "networkHit", 1},
        {"bossHitBox", "OnTriggerStay", 1},   {"bossHitBox", "resetSend", 0},        {"bossHealthBar", "getBossHealth", 1},
        {"bossHealthBar", "updateHealth", 1}, {"bossHealthBar", "deleteBar", 0},     {"bossHealthBar", "getTarget", 1},
    });
}

TEST(BossScripts, TheBossesRidesAndCompanionsAnswerTheirMessages)
{
    ExpectGameScriptMethods({
        {"toadBehavior", "newTarget", 1},        {"toadBehavior", "takeHealth", 1},         {"toadBehavior", "tongueHitTarget", 0},
        {"toadBehavior", "doDeath", 0},          {"toadAnimator", "tongueAttack", 0},       {"toadAnimator", "babyAttack", 0},
        {"toadTongueTip", "OnTriggerEnter", 1},  {"cobraBehavior", "newTarget", 1},         {"cobraBehavior", "takeHealth", 1},
        {"cobraBehavior", "setupAttack", 0},     {"cobraBehavior", "stalactiteHit", 0},     {"cobraBehavior", "doDestroy", 0},
        {"cobraAnimator", "doAttack", 0},        {"cobraAnimator", "gotDazed", 0},          {"stalactite", "gotHit", 0},
        {"stalactite", "OnTriggerEnter", 1},     {"turtleBossBehavior", "newTarget", 1},    {"turtleBossBehavior", "setupAttack", 0},
        {"turtleBossBehavior", "takeHealth", 1}, {"turtleBossAnimator", "doHide", 0},       {"turtleBossAnimator", "doAttack", 0},
        {"eagleBehavior", "newTarget", 1},       {"eagleBehavior", "getPlayer", 1},         {"eagleBehavior", "gotHit", 1},
        {"eagleBehavior", "babiesDied", 0},      {"eagleGrabTrigger", "OnTriggerEnter", 1}, {"babyEagleBehavior", "newTarget", 1},
        {"cardinalBehavior", "newTarget", 1},    {"cardinalBehavior", "OnTriggerEnter", 1}, {"turtlePlatform", "OnTriggerEnter", 1},
        {"turtleBite", "OnTriggerEnter", 1},     {"turtleBite", "canAttack", 0},            {"whaleBehavior", "startRise", 0},
        {"whaleBehavior", "stopRise", 0},        {"whaleBehavior", "onWhale", 0},           {"whaleBehavior", "offWhale", 0},
        {"whaleAnimator", "openMouth", 0},       {"whaleAnimator", "closeMouth", 0},        {"whaleFire", "lightFire", 0},
        {"whaleFire", "OnTriggerEnter", 1},      {"whaleHermit", "lightFire", 0},
    });
}

// The bosses' timed steps are coroutines of their own, by the names other
// scripts and their own messages start them with.
TEST(BossScripts, TheirTimedStepsAreCoroutines)
{
    ExpectGameScriptCoroutines({
        {"cobraBehavior", "setupAttack", 0},    {"cobraBehavior", "stalactiteHit", 0}, {"cobraBehavior", "materialChange", 0},
        {"cobraBehavior", "resetHurt", 0},      {"cobraBehavior", "resetDamage", 0},   {"cobraAnimator", "gotDazed", 0},
        {"wolverineBehavior", "materialChange", 0}, {"wolverineBehavior", "setupDash", 0}, {"wolverineBehavior", "setupStomp", 0},
        {"wolverineBehavior", "stomp", 0},      {"wolverineBehavior", "knockbackLeft", 0}, {"wolverineBehavior", "knockbackRight", 0},
        {"wolverineBehavior", "resetHurt", 0},  {"wolverineBehavior", "resetDamage", 0}, {"toadBehavior", "doTongueAttack", 0},
        {"toadBehavior", "doBabyAttack", 0},    {"toadBehavior", "resetDamage", 0},    {"toadBehavior", "resetHurt", 0},
        {"toadBehavior", "materialChange", 0},  {"turtleBossBehavior", "setupAttack", 0}, {"turtleBossBehavior", "takeHealth", 1},
        {"turtleBossBehavior", "resetDamage", 0}, {"turtleBossBehavior", "materialChange", 0}, {"turtleBossAnimator", "doAttack", 0},
        {"turtleBossAnimator", "doHide", 0},    {"eagleBehavior", "babiesDied", 0},    {"eagleBehavior", "resetHurt", 0},
        {"eagleBehavior", "deathAnimation", 0}, {"cardinalBehavior", "resetDamage", 0}, {"cardinalBehavior", "timedDeath", 0},
    });
}
} // namespace

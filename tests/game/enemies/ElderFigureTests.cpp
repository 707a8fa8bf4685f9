#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies/ElderFigure.h"

namespace
{
struct Shown
{
    std::vector<std::string> log;
    ElderFrames::Show Show()
    {
        return [this](ElderFrames::Set set, size_t index) {
            log.push_back((set == ElderFrames::Set::kStand ? "stand" : "idle") + std::to_string(index));
        };
    }
    std::string Joined() const
    {
        std::string all;
        for (const std::string& f : log)
            all += (all.empty() ? "" : " ") + f;
        return all;
    }
};

// 8 pictures a second in frames of 0.125 s: one picture a frame.
constexpr float kStep = 0.125f;
} // namespace

TEST(ElderFigure, RestsStandsUpOnceThenIdlesWithPauses)
{
    ElderFrames elder(3, 2, 8.0f);
    Shown shown;
    elder.Start(shown.Show());
    for (int i = 0; i < 4; ++i)
        elder.Step(kStep, shown.Show());
    EXPECT_EQ(shown.Joined(), "stand0") << "at rest until the deer comes";

    elder.PlayerEntered();
    for (int i = 0; i < 3; ++i)
        elder.Step(kStep, shown.Show());
    EXPECT_EQ(shown.Joined(), "stand0 stand0 stand1 stand2");
    EXPECT_TRUE(elder.Idling());
    // The last stand-up picture holds a frame, then one idle round.
    for (int i = 0; i < 3; ++i)
        elder.Step(kStep, shown.Show());
    EXPECT_EQ(shown.Joined(), "stand0 stand0 stand1 stand2 idle0 idle1");
    EXPECT_FALSE(elder.Idling());
    EXPECT_TRUE(elder.TakeRoundEnd()) << "the pause starts";
    EXPECT_FALSE(elder.TakeRoundEnd()) << "once";

    // A second visit never replays the stand-up; during the pause nothing
    // plays, and after it the idle round again.
    elder.PlayerEntered();
    shown.log.clear();
    for (int i = 0; i < 24; ++i)
        elder.Step(kStep, shown.Show());
    EXPECT_TRUE(shown.log.empty()) << shown.Joined();
    EXPECT_FALSE(elder.TakeRoundEnd());
    elder.ResetIdle();
    for (int i = 0; i < 3; ++i)
        elder.Step(kStep, shown.Show());
    EXPECT_EQ(shown.Joined(), "idle0 idle1");
    EXPECT_TRUE(elder.TakeRoundEnd());
}

TEST(ElderFigure, FallsFromAboveAndRestsOnTheGround)
{
    const struct
    {
        float yVel;
        bool grounded;
        float expected;
    } cases[] = {
        {0.0f, false, -5.0f},  // 50 units a second squared over 0.1 s
        {-5.0f, false, -10.0f},
        {-10.0f, true, -1.0f}, // grounded: a steady 1 a second down
        {-1.0f, true, -1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ElderFallSpeed(c.yVel, c.grounded, 0.1f), c.expected);
}

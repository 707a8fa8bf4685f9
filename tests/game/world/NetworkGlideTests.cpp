// The copy of another peer's object gliding toward where its owner's object
// will be.
#include <gtest/gtest.h>

#include "game/world/multiplayer/NetworkGlide.h"

namespace
{
using VelkoEngine::Vector3;

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(NetworkGlide, ACopyGlidesToThePredictedPositionAndRestsThere)
{
    // An owner walking right at 5 units a second, states 0.1 s apart.
    NetworkGlide glide;
    glide.lastSynchronizationTime = 2.0f;
    glide.Received(Vector3(9.8f, 1, 0), 2.1f);
    glide.syncEndPosition = NetworkGlide::Predicted(Vector3(10, 1, 0), Vector3(5, 0, 0), glide.syncDelay);
    ExpectNear(glide.syncEndPosition, Vector3(10.501f, 1.001f, 0), "0.5 ahead, lifted");
    struct Frame
    {
        float time;
        Vector3 at;
        const char* what;
    };
    const Frame frames[] = {
        {0.05f, Vector3(10.1505f, 1.0005f, 0), "half way"},
        {0.05f, Vector3(10.501f, 1.001f, 0), "arrived"},
        {0.5f, Vector3(10.501f, 1.001f, 0), "resting without a new state"},
    };
    for (const Frame& frame : frames)
        ExpectNear(glide.Step(frame.time), frame.at, frame.what);
}

TEST(NetworkGlide, StatesWithoutTimeBetweenThemGoStraightToTheEnd)
{
    struct Case
    {
        float delay;
        float frame;
        const char* what;
    };
    // Two states in one frame, and a paused frame on top.
    const Case cases[] = {{0.0f, 0.016f, "no delay"}, {0.0f, 0.0f, "no delay, no frame time"}};
    for (const Case& c : cases)
    {
        NetworkGlide glide;
        glide.lastSynchronizationTime = 3.0f;
        glide.Received(Vector3(0, 0, 0), 3.0f + c.delay);
        glide.syncEndPosition = Vector3(4, 2, 0);
        ExpectNear(glide.Step(c.frame), Vector3(4, 2, 0), c.what);
    }
    // The first state glides over the whole game time since the start.
    NetworkGlide first;
    first.Received(Vector3(0, 0, 0), 8.0f);
    first.syncEndPosition = Vector3(8, 0, 0);
    ExpectNear(first.Step(1.0f), Vector3(1, 0, 0), "one eighth of the way");
}
} // namespace

#pragma once

// A tween world: script frames on a clock the test moves, the library's
// messages collected, a script object of plain values to tween by name, and
// engine transforms; the manager and its tweens go at the end of each test.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/tween/Swoosh.h"
#include "kits/tween/SwooshProperties.h"
#include "scripting-api/Transform/Transform.h"
#include "tests/game/ScriptWorld.h"

namespace SwooshTestSupport
{
using namespace SwooshKit;

// Values a tween reaches by name ("value", "count", "vector", "wide"; and
// "plainValue", the same float registered as a plain field).
struct SwooshValues : Trellis::ScriptObject
{
    float value = 0.0f;
    int32_t count = 0;
    Vector3 vector;
    Vector4 wide;
};
SwooshValues* NewValues();

struct SwooshWorld : testing::Test
{
    ScriptWorld world;
    std::vector<std::string> messages;
    SwooshLogSink savedSink = nullptr;

    void SetUp() override;
    void TearDown() override;

    VelkoEngine::Transform* MakeTransform(const char* name, const Vector3& position = Vector3());
    void Frames(int count, double step = 0.1)
    {
        for (int i = 0; i < count; ++i)
            world.RunFrame(step);
    }
    int MessagesContaining(const std::string& text) const
    {
        int n = 0;
        for (const std::string& m : messages)
            n += m.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

inline void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace SwooshTestSupport

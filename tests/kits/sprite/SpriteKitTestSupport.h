#pragma once

#include <gtest/gtest.h>

#include "kits/sprite/vexoSpriteDefinition.h"

namespace SpriteKitTestSupport
{
using namespace VexoKit;

// A w x h pixel quad at texel size 1, its lower left corner at (x0, y0),
// texture coordinates over the whole page.
inline vexoSpriteDefinition MakeQuad(float w, float h, float x0 = 0.0f, float y0 = 0.0f)
{
    vexoSpriteDefinition def;
    def.name = "quad";
    def.positions = {Vector3(x0, y0, 0), Vector3(x0 + w, y0, 0), Vector3(x0, y0 + h, 0), Vector3(x0 + w, y0 + h, 0)};
    def.uvs = {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)};
    def.boundsData = {Vector3(x0 + w / 2, y0 + h / 2, 0), Vector3(w, h, 0)};
    def.untrimmedBoundsData = def.boundsData;
    def.texelSize = Vector2(1, 1);
    return def;
}

inline void ExpectVec(const Vector3& actual, const Vector3& expected, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}
inline void ExpectVec(const Vector2& actual, const Vector2& expected, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}
} // namespace SpriteKitTestSupport

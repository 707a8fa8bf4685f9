#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Core/Math/Quaternion.h"

// Game objects with a transform and a light, destroyed after each test.
class LightingTest : public testing::Test
{
protected:
    void TearDown() override;

    Light& MakeLight(int type, const Vector3f& position = Vector3f::zero, const Quaternionf& rotation = Quaternionf::identity);
    GameObject& MakeGameObject(const char* name, const char* component);

    std::vector<GameObject*> m_Objects;
};

// Collects reported messages while alive.
class ReportCollector
{
public:
    ReportCollector();
    ~ReportCollector();
    static std::vector<std::string>& Messages();
};

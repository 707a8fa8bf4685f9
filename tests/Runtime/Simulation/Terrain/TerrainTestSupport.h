#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"

// A terrain data of the given side (17, 33, 65, ... samples) whose heights
// follow a smooth bumpy function, at the given scale.
TerrainData& MakeTerrainData(std::vector<TerrainData*>& owned, int size, const Vector3f& scale);
int16_t TestTerrainHeight(int x, int z);

// Terrains and colliders in a fresh physics manager, deleted after.
class TerrainWorldTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& Make(const char* name, const Vector3f& position, const char* component1 = nullptr, const char* component2 = nullptr);
    TerrainData& Data(int size, const Vector3f& scale) { return MakeTerrainData(m_Data, size, scale); }

    PhysicsManager* m_Manager = nullptr;
    std::vector<GameObject*> m_Objects;
    std::vector<TerrainData*> m_Data;
};

// Errors and warnings reported while it lives, kept off the console.
struct TerrainReportCapture
{
    TerrainReportCapture();
    ~TerrainReportCapture();
    static std::vector<std::string>& Messages();
    static int Count(const std::string& part);
};

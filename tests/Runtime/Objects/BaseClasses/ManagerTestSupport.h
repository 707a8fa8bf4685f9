#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"

// Stand-ins for the manager classes of other areas, registered in the test
// binary only under the engine's class IDs and names. They record what the
// loading code does to them.
template <int32_t kClassIDValue, class Base> class TestSlotManager : public Base
{
public:
    typedef Base Super;
    static constexpr int32_t GetClassIDStatic() { return kClassIDValue; }
    int32_t GetClassID() const override { return kClassIDValue; }

    TestSlotManager(MemLabelIdentifier label, ObjectCreationMode mode) : Base(label, mode) {}

    void Reset() override { ++m_ResetCount; }
    void AwakeAfterLoad(AwakeFromLoadMode mode) override { m_AwakeModes.push_back(int(mode)); }

    int m_ResetCount = 0;
    std::vector<int> m_AwakeModes;
};

typedef TestSlotManager<ClassID::PlayerSettings, GlobalGameManager> TestPlayerSettings;
typedef TestSlotManager<ClassID::InputManager, GlobalGameManager> TestInputManager;
typedef TestSlotManager<ClassID::GraphicsSettings, GlobalGameManager> TestGraphicsSettings;
typedef TestSlotManager<ClassID::BuildSettings, GlobalGameManager> TestBuildSettings;
typedef TestSlotManager<ClassID::QualitySettings, GlobalGameManager> TestQualitySettings;
typedef TestSlotManager<ClassID::RuntimeInitializeOnLoadManager, GlobalGameManager> TestRuntimeInitializeOnLoadManager;
typedef TestSlotManager<ClassID::CloudWebServicesManager, GlobalGameManager> TestCloudWebServicesManager;
typedef TestSlotManager<ClassID::SceneSettings, LevelGameManager> TestSceneSettings;
typedef TestSlotManager<ClassID::RenderSettings, LevelGameManager> TestRenderSettings;

// Every global class registered in the test binary, in slot order.
const std::vector<int>& GetRegisteredGlobalSlots();

// Gives a test an empty manager table with the class IDs filled, and puts
// back the table it found afterwards, destroying every game manager the
// test left behind.
class ManagerTableTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

private:
    ManagerContext m_Saved;
    std::vector<int32_t> m_ManagersBefore;
};

// Collects console output and reports while it lives and keeps them off the
// console.
class OutputCapture
{
public:
    struct Report
    {
        std::string message;
        int mode;
        int32_t instanceID;
    };

    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    std::vector<Report> TakeReports();
    std::string TakeConsole();
    // How many console texts contain the fragment.
    int CountConsole(const std::string& fragment) const;
};

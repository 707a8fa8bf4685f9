// The deer's own share of a frame: the condition's timers, the day cycle and
// the follow camera, stepped once per frame as the scripts do; against a
// frame that does nothing but advance its clock.
#include <benchmark/benchmark.h>

#include <map>

#include "game/player/DayCycle.h"
#include "game/player/DeerCondition.h"
#include "game/player/SmartCamera.h"
#include "game/world/SlotKeys.h"

namespace
{
class DeerBenchPreferences final : public SlotPreferences
{
public:
    int32_t GetInt(const std::string& key) override { return m_Ints[key]; }
    float GetFloat(const std::string& key) override { return m_Floats[key]; }
    std::string GetString(const std::string& key) override { return m_Strings[key]; }
    void SetInt(const std::string& key, int32_t value) override { m_Ints[key] = value; }
    void SetFloat(const std::string& key, float value) override { m_Floats[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { m_Strings[key] = value; }

private:
    std::map<std::string, int32_t> m_Ints;
    std::map<std::string, float> m_Floats;
    std::map<std::string, std::string> m_Strings;
};

constexpr float kFrame = 1.0f / 60.0f;

void BM_DeerFrame(benchmark::State& state)
{
    DeerBenchPreferences preferences;
    preferences.SetInt("health1", 7);
    preferences.SetFloat("hunger1", 10.0f);
    preferences.SetFloat("energy1", 4.0f);
    DeerCondition condition(preferences, 1);
    condition.Start();
    DayCycleSettings settings;
    settings.hasLight = true;
    settings.useFog = true;
    settings.useAmbientLight = true;
    settings.useTints = true;
    settings.workingCycle = true;
    settings.insertOwnTime = true;
    settings.timePerDay = 600.0f;
    DayCycle day(settings, preferences);
    day.Start(1, "mainLevel", true, true);
    SmartCameraState camera;
    SmartCameraSettings cameraSettings;
    float deerX = 0.0f;
    for (auto _ : state)
    {
        deerX += 14.0f * kFrame;
        condition.Update(kFrame);
        day.Update(kFrame);
        StepSmartCamera(camera, cameraSettings, deerX, 1.0f, true, 14.0f, kFrame);
        benchmark::DoNotOptimize(camera.x);
    }
}
BENCHMARK(BM_DeerFrame);

void BM_DeerFrameBaseline(benchmark::State& state)
{
    float clock = 0.0f;
    for (auto _ : state)
    {
        clock += kFrame;
        benchmark::DoNotOptimize(clock);
    }
}
BENCHMARK(BM_DeerFrameBaseline);
} // namespace

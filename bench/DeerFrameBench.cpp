// The deer's own share of a frame: its motion, the condition's timers, the
// day cycle, the animator's frame choice and the follow camera, stepped once
// per frame as the scripts do; against a frame that does nothing but
// advance its clock.
#include <benchmark/benchmark.h>

#include <map>

#include "game/player/DayCycle.h"
#include "game/player/DeerAnimation.h"
#include "game/player/DeerMotion.h"
#include "game/player/DeerCondition.h"
#include "game/player/SmartCamera.h"
#include "game/world/SlotKeys.h"

namespace
{
// Steps a player character's frame logic at a fixed 60 frames per second, with preferences held in
// maps and a canvas that only remembers a number, so neither disk nor drawing enters the time.
// Each turn applies gravity and moves, turns the displacement into a velocity for the animator,
// then updates the condition and the day cycle and lets the camera follow the summed position. A
// second benchmark advances a float clock and nothing else, which gives the cost of an empty
// frame.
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

// Frames as numbers, as the material's texture would be swapped.
class BenchCanvas final : public DeerFrameCanvas
{
public:
    int32_t Length(DeerClip) const override { return 4; }
    // Clip and frame share one number, clip * 16 + index: clip 2, frame 3 is 35. With four frames
    // to a clip no two pairs collide; 16 or more would run into the next clip.
    bool Shows(DeerClip clip, int32_t index) const override { return m_Showing == int(clip) * 16 + index; }
    void Show(DeerClip clip, int32_t index) override { m_Showing = int(clip) * 16 + index; }
    int Showing() const { return m_Showing; }

private:
    // No pair of clip and frame gives -1, so nothing counts as shown before the first Show.
    int m_Showing = -1;
};

void BM_DeerFrame(benchmark::State& state)
{
    DeerBenchPreferences preferences;
    // The keys end in 1, the slot number handed to the condition and the day cycle below.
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
    DeerMotion motion;
    motion.runSpeed = motion.origSpeed = 11.0f;
    DeerAnimation animation;
    animation.speed = 11.0f;
    BenchCanvas canvas;
    DeerMotionInput input;
    input.grounded = true;
    motion.StartRight(0.0f);
    float deerX = 0.0f;
    for (auto _ : state)
    {
        float dx = 0.0f, dy = 0.0f;
        motion.ApplyGravity(input, kFrame);
        motion.Move(input, kFrame, dx, dy);
        // Move returns a displacement, so dividing by the frame's length gives units per second:
        // 0.1 in 1/60 s is 6. The value also feeds the next turn's gravity and motion.
        input.controllerVelocityX = dx / kFrame;
        deerX += dx;
        DeerAnimationInput moving;
        moving.velocityX = input.controllerVelocityX;
        moving.grounded = true;
        animation.Step(moving, kFrame, false, canvas);
        condition.Update(kFrame);
        day.Update(kFrame);
        StepSmartCamera(camera, cameraSettings, deerX, 1.0f, true, 14.0f, kFrame);
        benchmark::DoNotOptimize(camera.x);
        // Using the camera's position and the shown frame keeps the compiler from discarding the
        // steps that lead to them.
        benchmark::DoNotOptimize(canvas.Showing());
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

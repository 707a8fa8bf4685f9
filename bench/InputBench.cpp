// The input side of a frame: ten fingers each sending three moves folded into
// the touch pool and frozen into the snapshot (ns per frame), against a flat
// loop summing the same moves into ten records; and one pass over the 18
// default axes plus a name query, against a flat loop over 18 values.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Core/Allocator/MemoryLabels.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Objects/Input/TouchInput.h"

namespace
{
// Times touch handling and axis input, each beside a plain loop of similar arithmetic that serves
// as its floor. The touch benchmark puts its fingers down before timing, then feeds moves through
// ProcessTouches and closes each frame with UpdateTouches. It installs a global touch view and
// clears it again at the end, so a later benchmark does not inherit it.
const int kFingers = 10;
const int kMovesPerFrame = 3;

void BM_TouchFrame(benchmark::State& state)
{
    auto view = std::make_shared<TouchView>(TouchView{0, 0, 320, 480});
    SetTouchGameView(view);
    GetScreenManager().UpdateSurface(640, 960, kPortrait);
    InitTouches();
    std::vector<TouchHandle> fingers;
    for (int i = 0; i < kFingers; ++i)
    {
        TouchHandle touch = std::make_shared<PlatformTouch>();
        touch->view = view;
        touch->location = touch->previousLocation = Vector2f(float(i * 10), 100.0f);
        fingers.push_back(touch);
        const TouchHandle changed[] = {touch};
        // The finger joins the list before the call, so the list of current touches already
        // includes the changed one.
        ProcessTouches(changed, fingers);
    }
    double time = 0.0;
    for (auto _ : state)
    {
        for (int move = 0; move < kMovesPerFrame; ++move)
        {
            time += 0.005;
            for (TouchHandle& touch : fingers)
            {
                // The old place must be saved before x moves, or the step of 1.0 would be lost.
                touch->previousLocation = touch->location;
                touch->location.x += 1.0f;
                touch->phase = kTouchMoved;
                touch->timestamp = time;
                const TouchHandle changed[] = {touch};
                ProcessTouches(changed, fingers);
            }
        }
        // Runs once per frame, after all 30 moves have been handed over.
        UpdateTouches();
        benchmark::DoNotOptimize(GetFrameTouchCount());
    }
    CleanupInput();
    SetTouchGameView(nullptr);
}
BENCHMARK(BM_TouchFrame);

void BM_TouchFrameBaseline(benchmark::State& state)
{
    struct Record
    {
        float x, y, dx, dy, dt;
    };
    Record records[kFingers] = {};
    Record snapshot[kFingers];
    for (auto _ : state)
    {
        for (int move = 0; move < kMovesPerFrame; ++move)
        {
            for (Record& r : records)
            {
                // A step of 2.0 is one view unit at the ratio of the 640-wide surface to the
                // 320-wide view.
                r.dx += 2.0f;
                r.x += 2.0f;
                r.dt += 0.005f;
            }
        }
        for (int i = 0; i < kFingers; ++i)
            snapshot[i] = records[i];
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_TouchFrameBaseline);

void BM_InputAxes(benchmark::State& state)
{
    InputManager input(kMemBaseObject, kCreateObjectDefault);
    // Inputs are set once, outside the loop, so setting them is not timed.
    input.SetKeyState(275, true);
    input.SetJoystickAxis(1, 0, 0.4f);
    for (auto _ : state)
    {
        input.ProcessInput(0.016f);
        benchmark::DoNotOptimize(input.GetAxis("Horizontal"));
        input.ClearKeysDownUp();
    }
}
BENCHMARK(BM_InputAxes);

void BM_InputAxesBaseline(benchmark::State& state)
{
    float values[18] = {};
    for (auto _ : state)
    {
        // Each pass adds 0.048 and stops at 1.0, reached on pass 21.
        for (float& v : values)
            v = v + 0.016f * 3.0f > 1.0f ? 1.0f : v + 0.016f * 3.0f;
        // The maximum depends on every value, so the compiler cannot drop the updates.
        float largest = 0.0f;
        for (float v : values)
            largest = v > largest ? v : largest;
        benchmark::DoNotOptimize(largest);
    }
}
BENCHMARK(BM_InputAxesBaseline);
} // namespace

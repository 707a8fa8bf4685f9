// A C++ script's key queries of one frame (the deer asks about 20), against
// reading the same key states straight from the input manager. Beside them,
// the same queries by name as script strings (the form scripts that pass
// strings keep) and buttons by compiled name against by script string.
// Items are queries.
#include <benchmark/benchmark.h>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Allocator/MemoryLabels.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "scripting-api/Input/Input.h"

namespace
{
using VelkoEngine::Input;
using VelkoEngine::KeyCode;

const KeyCode kQueriedKeys[] = {KeyCode::Space, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D,
                                KeyCode::X,     KeyCode::Escape,    KeyCode::Return,     KeyCode::P, KeyCode::H};
const char* const kQueriedKeyNames[] = {"space", "left", "right", "a", "d", "x", "escape", "return", "p", "h"};
constexpr int kRounds = 2;
constexpr int kQueries = kRounds * static_cast<int>(std::size(kQueriedKeys));

// The player's input manager in the context, with two keys held and one
// pressed this frame; the context's own manager comes back afterwards.
struct FrameInputScope
{
    InputManager input{kMemBaseObject, kCreateObjectDefault};
    Object* saved = GetManagerFromContext(ManagerContext::kInputManager);

    FrameInputScope()
    {
        SetManagerPtrInContext(ManagerContext::kInputManager, &input);
        input.SetKeyState(static_cast<int>(KeyCode::RightArrow), true);
        input.SetKeyState(static_cast<int>(KeyCode::Space), true);
    }
    ~FrameInputScope() { SetManagerPtrInContext(ManagerContext::kInputManager, saved); }
};

// Runs one frame of queries per iteration.
template <class Frame> void RunFrames(benchmark::State& state, int queries, Frame frame)
{
    FrameInputScope scope;
    for (auto _ : state)
        benchmark::DoNotOptimize(frame(scope.input));
    state.SetItemsProcessed(int64_t(state.iterations()) * queries);
}

template <class Ask> int AskEveryKey(Ask ask)
{
    int pressed = 0;
    for (int round = 0; round < kRounds; ++round)
        for (size_t i = 0; i < std::size(kQueriedKeys); ++i)
            pressed += ask(i) ? 1 : 0;
    return pressed;
}

void BM_KeyQueryFromScript(benchmark::State& state)
{
    RunFrames(state, kQueries, [](InputManager&) { return AskEveryKey([](size_t i) { return Input::GetKeyDown(kQueriedKeys[i]); }); });
}
BENCHMARK(BM_KeyQueryFromScript);

void BM_KeyQueryDirect(benchmark::State& state)
{
    RunFrames(state, kQueries,
              [](InputManager& input)
              { return AskEveryKey([&](size_t i) { return input.GetKeyDown(static_cast<int>(kQueriedKeys[i])); }); });
}
BENCHMARK(BM_KeyQueryDirect);

void BM_KeyQueryByScriptString(benchmark::State& state)
{
    RunFrames(state, kQueries,
              [](InputManager&)
              { return AskEveryKey([](size_t i) { return Input::GetKeyDown(Trellis::NewString(kQueriedKeyNames[i])); }); });
}
BENCHMARK(BM_KeyQueryByScriptString);

constexpr int kButtonQueries = kRounds * 3;

void BM_ButtonQueryByCompiledName(benchmark::State& state)
{
    RunFrames(state, kButtonQueries,
              [](InputManager&)
              {
                  int pressed = 0;
                  for (int round = 0; round < kRounds; ++round)
                      pressed += Input::GetButtonDown("Jump") + Input::GetButton("Fire1") + (Input::GetAxis("Horizontal") != 0.0f);
                  return pressed;
              });
}
BENCHMARK(BM_ButtonQueryByCompiledName);

void BM_ButtonQueryByScriptString(benchmark::State& state)
{
    RunFrames(state, kButtonQueries,
              [](InputManager&)
              {
                  int pressed = 0;
                  for (int round = 0; round < kRounds; ++round)
                      pressed += Input::GetButtonDown(Trellis::NewString("Jump")) + Input::GetButton(Trellis::NewString("Fire1")) +
                                 (Input::GetAxis(Trellis::NewString("Horizontal")) != 0.0f);
                  return pressed;
              });
}
BENCHMARK(BM_ButtonQueryByScriptString);
} // namespace

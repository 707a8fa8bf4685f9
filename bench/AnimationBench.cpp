// Animation: sampling baked clips of Hermite curves against a plain loop
// evaluating the same cubic segments, and one controller layer with a 2D
// blend tree of four clips evaluated for 1,000 animators per frame against
// a plain loop sampling and blending the same four clips.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Simulation/Animation/AnimatorController.h"
#include "Runtime/Simulation/Animation/ClipBindingSet.h"
#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/ControllerBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/Evaluation.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"

using namespace kinemo;

namespace
{
const int kClipCount = 1000;
const int kCurvesPerClip = 40;
const int kKeysPerCurve = 11; // a key every 0.1 s over one second
const float kKeyStep = 0.1f;
const float kFrame = 1.0f / 60.0f;

// The keys of curve c of clip k: a smooth wave with its own phase.
std::vector<BakeCurve> WaveCurves(int clip, int curves, uint32_t firstID)
{
    std::vector<BakeCurve> out(static_cast<size_t>(curves));
    for (int c = 0; c < curves; ++c)
    {
        const float phase = 0.37f * float(c) + 1.3f * float(clip);
        for (int k = 0; k < kKeysPerCurve; ++k)
        {
            const float t = kKeyStep * float(k);
            const float value = std::sin(6.2831853f * t + phase);
            const float slope = 6.2831853f * std::cos(6.2831853f * t + phase);
            out[size_t(c)].keys.push_back({t, value, slope, slope});
        }
        out[size_t(c)].id = firstID + uint32_t(c);
        out[size_t(c)].type = kFloatType;
    }
    return out;
}

// The same segments as flat cubic coefficients: [clip][curve][segment][4].
struct PlainCurves
{
    std::vector<float> coefficients;
    int curves = 0;

    explicit PlainCurves(const std::vector<std::vector<BakeCurve>>& clips)
    {
        curves = int(clips.empty() ? 0 : clips[0].size());
        for (const std::vector<BakeCurve>& clip : clips)
            for (const BakeCurve& curve : clip)
                for (int k = 0; k < kKeysPerCurve; ++k)
                {
                    const BakeKey& a = curve.keys[size_t(k)];
                    const BakeKey& b = curve.keys[size_t(std::min(k + 1, kKeysPerCurve - 1))];
                    const float dx = kKeyStep;
                    const float dy = b.value - a.value;
                    const bool last = k == kKeysPerCurve - 1;
                    coefficients.push_back(last ? 0.0f : (dx * a.outSlope + dx * b.inSlope - 2.0f * dy) / (dx * dx * dx));
                    coefficients.push_back(last ? 0.0f : (3.0f * dy - 2.0f * dx * a.outSlope - dx * b.inSlope) / (dx * dx));
                    coefficients.push_back(last ? 0.0f : a.outSlope);
                    coefficients.push_back(a.value);
                }
    }
    float Evaluate(int clip, int curve, float time) const
    {
        const int segment = std::min(int(time / kKeyStep), kKeysPerCurve - 1);
        const float* c = &coefficients[((size_t(clip) * size_t(curves) + size_t(curve)) * kKeysPerCurve + size_t(segment)) * 4];
        const float d = time - kKeyStep * float(segment);
        return c[3] + d * (c[2] + d * (c[1] + d * c[0]));
    }
};

struct BakedClips
{
    memory::ChainedAllocator allocator{1 << 20};
    std::vector<std::vector<BakeCurve>> curves;
    std::vector<ClipMuscleConstant*> clips;
    std::vector<ClipMemory*> memories;

    BakedClips(int count, int curvesPerClip)
    {
        for (int k = 0; k < count; ++k)
        {
            curves.push_back(WaveCurves(k, curvesPerClip, 100));
            clips.push_back(BakeMuscleClip(curves.back(), {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, allocator, nullptr));
            memories.push_back(CreateClipMemory(*clips.back()->m_Clip, uint32_t(curvesPerClip), allocator));
        }
    }
};

float NextTime(float time)
{
    time += kFrame;
    return time >= 1.0f ? time - 1.0f : time;
}

void BM_SampleClips(benchmark::State& state)
{
    BakedClips baked(kClipCount, kCurvesPerClip);
    std::vector<float> output(kCurvesPerClip);
    float time = 0.0f;
    for (auto _ : state)
    {
        for (int k = 0; k < kClipCount; ++k)
        {
            SampleClip(*baked.clips[size_t(k)]->m_Clip, time, *baked.memories[size_t(k)], output.data());
            benchmark::DoNotOptimize(output.data());
        }
        time = NextTime(time);
    }
    state.SetItemsProcessed(state.iterations() * kClipCount * kCurvesPerClip);
}

void BM_SampleClipsPlainLoop(benchmark::State& state)
{
    std::vector<std::vector<BakeCurve>> curves;
    for (int k = 0; k < kClipCount; ++k)
        curves.push_back(WaveCurves(k, kCurvesPerClip, 100));
    const PlainCurves plain(curves);
    std::vector<float> output(kCurvesPerClip);
    float time = 0.0f;
    for (auto _ : state)
    {
        for (int k = 0; k < kClipCount; ++k)
        {
            for (int c = 0; c < kCurvesPerClip; ++c)
                output[size_t(c)] = plain.Evaluate(k, c, time);
            benchmark::DoNotOptimize(output.data());
        }
        time = NextTime(time);
    }
    state.SetItemsProcessed(state.iterations() * kClipCount * kCurvesPerClip);
}

// The goal: sampling within 1.5x of the plain loop.
BENCHMARK(BM_SampleClipsPlainLoop)->Name("Animation/Sample1000ClipsOf40Curves/PlainLoop")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleClips)->Name("Animation/Sample1000ClipsOf40Curves/Clip")->Unit(benchmark::kMicrosecond);

const int kAnimators = 1000;
const int kLayerCurves = 24;
const uint32_t kSpeedX = 9001;
const uint32_t kSpeedY = 9002;

// One layer playing a 2D gradient band of idle, forward, left and right,
// through the engine's controller and the clip binding set it builds for
// its clips (what every animator of the controller shares).
struct LocomotionControllers
{
    std::vector<AnimationClip*> clips;
    AnimatorController* controller = nullptr;
    std::shared_ptr<const SharedClipBindingSet> shared;
    memory::ChainedAllocator allocator{1 << 16};
    ValueArray* defaults = nullptr;
    ControllerBindings bindings;
    // Each animator's records in one block of its own; or, `apart`, each
    // record from the heap on lines of its own, as a game's animator makes
    // them.
    bool apart = false;
    std::vector<std::unique_ptr<memory::ChainedAllocator>> animatorAllocators;
    memory::LineExclusiveAllocator heap{kMemAnimationDataSets};
    std::vector<ControllerDataSet*> animators;
    // What the loop keeps beside each animator: the lines it reads ahead.
    std::vector<EvaluationLines> lines;

    explicit LocomotionControllers(bool recordsApart = false) : apart(recordsApart)
    {
        for (int k = 0; k < 4; ++k)
        {
            AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(ClassID::AnimationClip));
            uint32_t size = 0;
            ClipMuscleConstant* muscle =
                BakeMuscleClip(WaveCurves(k, kLayerCurves, 100), {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip->GetMuscleClipAllocator(), &size);
            muscle->m_IndexArray[2] = 0; // the first curve moves the root along z
            clip->SetMuscleClip(muscle, size);
            // The curves drive float values of the animator by name.
            for (uint32_t c = 0; c < uint32_t(kLayerCurves); ++c)
            {
                GenericBinding& binding = clip->AppendGenericBinding();
                binding.attribute = 100 + c;
                binding.classID = uint16_t(ClassID::Animator);
            }
            clips.push_back(clip);
        }
        ControllerDescription description;
        description.parameters = {{kSpeedX, kFloatType, 0.0f}, {kSpeedY, kFloatType, 0.0f}};
        StateDescription move;
        move.nameID = 1;
        BlendNodeDescription root;
        root.type = kBlend2DCartesianBand;
        root.parameterX = kSpeedX;
        root.parameterY = kSpeedY;
        root.children = {1, 2, 3, 4};
        root.positions = {{0.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}};
        move.tree.push_back(root);
        for (uint32_t i = 0; i < 4; ++i)
        {
            BlendNodeDescription leaf;
            leaf.clipID = i;
            move.tree.push_back(leaf);
        }
        description.states = {move};
        controller = static_cast<AnimatorController*>(Object::Produce(ClassID::AnimatorController));
        controller->Build(description, clips);
        shared = controller->GetClipBindingSet();
        const ClipBindingSet& set = *shared->set;
        defaults = CreateValueArray(set.m_Values, allocator);
        bindings.m_Controller = controller->GetControllerConstant();
        bindings.m_Values = set.m_Values;
        bindings.m_DefaultValues = defaults;
        bindings.m_RootMotion = set.m_ClipEvaluationSet->m_HasRootMotion;
        bindings.m_ParameterToValue = set.m_ClipEvaluationSet->m_ValueToAnimatedValue;
        bindings.m_Clips = set.m_ClipEvaluationSet;
        for (int a = 0; a < kAnimators; ++a)
        {
            if (!apart)
                animatorAllocators.push_back(std::make_unique<memory::ChainedAllocator>(16384, kMemAnimationDataSets));
            ControllerDataSet* data = CreateControllerDataSet(bindings, Allocator(size_t(a)));
            // Every animator steers its own way.
            const float angle = 0.0063f * float(a);
            SetFloatValue(*bindings.m_Controller->m_Values, *data->m_Memory->m_Values, kSpeedX, 0.8f * std::sin(angle));
            SetFloatValue(*bindings.m_Controller->m_Values, *data->m_Memory->m_Values, kSpeedY, 0.8f * std::fabs(std::cos(angle)));
            animators.push_back(data);
        }
        lines.resize(animators.size());
    }
    memory::Allocator& Allocator(size_t a) { return apart ? static_cast<memory::Allocator&>(heap) : *animatorAllocators[a]; }
    ~LocomotionControllers()
    {
        for (size_t a = 0; a < animators.size(); ++a)
            DestroyControllerDataSet(animators[a], Allocator(a));
        shared.reset();
        DestroyObjectWithChecks(controller, true);
        for (AnimationClip* clip : clips)
            DestroyObjectWithChecks(clip, true);
    }
};

// One frame of each side, kept out of line so an instruction profile can
// count a frame alone. The controllers' side is the engine's loop over many
// animators, which reads each next animator's lines ahead.
[[gnu::noinline]] void ControllerFrame(LocomotionControllers& controllers)
{
    EvaluateControllers(controllers.animators.data(), controllers.lines.data(), uint32_t(controllers.animators.size()), kFrame);
}

void RunControllers(benchmark::State& state, bool recordsApart)
{
    LocomotionControllers controllers(recordsApart);
    for (auto _ : state)
    {
        ControllerFrame(controllers);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
    state.counters["animators"] = kAnimators;
    if (!recordsApart)
        state.counters["bytes_per_animator"] = double(controllers.animatorAllocators[0]->GetUsedSize());
}

void BM_ControllerLayer2DBlendTree(benchmark::State& state)
{
    RunControllers(state, false);
}

void BM_ControllerLayer2DBlendTreeOnTheHeap(benchmark::State& state)
{
    RunControllers(state, true);
}

// The same four clips sampled and blended with the weights the controller
// gives each animator, and the same root motion: the first curve of every
// clip moves the root along z, so each frame adds the weighted change of
// that curve since the last frame (across the loop when it wrapped).
struct PlainWeights
{
    int clip[4] = {0, 0, 0, 0};
    float weight[4] = {0, 0, 0, 0};
    int count = 0;
};

[[gnu::noinline]] void PlainBlendFrame(const PlainCurves& plain, const std::vector<PlainWeights>& weights, std::vector<float>& output,
                                       std::vector<float>& times, std::vector<float>& rootZ)
{
    for (int a = 0; a < kAnimators; ++a)
    {
        const PlainWeights& w = weights[size_t(a)];
        const float previous = times[size_t(a)];
        const float time = NextTime(previous);
        float* out = &output[size_t(a) * kLayerCurves];
        for (int c = 0; c < kLayerCurves; ++c)
        {
            float value = 0.0f;
            for (int k = 0; k < w.count; ++k)
                value += w.weight[k] * plain.Evaluate(w.clip[k], c, time);
            out[c] = value;
        }
        float move = 0.0f;
        for (int k = 0; k < w.count; ++k)
        {
            const float before = plain.Evaluate(w.clip[k], 0, previous);
            const float now = plain.Evaluate(w.clip[k], 0, time);
            const float delta = time >= previous ? now - before
                                                 : (plain.Evaluate(w.clip[k], 0, 1.0f) - before) + (now - plain.Evaluate(w.clip[k], 0, 0.0f));
            move += w.weight[k] * delta;
        }
        rootZ[size_t(a)] += move;
        times[size_t(a)] = time;
    }
}

void BM_PlainBlendOfFourClips(benchmark::State& state)
{
    using Weights = PlainWeights;
    std::vector<Weights> weights(kAnimators);
    {
        LocomotionControllers controllers;
        for (int a = 0; a < kAnimators; ++a)
        {
            ControllerDataSet& set = *controllers.animators[size_t(a)];
            EvaluateController(set, kFrame);
            Weights& w = weights[size_t(a)];
            for (uint32_t i = 0; i < set.m_Scratch->m_ClipPlayCount && w.count < 4; ++i, ++w.count)
            {
                w.clip[w.count] = set.m_Scratch->m_ClipPlays[i].m_ClipID;
                w.weight[w.count] = set.m_Scratch->m_ClipPlays[i].m_Weight;
            }
        }
    }
    std::vector<std::vector<BakeCurve>> curves;
    for (int k = 0; k < 4; ++k)
        curves.push_back(WaveCurves(k, kLayerCurves, 100));
    const PlainCurves plain(curves);
    std::vector<float> output(size_t(kAnimators) * kLayerCurves);
    std::vector<float> times(kAnimators, 0.0f);
    std::vector<float> rootZ(kAnimators, 0.0f);
    for (auto _ : state)
    {
        PlainBlendFrame(plain, weights, output, times, rootZ);
        benchmark::DoNotOptimize(output.data());
        benchmark::DoNotOptimize(rootZ.data());
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
}

// The goal: one frame of 1,000 animators under 2 ms on one core, and within
// 10x of the plain blend.
BENCHMARK(BM_PlainBlendOfFourClips)->Name("Animation/Layer2DBlendTree1000Animators/PlainBlend")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerLayer2DBlendTree)->Name("Animation/Layer2DBlendTree1000Animators/Controller")->Unit(benchmark::kMillisecond);
// The same with each animator's records as a game's animator makes them.
BENCHMARK(BM_ControllerLayer2DBlendTreeOnTheHeap)->Name("Animation/Layer2DBlendTree1000Animators/ControllerOnTheHeap")->Unit(benchmark::kMillisecond);
} // namespace

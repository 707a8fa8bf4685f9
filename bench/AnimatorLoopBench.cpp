// The game's first animator pass over 1,000 animators on game objects, each
// playing a looping clip that moves its bone: the pass binds, evaluates the
// animators in runs that read the next ones' records ahead, and fires events
// and moves; against the same pass given one animator at a time (no runs,
// no reads ahead).
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Simulation/Animation/AnimatorController.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "tests/Support/HeldPositionClip.h"
#include "tests/Support/IdleAndWalkDescription.h"

using namespace kinemo;

namespace
{
const int kRigs = 1000;
const float kStep = 1.0f / 60.0f;

Transform& TransformOf(GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.GetTransform());
}

// Rigs of "root" (the animator) and "root/bone"; one clip moving the bone
// along x, which both states of the controller play.
struct AnimatorRigs
{
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<GameObject*> roots;
    std::vector<Transform*> bones;
    std::vector<Animator*> animators;

    AnimatorRigs()
    {
        clip = static_cast<AnimationClip*>(Object::Produce(ClassID::AnimationClip));
        std::vector<BakeCurve> curves;
        curves.push_back(TransformAxisCurve("bone", kPositionType, kBuiltinPositionX, 0.0f, 1.0f, 1.0f));
        for (int axis = 1; axis < 3; ++axis)
            curves.push_back(TransformAxisCurve("bone", kPositionType, kBuiltinPositionX + axis, 0.0f, 0.0f));
        BakeLoopingSecond(*clip, curves);
        controller = static_cast<AnimatorController*>(Object::Produce(ClassID::AnimatorController));
        controller->Build(IdleAndWalkDescription(), {clip, clip});
        for (int i = 0; i < kRigs; ++i)
        {
            GameObject* root = CreateGameObjectWithComponents("root", "Transform", "Animator", nullptr);
            GameObject* bone = CreateGameObjectWithComponents("bone", "Transform", nullptr);
            TransformOf(*bone).SetParent(&TransformOf(*root));
            Animator& animator = *root->QueryComponent<Animator>();
            animator.SetRuntimeAnimatorController(controller);
            roots.push_back(root);
            bones.push_back(&TransformOf(*bone));
            animators.push_back(&animator);
        }
        // The first pass binds each animator.
        Animator::UpdateAnimators(animators.data(), kRigs, Animator::kFirstPass | Animator::kSecondPass, kStep, kStep);
    }
    // Whether every pass moved every bone (else the figures measure nothing).
    bool Moved() const
    {
        for (const Transform* bone : bones)
            if (!(bone->GetLocalPosition().x > 0.0f))
                return false;
        return true;
    }
    ~AnimatorRigs()
    {
        for (GameObject* root : roots)
            DestroyGameObjectHierarchy(*root);
        DestroyObjectWithChecks(controller, true);
        DestroyObjectWithChecks(clip, true);
    }
};

void BM_AnimatorFirstPass(benchmark::State& state)
{
    AnimatorRigs rigs;
    if (!rigs.Moved())
        state.SkipWithError("the animators did not move their bones");
    for (auto _ : state)
    {
        Animator::UpdateAnimators(rigs.animators.data(), kRigs, Animator::kFirstPass, kStep, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRigs);
}

void BM_AnimatorFirstPassOneByOne(benchmark::State& state)
{
    AnimatorRigs rigs;
    if (!rigs.Moved())
        state.SkipWithError("the animators did not move their bones");
    for (auto _ : state)
    {
        for (Animator* animator : rigs.animators)
            Animator::UpdateAnimators(&animator, 1, Animator::kFirstPass, kStep, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRigs);
}

BENCHMARK(BM_AnimatorFirstPassOneByOne)->Name("Animation/AnimatorFirstPass1000/OneByOne")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimatorFirstPass)->Name("Animation/AnimatorFirstPass1000/Runs")->Unit(benchmark::kMillisecond);
} // namespace

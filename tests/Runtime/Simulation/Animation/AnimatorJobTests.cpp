#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Jobs/JobQueue.h"
#include "tests/Support/BoneAvatar.h"
#include "tests/Support/HeldPositionClip.h"
#include "tests/Support/IdleAndWalkDescription.h"

namespace AnimatorJobTestsFile
{
using namespace kinemo;

namespace
{
// Rigs of "root" (the animator), "root/bone" and "root/bone/tip"; every
// third rig is humanoid (its bone driven by the human pose), every third
// without a transform hierarchy (its pose placed from its root's world
// placement). Rigs stand under a few tree tops, or each under the last
// one's tip.
class AnimatorRigs
{
public:
    AnimatorRigs(int count, int trees, bool nested)
    {
        for (int t = 0; t < trees; ++t)
            m_Tops.push_back(CreateGameObjectWithComponents("top", "Transform", nullptr));
        for (int i = 0; i < count; ++i)
        {
            GameObject* root = CreateGameObjectWithComponents("root", "Transform", "Animator", nullptr);
            GameObject* bone = CreateGameObjectWithComponents("bone", "Transform", nullptr);
            GameObject* tip = CreateGameObjectWithComponents("tip", "Transform", nullptr);
            TransformOf(*bone).SetParent(&TransformOf(*root));
            TransformOf(*tip).SetParent(&TransformOf(*bone));
            GameObject& parent = nested && i > 0 ? *m_Tips.back() : *m_Tops[size_t(i % trees)];
            TransformOf(*root).SetParent(&TransformOf(parent));
            TransformOf(*root).SetLocalPosition(Vector3f(0.25f * float(i), 0.5f, 0.0f));
            Animator& animator = *root->QueryComponent<Animator>();
            if (i % 3 != 0)
            {
                Avatar& avatar = Make<Avatar>();
                FillRootAndBoneAvatar(avatar, i % 3 == 1);
                animator.m_Avatar = &avatar;
                animator.m_HasTransformHierarchy = i % 3 == 1;
            }
            animator.SetRuntimeAnimatorController(&Controller(i));
            m_Animators.push_back(&animator);
            m_Tips.push_back(tip);
            m_Transforms.insert(m_Transforms.end(), {&TransformOf(*root), &TransformOf(*bone), &TransformOf(*tip)});
        }
    }
    ~AnimatorRigs()
    {
        for (GameObject* top : m_Tops)
            DestroyGameObjectHierarchy(*top);
        for (int32_t id : m_Owned)
            DestroyObjectWithChecks(Object::IDToPointer(id), true);
    }
    AnimatorRigs(const AnimatorRigs&) = delete;
    AnimatorRigs& operator=(const AnimatorRigs&) = delete;

    // Both passes over every animator, frame after frame; each frame's local
    // and world values of every transform, bit for bit, and what is pending.
    std::vector<uint32_t> Run(int frames)
    {
        std::vector<uint32_t> out;
        for (int frame = 0; frame < frames; ++frame)
        {
            Animator::UpdateAnimators(m_Animators.data(), int(m_Animators.size()), Animator::kFirstPass | Animator::kSecondPass, 0.13f, 0.0f);
            for (Transform* transform : m_Transforms)
            {
                const Vector3f p = transform->GetLocalPosition(), s = transform->GetLocalScale(), w = transform->GetPosition();
                const Quaternionf q = transform->GetLocalRotation();
                for (float value : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z, w.x, w.y, w.z})
                {
                    uint32_t bits = 0;
                    std::memcpy(&bits, &value, sizeof(bits));
                    out.push_back(bits);
                }
                out.push_back(transform->GetPendingChangeMask());
            }
        }
        return out;
    }

    float BoneX(int rig) const { return m_Transforms[size_t(3 * rig + 1)]->GetLocalPosition().x; }

private:
    static Transform& TransformOf(GameObject& gameObject) { return *static_cast<Transform*>(gameObject.GetTransform()); }
    template <class T> T& Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject));
        m_Owned.push_back(object->GetInstanceID());
        return *object;
    }
    // A looping second moving "bone" along x from the rig's own start and
    // growing "bone/tip"; both states play it.
    AnimatorController& Controller(int rig)
    {
        AnimationClip& clip = Make<AnimationClip>();
        std::vector<BakeCurve> curves;
        const float from = 0.1f * float(rig);
        curves.push_back(TransformAxisCurve("bone", kPositionType, kBuiltinPositionX, from, from + 1.0f, 1.0f));
        for (int axis = 1; axis < 3; ++axis)
            curves.push_back(TransformAxisCurve("bone", kPositionType, kBuiltinPositionX + axis, 0.0f, 0.0f));
        for (int axis = 0; axis < 3; ++axis)
            curves.push_back(TransformAxisCurve("bone/tip", kScaleType, kBuiltinScaleX + axis, 1.0f, 2.0f, 1.0f));
        BakeLoopingSecond(clip, curves);
        AnimatorController& controller = Make<AnimatorController>();
        controller.Build(IdleAndWalkDescription(), {&clip, &clip});
        return controller;
    }

    std::vector<GameObject*> m_Tops;
    std::vector<GameObject*> m_Tips;
    std::vector<Animator*> m_Animators;
    std::vector<Transform*> m_Transforms;
    std::vector<int32_t> m_Owned;
};

// The write jobs run one per transform tree and leave what the stores owe
// the shared tree to the main thread: the transforms come out bit for bit
// as when every job runs on the main thread in list order, with many or few
// trees, with a job list on the stack or on the heap, and with rigs nested
// in one another's hierarchy.
TEST(AnimatorJobs, WriteJobsOnTheQueueWriteWhatTheSerialPassWrites)
{
    ASSERT_EQ(GetJobQueue(), nullptr) << "the serial run is the one without a queue";
    struct Case
    {
        int animators;
        int trees;
        bool nested;
    };
    const Case cases[] = {{1, 1, false}, {9, 9, false}, {64, 4, false}, {130, 130, false}, {130, 1, false}, {12, 1, true}};
    for (const Case& c : cases)
    {
        std::vector<uint32_t> serial;
        {
            AnimatorRigs rigs(c.animators, c.trees, c.nested);
            serial = rigs.Run(4);
            EXPECT_NEAR(rigs.BoneX(0), 4 * 0.13f, 1e-4f) << "the rigs move";
        }
        CreateJobQueue();
        std::vector<uint32_t> jobs;
        {
            AnimatorRigs rigs(c.animators, c.trees, c.nested);
            jobs = rigs.Run(4);
        }
        DestroyJobQueue();
        ASSERT_EQ(jobs.size(), serial.size());
        size_t differing = 0;
        for (size_t i = 0; i < jobs.size(); ++i)
            differing += jobs[i] != serial[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << c.animators << " animators under " << c.trees << " trees" << (c.nested ? ", nested" : "");
    }
}
} // namespace
} // namespace AnimatorJobTestsFile

/*
 * Drives the legacy Animation component over a clock set by hand and checks the transforms, flags
 * and states it writes. The fixture builds a root with the component and a child named "bone", and
 * its clips move that child by path. A test makes clips, starts states, then calls Advance with
 * absolute times and reads the result back. The clock is a file-level variable, so SetUp puts it
 * back to 0 for each scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

namespace
{
// Time in seconds, written by SetUp and Advance. It lives outside the fixture because FakeClock is
// installed as a plain function and has no fixture to read from.
double s_Now = 0.0;
double FakeClock()
{
    return s_Now;
}

// Linear keys through the points: each key's slopes are those of its segments.
template <class T> void SetLinear(AnimationCurveTpl<T>& curve, const std::vector<std::pair<float, T>>& points)
{
    std::vector<KeyframeTpl<T>> keys;
    // Slope of the segment from point a to a + 1. It uses only subtraction and scaling by a float,
    // so it works for floats, vectors and quaternions alike. Neighbouring points need different
    // times, or this divides by zero.
    auto slope = [&](size_t a) { return (points[a + 1].second - points[a].second) * (1.0f / (points[a + 1].first - points[a].first)); };
    for (size_t i = 0; i < points.size(); ++i)
    {
        KeyframeTpl<T> key(points[i].first, points[i].second);
        // A single point has no segment, so its key keeps the slopes it was constructed with.
        if (points.size() > 1)
        {
            // The end keys have a segment on one side only and use it for both slopes. With three
            // points, key 0 takes segment 0 twice, key 1 takes segments 0 and 1, and key 2 takes
            // segment 1 twice.
            key.inSlope = slope(i == 0 ? 0 : i - 1);
            key.outSlope = slope(i + 1 < points.size() ? i : i - 1);
        }
        keys.push_back(key);
    }
    curve.Assign(keys.data(), keys.data() + keys.size());
}

// Holds one scene and the clips made for it. SetUp and TearDown can also be called by hand to swap
// in a fresh scene in the middle of a test, so both must leave the members ready for another
// round.
class LegacyAnimationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Now = 0.0;
        SetAnimationClock(&FakeClock);
        m_Root = CreateGameObjectWithComponents("root", "Transform", "Animation", nullptr);
        m_Bone = CreateGameObjectWithComponents("bone", "Transform", nullptr);
        // Clips find their target by its path below the root, so the child's name has to match the
        // "bone" written into the curves.
        BoneTransform().SetParent(static_cast<Transform*>(m_Root->GetTransform()));
        m_Animation = m_Root->QueryComponent<Animation>();
    }
    void TearDown() override
    {
        // The bone is a child of the root and goes with it. The component is destroyed before the
        // clips it lists.
        DestroyGameObjectHierarchy(*m_Root);
        // Clips belong to no game object, so each is destroyed through the instance ID that
        // MakeClip recorded.
        for (int32_t id : m_Clips)
            DestroyObjectWithChecks(Object::IDToPointer(id), true);
        // A test that calls TearDown itself gets a second one from gtest. IDs left here would then
        // be looked up again after their clips are gone.
        m_Clips.clear();
        SetAnimationClock(nullptr);
    }

    Transform& BoneTransform() { return *static_cast<Transform*>(m_Bone->GetTransform()); }

    // A legacy clip moving "bone" along x through the points.
    AnimationClip& MakeClip(const char* name, int wrapMode, const std::vector<std::pair<float, float>>& x)
    {
        AnimationClip& clip = *static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject));
        m_Clips.push_back(clip.GetInstanceID());
        clip.SetName(name);
        // Without this flag the component makes no state for the clip, and nothing could be played
        // by its name.
        clip.m_Legacy = true;
        clip.m_WrapMode = wrapMode;
        Vector3Curve curve;
        curve.path = "bone";
        std::vector<std::pair<float, Vector3f>> points;
        for (const auto& [time, value] : x)
            points.push_back({time, Vector3f(value, 0.0f, 0.0f)});
        SetLinear(curve.curve, points);
        clip.m_PositionCurves.push_back(curve);
        // Comes after the curve is added. A test that adds more curves to the returned clip has to
        // call this again.
        clip.AwakeAfterLoad(kAwakeCreatedFromCode);
        // This only lists the clip. It does not make it the default clip, which needs SetClip.
        m_Animation->GetClips().push_back(&clip);
        return clip;
    }

    // Sets the clock and updates the component with the same time, so both agree. The argument is
    // an absolute time, not a step: Advance(0.25) followed by Advance(0.5) plays a quarter of a
    // second.
    void Advance(double to)
    {
        s_Now = to;
        m_Animation->UpdateAnimation(to);
    }
    float BoneX() { return BoneTransform().GetLocalPosition().x; }

    GameObject* m_Root = nullptr;
    GameObject* m_Bone = nullptr;
    Animation* m_Animation = nullptr;
    std::vector<int32_t> m_Clips;
};
} // namespace

// Steps of play, cross-fade, queue and blend weights over fake time; each
// case sets up two clips: "walk" moves x from 0 to 1 in a second, "run"
// holds x at 4.
TEST_F(LegacyAnimationTest, PlayCrossFadeQueueAndWeightsOverTime)
{
    // The state expected after an update at an absolute time. Playing flags are checked as well as
    // x, because a stopped state can leave its last value on the bone.
    struct Step
    {
        double time;
        float x;
        bool walkPlaying, runPlaying;
    };
    // The start function runs at time 0, before the first step. The wrap mode applies to "walk"
    // only, as "run" loops in each case.
    struct Case
    {
        const char* what;
        int walkWrap;
        void (*start)(Animation&);
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"play follows the clip",
         kWrapLoop,
         [](Animation& a) { a.Play("walk", Animation::kStopSameLayer); },
         {{0.25, 0.25f, true, false}, {0.5, 0.5f, true, false}, {1.25, 0.25f, true, false}}},
        {"a single state of weight 0.3 still drives fully",
         kWrapLoop,
         [](Animation& a)
         {
             a.Play("walk", Animation::kStopSameLayer);
             // Within the lowest layer weights are relative to their sum, so a lone state counts
             // in full: x is 0.5 here, not 0.3 * 0.5 = 0.15.
             a.GetState("walk")->SetWeight(0.3f);
         },
         {{0.5, 0.5f, true, false}}},
        {"two states of one layer with weights 1 and 1 share half each",
         kWrapLoop,
         [](Animation& a)
         {
             a.Play("walk", Animation::kStopSameLayer);
             // Enabled directly instead of through Play, so no stop mode gets a chance to end
             // "walk".
             a.GetState("run")->SetEnabled(true);
             a.GetState("run")->SetWeight(1.0f);
         },
         {{0.5, (0.5f + 4.0f) / 2.0f, true, true}}},
        {"a higher layer of weight 0.25 takes a quarter",
         kWrapLoop,
         [](Animation& a)
         {
             a.Play("walk", Animation::kStopSameLayer);
             AnimationState& run = *a.GetState("run");
             // Above the lowest layer a weight is not scaled up. "run" takes 0.25 of the result
             // and leaves 0.75 to the layer below: 0.25 * 4 + 0.75 * 0.5 = 1.375.
             run.SetLayer(1);
             run.SetEnabled(true);
             run.SetWeight(0.25f);
         },
         {{0.5, 0.25f * 4.0f + 0.75f * 0.5f, true, true}}},
        {"a higher layer of weight 1 hides the lower one",
         kWrapLoop,
         [](Animation& a)
         {
             a.Play("walk", Animation::kStopSameLayer);
             AnimationState& run = *a.GetState("run");
             run.SetLayer(1);
             run.SetEnabled(true);
             // Full weight leaves nothing for the layer below, yet "walk" still counts as playing.
             run.SetWeight(1.0f);
         },
         {{0.5, 4.0f, true, true}}},
        {"cross-fade over half a second",
         kWrapLoop,
         [](Animation& a)
         {
             a.Play("walk", Animation::kStopSameLayer);
             // At 0.25 half of the fade has passed and both weights are 0.5, so x is 0.125 + 2 =
             // 2.125. At 0.6 the fade is over and "walk" has been stopped.
             a.CrossFade("run", 0.5f, Animation::kStopSameLayer);
         },
         {{0.25, 0.5f * 0.25f + 0.5f * 4.0f, true, true}, {0.6, 4.0f, false, true}, {0.75, 4.0f, false, true}}},
        {"a Once clip stops at its end and holds its last value",
         kWrapOnce,
         [](Animation& a) { a.Play("walk", Animation::kStopSameLayer); },
         {{0.5, 0.5f, true, false}, {1.1, 1.0f, false, false}}},
        {"a queued clip starts when the running one ends",
         kWrapOnce,
         [](Animation& a)
         {
             a.Play("walk", Animation::kStopSameLayer);
             // "walk" ends at 1.0, and the update at 1.1 already shows 4. Ending one state and
             // starting the queued one therefore happen within a single update.
             a.QueueCrossFade("run", 0.0f, false, Animation::kStopSameLayer);
         },
         {{0.5, 0.5f, true, false}, {1.1, 4.0f, false, true}, {1.2, 4.0f, false, true}}},
        {"play with a queue mode plays after the running clip",
         kWrapOnce,
         [](Animation& a)
         {
             a.Play("walk", Animation::kStopSameLayer);
             // The expected steps equal those of the queued cross-fade with length 0 above.
             a.Play("run", Animation::kQueueBehind);
         },
         {{0.5, 0.5f, true, false}, {1.1, 4.0f, false, true}, {1.2, 4.0f, false, true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // gtest has already run SetUp, so the existing scene is destroyed before another is built.
        // The scene of the last case is left to gtest's own TearDown.
        TearDown();
        SetUp();
        MakeClip("walk", c.walkWrap, {{0.0f, 0.0f}, {1.0f, 1.0f}});
        MakeClip("run", kWrapLoop, {{0.0f, 4.0f}, {1.0f, 4.0f}});
        c.start(*m_Animation);
        for (const Step& step : c.steps)
        {
            // Steps of one case continue from each other, so their times have to rise.
            Advance(step.time);
            EXPECT_NEAR(BoneX(), step.x, 1e-3f) << "at " << step.time;
            EXPECT_EQ(m_Animation->IsPlaying("walk"), step.walkPlaying) << "at " << step.time;
            EXPECT_EQ(m_Animation->IsPlaying("run"), step.runPlaying) << "at " << step.time;
        }
    }
}

// One scene runs through the whole test. Each block starts from the time and the states the
// previous one left, so the blocks cannot be reordered or run alone.
TEST_F(LegacyAnimationTest, FadeDetailsOfStates)
{
    MakeClip("walk", kWrapOnce, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    MakeClip("run", kWrapLoop, {{0.0f, 4.0f}, {1.0f, 4.0f}});
    AnimationState& walk = *m_Animation->GetState("walk");
    AnimationState& run = *m_Animation->GetState("run");

    // A Once state with no fade-out stops with weight 0 and time 0.
    m_Animation->Play("walk", Animation::kStopSameLayer);
    Advance(1.01);
    EXPECT_FALSE(walk.IsEnabled());
    EXPECT_EQ(walk.GetWeight(), 0.0f);
    EXPECT_EQ(walk.GetTime(), 0.0f);

    // A cross-faded Once state starts fading at end - fade and stops at weight 0.
    m_Animation->CrossFade("walk", 0.2f, Animation::kStopSameLayer);
    // The fade-in began at 1.01 and lasts 0.2 seconds, so it is complete here.
    Advance(1.21);
    EXPECT_NEAR(walk.GetWeight(), 1.0f, 1e-4f);
    // The one-second clip restarted at 1.01 and would end at 2.01, which puts the start of its
    // fade-out at about 1.81.
    Advance(1.81);
    Advance(1.83);
    EXPECT_TRUE(walk.IsEnabled());
    EXPECT_NEAR(walk.GetWeight(), 0.8f, 1e-3f);
    Advance(2.3);
    EXPECT_FALSE(walk.IsEnabled());

    // Speed 0 freezes time; a fade still moves with real time.
    m_Animation->Play("run", Animation::kStopSameLayer);
    run.SetSpeed(0.0f);
    // The fade goes from 1 to 0.5 over one second and starts at 2.3. At 2.8 half of it is done,
    // which gives 0.75.
    run.SetWeightTarget(0.5f, 1.0f, false);
    Advance(2.8);
    EXPECT_EQ(run.GetTime(), 0.0f);
    EXPECT_NEAR(run.GetWeight(), 0.75f, 1e-4f);

    // Stop while a clone waits in the queue leaves the clone in the list.
    m_Animation->QueueCrossFade("walk", 0.0f, false, Animation::kStopSameLayer);
    // "walk", "run" and the clone that queueing made of "walk".
    EXPECT_EQ(m_Animation->GetStateCount(), 3);
    m_Animation->Stop();
    EXPECT_TRUE(m_Animation->GetQueue().empty());
    EXPECT_EQ(m_Animation->GetStateCount(), 3);
    EXPECT_FALSE(m_Animation->IsPlaying());
}

TEST_F(LegacyAnimationTest, PlayingAMissingNameReportsAndChangesNothing)
{
    MakeClip("walk", kWrapLoop, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    testing::internal::CaptureStdout();
    // A missing name is reported twice over: by the false result and by a message on standard
    // output, hence the capture around the call.
    EXPECT_FALSE(m_Animation->Play("jump", Animation::kStopSameLayer));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("The animation state jump could not be played because it couldn't be found!"), std::string::npos);
    EXPECT_FALSE(m_Animation->IsPlaying());
    // "walk" is in the clip list, but no default clip was set, so there is nothing to start.
    EXPECT_FALSE(m_Animation->PlayDefaultAnimation(Animation::kStopAll));
}

TEST_F(LegacyAnimationTest, NonLegacyClipsGetNoStateAndTheDefaultClipPlays)
{
    AnimationClip& walk = MakeClip("walk", kWrapLoop, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClip& generic = MakeClip("generic", kWrapLoop, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    // Cleared before the component is first asked for its states. They are made on demand inside
    // GetStateCount, which is why the message appears within the capture around that call.
    generic.m_Legacy = false;
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_Animation->GetStateCount(), 1);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("The AnimationClip 'generic' used by the Animation component 'root' must be marked as Legacy."), std::string::npos);
    m_Animation->SetClip(&walk);
    EXPECT_TRUE(m_Animation->PlayDefaultAnimation(Animation::kStopAll));
    EXPECT_TRUE(m_Animation->IsPlaying("walk"));
}

// Curves on properties: a transform field through its stored layout, a
// behaviour's enabled flag, a game object's active state, a missing path.
TEST_F(LegacyAnimationTest, PropertiesAreBoundByPathAndWritten)
{
    // The lamp's own Animation component serves only as a behaviour whose enabled flag can be
    // animated.
    GameObject* lamp = CreateGameObjectWithComponents("lamp", "Transform", "Animation", nullptr);
    static_cast<Transform*>(lamp->GetTransform())->SetParent(static_cast<Transform*>(m_Root->GetTransform()));
    AnimationClip& clip = MakeClip("props", kWrapLoop, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    // The path picks the game object and the class ID picks what on it is written: one of its
    // components, or the game object itself for m_IsActive.
    auto addFloat = [&](const char* path, int32_t classID, const char* attribute, std::vector<std::pair<float, float>> points)
    {
        FloatCurve curve;
        curve.path = path;
        curve.classID = classID;
        curve.attribute = attribute;
        SetLinear(curve.curve, points);
        clip.m_FloatCurves.push_back(curve);
    };
    // y is 2 + 2t, so 2.5 at 0.25 and 3.5 at 0.75.
    addFloat("bone", ClassID::Transform, "m_LocalPosition.y", {{0.0f, 2.0f}, {1.0f, 4.0f}});
    // The flag curves are flat at 1 until 0.5 and flat at 0 from 0.6. The checks at 0.25 and 0.75
    // stay on the flat parts, so they do not depend on where between 1 and 0 the flag flips.
    addFloat("lamp", ClassID::Animation, "m_Enabled", {{0.0f, 1.0f}, {0.5f, 1.0f}, {0.6f, 0.0f}, {1.0f, 0.0f}});
    addFloat("bone", ClassID::GameObject, "m_IsActive", {{0.0f, 1.0f}, {0.5f, 1.0f}, {0.6f, 0.0f}, {1.0f, 0.0f}});
    // No object has this path, and the next curve names a field that does not exist. Both still
    // get a record, but it stays unbound and must not disturb the other curves.
    addFloat("nowhere", ClassID::Transform, "m_LocalPosition.z", {{0.0f, 2.0f}, {1.0f, 4.0f}});
    addFloat("bone", ClassID::Transform, "m_NoSuchField", {{0.0f, 2.0f}, {1.0f, 4.0f}});
    // MakeClip awoke the clip before these curves were added, so it is done again.
    clip.AwakeAfterLoad(kAwakeCreatedFromCode);

    m_Animation->Play("props", Animation::kStopSameLayer);
    Advance(0.25);
    EXPECT_NEAR(BoneTransform().GetLocalPosition().y, 2.5f, 1e-4f);
    EXPECT_NEAR(BoneX(), 0.25f, 1e-4f);
    EXPECT_TRUE(lamp->QueryComponent<Animation>()->GetEnabled());
    EXPECT_TRUE(m_Bone->IsSelfActive());
    // Bound keys: x, y of the bone, lamp enabled, bone active, two unbound.
    const auto& bound = m_Animation->GetBoundCurves();
    ASSERT_EQ(bound.size(), 6u);
    int unbound = 0;
    for (const AnimationBoundCurveRecord& record : bound)
        unbound += record.type == AnimationBoundCurveRecord::kUnbound;
    EXPECT_EQ(unbound, 2);

    Advance(0.75);
    EXPECT_NEAR(BoneTransform().GetLocalPosition().y, 3.5f, 1e-4f);
    EXPECT_FALSE(lamp->QueryComponent<Animation>()->GetEnabled());
    // The same update that switches the bone off also moves it, so an inactive target is still
    // written.
    EXPECT_FALSE(m_Bone->IsSelfActive());

    // A destroyed target is noticed and the rest rebinds.
    DestroyGameObjectHierarchy(*lamp);
    // 1.25 wraps to 0.25 in the looping clip, so y is 2.5 again.
    Advance(1.25);
    EXPECT_NEAR(BoneTransform().GetLocalPosition().y, 2.5f, 1e-4f);
    // The key of the destroyed lamp keeps its record, so the count does not drop.
    EXPECT_EQ(m_Animation->GetBoundCurves().size(), 6u);
}

TEST_F(LegacyAnimationTest, RotationsBlendOnTheNearHemisphere)
{
    // Both clips hold x at 0, which leaves the rotation as the only thing that differs.
    AnimationClip& a = MakeClip("a", kWrapLoop, {{0.0f, 0.0f}, {1.0f, 0.0f}});
    AnimationClip& b = MakeClip("b", kWrapLoop, {{0.0f, 0.0f}, {1.0f, 0.0f}});
    auto addRotation = [](AnimationClip& clip, Quaternionf q)
    {
        QuaternionCurve curve;
        curve.path = "bone";
        // The same rotation at both keys gives zero slopes, so the curve is constant.
        SetLinear(curve.curve, {{0.0f, q}, {1.0f, q}});
        clip.m_RotationCurves.push_back(curve);
        clip.AwakeAfterLoad(kAwakeCreatedFromCode);
    };
    const float s = std::sqrt(0.5f);
    addRotation(a, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    // 90 degrees about z, given on the far hemisphere.
    addRotation(b, Quaternionf(0.0f, 0.0f, -s, -s));
    m_Animation->Play("a", Animation::kStopSameLayer);
    AnimationState& other = *m_Animation->GetState("b");
    other.SetEnabled(true);
    other.SetWeight(1.0f);
    m_Animation->GetState("a")->SetWeight(1.0f);
    Advance(0.5);
    const Quaternionf q = BoneTransform().GetLocalRotation();
    // Halfway: 45 degrees about z, on either hemisphere.
    const float sign = q.w < 0.0f ? -1.0f : 1.0f;
    // A quaternion stores half the angle: 45 degrees is pi / 4, so z is sin(pi / 8) = 0.383 and w
    // is cos(pi / 8) = 0.924.
    EXPECT_NEAR(sign * q.z, std::sin(3.14159265f / 8.0f), 1e-3f);
    EXPECT_NEAR(sign * q.w, std::cos(3.14159265f / 8.0f), 1e-3f);
}

TEST_F(LegacyAnimationTest, TheNetworkProviderCopiesStatesBothWays)
{
    IAnimationStateNetworkProvider& provider = *GetIAnimationStateNetworkProvider();
    EXPECT_EQ(provider.GetNetworkAnimationStateCount(*m_Animation), 0);
    // An object that is not an Animation counts as having no states.
    EXPECT_EQ(provider.GetNetworkAnimationStateCount(*m_Root), 0);
    MakeClip("walk", kWrapLoop, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    MakeClip("run", kWrapLoop, {{0.0f, 4.0f}, {1.0f, 4.0f}});
    ASSERT_EQ(provider.GetNetworkAnimationStateCount(*m_Animation), 2);

    // Written: every byte set, the padding zero.
    m_Animation->Play("run", Animation::kStopSameLayer);
    Advance(0.25);
    // The filler is not zero, so a padding byte the provider left alone would fail the check
    // below.
    std::vector<uint8_t> buffer(2 * kNetworkAnimationStateSize, 0xCD);
    provider.GetNetworkAnimationState(*m_Animation, buffer.data(), 2);
    // Records follow the index order of the states. The test looks the index up instead of relying
    // on the order in which the clips were added.
    const int run = m_Animation->GetStateAtIndex(0)->GetName() == "run" ? 0 : 1;
    const uint8_t* record = buffer.data() + run * kNetworkAnimationStateSize;
    // One record is an enabled byte, three padding bytes, the weight as a float at offset 4 and
    // the time as a float at offset 8.
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[1] | record[2] | record[3], 0);
    float weight, time;
    std::memcpy(&weight, record + 4, 4);
    std::memcpy(&time, record + 8, 4);
    EXPECT_EQ(weight, 1.0f);
    EXPECT_NEAR(time, 0.25f, 1e-6f);

    // Read into the stopped state: enabled, weight 0.5, time 1.25, and it goes on from there.
    uint8_t* other = buffer.data() + (1 - run) * kNetworkAnimationStateSize;
    other[0] = 1;
    const float half = 0.5f, later = 1.25f;
    std::memcpy(other + 4, &half, 4);
    std::memcpy(other + 8, &later, 4);
    // Only the record of "walk" was edited. The one of "run" goes back as it was read.
    provider.SetNetworkAnimationState(*m_Animation, buffer.data(), 2);
    AnimationState& walk = *m_Animation->GetState("walk");
    EXPECT_TRUE(walk.IsEnabled());
    EXPECT_EQ(walk.GetWeight(), 0.5f);
    EXPECT_NEAR(walk.GetTime(), 1.25f, 1e-6f);
    Advance(0.5);
    // A further 0.25 seconds from 1.25 gives 1.5. The time of a looping state is not wrapped into
    // the clip's one second.
    EXPECT_NEAR(walk.GetTime(), 1.5f, 1e-5f);
}

// A state that goes clears the native pointer of the script object standing
// for it, so a script that kept the object meets a null state, not freed memory.
TEST(LegacyAnimationState, AStateThatGoesClearsItsScriptObjectsPointer)
{
    // Takes the place of the pointer inside a script object. The state keeps its address and
    // writes to it when destroyed, so it is declared outside the state's scope.
    void* native = nullptr;
    {
        AnimationState state;
        native = &state;
        state.SetScriptWrapper(0, &native);
        EXPECT_EQ(native, &state);
    }
    EXPECT_EQ(native, nullptr);
}

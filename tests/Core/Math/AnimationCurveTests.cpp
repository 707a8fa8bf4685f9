/*
 * Evaluates animation curves in every wrap mode used here and checks segment search, caching,
 * stepped and degenerate keys, key editing and serialization. Many tests build the same four-key
 * curve and compare it with a table of samples for one wrap mode. Evaluating fills caches inside
 * the curve, so the tests vary the order of times, repeat them and look into the caches directly.
 * Anything that changes the keys afterwards must drop those caches, which is why several tests
 * evaluate once before they edit, scale or read a curve.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Math/AnimationCurve.h"
#include "tests/Core/Math/FakeStreamTransfer.h"
#include "tests/Core/Math/MathTestUtilities.h"

namespace
{
typedef KeyframeTpl<float> FloatKey;

// With the default slopes of 0 a segment eases in and out: between values 0 and 1, a quarter of
// the way gives 3/16 - 2/64 = 0.15625 and not 0.25.
FloatKey Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    FloatKey key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// Assign takes the keys as listed, which lets tests build curves with equal or descending times;
// AddKey would place them by time and refuse a duplicate.
AnimationCurve MakeCurve(std::initializer_list<FloatKey> keys, int pre = WrapClamp, int post = WrapClamp)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), keys.end());
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}

// Four keys with slopes; expected values from a double-precision model of
// the Hermite segments and the wrapped times.
AnimationCurve MakeSampleCurve(int pre, int post)
{
    // At time 0.5 the segment from 0 to 2 is a quarter through. The values give 0.84375 * 1 +
    // 0.15625 * 3 = 1.3125, the slopes 2 * (0.140625 * 2 - 0.046875 * 1) = 0.46875, together
    // 1.78125 as in the tables.
    return MakeCurve({Key(0, 1, 0, 2), Key(2, 3, 1, -1), Key(3, 0, 0, 0), Key(4.5f, 0.5f, -0.5f, 0)}, pre, post);
}

// A time on the curve's own axis, before wrapping, and the value expected there.
struct Sample
{
    float time;
    float value;
};

// The keys span 4.5, so a full there-and-back takes 9. Time 5 plays as 9 - 5 = 4, and -5 mirrors
// to 5 and so to 4 as well; 9.9 plays as 0.9, and 13.5 lands on the last key.
const Sample kPingPongSamples[] = {{-5, 0.4814815f},
                                   {-1, 2.25f},
                                   {0, 1},
                                   {0.5f, 1.78125f},
                                   {1, 2.25f},
                                   {1.999f, 2.999f},
                                   {2, 3},
                                   {2.5f, 1.375f},
                                   {3, 0},
                                   {3.7f, 0.3121481f},
                                   {4.5f, 0.5f},
                                   {5, 0.4814815f},
                                   {6.25f, 0.421875f},
                                   {9.9f, 2.17225f},
                                   {13.5f, 0.5f}};
// Times move by whole spans of 4.5 into the keys: -1 plays as 3.5 and 6.25 as 1.75. The end
// belongs to the next repetition, so 4.5 and 13.5 give the first key's value 1, not 0.5.
const Sample kRepeatSamples[] = {
    {-5, 0.4814815f}, {-1, 0.1851852f},   {0, 1},    {0.5f, 1.78125f}, {1, 2.25f},         {1.999f, 2.999f}, {2, 3},    {2.5f, 1.375f},
    {3, 0},           {3.7f, 0.3121481f}, {4.5f, 1}, {5, 1.78125f},    {6.25f, 2.777344f}, {9.9f, 2.17225f}, {13.5f, 1}};
// Inside the keys the values match the other two tables; before 0 the first value 1 holds, from
// 4.5 on the last value 0.5.
const Sample kClampSamples[] = {{-5, 1},          {-1, 1},   {0, 1},         {0.5f, 1.78125f}, {1, 2.25f},
                                {1.999f, 2.999f}, {2, 3},    {2.5f, 1.375f}, {3, 0},           {3.7f, 0.3121481f},
                                {4.5f, 0.5f},     {5, 0.5f}, {6.25f, 0.5f},  {9.9f, 0.5f},     {13.5f, 0.5f}};

// Points at one of the static tables above, so the parameter can be copied freely by the test
// framework.
struct WrapCase
{
    const char* name;
    int mode;
    const Sample* samples;
    int count;
};

class CurveWrapTest : public testing::TestWithParam<WrapCase>
{
};

TEST_P(CurveWrapTest, EvaluatesInAnyOrder)
{
    const WrapCase& c = GetParam();
    // Forwards, backwards and jumping about exercise the cache and the search hints.
    std::vector<int> orders[3];
    // The third order steps by 7 through the table. Each table has 15 entries, and as 7 and 15
    // share no factor, every index comes up once: 0, 7, 14, 6, 13 and so on. A table whose length
    // is a multiple of 7 would leave samples out.
    for (int i = 0; i < c.count; ++i)
    {
        orders[0].push_back(i);
        orders[1].push_back(c.count - 1 - i);
        orders[2].push_back((i * 7) % c.count);
    }
    for (const std::vector<int>& order : orders)
    {
        // A new curve for each order, so that no cache filled by the previous order is carried
        // over.
        AnimationCurve curve = MakeSampleCurve(c.mode, c.mode);
        for (int i : order)
        {
            const Sample& s = c.samples[i];
            // Each time is asked twice in a row, so the second answer can come from what the first
            // call cached and must still agree.
            EXPECT_NEAR(curve.Evaluate(s.time), s.value, 2e-5f) << "t = " << s.time;
            EXPECT_NEAR(curve.Evaluate(s.time), s.value, 2e-5f) << "t = " << s.time << " again";
        }
    }
}

// The case name becomes part of the test's name, so it has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(WrapModes, CurveWrapTest,
                         testing::Values(WrapCase{"PingPong", WrapPingPong, kPingPongSamples, int(std::size(kPingPongSamples))},
                                         WrapCase{"Repeat", WrapRepeat, kRepeatSamples, int(std::size(kRepeatSamples))},
                                         WrapCase{"Clamp", WrapClamp, kClampSamples, int(std::size(kClampSamples))}),
                         [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// The stored modes are repeat and ping-pong, yet the clamp table is expected: EvaluateClamped
// ignores them.
TEST(AnimationCurveTest, ClampedEvaluationHoldsTheEnds)
{
    AnimationCurve curve = MakeSampleCurve(WrapRepeat, WrapPingPong);
    for (const Sample& s : kClampSamples)
        EXPECT_NEAR(curve.EvaluateClamped(s.time), s.value, 2e-5f) << "t = " << s.time;
}

TEST(AnimationCurveTest, UncachedEvaluationMatchesTheSegments)
{
    AnimationCurve curve = MakeSampleCurve(WrapPingPong, WrapPingPong);
    for (const Sample& s : kPingPongSamples)
        EXPECT_NEAR(curve.EvaluateUncached(s.time), s.value, 2e-5f) << "t = " << s.time;
    // Any other stored mode wraps like repeat, except exactly at the last key.
    AnimationCurve other = MakeSampleCurve(7, 7);
    EXPECT_NEAR(other.Evaluate(-1.0f), 0.1851852f, 2e-5f);
    EXPECT_NEAR(other.Evaluate(6.25f), 2.777344f, 2e-5f);
    // Here the two differ: the repeat table has 1 at 4.5, while this mode answers the last key's
    // own value.
    EXPECT_NEAR(other.Evaluate(4.5f), 0.5f, 1e-6f);
}

TEST(AnimationCurveTest, PingPongOverAUnitRamp)
{
    // The span is 1, so 1.5 and 2.5 both play as 0.5, and 1.75 plays as 0.25.
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1)}, WrapPingPong, WrapPingPong);
    EXPECT_NEAR(curve.Evaluate(1.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(2.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(-0.25f), 0.15625f, 1e-6f); // the value at 0.25
    EXPECT_NEAR(curve.Evaluate(1.75f), 0.15625f, 1e-6f);
}

TEST(AnimationCurveTest, OneKeyHoldsItsValueEverywhere)
{
    // A single key spans no time, so there is no length to wrap by. The comparison is exact
    // because the value must come straight from the key.
    for (int mode : {0, 1, 2, 5})
    {
        AnimationCurve curve = MakeCurve({Key(2, 7)}, mode, mode);
        for (float t : {-100.0f, 0.0f, 2.0f, 3.0f, 1e6f})
        {
            EXPECT_EQ(curve.Evaluate(t), 7.0f);
            EXPECT_EQ(curve.EvaluateClamped(t), 7.0f);
        }
    }
}

TEST(AnimationCurveTest, EmptyCurve)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.Evaluate(1.0f), 0.0f);
    EXPECT_EQ(curve.EvaluateClamped(1.0f), 0.0f);
    // The range of an empty curve is inverted, its start above its end, so no time lies within it.
    std::pair<float, float> range = curve.GetTimeRange();
    EXPECT_EQ(range.first, kInfinity);
    EXPECT_EQ(range.second, -kInfinity);

    AnimationCurveQuat rotations;
    // All four components are 0, which is not the identity rotation; a caller that needs a valid
    // rotation has to check for an empty curve first.
    EXPECT_EQ(rotations.EvaluateClamped(1.0f), Quaternionf(0, 0, 0, 0));
    AnimationCurveVec3 positions;
    EXPECT_EQ(positions.EvaluateClamped(1.0f), Vector3f(0, 0, 0));
}

TEST(AnimationCurveTest, ClampCachesAConstantRange)
{
    AnimationCurve curve = MakeSampleCurve(WrapClamp, WrapClamp);
    EXPECT_EQ(curve.Evaluate(-5.0f), 1.0f);
    // Before the first key the cache covers a constant stretch from 1000 before the asked time up
    // to that key: -5 - 1000 = -1005, ending at 0.
    EXPECT_EQ(curve.GetCache().time, -1005.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, 0.0f);

    EXPECT_EQ(curve.Evaluate(-900.0f), 1.0f); // inside: no change
    EXPECT_EQ(curve.GetCache().time, -1005.0f);
    // -2000 lies before -1005, so the stretch is built anew and starts at -2000 - 1000 = -3000.
    EXPECT_EQ(curve.Evaluate(-2000.0f), 1.0f); // more than 1000 earlier: cached again
    EXPECT_EQ(curve.GetCache().time, -3000.0f);

    EXPECT_EQ(curve.Evaluate(10.0f), 0.5f);
    // After the last key the constant stretch has no end, so one fill serves every later time.
    EXPECT_EQ(curve.GetCache().time, 4.5f);
    EXPECT_EQ(curve.GetCache().timeEnd, kInfinity);

    EXPECT_EQ(curve.EvaluateClamped(-5.0f), 1.0f);
    // EvaluateClamped fills a cache of its own, separate from the one Evaluate uses.
    EXPECT_EQ(curve.GetClampCache().time, -1005.0f);
}

TEST(AnimationCurveTest, RepeatCachesTheShiftedSegment)
{
    AnimationCurve curve = MakeSampleCurve(WrapClamp, WrapRepeat);
    EXPECT_NEAR(curve.Evaluate(5.0f), 1.78125f, 2e-5f);
    // Segment 0 (0 to 2) moved one repetition on.
    EXPECT_EQ(curve.GetCache().index, 0);
    // Time 5 plays as 0.5, but the cache is kept in unwrapped time: the segment's 0 and 2 are
    // shifted by the span of 4.5 to 4.5 and 6.5. Nearby times can then be answered without
    // wrapping them first.
    EXPECT_NEAR(curve.GetCache().time, 4.5f, 1e-6f);
    EXPECT_NEAR(curve.GetCache().timeEnd, 6.5f, 1e-6f);
}

TEST(AnimationCurveTest, SteppedSegments)
{
    const float inf = kInfinity;
    // A step leaving key 0, then one arriving at key 2.
    AnimationCurve curve = MakeCurve({Key(0, 1, 0, inf), Key(1, 5), Key(2, 3, inf, 0)}, WrapPingPong, WrapPingPong);
    // An infinite slope at either end of a segment holds the left key's value until the right
    // key's time is reached. So 1 holds up to time 1 and 5 up to time 2, and exactly at a key its
    // own value shows.
    const Sample samples[] = {{0, 1}, {0.5f, 1}, {0.999f, 1}, {1, 5}, {1.5f, 5}, {1.999f, 5}, {2, 3}};
    for (const Sample& s : samples)
    {
        EXPECT_EQ(curve.Evaluate(s.time), s.value) << s.time;
        EXPECT_EQ(curve.EvaluateUncached(s.time), s.value) << s.time;
        EXPECT_EQ(curve.EvaluateClamped(s.time), s.value) << s.time;
    }
    // Ping-pong runs uncached and steps the same way: 2.5 plays as 1.5, 3.5 as 0.5.
    EXPECT_EQ(curve.Evaluate(2.5f), 5.0f);
    EXPECT_EQ(curve.Evaluate(3.5f), 1.0f);
}

TEST(AnimationCurveTest, VectorCurveStepsPerComponent)
{
    KeyframeTpl<Vector3f> keys[2] = {{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(1, 2, 4)}};
    // Only x steps. It stays 0 until time 1, while y and z ease as usual: at 0.25 they reach 2 *
    // 0.15625 = 0.3125 and 4 * 0.15625 = 0.625.
    keys[0].outSlope = Vector3f(kInfinity, 0, 0);
    AnimationCurveVec3 curve;
    curve.Assign(keys, keys + 2);
    ExpectNear(curve.EvaluateClamped(0.5f), Vector3f(0, 1, 2), 1e-6f);
    ExpectNear(curve.EvaluateClamped(0.25f), Vector3f(0, 0.3125f, 0.625f), 1e-6f);
    ExpectNear(curve.EvaluateClamped(1.0f), Vector3f(1, 2, 4), 0.0f);
    ExpectNear(curve.EvaluateClamped(9.0f), Vector3f(1, 2, 4), 0.0f);
}

TEST(AnimationCurveTest, QuaternionCurveStepsAsAWhole)
{
    Quaternionf a(0, 0, 0, 1), b(0, 0.7071068f, 0, 0.7071068f);
    KeyframeTpl<Quaternionf> keys[2] = {{0.0f, a}, {2.0f, b}};
    AnimationCurveQuat curve;
    curve.Assign(keys, keys + 2);
    // Smooth: the unnormalised blend of the components.
    Quaternionf half = curve.EvaluateClamped(1.0f);
    // Halfway, each component is the average of the two keys: w is (1 + 0.7071068) / 2 =
    // 0.8535534. The length is below 1, so a caller that needs a unit quaternion must normalise
    // it.
    ExpectNear(half, Quaternionf(0, 0.3535534f, 0, 0.8535534f), 1e-6f);

    // One infinite component is enough to hold all four, even though z is 0 in both keys; this is
    // where rotations differ from the vector curve above.
    keys[1].inSlope = Quaternionf(0, 0, kInfinity, 0);
    curve.Assign(keys, keys + 2);
    ExpectNear(curve.EvaluateClamped(1.0f), a, 0.0f);
    ExpectNear(curve.EvaluateClamped(1.9f), a, 0.0f);
    ExpectNear(curve.EvaluateClamped(2.0f), b, 0.0f);
}

TEST(AnimationCurveTest, KeysAtTheSameTime)
{
    // A jump at t = 1: the time of the key selects the segment starting there.
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(1, 3), Key(2, 3)}, WrapPingPong, WrapPingPong);
    // Just before the jump the first segment has almost reached 1, hence the wider tolerance.
    EXPECT_NEAR(curve.Evaluate(0.999f), 1.0f, 1e-4f);
    EXPECT_EQ(curve.Evaluate(1.0f), 3.0f);
    EXPECT_EQ(curve.EvaluateUncached(1.0f), 3.0f);
    EXPECT_EQ(curve.EvaluateClamped(1.0f), 3.0f);

    // Every key at one time: nothing to wrap in, and no NaN either; which of
    // the two values comes back depends on the search hint.
    for (int mode : {0, 1, 2, 5})
    {
        // The time span is 0 here, so wrapping cannot divide by it; a NaN would fail both
        // comparisons below.
        AnimationCurve flat = MakeCurve({Key(1, 2), Key(1, 5)}, mode, mode);
        for (float t : {-3.0f, 0.0f, 1.0f, 4.0f, 1.0f, -3.0f})
        {
            float value = flat.Evaluate(t);
            EXPECT_TRUE(value == 2.0f || value == 5.0f) << mode << " " << t << " " << value;
            value = flat.EvaluateClamped(t);
            EXPECT_TRUE(value == 2.0f || value == 5.0f) << mode << " " << t << " " << value;
        }
    }
}

TEST(AnimationCurveTest, FindSegmentAgreesWithAnyHint)
{
    // Eight keys, one per whole second, so that a key's index equals its time and the expected
    // pairs can be read off directly.
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 0), Key(2, 0), Key(3, 0), Key(4, 0), Key(5, 0), Key(6, 0), Key(7, 0)});
    const struct
    {
        float time;
        // At the exact time of a key the segment that starts there is chosen, as in 1 giving 1 and
        // 2. At or after the last key both sides are the last index, 7.
        int lhs, rhs;
    } cases[] = {{0, 0, 1}, {0.5f, 0, 1}, {1, 1, 2}, {3.25f, 3, 4}, {6.9f, 6, 7}, {7, 7, 7}, {9, 7, 7}};
    for (const auto& c : cases)
    {
        // The valid indices are 0 to 7, so the hints run past both ends; a bad hint may cost time
        // but must not change the answer.
        for (int hint = -1; hint <= 9; ++hint)
        {
            AnimationCurve::Cache cache;
            cache.index = hint;
            // -5 is no valid index, so an output that was not written shows up as a failure.
            int lhs = -5, rhs = -5;
            curve.FindSegment(cache, c.time, lhs, rhs);
            EXPECT_EQ(lhs, c.lhs) << "t = " << c.time << " hint " << hint;
            EXPECT_EQ(rhs, c.rhs) << "t = " << c.time << " hint " << hint;
        }
    }
}

// Keys out of time order come only from damaged data; every evaluation must
// still read inside the curve and answer one of its values.
TEST(AnimationCurveTest, KeysOutOfTimeOrderStayInsideTheCurve)
{
    for (int mode : {0, 1, 2, 5})
    {
        // The first key lies after the second, which makes the span negative; Assign keeps this
        // order.
        AnimationCurve curve = MakeCurve({Key(2.35e-38f, 1), Key(-0.37f, 2)}, mode, mode);
        for (float t : {-0.37f, -1.0f, 0.0f, 0.5f, 3.0f})
        {
            // With two keys, -1 and 2 are the hints just outside the valid range.
            for (int hint = -1; hint <= 2; ++hint)
            {
                AnimationCurve::Cache cache;
                cache.index = hint;
                int lhs = -5, rhs = -5;
                curve.FindSegment(cache, t, lhs, rhs);
                EXPECT_TRUE(lhs >= 0 && lhs < 2 && rhs >= 0 && rhs < 2) << t << " hint " << hint << ": " << lhs << ", " << rhs;
            }
            for (float value : {curve.EvaluateUncached(t), curve.Evaluate(t), curve.EvaluateClamped(t)})
                EXPECT_TRUE(std::isfinite(value)) << "mode " << mode << " t = " << t << ": " << value;
        }
    }
}

TEST(AnimationCurveTest, BuildSegmentCacheWithAnOffset)
{
    AnimationCurve curve = MakeSampleCurve(WrapClamp, WrapClamp);
    AnimationCurve::Cache cache;
    // The offset moves the segment from 2..3 to 12..13, and the cache is then asked in that
    // shifted time: 12.5 stands for 2.5, whose table value is 1.375.
    curve.BuildSegmentCache(cache, 1, 2, 10.0f);
    EXPECT_EQ(cache.index, 1);
    EXPECT_EQ(cache.time, 12.0f);
    EXPECT_EQ(cache.timeEnd, 13.0f);
    EXPECT_NEAR(cache.Evaluate(12.0f), 3.0f, 1e-6f);
    EXPECT_NEAR(cache.Evaluate(12.5f), 1.375f, 1e-5f);
    EXPECT_NEAR(cache.Evaluate(13.0f), 0.0f, 1e-5f);
}

TEST(AnimationCurveTest, AddAndRemoveKeys)
{
    AnimationCurve curve;
    // AddKey answers the index at which the key landed. Adding the times 1, 3, 0 and 2 gives 0, 1,
    // 0 and 2, since each goes to its place in time order.
    EXPECT_EQ(curve.AddKey(Key(1, 10)), 0);
    EXPECT_EQ(curve.AddKey(Key(3, 30)), 1);
    EXPECT_EQ(curve.AddKey(Key(0, 0)), 0);
    EXPECT_EQ(curve.AddKey(Key(2, 20)), 2);
    // A time that is already taken is refused with -1, and the old key stays: the loop below still
    // finds 20 at time 2.
    EXPECT_EQ(curve.AddKey(Key(2, 99)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(curve.GetKey(i).time, float(i));
        EXPECT_EQ(curve.GetKey(i).value, float(i * 10));
        EXPECT_EQ(curve.GetKey(i).inSlope, 0.0f);
    }
    EXPECT_EQ(curve.GetTimeRange(), std::make_pair(0.0f, 3.0f));

    // Adding a key drops the cached segment.
    EXPECT_EQ(curve.Evaluate(2.5f), 25.0f); // zero slopes: halfway between 20 and 30
    // The segment from 2 to 3 is cached at this point; if it survived, the next call would answer
    // 25 again.
    curve.AddKey(Key(2.5f, -1));
    EXPECT_EQ(curve.Evaluate(2.5f), -1.0f);

    // The end index is not included: of the times 0, 1, 2, 2.5 and 3, the keys 1 and 2 go and
    // three remain.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(1).time, 2.5f);
    EXPECT_EQ(curve.Evaluate(2.5f), -1.0f);
    // An end beyond the last key is cut to the key count, so this empties the curve.
    curve.RemoveKeys(0, 100);
    EXPECT_EQ(curve.GetKeyCount(), 0);
    EXPECT_EQ(curve.Evaluate(2.5f), 0.0f);
}

TEST(AnimationCurveTest, ScaleTimeStretchesTheCurve)
{
    AnimationCurve original = MakeSampleCurve(WrapRepeat, WrapPingPong);
    AnimationCurve scaled = MakeSampleCurve(WrapRepeat, WrapPingPong);
    // Fills the cache with a segment in the old time scale; scaling has to drop it or the
    // comparison below would fail.
    scaled.Evaluate(1.0f);
    scaled.ScaleTime(2.0f);
    // The times reach beyond both ends (-3 and 7 against keys from 0 to 4.5), so the wrapped parts
    // must stretch as well.
    for (float t : {-3.0f, 0.0f, 0.3f, 1.0f, 2.2f, 4.0f, 4.5f, 7.0f})
        EXPECT_NEAR(scaled.Evaluate(2.0f * t), original.Evaluate(t), 2e-5f) << t;
}

// One row per node, listed depth first, so a child directly follows its parent and depth alone
// gives the shape. In the table below, byteSize is -1 for the array and for everything that
// contains it.
struct ExpectedNode
{
    const char* type;
    const char* name;
    int depth;
    int32_t byteSize;
    uint32_t metaFlags;
};

void ExpectTree(const TypeTree& tree, const std::vector<ExpectedNode>& expected)
{
    // The assertion leaves only this helper, not the calling test; it keeps the loop from reading
    // nodes that do not exist.
    ASSERT_EQ(tree.GetNodeCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        TypeTreeIterator node(&tree, i);
        EXPECT_STREQ(node.Type(), expected[i].type) << i;
        EXPECT_STREQ(node.Name(), expected[i].name) << i;
        EXPECT_EQ(node.GetNode().m_Depth, expected[i].depth) << i;
        EXPECT_EQ(node.GetNode().m_ByteSize, expected[i].byteSize) << i;
        EXPECT_EQ(node.GetNode().m_MetaFlag, expected[i].metaFlags) << i;
    }
}

// An object holding a curve as a field.
template <class Curve> struct CurveHolder
{
    Curve m_Curve;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Curve); }
};

TEST(AnimationCurveTest, TypeTreeShape)
{
    CurveHolder<AnimationCurve> holder;
    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, 0, &holder, int32_t(sizeof(holder)));
    transfer.TransferRoot(holder, "Holder");
    // clang-format off
    ExpectTree(tree, {
        {"Holder",         "Base",           0, -1, 0},
        {"AnimationCurve", "m_Curve",        1, -1, 0},
        {"vector",         "m_Curve",        2, -1, 0x1},
        {"Array",          "Array",          3, -1, 0x1},
        {"int",            "size",           4,  4, 0x1},
        {"Keyframe",       "data",           4, 16, 0x1},
        {"float",          "time",           5,  4, 0x1},
        {"float",          "value",          5,  4, 0x1},
        {"float",          "inSlope",        5,  4, 0x1},
        {"float",          "outSlope",       5,  4, 0x1},
        {"int",            "m_PreInfinity",  2,  4, 0x1},
        {"int",            "m_PostInfinity", 2,  4, 0x1},
    });
    // clang-format on
    EXPECT_EQ(TypeTreeIterator(&tree, 1).GetNode().m_Version, 2);

    CurveHolder<AnimationCurveVec3> vectorHolder;
    TypeTree vectorTree;
    GenerateTypeTreeTransfer vectorTransfer(vectorTree, 0, &vectorHolder, int32_t(sizeof(vectorHolder)));
    vectorTransfer.TransferRoot(vectorHolder, "Holder");
    // Index 7 is the "value" node, as the table above shows for the float curve: the nodes before
    // it are the same in number for both key types.
    TypeTreeIterator value(&vectorTree, 7);
    EXPECT_STREQ(value.Name(), "value");
    EXPECT_STREQ(value.Type(), "Vector3f");
    // Three floats of 4 bytes each.
    EXPECT_EQ(value.GetNode().m_ByteSize, 12);
    EXPECT_EQ(value.GetNode().m_MetaFlag, 0x200001u);
    EXPECT_STREQ(value.Children().Name(), "x");
}

TEST(AnimationCurveTest, WriteAndReadBack)
{
    AnimationCurve curve = MakeSampleCurve(WrapRepeat, WrapPingPong);
    std::vector<uint8_t> bytes = MathTests::WriteToBytes(curve);
    // The key count, four keys of four floats (16 bytes each) and the two wrap modes: 4 + 64 + 4 +
    // 4 = 76.
    EXPECT_EQ(bytes.size(), 4u + 4 * 16 + 4 + 4);

    // Fill both caches with a segment of other keys first.
    AnimationCurve read(kMemDefault);
    // A constant 42 over 0 to 9 covers all the times compared below, so a cache that survived the
    // read would answer 42 and be noticed.
    const FloatKey other[] = {Key(0, 42), Key(9, 42)};
    read.Assign(std::begin(other), std::end(other));
    EXPECT_EQ(read.Evaluate(0.5f), 42.0f);
    EXPECT_EQ(read.EvaluateClamped(0.5f), 42.0f);
    MathTests::ReadFromBytes(read, bytes);
    ASSERT_EQ(read.GetKeyCount(), 4);
    EXPECT_EQ(read.GetPreInfinity(), WrapRepeat);
    EXPECT_EQ(read.GetPostInfinity(), WrapPingPong);
    // Reading replaces the keys but keeps the memory label given when the curve was made.
    EXPECT_EQ(read.GetKeys().get_memory_label(), kMemDefault);
    // Reading dropped both caches: the new keys are used.
    for (const Sample& s : kClampSamples)
    {
        // The clamp table fits the curve that was read only between its keys; outside them
        // Evaluate follows the stored repeat and ping-pong modes and gives other values.
        if (s.time >= 0.0f && s.time <= 4.5f)
        {
            EXPECT_NEAR(read.EvaluateClamped(s.time), s.value, 2e-5f);
            EXPECT_NEAR(read.Evaluate(s.time), s.value, 2e-5f);
        }
    }
}
} // namespace

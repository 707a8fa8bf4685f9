/*
 * Tests animation clips from the sampling maths up to whole stored objects. The free tests bake
 * curves into a muscle clip, sample it through a ClipMemory that carries the position in the
 * stream from call to call, and check time wrapping and the packing of rotation keys. The fixture
 * tests build AnimationClip objects, write them to a buffer and read them back directly or through
 * a type tree, with good, damaged and cut-off data. Most expected values are worked out by hand in
 * tables, while the round trips compare a clip with its own copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTree.h"

namespace AnimationClipTestsFile
{
using namespace kinemo;

namespace
{
class AnimationClipTest : public testing::Test
{
protected:
    AnimationClip& Make()
    {
        AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject));
        // The fixture remembers the instance ID, not the pointer, and TearDown turns it back into
        // an object to delete. A test that deletes a clip itself must not create it here, or its
        // ID would be looked up again after the object is gone.
        m_Owned.push_back(clip->GetInstanceID());
        return *clip;
    }
    void TearDown() override
    {
        for (int32_t id : m_Owned)
            DeleteObjectUnderLock(Object::IDToPointerLocked(id, 1));
    }

    // A clip of two streamed Hermite curves and one constant.
    AnimationClip& MakeBakedClip()
    {
        AnimationClip& clip = Make();
        clip.SetName("walk");
        // Keys are time, value, slope in and slope out. Curve a leaves 0 with slope 1, peaks at 1
        // at 0.5 s and comes back to 0 with slope -1.
        BakeCurve a;
        a.keys = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -1.0f, 0.0f}};
        a.id = ComputeCRC32("speed");
        BakeCurve b;
        b.keys = {{0.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 0.0f, 0.0f}};
        b.id = ComputeCRC32("lean");
        BakeCurve c;
        c.keys = {{0.0f, 7.0f, 0.0f, 0.0f}};
        c.id = ComputeCRC32("height");
        uint32_t size = 0;
        // The streamed curves come first in the sampled output and the constant last, so "speed"
        // is value 0, "lean" 1 and "height" 2; tests below index by this order. The muscle clip is
        // built in the clip's own allocator, so its memory belongs with the clip it is then set
        // on.
        ClipMuscleConstant* muscle = BakeMuscleClip({a, b}, {c}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
        clip.SetMuscleClip(muscle, size);
        return clip;
    }

    static dynamic_array<uint8_t> Store(AnimationClip& clip, uint32_t flags = 0)
    {
        dynamic_array<uint8_t> buffer;
        WriteObjectToBuffer(clip, buffer, flags);
        return buffer;
    }

    // A new clip read from the stored clip through its own type tree: the
    // converting read.
    AnimationClip& ReadThroughTypeTree(AnimationClip& clip)
    {
        // The tree is generated from the clip instance itself, so it describes the layout of the
        // bytes Store writes with flags 0. SafeBinaryRead then finds each field by walking that
        // tree. The tree, the bytes and the cacher are locals that the transfer refers to while
        // reading, so they are declared before it.
        TypeTree tree;
        GenerateTypeTreeTransfer generate(tree, 0, &clip, int32_t(sizeof(AnimationClip)));
        static_cast<Object&>(clip).VirtualRedirectTransfer(generate);
        EXPECT_STREQ(tree.Root().Type(), "AnimationClip");
        const dynamic_array<uint8_t> bytes = Store(clip);
        AnimationClip& read = Make();
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead transfer(tree.Root(), 0, bytes.size(), 0, read.GetMemoryLabel());
        transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
        static_cast<Object&>(read).VirtualRedirectTransfer(transfer);
        // The cached reader is closed before the error state is asked for, so the check covers the
        // whole read.
        transfer.GetCachedReader().End();
        EXPECT_FALSE(transfer.HasReadError());
        return read;
    }

    std::vector<int32_t> m_Owned;
};

QuaternionCurve RotationCurve(std::initializer_list<std::pair<float, Quaternionf>> keys)
{
    QuaternionCurve curve;
    curve.path = "Root/Spine";
    std::vector<KeyframeTpl<Quaternionf>> frames;
    for (const auto& [time, value] : keys)
    {
        KeyframeTpl<Quaternionf> key(time, value);
        // The slope components span -0.2 to 0.1, a range of 0.3; the round-trip test derives its
        // slope tolerance from that. The in and out slopes are equal on purpose, as that test also
        // counts the stored slopes.
        key.inSlope = Quaternionf(0.1f, 0.0f, -0.2f, 0.0f);
        key.outSlope = key.inSlope;
        frames.push_back(key);
    }
    curve.curve.Assign(frames.data(), frames.data() + frames.size());
    return curve;
}
} // namespace

TEST(WrapTime, EachModeOverTheRangeOneToThree)
{
    struct Case
    {
        int mode;
        float time;
        float expected;
    };
    // The range is 2 long. Loop at 4.5 is 3.5 past the start, which leaves 1.5 after one turn and
    // gives 2.5; at exactly 3.0 it is back at the start, not at the end. Ping-pong at 3.5 has gone
    // 0.5 back from the end, giving 2.5, and at 5.5 it is 0.5 into its second forward run, giving
    // 1.5. Once clamps to the ends, and default passes the time through even outside the range.
    const Case cases[] = {
        {kWrapLoop, 3.0f, 1.0f},      {kWrapLoop, 4.5f, 2.5f},     {kWrapLoop, 0.5f, 2.5f},      {kWrapPingPong, 3.5f, 2.5f},
        {kWrapPingPong, 5.5f, 1.5f},  {kWrapPingPong, 2.0f, 2.0f}, {kWrapOnce, 0.0f, 1.0f},      {kWrapOnce, 9.0f, 3.0f},
        {kWrapClampHold, 3.0f, 3.0f}, {kWrapDefault, 4.5f, 4.5f},  {kWrapDefault, -1.0f, -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WrapTime({1.0f, 3.0f}, c.mode, c.time), c.expected) << c.mode << " at " << c.time;
    // A range of zero length has no period to divide by, so looping must return its start.
    EXPECT_EQ(WrapTime({2.0f, 2.0f}, kWrapLoop, 5.0f), 2.0f);
}

// Streamed segments (constant, linear, Hermite) sampled at times inside,
// between and beyond their keys, forwards and back.
TEST(ClipSampling, StreamedSegmentsAsATable)
{
    BakeCurve constant;
    constant.keys = {{0.0f, 3.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}};
    BakeCurve linear;
    linear.keys = {{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}};
    BakeCurve hermite;
    hermite.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    memory::ChainedAllocator allocator;
    ClipMuscleConstant* muscle = BakeMuscleClip({constant, linear, hermite}, {}, BakeClipSettings{}, allocator, nullptr);
    const Clip& clip = *muscle->m_Clip;
    ClipMemory* memory = CreateClipMemory(clip, 3, allocator);
    struct Case
    {
        float time;
        float values[3];
    };
    // Hermite with zero slopes: 3u^2 - 2u^3.
    const Case cases[] = {{0.0f, {3.0f, 0.0f, 0.0f}},   {0.25f, {3.0f, 0.5f, 0.15625f}}, {0.5f, {3.0f, 1.0f, 0.5f}},
                          {0.75f, {3.0f, 1.5f, 0.84375f}}, {1.0f, {3.0f, 2.0f, 1.0f}},  {2.0f, {3.0f, 2.0f, 1.0f}},
                          {0.25f, {3.0f, 0.5f, 0.15625f}}};
    float out[3];
    // One memory serves the whole table, so the last row, 0.25 after 2.0, is a seek back and must
    // repeat the second row. For the Hermite curve that is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    // Time 2.0 lies past the last key and holds the final values.
    for (const Case& c : cases)
    {
        SampleClip(clip, c.time, *memory, out);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(out[i], c.values[i], 1e-5f) << "curve " << i << " at " << c.time;
            EXPECT_NEAR(SampleClipCurve(clip, c.time, *memory, uint32_t(i)), c.values[i], 1e-5f);
        }
    }
}

// Curves keyed at different times, so each segment starts in a block of its
// own: one memory carried through forward steps, a step back, a step past
// the end and a loop back to the start gives each time's values, and so
// does a memory made for that time alone. A fresh memory before the first
// block reads zeros.
TEST(ClipSampling, SegmentsFollowTheirKeysAcrossSeeksAsATable)
{
    BakeCurve peak; // 2t, then 2 - 2t from 0.5
    peak.keys = {{0.0f, 0.0f, 2.0f, 2.0f}, {0.5f, 1.0f, 2.0f, -2.0f}, {1.0f, 0.0f, -2.0f, -2.0f}};
    BakeCurve rise; // 1 + 2t
    rise.keys = {{0.0f, 1.0f, 2.0f, 2.0f}, {1.0f, 3.0f, 2.0f, 2.0f}};
    BakeCurve zigzag; // 4t, 1 - 2(t - 0.25), 4(t - 0.75)
    zigzag.keys = {{0.0f, 0.0f, 4.0f, 4.0f}, {0.25f, 1.0f, 4.0f, -2.0f}, {0.75f, 0.0f, -2.0f, 4.0f}, {1.0f, 1.0f, 4.0f, 4.0f}};
    memory::ChainedAllocator allocator;
    ClipMuscleConstant* muscle = BakeMuscleClip({peak, rise, zigzag}, {}, BakeClipSettings{}, allocator, nullptr);
    const Clip& clip = *muscle->m_Clip;
    ClipMemory* carried = CreateClipMemory(clip, 3, allocator);
    struct Case
    {
        float time;
        float values[3];
    };
    // At 0.6 the curves are on different segments: peak gives 2 - 1.2 = 0.8, rise 1 + 1.2 = 2.2
    // and zigzag 1 - 2 * 0.35 = 0.3. The repeated 0.4 samples twice without moving, 1.5 is past
    // the end and 0.05 follows it as a loop would.
    const Case cases[] = {
        {0.1f, {0.2f, 1.2f, 0.4f}},  {0.3f, {0.6f, 1.6f, 0.9f}}, {0.6f, {0.8f, 2.2f, 0.3f}}, {0.9f, {0.2f, 2.8f, 0.6f}},
        {0.4f, {0.8f, 1.8f, 0.7f}},  {0.4f, {0.8f, 1.8f, 0.7f}}, {1.5f, {0.0f, 3.0f, 1.0f}}, {0.05f, {0.1f, 1.1f, 0.2f}},
        {0.75f, {0.5f, 2.5f, 0.0f}}, {0.0f, {0.0f, 1.0f, 0.0f}},
    };
    float out[3];
    float alone[3];
    for (const Case& c : cases)
    {
        SampleClip(clip, c.time, *carried, out);
        ClipMemory* fresh = CreateClipMemory(clip, 3, allocator);
        SampleClip(clip, c.time, *fresh, alone);
        for (uint32_t i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(out[i], c.values[i], 1e-5f) << "curve " << i << " at " << c.time;
            // Exact equality is meant here: a carried memory and a fresh one must end up on the
            // same segment with the same coefficients, whatever path led there. Only the
            // comparison with the hand-worked values needs a tolerance.
            EXPECT_EQ(alone[i], out[i]) << "curve " << i << " at " << c.time;
            EXPECT_EQ(SampleClipCurve(clip, c.time, *carried, i), out[i]) << "curve " << i << " at " << c.time;
        }
    }
    ClipMemory* early = CreateClipMemory(clip, 3, allocator);
    // Rise extended back to -0.5 would be 0 as well, 1 + 2 * -0.5, so it is peak and zigzag, which
    // would give -1 and -2, that tell zeros from extrapolation.
    SampleClip(clip, -0.5f, *early, out);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(out[i], 0.0f) << "curve " << i;
}

// A curve whose first key comes later reads zeros until the stream reaches
// it; a seek back replays the stream from its start and keeps the segment
// the curve had, extrapolated back (the Hermite ease 2..4 from 0.5 to 1).
TEST(ClipSampling, ALaterFirstKeyReadsZerosUntilReachedAndStaysAfterASeekBackAsATable)
{
    BakeCurve linear;
    linear.keys = {{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}};
    BakeCurve late;
    late.keys = {{0.5f, 2.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 0.0f, 0.0f}};
    memory::ChainedAllocator allocator;
    ClipMuscleConstant* muscle = BakeMuscleClip({linear, late}, {}, BakeClipSettings{}, allocator, nullptr);
    const Clip& clip = *muscle->m_Clip;
    ClipMemory* memory = CreateClipMemory(clip, 2, allocator);
    struct Case
    {
        float time;
        float linearValue;
        float lateValue;
    };
    // The order of the rows matters, as the first and third share a time but not a result. At 0.75
    // the ease is halfway, 3. Back at 0.25 the kept segment has u = -0.5, so 3u^2 - 2u^3 = 0.75 +
    // 0.25 = 1 and the value is 2 + 2 * 1 = 4. Only the first row, sampled before the stream
    // reached the key at 0.5, reads 0.
    const Case cases[] = {{0.25f, 0.5f, 0.0f}, {0.75f, 1.5f, 3.0f}, {0.25f, 0.5f, 4.0f}, {0.5f, 1.0f, 2.0f}};
    float out[2];
    for (const Case& c : cases)
    {
        SampleClip(clip, c.time, *memory, out);
        EXPECT_NEAR(out[0], c.linearValue, 1e-5f) << "at " << c.time;
        EXPECT_NEAR(out[1], c.lateValue, 1e-5f) << "at " << c.time;
        EXPECT_EQ(SampleClipCurve(clip, c.time, *memory, 1), out[1]) << "at " << c.time;
    }
}

// A clip's curves sampled at the time each wrap mode maps a time to:
// linear 0..2 over (0, 2) and a Hermite ease 0..1.
TEST(ClipSampling, CurvesUnderEachWrapModeAsATable)
{
    BakeCurve linear;
    linear.keys = {{0.0f, 0.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 1.0f, 1.0f}};
    BakeCurve hermite;
    hermite.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f, 0.0f}};
    memory::ChainedAllocator allocator;
    ClipMuscleConstant* muscle = BakeMuscleClip({linear, hermite}, {}, BakeClipSettings{0.0f, 2.0f, true, 0.0f}, allocator, nullptr);
    ClipMemory* memory = CreateClipMemory(*muscle->m_Clip, 2, allocator);
    struct Case
    {
        int mode;
        float time;
        float linearValue;
        float hermiteValue;
    };
    // The wrapped time is looked up on both curves. Ping-pong at 2.5 maps to 1.5, so the line
    // gives 1.5 and the ease, at u = 0.75, gives 0.84375. Default at 3.0 is not wrapped at all; it
    // still gives the end values because sampling past the last key holds them.
    const Case cases[] = {
        {kWrapLoop, 2.5f, 0.5f, 0.15625f},      {kWrapLoop, 5.0f, 1.0f, 0.5f},          {kWrapPingPong, 2.5f, 1.5f, 0.84375f},
        {kWrapPingPong, 4.5f, 0.5f, 0.15625f},  {kWrapOnce, 3.0f, 2.0f, 1.0f},          {kWrapClampHold, -1.0f, 0.0f, 0.0f},
        {kWrapDefault, 1.0f, 1.0f, 0.5f},       {kWrapDefault, 3.0f, 2.0f, 1.0f},
    };
    float out[2];
    for (const Case& c : cases)
    {
        SampleClip(*muscle->m_Clip, WrapTime({0.0f, 2.0f}, c.mode, c.time), *memory, out);
        EXPECT_NEAR(out[0], c.linearValue, 1e-5f) << "mode " << c.mode << " at " << c.time;
        EXPECT_NEAR(out[1], c.hermiteValue, 1e-5f) << "mode " << c.mode << " at " << c.time;
    }
}

TEST(ClipSampling, DenseFramesInterpolateAndExtrapolateBeforeTheFirst)
{
    memory::ChainedAllocator allocator;
    Clip* clip = allocator.Construct<Clip>();
    // Samples are laid out frame by frame with the curves side by side: frames {0, 10}, {1, 20}
    // and {3, 40}. The array size must therefore be frames times curves, 3 * 2 = 6.
    float samples[] = {0.0f, 10.0f, 1.0f, 20.0f, 3.0f, 40.0f};
    clip->m_DenseClip.m_FrameCount = 3;
    clip->m_DenseClip.m_CurveCount = 2;
    clip->m_DenseClip.m_SampleRate = 10.0f;
    clip->m_DenseClip.m_SampleArraySize = 6;
    clip->m_DenseClip.m_SampleArray.Set(samples);
    ClipMemory* memory = CreateClipMemory(*clip, 2, allocator);
    // At 10 frames a second, 0.15 s is frame 1.5, halfway between 1 and 3. A time of -0.05 s is
    // frame -0.5 and continues the first step backwards to -0.5, while 9 s stays on the last
    // frame, so the two ends behave differently.
    EXPECT_NEAR(SampleClipCurve(*clip, 0.15f, *memory, 0), 2.0f, 1e-5f);
    EXPECT_NEAR(SampleClipCurve(*clip, 0.05f, *memory, 1), 15.0f, 1e-5f);
    EXPECT_NEAR(SampleClipCurve(*clip, -0.05f, *memory, 0), -0.5f, 1e-5f);
    EXPECT_NEAR(SampleClipCurve(*clip, 9.0f, *memory, 1), 40.0f, 1e-5f);
}

// The three groups sampled on their own give what the whole clip gives:
// streamed curves first, then dense frames, then constants.
TEST(ClipSampling, EachGroupAloneMatchesTheWholeClip)
{
    BakeCurve linear;
    linear.keys = {{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}};
    memory::ChainedAllocator allocator;
    ClipMuscleConstant* muscle = BakeMuscleClip({linear}, {}, BakeClipSettings{}, allocator, nullptr);
    Clip& clip = *muscle->m_Clip;
    ASSERT_EQ(clip.m_StreamedClip.curveCount, 1u);
    float samples[] = {0.0f, 10.0f, 1.0f, 20.0f};
    clip.m_DenseClip.m_FrameCount = 2;
    clip.m_DenseClip.m_CurveCount = 2;
    clip.m_DenseClip.m_SampleRate = 1.0f;
    clip.m_DenseClip.m_SampleArraySize = 4;
    clip.m_DenseClip.m_SampleArray.Set(samples);
    float constants[] = {7.0f};
    clip.m_ConstantClip.m_DataSize = 1;
    clip.m_ConstantClip.data.Set(constants);
    // The memory is made only after the dense and constant groups are filled in, because it must
    // be laid out for them: 1 streamed, 2 dense and 1 constant value make 4.
    ClipMemory* memory = CreateClipMemory(clip, 4, allocator);
    ASSERT_EQ(memory->m_ConstantCount, 1u);

    float whole[4];
    SampleClip(clip, 0.5f, *memory, whole);
    EXPECT_NEAR(whole[0], 1.0f, 1e-5f);
    EXPECT_NEAR(whole[1], 0.5f, 1e-5f);
    EXPECT_NEAR(whole[2], 15.0f, 1e-5f);
    EXPECT_EQ(whole[3], 7.0f);
    float parts[4] = {};
    // Each group writes from the start of the pointer it is given, so the caller adds the offsets:
    // dense values begin after the 1 streamed curve, constants after 1 + 2.
    SampleStreamedClip(clip, 0.5f, *memory, parts);
    SampleDenseClip(clip.m_DenseClip, 0.5f, parts + 1);
    SampleConstantClip(clip, *memory, parts + 3);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(parts[i], whole[i]) << "curve " << i;
        EXPECT_EQ(SampleClipCurve(clip, 0.5f, *memory, i), whole[i]) << "curve " << i;
    }
    EXPECT_EQ(SampleStreamedCurve(clip, 0.5f, *memory, 0), whole[0]);
    // The index of a group's own sampler counts within that group: dense curve 1 is curve 2 of the
    // whole clip. A constant index past the data gives 0.
    EXPECT_EQ(SampleDenseCurve(clip.m_DenseClip, 0.5f, 1), whole[2]);
    EXPECT_EQ(SampleConstantCurve(clip.m_ConstantClip, 0), 7.0f);
    EXPECT_EQ(SampleConstantCurve(clip.m_ConstantClip, 1), 0.0f) << "past the constants";
}

TEST(CompressedRotations, KeyTimesAreHundredthsStoredAsDifferences)
{
    struct Case
    {
        std::vector<float> times;
        std::vector<uint32_t> deltas;
        std::vector<float> decoded;
    };
    // The first key stores a delta of 0 and each later key its distance from the one before, so
    // 1.25 after 0.5 is stored as 75. Decoding sums the deltas from zero, which is why a start of
    // -0.5 is lost and the times return 0.5 later, at 0, 0.5 and 1.5.
    const Case cases[] = {
        {{0.0f, 0.5f, 1.25f}, {0, 50, 75}, {0.0f, 0.5f, 1.25f}},
        // A negative first time moves the origin: times come back shifted.
        {{-0.5f, 0.0f, 1.0f}, {0, 50, 100}, {0.0f, 0.5f, 1.5f}},
        {{}, {}, {}},
    };
    for (const Case& c : cases)
    {
        PackedBitVectorInt packed;
        EncodeKeyTimes(c.times.data(), uint32_t(c.times.size()), packed);
        std::vector<uint32_t> deltas(packed.m_NumItems);
        packed.Decode(deltas.data());
        EXPECT_EQ(deltas, c.deltas);
        std::vector<float> back(packed.m_NumItems);
        DecodeKeyTimes(packed, back.data());
        // The sizes must match before the loop, which indexes the expected times by the decoded
        // count.
        ASSERT_EQ(back.size(), c.decoded.size());
        for (size_t i = 0; i < back.size(); ++i)
            EXPECT_NEAR(back[i], c.decoded[i], 1e-6f) << i;
    }
}

TEST(CompressedRotations, RoundTripWithinQuantisation)
{
    const float h = std::sqrt(0.5f);
    QuaternionCurve curve = RotationCurve({{0.0f, Quaternionf(0, 0, 0, 1)}, {0.5f, Quaternionf(0, h, 0, h)}, {1.0f, Quaternionf(0.5f, 0.5f, -0.5f, 0.5f)}});
    CompressedAnimationCurve compressed;
    compressed.CompressAnimationCurve(curve);
    // The time deltas are 0, 50 and 50 hundredths, and 50 needs 6 bits (32 to 63).
    EXPECT_EQ(compressed.m_Times.m_BitSize, 6);
    // Twelve items are 3 keys of 4 components, so equal in and out slopes are stored once and not
    // twice.
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 12u);
    QuaternionCurve back;
    ASSERT_TRUE(compressed.DecompressAnimationCurve(back));
    ASSERT_EQ(back.curve.GetKeyCount(), 3);
    EXPECT_EQ(back.path, "Root/Spine");
    // The rotations q and -q turn the same way, yet the comparison is by component, so the signs
    // must survive the packing too. Times are allowed one hundredth, the step they are stored in.
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(back.curve.GetKey(k).time, curve.curve.GetKey(k).time, 0.01f);
        for (int c = 0; c < 4; ++c)
        {
            // 9 bits over [-1, 1] at worst: one step is 2 / 511.
            EXPECT_NEAR(back.curve.GetKey(k).value[c], curve.curve.GetKey(k).value[c], 2.0f / 511.0f) << k << "," << c;
            // The slope range of 0.3 divided into the 63 steps of 6 bits gives the size of one
            // step.
            EXPECT_NEAR(back.curve.GetKey(k).inSlope[c], curve.curve.GetKey(k).inSlope[c], 0.3f / 63.0f);
        }
    }
}

TEST(CompressedRotations, StoredComponentsAboveUnitLengthDecodeToAUnitRotation)
{
    QuaternionCurve curve = RotationCurve({{0.0f, Quaternionf(0, 0, 0, 1)}});
    CompressedAnimationCurve compressed;
    compressed.CompressAnimationCurve(curve);
    // Largest component w; the three stored ones all at their maximum.
    compressed.m_Values.m_Data = {0xFB, 0xFF, 0xFF, 0xFF};
    QuaternionCurve back;
    ASSERT_TRUE(compressed.DecompressAnimationCurve(back));
    const Quaternionf q = back.curve.GetKey(0).value;
    float length = 0.0f;
    for (int c = 0; c < 4; ++c)
    {
        // With three components near 1 the sum of their squares is above 1, and taking the fourth
        // from the square root of 1 minus that sum would give NaN. Stopping here reports that
        // cause before the length check.
        ASSERT_TRUE(std::isfinite(q[c]));
        length += q[c] * q[c];
    }
    EXPECT_NEAR(length, 1.0f, 1e-5f);
}

TEST(CompressedRotations, ItemCountsTheBitsDoNotHoldAreRefused)
{
    QuaternionCurve curve = RotationCurve({{0.0f, Quaternionf(0, 0, 0, 1)}, {1.0f, Quaternionf(0, 0, 0, 1)}});
    CompressedAnimationCurve compressed;
    compressed.CompressAnimationCurve(curve);
    // Both counts are raised together, so they still agree with each other and only a comparison
    // with the bits stored for two keys can refuse them. The output curve must stay empty on
    // refusal.
    compressed.m_Values.m_NumItems = 1000;
    compressed.m_Times.m_NumItems = 1000;
    QuaternionCurve back;
    EXPECT_FALSE(compressed.DecompressAnimationCurve(back));
    EXPECT_EQ(back.curve.GetKeyCount(), 0);
}

TEST_F(AnimationClipTest, RangeAndLength)
{
    AnimationClip& empty = Make();
    // The range is worked out by AwakeAfterLoad and is (0, 0) until then. A clip with nothing in
    // it gets one second, so its length is not zero.
    EXPECT_EQ(empty.GetRange(), std::make_pair(0.0f, 0.0f));
    empty.AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(empty.GetRange(), std::make_pair(0.0f, 1.0f));

    AnimationClip& events = Make();
    events.m_Events.resize(2);
    events.m_Events[0].time = 0.2f;
    events.m_Events[1].time = 0.8f;
    events.AwakeAfterLoad(kAwakeDefault);
    // With events alone the range runs from the first to the last event and need not start at 0.
    EXPECT_EQ(events.GetRange(), std::make_pair(0.2f, 0.8f));

    AnimationClip& references = Make();
    references.m_SampleRate = 30.0f;
    references.m_PPtrCurves.resize(1);
    references.m_PPtrCurves[0].curve = {PPtrKeyframe{0.0f, {}}, PPtrKeyframe{1.0f, {}}};
    references.AwakeAfterLoad(kAwakeDefault);
    // An object reference has no value to blend towards, so the last key is given one frame of its
    // own: 1 + 1/30 at 30 frames a second.
    EXPECT_FLOAT_EQ(references.GetRange().second, 1.0f + 1.0f / 30.0f);

    AnimationClip& baked = MakeBakedClip();
    baked.GetMuscleClip()->m_StopTime = 0.75f;
    baked.AwakeAfterLoad(kAwakeDefault);
    EXPECT_FLOAT_EQ(baked.GetLength(), 0.75f);
    // GetLength chooses its source at each call, so the flag works without another awake. A legacy
    // clip ignores the muscle clip's stop time of 0.75; this one has no curves besides the baked
    // ones and so has the one second of an empty clip.
    baked.m_Legacy = true;
    EXPECT_FLOAT_EQ(baked.GetLength(), 1.0f);
}

// A clip plays itself alone; bindings built at run time reserve their room.
TEST_F(AnimationClipTest, CollectsItselfAndReservesBindings)
{
    AnimationClip& clip = Make();
    const dynamic_array<int32_t> clips = clip.CollectClips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], clip.GetInstanceID());
    clip.ReserveGenericBindings(5);
    EXPECT_GE(clip.m_GenericBindings.capacity(), 5u);
    EXPECT_TRUE(clip.m_GenericBindings.empty());
}

TEST_F(AnimationClipTest, WrittenAndReadBackEvaluatesTheSame)
{
    AnimationClip& clip = MakeBakedClip();
    clip.m_Compressed = true;
    clip.m_RotationCurves.push_back(RotationCurve({{0.0f, Quaternionf(0, 0, 0, 1)}, {1.0f, Quaternionf(0, 1, 0, 0)}}));
    clip.m_Events.resize(1);
    clip.m_Events[0].functionName = "Footstep";
    clip.m_Events[0].time = 0.5f;
    const dynamic_array<uint8_t> buffer = Store(clip);

    AnimationClip& read = Make();
    ASSERT_TRUE(ReadObjectFromBuffer(read, buffer, 0));
    EXPECT_STREQ(read.GetName(), "walk");
    ASSERT_EQ(read.m_RotationCurves.size(), 1u);
    EXPECT_EQ(read.m_RotationCurves[0].curve.GetKeyCount(), 2);
    ASSERT_EQ(read.m_Events.size(), 1u);
    EXPECT_EQ(read.m_Events[0].functionName, "Footstep");
    ASSERT_NE(read.GetValidMuscleClip(), nullptr);

    memory::ChainedAllocator allocator;
    const Clip& a = *clip.GetMuscleClip()->m_Clip;
    const Clip& b = *read.GetMuscleClip()->m_Clip;
    // Each clip needs a memory of its own, since the memory holds the position reached in one
    // clip's stream. The values are compared exactly, as the stored data should come back bit for
    // bit.
    ClipMemory* ma = CreateClipMemory(a, 3, allocator);
    ClipMemory* mb = CreateClipMemory(b, 3, allocator);
    for (float t : {0.0f, 0.1f, 0.4f, 0.5f, 0.9f, 1.0f})
    {
        float va[3], vb[3];
        SampleClip(a, t, *ma, va);
        SampleClip(b, t, *mb, vb);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(va[i], vb[i]) << t;
    }
    EXPECT_EQ(b.m_Binding->m_Count, 3u);
    EXPECT_EQ(b.m_Binding->m_ValueArray[2].m_ID, ComputeCRC32("height"));
}

TEST_F(AnimationClipTest, CompressedClipWithTheWalkFlagStoresNoRotations)
{
    AnimationClip& clip = Make();
    clip.m_Compressed = true;
    clip.m_RotationCurves.push_back(RotationCurve({{0.0f, Quaternionf(0, 0, 0, 1)}}));
    const dynamic_array<uint8_t> buffer = Store(clip, kUnusedAssetWalk);
    AnimationClip& read = Make();
    ASSERT_TRUE(ReadObjectFromBuffer(read, buffer, kUnusedAssetWalk));
    EXPECT_TRUE(read.m_RotationCurves.empty());
    // Three flags, one padding byte, then the rotation-curve count of 0.
    const size_t nameBytes = 4;
    // The count starts at 1 so that the 0 must come from the buffer. The clip has no name, so its
    // name takes 4 bytes of length; three flags and the padding take 4 more, which puts the count
    // at offset 8.
    uint32_t count = 1;
    std::memcpy(&count, buffer.data() + nameBytes + 4, 4);
    EXPECT_EQ(count, 0u);
}

TEST_F(AnimationClipTest, HumanMotionNeedsAMuscleOrGoalCurve)
{
    AnimationClip& clip = Make();
    FloatCurve root;
    root.classID = 95;
    root.attribute = "RootT.x";
    clip.m_FloatCurves.push_back(root);
    root.attribute = "MotionQ.w";
    clip.m_FloatCurves.push_back(root);
    // Root and motion curves alone do not make a clip human, even on class 95; the arm curve added
    // next does.
    EXPECT_FALSE(clip.IsHumanMotion());
    root.attribute = "Left Arm Down-Up";
    clip.m_FloatCurves.push_back(root);
    EXPECT_TRUE(clip.IsHumanMotion());
    EXPECT_EQ(FindMuscleCurveIndex(ComputeCRC32("MotionT.x")), 0);
    // The order of the indices is MotionT (3), MotionQ (4), RootT (3) and RootQ (4), so RootQ.w is
    // the last of 14, index 13. The 95 expected below is an index too and has nothing to do with
    // class ID 95.
    EXPECT_EQ(FindMuscleCurveIndex(ComputeCRC32("RootQ.w")), 13);
    EXPECT_EQ(FindMuscleCurveIndex(ComputeCRC32("LeftHand.Thumb.Spread")), 95);
    EXPECT_EQ(FindMuscleCurveIndex(ComputeCRC32("NotACurve")), -1);
    EXPECT_EQ(GetBuiltinValueID(0), ComputeCRC32("T"));
}

// Corrupt muscle clips: every count and index is checked against the data,
// and the clip is read without its muscle clip, with an error naming it.
TEST_F(AnimationClipTest, CorruptMuscleClipsAreRefused)
{
    struct Corruption
    {
        const char* what;
        void (*apply)(ClipMuscleConstant&);
    };
    // Each entry breaks one rule in place. The baked clip has three curves, so channel value 3 is
    // the first one out of range, and 4 dense frames of 2 curves call for 8 samples where none are
    // stored. The lambdas capture nothing, which lets them convert to the plain function pointer.
    const Corruption corruptions[] = {
        {"key names a curve past the stream", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.data[2] = 50; }},
        {"key count past the stream", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.data[1] = 1000; }},
        {"more curves than keys", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.curveCount = 50000000; }},
        {"channel past the curves", [](ClipMuscleConstant& c) { c.m_IndexArray[7] = 3; }},
        {"dense frames without samples", [](ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_FrameCount = 4; c.m_Clip->m_DenseClip.m_CurveCount = 2; }},
    };
    for (const Corruption& corruption : corruptions)
    {
        // A new clip is made for each entry, since the damage would otherwise add up and hide
        // which check refused the data.
        AnimationClip& clip = MakeBakedClip();
        corruption.apply(*clip.GetMuscleClip());
        const dynamic_array<uint8_t> buffer = Store(clip);
        AnimationClip& read = Make();
        // The error is printed to standard output, so the capture must surround the read. The
        // return value is not tested: what counts is that the muscle clip is gone and the message
        // was given.
        testing::internal::CaptureStdout();
        ReadObjectFromBuffer(read, buffer, 0);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(read.GetMuscleClip(), nullptr) << corruption.what;
        EXPECT_NE(output.find("holds a corrupt muscle clip"), std::string::npos) << corruption.what << ": " << output;
    }
}

TEST_F(AnimationClipTest, TruncatedClipsNeverReadPastTheirEnd)
{
    AnimationClip& clip = MakeBakedClip();
    clip.m_RotationCurves.push_back(RotationCurve({{0.0f, Quaternionf(0, 0, 0, 1)}}));
    const dynamic_array<uint8_t> buffer = Store(clip);
    // Steps of 7 share no factor with 4, so the cuts fall at each offset within a 4-byte word,
    // inside fields as well as between them. Cut 0 is the empty buffer, and as each cut is shorter
    // than the data, each read must fail.
    for (size_t cut = 0; cut < buffer.size(); cut += 7)
    {
        dynamic_array<uint8_t> truncated;
        truncated.assign(buffer.begin(), buffer.begin() + cut);
        AnimationClip& read = Make();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ReadObjectFromBuffer(read, truncated, 0)) << cut;
        // The text is dropped, but the call is needed: it ends the capture, and googletest allows
        // only one at a time.
        testing::internal::GetCapturedStdout();
    }
}

// The converting read, through the clip's own type tree: the same clip
// comes back, muscle clip, compressed rotations, bindings rebuilt from the
// muscle clip's value array and events included.
TEST_F(AnimationClipTest, ConvertingReadThroughTheTypeTree)
{
    AnimationClip& clip = MakeBakedClip();
    clip.m_Compressed = true;
    clip.m_RotationCurves.push_back(RotationCurve({{0.0f, Quaternionf(0, 0, 0, 1)}, {1.0f, Quaternionf(0, 1, 0, 0)}}));
    clip.m_Events.resize(1);
    clip.m_Events[0].functionName = "Footstep";
    AnimationClip& read = ReadThroughTypeTree(clip);
    EXPECT_STREQ(read.GetName(), "walk");
    ASSERT_EQ(read.m_RotationCurves.size(), 1u);
    EXPECT_EQ(read.m_RotationCurves[0].curve.GetKeyCount(), 2);
    ASSERT_NE(read.GetValidMuscleClip(), nullptr);
    EXPECT_EQ(read.GetMuscleClip()->m_Clip->m_StreamedClip.curveCount, 2u);
    // Three float bindings rebuilt: the animator's properties by name hash.
    ASSERT_EQ(read.m_GenericBindings.size(), 3u);
    EXPECT_EQ(read.m_GenericBindings[2].attribute, ComputeCRC32("height"));
    EXPECT_EQ(read.m_GenericBindings[2].classID, 95);
    ASSERT_EQ(read.m_Events.size(), 1u);
    EXPECT_EQ(read.m_Events[0].functionName, "Footstep");
}

// Bindings stored with the clip come back as they were: the muscle clip's
// value array stands in only for bindings the data lacks.
TEST_F(AnimationClipTest, TheConvertingReadKeepsStoredBindingsWithoutAddingRebuiltOnes)
{
    AnimationClip& clip = MakeBakedClip();
    // Three paths are used because the muscle clip also has three values. Adding rebuilt bindings
    // would give six, and replacing the stored ones would keep the count at three but change class
    // 114 to 95, which is why the class is checked as well.
    const char* const paths[] = {"body", "body/arm", "lamp"};
    for (const char* path : paths)
    {
        GenericBinding& binding = clip.AppendGenericBinding();
        binding.path = ComputeCRC32(path);
        binding.attribute = ComputeCRC32("m_Value");
        binding.classID = 114;
    }
    AnimationClip& read = ReadThroughTypeTree(clip);
    ASSERT_EQ(read.m_GenericBindings.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(read.m_GenericBindings[i].path, ComputeCRC32(paths[i])) << i;
        EXPECT_EQ(read.m_GenericBindings[i].classID, 114) << i;
    }
}

namespace
{
// The hook is a plain function pointer and cannot carry state, so it reports through these
// statics.
int s_RefreshCalls = 0;
AnimationClip* s_RefreshedClip = nullptr;
int s_StatesSeen = 0;

void CountRefresh(AnimationClip* clip, ClipStateListNode& states)
{
    ++s_RefreshCalls;
    s_RefreshedClip = clip;
    s_StatesSeen = 0;
    // The list is a ring whose head is the node passed in, so the walk ends on coming back to it
    // and an empty list counts 0. The clip pointer is only stored, never followed, because it is
    // null when the clip is being destroyed.
    for (ClipStateListNode* node = states.next; node != &states; node = node->next)
        ++s_StatesSeen;
}
} // namespace

// The legacy states playing a clip hear of its load and of its end while
// still linked; the clip's end unlinks them.
TEST_F(AnimationClipTest, StateRefreshHookSeesTheStatesOnLoadAndDestruction)
{
    AnimationClip::SetStateRefreshHook(&CountRefresh);
    s_RefreshCalls = 0;
    // Produced directly and not through Make, because the test deletes this clip itself and
    // TearDown must not look for it again.
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject));
    ClipStateListNode first, second;
    first.InsertAfter(clip->GetStateUsers());
    second.InsertAfter(clip->GetStateUsers());
    clip->AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(s_RefreshCalls, 1);
    EXPECT_EQ(s_RefreshedClip, clip);
    EXPECT_EQ(s_StatesSeen, 2);
    DeleteObjectUnderLock(clip);
    EXPECT_EQ(s_RefreshCalls, 2);
    // On destruction the hook is given null in place of the clip, while the count of 2 shows that
    // the states were still linked at that moment. They are unlinked only after the hook has run.
    EXPECT_EQ(s_RefreshedClip, nullptr);
    EXPECT_EQ(s_StatesSeen, 2);
    EXPECT_FALSE(first.IsLinked());
    EXPECT_FALSE(second.IsLinked());
    // The hook is shared by the whole class, so leaving it set would make clips of later tests
    // call it.
    AnimationClip::SetStateRefreshHook(nullptr);
}
} // namespace AnimationClipTestsFile

/*
 * Turns a clip's motion or root curves into velocities and blends the resulting records. An
 * evaluation maps normalised times to clip times, samples the transform at the previous and
 * current time, bakes root curves into a yaw-only motion when there are no motion curves, and
 * stores the delta across loop wraps as a velocity over m_DeltaTime. Copy, blend and merge leave
 * the destination's m_DeltaTime alone; MotionDeltaX multiplies by it to get a delta back. The
 * human path needs SamplePreviousHumanMotion before EvaluateHumanClipMotion. The last part rebases
 * the root motion bone's chain in value arrays onto the evaluated motion.
 */
#include "Runtime/Simulation/Animation/kinemo/RootMotion.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Runtime/Simulation/Animation/kinemo/HumanPose.h"
#include "Runtime/Simulation/Animation/kinemo/Math.h"

namespace kinemo
{
namespace
{
const float4 kZero{0, 0, 0, 0};

// Gives the record's transforms an index from 0 to 6, unchecked, that SelectedX's flags share;
// reordering one means reordering the other. m_PrevMotionX is not in the list, so reset, copy,
// blend and merge do not touch it.
xform* GroupX(RootMotionRecord& record, int index)
{
    static constexpr xform RootMotionRecord::*kGroup[7] = {&RootMotionRecord::m_MotionX,       &RootMotionRecord::m_MotionStartX,
                                                           &RootMotionRecord::m_MotionStopX,   &RootMotionRecord::m_PrevRootX,
                                                           &RootMotionRecord::m_PrevLeftFootX, &RootMotionRecord::m_PrevRightFootX,
                                                           &RootMotionRecord::m_TargetX};
    return &(record.*kGroup[index]);
}

// Which xforms of the record (in GroupX order) the avatar kind and mask take.
void SelectedX(bool generic, bool human, const HumanPoseMask& mask, bool startStop, bool out[7])
{
    for (int i = 0; i < 7; ++i)
        out[i] = false;
    if (generic)
        out[0] = true;
    if (generic && startStop)
        out[1] = out[2] = true;
    if (human)
    {
        // The root bit takes the previous root and the target together; each foot follows its own
        // goal bit.
        out[3] = out[6] = mask.Test(kMaskRootBit);
        out[4] = mask.Test(kMaskLeftFootGoalBit);
        out[5] = mask.Test(kMaskRightFootGoalBit);
    }
}

// Gates the velocities and the gravity weight; the mask matters for a human avatar alone.
bool TakesRoot(bool generic, bool human, const HumanPoseMask& mask)
{
    return generic || (human && mask.Test(kMaskRootBit));
}

xform YawOnly(const xform& x)
{
    xform result = x;
    const float4 up{0, 1, 0, 0};
    // The shortest arc that brings the tilted up axis back to Y is applied on the left, which
    // leaves a pure turn about Y. A rotation of 30 degrees about X, for example, is undone
    // completely and gives the identity. Translation and scale pass through.
    const float4 turnedUp = QRotate(x.q, up);
    result.q = NormalizeQ(QMul(QFromTo(Normalize3(turnedUp), up), x.q));
    return result;
}

// `Turns` false: both rotations are the identity, and so is the result's
// (the product and its normalisation give it exactly); the translation is
// worked out the same either way.
template <bool Turns = true> xform Relative(const xform& from, const xform& to)
{
    // Unlike XInvMul, neither scale takes part: the result is a rigid delta whose scale stays 1.
    xform r;
    r.t = QRotate(QConj(from.q), to.t - from.t);
    r.t.w = 0.0f;
    if constexpr (Turns)
        r.q = NormalizeQ(QMul(QConj(from.q), to.q));
    return r;
}

// Composes deltas: a, then b in the frame a ends in; scale 1.
template <bool Turns = true> xform Then(const xform& a, const xform& b)
{
    // Undoes Relative: Then(Relative(a, b), Relative(b, c)) is Relative(a, c), which is what lets
    // ClipDelta join its pieces.
    xform r;
    r.t = a.t + QRotate(a.q, b.t);
    r.t.w = 0.0f;
    if constexpr (Turns)
        r.q = NormalizeQ(QMul(a.q, b.q));
    return r;
}

// The seven curves of a transform channel (T.xyz, Q.xyzw) through `value`:
// a missing curve reads 0, the rotation's w 1.
template <class Value> xform SevenCurves(const ClipMuscleConstant& clip, int firstSlot, Value&& value)
{
    const int32_t* slots = clip.m_IndexArray + firstSlot;
    // A negative index marks a missing curve, and `value` is not called for it. The fallback is
    // handed on as well, so that a reader with a bounded array can return it for an index it does
    // not hold.
    auto read = [&](int i, float fallback) { return slots[i] >= 0 ? value(slots[i], fallback) : fallback; };
    xform x;
    x.t = {read(0, 0.0f), read(1, 0.0f), read(2, 0.0f), 0.0f};
    // Without rotation curves the fallbacks are the identity already.
    if (slots[3] >= 0 || slots[4] >= 0 || slots[5] >= 0 || slots[6] >= 0)
        x.q = NormalizeQ({read(3, 0.0f), read(4, 0.0f), read(5, 0.0f), read(6, 1.0f)});
    return x;
}

xform SampleSeven(const ClipMuscleConstant& clip, ClipMemory& memory, float time, int firstSlot)
{
    const Clip* curves = clip.m_Clip.Get();
    if (curves == nullptr)
        return XIdentity();
    return SevenCurves(clip, firstSlot, [&](int32_t index, float) { return SampleClipCurve(*curves, time, memory, uint32_t(index)); });
}

// Reads the start or stop values stored with the clip instead of sampling. An index at or past the
// count takes the fallback, so a missing Q.w still reads 1 and the rotation stays valid.
xform DeltaSeven(const ClipMuscleConstant& clip, int firstSlot, bool stop)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    const uint32_t count = clip.m_ValueArrayDeltaCount;
    return SevenCurves(clip, firstSlot, [&](int32_t index, float fallback) {
        if (uint32_t(index) >= count)
            return fallback;
        return stop ? deltas[index].m_Stop : deltas[index].m_Start;
    });
}

// A normalised time resolved against a clip.
struct LeafFraction
{
    // Between the clip's m_StartTime and m_StopTime, in the clip's own time.
    float clipTime;
    // Whole loops passed, cycle offsets included; the difference between two of these gives the
    // loop wraps.
    float whole;
};

LeafFraction ClipTimeOf(const ClipMuscleConstant& clip, float x, const LeafTiming& timing)
{
    float whole;
    float u = Modf(x + clip.m_CycleOffset + timing.m_CycleOffset, &whole);
    // A clip that does not loop clamps x itself, without the cycle offsets. For a looping clip
    // Modf keeps the sign of its argument, so at a negative time 1 is added: a fraction of -0.25
    // is read at 0.75.
    if (!clip.m_LoopTime)
        u = std::clamp(x, 0.0f, 1.0f);
    else if (timing.m_Time < 0.0f)
        u += 1.0f;
    // Backward play mirrors the position within the loop: 0.25 becomes 0.75. LeafDeltaX relies on
    // this when it decides which end of the clip a wrap passes through.
    if (timing.m_Direction < 0.0f)
        u = 1.0f - u;
    // With a clip from 1 to 3, no offsets and x = 2.25, u is 0.25: the clip time is 1.5 and whole
    // is 2.
    return {clip.m_StartTime + (clip.m_StopTime - clip.m_StartTime) * u, whole};
}

// Root curves turned into a motion: yaw only, the clip's offsets applied and
// the loop-blend settings holding rotation or height or ground position.
void BakeRootIntoMotion(const ClipMuscleConstant& clip, xform& start, xform& stop, xform& prev, xform& cur)
{
    // All four transforms go through the same steps, since the delta is taken between them. Tilt
    // goes first: offsetQ is built from start.q below and has to be a pure yaw, or it would change
    // heights.
    for (xform* x : {&start, &stop, &prev, &cur})
        *x = YawOnly(*x);
    // Folds the offset to [-180, 180] degrees, then takes half of it in radians for the
    // quaternion: 270 becomes -90 and half is about -0.785. The clamp keeps the half angle just
    // inside a quarter turn.
    const float degrees = std::remainder(clip.m_OrientationOffsetY, 360.0f);
    const float half = std::clamp(degrees * 3.14159265358979f / 360.0f, -1.5707954f, 1.5707954f);
    float4 offsetQ{0.0f, std::sin(half), 0.0f, std::cos(half)};
    // Cancels the start's own yaw, so the baked start faces exactly along the offset.
    if (clip.m_KeepOriginalOrientation)
        offsetQ = NormalizeQ(QMul(offsetQ, QConj(start.q)));
    // Added before the rotation about Y, which leaves heights alone. With the start's height
    // subtracted, the baked start sits exactly at m_Level.
    float4 offsetT{0.0f, clip.m_Level, 0.0f, 0.0f};
    if (clip.m_KeepOriginalPositionY)
        offsetT.y -= start.t.y;
    // Moves the start onto the vertical axis, so that the turn below pivots about the start's
    // ground position.
    if (clip.m_KeepOriginalPositionXZ)
    {
        offsetT.x = -start.t.x;
        offsetT.z = -start.t.z;
    }
    for (xform* x : {&start, &stop, &prev, &cur})
    {
        x->t = QRotate(offsetQ, x->t + offsetT);
        x->q = NormalizeQ(QMul(offsetQ, x->q));
    }
    // A held component is copied from the start, so it adds nothing to the delta. The pose is
    // later expressed relative to the baked current transform, which is how the held movement
    // stays visible in the pose. The start is the reference and needs no change.
    for (xform* x : {&stop, &prev, &cur})
    {
        if (clip.m_LoopBlendOrientation)
            x->q = start.q;
        if (clip.m_LoopBlendPositionY)
            x->t.y = start.t.y;
        if (clip.m_LoopBlendPositionXZ)
        {
            x->t.x = start.t.x;
            x->t.z = start.t.z;
        }
    }
}

// A count of 0 or less gives the identity. The cost grows with the count, which LoopWraps caps for
// the callers in this code.
template <bool Turns> xform RepeatDelta(const xform& x, int32_t count)
{
    xform result;
    for (int32_t i = 0; i < count; ++i)
        result = Then<Turns>(result, x);
    result.s = {1, 1, 1, 1};
    return result;
}

// Joins the rest of the previous loop, the whole loops between, and the part of the current loop
// already played. Going from loop 1 to loop 3 is 2 wraps: previous to stop, one full start-to-stop
// cycle, then start to current.
template <bool Turns> xform ClipDelta(const xform& current, const xform& previous, const xform& start, const xform& stop, uint32_t wraps)
{
    if (wraps == 0)
        return Relative<Turns>(previous, current);
    const xform toStop = Relative<Turns>(previous, stop);
    const xform fromStart = Relative<Turns>(start, current);
    const xform cycles = RepeatDelta<Turns>(Relative<Turns>(start, stop), int32_t(wraps) - 1);
    return Then<Turns>(Then<Turns>(toStop, cycles), fromStart);
}

// The leaf's motion from the previous to the current sample across loop
// wraps, with the components baked into the pose cleared. `Turns` false:
// no rotation on either side, so the delta's stays the identity.
template <bool Turns = true>
xform LeafDeltaX(const ClipMuscleConstant& clip, const LeafTiming& timing, float previousWhole, float currentWhole, const xform& prev, const xform& cur,
                 const xform& start, const xform& stop, bool baked)
{
    // Stays the identity for a clip that does not loop when the two times are equal.
    xform delta;
    if (clip.m_LoopTime)
    {
        const float cycles = currentWhole - previousWhole;
        const uint32_t wraps = LoopWraps(previousWhole, currentWhole);
        // One reversal, either of time or of direction, makes the clip time run backward: it
        // leaves through the start and comes in again at the stop, so the two swap roles. Two
        // reversals cancel and the clip runs forward. Without wraps the order does not matter, as
        // ClipDelta then uses neither end.
        const bool exchange = cycles != 0.0f && ((cycles < 0.0f) != (timing.m_Direction < 0.0f));
        delta = exchange ? ClipDelta<Turns>(cur, prev, stop, start, wraps) : ClipDelta<Turns>(cur, prev, start, stop, wraps);
    }
    else if (timing.m_PreviousTime != timing.m_Time)
        delta = Relative<Turns>(prev, cur);
    float4 q = QIdentity();
    if constexpr (Turns)
    {
        const float w = delta.q.w == 0.0f ? 1e-06f : delta.q.w;
        q = {delta.q.x / w, delta.q.y / w, delta.q.z / w, 1.0f};
    }
    if (baked)
    {
        // With x and z dropped, the normalisation below leaves just the turn about Y. Clearing the
        // held components here also removes what joining the loop pieces could have put into them.
        q.x = q.z = 0.0f;
        if (clip.m_LoopBlendPositionY)
            delta.t.y = 0.0f;
        if (clip.m_LoopBlendPositionXZ)
            delta.t.x = delta.t.z = 0.0f;
        if (clip.m_LoopBlendOrientation)
            q = QIdentity();
    }
    if constexpr (Turns)
        delta.q = NormalizeQ(q);
    return delta;
}

template <bool Turns = true>
void SetLeafVelocities(const ClipMuscleConstant& clip, const LeafTiming& timing, const xform& delta, RootMotionRecord& record)
{
    const float length = clip.m_StopTime - clip.m_StartTime;
    // Normalised time times the clip length, over the size of the direction, which acts as a play
    // rate: from 0.25 to 0.5 in a clip of length 2 at direction 2 gives 0.25 * 2 / 2 = 0.25. It
    // has to be set before the velocities, which divide by it; a direction of 0 gives 0 and so no
    // velocity.
    record.m_DeltaTime = timing.m_Direction == 0.0f ? 0.0f : (timing.m_Time - timing.m_PreviousTime) * length / std::fabs(timing.m_Direction);
    SetVelocityFromDelta(record, delta.t);
    if constexpr (Turns)
        SetAngularVelocityFromRotation(record, delta.q);
    else
        record.m_AngularVelocity = kZero;
}
} // namespace

void InitRootMotionRecord(RootMotionRecord& record)
{
    record = RootMotionRecord();
}

void ResetRootMotionRecord(RootMotionRecord& record)
{
    record.m_DeltaTime = 0.0f;
    record.m_Velocity = record.m_AngularVelocity = kZero;
    // The groups get identity rotations here, unlike the cleared sums in BlendRootMotionRecords.
    // m_PrevMotionX keeps its value.
    for (int i = 0; i < 7; ++i)
        *GroupX(record, i) = XIdentity();
    record.m_GravityWeight = record.m_PivotXZWeight = 0.0f;
}

// Whatever the kind and mask do not select keeps its old value in the destination.
void CopyRootMotionRecord(RootMotionRecord& destination, const RootMotionRecord& source, bool generic, bool human, const HumanPoseMask& mask,
                          bool startStop)
{
    if (TakesRoot(generic, human, mask))
    {
        destination.m_Velocity = source.m_Velocity;
        destination.m_AngularVelocity = source.m_AngularVelocity;
        destination.m_GravityWeight = source.m_GravityWeight;
    }
    bool selected[7];
    SelectedX(generic, human, mask, startStop, selected);
    // GroupX hands out writable pointers, hence the cast; the source is read and not written.
    RootMotionRecord& from = const_cast<RootMotionRecord&>(source);
    for (int i = 0; i < 7; ++i)
        if (selected[i])
            *GroupX(destination, i) = *GroupX(from, i);
    // Goes by the avatar kind alone; the mask has no say in it.
    if (human)
        destination.m_PivotXZWeight = source.m_PivotXZWeight;
}

void BlendRootMotionRecords(RootMotionRecord& destination, const RootMotionRecord* const* sources, const float* weights, uint32_t count, bool generic,
                            bool human, const HumanPoseMask& mask, bool startStop)
{
    // The destination is cleared before the sources are read, so it must not be one of them.
    destination.m_Velocity = destination.m_AngularVelocity = kZero;
    destination.m_GravityWeight = destination.m_PivotXZWeight = 0.0f;
    // With nothing selected the rotations are left at zero, not at the identity, so they cannot be
    // used as rotations.
    if (!generic && !human)
    {
        for (int i = 0; i < 7; ++i)
        {
            xform* x = GroupX(destination, i);
            x->t = kZero;
            x->q = kZero;
            x->s = {1, 1, 1, 1};
        }
        return;
    }
    const bool root = TakesRoot(generic, human, mask);
    bool selected[7];
    SelectedX(generic, human, mask, startStop, selected);
    // The sums run over the groups the kind and mask take (a generic avatar's
    // three of seven).
    int taken[7];
    int takenCount = 0;
    for (int i = 0; i < 7; ++i)
    {
        // Every group starts cleared; only the taken ones get the identity
        // share below, so the others stay cleared.
        xform* x = GroupX(destination, i);
        x->t = kZero;
        x->q = kZero;
        x->s = {1, 1, 1, 1};
        if (selected[i])
            taken[takenCount++] = i;
    }
    float sum = 0.0f;
    for (uint32_t j = 0; j < count; ++j)
    {
        const float w = weights[j];
        RootMotionRecord& source = const_cast<RootMotionRecord&>(*sources[j]);
        if (root)
        {
            // The velocities are plain weighted sums and are not divided by the total: two sources
            // at weight 0.25 give half their common speed.
            destination.m_Velocity = destination.m_Velocity + source.m_Velocity * w;
            destination.m_AngularVelocity = destination.m_AngularVelocity + source.m_AngularVelocity * w;
            destination.m_GravityWeight += source.m_GravityWeight * w;
        }
        for (int k = 0; k < takenCount; ++k)
        {
            xform* out = GroupX(destination, taken[k]);
            const xform* in = GroupX(source, taken[k]);
            out->t = out->t + in->t * w;
            // q and -q are the same rotation, so each source is flipped to the side of the running
            // sum; otherwise two near-equal rotations could cancel. The first one meets a zero sum
            // and is taken as it is.
            out->q = out->q + QAligned(out->q, in->q) * w;
        }
        if (human)
            destination.m_PivotXZWeight += source.m_PivotXZWeight * w;
        sum += w;
    }
    // These two are averages rather than sums: gravity weight 1 from two sources at 0.25 adds up
    // to 0.5, and 0.5 / 0.5 is 1 again. A zero total is left alone to avoid dividing by it.
    if (sum > 0.0f)
    {
        if (root)
            destination.m_GravityWeight /= sum;
        destination.m_PivotXZWeight /= sum;
    }
    // Weight missing from 1 goes to the identity rotation, so a total of 0.5 turns about half as
    // far. With no sources at all this share is 1 and the selected rotations become the identity.
    // A total above 1 adds nothing.
    const float rest = std::clamp(1.0f - sum, 0.0f, 1.0f);
    for (int k = 0; k < takenCount; ++k)
    {
        xform* x = GroupX(destination, taken[k]);
        x->q = NormalizeQ(x->q + float4(0, 0, 0, rest));
    }
}

void MergeRootMotionRecord(RootMotionRecord& destination, const RootMotionRecord& source, bool generic, bool human, const HumanPoseMask& mask,
                           float weight, bool startStop)
{
    // Full weight copies, which gives the source's values exactly, without rounding from the
    // blend. Weights above 1 therefore do not overshoot.
    if (weight >= 1.0f)
    {
        CopyRootMotionRecord(destination, source, generic, human, mask, startStop);
        return;
    }
    if (!generic && !human)
        return;
    RootMotionRecord& from = const_cast<RootMotionRecord&>(source);
    if (TakesRoot(generic, human, mask))
    {
        // Moves from the destination toward the source: 2 toward 4 at weight 0.25 is 2.5. Weight 0
        // keeps the destination's velocities.
        destination.m_Velocity = destination.m_Velocity + (source.m_Velocity - destination.m_Velocity) * weight;
        destination.m_AngularVelocity = destination.m_AngularVelocity + (source.m_AngularVelocity - destination.m_AngularVelocity) * weight;
        destination.m_GravityWeight += (source.m_GravityWeight - destination.m_GravityWeight) * weight;
    }
    bool selected[7];
    SelectedX(generic, human, mask, startStop, selected);
    for (int i = 0; i < 7; ++i)
    {
        if (!selected[i])
            continue;
        xform* out = GroupX(destination, i);
        const xform* in = GroupX(from, i);
        out->t = out->t + (in->t - out->t) * weight;
        out->q = QNlerp(out->q, in->q, weight);
        // Scale is blended here, whereas BlendRootMotionRecords leaves it at 1.
        out->s = out->s + (in->s - out->s) * weight;
    }
    if (human)
        destination.m_PivotXZWeight += (source.m_PivotXZWeight - destination.m_PivotXZWeight) * weight;
}

float4 MotionDeltaTranslation(const RootMotionRecord& record)
{
    return record.m_Velocity * record.m_DeltaTime;
}

// The angular velocity times the time is a rotation vector: its direction is the axis, its length
// the angle in radians.
float4 MotionDeltaRotation(const RootMotionRecord& record)
{
    const float4 v = record.m_AngularVelocity * record.m_DeltaTime;
    const float theta = Length3(v);
    // There is no axis to divide out when nothing turns.
    if (theta == 0.0f)
        return QIdentity();
    // The half angle in turns: an angle of pi gives 0.25, for which s is about 1 and c is 0.
    const float u = theta / (4.0f * 3.14159265358979f);
    // The sine is the cosine a quarter turn later. Taking the distance to the nearest whole turn
    // keeps the polynomial's argument within [-0.25, 0.25], where it holds, however large the
    // angle is.
    const float a = u - 0.25f;
    const float s = SinePolynomial(0.25f - std::fabs(a - std::nearbyint(a)));
    const float c = SinePolynomial(0.25f - std::fabs(u - std::nearbyint(u)));
    return {v.x / theta * s, v.y / theta * s, v.z / theta * s, c};
}

xform MotionDeltaX(const RootMotionRecord& record)
{
    xform x;
    x.t = MotionDeltaTranslation(record);
    x.q = MotionDeltaRotation(record);
    return x;
}

// m_DeltaTime has to be set already. When it is 0 the velocity is 0, and the delta is lost rather
// than turned into an infinity.
void SetVelocityFromDelta(RootMotionRecord& record, const float4& translationDelta)
{
    record.m_Velocity = record.m_DeltaTime != 0.0f ? translationDelta * (1.0f / record.m_DeltaTime) : kZero;
}

void SetAngularVelocityFromRotation(RootMotionRecord& record, const float4& rotationDelta)
{
    const float4 q = NormalizeQ(rotationDelta);
    // The sine of the half angle. The sign of w is not read, so the rotation has to come with w at
    // 0 or above, as LeafDeltaX delivers it.
    const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (s == 0.0f || record.m_DeltaTime == 0.0f)
    {
        record.m_AngularVelocity = kZero;
        return;
    }
    // Rounding can put the length slightly above 1, where the square root below would give NaN.
    const float clamped = std::min(s, 1.0f);
    // Twice the arc sine, by the same polynomial as FastAsin, so the angle lies between 0 and
    // about pi.
    const float angle = 2.0f * (1.57046f - std::sqrt(1.0f - clamped) * (1.57046f - 0.202755f * clamped + 0.0472596f * clamped * clamped));
    record.m_AngularVelocity = float4(q.x / s, q.y / s, q.z / s, 0.0f) * (angle / record.m_DeltaTime);
}

void SetVelocitiesFromDeltaX(RootMotionRecord& record, const xform& deltaX)
{
    SetVelocityFromDelta(record, deltaX.t);
    SetAngularVelocityFromRotation(record, deltaX.q);
}

// One curve out of the seven is enough; SevenCurves fills in the rest with fallbacks.
bool HasMotionCurves(const ClipMuscleConstant& clip)
{
    for (int i = 0; i < 7; ++i)
        if (clip.m_IndexArray[i] != -1)
            return true;
    return false;
}

bool HasRootCurves(const ClipMuscleConstant& clip)
{
    for (int i = 7; i < 14; ++i)
        if (clip.m_IndexArray[i] != -1)
            return true;
    return false;
}

xform SampleMotionX(const ClipMuscleConstant& clip, ClipMemory& memory, float time)
{
    return SampleSeven(clip, memory, time, 0);
}

xform SampleRootX(const ClipMuscleConstant& clip, ClipMemory& memory, float time)
{
    return SampleSeven(clip, memory, time, 7);
}

// These four read the values stored with the clip, so they need no ClipMemory and cost no
// sampling.
xform MotionStartX(const ClipMuscleConstant& clip)
{
    return DeltaSeven(clip, 0, false);
}
xform MotionStopX(const ClipMuscleConstant& clip)
{
    return DeltaSeven(clip, 0, true);
}
xform RootStartX(const ClipMuscleConstant& clip)
{
    return DeltaSeven(clip, 7, false);
}
xform RootStopX(const ClipMuscleConstant& clip)
{
    return DeltaSeven(clip, 7, true);
}

// Counts the distance and drops the sign: 1 to 3 and 3 to 1 both give 2, and LeafDeltaX works out
// the direction itself.
uint32_t LoopWraps(float previousWhole, float currentWhole)
{
    // A stored cycle offset that is not finite, or so large that whole loops
    // lose their precision, gives no count to trust.
    const float cycles = currentWhole - previousWhole;
    if (!std::isfinite(cycles))
        return 0;
    // The cap comes before the conversion, since turning a float too large for the integer type is
    // undefined. It also bounds the loop in RepeatDelta.
    return uint32_t(std::fmin(std::fabs(cycles), float(kMaxLoopWraps)));
}

xform RepeatDeltaX(const xform& x, int32_t count)
{
    return RepeatDelta<true>(x, count);
}

xform ClipDeltaX(const xform& current, const xform& previous, const xform& start, const xform& stop, uint32_t wraps)
{
    return ClipDelta<true>(current, previous, start, stop, wraps);
}

namespace
{
// The same bits: -0 and 0 may sample to zeros of different signs.
bool SameTime(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// The seven curves from `firstSlot` at the clip time: from the values
// sampled at that very time when there are some, else from the last
// sample of the same time, else sampled now. Every path gives the same
// floats, since a curve's value depends on the time alone.
xform SampleSevenAt(const ClipMuscleConstant& clip, ClipMemory& memory, float time, int firstSlot, const float* sampled, float sampledTime)
{
    if (sampled != nullptr && SameTime(time, sampledTime))
    {
        // Curves past the sampled ones (constants left out) are read alone.
        const Clip& curves = *clip.m_Clip;
        // Curve indices run through streamed, dense and then constant curves. With 10, 5 and 3 of
        // them held, indices 0 to 17 come from `sampled` and 18 upward are sampled one by one.
        const uint32_t count = curves.m_StreamedClip.curveCount + curves.m_DenseClip.m_CurveCount +
                               std::min(memory.m_ConstantCount, curves.m_ConstantClip.m_DataSize);
        return SevenCurves(clip, firstSlot, [&](int32_t index, float) {
            return uint32_t(index) < count ? sampled[index] : SampleClipCurve(curves, time, memory, uint32_t(index));
        });
    }
    // The memory records neither the clip nor the slot, so a ClipMemory has to stay with one clip.
    // The slot then matches too, because EvaluateGenericRootMotion picks it from the clip's curves
    // alone.
    if (memory.m_MotionValid && SameTime(time, memory.m_MotionTime))
        return memory.m_MotionX;
    return SampleSeven(clip, memory, time, firstSlot);
}
} // namespace

// Depends on the clip alone, so the result can be kept and passed to EvaluateGenericRootMotion on
// later frames.
ClipMotionConstants ComputeClipMotionConstants(const ClipMuscleConstant& clip)
{
    ClipMotionConstants constants;
    constants.m_Valid = true;
    constants.m_Motion = HasMotionCurves(clip);
    constants.m_Root = HasRootCurves(clip);
    constants.m_Turns = false;
    // Looks at the motion's rotation slots only: root curves go through the baking, which always
    // takes the path with rotations.
    for (int i = 3; i < 7; ++i)
        constants.m_Turns = constants.m_Turns || clip.m_IndexArray[i] != -1;
    // Motion curves win over root curves. With neither, the start and stop keep their defaults.
    if (constants.m_Motion)
    {
        constants.m_StartX = MotionStartX(clip);
        constants.m_StopX = MotionStopX(clip);
    }
    else if (constants.m_Root)
    {
        constants.m_StartX = RootStartX(clip);
        constants.m_StopX = RootStopX(clip);
    }
    return constants;
}

void EvaluateGenericRootMotion(const ClipMuscleConstant& clip, const LeafTiming& timing, RootMotionRecord& record, ClipMemory& memory,
                               const float* sampled, float sampledTime, const ClipMotionConstants* constants, bool startStop)
{
    // Set before the early return, so a clip without motion or root curves still leaves a defined
    // motion and no velocity.
    record.m_MotionX = XIdentity();
    record.m_Velocity = record.m_AngularVelocity = kZero;
    // The search through the curves is skipped when the caller passes valid constants; `found` is
    // then just an empty placeholder.
    const ClipMotionConstants found = constants != nullptr && constants->m_Valid ? ClipMotionConstants() : ComputeClipMotionConstants(clip);
    const ClipMotionConstants& known = constants != nullptr && constants->m_Valid ? *constants : found;
    const bool motion = known.m_Motion;
    const bool root = known.m_Root;
    if (!motion && !root)
        return;
    const LeafFraction previousTime = ClipTimeOf(clip, timing.m_PreviousTime, timing);
    const LeafFraction currentTime = ClipTimeOf(clip, timing.m_Time, timing);
    // Sampled values cover the clip's curves only when the clip has some.
    if (clip.m_Clip.IsNull())
        sampled = nullptr;

    const int firstSlot = motion ? 0 : 7;
    // Copies, because the baking changes them in place while the kept constants have to stay as
    // the clip has them.
    xform start = known.m_StartX;
    xform stop = known.m_StopX;
    // Both samples come before the memory is overwritten below: the previous time is usually the
    // current time of the last evaluation, whose sample the memory still holds.
    xform prev = SampleSevenAt(clip, memory, previousTime.clipTime, firstSlot, sampled, sampledTime);
    xform cur = SampleSevenAt(clip, memory, currentTime.clipTime, firstSlot, sampled, sampledTime);
    memory.m_MotionTime = currentTime.clipTime;
    // Stored before the baking, since the next evaluation bakes it again as its previous
    // transform.
    memory.m_MotionX = cur;
    memory.m_MotionValid = true;
    if (!motion)
        BakeRootIntoMotion(clip, start, stop, prev, cur);
    record.m_MotionX = cur;
    if (startStop)
    {
        record.m_MotionStartX = start;
        record.m_MotionStopX = stop;
    }

    // Without rotation curves both sides are the identity, so the variant without quaternion work
    // gives the same result for less.
    if (motion && !known.m_Turns)
    {
        const xform delta = LeafDeltaX<false>(clip, timing, previousTime.whole, currentTime.whole, prev, cur, start, stop, root);
        SetLeafVelocities<false>(clip, timing, delta, record);
        return;
    }
    const xform delta = LeafDeltaX(clip, timing, previousTime.whole, currentTime.whole, prev, cur, start, stop, root);
    SetLeafVelocities(clip, timing, delta, record);
}

// Goals run left foot, right foot, left hand, right hand; goal 1 reads slots 21 to 27.
xform SampleGoalX(const ClipMuscleConstant& clip, ClipMemory& memory, int goal, float time)
{
    return SampleSeven(clip, memory, time, 14 + 7 * goal);
}

// `values` is indexed by curve, not by slot, and is not bounds checked: it has to cover every
// curve index the clip uses from slot 7 on. Missing muscles read 0.
void HumanPoseFromCurveValues(const ClipMuscleConstant& clip, const float* values, HumanPose& pose)
{
    auto value = [&](int slot, float fallback) {
        const int32_t index = clip.m_IndexArray[slot];
        return index >= 0 ? values[index] : fallback;
    };
    auto seven = [&](int first) { return SevenCurves(clip, first, [&](int32_t index, float) { return values[index]; }); };
    pose.m_RootX = seven(7);
    for (int g = 0; g < kGoalCount; ++g)
        pose.m_GoalArray[g].m_X = seven(14 + 7 * g);
    for (int k = 0; k < kBodyDoFCount; ++k)
        pose.m_DoFArray[k] = value(42 + k, 0.0f);
    for (int k = 0; k < kHandDoFCount; ++k)
    {
        pose.m_LeftHandPose.m_DoFArray[k] = value(94 + k, 0.0f);
        pose.m_RightHandPose.m_DoFArray[k] = value(114 + k, 0.0f);
    }
}

void HumanPoseFromStartValues(const ClipMuscleConstant& clip, const ValueDelta* deltas, HumanPose& pose)
{
    // Without deltas the count is 0, so each read takes its fallback: identity transforms and zero
    // muscles. The unsigned comparison in `start` also keeps out indices past the array.
    const uint32_t count = deltas != nullptr ? clip.m_ValueArrayDeltaCount : 0;
    auto start = [&](int32_t index, float fallback) { return uint32_t(index) < count ? deltas[index].m_Start : fallback; };
    auto value = [&](int slot) {
        const int32_t index = clip.m_IndexArray[slot];
        return index >= 0 ? start(index, 0.0f) : 0.0f;
    };
    pose.m_RootX = SevenCurves(clip, 7, start);
    for (int g = 0; g < kGoalCount; ++g)
        pose.m_GoalArray[g].m_X = SevenCurves(clip, 14 + 7 * g, start);
    for (int k = 0; k < kBodyDoFCount; ++k)
        pose.m_DoFArray[k] = value(42 + k);
    for (int k = 0; k < kHandDoFCount; ++k)
    {
        pose.m_LeftHandPose.m_DoFArray[k] = value(94 + k);
        pose.m_RightHandPose.m_DoFArray[k] = value(114 + k);
    }
}

void AdditiveReferencePose(const ClipMuscleConstant& clip, const ValueDelta* deltas, HumanPose& pose)
{
    HumanPoseFromStartValues(clip, deltas, pose);
}

// Has to run before EvaluateHumanClipMotion with the same timing. That call reads these fields and
// then replaces the two feet by motion-relative ones, so they have to be sampled afresh each time.
void SamplePreviousHumanMotion(const ClipMuscleConstant& clip, const LeafTiming& timing, RootMotionRecord& record, ClipMemory& memory)
{
    const float time = ClipTimeOf(clip, timing.m_PreviousTime, timing).clipTime;
    record.m_PrevMotionX = SampleMotionX(clip, memory, time);
    record.m_PrevRootX = SampleRootX(clip, memory, time);
    record.m_PrevLeftFootX = SampleGoalX(clip, memory, 0, time);
    record.m_PrevRightFootX = SampleGoalX(clip, memory, 1, time);
}

namespace
{
// Reflection across the YZ plane: the x position flips, and so do turns about Y and Z, while a
// turn about X stays.
void MirrorX(xform& x)
{
    x.t.x = -x.t.x;
    x.q.y = -x.q.y;
    x.q.z = -x.q.z;
}
} // namespace

void EvaluateHumanClipMotion(const ClipMuscleConstant& clip, const LeafTiming& timing, const float* values, RootMotionRecord& record, HumanPose& pose,
                             ClipMemory& memory)
{
    const LeafFraction previousTime = ClipTimeOf(clip, timing.m_PreviousTime, timing);
    const LeafFraction currentTime = ClipTimeOf(clip, timing.m_Time, timing);
    // Mirroring asked for by both the leaf and the clip cancels out.
    const bool mirror = timing.m_Mirror != clip.m_Mirror;
    // The delta pose leads from the stop back to the start (start = stop * delta), so the stop is
    // the start times its inverse. The feet below get their stops the same way.
    const xform stopRoot = XMul(clip.m_StartX, XInverse(clip.m_DeltaPose.m_RootX));
    HumanPoseFromCurveValues(clip, values, pose);

    const bool motion = HasMotionCurves(clip);
    xform start, stop, prev, cur;
    if (motion)
    {
        start = MotionStartX(clip);
        stop = MotionStopX(clip);
        prev = record.m_PrevMotionX;
        cur = SampleMotionX(clip, memory, currentTime.clipTime);
    }
    else
    {
        start = clip.m_StartX;
        stop = stopRoot;
        prev = record.m_PrevRootX;
        cur = pose.m_RootX;
        if (clip.m_HeightFromFeet)
        {
            // The lower foot is the height the motion carries, so that a
            // body that crouches over planted feet does not sink the root.
            auto lower = [](const xform& left, const xform& right) { return std::min(left.t.y, right.t.y); };
            const xform leftStop = XMul(clip.m_LeftFootStartX, XInverse(clip.m_DeltaPose.m_GoalArray[0].m_X));
            const xform rightStop = XMul(clip.m_RightFootStartX, XInverse(clip.m_DeltaPose.m_GoalArray[1].m_X));
            // Just the heights are replaced; position on the ground and rotation still come from
            // the root.
            start.t.y = lower(clip.m_LeftFootStartX, clip.m_RightFootStartX);
            stop.t.y = lower(leftStop, rightStop);
            prev.t.y = lower(record.m_PrevLeftFootX, record.m_PrevRightFootX);
            cur.t.y = lower(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
        }
        BakeRootIntoMotion(clip, start, stop, prev, cur);
        record.m_PivotXZWeight = clip.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    // The target of target matching: the stop, or the root at the target time.
    xform target = stopRoot;
    // A target time of exactly 1 means the clip's stop and needs no sampling.
    if (timing.m_TargetTime != 1.0f)
    {
        const float time = ClipTimeOf(clip, timing.m_TargetTime, timing).clipTime;
        // Indices from 2 up name goals, so 2 is the left foot; below that the root is meant. Under
        // mirroring the low bit swaps the sides (0 with 1, 2 with 3), because the sampled target
        // is itself mirrored at the end.
        int goal = timing.m_TargetIndex - 2;
        if (mirror && goal >= 0)
            goal ^= 1;
        target = goal >= 0 && goal < kGoalCount ? SampleGoalX(clip, memory, goal, time) : SampleRootX(clip, memory, time);
    }

    if (clip.m_LoopTime && clip.m_LoopBlend)
    {
        HumanPose scaled;
        // The share of the clip already played: halfway through, half of the stop-to-start
        // difference is composed onto the pose, so the end of the loop meets its start. The lower
        // bound guards against a clip of zero length.
        ScaleHumanPose(scaled, clip.m_DeltaPose, currentTime.clipTime - clip.m_StartTime == 0.0f
                                                     ? 0.0f
                                                     : (currentTime.clipTime - clip.m_StartTime) / std::max(clip.m_StopTime - clip.m_StartTime, 1e-6f));
        ComposeHumanPoses(pose, pose, scaled);
        // A target some loops ahead lies that many whole cycles further on.
        float targetWhole = 0.0f;
        Modf(timing.m_TargetTime + clip.m_CycleOffset + timing.m_CycleOffset, &targetWhole);
        // With the current loop at 1 and a target time of 3.5 without offsets, targetWhole is 3
        // and cycles 2: the target becomes the start, plus two full cycles, plus the way from the
        // start to the sampled target. A target in the current loop or behind it is not moved.
        const uint32_t cycles = targetWhole > currentTime.whole ? LoopWraps(currentTime.whole, targetWhole) : 0;
        if (cycles > 0 && timing.m_TargetTime != 1.0f)
            target = Then(clip.m_StartX, Then(RepeatDeltaX(Relative(clip.m_StartX, stopRoot), int32_t(cycles)), Relative(clip.m_StartX, target)));
    }

    // Root and goals in the motion's frame.
    pose.m_RootX = Relative(cur, pose.m_RootX);
    for (int g = 0; g < kGoalCount; ++g)
        pose.m_GoalArray[g].m_X = Relative(cur, pose.m_GoalArray[g].m_X);
    // The previous feet go into the previous motion's frame, not the current one, and are
    // overwritten in place.
    record.m_PrevLeftFootX = Relative(prev, record.m_PrevLeftFootX);
    record.m_PrevRightFootX = Relative(prev, record.m_PrevRightFootX);

    xform delta = LeafDeltaX(clip, timing, previousTime.whole, currentTime.whole, prev, cur, start, stop, !motion);
    record.m_TargetX = Relative(cur, target);
    // Mirroring waits until everything is relative to the motion. The feet are swapped as well as
    // reflected, since the left foot's path becomes the right's.
    if (mirror)
    {
        MirrorHumanPose(pose);
        MirrorX(delta);
        std::swap(record.m_PrevLeftFootX, record.m_PrevRightFootX);
        MirrorX(record.m_PrevLeftFootX);
        MirrorX(record.m_PrevRightFootX);
        MirrorX(record.m_TargetX);
    }
    record.m_MotionX = cur;
    record.m_MotionStartX = start;
    record.m_MotionStopX = stop;
    // Comes last because the velocities have to be taken from the mirrored delta.
    SetLeafVelocities(clip, timing, delta, record);
}
} // namespace kinemo

#include "Runtime/Simulation/Animation/kinemo/AvatarConstant.h"
#include "Runtime/Simulation/Animation/kinemo/ValueArray.h"

namespace kinemo
{
namespace
{
int32_t AvatarNodeOf(const AvatarConstant& avatar, int32_t chainNode)
{
    // The unsigned comparison turns away negative nodes as well as those past the end.
    return uint32_t(chainNode) < avatar.m_RootMotionSkeletonIndexCount ? avatar.m_RootMotionSkeletonIndexArray[uint32_t(chainNode)] : -1;
}

// Collects nodes from `node` upward and visits them in reverse; `stop` itself is left out. For a
// chain 0, 1, 2 with node 2 and stop 0 it visits 1, then 2. At most 64 nodes are kept, the ones
// nearest to `node`.
template <class F> void ForChainParentsFirst(const Skeleton& skeleton, int32_t node, int32_t stop, F&& f)
{
    int32_t chain[64];
    int count = 0;
    for (int32_t n = node; n >= 0 && n != stop && count < 64; n = skeleton.m_Node[uint32_t(n)].m_ParentId)
        chain[count++] = n;
    while (count-- > 0)
        f(chain[count]);
}
} // namespace

void ReadChainFromValues(const AvatarConstant& avatar, const ValueArray& values, const AvatarNodeBindings* bindings, SkeletonPose& local,
                         int32_t node, int32_t stop)
{
    const Skeleton& skeleton = *avatar.m_RootMotionSkeleton;
    const SkeletonPose* pose = avatar.m_AvatarSkeletonPose.Get();
    ForChainParentsFirst(skeleton, node, stop, [&](int32_t n) {
        const int32_t a = AvatarNodeOf(avatar, n);
        // A chain node with no avatar node keeps whatever `local` held.
        if (a < 0)
            return;
        // Channels are bound one by one, so a node may take its rotation from the values and its
        // position from the avatar's own pose.
        const xform fallback = pose != nullptr && uint32_t(a) < pose->m_Count ? pose->m_X[uint32_t(a)] : XIdentity();
        const AvatarNodeBindings& binding = bindings[a];
        xform& x = local.m_X[uint32_t(n)];
        x.t = binding.m_Position >= 0 ? values.m_PositionValues[uint32_t(binding.m_Position)] : fallback.t;
        x.q = binding.m_Rotation >= 0 ? values.m_QuaternionValues[uint32_t(binding.m_Rotation)] : fallback.q;
        x.s = binding.m_Scale >= 0 ? values.m_ScaleValues[uint32_t(binding.m_Scale)] : fallback.s;
    });
}

// The counterpart of ReadChainFromValues: unbound channels have nowhere to go and are dropped.
void WriteChainToValues(const AvatarConstant& avatar, const SkeletonPose& local, const AvatarNodeBindings* bindings, ValueArray& values,
                        int32_t node, int32_t stop)
{
    ForChainParentsFirst(*avatar.m_RootMotionSkeleton, node, stop, [&](int32_t n) {
        const int32_t a = AvatarNodeOf(avatar, n);
        if (a < 0)
            return;
        const AvatarNodeBindings& binding = bindings[a];
        const xform& x = local.m_X[uint32_t(n)];
        if (binding.m_Position >= 0)
            values.m_PositionValues[uint32_t(binding.m_Position)] = x.t;
        if (binding.m_Rotation >= 0)
            values.m_QuaternionValues[uint32_t(binding.m_Rotation)] = x.q;
        if (binding.m_Scale >= 0)
            values.m_ScaleValues[uint32_t(binding.m_Scale)] = x.s;
    });
}

void RebaseRootMotionNode(const AvatarConstant& avatar, const AvatarNodeBindings* bindings, const xform& motion, ValueArray& values,
                          SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton* skeleton = avatar.m_RootMotionSkeleton.Get();
    // Needs at least one node below the root to move.
    if (skeleton == nullptr || skeleton->m_Count < 2)
        return;
    const int32_t bone = int32_t(skeleton->m_Count) - 1;
    // Stops short of node 0, whose local transform is used as the caller left it.
    ReadChainFromValues(avatar, values, bindings, local, bone, 0);
    SkeletonPoseLocalToGlobal(*skeleton, local, global);
    // The motion takes the root's place and the globals of the nodes above the bone are worked out
    // again, while the bone's own global stays as it was. Its new local therefore makes up for the
    // motion: with the bone at 5 directly under the root and the motion at 3, it becomes 2.
    local.m_X[0] = motion;
    if (avatar.m_RootMotionBoneIndex > 0 && bone >= 1)
        SkeletonPoseLocalToGlobalChain(*skeleton, local, global, bone - 1, 0);
    SkeletonPoseGlobalToLocalChain(*skeleton, global, local, bone, bone);
    // The poses are scratch shared between calls, so the root goes back to the identity for the
    // next one.
    local.m_X[0] = XIdentity();
    WriteChainToValues(avatar, local, bindings, values, bone, 0);
}

// Each array is rebased on its own motion, so the record has to come from an evaluation that also
// wrote the start and stop (startStop in the generic case).
void RebaseRootMotionValues(const AvatarConstant& avatar, const AvatarNodeBindings* bindings, const RootMotionRecord& record, ValueArray& start,
                            ValueArray& stop, ValueArray& current, SkeletonPose& local, SkeletonPose& global)
{
    RebaseRootMotionNode(avatar, bindings, record.m_MotionStartX, start, local, global);
    RebaseRootMotionNode(avatar, bindings, record.m_MotionStopX, stop, local, global);
    RebaseRootMotionNode(avatar, bindings, record.m_MotionX, current, local, global);
}
} // namespace kinemo

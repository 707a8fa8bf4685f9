/*
 * Packs rotation curves into bit vectors and unpacks them again. Key times become whole hundredths
 * stored as differences, while rotations and slopes go through their own packed vectors. Decoding
 * checks that the three vectors agree on the key count before it sizes any buffer from it, then
 * repairs rotations that are not finite or too long. The slope layout is not flagged anywhere; the
 * decoder infers it from the item count, so both directions must change together.
 */
#include "Runtime/Simulation/Animation/AnimationClipCurves.h"

#include <cmath>
#include <vector>

void EncodeKeyTimes(const float* times, uint32_t count, PackedBitVectorInt& out)
{
    // A first time above 0 stays in the first difference; only a negative one shifts the curve.
    // Times -0.5, 0, 0.25 give offset -0.5, stamps 0, 50, 75 and differences 0, 50, 25, which
    // decode as 0, 0.5, 0.75.
    const float offset = count > 0 ? std::min(0.0f, times[0]) : 0.0f;
    std::vector<uint32_t> deltas(count);
    uint32_t previous = 0;
    for (uint32_t k = 0; k < count; ++k)
    {
        // The cast truncates, so a time between two hundredths takes the lower one.
        const uint32_t stamp = uint32_t((times[k] - offset) * 100.0f);
        deltas[k] = stamp - previous;
        previous = stamp;
    }
    out.Encode(deltas.data(), count);
}

void DecodeKeyTimes(const PackedBitVectorInt& packed, float* out)
{
    std::vector<uint32_t> deltas(packed.m_NumItems);
    packed.Decode(deltas.data());
    uint32_t sum = 0;
    for (uint32_t k = 0; k < packed.m_NumItems; ++k)
    {
        // Summing whole stamps keeps rounding error from building up along the curve; each time is
        // converted just once.
        sum += deltas[k];
        out[k] = float(double(sum) * 0.01);
    }
}

void CompressedAnimationCurve::CompressAnimationCurve(const QuaternionCurve& source)
{
    CompressedAnimationCurve& compressed = *this;
    const dynamic_array<KeyframeTpl<Quaternionf>>& keys = source.curve.GetKeys();
    const uint32_t n = uint32_t(keys.size());

    std::vector<float> keyTimes(n);
    for (uint32_t k = 0; k < n; ++k)
        keyTimes[k] = keys[k].time;
    EncodeKeyTimes(keyTimes.data(), n, compressed.m_Times);

    std::vector<float> rotations(4 * size_t(n));
    // A single differing component in one key is enough to store out slopes for the whole curve.
    bool outDiffers = false;
    for (uint32_t k = 0; k < n; ++k)
        for (int c = 0; c < 4; ++c)
        {
            rotations[4 * k + c] = keys[k].value[c];
            if (keys[k].outSlope[c] != keys[k].inSlope[c])
                outDiffers = true;
        }
    compressed.m_Values.Encode(rotations.data(), n);

    // All in slopes come first, then all out slopes if needed. With 3 keys that makes 12 or 24
    // values, and out slopes start at index 12.
    std::vector<float> slopes(size_t(outDiffers ? 8 : 4) * n);
    for (uint32_t k = 0; k < n; ++k)
        for (int c = 0; c < 4; ++c)
        {
            slopes[4 * k + c] = keys[k].inSlope[c];
            if (outDiffers)
                slopes[4 * n + 4 * k + c] = keys[k].outSlope[c];
        }
    compressed.m_Slopes.Encode(slopes.data(), 1, 4, int(slopes.size()), 6, false);

    compressed.m_PreInfinity = source.curve.GetPreInfinity();
    compressed.m_PostInfinity = source.curve.GetPostInfinity();
    compressed.m_Path = source.path;
}

bool CompressedAnimationCurve::DecompressAnimationCurve(QuaternionCurve& curve) const
{
    const CompressedAnimationCurve& compressed = *this;
    const uint32_t n = compressed.m_Times.m_NumItems;
    const uint32_t slopeCount = compressed.m_Slopes.m_NumItems;
    // Path and infinity modes are set before the check, so a rejected curve still carries them.
    curve.path = compressed.m_Path;
    curve.curve.SetPreInfinity(compressed.m_PreInfinity);
    curve.curve.SetPostInfinity(compressed.m_PostInfinity);
    // The products are 64-bit because 4 * n could wrap in 32 bits for a huge stored count and
    // match a small slope count.
    const bool consistent = compressed.m_Times.IsConsistent() && compressed.m_Values.IsConsistent() && compressed.m_Slopes.IsConsistent() &&
                            compressed.m_Values.m_NumItems == n && (slopeCount == uint64_t(4) * n || slopeCount == uint64_t(8) * n);
    if (!consistent)
    {
        curve.curve.Assign(nullptr, nullptr);
        return false;
    }

    std::vector<float> times(n);
    DecodeKeyTimes(compressed.m_Times, times.data());
    std::vector<float> rotations(4 * size_t(n));
    compressed.m_Values.Decode(rotations.data());
    std::vector<float> slopes(slopeCount);
    if (slopeCount > 0)
        compressed.m_Slopes.Decode(slopes.data(), 1, 4);

    std::vector<KeyframeTpl<Quaternionf>> keys(n);
    const bool separateOut = slopeCount == uint64_t(8) * n;
    for (uint32_t k = 0; k < n; ++k)
    {
        KeyframeTpl<Quaternionf>& key = keys[k];
        key.time = times[k];
        // Three stored components square-summing above 1 leave no real
        // fourth one (it decodes as 0 or not a number): normalise what is there.
        float* q = &rotations[4 * size_t(k)];
        bool broken = false;
        double squares = 0.0;
        for (int c = 0; c < 4; ++c)
        {
            if (!std::isfinite(q[c]))
            {
                q[c] = 0.0f;
                broken = true;
            }
            squares += double(q[c]) * q[c];
        }
        // The small tolerance leaves ordinary rounding alone. For 0.8, 0.8, 0 and a fourth
        // component that is not a number, the squares sum to 1.28 and the result is about 0.707,
        // 0.707, 0, 0.
        if (broken || squares > 1.0 + 1e-5)
        {
            const double scale = squares > 0.0 ? 1.0 / std::sqrt(squares) : 0.0;
            for (int c = 0; c < 3; ++c)
                q[c] = float(q[c] * scale);
            // If nothing usable is left, the first three are 0 and this 1 makes the key the
            // identity rotation instead of a zero quaternion.
            q[3] = squares > 0.0 ? float(q[3] * scale) : 1.0f;
        }
        for (int c = 0; c < 4; ++c)
        {
            key.value[c] = q[c];
            key.inSlope[c] = slopes[4 * size_t(k) + c];
            // With one stored set, the in slope serves both sides, matching what the encoder found
            // equal.
            key.outSlope[c] = separateOut ? slopes[4 * size_t(n) + 4 * size_t(k) + c] : key.inSlope[c];
        }
    }
    curve.curve.Assign(keys.data(), keys.data() + n);
    return true;
}

#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "Core/Allocator/MemoryLabels.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Math/FloatMath.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"

// How the value types of a curve are taken apart into float components.
template <class T> struct AnimationCurveValueTraits;

template <> struct AnimationCurveValueTraits<float>
{
    static constexpr int kComponents = 1;
    // A step in one component steps only that component.
    static constexpr bool kStepsTogether = false;
    static float Zero() { return 0.0f; }
    static float& Component(float& v, int) { return v; }
    static float Component(const float& v, int) { return v; }
};

template <> struct AnimationCurveValueTraits<Vector3f>
{
    static constexpr int kComponents = 3;
    static constexpr bool kStepsTogether = false;
    static Vector3f Zero() { return Vector3f(0.0f, 0.0f, 0.0f); }
    static float& Component(Vector3f& v, int i) { return v[i]; }
    static float Component(const Vector3f& v, int i) { return v[i]; }
};

template <> struct AnimationCurveValueTraits<Quaternionf>
{
    static constexpr int kComponents = 4;
    // A rotation steps as a whole when any slope component is infinite.
    static constexpr bool kStepsTogether = true;
    static Quaternionf Zero() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }
    static float& Component(Quaternionf& v, int i) { return v[i]; }
    static float Component(const Quaternionf& v, int i) { return v[i]; }
};

template <class T> struct KeyframeTpl
{
    float time = 0.0f;
    T value = AnimationCurveValueTraits<T>::Zero();
    T inSlope = AnimationCurveValueTraits<T>::Zero();
    // A slope component of +infinity makes the segment a step.
    T outSlope = AnimationCurveValueTraits<T>::Zero();

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue) {}

    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(time);
        TRANSFER(value);
        TRANSFER(inSlope);
        TRANSFER(outSlope);
    }
};

// The key array is stored as a "vector".
template <class T> struct SerializeTraits<dynamic_array<KeyframeTpl<T>>> : SerializeTraitsBase<dynamic_array<KeyframeTpl<T>>>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction> static void Transfer(dynamic_array<KeyframeTpl<T>>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

// One segment as a cubic in x = t - time, valid for time <= t < timeEnd.
template <class T> struct AnimationCurveCache
{
    int32_t index = 0; // left key of the segment; the next search's hint
    float time = kInfinity;
    float timeEnd = 0.0f;
    T coeff[4] = {AnimationCurveValueTraits<T>::Zero(), AnimationCurveValueTraits<T>::Zero(), AnimationCurveValueTraits<T>::Zero(),
                  AnimationCurveValueTraits<T>::Zero()}; // cubic, quadratic, linear, constant

    // A cache whose time is +infinity holds nothing.
    void Invalidate()
    {
        index = 0;
        time = kInfinity;
    }

    bool Contains(float t) const { return time <= t && t < timeEnd; }

    T Evaluate(float t) const
    {
        float x = t - time;
        return coeff[3] + x * (coeff[2] + x * (coeff[1] + x * coeff[0]));
    }

    void SetConstant(float start, float end, const T& value)
    {
        time = start;
        timeEnd = end;
        coeff[0] = coeff[1] = coeff[2] = AnimationCurveValueTraits<T>::Zero();
        coeff[3] = value;
    }
};

// Wrap modes for times outside the keyed range, stored as these numbers.
enum AnimationCurveWrapMode
{
    WrapPingPong = 0,
    WrapRepeat = 1,
    WrapClamp = 2,
};

// A time-to-value map through keys joined by cubic Hermite segments. Both
// evaluations cache the current segment, so sampling at slowly advancing
// times costs one polynomial per call; the curve is not safe to evaluate
// from two threads at once.
template <class T> class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef AnimationCurveCache<T> Cache;
    typedef AnimationCurveValueTraits<T> Traits;

    explicit AnimationCurveTpl(MemLabelIdentifier label = kMemAnimation) : m_Curve(label) {}

    int GetKeyCount() const { return int(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    const dynamic_array<Keyframe>& GetKeys() const { return m_Curve; }

    // Replaces the keys; they must be in ascending time order.
    void Assign(const Keyframe* begin, const Keyframe* end)
    {
        m_Curve.assign(begin, end);
        InvalidateCache();
    }

    int GetPreInfinity() const { return m_PreInfinity; }
    int GetPostInfinity() const { return m_PostInfinity; }
    void SetPreInfinity(int mode)
    {
        m_PreInfinity = mode;
        InvalidateCache();
    }
    void SetPostInfinity(int mode)
    {
        m_PostInfinity = mode;
        InvalidateCache();
    }

    // The segment caches of Evaluate and EvaluateClamped.
    const Cache& GetCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    void InvalidateCache()
    {
        m_Cache.Invalidate();
        m_ClampCache.Invalidate();
    }

    // (first key's time, last key's time); (+infinity, -infinity) when empty.
    std::pair<float, float> GetTimeRange() const
    {
        if (m_Curve.empty())
            return std::make_pair(kInfinity, -kInfinity);
        return std::make_pair(m_Curve.front().time, m_Curve.back().time);
    }

    // Inserts the key in time order and returns its index; -1 when a key has
    // exactly that time already.
    int AddKey(const Keyframe& key)
    {
        InvalidateCache();
        auto it = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
        if (it != m_Curve.end() && it->time == key.time)
            return -1;
        int index = int(it - m_Curve.begin());
        m_Curve.insert(it, key);
        return index;
    }

    // Erases the keys in [first, last).
    void RemoveKeys(int first, int last)
    {
        first = std::max(first, 0);
        last = std::min(last, GetKeyCount());
        if (first < last)
            m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
        InvalidateCache();
    }

    // Stretches the curve in time by the factor.
    void ScaleTime(float factor)
    {
        for (Keyframe& key : m_Curve)
        {
            key.time *= factor;
            key.inSlope = key.inSlope / factor;
            key.outSlope = key.outSlope / factor;
        }
        InvalidateCache();
    }

    // The segment (lhs, rhs) holding t, starting the search at the cache's
    // index. A time equal to a key's selects the segment starting there; a
    // time at or after the last key gives lhs = rhs = last. Callers pass
    // times at or after the first key; keys out of time order (a damaged
    // file) still give indices inside the curve.
    void FindSegment(const Cache& cache, float t, int& lhs, int& rhs) const
    {
        const int n = GetKeyCount();
        const int hint = cache.index;
        if (hint >= 0 && hint < n)
        {
            if (m_Curve[hint].time < t)
            {
                for (int j = hint + 1; j <= hint + 3; ++j)
                {
                    if (j < n && m_Curve[j].time > t)
                    {
                        lhs = j - 1;
                        rhs = std::min(j, n - 1);
                        return;
                    }
                }
            }
            else
            {
                for (int j = hint; j >= hint - 2; --j)
                {
                    if (j >= 0 && m_Curve[j].time <= t)
                    {
                        lhs = j;
                        rhs = std::min(j + 1, n - 1);
                        return;
                    }
                }
            }
        }
        auto it = std::upper_bound(m_Curve.begin(), m_Curve.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
        int u = int(it - m_Curve.begin());
        lhs = std::max(u - 1, 0);
        rhs = std::min(u, n - 1);
    }

    // Fills the cache with the polynomial of segment (lhs, rhs), shifted in
    // time by the offset.
    void BuildSegmentCache(Cache& cache, int lhs, int rhs, float timeOffset) const
    {
        const Keyframe& left = m_Curve[lhs];
        const Keyframe& right = m_Curve[rhs];
        cache.index = lhs;
        cache.time = left.time + timeOffset;
        cache.timeEnd = right.time + timeOffset;

        float dx = right.time - left.time;
        if (dx < 0.0001f)
            dx = 0.0001f;
        float inv = 1.0f / (dx * dx);

        bool stepAll = false;
        if constexpr (Traits::kStepsTogether)
        {
            for (int i = 0; i < Traits::kComponents; ++i)
                if (Traits::Component(left.outSlope, i) == kInfinity || Traits::Component(right.inSlope, i) == kInfinity)
                    stepAll = true;
        }

        for (int i = 0; i < Traits::kComponents; ++i)
        {
            float v1 = Traits::Component(left.value, i);
            float m1 = Traits::Component(left.outSlope, i);
            float m2 = Traits::Component(right.inSlope, i);
            float& cubic = Traits::Component(cache.coeff[0], i);
            float& quadratic = Traits::Component(cache.coeff[1], i);
            float& linear = Traits::Component(cache.coeff[2], i);
            float& constant = Traits::Component(cache.coeff[3], i);
            if (stepAll || m1 == kInfinity || m2 == kInfinity)
            {
                cubic = quadratic = linear = 0.0f;
                constant = v1;
                continue;
            }
            float dy = Traits::Component(right.value, i) - v1;
            cubic = inv * (dx * m1 + dx * m2 - dy - dy) / dx;
            quadratic = inv * (3.0f * dy - 2.0f * dx * m1 - dx * m2);
            linear = m1;
            constant = v1;
        }
    }

    // Float curves: cached evaluation with the pre- and post-wrap modes.
    T Evaluate(float t)
    {
        static_assert(std::is_same_v<T, float>, "only float curves wrap");
        const int n = GetKeyCount();
        if (n == 1)
            return m_Curve[0].value;
        if (m_Cache.Contains(t))
            return m_Cache.Evaluate(t);
        if (n == 0)
            return 0.0f;

        const float begin = m_Curve[0].time;
        const float end = m_Curve[n - 1].time;
        int lhs, rhs;
        if (t >= end)
        {
            if (m_PostInfinity == WrapRepeat)
            {
                float wrapped = RepeatTime(t, begin, end);
                FindSegment(m_Cache, wrapped, lhs, rhs);
                BuildSegmentCache(m_Cache, lhs, rhs, t - wrapped);
            }
            else if (m_PostInfinity == WrapClamp)
                m_Cache.SetConstant(end, kInfinity, m_Curve[n - 1].value);
            else
                return EvaluateUncached(t);
        }
        else if (t >= begin)
        {
            FindSegment(m_Cache, t, lhs, rhs);
            BuildSegmentCache(m_Cache, lhs, rhs, 0.0f);
        }
        else
        {
            if (m_PreInfinity == WrapRepeat)
            {
                float wrapped = RepeatTime(t, begin, end);
                FindSegment(m_Cache, wrapped, lhs, rhs);
                BuildSegmentCache(m_Cache, lhs, rhs, t - wrapped);
            }
            else if (m_PreInfinity == WrapClamp)
                m_Cache.SetConstant(t - 1000.0f, begin, m_Curve[0].value);
            else
                return EvaluateUncached(t);
        }
        return m_Cache.Evaluate(t);
    }

    // Float curves: evaluation through the wrapped time and the Hermite
    // basis; reads the cache's hint but writes nothing.
    T EvaluateUncached(float t) const
    {
        static_assert(std::is_same_v<T, float>, "only float curves wrap");
        const int n = GetKeyCount();
        if (n == 0)
            return 0.0f;
        if (n == 1)
            return m_Curve[0].value;

        const float begin = m_Curve[0].time;
        const float end = m_Curve[n - 1].time;
        float wrapped = Clamp(WrapTime(t), begin, end);
        int lhs, rhs;
        FindSegment(m_Cache, wrapped, lhs, rhs);
        const Keyframe& left = m_Curve[lhs];
        const Keyframe& right = m_Curve[rhs];
        float m1 = left.outSlope;
        float m2 = right.inSlope;
        if (m1 == kInfinity || m2 == kInfinity)
            return left.value;

        float dx = right.time - left.time;
        float s, dxm1, dxm2;
        if (dx == 0.0f)
            s = dxm1 = dxm2 = 0.0f;
        else
        {
            s = (wrapped - left.time) / dx;
            dxm1 = dx * m1;
            dxm2 = dx * m2;
        }
        float s2 = s * s;
        float s3 = s2 * s;
        float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
        float h10 = s3 - 2.0f * s2 + s;
        float h01 = 3.0f * s2 - 2.0f * s3;
        float h11 = s3 - s2;
        return h00 * left.value + h10 * dxm1 + h01 * right.value + h11 * dxm2;
    }

    // Every value type: cached evaluation holding the first and last values
    // outside the keyed range. Rotations come back unnormalised.
    T EvaluateClamped(float t)
    {
        const int n = GetKeyCount();
        if (n == 1)
            return m_Curve[0].value;
        if (m_ClampCache.Contains(t))
            return m_ClampCache.Evaluate(t);
        if (n == 0)
            return Traits::Zero();

        if (t > m_Curve[n - 1].time)
            m_ClampCache.SetConstant(m_Curve[n - 1].time, kInfinity, m_Curve[n - 1].value);
        else if (t < m_Curve[0].time)
            m_ClampCache.SetConstant(t - 1000.0f, m_Curve[0].time, m_Curve[0].value);
        else
        {
            int lhs, rhs;
            FindSegment(m_ClampCache, t, lhs, rhs);
            BuildSegmentCache(m_ClampCache, lhs, rhs, 0.0f);
        }
        return m_ClampCache.Evaluate(t);
    }

    // The time a wrap mode maps t to (the keyed range leaves t unchanged).
    float WrapTime(float t) const
    {
        const int n = GetKeyCount();
        if (n == 0)
            return t;
        const float begin = m_Curve[0].time;
        const float end = m_Curve[n - 1].time;
        if (t >= begin && t <= end)
            return t;
        const int mode = t < begin ? m_PreInfinity : m_PostInfinity;
        if (mode == WrapClamp)
            return t < begin ? begin : end;
        const float length = end - begin;
        // Keys all at one time: no range to wrap in.
        if (length == 0.0f)
            return begin;
        if (mode == WrapPingPong)
        {
            float u = (t - begin) - 2.0f * length * std::floor((t - begin) / (2.0f * length));
            return begin + (length - std::fabs(u - length));
        }
        return begin + ((t - begin) - length * std::floor((t - begin) / length));
    }

    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve", kMetaFlag0x1);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", kMetaFlag0x1);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", kMetaFlag0x1);
        if constexpr (TransferFunction::IsReading())
            InvalidateCache();
    }

private:
    // The cached repeat: the time moved into the keyed range.
    static float RepeatTime(float t, float begin, float end)
    {
        const float length = end - begin;
        // Keys all at one time: no range to wrap in.
        if (length == 0.0f)
            return begin;
        return Clamp(begin + ((t - begin) - length * std::floor((t - begin) / length)), begin, end);
    }

    Cache m_Cache;
    Cache m_ClampCache;
    dynamic_array<Keyframe> m_Curve;
    int32_t m_PreInfinity = WrapClamp;
    int32_t m_PostInfinity = WrapClamp;
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

/*
 * Computes array extremes, a logarithm to a given base, a saturating float-to-int conversion and a
 * damped spring step. SmoothDamp keeps its state in the caller's currentVelocity, so the same
 * variable has to be passed again on the next step.
 */
#include "scripting-api/Math/Mathf.h"

#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

namespace VelkoEngine
{
float Mathf::Min(Trellis::ScriptArrayOf<float>* values)
{
    if (values == nullptr)
        RaiseNullReferenceException("%s", "");
    size_t length = values->Length();
    if (length == 0)
        return 0.0f;
    float result = values->Data()[0];
    // A NaN fails the comparison: as first element it stays the result, further on it is skipped.
    for (size_t i = 1; i < length; ++i)
        if (values->Data()[i] < result)
            result = values->Data()[i];
    return result;
}

float Mathf::Max(Trellis::ScriptArrayOf<float>* values)
{
    if (values == nullptr)
        RaiseNullReferenceException("%s", "");
    size_t length = values->Length();
    if (length == 0)
        return 0.0f;
    float result = values->Data()[0];
    for (size_t i = 1; i < length; ++i)
        if (values->Data()[i] > result)
            result = values->Data()[i];
    return result;
}

float Mathf::Log(float f, float p)
{
    double quotient = std::log(static_cast<double>(f)) / std::log(static_cast<double>(p));
    // -0.0 also equals 0.0, so the -0 quotient of Log(1, 0.5) becomes +0.
    if (quotient == 0.0)
        quotient = 0.0;
    return static_cast<float>(quotient);
}

int32_t Mathf::ToInt(float f)
{
    if (f != f)
        return 0;
    // 2^31 is exact as a float, INT32_MAX is not; casting an out-of-range value would be
    // undefined.
    if (f >= 2147483648.0f)
        return INT32_MAX;
    if (f < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(f);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
{
    if (smoothTime < 0.0001f)
        smoothTime = 0.0001f;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x without calling exp: x = 1 gives 1 / 2.715 = 0.3683, against 0.3679.
    float k = 1.0f / ((x + 1.0f) + x * (x * 0.48f) + x * (x * (x * 0.235f)));
    float change = current - target;
    float maxChange = smoothTime * maxSpeed;
    // Limits the gap that this step works on; the spring then eases towards current - change, not
    // the full target.
    if (change > maxChange)
        change = maxChange;
    else if (change < -maxChange)
        change = -maxChange;
    float temp = (currentVelocity + omega * change) * deltaTime;
    float output = (current - change) + k * (change + temp);
    // Both sides true means a rise went past the target, both false that a fall reached or passed
    // it; either way the output stops there.
    if ((target - current > 0.0f) == (output > target))
    {
        output = target;
        currentVelocity = (target - target) / deltaTime;
    }
    else
    {
        currentVelocity = k * (currentVelocity - omega * temp);
    }
    return output;
}
} // namespace VelkoEngine

/*
 * Remembers the last harmonics and a neutral flag on the CPU side, so a repeated neutral request
 * or an unchanged harmonics set costs neither a flush nor a write. A change runs in a fixed order:
 * draws queued under the old values are flushed, then the built-in vectors are overwritten, then
 * true is returned. With no device the remembered state still advances.
 */
#include "Runtime/Camera/ForwardObjectValues.h"

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

namespace
{
// The built-in vector slots: the two scale-offsets, then the harmonics.
constexpr int kForwardValuesLightmapST = 59, kForwardValuesDynamicLightmapST = 60, kForwardValuesSHAr = 61;

// Compares exactly, without a tolerance; a NaN component differs even from itself, so such a set
// counts as changed.
bool SameVectors(const Vector4f* a, const Vector4f* b, int count)
{
    for (int i = 0; i < count; ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z || a[i].w != b[i].w)
            return false;
    return true;
}
} // namespace

ForwardObjectValues::ForwardObjectValues(GfxDevice* device, RenderLoopServices& services) : m_Device(device), m_Services(services)
{
    const Vector4f zero(0, 0, 0, 0);
    // The neutral flag is still false here, so this call flushes; the harmonics below can then be
    // written without a flush of their own.
    SetLightmapScaleOffset(true, zero, zero);
    PackHarmonics(SphericalHarmonicsL2(), m_LastHarmonics);
    for (int i = 0; i < 7; ++i)
        Write(kForwardValuesSHAr + i, m_LastHarmonics[i]);
}

void ForwardObjectValues::Write(int index, const Vector4f& value)
{
    if (m_Device != nullptr)
        m_Device->GetBuiltinVector(index) = value;
}

void ForwardObjectValues::Flush()
{
    m_Services.FlushDraws();
}

bool ForwardObjectValues::SetLightmapScaleOffset(bool neutral, const Vector4f& baked, const Vector4f& realtime)
{
    if (neutral)
    {
        if (m_NeutralSet)
            return false;
        Flush();
        const Vector4f identity(1, 1, 0, 0);
        Write(kForwardValuesLightmapST, identity);
        Write(kForwardValuesDynamicLightmapST, identity);
        m_NeutralSet = true;
        return true;
    }
    Flush();
    Write(kForwardValuesLightmapST, baked);
    Write(kForwardValuesDynamicLightmapST, realtime);
    m_NeutralSet = false;
    return true;
}

void ForwardObjectValues::PackHarmonics(const SphericalHarmonicsL2& sh, Vector4f out[7])
{
    for (int c = 0; c < 3; ++c)
    {
        // The quadratic term c6 * (3z² - 1) is split: its -c6 joins the constant here and its 3 *
        // c6 goes into the next group's z. With c0 = 1.0 and c6 = 0.2, w is 0.8 and that z is 0.6.
        out[c] = Vector4f(sh.Get(c, 3), sh.Get(c, 1), sh.Get(c, 2), sh.Get(c, 0) - sh.Get(c, 6));
        out[3 + c] = Vector4f(sh.Get(c, 4), sh.Get(c, 5), 3.0f * sh.Get(c, 6), sh.Get(c, 7));
    }
    out[6] = Vector4f(sh.Get(0, 8), sh.Get(1, 8), sh.Get(2, 8), 1.0f);
}

bool ForwardObjectValues::SetLightProbeHarmonics(const SphericalHarmonicsL2* sh)
{
    Vector4f packed[7];
    PackHarmonics(sh != nullptr ? *sh : SphericalHarmonicsL2(), packed);
    if (SameVectors(packed, m_LastHarmonics, 7))
        return false;
    Flush();
    for (int i = 0; i < 7; ++i)
    {
        m_LastHarmonics[i] = packed[i];
        Write(kForwardValuesSHAr + i, packed[i]);
    }
    return true;
}

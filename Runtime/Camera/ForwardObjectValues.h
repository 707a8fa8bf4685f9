#pragma once

#include "Runtime/Math/Vector4.h"

class GfxDevice;
class RenderLoopServices;
struct SphericalHarmonicsL2;

// The per-object built-in values of a forward walk that change between
// objects sharing one pass set-up: the lightmap scale-offsets and the
// light-probe harmonics. Each is written into the device's built-in table
// only when it differs from what was sent last, flushing the pending batch
// first; a true answer means the values reach the GPU only with a new pass
// set-up. Nothing here bakes reflection probes: the scene's default (none)
// stays bound for the whole walk.
class ForwardObjectValues
{
public:
    // Starts by sending the neutral scale-offsets and the zero harmonics.
    ForwardObjectValues(GfxDevice* device, RenderLoopServices& services);

    // Neutral (1, 1, 0, 0) for both when `neutral`, else the two given.
    bool SetLightmapScaleOffset(bool neutral, const Vector4f& baked, const Vector4f& realtime);
    // Null sends the zero block (passes that take no ambient).
    bool SetLightProbeHarmonics(const SphericalHarmonicsL2* sh);

    // The seven packed vectors of a harmonics set (velko_SHAr ... velko_SHC).
    static void PackHarmonics(const SphericalHarmonicsL2& sh, Vector4f out[7]);

private:
    void Write(int index, const Vector4f& value);
    void Flush();

    GfxDevice* m_Device;
    RenderLoopServices& m_Services;
    bool m_NeutralSet = false;
    Vector4f m_LastHarmonics[7];
};

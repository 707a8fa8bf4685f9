#pragma once

#include "Runtime/Rendering/Probes/ReflectionProbeTypes.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"

class DrawBatcher;
class GfxDevice;
class RenderLoopServices;
struct SphericalHarmonicsL2;

// The per-object built-in values of a forward walk that change between
// objects sharing one pass set-up: the lightmap scale-offsets, the
// light-probe harmonics and the reflection probes. Each is sent only when it
// differs from what was sent last, flushing the pending batch first. With a
// batcher the values are buffered and reach the program before the next
// draw; without one they are only written into the device's built-in table
// and reach the GPU with the next pass set-up (`BuffersValues` is false).
class ForwardObjectValues
{
public:
    // Starts by sending the neutral scale-offsets, the zero harmonics and an
    // empty probe record.
    ForwardObjectValues(GfxDevice* device, RenderLoopServices& services);

    // Neutral (1, 1, 0, 0) for both when `neutral`, else the two given.
    // True when the values were sent.
    bool SetLightmapScaleOffset(bool neutral, const Vector4f& baked, const Vector4f& realtime);
    // Null sends the zero block (passes that take no ambient).
    bool SetLightProbeHarmonics(const SphericalHarmonicsL2* sh);
    bool SetReflectionProbes(const ReflectionProbeBlendData& data);

    bool BuffersValues() const { return m_Batcher != nullptr; }

    // The seven packed vectors of a harmonics set (velko_SHAr ... velko_SHC).
    static void PackHarmonics(const SphericalHarmonicsL2& sh, Vector4f out[7]);

private:
    void Write(int vectorIndex, const Vector4f& value);
    void WriteByID(int propertyID, const Vector4f& value);
    void WriteTexture(int propertyID, TextureID texture);
    void SendReflectionProbes(const ReflectionProbeBlendData& data);
    void Flush();

    GfxDevice* m_Device;
    RenderLoopServices& m_Services;
    DrawBatcher* m_Batcher;
    bool m_NeutralSet = false;
    Vector4f m_LastHarmonics[7];
    ReflectionProbeBlendData m_LastProbes;
};

/*
 * Sends an object's lightmap transforms, light probe harmonics and reflection probes to the
 * built-in shader slots. Harmonics, probes and the neutral lightmap transform are compared with
 * what was last sent, and nothing happens when they match, which lets objects with equal values
 * share a batch. Before a change the setters flush the pending draws, which were queued under the
 * old values. The new values then go through the batcher if there is one, else straight into the
 * built-in tables.
 */
#include "Runtime/Rendering/RenderLoop/ForwardObjectValues.h"

#include "Runtime/Rendering/RenderLoop/DrawBatcher.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Device/Shaders/TexEnv.h"

namespace
{
// The built-in vector slots: the two scale-offsets, then the harmonics.
constexpr int kForwardValuesLightmapST = 59, kForwardValuesDynamicLightmapST = 60, kForwardValuesSHAr = 61;

// The comparison is exact, and a NaN never equals itself, so a set holding one counts as changed
// each time.
bool SameVectors(const Vector4f* a, const Vector4f* b, int count)
{
    for (int i = 0; i < count; ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z || a[i].w != b[i].w)
            return false;
    return true;
}

// The property ids of one probe's texture and four vectors.
struct ProbeIDs
{
    int texture, hdr, boxMax, boxMin, position;
};

// The probe must be 0 or 1, as the index is not checked. The names are looked up once, on the
// first call.
const ProbeIDs& GetProbeIDs(int probe)
{
    static const ProbeIDs ids[2] = {
        {FastPropertyName::FindOrCreate("velko_SpecCube0"), FastPropertyName::FindOrCreate("velko_SpecCube0_HDR"),
         FastPropertyName::FindOrCreate("velko_SpecCube0_BoxMax"), FastPropertyName::FindOrCreate("velko_SpecCube0_BoxMin"),
         FastPropertyName::FindOrCreate("velko_SpecCube0_ProbePosition")},
        {FastPropertyName::FindOrCreate("velko_SpecCube1"), FastPropertyName::FindOrCreate("velko_SpecCube1_HDR"),
         FastPropertyName::FindOrCreate("velko_SpecCube1_BoxMax"), FastPropertyName::FindOrCreate("velko_SpecCube1_BoxMin"),
         FastPropertyName::FindOrCreate("velko_SpecCube1_ProbePosition")},
    };
    return ids[probe];
}
} // namespace

ForwardObjectValues::ForwardObjectValues(GfxDevice* device, RenderLoopServices& services)
    : m_Device(device), m_Services(services), m_Batcher(services.GetDrawBatcher())
{
    // The starting values are sent without comparing harmonics or probes, so that the remembered
    // state matches what the slots hold; the setters rely on that match when they skip a write.
    const Vector4f zero(0, 0, 0, 0);
    SetLightmapScaleOffset(true, zero, zero);
    PackHarmonics(SphericalHarmonicsL2(), m_LastHarmonics);
    for (int i = 0; i < 7; ++i)
        Write(kForwardValuesSHAr + i, m_LastHarmonics[i]);
    SendReflectionProbes(m_LastProbes);
}

void ForwardObjectValues::Write(int vectorIndex, const Vector4f& value)
{
    WriteByID(int(kBuiltinVectorIdBit | uint32_t(vectorIndex)), value);
}

// Without a batcher, an id that is not a built-in vector is dropped.
void ForwardObjectValues::WriteByID(int propertyID, const Vector4f& value)
{
    if (m_Batcher != nullptr)
        m_Batcher->SetVector(propertyID, value);
    else if (m_Device != nullptr && (uint32_t(propertyID) & kBuiltinTextureIdBits) == kBuiltinVectorIdBit)
        m_Device->GetBuiltinVector(int(uint32_t(propertyID) & kBuiltinIndexMask)) = value;
}

void ForwardObjectValues::WriteTexture(int propertyID, TextureID texture)
{
    const int cube = 4;
    if (m_Batcher != nullptr)
        m_Batcher->SetTexture(propertyID, cube, texture);
    else if ((uint32_t(propertyID) & kBuiltinTextureIdBits) == kBuiltinTextureIdBits)
        GetBuiltinTexEnv(int(uint32_t(propertyID) & kBuiltinIndexMask)).SetTexture(texture, cube, nullptr, nullptr);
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
    // An object's own transforms are not compared, so two objects in a row with the same ones
    // still have a flush between them.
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
        // Coefficient 6 belongs to the 3z²-1 term: its constant part is taken off coefficient 0
        // here, and its z² part is tripled in the second vector. With 0.5 and 0.1, w is 0.4 and
        // the z² factor 0.3; at z = 1 they add up to 0.7, the same as 0.5 + 0.1 * 2.
        out[c] = Vector4f(sh.Get(c, 3), sh.Get(c, 1), sh.Get(c, 2), sh.Get(c, 0) - sh.Get(c, 6));
        out[3 + c] = Vector4f(sh.Get(c, 4), sh.Get(c, 5), 3.0f * sh.Get(c, 6), sh.Get(c, 7));
    }
    out[6] = Vector4f(sh.Get(0, 8), sh.Get(1, 8), sh.Get(2, 8), 1.0f);
}

bool ForwardObjectValues::SetLightProbeHarmonics(const SphericalHarmonicsL2* sh)
{
    Vector4f packed[7];
    // Null packs the default set, the same one the constructor sent, so a null as the first call
    // sends nothing.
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

void ForwardObjectValues::SendReflectionProbes(const ReflectionProbeBlendData& data)
{
    for (int i = 0; i < 2; ++i)
    {
        const ReflectionProbeBlendData::Probe& probe = data.probes[i];
        const ProbeIDs& ids = GetProbeIDs(i);
        const Vector3f& c = probe.center;
        const Vector3f& e = probe.extents;
        WriteTexture(ids.texture, probe.texture);
        WriteByID(ids.hdr, probe.hdr);
        // The box goes out as corners: a centre x of 10 with an extent of 3 gives a maximum of 13
        // and a minimum of 7.
        WriteByID(ids.boxMax, Vector4f(c.x + e.x, c.y + e.y, c.z + e.z, 1.0f));
        // The first probe's box carries the blend weight.
        WriteByID(ids.boxMin, Vector4f(c.x - e.x, c.y - e.y, c.z - e.z, i == 0 ? data.weight : 1.0f));
        // The position carries whether the box projects.
        WriteByID(ids.position, Vector4f(probe.position.x, probe.position.y, probe.position.z, probe.boxProjection));
    }
}

bool ForwardObjectValues::SetReflectionProbes(const ReflectionProbeBlendData& data)
{
    if (data == m_LastProbes)
        return false;
    Flush();
    m_LastProbes = data;
    SendReflectionProbes(data);
    return true;
}

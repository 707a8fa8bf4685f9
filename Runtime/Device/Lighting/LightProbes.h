#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/StoredContainers.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Core/Math/Matrix3x4.h"
#include "Core/Math/SphericalHarmonicsL2.h"
#include "Core/Math/Vector3.h"

typedef StoredHash128 ProbeSetHash;

// Ordered as two little-endian 64-bit words, the first word first.
bool ProbeSetHashLess(const ProbeSetHash& a, const ProbeSetHash& b);

// One cell of the probe tetrahedralization. indices[3] negative marks an outer
// cell whose indices[0..2] form a hull triangle (-1 cubic, any other negative
// value quadratic in the hull-ray parameter).
struct Tetrahedron
{
    int32_t indices[4] = {0, 0, 0, 0};
    // The cell across the face opposite vertex k, -1 for none.
    int32_t neighbors[4] = {-1, -1, -1, -1};
    Matrix3x4f matrix;

    DECLARE_SERIALIZE(Tetrahedron)
};

struct ProbeSetTetrahedralization
{
    dynamic_array<Tetrahedron> m_Tetrahedra;
    // The outward ray of probe i at index i.
    dynamic_array<Vector3f> m_HullRays;

    DECLARE_SERIALIZE(ProbeSetTetrahedralization)
};

struct ProbeSetIndex
{
    ProbeSetHash m_Hash;
    int32_t m_Offset = 0;
    int32_t m_Size = 0;

    DECLARE_SERIALIZE(ProbeSetIndex)
};

struct LightProbeData
{
    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets;
    dynamic_array<Vector3f> m_Positions;
    // Probe sets outside the tetrahedralization: hash to index into m_ProbeSets,
    // sorted by hash.
    StoredPairMap<ProbeSetHash, int32_t> m_NonTetrahedralizedProbeSetIndexMap;

    DECLARE_SERIALIZE(LightProbeData)
};

// The realtime GI's result for one probe: per channel the constant, x, y and z
// terms.
struct RealtimeProbeRecord
{
    float values[12] = {};
};

struct RealtimeProbeBuffer
{
    const RealtimeProbeRecord* records = nullptr;
    int32_t count = 0;
};

// The baked probes of a scene: positions, their baked lighting, the cells that
// connect them (with an outer layer reaching to infinity) and the probe sets.
class LightProbes : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(LightProbes, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(LightProbes)

public:
    LightProbes(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LightProbes() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    typedef std::vector<std::pair<ProbeSetHash, ProbeSetIndex>> ProbeSetLookup;

    int GetProbeCount() const { return int(m_Data.m_Positions.size()); }
    int GetTetrahedronCount() const { return int(m_Data.m_Tetrahedralization.m_Tetrahedra.size()); }
    void RebuildProbeSetLookup();
    ProbeSetLookup::const_iterator FindProbeSet(const ProbeSetHash& hash) const;
    ProbeSetLookup::const_iterator ProbeSetLookupEnd() const { return m_ProbeSetLookup.end(); }
    int GetProbeSetOffset(const ProbeSetHash& hash) const;
    // Offset in the low 32 bits, size in the high; (-1, 0) for an absent hash.
    uint64_t GetNonTetrahedralizedProbeSet(const ProbeSetHash& hash) const;
    // The probe set baked for a terrain's trees is keyed by the terrain's
    // instance ID: its four bytes (little-endian) first, the rest zero.
    static ProbeSetHash TerrainTreeProbeSetHash(int32_t terrainInstanceID);
    // The first probe and count of that set; (-1, 0) when there is none or
    // it reaches past the probes.
    void GetTerrainTreeProbeRange(int32_t terrainInstanceID, int& first, int& count) const;
    // Attached only when its record count is the probe count; null detaches.
    void SetRealtimeProbeBuffer(const RealtimeProbeBuffer* buffer);
    const RealtimeProbeBuffer* GetRealtimeProbeBuffer() const { return m_RealtimeProbes; }

    // Baked plus scaled realtime lighting of one probe.
    bool GetProbeSH(int probeIndex, float* sh, float realtimeScale) const;
    bool GetProbeSHForRendering(int probeIndex, float* sh, float realtimeScale) const;
    // The cell containing the position, walking from the hint; the hint is left
    // where the walk ended.
    void FindCell(const Vector3f& position, int& cellHint, float weights[4], float& extra, int& steps) const;
    void GetInterpolatedSH(const Vector3f& position, int& cellHint, float weights[4], float& extra, float* sh, float realtimeScale) const;
    // Without the diagnostics.
    void GetInterpolatedSH(const Vector3f& position, int& cellHint, float* sh, float realtimeScale) const;

    // The indices the cells carry against the arrays they index; an empty
    // answer when sound, else what is wrong (for the load error).
    std::string ValidateData() const;

    LightProbeData m_Data;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients;

private:
    void CellWeights(const Tetrahedron& cell, const Vector3f& position, float weights[4], float& extra) const;

    ProbeSetLookup m_ProbeSetLookup;
    const RealtimeProbeBuffer* m_RealtimeProbes = nullptr;
};

VELKO_DECLARE_CLASS_CALLBACKS(LightProbes)

// The weights of A, B and C of P projected into the triangle's plane, in the
// coordinate plane where the normal is largest, and the reciprocal of the
// projected doubled area: (u, v, w, s).
void CalculateBarycentricCoordinates(const float triangle[9], const float point[3], float out[4]);

template <class TransferFunction> void Tetrahedron::Transfer(TransferFunction& transfer)
{
    static const char* const kIndexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const kNeighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighborNames[i]);
    transfer.Transfer(matrix, "matrix");
}

template <class TransferFunction> void ProbeSetTetrahedralization::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Tetrahedra);
    TRANSFER(m_HullRays);
}

template <class TransferFunction> void ProbeSetIndex::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Hash);
    TRANSFER(m_Offset);
    TRANSFER(m_Size);
}

template <class TransferFunction> void LightProbeData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Tetrahedralization);
    TRANSFER(m_ProbeSets);
    TRANSFER(m_Positions);
    TRANSFER(m_NonTetrahedralizedProbeSetIndexMap);
}

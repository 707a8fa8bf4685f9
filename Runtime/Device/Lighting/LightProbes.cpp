/*
 * Turns a position in the scene into spherical harmonics lighting from baked probes. FindCell
 * walks from a hinted cell to its neighbours until the position's weights are all non-negative,
 * CellWeights supplies those weights for inner and outer cells, and GetInterpolatedSH blends the
 * cell's three or four probes with them. Stored cell indices are checked in Transfer as they are
 * read, so CellWeights can index positions and rays without checks of its own. Probe sets are
 * found by hash in two sorted tables, one rebuilt on request and one stored.
 */
#include "Runtime/Device/Lighting/LightProbes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/Settings/PlayerSettings.h"

namespace
{
// Byte 7 goes in first and ends up most significant: bytes 01 02 followed by six zeros give 0x0201
// on any host.
uint64_t ProbeSetHashWord(const ProbeSetHash& hash, int word)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | hash.bytes[word * 8 + i];
    return value;
}

bool LightProbeLookupLess(const std::pair<ProbeSetHash, ProbeSetIndex>& entry, const ProbeSetHash& hash)
{
    return ProbeSetHashLess(entry.first, hash);
}

Vector3f LightProbeCross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float LightProbeDot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The real root of t^3 + a t^2 + b t + c = 0 the outer cells use.
double SolveOuterCellCubic(double a, double b, double c)
{
    // Substituting t = u - A removes the square term and leaves u^3 + 3B u + 2D = 0; the sign of C
    // + D * D tells whether it has one real root or three.
    const double A = a / 3.0;
    const double B = b / 3.0 - A * A;
    const double C = B * B * B;
    const double D = A * A * A - A * b / 2.0 + c / 2.0;
    if (C + D * D >= 0.0)
    {
        const double q = std::sqrt(C + D * D) - D;
        const double w = q < 0.0 ? -std::cbrt(-q) : std::cbrt(q);
        return w - A - B / w;
    }
    // Three real roots: theta / 3 lies between 0 and 60 degrees, so the cosine picks the largest.
    // For roots 1, 2 and 3 (a = -6, b = 11, c = -6), A is -2, D is 0 and the result is 3.
    const double R = std::sqrt(-C);
    const double theta = std::acos(-D / R);
    const double k = std::pow(R, 1.0 / 3.0);
    return (k - B / k) * std::cos(theta / 3.0) - A;
}

// Probe lighting is baked linear; in gamma colour space it is converted.
void ProbeSHToActiveColorSpace(float* sh)
{
    if (GetActiveColorSpace() != kGammaColorSpace)
        return;
    SphericalHarmonicsL2 converted;
    std::memcpy(converted.sh, sh, sizeof(converted.sh));
    SHConvertLinearToGamma(converted);
    std::memcpy(sh, converted.sh, sizeof(converted.sh));
}

// A near-zero a makes the equation linear, and where no root can be had the answer is 0, which
// leaves the hull triangle unmoved. With a = 1, b = -3, c = 2 the result is 2.
double SolveOuterCellQuadratic(double a, double b, double c)
{
    if (std::fabs(a) < 0.00001)
        return std::fabs(b) > 0.00001 ? -c / b : 0.0;
    const double discriminant = b * b - 4.0 * a * c;
    return discriminant >= 0.0 ? (std::sqrt(discriminant) - b) / (2.0 * a) : 0.0;
}
} // namespace

// The stored table of non-tetrahedralized sets is searched with this same order, so changing it
// would break lookups in data already written.
bool ProbeSetHashLess(const ProbeSetHash& a, const ProbeSetHash& b)
{
    const uint64_t a0 = ProbeSetHashWord(a, 0), b0 = ProbeSetHashWord(b, 0);
    if (a0 != b0)
        return a0 < b0;
    return ProbeSetHashWord(a, 1) < ProbeSetHashWord(b, 1);
}

LightProbes::LightProbes(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

LightProbes::~LightProbes() = default;

VELKO_IMPLEMENT_CLASS(LightProbes)

template <class TransferFunction> void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // References live only in the name's base.
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        return;
    transfer.SetVersion(1);
    TRANSFER(m_Data);
    TRANSFER(m_BakedCoefficients);
    if constexpr (TransferFunction::IsReading())
    {
        // Stored cells index the probes, the rays and each other: a file that
        // breaks that lights nothing instead of reading past the arrays.
        const std::string problem = ValidateData();
        if (!problem.empty())
        {
            ErrorString(FormatString("The light probes '%s' are damaged (%s); they light nothing", GetName(), problem.c_str()).c_str());
            // Without cells GetInterpolatedSH returns zeros early. Positions and coefficients
            // stay, so GetProbeSH still answers for single probes.
            m_Data.m_Tetrahedralization.m_Tetrahedra.clear_dealloc();
            m_Data.m_Tetrahedralization.m_HullRays.clear_dealloc();
        }
        // The lookup is not stored and would describe the earlier data; it stays empty until
        // RebuildProbeSetLookup runs.
        m_ProbeSetLookup.clear();
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

void LightProbes::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
}

std::string LightProbes::ValidateData() const
{
    const dynamic_array<Tetrahedron>& cells = m_Data.m_Tetrahedralization.m_Tetrahedra;
    const int64_t probes = int64_t(m_Data.m_Positions.size());
    const int64_t rays = int64_t(m_Data.m_Tetrahedralization.m_HullRays.size());
    const int64_t cellCount = int64_t(cells.size());
    for (int64_t i = 0; i < cellCount; ++i)
    {
        const Tetrahedron& cell = cells[size_t(i)];
        // An outer cell has three probes, and its negative fourth index just selects the equation
        // to solve. Each of the three also needs a hull ray, so with 10 probes and 8 rays an outer
        // cell may not name probe 8.
        const bool outer = cell.indices[3] < 0;
        for (int k = 0; k < 4; ++k)
        {
            const int32_t probe = cell.indices[k];
            if (k == 3 && outer)
                break;
            if (probe < 0 || probe >= probes)
                return FormatString("cell %d names probe %d of %d", int(i), int(probe), int(probes));
            if (outer && probe >= rays)
                return FormatString("cell %d needs the hull ray of probe %d of %d", int(i), int(probe), int(rays));
        }
        for (int k = 0; k < 4; ++k)
            if (cell.neighbors[k] < -1 || cell.neighbors[k] >= cellCount)
                return FormatString("cell %d names neighbour %d of %d cells", int(i), int(cell.neighbors[k]), int(cellCount));
    }
    return std::string();
}

void LightProbes::RebuildProbeSetLookup()
{
    m_ProbeSetLookup.clear();
    m_ProbeSetLookup.reserve(m_Data.m_ProbeSets.size());
    for (const ProbeSetIndex& set : m_Data.m_ProbeSets)
        m_ProbeSetLookup.emplace_back(set.m_Hash, set);
    // Stable: duplicated hashes stay in their stored order, side by side.
    std::stable_sort(m_ProbeSetLookup.begin(), m_ProbeSetLookup.end(),
                     [](const auto& a, const auto& b) { return ProbeSetHashLess(a.first, b.first); });
}

// The search lands on the first of equal hashes, so after the stable sort a duplicated hash
// resolves to the set stored first.
LightProbes::ProbeSetLookup::const_iterator LightProbes::FindProbeSet(const ProbeSetHash& hash) const
{
    auto it = std::lower_bound(m_ProbeSetLookup.begin(), m_ProbeSetLookup.end(), hash, &LightProbeLookupLess);
    if (it != m_ProbeSetLookup.end() && it->first == hash)
        return it;
    return m_ProbeSetLookup.end();
}

int LightProbes::GetProbeSetOffset(const ProbeSetHash& hash) const
{
    auto it = FindProbeSet(hash);
    return it != m_ProbeSetLookup.end() ? it->second.m_Offset : -1;
}

uint64_t LightProbes::GetNonTetrahedralizedProbeSet(const ProbeSetHash& hash) const
{
    const auto& entries = m_Data.m_NonTetrahedralizedProbeSetIndexMap.entries;
    auto it = std::lower_bound(entries.begin(), entries.end(), hash,
                               [](const std::pair<ProbeSetHash, int32_t>& entry, const ProbeSetHash& key)
                               { return ProbeSetHashLess(entry.first, key); });
    // A stored index past the sets is as good as no entry.
    if (it == entries.end() || !(it->first == hash) || it->second < 0 || size_t(it->second) >= m_Data.m_ProbeSets.size())
        return uint64_t(uint32_t(-1));
    const ProbeSetIndex& set = m_Data.m_ProbeSets[size_t(it->second)];
    // Going through uint32_t keeps a negative offset from spreading its sign into the size half.
    // Offset 40 and size 6 pack to 0x0000000600000028.
    return uint64_t(uint32_t(set.m_Offset)) | uint64_t(uint32_t(set.m_Size)) << 32;
}

ProbeSetHash LightProbes::TerrainTreeProbeSetHash(int32_t terrainInstanceID)
{
    ProbeSetHash hash;
    const uint32_t id = uint32_t(terrainInstanceID);
    for (int i = 0; i < 4; ++i)
        hash.bytes[i] = uint8_t(id >> (8 * i));
    return hash;
}

void LightProbes::GetTerrainTreeProbeRange(int32_t terrainInstanceID, int& first, int& count) const
{
    const uint64_t set = GetNonTetrahedralizedProbeSet(TerrainTreeProbeSetHash(terrainInstanceID));
    const int32_t offset = int32_t(uint32_t(set));
    const int32_t size = int32_t(uint32_t(set >> 32));
    // The sum is taken in 64 bits so that a large offset and size cannot wrap round. Offset 90
    // with size 20 among 100 probes is refused.
    if (offset < 0 || size <= 0 || int64_t(offset) + size > int64_t(GetProbeCount()))
    {
        first = -1;
        count = 0;
        return;
    }
    first = offset;
    count = size;
}

// The buffer is kept by pointer, not copied, so it must live until it is detached or replaced. One
// with another count is ignored and leaves the buffer attached before in place.
void LightProbes::SetRealtimeProbeBuffer(const RealtimeProbeBuffer* buffer)
{
    if (buffer == nullptr)
        m_RealtimeProbes = nullptr;
    else if (buffer->count == GetProbeCount())
        m_RealtimeProbes = buffer;
}

// The baked and realtime parts have separate bounds, so a probe missing from one still gets the
// other. The result is not yet converted to the active colour space, and the answer is true for
// any index.
bool LightProbes::GetProbeSH(int probeIndex, float* sh, float realtimeScale) const
{
    SphericalHarmonicsL2 result;
    if (probeIndex >= 0 && size_t(probeIndex) < m_BakedCoefficients.size())
        result = m_BakedCoefficients[size_t(probeIndex)];
    if (m_RealtimeProbes != nullptr && probeIndex >= 0 && probeIndex < m_RealtimeProbes->count)
    {
        SphericalHarmonicsL1 l1;
        std::memcpy(l1.sh, m_RealtimeProbes->records[probeIndex].values, sizeof(l1.sh));
        SHAddScaledL1(result, l1, realtimeScale);
    }
    std::memcpy(sh, result.sh, sizeof(result.sh));
    return true;
}

bool LightProbes::GetProbeSHForRendering(int probeIndex, float* sh, float realtimeScale) const
{
    GetProbeSH(probeIndex, sh, realtimeScale);
    ProbeSHToActiveColorSpace(sh);
    return true;
}

// Gives the weights FindCell steers by; a negative one says the position lies beyond the face
// opposite that vertex. An inner cell leaves extra as the caller set it.
void LightProbes::CellWeights(const Tetrahedron& cell, const Vector3f& position, float weights[4], float& extra) const
{
    const Vector3f* positions = m_Data.m_Positions.data();
    if (cell.indices[3] >= 0)
    {
        // Relative to vertex 3 the matrix yields three weights, and the last brings the sum to 1.
        // At vertex 3 itself d is zero and the weights are 0, 0, 0, 1.
        const Vector3f d = position - positions[cell.indices[3]];
        weights[0] = cell.matrix.RowDotLinear(0, d);
        weights[1] = cell.matrix.RowDotLinear(1, d);
        weights[2] = cell.matrix.RowDotLinear(2, d);
        weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
        return;
    }
    const Vector3f& q0 = positions[cell.indices[0]];
    const Vector3f& q1 = positions[cell.indices[1]];
    const Vector3f& q2 = positions[cell.indices[2]];
    // The distance from the hull face, scaled by twice the face's area and positive on the
    // outside.
    const float side = LightProbeDot(position - q0, LightProbeCross(q2 - q0, q1 - q0));
    extra = side;
    if (side < 0.0f)
    {
        // On the hull's inner side of the face: back across face 3.
        weights[0] = weights[1] = weights[2] = 0.0f;
        // FindCell leaves by the face with the smallest weight, so -1 against three zeros sends
        // the walk through face 3.
        weights[3] = -1.0f;
        return;
    }
    const double a = cell.matrix.RowDotAffine(0, position);
    const double b = cell.matrix.RowDotAffine(1, position);
    const double c = cell.matrix.RowDotAffine(2, position);
    // The root t is how far the triangle's corners move along their rays until its plane reaches
    // the position; the matrix rows give the equation's coefficients.
    const float t = float(cell.indices[3] == -1 ? SolveOuterCellCubic(a, b, c) : SolveOuterCellQuadratic(a, b, c));
    extra = t;
    const Vector3f* rays = m_Data.m_Tetrahedralization.m_HullRays.data();
    const Vector3f p0 = q0 + rays[cell.indices[0]] * t;
    const Vector3f p1 = q1 + rays[cell.indices[1]] * t;
    const Vector3f p2 = q2 + rays[cell.indices[2]] * t;
    const float triangle[9] = {p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z};
    const float point[3] = {position.x, position.y, position.z};
    float barycentric[4];
    CalculateBarycentricCoordinates(triangle, point, barycentric);
    weights[0] = barycentric[0];
    weights[1] = barycentric[1];
    weights[2] = barycentric[2];
    // Zero, so that a negative weight among the other three decides which face the walk leaves by.
    weights[3] = 0.0f;
}

// Passing back the hint from an earlier call keeps the walk short for a nearby position; a hint
// out of range starts at cell 0. With no cells the weights are not written, so GetInterpolatedSH
// tests for that first.
void LightProbes::FindCell(const Vector3f& position, int& cellHint, float weights[4], float& extra, int& steps) const
{
    const dynamic_array<Tetrahedron>& cells = m_Data.m_Tetrahedralization.m_Tetrahedra;
    const int n = int(cells.size());
    int current = cellHint < 0 || cellHint >= n ? 0 : cellHint;
    int previous = -1, beforePrevious = -1;
    steps = 0;
    bool evaluated = false;
    // At most n moves, so a walk circling through more than two cells still ends.
    while (steps < n)
    {
        const Tetrahedron& cell = cells[size_t(current)];
        CellWeights(cell, position, weights, extra);
        evaluated = true;
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            break;
        // Back where it was two steps ago: it would go round between two cells.
        if (current == beforePrevious)
            break;
        // The most negative weight shows the face to leave by. On a tie the later one wins:
        // weights -0.5, -0.5, 1, 1 leave by face 1.
        int face = 3;
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            face = 0;
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            face = 1;
        else if (weights[2] < weights[3])
            face = 2;
        const int next = cell.neighbors[face];
        // A cell with no neighbour there is as far as the walk goes.
        if (next < 0 || next >= n)
            break;
        // A walk through cells 5, 7, 5 has beforePrevious at 5 on the second visit, which is what
        // the test above catches.
        beforePrevious = previous;
        previous = current;
        current = next;
        evaluated = false;
        ++steps;
    }
    // Out of moves: the weights follow the cell the hint is left at.
    if (!evaluated && n > 0)
        CellWeights(cells[size_t(current)], position, weights, extra);
    cellHint = current;
}

void LightProbes::GetInterpolatedSH(const Vector3f& position, int& cellHint, float weights[4], float& extra, float* sh,
                                    float realtimeScale) const
{
    // Zeroed first because the blend adds into sh and the early returns hand it back as it is.
    std::fill(sh, sh + SphericalHarmonicsL2::kFloatCount, 0.0f);
    if (m_Data.m_Tetrahedralization.m_Tetrahedra.empty() || m_Data.m_Positions.empty())
    {
        // Out of range on purpose: a later call with this hint starts from cell 0.
        cellHint = -1;
        std::fill(weights, weights + 4, 0.0f);
        return;
    }
    int steps = 0;
    FindCell(position, cellHint, weights, extra, steps);
    const int n = GetTetrahedronCount();
    if (cellHint < 0 || cellHint >= n)
        return;
    const Tetrahedron& cell = m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(cellHint)];
    const int probeCount = cell.indices[3] >= 0 ? 4 : 3;
    for (int k = 0; k < probeCount; ++k)
    {
        float probe[SphericalHarmonicsL2::kFloatCount];
        GetProbeSH(cell.indices[k], probe, realtimeScale);
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            sh[i] += weights[k] * probe[i];
    }
    // Converted once, after the blend, because the weights apply to linear lighting; the loop
    // therefore uses GetProbeSH and not GetProbeSHForRendering.
    ProbeSHToActiveColorSpace(sh);
}

void LightProbes::GetInterpolatedSH(const Vector3f& position, int& cellHint, float* sh, float realtimeScale) const
{
    float weights[4];
    float extra = 0.0f;
    GetInterpolatedSH(position, cellHint, weights, extra, sh, realtimeScale);
}

// The weights are signed area ratios, so a point outside the triangle gets a negative one. For A
// (0,0,0), B (1,0,0), C (0,1,0) and P (0.25,0.25,0) the normal is (0,0,1), u is 0.5, v is 0.25 and
// out becomes 0.5, 0.25, 0.25, 1.
void CalculateBarycentricCoordinates(const float triangle[9], const float point[3], float out[4])
{
    const float ax = triangle[0], ay = triangle[1], az = triangle[2];
    const float bx = triangle[3], by = triangle[4], bz = triangle[5];
    const float cx = triangle[6], cy = triangle[7], cz = triangle[8];
    const float px = point[0], py = point[1], pz = point[2];
    const float nx = (by - ay) * (cz - az) - (bz - az) * (cy - ay);
    const float ny = (bz - az) * (cx - ax) - (bx - ax) * (cz - az);
    const float nz = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    float u, v, d;
    // Dropping the normal's largest component keeps the divisor d as far from zero as the triangle
    // allows.
    if (std::fabs(nx) >= std::fabs(ny) && std::fabs(nx) >= std::fabs(nz))
    {
        d = nx;
        u = (py - by) * (bz - cz) - (pz - bz) * (by - cy);
        v = (py - cy) * (cz - az) - (pz - cz) * (cy - ay);
    }
    else if (std::fabs(ny) >= std::fabs(nx) && std::fabs(ny) >= std::fabs(nz))
    {
        // Dropping y reverses the winding, so the sign is flipped to agree with u and v.
        d = -ny;
        u = (px - bx) * (bz - cz) - (pz - bz) * (bx - cx);
        v = (px - cx) * (cz - az) - (pz - cz) * (cx - ax);
    }
    else
    {
        d = nz;
        u = (px - bx) * (by - cy) - (py - by) * (bx - cx);
        v = (px - cx) * (cy - ay) - (py - cy) * (cx - ax);
    }
    const float s = 1.0f / d;
    out[0] = u * s;
    out[1] = v * s;
    out[2] = 1.0f - out[0] - out[1];
    out[3] = s;
}

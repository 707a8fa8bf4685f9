// Light probes as a scene stores them, read by the streamed reader (first
// byte: 1 = the other byte order). Cells that name probes, rays or cells that
// are not there are refused at load; what is kept must answer interpolation
// at any position, one probe's lighting at any index and the probe-set
// lookups without reading past its arrays.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Device/Lighting/LightProbes.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StreamedObjectFuzz.h"

namespace
{
// Only the probes' class, compiled in from its source: the target builds
// none of the lights, render settings or meshes of the lighting library.
void RegisterLightProbesClass()
{
    RegisterClassCallbacks_LightProbes();
}
const EngineModule* const kLightProbesNeeds[] = {&kObjectsModule};
const EngineModule kLightProbesModule = {
    .name = "LightProbes",
    .needs = kLightProbesNeeds,
    .registerClasses = &RegisterLightProbesClass,
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    static const EngineModule* const kModules[] = {&kObjectsModule, &kLightProbesModule};
    StartEngine(kModules);
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

namespace
{
// The corner tetrahedron of the unit axes: weights (x, y, z, 1 - x - y - z).
Tetrahedron FuzzCornerCell()
{
    Tetrahedron cell;
    const int32_t indices[4] = {1, 2, 3, 0};
    std::memcpy(cell.indices, indices, sizeof(indices));
    for (int r = 0; r < 3; ++r)
        cell.matrix.Get(r, r) = 1.0f;
    return cell;
}
} // namespace

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    LightProbes* probes = MakeFuzzObject<LightProbes>();
    probes->SetName("probes");
    probes->m_Data.m_Positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    probes->m_Data.m_Tetrahedralization.m_Tetrahedra = {FuzzCornerCell()};
    probes->m_BakedCoefficients.resize(4);
    probes->m_BakedCoefficients[1].sh[0] = 1.0f;
    ProbeSetIndex set;
    set.m_Hash.bytes[0] = 7;
    set.m_Size = 4;
    probes->m_Data.m_ProbeSets = {set};
    probes->m_Data.m_NonTetrahedralizedProbeSetIndexMap.entries = {{set.m_Hash, 0}};
    seeds.push_back(StreamedFuzzSeed(*probes, false));
    seeds.push_back(StreamedFuzzSeed(*probes, true));
    // An outer cell over the face (1, 2, 3), moved out along the rays.
    Tetrahedron outer;
    const int32_t face[4] = {1, 3, 2, -2};
    std::memcpy(outer.indices, face, sizeof(face));
    outer.neighbors[3] = 0;
    outer.matrix.Get(1, 0) = outer.matrix.Get(1, 1) = outer.matrix.Get(1, 2) = -1.0f;
    outer.matrix.Get(2, 0) = outer.matrix.Get(2, 1) = outer.matrix.Get(2, 2) = 1.0f;
    outer.matrix.Get(2, 3) = -1.0f;
    probes->m_Data.m_Tetrahedralization.m_Tetrahedra[0].neighbors[3] = 1;
    probes->m_Data.m_Tetrahedralization.m_Tetrahedra.push_back(outer);
    const float r = 0.57735f;
    probes->m_Data.m_Tetrahedralization.m_HullRays = {Vector3f(0, 0, 0), Vector3f(r, r, r), Vector3f(r, r, r), Vector3f(r, r, r)};
    seeds.push_back(StreamedFuzzSeed(*probes, false));
    // Cells naming what is not there.
    probes->m_Data.m_Tetrahedralization.m_Tetrahedra[1].neighbors[0] = 9;
    seeds.push_back(StreamedFuzzSeed(*probes, false));
    DestroyObjectWithChecks(probes, true);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    LightProbes* probes = MakeFuzzObject<LightProbes>();
    ReadStreamedFuzzInput(*probes, data, size);
    if (!probes->ValidateData().empty())
        std::abort();
    const Vector3f positions[] = {Vector3f(0.1f, 0.2f, 0.3f), Vector3f(5, 5, 5), Vector3f(-3, 0.5f, 2), Vector3f(1e30f, 0, 0),
                                  Vector3f(std::nanf(""), 0, 0)};
    int hint = 0;
    for (const Vector3f& position : positions)
    {
        float sh[27];
        float weights[4];
        float extra = 0.0f;
        probes->GetInterpolatedSH(position, hint, weights, extra, sh, 1.0f);
        if (hint < -1 || hint >= probes->GetTetrahedronCount())
            std::abort();
    }
    float sh[27];
    for (int index : {-1, 0, 3, probes->GetProbeCount(), 1 << 30})
        probes->GetProbeSH(index, sh, 0.5f);
    probes->RebuildProbeSetLookup();
    for (const ProbeSetIndex& set : probes->m_Data.m_ProbeSets)
        probes->GetNonTetrahedralizedProbeSet(set.m_Hash);
    DestroyObjectWithChecks(probes, true);
    return 0;
}

// Particle systems as a serialized file stores them: the component read
// from the input by the streamed reader (first byte: 1 = the other byte
// order), checked, then emitting and stepping its modules over a copy of
// its particles, and the values its renderer would draw. The seeds are
// systems the project's writer makes: the defaults, one with every module
// on, and that one in the other byte order.
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StreamedObjectFuzz.h"

namespace
{
void EnableEveryModule(ParticleSystem& system)
{
    system.GetSizeModule().enabled = true;
    system.GetRotationModule().enabled = true;
    system.GetColorModule().enabled = true;
    system.GetUVModule().enabled = true;
    system.GetUVModule().tilesX = 4;
    system.GetUVModule().tilesY = 2;
    system.GetVelocityModule().enabled = true;
    system.GetForceModule().enabled = true;
    system.GetExternalForcesModule().enabled = true;
    system.GetClampVelocityModule().enabled = true;
    system.GetSizeBySpeedModule().enabled = true;
    system.GetRotationBySpeedModule().enabled = true;
    system.GetColorBySpeedModule().enabled = true;
    system.GetCollisionModule().enabled = true;
    system.GetSubModule().enabled = true;
    system.GetEmissionModule().m_BurstCount = 2;
    system.GetEmissionModule().burstCount[1] = 7;
    system.GetEmissionModule().burstTime[1] = 0.5f;
    system.GetShapeModule().type = ShapeModule::kHemisphere;
}
} // namespace

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    ParticleSystem* plain = MakeFuzzObject<ParticleSystem>();
    seeds.push_back(StreamedFuzzSeed(*plain, false));
    ParticleSystem* full = MakeFuzzObject<ParticleSystem>();
    EnableEveryModule(*full);
    seeds.push_back(StreamedFuzzSeed(*full, false));
    seeds.push_back(StreamedFuzzSeed(*full, true));
    for (ParticleSystem* system : {plain, full})
        DestroyObjectWithChecks(system, true);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    ParticleSystem* system = MakeFuzzObject<ParticleSystem>();
    ReadStreamedFuzzInput(*system, data, size);
    system->CheckConsistency();
    system->Emit(64);
    ParticleBuffer particles = system->GetParticles();
    const size_t count = particles.Count();
    for (int step = 0; step < 4; ++step)
        system->UpdateModules(particles, 0, count, 0.02f);
    std::vector<ColorRGBA32> colors(count);
    std::vector<float> sizes(count), frames(count);
    system->GetRenderProperties(colors.data(), sizes.data(), frames.data(), 0, count);
    int tilesX = 0, tilesY = 0;
    system->GetNumTiles(tilesX, tilesY);
    system->UpdateBounds();
    float span = 0.0f;
    system->ComputeFastForward(3.0f, span);
    (void)system->ComputeSupportsProcedural();
    DestroyObjectWithChecks(system, true);
    return 0;
}

// The older particle components as a serialized file stores them, read by
// the streamed reader (first byte: 1 = the other byte order; second: which
// component), checked, and what each does without its game object: the
// renderer's frame table and quads over a few particles. The seeds are the
// components the project's writer makes, with a sheet and a flat mode.
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleAnimator.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleRenderer.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StreamedObjectFuzz.h"

namespace
{
// The component kind an input's second byte names.
Object* MakeLegacyObject(uint8_t kind)
{
    switch (kind % 5)
    {
    case 0:
        return MakeFuzzObject<EllipsoidParticleEmitter>();
    case 1:
        return MakeFuzzObject<MeshParticleEmitter>();
    case 2:
        return MakeFuzzObject<ParticleAnimator>();
    case 3:
        return MakeFuzzObject<WorldParticleCollider>();
    default:
        return MakeFuzzObject<ParticleRenderer>();
    }
}

std::vector<uint8_t> WithKind(std::vector<uint8_t> seed, uint8_t kind)
{
    seed.insert(seed.begin() + 1, kind);
    return seed;
}
} // namespace

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    for (uint8_t kind = 0; kind < 5; ++kind)
    {
        Object* object = MakeLegacyObject(kind);
        if (ParticleRenderer* renderer = dynamic_cast<ParticleRenderer*>(object))
        {
            renderer->m_XTile = 4;
            renderer->m_YTile = 2;
            renderer->m_StretchParticles = int32_t(LegacyParticleRenderMode::VerticalBillboard);
        }
        seeds.push_back(WithKind(StreamedFuzzSeed(*object, false), kind));
        if (kind == 4)
            seeds.push_back(WithKind(StreamedFuzzSeed(*object, true), kind));
        DestroyObjectWithChecks(object, true);
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    Object* object = MakeLegacyObject(data[1]);
    std::vector<uint8_t> rest(data, data + size);
    rest.erase(rest.begin() + 1);
    ReadStreamedFuzzInput(*object, rest.data(), rest.size());
    object->CheckConsistency();
    if (ParticleRenderer* renderer = dynamic_cast<ParticleRenderer*>(object))
    {
        renderer->BuildFrameTable();
        LegacyParticleArray particles(kMemTempAlloc);
        for (int i = 0; i < 4; ++i)
            particles.push_back(LegacyParticle{Vector3f(float(i), 0, -5), Vector3f(1, float(i), 0), 0.5f, 0.3f * float(i), 0.0f,
                                               0.25f * float(i), 1.0f, ColorRGBA32(255, 255, 255, 255)});
        std::vector<LegacyParticleVertex> vertices(4 * particles.size());
        LegacyParticleDrawContext context;
        context.limitMul = -0.25f;
        renderer->WriteQuads(context, particles, vertices.data());
        ParticleRenderer::SortBackToFront(particles, context.view);
    }
    DestroyObjectWithChecks(object, true);
    return 0;
}

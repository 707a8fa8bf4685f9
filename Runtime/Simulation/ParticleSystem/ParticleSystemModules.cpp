/*
 * Gives new particles their start values, places them on an emitter shape and works out how many
 * each step emits. Emission counts come first, with the fraction left over kept in the caller's
 * EmissionState; the initial module then writes the emitter's origin and forward axis into the new
 * slots, and the shape module adds an offset and replaces the direction, so it has to run after
 * the initial module. Both modules hold their own random generator, and results repeat only while
 * the number and order of draws stay the same. Mesh shapes draw from cached copies that must be
 * rebuilt when the mesh changes.
 */
#include "Runtime/Simulation/ParticleSystem/ParticleSystemModules.h"

#include <algorithm>
#include <cmath>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/TriangleStrips.h"
#include "Runtime/Simulation/ParticleSystem/ParticleBuffer.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "Runtime/Simulation/Physics/IPhysics.h"
#include "Runtime/Simulation/Physics/PhysicsModuleInterfaces.h"

namespace
{
constexpr float kParticleTwoPi = 6.28318530718f;
// Incremented before use, so the first automatic seed handed out is 1.
uint32_t s_AutomaticParticleSeed = 0;

// A stored seed of zero means "pick one". Each such call takes a new number, so two modules seeded
// from the same settings then run different sequences, while a nonzero seed gives both the same
// one.
uint32_t SeedOf(const ParticleSystemSettings& settings)
{
    return settings.randomSeed != 0 ? settings.randomSeed : NextAutomaticParticleSeed();
}
} // namespace

// Spreads one word over the four words of state. The added 1 keeps the state from being all zero,
// which the xorshift step could never leave: a seed of 0 gives x = 0, y = 1, z = 1812433254.
void ParticleRandom::Seed(uint32_t s)
{
    x = s;
    y = 1812433253u * x + 1u;
    z = 1812433253u * y + 1u;
    w = 1812433253u * z + 1u;
}

// A xorshift step: the oldest word is mixed into the newest and the other words move down one
// place. Every call changes the state, so adding or removing a draw anywhere shifts all values
// after it.
uint32_t ParticleRandom::NextRandom()
{
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

float ParticleRandomFloatOf(uint32_t word)
{
    // The float nearest 1 / 8388607, so that both 0 and 1 can come out.
    return float(word & 0x7FFFFFu) * 1.1920930e-7f;
}

float ParticleRandom::Random01()
{
    return ParticleRandomFloatOf(NextRandom());
}

// The draw weights `a`, not `b`: a draw of 1 gives `a` and 0 gives `b`. Range(-1, 1) with a draw
// of 0.25 gives -0.25 + 0.75 = 0.5.
float ParticleRandom::Range(float a, float b)
{
    const float r = Random01();
    return a * r + b * (1.0f - r);
}

uint32_t NextAutomaticParticleSeed()
{
    return ++s_AutomaticParticleSeed;
}

// InitialModule

InitialModule::InitialModule() : ParticleSystemModule(true) {}

// Starts the sequence over, so with a nonzero stored seed the same draws follow again.
void InitialModule::Reseed(const ParticleSystemSettings& settings)
{
    random.Seed(SeedOf(settings));
}

// The polynomials are rebuilt after the clamps, so that whatever they take from the scalar is the
// corrected value. Just the scalars are limited here; evaluated sizes and lifetimes get their own
// floor when a particle is made.
void InitialModule::CheckConsistency()
{
    startLifetime.scalar = std::clamp(startLifetime.scalar, 0.05f, 100000.0f);
    startLifetime.BuildPolynomials();
    startSize.scalar = std::max(startSize.scalar, 0.0f);
    startSize.BuildPolynomials();
    maxNumParticles = std::max(maxNumParticles, 0);
}

namespace
{
// The one draw a new particle's start values share.
struct ParticleStartDraw
{
    ColorRGBA32 color;
    float size, lifetime, rotation;
};

// Size, lifetime and rotation share the fraction `r`, so a particle's random values move together
// instead of varying independently. The colour byte is the top eight of the 23 bits behind `r`, so
// it follows too: a word of 0x400000 gives r of about 0.5 and a colour byte of 128.
ParticleStartDraw DrawParticleStart(const InitialModule& initial, const ParticleGradientTable colors[2], uint32_t w, float t, uint32_t u)
{
    const float r = ParticleRandomFloatOf(w);
    ParticleStartDraw draw;
    draw.color = initial.startColor.Evaluate(colors, u, (w >> 15) & 0xFFu);
    draw.size = initial.startSize.Evaluate(t, r);
    draw.lifetime = initial.startLifetime.Evaluate(t, r);
    draw.rotation = initial.startRotation.Evaluate(t, r);
    return draw;
}

// Particle i at the emitter, leaving along its forward axis; the seed is
// the generator's second draw for it.
void WriteParticleStart(ParticleBuffer& buffer, size_t i, const ParticleStartDraw& draw, const Vector3f& origin, const Vector3f& forward,
                        float lifetime, float startLifetime, uint32_t seed)
{
    buffer.color[i] = draw.color;
    buffer.rotation[i] = draw.rotation;
    buffer.position[i] = origin;
    // Holds a direction and a speed at once: the shape module later keeps this vector's length and
    // replaces where it points.
    buffer.velocity[i] = forward;
    buffer.animatedVelocity[i] = Vector3f::zero;
    buffer.lifetime[i] = lifetime;
    buffer.startLifetime[i] = startLifetime;
    buffer.size[i] = std::max(draw.size, 0.0f);
    // The rotational speed, axis and accumulator arrays are optional, so each is written only if
    // the buffer carries it.
    if (buffer.UsesRotationalSpeed())
        buffer.rotationalSpeed[i] = 0.0f;
    buffer.randomSeed[i] = seed;
    if (buffer.UsesAxisOfRotation())
        buffer.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
    for (int k = 0; k < buffer.GetEmitAccumulatorCount(); ++k)
        buffer.emitAccumulator[k][i] = 0.0f;
}
} // namespace

// Fills slots that already exist, from `first` to the buffer's end; the caller must have grown the
// buffer. Each particle takes two draws, first the shared start word and then its own seed.
void InitialModule::Start(const ParticleSystemSettings& settings, ParticleBuffer& buffer, const Matrix4x4f& emitterMatrix, size_t first,
                          float cycleTime)
{
    // Curves and gradients are read at the share of the cycle that has passed: 2.5 seconds into a
    // 5 second cycle gives 0.5.
    const float t = cycleTime / settings.lengthInSec;
    const uint32_t u = ParticleGradientTime(t);
    ParticleGradientTable colors[2];
    startColor.PrepareGradientTable(colors);
    const Vector3f origin = emitterMatrix.GetPosition();
    const Vector3f forward = emitterMatrix.MultiplyVector3(Vector3f(0, 0, 1));
    for (size_t i = first; i < buffer.Count(); ++i)
    {
        const ParticleStartDraw draw = DrawParticleStart(*this, colors, random.NextRandom(), t, u);
        // The floor keeps a curve that evaluates to zero or less from producing a zero start
        // lifetime, by which ages are divided.
        const float lifetime = std::max(draw.lifetime, 1e-5f);
        WriteParticleStart(buffer, i, draw, origin, forward, lifetime, lifetime, random.NextRandom());
    }
}

// Rebuilds the particles of one recorded emission as they stand `record.age` later. It makes room
// for the whole count, packs the survivors together from the old end and then cuts off the unused
// slots. Particles that have died still take their first draw, so the sequence moves on for them
// as well.
void InitialModule::StartRecorded(const ParticleSystemSettings& settings, ParticleBuffer& buffer, const Matrix4x4f& emitterMatrix,
                                  const EmissionRecord& record)
{
    const float t = record.cycleTime / settings.lengthInSec;
    const uint32_t u = ParticleGradientTime(t);
    ParticleGradientTable colors[2];
    startColor.PrepareGradientTable(colors);
    const Vector3f origin = emitterMatrix.GetPosition();
    const Vector3f forward = emitterMatrix.MultiplyVector3(Vector3f(0, 0, 1));
    const size_t first = buffer.Count();
    const size_t n = size_t(std::max(record.count, 0));
    buffer.Resize(first + n);
    size_t made = first;
    for (size_t k = 0; k < n; ++k)
    {
        const ParticleStartDraw draw = DrawParticleStart(*this, colors, random.NextRandom(), t, u);
        const float lifetime = std::max(draw.lifetime, 0.0f);
        // The continuous particles come first in a record and were born spaced by `gap`; the rest,
        // from bursts, share one birth moment and get no offset.
        const float spread = k < record.continuous ? 1.0f : 0.0f;
        // With lifetime 5, age 2, remainder 0.5 and gap 0.1, continuous particle 3 has 5 - 2 - 3.5
        // * 0.1 = 2.65 seconds left, while a burst particle of the same lifetime has 3.
        const float remaining = lifetime - record.age - (float(k) + record.remainder) * record.gap * spread;
        // Died before the replay: not made, and no second draw.
        if (remaining < 0.0f)
            continue;
        // The start lifetime is never zero: the modules divide the age by it.
        WriteParticleStart(buffer, made++, draw, origin, forward, remaining, std::max(lifetime, 1e-5f), random.NextRandom());
    }
    // Drops the slots reserved for particles that were skipped; they were never written.
    buffer.Resize(made);
}

// Gravity scaled by the modifier and expressed in the space the particles are simulated in. When
// they move with the transform that space is local, so the world vector is turned by worldToLocal.
Vector3f InitialModule::GetGravity(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state) const
{
    Vector3f gravity(0.0f, -9.81f, 0.0f);
    if (IPhysics* physics = GetPhysicsInterface())
        gravity = physics->GetGravity();
    else if (gravityModifier != 0.0f)
        ReportMessageOnce("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value for "
                          "gravity. Disable stripping in Player Settings to fix this.",
                          512, 0);
    gravity = gravity * gravityModifier;
    if (settings.moveWithTransform)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

void InitialModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                           size_t end, float step) const
{
    const Vector3f g = GetGravity(settings, state) * step;
    // Compares the squared length, so a velocity change below roughly 0.0001 per step is skipped.
    const bool pull = SqrMagnitude(g) > 9.999999e-9f;
    for (size_t i = first; i < end; ++i)
    {
        if (pull)
            buffer.velocity[i] = buffer.velocity[i] + g;
        // Cleared even when gravity is skipped, so that nothing added in the previous step carries
        // into this one. The rotational speed below is reset for the same reason.
        buffer.animatedVelocity[i] = Vector3f::zero;
    }
    if (buffer.UsesRotationalSpeed())
        for (size_t i = first; i < end; ++i)
            buffer.rotationalSpeed[i] = 0.0f;
}

// ShapeModule

ShapeModule::ShapeModule() : ParticleSystemModule(true)
{
    // A fixed seed, so a module that was never reseeded still draws a defined sequence.
    random.Seed(0);
}

void ShapeModule::ResetSeed(const ParticleSystemSettings& settings)
{
    random.Seed(SeedOf(settings));
}

// Keeps the type inside the values the switches below handle, and the sizes non-negative. The
// radius stays at 0.01 or more.
void ShapeModule::CheckConsistency()
{
    type = std::clamp(type, 0, int32_t(kSingleSidedEdge));
    placementMode = std::clamp(placementMode, 0, 2);
    angle = std::clamp(angle, 0.0f, 90.0f);
    radius = std::max(radius, 0.01f);
    length = std::max(length, 0.0f);
    boxX = std::max(boxX, 0.0f);
    boxY = std::max(boxY, 0.0f);
    boxZ = std::max(boxZ, 0.0f);
    arc = std::clamp(arc, 0.0f, 360.0f);
}

// Builds a box around the start positions and around those positions carried `b` times along the
// shape's range of directions, then widens it by `a` times that range. For an edge with `b` = 3
// and a y scale of 1, the upper y is 0.1 + 3 * 1 = 3.1. The direction ranges must cover what
// `Draw` can return, so change the two together.
void ShapeModule::GetBounds(const Vector3f& scale, float a, float b, Vector3f& lo, Vector3f& hi) const
{
    const float alpha = angle * kParticleTwoPi / 360.0f;
    const float sinAlpha = std::sin(alpha);
    Vector3f shapeLo, shapeHi;
    // The widest range a unit direction can have; spheres, circles and meshes keep it.
    Vector3f dirLo(-1, -1, -1), dirHi(1, 1, 1);
    switch (type)
    {
    case kSphere:
    case kSphereShell:
        shapeLo = Vector3f(-radius, -radius, -radius);
        shapeHi = Vector3f(radius, radius, radius);
        break;
    case kHemisphere:
    case kHemisphereShell:
        shapeLo = Vector3f(-radius, -radius, 0.0f);
        shapeHi = Vector3f(radius, radius, radius);
        dirLo = Vector3f(-1, -1, 0);
        break;
    case kCone:
    case kConeShell:
        shapeLo = Vector3f(-radius, -radius, 0.0f);
        shapeHi = Vector3f(radius, radius, 0.0f);
        dirLo = Vector3f(-sinAlpha, -sinAlpha, 0.0f);
        dirHi = Vector3f(sinAlpha, sinAlpha, 1.0f);
        break;
    case kConeVolume:
    case kConeVolumeShell:
    {
        // The widest point is at the top of the wall: radius 1, length 5 and angle 30 give 1 + 5 *
        // 0.5 = 3.5.
        const float side = radius + length * sinAlpha;
        shapeLo = Vector3f(-side, -side, 0.0f);
        // Up to the whole length: a particle near the axis goes along it.
        shapeHi = Vector3f(side, side, length);
        dirLo = Vector3f(-sinAlpha, -sinAlpha, 0.0f);
        dirHi = Vector3f(sinAlpha, sinAlpha, 1.0f);
        break;
    }
    case kBox:
        shapeLo = Vector3f(-boxX, -boxY, -boxZ) * 0.5f;
        shapeHi = Vector3f(boxX, boxY, boxZ) * 0.5f;
        dirLo = Vector3f(0, 0, 0);
        dirHi = Vector3f(0, 0, 1);
        break;
    case kMesh:
        shapeLo = meshMin;
        shapeHi = meshMax;
        break;
    case kCircle:
    case kCircleEdge:
        shapeLo = Vector3f(-radius, -radius, -0.1f);
        shapeHi = Vector3f(radius, radius, 0.1f);
        break;
    default:
        shapeLo = Vector3f(-radius, -0.1f, -0.1f);
        shapeHi = Vector3f(radius, 0.1f, 0.1f);
        dirLo = Vector3f(0, 0, 0);
        dirHi = Vector3f(0, 1, 0);
        break;
    }
    shapeLo = Scale(shapeLo, scale);
    shapeHi = Scale(shapeHi, scale);
    // A random direction can point anywhere, so the sign of the distances no longer matters. The
    // flat cones are left out because `Draw` keeps their random directions within the cone's
    // angle.
    if (randomDirection && type != kCone && type != kConeShell)
    {
        dirLo = Vector3f(-1, -1, -1);
        dirHi = Vector3f(1, 1, 1);
        a = std::fabs(a);
        b = std::fabs(b);
    }
    for (int k = 0; k < 3; ++k)
    {
        lo[k] = std::min(std::min(a * dirLo[k], a * dirHi[k]), std::min(shapeLo[k], shapeLo[k] + b * dirLo[k]));
        hi[k] = std::max(std::max(a * dirLo[k], a * dirHi[k]), std::max(shapeHi[k], shapeHi[k] + b * dirHi[k]));
    }
}

// Gives a position and a direction in the shape's own space. The direction is not normalised here,
// as the caller does that. The number of draws depends on the type and, for the flat cones, on
// randomDirection.
void ShapeModule::Draw(Vector3f& p, Vector3f& d)
{
    const float alpha = angle * kParticleTwoPi / 360.0f;
    switch (type)
    {
    case kSphere:
    case kSphereShell:
    case kHemisphere:
    case kHemisphereShell:
    {
        // An even height and an even angle together spread points evenly over a sphere's surface.
        const float z = 1.0f - 2.0f * random.Random01();
        const float phi = kParticleTwoPi * (1.0f - random.Random01());
        // The cube root evens out the density through the volume: a draw of 0.125 lands at half
        // the radius, within which lies one eighth of the volume. Shells stay at the full radius.
        const float c = (type == kSphere || type == kHemisphere) ? std::cbrt(random.Random01()) : 1.0f;
        const float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
        p = Vector3f(s * std::cos(phi) * c, s * std::sin(phi) * c, z * c) * radius;
        if (type == kHemisphere || type == kHemisphereShell)
            p.z = std::fabs(p.z);
        d = p;
        break;
    }
    case kCone:
    case kConeShell:
    {
        const float phi = kParticleTwoPi * (1.0f - random.Random01());
        // The square root spreads points evenly over the base disc: a draw of 0.75 leaves 0.25 and
        // lands at half the radius.
        const float rho = type == kCone ? std::sqrt(1.0f - random.Random01()) : 1.0f;
        float qx = rho * std::cos(phi), qy = rho * std::sin(phi);
        p = Vector3f(radius * qx, radius * qy, 0.0f);
        // A second disc point sets the direction alone, so the particle starts at the first point
        // but still leaves within the cone's angle.
        if (randomDirection)
        {
            const float phi2 = kParticleTwoPi * (1.0f - random.Random01());
            const float rho2 = std::sqrt(1.0f - random.Random01());
            qx = rho2 * std::cos(phi2);
            qy = rho2 * std::sin(phi2);
        }
        // The tilt grows with the distance from the axis: the centre goes straight along z, and at
        // 30 degrees a rim point on x leaves along (0.5, 0, 0.866).
        d = Vector3f(std::sin(alpha) * qx, std::sin(alpha) * qy, std::cos(alpha));
        break;
    }
    case kBox:
    {
        const float bx = random.Range(-boxX * 0.5f, boxX * 0.5f);
        const float by = random.Range(-boxY * 0.5f, boxY * 0.5f);
        const float bz = random.Range(-boxZ * 0.5f, boxZ * 0.5f);
        p = Vector3f(bx, by, bz);
        d = Vector3f(0, 0, 1);
        break;
    }
    case kCircle:
    case kCircleEdge:
    {
        const float theta = (arc * kParticleTwoPi / 360.0f) * (1.0f - random.Random01());
        // Linear in the draw, unlike the cone's base, so rings of equal width get equally many
        // points and the middle is denser.
        const float rho = type == kCircle ? radius * (1.0f - random.Random01()) : radius;
        p = Vector3f(rho * std::cos(theta), rho * std::sin(theta), 0.0f);
        d = p;
        break;
    }
    case kSingleSidedEdge:
        p = Vector3f(random.Range(-radius, radius), 0.0f, 0.0f);
        d = Vector3f(0, 1, 0);
        break;
    case kConeVolume:
    case kConeVolumeShell:
    {
        // The cone's base point and direction, then along the wall by a share of `length`.
        const float phi = kParticleTwoPi * (1.0f - random.Random01());
        const float rho = type == kConeVolume ? std::sqrt(1.0f - random.Random01()) : 1.0f;
        const float qx = rho * std::cos(phi), qy = rho * std::sin(phi);
        p = Vector3f(radius * qx, radius * qy, 0.0f);
        d = Vector3f(std::sin(alpha) * qx, std::sin(alpha) * qy, std::cos(alpha));
        const float along = length * random.Random01();
        // Inside the base the direction is shorter than one, so it is divided by its length to
        // make `along` a true distance. The check covers the axis of a 90 degree cone, where that
        // length is practically zero.
        const float dLength = Magnitude(d);
        if (dLength > 0.00001f)
            p = p + d * (along / dLength);
        break;
    }
    // A zero direction leaves the particle without velocity. Mesh shapes do not come through here;
    // `DrawOnMesh` serves them.
    default:
        p = Vector3f::zero;
        d = Vector3f::zero;
        break;
    }
}

// Copies what the draws need from the mesh: vertices, the triangles of the first submesh and their
// areas. Everything is emptied first, so each early return leaves caches that
// `ApplyToNewParticles` recognises as unusable.
void ShapeModule::RebuildMeshCaches()
{
    vertices.clear();
    triangles.clear();
    totalArea = 0.0f;
    meshMin = meshMax = Vector3f::zero;
    mesh = m_Mesh;
    if (mesh == nullptr)
        return;
    meshMin = mesh->GetBounds().GetMin();
    meshMax = mesh->GetBounds().GetMax();
    const uint32_t vertexCount = mesh->GetVertexCount();
    const StrideIterator positions = mesh->GetChannelIterator(kVertexChannelPosition, kChannelFormatFloat32, 3);
    dynamic_array<uint16_t> list(kMemTempAlloc);
    if (mesh->GetSubMeshCount() > 0 && positions.pointer != nullptr && vertexCount > 0)
    {
        const SubMesh& sub = mesh->GetSubMesh(0);
        const uint16_t* indices = mesh->GetSubMeshBuffer16(0);
        // Only indices that lie inside the index buffer are read.
        const bool inside = indices != nullptr && size_t(sub.firstByte) + size_t(sub.indexCount) * 2 <= mesh->GetIndexBuffer().size();
        if (sub.topology == kMeshTopologyTriangles)
        {
            // Rounds down to whole triangles: 8 indices give 6.
            if (inside)
                list.assign(indices, indices + sub.indexCount / 3 * 3);
        }
        else if (sub.topology == kMeshTopologyTriangleStrip)
        {
            if (inside)
                AppendStripAsTriangles(indices, sub.indexCount, list);
        }
        else
        {
            // Lines, points and other topologies have no area to draw from, and the null pointer
            // makes `ApplyToNewParticles` leave the particles at their start.
            mesh = nullptr;
            return;
        }
    }
    const StrideIterator normals = mesh->GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
    const StrideIterator colors = mesh->GetChannelIterator(kVertexChannelColor, kChannelFormatUNorm8, 4);
    if (positions.pointer != nullptr)
    {
        vertices.resize_uninitialized(vertexCount);
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            // Missing normals become zero, which later gives no direction and so no velocity;
            // missing colours become white, which leaves the particle's colour unchanged.
            vertices[v].position = positions.At<Vector3f>(v);
            vertices[v].normal = normals.pointer != nullptr ? normals.At<Vector3f>(v) : Vector3f::zero;
            vertices[v].color = colors.pointer != nullptr ? colors.At<ColorRGBA32>(v) : ColorRGBA32(255, 255, 255, 255);
        }
    }
    // The list has entries only when positions exist, so the vertices indexed here have been
    // filled.
    for (size_t k = 0; k + 2 < list.size(); k += 3)
    {
        ShapeMeshTriangle triangle;
        triangle.index[0] = list[k];
        triangle.index[1] = list[k + 1];
        triangle.index[2] = list[k + 2];
        // A triangle that names a vertex the mesh lacks is left out.
        if (triangle.index[0] >= vertexCount || triangle.index[1] >= vertexCount || triangle.index[2] >= vertexCount)
            continue;
        const Vector3f& a = vertices[triangle.index[0]].position;
        triangle.area = 0.5f * Magnitude(Cross(vertices[triangle.index[1]].position - a, vertices[triangle.index[2]].position - a));
        totalArea += triangle.area;
        triangles.push_back(triangle);
    }
    // With the largest first, the walk in `DrawOnMesh` usually ends early. The stable sort keeps
    // equal areas in mesh order, so a given seed picks the same triangles again.
    std::stable_sort(triangles.begin(), triangles.end(), [](const ShapeMeshTriangle& x, const ShapeMeshTriangle& y) { return x.area > y.area; });
}

// Mode 0 picks a vertex, mode 1 a point on a triangle's edge and mode 2 a point on its face. The
// caller must have checked that there are vertices and triangles, since the modulus and the first
// pick rely on it.
void ShapeModule::DrawOnMesh(Vector3f& p, Vector3f& d, ColorRGBA32& color)
{
    if (placementMode == 0)
    {
        const ShapeMeshVertex& vertex = vertices[random.NextRandom() % uint32_t(vertices.size())];
        p = vertex.position;
        d = vertex.normal;
        color = vertex.color;
        return;
    }
    // Larger triangles are picked more often.
    const float target = totalArea * (1.0f - random.Random01());
    // The fallback when rounding leaves the running sum just short of the target; the total was
    // added up in a different order, before the sort. With areas 3 and 1, a target of 3.5 passes
    // the first triangle and picks the second.
    const ShapeMeshTriangle* picked = &triangles[0];
    float sum = 0.0f;
    for (const ShapeMeshTriangle& triangle : triangles)
    {
        sum += triangle.area;
        if (sum >= target)
        {
            picked = &triangle;
            break;
        }
    }
    float u = random.Random01(), v = random.Random01();
    // Folds the half of the unit square outside the triangle back into it, keeping the spread
    // even: 0.8 and 0.6 become 0.2 and 0.4, which leaves 0.4 for `w`.
    if (u + v > 1.0f)
    {
        u = 1.0f - u;
        v = 1.0f - v;
    }
    float w = 1.0f - u - v;
    // The dropped weight is split between the two that remain, so they still add up to 1: weights
    // 0.2, 0.4, 0.4 without `v` become 0.4, 0, 0.6.
    if (placementMode == 1)
    {
        // Onto the edge from the first or the second vertex to the third.
        if (random.NextRandom() & 1u)
        {
            u += v * 0.5f;
            w += v * 0.5f;
            v = 0.0f;
        }
        else
        {
            v += u * 0.5f;
            w += u * 0.5f;
            u = 0.0f;
        }
    }
    const ShapeMeshVertex& A = vertices[picked->index[0]];
    const ShapeMeshVertex& B = vertices[picked->index[1]];
    const ShapeMeshVertex& C = vertices[picked->index[2]];
    p = A.position * u + B.position * v + C.position * w;
    d = A.normal * u + B.normal * v + C.normal * w;
    auto channel = [&](int k)
    {
        const float value = (float(A.color[k]) * u + float(B.color[k]) * v + float(C.color[k]) * w) / 255.0f;
        return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    color = ColorRGBA32(channel(0), channel(1), channel(2), channel(3));
}

// Expects position and velocity as the initial module wrote them. The offset is added to the
// position, and the velocity keeps its speed but takes the shape's direction.
void ShapeModule::ApplyToNewParticles(const Matrix4x4f& emitterMatrix, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer,
                                      size_t first)
{
    // Without a usable mesh the particles keep their start.
    const bool onMesh = type == kMesh;
    if (onMesh && (mesh == nullptr || vertices.empty() || triangles.empty()))
        return;
    for (size_t i = first; i < buffer.Count(); ++i)
    {
        Vector3f p, d;
        if (onMesh)
        {
            ColorRGBA32 chosen;
            DrawOnMesh(p, d, chosen);
            // Tints the start colour by the mesh colour. Adding 1 before the shift makes 255
            // neutral, since c * 256 >> 8 is c, while 0 still gives 0; 200 tinted by 128 gives 200
            // * 129 >> 8 = 100.
            ColorRGBA32& c = buffer.color[i];
            for (int k = 0; k < 4; ++k)
                c[k] = uint8_t((uint32_t(c[k]) * (uint32_t(chosen[k]) + 1u)) >> 8);
        }
        else
            Draw(p, d);
        if (randomDirection && type != kCone && type != kConeShell)
        {
            const float z = random.Range(-1.0f, 1.0f);
            const float phi = random.Range(0.0f, kParticleTwoPi);
            const float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
            d = Vector3f(s * std::cos(phi), s * std::sin(phi), z);
        }
        const float dLength = Magnitude(d);
        // A direction too short to normalise becomes zero, so the particle stays still instead of
        // getting a huge or undefined velocity.
        d = dLength > 0.00001f ? d / dLength : Vector3f::zero;
        // The emitter's scale stretches the offset alone; the direction was settled before and is
        // unaffected.
        p = Vector3f(p.x * state.emitterScale.x, p.y * state.emitterScale.y, p.z * state.emitterScale.z);
        buffer.position[i] = buffer.position[i] + emitterMatrix.MultiplyVector3(p);
        buffer.velocity[i] = emitterMatrix.MultiplyVector3(d) * Magnitude(buffer.velocity[i]);
        if (buffer.UsesAxisOfRotation())
        {
            // Turned about the axis across its direction, else across its offset.
            Vector3f axis = Cross(Vector3f(0.0f, 0.0f, 1.0f), d);
            // The squared length is the squared sine of the angle to z, so 0.01 rejects directions
            // within about 6 degrees of that axis, where the cross product is too short to trust.
            // The final y axis ensures the division below never meets a zero length.
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Cross(Vector3f(0.0f, 0.0f, 1.0f), p);
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Vector3f(0.0f, 1.0f, 0.0f);
            buffer.axisOfRotation[i] = axis / Magnitude(axis);
        }
    }
}

// EmissionModule

EmissionModule::EmissionModule() : ParticleSystemModule(true)
{
    rate.scalar = 1.0f;
    rate.BuildPolynomials();
}

void EmissionModule::CheckConsistency()
{
    rate.scalar = std::max(rate.scalar, 0.0f);
    rate.BuildPolynomials();
    for (int i = 0; i < std::min<int>(m_BurstCount, kMaxBursts); ++i)
        burstTime[i] = std::max(burstTime[i], 0.0f);
}

namespace
{
// Far above any maximum particle count, well inside a 32-bit count.
constexpr float kMaxEmissionPerStep = 1.0e9f;
} // namespace

// Counts the particles for the step from cycle time `p` to `t`. The continuous ones come first in
// the total and burst particles are added after them, the order `StartRecorded` relies on to tell
// them apart.
EmissionModule::Counts EmissionModule::ComputeEmissionCount(EmissionState& state, const Vector3f& emitterVelocity, float p, float t, float dt,
                                                            float duration) const
{
    const float t0 = std::max(p, 0.0f), t1 = std::max(t, 0.0f);
    // When `t` is below `p` the cycle has wrapped, and the two pieces are added up: with duration
    // 5, `p` = 4.9, `t` = 0.1 and a rate of 10, that is 1 + 1 = 2 particles. By distance, a speed
    // of 4 at rate 10 over 0.03 seconds gives 1.2.
    float amount;
    if (m_Type == kEmitOverDistance)
        amount = Magnitude(emitterVelocity) * std::max(rate.Evaluate(t / duration, 1.0f), 0.0f) * dt;
    else if (t1 >= t0)
        amount = (t1 - t0) * std::max(rate.Evaluate(t1 / duration, 1.0f), 0.0f);
    else
        amount = t1 * std::max(rate.Evaluate(t1 / duration, 1.0f), 0.0f) + (duration - t0) * std::max(rate.Evaluate(1.0f, 1.0f), 0.0f);
    // A NaN or runaway rate (bad stored curves, an infinite emitter speed)
    // emits nothing rather than converting a non-number to a count.
    if (!(amount >= 0.0f))
        amount = 0.0f;
    // The remainder feeds into every later step, so one bad value would otherwise spoil all counts
    // that follow.
    if (!std::isfinite(state.remainder))
        state.remainder = 0.0f;
    amount = std::min(amount, kMaxEmissionPerStep);
    // The spacing of continuous particles as a share of the step: 4 particles are 0.25 apart. Tiny
    // amounts use 1 instead of dividing by nearly zero.
    state.interval = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    const float total = amount + state.remainder;
    Counts counts;
    // Whole particles are emitted and the fraction is carried over, so low rates still emit: at
    // 0.3 a step, the fourth step reaches 1.2, emits one and keeps 0.2.
    counts.continuous = uint32_t(total);
    state.remainder = total - float(counts.continuous);
    counts.total = counts.continuous;
    if (m_Type != kEmitOverTime)
        return counts;
    // Stored counts above four are ignored beyond the four slots.
    const int bursts = std::min<int>(m_BurstCount, kMaxBursts);
    for (int i = 0; i < bursts; ++i)
    {
        const float b = burstTime[i];
        // The start is included and the end is not, so a burst on the border of two steps fires
        // once, in the later one. After a wrap both pieces are tested, and the small margin lets a
        // burst set exactly at the duration fire.
        const bool fires = t1 >= t0 ? (b >= t0 && b < t1) : ((b >= 0.0f && b < t1) || (b >= t0 && b < duration + 0.0001f));
        if (fires)
            counts.total += burstCount[i];
    }
    return counts;
}

/*
 * Turns a triangle mesh into distance links and moves cloth particles over them by position-based
 * steps. A fabric holds the links with their rest lengths, and a cloth holds the particles and
 * their previous positions; the difference of the two is the velocity, which is stored nowhere
 * else. The setters just record values, and ClothSolver::Step reads them when ClothScene::Simulate
 * reaches an awake cloth. Constraint targets and collision spheres are compared with particles
 * directly, so they are in the cloth's frame. A cloth points to its fabric without owning it, so
 * the fabric must stay alive as long as the cloth is stepped.
 */
#include "Platform/PhysicsKit/PhysicsKitCloth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <utility>

namespace PhysicsKit
{
namespace
{
// Rotates with two cross products in place of a matrix: t = 2(u x v), then v + w t + u x t. This
// holds for a unit quaternion; another length distorts the vector. For a quarter turn about z, q =
// (0, 0, 0.7071, 0.7071), and v = (1, 0, 0): t is (0, 1.4142, 0), w t is (0, 1, 0), u x t is (-1,
// 0, 0), and the sum is (0, 1, 0).
Vector3f ClothRotate(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = 2.0f * Cross(u, v);
    return v + q.w * t + Cross(u, t);
}

// The conjugate is the inverse rotation as long as the quaternion has unit length.
Quaternionf ClothConjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}

// Where a local point of the old frame lands in the new frame's space.
Vector3f ClothReframe(const Pose& from, const Pose& to, const Vector3f& local)
{
    Vector3f world = from.p + ClothRotate(from.q, local);
    return ClothRotate(ClothConjugate(to.q), world - to.p);
}
} // namespace

// Builds the links in two stages: edges and bends from the triangles, then tethers by a
// shortest-path search over those edges. Rest lengths are measured from the positions passed in,
// so these must show the cloth unstretched. The caller owns the result and ends it with Release.
ClothFabric* ClothFabric::Create(const ClothParticle* particles, uint32_t particleCount, const uint16_t* triangles, uint32_t triangleCount,
                                 const Vector3f& gravityDirection, bool tethers)
{
    (void)gravityDirection;
    if (triangleCount == 0 || particles == nullptr || triangles == nullptr)
        return nullptr;
    // Checked before the fabric is allocated, because the loops below index particles and
    // neighbours without looking again.
    for (uint32_t i = 0; i < triangleCount * 3; ++i)
        if (triangles[i] >= particleCount)
            return nullptr;
    ClothFabric* fabric = new ClothFabric();
    fabric->m_ParticleCount = particleCount;
    auto rest = [&](uint32_t a, uint32_t b) { return Magnitude(particles[a].position - particles[b].position); };
    // Each edge once, with the far corners of the triangles that share it.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> edges;
    for (uint32_t t = 0; t < triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
        {
            uint32_t a = triangles[t * 3 + k], b = triangles[t * 3 + (k + 1) % 3], c = triangles[t * 3 + (k + 2) % 3];
            // The ends are sorted so that two triangles walking a shared edge in opposite
            // directions, 1-2 and 2-1, meet under one key.
            edges[std::minmax(a, b)].push_back(c);
        }
    std::vector<std::vector<uint32_t>> neighbours(particleCount);
    // The map is walked in key order, so the link order follows from the mesh alone. The order
    // matters: the solver corrects links one after another, each seeing the results of the ones
    // before.
    for (const auto& [edge, corners] : edges)
    {
        fabric->m_Stretch.push_back(Link{edge.first, edge.second, rest(edge.first, edge.second)});
        neighbours[edge.first].push_back(edge.second);
        neighbours[edge.second].push_back(edge.first);
        // Triangles (0, 1, 2) and (2, 1, 3) share edge 1-2, whose corners are 0 and 3, giving one
        // bend link 0-3. A border edge has one corner and gives none; an edge with three triangles
        // gives up to two. Equal corners, as from a triangle listed twice, would link a particle
        // to itself.
        for (size_t i = 0; i + 1 < corners.size(); ++i)
            if (corners[i] != corners[i + 1])
                fabric->m_Bend.push_back(Link{corners[i], corners[i + 1], rest(corners[i], corners[i + 1])});
    }
    if (tethers)
    {
        // Every free particle is tethered to its nearest fixed one along the
        // mesh, at the length of that path.
        std::vector<float> distance(particleCount, 3.4028235e38f);
        // UINT32_MAX marks a particle that no fixed one has reached yet.
        std::vector<uint32_t> anchor(particleCount, UINT32_MAX);
        typedef std::pair<float, uint32_t> Entry;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        for (uint32_t i = 0; i < particleCount; ++i)
            if (particles[i].invWeight == 0.0f)
            {
                distance[i] = 0.0f;
                anchor[i] = i;
                open.push(Entry(0.0f, i));
            }
        // Dijkstra's search started from all fixed particles at once, so the first path to settle
        // a particle comes from its nearest anchor.
        while (!open.empty())
        {
            auto [d, i] = open.top();
            open.pop();
            // A particle is pushed again whenever its path shortens, and the older, longer entries
            // stay in the queue. They are dropped here.
            if (d > distance[i])
                continue;
            for (uint32_t j : neighbours[i])
            {
                float next = d + rest(i, j);
                // The strict comparison keeps a fixed particle, at distance 0, as its own anchor
                // even across edges of no length.
                if (next < distance[j])
                {
                    distance[j] = next;
                    anchor[j] = anchor[i];
                    open.push(Entry(next, j));
                }
            }
        }
        // Fixed particles are their own anchors and need no tether. Pieces of the mesh without a
        // fixed particle were never reached and get none either.
        for (uint32_t i = 0; i < particleCount; ++i)
            if (anchor[i] != UINT32_MAX && anchor[i] != i)
                fabric->m_Tethers.push_back(Link{anchor[i], i, distance[i]});
    }
    return fabric;
}

// The particles are copied, and the array must hold at least as many as the fabric counts.
// Previous positions start equal to the current ones, so the cloth begins at rest.
Cloth::Cloth(ClothFabric& fabric, const Pose& pose, const ClothParticle* particles)
    : m_Fabric(&fabric), m_Pose(pose), m_TargetPose(pose), m_Particles(particles, particles + fabric.GetParticleCount())
{
    m_Previous.resize(m_Particles.size());
    for (size_t i = 0; i < m_Particles.size(); ++i)
        m_Previous[i] = m_Particles[i].position;
}

// Copies as many entries as both sides have; a shorter list leaves the remaining particles as they
// were. Passing different previous positions sets a velocity: the next step reads the difference
// as the motion of one iteration.
void Cloth::SetParticles(const std::vector<ClothParticle>& current, const std::vector<ClothParticle>& previous)
{
    size_t count = std::min(current.size(), m_Particles.size());
    for (size_t i = 0; i < count; ++i)
        m_Particles[i] = current[i];
    for (size_t i = 0; i < std::min(previous.size(), m_Previous.size()); ++i)
        m_Previous[i] = previous[i].position;
}

// Both poses are set, so the next step sees no frame motion and the particles keep their local
// positions.
void Cloth::SetGlobalPose(const Pose& pose)
{
    m_Pose = m_TargetPose = pose;
}

void Cloth::SetTargetPose(const Pose& pose)
{
    m_TargetPose = pose;
}

void Cloth::ClearInterpolation()
{
    for (size_t i = 0; i < m_Particles.size(); ++i)
        m_Previous[i] = m_Particles[i].position;
}

// Null removes the constraints; otherwise the array must hold one entry per particle, matched by
// index.
void Cloth::SetMotionConstraints(const ClothParticleMotionConstraint* constraints)
{
    if (constraints == nullptr)
        m_Motion.clear();
    else
        m_Motion.assign(constraints, constraints + m_Particles.size());
}

void Cloth::SetSeparationConstraints(const ClothParticleSeparationConstraint* constraints)
{
    if (constraints == nullptr)
        m_Separation.clear();
    else
        m_Separation.assign(constraints, constraints + m_Particles.size());
}

// Capsules refer to these spheres by index and are kept when the list is replaced. One whose index
// falls beyond the new list is skipped during collision.
void Cloth::SetCollisionSpheres(const ClothCollisionSphere* spheres, uint32_t count)
{
    m_Spheres.assign(spheres, spheres + count);
}

void Cloth::AddCollisionCapsule(uint32_t first, uint32_t second)
{
    m_Capsules.push_back(first);
    m_Capsules.push_back(second);
}

void Cloth::SetTetherConfig(float stiffness, float stretchLimit)
{
    m_TetherStiffness = stiffness;
    m_TetherLimit = stretchLimit;
}

// A null array empties its list whatever the count says, which also keeps pointer arithmetic off
// null.
void Cloth::SetVirtualParticles(uint32_t count, const uint32_t* indices, uint32_t weightCount, const Vector3f* weights)
{
    m_VirtualParticles.assign(indices, indices + (indices != nullptr ? count * 4 : 0));
    m_VirtualWeights.assign(weights, weights + (weights != nullptr ? weightCount : 0));
}

// The slow time is cleared too; otherwise one slow step could send the cloth straight back to
// sleep.
void Cloth::WakeUp()
{
    m_Sleeping = false;
    m_SlowTime = 0.0f;
}

// Transforms each particle to world space before taking the extremes, so the box is tight around
// the turned cloth. Without particles it shrinks to the point of the pose.
void Cloth::GetWorldBounds(Vector3f& minimum, Vector3f& maximum, float inflation) const
{
    if (m_Particles.empty())
    {
        minimum = maximum = m_Pose.p;
        return;
    }
    minimum = Vector3f(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
    maximum = -minimum;
    for (const ClothParticle& particle : m_Particles)
    {
        Vector3f p = m_Pose.p + ClothRotate(m_Pose.q, particle.position);
        minimum = Vector3f(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
        maximum = Vector3f(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
    }
    // A side from 0 to 4 with inflation 1.5 has centre 2 and half size 3, and becomes -1 to 5.
    Vector3f centre = (minimum + maximum) * 0.5f, half = (maximum - minimum) * (0.5f * inflation);
    minimum = centre - half;
    maximum = centre + half;
}

// Position-based steps: Verlet integration, then the constraints projected
// once per iteration, as many iterations as the solver frequency gives.
struct ClothSolver
{
    static void Step(Cloth& cloth, const Vector3f& gravity, float dt);
    static void Link(Cloth& cloth, const ClothFabric::Link& link, float stiffness, bool stretchOnly, float limit);
    static void Collide(Cloth& cloth, Vector3f& position, const Vector3f& previous);
};

// Moves both ends along the link in proportion to their inverse weights, so a fixed end stays put
// and the other takes the whole correction. With rest 1, length 1.5, stiffness 1 and both weights
// 1, each end moves 0.25. With stretchOnly a link acts as a rope: it pulls when too long and never
// pushes.
void ClothSolver::Link(Cloth& cloth, const ClothFabric::Link& link, float stiffness, bool stretchOnly, float limit)
{
    ClothParticle& a = cloth.m_Particles[link.a];
    ClothParticle& b = cloth.m_Particles[link.b];
    float w = a.invWeight + b.invWeight;
    if (w <= 0.0f)
        return;
    Vector3f delta = b.position - a.position;
    float length = Magnitude(delta);
    // Coinciding ends give no direction to push along, and the division below would fail.
    if (length < 1e-9f)
        return;
    float rest = link.rest * limit;
    if (stretchOnly && length <= rest)
        return;
    Vector3f correction = delta * (stiffness * (length - rest) / (length * w));
    a.position = a.position + correction * a.invWeight;
    b.position = b.position - correction * b.invWeight;
}

// Pushes one particle out of the spheres, then out of the capsules, each correction starting from
// the last. The previous position is where the iteration began and serves to measure the sliding.
void ClothSolver::Collide(Cloth& cloth, Vector3f& position, const Vector3f& previous)
{
    auto pushOut = [&](const Vector3f& centre, float radius)
    {
        Vector3f delta = position - centre;
        float distance = Magnitude(delta);
        if (distance >= radius)
            return;
        // A particle at the very centre has no outward direction, so it leaves along y.
        Vector3f normal = distance > 1e-9f ? delta / distance : Vector3f(0.0f, 1.0f, 0.0f);
        position = centre + normal * radius;
        // Friction takes away part of the sliding along the surface.
        Vector3f motion = position - previous;
        // The tangent is perpendicular to the normal, so taking part of it away cannot bring the
        // particle back inside this sphere. Friction 0 leaves the sliding whole and 1 removes it.
        Vector3f tangent = motion - normal * Dot(motion, normal);
        position = position - tangent * cloth.m_Friction;
    };
    for (const ClothCollisionSphere& sphere : cloth.m_Spheres)
        pushOut(sphere.position, sphere.radius);
    for (size_t c = 0; c + 1 < cloth.m_Capsules.size(); c += 2)
    {
        if (cloth.m_Capsules[c] >= cloth.m_Spheres.size() || cloth.m_Capsules[c + 1] >= cloth.m_Spheres.size())
            continue;
        const ClothCollisionSphere& s0 = cloth.m_Spheres[cloth.m_Capsules[c]];
        const ClothCollisionSphere& s1 = cloth.m_Spheres[cloth.m_Capsules[c + 1]];
        Vector3f axis = s1.position - s0.position;
        float length2 = Dot(axis, axis);
        // The nearest point of the axis, held between the two ends. The radius is blended by the
        // same t: radii 1 and 3 give 2 halfway. Centres that coincide fall back to the first
        // sphere.
        float t = length2 > 1e-12f ? std::clamp(Dot(position - s0.position, axis) / length2, 0.0f, 1.0f) : 0.0f;
        pushOut(s0.position + axis * t, s0.radius + (s1.radius - s0.radius) * t);
    }
}

void ClothSolver::Step(Cloth& cloth, const Vector3f& gravity, float dt)
{
    const size_t count = cloth.m_Particles.size();
    // The frame moves to its target: the particles keep their world places,
    // but for the share of the frame's motion that inertia leaves them.
    const Pose from = cloth.m_Pose, to = cloth.m_TargetPose;
    const float inertia = std::clamp(cloth.m_InertiaScale, 0.0f, 1.0f);
    for (size_t i = 0; i < count; ++i)
    {
        Vector3f& p = cloth.m_Particles[i].position;
        Vector3f reframed = ClothReframe(from, to, p);
        // The previous position is carried over in the same way, so a frame motion alone adds no
        // velocity. If the frame moves 2 along x with inertia 0.5, both positions shift by -1
        // locally, and the particle moves 1 in the world.
        Vector3f reframedPrevious = ClothReframe(from, to, cloth.m_Previous[i]);
        p = p + (reframed - p) * inertia;
        cloth.m_Previous[i] = cloth.m_Previous[i] + (reframedPrevious - cloth.m_Previous[i]) * inertia;
    }
    // Must precede the gravity below, which is turned into the frame by the new pose.
    cloth.m_Pose = to;

    // At frequency 60, a dt of 1/30 gives two iterations. A very short dt rounds to 0 and is
    // raised to 1, so h never divides by zero.
    const int iterations = std::max(1, int(std::lround(cloth.m_SolverFrequency * dt)));
    const float h = dt / float(iterations);
    Vector3f acceleration = cloth.m_ExternalAcceleration;
    if (cloth.m_Gravity)
        acceleration = acceleration + ClothRotate(ClothConjugate(cloth.m_Pose.q), gravity);
    const Vector3f keep(1.0f - std::clamp(cloth.m_Damping.x, 0.0f, 1.0f), 1.0f - std::clamp(cloth.m_Damping.y, 0.0f, 1.0f),
                        1.0f - std::clamp(cloth.m_Damping.z, 0.0f, 1.0f));
    // Slots 1 and 3 are the Vertical and Bending phases, as SetStretchConfig stores them.
    const float stretch = std::clamp(cloth.m_Stretch[1].stiffness, 0.0f, 1.0f);
    const float bend = std::clamp(cloth.m_Stretch[3].stiffness, 0.0f, 1.0f);
    std::vector<Vector3f> start(count);
    float fastest = 0.0f;
    for (int iteration = 0; iteration < iterations; ++iteration)
    {
        for (size_t i = 0; i < count; ++i)
        {
            ClothParticle& particle = cloth.m_Particles[i];
            start[i] = particle.position;
            if (particle.invWeight == 0.0f)
            {
                // Keeps a fixed particle free of velocity, so it does not jump if it is given
                // weight later.
                cloth.m_Previous[i] = particle.position;
                continue;
            }
            Vector3f velocity = particle.position - cloth.m_Previous[i];
            velocity = Vector3f(velocity.x * keep.x, velocity.y * keep.y, velocity.z * keep.z);
            cloth.m_Previous[i] = particle.position;
            // The velocity is already a distance per iteration, so it is added unscaled, while the
            // acceleration takes h squared. Corrections made below change the position but not the
            // previous one, and so carry into the next velocity.
            particle.position = particle.position + velocity + acceleration * (h * h);
        }
        for (const ClothFabric::Link& link : cloth.m_Fabric->m_Stretch)
            Link(cloth, link, stretch, false, 1.0f);
        for (const ClothFabric::Link& link : cloth.m_Fabric->m_Bend)
            Link(cloth, link, bend, false, 1.0f);
        if (cloth.m_TetherStiffness > 0.0f)
            for (const ClothFabric::Link& link : cloth.m_Fabric->m_Tethers)
                Link(cloth, link, cloth.m_TetherStiffness, true, cloth.m_TetherLimit);
        for (size_t i = 0; i < count; ++i)
        {
            ClothParticle& particle = cloth.m_Particles[i];
            if (particle.invWeight == 0.0f)
                continue;
            // Per-particle constraints follow the links and collision comes last, so where they
            // conflict the later one wins. A radius of 0 pins the particle to its target.
            if (i < cloth.m_Motion.size())
            {
                const ClothParticleMotionConstraint& motion = cloth.m_Motion[i];
                Vector3f away = particle.position - motion.position;
                float distance = Magnitude(away);
                float radius = std::max(motion.radius, 0.0f);
                if (distance > radius)
                    particle.position = motion.position + (distance > 1e-9f ? away * (radius / distance) : Vector3f());
            }
            if (i < cloth.m_Separation.size())
            {
                const ClothParticleSeparationConstraint& separation = cloth.m_Separation[i];
                Vector3f away = particle.position - separation.position;
                float distance = Magnitude(away);
                if (distance < separation.radius && distance > 1e-9f)
                    particle.position = separation.position + away * (separation.radius / distance);
            }
            Collide(cloth, particle.position, start[i]);
            // Speed is measured after all corrections, so a particle pulled by gravity but held in
            // place counts as still.
            fastest = std::max(fastest, Magnitude(particle.position - start[i]) / h);
        }
    }
    // A cloth that stays slow for a while sleeps.
    if (cloth.m_SleepVelocity > 0.0f && fastest < cloth.m_SleepVelocity)
    {
        // The time must build up without a break, as one fast step resets it. With a dt of 0.25
        // the second slow step reaches 0.5 and puts the cloth to sleep.
        cloth.m_SlowTime += dt;
        if (cloth.m_SlowTime > 0.4f)
            cloth.m_Sleeping = true;
    }
    else
        cloth.m_SlowTime = 0.0f;
}

ClothScene::~ClothScene()
{
    for (Cloth* cloth : m_Cloths)
        delete cloth;
}

Cloth* ClothScene::CreateCloth(const Pose& pose, ClothFabric& fabric, const ClothParticle* particles)
{
    Cloth* cloth = new Cloth(fabric, pose, particles);
    cloth->m_Scene = this;
    m_Cloths.push_back(cloth);
    return cloth;
}

// A null pointer or a cloth of another scene is not found and is left alone.
void ClothScene::ReleaseCloth(Cloth* cloth)
{
    auto it = std::find(m_Cloths.begin(), m_Cloths.end(), cloth);
    if (it == m_Cloths.end())
        return;
    m_Cloths.erase(it);
    delete cloth;
}

void ClothScene::Simulate(float dt)
{
    // Written as a negated test so that a NaN step is refused as well as zero and negative ones.
    if (!(dt > 0.0f))
        return;
    for (Cloth* cloth : m_Cloths)
        if (!cloth->m_Sleeping)
            ClothSolver::Step(*cloth, m_Gravity, dt);
}
} // namespace PhysicsKit

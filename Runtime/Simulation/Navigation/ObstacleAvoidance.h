#pragma once

#include <cfloat>
#include <cstdint>

#include "Core/Math/Vector3.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELKO_AVOIDANCE_WIDE 1
#endif

struct AvoidanceParams
{
    float velocityBias = 0.7f;
    float weightDesiredVelocity = 0.2f;
    float weightCurrentVelocity = 0.1f;
    float weightTimeOfImpact = 2.0f;
    uint8_t adaptiveDivisions = 7;
    uint8_t adaptiveRings = 3;
    uint8_t adaptiveDepth = 3;
};

// Picks a velocity by sampling candidates around the desired one against
// circles (agents), walls and obstacle edges. Fixed room; no allocation.
class ObstacleAvoidanceQuery
{
public:
    static constexpr int kMaxItems = 104;

    // Each item keeps what does not change between candidates: the offset
    // from the agent (and for circles its squared distance less the radius
    // squared, for walls the ray's numerator). Circles are kept a field an
    // array, so four of them are tested at once.
    struct Circles
    {
        alignas(16) float ox[kMaxItems];
        alignas(16) float oz[kMaxItems];
        alignas(16) float c[kMaxItems];
        alignas(16) float vx[kMaxItems];
        alignas(16) float vz[kMaxItems];
        alignas(16) float weight[kMaxItems];
    };
    struct Wall
    {
        float px, pz, qx, qz, weight;
        bool touching;
        float sx, sz, ox, oz, along;
    };
    struct Edge
    {
        float px, pz, qx, qz, vx, vz, mx, mz, dx, dz, halfLength, radius, weight;
    };

    void Reset(const Vector3f& position, float radius, float height);
    void AddCircle(const Vector3f& position, const Vector3f& velocity, float radius, float weight);
    void AddWall(const Vector3f& p, const Vector3f& q);
    void AddEdge(const Vector3f& p, const Vector3f& q, const Vector3f& velocity, float radius, float weight);
    // An obstacle's cross-section in the agent's height band.
    void AddCapsule(const Vector3f& position, const Vector3f& halfExtents, const Vector3f& upAxis, const Vector3f& velocity);
    void AddBox(const Vector3f& position, const Vector3f& halfExtents, const Vector3f* axes, const Vector3f& velocity);
    Vector3f SampleVelocityAdaptive(const Vector3f& vel, const Vector3f& dvel, const AvoidanceParams& params, float maxSpeed, float T);
    // The score of one candidate (lower is better).
    float ScoreCandidate(float vx, float vz, const Vector3f& vel, const Vector3f& dvel) const;
    // The scores of `count` candidates, each to the bit as ScoreCandidate
    // gives it; eight at a time, a candidate a lane, where AVX is there. A
    // score may instead be a floor not below `best` where the candidate's
    // score cannot be below `best` either.
    void ScoreCandidates(const float* vx, const float* vz, int count, const Vector3f& vel, const Vector3f& dvel, float* scores,
                         float best = FLT_MAX) const;

    int CircleCount() const { return m_CircleCount; }
    int WallCount() const { return m_WallCount; }
    int EdgeCount() const { return m_EdgeCount; }

private:
    Vector3f m_Position;
    float m_Radius = 0.0f;
    float m_Height = 0.0f;
    // The earliest impact with a circle of a candidate velocity, from `tmin` down.
    float CircleImpactTime(float vx, float vz, const Vector3f& vel, float tmin) const;
    float EdgeImpactTime(float vx, float vz, const Vector3f& vel, float tmin) const;
    float WallImpactTime(float vx, float vz, float tmin) const;
#if defined(VELKO_AVOIDANCE_WIDE)
    __attribute__((target("avx"))) void ScoreCandidatesWide(const float* vx, const float* vz, int count, const Vector3f& vel,
                                                            const Vector3f& dvel, float* scores, float best) const;
#endif

    Circles m_Circles;
    Wall m_Walls[kMaxItems];
    Edge m_Edges[kMaxItems];
    int m_CircleCount = 0, m_WallCount = 0, m_EdgeCount = 0;
    AvoidanceParams m_Params;
    float m_T = 0.0f, m_InvT = 0.0f, m_InvMaxSpeed = 0.0f;
};

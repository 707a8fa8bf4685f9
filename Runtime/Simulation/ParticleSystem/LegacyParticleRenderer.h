#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleEmitter.h"

// How the older effects draw each particle.
enum class LegacyParticleRenderMode : int32_t
{
    Billboard = 0,
    ScreenStretch = 1,
    SortedBillboard = 2,
    Stretch = 3,
    HorizontalBillboard = 4,
    VerticalBillboard = 5,
};

// The vertex of the older effects' quads (position, normal, colour, uv).
struct LegacyParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(LegacyParticleVertex) == 36, "the quads' vertex is 36 bytes");

// What one draw's quads share: the particles' view matrix, the camera's
// velocity in their space, the on-screen size limit A·z + B and the axes of
// the flat modes.
struct LegacyParticleDrawContext
{
    Matrix4x4f view;
    Vector3f cameraVelocity = Vector3f::zero;
    float limitMul = 0.0f;
    float limitAdd = 0.0f;
    Vector3f axis1 = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f axis2 = Vector3f(0.0f, 0.0f, 1.0f);
};

// Draws the particles of the emitter on its game object as quads built on
// the CPU in view space, with an optional texture sheet played over each
// particle's life.
class ParticleRenderer : public Renderer
{
    VELKO_DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer)
    VELKO_DECLARE_OBJECT_SERIALIZE(ParticleRenderer)

public:
    ParticleRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ParticleRenderer() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    void BuildFrameTable();
    size_t GetFrameCount() const { return m_Frames.size(); }
    // Back to front by view depth, in the emitter's own array.
    static void SortBackToFront(LegacyParticleArray& particles, const Matrix4x4f& view);
    // Four vertices per particle into `out`.
    void WriteQuads(const LegacyParticleDrawContext& context, const LegacyParticleArray& particles, LegacyParticleVertex* out) const;

    int32_t m_StretchParticles = 0;
    float m_LengthScale = 2.0f;
    float m_VelocityScale = 0.0f;
    float m_MaxParticleSize = 0.25f;
    int32_t m_XTile = 1;
    int32_t m_YTile = 1;
    float m_Cycles = 1.0f;
    float m_CameraVelocityScale = 0.0f;

private:
    struct FrameRect
    {
        float u, v, width, height;
    };
    std::vector<FrameRect> m_Frames;
};

VELKO_DECLARE_CLASS_CALLBACKS(ParticleRenderer)

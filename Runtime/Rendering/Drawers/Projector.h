#pragma once

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Core/Math/Matrix4x4.h"

class Shader;
namespace Velko
{
class Material;
}

// Projects its material onto the visible renderers inside its view volume:
// while enabled it waits at its render queue and, when a camera's draw order
// reaches it, redraws each of them with its material and the matrices that
// map their vertices into its texture space, distance and depth range.
class Projector : public Behaviour, public RenderQueueCallback
{
    VELKO_DECLARE_OBJECT_CLASS(Projector, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Projector)

public:
    Projector(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Projector() override;

    void Reset() override;
    void CheckConsistency() override;
    static void InitializeClass();

    // The projection of its volume (orthographic or perspective).
    Matrix4x4f GetProjectionMatrix() const;
    // The matrices its material gets, from its transform.
    struct Matrices
    {
        Matrix4x4f projector;
        Matrix4x4f distance;
        Matrix4x4f clip;
        Matrix4x4f culling;
    };
    void ComputeMatrices(Matrices& out) const;
    // Draws the projection for the camera being drawn.
    void Render(const CullResults& results);
    void RenderQueueReached(const CullResults& results, int queue) override;
    // The queue it waits at: 2501, or its material's when that is not 2000.
    int GetRegisteredQueue() const;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value) { m_NearClipPlane = value; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value) { m_FarClipPlane = value; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value) { m_FieldOfView = value; }
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value) { m_AspectRatio = value; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value) { m_Orthographic = value; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value) { m_OrthographicSize = value; }
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(uint32_t mask) { m_IgnoreLayers.m_Bits = mask; }
    Velko::Material* GetMaterial() const;
    void SetMaterial(Velko::Material* material);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 10.0f;
    PPtr<Velko::Material> m_Material;
    BitField m_IgnoreLayers{0};
};

VELKO_DECLARE_CLASS_CALLBACKS(Projector)

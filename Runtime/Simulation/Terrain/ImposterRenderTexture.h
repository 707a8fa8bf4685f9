#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Simulation/Terrain/OwnedObject.h"

class Camera;
class GameObject;
class RenderTexture;
class TerrainTreeDatabase;

// One picture of every tree prototype in a strip of a render texture, seen
// from the current camera's pitch and yaw, for the far trees' quads. A
// texture without mip-maps serves while the view turns; one with mip-maps
// once it has been still for 16 updates.
class ImposterRenderTexture
{
public:
    static constexpr int kTextureHeight = 256;
    static constexpr int kMaximumWidth = 2048;
    static constexpr int kStillUpdates = 16;

    explicit ImposterRenderTexture(const TerrainTreeDatabase& database);
    ~ImposterRenderTexture();
    ImposterRenderTexture(const ImposterRenderTexture&) = delete;
    ImposterRenderTexture& operator=(const ImposterRenderTexture&) = delete;

    // True when the camera switched textures.
    bool UpdateImposters(const Camera& camera);
    void GetBillboardParams(float& a, float& b) const;
    const std::vector<Vector4f>& GetAreas() const { return m_Areas; }
    RenderTexture* GetTexture() const;
    bool IsReady() const { return m_Ready; }
    bool IsOnStillTexture() const { return m_OnStillTexture; }
    int GetStillUpdates() const { return m_StillUpdates; }
    int GetRenderCount() const { return m_RenderCount; }
    int GetWidth() const { return m_Width; }
    Camera* GetCamera() const;
    float GetPitch() const { return m_CachedPitch; }
    float GetYaw() const { return m_CachedYaw; }
    const Matrix4x4f& GetCameraToWorld() const { return m_CameraToWorld; }

    // The strip's width for these aspect ratios, and each one's rectangle.
    static int ComputeWidth(const std::vector<float>& aspects);
    static void ComputeAreas(const std::vector<float>& aspects, int width, std::vector<Vector4f>& areas);

private:
    void RenderImposters(const Camera& camera, float pitch, float yaw);
    void RenderPrototype(Camera& camera, size_t index);

    const TerrainTreeDatabase* m_Database;
    std::vector<Vector4f> m_Areas;
    bool m_Ready = false;
    OwnedObject<GameObject> m_CameraObject;
    OwnedObject<RenderTexture> m_MovingTexture;
    OwnedObject<RenderTexture> m_StillTexture;
    float m_CachedPitch;
    float m_CachedYaw;
    bool m_OnStillTexture = true;
    int32_t m_StillUpdates = 0;
    [[maybe_unused]] int32_t m_TextureHeight = kTextureHeight;
    [[maybe_unused]] int32_t m_MaximumWidth = kMaximumWidth;
    Matrix4x4f m_CameraToWorld;
    int m_Width = 0;
    int m_RenderCount = 0;
};

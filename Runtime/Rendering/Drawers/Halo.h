#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector3.h"

struct GlobalShaderState;
namespace Velko
{
class Material;
}

// One glowing disc the halo manager draws.
struct HaloRecord
{
    Vector3f position;
    ColorRGBA32 color{0, 0, 0, 255};
    float size = 1.0f;
    int32_t handle = 0;
    uint32_t layerMask = 1;
};

// The scene's halos from halo components (and lights), drawn for each
// camera at queue 3000 in one strip: an octagonal fan facing the camera
// with its centre pulled towards it, fading out within two radii.
class HaloManager : public LevelGameManager, public RenderQueueCallback
{
    VELKO_DECLARE_OBJECT_CLASS(HaloManager, LevelGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(HaloManager)

public:
    // 3120 halos of 21 vertices fill a 16-bit vertex range.
    static constexpr int kMaxHalos = 3120;
    static constexpr int kVerticesPerHalo = 21;

    HaloManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~HaloManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    int32_t AddHalo();
    void UpdateHalo(int32_t handle, ColorRGBA32 color, uint32_t layerMask, const Vector3f& position, float size);
    void RemoveHalo(int32_t handle);
    void RenderHalos(const CullResults& results, GlobalShaderState& keywords);
    void RenderQueueReached(const CullResults& results, int queue) override;

    const std::vector<HaloRecord>& GetHalos() const { return m_Halos; }
    // Vertices the last render wrote.
    int GetLastVertexCount() const { return m_LastVertexCount; }

private:
    std::vector<HaloRecord> m_Halos;
    int m_LastVertexCount = 0;
};

// A halo of a colour and radius at its game object's position.
class Halo : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(Halo, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Halo)

public:
    Halo(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Halo() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    static void InitializeClass();

    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    int32_t GetHaloHandle() const { return m_HaloHandle; }
    // Writes position, colour, size and layer into the manager's record.
    void WriteRecord();
    // A halo without a record gets one from the scene's manager.
    void JoinManager();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    ColorRGBA32 m_Color{128, 128, 128, 255};
    float m_Size = 5.0f;
    int32_t m_HaloHandle = 0;
};

// A camera component kept for its data: halos draw for every camera.
class HaloLayer : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(HaloLayer, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(HaloLayer)

public:
    HaloLayer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~HaloLayer() override;

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

VELKO_DECLARE_CLASS_CALLBACKS(HaloManager)
VELKO_DECLARE_CLASS_CALLBACKS(Halo)
VELKO_DECLARE_CLASS_CALLBACKS(HaloLayer)

HaloManager* GetHaloManagerPtr();
// The shared material of "Hidden/Internal-Halo", made on first need; null
// without the shader.
Velko::Material* GetHaloMaterial();
// A halo's colour at view depth z for radius s: full from two radii in
// front, scaled down to 1/256 at one radius (alpha too).
ColorRGBA32 HaloFadedColor(ColorRGBA32 color, float z, float s);

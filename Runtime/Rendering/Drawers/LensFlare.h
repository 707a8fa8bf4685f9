#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector3.h"

class Camera;
class Texture;
struct GlobalShaderState;
struct ChannelAssigns;

// Whether a segment from the origin (unit direction, distance) hits a
// collider on the mask's layers; the 3D physics module fills it.
extern Hook<bool(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask)> g_FlareRaycast;

struct FlareElement
{
    uint32_t m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBAf m_Color{1, 1, 1, 0};
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    DECLARE_SERIALIZE(FlareElement)
};

// A lens flare's look: sub-images of one texture in a fixed layout and the
// elements drawn along the line from the source through the screen centre.
class Flare : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(Flare, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(Flare)

public:
    Flare(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Flare() override;
    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // The sub-image rectangle of an image index, t running from the top down.
    void GetImageRect(int imageIndex, float& uMin, float& tMin, float& uMax, float& tMax);
    // The elements as quads at view position p with brightness b; the
    // vertices written (4 per element) into `out`, which has room for them.
    int WriteQuads(const Vector3f& p, float brightness, const ColorRGBAf& sourceColor, void* out);

    std::vector<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout = 0;
    bool m_UseFog = true;
    Vector2f m_HalfTexel{-1.0f, -1.0f};
};

// One flare source.
struct FlareRecord
{
    ColorRGBAf color{0, 0, 0, 0};
    Vector3f position;
    int32_t flare = 0;
    uint32_t ignoreLayers = 0xFFFFFFFFu;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    uint8_t directional = 0;
    uint8_t used = 1;
};

// Every flare source, the fade of each for each camera with a flare layer,
// and the drawing of the current camera's flares after its scene.
class FlareManager
{
public:
    int AddFlare();
    void UpdateFlare(int handle, const Flare* flare, const Vector3f& position, bool directional, const ColorRGBAf& color,
                     uint32_t ignoreLayers, float brightness, float fadeSpeed);
    void RemoveFlare(int handle);
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void UpdateFades(Camera& camera);
    void RenderFlares();

    const std::vector<FlareRecord>& GetRecords() const { return m_Records; }
    // The camera's fades, null without a flare layer.
    const std::vector<float>* GetFades(const Camera* camera) const;
    int GetLastDrawCount() const { return m_LastDrawCount; }

private:
    std::vector<FlareRecord> m_Records;
    std::map<const Camera*, std::vector<float>> m_Fades;
    int m_LastDrawCount = 0;
};

FlareManager& GetFlareManager();
void DestroyFlareManager();

class LensFlare : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(LensFlare, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(LensFlare)

public:
    LensFlare(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LensFlare() override;
    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    static void InitializeClass();
    void WriteRecord();
    int GetFlareHandle() const { return m_FlareHandle; }

    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color{1, 1, 1, 0};
    float m_Brightness = 1.0f;
    float m_FadeSpeed = 3.0f;
    BitField m_IgnoreLayers{6};
    bool m_Directional = false;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    int m_FlareHandle = -1;
};

// The camera component that lets its camera see lens flares.
class FlareLayer : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(FlareLayer, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(FlareLayer)

public:
    FlareLayer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~FlareLayer() override;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
};

VELKO_DECLARE_CLASS_CALLBACKS(Flare)
VELKO_DECLARE_CLASS_CALLBACKS(LensFlare)
VELKO_DECLARE_CLASS_CALLBACKS(FlareLayer)

#pragma once

#include <vector>

#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Sprites/LineStrip.h"

// A fixed polyline drawn as a camera-facing ribbon whose width and colour run
// from the first point to the last; points in world or local space.
class LineRenderer : public Renderer
{
    VELKO_DECLARE_OBJECT_CLASS(LineRenderer, Renderer)
    VELKO_DECLARE_OBJECT_SERIALIZE(LineRenderer)

public:
    LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LineRenderer() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    static void InitializeClass();

    void SetPositions(const std::vector<Vector3f>& positions);
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    void SetUseWorldSpace(bool world) { m_UseWorldSpace = world; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetWidths(float start, float end);
    void SetColors(ColorRGBA32 start, ColorRGBA32 end);
    const LineParameters& GetParameters() const { return m_Parameters; }

private:
    bool m_UseWorldSpace = true;
    LineParameters m_Parameters;
    std::vector<Vector3f> m_Positions;
};

VELKO_DECLARE_CLASS_CALLBACKS(LineRenderer)

// A packed colour in its stored form: "ColorRGBA" version 2 with one
// "rgba" value, r in the lowest byte.
struct StoredColor32
{
    uint32_t rgba = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rgba, "rgba");
    }
};

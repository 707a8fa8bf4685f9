#pragma once

#include <deque>

#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Sprites/LineStrip.h"

// A fading ribbon behind a moving game object: its world position is
// recorded whenever it moved far enough, each point is forgotten m_Time
// seconds later, and the history is drawn newest first.
class TrailRenderer : public Renderer
{
    VELKO_DECLARE_OBJECT_CLASS(TrailRenderer, Renderer)
    VELKO_DECLARE_OBJECT_SERIALIZE(TrailRenderer)

public:
    TrailRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TrailRenderer() override;

    void Reset() override;
    void UpdateRenderer() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    static void InitializeClass();
    // The transform moved.
    void OnTransformChanged();
    // Drops expired points and records the position when moved; `now` in seconds.
    void UpdateHistory(float now);

    int GetPointCount() const { return int(m_Positions.size()); }
    const std::deque<Vector3f>& GetPositions() const { return m_Positions; }
    void SetTime(float seconds) { m_Time = seconds; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    void SetWidths(float start, float end);
    void SetColorKey(int index, ColorRGBA32 color) { m_Colors[index % 5] = color; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }

private:
    bool m_Moved = false;
    bool m_HadPoints = false;
    std::deque<Vector3f> m_Positions;
    std::deque<float> m_Times;
    LineBounds m_Bounds{Vector3f::zero, Vector3f::zero};
    ColorRGBA32 m_Colors[5];
    LineParameters m_Parameters;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
    double m_LastUpkeepTime = -1.0;
};

VELKO_DECLARE_CLASS_CALLBACKS(TrailRenderer)

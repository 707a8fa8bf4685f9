/*
 * Keeps a polyline with its widths and colours, stores it, and draws it as a ribbon. Replacing the
 * points decides whether the renderer is visible and announces changed bounds; UpdateTransformInfo
 * then rebuilds the local and world boxes while they are marked dirty. Render brings a copy of the
 * points into world space and hands it to DrawCameraFacingStrip. The parameter struct mixes
 * lasting settings with pointers that hold for one draw, so Render sets those before the call and
 * clears them after it.
 */
#include "Runtime/Rendering/Sprites/LineRenderer.h"

#include <algorithm>
#include <limits>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Containers/ScratchArray.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"

namespace
{
// The stored part of the line parameters: widths and the two colours.
struct StoredLineParameters
{
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    StoredColor32 m_StartColor;
    StoredColor32 m_EndColor;

    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth", TransferMetaFlags(2048));
        transfer.Transfer(endWidth, "endWidth", TransferMetaFlags(2048));
        transfer.Transfer(m_StartColor, "m_StartColor", TransferMetaFlags(2048));
        transfer.Transfer(m_EndColor, "m_EndColor", TransferMetaFlags(2048));
    }
};

// The corners start inverted at infinity, so the first point encapsulated becomes both min and
// max.
LineBounds EmptyLineBounds()
{
    const float inf = std::numeric_limits<float>::infinity();
    return LineBounds{Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)};
}
} // namespace

LineRenderer::LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(kRendererLine, label, mode) {}

LineRenderer::~LineRenderer() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(LineRenderer, &LineRenderer::InitializeClass, nullptr, nullptr)

template <class TransferFunction> void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", TransferMetaFlags(2048));
    // LineParameters also holds per-draw pointers and a matrix, so just the lasting values pass
    // through this struct. It is filled before the transfer because the same code serves writing
    // and reading.
    StoredLineParameters stored;
    stored.startWidth = m_Parameters.startWidth;
    stored.endWidth = m_Parameters.endWidth;
    stored.m_StartColor.rgba = m_Parameters.startColor.GetUInt32();
    stored.m_EndColor.rgba = m_Parameters.endColor.GetUInt32();
    transfer.Transfer(stored, "m_Parameters", TransferMetaFlags(2048));
    if constexpr (TransferFunction::IsReading())
    {
        m_Parameters.startWidth = stored.startWidth;
        m_Parameters.endWidth = stored.endWidth;
        m_Parameters.startColor = ColorRGBA32(stored.m_StartColor.rgba);
        m_Parameters.endColor = ColorRGBA32(stored.m_EndColor.rgba);
    }
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

void LineRenderer::InitializeClass()
{
    // Data that holds the flag under the name m_WorldSpace is read into m_UseWorldSpace.
    RegisterAllowNameConversion("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    // Two points, one unit apart along z, are the smallest line that Render draws.
    m_Positions = {Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    m_Parameters.startColor = m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetVisibleInScene(true);
}

void LineRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A line needs two points to have a segment; with fewer, Render would return without drawing.
    SetVisibleInScene(m_Positions.size() >= 2);
    if ((int(mode) & 1) == 0)
        BoundsChanged();
}

void LineRenderer::SetPositions(const std::vector<Vector3f>& positions)
{
    m_Positions = positions;
    SetVisibleInScene(m_Positions.size() >= 2);
    BoundsChanged();
}

// The bounds need no update here, since they are computed from the points alone.
void LineRenderer::SetWidths(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
}

void LineRenderer::SetColors(ColorRGBA32 start, ColorRGBA32 end)
{
    m_Parameters.startColor = start;
    m_Parameters.endColor = end;
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    if (m_BoundsDirty)
        BoundsChanged();
}

void LineRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransformForRendering();
    // The matrix is refreshed before the boxes, because a local-space line derives its world box
    // from it below.
    if (m_TransformDirty && transform != nullptr)
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    if (!m_BoundsDirty)
        return;
    // The min/max box becomes a centre and half extents: points (0,0,0) and (0,0,1) give centre
    // (0,0,0.5) and extents (0,0,0.5).
    LineBounds box = EmptyLineBounds();
    for (const Vector3f& p : m_Positions)
        box.Encapsulate(p);
    // The ribbon's width is not part of the bounds.
    const AABB bounds((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f);
    if (m_UseWorldSpace)
    {
        // World-space points give the world box directly, and the local box comes from the inverse
        // matrix. Without a transform the local box keeps its earlier value.
        m_TransformInfo.worldAABB = bounds;
        if (transform != nullptr)
            TransformAABB(bounds, transform->GetWorldToLocalMatrixWithInverseScale(), m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = bounds;
        TransformAABB(bounds, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    }
}

void LineRenderer::Render(int, const ChannelAssigns& channels)
{
    const int count = int(m_Positions.size());
    if (count < 2)
        return;
    // The points are transformed in place below, so a copy is used and m_Positions keeps its own
    // space.
    ScratchArray<Vector3f, 165> scratchPoints{size_t(count)};
    Vector3f* points = scratchPoints.data();
    std::copy(m_Positions.begin(), m_Positions.end(), points);
    if (!m_UseWorldSpace)
        if (Transform* transform = QueryComponent<Transform>())
            for (int i = 0; i < count; ++i)
                points[i] = transform->TransformPoint(points[i]);
    LineBounds scratch = EmptyLineBounds();
    // This box lives on the stack and its result is discarded; the pointer to it must be cleared
    // before returning.
    m_Parameters.bounds = &scratch;
    // Null keys make the strip blend from the start colour to the end colour.
    m_Parameters.colorKeys = nullptr;
    DrawCameraFacingStrip(m_Parameters, points, count, channels, GetCustomPropertiesIfAny());
    m_Parameters.bounds = nullptr;
    // The output pointed into a device chunk that has already been released by now.
    m_Parameters.output = nullptr;
}

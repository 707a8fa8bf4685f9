#include "kits/sprite/ui/vexoUIMask.h"

#include "scripting-api/Math/Mathf.h"

namespace VexoKit
{
const std::array<Vector2, 4> vexoUIMask::uv = {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)};
const std::array<int32_t, 6> vexoUIMask::indices = {0, 3, 1, 2, 3, 0};

namespace
{
// The anchor's fraction of the rectangle; (0, 0) for a value outside the nine.
Vector2 MaskAnchorFraction(Anchor anchor)
{
    const int column = AnchorColumn(anchor), row = AnchorRow(anchor);
    if (column < 0 || row < 0)
        return Vector2(0, 0);
    return Vector2(0.5f * float(column), 0.5f * float(row));
}
} // namespace

Vector2 vexoUIMask::Origin() const
{
    const Vector2 f = MaskAnchorFraction(anchor);
    return Vector2(-f.x * size.x, -f.y * size.y);
}

vexoUIMask::Geometry vexoUIMask::FillMesh() const
{
    Geometry g;
    const Vector2 o = Origin();
    const float w = size.x, h = size.y;
    g.vertices = {Vector3(o.x, o.y, -depth), Vector3(o.x + w, o.y, -depth), Vector3(o.x, o.y + h, -depth), Vector3(o.x + w, o.y + h, -depth)};
    g.bounds.SetMinMax(Vector3(o.x, o.y, 0), Vector3(o.x + w, o.y + h, 0));
    g.colliderCenter = Vector3(g.bounds.center().x, g.bounds.center().y, -depth);
    g.colliderSize = Vector3(g.bounds.size().x, g.bounds.size().y, 0.0002f);
    return g;
}

Vector3 vexoUIMask::ReshapeBounds(const Vector3& dMin, const Vector3& dMax)
{
    const Vector3 s(size.x, size.y, 0);
    const Vector2 f = MaskAnchorFraction(anchor);
    const Vector3 oldMin(-f.x * s.x, -f.y * s.y, 0);
    const Vector3 n = s + dMax - dMin;
    const Vector3 newMin(VelkoEngine::Mathf::Approximately(s.x, 0.0f) ? 0.0f : oldMin.x * n.x / s.x,
                         VelkoEngine::Mathf::Approximately(s.y, 0.0f) ? 0.0f : oldMin.y * n.y / s.y, 0.0f);
    Vector3 offset = oldMin + dMin - newMin;
    offset.z = 0.0f;
    size = Vector2(n.x, n.y);
    return offset;
}
} // namespace VexoKit

#include "kits/sprite/camera/vexoCameraAnchor.h"

namespace VexoKit
{
Anchor vexoCameraAnchor::AnchorPoint()
{
    if (anchor != -1)
    {
        int v = anchor;
        if (v >= 0 && v <= 2)
            v += 6;
        else if (v >= 6 && v <= 8)
            v -= 6;
        _anchorPoint = static_cast<Anchor>(v);
        anchor = -1;
    }
    return _anchorPoint;
}

Vector3 vexoCameraAnchor::AnchoredPosition(vexoCamera* kitCamera, int pixelWidth, int pixelHeight, float z, bool& local)
{
    bool kit = kitCamera != nullptr && kitCamera->cameraSettings.projection != vexoCameraSettings::ProjectionType::Perspective;
    Rect r = kit ? (anchorToNativeBounds ? kitCamera->NativeScreenExtents() : kitCamera->ScreenExtents())
                 : Rect(0, 0, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    float p = kit ? kitCamera->GetSizeAtDistance(1.0f) : 1.0f;
    float xMin = r.x(), xMax = r.x() + r.width(), yMin = r.y(), yMax = r.y() + r.height();
    float xm = (xMin + xMax) / 2, ym = (yMin + yMax) / 2;
    Vector3 a;
    Anchor point = AnchorPoint();
    int column = AnchorColumn(point), row = AnchorRow(point);
    if (column >= 0)
    {
        float x = column == 0 ? xMin : (column == 1 ? xm : xMax);
        float y = row == 0 ? yMin : (row == 1 ? ym : yMax);
        a = Vector3(x, y, z);
    }
    local = kit;
    return a + Vector3(p * offset.x, p * offset.y, 0.0f);
}
} // namespace VexoKit

#pragma once

#include "kits/ui/BetterList.h"
#include "kits/ui/UITypes.h"

namespace UI
{
// A widget's vertex store: quads in the widget's own space, moved into the
// panel's space once when the widget or panel moves, then copied into the
// draw call's buffers.
class UIGeometry
{
public:
    BetterList<Vector3> verts;
    BetterList<Vector2> uvs;
    BetterList<Color32> cols;

    bool hasVertices() const { return verts.size > 0; }
    bool hasTransformed() const { return mRtpVerts.size > 0 && mRtpVerts.size == verts.size; }

    void Clear()
    {
        verts.Clear();
        uvs.Clear();
        cols.Clear();
        mRtpVerts.Clear();
    }

    void ApplyTransform(const Matrix4x4& widgetToPanel);
    // Appends the panel-space vertices; normals and tangents only when given.
    void WriteToBuffers(BetterList<Vector3>& v, BetterList<Vector2>& u, BetterList<Color32>& c, BetterList<Vector3>* n,
                        BetterList<Vector4>* t) const;

    const BetterList<Vector3>& panelVertices() const { return mRtpVerts; }
    const Vector3& panelNormal() const { return mRtpNormal; }

private:
    BetterList<Vector3> mRtpVerts;
    Vector3 mRtpNormal;
    Vector4 mRtpTan;
};
} // namespace UI

/*
 * Turns widget-space vertices into panel-space ones and appends them to a draw call's buffers.
 * ApplyTransform has to run after verts change and before WriteToBuffers, which counts by the
 * transformed list and needs as many uvs and cols.
 */
#include "kits/ui/UIGeometry.h"

namespace UI
{
void UIGeometry::ApplyTransform(const Matrix4x4& widgetToPanel)
{
    const int count = verts.size;
    mRtpVerts.Clear();
    if (count <= 0)
        return;
    for (int i = 0; i < count; ++i)
        mRtpVerts.Add(widgetToPanel.MultiplyPoint3x4(verts.buffer[static_cast<size_t>(i)]));
    // One normal and one tangent are kept for the whole widget; WriteToBuffers repeats them for
    // each vertex.
    mRtpNormal = Vector3::Normalize(widgetToPanel.MultiplyVector(Vector3(0.0f, 0.0f, -1.0f)));
    const Vector3 tangent = Vector3::Normalize(widgetToPanel.MultiplyVector(Vector3(1.0f, 0.0f, 0.0f)));
    mRtpTan = Vector4(tangent.x, tangent.y, tangent.z, -1.0f);
}

void UIGeometry::WriteToBuffers(BetterList<Vector3>& v, BetterList<Vector2>& u, BetterList<Color32>& c, BetterList<Vector3>* n,
                                BetterList<Vector4>* t) const
{
    const int count = mRtpVerts.size;
    for (int i = 0; i < count; ++i)
    {
        const size_t k = static_cast<size_t>(i);
        v.Add(mRtpVerts.buffer[k]);
        u.Add(uvs.buffer[k]);
        c.Add(cols.buffer[k]);
        if (n != nullptr && t != nullptr)
        {
            n->Add(mRtpNormal);
            t->Add(mRtpTan);
        }
    }
}
} // namespace UI

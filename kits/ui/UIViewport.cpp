/*
 * Turns two marker positions into a normalised viewport for its own camera each LateUpdate, and
 * scales the orthographic size by the viewport's height.
 */
#include "kits/ui/UIViewport.h"

#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Rendering/Camera/Camera.h"

namespace UI
{
void UIViewport::Start()
{
    mCam = gameObject()->QueryComponent<Camera>();
    if (sourceCamera == nullptr)
        sourceCamera = static_cast<Camera*>(FindMainCamera());
}

void UIViewport::LateUpdate()
{
    if (topLeft == nullptr || bottomRight == nullptr || sourceCamera == nullptr || mCam == nullptr)
        return;
    const Vector3 a = Position(*topLeft);
    const Vector3 b = Position(*bottomRight);
    const Vector3f tl = sourceCamera->WorldToScreenPoint(Vector3f(a.x, a.y, a.z));
    const Vector3f br = sourceCamera->WorldToScreenPoint(Vector3f(b.x, b.y, b.z));
    const Vector2 screen = ScreenSize();
    // Screen y grows upward, so the lower marker gives the origin: pixels (100, 700) and (500,
    // 100) on a 1000 by 800 screen give 0.1, 0.125, 0.4, 0.75.
    const Rectf rect(tl.x / screen.x, br.y / screen.y, (br.x - tl.x) / screen.x, (tl.y - br.y) / screen.y);
    // Written on a change only, as is the size below.
    if (!(mCam->GetNormalizedViewportRect() == rect))
        mCam->SetNormalizedViewportRect(rect);
    const float size = fullSize * rect.height;
    if (mCam->GetOrthographicSize() != size)
        mCam->SetOrthographicSize(size);
}
} // namespace UI

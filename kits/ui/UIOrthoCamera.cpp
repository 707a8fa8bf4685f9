/*
 * Refits the camera's orthographic size in Update from its viewport's pixel height and the
 * object's world scale, once Start has found both camera and transform.
 */
#include "kits/ui/UIOrthoCamera.h"

#include "Runtime/Rendering/Camera/Camera.h"

namespace UI
{
void UIOrthoCamera::Start()
{
    mCam = gameObject()->QueryComponent<Camera>();
    mTrans = transform();
    if (mCam != nullptr)
        mCam->SetOrthographic(true);
}

void UIOrthoCamera::Update()
{
    if (mCam == nullptr || mTrans == nullptr)
        return;
    const Rectf& r = mCam->GetNormalizedViewportRect();
    const float screenHeight = ScreenSize().y;
    // A full viewport on a 1080 pixel screen at scale 1 gives 540.
    const float size = (r.GetYMax() * screenHeight - r.y * screenHeight) * 0.5f * LossyScale(*mTrans).y;
    if (!Mathf::Approximately(size, mCam->GetOrthographicSize()))
        mCam->SetOrthographicSize(size);
}
} // namespace UI

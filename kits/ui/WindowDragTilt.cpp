#include "kits/ui/WindowDragTilt.h"
#include "kits/ui/UIExamples.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/AnimationState.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Media/WebRequest/WWWDownload.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UIActiveAnimation.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIInput.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UITextList.h"
#include "kits/ui/UITexture.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelText.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace UI
{
void WindowDragTilt::OnEnable()
{
    mTrans = transform();
    mLastPos = Position(*mTrans);
}

void WindowDragTilt::Update()
{
    const Vector3 now = Position(*mTrans);
    mAngle += (now.x - mLastPos.x) * degrees;
    mLastPos = now;
    mAngle = WexelMath::SpringLerp(mAngle, 0.0f, 20.0f, UIFrameTime(false));
    SetLocalRotation(*mTrans, Quaternion::Euler(0.0f, 0.0f, -mAngle));
}

namespace
{
const ClassAttributes<WindowDragTilt> s_WindowDragTiltClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Window Drag Tilt")};
} // namespace
} // namespace UI

#include "kits/ui/PanWithMouse.h"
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
void PanWithMouse::Start()
{
    mTrans = transform();
    mStart = LocalRotation(*mTrans);
}

void PanWithMouse::Update()
{
    const float delta = RealTime::deltaTime();
    const Vector2 pos = UICamera::input().mousePosition ? UICamera::input().mousePosition() : Vector2(0, 0);
    if (range < 0.1f)
        range = 0.1f;
    const Vector2 screen = ScreenSize();
    const float halfWidth = screen.x * 0.5f;
    const float halfHeight = screen.y * 0.5f;
    const float x = std::clamp((pos.x - halfWidth) / halfWidth / range, -1.0f, 1.0f);
    const float y = std::clamp((pos.y - halfHeight) / halfHeight / range, -1.0f, 1.0f);
    mRot = Vector2::Lerp(mRot, Vector2(x, y), delta * 5.0f);
    SetLocalRotation(*mTrans, mStart * Quaternion::Euler(-mRot.y * degrees.y, mRot.x * degrees.x, 0.0f));
}

namespace
{
const ClassAttributes<PanWithMouse> s_PanWithMouseClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Pan With Mouse")};
} // namespace
} // namespace UI

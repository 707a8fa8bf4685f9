#include "kits/ui/Spin.h"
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
#include "kits/ui/UIExampleMotion.h"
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
void Spin::Start()
{
    mTrans = transform();
    ::Rigidbody* body = gameObject()->QueryComponent<::Rigidbody>();
    mRb = body != nullptr ? body->GetInstanceID() : 0;
}

::Rigidbody* Spin::Body() const
{
    return mRb != 0 ? dynamic_cast<::Rigidbody*>(Object::IDToPointer(mRb)) : nullptr;
}

void Spin::Update()
{
    if (Body() == nullptr)
        ApplyDelta(UIFrameTime(ignoreTimeScale));
}

void Spin::FixedUpdate()
{
    if (Body() != nullptr)
        ApplyDelta(UIFrameTime(false));
}

void Spin::ApplyDelta(float delta)
{
    const Quaternion r = Quaternion::Euler(rotationsPerSecond * (delta * 360.0f));
    if (::Rigidbody* body = Body())
    {
        const Quaternionf q = body->GetRotation();
        const Quaternion next = Quaternion(q.x, q.y, q.z, q.w) * r;
        body->MoveRotation(Quaternionf(next.x, next.y, next.z, next.w));
        return;
    }
    Transform& t = mTrans != nullptr ? *mTrans : *transform();
    SetWorldRotation(t, Rotation(t) * r);
}

namespace
{
const ClassAttributes<Spin> s_SpinClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Spin")};
} // namespace
} // namespace UI

#include "kits/ui/UIButtonScale.h"
#include "kits/ui/UIButton.h"
#include <algorithm>
#include <typeinfo>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace UI
{
Vector3 UIButtonScale::Capture() const
{
    return LocalScale(*tweenTarget);
}

void UIButtonScale::TweenTo(const Vector3& value)
{
    TweenScale::Begin(*UIBehaviour::ObjectOf(tweenTarget), duration, value)->method = UITweener::Method::EaseInOut;
}

void UIButtonScale::Rest(TweenScale& tween)
{
    tween.set_value(mRest);
}

} // namespace UI

/*
 * Scales a button between its resting size and onDownScale as it is pressed and let go. ButtonDown
 * and ButtonUp choose the two end scales, StartTween starts the clock, and Update moves the scale
 * until tweenDuration has passed. A duration of zero or less skips the tween and sets the scale at
 * once.
 */
#include "kits/sprite/components/vexoUIControls.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoUIControlSupport.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoScripts
{
using VelkoEngine::Vector3;
using VexoKit::Hook;
using VexoKit::Unhook;

void vexoUITweenItem::Awake()
{
    // The resting scale is taken from the transform, so it must be read before OnEnable writes it
    // back.
    onUpScale = transform()->localScale();
}

void vexoUITweenItem::OnEnable()
{
    if (HasItem())
    {
        Hook<&vexoUITweenItem::ButtonDown>(uiItem->OnDown, this);
        if (canButtonBeHeldDown)
            Hook<&vexoUITweenItem::ButtonUp>(useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp, this);
    }
    // Drops a tween that was cut short by disabling, so the button does not come back at a size
    // halfway between the two.
    internalTweenInProgress = false;
    tweenTimeElapsed = 0.0f;
    transform()->set_localScale(onUpScale);
}

void vexoUITweenItem::OnDisable()
{
    if (!HasItem())
        return;
    Unhook<&vexoUITweenItem::ButtonDown>(uiItem->OnDown, this);
    // Both flags must still have the values they had in OnEnable, or the hook would be looked for
    // on the wrong event or not at all.
    if (canButtonBeHeldDown)
        Unhook<&vexoUITweenItem::ButtonUp>(useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp, this);
}

void vexoUITweenItem::ButtonDown()
{
    if (tweenDuration <= 0.0f)
    {
        transform()->set_localScale(onDownScale);
        return;
    }
    // A press starts from the resting scale even if the button was still moving, whereas ButtonUp
    // starts from the present scale.
    transform()->set_localScale(onUpScale);
    tweenTargetScale = onDownScale;
    tweenStartingScale = transform()->localScale();
    StartTween();
}

void vexoUITweenItem::ButtonUp()
{
    if (tweenDuration <= 0.0f)
    {
        transform()->set_localScale(onUpScale);
        return;
    }
    tweenTargetScale = onUpScale;
    tweenStartingScale = transform()->localScale();
    StartTween();
}

void vexoUITweenItem::StartTween()
{
    // A running tween takes the new ends without restarting its clock.
    if (internalTweenInProgress)
        return;
    internalTweenInProgress = true;
    tweenTimeElapsed = 0.0f;
    transform()->set_localScale(Vector3::Lerp(tweenStartingScale, tweenTargetScale, 0.0f));
}

void vexoUITweenItem::Update()
{
    if (!internalTweenInProgress)
        return;
    tweenTimeElapsed += vexoUITime::deltaTime();
    if (tweenTimeElapsed < tweenDuration)
    {
        transform()->set_localScale(
            Vector3::Lerp(tweenStartingScale, tweenTargetScale, VelkoEngine::Mathf::Clamp01(tweenTimeElapsed / tweenDuration)));
        return;
    }
    // The last step sets the target itself, so a frame that overshoots the duration still ends on
    // the exact scale.
    transform()->set_localScale(tweenTargetScale);
    // Must be cleared before ButtonUp, because StartTween returns early while the flag is set and
    // the clock would not be reset.
    internalTweenInProgress = false;
    // When the button cannot be held down, OnEnable hooks no up event, so the way back is started
    // from here.
    if (!canButtonBeHeldDown)
        ButtonUp();
}

namespace
{
const ScriptBehaviourRegistration<vexoUITweenItem, vexoUIBaseItemControl>
    s_VexoUITweenItemScript(kVexoAssemblyName, "", "vexoUITweenItem",
                            [](auto& c)
                            {
                                // onUpScale is not listed, as Awake reads it from the transform.
                                c.Field("onDownScale", &vexoUITweenItem::onDownScale);
                                c.Field("tweenDuration", &vexoUITweenItem::tweenDuration);
                                c.Field("canButtonBeHeldDown", &vexoUITweenItem::canButtonBeHeldDown);
                                c.Field("useOnReleaseInsteadOfOnUp", &vexoUITweenItem::useOnReleaseInsteadOfOnUp);
                                AddScriptApiMethods<vexoUITweenItem>(c);
                            });
const VelkoEngine::ClassAttributes<vexoUITweenItem> s_VexoUITweenItemScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUITweenItem")};
} // namespace
// Left without a body because static construction does the registering.
void RegisterUITweenItemKitScript() {}

static const ScriptApiRows<vexoUITweenItem> s_VexoUITweenItemRows{
    ScriptApiRow::Method<&vexoUITweenItem::UseOnReleaseInsteadOfOnUp>("get_UseOnReleaseInsteadOfOnUp"),
    ScriptApiRow::Method<&vexoUITweenItem::InternalSetUseOnReleaseInsteadOfOnUp>("InternalSetUseOnReleaseInsteadOfOnUp"),
};

} // namespace VexoScripts

/*
 * Shows a fraction from 0 to 1 on one of three kinds of bar and reports when it reaches 1. Start
 * measures the sliced sprite and then applies the stored percent through set_Value, which later
 * changes also use. The measured full and empty sizes are the two ends between which set_Value
 * interpolates.
 */
#include "kits/sprite/components/vexoUIControls.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoScripts
{
using VelkoEngine::Vector2;
using VelkoEngine::Vector3;

void vexoUIProgressBar::Start()
{
    InitializeSlicedSpriteDimensions();
    // Applies the stored percent. If it is already 1 and isProgressComplete is not set, the
    // completion event fires from here.
    set_Value(percent);
}

void vexoUIProgressBar::InitializeSlicedSpriteDimensions()
{
    // Measures once only: set_Value resizes the same sprite, so a later reading would take a
    // shortened bar for the full one.
    if (initializedSlicedSpriteDimensions)
        return;
    initializedSlicedSpriteDimensions = true;
    if (!KitAlive(slicedSpriteBar))
        return;
    fullSlicedSpriteDimensions = slicedSpriteBar->dimensions();
    float emptyWidth = 0.0f;
    // The empty bar is as wide as its two borders. A bounds x of 2, borders of 0.25 each and a
    // texel size of 0.1 give 2 * 0.5 / 0.1 = 10. Without a second bounds entry, or with a zero
    // texel size, the width stays 0.
    if (const VexoKit::vexoSpriteDefinition* definition = slicedSpriteBar->m_Model.CurrentSprite())
        if (definition->boundsData.size() > 1 && definition->texelSize.x != 0.0f)
            emptyWidth =
                definition->boundsData[1].x * (slicedSpriteBar->borderLeft + slicedSpriteBar->borderRight) / definition->texelSize.x;
    emptySlicedSpriteDimensions = Vector2(emptyWidth, fullSlicedSpriteDimensions.y);
}

void vexoUIProgressBar::set_Value(float value)
{
    percent = VelkoEngine::Mathf::Clamp01(value);
    // Outside play mode the value is only stored: no bar moves and no event fires.
    if (!VelkoEngine::Application::isPlaying())
        return;
    // One bar is driven per call, the first live one in the order clipped, scalable, sliced.
    if (KitAlive(clippedSpriteBar))
    {
        const VelkoEngine::Rect clip = clippedSpriteBar->ClipRect();
        // The width is measured from the clip's left edge, so the right edge lands on percent: a
        // left edge of 0.1 and a percent of 0.6 give a width of 0.5.
        clippedSpriteBar->set_ClipRect(VelkoEngine::Rect(clip.m_XMin, clip.m_YMin, percent - clip.m_XMin, 1.0f - clip.m_YMin));
    }
    else if (KitAlive(scalableBar))
    {
        const Vector3 scale = scalableBar->localScale();
        scalableBar->set_localScale(Vector3(percent, scale.y, scale.z));
    }
    else if (KitAlive(slicedSpriteBar))
    {
        // Covers a set_Value that comes before Start; the sizes must be known before the first
        // resize.
        InitializeSlicedSpriteDimensions();
        // An empty width of 10 and a full width of 110 give 60 at a percent of 0.5.
        currentDimensions = Vector2(VelkoEngine::Mathf::Lerp(emptySlicedSpriteDimensions.x, fullSlicedSpriteDimensions.x, percent),
                                    fullSlicedSpriteDimensions.y);
        slicedSpriteBar->set_dimensions(currentDimensions);
    }
    // Completion fires once per arrival at 1 and is armed again when the value drops below 1. The
    // exact comparison works because the clamp returns exactly 1 for larger input.
    if (isProgressComplete)
    {
        if (percent < 1.0f)
            isProgressComplete = false;
    }
    else if (percent == 1.0f)
    {
        // Set before the event, so a listener that calls set_Value(1) doesn't fire it again.
        isProgressComplete = true;
        OnProgressComplete.Fire();
        SendUIMessage(sendMessageTarget, SendMessageOnProgressCompleteMethodName, this);
    }
}

namespace
{
const ScriptBehaviourRegistration<vexoUIProgressBar>
    s_VexoUIProgressBarScript(kVexoAssemblyName, "", "vexoUIProgressBar",
                              [](auto& c)
                              {
                                  c.Field("scalableBar", &vexoUIProgressBar::scalableBar);
                                  c.Field("clippedSpriteBar", &vexoUIProgressBar::clippedSpriteBar);
                                  c.Field("slicedSpriteBar", &vexoUIProgressBar::slicedSpriteBar);
                                  c.Field("percent", &vexoUIProgressBar::percent);
                                  c.Field("sendMessageTarget", &vexoUIProgressBar::sendMessageTarget);
                                  c.Field("SendMessageOnProgressCompleteMethodName",
                                          &vexoUIProgressBar::SendMessageOnProgressCompleteMethodName);
                                  AddScriptApiMethods<vexoUIProgressBar>(c);
                              });
const VelkoEngine::ClassAttributes<vexoUIProgressBar> s_VexoUIProgressBarScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIProgressBar")};
} // namespace
void RegisterUIProgressBarKitScript() {}

static const ScriptApiRows<vexoUIProgressBar> s_VexoUIProgressBarRows{
    ScriptApiRow::Method<&vexoUIProgressBar::add_OnProgressComplete>("add_OnProgressComplete"),
    ScriptApiRow::Method<&vexoUIProgressBar::remove_OnProgressComplete>("remove_OnProgressComplete"),
    ScriptApiRow::Method<&vexoUIProgressBar::Value>("get_Value"),
    ScriptApiRow::Method<&vexoUIProgressBar::set_Value>("set_Value"),
};

} // namespace VexoScripts

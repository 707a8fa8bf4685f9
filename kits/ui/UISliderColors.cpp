#include "kits/ui/UISliderColors.h"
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
void UISliderColors::Start()
{
    mBar = UIBehaviour::Get<UIProgressBar>(gameObject());
    Update();
}

void UISliderColors::Update()
{
    if (sprite == nullptr || colors.empty() || mBar == nullptr)
        return;
    const float v = mBar->value() * float(colors.size() - 1);
    const int i = int(std::floor(v));
    Color c = colors[0];
    if (i >= 0)
        c = size_t(i + 1) < colors.size() ? Color::Lerp(colors[size_t(i)], colors[size_t(i + 1)], v - float(i)) : colors.back();
    c.a = sprite->color().a;
    sprite->set_color(c);
}

namespace
{
const ClassAttributes<UISliderColors> s_UISliderColorsClassAttributes{RequiresComponent<UIProgressBar>("UIProgressBar"),
                                                                      VelkoEngine::ComponentMenu("Wexel/Examples/Slider Colors")};
} // namespace
} // namespace UI

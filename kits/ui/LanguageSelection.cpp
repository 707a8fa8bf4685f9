#include "kits/ui/LanguageSelection.h"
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
namespace
{
const bool sLanguageSelectionMethods = [] {
    EventDelegate::RegisterMethod<LanguageSelection>("OnChange", &LanguageSelection::OnChange);
    return true;
}();
} // namespace

void LanguageSelection::Start()
{
    mList = UIBehaviour::Get<UIPopupList>(gameObject());
    if (mList == nullptr)
        return;
    if (!Localization::knownLanguages().empty())
    {
        mList->items = Localization::knownLanguages();
        mList->set_value(Localization::language());
    }
    EventDelegate::Add(&mList->onChange, EventDelegate(this, "OnChange"));
}

void LanguageSelection::OnChange()
{
    if (UIPopupList::current != nullptr)
        Localization::set_language(UIPopupList::current->value());
}

namespace
{
const ClassAttributes<LanguageSelection> s_LanguageSelectionClassAttributes{
    RequiresComponent<UIPopupList>("UIPopupList"), VelkoEngine::ComponentMenu("Wexel/Interaction/Language Selection")};
} // namespace
} // namespace UI

#include "kits/ui/ChatInput.h"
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
const bool sChatInputMethods = [] {
    EventDelegate::RegisterMethod<ChatInput>("OnSubmit", &ChatInput::OnSubmit);
    return true;
}();
} // namespace

void ChatInput::Start()
{
    mInput = UIBehaviour::Get<UIInput>(gameObject());
    if (mInput == nullptr)
        mInput = UIBehaviour::Add<UIInput>(*gameObject());
    if (mInput->label != nullptr)
        mInput->label->set_maxLineCount(1);
    if (fillWithDummyData && textList != nullptr)
        for (int i = 0; i < 30; ++i)
        {
            std::string line = i % 2 == 0 ? "[FFFFFF]" : "[AAAAAA]";
            line += "This is an example paragraph for the text list, testing line ";
            line += std::to_string(i);
            line += "[-]";
            textList->Add(line);
        }
}

void ChatInput::OnSubmit()
{
    if (textList == nullptr || mInput == nullptr)
        return;
    const std::string text = ToUTF8(WexelText::StripSymbols(ToWString(mInput->value())));
    if (text.empty())
        return;
    textList->Add(text);
    mInput->set_value(std::string());
    mInput->set_isSelected(false);
}

namespace
{
const ClassAttributes<ChatInput> s_ChatInputClassAttributes{RequiresComponent<UIInput>("UIInput"),
                                                            VelkoEngine::ComponentMenu("Wexel/Examples/Chat Input")};
} // namespace
} // namespace UI

/*
 * Asks the player to rate the game through a three-button system alert. The shorter Create calls
 * fill in default texts and end in the full one, which makes the component, stores the texts and
 * shows the alert. The answer comes to onPopUpCallBack, which raises OnComplete and destroys the
 * object.
 */
#include "kits/platform-services/IOSRateUsPopUp.h"

#include "Platform/Services/PopUpPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/IOSPopUpSupport.h"
#include "kits/platform-services/PavrelAppEvents.h"

IOSRateUsPopUp* IOSRateUsPopUp::Create()
{
    return Create("Like the Game?", "Rate Us");
}

IOSRateUsPopUp* IOSRateUsPopUp::Create(const std::string& title, const std::string& message)
{
    return Create(title, message, "Rate Now", "Ask me later", "No, thanks");
}

IOSRateUsPopUp* IOSRateUsPopUp::Create(const std::string& title, const std::string& message, const std::string& rate,
                                       const std::string& remind, const std::string& declined)
{
    IOSRateUsPopUp* popUp = IOSPopUpSupport::MakePopUp<IOSRateUsPopUp>("IOSRateUsPopUp");
    // The texts are stored before the alert is shown, and init reads them back to show it again.
    popUp->title = IOSPopUpSupport::PopUpScriptText(title);
    popUp->message = IOSPopUpSupport::PopUpScriptText(message);
    popUp->rate = IOSPopUpSupport::PopUpScriptText(rate);
    popUp->remind = IOSPopUpSupport::PopUpScriptText(remind);
    popUp->declined = IOSPopUpSupport::PopUpScriptText(declined);
    _PAV_ShowRateUsPopUp(title.c_str(), message.c_str(), rate.c_str(), remind.c_str(), declined.c_str());
    return popUp;
}

void IOSRateUsPopUp::init()
{
    // Each converted string lives until the plug-in call has returned, so its pointer must not be
    // kept longer.
    _PAV_ShowRateUsPopUp(IOSPopUpSupport::PopUpUtf8(title).c_str(), IOSPopUpSupport::PopUpUtf8(message).c_str(),
                         IOSPopUpSupport::PopUpUtf8(rate).c_str(), IOSPopUpSupport::PopUpUtf8(remind).c_str(),
                         IOSPopUpSupport::PopUpUtf8(declined).c_str());
}

// Indexes 0, 1 and 2 give RATED, REMIND and DECLINED; another well-formed index, such as 3, raises
// nothing but still destroys the object. An unreadable one changes nothing.
void IOSRateUsPopUp::onPopUpCallBack(Trellis::ScriptString* buttonIndex)
{
    int32_t index = -1;
    if (!IOSPopUpSupport::PressedButton(buttonIndex, index))
        return;
    if (index == 0)
    {
        // The redirect goes first, so handlers of RATED run after it was asked for.
        PavrelUtility::RedirectToAppStoreRatingPage();
        OnComplete.Invoke(IOSDialogResult::RATED);
    }
    else if (index == 1)
        OnComplete.Invoke(IOSDialogResult::REMIND);
    else if (index == 2)
        OnComplete.Invoke(IOSDialogResult::DECLINED);
    VelkoEngine::Object::Destroy(gameObject());
}

namespace
{
const ScriptBehaviourRegistration<IOSRateUsPopUp, BaseIOSPopup>
    s_IOSRateUsPopUpScript("KitScripts.dll", "", "IOSRateUsPopUp",
                           [](auto& c)
                           {
                               c.Field("rate", &IOSRateUsPopUp::rate);
                               c.Field("remind", &IOSRateUsPopUp::remind);
                               c.Field("declined", &IOSRateUsPopUp::declined);
                               c.template Method<&IOSRateUsPopUp::onPopUpCallBack>("onPopUpCallBack");
                           });
} // namespace

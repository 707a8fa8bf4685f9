/*
 * Shows a native message with one button and reports when it is dismissed. Create makes the
 * component, stores the texts and opens the message; onPopUpCallBack then raises OnComplete and
 * destroys the game object. The returned pointer must not be used after that answer.
 */
#include "kits/platform-services/IOSMessage.h"

#include "Platform/Services/PopUpPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/IOSPopUpSupport.h"

IOSMessage* IOSMessage::Create(const std::string& title, const std::string& message)
{
    return Create(title, message, "Ok");
}

IOSMessage* IOSMessage::Create(const std::string& title, const std::string& message, const std::string& ok)
{
    IOSMessage* alert = IOSPopUpSupport::MakePopUp<IOSMessage>("IOSPopUp");
    // The fields hold script strings for init, which converts them back to UTF-8 and shows the
    // message again.
    alert->title = IOSPopUpSupport::PopUpScriptText(title);
    alert->message = IOSPopUpSupport::PopUpScriptText(message);
    alert->ok = IOSPopUpSupport::PopUpScriptText(ok);
    _PAV_ShowMessage(title.c_str(), message.c_str(), ok.c_str());
    return alert;
}

void IOSMessage::init()
{
    _PAV_ShowMessage(IOSPopUpSupport::PopUpUtf8(title).c_str(), IOSPopUpSupport::PopUpUtf8(message).c_str(),
                     IOSPopUpSupport::PopUpUtf8(ok).c_str());
}

void IOSMessage::onPopUpCallBack(Trellis::ScriptString* buttonIndex)
{
    int32_t index = -1;
    // An answer without a readable index is ignored, and the message keeps waiting.
    if (!IOSPopUpSupport::PressedButton(buttonIndex, index))
        return;
    // The index itself does not matter with one button. Subscribers run before the object is
    // destroyed, so they can still read the component.
    OnComplete.Invoke();
    VelkoEngine::Object::Destroy(gameObject());
}

namespace
{
const ScriptBehaviourRegistration<IOSMessage, BaseIOSPopup> s_IOSMessageScript("KitScripts.dll", "", "IOSMessage",
                                                                               [](auto& c)
                                                                               {
                                                                                   c.Field("ok", &IOSMessage::ok);
                                                                                   c.template Method<&IOSMessage::onPopUpCallBack>(
                                                                                       "onPopUpCallBack");
                                                                               });
} // namespace

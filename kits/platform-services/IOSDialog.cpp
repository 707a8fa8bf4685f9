/*
 * Shows a native two-button dialog and reports which button was pressed. Create makes the
 * component, keeps the texts on it and opens the dialog; the answer comes to onPopUpCallBack,
 * which raises OnComplete and destroys the game object. A dialog therefore serves one answer, and
 * subscribers are added to the pointer Create returns.
 */
#include "kits/platform-services/IOSDialog.h"

#include "Platform/Services/PopUpPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/IOSPopUpSupport.h"

IOSDialog* IOSDialog::Create(const std::string& title, const std::string& message)
{
    return Create(title, message, "Yes", "No");
}

IOSDialog* IOSDialog::Create(const std::string& title, const std::string& message, const std::string& yes, const std::string& no)
{
    IOSDialog* dialog = IOSPopUpSupport::MakePopUp<IOSDialog>("IOSPopUp");
    // The texts are kept as script strings so that init can show the dialog again from the fields;
    // the plugin call below uses the arguments directly.
    dialog->title = IOSPopUpSupport::PopUpScriptText(title);
    dialog->message = IOSPopUpSupport::PopUpScriptText(message);
    dialog->yes = IOSPopUpSupport::PopUpScriptText(yes);
    dialog->no = IOSPopUpSupport::PopUpScriptText(no);
    _PAV_ShowDialog(title.c_str(), message.c_str(), yes.c_str(), no.c_str());
    return dialog;
}

void IOSDialog::init()
{
    _PAV_ShowDialog(IOSPopUpSupport::PopUpUtf8(title).c_str(), IOSPopUpSupport::PopUpUtf8(message).c_str(),
                    IOSPopUpSupport::PopUpUtf8(yes).c_str(), IOSPopUpSupport::PopUpUtf8(no).c_str());
}

void IOSDialog::onPopUpCallBack(Trellis::ScriptString* buttonIndex)
{
    int32_t index = -1;
    // Text that gives no button index leaves the dialog alive and raises nothing.
    if (!IOSPopUpSupport::PressedButton(buttonIndex, index))
        return;
    // Button 0 is yes and 1 is no. Another index raises no event, yet the object is still
    // destroyed.
    if (index == 0)
        OnComplete.Invoke(IOSDialogResult::YES);
    else if (index == 1)
        OnComplete.Invoke(IOSDialogResult::NO);
    VelkoEngine::Object::Destroy(gameObject());
}

namespace
{
const ScriptBehaviourRegistration<IOSDialog, BaseIOSPopup> s_IOSDialogScript("KitScripts.dll", "", "IOSDialog",
                                                                             [](auto& c)
                                                                             {
                                                                                 c.Field("yes", &IOSDialog::yes);
                                                                                 c.Field("no", &IOSDialog::no);
                                                                                 c.template Method<&IOSDialog::onPopUpCallBack>(
                                                                                     "onPopUpCallBack");
                                                                             });
} // namespace

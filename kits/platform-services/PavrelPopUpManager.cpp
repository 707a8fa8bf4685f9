/*
 * Shows system alerts by handing their texts to the native plug-in as C strings. The shorter
 * overloads fill in English button labels and call the full ones, and no call returns the user's
 * choice.
 */
#include "kits/platform-services/PavrelPopUpManager.h"

#include "Platform/Services/PopUpPlugin.h"

void PavrelPopUpManager::showDialog(const std::string& title, const std::string& message)
{
    showDialog(title, message, "Yes", "No");
}

void PavrelPopUpManager::showDialog(const std::string& title, const std::string& message, const std::string& yes, const std::string& no)
{
    // The pointers belong to the caller's strings and are good only while those live unchanged.
    _PAV_ShowDialog(title.c_str(), message.c_str(), yes.c_str(), no.c_str());
}

void PavrelPopUpManager::showMessage(const std::string& title, const std::string& message)
{
    showMessage(title, message, "Ok");
}

void PavrelPopUpManager::showMessage(const std::string& title, const std::string& message, const std::string& ok)
{
    _PAV_ShowMessage(title.c_str(), message.c_str(), ok.c_str());
}

// Has no short form: all three labels must be given, in this order.
void PavrelPopUpManager::showRateUsPopUp(const std::string& title, const std::string& message, const std::string& rate,
                                         const std::string& remind, const std::string& declined)
{
    _PAV_ShowRateUsPopUp(title.c_str(), message.c_str(), rate.c_str(), remind.c_str(), declined.c_str());
}

void PavrelPopUpManager::dismissCurrentAlert()
{
    _PAV_DismissCurrentAlert();
}

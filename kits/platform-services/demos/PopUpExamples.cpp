// The pop-up demonstration screen: rate, dialog and message pop-ups with
// their answers, a pop-up dismissed by time, the rating page and the
// activity indicator.
#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/IOSDialog.h"
#include "kits/platform-services/IOSMessage.h"
#include "kits/platform-services/IOSRateUsPopUp.h"
#include "kits/platform-services/PavrelAppEvents.h"
#include "kits/platform-services/PavrelPopUpManager.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"

namespace PopUpExamplesFile
{
// Gives the text for the result messages. The return after the switch covers a value outside the
// named ones, for which the message has no name in front.
const char* DialogResultName(IOSDialogResult result)
{
    switch (result)
    {
    case IOSDialogResult::YES:
        return "YES";
    case IOSDialogResult::NO:
        return "NO";
    case IOSDialogResult::RATED:
        return "RATED";
    case IOSDialogResult::REMIND:
        return "REMIND";
    case IOSDialogResult::DECLINED:
        return "DECLINED";
    }
    return "";
}

// Each button opens a pop-up and, where an answer matters, adds a handler to that pop-up's own
// OnComplete. The handlers are static, so they need no live screen when the answer comes.
struct PopUpExamples : BaseIOSFeaturePreview
{
    void Awake() { PavrelPopUpManager::showMessage("Welcome", "Hey there, welcome to the Pop-ups testing scene!"); }

    void OnGUI()
    {
        UpdateToStartPos();
        Title("Native Pop-ups");
        if (FirstButton("Rate Pop-up with events"))
            IOSRateUsPopUp::Create("Like this game?", "Please rate to support future updates!")->OnComplete.Add(&onRatePopUpClose);
        if (NextButton("Dialog Pop-up"))
            IOSDialog::Create("Dialog Title", "Dialog message")->OnComplete.Add(&onDialogClose);
        if (NextButton("Message Pop-up"))
            IOSMessage::Create("Message Title", "Message body")->OnComplete.Add(&onMessageClose);
        if (NextRowButton("Dismissed Pop-up"))
        {
            // The call is scheduled by name and runs two seconds later. No handler is added to
            // this pop-up, so its closing leads to no result message.
            Invoke(PreviewScriptText("dismissAlert"), 2.0f);
            IOSMessage::Create("Hello", "I will die in 2 sec");
        }
        if (NextButton("Open App Store"))
            PavrelUtility::RedirectToAppStoreRatingPage();
        if (NextRowButton("Show Preloader "))
        {
            PavrelUtility::ShowPreloader();
            // Pressing the hide button earlier does not cancel this call; HidePreloader then
            // simply runs again when the three seconds are over.
            Invoke(PreviewScriptText("HidePreloader"), 3.0f);
        }
        if (NextButton("Hide Preloader"))
            PavrelUtility::HidePreloader();
    }

    // These two wrappers exist as members so that Invoke can find them by name on the screen. In
    // HidePreloader the PavrelUtility qualifier is essential, as without it the method would call
    // itself.
    void dismissAlert() { PavrelPopUpManager::dismissCurrentAlert(); }
    void HidePreloader() { PavrelUtility::HidePreloader(); }

    // The log lines cover the three answers tested here, while the message names whatever result
    // came: RATED shows "RATED button pressed". The message opened here has no handler, so the
    // chain of pop-ups ends with it.
    static void onRatePopUpClose(IOSDialogResult result)
    {
        if (result == IOSDialogResult::RATED)
            Pavrel::AlwaysLog("Rate button pressed");
        else if (result == IOSDialogResult::REMIND)
            Pavrel::AlwaysLog("Remind button pressed");
        else if (result == IOSDialogResult::DECLINED)
            Pavrel::AlwaysLog("Decline button pressed");
        PavrelPopUpManager::showMessage("Result", std::string(DialogResultName(result)) + " button pressed");
    }

    // Works like onRatePopUpClose for yes and no; another result would reach the message but not
    // the log.
    static void onDialogClose(IOSDialogResult result)
    {
        if (result == IOSDialogResult::YES)
            Pavrel::AlwaysLog("Yes button pressed");
        else if (result == IOSDialogResult::NO)
            Pavrel::AlwaysLog("No button pressed");
        PavrelPopUpManager::showMessage("Result", std::string(DialogResultName(result)) + " button pressed");
    }

    // The message event passes no result, so the handler takes no argument and its text is fixed.
    static void onMessageClose()
    {
        Pavrel::AlwaysLog("Message was just closed");
        PavrelPopUpManager::showMessage("Result", "Message Closed");
    }
};

const ScriptBehaviourRegistration<PopUpExamples, BaseIOSFeaturePreview>
    s_PopUpExamplesScript("KitScripts.dll", "", "PopUpExamples",
                          [](auto& c)
                          {
                              // These names must match the strings given to Invoke in OnGUI.
                              // Renaming a method in only one place would leave the delayed call
                              // without its target.
                              c.template Method<&PopUpExamples::dismissAlert>("dismissAlert");
                              c.template Method<&PopUpExamples::HidePreloader>("HidePreloader");
                          });
} // namespace PopUpExamplesFile
